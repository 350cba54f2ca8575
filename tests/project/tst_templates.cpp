/*
 * Qt Test cases for the template functions of FOLProjectFolderFormat, run on real files in a
 * temporary folder that is made anew for each test row. One group writes and reads template
 * descriptions, with or without a picture, and feeds the reader broken ones. Another packs a
 * project, looks into the archive held as hex text inside the template's XML, then unpacks it and
 * compares the binders. The rest unpack hand-crafted archives, where the folder listing afterwards
 * matters as much as the return value, because a refused template must leave nothing on disk. The
 * helpers at the top build those files and list what is there.
 */
#include "binderitem.h"
#include "binderitemcompare.h"
#include "craftedarchive.h"
#include "folprojectfilereader.h"
#include "folprojectfilewriter.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "folxmlvalues.h"
#include "folxmlwriter.h"
#include "folziparchive.h"
#include "templateinfo.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QTest>
#include <QTextCursor>
#include <QXmlStreamReader>

#include <memory>

namespace {

// A file that cannot be opened and an empty file both give an empty array, so callers compare the
// result with the bytes they expect.
QByteArray contents(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes the parent folders first, so a test can write "Files/Docs/4.rtf" below a project folder
// that does not exist yet. A short write counts as failure.
bool writeFile(const QString &fileName, const QByteArray &bytes)
{
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Lists one level only, sorted by name. Hidden and system entries are included so that leftovers
// such as ".3.rtf.staged" show up in a comparison. A folder that does not exist gives an empty
// list.
QStringList entriesBelow(const QString &folder)
{
    QDir dir(folder);
    return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// Puts a new item under the parent with a fixed UTC time in whole seconds, so that items look the
// same on each run and no fraction of a second can get lost in a file.
BinderItem *addItem(BinderItem *parent, int id, BinderItemType type, const QString &title)
{
    auto *item = new BinderItem(id, parent);
    item->type = type;
    item->title = title;
    item->created = item->modified = QDateTime(QDate(2021, 4, 5), QTime(6, 7, 8), Qt::UTC);
    return item;
}

// A template file around any archive, as another program might write one.
QByteArray templateFile(const QByteArray &archive, const QByteArray &root = "FolianterTemplate")
{
    // The archive goes in as hex, two characters for each byte, so no byte of it needs escaping in
    // XML. Another root name gives a well-formed file of the wrong kind.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root +
           " Version=\"1.0\"><Title>Crafted</Title>" +
           "<Description/><Category>Fiction</Category><ImageName>TemplateNovel</ImageName><ProjectZipData>" +
           archive.toHex() + "</ProjectZipData></" + root + ">\n";
}

// The smallest binder used here: the three top folders with the identities 0 to 2 and no
// documents. The test of the empty folder compares these bytes with the unpacked project file, so
// they also serve as an expected result.
const QByteArray MinimalProjectFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<FolianterProject Template=\"No\" Version=\"1.0\"><Binder>"
    "<BinderItem ID=\"0\" Type=\"DraftFolder\"><Title>Draft</Title></BinderItem>"
    "<BinderItem ID=\"1\" Type=\"ResearchFolder\"><Title>Research</Title></BinderItem>"
    "<BinderItem ID=\"2\" Type=\"TrashFolder\"><Title>Trash</Title></BinderItem>"
    "</Binder></FolianterProject>\n";

// The entries of a good template: one project folder with its project file.
QList<CraftedEntry> goodEntries()
{
    // Folder entries end in a slash and have no bytes, and each comes before the files inside it.
    // The project file is named after its folder here, but is called "project.foliax" once
    // unpacked.
    return {{QStringLiteral("Sample.folia/"), QByteArray()},
            {QStringLiteral("Sample.folia/Sample.foliax"), MinimalProjectFile},
            {QStringLiteral("Sample.folia/Files/"), QByteArray()},
            {QStringLiteral("Sample.folia/Files/version.txt"), "16"},
            {QStringLiteral("Sample.folia/Settings/"), QByteArray()},
            {QStringLiteral("Sample.folia/Settings/ui.ini"), "[General]\n"}};
}

// A small picture whose TIFF header claims far more than it holds.
QByteArray tiffClaiming(quint32 width, quint32 height)
{
    // Lets the TIFF writer produce a real 2 by 2 picture, then overwrites only the width and
    // height in its directory. The rest stays well-formed, so the reader meets the size claim and
    // not a broken header.
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    if (!writer.write(image))
        return QByteArray();
    QByteArray bytes = buffer.data();
    // The patching below reads little-endian numbers, which "II*" announces. Any other result
    // gives an empty array, which the test using it checks for before it goes on.
    if (!bytes.startsWith("II*"))
        return QByteArray();
    // Bytes 4 to 7 of a TIFF header hold the offset of the first directory. The directory starts
    // with a 16-bit count of its entries.
    const quint32 ifd = qFromLittleEndian<quint32>(bytes.constData() + 4);
    const quint16 count = qFromLittleEndian<quint16>(bytes.constData() + ifd);
    for (int i = 0; i < count; ++i) {
        // Entries are 12 bytes each and follow the two count bytes, so entry 0 starts at ifd + 2
        // and entry 1 at ifd + 14. Inside an entry the tag is at 0, the type at 2 and the value at
        // 8.
        char *entry = bytes.data() + ifd + 2 + 12 * i;
        const quint16 tag = qFromLittleEndian<quint16>(entry);
        const quint16 type = qFromLittleEndian<quint16>(entry + 2);
        if (tag != 256 && tag != 257)
            continue;
        const quint32 value = tag == 256 ? width : height;
        // Type 3 is a 16-bit value, held in the first two bytes of the four-byte value field.
        // 20000 fits, but a size above 65535 would lose its upper bits here.
        if (type == 3)
            qToLittleEndian<quint16>(quint16(value), entry + 8);
        else
            qToLittleEndian<quint32>(value, entry + 8);
    }
    return bytes;
}

} // namespace

// Project templates: the description in "templateinfo.xml" and in template
// files, packing an open project into a template, and unpacking a template
// (which comes from outside) into a new project.
class tst_Templates : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each row of each test function, so rows may
    // reuse the same file names without meeting each other's files.
    void init();
    void cleanup();

    // Qt Test pairs the slots by name: the one ending in "_data" fills the table and the other
    // runs once for each row. Renaming one without the other breaks the pair.
    void descriptionSurvivesARoundTrip_data();
    void descriptionSurvivesARoundTrip();
    void templateFileDescriptionIsRead();
    void unreadablePictureKeepsTheImageName_data();
    void unreadablePictureKeepsTheImageName();
    void descriptionReadFailures_data();
    void descriptionReadFailures();

    void packedProjectUnpacksIntoTheSameBinder();
    void unpackingIntoAnExistingFolder();
    void anUnfinishedSaveIsNotUnpacked();
    void refusedTemplatesLeaveNothingBehind_data();
    void refusedTemplatesLeaveNothingBehind();
    void everyProjectNameSurvivesItsTemplate_data();
    void everyProjectNameSurvivesItsTemplate();

private:
    std::unique_ptr<QTemporaryDir> m_temp;
    // Unlike the folder, this object is shared by all tests and rows, so lastError() is read right
    // after the call it belongs to.
    FOLProjectFolderFormat m_format;
};

void tst_Templates::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    // A failed check in init() makes Qt Test skip the row, so no test runs without a folder to
    // write in.
    QVERIFY(m_temp->isValid());
}

void tst_Templates::cleanup()
{
    // Destroying the QTemporaryDir deletes the folder with all that the row left in it.
    m_temp.reset();
}

void tst_Templates::descriptionSurvivesARoundTrip_data()
{
    QTest::addColumn<QString>("imageName");
    QTest::addColumn<QImage>("customImage");
    QTest::addColumn<QImage>("readImage");

    // The picture is not square and has a blue block in one corner only, so a turned, mirrored or
    // rescaled copy would not compare equal.
    QImage custom(24, 16, QImage::Format_ARGB32);
    custom.fill(QColor(10, 200, 30));
    QPainter(&custom).fillRect(0, 0, 8, 8, Qt::blue);
    const QImage blank(QStringLiteral(":/TemplateIcons/TemplateBlank"));
    QVERIFY(!blank.isNull());

    // The name goes in but the pixels come out: a built-in icon is written as picture data, so the
    // expected result is the icon's image and not its name.
    QTest::newRow("built-in icon stored as its picture") << "TemplateBlank" << QImage() << blank;
    QTest::newRow("own picture") << "" << custom << custom;
    QTest::newRow("no picture") << "" << QImage() << QImage();
}

void tst_Templates::descriptionSurvivesARoundTrip()
{
    QFETCH(QString, imageName);
    QFETCH(QImage, customImage);
    QFETCH(QImage, readImage);

    // The title and description hold a line break, letters outside ASCII, and "<", ">" and "&",
    // which XML has to escape.
    TemplateInfo info;
    info.setTitle(QStringLiteral("Roman – Été <1>"));
    info.setDescription(QStringLiteral("Two lines\nof description & more"));
    info.setCategory(QStringLiteral("Fiction"));
    info.setCustomImage(customImage);
    info.setImageName(imageName);
    info.setVersion(QStringLiteral("1.0"));
    const QString project = m_temp->filePath(QStringLiteral("Novel.folia"));
    // Nothing has made the project folder yet, so this call has to create it together with its
    // "Settings" folder.
    QVERIFY(m_format.writeTemplateInfo(project, info));

    const QByteArray xml = contents(project + QStringLiteral("/Settings/templateinfo.xml"));
    QStringList elements;
    QXmlStreamReader reader(xml);
    reader.readNextStartElement();
    QCOMPARE(reader.name().toString(), QStringLiteral("TemplateSettings"));
    // Collects the names of the root's direct children in file order. Skipping each element is
    // needed: without it the next call would stop at the end tag of "Title" and finish the loop
    // after one name.
    while (reader.readNextStartElement()) {
        elements << reader.name().toString();
        reader.skipCurrentElement();
    }
    // No "ImageName" is expected in any row, not even for the built-in icon, and "CustomImageData"
    // only where there is a picture.
    QStringList expected{QStringLiteral("Title"), QStringLiteral("Description"), QStringLiteral("Category")};
    if (!readImage.isNull())
        expected << QStringLiteral("CustomImageData");
    QCOMPARE(elements, expected);

    TemplateInfo read;
    // Starts from another version than the one in the file, so that "1.0" below can only come from
    // reading it.
    read.setVersion(QStringLiteral("0.5"));
    QVERIFY(m_format.readTemplateInfo(project, read));
    QCOMPARE(read.title(), info.title());
    QCOMPARE(read.description(), info.description());
    QCOMPARE(read.category(), QStringLiteral("Fiction"));
    QCOMPARE(read.version(), QStringLiteral("1.0"));
    // A description with a picture comes back without an image name, while one without a picture
    // comes back naming the blank icon.
    QCOMPARE(read.imageName(), readImage.isNull() ? QStringLiteral("TemplateBlank") : QString());
    // TIFF keeps colours premultiplied by their alpha.
    if (!readImage.isNull())
        QCOMPARE(read.customImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                 readImage.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void tst_Templates::templateFileDescriptionIsRead()
{
    const QString name = m_temp->filePath(QStringLiteral("Crafted.foliatemplate"));
    QVERIFY(writeFile(name, templateFile(craftedArchive(goodEntries()))));
    TemplateInfo info;
    QVERIFY(m_format.readTemplateInfoFile(name, info));
    QCOMPARE(info.title(), QStringLiteral("Crafted"));
    QCOMPARE(info.category(), QStringLiteral("Fiction"));
    QCOMPARE(info.imageName(), QStringLiteral("TemplateNovel"));
    // The file holds only a name and no picture data, so image() has to find the built-in icon by
    // that name.
    QCOMPARE(info.image().size(), QImage(QStringLiteral(":/TemplateIcons/TemplateNovel")).size());
}

void tst_Templates::unreadablePictureKeepsTheImageName_data()
{
    QTest::addColumn<QByteArray>("picture");

    QTest::newRow("not a picture") << QByteArray("no picture here");
    // 20000 by 20000 is 400 million pixels, about 1.6 GB at four bytes a pixel, claimed by a file
    // that holds four pixels.
    QTest::newRow("claims 20000 by 20000 pixels") << tiffClaiming(20000, 20000);
}

void tst_Templates::unreadablePictureKeepsTheImageName()
{
    QFETCH(QByteArray, picture);
    // Stops here if tiffClaiming() could not make its picture. Otherwise the row would test a
    // description without picture data.
    QVERIFY(!picture.isEmpty());
    const QString name = m_temp->filePath(QStringLiteral("templateinfo.xml"));
    QVERIFY(writeFile(name,
                      "<TemplateSettings Version=\"1.0\"><Title>T</Title><ImageName>TemplateNovel</ImageName>"
                      "<CustomImageData>" +
                          picture.toHex() + "</CustomImageData></TemplateSettings>"));
    TemplateInfo info;
    // Picture data that cannot be used is no reason to refuse the description: the read succeeds
    // and the name beside the data still counts.
    QVERIFY(m_format.readTemplateInfoFile(name, info));
    QCOMPARE(info.imageName(), QStringLiteral("TemplateNovel"));
    QVERIFY(info.customImage().isNull());
}

void tst_Templates::descriptionReadFailures_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("error");      // part of the error text

    QTest::newRow("missing file") << QByteArray() << "Could not open file";
    QTest::newRow("another root") << QByteArray("<FolianterProject Version=\"1.0\"/>")
                                  << "not a project template";
    QTest::newRow("not XML") << QByteArray("\x01\x02 junk") << "";
    QTest::newRow("cut short") << QByteArray("<TemplateSettings Version=\"1.0\"><Title>Cut") << "";
}

void tst_Templates::descriptionReadFailures()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, error);
    const QString name = m_temp->filePath(QStringLiteral("broken.foliatemplate"));
    // With no content the file is not written at all, which is how the row for the missing file
    // comes about.
    if (!content.isEmpty())
        QVERIFY(writeFile(name, content));
    TemplateInfo info;
    QVERIFY(!m_format.readTemplateInfoFile(name, info));
    QVERIFY(!m_format.lastError().isEmpty());
    QVERIFY2(m_format.lastError().contains(error), qPrintable(m_format.lastError()));
}

