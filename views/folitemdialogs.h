#ifndef FOLITEMDIALOGS_H
#define FOLITEMDIALOGS_H

#include "folitemdialogservice.h"

// The views' dialogs behind the item commands: what the program installs as
// the item dialog service at start-up.
class FOLItemDialogs : public FOLItemDialogService
{
public:
    void showSnapshots(const QModelIndex &index) override;
    bool snapshotTitle(QWidget *parent, QString *title) override;
    // Runs "Import Web Page" modally. Without a title typed, the page's own
    // title (or its address) names it.
    bool downloadWebPage(QWidget *parent, QByteArray *data, QString *title) override;
};

#endif // FOLITEMDIALOGS_H
