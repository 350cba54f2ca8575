/*
 * Tests the keyword tree model through its public interface: adding, renaming, removing, dragging,
 * dropping and the item roles. Each test builds its own model, so no state passes from one to
 * another. Many start from the same six-keyword tree, find keywords by title, act on them, then
 * compare the top-level titles, the parent links or the number of signals sent. Drops are driven
 * by plain text that holds titles, the same form the model gives out for a drag.
 */
#include "folkeywordmodel.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <memory>

// Qt Test runs the private slots, and runs a slot once for each row of the slot with the same name
// plus "_data". The helpers stand outside the slots section so that they are not taken for tests.
class tst_KeywordModel : public QObject
{
    Q_OBJECT
private slots:
    void identities();
    void titles_data();
    void titles();
    void readerPath();
    void removalTakesDescendants();
    void dragText();
    void moveDrop_data();
    void moveDrop();
    void copyDrop();
    void dropsKeepTheNestingLimit();
    void roles();
    void itemModelTester();

private:
    // Top-level keywords A, B, C, D; B has the child B1, which has B2.
    static void fill(FOLKeywordModel &model);
    static QStringList topTitles(const FOLKeywordModel &model);
    // The caller owns the result.
    static QMimeData *titlesData(const QStringList &titles);
};

// Each title goes in at row 0 and pushes the earlier ones down, so inserting D, C, B, A gives the
// order A, B, C, D. A failed QVERIFY here leaves only this helper; the calling test runs on with a
// partly filled model.
void tst_KeywordModel::fill(FOLKeywordModel &model)
{
    for (const char *title : {"D", "C", "B", "A"})
        QVERIFY(model.insertKeyword(0, QModelIndex(), title));
    const QModelIndex b = model.indexForTitle("B");
    QVERIFY(model.insertKeyword(0, b, "B1"));
    QVERIFY(model.insertKeyword(0, model.indexForTitle("B1"), "B2"));
}

QStringList tst_KeywordModel::topTitles(const FOLKeywordModel &model)
{
    QStringList titles;
    for (int row = 0; row < model.rowCount(); ++row)
        titles << model.index(row, 0).data().toString();
    return titles;
}

QMimeData *tst_KeywordModel::titlesData(const QStringList &titles)
{
    auto *data = new QMimeData;
    // U+2028, the line separator, stands between titles, as in the text that dragText() expects
    // from the model.
    data->setText(titles.join(QChar(0x2028)));
    return data;
}

// New keywords take the lowest free ID, counted from 1. Removing ID 2 from 1, 2, 3 makes the next
// keyword 2 again, not 4. That one goes in at row 0, so the order is then 2, 1, 3 and ID 3 stands
// in row 2.
void tst_KeywordModel::identities()
{
    FOLKeywordModel model;
    QVERIFY(model.insertKeyword(0, QModelIndex(), "one"));
    QVERIFY(model.insertKeyword(1, QModelIndex(), "two"));
    QVERIFY(model.insertKeyword(2, QModelIndex(), "three"));
    QCOMPARE(int(model.indexForTitle("one").internalId()), 1);
    QCOMPARE(int(model.indexForTitle("three").internalId()), 3);
    QVERIFY(model.removeKeyword(model.indexForID(2)));
    QVERIFY(model.insertKeyword(0, QModelIndex(), "again"));
    QCOMPARE(int(model.indexForTitle("again").internalId()), 2);
    QCOMPARE(model.indexForID(3).row(), 2);
    QVERIFY(!model.indexForID(-1).isValid());
    QVERIFY(!model.indexForID(42).isValid());
}

// "stored" is read only where "added" is true; the refused rows leave it empty.
void tst_KeywordModel::titles_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("stored");
    QTest::newRow("blanks around") << "  storm " << true << "storm";
    QTest::newRow("inner blanks and breaks") << "dark\n\tand   stormy" << true << "dark and stormy";
    QTest::newRow("existing in other case") << "PLOT" << false << QString();
    QTest::newRow("existing after simplifying") << " plot  " << false << QString();
    QTest::newRow("empty") << "" << false << QString();
    QTest::newRow("blanks only") << "   " << false << QString();
}