void tst_Templates::packedProjectUnpacksIntoTheSameBinder()
{
    // The accented letters and the space go through the ZIP entry names as well as the file
    // system.
    const QString projectPath = m_temp->filePath(QStringLiteral("Roman Été.folia"));
    FOLProjectModel model(projectPath, &m_format);
    BinderItem *root = model.rootItem();
    BinderItem *draft = addItem(root, 0, BinderItemType::DraftFolder, QStringLiteral("Manuscript"));
    addItem(root, 1, BinderItemType::ResearchFolder, QStringLiteral("Research"));
    addItem(root, 2, BinderItemType::TrashFolder, QStringLiteral("Trash"));
    BinderItem *part = addItem(draft, 3, BinderItemType::Folder, QStringLiteral("Part One"));
    BinderItem *opening = addItem(part, 4, BinderItemType::Text, QStringLiteral("Opening"));
    model.setUpProject();
    TemplateInfo info;
    info.setTitle(QStringLiteral("My Novel Template"));
    info.setCategory(QStringLiteral("Fiction"));
    // Set by name here, but expected further down as a picture with no name, since the template
    // carries the icon's pixels.
    info.setImageName(QStringLiteral("TemplateNovel"));
    model.setTemplateInfo(info);

    // The project on disk, with files that do not belong in a template.
    const QMap<QString, QByteArray> files{
        {QStringLiteral("Roman Été.foliax"), "<old project file/>"},
        {QStringLiteral("Files/version.txt"), "16"},
        {QStringLiteral("Files/user.lock"), "[General]\nhost=elsewhere\n"},
        {QStringLiteral("Files/Docs/4.rtf"), "{\\rtf1 Opening text}"},
        {QStringLiteral("Files/Docs/4_synopsis.txt"), "Où tout commence"},
        {QStringLiteral("Files/Docs/Old/stale.rtf"), "not packed: a sub-folder"},
        {QStringLiteral("Files/ProjectNotes/index.xml"), "<ProjectNotes Version=\"1.0\"/>"},
        {QStringLiteral("Settings/ui.ini"), "[General]\n"},
        {QStringLiteral("Snapshots/4.snapshots/index.xml"), "not packed: an item's snapshots"},
        {QStringLiteral("Elsewhere/notes.txt"), "not packed: not a project folder"}};
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QVERIFY(writeFile(projectPath + QLatin1Char('/') + it.key(), it.value()));

    // Changed since the last save: the template holds the model as it is now.
    opening->title = QStringLiteral("Opening, renamed after saving");
    // The expected project file is written straight from the model after the renaming. The file on
    // disk holds only a placeholder, so packing that one instead would fail the comparison further
    // down.
    QBuffer projectFile;
    projectFile.open(QIODevice::WriteOnly);
    {
        // The inner block destroys the writer before the buffer's bytes are used.
        FOLXmlWriter writer(&projectFile);
        QVERIFY(FOLProjectFileWriter::writeProjectFile(writer, &model, model.rootItem()));
    }

    const QString templatePath = m_temp->filePath(QStringLiteral("My Novel Template.foliatemplate"));
    QVERIFY(m_format.saveAsTemplate(templatePath, &model));
    // Only the project and the template may be left, so a working file that stayed behind after
    // packing would fail here.
    QCOMPARE(entriesBelow(m_temp->path()), (QStringList{QStringLiteral("My Novel Template.foliatemplate"),
                                                        QStringLiteral("Roman Été.folia")}));

    TemplateInfo read;
    QVERIFY(m_format.readTemplateInfoFile(templatePath, read));
    QCOMPARE(read.title(), QStringLiteral("My Novel Template"));
    QCOMPARE(read.imageName(), QString());
    QCOMPARE(read.customImage().size(), QImage(QStringLiteral(":/TemplateIcons/TemplateNovel")).size());

    // The archive: the project folder, the project file, then the five folders
    // with the files directly in them.
    QXmlStreamReader xml(contents(templatePath));
    QByteArray archiveBytes;
    xml.readNextStartElement();
    QCOMPARE(xml.name().toString(), QStringLiteral("FolianterTemplate"));
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("ProjectZipData"))
            archiveBytes = textToBytes(xml.readElementText());
        else
            xml.skipCurrentElement();
    }
    // The buffer works on archiveBytes itself and not on a copy, so the array has to stay alive
    // and unchanged while the archive is in use.
    QBuffer archiveBuffer(&archiveBytes);
    FOLZipArchive archive(&archiveBuffer);
    QVERIFY(archive.open(FOLZipArchive::ReadOnly));
    QStringList names;
    for (const FOLZipArchive::Entry &entry : archive.entries())
        names << entry.name;
    const QString p = QStringLiteral("Roman Été.folia/");
    // Absent are the lock file, the sub-folder "Old", the files of "Snapshots" and the whole of
    // "Elsewhere". "Snapshots/" itself is still packed as an empty folder.
    QCOMPARE(names, (QStringList{p, p + "Roman Été.foliax", p + "Files/", p + "Files/version.txt",
                                 p + "Files/Docs/", p + "Files/Docs/4.rtf", p + "Files/Docs/4_synopsis.txt",
                                 p + "Files/ProjectNotes/", p + "Files/ProjectNotes/index.xml",
                                 p + "Settings/", p + "Settings/ui.ini", p + "Snapshots/"}));
    QByteArray packedProjectFile;
    QVERIFY(archive.readFile(p + "Roman Été.foliax", &packedProjectFile, 1 << 20));
    QCOMPARE(packedProjectFile, projectFile.data());

    // Unpacked where nothing exists yet, not even the parent folder.
    const QString newPath = m_temp->filePath(QStringLiteral("Projects/From Template.folia"));
    QVERIFY2(m_format.unpackTemplate(templatePath, newPath), qPrintable(m_format.lastError()));
    // "Projects" was made by the unpacking, and only the finished project may be in it.
    QCOMPARE(entriesBelow(m_temp->filePath(QStringLiteral("Projects"))),
             QStringList{QStringLiteral("From Template.folia")});
    // The project file has the fixed name "project.foliax" now, whatever it was called in the
    // archive. "Snapshots" exists although it was packed empty.
    QCOMPARE(entriesBelow(newPath),
             (QStringList{QStringLiteral("Files"), QStringLiteral("Settings"), QStringLiteral("Snapshots"),
                          QStringLiteral("project.foliax")}));
    QCOMPARE(
        entriesBelow(newPath + QStringLiteral("/Files")),
        (QStringList{QStringLiteral("Docs"), QStringLiteral("ProjectNotes"), QStringLiteral("version.txt")}));
    QCOMPARE(contents(newPath + QStringLiteral("/Files/Docs/4_synopsis.txt")),
             QByteArray("Où tout commence"));

    QFile unpacked(newPath + QStringLiteral("/project.foliax"));
    QVERIFY(unpacked.open(QIODevice::ReadOnly));
    std::unique_ptr<FOLProjectModel> opened(
        FOLProjectFileReader::readProjectModel(&unpacked, QDir(newPath), &m_format));
    QVERIFY(opened);
    // Reads the project back through the normal reader and compares the whole tree with the model,
    // including the title that was changed after the files were written.
    compareItems(opened->rootItem(), model.rootItem());
}

