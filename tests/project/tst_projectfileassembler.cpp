/*
 * Saves small projects after one change at a time and compares the result, byte for byte, with a
 * file written from scratch. The table in edits() supplies the changes; for each row makeProject
 * builds and saves a fresh project, and everyEditReachesTheFile applies the change, saves twice
 * and reopens the folder. The two remaining tests stay in memory and call one assembler
 * repeatedly. After a change, writtenWhole must run while the model stands as the save or snapshot
 * finds it, since later changes alter the reference.
 */
#include "folapplicationoptions.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfileassembler.h"
#include "folprojectfilewriter.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folxmlwriter.h"

#include <QBuffer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace {

// The project file as the writer makes it in one go, the way every save
// made it before parts of it were kept between saves.
QByteArray writtenWhole(FOLProjectModel *model)
{
    // Buffer and writer are new on each call, so nothing from an earlier save can slip into the
    // reference bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    FOLXmlWriter writer(&buffer);
    FOLProjectFileWriter::writeProjectFile(writer, model, model->rootItem());
    return bytes;
}

// Where two files part: the line number and both lines, for a failure.
QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    const QList<QByteArray> a = actual.split('\n');
    const QList<QByteArray> e = expected.split('\n');
    // Running to the longer list catches a file that is merely cut short: with 3 lines against 5,
    // the fourth is compared with the end marker.
    for (int line = 0; line < qMax(a.size(), e.size()); ++line) {
        const QByteArray left = a.value(line, "<end of file>");
        const QByteArray right = e.value(line, "<end of file>");
        // Both lines go in through one arg() call, which fills them in a single pass; chained
        // calls would replace a percent marker inside the first line.
        if (left != right)
            return QStringLiteral("line %1: %2\n expected: %3")
                .arg(line + 1)
                .arg(QString::fromUtf8(left), QString::fromUtf8(right));
    }
    return QStringLiteral("the same");
}

// The walk has no early exit, so the test on found keeps the first match when a title occurs
// twice. A title that an edit has changed can no longer be looked up.
QModelIndex titled(FOLProjectModel *model, const QString &title)
{
    BinderItem *found = nullptr;
    model->forEachItem([&](BinderItem *item) {
        if (!found && item->title == title)
            found = item;
    });
    return found ? model->indexForItem(found) : QModelIndex();
}

BinderItem *itemTitled(FOLProjectModel *model, const QString &title)
{
    return model->itemForIndex(titled(model, title));
}

// Appends a child, or returns an invalid index if the model refuses the row. The row count taken
// before the insertion is also the new item's place: with 2 children present, the new one is row
// 2.
QModelIndex addItem(FOLProjectModel *model, const QModelIndex &parent, const QString &title,
                    BinderItemType type)
{
    const int row = model->rowCount(parent);
    if (!model->insertRows(row, 1, parent))
        return QModelIndex();
    const QModelIndex index = model->index(row, 0, parent);
    model->itemForIndex(index)->type = type;
    model->setTitle(index, title);
    return index;
}

// A change to an item made behind the model's back, then reported to it
// without saying which item: the assembler finds the item by itself.
std::function<void(FOLProjectModel *)> field(const QString &title, std::function<void(BinderItem *)> change)
{
    // Captured by copy, because the function is kept in the static table of edits() and called
    // long after field() has returned.
    return [title, change](FOLProjectModel *model) {
        change(itemTitled(model, title));
        model->markProjectAsModified();
    };
}

struct Edit
{
    const char *name;
    std::function<void(FOLProjectModel *)> make;
};