void tst_KeywordModel::titles()
{
    QFETCH(QString, title);
    QFETCH(bool, added);
    QFETCH(QString, stored);
    FOLKeywordModel model;
    QVERIFY(model.insertKeyword(0, QModelIndex(), "plot"));
    // Made after "plot" is inserted, so it counts only the insertion under test.
    QSignalSpy changed(&model, &FOLKeywordModel::modelChanged);
    QCOMPARE(model.insertKeyword(5, QModelIndex(), title), added); // a row past the end appends
    QCOMPARE(model.rowCount(), added ? 2 : 1);
    QCOMPARE(changed.count(), added ? 1 : 0);
    if (added)
        QCOMPARE(model.index(1, 0).data().toString(), stored);

    // Renaming follows the same simplifying, but refuses only empty titles.
    const QModelIndex plot = model.indexForTitle("plot");
    // Renaming does not look for duplicates: in the first row "storm" already exists as a second
    // keyword, and "plot" may still be given that title.
    QCOMPARE(model.setTitle(plot, title), !title.simplified().isEmpty());
}

// Adding with a given ID, as a reader of saved keywords needs: the second argument is the parent's
// ID, with -1 for the top level. Such a keyword starts with no title and an invalid colour,
// whereas one from insertKeyword() has an opaque colour at once.
void tst_KeywordModel::readerPath()
{
    FOLKeywordModel model;
    const QModelIndex places = model.addKeywordWithID(7, -1);
    QVERIFY(places.isValid());
    QCOMPARE(int(places.internalId()), 7);
    QVERIFY(model.title(places).isEmpty());
    QVERIFY(!model.color(places).isValid());
    const QModelIndex city = model.addKeywordWithID(9, 7);
    QCOMPARE(model.parent(city), places);
    QCOMPARE(model.keyword(7).childIDs, QList<int>{9});

    // A damaged file must not give two keywords one ID or hang a keyword
    // under nothing.
    QSignalSpy inserted(&model, &FOLKeywordModel::rowsInserted);
    // Refused in turn: a used ID at the top level, a used ID under its present parent, an unknown
    // parent, a keyword as its own parent, and a negative ID. None may announce a row, since views
    // would then expect one that does not exist.
    QVERIFY(!model.addKeywordWithID(7, -1).isValid());
    QVERIFY(!model.addKeywordWithID(9, 7).isValid());
    QVERIFY(!model.addKeywordWithID(10, 55).isValid());
    QVERIFY(!model.addKeywordWithID(11, 11).isValid());
    QVERIFY(!model.addKeywordWithID(-1, -1).isValid());
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model.keywordCount(), 2);
    QCOMPARE(model.rowCount(), 1);
    // Only 7 and 9 are taken, so the lowest free ID is still 1.
    QCOMPARE(model.nextFreeID(), 1);
}

void tst_KeywordModel::removalTakesDescendants()
{
    FOLKeywordModel model;
    fill(model);
    QSignalSpy removed(&model, &FOLKeywordModel::rowsRemoved);
    QVERIFY(model.removeKeyword(model.indexForTitle("B")));
    QCOMPARE(removed.count(), 1);
    // The arguments of rowsRemoved are parent, first and last. B stands in row 1, so both are 1;
    // its descendants go with it without signals of their own, which leaves 3 of the 6 keywords.
    QCOMPARE(removed.first().at(1).toInt(), 1);
    QCOMPARE(removed.first().at(2).toInt(), 1);
    QCOMPARE(model.keywordCount(), 3);
    QVERIFY(!model.indexForTitle("B2").isValid());
    QCOMPARE(topTitles(model), (QStringList{"A", "C", "D"}));
    QVERIFY(!model.removeKeyword(QModelIndex()));

    // A damaged file can nest keywords far deeper than any stack: a small
    // stack shows a recursive removal at a modest depth.
    bool deepRemoved = false;
    // Starts at -1 so that the final check for 0 passes only if the thread has really counted.
    int left = -1;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        FOLKeywordModel deep;
        deep.addKeywordWithID(1, -1);
        // Each keyword hangs under the one before, which makes a single chain 50,000 levels deep;
        // removing ID 1 must take all of it.
        for (int ID = 2; ID <= 50000; ++ID)
            deep.addKeywordWithID(ID, ID - 1);
        deepRemoved = deep.removeKeyword(deep.indexForID(1));
        left = deep.keywordCount();
    }));
    // The stack size has to be set before start(); a running thread keeps the stack it has.
    thread->setStackSize(256 * 1024);
    thread->start();
    QVERIFY(thread->wait(60000));
    QVERIFY(deepRemoved);
    QCOMPARE(left, 0);
}