void tst_Templates::unpackingIntoAnExistingFolder()
{
    const QString templatePath = m_temp->filePath(QStringLiteral("Sample.foliatemplate"));
    QVERIFY(writeFile(templatePath, templateFile(craftedArchive(goodEntries()))));

    // A folder that holds part of a project takes nothing.
    const QString occupied = m_temp->filePath(QStringLiteral("Occupied.folia"));
    QVERIFY(writeFile(occupied + QStringLiteral("/Files/mine.txt"), "mine"));
    QVERIFY(!m_format.unpackTemplate(templatePath, occupied));
    QVERIFY(!m_format.lastError().isEmpty());
    // The refusal is complete: the archive also has "Settings" and a project file, which would not
    // clash with anything here, yet neither is added.
    QCOMPARE(entriesBelow(occupied), QStringList{QStringLiteral("Files")});
    QCOMPARE(entriesBelow(occupied + QStringLiteral("/Files")), QStringList{QStringLiteral("mine.txt")});

    // An empty folder the writer made for the project receives it.
    const QString empty = m_temp->filePath(QStringLiteral("Empty.folia"));
    QVERIFY(QDir().mkpath(empty));
    QVERIFY(m_format.unpackTemplate(templatePath, empty));
    // There is no "Snapshots" here because goodEntries() has none: unpacking does not add the
    // folders an archive lacks.
    QCOMPARE(entriesBelow(empty), (QStringList{QStringLiteral("Files"), QStringLiteral("Settings"),
                                               QStringLiteral("project.foliax")}));
    QCOMPARE(contents(empty + QStringLiteral("/project.foliax")), MinimalProjectFile);
    QCOMPARE(entriesBelow(m_temp->path()),
             (QStringList{QStringLiteral("Empty.folia"), QStringLiteral("Occupied.folia"),
                          QStringLiteral("Sample.foliatemplate")}));
}

