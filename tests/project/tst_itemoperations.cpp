/*
 * Runs the project model's operations on a small binder and compares the result with a tree
 * written as text. Each test makes its own BinderFixture, looks items up by ID, calls the model
 * and checks the returned value together with the tree, so a refusal must also leave the binder as
 * it was. The tests that copy or delete go further and compare the stored texts, files, search
 * index and modified state. Where a document is opened through the model, it is held until
 * releaseDocument(), and several checks depend on edits outliving that release.
 */
#include "binderfixture.h"
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folsearchindex.h"
#include "foltextdocument.h"

#include <QDir>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

// Moving, duplicating, grouping and ungrouping binder items, the Trash, and
// the nesting limit that every one of them keeps.
class tst_ItemOperations : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void moves_data();
    void moves();
    void movesKeepDatesAndFollowingIndexes();
    void moveToTrash_data();
    void moveToTrash();
    void duplicateCopiesSubtreeWithUnsavedText();
    void duplicateRefusals_data();
    void duplicateRefusals();
    void duplicateLeavesTheSourceToTheSave_data();
    void duplicateLeavesTheSourceToTheSave();
    void aCopyShowsWhatItCopied_data();
    void aCopyShowsWhatItCopied();
    void group_data();
    void group();
    void ungroup();
    void emptyEmptyTrashDoesNothing();
    void emptyTrashDeletesItemsFilesAndSaves();
    void operationsKeepTheNestingLimit();

private:
    static const QString initialTree;
};

// IDs stand in row order, with an item's children in parentheses behind it. 0 is the Draft, 1 the
// Research and 2 the Trash; folder 10 holds the texts 11 to 16, 20 is an image, and folder 21
// holds the text 22. The expected trees in the data rows are variations of this string, so a
// change to what the fixture builds means changing them as well.
const QString tst_ItemOperations::initialTree =
    QStringLiteral("0(10(11 12 13 14 15 16) 17) 1(20 21(22)) 2(30(31))");

// QTest calls init() before each test function and again before each data row, so a row starts
// with the same options whichever row ran before it.
void tst_ItemOperations::init()
{
    applicationOptions()->setInt(FOLSettings::SaveInterval, 2);
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
}

void tst_ItemOperations::moves_data()
{
    QTest::addColumn<QList<int>>("moved");
    QTest::addColumn<int>("parentID");
    // The row is a gap between children, counted while the moved items are still in place: 0 is
    // before the first child, and -1 or a number past the end means after the last. A parentID of
    // -1 means the top level.
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("tree");

    const QString unchanged = initialTree;
    // Row 2 is the gap before 13. 13 stays there and 16 joins it, which gives 11 12 13 16 14 15.
    QTest::newRow("two items of a folder to the first one's row")
        << QList<int>{13, 16} << 10 << 2 << true << "0(10(11 12 13 16 14 15) 17) 1(20 21(22)) 2(30(31))";
    // With 11 still counted, row 3 is the gap before 14. Once 11 is taken out that gap is row 2,
    // so 11 must land between 13 and 14; using 3 unadjusted would put it after 14.
    QTest::newRow("down within the folder, rows counted before the move")
        << QList<int>{11} << 10 << 3 << true << "0(10(12 13 11 14 15 16) 17) 1(20 21(22)) 2(30(31))";
    QTest::newRow("up within the folder")
        << QList<int>{15} << 10 << 0 << true << "0(10(15 11 12 13 14 16) 17) 1(20 21(22)) 2(30(31))";
    // 12 is at row 1, and row 2 is the gap right behind it, so the order stays the same. The call
    // still succeeds, unlike the refusals that share this expected tree.
    QTest::newRow("already at the insertion point") << QList<int>{12} << 10 << 2 << true << unchanged;
    // Row 6 is the end of folder 10. The list names 16 before 11, but 11 comes first in the binder
    // and so lands first.
    QTest::newRow("listed out of order, moved in binder order")
        << QList<int>{16, 11} << 10 << 6 << true << "0(10(12 13 14 15 11 16) 17) 1(20 21(22)) 2(30(31))";
    QTest::newRow("row -1 appends") << QList<int>{17} << 21 << -1 << true
                                    << "0(10(11 12 13 14 15 16)) 1(20 21(22 17)) 2(30(31))";
    QTest::newRow("a row past the end appends")
        << QList<int>{17} << 21 << 99 << true << "0(10(11 12 13 14 15 16)) 1(20 21(22 17)) 2(30(31))";
    QTest::newRow("an image into the Research folder works")
        << QList<int>{20} << 21 << 0 << true << "0(10(11 12 13 14 15 16) 17) 1(21(20 22)) 2(30(31))";
    // The text 22 alone could go into the Draft, but the image 20 could not. One item that does
    // not fit refuses the whole call, so 22 must stay where it is too.
    QTest::newRow("an image into a Draft folder, with a text: nothing moves")
        << QList<int>{22, 20} << 10 << 0 << false << unchanged;
    QTest::newRow("an image onto the Draft itself") << QList<int>{20} << 0 << 0 << false << unchanged;
    QTest::newRow("a folder of texts from Research into the Draft")
        << QList<int>{21} << 0 << -1 << true << "0(10(11 12 13 14 15 16) 17 21(22)) 1(20) 2(30(31))";
    QTest::newRow("the Research folder into the Draft") << QList<int>{1} << 0 << 0 << false << unchanged;
    QTest::newRow("the Research folder to another top-level row")
        << QList<int>{1} << -1 << 0 << true << "1(20 21(22)) 0(10(11 12 13 14 15 16) 17) 2(30(31))";
    // 12 is already carried along by its parent 10. It must stay inside 10 and not be moved a
    // second time to become a sibling of it under 21.
    QTest::newRow("a folder with one of its children moves as one")
        << QList<int>{10, 12} << 21 << -1 << true << "0(17) 1(20 21(22 10(11 12 13 14 15 16))) 2(30(31))";
    QTest::newRow("a folder into itself") << QList<int>{10} << 10 << 0 << false << unchanged;
    // 12 is a child of 10, so this move would cut the folder off from the binder in a loop of its
    // own.
    QTest::newRow("a folder below itself") << QList<int>{10} << 12 << 0 << false << unchanged;
    QTest::newRow("a text to the top level")
        << QList<int>{17} << -1 << 1 << true << "0(10(11 12 13 14 15 16)) 17 1(20 21(22)) 2(30(31))";
}