void tst_KeywordModel::dragText()
{
    FOLKeywordModel model;
    fill(model);
    // The invalid index in the middle is passed over and leaves no empty title between separators.
    // B1 is named without its child B2: a drag lists just the given keywords.
    std::unique_ptr<QMimeData> data(
        model.mimeData({model.indexForTitle("C"), QModelIndex(), model.indexForTitle("B1")}));
    QCOMPARE(data->text(), QStringLiteral("C") + QChar(0x2028) + QStringLiteral("B1"));
    QCOMPARE(model.mimeTypes(), QStringList{"text/plain"});
}

// "row" counts the places before the dragged keywords are taken out. Moving A and B to row 3 of A,
// B, C, D means before D, which gives C, A, B, D. An empty "parent" is the top level, and row -1
// is a drop onto the parent itself.
void tst_KeywordModel::moveDrop_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("top");

    const QStringList unchanged{"A", "B", "C", "D"};
    QTest::newRow("two forward keep their order")
        << QStringList{"A", "B"} << QString() << 3 << true << QStringList{"C", "A", "B", "D"};
    QTest::newRow("one backward") << QStringList{"D"} << QString() << 0 << true
                                  << QStringList{"D", "A", "B", "C"};
    QTest::newRow("past the end appends")
        << QStringList{"A"} << QString() << 99 << true << QStringList{"B", "C", "D", "A"};
    QTest::newRow("onto its own place") << QStringList{"B"} << QString() << 1 << false << unchanged;
    // B is in row 1, so the gaps at rows 1 and 2 both leave it where it is. Such a drop is refused
    // and reports no change.
    QTest::newRow("just after itself") << QStringList{"B"} << QString() << 2 << false << unchanged;
    // A keyword moved below itself would cut its branch off from the tree, so any descendant is
    // refused as a target.
    QTest::newRow("into its own child") << QStringList{"B"} << "B1" << 0 << false << unchanged;
    QTest::newRow("into its grandchild") << QStringList{"B"} << "B2" << -1 << false << unchanged;
    QTest::newRow("one bad title refuses all")
        << QStringList{"A", "nothing"} << QString() << 3 << false << unchanged;
    // The order of the dragged titles counts, not their order in the tree: C then holds D before
    // A.
    QTest::newRow("into another keyword")
        << QStringList{"D", "A"} << "C" << -1 << true << QStringList{"B", "C"};
    QTest::newRow("child to the top level")
        << QStringList{"B2"} << QString() << 0 << true << QStringList{"B2", "A", "B", "C", "D"};
}

void tst_KeywordModel::moveDrop()
{
    QFETCH(QStringList, titles);
    QFETCH(QString, parent);
    QFETCH(int, row);
    QFETCH(bool, accepted);
    QFETCH(QStringList, top);
    FOLKeywordModel model;
    fill(model);
    // Attached before the drop, it checks the model's signals and structure while rows move, and
    // reports faults as test failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    const QModelIndex parentIndex = parent.isEmpty() ? QModelIndex() : model.indexForTitle(parent);
    QSignalSpy changed(&model, &FOLKeywordModel::modelChanged);
    std::unique_ptr<QMimeData> data(titlesData(titles));
    QCOMPARE(model.dropMimeData(data.get(), Qt::MoveAction, row, 0, parentIndex), accepted);
    // One drop sends one modelChanged, even when it moves two keywords.
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    QCOMPARE(topTitles(model), top);
    if (parent == "C") {
        const QModelIndex c = model.indexForTitle("C");
        QCOMPARE(model.index(0, 0, c).data().toString(), QStringLiteral("D"));
        QCOMPARE(model.index(1, 0, c).data().toString(), QStringLiteral("A"));
        QCOMPARE(model.keyword(int(model.indexForTitle("A").internalId())).parentID, int(c.internalId()));
    }
}

void tst_KeywordModel::copyDrop()
{
    FOLKeywordModel model;
    fill(model);
    std::unique_ptr<QMimeData> data(titlesData({"B", "E", "F"}));
    // Dropped at row 1, B uses up that row though it stays put, so E goes to row 2 and F to row 3.
    QVERIFY(model.dropMimeData(data.get(), Qt::CopyAction, 1, 0, QModelIndex()));
    // B exists: skipped, but its row is still counted.
    QCOMPARE(topTitles(model), (QStringList{"A", "B", "E", "F", "C", "D"}));

    // Text dragged from elsewhere becomes one keyword.
    std::unique_ptr<QMimeData> plain(new QMimeData);
    // There is no U+2028 in this text, so it is one title, and its line break is simplified to a
    // blank.
    plain->setText("a line\nand another");
    QVERIFY(model.dropMimeData(plain.get(), Qt::CopyAction, -1, 0, model.indexForTitle("C")));
    QCOMPARE(model.index(0, 0, model.indexForTitle("C")).data().toString(),
             QStringLiteral("a line and another"));

    std::unique_ptr<QMimeData> empty(new QMimeData);
    QVERIFY(!model.dropMimeData(empty.get(), Qt::CopyAction, 0, 0, QModelIndex()));
    // This data does hold titles; the link action alone is the reason for refusal.
    QVERIFY(!model.dropMimeData(data.get(), Qt::LinkAction, 0, 0, QModelIndex()));
}

