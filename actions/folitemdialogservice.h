#ifndef FOLITEMDIALOGSERVICE_H
#define FOLITEMDIALOGSERVICE_H

class QByteArray;
class QModelIndex;
class QString;
class QWidget;

// The dialogs of the views that item commands run: the snapshots window, the
// snapshot title and the web page download. The views stand above the
// actions: they implement this and the program installs it at start-up.
// Without one installed those commands do nothing.
class FOLItemDialogService
{
public:
    virtual ~FOLItemDialogService();

    // Shows the snapshots of the item (a project model index) modally.
    virtual void showSnapshots(const QModelIndex &index) = 0;
    // Asks for a snapshot title; false when the writer cancelled.
    virtual bool snapshotTitle(QWidget *parent, QString *title) = 0;
    // Lets the writer download a web page and title it; false when the
    // writer cancelled. The bytes are empty when nothing was downloaded.
    virtual bool downloadWebPage(QWidget *parent, QByteArray *data, QString *title) = 0;

    // The installed service, or null.
    static FOLItemDialogService *instance();
    // Installs service (null: none); the caller keeps it alive while installed.
    static void install(FOLItemDialogService *service);

protected:
    FOLItemDialogService() = default;
};

#endif // FOLITEMDIALOGSERVICE_H
