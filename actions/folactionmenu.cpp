#include "folactionmenu.h"

#include <QMouseEvent>

FOLActionMenu::FOLActionMenu(QWidget *parent) : QMenu(parent) {}

void FOLActionMenu::mouseReleaseEvent(QMouseEvent *event)
{
    if (activeAction()) {
        QMenu::mouseReleaseEvent(event);
        return;
    }
    if (QAction *own = menuAction())
        own->activate(QAction::Trigger);
    event->accept();

    // Close the cascade from here up to the first menu that opened it.
    QWidget *menu = this;
    while (menu) {
        QWidget *above = menu->parentWidget();
        menu->hide();
        menu = qobject_cast<QMenu *>(above);
    }
}
