/*
 * Checks a flat list model of titled references, each holding either a URL or the ID of a binder
 * item, with -1 as the ID of a reference that has a URL. The tests go through display, editing,
 * removal, dragging, the three kinds of drop, and loading from and storing to a project. Most
 * build a model of their own, fill it with setReferences() and then compare its titles, its return
 * values and how often its signals fired. The signal counts matter as much as the contents: a
 * refused or empty change must stay silent, and a change of several rows is reported once.
 */
#include "folicon.h"
#include "folreferencemodel.h"
#include "viewstesthelpers.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the payload of dragged rows by hand, so the tests can forge its sender: a qint64 process
// ID, a qint32 model identity, then one qint32 for each row. No row count is written, so a reader
// has to go on to the end of the bytes. Two rows take 8 + 4 + 2 * 4 = 20 bytes.
QByteArray rowData(qint64 process, qint32 model, const QList<qint32> &rows)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << process << model;
    for (qint32 row : rows)
        stream << row;
    return bytes;
}

// Reads the whole list in row order, so one comparison checks the order, the number of rows and
// the titles together.
QStringList titles(const FOLReferenceModel &model)
{
    QStringList all;
    const QList<FOLReference> references = model.references();
    for (const FOLReference &reference : references)
        all << reference.title;
    return all;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a test once for each row
// of the function that has its name with _data added.
class tst_ReferenceModel : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the other slots. The icon checks compare with binderIcon(), so the icons
    // are registered here first.
    void initTestCase();
    void itemModelTester();
    void displayAndToolTip();
    void icons();
    void flagsAndRoles();
    void fieldSettersReportOnlyChanges();
    void removeRows_data();
    void removeRows();
    void dragData();
    void droppedRowsMove_data();
    void droppedRowsMove();
    void droppedFilesAndAddresses();
    void droppedBinderItems_data();
    void droppedBinderItems();
    void loadAndStore();

private:
    // Shared by all tests and removed with the test object. Files made here stay for the later
    // tests, so each test uses names of its own.
    QTemporaryDir m_dir;
};

void tst_ReferenceModel::initTestCase()
{
    registerBinderIcons();
    QVERIFY(m_dir.isValid());
}

void tst_ReferenceModel::itemModelTester()
{
    auto project = makeViewsTestProject();
    FOLReferenceModel model;
    // Attached before the first change, so it watches the reset, the append, the rename and the
    // removal, and turns a broken model rule into a test failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.setProjectModel(project.get());
    model.setReferences({external("Web", QUrl("https://example.org")), internal("Scene", 11)});
    model.appendReference(internal("Loose", 13));
    model.setTitle(model.index(0), "Renamed");
    // Three rows stand here: Renamed, Scene and Loose. Taking two from row 0 leaves Loose alone.
    model.removeRows(0, 2);
    QCOMPARE(titles(model), QStringList{"Loose"});
}

void tst_ReferenceModel::displayAndToolTip()
{
    FOLReferenceModel model;
    model.setReferences({external("Atlas", QUrl("https://example.org/atlas")), internal("Scene A", 11)});
    QCOMPARE(model.index(0).data(Qt::DisplayRole).toString(), QStringLiteral("Atlas"));
    QCOMPARE(model.index(0).data(Qt::EditRole).toString(), QStringLiteral("Atlas"));
    // The tool tip of an external reference is the QUrl itself, not its text, so the comparison is
    // made on the variant.
    QCOMPARE(model.index(0).data(Qt::ToolTipRole), QVariant(QUrl("https://example.org/atlas")));
    QCOMPARE(model.index(1).data(Qt::ToolTipRole).toString(), QStringLiteral("[Internal Link]"));
    // A row has no rows below it: the model is a list, not a tree.
    QCOMPARE(model.rowCount(model.index(0)), 0);
    // Rows that are not there give nothing.
    QCOMPARE(model.data(model.index(2), Qt::DisplayRole), QVariant());
    QCOMPARE(model.title(QModelIndex()), QString());
    QCOMPARE(model.url(model.index(5)), QUrl());
    // -1 stands for no binder item, so a row that is not there reads like a reference without a
    // link.
    QCOMPARE(model.internalId(model.index(5)), -1);
}

