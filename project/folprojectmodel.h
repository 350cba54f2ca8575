#ifndef FOLPROJECTMODEL_H
#define FOLPROJECTMODEL_H

#include "binderitem.h"
#include "drafttarget.h"
#include "folcollectionmetadata.h"
#include "foldocumentowner.h"
#include "folfilestamp.h"
#include "folnestinglimit.h"
#include "folprojectnotes.h"
#include "folreference.h"
#include "folsnapshotinfo.h"
#include "label.h"
#include "metadatafield.h"
#include "sessiontarget.h"
#include "status.h"
#include "templateinfo.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QVector>

#include <functional>
#include <memory>
#include <type_traits>

class FOLFormatActions;
class FOLKeywordModel;
class FOLListedValues;
class FOLProjectFileAssembler;
class FOLProjectFileFacts;
class FOLProjectActions;
class FOLProjectFolderFormat;
class FOLProjectSettings;
class FOLSearchIndex;
class FOLSpellChecker;
class FOLTextDocument;
class QIODevice;
class QMimeData;
class QPrinter;
class QTextDocument;

// The open project: the binder tree with every project-wide record, shown to
// views as a one-column item model. Everything else reads and changes items
// through it, by index or by item ID; views never keep item pointers.
//
// Changes made through the per-item setters move the item's modification
// date, mark the project modified (which restarts the autosave timer) and
// emit dataChanged for the item alone. Setting a value equal to the stored
// one does nothing.
class FOLProjectModel : public QAbstractItemModel, public FOLDocumentOwner
{
    Q_OBJECT
    Q_PROPERTY(QString name READ projectName)
    Q_PROPERTY(QString path READ path)
public:
    // Item IDs run from 0 to this number.
    static constexpr int MaximumIdentity = 65534;
    // How long document changes are gathered before views hear of them.
    static constexpr int ChangeNotificationInterval = 1000;
    // Whether views hear of every document change at once instead (the
    // earlier build's way); the program chooses once, at start-up.
    static void setNotifiesDocumentChangesAtOnce(bool atOnce);
    static bool notifiesDocumentChangesAtOnce();
    // Whether a new project's label and status fields are titled "Label" and
    // "Status"; without, their titles stay empty (views show those words then).
    static void setTitlesLabelAndStatusFields(bool titles);
    static bool titlesLabelAndStatusFields();
    // Whether a project without a binder or search-results collection is
    // given one; without, a project keeps exactly the collections it has.
    static void setAddsStandardCollections(bool adds);
    static bool addsStandardCollections();

    FOLProjectModel(const QString &path, FOLProjectFolderFormat *folderFormat, QObject *parent = nullptr);
    // A project that was set up is saved first when it is modified (a
    // failure goes unreported: there is nobody left to tell), its search
    // index is kept, and its lock is removed when it is this program's.
    ~FOLProjectModel() override;

    // Run once after the project file was read, or for a new empty project:
    // an empty project gets its root folders, first text, labels and
    // statuses; every project gets a first project note and the standard
    // collections when it has none; the used-ID set is filled from the tree;
    // then come the project settings store, the spell checker and the action
    // sets (when their services are installed) and the search index.
    void setUpProject();

    // After a set-up from an older copy of the project file: the items made
    // since keep their files in Docs and Snapshots, named by IDs that no item
    // lists. Each such ID becomes an item again, under that same ID, so its
    // text, notes, synopsis, links and snapshots are its own at once and no
    // file is moved, copied or replaced. They are gathered, in the order of
    // their IDs, in one new folder at the end of the Research, titled
    // folderTitle (the folder gets an ID of its own). The number of items
    // gathered in it; 0, changing nothing, when no file lies unlisted.
    // An item another program's project file lists (in elsewhere) is
    // gathered as it lists it: its title and date, in place of ones made
    // from its files; one that program made since this model read or wrote
    // the project file is gathered even when it has no files yet, unless
    // it is a folder (whose items are gathered on their own). Such an item
    // whose parent there is an item of this model (or one put in place
    // before it) is not gathered: it is put in that parent, after the
    // nearest sibling before it there that this model has (first when it
    // is first there, else at the end), folders too; each put in place, by
    // its title and its parent's, in placed.
    struct ItemListedElsewhere
    {
        QString title;
        QDateTime created;
        BinderItemType type = BinderItemType::Text;
        int parentID = -1;      // -1: at the top of the binder
        int siblingBefore = -1; // -1: first among its parent's items
        int order = 0;          // its place in that project file, top to bottom
        // The item as that project file has it, with its settings, when it
        // could be read; owned by the caller.
        const BinderItem *read = nullptr;
    };
    // What an item made here from another program's item takes of the
    // settings that program's project file gives it.
    void takeSettings(BinderItem *item, const BinderItem *read) const;
    int gatherUnlistedDocuments(const QString &folderTitle,
                                const QHash<int, ItemListedElsewhere> &elsewhere = {},
                                QList<QPair<QString, QString>> *placed = nullptr);

    // Item model.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &index) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Renames without touching the item (an edit in a view is not a change
    // of the item's settings).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDragActions() const override;
    // New empty Text items with the default label and status; refused in the
    // Trash, below an item on the deepest level and when the IDs have run out.
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // Dragged items travel under "application/folianter.node" as the project
    // path and the item IDs; files arrive as "text/uri-list"
    // (folprojectmodeldragdrop.cpp).
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDropActions() const override;
    // Moves items dragged within this project, or imports dropped files. A
    // copy is carried out as a move; items of another project, links, and
    // anything that breaks the placement rules are refused as a whole.
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    QString projectName() const { return m_name; }
    QString path() const { return m_path; }
    bool isModified() const { return !m_saved; }
    FOLProjectFolderFormat *folderFormat() const { return m_folderFormat; }
    // Made at set-up by the installed action set service; null without one.
    FOLProjectActions *projectActions() const { return m_projectActions; }
    FOLFormatActions *formatActions() const { return m_formatActions; }

    // Saves the project under another path (a project folder; a name ending
    // in ".foliax" stands for the same name ending in ".folia"), replacing
    // what stands there, and goes on as that project: its path and name
    // change, its lock moves with it, and the old folder keeps what it held
    // at the last save. The new folder holds every file of the project with
    // the latest text of every document. Refused (false) when either path
    // holds the other; a failure leaves the project, the old folder and
    // whatever stood at the new path as they were.
    bool saveAs(const QString &path);
    // The project folder a new path names: ".foliax" becomes ".folia".
    static QString projectFolderForNewPath(const QString &path);
    // A string literal would choose save(bool): say QString.
    bool save(const char *path) = delete;
    // Every failure of the last save, save as or copy, one "what: why" text
    // each (the file and the system's reason); empty after a good one.
    QStringList saveErrors() const { return m_saveErrors; }
    // The save that Ctrl+S and the autosave make: the same as save(force),
    // except that the project file and the changed documents (taken as
    // bytes at once) are written and made durable in the background, so
    // that the writer need not wait for them; the documents stay loaded
    // until they are on disk, and a failed one is written again by the
    // next save. saveFinished tells how it ended, once everything is on
    // disk or something failed (at once when nothing was left to the
    // background); only then is the project saved (modifiedChanged), and
    // only when nothing changed meanwhile. A failure leaves the project
    // modified, with its reasons in saveErrors(). Every other save, closing,
    // and what copies or removes an item's files first wait for it.
    void saveInBackground(bool force);
    // Returns once a save left to the background has ended, with its outcome
    // applied (saveFinished emitted); at once when none is under way.
    void finishBackgroundSave();
    bool isSavingInBackground() const { return bool(m_pendingSave); }
    // The project file's bytes as the project stands, made from what is kept
    // of the last ones: only items that changed since are written anew.
    QByteArray projectFileBytes();
    // The same in two steps: what the file holds is taken from the project
    // now, on its thread; the function returned makes the bytes of it later,
    // in any thread, while the project goes on changing.
    std::function<QByteArray()> projectFileMaker();

