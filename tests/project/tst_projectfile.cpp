/*
 * Tests that a project model survives being written as XML and read back, that incomplete
 * documents are read with defaults, and that broken ones are refused. Helpers in the unnamed
 * namespace run the round trip through memory buffers: a model is filled by hand or parsed from a
 * literal, written, read again and compared, or its bytes are compared with an earlier save. A
 * model that is to be written needs its item tree first, because collections, favourites, links
 * and the template folder refer to items by identity. Later tests turn to failing devices,
 * documents of extreme depth or size, and the nesting limit that model and reader share.
 */
#include "binderitem.h"
#include "binderitemcompare.h"
#include "folkeywordmodel.h"
#include "folnestinglimit.h"
#include "folprojectfilereader.h"
#include "folprojectfilewriter.h"
#include "folprojectmodel.h"
#include "folxmlreader.h"
#include "folxmlwriter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

using ModelPointer = std::unique_ptr<FOLProjectModel>;

// A device that accepts nothing, as a full disk does.
class FullDevice : public QIODevice
{
protected:
    qint64 readData(char *, qint64) override { return -1; }
    // QIODevice takes -1 as an error, so every write that reaches this device fails at once
    // instead of being cut short.
    qint64 writeData(const char *, qint64) override { return -1; }
};

// Writes the model into memory and hands back the bytes. The outcome of the write goes to ok when
// a caller passes it; a caller that leaves it out learns of a failure just from the bytes. They
// are taken while the writer still exists, so whatever writeProjectFile has not yet handed to the
// buffer when it returns would be missing here.
QByteArray writeProject(FOLProjectModel *model, bool *ok = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FOLXmlWriter writer(&buffer);
    const bool written = FOLProjectFileWriter::writeProjectFile(writer, model, model->rootItem());
    if (ok)
        *ok = written;
    return buffer.data();
}

// Gives the model to the caller, or a null pointer when the document is refused. The reason is
// lost on this path; readError reads the same bytes to get it.
ModelPointer readProject(const QByteArray &xml, const QDir &folder = QDir(QStringLiteral("/nonexistent")))
{
    // QBuffer needs an array it could write to, so it works on a local copy. The copy is declared
    // before the buffer and therefore outlives it.
    QByteArray data = xml;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return ModelPointer(FOLProjectFileReader::readProjectModel(&buffer, folder, nullptr));
}

// The reader's error text for a document that fails; empty when it reads.
QString readError(const QByteArray &xml)
{
    QByteArray data = xml;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The reader is made here rather than inside the static readProjectModel, so that its error
    // string can still be asked for after the failure.
    FOLXmlReader reader(&buffer);
    FOLProjectModel model(QStringLiteral("/nonexistent"), nullptr);
    FOLProjectFileReader fileReader(reader);
    if (fileReader.readProjectXml(&model, model.rootItem()))
        return QString();
    // A refusal that leaves no error text still returns a message. An empty result therefore means
    // success and nothing else, which failingReads depends on.
    return reader.errorString().isEmpty() ? QStringLiteral("failed without an error") : reader.errorString();
}

// Builds an item directly in the tree, past the checks that the model's own insertRows makes.
// deepestTreesOpenAgain uses this to get a tree deeper than the model allows.
BinderItem *addItem(BinderItem *parent, int id, BinderItemType type, const QString &title)
{
    auto *item = new BinderItem(id, parent);
    item->type = type;
    item->title = title;
    const QDateTime now = QDateTime::currentDateTime();
    // Rounds down to a whole second: at 10:15:30.250 it takes off 250 ms and stores 10:15:30.000.
    // Dates in the XML have no fraction, so a leftover one would make the item differ after
    // reading.
    item->created = item->modified = now.addMSecs(-now.time().msec());
    return item;
}

// Three root folders and a few items, as every project has.
void addStandardTree(FOLProjectModel *model)
{
    // The identities are fixed because tests name them: 0, 1 and 2 are the root folders, 3 lies in
    // the draft, and 4 and 5 lie in 3. The order counts too, as tests take the draft and research
    // folders as children 0 and 1 of the root.
    BinderItem *root = model->rootItem();
    BinderItem *draft = addItem(root, 0, BinderItemType::DraftFolder, QStringLiteral("Draft"));
    addItem(root, 1, BinderItemType::ResearchFolder, QStringLiteral("Research"));
    addItem(root, 2, BinderItemType::TrashFolder, QStringLiteral("Trash"));
    BinderItem *part = addItem(draft, 3, BinderItemType::Folder, QStringLiteral("Part One"));
    addItem(part, 4, BinderItemType::Text, QStringLiteral("Opening"));
    addItem(part, 5, BinderItemType::Text, QStringLiteral("Storm"));
}

QByteArray project(const char *afterBinder, const char *items = "<BinderItem ID='0' Type='DraftFolder'/>"
                                                                "<BinderItem ID='1' Type='ResearchFolder'/>"
                                                                "<BinderItem ID='2' Type='TrashFolder'/>")
{
    return QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<FolianterProject Template='No' Version='1.0'>"
                      "<Binder>") +
           items + "</Binder>" + afterBinder + "</FolianterProject>\n";
}

// Lists the direct children of the root element in document order, without anything nested inside
// them.
QStringList rootSections(const QByteArray &xml)
{
    QStringList names;
    QXmlStreamReader reader(xml);
    // Steps into the root element; the loop then visits its children and ends at the root's end
    // tag.
    reader.readNextStartElement();
    while (reader.readNextStartElement()) {
        names << reader.name().toString();
        // Without the skip the next call would go down into the section, and a Title inside
        // LabelSettings would be listed as if it were a section.
        reader.skipCurrentElement();
    }
    return names;
}

