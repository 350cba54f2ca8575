/*
 * Exercises FOLProjectModel, the item model over a project's binder tree, from first set-up
 * through edits, look-ups, label, status and keyword lists, to saving. Most tests call makeFixture
 * for a model of their own with known item IDs, act through the public methods or write straight
 * into the BinderItem, and then compare the tree, the dates and the signals caught by QSignalSpy.
 * Some dataChanged signals come at once from a setter, others are queued and sent by a timer, so
 * tests of the second kind must let the event loop run. Dates are first set back to 2001 where a
 * test has to tell a touched item from an untouched one.
 */
#include "../support/foltimersentinel.h"
#include "folkeywordmodel.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "removingmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

// Builds models the way a project is opened: items made straight into the
// tree (as the file reader does), then set up.
class tst_ProjectModel : public QObject
{
    Q_OBJECT
private slots:
    void emptyProjectSetUp();
    void setUpKeepsReadContents();
    void itemModelTester();
    void rootIndexRules();
    void identityLookUp();
    void idExhaustionRefusesInsert();
    void leftoverFilesKeepTheirID();
    void insertRows();
    void binderOrder_data();
    void binderOrder();
    void placeQueries();
    void foreignIndexDefaults();
    void setterRule_data();
    void setterRule();
    void unknownLabelOrStatusChangesNothing();
    void setDataKeepsModificationDate();
    void modifiedStateAndAutosaveTimer();
    void batchedChangeNotification();
    void deletedItemGetsNoBatchedChange();
    void documentChangesReachTheModel();
    void synopsisToolTip();
    void deletedItemLeavesHeldDocumentsDetached();
    void failedSaveKeepsProjectModified();
    void labelsListRules();
    void statusListRules();
    void labelRemovalResetsItems();
    void defaultLabelAndStatus();
    void keywordsOnItems();
    void keywordsMissingFromTheFileLeaveTheItems();
    void indexesWithKeywords();
    void keywordRemovalCascadesToItems();
    void keywordRetitleNotifiesItems();
    void collections();
    void referencesFavoritesAndTemplateFolder();

private:
    // Holds one test's model and plain indexes to its items. The indexes are not persistent: after
    // rows are inserted before an item in the same parent, its index here no longer fits and must
    // be fetched again. The model lives on the heap, so returning or moving the Fixture leaves the
    // model pointer inside the indexes valid.
    struct Fixture
    {
        std::unique_ptr<FOLProjectModel> model;
        // Draft(0) > [Chapter(10) > [Scene A(11), Scene B(12)], Loose(13)]
        // Research(1) > [Photo(20)]
        // Trash(2) > [Old(30) > [Older(31)]]
        QModelIndex draft, chapter, sceneA, sceneB, loose, research, photo, trash, old, older;
    };
    static Fixture makeFixture();
    // An ID without an item gives the root index, which is invalid, so a mistyped ID shows up as
    // an invalid index and not as an error here.
    static QModelIndex at(FOLProjectModel *model, int ID) { return model->indexForIdentity(ID); }
    // Writes the date into the item itself, passing by the setters, so no signal is sent and the
    // project's modified state stays as it was. The old date makes a later touch strictly newer,
    // however fast the test runs.
    static void age(FOLProjectModel *model, const QModelIndex &index)
    {
        model->itemForIndex(index)->modified = QDateTime(QDate(2001, 1, 1), QTime(9, 0));
    }
};

// Makes the tree first and calls setUpProject afterwards, so set-up meets a project that already
// has contents. The labels and statuses come last and go through the model's setters, which leaves
// the returned project marked as modified.
tst_ProjectModel::Fixture tst_ProjectModel::makeFixture()
{
    Fixture f;
    f.model = std::make_unique<FOLProjectModel>(QStringLiteral("/tmp/Novel.folia"), nullptr);
    BinderItem *root = f.model->rootItem();
    // Giving the parent to the constructor is what puts the item into the tree, behind the
    // children made before it. The parent then owns it, so nothing here deletes an item.
    auto make = [](int ID, BinderItem *parent, BinderItemType type, const QString &title) {
        auto *item = new BinderItem(ID, parent);
        item->type = type;
        item->title = title;
        return item;
    };
    BinderItem *draft = make(0, root, BinderItemType::DraftFolder, "Draft");
    BinderItem *chapter = make(10, draft, BinderItemType::Folder, "Chapter");
    make(11, chapter, BinderItemType::Text, "Scene A");
    make(12, chapter, BinderItemType::Text, "Scene B");
    make(13, draft, BinderItemType::Text, "Loose");
    BinderItem *research = make(1, root, BinderItemType::ResearchFolder, "Research");
    make(20, research, BinderItemType::Image, "Photo");
    BinderItem *trash = make(2, root, BinderItemType::TrashFolder, "Trash");
    BinderItem *old = make(30, trash, BinderItemType::Folder, "Old");
    make(31, old, BinderItemType::Text, "Older");
    // Must come after the items are made: on an empty tree it would add its own Draft, Research
    // and Trash folders.
    f.model->setUpProject();
    // The list has its own -1 entry, so the model adds none and the rows stay as given.
    f.model->setLabels(
        {Label(-1, "No Label", QColor()), Label(1, "Red", Qt::red), Label(2, "Blue", Qt::blue)});
    // There is no -1 entry here, so the model appends "No Status" and the list ends up with three
    // records.
    f.model->setStatusItems({Status(1, "To Do"), Status(2, "Done")});

    FOLProjectModel *m = f.model.get();
    // The indexes are taken once the tree has its final shape, because an index keeps the row it
    // was made with.
    f.draft = at(m, 0);
    f.chapter = at(m, 10);
    f.sceneA = at(m, 11);
    f.sceneB = at(m, 12);
    f.loose = at(m, 13);
    f.research = at(m, 1);
    f.photo = at(m, 20);
    f.trash = at(m, 2);
    f.old = at(m, 30);
    f.older = at(m, 31);
    return f;
}

// Lists the IDs as forEachItem visits them: a parent before its children, siblings by row, and the
// hidden root item left out.
static QList<int> binderOrderIDs(FOLProjectModel *model)
{
    QList<int> IDs;
    model->forEachItem([&IDs](BinderItem *item) { IDs << item->ID; });
    return IDs;
}