void tst_ItemOperations::moves()
{
    QFETCH(QList<int>, moved);
    QFETCH(int, parentID);
    QFETCH(int, row);
    QFETCH(bool, ok);
    QFETCH(QString, tree);

    BinderFixture f;
    // The expected trees hold only if the fixture starts from this exact layout; checking it first
    // tells a changed fixture from a wrong move.
    QCOMPARE(f.tree(), initialTree);
    QModelIndexList indexes;
    for (int ID : moved)
        indexes << f.at(ID);
    QCOMPARE(f.model->moveIndexes(f.at(parentID), indexes, row), ok);
    QCOMPARE(f.tree(), tree);
    // The modified state follows the returned value and not the tree: the row that moves 12 to
    // where it already is expects a modified project, while a refused move must leave it
    // unmodified.
    QCOMPARE(f.model->isModified(), ok);
}

void tst_ItemOperations::movesKeepDatesAndFollowingIndexes()
{
    BinderFixture f;
    const QDateTime old(QDate(2001, 1, 1), QTime(9, 0));
    f.item(13)->modified = old;
    // A persistent index follows its item only if the model reports the change as a move. Were the
    // rows removed and inserted again, this index would become invalid.
    const QPersistentModelIndex followed = f.at(13);
    QVERIFY(f.model->moveIndexes(f.at(21), {f.at(13)}, 0));
    QVERIFY(followed.isValid());
    QCOMPARE(f.model->identity(followed), 13);
    QCOMPARE(followed.parent(), f.at(21));
    QCOMPARE(f.model->modified(followed), old);
    // Indexes of another model are left out, and a parent of another model refuses.
    BinderFixture other;
    QVERIFY(!f.model->moveIndexes(other.at(21), {f.at(14)}, 0));
    // The foreign index is dropped, which leaves nothing to move, and that still counts as
    // success. The tree below shows that this model's own 14 did not move in its place.
    QVERIFY(f.model->moveIndexes(f.at(21), {other.at(14)}, 0));
    QCOMPARE(f.tree(), QStringLiteral("0(10(11 12 14 15 16) 17) 1(20 21(13 22)) 2(30(31))"));
}

