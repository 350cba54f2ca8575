#include "folnoticeovermodal.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

FOLNoticeOverModal::FOLNoticeOverModal(QWidget *box) : QObject(box), m_box(box)
{
    box->installEventFilter(this);
}

void FOLNoticeOverModal::watch(QWidget *box)
{
    if (box)
        new FOLNoticeOverModal(box);
}

bool FOLNoticeOverModal::eventFilter(QObject *watched, QEvent *event)
{
    // Blocked while the dialog is being shown: moved once the event loop
    // comes back, when the dialog stands on the screen.
    if (watched == m_box && event->type() == QEvent::WindowBlocked && !m_moving) {
        m_moving = true;
        QTimer::singleShot(0, this, &FOLNoticeOverModal::moveOntoModal);
    }
    return QObject::eventFilter(watched, event);
}

void FOLNoticeOverModal::moveOntoModal()
{
    m_moving = false;
    QWidget *modal = QApplication::activeModalWidget();
    if (!m_box || !m_box->isVisible() || !modal || modal == m_box || m_box->isAncestorOf(modal))
        return;
    // Where the writer saw it, over the dialog now.
    const QPoint at = m_box->pos();
    m_box->setParent(modal, m_box->windowFlags());
    m_box->setWindowModality(Qt::ApplicationModal);
    m_box->move(at);
    m_box->show();
    m_box->raise();
    m_box->activateWindow();
}