// A project with an empty tree is given its standard contents by setUpProject. Before that call
// the model is unmodified; adding the contents marks it as modified, so they get saved.
void tst_ProjectModel::emptyProjectSetUp()
{
    FOLProjectModel model(QStringLiteral("/home/writer/Novel.folia"), nullptr);
    QCOMPARE(model.projectName(), QStringLiteral("Novel"));
    QVERIFY(!model.isModified());
    model.setUpProject();

    // The three root folders have the fixed IDs 0, 1 and 2, and the first text takes the next free
    // one, 3. It is listed second because it lies inside the Draft.
    QCOMPARE(binderOrderIDs(&model), (QList<int>{0, 3, 1, 2}));
    QCOMPARE(model.type(model.draftFolderIndex()), BinderItemType::DraftFolder);
    QCOMPARE(model.type(model.researchFolderIndex()), BinderItemType::ResearchFolder);
    QCOMPARE(model.type(model.trashFolderIndex()), BinderItemType::TrashFolder);
    QCOMPARE(model.title(model.draftFolderIndex()), QStringLiteral("Draft"));
    QCOMPARE(model.type(model.index(0, 0, model.draftFolderIndex())), BinderItemType::Text);
    QCOMPARE(model.labelTitle(), QStringLiteral("Label"));
    QCOMPARE(model.statusTitle(), QStringLiteral("Status"));

    const QList<Label> labels = model.labels();
    QCOMPARE(labels.size(), 3);
    QCOMPARE(labels.at(0).ID, -1);
    // The "no label" record is told by its ID -1 and has an invalid colour, so code that paints
    // labels must check the colour first.
    QVERIFY(!labels.at(0).color.isValid());
    QCOMPARE(labels.at(1).title, QStringLiteral("Concept"));
    QCOMPARE(labels.at(1).color, QColor(192, 192, 255));
    QCOMPARE(labels.at(2).title, QStringLiteral("Chapter"));
    QCOMPARE(model.statusItems().size(), 7);
    QCOMPARE(model.statusItems().first().title, QStringLiteral("No Status"));
    QCOMPARE(model.statusItems().last().title, QStringLiteral("Done"));

    const QList<FOLCollectionMetaData> collections = model.collections();
    QCOMPARE(collections.size(), 2);
    QCOMPARE(collections.at(0).type, CollectionType::Binder);
    QCOMPARE(collections.at(0).title, QStringLiteral("Binder"));
    QCOMPARE(collections.at(1).type, CollectionType::RecentSearch);
    QCOMPARE(collections.at(1).title, QStringLiteral("Search Results"));
    QVERIFY(collections.at(0).ID.startsWith('{'));
    QCOMPARE(model.projectNoteIDs(), QList<int>{10});
    QCOMPARE(model.projectNote(10)->metaInformation(QTextDocument::DocumentTitle), QStringLiteral("General"));
    QVERIFY(model.isModified());
    // IDs 0 to 3 are in use by now, so 4 is the lowest one left.
    QCOMPARE(model.nextFreeIdentity(), 4);
}

// Set-up of a project that was read from a file must add only what is missing and leave alone what
// was read.
void tst_ProjectModel::setUpKeepsReadContents()
{
    Fixture f = makeFixture();
    QCOMPARE(binderOrderIDs(f.model.get()), (QList<int>{0, 10, 11, 12, 13, 1, 20, 2, 30, 31}));
    // The used IDs come from the tree: new items take the gaps.
    QCOMPARE(f.model->nextFreeIdentity(), 3);
    QCOMPARE(f.model->nextFreeIdentity(), 4);

    FOLProjectModel model(QStringLiteral("/tmp/A.folia"), nullptr);
    // One item of no special type is enough to make the tree count as read.
    new BinderItem(5, model.rootItem());
    FOLCollectionMetaData saved(CollectionType::SavedSearch);
    model.setCollections({saved});
    auto *note = new QTextDocument;
    model.setProjectNotes({{12, note}});
    model.setUpProject();
    QCOMPARE(model.projectNoteIDs(), QList<int>{12}); // nor a first note when it has one
    QCOMPARE(model.rowCount(), 1);                    // a read project gets no root folders added
    // The saved search stays first, and the two missing standard collections, the binder and the
    // recent search, are added behind it: 1 + 2 = 3.
    QCOMPARE(model.collections().size(), 3);
    QCOMPARE(model.collections().first(), saved);
}

// The tester listens to the model's signals and checks rows, parents and indexes around each
// change; in QtTest mode a broken rule fails this test. The calls below therefore need no
// comparisons of their own.
void tst_ProjectModel::itemModelTester()
{
    Fixture f = makeFixture();
    QAbstractItemModelTester tester(f.model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QVERIFY(f.model->insertRows(1, 2, f.chapter));
    // This moves the Draft from row 0 to row 1, but Scene A and Loose keep their rows within their
    // own parents, so the indexes used below still fit.
    QVERIFY(f.model->insertRows(0, 1, QModelIndex()));
    f.model->setTitle(f.sceneA, "Renamed");
    f.model->setData(f.loose, "Edited");
    f.model->setLabels({Label(1, "Red", Qt::green)});
}

// Fixes how the hidden root item is addressed. Its index is invalid, like QModelIndex(), but
// carries the model pointer; both lead to the same rows.
void tst_ProjectModel::rootIndexRules()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    const QModelIndex root = m->index(-1, -1, QModelIndex());
    QCOMPARE(root, m->rootIndex());
    QVERIFY(!root.isValid());
    // Comparing two QModelIndex values includes the model pointer, so the root index and
    // QModelIndex() are not equal although neither is valid.
    QCOMPARE(root.model(), m);
    // The parent of a top-level item is the plain empty index and not rootIndex(), so code that
    // climbs the tree should test isValid() and not compare with rootIndex().
    QCOMPARE(m->parent(f.draft), QModelIndex());
    QCOMPARE(m->parent(f.sceneA), f.chapter);
    QCOMPARE(m->rowCount(QModelIndex()), 3);
    QCOMPARE(m->rowCount(root), 3);
    // The Draft has two children at rows 0 and 1, so row 2 is the first one out of range.
    QVERIFY(!m->index(2, 0, f.draft).isValid()); // a row equal to the number of children
    QVERIFY(!m->index(-1, 0, f.draft).isValid());
    QCOMPARE(m->index(1, 0, f.chapter), f.sceneB);
    QCOMPARE(m->indexForItem(m->rootItem()), root);
    QVERIFY(m->hasChildren(f.chapter));
    QVERIFY(!m->hasChildren(f.sceneA));
    QCOMPARE(m->columnCount(f.chapter), 1);
    // The root takes drops, which allows items to be dropped at the top level, but it can't be
    // selected or edited.
    QCOMPARE(m->flags(QModelIndex()), Qt::ItemIsDropEnabled);
    QCOMPARE(m->flags(f.trash), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
                                    Qt::ItemIsDropEnabled | Qt::ItemIsEnabled);
    QCOMPARE(m->data(f.sceneA).toString(), QStringLiteral("Scene A"));
    // An empty title is replaced by "Untitled" for display only. The edit role gives the stored
    // empty string, so an editor does not start with the placeholder and save it as a real title.
    m->setTitle(f.sceneA, QString());
    QCOMPARE(m->data(f.sceneA, Qt::DisplayRole).toString(), QStringLiteral("Untitled"));
    QCOMPARE(m->data(f.sceneA, Qt::EditRole).toString(), QString());
    QVERIFY(m->containsItem(m->itemForIndex(f.older)));
    // An item without a parent belongs to no tree. The model must find that out by itself and give
    // an invalid index, not one made from the pointer.
    BinderItem stray(99, nullptr);
    QVERIFY(!m->containsItem(&stray));
    QVERIFY(!m->indexForItem(&stray).isValid());
}

void tst_ProjectModel::identityLookUp()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    QCOMPARE(m->identity(m->indexForIdentity(31)), 31);
    QCOMPARE(m->indexForIdentity(31), f.older);
    // Both -1 and an ID that no item has give the root index, so callers must check isValid()
    // before they treat the result as an item.
    QCOMPARE(m->indexForIdentity(-1), m->rootIndex());
    QCOMPARE(m->indexForIdentity(777), m->rootIndex());
    QCOMPARE(m->itemForIndex(f.photo)->title, QStringLiteral("Photo"));

    // Items added straight into the tree (as the file reader does) are found,
    // and of two with one ID the first in binder order wins.
    auto *late = new BinderItem(40, m->itemForIndex(f.loose));
    QCOMPARE(m->itemForIndex(m->indexForIdentity(40)), late);
    // Research comes after the Draft in binder order, so Scene B is met first and keeps ID 12.
    auto *twin = new BinderItem(12, m->itemForIndex(f.research));
    QVERIFY(m->itemForIndex(m->indexForIdentity(12)) != twin);
    QCOMPARE(m->indexForIdentity(12), f.sceneB);
}