    // Identity and navigation.
    BinderItem *rootItem() const { return m_rootItem; }
    // Row -1, column -1, no item: not valid, but this model's.
    QModelIndex rootIndex() const;
    QModelIndex indexForItem(BinderItem *item) const;
    BinderItem *itemForIndex(const QModelIndex &index) const;
    bool containsItem(BinderItem *item) const;
    // The first item with the ID in binder order; the root index for -1 or an
    // unknown ID.
    QModelIndex indexForIdentity(int ID) const;
    QModelIndex draftFolderIndex() const;
    QModelIndex researchFolderIndex() const;
    QModelIndex trashFolderIndex() const;
    bool isFolder(const QModelIndex &index) const;
    bool isContainer(const QModelIndex &index) const;
    bool isRootFolder(const QModelIndex &index) const;
    // Top-level items, the Draft itself included, are not inside the Draft.
    bool isInDraft(const QModelIndex &index) const;
    bool isInTrash(const QModelIndex &index) const;
    BinderItemType rootFolderType(const QModelIndex &index) const;
    QModelIndexList descendants(const QModelIndex &index) const;
    QModelIndexList ancestors(const QModelIndex &index) const;
    QList<BinderItem *> ancestorItems(BinderItem *item) const;
    QModelIndexList documentIndexes() const;
    // Nesting: the root index stands on level 0, top-level items on level 1.
    // Whatever places items under a parent (inserting, moving, grouping,
    // dropping) asks canNest first with the levels it adds (an item's
    // subtreeDepth, one more for a new group), so that the binder never
    // nests deeper than MaximumNestingDepth and every saved project opens.
    int nestingLevel(const QModelIndex &index) const;
    // The levels an item spans with its descendants: 1 for an item without children.
    int subtreeDepth(const QModelIndex &index) const;
    bool canNest(const QModelIndex &parent, int levels) const;
    // Depth-first, parents first, children in row order: the order in which
    // lists of items are moved, grouped and shown.
    static bool binderOrderLessThan(const QModelIndex &a, const QModelIndex &b);
    // Sorts a list of items into binder order: every list of items the writer
    // is shown (what an operation took, left out or took in part) follows
    // the binder, whatever order the items were gathered in.
    static void sortIntoBinderOrder(QModelIndexList &indexes);
    // The same for files of the project ("<path>" or "<path>: <reason>"):
    // those of documents by where their items stand in the binder, each
    // item's text, notes, synopsis and then its snapshots; project notes
    // after them in their own order; any other file last. Files of one place
    // keep their order by name.
    QStringList filesInBinderOrder(const QStringList &files) const;
    // Calls the function for every item in binder order (the root excluded);
    // a function that returns bool stops the walk by returning false.
    template <typename Function> void forEachItem(Function function) const;
    // The smallest unused ID, now counted as used; -1 when all are in use.
    // An ID whose files are still in the project folder is not handed out.
    int nextFreeIdentity();
    bool isIdentityUsed(int ID) const { return m_usedIDs.contains(ID); }

    // Item operations (folprojectmodelitems.cpp). Every change of the tree's
    // shape is checked as a whole before anything changes, and refused (false
    // or an invalid index) when it breaks the placement rules: root folders
    // stay at the top level, research files never go into the Draft, nothing
    // goes into itself or below itself, and nothing nests deeper than
    // MaximumNestingDepth. Lists of items are handled in binder order.
    //
    // Moves the items, one after another, to the row of the new parent (a row
    // counted before the move).
    bool moveItems(BinderItem *newParent, int row, const QList<BinderItem *> &items);
    // The same for indexes; an item whose ancestor is listed moves with it,
    // and a row out of range appends.
    bool moveIndexes(const QModelIndex &parent, const QModelIndexList &indexes, int row);
    // Copies the source's settings and files onto the target, an item the
    // caller has just inserted; with recursive, its whole subtree too. The
    // source's unsaved edits are written first, so the copy has them.
    bool duplicateItem(const QModelIndex &source, const QModelIndex &target, bool recursive);
    // The files of the item (with recursive, of every item below it too)
    // that a duplicate could not take, one "<file> (of "<title>"): <reason>"
    // each: a duplicate without them would pass a text off as empty. Empty
    // when every file can be copied.
    QStringList filesThatCannotBeCopied(const QModelIndex &index, bool recursive) const;
    // Why the last duplicateItem failed, one "what: why" text each.
    QStringList duplicateErrors() const { return m_duplicateErrors; }
    // Takes an item out again, with its subtree and whatever files were made
    // for it: what a command that failed half-way made must not stay behind
    // as an empty item. Root folders are refused.
    bool discardItem(const QModelIndex &index);
    // Puts the items into a new empty Text item at the place of the first of
    // them; items of different root folders are not grouped.
    QModelIndex groupIndexes(const QModelIndexList &indexes);
    // Moves the children of each item that has any out to follow it.
    bool ungroupIndex(const QModelIndexList &indexes);
    // Moves the items to the end of the Trash; refused for items in it.
    bool moveToTrash(const QModelIndexList &indexes);
    // Takes the item out of the search index and deletes its files and
    // snapshots, after writing and unloading its documents.
    bool deleteItemFiles(BinderItem *item);

    // Import (folprojectmodeldragdrop.cpp). The item type an imported file
    // of that extension becomes (the text after the file name's first dot,
    // in lower case).
    static BinderItemType importedItemType(const QString &extension);
    // Makes one item of each file at the row of the parent, titled by the
    // file's base name. Refused as a whole (false, nothing made) when the
    // writer declines the import warning, the place is not one for new
    // items, or a file is not a text and the parent is in the Draft. A file
    // that cannot be imported leaves no item behind: the rest are imported,
    // the failures are reported to the writer, and the result is false.
    bool importFiles(const QStringList &paths, int row, const QModelIndex &parent);
    // The same for one downloaded page; the caller titles the new item.
    bool importWebPage(const QString &extension, QIODevice *device, int row, const QModelIndex &parent);
    // Gives the item the type of the extension and stores the device's
    // content as its text or its file; false when nothing could be stored.
    bool importFile(const QString &extension, QIODevice *device, BinderItem *item);
    // The files of the last importFiles that made no item.
    QStringList failedImports() const { return m_failedImports; }
    // Why a file of the last importFiles made no item, as the end of a
    // sentence ("the file nests its parts deeper than ..."); empty when it
    // is not known.
    QString failedImportReason(const QString &path) const { return m_failedImportReasons.value(path); }

    // Per-item getters; a foreign index or one without an item gives the
    // defaults.
    BinderItemType type(const QModelIndex &index) const;
    TargetType targetType(const QModelIndex &index) const;
    QString title(const QModelIndex &index) const;
    QString fileExtension(const QModelIndex &index) const;
    QDateTime created(const QModelIndex &index) const;
    QDateTime modified(const QModelIndex &index) const;
    int identity(const QModelIndex &index) const;
    int labelID(const QModelIndex &index) const;
    int statusID(const QModelIndex &index) const;
    double imageScaleFactor(const QModelIndex &index) const;
    ImageRotation imageRotation(const QModelIndex &index) const;
    bool imageScalesProportionally(const QModelIndex &index) const;
    int targetCount(const QModelIndex &index) const;
    bool includeInCompile(const QModelIndex &index) const;
    bool breakBeforeParagraph(const QModelIndex &index) const;
    bool compileAsIs(const QModelIndex &index) const;
    bool isFavorite(const QModelIndex &index) const;
    QString textMode(const QModelIndex &index) const;
    QList<FOLReference> references(const QModelIndex &index) const;
    QUrl fileUrl(const QModelIndex &index) const;
    QPixmap pixmap(const QModelIndex &index) const;
    // The item's label record; ID -1 with no title and no colour when no
    // label of the list has the item's ID.
    Label label(const QModelIndex &index) const;
    Status status(const QModelIndex &index) const;
    // The binder icon flags of the decoration role.
    int decorationFlags(const QModelIndex &index) const;
    // The plain text of the item's synopsis: its document's while loaded, else
    // as stored in its file. Empty for root folders, which have none. The
    // tool-tip role shows it.
    QString synopsisText(const QModelIndex &index) const;
    // The plain text of the item's main text and of its notes, likewise;
    // empty for items without them.
    QString plainText(const QModelIndex &index) const;
    QString notesText(const QModelIndex &index) const;

