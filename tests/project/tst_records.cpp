/*
 * Unit tests for the small record types a project is made of: binder items, references, labels,
 * statuses, snapshots, collections, keywords, targets and template details. Each slot builds its
 * own records, so no case relies on records left by another. Most cases pin constructor defaults
 * and the side effects of setters. Comparison operators are checked through a table instead:
 * equality_data() fills the rows and equality() runs once for each of them.
 */
#include "binderitem.h"
#include "documentlinks.h"
#include "drafttarget.h"
#include "folcollectionmetadata.h"
#include "folreference.h"
#include "folsnapshotinfo.h"
#include "keyword.h"
#include "label.h"
#include "metadatafield.h"
#include "sessiontarget.h"
#include "status.h"
#include "templateinfo.h"

#include <QPixmap>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimeZone>

#include <functional>
#include <memory>

// Qt Test finds the cases through the meta-object, so a new case must be declared under private
// slots to run. The _data suffix is what ties equality_data() to equality(); it is not run as a
// case itself.
class tst_Records : public QObject
{
    Q_OBJECT
private slots:
    void newItemDefaults();
    void itemPlacement();
    void deepSubtreeDeletes();
    void touchItemDropsCachedPicture();
    void equality_data();
    void equality();
    void snapshotEqualityAcrossTimeZones();
    void snapshotInVariant();
    void referenceKinds();
    void labelColours();
    void collectionIdentity();
    void collectionColoursAreOpaque();
    void targetDefaults();
    void templateInfo();
};

void tst_Records::newItemDefaults()
{
    BinderItem item(7, nullptr);
    QCOMPARE(item.ID, 7);
    QVERIFY(!item.parent);
    QCOMPARE(item.type, BinderItemType::Text);
    QCOMPARE(item.labelID, -1);
    QCOMPARE(item.statusID, -1);
    QCOMPARE(item.targetCount, 0);
    QCOMPARE(item.targetType, TargetType::Words);
    QVERIFY(item.includeInCompile);
    QVERIFY(!item.breakBeforeParagraph);
    QVERIFY(!item.compileAsIs);
    QCOMPARE(item.imageScaleFactor, 1.0);
    QVERIFY(item.imageScalesProportionally);
    QCOMPARE(item.imageRotation, ImageRotation::None);
    QCOMPARE(item.currentPDFPage, 1);
    QCOMPARE(item.textSelection, qMakePair(0, 0));
    QVERIFY(item.created.isValid());
    // Exact equality holds only if both dates come from one reading of the clock, since two
    // readings could be a millisecond apart.
    QCOMPARE(item.modified, item.created);
    QVERIFY(item.snapshotDate.isNull());
    // The counts start at -1, a value no real text can give, which keeps them distinct from the
    // count of an empty text.
    QCOMPARE(item.wordCount, -1);
    QCOMPARE(item.characterCount, -1);
    QCOMPARE(item.sessionWordBase, -1);
    QCOMPARE(item.sessionCharacterBase, -1);
    QVERIFY(!item.textDocument && !item.notesDocument && !item.synopsisDocument && !item.imageCache);
    QVERIFY(!item.hasTextFile && !item.hasNotesFile && !item.hasSynopsisFile);
    QVERIFY(!item.isFavorite && !item.isTemplateFolder);
}

// Covers the optional third constructor argument, the row at which a new child enters its parent's
// list.
void tst_Records::itemPlacement()
{
    BinderItem root(-1, nullptr);
    auto *a = new BinderItem(0, &root);
    auto *b = new BinderItem(1, &root);
    auto *c = new BinderItem(2, &root, 1);
    auto *d = new BinderItem(3, &root, 99); // past the end appends
    // Traced: a and b append to give a, b; c at row 1 pushes b along to give a, c, b; row 99
    // exceeds the list, so d lands last, at row 3.
    QCOMPARE(root.children, (QList<BinderItem *>{a, c, b, d}));
    QCOMPARE(c->parent, &root);
    QCOMPARE(c->row(), 1);
    QCOMPARE(d->row(), 3);
}

void tst_Records::deepSubtreeDeletes()
{
    // A damaged project file can nest items far deeper than any stack: a
    // small stack shows a recursive deletion at a modest depth.
    std::unique_ptr<QThread> thread(QThread::create([] {
        auto *root = new BinderItem(-1, nullptr);
        BinderItem *parent = root;
        // Each new item becomes the parent of the next, giving a single chain 100000 levels deep.
        // With 262144 bytes of stack that leaves under 3 bytes a level, so deletion that recursed
        // once per level could not finish.
        for (int depth = 0; depth < 100000; ++depth)
            parent = new BinderItem(depth, parent);
        delete root;
    }));
    // The stack size only takes effect if set before start(). An overflow would end the whole test
    // program rather than fail one check.
    thread->setStackSize(256 * 1024);
    thread->start();
    // The wait is capped at a minute so that a very slow or stuck deletion fails the case instead
    // of hanging the run.
    QVERIFY(thread->wait(60000));
}

