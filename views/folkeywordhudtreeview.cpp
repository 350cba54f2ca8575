/*
 * Fixes the drop action before QTreeView acts on it, whatever keys are held, and refuses an
 * outside drop whose source does not offer a copy.
 */
#include "folkeywordhudtreeview.h"

#include <QDropEvent>

FOLKeywordHUDTreeView::FOLKeywordHUDTreeView(QWidget *parent) : QTreeView(parent) {}

void FOLKeywordHUDTreeView::dropEvent(QDropEvent *event)
{
    if (event->source() == this) {
        event->setDropAction(Qt::MoveAction);
    } else if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
    } else {
        event->ignore();
        return;
    }
    QTreeView::dropEvent(event);
}