// A template packed where a save had stopped half-way carries its record
// and staged files; a project made from it gets neither, so that its first
// save does not put the staged text over the template's.
void tst_Templates::anUnfinishedSaveIsNotUnpacked()
{
    // Takes a good template and adds a document, its staged replacement and the save record that
    // names the document, as a save stopped half-way would leave them.
    QList<CraftedEntry> entries = goodEntries();
    entries << CraftedEntry{QStringLiteral("Sample.folia/Files/Docs/"), QByteArray()}
            << CraftedEntry{QStringLiteral("Sample.folia/Files/Docs/3.rtf"), "{\\rtf1 The template's text.}"}
            << CraftedEntry{QStringLiteral("Sample.folia/Files/Docs/.3.rtf.staged"), "{\\rtf1 Staged text.}"}
            << CraftedEntry{QStringLiteral("Sample.folia/Files/save.journal"),
                            "Folianter save record 1\nFiles/Docs/3.rtf\nend 1\n"};
    const QString templatePath = m_temp->filePath(QStringLiteral("Sample.foliatemplate"));
    QVERIFY(writeFile(templatePath, templateFile(craftedArchive(entries))));

    const QString newPath = m_temp->filePath(QStringLiteral("New.folia"));
    QVERIFY2(m_format.unpackTemplate(templatePath, newPath), qPrintable(m_format.lastError()));
    QCOMPARE(entriesBelow(newPath + QStringLiteral("/Files")),
             (QStringList{QStringLiteral("Docs"), QStringLiteral("version.txt")}));
    // The staged file's name begins with a dot, so this check depends on entriesBelow() listing
    // hidden entries.
    QCOMPARE(entriesBelow(newPath + QStringLiteral("/Files/Docs")), QStringList{QStringLiteral("3.rtf")});
    QCOMPARE(contents(newPath + QStringLiteral("/Files/Docs/3.rtf")),
             QByteArray("{\\rtf1 The template's text.}"));
}