// When no ID is left, an insertion must fail as a whole, before anything in the tree or in the
// attached views has changed.
void tst_ProjectModel::idExhaustionRefusesInsert()
{
    FOLProjectModel model(QStringLiteral("/tmp/Full.folia"), nullptr);
    model.setUpProject();
    int last = -1;
    // Each call reserves the ID it returns, so the loop uses up the whole range. It ends at -1,
    // the answer when nothing is free, and the last real ID must be the highest allowed one.
    for (int ID = model.nextFreeIdentity(); ID != -1; ID = model.nextFreeIdentity())
        last = ID;
    QCOMPARE(last, FOLProjectModel::MaximumIdentity);
    QCOMPARE(model.nextFreeIdentity(), -1);

    QSignalSpy inserted(&model, &FOLProjectModel::rowsAboutToBeInserted);
    const int rows = model.rowCount(model.draftFolderIndex());
    QVERIFY(!model.insertRows(0, 1, model.draftFolderIndex()));
    QCOMPARE(model.rowCount(model.draftFolderIndex()), rows);
    // Views must not hear of an insertion that doesn't happen: after rowsAboutToBeInserted they
    // wait for the matching end signal.
    QCOMPARE(inserted.count(), 0);
}

// Files in the documents folder are named after item IDs. A file left there without an item still
// blocks its ID, since a new item with that ID would find the old file as its own.
void tst_ProjectModel::leftoverFilesKeepTheirID()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Novel.folia");
    bool ok = false;
    const QDir docs = docsDirectory(path, &ok);
    QVERIFY(ok);
    // An ID counts as taken whether the name is the bare number or the number with a suffix, so
    // both forms are tried.
    for (const char *name : {"3_notes.rtf", "5.rtf"}) {
        QFile file(docs.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1 an old text}");
    }
    // Declared before the model, so it is destroyed after it and the pointer the model was given
    // stays valid for the model's whole life.
    FOLProjectFolderFormat format;
    FOLProjectModel model(path, &format);
    model.setUpProject();
    // 0, 1 and 2 are the root folders and 3 is held by a file, so the first text gets 4.
    QCOMPARE(binderOrderIDs(&model), (QList<int>{0, 4, 1, 2}));
    QVERIFY(model.insertRows(0, 2, model.draftFolderIndex()));
    // The file 5.rtf blocks 5, so the two new items get 6 and then 7. Each is put in at row 0,
    // which leaves 7 in front of 6.
    QCOMPARE(binderOrderIDs(&model), (QList<int>{0, 7, 6, 4, 1, 2}));
    QCOMPARE(model.nextFreeIdentity(), 8);
}

void tst_ProjectModel::insertRows()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    // New items take the project's defaults, so both are set to values other than -1 to make them
    // visible in the checks below.
    m->setDefaultLabelID(2);
    m->setDefaultStatusID(1);

    // Nothing can be made in the Trash, neither directly in the folder nor in a folder further
    // down.
    QVERIFY(!m->insertRows(0, 1, f.trash));
    QVERIFY(!m->insertRows(0, 1, f.old));
    // The chapter has two children, so row 2 would append and row 3 is the first one refused.
    QVERIFY(!m->insertRows(3, 1, f.chapter)); // past the end
    // A count of zero reports failure and not an insertion that happened to be empty.
    QVERIFY(!m->insertRows(0, 0, f.chapter));

    // Two rows at row 1: the one made second stands first.
    QVERIFY(m->insertRows(1, 2, f.chapter));
    QCOMPARE(m->rowCount(f.chapter), 4);
    const QModelIndex first = m->index(1, 0, f.chapter), second = m->index(2, 0, f.chapter);
    // The first new item gets 3, the second 4, and each goes in at row 1. The chapter then reads
    // 11, 4, 3, 12.
    QCOMPARE(m->identity(first), 4);
    QCOMPARE(m->identity(second), 3);
    QCOMPARE(m->type(first), BinderItemType::Text);
    QCOMPARE(m->labelID(first), 2);
    QCOMPARE(m->statusID(first), 1);
    // A new item has one date for both, so it does not look edited.
    QCOMPARE(m->created(first), m->modified(first));
    // Scene B has moved from row 1 to row 3, so it is fetched again and the fixture's old index is
    // not used.
    QCOMPARE(m->identity(m->index(3, 0, f.chapter)), 12);
    QCOMPARE(m->indexForIdentity(4), first);

    // Row 3 equals the number of root folders, so this appends.
    QVERIFY(m->insertRows(3, 1, QModelIndex())); // the top level is allowed
    QCOMPARE(m->rowCount(), 4);
}

// Qt Test calls this before binderOrder and runs that test once for each row, with the two lists
// as its input and expected result.
void tst_ProjectModel::binderOrder_data()
{
    QTest::addColumn<QList<int>>("IDs");
    QTest::addColumn<QList<int>>("sorted");
    QTest::newRow("root folders around a child") << QList<int>{2, 13, 0} << QList<int>{0, 13, 2};
    QTest::newRow("siblings by row") << QList<int>{12, 11} << QList<int>{11, 12};
    QTest::newRow("ancestor before descendant") << QList<int>{11, 10, 0} << QList<int>{0, 10, 11};
    // Scene B and Loose both stand at row 1 of their parents, so their own rows can't decide.
    // Scene B's parent is row 0 of the Draft and Loose is row 1 there, which puts 12 first.
    QTest::newRow("deep item before a later shallow one") << QList<int>{13, 12} << QList<int>{12, 13};
    QTest::newRow("across root folders") << QList<int>{31, 20, 11, 1} << QList<int>{11, 1, 20, 31};
}

void tst_ProjectModel::binderOrder()
{
    QFETCH(QList<int>, IDs);
    QFETCH(QList<int>, sorted);
    Fixture f = makeFixture();
    QModelIndexList indexes;
    for (int ID : IDs)
        indexes << f.model->indexForIdentity(ID);
    // The sort compares pairs in an order of its own choosing, so the comparison must be
    // consistent across levels and give false for equal places.
    std::stable_sort(indexes.begin(), indexes.end(), &FOLProjectModel::binderOrderLessThan);
    QList<int> result;
    for (const QModelIndex &index : qAsConst(indexes))
        result << f.model->identity(index);
    QCOMPARE(result, sorted);
}

// Covers the questions about where an item lies. Being in a folder means strictly below it, while
// rootFolderType asked of a root folder answers with its own type.
void tst_ProjectModel::placeQueries()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    QVERIFY(!m->isInDraft(f.draft)); // a top-level folder is not inside itself
    QVERIFY(m->isInDraft(f.sceneA));
    QVERIFY(!m->isInDraft(f.photo));
    QVERIFY(m->isInTrash(f.older));
    QVERIFY(!m->isInTrash(f.trash));
    QCOMPARE(m->rootFolderType(f.older), BinderItemType::TrashFolder);
    QCOMPARE(m->rootFolderType(f.research), BinderItemType::ResearchFolder);
    QVERIFY(m->isRootFolder(f.trash));
    QVERIFY(!m->isRootFolder(f.chapter));
    QVERIFY(m->isFolder(f.chapter));
    QVERIFY(!m->isFolder(f.sceneA));
    QVERIFY(m->isContainer(f.research));
    QVERIFY(!m->isContainer(f.sceneA));

    auto IDsOf = [m](const QModelIndexList &indexes) {
        QList<int> IDs;
        for (const QModelIndex &index : indexes)
            IDs << m->identity(index);
        return IDs;
    };
    // Descendants come in binder order and leave out the index that was asked about.
    QCOMPARE(IDsOf(m->descendants(f.draft)), (QList<int>{10, 11, 12, 13}));
    // Ancestors go from the nearest upwards and stop at the top-level folder, without the root.
    QCOMPARE(IDsOf(m->ancestors(f.sceneB)), (QList<int>{10, 0}));
    // Folders count as documents here, and items in the Trash are included. The three root folders
    // and the image are left out.
    QCOMPARE(IDsOf(m->documentIndexes()), (QList<int>{10, 11, 12, 13, 30, 31}));
    const QList<BinderItem *> chain = m->ancestorItems(m->itemForIndex(f.sceneB));
    // Unlike ancestors(), the item version goes on to the hidden root: Chapter, Draft, root.
    QCOMPARE(chain.size(), 3);
    QCOMPARE(chain.last(), m->rootItem());
}

