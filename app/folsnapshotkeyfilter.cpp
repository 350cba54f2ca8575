#include "folsnapshotkeyfilter.h"

#include <QCoreApplication>
#include <QKeyEvent>

FOLSnapshotKeyFilter::FOLSnapshotKeyFilter(QObject *parent) : QObject(parent) {}

void FOLSnapshotKeyFilter::install()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || application->findChild<FOLSnapshotKeyFilter *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new FOLSnapshotKeyFilter(application));
}

bool FOLSnapshotKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Shortcuts are matched before the key press is delivered: one that
    // reaches here was taken by none.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Delete && key->matches(QKeySequence::Delete)) {
            key->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
