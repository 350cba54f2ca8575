/*
 * Checks FOLProjectProxyModel, which shows part of a project's binder as a model of 17 columns,
 * either as the tree below one item (root mode) or as a flat list of chosen items (list mode).
 * Each test builds its own ProxyFixture, picks a mode with showChildrenOf() or showList(), then
 * changes the source model and reads the outcome back through the proxy. Expectations name items
 * by ID rather than by row, so they still hold after a move. The application options are shared by
 * the tests: initTestCase() sets two of them up front, and dropFlags() sets the one it needs for
 * each data row.
 */
#include "binderfixture.h"
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folprojectproxymodel.h"

#include <QAbstractItemModelTester>
#include <QLocale>
#include <QMimeData>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QtTest>

// Draft(0) > Chapter(10) > Scene 11 .. 16, Loose(17); Research(1) > Photo(20),
// Clippings(21) > Cutting(22); Trash(2) > Old(30) > Older(31).
struct ProxyFixture : BinderFixture
{
    // Declared here, the proxy is destroyed before the source model, which belongs to the base
    // class.
    FOLProjectProxyModel proxy;
    // Declared after the proxy, so it goes first. It is a pointer so that it can be created once
    // the source model is set, and dropped early by a test that swaps the source.
    std::unique_ptr<QAbstractItemModelTester> proxyTester;