// The getters must answer with a fixed default for an invalid index or one of another model, and
// the setters must do nothing.
void tst_ProjectModel::foreignIndexDefaults()
{
    Fixture f = makeFixture();
    FOLProjectModel other(QStringLiteral("/tmp/Other.folia"), nullptr);
    other.setUpProject();
    // The other model's Draft has the same ID 0 and the same row 0 as this one's, so only the
    // model pointer in the index tells them apart.
    const QModelIndex foreign = other.draftFolderIndex();
    for (const QModelIndex &index : {foreign, QModelIndex()}) {
        FOLProjectModel *m = f.model.get();
        QCOMPARE(m->type(index), BinderItemType::Other);
        QCOMPARE(m->identity(index), -1);
        QVERIFY(!m->includeInCompile(index)); // although new items default to true
        QVERIFY(m->imageScalesProportionally(index));
        QCOMPARE(m->imageScaleFactor(index), 1.0);
        QCOMPARE(m->textMode(index), QStringLiteral("General"));
        QVERIFY(m->created(index).isNull());
        QVERIFY(m->fileUrl(index).isEmpty());
        QCOMPARE(m->label(index).ID, -1);
        QCOMPARE(m->status(index).ID, -1);
        QVERIFY(!m->isRootFolder(index));
        QVERIFY(!m->parent(index).isValid());
        QVERIFY(!m->itemForIndex(index) || index.model() != m);
    }
    QSignalSpy changed(f.model.get(), &FOLProjectModel::dataChanged);
    f.model->setTitle(foreign, "Stolen");
    f.model->setLabelID(foreign, 1);
    // The call went to the fixture's model with an index of the other one, so neither may change:
    // the other keeps its title and this one sends no signal.
    QCOMPARE(other.title(foreign), QStringLiteral("Draft"));
    QCOMPARE(changed.count(), 0);
}

using Setter = std::function<void(FOLProjectModel *, const QModelIndex &)>;
// The test table keeps its cells as QVariant values, so the function type must be known to Qt's
// meta-type system for addColumn and QFETCH to work.
Q_DECLARE_METATYPE(Setter)

void tst_ProjectModel::setterRule_data()
{
    // Each row pairs a call that changes Scene A with one that writes the value it already has,
    // from the fixture or from a new item's defaults.
    QTest::addColumn<Setter>("change");
    QTest::addColumn<Setter>("same");
    // Whether the change is one of the item, which dates it.
    QTest::addColumn<bool>("dates");

    QTest::newRow("title") << Setter([](auto m, auto i) { m->setTitle(i, "New"); })
                           << Setter([](auto m, auto i) { m->setTitle(i, "Scene A"); }) << true;
    QTest::newRow("type") << Setter([](auto m, auto i) { m->setType(i, BinderItemType::Folder); })
                          << Setter([](auto m, auto i) { m->setType(i, BinderItemType::Text); }) << true;
    QTest::newRow("target type") << Setter([](auto m, auto i) {
        m->setTargetType(i, TargetType::Characters);
    }) << Setter([](auto m, auto i) { m->setTargetType(i, TargetType::Words); })
                                 << true;
    QTest::newRow("target count") << Setter([](auto m, auto i) { m->setTargetCount(i, 500); })
                                  << Setter([](auto m, auto i) { m->setTargetCount(i, 0); }) << true;
    QTest::newRow("image rotation") << Setter([](auto m, auto i) {
        m->setImageRotation(i, ImageRotation::Rotate180);
    }) << Setter([](auto m, auto i) { m->setImageRotation(i, ImageRotation::None); })
                                    << true;
    QTest::newRow("image fit") << Setter([](auto m, auto i) { m->setImageScalesProportionally(i, false); })
                               << Setter([](auto m, auto i) { m->setImageScalesProportionally(i, true); })
                               << true;
    QTest::newRow("include in compile")
        << Setter([](auto m, auto i) { m->setIncludeInCompile(i, false); })
        << Setter([](auto m, auto i) { m->setIncludeInCompile(i, true); }) << true;
    QTest::newRow("page break") << Setter([](auto m, auto i) { m->setBreakBeforeParagraph(i, true); })
                                << Setter([](auto m, auto i) { m->setBreakBeforeParagraph(i, false); })
                                << true;
    QTest::newRow("compile as is") << Setter([](auto m, auto i) { m->setCompileAsIs(i, true); })
                                   << Setter([](auto m, auto i) { m->setCompileAsIs(i, false); }) << true;
    // An empty mode is what a new item has, so writing one is no change.
    QTest::newRow("text mode") << Setter([](auto m, auto i) { m->setTextMode(i, "Script"); })
                               << Setter([](auto m, auto i) { m->setTextMode(i, QString()); }) << false;
    QTest::newRow("favourite") << Setter([](auto m, auto i) { m->setFavorite(i, true); })
                               << Setter([](auto m, auto i) { m->setFavorite(i, false); }) << true;
    QTest::newRow("label") << Setter([](auto m, auto i) { m->setLabelID(i, 2); })
                           << Setter([](auto m, auto i) { m->setLabelID(i, -1); }) << true;
    QTest::newRow("status") << Setter([](auto m, auto i) { m->setStatusID(i, 2); })
                            << Setter([](auto m, auto i) { m->setStatusID(i, -1); }) << true;
    // Refers to Scene B. The lambda below takes it by value, because this function has returned by
    // the time the test calls the lambda.
    FOLReference reference;
    reference.setInternalId(12);
    QTest::newRow("references") << Setter([=](auto m, auto i) { m->setReferences(i, {reference}); })
                                << Setter([](auto m, auto i) { m->setReferences(i, {}); }) << true;
    QTest::newRow("keywords") << Setter([](auto m, auto i) { m->setKeywordTitles(i, {"storm"}); })
                              << Setter([](auto, auto) {})
                              << true; // keyword lists are stored without comparing
}

// The rule shared by the item setters: an equal value does nothing, and a real change marks the
// project as modified, starts the autosave wait and sends one dataChanged for exactly that item,
// at once.
void tst_ProjectModel::setterRule()
{
    QFETCH(Setter, change);
    QFETCH(Setter, same);
    QFETCH(bool, dates);
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    // A new item is dated with the current time, so without this a change within the same clock
    // tick could not be told from none.
    age(m, f.sceneA);
    const QDateTime before = m->modified(f.sceneA);
    QSignalSpy changed(m, &FOLProjectModel::dataChanged);
    QSignalSpy modified(m, &FOLProjectModel::modifiedChanged);

    same(m, f.sceneA);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(m->modified(f.sceneA), before);

    change(m, f.sceneA);
    // Script mode switched on or off changes how the text is shown, not the text.
    if (dates)
        QVERIFY(m->modified(f.sceneA) > before);
    else
        QCOMPARE(m->modified(f.sceneA), before);
    QVERIFY(m->isModified());
    QVERIFY(m->isAutosavePending());
    // Exactly one signal per call, so a setter that uses another setter internally must not notify
    // twice.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().at(0).toModelIndex(), f.sceneA);
    QCOMPARE(changed.first().at(1).toModelIndex(), f.sceneA);
    QCOMPARE(m->modified(f.sceneB), m->created(f.sceneB)); // only the item itself
}