void tst_ReferenceModel::icons()
{
    auto project = makeViewsTestProject();
    // The file is really created, though empty, so that the icon provider has an existing file to
    // look at.
    const QString file = m_dir.filePath("notes.txt");
    QFile created(file);
    QVERIFY(created.open(QIODevice::WriteOnly));
    created.close();

    FOLReferenceModel model;
    model.setReferences({external("Notes", QUrl::fromLocalFile(file)),
                         external("Web", QUrl("https://example.org")), internal("Scene A", 11),
                         internal("Gone", 99)});
    auto icon = [&model](int row) { return model.index(row).data(Qt::DecorationRole).value<QIcon>(); };

    QIcon expectedFile = QFileIconProvider().icon(QFileInfo(file));
    QVERIFY(!icon(0).isNull());
    // Compared by name, because two icons built separately need not share a cache key. The binder
    // icons below are shared, so their keys can be compared.
    QCOMPARE(icon(0).name(), expectedFile.name());
    QCOMPARE(icon(1).cacheKey(), binderIcon(int(BinderItemType::WebArchive), 0).cacheKey());
    // Links show their item's binder icon, but only while there is a project.
    QVERIFY(!model.index(2).data(Qt::DecorationRole).isValid());
    // The project is set after the references, so the icon has to be looked up when it is asked
    // for, not when the list is filled.
    model.setProjectModel(project.get());
    const QIcon sceneIcon = project->data(project->indexForIdentity(11), Qt::DecorationRole).value<QIcon>();
    QVERIFY(!sceneIcon.isNull());
    QCOMPARE(icon(2).cacheKey(), sceneIcon.cacheKey());
    // No item has the ID 99, so this link stays without an icon even with a project.
    QVERIFY(!model.index(3).data(Qt::DecorationRole).isValid());
}

void tst_ReferenceModel::flagsAndRoles()
{
    FOLReferenceModel model;
    model.setReferences({external("Web", QUrl("https://example.org"))});
    // Only the root takes drops and the rows do not, so a drop lands between rows and never on
    // one.
    QCOMPARE(model.flags(QModelIndex()), Qt::ItemIsDropEnabled);
    QCOMPARE(model.flags(model.index(0)),
             Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsEnabled);
    QCOMPARE(model.data(model.index(0), Qt::ToolTipRole + 1), QVariant());
    QCOMPARE(model.supportedDragActions(), Qt::MoveAction);
    // Wider than the drag actions: the model's own rows are moved, while files, addresses and
    // binder items come in as links.
    QCOMPARE(model.supportedDropActions(), Qt::MoveAction | Qt::LinkAction);
    QCOMPARE(model.mimeTypes(),
             (QStringList{"application/folianter.rows", "application/folianter.node", "text/uri-list"}));
}

void tst_ReferenceModel::fieldSettersReportOnlyChanges()
{
    FOLReferenceModel model;
    model.setReferences({internal("Scene A", 11), external("Web", QUrl("https://example.org"))});
    QSignalSpy changed(&model, &FOLReferenceModel::modelChanged);
    QSignalSpy dataChanged(&model, &QAbstractItemModel::dataChanged);
    const QModelIndex link = model.index(0);
    const QModelIndex web = model.index(1);

    // Each of these sets the value already there, or names a row that does not exist. None may
    // emit a signal, or an unchanged list would count as edited.
    model.setTitle(link, "Scene A");
    model.setUrl(web, QUrl("https://example.org"));
    model.setInternalId(link, 11);
    model.setTitle(model.index(7), "Nowhere");
    QCOMPARE(changed.count(), 0);
    QCOMPARE(dataChanged.count(), 0);

    model.setTitle(link, "First scene");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(dataChanged.count(), 1);
    QCOMPARE(dataChanged.at(0).at(0).value<QModelIndex>(), link);

    // A URL makes a link external; an ID makes a reference a link and drops its URL.
    model.setUrl(link, QUrl("file:///home/me/map.png"));
    QCOMPARE(model.internalId(link), -1);
    QCOMPARE(model.url(link), QUrl("file:///home/me/map.png"));
    model.setInternalId(web, 12);
    QCOMPARE(model.internalId(web), 12);
    QCOMPARE(model.url(web), QUrl());
    // One for the title, one for the URL and one for the ID. Switching a reference between its two
    // kinds changes two fields but is reported once.
    QCOMPARE(changed.count(), 3);

    // The view's own rename path is a change to store as well.
    QVERIFY(model.setData(web, "Scene B"));
    QCOMPARE(model.title(web), QStringLiteral("Scene B"));
    QCOMPARE(changed.count(), 4);
    // Only the edit role, the default of setData(), can be written. Another role or a missing row
    // gives false and changes nothing.
    QVERIFY(!model.setData(web, "Other", Qt::DisplayRole));
    QVERIFY(!model.setData(model.index(2), "Other"));
    QCOMPARE(model.title(web), QStringLiteral("Scene B"));
}