void tst_Templates::refusedTemplatesLeaveNothingBehind_data()
{
    QTest::addColumn<QByteArray>("file");

    const QList<CraftedEntry> good = goodEntries();
    // Each call copies the good entries and appends a single bad one, so the bad entry is the only
    // reason for the refusal.
    const auto with = [&good](const CraftedEntry &entry) {
        QList<CraftedEntry> entries = good;
        entries.append(entry);
        return templateFile(craftedArchive(entries));
    };
    QTest::newRow("absolute entry") << with({QStringLiteral("/tmp/folianter-evil.txt"), "x"});
    QTest::newRow("parent entry") << with({QStringLiteral("../evil.txt"), "x"});
    // This entry begins with the right project folder, so looking at the start of the name is not
    // enough. After one step down, the two ".." climb to one level above the place of unpacking.
    QTest::newRow("parent inside the project") << with({QStringLiteral("Sample.folia/../../evil.txt"), "x"});
    QTest::newRow("link entry") << with({QStringLiteral("Sample.folia/Files/link"), "/etc", true});
    // The entry holds four bytes but claims 2,147,483,649, one more than 2 GB, so the refusal has
    // to come from the claimed size.
    QTest::newRow("unpacks to more than 2 GB")
        << with({QStringLiteral("Sample.folia/Files/huge.bin"), "tiny", false, (quint64(2) << 30) + 1});

    QList<CraftedEntry> many = good;
    // Runs until the list is one longer than the limit. It starts with six good entries, so it
    // adds MaxEntries - 5 empty files.
    for (int i = 0; many.size() <= FOLZipArchive::MaxEntries; ++i)
        many.append({QStringLiteral("Sample.folia/Files/%1").arg(i), QByteArray()});
    QTest::newRow("more than 100,000 entries") << templateFile(craftedArchive(many));

    // The XML and the hex are in order here, and only the decoded bytes are not an archive.
    QTest::newRow("not a ZIP archive") << templateFile("This is not a ZIP archive at all.");
    QTest::newRow("no archive") << templateFile(QByteArray());
    QTest::newRow("no project folder")
        << templateFile(craftedArchive({{QStringLiteral("Sample/"), QByteArray()},
                                        {QStringLiteral("Sample/Sample.foliax"), MinimalProjectFile}}));
    QTest::newRow("no project file") << templateFile(
        craftedArchive({{QStringLiteral("Sample.folia/"), QByteArray()},
                        {QStringLiteral("Sample.folia/Files/version.txt"), "16"}}));
    QByteArray cut = templateFile(craftedArchive(good));
    // The closing tags and the last line break take 38 characters, so the cut also removes 162 hex
    // digits, the last 81 bytes of the archive.
    QTest::newRow("template file cut short") << cut.left(cut.size() - 200);
    QTest::newRow("another root") << templateFile(craftedArchive(good), "TemplateSettings");
}