// An ID that is in neither list must be refused before the item is touched, so there is no new
// date and no signal either.
void tst_ProjectModel::unknownLabelOrStatusChangesNothing()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    age(m, f.sceneA);
    const QDateTime before = m->modified(f.sceneA);
    QSignalSpy changed(m, &FOLProjectModel::dataChanged);
    // The labels are -1, 1 and 2, and the statuses 1, 2 and -1, so neither 9 nor 0 exists.
    m->setLabelID(f.sceneA, 9);
    m->setStatusID(f.sceneA, 0);
    QCOMPARE(m->labelID(f.sceneA), -1);
    QCOMPARE(m->statusID(f.sceneA), -1);
    QCOMPARE(m->modified(f.sceneA), before);
    QCOMPARE(changed.count(), 0);

    m->setLabelID(f.sceneA, 2);
    QCOMPARE(m->label(f.sceneA).title, QStringLiteral("Blue"));
    // Setting an explicit scale also turns off proportional fitting, so one call changes two
    // values.
    m->setImageScaleFactor(f.photo, 2.5);
    QCOMPARE(m->imageScaleFactor(f.photo), 2.5);
    QVERIFY(!m->imageScalesProportionally(f.photo));
    // An ID read from a file that no label has gives the default record.
    m->itemForIndex(f.sceneB)->labelID = 42;
    QCOMPARE(m->label(f.sceneB).ID, -1);
    QVERIFY(m->label(f.sceneB).title.isEmpty());
    QCOMPARE(m->label(f.sceneB).color, m->label(f.sceneB).color); // the same on every call
    QCOMPARE(m->label(QModelIndex()).color, m->label(QModelIndex()).color);
}

// Renaming through setData, the way views edit, differs from setTitle in two points: it leaves the
// modification date alone, and it notifies even when the title is the same.
void tst_ProjectModel::setDataKeepsModificationDate()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    age(m, f.sceneA);
    const QDateTime before = m->modified(f.sceneA);
    QSignalSpy changed(m, &FOLProjectModel::dataChanged);

    QVERIFY(m->setData(f.sceneA, "Scene A", Qt::EditRole)); // stored without comparing
    QVERIFY(m->setData(f.sceneA, "Opening", Qt::EditRole));
    QCOMPARE(m->title(f.sceneA), QStringLiteral("Opening"));
    QCOMPARE(m->modified(f.sceneA), before);
    // One signal for each successful call, the first of which wrote the title that was already
    // there.
    QCOMPARE(changed.count(), 2);
    QVERIFY(m->isModified());
    QVERIFY(!m->setData(f.sceneA, "x", Qt::ToolTipRole));
    QVERIFY(!m->setData(QModelIndex(), "x", Qt::EditRole));
    // A QSize can't be turned into a string, so the value is refused and not stored as an empty
    // title.
    QVERIFY(!m->setData(f.sceneA, QVariant::fromValue(QSize(1, 1)), Qt::EditRole));
}

void tst_ProjectModel::modifiedStateAndAutosaveTimer()
{
    FOLProjectModel model(QStringLiteral("/tmp/A.folia"), nullptr);
    QSignalSpy modified(&model, &FOLProjectModel::modifiedChanged);
    // The project starts out unmodified, so this is no change: it must neither send a signal nor
    // start the autosave timer.
    model.markProjectAsModified(false);
    QCOMPARE(modified.count(), 0);
    QVERIFY(!model.isAutosavePending());
    model.markProjectAsModified();
    model.markProjectAsModified(true);
    // Only the step from unmodified to modified is announced; the second call finds the state
    // already set.
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.first().first().toBool(), true);
    QVERIFY(model.isModified());
    QVERIFY(model.isAutosavePending());
    QCOMPARE(model.autosaveInterval(), 2);
}

// queueItemChanged collects items and a timer later sends one dataChanged for each. An item queued
// twice is sent once, invalid indexes are dropped, and the order is that of the first queueing.
void tst_ProjectModel::batchedChangeNotification()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    QSignalSpy changed(m, &FOLProjectModel::dataChanged);
    m->queueItemChanged(f.sceneA);
    m->queueItemChanged(f.sceneA);
    m->queueItemChanged(f.loose);
    m->queueItemChanged(QModelIndex());
    // Nothing has been sent yet, because the timer can't fire until control returns to the event
    // loop.
    QCOMPARE(changed.count(), 0);
    // The 60 seconds are an upper limit for slow machines. The wait ends as soon as both signals
    // are there.
    QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 2, 60000);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), f.sceneA);
    QCOMPARE(changed.at(1).at(0).toModelIndex(), f.loose);
    // The timer stops once the queue is empty: nothing more comes.
    QVERIFY(FOLTimerSentinel::waitPast(FOLProjectModel::ChangeNotificationInterval));
    QCOMPARE(changed.count(), 2);

    // A new change after the flush starts a new batch.
    m->queueItemChanged(f.sceneB);
    QVERIFY(changed.wait(60000));
    QCOMPARE(changed.last().at(0).toModelIndex(), f.sceneB);
}

// An item deleted while it waits in the queue must be taken out of it, or the timer would make an
// index from a pointer to a deleted item.
void tst_ProjectModel::deletedItemGetsNoBatchedChange()
{
    RemovingModel model(QStringLiteral("/tmp/A.folia"), nullptr);
    model.setUpProject();
    const QModelIndex text = model.indexForIdentity(3);
    QVERIFY(text.isValid());
    const QModelIndex research = model.researchFolderIndex();
    QSignalSpy changed(&model, &FOLProjectModel::dataChanged);
    model.queueItemChanged(text);
    model.queueItemChanged(research);
    // The timer can't have fired yet, since no event loop has run since the items were queued, so
    // the deleted item is still waiting at this point.
    model.removeItem(text);
    QVERIFY(changed.wait(60000));
    QVERIFY(FOLTimerSentinel::waitPast(FOLProjectModel::ChangeNotificationInterval));
    // Research alone is reported. The second wait above gives a late signal for the deleted text
    // the chance to show up.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toModelIndex(), model.researchFolderIndex());
    // The look-up forgot the deleted item.
    QCOMPARE(model.indexForIdentity(3), model.rootIndex());
}