    // Per-item setters.
    void setType(const QModelIndex &index, BinderItemType type);
    void setTargetType(const QModelIndex &index, TargetType type);
    void setTitle(const QModelIndex &index, const QString &title);
    // Also stops fitting the image to the view.
    void setImageScaleFactor(const QModelIndex &index, double factor);
    void setImageRotation(const QModelIndex &index, ImageRotation rotation);
    void setImageScalesProportionally(const QModelIndex &index, bool proportionally);
    void setTargetCount(const QModelIndex &index, int count);
    void setIncludeInCompile(const QModelIndex &index, bool include);
    void setBreakBeforeParagraph(const QModelIndex &index, bool breakBefore);
    void setCompileAsIs(const QModelIndex &index, bool asIs);
    void setTextMode(const QModelIndex &index, const QString &mode);
    void setFavorite(const QModelIndex &index, bool favorite);
    // Only IDs of the project's labels (statuses) are taken.
    void setLabelID(const QModelIndex &index, int ID);
    void setStatusID(const QModelIndex &index, int ID);
    void setReferences(const QModelIndex &index, const QList<FOLReference> &references);

    // Documents. Every Folder and Text item has a main text, and every item
    // below the root folders has notes and a synopsis. They are read from the
    // item's files the first time anything asks for them (all three at once)
    // and shared between holders with a use count. Each save writes the
    // documents that changed and unloads the items no holder uses any more.
    //
    // Acquires the item's document (null for root folders, foreign indexes
    // and, for the main text, items of other types than Folder and Text);
    // every acquired document is given back through releaseDocument.
    FOLTextDocument *textDocument(const QModelIndex &index);
    FOLTextDocument *notesDocument(const QModelIndex &index);
    // Releasing never deletes: the next save unloads what nobody holds.
    void releaseDocument(FOLTextDocument *document);
    // Each loaded document not edited here since this window read or wrote
    // it, whose file another program with the project open has saved since,
    // is shown as that program saved it (as the window comes back to the
    // front; a save does the same). One read in part, unreadable or whose
    // file is gone stays as it is. Nothing while a save is under way.
    void showDocumentsSavedElsewhere();
    // Replaces the synopsis by the plain text and counts as a change of the
    // item; a root folder has no synopsis, but the change is still recorded.
    void setSynopsis(const QModelIndex &index, const QString &text);
    // Reads the item's documents unless they are loaded. A document file
    // that could not be read whole is kept aside by the folder format as it
    // is read; the writer is told then, once per file and session, which
    // document it is, what could be read and where the file was kept;
    // unless a QuietReading is under way: the writer is then told when a
    // view first asks for the document (textDocument, notesDocument, the
    // synopsis), whoever read it first.
    void loadItemDocuments(BinderItem *item);
    // For as long as it lives, documents read are not told of as they are
    // read: the reader (a compile, an export, a count, a copy) names those
    // it took in part or left out itself, and views tell of them later.
    class QuietReading
    {
    public:
        explicit QuietReading(FOLProjectModel *model) : m_model(model)
        {
            if (m_model)
                ++m_model->m_quietReads;
        }
        ~QuietReading()
        {
            if (m_model)
                --m_model->m_quietReads;
        }
        QuietReading(const QuietReading &) = delete;
        QuietReading &operator=(const QuietReading &) = delete;

    private:
        FOLProjectModel *m_model;
    };
    // An operation named the document, read in part or not at all, to the
    // writer (a question before a compile, a print or an export, a snapshot
    // refused): that was the writer's first word of it, so no box tells of
    // the same damage again; the views that show it still mark it.
    void notePartialReadNamed(const QTextDocument *document);
    // The text that tells the writer of a document read in part: which
    // document, why, what could be read and where its file was kept. Empty
    // for a document read whole.
    static QString partialReadText(const QTextDocument *document);
    // The same, briefly, for the mark a view shows over (or under) a
    // document read in part for as long as it shows it: that only part
    // of it is shown, and the copy kept of its file. Empty for a document
    // read whole, read whole as plain text, or of which nothing was read.
    static QString readInPartMark(const QTextDocument *document);
    // Whether the document shows only what could be read of its file, and
    // carries readInPartMark.
    static bool readInPart(const QTextDocument *document);
    // What a view that shows a document whose file could not be read at all
    // says in its place, read-only: why, and what the writer can do. Empty
    // for any other document. Named: for a view that shows it among others,
    // under no header of its own, it begins with the document's title.
    static QString unreadableDocumentText(const QTextDocument *document, bool named = false);
    // The same for the item's synopsis, which its editors (a card, the
    // outliner's cell, the inspector's card) show read-only in its place;
    // empty when the synopsis can be edited. Reads the item's documents.
    QString unreadableSynopsisText(const QModelIndex &index) const;
    // The mark of a synopsis read only in part (its file cut short), which
    // its views show beside what was read for as long as they show it:
    // readInPartMark of its document; empty for any other synopsis. Reads
    // the item's documents when its file is cut short.
    QString readInPartSynopsisText(const QModelIndex &index) const;
    // The synopsis as a card or a cell shows it: its text, or for one whose
    // file could not be read, unreadableSynopsisText (never a blank one);
    // one read only in part is followed by a short mark on a line of its
    // own (the tip names the copy kept of its file).
    QString shownSynopsisText(const QModelIndex &index) const;
    // The synopsis as a tip over the item shows it (the binder, a card, the
    // outliner): shownSynopsisText; for one read only in part, a few short
    // lines: why, the copy kept of its file, then how it starts, elided; for
    // one whose file could not be read, a few short lines in place of
    // unreadableSynopsisText: why, and what the writer can do.
    QString synopsisToolTip(const QModelIndex &index) const;
    // Of a document whose file could not be read, or is missing from a copy
    // of the project: which file, why, and what the writer can do.
    static QString unreadableReason(const QTextDocument *document);
    // Why the document may not be split into a new one: its file could not
    // be read, is gone or missing, or was read only in part, so what is
    // shown is not the text as written and the new document would pass
    // nothing, or a fragment, off as whole. Which document, why and what the
    // writer can do; empty when it may be split.
    static QString splitRefusal(const QTextDocument *document);
    // Whether the item's document of that kind holds none of its text as
    // its file stands: the loaded document was marked so when read, and
    // the file of one not loaded is one this account may not read or one
    // missing from a copy of the project. Reads no document.
    bool documentUnreadable(const QModelIndex &index, int kind) const;
    // Writes the item's changed documents and, unless a holder still uses
    // one, unloads them; force unloads in any case (the item's files are
    // going). False when a document could not be written: unless forced, the
    // item then stays loaded with its changes, to be written again later.
    bool writeItemDocuments(BinderItem *item, bool force);
    // Reads the item's documents for a count, without a notice of a damaged
    // one.
    void readForCounting(const QModelIndex &index) const;
    // Notes what a reading of the item's document found (filesNotReadWhole).
    void noteReading(int itemId, const QTextDocument *document) const;
    QList<BinderItem *> loadedItems() const { return m_loadedItems; }

    // Document changes arrive in bursts (every keystroke): views hear of an
    // item once per interval, and not at all when it was deleted meanwhile.
    void queueItemChanged(const QModelIndex &index);
    // A document of an item in the tree changed: the project is modified,
    // the item's rolled-back snapshot no longer describes its text, and views
    // hear of it with the next batch. The item's own date stays.
    void documentContentsChanged(FOLTextDocument *document) override;
    FOLSpellChecker *spellChecker() const override { return m_spellChecker; }
    // The project's window and view state ("Settings/ui.ini"); null before
    // set-up and for a model without a path. Save As gives the project a new
    // store: ask for it when it is needed rather than keeping it.
    FOLProjectSettings *projectSettings() const { return m_projectSettings; }
    // The index of a document's item, found by its ID.
    QModelIndex indexForDocument(const FOLTextDocument *document) const override;

