#include "folnoticekeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QWindow>

FOLNoticeKeyboard::FOLNoticeKeyboard(QWidget *box) : QObject(box), m_box(box)
{
    // The windows already shown that are not on the screen yet take the
    // keyboard once they are.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window->isVisible() && isOtherWindow(window) &&
            !(window->windowHandle() && window->windowHandle()->isExposed()))
            m_comingUp << window;
    }
    qApp->installEventFilter(this);
}

void FOLNoticeKeyboard::keep(QWidget *box)
{
    if (box && box->isVisible())
        new FOLNoticeKeyboard(box);
}

bool FOLNoticeKeyboard::isOtherWindow(const QWidget *widget) const
{
    // Another box tells something of its own: the newest has the keys.
    if (!widget || !widget->isWindow() || widget == m_box || qobject_cast<const QMessageBox *>(widget))
        return false;
    const Qt::WindowType type = widget->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    for (const QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        if (parent == m_box)
            return false;
    }
    return true;
}

bool FOLNoticeKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The writer has turned to the program: the keyboard is theirs to
        // move.
        stop();
        break;
    case QEvent::Show: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (isOtherWindow(widget) && !m_comingUp.contains(widget))
            m_comingUp << widget;
        break;
    }
    case QEvent::WindowActivate: {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && m_comingUp.removeAll(widget) > 0)
            QTimer::singleShot(0, this, &FOLNoticeKeyboard::takeBack);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void FOLNoticeKeyboard::takeBack()
{
    // A modal dialog keeps the keys: the box is moved onto it instead.
    if (!m_box || !m_box->isVisible() || QApplication::activeModalWidget())
        return;
    m_box->raise();
    m_box->activateWindow();
}

void FOLNoticeKeyboard::stop()
{
    qApp->removeEventFilter(this);
    m_comingUp.clear();
    deleteLater();
}