// Follows an edit in an item's text to the model: the project is marked as modified and the
// snapshot date cleared at once, while dataChanged for the item comes later through the queue.
void tst_ProjectModel::documentChangesReachTheModel()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    BinderItem *item = m->itemForIndex(f.sceneA);
    auto *document = new FOLTextDocument(m, m, item);
    item->textDocument = document;
    document->setModified(false);
    // modificationChanged comes when the document's modified flag flips, so the first insertion
    // below sends it and the second, with the flag already set, does not.
    connect(document, &QTextDocument::modificationChanged, document,
            &FOLTextDocument::forwardContentsChanged);
    age(m, f.sceneA);
    const QDateTime before = m->modified(f.sceneA);
    // Given a value so that the check below can see the edit clear it.
    item->snapshotDate = QDateTime::currentDateTime();
    // The lowest bit is clear while the document is empty and set once it has text, as the last
    // check of this part shows.
    QCOMPARE(m->decorationFlags(f.sceneA) & 1, 0);

    QSignalSpy changed(m, &FOLProjectModel::dataChanged);
    QTextCursor cursor(document);
    cursor.insertText("It was a dark");
    cursor.insertText(" and stormy night.");
    QVERIFY(m->isModified());
    QVERIFY(item->snapshotDate.isNull());
    // Typing does not date the item, in contrast to setters such as setTitle.
    QCOMPARE(m->modified(f.sceneA), before);
    QCOMPARE(changed.count(), 0);
    QVERIFY(changed.wait(60000));
    QCOMPARE(changed.count(), 1); // two edits, one notification
    QCOMPARE(changed.first().first().toModelIndex(), f.sceneA);
    QCOMPARE(m->decorationFlags(f.sceneA) & 1, 1);

    // A document of an item outside the tree reports nothing.
    BinderItem loose(77, nullptr);
    FOLTextDocument stray(nullptr, m, &loose);
    m->markProjectAsModified(false);
    // Both calls have to return without looking anything up: the first document's item has no
    // place in the tree, and the second call has no document.
    m->documentContentsChanged(&stray);
    m->documentContentsChanged(nullptr);
}

void tst_ProjectModel::synopsisToolTip()
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Novel.folia");
    bool ok = false;
    const QDir docs = docsDirectory(path, &ok);
    QVERIFY(ok);
    const auto store = [&docs](const char *name, const QByteArray &content) {
        QFile file(docs.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    // The Windows line end and the two-byte UTF-8 letter check that reading turns the former into
    // a plain line feed and decodes the latter.
    store("11_synopsis.txt", "A storm\r\nbreaks over the caf\xc3\xa9.");
    // The file exists, and the tool tip of the Draft must still be empty: root folders don't show
    // a synopsis.
    store("0_synopsis.txt", "The Draft has no synopsis of its own.");

    FOLProjectFolderFormat format;
    // Needed only for an index of another model. Its Scene A also has ID 11, so a look-up by ID
    // alone would wrongly find the text stored above.
    Fixture f = makeFixture();
    FOLProjectModel model(path, &format);
    BinderItem *draft = new BinderItem(0, model.rootItem());
    draft->type = BinderItemType::DraftFolder;
    auto *scene = new BinderItem(11, draft);
    new BinderItem(12, draft);
    model.setUpProject();
    const QModelIndex sceneIndex = model.indexForIdentity(11);

    // Not loaded: read from the file, one line a paragraph.
    QCOMPARE(model.data(sceneIndex, Qt::ToolTipRole).toString(),
             QString::fromUtf8("A storm\nbreaks over the café."));
    // Item 12 has no synopsis file, which gives an empty string and not an error.
    QCOMPARE(model.data(model.indexForIdentity(12), Qt::ToolTipRole).toString(), QString());
    QCOMPARE(model.data(model.draftFolderIndex(), Qt::ToolTipRole).toString(), QString());
    QCOMPARE(model.synopsisText(f.sceneA), QString()); // another model's index

    // Loaded: the document holds the truth, saved or not.
    model.setSynopsis(sceneIndex, QStringLiteral("Rewritten,\nnot yet saved."));
    QVERIFY(scene->synopsisDocument);
    // The file still holds the old text, as nothing was saved, so this result can come only from
    // the document in memory.
    QCOMPARE(model.data(sceneIndex, Qt::ToolTipRole).toString(),
             QStringLiteral("Rewritten,\nnot yet saved."));
}

// Deleting an item cuts the link from its documents back to the item and the model, so a view that
// still shows one does not reach a deleted item through it.
void tst_ProjectModel::deletedItemLeavesHeldDocumentsDetached()
{
    FOLProjectModel model(QStringLiteral("/tmp/A.folia"), nullptr);
    // Has no parent, so it is outside the model's tree and the test deletes it itself.
    auto *folder = new BinderItem(5, nullptr);
    auto *child = new BinderItem(6, folder);
    auto *text = new FOLTextDocument(&model, &model, child);
    auto *notes = new FOLTextDocument(&model, &model, child);
    child->textDocument = text;
    child->notesDocument = notes;
    text->setUseCount(1); // a view still holds it
    delete folder;        // takes the child with it
    QCOMPARE(text->item(), nullptr);
    QVERIFY(!text->model());
    // The notes have no use count set, yet they are still there to be asked at this point and have
    // been detached like the text.
    QVERIFY(!notes->model());
    QCOMPARE(text->parent(), &model);
    delete text; // held, but detached: no save is asked for
}

// The model was made without a project format, so there is nothing to write with and save() must
// report failure. The project stays modified, without a signal, so the changes still count as
// unsaved.
void tst_ProjectModel::failedSaveKeepsProjectModified()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    QVERIFY(m->isModified());
    QSignalSpy modified(m, &FOLProjectModel::modifiedChanged);
    QVERIFY(!m->save());
    QVERIFY(m->isModified());
    QCOMPARE(modified.count(), 0);
    // A failed attempt leaves no autosave waiting.
    QVERIFY(!m->isAutosavePending());
}

