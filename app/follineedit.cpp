#include "follineedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMetaMethod>

FOLLineEdit::FOLLineEdit(QWidget *parent) : QLineEdit(parent) {}

void FOLLineEdit::focusInEvent(QFocusEvent *event)
{
    // The base class makes its selection here, so it must run before the selection is cleared
    // below.
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        deselect();
        end(false);
        break;
    default:
        break;
    }
}

void FOLLineEdit::keyPressEvent(QKeyEvent *event)
{
    // Escape is taken only when someone listens; otherwise, or with a modifier held, it reaches
    // QLineEdit and can go on to a dialog.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        isSignalConnected(QMetaMethod::fromSignal(&FOLLineEdit::escapePressed))) {
        event->accept();
        emit escapePressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