void tst_ItemOperations::moveToTrash_data()
{
    QTest::addColumn<QList<int>>("moved");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("tree");

    QTest::newRow("in binder order, at the end of the Trash")
        << QList<int>{20, 12} << true << "0(10(11 13 14 15 16) 17) 1(21(22)) 2(30(31) 12 20)";
    QTest::newRow("a folder with its contents")
        << QList<int>{10} << true << "0(17) 1(20 21(22)) 2(30(31) 10(11 12 13 14 15 16))";
    // 12 could go to the Trash, but 31 is there already, so the call is refused as a whole and 12
    // stays in its folder.
    QTest::newRow("an item already in the Trash") << QList<int>{12, 31} << false << initialTree;
    QTest::newRow("the Trash itself") << QList<int>{2} << false << initialTree;
    QTest::newRow("a root folder") << QList<int>{1} << false << initialTree;
}

void tst_ItemOperations::moveToTrash()
{
    QFETCH(QList<int>, moved);
    QFETCH(bool, ok);
    QFETCH(QString, tree);

    BinderFixture f;
    QModelIndexList indexes;
    for (int ID : moved)
        indexes << f.at(ID);
    // The swapped arguments sort the indexes from the last in the binder to the first. For 20 and
    // 12 the model is thus given 20 first, yet the Trash must end with 12 20, so the order has to
    // come from the model and not from the list.
    std::sort(indexes.begin(), indexes.end(), [](const QModelIndex &a, const QModelIndex &b) {
        return FOLProjectModel::binderOrderLessThan(b, a);
    });
    QCOMPARE(f.model->moveToTrash(indexes), ok);
    QCOMPARE(f.tree(), tree);
}

void tst_ItemOperations::duplicateCopiesSubtreeWithUnsavedText()
{
    BinderFixture f;
    BinderItem *scene = f.item(11);
    scene->labelID = 1;
    scene->statusID = 2;
    scene->targetCount = 500;
    scene->targetType = TargetType::Characters;
    scene->includeInCompile = false;
    scene->compileAsIs = true;
    FOLReference reference;
    reference.setUrl(QUrl("https://example.org/storms"));
    scene->references = {reference};
    // An edit made since the last save must reach the copy.
    FOLTextDocument *text = f.model->textDocument(f.at(11));
    QTextCursor cursor(text);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Rain."));
    // Only the first two scenes stay, to keep the copy small.
    QVERIFY(f.model->moveToTrash({f.at(13), f.at(14), f.at(15), f.at(16)}));

    // duplicateItem() fills an item that is already in the binder, so the target is inserted
    // first, here between 10 and 17. It then takes on the folder's type and title, and the two
    // remaining scenes arrive as its children.
    QVERIFY(f.model->insertRows(1, 1, f.at(0)));
    const QModelIndex copy = f.model->index(1, 0, f.at(0));
    QVERIFY(f.model->duplicateItem(f.at(10), copy, true));

    QCOMPARE(f.model->type(copy), BinderItemType::Folder);
    QCOMPARE(f.model->title(copy), QStringLiteral("Chapter"));
    QCOMPARE(f.model->rowCount(copy), 2);
    const QModelIndex copiedScene = f.model->index(0, 0, copy);
    const QModelIndex copiedSecond = f.model->index(1, 0, copy);
    QVERIFY(f.model->identity(copiedScene) != 11);
    QCOMPARE(f.model->title(copiedScene), QStringLiteral("Scene 11"));
    QCOMPARE(f.model->title(copiedSecond), QStringLiteral("Scene 12"));
    BinderItem *copied = f.model->itemForIndex(copiedScene);
    QCOMPARE(copied->labelID, 1);
    QCOMPARE(copied->statusID, 2);
    QCOMPARE(copied->targetCount, 500);
    QCOMPARE(copied->targetType, TargetType::Characters);
    QVERIFY(!copied->includeInCompile);
    QVERIFY(copied->compileAsIs);
    QCOMPARE(copied->references, scene->references);
    // No save is called in this test, so the copy's text, unsaved words included, must have been
    // stored by duplicateItem() itself.
    QCOMPARE(f.storedText(f.model->identity(copiedScene)), QStringLiteral("Text of 11. Rain."));
    QCOMPARE(f.storedText(f.model->identity(copiedSecond)), QStringLiteral("Text of 12."));
    // The source keeps its edit in memory, still held, for the next save.
    QCOMPARE(f.item(11)->textDocument, text);
    // Copying the edit must not mark the source's document as saved, or the next save could pass
    // over it and lose the words.
    QVERIFY(!text->unchanged());
    f.model->releaseDocument(text);
    // The copies are found by their titles.
    QCOMPARE(f.model->searchIndex()->propertyValue(f.model->identity(copiedScene), FOLSearchIndex::Title),
             QStringLiteral("Scene 11"));
}

