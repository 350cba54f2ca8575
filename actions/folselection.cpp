// The selection's state: what is selected and current, and its summary.
#include "folselection.h"

#include "folmediaplugin.h"
#include "folmediapluginloader.h"
#include "folpluginsound.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folselectionpane.h"

#include <QAbstractProxyModel>
#include <QItemSelectionModel>

// Keeps track of which project items are selected and current in a followed view, and sums them up
// for the project actions. View indexes are mapped down through any proxies to the project model
// and stored as IDs; indexes are looked up again from those IDs when asked for. A change of
// selection goes through updateSelection(), which stores the IDs, settles the current item, makes
// the summary and then tells listeners. Requests to the views go to one receiver at a time, the
// pane if there is one and the binder otherwise.
QObject *FOLSelection::snapshotSound()
{
    // The sound is made once and then reused. While the setting is off or no plugin is found the
    // member stays null, so a later call tries again.
    if (!m_snapshotSound && playsSnapshotSound()) {
        if (FOLMediaPlugin *plugin = FOLMediaPluginLoader::plugin())
            m_snapshotSound = plugin->createSound(this);
    }
    return m_snapshotSound ? m_snapshotSound->player() : nullptr;
}

// The model is also the QObject parent, so it deletes the selection along with itself.
FOLSelection::FOLSelection(FOLProjectModel *model) : QObject(model), m_model(model)
{
    // A change to a selected item (its type, label, words...) changes the
    // summary; any change may change what the actions can do.
    connect(model, &QAbstractItemModel::dataChanged, this, &FOLSelection::itemsChanged);
    // A new layout or moved rows may change where the selected items stand.
    // Moves come one row at a time: the summary is made again once, after
    // the last of them.
    connect(model, &QAbstractItemModel::layoutChanged, this, &FOLSelection::updateSelection);
    connect(model, &QAbstractItemModel::rowsMoved, this, [this] {
        // One queued call covers all moves made before the event loop runs again: five rows moved
        // in one go queue a call at the first and return here for the other four.
        if (m_updatePending)
            return;
        m_updatePending = true;
        // Passing this as the context object drops the queued call if the selection is destroyed
        // before it runs.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_updatePending = false;
                updateSelection();
            },
            Qt::QueuedConnection);
    });
}

FOLSelection::~FOLSelection() = default;

QObject *FOLSelection::paneObject() const
{
    return m_paneObject.data();
}

QItemSelectionModel *FOLSelection::selectionModel() const
{
    return m_selectionModel;
}

// m_pane is a plain pointer and does not notice when the pane is destroyed. m_paneObject does, so
// it is asked first and a pane that is gone reads as null.
FOLSelectionPane *FOLSelection::pane() const
{
    return m_paneObject ? m_pane : nullptr;
}

// The old connections are undone while the members still name the old selection model and pane;
// only then are the members replaced and the new ones connected. In another order the old view
// would go on changing this selection.
void FOLSelection::setSelectionModel(QItemSelectionModel *selectionModel, FOLSelectionPane *pane)
{
    if (m_selectionModel) {
        disconnect(m_selectionModel, &QItemSelectionModel::currentRowChanged, this,
                   &FOLSelection::updateCurrent);
        disconnect(m_selectionModel, &QItemSelectionModel::selectionChanged, this,
                   &FOLSelection::updateSelection);
    }
    if (QObject *oldPane = paneObject()) {
        // The pane is known only as a QObject here, without a class that declares sourceChanged(),
        // so the signal is named by string and looked up at run time.
        disconnect(oldPane, SIGNAL(sourceChanged()), this, SLOT(updateCurrent()));
        disconnect(oldPane, SIGNAL(sourceChanged()), this, SLOT(updateSelection()));
        disconnectRequests(oldPane);
    } else if (m_binder) {
        disconnectRequests(m_binder);
    }

    m_selectionModel = selectionModel;
    m_pane = pane;
    // A pane is a QObject beside the interface; without one it could not be
    // followed at all.
    m_paneObject = dynamic_cast<QObject *>(pane);
    // Keeps both members in step: either both name the pane, or both are null and the binder
    // serves the requests.
    if (!m_paneObject)
        m_pane = nullptr;
    if (m_selectionModel) {
        connect(m_selectionModel, &QItemSelectionModel::currentRowChanged, this,
                &FOLSelection::updateCurrent);
        connect(m_selectionModel, &QItemSelectionModel::selectionChanged, this,
                &FOLSelection::updateSelection);
    }
    if (QObject *newPane = paneObject()) {
        connect(newPane, SIGNAL(sourceChanged()), this, SLOT(updateCurrent()));
        connect(newPane, SIGNAL(sourceChanged()), this, SLOT(updateSelection()));
        connectRequests(newPane);
    } else if (m_binder) {
        connectRequests(m_binder);
    }
    updateSelection();
    updateCurrent();
}

