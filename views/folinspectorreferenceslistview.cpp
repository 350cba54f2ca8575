/*
 * Settles a drop's action before QListView handles it: a move for the list's own rows if offered,
 * else a link, else the drop is refused.
 */
#include "folinspectorreferenceslistview.h"

#include <QDropEvent>

FOLInspectorReferencesListView::FOLInspectorReferencesListView(QWidget *parent) : QListView(parent) {}

void FOLInspectorReferencesListView::dropEvent(QDropEvent *event)
{
    if (event->source() == this && (event->possibleActions() & Qt::MoveAction)) {
        event->setDropAction(Qt::MoveAction);
    } else if (event->possibleActions() & Qt::LinkAction) {
        event->setDropAction(Qt::LinkAction);
    } else {
        event->ignore();
        return;
    }
    QListView::dropEvent(event);
}