// Flattens the keyword tree into lines that can be compared as a list. A keyword comes first and
// its children follow directly, so a changed order, parent, title or colour makes the lists
// differ. QColor(0, 128, 255), for example, is printed as #0080ff, and a top-level keyword has the
// parent -1.
QStringList keywordTree(const FOLKeywordModel *keywords, const QModelIndex &parent = QModelIndex())
{
    QStringList lines;
    for (int row = 0; row < keywords->rowCount(parent); ++row) {
        const QModelIndex index = keywords->index(row, 0, parent);
        lines << QStringLiteral("%1 %2 %3 under %4")
                     .arg(index.internalId())
                     .arg(keywords->title(index), keywords->color(index).name())
                     .arg(parent.isValid() ? int(parent.internalId()) : -1);
        lines += keywordTree(keywords, index);
    }
    return lines;
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself:
// it runs before the slot of the same name and fills the table from which that test fetches one
// row per run.
class tst_ProjectFile : public QObject
{
    Q_OBJECT
private slots:
    void everythingSurvivesWriteAndRead();
    void storedFormIsKept();
    void savesSettleAtOnce_data();
    void savesSettleAtOnce();
    void minimalProjectHasFewSections();
    void partialSections();
    void openedProjectIsNotModified();
    void tolerantReading_data();
    void tolerantReading();
    void failingReads_data();
    void failingReads();
    void printSettings();
    void failedWriteIsReported();
    void hostileInput_data();
    void hostileInput();
    void deepestTreesOpenAgain();
    void largeTextValue();
};

// Fills every kind of section the model offers here, writes it, reads it and compares part by
// part. The values are picked to differ from what a reader falls back to, so that a lost value
// shows up instead of matching a default.
void tst_ProjectFile::everythingSurvivesWriteAndRead()
{
    FOLProjectModel model(QStringLiteral("/nonexistent"), nullptr);
    addStandardTree(&model);
    BinderItem *draft = model.rootItem()->children.at(0);
    BinderItem *research = model.rootItem()->children.at(1);
    BinderItem *templates = addItem(research, 6, BinderItemType::Folder, QStringLiteral("Templates"));
    BinderItem *sheet = addItem(templates, 7, BinderItemType::Text, QStringLiteral("Character Sheet"));
    // These values point to things that are set further down: the key Age to a metadata field,
    // keywords 2 and 5 to People and Anna, label 1 to Scene and status 3 to Done.
    sheet->customMetaData.insert(QStringLiteral("Age"), QStringLiteral("40"));
    sheet->keywordIDs = {2, 5};
    sheet->labelID = 1;
    sheet->statusID = 3;
    FOLReference link;
    link.title = QStringLiteral("Opening");
    link.setInternalId(4);
    sheet->references = {link};
    BinderItem *image = addItem(research, 8, BinderItemType::Image, QStringLiteral("Map"));
    image->imageScaleFactor = 2.5;
    image->imageRotation = ImageRotation::Rotate180;

    // The first label has no colour and must come back without one. The title of the last holds an
    // ampersand and angle brackets, which have to be escaped in the XML and restored on reading.
    model.setLabels({Label(-1, QStringLiteral("No Label"), QColor()),
                     Label(1, QStringLiteral("Scene"), Qt::red),
                     Label(4, QStringLiteral("Idea & <more>"), QColor(10, 20, 30))});
    model.setDefaultLabelID(4);
    model.setLabelTitle(QStringLiteral("Kind"));
    // The entry with ID -1 stands last here but first among the labels, so the test notices if
    // either list is sorted or the entry is moved.
    model.setStatusItems({Status(0, QStringLiteral("To Do")), Status(3, QStringLiteral("Done")),
                          Status(-1, QStringLiteral("No Status"))});
    model.setDefaultStatusID(3);
    model.setStatusTitle(QStringLiteral("State"));

    FOLKeywordModel *keywords = model.keywordModel();
    // The second argument is the parent's ID, with -1 for the top level, and each parent is added
    // before its children. The result is People, then Anna, then Ben three levels deep, with
    // Places beside People. The IDs 2, 5, 9, 3 do not ascend, so the order of rows cannot be
    // mistaken for an order by ID.
    const QModelIndex people = keywords->addKeywordWithID(2, -1);
    keywords->setTitle(people, QStringLiteral("People"));
    keywords->setColor(people, QColor(255, 0, 0));
    const QModelIndex anna = keywords->addKeywordWithID(5, 2);
    keywords->setTitle(anna, QStringLiteral("Anna"));
    keywords->setColor(anna, QColor(0, 128, 255));
    const QModelIndex ben = keywords->addKeywordWithID(9, 5);
    keywords->setTitle(ben, QStringLiteral("Ben"));
    keywords->setColor(ben, QColor(1, 2, 3));
    const QModelIndex places = keywords->addKeywordWithID(3, -1);
    keywords->setTitle(places, QStringLiteral("Places"));
    keywords->setColor(places, QColor(0, 255, 0));

    FOLCollectionMetaData binder(CollectionType::Binder, QString(), QColor(1, 2, 3));
    binder.title = QStringLiteral("Binder");
    FOLCollectionMetaData recent(CollectionType::RecentSearch, QStringLiteral("{recent}"), QColor(4, 5, 6));
    recent.title = QStringLiteral("Search Results");
    recent.searchText = QStringLiteral("storm");
    FOLCollectionMetaData saved(CollectionType::SavedSearch, QStringLiteral("saved-1"), QColor(7, 8, 9));
    saved.title = QStringLiteral("Anna scenes");
    saved.searchText = QStringLiteral("Anna & \"Ben\"");
    saved.searchOperator = SearchOperator::WholeWord;
    saved.searchType = SearchType::CustomMetaData;
    saved.searchScope = SearchScope::Draft;
    saved.compileSetting = CollectionCompileSetting::Exclude;
    saved.caseSensitive = true;
    FOLCollectionMetaData arbitrary(CollectionType::Arbitrary, QStringLiteral("picked"), QColor(10, 11, 12));
    arbitrary.title = QStringLiteral("Picked");
    // The IDs are out of order on purpose of the check that their sequence is kept: 5 comes before
    // 4. All three name items in the tree, as the model drops IDs that name none.
    arbitrary.binderIDs = {5, 4, 8};
    model.setCollections({binder, recent, saved, arbitrary});

    MetaDataField pov;
    pov.ID = QStringLiteral("POV");
    pov.color = QColor(255, 128, 0);
    pov.wraps = true;
    MetaDataField age;
    age.ID = QStringLiteral("Age");
    age.color = QColor(0, 0, 0);
    model.setMetaDataFields({pov, age});

    // Both targets use a type other than Words and switch their flags on. A missing type is read
    // as Words, so an attribute lost on the way would show in the comparison.
    DraftTarget draftTarget;
    draftTarget.count = 90000;
    draftTarget.type = ProjectTargetType::Pages;
    draftTarget.countIncludedOnly = true;
    draftTarget.currentCompileGroupOnly = true;
    model.setDraftTarget(draftTarget);
    SessionTarget sessionTarget;
    sessionTarget.count = 1500;
    sessionTarget.type = ProjectTargetType::Characters;
    sessionTarget.countDraftOnly = true;
    sessionTarget.allowNegatives = true;
    model.setSessionTarget(sessionTarget);

    model.setTemplateFolder(model.indexForItem(templates));
    model.setFavorite(model.indexForIdentity(5), true);
    model.setFavorite(model.indexForIdentity(7), true);
    // The list holds a non-ASCII letter and an empty entry. The empty one has to come back as an
    // entry too, or the list would be one shorter.
    model.setAutoCompleteList({QStringLiteral("Anna"), QStringLiteral("Ben Ünal"), QString()});
    FOLReference site;
    site.title = QStringLiteral("Research site");
    // The query contains an ampersand, which must be escaped in the file and come back as part of
    // the same address. This reference leads outside the project, the next one to item 3.
    site.setUrl(QUrl(QStringLiteral("https://example.org/path?a=1&b=2#top")));
    FOLReference chapter;
    chapter.title = QStringLiteral("Part One");
    chapter.setInternalId(3);
    model.setProjectReferences({site, chapter});

    auto *printer = new QPrinter(QPrinter::PrinterResolution);
    printer->setPageSize(QPageSize(QPageSize::Legal));
    printer->setPageOrientation(QPageLayout::Landscape);
    // QMarginsF takes left, top, right, bottom. The four values differ, so two swapped sides would
    // be noticed.
    printer->setPageMargins(QMarginsF(36, 18, 54, 72), QPageLayout::Point);
    printer->setCollateCopies(false);
    printer->setPageOrder(QPrinter::LastPageFirst);
    model.setPrinter(printer);
    Q_UNUSED(draft);
    // The setters above touched some items.
    dropMilliseconds(model.rootItem());

    bool ok = false;
    const QByteArray xml = writeProject(&model, &ok);
    QVERIFY(ok);
    const ModelPointer read = readProject(xml);
    QVERIFY(read);

    compareItems(read->rootItem(), model.rootItem());
    // A failed comparison inside compareItems returns from that function and not from this test,
    // so the test has to ask for itself and stop.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(read->labels(), model.labels());
    QCOMPARE(read->defaultLabelID(), 4);
    QCOMPARE(read->labelTitle(), QStringLiteral("Kind"));
    QCOMPARE(read->statusItems(), model.statusItems());
    QCOMPARE(read->defaultStatusID(), 3);
    QCOMPARE(read->statusTitle(), QStringLiteral("State"));
    QCOMPARE(keywordTree(read->keywordModel()), keywordTree(model.keywordModel()));
    // Two empty trees would also be equal, so the count makes sure that the four keywords are
    // really there.
    QCOMPARE(keywordTree(read->keywordModel()).size(), 4);

    const QList<FOLCollectionMetaData> collections = read->collections();
    // Must come before the loop, which uses the index of one list to reach into the other.
    QCOMPARE(collections.size(), 4);
    for (int i = 0; i < collections.size(); ++i) {
        const FOLCollectionMetaData &a = collections.at(i);
        const FOLCollectionMetaData &b = model.collections().at(i);
        QCOMPARE(a.ID, b.ID);
        QCOMPARE(a.type, b.type);
        QCOMPARE(a.title, b.title);
        // Compares eight bits per channel, the precision in which the colours were set.
        QCOMPARE(a.color.rgb(), b.color.rgb());
        QCOMPARE(a.binderIDs, b.binderIDs);
        // Search settings are compared for the two search types alone; the other types are checked
        // by identity, title, colour and binder IDs.
        if (a.type == CollectionType::SavedSearch || a.type == CollectionType::RecentSearch) {
            QCOMPARE(a.searchText, b.searchText);
            QCOMPARE(a.searchOperator, b.searchOperator);
            QCOMPARE(a.searchType, b.searchType);
            QCOMPARE(a.searchScope, b.searchScope);
            QCOMPARE(a.compileSetting, b.compileSetting);
            QCOMPARE(a.caseSensitive, b.caseSensitive);
        }
    }
    QCOMPARE(read->metaDataFields(), model.metaDataFields());
    QCOMPARE(read->draftTarget(), draftTarget);
    QCOMPARE(read->sessionTarget(), sessionTarget);
    QCOMPARE(read->identity(read->templateFolderIndex()), 6);
    QCOMPARE(read->favoriteIndexes().size(), 2);
    QCOMPARE(read->identity(read->favoriteIndexes().at(0)), 5);
    QCOMPARE(read->identity(read->favoriteIndexes().at(1)), 7);
    QCOMPARE(read->autoCompleteList(), model.autoCompleteList());
    QCOMPARE(read->projectReferences(), model.projectReferences());

    const QPageLayout layout = read->printer()->pageLayout();
    QCOMPARE(layout.pageSize().id(), QPageSize::Legal);
    QCOMPARE(layout.orientation(), QPageLayout::Landscape);
    QCOMPARE(layout.margins(QPageLayout::Point), QMarginsF(36, 18, 54, 72));
    QCOMPARE(read->printer()->collateCopies(), false);
    QCOMPARE(read->printer()->pageOrder(), QPrinter::LastPageFirst);

    // What was read writes the same document again.
    QCOMPARE(QString::fromUtf8(writeProject(read.get())), QString::fromUtf8(xml));
}

void tst_ProjectFile::storedFormIsKept()
{
    // Every section, read from a file and written back byte for byte: names,
    // order, value forms and what is left out are what other copies of the
    // program and older projects rely on.
    QFile file(QStringLiteral(FOLIANTER_TEST_DATA "/project.foliax"));
    // The path is put together by the compiler: the build defines FOLIANTER_TEST_DATA as a string
    // literal that joins with the file name.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // setUpProject is not called here, so the bytes compared further down depend on reading and
    // writing alone. savesSettleAtOnce covers the step that opening adds.
    const ModelPointer model = readProject(stored);
    QVERIFY(model);
    QCOMPARE(model->rootItem()->children.size(), 3);
    QCOMPARE(model->labelTitle(), QStringLiteral("Kind"));
    QCOMPARE(QString::fromUtf8(writeProject(model.get())), QString::fromUtf8(stored));
}

// Most rows leave something out, or hold a value in a form a save would not give it. Whatever gets
// filled in or rewritten must already be in the first save.
void tst_ProjectFile::savesSettleAtOnce_data()
{
    QTest::addColumn<QByteArray>("xml");

    QFile file(QStringLiteral(FOLIANTER_TEST_DATA "/project.foliax"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTest::newRow("stored project") << file.readAll();
    QTest::newRow("no label or status settings") << project("");
    QTest::newRow("settings without their lists")
        << project("<LabelSettings><Title>Kind</Title></LabelSettings><StatusSettings/>");
    QTest::newRow("lists without their None entries") << project(
        "<LabelSettings><Labels><Label ID='1' Color='1 0 0'>Red</Label></Labels></LabelSettings>"
        "<StatusSettings><StatusItems><Status ID='0'>To Do</Status></StatusItems></StatusSettings>");
    // The default 7 names no label in the list, and label 3 has no colour.
    QTest::newRow("label without a colour, default naming nothing")
        << project("<LabelSettings><DefaultLabelID>7</DefaultLabelID><Labels><Label ID='-1'>No Label</Label>"
                   "<Label ID='3'>Blue</Label></Labels></LabelSettings>");
    // The missing ID is replaced by a generated one on reading. It has to be part of the first
    // save; otherwise every opening would make a new ID and no two saves would agree.
    QTest::newRow("collection without ID or colour") << project(
        "<Collections><Collection Type='Arbitrary'><Title>Picked</Title></Collection></Collections>");
    // Keyword 4 exists but has no title, while 8 is named by the item and defined nowhere. Whether
    // such an ID is kept or dropped, the first save must settle it.
    QTest::newRow("keyword without a title, item naming a missing keyword") << project(
        "<Keywords><Keyword ID='4'/></Keywords>",
        "<BinderItem ID='0' Type='DraftFolder'><Children><BinderItem ID='3'><Keywords>"
        "<KeywordID>4</KeywordID><KeywordID>8</KeywordID></Keywords></BinderItem></Children>"
        "</BinderItem><BinderItem ID='1' Type='ResearchFolder'/><BinderItem ID='2' Type='TrashFolder'/>");
    // The row mixes values that do not parse, such as 12x, abc and yesterday, with ones that may
    // be rewritten: a margin with nine decimals, and a date with its own offset, where 23:30 at
    // +0100 is 22:30 UTC.
    QTest::newRow("dates and numbers from elsewhere") << project(
        "<ProjectTargets><DraftTarget Type='Lines'>12x</DraftTarget></ProjectTargets>"
        "<PrintSettings PaperType='B1' LeftMargin='72.123456789' TopMargin='abc'/>",
        "<BinderItem ID='0' Type='DraftFolder' Created='2020-01-31 23:30:00 +0100' Modified='yesterday'/>"
        "<BinderItem ID='1' Type='ResearchFolder'/><BinderItem ID='2' Type='TrashFolder'/>");
}

// Opening and saving a project gives, from the first save on, the file that
// every later save gives: nothing is added or changed only at the second.
void tst_ProjectFile::savesSettleAtOnce()
{
    QFETCH(QByteArray, xml);
    // Gives an empty array when the document cannot be read, which the check on the first save
    // then reports. Without that check two failed reads would compare as equal.
    const auto openAndSave = [](const QByteArray &stored) {
        const ModelPointer model = readProject(stored);
        if (!model)
            return QByteArray();
        model->setUpProject(); // as opening a project does
        return writeProject(model.get());
    };
    const QByteArray once = openAndSave(xml);
    QVERIFY(!once.isEmpty());
    // The second round starts from the output of the first, not from the original document, which
    // may well differ from both.
    QCOMPARE(QString::fromUtf8(openAndSave(once)), QString::fromUtf8(once));
}

void tst_ProjectFile::minimalProjectHasFewSections()
{
    FOLProjectModel model(QStringLiteral("/nonexistent"), nullptr);
    addStandardTree(&model);
    bool ok = false;
    const QByteArray xml = writeProject(&model, &ok);
    QVERIFY(ok);
    QVERIFY(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<FolianterProject Template=\"No\" Version=\"1.0\">\n    <Binder>\n"));
    // Label, status and page settings are written even for a model that was never given any, while
    // keywords, collections, favourites and the like appear when they have content. PrintSettings
    // has to stay last, because the reader takes nothing that follows it.
    QCOMPARE(rootSections(xml), QStringList({"Binder", "LabelSettings", "StatusSettings", "PrintSettings"}));

    // Both ends keep the format version for the readers of the other files.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FOLXmlWriter writer(&buffer);
    QVERIFY(FOLProjectFileWriter::writeProjectFile(writer, &model, model.rootItem()));
    QCOMPARE(writer.version(), QStringLiteral("1.0"));
    // Closing and opening again puts the position back to the start and keeps the bytes, so the
    // reader sees the whole document just written.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    FOLXmlReader reader(&buffer);
    FOLProjectModel read(QStringLiteral("/nonexistent"), nullptr);
    QVERIFY(FOLProjectFileReader(reader).readProjectXml(&read, read.rootItem()));
    QCOMPARE(reader.version(), QStringLiteral("1.0"));
    QVERIFY(xml.endsWith("</FolianterProject>\n"));
}

void tst_ProjectFile::openedProjectIsNotModified()
{
    FOLProjectModel model(QStringLiteral("/nonexistent"), nullptr);
    addStandardTree(&model);
    // With a label title, a reference and a completion list in the document, the reader has to
    // fill these parts of the model. None of that may count as a change by the user.
    model.setLabelTitle(QStringLiteral("Kind"));
    model.setProjectReferences({FOLReference()});
    model.setAutoCompleteList({QStringLiteral("Anna")});
    const QByteArray xml = writeProject(&model);

    // Reading is no change: nothing to save, no autosave on its way that
    // would rewrite the file the writer just opened.
    const ModelPointer read = readProject(xml);
    QVERIFY(read);
    QCOMPARE(read->labelTitle(), QStringLiteral("Kind"));
    QVERIFY(!read->isModified());
    QVERIFY(!read->isAutosavePending());
}

// Checks what is written when a section has just some of its values, and that the gaps read back
// as the same defaults.
void tst_ProjectFile::partialSections()
{
    FOLProjectModel model(QStringLiteral("/nonexistent"), nullptr);
    addStandardTree(&model);
    SessionTarget session;
    session.count = 500;
    model.setSessionTarget(session);
    model.setLabels(
        {Label(-1, QStringLiteral("No Label"), QColor()), Label(2, QStringLiteral("Red"), Qt::red)});
    MetaDataField field;
    field.ID = QStringLiteral("Mood");
    model.setMetaDataFields({field});

    const QByteArray xml = writeProject(&model);
    // ProjectTargets is present because of the session target alone, and CustomMetaDataSettings
    // because of the single field.
    QCOMPARE(rootSections(xml), QStringList({"Binder", "LabelSettings", "StatusSettings",
                                             "CustomMetaDataSettings", "ProjectTargets", "PrintSettings"}));
    const QString text = QString::fromUtf8(xml);
    QVERIFY(!text.contains(QLatin1String("<DraftTarget")));
    // The element for the session target is named SessionTag in the file, and the reader goes by
    // that name. The flags are written even when they are off.
    QVERIFY(text.contains(QLatin1String(
        "<SessionTag Type=\"Words\" CountDraftOnly=\"No\" AllowNegatives=\"No\">500</SessionTag>")));
    // A label without a colour gets no Color attribute. Other colours are written as three
    // fractions with six decimals, so red, with 255 of 255 in its first channel, becomes 1.000000.
    QVERIFY(text.contains(QLatin1String("<Label ID=\"-1\">No Label</Label>")));
    QVERIFY(text.contains(QLatin1String("<Label ID=\"2\" Color=\"1.000000 0.000000 0.000000\">Red</Label>")));
    // A field whose colour was never set is written as black, unlike a label, and so it is black
    // after reading as well.
    QVERIFY(text.contains(
        QLatin1String("<MetaDataField ID=\"Mood\" Wraps=\"No\" Color=\"0.000000 0.000000 0.000000\"/>")));

    const ModelPointer read = readProject(xml);
    QVERIFY(read);
    QCOMPARE(read->metaDataFields().value(0).color, QColor(Qt::black));
    QCOMPARE(read->sessionTarget(), session);
    QCOMPARE(read->draftTarget(), DraftTarget());
}

// The check column names the part of the model that the test turns into text, and expected holds
// that text. A row with a new kind of check needs a branch in tolerantReading.
void tst_ProjectFile::tolerantReading_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("expected");

    QTest::newRow("sections in another order")
        << project("<Favorites><BinderID>1</BinderID></Favorites><StatusSettings><Title>State</Title>"
                   "</StatusSettings><Keywords/><LabelSettings><Title>Kind</Title></LabelSettings>"
                   "<PrintSettings PaperType='A5'/>")
        << "titles"
        << "Kind/State";
    // Content of unknown elements is skipped as a whole: neither title marked wrong may be picked
    // up, although one sits in a nested LabelSettings.
    QTest::newRow("unknown sections and elements skipped")
        << project("<Unknown><LabelSettings><Title>wrong</Title></LabelSettings></Unknown>"
                   "<LabelSettings><Other><Title>wrong</Title></Other><Title>Kind</Title></LabelSettings>")
        << "titles"
        << "Kind/";
    QTest::newRow("missing label settings leave the defaults") << project("") << "labels"
                                                               << "-1 default -1";
    // A label list without the entry -1 gets it in front, so 3 becomes -1,3.
    QTest::newRow("label settings without a default keep -1")
        << project("<LabelSettings><Labels><Label ID='3'>Red</Label></Labels></LabelSettings>") << "labels"
        << "-1,3 default -1";
    // For statuses the missing entry -1 is added at the end, giving 2,-1. The stray Label is
    // skipped here, whereas a Status among the labels makes the whole read fail; failingReads_data
    // holds that case.
    QTest::newRow("statuses skip foreign entries")
        << project("<StatusSettings><StatusItems><Status ID='2'>Done</Status><Label ID='4'>x</Label>"
                   "</StatusItems><DefaultStatusID>2</DefaultStatusID></StatusSettings>")
        << "statuses"
        << "2,-1 default 2";
    // Only SessionTag is read, so the 300 pages are ignored and the target stays at 0 words.
    QTest::newRow("SessionTarget is not the session target")
        << project("<ProjectTargets><SessionTarget Type='Pages'>300</SessionTarget></ProjectTargets>")
        << "session"
        << "0 words";
    QTest::newRow("draft target without a type counts words")
        << project("<ProjectTargets><DraftTarget CountIncludedOnly='Yes'>300</DraftTarget></ProjectTargets>")
        << "draft"
        << "300 words included";
    // 0 is a valid item identity and must not be taken for a missing value; the mark for no folder
    // is -1.
    QTest::newRow("template folder 0 marks the draft")
        << project("<TemplateFolderID>0</TemplateFolderID>") << "template"
        << "0";
    QTest::newRow("template folder naming no item marks none")
        << project("<TemplateFolderID>99</TemplateFolderID>") << "template"
        << "-1";
    // Text that is not a number must not end up as 0, which would mark the draft folder as the
    // template folder.
    QTest::newRow("template folder not a number marks none")
        << project("<TemplateFolderID>Research</TemplateFolderID>") << "template"
        << "-1";
    // Reading stops at PrintSettings, so the title behind it is not seen and both titles stay
    // empty.
    QTest::newRow("nothing after the page set-up is read")
        << project("<PrintSettings/><LabelSettings><Title>late</Title></LabelSettings>") << "titles"
        << "/";
    // The collection gets a generated ID and a colour. Of its entries, Other is skipped and 77
    // names no item, which leaves 1.
    QTest::newRow("collection without colour or ID")
        << project(
               "<Collections><Collection Type='Arbitrary'><Title>Mine</Title><BinderIDs>"
               "<BinderID>1</BinderID><Other/><BinderID>77</BinderID></BinderIDs></Collection></Collections>")
        << "collection"
        << "Arbitrary uuid colour Mine [1]";
    // The expected text lists operator, type, scope and compile setting as numbers, then the case
    // flag and the search text. The unknown operator and the missing scope and compile setting
    // come out as 0, and a lower-case yes does not count as Yes.
    QTest::newRow("search collection with unknown names")
        << project("<Collections><Collection Type='SavedSearch' ID='s' Color='0 0 1'>"
                   "<SearchSettings Operator='Some' Type='Text' CaseSensitive='yes'>words</SearchSettings>"
                   "</Collection></Collections>")
        << "search"
        << "0 1 0 0 false words";
    // Favourites are marks on items and not a list of their own, so the order in the section is
    // lost: 2 and then 0 come back as 0,2.
    QTest::newRow("favourites mark items")
        << project("<Favorites><BinderID>2</BinderID><Other>9</Other><BinderID>0</BinderID></Favorites>")
        << "favorites"
        << "0,2";
    // Runs of white space in the title shrink to one space and the ends are trimmed. The colour
    // red is a name, not three numbers, so the keyword is read without a colour.
    QTest::newRow("keyword colour that does not read stays unset")
        << project("<Keywords><Keyword ID='4'><Title>  Plot   line </Title><Color>red</Color></Keyword>"
                   "</Keywords>")
        << "keyword"
        << "Plot line invalid";
}

// Reads the row's document, turns the part named by check into one line of text and compares that
// line. Working on text lets very different parts of the model share a single table.
void tst_ProjectFile::tolerantReading()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    const ModelPointer model = readProject(xml);
    // readProject gives no reason for a failure, so the document goes through readError to get the
    // message.
    QVERIFY2(model, qPrintable(readError(xml)));

    QString actual;
    if (check == QLatin1String("titles")) {
        actual = model->labelTitle() + QLatin1Char('/') + model->statusTitle();
    } else if (check == QLatin1String("labels")) {
        QStringList ids;
        for (const Label &label : model->labels())
            ids << QString::number(label.ID);
        actual = ids.join(QLatin1Char(','));
        if (!ids.isEmpty())
            actual += QStringLiteral(" default %1").arg(model->defaultLabelID());
    } else if (check == QLatin1String("statuses")) {
        QStringList ids;
        for (const Status &status : model->statusItems())
            ids << QString::number(status.ID);
        actual = ids.join(QLatin1Char(',')) + QStringLiteral(" default %1").arg(model->defaultStatusID());
    } else if (check == QLatin1String("session")) {
        actual = QStringLiteral("%1 %2")
                     .arg(model->sessionTarget().count)
                     .arg(model->sessionTarget().type == ProjectTargetType::Words ? "words" : "other");
    } else if (check == QLatin1String("draft")) {
        const DraftTarget draft = model->draftTarget();
        actual = QStringLiteral("%1 %2%3")
                     .arg(draft.count)
                     .arg(draft.type == ProjectTargetType::Words ? "words" : "other")
                     .arg(draft.countIncludedOnly ? " included" : "");
    } else if (check == QLatin1String("template")) {
        // An invalid index has the identity -1, which is how the rows express that no folder is
        // marked.
        actual = QString::number(model->identity(model->templateFolderIndex()));
    } else if (check == QLatin1String("collection")) {
        // value(0) gives a default collection when the list is empty, so a lost collection ends in
        // a failed comparison and not in a crash.
        const FOLCollectionMetaData collection = model->collections().value(0);
        // A generated ID differs from run to run, so anything of the right shape, 36 hexadecimal
        // digits and hyphens within braces, is replaced by the word uuid.
        actual = QStringLiteral("%1 %2 %3 %4 [%5]")
                     .arg(collection.type == CollectionType::Arbitrary ? "Arbitrary" : "other")
                     .arg(QRegularExpression(QStringLiteral("^\\{[0-9a-f-]{36}\\}$"))
                                  .match(collection.ID)
                                  .hasMatch()
                              ? "uuid"
                              : collection.ID)
                     .arg(collection.color.isValid() ? "colour" : "none")
                     .arg(collection.title)
                     .arg(collection.binderIDs.value(0, -1));
        // IDs that name no item are dropped by the model.
        QCOMPARE(collection.binderIDs.size(), 1);
    } else if (check == QLatin1String("search")) {
        const FOLCollectionMetaData collection = model->collections().value(0);
        actual = QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(int(collection.searchOperator))
                     .arg(int(collection.searchType))
                     .arg(int(collection.searchScope))
                     .arg(int(collection.compileSetting))
                     .arg(collection.caseSensitive ? "true" : "false", collection.searchText);
    } else if (check == QLatin1String("favorites")) {
        QStringList ids;
        for (const QModelIndex &index : model->favoriteIndexes())
            ids << QString::number(model->identity(index));
        actual = ids.join(QLatin1Char(','));
    } else if (check == QLatin1String("keyword")) {
        const FOLKeywordModel *keywords = model->keywordModel();
        const QModelIndex keyword = keywords->indexForID(4);
        actual = keywords->title(keyword) + (keywords->color(keyword).isValid() ? " valid" : " invalid");
        // An untitled keyword keeps the empty title it was made with.
    }
    QCOMPARE(actual, expected);
}