void tst_ItemOperations::duplicateLeavesTheSourceToTheSave_data()
{
    QTest::addColumn<bool>("copyFails");
    QTest::newRow("the copy is made") << false;
    QTest::newRow("a file of the source cannot be read") << true;
}

// Duplicating an item with unsaved edits writes none of the source's files:
// they change only in a save, together with the project file that describes
// them, so that the disk at any moment (as a crash would leave it) holds the
// project as the last save left it. A copy that fails loses no edit.
void tst_ItemOperations::duplicateLeavesTheSourceToTheSave()
{
    QFETCH(bool, copyFails);
    BinderFixture f;
    QVERIFY(f.model->save(true));
    // Reads the files afresh at each call, keyed by name, so that comparing two results shows a
    // file added, removed or rewritten. The patterns do not match 11_icImages.png, which the
    // failing row makes unreadable.
    const auto sourceFiles = [&f] {
        QMap<QString, QByteArray> files;
        QDir docs(docsPathOf(f.path));
        for (const QString &name : docs.entryList({"11.*", "11_notes.rtf", "11_synopsis.txt"}, QDir::Files)) {
            QFile file(docs.filePath(name));
            file.open(QIODevice::ReadOnly);
            files.insert(name, file.readAll());
        }
        QFile projectFile(f.path + "/project.foliax");
        projectFile.open(QIODevice::ReadOnly);
        files.insert("project.foliax", projectFile.readAll());
        return files;
    };
    // The title, text and synopsis are all changed without a save. Each of them would show in one
    // of the compared files if duplicating wrote the source or the project file.
    f.model->setTitle(f.at(11), "Scene in the rain");
    FOLTextDocument *text = f.model->textDocument(f.at(11));
    QTextCursor cursor(text);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Rain."));
    f.model->releaseDocument(text);
    f.model->setSynopsis(f.at(11), "It rains.");
    const QString unreadable = docsPathOf(f.path).filePath("11_icImages.png");
    if (copyFails) {
        QFile picture(unreadable);
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.write("picture");
        picture.close();
        // Without any permission the picture cannot be opened for reading, which makes the copy
        // fail. On Unix this needs a user other than root, whom permission bits do not stop.
        QVERIFY(QFile::setPermissions(unreadable, QFileDevice::Permissions()));
    }
    // Taken after the edits and the picture but before the insertion, so a difference found later
    // can come only from inserting the target or from duplicating.
    const auto before = sourceFiles();

    QVERIFY(f.model->insertRows(1, 1, f.at(10)));
    const QPersistentModelIndex copy = f.model->index(1, 0, f.at(10));
    const bool duplicated = f.model->duplicateItem(f.at(11), copy, false);
    QCOMPARE(duplicated, !copyFails);
    QCOMPARE(sourceFiles(), before);
    QVERIFY(f.model->isModified());
    // The document was released above, yet the item must still hold it with its edit; releasing a
    // document does not drop unsaved words.
    QVERIFY(!f.item(11)->textDocument->unchanged());
    if (!copyFails) {
        QCOMPARE(f.storedText(f.model->identity(copy)), QStringLiteral("Text of 11. Rain."));
        QCOMPARE(f.model->synopsisText(copy), QStringLiteral("It rains."));
    } else {
        // A failed copy leaves the inserted target in the binder, and the caller has to discard
        // it. The picture is then removed so that the save below does not meet a file it cannot
        // read.
        QVERIFY(f.model->discardItem(copy));
        QFile::remove(unreadable);
    }
    // The next save writes the edits of the source, with its new title.
    QVERIFY(f.model->save());
    QCOMPARE(f.storedText(11), QStringLiteral("Text of 11. Rain."));
    QCOMPARE(f.format.readSynopsis(f.path, 11), QStringLiteral("It rains."));
}

void tst_ItemOperations::aCopyShowsWhatItCopied_data()
{
    QTest::addColumn<bool>("savedFirst");
    QTest::addColumn<bool>("sourceShown");
    for (bool savedFirst : {false, true}) {
        for (bool sourceShown : {false, true})
            QTest::addRow("%s, source %s", savedFirst ? "project file written" : "never saved",
                          sourceShown ? "shown" : "not shown")
                << savedFirst << sourceShown;
    }
}