void tst_Records::touchItemDropsCachedPicture()
{
    BinderItem item(1, nullptr);
    // A date far in the past makes the later "greater than" check independent of clock resolution.
    item.modified = QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    // The pixmap is empty, but the pointer is not null, and that is all the check needs. It is not
    // deleted here because touchItem() is expected to drop it.
    item.imageCache = new QPixmap();
    touchItem(&item);
    QVERIFY(!item.imageCache);
    QVERIFY(item.modified > QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    // There is nothing to verify afterwards: the case passes if a null item is tolerated without a
    // crash.
    touchItem(nullptr);
}

// Each row builds two records and says whether they must compare equal.
using Comparison = std::function<bool()>;
// Needed for a std::function to be stored in a test table column and fetched back by type.
Q_DECLARE_METATYPE(Comparison)

void tst_Records::equality_data()
{
    // A row holds a function rather than two values, so one table can serve record types that
    // share no base. The column names must match the variables fetched in equality().
    QTest::addColumn<Comparison>("compare");
    QTest::addColumn<bool>("equal");

    const QUrl web(QStringLiteral("https://example.org/a"));
    auto reference = [](const QString &title, const QUrl &url, int id) {
        FOLReference r;
        r.title = title;
        r.url = url;
        r.internalId = id;
        return r;
    };
    // The rows run after this function has returned, so the lambdas capture by value; capturing
    // these locals by reference would leave them dangling.
    QTest::newRow("reference: same fields")
        << Comparison([=] { return reference("a", web, -1) == reference("a", web, -1); }) << true;
    QTest::newRow("reference: title differs")
        << Comparison([=] { return reference("a", web, -1) == reference("b", web, -1); }) << false;
    // Both URLs are empty, so the internal ID is the only difference that can decide the result.
    QTest::newRow("reference: internal ID differs")
        << Comparison([=] { return reference("a", QUrl(), 3) == reference("a", QUrl(), 4); }) << false;
    QTest::newRow("reference: URL differs") << Comparison([=] {
        return reference("a", web, -1) == reference("a", QUrl("https://example.org/b"), -1);
    }) << false;

    QTest::newRow("label: colour differs")
        << Comparison([] { return Label(1, "Red", Qt::red) == Label(1, "Red", Qt::blue); }) << false;
    QTest::newRow("label: same fields")
        << Comparison([] { return Label(1, "Red", Qt::red) == Label(1, "Red", Qt::red); }) << true;
    QTest::newRow("status: title differs")
        << Comparison([] { return Status(1, "To Do") == Status(1, "Done"); }) << false;

    const QDateTime when(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    // One side links characters 0 and 4 to item 12 and the other has no links, yet they must be
    // equal. Snapshot equality therefore cannot be used to detect changed links.
    QTest::newRow("snapshot: links are not compared") << Comparison([=] {
        DocumentLinks links;
        links.links.insert(qMakePair(0, 4), 12);
        return FOLSnapshotInfo("s", when, links) == FOLSnapshotInfo("s", when);
    }) << true;
    QTest::newRow("snapshot: title differs")
        << Comparison([=] { return FOLSnapshotInfo("s", when) == FOLSnapshotInfo("t", when); }) << false;
    QTest::newRow("snapshot: one second apart")
        << Comparison([=] { return FOLSnapshotInfo("s", when) == FOLSnapshotInfo("s", when.addSecs(1)); })
        << false;
    QTest::newRow("snapshot: both new")
        << Comparison([] { return FOLSnapshotInfo() == FOLSnapshotInfo(); }) << true;

    QTest::newRow("links: range differs") << Comparison([] {
        DocumentLinks a, b;
        a.links.insert(qMakePair(0, 4), 12);
        b.links.insert(qMakePair(0, 5), 12);
        return a == b;
    }) << false;

    // The second record is a copy because separately built collections may differ in more than the
    // field under test, such as a generated ID.
    QTest::newRow("collection: binder IDs differ") << Comparison([] {
        FOLCollectionMetaData a(CollectionType::Arbitrary, "{x}", Qt::red);
        FOLCollectionMetaData b = a;
        b.binderIDs << 4;
        return a == b;
    }) << false;
    QTest::newRow("collection: copy") << Comparison([] {
        FOLCollectionMetaData a(CollectionType::SavedSearch);
        a.searchText = "storm";
        FOLCollectionMetaData b = a;
        return a == b;
    }) << true;

    QTest::newRow("keyword: children differ") << Comparison([] {
        Keyword a(1, -1, "plot", Qt::red), b = a;
        b.childIDs << 2;
        return a == b;
    }) << false;

    QTest::newRow("template: custom image differs") << Comparison([] {
        TemplateInfo a, b;
        // A new QImage has undefined pixels, so it is filled before use.
        QImage image(2, 2, QImage::Format_ARGB32);
        image.fill(Qt::red);
        b.setCustomImage(image);
        return a == b;
    }) << false;
}

void tst_Records::equality()
{
    QFETCH(Comparison, compare);
    QFETCH(bool, equal);
    QCOMPARE(compare(), equal);
}

void tst_Records::snapshotEqualityAcrossTimeZones()
{
    const QDateTime utc(QDate(2024, 3, 10), QTime(22, 30, 15), Qt::UTC);
    const QDateTime tokyo(QDate(2024, 3, 11), QTime(7, 30, 15), QTimeZone("Asia/Tokyo"));
    const QDateTime plusTwo(QDate(2024, 3, 11), QTime(0, 30, 15), Qt::OffsetFromUTC, 2 * 3600);
    // Guards the checks below: without time zone data on the system, the date would be invalid.
    QVERIFY(tokyo.isValid());
    // All three dates name one moment: 22:30:15 UTC on the 10th is 07:30:15 on the 11th in Tokyo
    // (+9) and 00:30:15 at +2.
    QVERIFY(FOLSnapshotInfo("Draft 1", utc) == FOLSnapshotInfo("Draft 1", tokyo));
    QVERIFY(FOLSnapshotInfo("Draft 1", plusTwo) == FOLSnapshotInfo("Draft 1", utc.toLocalTime()));
    QVERIFY(FOLSnapshotInfo("Draft 1", tokyo) != FOLSnapshotInfo("Draft 1", tokyo.addSecs(3600).toUTC()));
}

void tst_Records::snapshotInVariant()
{
    // Registration must come first, since the lookup by name below finds only registered types.
    FOLSnapshotInfo::registerMetaType();
    QVERIFY(QMetaType::type("FOLSnapshotInfo") != QMetaType::UnknownType);
    const FOLSnapshotInfo snapshot("Before the rewrite", QDateTime(QDate(2024, 1, 2), QTime(3, 4), Qt::UTC));
    const QVariant value = QVariant::fromValue(snapshot);
    QCOMPARE(value.value<FOLSnapshotInfo>(), snapshot);
    QCOMPARE(value.value<FOLSnapshotInfo>().title(), QStringLiteral("Before the rewrite"));
}

// A reference points either to a URL or to a binder item: setting one is expected to clear the
// other, with -1 standing for no item.
void tst_Records::referenceKinds()
{
    FOLReference reference;
    QVERIFY(reference.title.isEmpty());
    QVERIFY(reference.url.isEmpty());
    QCOMPARE(reference.internalId, -1);

    reference.setUrl(QUrl("file:///home/writer/notes.txt"));
    reference.setInternalId(42);
    QCOMPARE(reference.internalId, 42);
    QVERIFY(reference.url.isEmpty());
    QVERIFY(reference.isInternal());

    reference.setUrl(QUrl("https://example.org"));
    QCOMPARE(reference.internalId, -1);
    QCOMPARE(reference.url, QUrl("https://example.org"));
}

void tst_Records::labelColours()
{
    // With ID -1 an invalid colour is kept, whereas the loop below expects an ordinary ID to get a
    // valid, opaque one in its place.
    const Label none(-1, "No Label", QColor());
    QVERIFY(!none.color.isValid());

    const Label kept(2, "Scene", QColor(1, 2, 3));
    QCOMPARE(kept.color, QColor(1, 2, 3));

    // Repeated because a single generated colour could pass by luck.
    for (int i = 0; i < 20; ++i) {
        const Label random(3, "Chapter", QColor());
        QVERIFY(random.color.isValid());
        QCOMPARE(random.color.alpha(), 255);
    }

    // Unlike the explicit "No Label" above, a default-built label has a valid colour although its
    // ID is also -1.
    const Label made;
    QCOMPARE(made.ID, -1);
    QVERIFY(made.title.isEmpty());
    QVERIFY(made.color.isValid());
}

void tst_Records::collectionIdentity()
{
    static const QRegularExpression braced(
        "^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$");
    const FOLCollectionMetaData fresh(CollectionType::RecentSearch);
    QVERIFY2(braced.match(fresh.ID).hasMatch(), qPrintable(fresh.ID));
    // 32 hex digits, 4 hyphens and 2 braces make 38.
    QCOMPARE(fresh.ID.size(), 38);
    QVERIFY(FOLCollectionMetaData().ID != fresh.ID);
    QCOMPARE(fresh.type, CollectionType::RecentSearch);
    QVERIFY(fresh.title.isEmpty() && fresh.searchText.isEmpty() && fresh.binderIDs.isEmpty());
    QCOMPARE(fresh.searchOperator, SearchOperator::Exact);
    QCOMPARE(fresh.searchType, SearchType::All);
    QCOMPARE(fresh.searchScope, SearchScope::All);
    QCOMPARE(fresh.compileSetting, CollectionCompileSetting::All);
    QVERIFY(!fresh.caseSensitive);

    const FOLCollectionMetaData kept(CollectionType::Arbitrary, "my-id", QColor(10, 20, 30));
    // A supplied ID is kept as given, even when it lacks the braced form of generated ones.
    QCOMPARE(kept.ID, QStringLiteral("my-id"));
    QCOMPARE(kept.color, QColor(10, 20, 30));
    QVERIFY(braced.match(newUuidText()).hasMatch());
}

void tst_Records::collectionColoursAreOpaque()
{
    for (int i = 0; i < 20; ++i) {
        const QColor color = FOLCollectionMetaData(CollectionType::Binder).color;
        QVERIFY(color.isValid());
        QCOMPARE(color.alpha(), 255);
        // Every channel must stay below 255, which rules out white and any fully saturated
        // channel.
        QVERIFY(color.red() < 255 && color.green() < 255 && color.blue() < 255);
    }
}

void tst_Records::targetDefaults()
{
    const DraftTarget draft;
    QCOMPARE(draft.count, 0);
    QCOMPARE(draft.type, ProjectTargetType::Words);
    QVERIFY(!draft.countIncludedOnly && !draft.currentCompileGroupOnly);
    const SessionTarget session;
    QCOMPARE(session.count, 0);
    QCOMPARE(session.type, ProjectTargetType::Words);
    QVERIFY(!session.countDraftOnly && !session.allowNegatives);
    // The two numberings differ, and files rely on both.
    QCOMPARE(int(ProjectTargetType::Characters), 0);
    // Stored 0 means characters here but words in TargetType, so casting a number from one enum to
    // the other would swap the unit.
    QCOMPARE(int(ProjectTargetType::Words), 1);
    QCOMPARE(int(TargetType::Words), 0);
    QCOMPARE(int(TargetType::Characters), 1);
    QCOMPARE(MetaDataField().wraps, false);
}

void tst_Records::templateInfo()
{
    TemplateInfo info;
    QCOMPARE(info.version(), QStringLiteral("1.0"));
    QCOMPARE(info.imageName(), QStringLiteral("TemplateBlank"));
    QVERIFY(info.category().isEmpty());

    info.setCategory("Poetry");
    QCOMPARE(info.category(), QStringLiteral("Poetry"));
    // Matching is case sensitive, and an unknown category clears the earlier "Poetry" instead of
    // leaving it in place.
    info.setCategory("poetry");
    QVERIFY(info.category().isEmpty());
    info.setCategory("Misc");
    QVERIFY(info.category().isEmpty());

    QImage custom(4, 4, QImage::Format_ARGB32);
    custom.fill(Qt::blue);
    info.setCustomImage(custom);
    // An unknown icon name empties the name but leaves the custom image in use. A known name, set
    // next, discards the custom image, so the order of these calls matters.
    info.setImageName("NoSuchIcon");
    QVERIFY(info.imageName().isEmpty());
    QCOMPARE(info.image(), custom);
    info.setImageName("TemplateNovel");
    QCOMPARE(info.imageName(), QStringLiteral("TemplateNovel"));
    QVERIFY(info.customImage().isNull());

    // These totals are fixed, so adding or removing a category or icon means updating them.
    QCOMPARE(TemplateInfo::templateCategories().size(), 6);
    QCOMPARE(TemplateInfo::templateIconNames().size(), 17);
}

// Supplies main() and the application object that pixmaps require. The moc include below it is
// needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_MAIN(tst_Records)
#include "tst_records.moc"