    // Counts of the main text, by the program's one rule for words; counting
    // loads the item's documents. A loaded text keeps its paragraphs' counts,
    // so asking after each keystroke costs one paragraph. An item without a
    // main text answers its kept counts: -1 for root folders and research files.
    int wordCount(const QModelIndex &index) const;
    // Without the closing paragraph separator.
    int characterCount(const QModelIndex &index) const;
    // Written since the session's base was taken (when the text was first
    // loaded in this session, or at the last resetSessionCounts).
    int sessionWordCount(const QModelIndex &index) const;
    int sessionCharacterCount(const QModelIndex &index) const;
    // The count the item's document target is measured in.
    int targetProgressCount(const QModelIndex &index) const;
    // The status bars' line: "Words 120 Chars 700", or with a target
    // "Words: 120/1000 Chars: 700" (words) or "Words: 120 Chars: 700/1000".
    static QString wordCountText(int words, int characters, int target, TargetType type);
    // The same for the texts an editor shows, whose counts are given: a text
    // whose file could not be read holds nothing to count, and is no empty
    // one. "Not read" when none of the texts was read; the counts of those
    // read and how many were not ("Words 120 Chars 700 (1 not read)") when
    // only some were. A text read only in part counts what was read, and
    // the line says so for as long as its mark is shown over it: "Words 3
    // Chars 15 (read in part)" for one text, "(2 read in part)" among
    // several. Null texts are none.
    static QString shownCountText(const QList<const QTextDocument *> &texts, int words, int characters,
                                  int target, TargetType type);
    // The same note after any count of several texts (the selection's, a
    // column's): of the texts counted, how many could not be read and how
    // many were read only in part; "Not read" when none was read. A view
    // that shows the count before any editor shows the text also says how
    // many were read whole as the plain text their files hold, in place of
    // rich text: "3 (read as plain text)", "(2 read as plain text)".
    static QString withReadingNote(const QString &counts, int texts, int unread, int inPart, int plain = 0);
    // The item's text as its count reads it (quietly, as wordCount does):
    // what tells whether the count is of the whole text. Null for an item
    // without a text of its own (root folders, research files).
    const QTextDocument *countedText(const QModelIndex &index) const;
    // Of the texts, how many could not be read from their files.
    static int unreadTexts(const QList<const QTextDocument *> &texts);
    // Of the texts, how many show only what could be read of their files
    // (readInPart).
    static int textsReadInPart(const QList<const QTextDocument *> &texts);
    // Whether the document was read whole as the plain text its file holds
    // in place of rich text, and its file is still that plain text (a save
    // of an edit writes it as rich text).
    static bool readAsPlainText(const QTextDocument *document);
    // Of the texts, how many were read so (readAsPlainText).
    static int textsReadAsPlainText(const QList<const QTextDocument *> &texts);

    // Project notes: rich texts of the whole project, by ID (from 10), each
    // titled by its document title. The documents are the model's.
    int addProjectNote(const QString &title);
    // An ID below 10 stands for the first note.
    QTextDocument *projectNote(int ID) const;
    QList<int> projectNoteIDs() const { return m_projectNotes.keys(); }
    ProjectNotes projectNotes() const { return m_projectNotes; }
    // The notes read with the project, before set-up; the model takes them over.
    void setProjectNotes(const ProjectNotes &notes);

    // Snapshots of the main texts of Folder and Text items; any other index
    // gives false or an empty list. None of them marks the project modified,
    // but rolling back changes the text, which does. A snapshot list read in
    // part gives what could be read, and the writer is told once, as the
    // list is first read (see FOLProjectFolderFormat::snapshotList).
    QList<FOLSnapshotInfo> snapshots(const QModelIndex &index) const;
    // A snapshot of the text as it is now, dated now.
    bool takeSnapshot(const QModelIndex &index, const QString &title);
    bool addSnapshot(const QModelIndex &index, const FOLSnapshotInfo &snapshot);
    bool setSnapshotTitle(const QModelIndex &index, const QDateTime &date, const QString &title);
    bool removeSnapshot(const QModelIndex &index, const FOLSnapshotInfo &snapshot);
    // Reads the snapshot's text into the caller's document, to show it. A
    // snapshot file read in part leaves what could be read there, and the
    // writer is told once; false then, as when nothing could be read.
    bool loadSnapshot(const QModelIndex &index, const FOLSnapshotInfo &snapshot, QTextDocument *document);
    // Replaces the item's text by the snapshot's and remembers the snapshot's
    // date as the item's; a snapshot that cannot be read leaves both as they were.
    bool rollBackToSnapshot(const QModelIndex &index, const FOLSnapshotInfo &snapshot);
    // Whether the item's text could be rolled back to the snapshot: its file
    // reads whole (as rich or as plain text). False, with why in
    // snapshotErrors, when not. Nothing is changed either way.
    bool canRollBackTo(const QModelIndex &index, const FOLSnapshotInfo &snapshot);
    // Why the last of the snapshot operations above failed: one
    // "<file>: <reason>" line for each thing that went wrong; empty after
    // one that succeeded.
    QStringList snapshotErrors() const { return m_snapshotErrors; }
    // The date of the snapshot the text was last rolled back to; null once
    // the text changed since.
    QDateTime snapshotDate(const QModelIndex &index) const;

    // Labels and statuses.
    QList<Label> labels() const { return m_labels; }
    QList<Status> statusItems() const { return m_statuses; }
    QString labelTitle() const { return m_labelTitle; }
    QString statusTitle() const { return m_statusTitle; }
    int defaultLabelID() const { return m_defaultLabelID; }
    int defaultStatusID() const { return m_defaultStatusID; }
    void setLabelTitle(const QString &title);
    void setStatusTitle(const QString &title);
    void setDefaultLabelID(int ID);
    void setDefaultStatusID(int ID);
    // Replace the lists: IDs made unique, the "none" entry added when missing,
    // and items whose entry is gone reset to -1.
    void setLabels(const QList<Label> &labels);
    void setStatusItems(const QList<Status> &statuses);
    // The lists as a project file stores them, cleaned the same way. Reading
    // them is no change to any item: each keeps its label or status ID, even
    // one no entry has, and its modified date.
    void setStoredLabels(const QList<Label> &labels);
    void setStoredStatusItems(const QList<Status> &statuses);

    // Keywords.
    FOLKeywordModel *keywordModel() const { return m_keywordModel; }
    QStringList keywordTitles(const QModelIndex &index) const;
    // Unknown titles become new top-level keywords.
    void setKeywordTitles(const QModelIndex &index, const QStringList &titles);
    QList<int> keywordIDs(const QModelIndex &index) const;
    // Items from start (and its following siblings) downwards that carry every
    // given keyword; a negative maximum means no limit.
    QModelIndexList indexesWithKeywords(const QModelIndex &start, const QList<int> &IDs, int maximum) const;

    // Collections.
    QList<FOLCollectionMetaData> collections() const { return m_collections; }
    void setCollections(const QList<FOLCollectionMetaData> &collections);
    QModelIndexList collectionIndexes(const FOLCollectionMetaData &collection) const;

    // References, favourites, template folder.
    QList<FOLReference> projectReferences() const { return m_projectReferences; }
    void setProjectReferences(const QList<FOLReference> &references);
    QModelIndexList favoriteIndexes() const;
    QModelIndex templateFolderIndex() const;
    void setTemplateFolder(const QModelIndex &index);

    // Records kept for the project file and the views; no change signals.
    QList<MetaDataField> metaDataFields() const { return m_metaDataFields; }
    void setMetaDataFields(const QList<MetaDataField> &fields) { m_metaDataFields = fields; }
    DraftTarget draftTarget() const { return m_draftTarget; }
    void setDraftTarget(const DraftTarget &target) { m_draftTarget = target; }
    SessionTarget sessionTarget() const { return m_sessionTarget; }
    void setSessionTarget(const SessionTarget &target) { m_sessionTarget = target; }
    QStringList autoCompleteList() const { return m_autoCompleteList; }
    void setAutoCompleteList(const QStringList &list) { m_autoCompleteList = list; }
    TemplateInfo templateInfo() const { return m_templateInfo; }
    void setTemplateInfo(const TemplateInfo &info) { m_templateInfo = info; }
    // The page set-up, made the first time it is asked for: making a printer
    // loads the print system's plug-in and asks it for its printers, which
    // opening a project need not wait for.
    QPrinter *printer() const;
    // Whether the project file written now carries the print settings: not
    // while a project without a file yet is only being looked at, which
    // would load the printing back-end for a window that may never print.
    bool printSettingsWanted() const { return m_printer || !m_printerLeftUnmade; }
    // Takes the printer over.
    void setPrinter(QPrinter *printer);
    // The settings read from the project file, applied to the printer when it
    // is made; in place of the printer made so far, as setPrinter does.
    void setPrinterSetUp(const std::function<void(QPrinter *)> &setUp);