// A copy is shown with what it copied when it is first opened, whether or
// not a project file lists it yet; the writer's words typed into it join
// the copied ones, and a save keeps both.
void tst_ItemOperations::aCopyShowsWhatItCopied()
{
    QFETCH(bool, savedFirst);
    QFETCH(bool, sourceShown);
    BinderFixture f;
    f.model->setSynopsis(f.at(11), "It rains.");
    FOLTextDocument *notes = f.model->notesDocument(f.at(11));
    QVERIFY(notes);
    notes->setPlainText(QStringLiteral("Check the tides."));
    f.model->releaseDocument(notes);
    if (savedFirst)
        QVERIFY(f.model->save(true));
    // Opening the source first leaves it with a document that has been loaded, while in the other
    // rows its text has not been opened by the test. The copy must show the same words either way.
    if (sourceShown) {
        FOLTextDocument *text = f.model->textDocument(f.at(11));
        QCOMPARE(text->toPlainText(), QStringLiteral("Text of 11."));
        f.model->releaseDocument(text);
    }

    QVERIFY(f.model->insertRows(1, 1, f.at(10)));
    const QPersistentModelIndex copy = f.model->index(1, 0, f.at(10));
    QVERIFY(f.model->duplicateItem(f.at(11), copy, false));

    FOLTextDocument *text = f.model->textDocument(copy);
    QVERIFY(text);
    QCOMPARE(text->toPlainText(), QStringLiteral("Text of 11."));
    FOLTextDocument *copiedNotes = f.model->notesDocument(copy);
    QVERIFY(copiedNotes);
    QCOMPARE(copiedNotes->toPlainText(), QStringLiteral("Check the tides."));
    f.model->releaseDocument(copiedNotes);
    QCOMPARE(f.model->synopsisText(copy), QStringLiteral("It rains."));
    QTextCursor cursor(text);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Typed."));
    f.model->releaseDocument(text);
    QVERIFY(f.model->save());
    const int copyID = f.model->identity(copy);
    QCOMPARE(f.storedText(copyID), QStringLiteral("Text of 11. Typed."));
    QCOMPARE(f.format.readSynopsis(f.path, copyID), QStringLiteral("It rains."));
    QCOMPARE(f.storedText(11), QStringLiteral("Text of 11."));
}

void tst_ItemOperations::duplicateRefusals_data()
{
    QTest::addColumn<int>("sourceID");
    QTest::addColumn<int>("parentID"); // where the target is inserted
    // True takes the Trash folder itself as the target and leaves parentID unused; false inserts a
    // new item at row 0 of parentID.
    QTest::addColumn<bool>("targetIsTrashItem");

    QTest::newRow("the Draft folder") << 0 << -1 << false;
    QTest::newRow("onto a root folder") << 17 << -1 << true;
    // The target is inserted inside 10, so a copy of 10 with its contents would have to include
    // the target being filled.
    QTest::newRow("a folder into its own subtree") << 10 << 10 << false;
}

void tst_ItemOperations::duplicateRefusals()
{
    QFETCH(int, sourceID);
    QFETCH(int, parentID);
    QFETCH(bool, targetIsTrashItem);

    BinderFixture f;
    QModelIndex target;
    if (targetIsTrashItem) {
        target = f.at(2);
    } else {
        QVERIFY(f.model->insertRows(0, 1, f.at(parentID)));
        target = f.model->index(0, 0, f.at(parentID));
    }
    // Taken after the target is inserted, so the comparison covers duplicateItem() alone. The file
    // names are compared as well, since a refused copy must leave no files behind.
    const QString before = f.tree();
    const QStringList files = docsPathOf(f.path).entryList(QDir::Files);
    QVERIFY(!f.model->duplicateItem(f.at(sourceID), target, true));
    QCOMPARE(f.tree(), before);
    QCOMPARE(docsPathOf(f.path).entryList(QDir::Files), files);

    // A target in the Trash, and indexes of another model.
    BinderFixture other;
    QVERIFY(!f.model->duplicateItem(f.at(11), f.at(31), false));
    QVERIFY(!f.model->duplicateItem(other.at(11), f.at(17), false));
    QVERIFY(!f.model->duplicateItem(f.at(11), QModelIndex(), false));
}

