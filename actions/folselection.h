#ifndef FOLSELECTION_H
#define FOLSELECTION_H

#include "binderitem.h"

#include <QModelIndex>
#include <QModelIndexList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

class FOLPluginSound;
class FOLProjectActions;
class FOLProjectModel;
class FOLProjectProxyModel;
class FOLSelectionPane;
class QItemSelection;
class QItemSelectionModel;

// Stands between a view of project items and the project's actions. One
// serves each place where items are selected: the binder, each editor pane's
// corkboard and outliner, and the project window's menu selection, which
// follows the focused view.
//
// The selection keeps the selected items by ID, so that it survives changes
// of the model's rows; sums up what is selected (the flags below, the label,
// status and type the items share, their words and characters); enables and
// retitles the project actions to match; and carries out the item commands
// those actions trigger (folselectioncommands.cpp). It reads and changes the
// project only through the project model.
class FOLSelection : public QObject
{
    Q_OBJECT
public:
    enum SelectionFlag : quint32 {
        SingleItem = 0x1,
        MultipleItems = 0x2,
        HasChildren = 0x4,
        // Some selected item lies in (or is) that root folder.
        InDraft = 0x10,
        InResearch = 0x20,
        InTrash = 0x40,
        InRootFolder = 0x80,
        // The root folder itself is selected.
        DraftFolderSelected = 0x100,
        ResearchFolderSelected = 0x200,
        TrashFolderSelected = 0x400,
        RootFolderSelected = 0x800,
        // Some (every) selected item is a Folder or a Text; every also holds
        // for an empty selection.
        HasDocument = 0x1000,
        AllDocuments = 0x2000,
        SingleType = 0x10000,
        SingleLabel = 0x20000,
        SingleStatus = 0x40000,
        // No selected row comes from a list of items (search results, several
        // items shown together), so new items have a place.
        TreeSelection = 0x100000
    };
    Q_DECLARE_FLAGS(SelectionFlags, SelectionFlag)
    Q_FLAG(SelectionFlags)

    // A child of the model.
    explicit FOLSelection(FOLProjectModel *model);

    // The file dialog's filters of Import Files: into the Draft (texts only)
    // or elsewhere. A program whose filters differ installs its own once.
    using ImportFilter = QString (*)(bool intoDraft);
    static void setImportFilter(ImportFilter filter);
    static QString importFilter(bool intoDraft);
    static QString defaultImportFilter(bool intoDraft);
    // Whether taking a snapshot plays the camera sound; without, a selection
    // controller has no media object (snapshotSound() is null). With it, the
    // media object is made the first time it is asked for: loading the sound
    // back-end costs a window's opening more than anything it shows. It comes
    // from the media plugin; without the plugin no sound plays.
    static void setPlaysSnapshotSound(bool plays);
    static bool playsSnapshotSound();
    ~FOLSelection() override;

    FOLProjectModel *projectModel() const { return m_model; }

    // Follows the selection model (of the binder's tree or of a pane's
    // views; none: nothing is selected), and with a pane, the items it
    // shows. The view requests go to the pane, or to the binder without one.
    void setSelectionModel(QItemSelectionModel *selectionModel, FOLSelectionPane *pane = nullptr);
    QItemSelectionModel *selectionModel() const;
    FOLSelectionPane *pane() const;
    // A QObject with the slots of the view requests (see FOLSelectionPane);
    // not owned.
    void setBinder(QObject *binder);
    QObject *binder() const { return m_binder; }

    // Serves the action set: connects its item commands to the slots here
    // and keeps its actions enabled and titled for the selection.
    void setProjectActions(FOLProjectActions *actions);
    FOLProjectActions *projectActions() const;

    // -1 for none.
    int currentID() const { return m_currentID; }
    QSet<int> selectedIDs() const { return m_selectedIDs; }
    SelectionFlags selectionFlags() const { return m_selectionFlags; }
    // Shared by every selected item, else -1 (Text for the type).
    int commonLabelID() const { return m_commonLabelID; }
    int commonStatusID() const { return m_commonStatusID; }
    BinderItemType commonType() const { return m_commonType; }
    // Root folders and research files count no words.
    int wordTotal() const { return m_wordTotal; }
    int characterTotal() const { return m_characterTotal; }

    // The selected items as project model indexes, in the ID set's order,
    // or mapped into the proxy (an item it does not show gives an invalid
    // index). Items gone from the project are left out.
    QModelIndexList selectedIndexes(FOLProjectProxyModel *proxy = nullptr) const;
    // Invalid when there is no current item.
    QModelIndex currentIndex(FOLProjectProxyModel *proxy = nullptr) const;