void tst_Templates::refusedTemplatesLeaveNothingBehind()
{
    QFETCH(QByteArray, file);
    const QString templatePath = m_temp->filePath(QStringLiteral("Hostile.foliatemplate"));
    QVERIFY(writeFile(templatePath, file));
    const QString projects = m_temp->filePath(QStringLiteral("Projects"));
    // "Projects" exists before the attempt and has to outlive it, while "Inner" and "Deeper" below
    // it would be made only for the new project.
    QVERIFY(QDir().mkpath(projects));

    // Not even the folders that were to hold the project stay behind.
    QVERIFY(!m_format.unpackTemplate(templatePath, projects + QStringLiteral("/Inner/Deeper/New.folia")));
    QVERIFY(!m_format.lastError().isEmpty());
    QCOMPARE(entriesBelow(projects), QStringList());
    QVERIFY(!QFileInfo::exists(m_temp->filePath(QStringLiteral("Projects/evil.txt"))));
    // This path lies outside the temporary folder, where none of the listings would show it.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/folianter-evil.txt")));
}

void tst_Templates::everyProjectNameSurvivesItsTemplate_data()
{
    QTest::addColumn<QString>("name");
    // A letter with a colon looks like a drive, and "*" and "?" are wildcards in file patterns.
    QTest::newRow("a letter and a colon") << QStringLiteral("Q: what? *star*.folia");
    QTest::newRow("a backslash") << QStringLiteral("Back\\slash.folia");
    QTest::newRow("a star") << QStringLiteral("*.folia");
    QTest::newRow("a question mark") << QStringLiteral("Why?.folia");
    QTest::newRow("a leading dot") << QStringLiteral(".Hidden.folia");
    // Without the suffix ".folia" this name is "..", which as a path means the parent folder.
    QTest::newRow("only dots") << QStringLiteral("...folia");
    QTest::newRow("a colon at the start") << QStringLiteral(":Colon.folia");
    QTest::newRow("quotes, brackets and a bar") << QStringLiteral("\"A\" <b> | c.folia");
    QTest::newRow("without the project suffix") << QStringLiteral("Plain Folder");
    QTest::newRow("non-Latin letters") << QString::fromUtf8("Война и мир · 東京物語 · ἀρχή.folia");
    // "%1" is also a place marker of QString::arg(), so a name that is put into a text too early
    // would be changed by the next arg().
    QTest::newRow("percent signs") << QStringLiteral("100% %1 %20 done.folia");
    QTest::newRow("a trailing space and a dash") << QStringLiteral("-Draft .folia");
    // 206 characters, and 210 with "New " in front, which is still under the 255 that common file
    // systems allow for a name.
    QTest::newRow("a long name") << QString(200, QLatin1Char('n')) + QStringLiteral(".folia");
}

