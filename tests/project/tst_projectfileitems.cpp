/*
 * Checks how single binder items are turned into XML and read back. writeItems and readItems wrap
 * the writer and the reader around a Binder element in memory, and the tests go through them: a
 * full round trip, the exact output for default values, odd input that is accepted, broken input
 * that is refused, and nesting too deep to follow. The tests for document files also create a
 * temporary project folder, because the reader sets an item's file flags from what it finds there
 * while reading, so the files must exist before readItems runs.
 */
#include "binderitem.h"
#include "binderitemcompare.h"
#include "folprojectfilereader.h"
#include "folprojectfilewriter.h"
#include "folxmlreader.h"
#include "folxmlwriter.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Writes the children of the root, the form readItems takes apart again. The root itself is left
// out: its identity of -1 is one the reader refuses, and it only holds the others.
QByteArray writeItems(const BinderItem *root)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FOLXmlWriter writer(&buffer);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Binder"));
    for (const BinderItem *item : root->children)
        FOLProjectFileWriter::writeBinderItem(writer, item);
    writer.writeEndElement();
    writer.writeEndDocument();
    return buffer.data();
}

// Reads the BinderItem elements of a Binder element into the root; returns
// the reader's error text, empty on success.
QString readItems(const QByteArray &xml, BinderItem *root,
                  const QDir &folder = QDir(QStringLiteral("/nonexistent")))
{
    QByteArray data = xml;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    FOLXmlReader reader(&buffer);
    // The default folder isn't meant to exist, so unless a test passes its own, the reader finds
    // no document files for an item.
    reader.setProjectFolder(folder);
    FOLProjectFileReader itemReader(reader);
    if (!reader.readNextStartElement())
        return reader.errorString();
    // The call above stepped into the Binder element; each further one stops at a direct child,
    // and readBinderItem must consume that child whole for the loop to meet the next.
    while (reader.readNextStartElement()) {
        // An empty string means success to the callers, so a refusal without an error text gets
        // one here.
        if (!itemReader.readBinderItem(root))
            return reader.errorString().isEmpty() ? QStringLiteral("failed without an error")
                                                  : reader.errorString();
    }
    return reader.hasError() ? reader.errorString() : QString();
}

QByteArray binder(const char *items)
{
    return QByteArray("<Binder>") + items + "</Binder>";
}

// A time in March 2024 without a fraction, as the file holds whole seconds: seconds(2, 23) is 2
// March, 23:05:09 local time.
QDateTime seconds(int day, int hour)
{
    return QDateTime(QDate(2024, 3, day), QTime(hour, 5, 9)).toLocalTime();
}

} // namespace

class tst_ProjectFileItems : public QObject
{
    Q_OBJECT
private slots:
    void everyFieldSurvivesWriteAndRead();
    void defaultTextItemIsShort();
    void defaultsAreLeftOut_data();
    void defaultsAreLeftOut();
    void lenientValues_data();
    void lenientValues();
    void brokenItemsFail_data();
    void brokenItemsFail();
    void documentFileFlags();
    void documentFileNames_data();
    void documentFileNames();
    void deepNesting();
};