// An empty error column means that any message will do, as the wording for malformed XML is not
// fixed here. The other rows require the exact text.
void tst_ProjectFile::failingReads_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("error");

    const QByteArray good = project("<LabelSettings><Title>Kind</Title></LabelSettings><PrintSettings/>");
    QTest::newRow("empty file") << QByteArray() << "";
    QTest::newRow("not XML") << QByteArray("This is a letter, not a project.\n") << "";
    // The length is given because the data contains zero bytes; without it the array would end
    // after the first 8 of the 16 bytes.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\rIHDR", 16) << "";
    // Cuts inside an attribute value. The next row cuts after a complete binder, which must fail
    // as well: a project whose later sections are missing may not open as if it were whole.
    QTest::newRow("cut off in the binder") << good.left(good.indexOf("ResearchFolder")) << "";
    QTest::newRow("cut off after the binder") << good.left(good.indexOf("<Title>Kind")) << "";
    QTest::newRow("other root") << QByteArray("<Project><Binder/></Project>")
                                << "Unexpected tag Project on line 1.  Expected tag FolianterProject";
    // Binder has to come first, although the sections after it may stand in a different order.
    QTest::newRow("collections before the binder")
        << QByteArray("<FolianterProject><Collections/><Binder/></FolianterProject>")
        << "Unexpected tag Collections on line 1.  Expected tag Binder";
    QTest::newRow("title in the binder")
        << QByteArray("<FolianterProject><Binder><Title/></Binder></FolianterProject>")
        << "Unexpected tag Title on line 1.  Expected tag BinderItem";
    QTest::newRow("status among the labels")
        << project("<LabelSettings><Labels><Status ID='1'>x</Status></Labels></LabelSettings>")
        << "Unexpected tag Status on line 2.  Expected tag Label";
    // A favourite that names no item stops the read, while an unknown ID in a collection or for
    // the template folder is passed over.
    QTest::newRow("favourite that is no item")
        << project("<Favorites><BinderID>0</BinderID><BinderID>40</BinderID></Favorites>")
        << "Favorite item not found: 40";
    // Keyword IDs must be above 0. The message quotes the attribute as it stands in the file, so
    // the row for plot expects that word and not a number.
    QTest::newRow("keyword ID 0") << project("<Keywords><Keyword ID='0'/></Keywords>")
                                  << "Invalid keyword identity read: 0";
    QTest::newRow("negative keyword ID")
        << project("<Keywords><Keyword ID='-3'/></Keywords>") << "Invalid keyword identity read: -3";
    QTest::newRow("keyword ID not a number")
        << project("<Keywords><Keyword ID='plot'/></Keywords>") << "Invalid keyword identity read: plot";
    // The two keywords with ID 4 lie on different levels, one below 3 and one at the top, so
    // identities have to be unique across the whole tree.
    QTest::newRow("duplicate keyword ID")
        << project("<Keywords><Keyword ID='3'><Children><Keyword ID='4'/></Children></Keyword>"
                   "<Keyword ID='4'/></Keywords>")
        << "Duplicate keyword identity read: 4";
    QTest::newRow("duplicate item ID")
        << project("", "<BinderItem ID='0' Type='DraftFolder'><Children><BinderItem ID='1'/></Children>"
                       "</BinderItem><BinderItem ID='1' Type='ResearchFolder'/>")
        << "Duplicate binder item identity read: 1";
}