void tst_ReferenceModel::removeRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("the middle one") << 1 << 1 << true << QStringList{"A", "C"};
    QTest::newRow("all") << 0 << 3 << true << QStringList();
    QTest::newRow("none") << 0 << 0 << false << QStringList{"A", "B", "C"};
    QTest::newRow("negative row") << -1 << 2 << false << QStringList{"A", "B", "C"};
    // Rows 2 and 3 are asked for but only row 2 exists. The whole call is refused, and C is not
    // removed on its own.
    QTest::newRow("past the end") << 2 << 2 << false << QStringList{"A", "B", "C"};
}

void tst_ReferenceModel::removeRows()
{
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, removed);
    QFETCH(QStringList, left);
    FOLReferenceModel model;
    model.setReferences({internal("A", 10), internal("B", 11), internal("C", 12)});
    QSignalSpy changed(&model, &FOLReferenceModel::modelChanged);
    QCOMPARE(model.removeRows(row, count), removed);
    QCOMPARE(titles(model), left);
    // One signal for the call, however many rows went: removing all three also counts 1.
    QCOMPARE(changed.count(), removed ? 1 : 0);
    // A row as parent is refused, since rows have no children. After the case that removes all,
    // index(0) is itself invalid, and the call fails because there is no row 0 left.
    QVERIFY(!model.removeRows(0, 1, model.index(0)));
}

void tst_ReferenceModel::dragData()
{
    FOLReferenceModel model;
    model.setReferences({external("Web", QUrl("https://example.org/a b")), internal("Scene", 11),
                         external("Map", QUrl::fromLocalFile("/home/me/Kärte.png")),
                         external("Atlas", QUrl("https://example.org/atlas"))});
    // Row 3 is given twice and before row 1. The payload must name each row once, in ascending
    // order: {1, 3}.
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(3), model.index(1), model.index(3)}));
    // The model is identified by its address cut to 32 bits, together with the process ID, since
    // an address means nothing in another process.
    QCOMPARE(data->data("application/folianter.rows"),
             rowData(QCoreApplication::applicationPid(), qint32(quintptr(&model)), {1, 3}));
    // Scene at row 1 is a link and has no URL, so only Atlas is listed. Each address ends with a
    // carriage return and a line feed.
    QCOMPARE(data->data("text/uri-list"), QByteArray("https://example.org/atlas\r\n"));

    // Every external reference in row order, encoded as URIs; links have no URL.
    data.reset(model.mimeData({model.index(2), model.index(1), model.index(0)}));
    QCOMPARE(data->data("text/uri-list"),
             QByteArray("https://example.org/a%20b\r\nfile:///home/me/K%C3%A4rte.png\r\n"));
    QCOMPARE(data->urls(),
             (QList<QUrl>{QUrl("https://example.org/a b"), QUrl::fromLocalFile("/home/me/Kärte.png")}));
    data.reset(model.mimeData({model.index(1)}));
    // With links alone the format is still offered, but its data is empty.
    QVERIFY(data->hasFormat("text/uri-list"));
    QCOMPARE(data->data("text/uri-list"), QByteArray());
}

void tst_ReferenceModel::droppedRowsMove_data()
{
    QTest::addColumn<int>("dropRow");
    QTest::addColumn<bool>("ownData");
    QTest::addColumn<bool>("thisProcess");
    QTest::addColumn<QList<qint32>>("rows");
    QTest::addColumn<int>("action");
    QTest::addColumn<QStringList>("result");

    const QStringList unchanged{"A", "B", "C", "D"};
    // A drop only inserts copies, so B and D now stand twice: 4 + 2 = 6 rows. In Qt's item views,
    // the side that started the drag removes the moved originals afterwards.
    QTest::newRow("rows 1 and 3 at the end")
        << -1 << true << true << QList<qint32>{1, 3} << int(Qt::MoveAction)
        << QStringList{"A", "B", "C", "D", "B", "D"};
    QTest::newRow("at the top") << 0 << true << true << QList<qint32>{2} << int(Qt::MoveAction)
                                << QStringList{"C", "A", "B", "C", "D"};
    QTest::newRow("a row far below is placed at the end")
        << 50 << true << true << QList<qint32>{0} << int(Qt::MoveAction)
        << QStringList{"A", "B", "C", "D", "A"};
    // -4 and 99 lie outside rows 0 to 3 and the second 2 is a repeat, so only one C is added.
    QTest::newRow("rows not in the list and repeated rows are skipped")
        << -1 << true << true << QList<qint32>{-4, 2, 2, 99} << int(Qt::MoveAction)
        << QStringList{"A", "B", "C", "D", "C"};
    QTest::newRow("only missing rows")
        << -1 << true << true << QList<qint32>{7} << int(Qt::MoveAction) << unchanged;
    QTest::newRow("another model's rows")
        << -1 << false << true << QList<qint32>{1} << int(Qt::MoveAction) << unchanged;
    QTest::newRow("another program's rows")
        << -1 << true << false << QList<qint32>{1} << int(Qt::MoveAction) << unchanged;
    QTest::newRow("rows are moved, never linked")
        << -1 << true << true << QList<qint32>{1} << int(Qt::LinkAction) << unchanged;
}