    ProxyFixture()
    {
        // The source comes first: the tester checks the model as soon as it is created, and from
        // then on after each change the proxy signals. A breach of the model rules is reported as
        // a failure of the running test.
        proxy.setSourceModel(model.get());
        proxyTester = std::make_unique<QAbstractItemModelTester>(
            &proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void showChildrenOf(int ID) { proxy.setSourceRoot(at(ID)); }
    void showList(const QList<int> &IDs)
    {
        // Persistent indexes follow their items when the tree changes, so a list stays tied to the
        // items and not to their old rows.
        QList<QPersistentModelIndex> indexes;
        for (int ID : IDs)
            indexes << at(ID);
        proxy.setSourceIndexes(indexes);
    }
    void setText(int ID, const QString &text)
    {
        // The document is borrowed from the model and handed back with releaseDocument() after the
        // edit. QVERIFY returns from this helper alone: if there is no document, the test is
        // marked as failed but its caller runs on.
        FOLTextDocument *document = model->textDocument(at(ID));
        QVERIFY(document);
        document->setPlainText(text);
        model->releaseDocument(document);
    }
    // The IDs of the rows below the proxy parent, children in brackets.
    QString rows(const QModelIndex &parent = QModelIndex()) const
    {
        QStringList parts;
        for (int row = 0; row < proxy.rowCount(parent); ++row) {
            const QModelIndex child = proxy.index(row, 0, parent);
            // The ID is read from the source item the proxy row maps to, so the string checks
            // mapToSource() along with the row structure.
            QString part = QString::number(model->identity(proxy.mapToSource(child)));
            // The recursion gives brackets only to rows with children: 10 holding 11 and 12,
            // followed by 17, reads "10(11 12) 17".
            if (proxy.rowCount(child) > 0)
                part += QLatin1Char('(') + rows(child) + QLatin1Char(')');
            parts << part;
        }
        return parts.join(QLatin1Char(' '));
    }
    QModelIndex row(int ID, int column = 0) const
    {
        // An item that is not shown maps to an invalid index. value() then reads an empty
        // QVariant, just as it does from a cell without a value.
        const QModelIndex shown = proxy.mapFromSource(at(ID));
        return shown.isValid() ? shown.sibling(shown.row(), column) : QModelIndex();
    }
    QVariant value(int ID, int column, int role = Qt::DisplayRole) const
    {
        return row(ID, column).data(role);
    }
};

// Qt Test runs the private slots in the order declared, after initTestCase(); a slot ending in
// _data only fills the table for its namesake. Columns are plain numbers throughout: 0 title, 1
// type, 2 synopsis, 3 label, 4 status, 7 words, 8 characters, 9 and 10 the totals of these two, 11
// include, 12 page break, 13 as is, 14 target, 15 target type, 16 progress.
class TestProjectProxyModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void rootMode();
    void listMode();
    void switchingSourceAnnouncesIt();
    void values_data();
    void values();
    void progress_data();
    void progress();
    void edits_data();
    void edits();
    void headersFollowTheProject();
    void dropFlags_data();
    void dropFlags();
    void drops();
    void dragCarriesTheShownItems();
    void totalsInRootMode();
    void totalsInListMode();
    void totalsFollowAnEdit();
    void forwardsChangesOfShownItems();
    void removals();
    void sortsThroughAFilterModel();
};

void TestProjectProxyModel::initTestCase()
{
    // QSignalSpy stores signal arguments as QVariants, so the type of the first argument of
    // headerDataChanged has to be registered before headersFollowTheProject() spies on it.
    qRegisterMetaType<Qt::Orientation>();
    // Both options are set before the first fixture is built, so the tests do not depend on the
    // defaults.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
}

void TestProjectProxyModel::rootMode()
{
    ProxyFixture f;
    // A source model alone shows nothing; a root or a list has to be chosen first.
    QCOMPARE(f.proxy.rowCount(), 0);
    f.showChildrenOf(0);
    QVERIFY(f.proxy.isRootMode());
    QCOMPARE(f.rows(), QStringLiteral("10(11 12 13 14 15 16) 17"));
    const QModelIndex chapter = f.row(10);
    // Columns are reported only for a parent that has children: 17 below the chapter, 0 below the
    // leaf 17.
    QCOMPARE(f.proxy.columnCount(chapter), 17);
    QCOMPARE(f.proxy.columnCount(f.row(17)), 0);
    QCOMPARE(f.proxy.rowCount(f.row(10, 3)), 0); // only column 0 has children
    // The parent of a cell in any column is the column 0 index of the parent row, as Qt's models
    // have it.
    QCOMPARE(f.proxy.parent(f.row(13, 5)), chapter);
    // The chapter has a parent in the source, the Draft, but that is the shown root, so in the
    // proxy the chapter is at the top level.
    QVERIFY(!f.proxy.parent(chapter).isValid());
    // The shown item itself and items outside it have no row.
    QVERIFY(!f.proxy.mapFromSource(f.at(0)).isValid());
    QVERIFY(!f.proxy.mapFromSource(f.at(20)).isValid());
    // The columns exist in the proxy; a cell in column 7 maps back to the item's one index in the
    // source.
    QCOMPARE(f.proxy.mapToSource(f.row(12, 7)), f.at(12));
    // Just past the end both ways: the rows are 0 and 1, the columns 0 to 16.
    QVERIFY(!f.proxy.index(2, 0).isValid());
    QVERIFY(!f.proxy.index(0, 17).isValid());

    f.showChildrenOf(21);
    QCOMPARE(f.rows(), QStringLiteral("22"));
}

void TestProjectProxyModel::listMode()
{
    ProxyFixture f;
    // Item 11 lies inside 10, yet both get a top-level row of their own. The order given here is
    // the reverse of the one shown.
    f.showList({22, 17, 11, 10});
    QVERIFY(!f.proxy.isRootMode());
    QCOMPARE(f.rows(), QStringLiteral("10 11 17 22")); // binder order, no children
    QCOMPARE(f.proxy.columnCount(f.row(10)), 0);
    QCOMPARE(f.proxy.mapFromSource(f.at(17)).row(), 2);
    QVERIFY(!f.proxy.mapFromSource(f.at(12)).isValid());
    QVERIFY(!f.proxy.index(4, 0).isValid());

    f.showList({});
    QCOMPARE(f.proxy.rowCount(), 0);
}

void TestProjectProxyModel::switchingSourceAnnouncesIt()
{
    ProxyFixture f;
    // The two sourceChanged overloads are recorded apart, since every switch is expected to emit
    // both.
    QList<QPersistentModelIndex> roots;
    QList<QList<QPersistentModelIndex>> lists;
    connect(&f.proxy, qOverload<const QPersistentModelIndex &>(&FOLProjectProxyModel::sourceChanged), this,
            [&](const QPersistentModelIndex &root) { roots << root; });
    connect(&f.proxy, qOverload<const QList<QPersistentModelIndex> &>(&FOLProjectProxyModel::sourceChanged),
            this, [&](const QList<QPersistentModelIndex> &list) { lists << list; });
    QSignalSpy resets(&f.proxy, &QAbstractItemModel::modelReset);

    f.showChildrenOf(10);
    f.showChildrenOf(10); // the same root again: nothing
    f.showList({17, 11});
    // One reset for root 10 and one for the list; the repeated root adds none.
    QCOMPARE(resets.count(), 2);
    // A switch to a list also announces an invalid root, so a listener on the root alone learns
    // that root mode has ended.
    QCOMPARE(roots, (QList<QPersistentModelIndex>{f.at(10), QPersistentModelIndex()}));
    // The other way round, choosing a root announces an empty list. The second entry comes in
    // binder order, 11 before 17, not as passed in.
    QCOMPARE(lists, (QList<QList<QPersistentModelIndex>>{{}, {f.at(11), f.at(17)}}));
    QCOMPARE(f.proxy.sourceRoot(), QPersistentModelIndex());

    // Attaching another model forgets what was shown.
    BinderFixture other;
    f.proxy.setSourceModel(other.model.get());
    // The second fixture is declared after the first and so is destroyed before it, while the
    // proxy still has that model as its source. The tester is dropped here and does not follow
    // that teardown.
    f.proxyTester.reset();
    QVERIFY(f.proxy.sourceIndexes().isEmpty());
}

void TestProjectProxyModel::values_data()
{
    // The expected values belong to item 11 as values() prepares it. A change there has to be
    // matched here.
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QVariant>("expected");

    const QVariant none;
    QTest::newRow("title") << 0 << int(Qt::DisplayRole) << QVariant("Scene 11");
    QTest::newRow("title edit") << 0 << int(Qt::EditRole) << QVariant("Scene 11");
    QTest::newRow("title tip is the synopsis") << 0 << int(Qt::ToolTipRole) << QVariant("In the rain.");
    QTest::newRow("type shows only its icon") << 1 << int(Qt::DisplayRole) << none;
    QTest::newRow("synopsis") << 2 << int(Qt::DisplayRole) << QVariant("In the rain.");
    QTest::newRow("synopsis edit") << 2 << int(Qt::EditRole) << QVariant("In the rain.");
    QTest::newRow("label") << 3 << int(Qt::DisplayRole) << QVariant("Idea");
    // For label and status the display role gives the name, while the edit role gives the ID, the
    // same kind of value that edits_data() writes back through setData().
    QTest::newRow("label edit is its ID") << 3 << int(Qt::EditRole) << QVariant(4);
    QTest::newRow("label colour") << 3 << int(Qt::DecorationRole) << QVariant(QColor(Qt::red));
    QTest::newRow("label tip") << 3 << int(Qt::ToolTipRole) << QVariant("Idea");
    QTest::newRow("status") << 4 << int(Qt::DisplayRole) << QVariant("First Draft");
    QTest::newRow("status edit is its ID") << 4 << int(Qt::EditRole) << QVariant(2);
    QTest::newRow("no decoration elsewhere") << 4 << int(Qt::DecorationRole) << none;
    QTest::newRow("dates are not edited") << 5 << int(Qt::EditRole) << none;
    // values() sets no text, so the 3 words and 11 characters are those of the text the fixture
    // gives item 11.
    QTest::newRow("words") << 7 << int(Qt::DisplayRole) << QVariant(3);
    QTest::newRow("words tip") << 7 << int(Qt::ToolTipRole) << QVariant("3 words");
    QTest::newRow("characters") << 8 << int(Qt::DisplayRole) << QVariant(11);
    QTest::newRow("characters tip") << 8 << int(Qt::ToolTipRole) << QVariant("11 characters");
    QTest::newRow("total tip") << 9 << int(Qt::ToolTipRole) << none;
    QTest::newRow("include") << 11 << int(Qt::DisplayRole) << QVariant(false);
    QTest::newRow("include tip") << 11 << int(Qt::ToolTipRole) << QVariant("Don't include in compile");
    QTest::newRow("page break") << 12 << int(Qt::EditRole) << QVariant(true);
    QTest::newRow("page break tip") << 12 << int(Qt::ToolTipRole) << QVariant("Break before paragraph");
    QTest::newRow("as is") << 13 << int(Qt::DisplayRole) << QVariant(true);
    QTest::newRow("as is tip") << 13 << int(Qt::ToolTipRole) << QVariant("Preserve formatting");
    QTest::newRow("target") << 14 << int(Qt::DisplayRole) << QVariant(500);
    QTest::newRow("target type") << 15 << int(Qt::DisplayRole) << QVariant("Characters");
    // The edit role gives the enum's number: 1 is Characters, 0 is words.
    QTest::newRow("target type edit") << 15 << int(Qt::EditRole) << QVariant(1);
    QTest::newRow("other role") << 0 << int(Qt::WhatsThisRole) << none;
}

void TestProjectProxyModel::values()
{
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QVariant, expected);