// Built once, so an index taken by the data function picks the same edit in the test. Rows don't
// build on one another: each gets its own project, with the titles makeProject gives. An entry
// must change the bytes of the file; clearing the keywords of Scene 2 does so only because
// makeProject set one.
const std::vector<Edit> &edits()
{
    static const std::vector<Edit> all{
        // What a writer does through the views.
        {"title", [](FOLProjectModel *m) { m->setTitle(titled(m, "Scene 1"), "The storm"); }},
        {"title edited in the binder",
         [](FOLProjectModel *m) {
             m->setData(titled(m, "Scene 2"), QStringLiteral("Harbour"), Qt::EditRole);
         }},
        {"title with markup and characters XML cannot carry",
         [](FOLProjectModel *m) {
             // Mixes characters that need escaping with a control character that XML 1.0 forbids
             // and a line break. The space after \x01 ends the hex escape; without it the d would
             // be read as a further digit.
             m->setTitle(titled(m, "Scene 1"), QStringLiteral("A <b> & \"c\"\x01 d\nsecond line"));
         }},
        {"label", [](FOLProjectModel *m) { m->setLabelID(titled(m, "Scene 1"), 1); }},
        {"status", [](FOLProjectModel *m) { m->setStatusID(titled(m, "Deepest scene"), 3); }},
        {"synopsis", [](FOLProjectModel *m) { m->setSynopsis(titled(m, "Scene 2"), "They meet."); }},
        {"keyword",
         [](FOLProjectModel *m) {
             m->setKeywordTitles(titled(m, "Scene 1"), {"Storm", "Night"});
         }},
        {"include in compile",
         [](FOLProjectModel *m) { m->setIncludeInCompile(titled(m, "Scene 1"), false); }},
        {"page break before",
         [](FOLProjectModel *m) { m->setBreakBeforeParagraph(titled(m, "Part"), true); }},
        {"compile as is", [](FOLProjectModel *m) { m->setCompileAsIs(titled(m, "Opening"), true); }},
        {"text mode", [](FOLProjectModel *m) { m->setTextMode(titled(m, "Scene 2"), "Script"); }},
        {"target count", [](FOLProjectModel *m) { m->setTargetCount(titled(m, "Scene 1"), 1500); }},
        {"target unit",
         [](FOLProjectModel *m) { m->setTargetType(titled(m, "Scene 1"), TargetType::Characters); }},
        {"references",
         [](FOLProjectModel *m) {
             FOLReference reference;
             reference.title = "Map";
             reference.setUrl(QUrl("https://example.org/map"));
             m->setReferences(titled(m, "Scene 2"), {reference});
         }},
        {"type", [](FOLProjectModel *m) { m->setType(titled(m, "Scene 2"), BinderItemType::Folder); }},
        {"image scale", [](FOLProjectModel *m) { m->setImageScaleFactor(titled(m, "Picture"), 1.5); }},
        {"image rotation",
         [](FOLProjectModel *m) { m->setImageRotation(titled(m, "Picture"), ImageRotation::Rotate180); }},
        {"image proportions",
         [](FOLProjectModel *m) { m->setImageScalesProportionally(titled(m, "Picture"), false); }},
        {"favourite", [](FOLProjectModel *m) { m->setFavorite(titled(m, "Scene 2"), true); }},
        {"template folder", [](FOLProjectModel *m) { m->setTemplateFolder(titled(m, "Part")); }},
        {"moved among its siblings",
         [](FOLProjectModel *m) { m->moveIndexes(titled(m, "Chapter"), {titled(m, "Scene 2")}, 0); }},
        {"moved deeper",
         [](FOLProjectModel *m) { m->moveIndexes(titled(m, "Deep"), {titled(m, "Scene 1")}, 0); }},
        {"moved up with its children",
         [](FOLProjectModel *m) { m->moveIndexes(m->draftFolderIndex(), {titled(m, "Part")}, 0); }},
        {"moved to the Trash", [](FOLProjectModel *m) { m->moveToTrash({titled(m, "Scene 1")}); }},
        {"new item", [](FOLProjectModel *m) { m->insertRows(1, 1, titled(m, "Chapter")); }},
        {"new label list",
         [](FOLProjectModel *m) {
             // Adds to a copy of the present list, so existing labels stay. No item is given the
             // new label, yet it must reach the file.
             QList<Label> labels = m->labels();
             labels << Label(7, "Flashback", QColor(10, 20, 30));
             m->setLabels(labels);
         }},
        // Every other field the file holds.
        {"file extension", field("Picture", [](BinderItem *i) { i->fileExtension = "jpeg"; })},
        {"synopsis picture shown", field("Scene 1", [](BinderItem *i) { i->showSynopsisImage = true; })},
        {"card picture extension",
         field("Scene 1", [](BinderItem *i) { i->indexCardImageFileExtension = "png"; })},
        {"title prefix ignored",
         field("Scene 1", [](BinderItem *i) { i->ignoresTitlePrefixAndSuffix = true; })},
        {"icon", field("Part", [](BinderItem *i) { i->iconFileName = "flag.png"; })},
        {"external program",
         field("Paper", [](BinderItem *i) { i->preferredExternalApplication = "/usr/bin/x"; })},
        {"custom metadata", field("Scene 2", [](BinderItem *i) { i->customMetaData.insert("POV", "Anna"); })},
        {"text selection", field("Scene 1", [](BinderItem *i) { i->textSelection = qMakePair(4, 2); })},
        {"typing attributes",
         field("Scene 1", [](BinderItem *i) { i->typingAttributesRTFData = "{\\rtf1 }"; })},
        {"target notice", field("Scene 1", [](BinderItem *i) { i->targetNotify = true; })},
        {"PDF page", field("Paper", [](BinderItem *i) { i->currentPDFPage = 12; })},
        {"web address", field("Page", [](BinderItem *i) { i->originalURL = "https://example.org/"; })},
        {"keyword list", field("Scene 2", [](BinderItem *i) { i->keywordIDs.clear(); })},
        {"created", field("Scene 1", [](BinderItem *i) { i->created = i->created.addDays(-1); })},
        {"modified a second later",
         field("Scene 1", [](BinderItem *i) { i->modified = i->modified.addSecs(1); })},
        {"modified, the same moment in UTC",
         field("Scene 1", [](BinderItem *i) { i->modified = i->modified.toUTC().addSecs(3600); })},
    };
    return all;
}

} // namespace