// Tests both ways of reading: readError must give the right message, and readProject must return
// no model for the same bytes.
void tst_ProjectFile::failingReads()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, error);
    const QString read = readError(xml);
    QVERIFY2(!read.isEmpty(), "the document was read");
    if (!error.isEmpty())
        QCOMPARE(read, error);
    QVERIFY(!readProject(xml));
}

void tst_ProjectFile::printSettings()
{
    // Margins are given in points, so 72 is one inch on each side.
    const ModelPointer letter = readProject(
        project("<PrintSettings PaperType='Letter' LeftMargin='72' RightMargin='72' TopMargin='72' "
                "BottomMargin='72' Orientation='Landscape' Collates='No' ReverseOrder='Yes'/>"));
    QVERIFY(letter);
    QPageLayout layout = letter->printer()->pageLayout();
    QCOMPARE(layout.pageSize().id(), QPageSize::Letter);
    QCOMPARE(layout.orientation(), QPageLayout::Landscape);
    QCOMPARE(layout.margins(QPageLayout::Point), QMarginsF(72, 72, 72, 72));
    QVERIFY(!letter->printer()->collateCopies());
    QCOMPARE(letter->printer()->pageOrder(), QPrinter::LastPageFirst);

    // Values that cannot be understood fall back one by one without failing the read: the paper to
    // A4, the orientation to portrait and the margin to 0. ReverseOrder is left out and means
    // first page first.
    const ModelPointer unknown = readProject(project(
        "<PrintSettings PaperType='Napkin' Orientation='Sideways' LeftMargin='wide' Collates='Yes'/>"));
    QVERIFY(unknown);
    layout = unknown->printer()->pageLayout();
    QCOMPARE(layout.pageSize().id(), QPageSize::A4);
    QCOMPARE(layout.orientation(), QPageLayout::Portrait);
    QCOMPARE(layout.margins(QPageLayout::Point).left(), 0.0);
    QVERIFY(unknown->printer()->collateCopies());
    QCOMPARE(unknown->printer()->pageOrder(), QPrinter::FirstPageFirst);
}