    // The Phonon::MediaObject that plays the snapshot sound.
    QObject *snapshotSound();

    // Tells why snapshots were not taken, when anything failed: the box of
    // Take Snapshot, wherever the writer asked for one. The heading (the
    // box's title too) and what is told before the reasons may be the
    // caller's.
    static void tellSnapshotFailures(QWidget *parent, const QStringList &reasons,
                                     const QString &heading = QString(), const QString &told = QString());

public slots:
    void updateSelection();
    void updateCurrent();

    // Item commands. Those that create an item answer its index, or an
    // invalid index when nothing was made.
    QModelIndex createNewText();
    QModelIndex createNewFolder();
    QModelIndex createNewFromTemplate(const QModelIndex &templateIndex);
    QModelIndex createNewFromExistingFiles();
    QModelIndex createNewFromWebpage();
    void duplicateCurrent();
    void duplicate(const QModelIndex &index);
    void groupSelectedIndexes();
    void ungroupSelectedIndexes();
    // Moving works in the binder and in an outliner on its own items, on
    // items that share one parent.
    void moveSelectedIndexesLeft();
    void moveSelectedIndexesRight();
    void moveSelectedIndexesUp();
    void moveSelectedIndexesDown();
    void moveSelectedItemsToTrash();
    // Folders become texts, or texts folders.
    void convertCurrentItem();
    void setLabelIdentity(int ID);
    void setStatusIdentity(int ID);
    // Of a single selected item only: 0 words, 1 characters.
    void setTargetType(int type);
    void renameCurrentItem();
    void revealInBinder();
    void setSelectedToTemplateFolder();
    void clearTemplateFolder();
    void showSnapshots();
    void takeSnapshot();
    void takeSnapshotWithTitle();
    void takeSnapshotOfSelection();
    void exportFiles();
    void exportAnnotations();

signals:
    void projectSelectionChanged(const QModelIndexList &indexes);
    void projectCurrentChanged(const QModelIndex &index);
    // Requests to the views, with project model indexes.
    void renameProjectItem(const QModelIndex &index);
    void expandProjectItem(const QModelIndex &index);
    void selectProjectItem(const QModelIndex &index);
    void selectProjectItems(const QModelIndexList &indexes);
    void revealInBinder(const QModelIndexList &indexes);

protected:
    // Virtual so that a test can count the sounds.
    virtual void playSnapshotSound();

private slots:
    void updateActions();
    void itemsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);

private:
    // A copy of items the writer asked for and did not get, with why; the
    // project is left as it was, unmodified when it was saved.
    void tellCopyFailures(const QString &title, const QStringList &reasons);

    struct InsertionPoint
    {
        QModelIndex parent;
        int row = 0;
    };

    // The project model's index of a view's index (through any proxies),
    // and whether it comes from a list of items.
    QModelIndex projectIndex(const QModelIndex &index, bool *fromList) const;
    QObject *paneObject() const;
    // The flags, the shared values and the totals of the selected items.
    void updateSummary();
    // Where new items go: after a current item, into a current container or
    // the one item the pane shows, else at the top of the binder.
    InsertionPoint insertionPoint() const;
    QModelIndex createNewItem();
    void connectRequests(QObject *receiver);
    void disconnectRequests(QObject *receiver);
    // The selection sorted into binder order when moving is allowed here
    // and the items share one parent; empty otherwise.
    QModelIndexList movableSelection() const;
    void setActionConnections(bool connect);

    FOLProjectModel *m_model;
    FOLSelectionPane *m_pane = nullptr;
    // The pane's QObject, which tells when the pane is gone.
    QPointer<QObject> m_paneObject;
    QPointer<QObject> m_binder;
    QPointer<QItemSelectionModel> m_selectionModel;
    QPointer<FOLProjectActions> m_projectActions;

    int m_currentID = 0;
    QSet<int> m_selectedIDs;
    // Some selected row came from a list of items.
    bool m_fromList = false;
    SelectionFlags m_selectionFlags;
    int m_commonLabelID = -1;
    int m_commonStatusID = -1;
    int m_wordTotal = 0;
    int m_characterTotal = 0;
    // Of the selected items' texts: how many were counted, and of those how
    // many could not be read or were read only in part.
    int m_textsCounted = 0;
    int m_textsNotRead = 0;
    int m_textsReadInPart = 0;
    BinderItemType m_commonType = BinderItemType::Text;

    bool m_updatePending = false;

    FOLPluginSound *m_snapshotSound = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FOLSelection::SelectionFlags)

#endif // FOLSELECTION_H