void tst_ProjectModel::labelsListRules()
{
    FOLProjectModel model(QStringLiteral("/tmp/A.folia"), nullptr);
    QSignalSpy changed(&model, &FOLProjectModel::labelsChanged);
    // Of two labels with one ID the first is kept, so Blue is dropped. With no -1 entry in the
    // list, "No Label" is put in front: -1, 1, 2.
    model.setLabels({Label(1, "Red", Qt::red), Label(1, "Blue", Qt::blue), Label(2, "Green", Qt::green)});
    QList<Label> labels = model.labels();
    QCOMPARE(labels.size(), 3);
    QCOMPARE(labels.at(0).ID, -1);
    QCOMPARE(labels.at(0).title, QStringLiteral("No Label"));
    QCOMPARE(labels.at(1).title, QStringLiteral("Red"));
    QCOMPARE(labels.at(2).title, QStringLiteral("Green"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(model.isModified());

    model.setLabels({Label(1, "Red", Qt::red), Label(2, "Green", Qt::green), Label(-1, "None", QColor())});
    labels = model.labels();
    QCOMPARE(labels.size(), 3);
    QCOMPARE(labels.last().ID, -1); // an existing -1 entry stays where it is
}

void tst_ProjectModel::statusListRules()
{
    FOLProjectModel model(QStringLiteral("/tmp/A.folia"), nullptr);
    QSignalSpy changed(&model, &FOLProjectModel::statusItemsChanged);
    // Again dropped out of three, To Do kept, and "No Status" added at the end: 3, 1, -1.
    model.setStatusItems({Status(3, "Done"), Status(3, "Again"), Status(1, "To Do")});
    const QList<Status> statuses = model.statusItems();
    QCOMPARE(statuses.size(), 3);
    QCOMPARE(statuses.at(0), Status(3, "Done"));
    QCOMPARE(statuses.at(2).ID, -1); // appended, unlike labels
    QCOMPARE(statuses.at(2).title, QStringLiteral("No Status"));
    QCOMPARE(changed.count(), 1);
}

// Replacing the label list also updates the items. Those whose label is gone fall back to -1, and
// those whose label has changed are dated and announced as well.
void tst_ProjectModel::labelRemovalResetsItems()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    m->setLabelID(f.sceneA, 2);
    m->setLabelID(f.older, 2);
    m->setLabelID(f.sceneB, 1);
    m->setStatusID(f.loose, 2);
    // Must follow the calls above, since setting a label or status dates the item.
    for (const QModelIndex &index : {f.sceneA, f.sceneB, f.older, f.loose, f.photo})
        age(m, index);
    const QDateTime before = m->modified(f.photo);

    QSignalSpy changed(m, &FOLProjectModel::dataChanged);
    // Label 2 removed, label 1 recoloured.
    m->setLabels({Label(-1, "No Label", QColor()), Label(1, "Red", Qt::darkRed)});
    QCOMPARE(m->labelID(f.sceneA), -1);
    QCOMPARE(m->labelID(f.older), -1);
    QCOMPARE(m->labelID(f.sceneB), 1);
    QVERIFY(m->modified(f.sceneA) > before);
    QVERIFY(m->modified(f.sceneB) > before); // recolouring touches, keeps the ID
    QCOMPARE(m->modified(f.photo), before);
    // Scene A and Older lost their label and Scene B's was recoloured. Items without either label
    // send nothing.
    QCOMPARE(changed.count(), 3);

    m->setStatusItems({Status(1, "To Do")});
    QCOMPARE(m->statusID(f.loose), -1);
    QVERIFY(m->modified(f.loose) > before);
}

void tst_ProjectModel::defaultLabelAndStatus()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    QSignalSpy meta(m, &FOLProjectModel::metaDataChanged);
    // Being unknown, 7 leaves the default at -1. The signal lets a control that already shows the
    // rejected choice go back to the real value.
    m->setDefaultLabelID(7); // unknown: nothing changes, but views still hear of it
    QCOMPARE(m->defaultLabelID(), -1);
    QCOMPARE(meta.count(), 1);
    // This is the present value, so there is no second signal.
    m->setDefaultLabelID(-1);
    QCOMPARE(meta.count(), 1);
    m->setDefaultLabelID(2);
    m->setDefaultStatusID(2);
    QCOMPARE(m->defaultLabelID(), 2);
    QCOMPARE(m->defaultStatusID(), 2);

    // Label 2 was the default and is no longer in the list, so the default must fall back to -1,
    // or new items would get a label that doesn't exist.
    m->setLabels({Label(1, "Red", Qt::red)});
    QCOMPARE(m->defaultLabelID(), -1);
    m->setStatusItems({Status(1, "To Do")});
    QCOMPARE(m->defaultStatusID(), -1);

    QSignalSpy title(m, &FOLProjectModel::labelTitleChanged);
    m->setLabelTitle("POV");
    m->setLabelTitle("POV");
    QCOMPARE(title.count(), 1);
    QCOMPARE(m->labelTitle(), QStringLiteral("POV"));
}

void tst_ProjectModel::keywordsOnItems()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    FOLKeywordModel *keywords = m->keywordModel();
    QVERIFY(keywords->insertKeyword(0, QModelIndex(), "plot"));
    // The keyword model uses the keyword's ID as the internal ID of its index, so it can be read
    // from there.
    const int plot = int(keywords->indexForTitle("plot").internalId());

    // "plot" is found, "Plot" matches it regardless of case and is dropped as a duplicate, the
    // third is trimmed to "new one" and created, and the blank one is skipped. Two IDs remain.
    m->setKeywordTitles(f.sceneA, {"plot", "Plot", "  new   one ", "   "});
    const QList<int> IDs = m->keywordIDs(f.sceneA);
    QCOMPARE(IDs.size(), 2);
    QCOMPARE(IDs.first(), plot);
    QCOMPARE(m->keywordTitles(f.sceneA), (QStringList{"plot", "new one"}));
    QCOMPARE(keywords->index(0, 0).data().toString(), QStringLiteral("new one")); // new keywords go first
    QCOMPARE(keywords->rowCount(), 2);

    m->itemForIndex(f.sceneB)->keywordIDs = {plot, 99}; // 99: not a keyword
    // An unknown ID gives an empty title and is not skipped, so titles and IDs still match by
    // position.
    QCOMPARE(m->keywordTitles(f.sceneB), (QStringList{"plot", QString()}));
    QVERIFY(m->keywordTitles(QModelIndex()).isEmpty());
}

void tst_ProjectModel::keywordsMissingFromTheFileLeaveTheItems()
{
    // As a damaged project file reads: an item names keyword 1, which the
    // keyword list no longer holds.
    FOLProjectModel model(QStringLiteral("/tmp/Novel.folia"), nullptr);
    auto *draft = new BinderItem(0, model.rootItem());
    draft->type = BinderItemType::DraftFolder;
    auto *scene = new BinderItem(1, draft);
    FOLKeywordModel *keywords = model.keywordModel();
    // The -1 stands for no parent. The keyword has to be there before set-up, which checks the
    // items' keyword IDs against the list.
    keywords->setTitle(keywords->addKeywordWithID(2, -1), QStringLiteral("Anna"));
    scene->keywordIDs = {1, 2};
    model.setUpProject();
    // Set-up has removed the ID that no keyword has and kept the other.
    QCOMPARE(scene->keywordIDs, QList<int>{2});

    // A new keyword takes the free ID 1 without turning up on the item.
    QVERIFY(keywords->insertKeyword(0, QModelIndex(), QStringLiteral("Ben")));
    QCOMPARE(model.keywordTitles(model.indexForItem(scene)), QStringList{QStringLiteral("Anna")});
}

// Finds the items that carry all the given keywords, in whatever order an item lists them. The
// last argument limits the number of results, with -1 for no limit.
void tst_ProjectModel::indexesWithKeywords()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    // The IDs are written straight into the items, as the search compares numbers and does not
    // need the keywords to exist.
    m->itemForIndex(f.chapter)->keywordIDs = {3};
    m->itemForIndex(f.sceneA)->keywordIDs = {5, 3};
    m->itemForIndex(f.sceneB)->keywordIDs = {3, 5, 8};
    m->itemForIndex(f.loose)->keywordIDs = {5};
    m->itemForIndex(f.photo)->keywordIDs = {3, 5};

    auto IDsOf = [m](const QModelIndexList &indexes) {
        QList<int> IDs;
        for (const QModelIndex &index : indexes)
            IDs << m->identity(index);
        return IDs;
    };
    // Photo lies in Research, so a search from the Draft goes beyond that folder. From Chapter,
    // below, the same item is not found, although it has keyword 3.
    QCOMPARE(IDsOf(m->indexesWithKeywords(f.draft, {3, 5}, -1)), (QList<int>{11, 12, 20}));
    QCOMPARE(IDsOf(m->indexesWithKeywords(f.draft, {3, 5}, 1)), (QList<int>{11}));
    QCOMPARE(IDsOf(m->indexesWithKeywords(f.sceneB, {3}, -1)), (QList<int>{12}));
    // The item the search starts from is itself a candidate, so Chapter is in its own result.
    QCOMPARE(IDsOf(m->indexesWithKeywords(f.chapter, {3}, -1)), (QList<int>{10, 11, 12}));
    // A limit of 0 gives nothing, and so does an empty keyword list, which is not taken to match
    // everything.
    QVERIFY(m->indexesWithKeywords(f.draft, {3}, 0).isEmpty());
    QVERIFY(m->indexesWithKeywords(f.draft, {}, -1).isEmpty());
}