void tst_ProjectFile::failedWriteIsReported()
{
    FOLProjectModel model(QStringLiteral("/nonexistent"), nullptr);
    addStandardTree(&model);
    FullDevice device;
    // The device has to be open for writing, or the write would fail for that reason and not
    // because the device refuses the data.
    device.open(QIODevice::WriteOnly);
    FOLXmlWriter writer(&device);
    QVERIFY(!FOLProjectFileWriter::writeProjectFile(writer, &model, model.rootItem()));

    // A file takes everything into its buffer; the full disk shows on flushing.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        QSKIP("no /dev/full here");
    FOLXmlWriter fileWriter(&full);
    // To return false here, writeProjectFile has to flush the file before it reports its result.
    QVERIFY(!FOLProjectFileWriter::writeProjectFile(fileWriter, &model, model.rootItem()));
}

void tst_ProjectFile::hostileInput_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QString>("diagnostic");

    // A hundred times the 1000 levels that the model allows.
    const int levels = 100000;
    // The remainder keeps the IDs below 65000, so they repeat from the 65001st item on. The
    // refusal for depth has to come long before that, and the expected diagnostic is the same as
    // for a tree one level too deep.
    QByteArray items;
    for (int i = 0; i < levels; ++i)
        items += "<BinderItem ID='" + QByteArray::number(i % 65000) + "'><Children>";
    QTest::newRow("items nested 100,000 deep, cut off") << project("", items) << false << "2135";

    // These elements are all closed, so the nesting alone is left as a reason to refuse them.
    // Counting starts at 1 because keyword ID 0 is refused by itself.
    QByteArray keywords = "<Keywords>";
    for (int i = 1; i <= levels; ++i)
        keywords += "<Keyword ID='" + QByteArray::number(i) + "'><Children>";
    for (int i = 1; i <= levels; ++i)
        keywords += "</Children></Keyword>";
    keywords += "</Keywords>";
    QTest::newRow("keywords nested 100,000 deep") << project(keywords) << false << "2445";

    QByteArray unknown;
    for (int i = 0; i < levels; ++i)
        unknown += "<Deep>";
    for (int i = 0; i < levels; ++i)
        unknown += "</Deep>";
    // Skipped content has no depth limit, so this document must be read. A skip that called itself
    // once per level could run out of stack here.
    QTest::newRow("unknown section nested 100,000 deep") << project(unknown) << true << "";

    // Each entity from b to g repeats the one before it ten times, so g stands for 1,000,000
    // copies of a, and the title asks for four times that. The document must be refused.
    QTest::newRow("entity expansion")
        << QByteArray(
               "<?xml version='1.0'?><!DOCTYPE p [<!ENTITY a 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa'>"
               "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>"
               "<!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'><!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'>"
               "<!ENTITY f '&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;'><!ENTITY g '&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;'>]>"
               "<FolianterProject><Binder><BinderItem ID='0'><Title>&g;&g;&g;&g;</Title></BinderItem>"
               "</Binder></FolianterProject>")
        << false << "";
}