void tst_ProjectFileItems::everyFieldSurvivesWriteAndRead()
{
    // A field left at its default could come back right even if the writer or reader dropped it,
    // so values such as a scale of 0.75 or page 42 are chosen to differ.
    BinderItem root(-1, nullptr);
    auto *draft = new BinderItem(0, &root);
    draft->type = BinderItemType::DraftFolder;
    draft->title = QStringLiteral("Draft");

    auto *chapter = new BinderItem(7, draft);
    chapter->type = BinderItemType::Folder;
    chapter->title = QStringLiteral("Chapter <1> & \"Ünïcode\" ✓");
    chapter->created = seconds(1, 8);
    chapter->modified = seconds(2, 23);
    chapter->labelID = 2;
    chapter->statusID = 0;
    chapter->includeInCompile = false;
    chapter->breakBeforeParagraph = true;
    chapter->compileAsIs = true;
    chapter->fileExtension = QStringLiteral("rtf");
    chapter->showSynopsisImage = true;
    chapter->indexCardImageFileExtension = QStringLiteral("png");
    chapter->ignoresTitlePrefixAndSuffix = true;
    chapter->iconFileName = QStringLiteral("star.png");
    chapter->preferredExternalApplication = QStringLiteral("/usr/bin/gimp");
    chapter->customMetaData = {{QStringLiteral("POV"), QStringLiteral("Anna")},
                               {QStringLiteral("Setting"), QStringLiteral("Line one\nline two")}};
    chapter->textMode = QStringLiteral("Script");
    chapter->textSelection = qMakePair(12, 5);
    // The length is passed because the data holds a zero byte, where a constructor that measures
    // the string would stop.
    chapter->typingAttributesRTFData = QByteArray("{\\rtf1\\ansi\\f0\\fs24 }\x00\xff", 22);
    chapter->targetType = TargetType::Characters;
    chapter->targetNotify = true;
    chapter->targetCount = 2500;
    chapter->keywordIDs = {3, 1, 12};
    FOLReference external;
    external.title = QStringLiteral("Atlas");
    // The address holds a space, an ampersand and angle brackets, so it goes through both URL and
    // XML escaping on its way out and back.
    external.setUrl(QUrl(QStringLiteral("https://example.org/a b?x=1&y=<2>")));
    FOLReference internal;
    internal.title = QStringLiteral("See scene");
    internal.setInternalId(9);
    chapter->references = {external, internal};

    auto *scene = new BinderItem(9, chapter);
    scene->title = QStringLiteral("Scene");
    // A start of 0 with a length of 3 is a real selection; a writer that looked at the start alone
    // would lose it.
    scene->textSelection = qMakePair(0, 3);

    auto *research = new BinderItem(1, &root);
    research->type = BinderItemType::ResearchFolder;
    auto *image = new BinderItem(20, research);
    image->type = BinderItemType::Image;
    image->imageScaleFactor = 0.75;
    image->imageRotation = ImageRotation::Rotate90CCW;
    image->imageScalesProportionally = false;
    auto *pdf = new BinderItem(21, research);
    pdf->type = BinderItemType::PDF;
    pdf->currentPDFPage = 42;
    auto *web = new BinderItem(22, research);
    web->type = BinderItemType::WebArchive;
    web->originalURL = QStringLiteral("https://example.org/page?q=1&r=2");
    auto *media = new BinderItem(23, research);
    media->type = BinderItemType::Media;
    // The highest identity the reader accepts; 65535 is refused in brokenItemsFail_data.
    auto *other = new BinderItem(65534, research);
    other->type = BinderItemType::Other;
    auto *trash = new BinderItem(2, &root);
    trash->type = BinderItemType::TrashFolder;

    // Has to come before the comparison: a date with milliseconds loses them in the file, so the
    // expected tree must lose them too.
    dropMilliseconds(&root);
    BinderItem readRoot(-1, nullptr);
    QCOMPARE(readItems(writeItems(&root), &readRoot), QString());
    compareItems(&readRoot, &root);
}