// Whatever name the writer gave the project, a template made from it makes
// a new project that opens with every document, under the same kind of name.
void tst_Templates::everyProjectNameSurvivesItsTemplate()
{
    QFETCH(QString, name);
    // Not through filePath(), which takes a name that begins with ":" for a path of its own.
    const QString path = m_temp->path() + QLatin1Char('/') + name;
    {
        // Nothing exists at this path, so opening it makes a new project. The block around it
        // destroys the model before the template is used.
        std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(path, QString(), nullptr));
        QVERIFY2(model, qPrintable(m_format.lastError()));
        const QModelIndex draft = model->draftFolderIndex();
        for (int i = 0; i < 2; ++i) {
            QVERIFY(model->insertRows(i, 1, draft));
            const QModelIndex scene = model->index(i, 0, draft);
            model->setTitle(scene, QStringLiteral("Scene %1").arg(i));
            FOLTextDocument *text = model->textDocument(scene);
            QVERIFY(text);
            // The name goes in last. With the two arg() calls swapped, the number would replace
            // the "%1" inside "100% %1 %20 done.folia".
            QTextCursor(text).insertText(QStringLiteral("Text %1 of %2").arg(i).arg(name));
            // Each document taken from the model is given back with releaseDocument() once it has
            // been used.
            model->releaseDocument(text);
            FOLTextDocument *notes = model->notesDocument(scene);
            QVERIFY(notes);
            QTextCursor(notes).insertText(QStringLiteral("Notes %1").arg(i));
            model->releaseDocument(notes);
            model->setSynopsis(scene, QStringLiteral("Synopsis %1").arg(i));
        }
        // Packing takes the document files from the disk, as the test of the packed project shows,
        // so the texts, notes and synopses are saved first.
        QVERIFY2(model->save(), qPrintable(model->saveErrors().join(QLatin1Char('\n'))));
        const QString templatePath = m_temp->filePath(QStringLiteral("Named.foliatemplate"));
        QVERIFY2(model->saveAsTemplate(templatePath),
                 qPrintable(model->saveErrors().join(QLatin1Char('\n'))));
    }
    // Writes may still be running after the model is gone. They have to end before the template is
    // read and the folder is listed.
    m_format.waitForBackgroundWrites();

    // The new project takes a name of the same kind.
    const QString newPath = m_temp->filePath(QStringLiteral("New ") + name);
    // The second argument names the template, where the first project was opened without one.
    std::unique_ptr<FOLProjectModel> made(m_format.openProjectFolder(
        newPath, m_temp->filePath(QStringLiteral("Named.foliatemplate")), nullptr));
    QVERIFY2(made, qPrintable(m_format.lastError()));
    const QModelIndex draft = made->draftFolderIndex();
    // At least two and not exactly two: the scenes were inserted at rows 0 and 1, so anything the
    // draft folder already held comes after them.
    QVERIFY(made->rowCount(draft) >= 2);
    for (int i = 0; i < 2; ++i) {
        const QModelIndex scene = made->index(i, 0, draft);
        QCOMPARE(made->title(scene), QStringLiteral("Scene %1").arg(i));
        FOLTextDocument *text = made->textDocument(scene);
        FOLTextDocument *notes = made->notesDocument(scene);
        QVERIFY(text && notes);
        QCOMPARE(text->toPlainText(), QStringLiteral("Text %1 of %2").arg(i).arg(name));
        QCOMPARE(notes->toPlainText(), QStringLiteral("Notes %1").arg(i));
        made->releaseDocument(text);
        made->releaseDocument(notes);
        QCOMPARE(made->synopsisText(scene), QStringLiteral("Synopsis %1").arg(i));
    }
    // Nothing of the unpacking stays beside it.
    QStringList left = entriesBelow(m_temp->path());
    QStringList expected{name, QStringLiteral("Named.foliatemplate"), QStringLiteral("New ") + name};
    // Where the project's name falls among the others depends on the row: "*.folia" comes before
    // "Named.foliatemplate" and "Why?.folia" after it. Sorting both lists the same way removes
    // that difference.
    left.sort();
    expected.sort();
    QVERIFY2(left == expected, qPrintable(left.join(QLatin1Char('|'))));
}

// Supplies main() with the application object. The moc file has to be included below because the
// class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(tst_Templates)

#include "tst_templates.moc"