    // The project's search index; null until set-up made it (a model without
    // a folder format has no files to index and gets none).
    FOLSearchIndex *searchIndex() const { return m_searchIndex.get(); }

    // Seconds without a change before the project saves itself (a preference).
    int autosaveInterval() const;
    bool isAutosavePending() const { return m_autosaveTimer != -1; }
    // While the writer chooses where to save the project as a copy, and
    // until that copy is made or given up, the autosave writes nothing into
    // the project's folder: the changes are the copy's. Holds nest; when the
    // last is released, a project still modified whose autosave was due
    // saves itself after the next pause, as after any change.
    void holdAutosave();
    void releaseAutosave();

    // What a writer has typed into a field that edits the project and is still
    // open (a title or synopsis being typed on a card, in the outliner, the
    // binder or the inspector; a pane's title field) is part of the project:
    // this asks the views, through openEditsCommitRequested, to store it now,
    // leaving their editors open. Every save, copy, snapshot and new item does
    // so first, and so do the windows before they show other items or close.
    void commitOpenEdits();
    // A field still open changed what it shows: the project is modified, and
    // the autosave runs after the next pause, as for any change, and stores
    // it first.
    void openEditChanged();

signals:
    void labelsChanged();
    void statusItemsChanged();
    void referencesChanged();
    void templateFolderChanged(const QModelIndex &current, const QModelIndex &previous);
    void labelTitleChanged(const QString &title);
    void statusTitleChanged(const QString &title);
    void modifiedChanged(bool modified);
    // A save by saveInBackground ended; ok when everything it wrote is on disk.
    void saveFinished(bool ok);
    void snapshotsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight);
    void projectNoteAboutToBeRemoved(int ID);
    void projectNoteRemoved(int ID);
    void projectNoteAboutToBeAdded(int ID);
    void projectNoteAdded(int ID);
    void metaDataChanged();
    // After Save As: the project's new path.
    void pathChanged(const QString &path);
    // Every view with an open editor of project data stores what it shows
    // (commitOpenEdits); emitted again only once the answers are in.
    void openEditsCommitRequested();

public slots:
    // Writes the project when it is modified (or always, with force); false
    // when a write failed, and the project then stays modified.
    bool save(bool force) override;
    bool save() { return save(false); }
    bool forceSave() { return save(true); }
    // Saves the project when it has changes, then writes it with its
    // template description as a template file at the path. False, writing
    // no template, when the save failed (the template would miss the
    // changes) or the template could not be written.
    bool saveAsTemplate(const QString &path);
    // Deletes everything in the Trash with its files and snapshots, then
    // saves the project at once.
    bool emptyTrash();
    // Writes a complete copy of the project at another path (a backup),
    // with the latest text of every document, replacing what stands there;
    // the project itself keeps its path and its modified state. The same
    // refusals and failures as saveAs. The files it had to leave out are
    // not told here (filesLeftOut): the caller names what it made of the copy.
    bool save(const QString &path);
    // The files of the project that the last save, save as or copy at
    // another path left out because they could not be read, one
    // "<file>: <reason>" each; each document among them is noted in the
    // copy as missing. Empty after a copy of every file.
    QStringList filesLeftOut() const { return m_filesLeftOut; }
    // Those files for the writer, one a line, each with its item's title.
    QString filesLeftOutText() const;
    // Of the files left out, those of the writer's own in the project at
    // source, not the project's (FOLProjectFolderFormat::writersEntriesAmong):
    // no document of the copy shows them as missing. The project's own go
    // to projects, when given.
    QStringList writersFilesLeftOut(const QString &source, QStringList *projects = nullptr) const;
    // Takes out of entries ("<file>: <why>") those of the snapshots of the
    // project at source: a snapshot, a snapshot list, an item's folder of
    // them or the project's whole Snapshots folder. A copy without them
    // tells them as snapshots left out of it, never as missing documents.
    static QStringList takeSnapshotEntries(const QString &source, QStringList *entries);
    // Whether a "<file>: <why>" entry is of a folder.
    static bool entryIsFolder(const QString &entry);
    // The document files that the project lacks itself, as a copy of
    // another project left them out, and the last copy lacks too, one
    // "<file>: <why>" each (FOLProjectFolderFormat::missingDocumentFiles).
    QStringList filesMissing() const { return m_filesMissing; }
    QString filesMissingText() const;
    // The files of the project's documents, notes and snapshots that its
    // records name and that are gone (deleted or lost), which the last copy
    // lacks too, one "<file>: <why>" each (FOLDocumentRecords::goneFiles).
    QStringList filesGone() const { return m_filesGone; }
    QString filesGoneText() const;
    // Of the gone files the project's records name, those of its own items
    // and notes (records of anything else name nothing the writer has).
    QStringList ownGoneFiles() const;
    // The document files the last copy (a save at another path, Save As, a
    // template) holds as they stand although they could be read only in
    // part, and the damaged files kept beside them that it carries, one
    // "<file>: <why>" each. A file not read in this session is read first
    // when it does not end as a whole rich text file ends.
    QStringList filesReadInPart() const { return m_filesReadInPart; }
    QString filesReadInPartText() const { return filesText(m_filesReadInPart); }
    // Files named "<file>: <reason>", one a line in binder order, each as a
    // sentence with what it belongs to.
    QString filesText(const QStringList &files) const;
    // Whether filesReadInPart holds a copy kept of a damaged file.
    bool filesReadInPartKept() const;
    // filesReadInPart parted into the files read in part as they stand
    // (cut) and the copies kept of damaged files (kept).
    void partFilesReadInPart(QStringList *cut, QStringList *kept) const;
    // What a copy of the project (a backup when backup is true) tells of
    // those files: a paragraph for each list that holds any, each file
    // named in a sentence of its own.
    QStringList filesReadInPartParagraphs(bool backup) const;
    // The same for the files of which nothing could be read (empty, of
    // another kind, or cut before their first word), which the copy holds
    // as they stand too.
    QStringList filesNothingRead() const { return m_filesNothingRead; }
    // The document files in Docs ("12.rtf") whose documents the last reading
    // in this session found not whole: read in part, or of which nothing
    // could be read. They stay named while their documents are let go and
    // read again, until the writer's own text is saved in them or a reading
    // finds them whole: till then the records never vouch for their bytes.
    QSet<QString> filesNotReadWhole() const { return m_filesNotReadWhole; }
    QString filesNothingReadText() const { return filesText(m_filesNothingRead); }
    // Gathers filesReadInPart for the project as it stands.
    void surveyFilesReadInPart();
    // Every file that keeps a template from being made of the project as it
    // stands, in binder order (project notes after the binder), each as
    // "<file>: <why>": read in part or nothing read (surveyed anew), gone,
    // noted missing, or not to be opened.
    QStringList templateBlockers();
    // Those files for the writer, one a line, each with its document's
    // title and why.
    QString blockersText(const QStringList &files) const;
    // Session bases move to the current counts of every item whose base was taken.
    void resetSessionCounts();
    void markProjectAsModified(bool modified);
    void markProjectAsModified();
    // For a project just read from its files: storing what was read is no
    // change, so there is nothing to save and no autosave to run.
    void markProjectAsUnmodified();
    // For a project just read from its project file: that file, as stamped,
    // describes the project, and a save leaves it alone until the project
    // changes beyond its documents and project notes. Its bytes, when they
    // were read whole, are what another program's later version of it is
    // compared with.
    void setProjectFileRead(const FOLFileStamp &stamp, const QByteArray &bytes = QByteArray());
    // For a project made from a template: the template's project file, as
    // stamped, is what this window read, and what another program's save
    // is met with; the first save writes the project's own all the same.
    void setTemplateProjectFileRead(const FOLFileStamp &stamp, const QByteArray &bytes);
    // For a project made new and set up, of which no project file is on
    // disk yet: what set-up gave it is what this window knows, and a
    // project file there at its first save is another program's.
    void setNoProjectFileYet();
    // For a project read from a copy of its project file (bytes), the
    // project file on disk being unreadable (as stamped) or gone (an
    // invalid stamp): the copy is what this window read, and a project file
    // another program saves there since is met at the next save.
    void setProjectFileRecovered(const FOLFileStamp &stamp, const QByteArray &bytes);