void tst_ProjectFileItems::defaultTextItemIsShort()
{
    BinderItem root(-1, nullptr);
    auto *text = new BinderItem(3, &root);
    // Given in UTC so that the expected offset is +0000 whatever the time zone of the machine.
    text->created = QDateTime(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
    text->modified = QDateTime(QDate(2024, 3, 2), QTime(11, 30), Qt::UTC);
    // Pins the layout to the byte: indentation, the order of attributes and elements, and the
    // values written even at their default. IncludeInCompile has to be among those, because the
    // reader takes a missing one as No, and leaving it out would exclude the item at the next
    // opening.
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<Binder>\n"
                                "    <BinderItem ID=\"3\" Created=\"2024-03-01 10:00:00 +0000\" "
                                "Modified=\"2024-03-02 11:30:00 +0000\" Type=\"Text\">\n"
                                "        <Title></Title>\n"
                                "        <MetaData>\n"
                                "            <IncludeInCompile>Yes</IncludeInCompile>\n"
                                "        </MetaData>\n"
                                "        <TextSettings>\n"
                                "            <Target Type=\"Words\">0</Target>\n"
                                "        </TextSettings>\n"
                                "    </BinderItem>\n"
                                "</Binder>\n";
    QCOMPARE(writeItems(&root), expected);
}

void tst_ProjectFileItems::defaultsAreLeftOut_data()
{
    // The enum travels as an int, which needs no registration with Qt's meta-type system. The two
    // lists hold pieces of text searched for in the whole output, so a bare name in the absent
    // list matches a tag as well as an attribute.
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("image at scale 1 without rotation")
        << int(BinderItemType::Image) << QStringList{"<ImageScalesProportionally>Yes<"}
        << QStringList{"ImageScaleFactor", "ImageRotation", "TextSettings",
                       "LabelID",          "Keywords",      "Children"};
    QTest::newRow("pdf keeps its page") << int(BinderItemType::PDF) << QStringList{"<CurrentPDFPage>1<"}
                                        << QStringList{"TextSettings", "ImageScalesProportionally"};
    QTest::newRow("web archive keeps its address")
        << int(BinderItemType::WebArchive) << QStringList{"<OriginalURL></OriginalURL>"}
        << QStringList{"TextSettings"};
    QTest::newRow("media has no settings")
        << int(BinderItemType::Media) << QStringList{} << QStringList{"TextSettings", "MediaSettings"};
    QTest::newRow("root folder has no settings")
        << int(BinderItemType::TrashFolder) << QStringList{"Type=\"TrashFolder\""}
        << QStringList{"TextSettings", "MediaSettings"};
    QTest::newRow("folder has text settings")
        << int(BinderItemType::Folder) << QStringList{"<Target Type=\"Words\">0</Target>"}
        << QStringList{"TextMode", "TextSelection", "TypingAttributesRTFData", "Notify"};
}

void tst_ProjectFileItems::defaultsAreLeftOut()
{
    QFETCH(int, type);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    BinderItem root(-1, nullptr);
    auto *item = new BinderItem(5, &root);
    item->type = static_cast<BinderItemType>(type);
    const QString xml = QString::fromUtf8(writeItems(&root));
    for (const QString &text : present)
        QVERIFY2(xml.contains(text), qPrintable(text + QLatin1String(" missing in\n") + xml));
    for (const QString &text : absent)
        QVERIFY2(!xml.contains(text), qPrintable(text + QLatin1String(" present in\n") + xml));
}

void tst_ProjectFileItems::lenientValues_data()
{
    // The field picks the branch of lenientValues that fetches the value; a name without a branch,
    // such as POV, is looked up as a metadata key. The value must have the type that branch
    // produces, so a selection is given as a QPoint.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("missing IncludeInCompile excludes")
        << binder("<BinderItem ID='4'><MetaData/></BinderItem>") << "includeInCompile" << QVariant(false);
    // The comparison is case-sensitive, so yes doesn't count as Yes.
    QTest::newRow("IncludeInCompile other than Yes excludes")
        << binder("<BinderItem "
                  "ID='4'><MetaData><IncludeInCompile>yes</IncludeInCompile></MetaData></BinderItem>")
        << "includeInCompile" << QVariant(false);
    QTest::newRow("General text mode reads empty")
        << binder("<BinderItem ID='4'><TextSettings><TextMode>General</TextMode></TextSettings></BinderItem>")
        << "textMode" << QVariant(QString());
    // Half a selection is dropped whole: the readable 5 isn't kept as a start, and the result is
    // (0, 0).
    QTest::newRow("selection without a length")
        << binder("<BinderItem "
                  "ID='4'><TextSettings><TextSelection>5,x</TextSelection></TextSettings></BinderItem>")
        << "textSelection" << QVariant(QPoint(0, 0));
    QTest::newRow("selection without a comma")
        << binder("<BinderItem "
                  "ID='4'><TextSettings><TextSelection>5</TextSelection></TextSettings></BinderItem>")
        << "textSelection" << QVariant(QPoint(0, 0));
    QTest::newRow("scale factor not a number")
        << binder("<BinderItem ID='4' Type='Image'><MediaSettings><ImageScaleFactor>big</ImageScaleFactor>"
                  "</MediaSettings></BinderItem>")
        << "imageScaleFactor" << QVariant(1.0);
    QTest::newRow("rotation of 45 degrees")
        << binder("<BinderItem ID='4' Type='Image'><MediaSettings><ImageRotation>45</ImageRotation>"
                  "</MediaSettings></BinderItem>")
        << "imageRotation" << QVariant(0);
    // 4 is the number behind BinderItemType::Text, so a type inserted before it in the enum breaks
    // this row and the next.
    QTest::newRow("missing type is Text") << binder("<BinderItem ID='4'/>") << "type" << QVariant(4);
    QTest::newRow("unknown type is Text")
        << binder("<BinderItem ID='4' Type='Video'/>") << "type" << QVariant(4);
    // Unlike a label, a keyword ID that isn't a number makes the whole item fail, as
    // brokenItemsFail_data shows.
    QTest::newRow("label not a number is 0")
        << binder("<BinderItem ID='4'><MetaData><LabelID>red</LabelID></MetaData></BinderItem>") << "labelID"
        << QVariant(0);
    // Skipping must end exactly at the matching end tag, or a Title inside PageBreakBefore or
    // Extra could be taken for the item's own, or the real one be missed.
    QTest::newRow("unknown elements skipped")
        << binder("<BinderItem ID='4'><MetaData><PageBreakBefore><x><Title>no</Title></x></PageBreakBefore>"
                  "</MetaData><Extra><Title>no</Title></Extra><Title>yes</Title></BinderItem>")
        << "title" << QVariant(QStringLiteral("yes"));
    // The text on both sides keeps its own space, hence the two spaces between the words.
    QTest::newRow("markup inside a title dropped")
        << binder("<BinderItem ID='4'><Title>one <b>bold</b> two</Title></BinderItem>") << "title"
        << QVariant(QStringLiteral("one  two"));
    QTest::newRow("last of two titles wins")
        << binder("<BinderItem ID='4'><Title>first</Title><Title>second</Title></BinderItem>") << "title"
        << QVariant(QStringLiteral("second"));
    QTest::newRow("created without offset is null")
        << binder("<BinderItem ID='4' Created='2024-03-01 10:00:00'/>") << "created" << QVariant(QDateTime());
    QTest::newRow("reference with neither target")
        << binder(
               "<BinderItem ID='4'><References><Reference>Only a title</Reference></References></BinderItem>")
        << "reference" << QVariant(QStringLiteral("Only a title|-1|"));
    QTest::newRow("reference prefers the binder ID")
        << binder("<BinderItem ID='4'><References><Reference BinderID='8' "
                  "Destination='http://a.b/'>T</Reference>"
                  "</References></BinderItem>")
        << "reference" << QVariant(QStringLiteral("T|8|"));
    // Value may come before FieldID, so the reader has to see both before it can store the pair.
    // The element between the two entries is skipped, and Ben replaces Anna because both use the
    // key POV.
    QTest::newRow("metadata value replaced by a later one")
        << binder("<BinderItem ID='4'><MetaData><CustomMetaData>"
                  "<MetaDataItem><FieldID>POV</FieldID><Value>Anna</Value></MetaDataItem>"
                  "<Other/><MetaDataItem><Value>Ben</Value><FieldID>POV</FieldID></MetaDataItem>"
                  "</CustomMetaData></MetaData></BinderItem>")
        << "POV" << QVariant(QStringLiteral("Ben"));
}

void tst_ProjectFileItems::lenientValues()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    // Announced for this field alone, because Qt Test fails a test whose announced message doesn't
    // come.
    if (field == QLatin1String("created"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Failed to parse date time")));

    BinderItem root(-1, nullptr);
    QCOMPARE(readItems(xml, &root), QString());
    QCOMPARE(root.children.size(), 1);
    const BinderItem *item = root.children.first();
    // A QVariant takes the result of whichever branch runs, so one comparison at the end serves
    // all field types. For an empty list, value(0) gives a default reference, so a lost reference
    // shows as a difference and not as a crash.
    QVariant actual;
    if (field == QLatin1String("includeInCompile"))
        actual = item->includeInCompile;
    else if (field == QLatin1String("textMode"))
        actual = item->textMode;
    else if (field == QLatin1String("textSelection"))
        actual = QPoint(item->textSelection.first, item->textSelection.second);
    else if (field == QLatin1String("imageScaleFactor"))
        actual = item->imageScaleFactor;
    else if (field == QLatin1String("imageRotation"))
        actual = int(item->imageRotation);
    else if (field == QLatin1String("type"))
        actual = int(item->type);
    else if (field == QLatin1String("labelID"))
        actual = item->labelID;
    else if (field == QLatin1String("title"))
        actual = item->title;
    else if (field == QLatin1String("created"))
        actual = item->created;
    else if (field == QLatin1String("reference"))
        actual = QStringLiteral("%1|%2|%3")
                     .arg(item->references.value(0).title)
                     .arg(item->references.value(0).internalId)
                     .arg(item->references.value(0).url.toString());
    else
        actual = item->customMetaData.value(field);
    QCOMPARE(actual, value);
}

void tst_ProjectFileItems::brokenItemsFail_data()
{
    QTest::addColumn<QByteArray>("xml");
    // An empty text means that an error must come but its wording isn't checked, as for input that
    // isn't well-formed XML.
    QTest::addColumn<QString>("error");

    QTest::newRow("title among the children")
        << binder("<BinderItem ID='4'><Children><Title>x</Title></Children></BinderItem>")
        << "Unexpected tag Title on line 1.  Expected tag BinderItem";
    QTest::newRow("ID not a number") << binder("<BinderItem ID='four'/>")
                                     << "Invalid binder item identity read: four";
    QTest::newRow("ID missing") << binder("<BinderItem/>") << "Invalid binder item identity read: ";
    QTest::newRow("negative ID") << binder("<BinderItem ID='-1'/>")
                                 << "Invalid binder item identity read: -1";
    QTest::newRow("ID out of range") << binder("<BinderItem ID='65535'/>")
                                     << "Invalid binder item identity read: 65535";
    // Identities are unique in the whole tree, not just among siblings: the inner 4 clashes with
    // its own ancestor.
    QTest::newRow("duplicate ID in a subtree")
        << binder("<BinderItem ID='4'><Children><BinderItem ID='5'/><BinderItem "
                  "ID='4'/></Children></BinderItem>")
        << "Duplicate binder item identity read: 4";
    // Here the clash spans two calls of readBinderItem, so the check has to outlast a single call.
    QTest::newRow("duplicate ID among siblings")
        << binder("<BinderItem ID='4'/><BinderItem ID='4'/>") << "Duplicate binder item identity read: 4";
    QTest::newRow("keyword ID not a number")
        << binder("<BinderItem ID='4'><Keywords><KeywordID>1</KeywordID><KeywordID>x</KeywordID></Keywords>"
                  "</BinderItem>")
        << "Expected interger text value";
    QTest::newRow("metadata item without a field")
        << binder("<BinderItem ID='4'><MetaData><CustomMetaData><MetaDataItem><Value>v</Value></MetaDataItem>"
                  "</CustomMetaData></MetaData></BinderItem>")
        << "Meta data item key not found";
    QTest::newRow("cut off inside an item") << QByteArray("<Binder><BinderItem ID='4'><Title>Cut") << "";
    QTest::newRow("mismatched end tag") << binder("<BinderItem ID='4'><Title>x</Titel></BinderItem>") << "";
}

void tst_ProjectFileItems::brokenItemsFail()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, error);
    BinderItem root(-1, nullptr);
    const QString read = readItems(xml, &root);
    QVERIFY(!read.isEmpty());
    if (!error.isEmpty())
        QCOMPARE(read, error);
}