    ProxyFixture f;
    // The label and status lists are set before the item refers to them, so that IDs 4 and 2 have
    // a name and colour to be shown.
    f.model->setLabels({Label(4, "Idea", Qt::red)});
    f.model->setStatusItems({Status(2, "First Draft")});
    const QModelIndex scene = f.at(11);
    f.model->setLabelID(scene, 4);
    f.model->setStatusID(scene, 2);
    f.model->setSynopsis(scene, "In the rain.");
    f.model->setIncludeInCompile(scene, false);
    f.model->setBreakBeforeParagraph(scene, true);
    f.model->setCompileAsIs(scene, true);
    f.model->setTargetCount(scene, 500);
    f.model->setTargetType(scene, TargetType::Characters);

    // Shown the same in both modes.
    f.showChildrenOf(10);
    QCOMPARE(f.value(11, column, role), expected);
    f.showList({17, 11});
    QCOMPARE(f.value(11, column, role), expected);
}

void TestProjectProxyModel::progress_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QString>("toolTip");

    // The text has 250 words of 4 characters: 1249 characters.
    QTest::newRow("no target") << 0 << 0 << 0.0 << QString();
    QTest::newRow("negative target") << -5 << 0 << 0.0 << QString();
    // Progress is count over target as a fraction, 250 / 1000 = 0.25; only the tool tip turns it
    // into a percentage with two decimals.
    QTest::newRow("quarter of the words") << 1000 << 0 << 0.25 << QStringLiteral("25.00 %");
    // Progress is not capped at 1: 250 / 200 = 1.25.
    QTest::newRow("past the target") << 200 << 0 << 1.25 << QStringLiteral("125.00 %");
    // Type 1 measures characters instead of words: 1249 / 2498 = 0.5.
    QTest::newRow("characters") << 2498 << 1 << 0.5 << QStringLiteral("50.00 %");
}

