#include "folitemdialogs.h"

#include "folimportwebpagedialog.h"

#include <QModelIndex>

void FOLItemDialogs::showSnapshots(const QModelIndex &index)
{
    // The snapshots window is not part of this build yet.
    Q_UNUSED(index)
}

bool FOLItemDialogs::snapshotTitle(QWidget *parent, QString *title)
{
    // The snapshot title dialog is not part of this build yet: no snapshot is taken.
    Q_UNUSED(parent)
    Q_UNUSED(title)
    return false;
}

bool FOLItemDialogs::downloadWebPage(QWidget *parent, QByteArray *data, QString *title)
{
    FOLImportWebPageDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (data)
        *data = dialog.data();
    if (title)
        *title = dialog.title();
    return true;
}