void FOLSelection::setBinder(QObject *binder)
{
    if (m_binder == binder)
        return;
    // While a pane takes the requests, the new binder is only remembered. setSelectionModel()
    // connects it once it is called without a pane.
    const bool servesBinder = !paneObject();
    if (servesBinder && m_binder)
        disconnectRequests(m_binder);
    m_binder = binder;
    if (servesBinder && m_binder)
        connectRequests(m_binder);
}

// The string form lets any QObject with these four slots be the receiver. Names and argument types
// are matched at run time, so a misspelt slot still compiles and merely fails to connect.
void FOLSelection::connectRequests(QObject *receiver)
{
    connect(this, SIGNAL(renameProjectItem(QModelIndex)), receiver, SLOT(renameProjectItem(QModelIndex)));
    connect(this, SIGNAL(expandProjectItem(QModelIndex)), receiver, SLOT(expandProjectItem(QModelIndex)));
    connect(this, SIGNAL(selectProjectItem(QModelIndex)), receiver, SLOT(selectProjectItem(QModelIndex)));
    connect(this, SIGNAL(selectProjectItems(QModelIndexList)), receiver,
            SLOT(selectProjectItems(QModelIndexList)));
}

// Has to name the same pairs as connectRequests(); a pair missing here would leave the former
// receiver answering requests.
void FOLSelection::disconnectRequests(QObject *receiver)
{
    disconnect(this, SIGNAL(renameProjectItem(QModelIndex)), receiver, SLOT(renameProjectItem(QModelIndex)));
    disconnect(this, SIGNAL(expandProjectItem(QModelIndex)), receiver, SLOT(expandProjectItem(QModelIndex)));
    disconnect(this, SIGNAL(selectProjectItem(QModelIndex)), receiver, SLOT(selectProjectItem(QModelIndex)));
    disconnect(this, SIGNAL(selectProjectItems(QModelIndexList)), receiver,
               SLOT(selectProjectItems(QModelIndexList)));
}

// Goes down one proxy at a time until the index belongs to the project model, for example from a
// view's sorting proxy to the project proxy to the model. An invalid index comes back invalid.
// fromList is only ever set to true, so a caller can pass one flag through many calls and learn
// whether any index came from a list.
QModelIndex FOLSelection::projectIndex(const QModelIndex &index, bool *fromList) const
{
    QModelIndex current = index;
    // A view may sort or filter the project proxy through proxies of its own.
    while (current.isValid() && current.model() != m_model) {
        if (auto *projectProxy = qobject_cast<const FOLProjectProxyModel *>(current.model())) {
            if (!projectProxy->isRootMode() && fromList)
                *fromList = true;
            current = projectProxy->mapToSource(current);
        } else if (auto *proxy = qobject_cast<const QAbstractProxyModel *>(current.model())) {
            current = proxy->mapToSource(current);
        } else {
            // The index belongs to a model that is neither the project's nor a proxy, so there is
            // no way down to a project item.
            return QModelIndex();
        }
    }
    return current;
}