void TestProjectProxyModel::progress()
{
    QFETCH(int, target);
    QFETCH(int, type);
    QFETCH(double, expected);
    QFETCH(QString, toolTip);

    ProxyFixture f;
    QStringList words;
    for (int i = 0; i < 250; ++i)
        words << QStringLiteral("word");
    // 250 words of 4 characters make 1000, and the 249 spaces between them count as well, which
    // gives the 1249 that progress_data() relies on.
    f.setText(13, words.join(QLatin1Char(' ')));
    f.model->setTargetCount(f.at(13), target);
    f.model->setTargetType(f.at(13), static_cast<TargetType>(type));
    f.showChildrenOf(10);
    QCOMPARE(f.value(13, 16).toDouble(), expected);
    QCOMPARE(f.value(13, 16, Qt::EditRole).toDouble(), expected);
    QCOMPARE(f.value(13, 16, Qt::ToolTipRole).toString(), toolTip);
    QVERIFY(!(f.proxy.flags(f.row(13, 16)) & Qt::ItemIsEditable));
}

void TestProjectProxyModel::edits_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("accepted");
    // The item's value afterwards, as the edit role shows it.
    QTest::addColumn<QVariant>("stored");

    const int edit = Qt::EditRole;
    QTest::newRow("title") << 0 << QVariant("Arrival") << edit << true << QVariant("Arrival");
    // Only the edit role writes. The same value under the display role is refused and the old
    // title stays.
    QTest::newRow("title, display role")
        << 0 << QVariant("Arrival") << int(Qt::DisplayRole) << false << QVariant("Scene 11");
    QTest::newRow("synopsis") << 2 << QVariant("Rain.") << edit << true << QVariant("Rain.");
    QTest::newRow("label") << 3 << QVariant(4) << edit << true << QVariant(4);
    QTest::newRow("status") << 4 << QVariant(2) << edit << true << QVariant(2);
    QTest::newRow("include") << 11 << QVariant(false) << edit << true << QVariant(false);
    QTest::newRow("page break") << 12 << QVariant(true) << edit << true << QVariant(true);
    QTest::newRow("as is") << 13 << QVariant(true) << edit << true << QVariant(true);
    QTest::newRow("target") << 14 << QVariant(1200) << edit << true << QVariant(1200);
    QTest::newRow("target type characters") << 15 << QVariant(1) << edit << true << QVariant(1);
    // The item's type is 0 to begin with, as the refused rows below show, so writing the value it
    // already has still counts as accepted.
    QTest::newRow("target type words") << 15 << QVariant(0) << edit << true << QVariant(0);
    // Only 0 and 1 are taken. Numbers on either side and a string are refused, and the stored type
    // stays 0.
    QTest::newRow("target type 2") << 15 << QVariant(2) << edit << false << QVariant(0);
    QTest::newRow("target type -1") << 15 << QVariant(-1) << edit << false << QVariant(0);
    QTest::newRow("target type text") << 15 << QVariant("Words") << edit << false << QVariant(0);
    // Type and word count have no edit value at all, so an empty QVariant is expected; progress
    // has one, 0.0 here, but cannot be written.
    QTest::newRow("type") << 1 << QVariant(5) << edit << false << QVariant();
    QTest::newRow("word count") << 7 << QVariant(5) << edit << false << QVariant();
    QTest::newRow("progress") << 16 << QVariant(0.5) << edit << false << QVariant(0.0);
}

void TestProjectProxyModel::edits()
{
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(int, role);
    QFETCH(bool, accepted);
    QFETCH(QVariant, stored);

    ProxyFixture f;
    f.model->setLabels({Label(4, "Idea", Qt::red)});
    f.model->setStatusItems({Status(2, "First Draft")});
    f.showList({11});
    QCOMPARE(f.proxy.setData(f.row(11, column), value, role), accepted);
    QCOMPARE(f.value(11, column, Qt::EditRole), stored);
    // The editable flag depends on the column alone. Target type 2 is refused by setData(), yet
    // its cell is still editable.
    QCOMPARE(bool(f.proxy.flags(f.row(11, column)) & Qt::ItemIsEditable),
             column != 1 && column != 7 && column != 16);

    // Nothing is written through an invalid index or without a model.
    QVERIFY(!f.proxy.setData(QModelIndex(), value, Qt::EditRole));
    FOLProjectProxyModel detached;
    QVERIFY(!detached.setData(detached.index(0, column), value, Qt::EditRole));
}