void tst_ItemOperations::group_data()
{
    QTest::addColumn<QList<int>>("grouped");
    QTest::addColumn<QString>("tree"); // N stands for the new item; empty: refused

    // The new item takes the place of the first grouped item in binder order, here 12 at row 1 of
    // folder 10. The others join it in binder order, 17 even from outside the folder, which gives
    // N(12 14 17).
    QTest::newRow("items of two folders, given out of order")
        << QList<int>{17, 14, 12} << "0(10(11 N(12 14 17) 13 15 16)) 1(20 21(22)) 2(30(31))";
    QTest::newRow("an image in Research")
        << QList<int>{20, 22} << "0(10(11 12 13 14 15 16) 17) 1(N(20 22) 21) 2(30(31))";
    QTest::newRow("texts of the Draft and of Research") << QList<int>{17, 22} << QString();
    QTest::newRow("a text of the Draft and an image") << QList<int>{12, 20} << QString();
    QTest::newRow("a root folder") << QList<int>{0} << QString();
    QTest::newRow("items in the Trash") << QList<int>{31} << QString();
    QTest::newRow("nothing") << QList<int>{} << QString();
}

void tst_ItemOperations::group()
{
    QFETCH(QList<int>, grouped);
    QFETCH(QString, tree);

    BinderFixture f;
    QModelIndexList indexes;
    for (int ID : grouped)
        indexes << f.at(ID);
    // Counts insertions because a matching tree alone would not show an item that was inserted and
    // then taken out again by a refused call.
    QSignalSpy inserted(f.model.get(), &QAbstractItemModel::rowsInserted);
    const QModelIndex group = f.model->groupIndexes(indexes);
    if (tree.isEmpty()) {
        QVERIFY(!group.isValid());
        QCOMPARE(f.tree(), initialTree);
        QCOMPARE(inserted.count(), 0);
        return;
    }
    QVERIFY(group.isValid());
    QCOMPARE(f.model->type(group), BinderItemType::Text);
    // The new item's ID is not known beforehand, so it is replaced by N. The word boundaries keep
    // an ID such as 3 from matching inside 13 or 31.
    const QRegularExpression newID(QStringLiteral("\\b%1\\b").arg(f.model->identity(group)));
    QCOMPARE(f.tree().replace(newID, QStringLiteral("N")), tree);
}

void tst_ItemOperations::ungroup()
{
    BinderFixture f;
    QVERIFY(f.model->moveIndexes(f.at(17), {f.at(13), f.at(14)}, -1));
    QCOMPARE(f.tree(), QStringLiteral("0(10(11 12 15 16) 17(13 14)) 1(20 21(22)) 2(30(31))"));
    // Children follow their former parent in their old order; the emptied
    // items stay, and items without children are passed over.
    QVERIFY(f.model->ungroupIndex({f.at(17), f.at(11), f.at(10)}));
    QCOMPARE(f.tree(), QStringLiteral("0(10 11 12 15 16 17 13 14) 1(20 21(22)) 2(30(31))"));
    // The call above emptied 10, and 11 never had children. With nothing left to lift out, the
    // call returns false, whereas one item with children was enough for success before.
    QVERIFY(!f.model->ungroupIndex({f.at(11), f.at(10)}));
}

void tst_ItemOperations::emptyEmptyTrashDoesNothing()
{
    QTemporaryDir folder;
    // The model is given a pointer to the format, so the format is declared first and is destroyed
    // after the model.
    FOLProjectFolderFormat format;
    const QString path = folder.filePath("Other.folia");
    FOLProjectModel model(path, &format);
    model.setUpProject();
    // The spies are created only after setup and this reset, so what they count comes from
    // emptyTrash() alone.
    model.markProjectAsUnmodified();
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy modified(&model, &FOLProjectModel::modifiedChanged);
    QVERIFY(model.emptyTrash());
    QCOMPARE(removed.count(), 0);
    QCOMPARE(modified.count(), 0);
    // Emptying a Trash that holds items saves the project at once; with nothing to delete, no
    // project may appear on disk.
    QVERIFY(!QFile::exists(path));
    QVERIFY(!model.isModified());
}