void tst_ReferenceModel::droppedRowsMove()
{
    QFETCH(int, dropRow);
    QFETCH(bool, ownData);
    QFETCH(bool, thisProcess);
    QFETCH(QList<qint32>, rows);
    QFETCH(int, action);
    QFETCH(QStringList, result);

    FOLReferenceModel model;
    // Alive at the same time as the first model, so that its address is sure to differ.
    FOLReferenceModel other;
    model.setReferences({internal("A", 10), internal("B", 11), internal("C", 12), internal("D", 13)});
    QMimeData data;
    data.setData("application/folianter.rows",
                 rowData(QCoreApplication::applicationPid() + (thisProcess ? 0 : 1),
                         qint32(quintptr(ownData ? &model : &other)), rows));
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &FOLReferenceModel::modelChanged);
    // Derived from the expected titles: a refused drop leaves the four rows, and an accepted one
    // adds at least one. A new case must keep to this.
    const bool accepted = result.size() != 4;
    QCOMPARE(model.dropMimeData(&data, Qt::DropAction(action), dropRow, 0, QModelIndex()), accepted);
    QCOMPARE(titles(model), result);
    // All rows of a drop go in as one block, so there is one insertion signal even for two rows.
    QCOMPARE(inserted.count(), accepted ? 1 : 0);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
}

void tst_ReferenceModel::droppedFilesAndAddresses()
{
    const QString file = m_dir.filePath("Interview.ogg");
    QFile created(file);
    QVERIFY(created.open(QIODevice::WriteOnly));
    created.close();
    const QString folder = m_dir.filePath("Photos");
    QVERIFY(QDir().mkpath(folder));

    FOLReferenceModel model;
    model.setReferences({internal("A", 10), internal("B", 11)});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &FOLReferenceModel::modelChanged);
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(file), QUrl("https://example.org/page"), QUrl::fromLocalFile(folder + "/")});
    // The two refused actions come first, so the counts of 1 below also show that they inserted
    // nothing.
    QVERIFY(!model.dropMimeData(&data, Qt::MoveAction, 1, 0, QModelIndex()));
    QVERIFY(!model.dropMimeData(&data, Qt::CopyAction, 1, 0, QModelIndex()));
    QVERIFY(model.dropMimeData(&data, Qt::LinkAction, 1, 0, QModelIndex()));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(changed.count(), 1);

    // The three land between A and B in the order they were given. A file or folder takes its name
    // as title, even when the URL ends in a slash, and a web address gets an empty title.
    QCOMPARE(titles(model), (QStringList{"A", "Interview.ogg", "", "Photos", "B"}));
    QCOMPARE(model.url(model.index(1)), QUrl::fromLocalFile(file));
    QCOMPARE(model.internalId(model.index(1)), -1);
    QCOMPARE(model.url(model.index(2)), QUrl("https://example.org/page"));
    QCOMPARE(model.index(2).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
             binderIcon(int(BinderItemType::WebArchive), 0).cacheKey());
    QVERIFY(!model.index(1).data(Qt::DecorationRole).value<QIcon>().isNull());

    QMimeData nothing;
    nothing.setUrls({});
    // A URL list without entries is refused, and so is a null pointer as data.
    QVERIFY(!model.dropMimeData(&nothing, Qt::LinkAction, -1, 0, QModelIndex()));
    QVERIFY(!model.dropMimeData(nullptr, Qt::LinkAction, -1, 0, QModelIndex()));
}