void TestProjectProxyModel::headersFollowTheProject()
{
    ProxyFixture f;
    f.showChildrenOf(0);
    QCOMPARE(f.proxy.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Title"));
    QCOMPARE(f.proxy.headerData(16, Qt::Horizontal).toString(), QStringLiteral("Progress"));
    QSignalSpy headers(&f.proxy, &QAbstractItemModel::headerDataChanged);
    // An empty title falls back to the built-in "Label" or "Status", so these columns never have a
    // blank header.
    f.model->setLabelTitle(QString());
    f.model->setStatusTitle(QString());
    QCOMPARE(f.proxy.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Label"));
    QCOMPARE(f.proxy.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Status"));
    // Drops what the two changes above emitted, so that the counts and positions below start from
    // zero.
    headers.clear();
    f.model->setLabelTitle("Point of View");
    QCOMPARE(headers.count(), 1);
    // The signal names just the section that changed, first and last both 3, and not the whole
    // header.
    QCOMPARE(headers.at(0), (QVariantList{int(Qt::Horizontal), 3, 3}));
    QCOMPARE(f.proxy.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Point of View"));
    f.model->setStatusTitle("Stage");
    QCOMPARE(headers.at(1), (QVariantList{int(Qt::Horizontal), 4, 4}));
    QCOMPARE(f.proxy.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Stage"));
    // Vertical headers are Qt's own row numbers.
    QCOMPARE(f.proxy.headerData(0, Qt::Vertical), QVariant(1));
}

void TestProjectProxyModel::dropFlags_data()
{
    // "rule" is passed to setItemDropsFollowOption() and "allowDropOn" is the application option.
    // The last two columns are the outcome for a row and for the empty area of the view.
    QTest::addColumn<bool>("listMode");
    QTest::addColumn<bool>("rule");
    QTest::addColumn<bool>("allowDropOn");
    QTest::addColumn<bool>("rowsTakeDrops");
    QTest::addColumn<bool>("areaTakesDrops");

    // With the rule off the option is ignored: it is false here, and rows still take drops.
    QTest::newRow("outliner") << false << false << false << true << true;
    // With the rule on the option decides about rows only; the empty area takes drops either way.
    QTest::newRow("corkboard, option off") << false << true << false << false << true;
    QTest::newRow("corkboard, option on") << false << true << true << true << true;
    // A list takes no drops anywhere, even with the option on: its rows need not share a parent,
    // so there is no one place to drop into.
    QTest::newRow("list") << true << false << true << false << false;
}

void TestProjectProxyModel::dropFlags()
{
    QFETCH(bool, listMode);
    QFETCH(bool, rule);
    QFETCH(bool, allowDropOn);
    QFETCH(bool, rowsTakeDrops);
    QFETCH(bool, areaTakesDrops);

    ProxyFixture f;
    // The option outlives the fixture, so each data row sets it anew and does not inherit the
    // value of the row before.
    applicationOptions()->setBool(FOLSettings::AllowDropOn, allowDropOn);
    f.proxy.setItemDropsFollowOption(rule);
    if (listMode)
        f.showList({10, 17});
    else
        f.showChildrenOf(0);
    const Qt::ItemFlags flags = f.proxy.flags(f.row(10, 2));
    QVERIFY(flags & Qt::ItemIsDragEnabled);
    QVERIFY(flags & Qt::ItemIsSelectable);
    QCOMPARE(bool(flags & Qt::ItemIsDropEnabled), rowsTakeDrops);
    // The flags of the invalid index are what a view asks for when the pointer is over its empty
    // area.
    QCOMPARE(f.proxy.flags(QModelIndex()), areaTakesDrops ? Qt::ItemIsDropEnabled : Qt::NoItemFlags);
}

void TestProjectProxyModel::drops()
{
    ProxyFixture f;
    f.showChildrenOf(10);
    // mimeData() returns a new object that the caller owns, hence the unique_ptr and the reset()
    // before each further drag.
    std::unique_ptr<QMimeData> data(f.model->mimeData({f.at(17)}));
    // The empty area of the view stands for the shown item.
    QVERIFY(f.proxy.dropMimeData(data.get(), Qt::MoveAction, -1, -1, QModelIndex()));
    // The source tree and the proxy are both compared: 17 has left the Draft's top level and is
    // now the last child of 10.
    QCOMPARE(f.tree(f.at(0)), QStringLiteral("10(11 12 13 14 15 16 17)"));
    QCOMPARE(f.rows(), QStringLiteral("11 12 13 14 15 16 17"));

    // Onto a row: into that item, at the given row.
    data.reset(f.model->mimeData({f.at(16), f.at(17)}));
    // Item 12 has no children yet, so row 3 is past its end; the two items still arrive, as its
    // first rows. The parent cell is in column 4: a drop goes to the item of the row, whichever
    // column it hits.
    QVERIFY(f.proxy.dropMimeData(data.get(), Qt::MoveAction, 0, 3, f.row(12, 4)));
    QCOMPARE(f.rows(), QStringLiteral("11 12(16 17) 13 14 15"));

    // The project's own rules still hold: an image goes nowhere in the Draft.
    data.reset(f.model->mimeData({f.at(20)}));
    QVERIFY(!f.proxy.dropMimeData(data.get(), Qt::MoveAction, -1, -1, QModelIndex()));

    // Moving 13 is a plain move within the Draft, so the two refusals below come from list mode
    // and not from the project's rules.
    data.reset(f.model->mimeData({f.at(13)}));
    f.showList({11, 12});
    QVERIFY(!f.proxy.dropMimeData(data.get(), Qt::MoveAction, -1, -1, f.row(11)));
    QVERIFY(!f.proxy.dropMimeData(data.get(), Qt::MoveAction, -1, -1, QModelIndex()));
    QCOMPARE(f.tree(f.at(10)), QStringLiteral("11 12(16 17) 13 14 15"));
    QCOMPARE(f.proxy.mimeTypes(), f.model->mimeTypes());
    QCOMPARE(f.proxy.supportedDropActions(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
}

void TestProjectProxyModel::dragCarriesTheShownItems()
{
    ProxyFixture f;
    f.showChildrenOf(10);
    // Two cells of item 11 and an invalid index are mixed in. The invalid one is skipped, while 11
    // is passed on twice and the order kept, as the expected data spells out.
    const QModelIndexList dragged{f.row(13, 0), f.row(11, 0), f.row(11, 5), QModelIndex()};
    std::unique_ptr<QMimeData> data(f.proxy.mimeData(dragged));
    std::unique_ptr<QMimeData> expected(f.model->mimeData({f.at(13), f.at(11), f.at(11)}));
    QVERIFY(data);
    QCOMPARE(data->data("application/folianter.node"), expected->data("application/folianter.node"));
    FOLProjectProxyModel detached;
    // Without a source model there is nothing to build the data from: the result is null and the
    // list of types empty.
    QVERIFY(!detached.mimeData(dragged));
    QVERIFY(detached.mimeTypes().isEmpty());
}

void TestProjectProxyModel::totalsInRootMode()
{
    ProxyFixture f;
    f.setText(10, "one two");  // 2 words, 7 characters
    f.setText(11, "a b c");    // 3 words, 5 characters
    f.setText(12, QString());  // the stored text goes
    f.setText(17, "x y z w");  // 4 words, 7 characters
    f.setText(22, "far away"); // outside the Draft: not counted
    f.showChildrenOf(0);
    // In root mode a total covers the row's own text and everything below it: 2 + 3 = 5 words, 7 +
    // 5 = 12 characters. Items 12 to 16 add nothing.
    QCOMPARE(f.value(10, 9), QVariant(5));
    QCOMPARE(f.value(10, 10), QVariant(12));
    // Row totals are independent in root mode: 17 shows only its own 4 words and does not carry on
    // from the 5 of the row above.
    QCOMPARE(f.value(17, 9), QVariant(4));
    QCOMPARE(f.value(11, 9), QVariant(3));
    QCOMPARE(f.value(13, 10), QVariant(0));

    // Root folders and research files have no text of their own: they show
    // no count, and add nothing to the totals of the rows that hold them.
    f.showChildrenOf(1);
    for (int column : {7, 8}) {
        QCOMPARE(f.value(20, column), QVariant());
        QCOMPARE(f.value(20, column, Qt::ToolTipRole), QVariant());
    }
    // The total of an item without text is 0, while its own count above is empty.
    QCOMPARE(f.value(20, 9), QVariant(0));
    // With Research shown, the text of 22 does count: "far away" gives its folder a total of 2.
    QCOMPARE(f.value(21, 9), QVariant(2));
}

void TestProjectProxyModel::totalsInListMode()
{
    ProxyFixture f;
    f.setText(10, "one two");
    f.setText(11, "a b c");
    f.setText(17, "x y z w");
    f.showList({17, 11, 10, 1});
    // Running sums in binder order; a listed folder adds only its own text.
    QCOMPARE(f.rows(), QStringLiteral("10 11 17 1"));
    QList<int> words;
    for (int row = 0; row < 4; ++row)
        words << f.proxy.index(row, 9).data().toInt();
    // Step by step: 2 for 10, 2 + 3 = 5 at 11, 5 + 4 = 9 at 17, and still 9 at 1, a root folder
    // without text. If 10 also added its children, the words of 11 would be counted twice.
    QCOMPARE(words, (QList<int>{2, 5, 9, 9}));
    QCOMPARE(f.proxy.index(2, 10).data().toInt(), 7 + 5 + 7);
}

void TestProjectProxyModel::totalsFollowAnEdit()
{
    ProxyFixture f;
    f.setText(10, "one two");
    f.setText(11, "a b c");
    f.setText(12, QString());
    f.showChildrenOf(0);
    // The totals are read once before the edit, so the new values further down show that figures
    // already given out are brought up to date.
    QCOMPARE(f.value(10, 9), QVariant(5));
    QCOMPARE(f.value(11, 9), QVariant(3));

    // A view painting the folder's row hears that its total moved.
    QSignalSpy changes(&f.proxy, &QAbstractItemModel::dataChanged);
    f.setText(11, "a b c d e f");
    // The new count may arrive only after events have run, hence the wait. Once the edited row is
    // right, the folder's total has to be right as well, without a further wait.
    QTRY_COMPARE(f.value(11, 9), QVariant(6));
    QCOMPARE(f.value(10, 9), QVariant(8));
    QCOMPARE(f.value(10, 10), QVariant(7 + 11));
    bool folderRow = false;
    for (const QList<QVariant> &change : qAsConst(changes)) {
        const auto topLeft = change.at(0).value<QModelIndex>();
        const auto bottomRight = change.at(1).value<QModelIndex>();
        // Looks for a change that starts at the folder's row and spans both total columns: it must
        // begin at column 9 or before and end at 10 or after. The corner is moved to column 0 so
        // that it can be compared with the row's first cell.
        folderRow |= topLeft.sibling(topLeft.row(), 0) == f.row(10) && topLeft.column() <= 9 &&
                     bottomRight.column() >= 10;
    }
    QVERIFY(folderRow);

    // The same in list mode: rows after the edited one move too.
    f.showList({11, 17, 10});
    // Row 2 is item 17, which has no words of its own: 2 from 10 and 6 from 11 give 8.
    QCOMPARE(f.proxy.index(2, 9).data().toInt(), 6 + 2);
    f.setText(10, "one");
    QTRY_COMPARE(f.proxy.index(0, 9).data().toInt(), 1);
    // The edit was in row 0, and the running sum in row 2 follows: 1 + 6 = 7.
    QCOMPARE(f.proxy.index(2, 9).data().toInt(), 7);

    // After a change of the tree the totals are counted again.
    QVERIFY(f.model->moveIndexes(f.at(17), {f.at(11)}, -1));
    // The same three items are listed, so the last row's sum is still 7. The move shows in root
    // mode: 17 now holds the 6 words of 11, and 10 is left with its own 1.
    QCOMPARE(f.proxy.index(2, 9).data().toInt(), 7);
    f.showChildrenOf(0);
    QCOMPARE(f.value(17, 9), QVariant(6));
    QCOMPARE(f.value(10, 9), QVariant(1));
}

void TestProjectProxyModel::forwardsChangesOfShownItems()
{
    ProxyFixture f;
    f.showChildrenOf(10);
    QSignalSpy changes(&f.proxy, &QAbstractItemModel::dataChanged);
    f.model->setTitle(f.at(12), "Storm");
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<QModelIndex>(), f.row(12, 0));
    // A new title is announced once and for the whole row, columns 0 to 16, not just for the title
    // cell.
    QCOMPARE(changes.at(0).at(1).value<QModelIndex>(), f.row(12, 16));
    QCOMPARE(f.value(12, 0), QVariant("Storm"));

    // Items that are not shown are not passed on; a change of the shown
    // item itself is announced as a change of the source.
    changes.clear();
    f.model->setTitle(f.at(22), "Elsewhere");
    QCOMPARE(changes.count(), 0);
    QSignalSpy sources(&f.proxy,
                       qOverload<const QPersistentModelIndex &>(&FOLProjectProxyModel::sourceChanged));
    f.model->setTitle(f.at(10), "Part One");
    QCOMPARE(changes.count(), 0);
    QCOMPARE(sources.count(), 1);

    // Moves within, into, out of and below the shown item; insertions.
    QVERIFY(f.model->moveIndexes(f.at(10), {f.at(16)}, 0));
    QCOMPARE(f.rows(), QStringLiteral("16 11 12 13 14 15"));
    QVERIFY(f.model->moveIndexes(f.at(10), {f.at(17)}, 2));
    QCOMPARE(f.rows(), QStringLiteral("16 11 17 12 13 14 15"));
    QVERIFY(f.model->moveIndexes(f.at(0), {f.at(11), f.at(12)}, -1));
    QCOMPARE(f.rows(), QStringLiteral("16 17 13 14 15"));
    QVERIFY(f.model->moveIndexes(f.at(13), {f.at(14), f.at(15)}, -1));
    QCOMPARE(f.rows(), QStringLiteral("16 17 13(14 15)"));
    // From below one shown row to below another: both ends of the move are visible in the proxy,
    // two levels down.
    QVERIFY(f.model->moveIndexes(f.at(16), {f.at(15)}, -1));
    QCOMPARE(f.rows(), QStringLiteral("16(15) 17 13(14)"));
    QVERIFY(f.model->insertRows(0, 2, f.at(13)));
    // The two new rows join 14, which was left below 13.
    QCOMPARE(f.proxy.rowCount(f.row(13)), 3);
    QVERIFY(f.model->groupIndexes({f.at(17), f.at(13)}).isValid());
    // 16, 17 and 13 were at the top; the last two now sit inside the new group, which leaves 16
    // and the group.
    QCOMPARE(f.proxy.rowCount(), 2);

    // In list mode the rows stay where they are; changes reach the listed rows.
    f.showList({11, 12});
    changes.clear();
    QVERIFY(f.model->moveIndexes(f.at(1), {f.at(11)}, -1));
    // 11 now lies in Research, behind 12 in the binder, but the list is not sorted again.
    QCOMPARE(f.rows(), QStringLiteral("11 12"));
    f.model->setTitle(f.at(12), "Squall");
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<QModelIndex>(), f.proxy.index(1, 0));
    QCOMPARE(changes.at(0).at(1).value<QModelIndex>(), f.proxy.index(1, 16));
}

void TestProjectProxyModel::removals()
{
    ProxyFixture f;
    QSignalSpy resets(&f.proxy, &QAbstractItemModel::modelReset);
    f.showList({31, 12, 30});
    // showList() itself resets the proxy, so the spy is emptied to count only what emptying the
    // trash causes.
    resets.clear();
    QVERIFY(f.model->emptyTrash());
    // Two listed items go, 31 lying inside 30, and the proxy still resets only once.
    QCOMPARE(resets.count(), 1);
    QCOMPARE(f.rows(), QStringLiteral("12"));

    // Removing the shown item (here with the item that holds it) empties
    // the proxy.
    f.showChildrenOf(21);
    QVERIFY(f.model->insertRows(0, 1, f.at(21)));
    QCOMPARE(f.proxy.rowCount(), 2);
    QVERIFY(f.model->moveToTrash({f.at(21)}));
    // Moving the shown item to the trash does not remove it, so the proxy stays on it with both
    // children; only emptying the trash takes it away.
    QCOMPARE(f.proxy.rowCount(), 2);
    resets.clear();
    QVERIFY(f.model->emptyTrash());
    QCOMPARE(resets.count(), 1);
    QCOMPARE(f.proxy.rowCount(), 0);
    QVERIFY(!f.proxy.sourceRoot().isValid());

    // Removing rows of the shown item removes its rows alone.
    f.showChildrenOf(10);
    QVERIFY(f.model->moveToTrash({f.at(13), f.at(15)}));
    // Rows leave when they are moved out of the shown item. Emptying the trash afterwards removes
    // items no longer shown, so the rows stay the same.
    QCOMPARE(f.rows(), QStringLiteral("11 12 14 16"));
    QVERIFY(f.model->emptyTrash());
    QCOMPARE(f.rows(), QStringLiteral("11 12 14 16"));
}

void TestProjectProxyModel::sortsThroughAFilterModel()
{
    ProxyFixture f;
    f.setText(11, "a b c");
    f.setText(12, "a");
    f.setText(14, "a b c d e");
    f.showChildrenOf(10);
    QSortFilterProxyModel sorter;
    sorter.setSourceModel(&f.proxy);
    // A second tester watches the sorter, which can only keep its own mapping right if the proxy's
    // signals are right.
    QAbstractItemModelTester sortTester(&sorter, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Column 9 holds numbers and is compared as such. For rows without children in root mode it is
    // their own word count: 14 has 5, 11 has 3 and 12 has 1.
    sorter.sort(9, Qt::DescendingOrder);
    QStringList titles;
    for (int row = 0; row < 3; ++row)
        titles << sorter.index(row, 0).data().toString();
    QCOMPARE(titles, (QStringList{"Scene 14", "Scene 11", "Scene 12"}));

    // The sorted view stays right through an edit and a move.
    f.setText(13, "a b c d e f g");
    // With 7 words item 13 passes the 5 of item 14. The sorter reorders by itself when the proxy
    // reports the change, so no new sort() is called.
    QTRY_COMPARE(sorter.index(0, 0).data().toString(), QStringLiteral("Scene 13"));
    QVERIFY(f.model->moveIndexes(f.at(0), {f.at(14)}, -1));
    // One of the six scenes has left the chapter. With 14 gone, 11 comes second after 13.
    QCOMPARE(sorter.rowCount(), 5);
    QCOMPARE(sorter.index(1, 0).data().toString(), QStringLiteral("Scene 11"));

    f.showList({16, 11, 12, 13});
    // Sorted by the row's own words this time, since totals in list mode are running sums and tell
    // nothing about a single row. The order is 16 without words, then 12 with 1, 11 with 3 and 13
    // with 7.
    sorter.sort(7, Qt::AscendingOrder);
    QCOMPARE(sorter.index(0, 0).data().toString(), QStringLiteral("Scene 16"));
    QCOMPARE(sorter.index(3, 0).data().toString(), QStringLiteral("Scene 13"));
}

// The class is declared in this source file, so moc's output for it has to be included here, after
// the declaration.
QTEST_MAIN(TestProjectProxyModel)
#include "tst_projectproxymodel.moc"
