#include "folnoticeovermodal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QTimer>
#include <QWidget>

FOLNoticeOverModal::FOLNoticeOverModal(QWidget *box, bool takesKeys)
    : QObject(box), m_box(box), m_takesKeys(takesKeys)
{
    box->installEventFilter(this);
}

void FOLNoticeOverModal::watch(QWidget *box, bool takesKeys)
{
    if (box)
        new FOLNoticeOverModal(box, takesKeys);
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

// Whether the widget is the box or stands on it, as a window of its own
// or inside one (isAncestorOf() stops at the first window).
static bool standsOn(const QWidget *widget, const QWidget *box)
{
    for (; widget; widget = widget->parentWidget()) {
        if (widget == box)
            return true;
    }
    return false;
}

void FOLNoticeOverModal::moveOntoModal()
{
    m_moving = false;
    QWidget *modal = QApplication::activeModalWidget();
    if (!m_box || !m_box->isVisible() || !modal || modal == m_box)
        return;
    // A dialog opened over the box itself (a box that tells how the act the
    // box answers ended, made while the box had the keyboard) already
    // stands on it: the box stays beneath it, and takes the keyboard back
    // once the dialog is closed, so that the next key closes it in turn.
    // Moved onto that dialog, the box would be its own parent's parent.
    if (standsOn(modal, m_box)) {
        if (auto *dialog = qobject_cast<QDialog *>(modal); dialog && m_takesKeys)
            connect(dialog, &QDialog::finished, m_box, [this] { takeKeysBack(); });
        return;
    }
    // Where the writer saw it, over the dialog now, which keeps the keys.
    QPointer<QWidget> beneath = m_box->parentWidget();
    const QPoint at = m_box->pos();
    m_box->setParent(modal, m_box->windowFlags());
    m_box->setWindowModality(Qt::NonModal);
    m_box->move(at);
    m_box->show();
    m_box->raise();
    // Once that dialog is closed, the box stays, the window's beneath again;
    // a box that had the keyboard takes it back, to be answered next.
    if (auto *dialog = qobject_cast<QDialog *>(modal)) {
        QPointer<QWidget> box = m_box;
        connect(dialog, &QDialog::finished, m_box, [this, box, beneath] {
            if (!box || !box->isVisible())
                return;
            const QPoint at = box->pos();
            box->setParent(beneath, box->windowFlags());
            box->move(at);
            box->show();
            if (m_takesKeys)
                takeKeysBack();
        });
    }
}

void FOLNoticeOverModal::takeKeysBack()
{
    // Once the dialog is off the screen, unless another is up.
    QTimer::singleShot(0, this, [this] {
        if (!m_box || !m_box->isVisible() || QApplication::activeModalWidget())
            return;
        m_box->raise();
        m_box->activateWindow();
    });
}