void tst_ProjectFile::hostileInput()
{
    QFETCH(QByteArray, xml);
    QFETCH(bool, reads);
    QFETCH(QString, diagnostic);
    // The announcement has to come before the read. It also works as a check: Qt Test fails the
    // test if the announced message does not appear.
    if (!diagnostic.isEmpty())
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QLatin1String("^\\[") + diagnostic));
    const ModelPointer model = readProject(xml);
    QCOMPARE(bool(model), reads);
}

// Whatever the model lets a writer build, the project file keeps: the
// deepest binder and keyword trees the model allows are saved and open again,
// and one level more, which no operation of the model makes, is refused.
void tst_ProjectFile::deepestTreesOpenAgain()
{
    FOLProjectModel model(QStringLiteral("/nonexistent"), nullptr);
    // Creates the standard folders, among them the draft folder from which the tree is grown.
    model.setUpProject();
    QModelIndex deepest = model.draftFolderIndex();
    while (model.nestingLevel(deepest) < MaximumNestingDepth) {
        // The check also guards the loop: if inserting failed without it, deepest would become
        // invalid and the loop might not end.
        QVERIFY(model.insertRows(0, 1, deepest));
        deepest = model.index(0, 0, deepest);
    }
    // The limit is repeated as a plain number, so a changed constant is noticed here.
    QCOMPARE(model.nestingLevel(deepest), 1000);
    QCOMPARE(model.subtreeDepth(model.draftFolderIndex()), 1000);
    QVERIFY(!model.insertRows(0, 1, deepest));
    QVERIFY(model.insertRows(0, 1, model.parent(deepest))); // a sibling on the deepest level
    // The draft folder is itself level 1. A subtree of 999 levels below it reaches exactly 1000,
    // while one of 1000 levels would reach 1001.
    QVERIFY(model.canNest(model.draftFolderIndex(), 999));
    QVERIFY(!model.canNest(model.draftFolderIndex(), 1000));

    FOLKeywordModel *keywords = model.keywordModel();
    QModelIndex keyword;
    // The index starts out invalid, which means the top level. Each round adds one keyword below
    // the last, so the thousandth sits on level 1000 and the next insertion is refused.
    for (int level = 1; level <= MaximumNestingDepth; ++level) {
        QVERIFY(keywords->insertKeyword(0, keyword, QStringLiteral("Level %1").arg(level)));
        keyword = keywords->index(0, 0, keyword);
    }
    QVERIFY(!keywords->insertKeyword(0, keyword, QStringLiteral("One level too deep")));

    const QByteArray xml = writeProject(&model);
    const ModelPointer read = readProject(xml);
    QVERIFY(read);
    // Checks the depth as read back, so that a tree silently cut short does not pass.
    QCOMPARE(read->subtreeDepth(read->draftFolderIndex()), 1000);
    QCOMPARE(read->keywordModel()->keywordCount(), 1000);

    // One level more than the model makes: the reader refuses it.
    addItem(model.itemForIndex(deepest), 60000, BinderItemType::Text, QStringLiteral("Too deep"));
    // The extra item was put straight into the tree by addItem, since insertRows would refuse it.
    // The document therefore has 1001 levels, one more than the reader accepts.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[2135\\]")));
    QVERIFY(!readProject(writeProject(&model)));
}

// Checks that a single title of 50 MiB is read in full and that reading goes on correctly after
// it.
void tst_ProjectFile::largeTextValue()
{
    // Plain ASCII takes one byte per character, so the number of bytes, 52,428,800, can be
    // compared directly with the length of the title.
    const QByteArray title(50 * 1024 * 1024, 'w');
    // The pointer from constData belongs to a temporary array that lives until the end of this
    // statement. That is long enough, because project() copies the text into its result.
    const QByteArray xml =
        project("<LabelSettings><Title>Kind</Title></LabelSettings>",
                QByteArray("<BinderItem ID='0' Type='DraftFolder'><Title>" + title + "</Title></BinderItem>")
                    .constData());
    const ModelPointer model = readProject(xml);
    QVERIFY(model);
    QCOMPARE(model->rootItem()->children.first()->title.size(), title.size());
    // This title comes after the large one in the document, so it shows that the reader kept its
    // place.
    QCOMPARE(model->labelTitle(), QStringLiteral("Kind"));
}

// Supplies main() with an application object and runs the tests. The moc output is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_ProjectFile)
#include "tst_projectfile.moc"