// The project file a save writes is, byte for byte, what the writer makes of
// the whole project, whatever changed since the last save and however: the
// parts kept from the last save never stand in for an item that changed.
class tst_ProjectFileAssembler : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyEditReachesTheFile_data();
    void everyEditReachesTheFile();
    void aBinderWithoutItems();
    void aSnapshotWritesWhatItFound();

private:
    // Saved once: Draft > Opening, Chapter > (Scene 1, Scene 2, Part > Deep >
    // Deepest scene); Research > Picture, Paper, Page; all made long ago.
    std::unique_ptr<FOLProjectModel> makeProject(const QString &path);

    // Members are destroyed in reverse order, so the format object goes first and the directory is
    // removed after it.
    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
};

void tst_ProjectFileAssembler::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    // The expected bytes are taken before the save, so a save that gave items new titles would no
    // longer match; one row inserts an item without setting its title.
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
}

// Opens a path that nothing has created before, which yields a project that already has draft and
// research folders and an item 3, then fills and saves it. Null means that opening or saving
// failed; the caller must check.
std::unique_ptr<FOLProjectModel> tst_ProjectFileAssembler::makeProject(const QString &path)
{
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return model;
    model->setTitle(model->indexForIdentity(3), "Opening");
    // The indexes of Chapter, Part and Deep stay usable while the tree grows, because addItem
    // appends and no later item is put in front of them.
    const QModelIndex chapter =
        addItem(model.get(), model->draftFolderIndex(), "Chapter", BinderItemType::Folder);
    addItem(model.get(), chapter, "Scene 1", BinderItemType::Text);
    addItem(model.get(), chapter, "Scene 2", BinderItemType::Text);
    const QModelIndex part = addItem(model.get(), chapter, "Part", BinderItemType::Folder);
    const QModelIndex deep = addItem(model.get(), part, "Deep", BinderItemType::Folder);
    addItem(model.get(), deep, "Deepest scene", BinderItemType::Text);
    addItem(model.get(), model->researchFolderIndex(), "Picture", BinderItemType::Image);
    addItem(model.get(), model->researchFolderIndex(), "Paper", BinderItemType::PDF);
    addItem(model.get(), model->researchFolderIndex(), "Page", BinderItemType::WebArchive);
    model->setKeywordTitles(titled(model.get(), "Scene 2"), {"Rain"});
    // Long ago, so that an edit that only touches an item shows in its date.
    const QDateTime longAgo(QDate(2020, 3, 4), QTime(5, 6, 7), Qt::LocalTime);
    // Comes after the calls that build the tree, as any of them may set a date. The items are
    // written directly, so the model must be told before the save.
    model->forEachItem([&](BinderItem *item) {
        item->created = longAgo;
        item->modified = longAgo;
    });
    model->markProjectAsModified();
    if (!model->save())
        model.reset();
    m_format.waitForBackgroundWrites();
    return model;
}

void tst_ProjectFileAssembler::everyEditReachesTheFile_data()
{
    QTest::addColumn<int>("edit");
    for (int e = 0; e < int(edits().size()); ++e)
        QTest::newRow(edits()[e].name) << e;
}

