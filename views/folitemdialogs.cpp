#include "folitemdialogs.h"

#include "folimportwebpagedialog.h"
#include "folsnapshotsdialog.h"
#include "folsnapshottitledialog.h"

#include <QModelIndex>

void FOLItemDialogs::showSnapshots(const QModelIndex &index)
{
    // A window of its own, not tied to any project window.
    FOLSnapshotsDialog dialog;
    dialog.setIndex(index);
    dialog.exec();
}

bool FOLItemDialogs::snapshotTitle(QWidget *parent, QString *title)
{
    FOLSnapshotTitleDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (title)
        *title = dialog.title();
    return true;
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