QModelIndexList FOLSelection::selectedIndexes(FOLProjectProxyModel *proxy) const
{
    // In binder order: what an operation on the selection does, takes or
    // leaves out is named in the order the writer finds it in the binder.
    QModelIndexList indexes;
    for (int ID : m_selectedIDs) {
        const QModelIndex index = m_model->indexForIdentity(ID);
        if (index.isValid())
            indexes << index;
    }
    // Sorting comes before the mapping, while the entries are all valid project model indexes;
    // after it, items the proxy does not show are invalid entries, which keep their place in the
    // list.
    FOLProjectModel::sortIntoBinderOrder(indexes);
    if (proxy) {
        for (QModelIndex &index : indexes)
            index = proxy->mapFromSource(index);
    }
    return indexes;
}

QModelIndex FOLSelection::currentIndex(FOLProjectProxyModel *proxy) const
{
    if (m_currentID == -1)
        return QModelIndex();
    const QModelIndex index = m_model->indexForIdentity(m_currentID);
    if (!index.isValid())
        return QModelIndex();
    return proxy ? proxy->mapFromSource(index) : index;
}

void FOLSelection::updateCurrent()
{
    const int previousID = m_currentID;
    if (m_selectionModel) {
        QModelIndex current = m_selectionModel->currentIndex();
        // A view can have a current row that is not selected, for instance after the writer has
        // deselected it. Such a row does not count as current here.
        if (!m_selectionModel->isSelected(current))
            current = QModelIndex();
        current = projectIndex(current, nullptr);
        if (current.isValid()) {
            m_currentID = m_model->identity(current);
        } else {
            // With no usable current row, the item a pane shows stands in, but only if it is the
            // only one. With two or more shown there is no single answer and the ID becomes -1.
            const QList<QPersistentModelIndex> shown =
                pane() ? pane()->sourceIndexes() : QList<QPersistentModelIndex>();
            m_currentID =
                shown.size() == 1 && shown.first().isValid() ? m_model->identity(shown.first()) : -1;
        }
    } else {
        m_currentID = -1;
    }
    // What may be added, and the snapshot and target-type entries, follow
    // the current item.
    if (m_currentID != previousID)
        updateActions();
    // Sent even when the ID is the same as before, unlike the update of the actions; receivers
    // must bear repeated calls.
    emit projectCurrentChanged(currentIndex());
}

void FOLSelection::updateSelection()
{
    m_updatePending = false;
    m_selectedIDs.clear();
    bool fromList = false;
    if (m_selectionModel) {
        const QModelIndexList indexes = m_selectionModel->selectedIndexes();
        for (const QModelIndex &index : indexes) {
            // A view may give several indexes for one row, one for each column. IDs that repeat
            // are kept once, as this is a set.
            const QModelIndex source = projectIndex(index, &fromList);
            if (source.isValid())
                m_selectedIDs.insert(m_model->identity(source));
        }
        // Follows the same rule as updateCurrent(): with nothing selected, the single item a pane
        // shows counts as selected, so the commands have something to work on.
        if (m_selectedIDs.isEmpty() && pane()) {
            const QList<QPersistentModelIndex> shown = pane()->sourceIndexes();
            if (shown.size() == 1 && shown.first().isValid())
                m_selectedIDs.insert(m_model->identity(shown.first()));
        }
    }

    // Stored before updateSummary(), which derives TreeSelection from it. The signal goes out
    // last, so receivers that ask for the flags or totals get the new ones.
    m_fromList = fromList;
    updateCurrent();
    updateSummary();
    emit projectSelectionChanged(selectedIndexes());
}

void FOLSelection::itemsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight)
{
    const QModelIndex parent = topLeft.parent();
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        // The first selected row found is enough, because updateSummary() counts everything afresh
        // and updates the actions too. If rows 2 to 5 changed and row 3 is selected, rows 4 and 5
        // are not looked at.
        if (m_selectedIDs.contains(m_model->identity(m_model->index(row, 0, parent)))) {
            updateSummary();
            return;
        }
    }
    updateActions();
}