void tst_ReferenceModel::droppedBinderItems_data()
{
    QTest::addColumn<QString>("project");
    QTest::addColumn<QList<qint32>>("IDs");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<QStringList>("result");

    const QString path = QStringLiteral("/tmp/Novel.folia");
    QTest::newRow("two items") << path << QList<qint32>{12, 20} << QByteArray()
                               << QStringList{"A", "Scene B", "Photo"};
    QTest::newRow("another project's items")
        << "/tmp/Other.folia" << QList<qint32>{12} << QByteArray() << QStringList{"A"};
    QTest::newRow("IDs that name no item are skipped")
        << path << QList<qint32>{-1, 13, 500} << QByteArray() << QStringList{"A", "Loose"};
    // The two extra bytes are half of a qint32, so no whole ID can be read from them. The size is
    // passed because a QByteArray made from the literal alone would end at its first zero byte.
    QTest::newRow("a cut-off ID at the end is dropped")
        << path << QList<qint32>{11} << QByteArray("\x00\x00", 2) << QStringList{"A", "Scene A"};
    QTest::newRow("no items") << path << QList<qint32>{} << QByteArray() << QStringList{"A"};
}

void tst_ReferenceModel::droppedBinderItems()
{
    QFETCH(QString, project);
    QFETCH(QList<qint32>, IDs);
    QFETCH(QByteArray, tail);
    QFETCH(QStringList, result);

    auto binder = makeViewsTestProject();
    FOLReferenceModel model;
    model.setReferences({internal("A", 10)});
    std::unique_ptr<QMimeData> data(binderDragData(project, IDs));
    // The tail is appended to the finished payload, and is empty except in the cut-off case.
    data->setData("application/folianter.node", data->data("application/folianter.node") + tail);

    // Without a project there is nothing to link to.
    QVERIFY(!model.dropMimeData(data.get(), Qt::LinkAction, -1, 0, QModelIndex()));
    model.setProjectModel(binder.get());
    QVERIFY(!model.dropMimeData(data.get(), Qt::MoveAction, -1, 0, QModelIndex()));
    // A result of just A means nothing usable was dropped, and then the drop must report failure.
    QCOMPARE(model.dropMimeData(data.get(), Qt::LinkAction, -1, 0, QModelIndex()), result.size() > 1);
    QCOMPARE(titles(model), result);
    // Starts at 1 because row 0 is the A that was there before. Each new link must lead back,
    // through its ID, to the item whose title it shows.
    for (int row = 1; row < result.size(); ++row) {
        const QModelIndex link = model.index(row);
        QCOMPARE(binder->title(binder->indexForIdentity(model.internalId(link))), result.at(row));
        QCOMPARE(model.url(link), QUrl());
    }
}

void tst_ReferenceModel::loadAndStore()
{
    auto project = makeViewsTestProject();
    const QModelIndex scene = project->indexForIdentity(11);
    project->setReferences(scene, {internal("Loose", 13)});
    project->setProjectReferences({external("Web", QUrl("https://example.org"))});

    FOLReferenceModel model;
    model.setReferences({internal("Kept", 12)});
    // Without a project, loads and stores do nothing.
    model.loadReferences(scene);
    model.storeProjectReferences();
    QCOMPARE(titles(model), QStringList{"Kept"});

    model.setProjectModel(project.get());
    // Setting the project loads nothing by itself; the list stays until a load is asked for.
    QCOMPARE(titles(model), QStringList{"Kept"});
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &FOLReferenceModel::modelChanged);
    model.loadReferences(scene);
    QCOMPARE(titles(model), QStringList{"Loose"});
    model.loadReferences(scene);
    // The second load finds the same references and leaves the model alone, so views get no
    // needless reset. The first one counts as one reset and one change.
    QCOMPARE(reset.count(), 1);
    QCOMPARE(changed.count(), 1);

    model.appendReference(internal("Chapter", 10));
    // An appended reference lives only in the model until it is stored. This has to come before
    // the next load, which replaces the whole list and would drop Chapter.
    model.storeReferences(scene);
    QCOMPARE(project->references(scene).size(), 2);
    QCOMPARE(project->references(scene).at(1).internalId, 10);

    model.loadProjectReferences();
    QCOMPARE(titles(model), QStringList{"Web"});
    model.setTitle(model.index(0), "The web");
    // Created only now, so that the earlier store for the scene is not counted.
    QSignalSpy projectChanged(project.get(), &FOLProjectModel::referencesChanged);
    model.storeProjectReferences();
    QCOMPARE(projectChanged.count(), 1);
    QCOMPARE(project->projectReferences().at(0).title, QStringLiteral("The web"));
}

QTEST_MAIN(tst_ReferenceModel)
#include "tst_referencemodel.moc"