void tst_ProjectModel::keywordRemovalCascadesToItems()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    FOLKeywordModel *keywords = m->keywordModel();
    // The second argument is the parent's ID, so this makes a chain in which 1 holds 2 and 2 holds
    // 3, with 4 apart from it at the top level.
    const QModelIndex places = keywords->addKeywordWithID(1, -1);
    keywords->addKeywordWithID(2, 1);
    keywords->addKeywordWithID(3, 2);
    keywords->addKeywordWithID(4, -1);
    QVERIFY(places.isValid());
    // Keyword 3 is entered twice, so the removal has to take out every occurrence and not stop at
    // the first.
    m->itemForIndex(f.sceneA)->keywordIDs = {3, 4, 3};
    m->itemForIndex(f.sceneB)->keywordIDs = {1};
    m->itemForIndex(f.loose)->keywordIDs = {4};
    age(m, f.sceneA);
    const QDateTime before = m->modified(f.sceneA);
    // Cleared so that the check at the end shows the removal itself marking the project as
    // modified.
    m->markProjectAsModified(false);

    QSignalSpy changed(m, &FOLProjectModel::dataChanged);
    QVERIFY(keywords->removeKeyword(keywords->indexForID(1)));
    QCOMPARE(m->keywordIDs(f.sceneA), (QList<int>{4})); // a grandchild keyword goes too
    QVERIFY(m->keywordIDs(f.sceneB).isEmpty());
    QCOMPARE(m->keywordIDs(f.loose), (QList<int>{4}));
    // Scene A and Scene B have lost keywords; Loose has only 4, which stays, so it is not
    // announced.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(m->modified(f.sceneA), before); // removal does not touch items
    QVERIFY(m->isModified());

    // A new keyword that takes a freed ID does not appear on any item.
    QVERIFY(keywords->insertKeyword(0, QModelIndex(), "fresh"));
    QVERIFY(keywords->insertKeyword(0, QModelIndex(), "again"));
    QVERIFY(keywords->insertKeyword(0, QModelIndex(), "third"));
    // The freed IDs are given out again from the lowest, 1, 2 and 3. An item that still held one
    // of them would silently gain an unrelated keyword, which is why removal must clean up the
    // items.
    QCOMPARE(int(keywords->indexForTitle("third").internalId()), 3);
    QVERIFY(m->indexesWithKeywords(f.draft, {1}, -1).isEmpty());
    QVERIFY(m->indexesWithKeywords(f.draft, {3}, -1).isEmpty());
}

// Items store keyword IDs and not titles, so a rename changes no item. Their views still have to
// redraw, so each item with the keyword is announced, including one in the Trash.
void tst_ProjectModel::keywordRetitleNotifiesItems()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    FOLKeywordModel *keywords = m->keywordModel();
    QVERIFY(keywords->insertKeyword(0, QModelIndex(), "storm"));
    const QModelIndex storm = keywords->index(0, 0);
    m->itemForIndex(f.sceneB)->keywordIDs = {int(storm.internalId())};
    m->itemForIndex(f.older)->keywordIDs = {int(storm.internalId())};
    QSignalSpy changed(m, &FOLProjectModel::dataChanged);
    QVERIFY(keywords->setTitle(storm, "Tempest"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(m->keywordTitles(f.older), QStringList{"Tempest"});
}

// Collections as read from a file: IDs without an item are dropped, and the missing standard
// collections are added.
void tst_ProjectModel::collections()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    FOLCollectionMetaData arbitrary(CollectionType::Arbitrary, "{arb}");
    arbitrary.binderIDs = {31, 500, 11, 20};
    FOLCollectionMetaData saved(CollectionType::SavedSearch, "{saved}");
    QSignalSpy modified(m, &FOLProjectModel::modifiedChanged);
    m->setCollections({arbitrary, saved});

    const QList<FOLCollectionMetaData> collections = m->collections();
    QCOMPARE(collections.size(), 4);
    QCOMPARE(collections.at(0).binderIDs, (QList<int>{31, 11, 20})); // unknown IDs dropped
    QCOMPARE(collections.at(2).type, CollectionType::Binder);
    QCOMPARE(collections.at(3).type, CollectionType::RecentSearch);
    // Here the added binder collection has no title, while set-up of a new project names it
    // "Binder".
    QVERIFY(collections.at(2).title.isEmpty());
    QCOMPARE(modified.count(), 0);

    const QModelIndexList indexes = m->collectionIndexes(collections.at(0));
    // The order is the collection's own and not binder order, so Older in the Trash comes before
    // Scene A.
    QCOMPARE(indexes, (QModelIndexList{f.older, f.sceneA, f.photo}));
    // The binder collection stands for the tree itself and lists no items.
    QVERIFY(m->collectionIndexes(collections.at(2)).isEmpty());
    // Searches are the search index's; a model without one finds nothing.
    FOLCollectionMetaData search(CollectionType::RecentSearch);
    search.searchText = QStringLiteral("Scene");
    QVERIFY(!m->searchIndex());
    QVERIFY(m->collectionIndexes(search).isEmpty());
}

void tst_ProjectModel::referencesFavoritesAndTemplateFolder()
{
    Fixture f = makeFixture();
    FOLProjectModel *m = f.model.get();
    FOLReference site;
    site.title = "Site";
    site.setUrl(QUrl("https://example.org"));
    QSignalSpy references(m, &FOLProjectModel::referencesChanged);
    m->setProjectReferences({site});
    m->setProjectReferences({site});
    // The second call passes an equal list, so it sends nothing.
    QCOMPARE(references.count(), 1);
    QCOMPARE(m->projectReferences(), QList<FOLReference>{site});

    m->setFavorite(f.photo, true);
    m->setFavorite(f.sceneB, true);
    // Favourites are listed in binder order, whichever was marked first.
    QCOMPARE(m->favoriteIndexes(), (QModelIndexList{f.sceneB, f.photo}));

    QSignalSpy folder(m, &FOLProjectModel::templateFolderChanged);
    QSignalSpy changed(m, &FOLProjectModel::dataChanged);
    // Aged to show that choosing an item as the template folder does not date it.
    age(m, f.chapter);
    const QDateTime before = m->modified(f.chapter);
    // Choosing and clearing the folder are changes of the project, each to
    // be saved even when it is the only one; choosing it again is none.
    m->markProjectAsUnmodified();
    m->setTemplateFolder(f.chapter);
    QVERIFY(m->isModified());
    QCOMPARE(m->templateFolderIndex(), f.chapter);
    QCOMPARE(folder.count(), 1);
    QCOMPARE(m->modified(f.chapter), before);
    m->markProjectAsUnmodified();
    m->setTemplateFolder(f.chapter);
    QVERIFY(!m->isModified());
    QCOMPARE(folder.count(), 1);
    m->setTemplateFolder(f.old);
    QVERIFY(m->isModified());
    // There is one template folder at a time, so choosing another clears the mark on the former
    // one.
    QVERIFY(!m->itemForIndex(f.chapter)->isTemplateFolder);
    QCOMPARE(folder.count(), 2);
    // The signal carries the new folder first and the former one second; the missing one is an
    // invalid index, as when the folder is cleared below.
    QCOMPARE(folder.last().at(1).toModelIndex(), f.chapter);
    m->markProjectAsUnmodified();
    m->setTemplateFolder(QModelIndex());
    QVERIFY(m->isModified());
    QVERIFY(!m->templateFolderIndex().isValid());
    QCOMPARE(folder.last().at(0).toModelIndex(), QModelIndex());
    QCOMPARE(folder.last().at(1).toModelIndex(), f.old);
    // One for choosing Chapter, two for the move to Old, which changes both items, and one for
    // clearing Old. Choosing Chapter again adds none.
    QCOMPARE(changed.count(), 4);
}

// Creates the application object, which the text documents and timers need, and runs the private
// slots. The moc output is included after it because the Q_OBJECT class is declared in this source
// file and not in a header.
QTEST_MAIN(tst_ProjectModel)
#include "tst_projectmodel.moc"