// A project file holds keywords 1,000 levels deep; no drop nests them deeper.
void tst_KeywordModel::dropsKeepTheNestingLimit()
{
    FOLKeywordModel model;
    fill(model); // B holds B1, which holds B2: three levels
    QModelIndex chain;
    // An invalid index as parent puts L1 at the top level; each later one goes inside the last, so
    // L998 stands on level 998.
    for (int level = 1; level <= 998; ++level) {
        QVERIFY(model.insertKeyword(0, chain, QStringLiteral("L%1").arg(level)));
        chain = model.indexForTitle(QStringLiteral("L%1").arg(level));
    }
    std::unique_ptr<QMimeData> b(titlesData({"B"}));
    // Under L998, B would be on level 999, B1 on 1000 and B2 on 1001, one too deep. Under L997 the
    // same branch ends exactly on 1000 and is accepted below.
    QVERIFY(!model.dropMimeData(b.get(), Qt::MoveAction, 0, 0, model.indexForTitle("L998")));
    // One keyword that would nest too deep refuses the whole drop.
    std::unique_ptr<QMimeData> ab(titlesData({"A", "B"}));
    // A alone would fit on level 999, but must stay at the top level because B does not fit.
    QVERIFY(!model.dropMimeData(ab.get(), Qt::MoveAction, 0, 0, model.indexForTitle("L998")));
    QCOMPARE(model.keyword(int(model.indexForTitle("A").internalId())).parentID, -1);
    QVERIFY(model.dropMimeData(b.get(), Qt::MoveAction, 0, 0, model.indexForTitle("L997")));
    QCOMPARE(model.keyword(int(model.indexForTitle("B").internalId())).parentID,
             int(model.indexForTitle("L997").internalId()));

    // B2 now stands on the deepest level: nothing goes below it.
    const QModelIndex b2 = model.indexForTitle("B2");
    std::unique_ptr<QMimeData> a(titlesData({"A"}));
    QVERIFY(!model.dropMimeData(a.get(), Qt::MoveAction, 0, 0, b2));
    std::unique_ptr<QMimeData> copy(titlesData({"New"}));
    // The result is left unchecked here; what counts is that no keyword was added.
    model.dropMimeData(copy.get(), Qt::CopyAction, 0, 0, b2);
    QVERIFY(!model.indexForTitle("New").isValid());
    // B1 is on level 999, so a keyword without children still fits below it.
    QVERIFY(model.dropMimeData(a.get(), Qt::MoveAction, 0, 0, model.indexForTitle("B1")));
}

void tst_KeywordModel::roles()
{
    FOLKeywordModel model;
    QVERIFY(model.insertKeyword(0, QModelIndex(), "hue"));
    const QModelIndex hue = model.index(0, 0);
    QCOMPARE(model.data(hue, FOLKeywordModel::ColorRole).value<QColor>().alpha(), 255);
    QVERIFY(model.setData(hue, QColor(Qt::magenta), FOLKeywordModel::ColorRole));
    QCOMPARE(model.color(hue), QColor(Qt::magenta));
    QVERIFY(!model.data(hue, Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(model.setData(hue, "tone", Qt::EditRole));
    QCOMPARE(model.title(hue), QStringLiteral("tone"));
    QVERIFY(!model.setData(hue, "x", Qt::ToolTipRole));
    // The invalid index stands for the top level: it takes drops but cannot be dragged or
    // selected.
    QCOMPARE(model.flags(QModelIndex()), Qt::ItemIsDropEnabled);
    QVERIFY(model.flags(hue) & Qt::ItemIsDragEnabled);
    QVERIFY(!model.index(0, 1).isValid());
}

void tst_KeywordModel::itemModelTester()
{
    FOLKeywordModel model;
    // Attached while the model is still empty, so that it follows every insertion and removal
    // below, including the first child given to A, which had none.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(model);
    QVERIFY(model.removeKeyword(model.indexForTitle("B1")));
    model.addKeywordWithID(40, int(model.indexForTitle("A").internalId()));
}

QTEST_MAIN(tst_KeywordModel)
#include "tst_keywordmodel.moc"