void tst_ProjectFileAssembler::everyEditReachesTheFile()
{
    QFETCH(int, edit);
    const QString path = m_dir.filePath(QStringLiteral("Edit%1.folia").arg(edit));
    auto model = makeProject(path);
    QVERIFY(model);
    const QString fileName = path + "/project.foliax";
    // A file that can't be opened gives a text no project file equals, so the comparison fails
    // instead of matching empty bytes.
    auto onDisk = [&] {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    };
    // Settles that the first save already matches, and keeps the bytes that later prove the edit
    // changed something.
    const QByteArray before = writtenWhole(model.get());
    QVERIFY2(onDisk() == before, qPrintable(firstDifference(onDisk(), before)));

    edits()[edit].make(model.get());
    const QByteArray expected = writtenWhole(model.get());
    // Without this, an edit that leaves the file as it was would pass even if the save missed it.
    QVERIFY2(expected != before, "the edit changed nothing the file holds");
    QVERIFY(model->isModified());
    // As Ctrl+S saves: the file is made and written in the background.
    QSignalSpy finished(model.get(), &FOLProjectModel::saveFinished);
    model->saveInBackground(false);
    // The signal may have come before saveInBackground returned. wait() sees only later signals,
    // so without the count it would run into its 60 second limit.
    QVERIFY(finished.count() == 1 || finished.wait(60000));
    QCOMPARE(finished.first().first().toBool(), true);
    QVERIFY(!model->isModified());
    QVERIFY2(onDisk() == expected, qPrintable(firstDifference(onDisk(), expected)));

    // A second save after another change starts from what the first kept.
    model->setTitle(titled(model.get(), "Deepest scene"), "Last scene");
    // No edit in the table renames or removes the scene changed here. It lies at the bottom of the
    // tree, so anything kept for the folders above it is tested too.
    const QByteArray again = writtenWhole(model.get());
    QVERIFY(model->save());
    QVERIFY2(onDisk() == again, qPrintable(firstDifference(onDisk(), again)));
    // Another format object opens the folder below, so the writes of this one must be over first.
    m_format.waitForBackgroundWrites();

    // Read back, the project is the one that was saved.
    model.reset();
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> reopened(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY2(reopened, qPrintable(format.lastError()));
    const QByteArray read = writtenWhole(reopened.get());
    QVERIFY2(read == again, qPrintable(firstDifference(read, again)));
}

// No item at all: the binder stays an empty element, and items added later
// are written where it stood.
void tst_ProjectFileAssembler::aBinderWithoutItems()
{
    FOLProjectModel model(m_dir.filePath("Empty.folia"), nullptr);
    FOLProjectFileAssembler assembler;
    QByteArray expected = writtenWhole(&model);
    // Makes sure the start is the self-closing form, which has no end tag to put items in front
    // of; the first item has to open it up.
    QVERIFY(expected.contains("<Binder/>"));
    QByteArray assembled = assembler.projectFile(&model);
    QVERIFY2(assembled == expected, qPrintable(firstDifference(assembled, expected)));

    // The constructor links the items into the tree past the model, which is told nothing; the
    // assembler has to find them.
    auto *draft = new BinderItem(0, model.rootItem());
    draft->type = BinderItemType::DraftFolder;
    new BinderItem(1, draft);
    expected = writtenWhole(&model);
    assembled = assembler.projectFile(&model);
    QVERIFY2(assembled == expected, qPrintable(firstDifference(assembled, expected)));
}

// A snapshot is made into bytes later, in the background, while the project
// goes on changing and the next snapshot may be taken: each writes the
// project as it was when it was taken, in whatever order they are made.
void tst_ProjectFileAssembler::aSnapshotWritesWhatItFound()
{
    FOLProjectModel model(m_dir.filePath("Snapshots.folia"), nullptr);
    auto *draft = new BinderItem(0, model.rootItem());
    draft->type = BinderItemType::DraftFolder;
    auto *chapter = new BinderItem(1, draft);
    chapter->type = BinderItemType::Folder;
    auto *scene = new BinderItem(2, chapter);
    scene->title = "First";
    FOLProjectFileAssembler assembler;
    // Matters beyond the comparison: the assembler now starts from a state with the title First,
    // which must not show up in either snapshot.
    QCOMPARE(assembler.projectFile(&model), writtenWhole(&model));

    scene->title = "Second";
    const QByteArray second = writtenWhole(&model);
    const auto takenSecond = assembler.take(&model);
    scene->title = "Third";
    auto *moved = new BinderItem(3, draft);
    moved->title = "New";
    const QByteArray third = writtenWhole(&model);
    // Taken while the earlier snapshot is still waiting, so two are open at once and neither may
    // overwrite the other.
    const auto takenThird = assembler.take(&model);

    // Made newest first, the order in which parts of the third state could most easily leak into
    // the second.
    const QByteArray madeThird = assembler.assemble(*takenThird);
    const QByteArray madeSecond = assembler.assemble(*takenSecond);
    QVERIFY2(madeSecond == second, qPrintable(firstDifference(madeSecond, second)));
    QVERIFY2(madeThird == third, qPrintable(firstDifference(madeThird, third)));
    QVERIFY(!madeSecond.contains("Third") && madeThird.contains("Third"));
}

QTEST_MAIN(tst_ProjectFileAssembler)
#include "tst_projectfileassembler.moc"