void FOLSelection::updateSummary()
{
    const QModelIndexList selected = selectedIndexes();
    // All results start from their values for an empty selection. The shared label and status stay
    // at -1 and the type at Text unless exactly one value is found below.
    m_selectionFlags = {};
    m_commonLabelID = -1;
    m_commonStatusID = -1;
    m_commonType = BinderItemType::Text;
    m_wordTotal = 0;
    m_characterTotal = 0;
    m_textsCounted = 0;
    m_textsNotRead = 0;
    m_textsReadInPart = 0;

    // Each set gathers the different values met, so a size of one means that every selected item
    // shares it. Labels 4, 4 and 7 leave two entries: no SingleLabel, and the common label stays
    // -1.
    QSet<int> labels;
    QSet<int> statuses;
    QSet<int> types;
    QSet<int> topLevelTypes;
    bool hasChildren = false;
    for (const QModelIndex &index : selected) {
        labels.insert(m_model->labelID(index));
        statuses.insert(m_model->statusID(index));
        types.insert(int(m_model->type(index)));
        topLevelTypes.insert(int(m_model->rootFolderType(index)));
        hasChildren = hasChildren || m_model->hasChildren(index);
        // Root folders and research files answer -1: they add nothing.
        m_wordTotal += qMax(0, m_model->wordCount(index));
        m_characterTotal += qMax(0, m_model->characterCount(index));
        // A text not read, or read only in part, is not counted as whole.
        if (const QTextDocument *text = m_model->countedText(index)) {
            ++m_textsCounted;
            m_textsNotRead += FOLProjectModel::unreadTexts({text});
            m_textsReadInPart += FOLProjectModel::textsReadInPart({text});
        }
    }

    SelectionFlags flags;
    if (!m_fromList)
        flags |= TreeSelection;
    if (selected.size() == 1)
        flags |= SingleItem;
    else if (selected.size() > 1)
        flags |= MultipleItems;
    if (hasChildren)
        flags |= HasChildren;
    if (topLevelTypes.contains(int(BinderItemType::DraftFolder)))
        flags |= InDraft;
    if (topLevelTypes.contains(int(BinderItemType::ResearchFolder)))
        flags |= InResearch;
    if (topLevelTypes.contains(int(BinderItemType::TrashFolder)))
        flags |= InTrash;
    if (types.contains(int(BinderItemType::DraftFolder)))
        flags |= DraftFolderSelected;
    if (types.contains(int(BinderItemType::ResearchFolder)))
        flags |= ResearchFolderSelected;
    if (types.contains(int(BinderItemType::TrashFolder)))
        flags |= TrashFolderSelected;
    // Derived from the flags set just above, so these two tests have to come after them.
    if (flags & (InDraft | InResearch | InTrash))
        flags |= InRootFolder;
    if (flags & (DraftFolderSelected | ResearchFolderSelected | TrashFolderSelected))
        flags |= RootFolderSelected;
    // What is left after taking out folders and texts is anything that is not a document. A folder
    // and a text together give AllDocuments but not SingleType; an empty selection also gives
    // AllDocuments.
    QSet<int> others = types;
    others.remove(int(BinderItemType::Folder));
    others.remove(int(BinderItemType::Text));
    if (others.isEmpty())
        flags |= AllDocuments;
    if (types.contains(int(BinderItemType::Folder)) || types.contains(int(BinderItemType::Text)))
        flags |= HasDocument;
    if (types.size() == 1) {
        flags |= SingleType;
        m_commonType = BinderItemType(*types.cbegin());
    }
    if (labels.size() == 1) {
        flags |= SingleLabel;
        m_commonLabelID = *labels.cbegin();
    }
    if (statuses.size() == 1) {
        flags |= SingleStatus;
        m_commonStatusID = *statuses.cbegin();
    }
    // Has to be stored before updateActions() runs, which reads the member and not the local
    // flags.
    m_selectionFlags = flags;

    if (m_projectActions)
        updateActions();
}