protected:
    void timerEvent(QTimerEvent *event) override;

private slots:
    void removeKeywordsFromDocuments(const QModelIndex &parent, int first, int last);
    void updateKeywordsForDocuments(const QModelIndex &topLeft, const QModelIndex &bottomRight);

private:
    // Common tail of the per-item setters.
    void itemChanged(BinderItem *item);
    BinderItem *ownItem(const QModelIndex &index) const;
    QModelIndex topLevelIndexOfType(BinderItemType type) const;
    BinderItem *topLevelAncestor(BinderItem *item) const;
    void rebuildIdentityHash() const;
    bool isIdentityFree(int ID);
    void flushPendingChanges();
    void autosave();
    // Every change pushes the autosave back, so that it runs in a pause.
    void restartAutosave();
    // A change that only documents or project notes hold: the project is
    // modified, but its project file still describes it.
    void markDocumentsModified();
    // Where a save writes the template description and the changed
    // documents: into the project's own folder, marking the documents
    // written and unloading those nobody holds, or into a copy at the save's
    // path, leaving the documents as they are.
    enum class DocumentsTarget { OwnFolder, Copy };
    // Writes the whole project: the project file and the project notes under
    // the path, the template description and the changed documents as the
    // target says. Everything that can be written is written; false when
    // anything failed.
    bool saveProject(const QString &path, DocumentsTarget target = DocumentsTarget::OwnFolder);
    // The format version and the project file, the latter only when it no
    // longer describes the project (always into a copy); in the save of
    // the project's own folder, pending.
    struct PendingSave;
    bool saveProjectFile(const QString &path, DocumentsTarget target, PendingSave *pending);
    // After the files of a save of the project's own folder were put in
    // place (ok) or dropped: the documents it held are on disk and let go,
    // or count as changed again; so does the project file.
    void finishStagedSave(PendingSave &pending, bool ok, const FOLFileStamp &projectFile);
    // The item's changed documents into the save: written (staged) at once,
    // or taken for the background. False when they could not be.
    bool stageItemDocuments(BinderItem *item, PendingSave &pending);
    // The item's changed documents count as unchanged while the save holds them.
    void markDocumentsInSave(PendingSave &pending, BinderItem *item);
    // Makes a complete copy at the path, ready to take over (saveAs, which
    // this model moves to once it is made) or not.
    bool saveCopy(const QString &path, bool saveAs, QString *folder, QString *stagedIn);
    // The folder format's failures since the save began.
    QStringList failureTexts() const;
    // Notes how the item's document files of those kinds stand on disk as
    // they were just read or written.
    void stampDocumentFiles(BinderItem *item, const QList<int> &kinds = {0, 1, 2});
    // Tells the writer, once a save is in place or dropped, what another
    // program had saved and where it was kept.
    void tellSavedElsewhere(PendingSave &pending, bool saved);
    // Before a save of the project's own folder, under its lock: keeps what
    // another program saved since this one read or wrote the files, and
    // notes what to tell. False, told or with m_saveRefusal, when the save
    // must not go on.
    bool lookAtWhatOthersSaved(PendingSave &pending);
    // Before a save of the project's own folder writes the changed
    // documents: each whose file another program replaced since this one
    // read or wrote it is copied, as that program saved it, into the files
    // of a new ID, for the binder to take in. The new IDs, with the titles
    // each version may take (the item's, and when the other program saved
    // it: to the minute, and to the second); false when a copy could not be
    // made.
    bool keepDocumentsSavedElsewhere(QHash<int, QStringList> *kept);
    // Removes from projectFolder the files keeping another program's
    // versions that this window wrote there for a copy now made.
    void leaveKeptVersionFiles(const QString &projectFolder);
    // What showDocumentsSavedElsewhere does, whether a save is under way or
    // not; how many documents it showed anew. The titles of the project
    // notes it showed anew whose words, formats or titles differ from what
    // the window showed before go to notesChanged: a file written again as
    // it was is no change of its note.
    int showUneditedAsSavedElsewhere(QStringList *notesChanged = nullptr);
    // Whether the other program's save that replaced the file of the
    // item's document of that kind kept what this window shows of it (its
    // writer's words, saved here) as a version of its own, listed in its
    // project file (listed, as itemsListedIn gives it): then the window
    // would lose sight of them, shown the other's text.
    bool ownTextKeptElsewhere(const BinderItem *item, const FOLTextDocument *document,
                              const QHash<int, QString> &listed) const;
    // Each item this window made since it last read or wrote the project
    // file whose ID another program's project file (listed) now gives an
    // item of its own takes a new ID, free here, there and on disk: the
    // other's item keeps that ID and its files. The titles of the items
    // that moved go to moved; false, with m_saveRefusal, when no ID was free.
    bool moveOwnItemsOffTheirIDs(const QSet<int> &listed, QStringList *moved);
    // Gives an item of this window, whose files are not yet saved, another
    // ID: its loaded documents are written under it at the next save, its
    // files on disk are copied there. False, with m_saveRefusal and the
    // item as it was, when a copy failed.
    bool moveItemToIdentity(BinderItem *item, int ID);
    // The IDs of every item, as a project file written now lists them, with
    // their titles.
    QHash<int, QString> listedIdentities();
    // The same with each item's parent there (its ID, -1 at the top).
    QHash<int, int> listedParents();
    // The same with each item's other values, and the project's lists.
    std::shared_ptr<const FOLListedValues> listedValues();
    // Takes from the project file another program saved (kept as keptAs)
    // each value of an item both know that it changed and this window did
    // not since it last read or wrote the project file, and what it added
    // to the lists of labels, statuses and metadata fields; where both
    // changed a value, this window's stands. Each item's modified date is
    // the later of the two. What the writer is told of it, each sentence
    // after a space; the file as read, a model never set up, in theirs
    // (null when it could not be read: nothing is taken then).
    QString takeValuesSavedElsewhere(const QString &keptAs, std::unique_ptr<FOLProjectModel> *theirs);
    // Gives each item that this window took in from the other program's
    // project file (theirs, as above) since it had the items known every
    // value that file gives it.
    // What a label, status, keyword or field this window renamed gives
    // them is this window's; one it removed they lack, and the writer is
    // told (what to say, each sentence after a space).
    QString giveTakenItemsTheirValues(FOLProjectModel *theirs, const QSet<int> &known);
    // The same for the project notes: a note this save would write over
    // whose file another program replaced is copied, as that program saved
    // it, into the text of a new ID (in kept, with titles as above), and
    // the notes that program added stay listed (how many in added). False,
    // with m_saveRefusal, when a version could not be kept.
    bool keepNotesSavedElsewhere(QHash<int, QStringList> *kept, int *added);
    // Each project note's file as this model wrote it last; with listed,
    // the list on disk holds the notes as this model has them.
    void stampProjectNotes(bool listed);
    QString projectNoteFilePath(int ID) const;
    // The reasons of a snapshot operation: forgotten as one starts, taken
    // from the folder format when it fails (fallback names the project when
    // the format gave none). The second always gives false.
    void startSnapshotOperation();
    bool snapshotOperationFailed(const QString &fallback);
    void stopAutosave();
    // The end of a save: the project counts as saved when the save
    // succeeded and nothing changed since changeCount was taken.
    void endSave(bool ok, quint64 changeCount);
    // The outcome of the save left to the background with this number, when
    // that is the one under way: with wait, once every write has ended;
    // without, only when they have.
    void finishBackgroundSave(quint64 number, bool wait);
    // What a write of the background save calls in its thread as it ends.
    std::function<void()> backgroundSaveTold(quint64 number);
    // The outcome of a save for one item's documents: failed ones are left
    // to the next save.
    void documentsWritten(const PendingSave &pending, int itemId, bool ok);
    // In the save that leaves its writes to the background: takes the item's
    // changed documents for it, which count as unchanged from now on and
    // stay loaded until they are on disk. False when they are to be written
    // at once (one could not be read whole when opened, or none is taken).
    bool leaveDocumentsToBackground(BinderItem *item);
    // Loading documents fills a cache: it changes nothing a reader of the
    // model could tell, so the const getters may do it.
    BinderItem *itemWithDocuments(const QModelIndex &index) const;
    // Documents are deleted once the event loop comes back to them; with
    // keepHeld, those a holder still uses are only detached, as the item's
    // own deletion leaves them.
    void unloadItemDocuments(BinderItem *item, bool keepHeld);
    // Gathers the notice of a document read in part or not at all, unless
    // the writer was told of that damage of its file already, by a notice
    // or by the operation that named it.
    void noticePartialRead(const QTextDocument *document);
    // The writer's own text of the document was saved in its file (a changed
    // document written whole): the file is read whole from now on, and the
    // document is no longer what could be read of it as it stood (in part,
    // or as the plain text it held). The copy kept of a cut file stays.
    void noteOwnTextSaved(int itemId, FOLTextDocument *document);
    // What the record of damage told of holds for the document: its file and
    // what became of it (and the copy kept of it); empty for one read whole.
    // Another damage of the same file is another entry, told anew.
    static QString toldDamageKey(const QTextDocument *document);
    static QString toldDamageKey(const QString &fileName, const QString &damage, const QString &keptAs);
    // After a copy was saved and the model moved to it (m_path) from the
    // folder from: what the writer was told of the files there, and what
    // the copy's box told of them, is the record of the copy's files too.
    void carryToldDamage(const QString &from);
    // The same for the snapshots of an item: a list or a snapshot file read
    // in part is told once per file (and copy kept), when the event loop
    // comes back.
    // What became of a snapshot's file, for the notice's title.
    enum SnapshotRead { SnapshotReadInPart, SnapshotReadAsPlainText, SnapshotNotRead, SnapshotMissing };
    void noticeSnapshotRead(const QString &key, const QString &text, SnapshotRead read = SnapshotReadInPart);
    // Gathers the notice of the item's snapshot list when the folder
    // format's last read of it was in part; false when it was not.
    bool noticeSnapshotListDamage(const BinderItem *item);
    void tellSnapshotReads();
    // Rows about to go take their loaded items with them: the loaded list
    // must never point at a deleted item.
    void forgetLoadedItemsUnder(const QModelIndex &parent, int first, int last);
    void adoptProjectNote(QTextDocument *note);
    void dropUnknownCollectionIDs();
    void appendStandardCollections(bool titled);
    void setUpSettingsAndServices();
    void setUpSearchIndex();
    QString documentText(const QModelIndex &index, int kind) const;
    // A loaded document not read whole, which a reader that tells nothing
    // (a count) may have read first, is told when a reader that is not
    // quiet comes to it, unless the writer heard of it already.
    void tellNotReadWhole(const FOLTextDocument *document) const;
    // The index of a parent item for the item-model calls: invalid for the root.
    QModelIndex parentIndexOf(BinderItem *item) const;
    // Whether the items may go under the new parent: the placement rules and
    // the nesting limit, with extraLevels for a new group between them.
    bool canPlaceItems(BinderItem *newParent, const QList<BinderItem *> &items, int extraLevels) const;
    // After a write into the project's folder (or a copy that became it,
    // whose staging folder is given): every file read only in part that the
    // write kept aside has been replaced. Its document is a whole new text
    // now, and the writer is told, once, which item and which file.
    // The files kept are the folder format's, or those a save of the
    // project's own folder took from it.
    void acceptKeptFiles(const QString &staging = QString(), const PendingSave *pending = nullptr);
    // Tells the writer which files of the project at source the copy at
    // folder lacks because they could not be read (filesLeftOut).
    void tellUncopiedFiles(const QString &folder, const QString &source);
    // Whether a template carries the file of a "<file>: <why>" entry: not
    // a copy kept of a damaged file, nor an item's snapshots.
    static bool carriedByTemplate(const QString &entry);
    // One line of a list of files as a sentence: the file, what it belongs
    // to (if anything), then the reason, ending with one full stop.
    static QString fileSentence(const QString &file, const QString &owner, const QString &reason);
    // The checks and the warning before files are imported under the parent;
    // the parent item and the row (-1 appends) on success.
    bool prepareImport(const QStringList &extensions, const QModelIndex &parent, int *row,
                       BinderItem **parentItem);
    // A detached item of the content (null when nothing could be stored) and
    // the insertion of the items that were made.
    BinderItem *makeImportedItem(const QString &extension, QIODevice *device);
    // Deletes an item made for an import, with its files, and frees its ID.
    void discardImportedItem(BinderItem *item);
    void insertImportedItems(BinderItem *parentItem, int row, const QList<BinderItem *> &items);
    // A gathered item's title: the first line of its synopsis or its text,
    // else "Recovered document <number>".
    QString recoveredTitle(BinderItem *item, int number);

    QString m_name;
    QString m_path;
    bool m_saved = true;
    bool m_setUp = false;
    // Whether the project file on disk may no longer describe the project.
    // Every change but those of documents and project notes sets it: most
    // saves follow typing alone, and rewriting a large project file would
    // keep the writer waiting. A save that wrote the file clears it.
    bool m_projectFileChanged = true;
    // Changes so far: a save left to the background makes the project
    // saved only when none came while it was under way.
    quint64 m_changeCount = 0;
    // While the save that leaves its writes to the background runs.
    bool m_savingInBackground = false;
    // While the views store their open edits.
    bool m_committingOpenEdits = false;
    // That save, from the moment it starts until its outcome is applied.
    std::shared_ptr<PendingSave> m_pendingSave;
    // The project file as it was last written or read: one that anybody
    // replaced since is written again.
    FOLFileStamp m_projectFileStamp;
    // While no project file was read or written for a project made new: a
    // project file found then was saved by another program.
    bool m_projectFileAwaited = false;
    // Its bytes as read at the open and as last read or written, while no
    // other program's save was met; empty when unknown (too large, or not
    // read whole). From the first such save on, the facts of every version
    // this window read, wrote or found saved by the other program take
    // their place: what another program's project file holds beyond them
    // and the save is kept aside.
    QByteArray m_projectFileOpened;
    QByteArray m_projectFileListed;
    std::shared_ptr<FOLProjectFileFacts> m_projectFileKnown;
    void rememberListedProjectFile();
    // The item IDs that project file lists, with their titles there: an
    // item of any other ID was made here since, and no other program knew
    // of it; an item whose title is another now was renamed here since.
    QHash<int, QString> m_listedIDs;
    // The parent each of them has in that project file: an item under
    // another parent now was moved here since.
    QHash<int, int> m_listedParents;
    // Their other values there, and the project's lists: a value that is
    // another now was changed here since.
    std::shared_ptr<const FOLListedValues> m_listedValues;
    // What the last takeValuesSavedElsewhere made of the other program's
    // lists, for the items it added, which are taken in after it: the IDs
    // of its labels and statuses as this window numbers them (-2: removed
    // here), and the titles of its keywords as this window's where they
    // differ (null: removed here).
    struct ListsTaken
    {
        QHash<int, int> labelIDs;
        QHash<int, int> statusIDs;
        QHash<QString, QString> keywordsAsOurs;
    };
    ListsTaken m_listsTaken;
    // The items that project file, or one before it, listed and that were
    // deleted here since: another program's project file that lists one
    // (made at the same time, of the same kind) lists it as it was, and adds
    // no item. When each was made and its kind, a line each.
    QHash<int, QString> m_removedIDs;
    // What the files of each of them held as this window deleted it: the
    // checksum of each file's content (a folder's, of all it holds) by its
    // name. Its files stay on disk until a project file without it is in
    // place: a save that meets another program's save before then gathers
    // them again only when they hold something else, not for a file that
    // program wrote anew with the same bytes.
    QHash<int, QHash<QString, QString>> m_removedFiles;
    // The checksums the project's records vouched for, by file name in
    // Docs, when this window last read or wrote the project file: a file of
    // an item deleted here that holds none of them was written by another
    // program since, and is not remembered as deleted.
    QHash<QString, QStringList> m_checksumsKnown;
    void rememberKnownChecksums();
    // The snapshots folder and the imported file of each item as this
    // window last saw them (read them as it opened the project, listed,
    // read or wrote its snapshots), by the name an item's file is
    // remembered by: the stamps of what they hold. Of an item deleted here,
    // one that is no longer as seen was written by another program since,
    // and is not remembered as deleted: the item is kept, and told.
    mutable QHash<QString, QString> m_otherFilesSeen;
    void rememberOtherFilesSeen();
    void rememberSnapshotsSeen(int ID) const;
    // The titles and dates of each item's snapshots as this window last saw
    // them on disk, by item ID, with the stamp of the list they were read
    // from; and those it saw there that went since without this window
    // removing them. Where another program deletes an item this window
    // keeps, its snapshots go with it, and the writer hears which.
    struct SnapshotsSeen
    {
        FOLFileStamp index;
        QList<FOLSnapshotInfo> list;
    };
    mutable QHash<int, SnapshotsSeen> m_snapshotsSeen;
    mutable QHash<int, QList<FOLSnapshotInfo>> m_snapshotsGoneSince;
    // Those of the item's snapshots this window saw that are gone from disk,
    // oldest first.
    QList<FOLSnapshotInfo> snapshotsGoneSinceSeen(int ID) const;
    void rememberRemovedFiles(const BinderItem *item);
    bool removedFilesAsDeleted(int ID) const;
    // Whether files of an item deleted here stand on disk holding what no
    // version this window knew held: another program wrote them since.
    bool removedFilesWrittenSince(int ID) const;
    // The titles of this window's items that took new IDs, as another
    // program gave items of its own theirs, not yet told: a save that stops
    // after moving them leaves them to the box of the next.
    QStringList m_movedUntold;
    // The same of each loaded item's document files, by item ID and kind
    // (an invalid stamp: there was no file).
    QHash<int, QVector<FOLFileStamp>> m_documentStamps;
    // The snapshots this window took of items it made since it last read
    // or wrote the project file, by item ID: they go with such an item when
    // it takes another ID, and the other program's of the same ID stay.
    QHash<int, QList<QDateTime>> m_snapshotsTakenHere;
    // The snapshots this window took of items the project file lists, since
    // it last read or wrote that file, by item ID: each its date and the
    // number it was taken as. Where another program deleted such an item
    // since, each is a change of the writer's to it as much as a text
    // edited, and the item is kept.
    struct SnapshotTaken
    {
        QDateTime date;
        quint64 number = 0;
    };
    QHash<int, QList<SnapshotTaken>> m_snapshotsTakenSinceListed;
    quint64 m_snapshotsTakenCount = 0;
    // The same since this window opened the project, kept over its saves:
    // where it lets such an item go with another program's deletion, the
    // snapshots that went with it are named.
    QHash<int, QList<QDateTime>> m_snapshotsTakenSinceOpened;
    // Why the save stopped before it wrote anything, when nothing in the
    // folder format failed.
    QString m_saveRefusal;
    int m_autosaveTimer = -1;
    int m_autosaveHolds = 0;
    bool m_autosaveDeferred = false;
    int m_changeTimer = -1;
    QList<Status> m_statuses;
    QList<Label> m_labels;
    QList<QPersistentModelIndex> m_pendingChanges;
    int m_defaultLabelID = -1;
    int m_defaultStatusID = -1;
    QString m_labelTitle;
    QString m_statusTitle;
    QSet<int> m_usedIDs;
    int m_lowestFreeID = 0; // every ID below it is used
    QList<FOLCollectionMetaData> m_collections;
    QList<MetaDataField> m_metaDataFields;
    DraftTarget m_draftTarget;
    SessionTarget m_sessionTarget;
    QStringList m_autoCompleteList;
    BinderItem *m_rootItem = nullptr;
    FOLKeywordModel *m_keywordModel = nullptr;
    QList<FOLReference> m_projectReferences;
    TemplateInfo m_templateInfo;
    FOLProjectFolderFormat *m_folderFormat = nullptr;
    mutable QPrinter *m_printer = nullptr;
    mutable std::function<void(QPrinter *)> m_printerSetUp;
    bool m_printerLeftUnmade = false;
    FOLSpellChecker *m_spellChecker = nullptr;
    FOLProjectSettings *m_projectSettings = nullptr;
    QStringList m_saveErrors;
    QStringList m_snapshotErrors;
    QStringList m_filesLeftOut;
    QStringList m_filesMissing;
    QStringList m_filesGone;
    QStringList m_filesReadInPart;
    QStringList m_filesNothingRead;
    // Written by const readers too, which read files into scratch documents.
    mutable QSet<QString> m_filesNotReadWhole;
    // The documents (item ID, kind) that this window last wrote over
    // another program's text, keeping that as a version: the other
    // program's words, which it may keep shown and save again. This
    // window's, kept as a version in turn, are then not held against them
    // once more: it shows the other's text, and the two settle.
    QSet<QPair<int, int>> m_wroteOverTheirs;
    QStringList m_duplicateErrors;
    FOLProjectActions *m_projectActions = nullptr;
    FOLFormatActions *m_formatActions = nullptr;
    std::unique_ptr<FOLSearchIndex> m_searchIndex;
    std::unique_ptr<FOLProjectFileAssembler> m_projectFileAssembler;
    QList<BinderItem *> m_loadedItems;
    // The damage of files the writer was told of in this session, by a
    // notice or by an operation that named it (toldDamageKey): each is told
    // by a box once, whatever reads it first.
    QSet<QString> m_toldPartialReads;
    QStringList m_snapshotReadNotices;
    int m_plainSnapshotNotices = 0;   // of the snapshots', those of plain text
    int m_unreadSnapshotNotices = 0;  // of the snapshots', those of which nothing was read
    int m_missingSnapshotNotices = 0; // of those, the ones whose file is gone
    int m_quietReads = 0;             // QuietReading under way
    // A snapshot whose notice waits was read as the answer to the writer's key or
    // click (its pane shown, a comparison, a roll back).
    bool m_snapshotNoticesAnswer = false;
    ProjectNotes m_projectNotes;
    // Edits of each project note since the project was opened, and how many
    // of them its file holds: a note whose counts agree is not written again.
    QHash<int, quint64> m_noteEdits;
    QHash<int, quint64> m_noteEditsOnDisk;
    // Each note's file as read or written last, and the notes the list on
    // disk held then: what else it lists another program added since.
    QHash<int, FOLFileStamp> m_noteStamps;
    QSet<int> m_notesListed;
    // The files this window wrote into the project folder to keep another
    // program's versions beside its own, since the last copy began, as it
    // wrote them: a copy that leaves the project to that program takes
    // them along, and leaves the folder as that program saved it.
    QHash<QString, FOLFileStamp> m_keptVersionFiles;
    QStringList m_failedImports;
    QHash<QString, QString> m_failedImportReasons; // by path
    // Why the last importFile stored nothing.
    QString m_importProblem;
    // While files are imported: the IDs that files in Docs name (itemIdsWithDocsFiles).
    const QSet<int> *m_idsWithDocsFiles = nullptr;
    // ID look-up cache; rebuilt from the tree when it misses, since the file
    // reader builds the tree directly, and dropped whenever rows go.
    mutable QHash<int, BinderItem *> m_itemsByID;
};

template <typename Function> void FOLProjectModel::forEachItem(Function function) const
{
    // An explicit stack keeps the walk linear: no sibling look-ups by row.
    QList<QPair<BinderItem *, int>> stack{qMakePair(m_rootItem, 0)};
    while (!stack.isEmpty()) {
        auto &top = stack.last();
        if (top.second >= top.first->children.size()) {
            stack.removeLast();
            continue;
        }
        BinderItem *item = top.first->children.at(top.second++);
        if constexpr (std::is_same_v<decltype(function(item)), bool>) {
            if (!function(item))
                return;
        } else {
            function(item);
        }
        if (!item->children.isEmpty())
            stack.append(qMakePair(item, 0));
    }
}

#endif // FOLPROJECTMODEL_H