void tst_ProjectFileItems::documentFileFlags()
{
    QTemporaryDir project;
    QVERIFY(project.isValid());
    const QByteArray xml = binder("<BinderItem ID='3'/><BinderItem ID='4'/><BinderItem ID='5'/>");

    // Without Files/Docs no item has files.
    BinderItem bare(-1, nullptr);
    // Has to run before the folder is made; a missing folder counts as having no files and not as
    // an error.
    QCOMPARE(readItems(xml, &bare, QDir(project.path())), QString());
    for (const BinderItem *item : bare.children)
        QVERIFY(!item->hasTextFile && !item->hasSynopsisFile && !item->hasNotesFile);

    QVERIFY(QDir(project.path()).mkpath(QStringLiteral("Files/Docs")));
    // The files stay empty, since their existence alone sets the flags. 5.txt has a fitting ID but
    // an ending that belongs to none of the three kinds.
    for (const char *name : {"3.rtf", "3_notes.rtf", "4_synopsis.txt", "5.txt"}) {
        QFile file(project.filePath(QStringLiteral("Files/Docs/") + QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    BinderItem root(-1, nullptr);
    QCOMPARE(readItems(xml, &root, QDir(project.path())), QString());
    const BinderItem *three = root.children.at(0);
    const BinderItem *four = root.children.at(1);
    const BinderItem *five = root.children.at(2);
    QVERIFY(three->hasTextFile && !three->hasSynopsisFile && three->hasNotesFile);
    QVERIFY(!four->hasTextFile && four->hasSynopsisFile && !four->hasNotesFile);
    QVERIFY(!five->hasTextFile && !five->hasSynopsisFile && !five->hasNotesFile);
}

// Only a file named exactly as the program names an item's document counts
// for that item: its ID as written (no leading zero, no sign) and the ending.
void tst_ProjectFileItems::documentFileNames_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // "file", "folder", "link" or "dangling link"
    QTest::addColumn<int>("flags");    // 1 text, 2 synopsis, 4 notes

    QTest::newRow("text") << 7 << "7.rtf" << "file" << 1;
    QTest::newRow("synopsis") << 7 << "7_synopsis.txt" << "file" << 2;
    QTest::newRow("notes") << 7 << "7_notes.rtf" << "file" << 4;
    QTest::newRow("ID 0") << 0 << "0.rtf" << "file" << 1;
    QTest::newRow("highest ID") << 65534 << "65534_notes.rtf" << "file" << 4;
    // Converted to a number, 07 and the +7 of the next row would both give 7, so the reader can't
    // go by the number alone.
    QTest::newRow("leading zero") << 7 << "07.rtf" << "file" << 0;
    QTest::newRow("sign") << 7 << "+7.rtf" << "file" << 0;
    // Ends in 7.rtf, which a search for the ending alone would accept.
    QTest::newRow("another item") << 7 << "17.rtf" << "file" << 0;
    QTest::newRow("ending continues") << 7 << "7.rtf.bak" << "file" << 0;
    QTest::newRow("ending in capitals") << 7 << "7.RTF" << "file" << 0;
    QTest::newRow("hidden copy") << 7 << ".7.rtf" << "file" << 0;
    // This is 2 to the power of 32 plus 7: cut to 32 bits it would become 7 and give the item a
    // file that isn't its own.
    QTest::newRow("ID past every item's") << 7 << "4294967303.rtf" << "file" << 0;
    QTest::newRow("a folder") << 7 << "7.rtf" << "folder" << 0;
    QTest::newRow("a link to a file") << 7 << "7_synopsis.txt" << "link" << 2;
    QTest::newRow("a link to nothing") << 7 << "7.rtf" << "dangling link" << 0;
}

void tst_ProjectFileItems::documentFileNames()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(int, flags);
    QTemporaryDir project;
    QVERIFY(project.isValid());
    const QDir docs(project.filePath(QStringLiteral("Files/Docs")));
    QVERIFY(docs.mkpath(QStringLiteral(".")));
    const QString path = docs.filePath(name);
    if (kind == QLatin1String("file")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(docs.mkdir(name));
    } else {
        // Serves both kinds of link. The target is made only for the working one, and it lies
        // outside Files/Docs so that it can't count as a document itself.
        const QString target = project.filePath(QStringLiteral("elsewhere"));
        if (kind == QLatin1String("link")) {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(target, path));
    }

    BinderItem root(-1, nullptr);
    const QByteArray xml = binder(QByteArray("<BinderItem ID='" + QByteArray::number(id) + "'/>").constData());
    QCOMPARE(readItems(xml, &root, QDir(project.path())), QString());
    QCOMPARE(root.children.size(), 1);
    const BinderItem *item = root.children.first();
    QCOMPARE(item->hasTextFile, bool(flags & 1));
    QCOMPARE(item->hasSynopsisFile, bool(flags & 2));
    QCOMPARE(item->hasNotesFile, bool(flags & 4));
}

void tst_ProjectFileItems::deepNesting()
{
    const int levels = 100000;
    QByteArray items;
    items.reserve(levels * 48);
    // The remainder keeps each identity in the accepted range of 0 to 65534. From level 65535 on
    // they repeat, starting with 0 again, so the depth has to be refused before that, or the error
    // would be about a duplicate.
    for (int i = 0; i < levels; ++i)
        items += "<BinderItem ID='" + QByteArray::number(i % 65535) + "'><Children>";
    for (int i = 0; i < levels; ++i)
        items += "</Children></BinderItem>";
    BinderItem root(-1, nullptr);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[2135\\]")));
    QVERIFY(
        readItems(QByteArray("<Binder>") + items + "</Binder>", &root).contains(QLatin1String("too deeply")));

    // Deep unknown markup inside an item is skipped without recursion.
    QByteArray unknown;
    for (int i = 0; i < levels; ++i)
        unknown += "<x>";
    for (int i = 0; i < levels; ++i)
        unknown += "</x>";
    BinderItem second(-1, nullptr);
    QCOMPARE(readItems(QByteArray("<Binder><BinderItem ID='1'><MetaData>") + unknown +
                           "</MetaData><Title>kept</Title></BinderItem></Binder>",
                       &second),
             QString());
    // The title follows the skipped markup, so it's found only if the skip leaves the reader at
    // the right place.
    QCOMPARE(second.children.first()->title, QStringLiteral("kept"));
}

QTEST_GUILESS_MAIN(tst_ProjectFileItems)
#include "tst_projectfileitems.moc"