void tst_ItemOperations::emptyTrashDeletesItemsFilesAndSaves()
{
    BinderFixture f;
    // The Trash holds Old(30) > Older(31) with a stored text and a snapshot,
    // and a text moved there with an edit not yet saved.
    QVERIFY(f.model->takeSnapshot(f.at(31), QStringLiteral("Before")));
    QVERIFY(QFileInfo::exists(snapshotsPathOf(f.path, 31)));
    // The document stays held while its item is deleted, as it would be by an open editor. The new
    // cursor stands at position 0, so the unsaved word goes in front of the text.
    FOLTextDocument *held = f.model->textDocument(f.at(12));
    QTextCursor(held).insertText(QStringLiteral("Unsaved "));
    QVERIFY(f.model->moveToTrash({f.at(12)}));
    QList<FOLCollectionMetaData> collections = f.model->collections();
    FOLCollectionMetaData arbitrary(CollectionType::Arbitrary);
    arbitrary.binderIDs = {11, 31, 12, 17};
    collections << arbitrary;
    f.model->setCollections(collections);
    QVERIFY(f.model->isModified());
    // The project is modified already when the spy starts, so the one signal expected below is the
    // change to unmodified made by the save.
    QSignalSpy modified(f.model.get(), &FOLProjectModel::modifiedChanged);

    QVERIFY(f.model->emptyTrash());
    QCOMPARE(f.tree(), QStringLiteral("0(10(11 13 14 15 16) 17) 1(20 21(22)) 2"));
    for (int ID : {12, 30, 31}) {
        QVERIFY2(!itemFilesExist(f.path, ID), qPrintable(QString::number(ID)));
        QVERIFY(!f.model->indexForIdentity(ID).isValid());
        QVERIFY(f.model->searchIndex()->propertyValue(ID, FOLSearchIndex::Title).isEmpty());
        // Deleted IDs are not handed out again in this session.
        QVERIFY(f.model->isIdentityUsed(ID));
    }
    QCOMPARE(f.storedText(11), QStringLiteral("Text of 11."));
    // The view that held the deleted text keeps a detached document.
    QVERIFY(!held->item());
    f.model->releaseDocument(held);
    QCOMPARE(f.model->collections().last().binderIDs, (QList<int>{11, 17}));
    // Saved at once.
    QVERIFY(!f.model->isModified());
    QVERIFY(!f.model->isAutosavePending());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(modified.last().first().toBool(), false);
    QVERIFY(QFile::exists(findProjectFile(projectDirectory(f.path))));
}

void tst_ItemOperations::operationsKeepTheNestingLimit()
{
    BinderFixture f;
    // A chain of folders below Clippings down to the deepest level.
    BinderItem *deepest = f.item(21);
    int ID = 100;
    // Each pass hangs one more folder under the last, until the model itself reports the maximum
    // level. The IDs start at 100 to keep clear of those of the fixture.
    while (f.model->nestingLevel(f.model->indexForItem(deepest)) < MaximumNestingDepth)
        deepest = BinderFixture::make(ID++, deepest, BinderItemType::Folder, QStringLiteral("Level"));
    BinderItem *almost = deepest->parent;
    const QModelIndex deepestIndex = f.model->indexForItem(deepest);
    const QModelIndex almostIndex = f.model->indexForItem(almost);
    QCOMPARE(f.model->nestingLevel(deepestIndex), MaximumNestingDepth);
    const QString before = f.tree();

    // A text fits one level above the deepest, not below it; a folder with
    // children does not fit there either.
    QVERIFY(!f.model->moveIndexes(deepestIndex, {f.at(17)}, -1));
    // Folder 10 itself would reach the maximum level here, but its scenes would lie one beyond it.
    // The check must therefore count the depth of the whole moved subtree.
    QVERIFY(!f.model->moveIndexes(almostIndex, {f.at(10)}, -1));
    QVERIFY(!f.model->moveItems(deepest, 0, {f.item(17)}));
    // Grouping the deepest item would push it one level down.
    QVERIFY(!f.model->groupIndexes({deepestIndex}).isValid());
    QCOMPARE(f.tree(), before);
    // A copy of a folder with children next to the deepest item.
    QVERIFY(f.model->insertRows(0, 1, almostIndex));
    const QModelIndex target = f.model->index(0, 0, almostIndex);
    QVERIFY(!f.model->duplicateItem(f.at(10), target, true));
    QCOMPARE(f.model->rowCount(target), 0);

    // The same parent takes a text without children, which shows that the refusals above came from
    // the depth and not from the parent.
    QVERIFY(f.model->moveIndexes(almostIndex, {f.at(17)}, -1));
}

// The Q_OBJECT class is defined in this source file, so the code moc generates for it has to be
// included here, after the class, for the test to link.
QTEST_MAIN(tst_ItemOperations)
#include "tst_itemoperations.moc"
