/*
 * Qt Test cases that run the project folder code against real files on disk and compare exact
 * names, bytes and return values. Before every test function and data row, init() builds an empty
 * project in a new temporary folder, and cleanup() removes it, so no case sees files of another.
 * The link tests stay in memory: they pass DocumentLinks through a QBuffer, an FOLXmlWriter and a
 * QXmlStreamReader. The file tests fill the Docs folder with makeFiles(), call
 * FOLProjectFolderFormat or a free function, then compare the sorted list from docsEntries() with
 * the full set of names expected to remain.
 */
#include "folprojectfolderformat.h"
#include "folxmlwriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// Lets DocumentLinks be a column type in addColumn() and QFETCH(). It has to stand at global
// scope, ahead of the first use in readLinks_data().
Q_DECLARE_METATYPE(DocumentLinks)

// The files of binder items in a project's Docs folder: link files, imported
// files, and deleting and copying all files of an item.
class tst_ItemFiles : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void linksXmlIsWrittenInRangeOrder();
    void readLinks_data();
    void readLinks();
    void linksSurviveARoundTrip();

    void writeMediaFile();
    void emptyOrRefusedMediaFileLeavesNoFile_data();
    void emptyOrRefusedMediaFileLeavesNoFile();
    void deleteItemFiles();
    void deleteItemFilesTakesTheSnapshots();
    void copyItemFiles();
    void copyKeepsExistingTargets();
    void documentChecksum();

private:
    QString docsPath() const { return m_project + QStringLiteral("/Files/Docs"); }
    // The name is appended to the content, so files made in one call differ and a copy can be
    // traced to its source: "3_notes.rtf" holds "x3_notes.rtf".
    void makeFiles(const QStringList &names, const QByteArray &content = "x") const;
    QStringList docsEntries() const;

    // Owns the folder on disk; resetting or replacing it deletes everything below, including
    // m_project.
    std::unique_ptr<QTemporaryDir> m_temp;
    QString m_project;
};

// Keys are pairs of start and end position, values are item IDs. The XML stores start and length
// instead, so {10, 14} here corresponds to Range "10,4" there.
static DocumentLinks linksOf(std::initializer_list<std::pair<QPair<int, int>, int>> entries)
{
    DocumentLinks links;
    for (const auto &entry : entries)
        links.links.insert(entry.first, entry.second);
    return links;
}

void tst_ItemFiles::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
    m_project = m_temp->path() + QStringLiteral("/Novel.folia");
    QVERIFY(QDir().mkpath(docsPath()));
}

void tst_ItemFiles::cleanup()
{
    m_temp.reset();
}

void tst_ItemFiles::makeFiles(const QStringList &names, const QByteArray &content) const
{
    for (const QString &name : names) {
        QFile file(docsPath() + QLatin1Char('/') + name);
        // A failing QVERIFY leaves this helper but not the test that called it. The test is still
        // marked as failed, though its later steps run on with files missing.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content + name.toUtf8());
    }
}

QStringList tst_ItemFiles::docsEntries() const
{
    // Hidden files are listed too, so a leftover with a dot name would show up. Folders are not
    // listed and need a check of their own.
    QStringList names = QDir(docsPath()).entryList(QDir::Files | QDir::Hidden);
    // Sorts by character code, and expected lists must follow that: "." comes before digits and
    // "_" after them, so "1.pdf", "10.rtf", "1_other.txt" is the right order.
    names.sort();
    return names;
}

void tst_ItemFiles::linksXmlIsWrittenInRangeOrder()
{
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    {
        FOLXmlWriter writer(&buffer);
        writer.writeStartDocument();
        // The entries are given out of order, and two share the start 10, so the end has to decide
        // between them: 10 to 12 comes before 10 to 14. The notes are empty, and the expected text
        // has no NotesLinks element for them.
        writeLinksXml(writer, linksOf({{{20, 25}, 3}, {{10, 14}, 7}, {{10, 12}, 8}}), DocumentLinks());
        writer.writeEndDocument();
        // The writer goes out of scope before the buffer is read, so the comparison does not
        // depend on when it passes on its last output.
        QVERIFY(!writer.hasError());
    }
    const QByteArray expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<Links Version=\"1.0\">\n"
                                "    <FolianterLinks>\n"
                                "        <TextLinks>\n"
                                "            <LinkID Range=\"10,2\">8</LinkID>\n"
                                "            <LinkID Range=\"10,4\">7</LinkID>\n"
                                "            <LinkID Range=\"20,5\">3</LinkID>\n"
                                "        </TextLinks>\n"
                                "    </FolianterLinks>\n"
                                "</Links>\n";
    QCOMPARE(buffer.data(), expected);
}

void tst_ItemFiles::readLinks_data()
{
    QTest::addColumn<QString>("textLinks");
    QTest::addColumn<DocumentLinks>("expected");

    QTest::newRow("range is start and length")
        << "<LinkID Range=\"10,4\">7</LinkID>" << linksOf({{{10, 14}, 7}});
    QTest::newRow("blanks around numbers")
        << "<LinkID Range=\" 10, 4\"> 7 </LinkID>" << linksOf({{{10, 14}, 7}});
    QTest::newRow("no comma") << "<LinkID Range=\"10\">7</LinkID>" << DocumentLinks();
    QTest::newRow("comma first") << "<LinkID Range=\",4\">7</LinkID>" << DocumentLinks();
    QTest::newRow("no range") << "<LinkID>7</LinkID>" << DocumentLinks();
    QTest::newRow("length 0") << "<LinkID Range=\"10,0\">7</LinkID>" << DocumentLinks();
    QTest::newRow("negative length") << "<LinkID Range=\"10,-4\">7</LinkID>" << DocumentLinks();
    QTest::newRow("negative start") << "<LinkID Range=\"-10,4\">7</LinkID>" << DocumentLinks();
    // 2147483647 is the largest int, so adding the length 5 would overflow; the entry has to be
    // dropped rather than wrap to a negative end.
    QTest::newRow("past the largest position")
        << "<LinkID Range=\"2147483647,5\">7</LinkID>" << DocumentLinks();
    // An unreadable start counts as 0 and the link is kept, as 0 to 4. An unreadable item, two
    // rows below, drops the link just as item 0 does.
    QTest::newRow("start is not a number") << "<LinkID Range=\"x,4\">7</LinkID>" << linksOf({{{0, 4}, 7}});
    QTest::newRow("link to item 0") << "<LinkID Range=\"10,4\">0</LinkID>" << DocumentLinks();
    QTest::newRow("item is not a number") << "<LinkID Range=\"10,4\">seven</LinkID>" << DocumentLinks();
    QTest::newRow("later entry of a range wins")
        << "<LinkID Range=\"10,4\">7</LinkID><LinkID Range=\"10,4\">9</LinkID>" << linksOf({{{10, 14}, 9}});
    // The inner LinkID is valid by itself, so it would appear as 1 to 2 if the reader went into
    // the unknown element instead of skipping it whole.
    QTest::newRow("unknown elements are skipped with their content")
        << "<Other><LinkID Range=\"1,1\">5</LinkID></Other><LinkID Range=\"10,4\">7</LinkID>"
        << linksOf({{{10, 14}, 7}});
    QTest::newRow("bad entries drop only themselves")
        << "<LinkID Range=\"1\">5</LinkID><LinkID Range=\"10,4\">7</LinkID><LinkID Range=\"30,2\">0</LinkID>"
        << linksOf({{{10, 14}, 7}});
}

void tst_ItemFiles::readLinks()
{
    QFETCH(QString, textLinks);
    QFETCH(DocumentLinks, expected);

    const QString xml =
        QStringLiteral("<?xml version=\"1.0\"?><Links Version=\"1.0\"><Unknown/><FolianterLinks>"
                       "<TextLinks>%1</TextLinks>"
                       "<NotesLinks><LinkID Range=\"0,3\">2</LinkID></NotesLinks>"
                       "</FolianterLinks></Links>")
            .arg(textLinks);
    QXmlStreamReader reader(xml);
    // readLinksXml() is called with the reader already standing on the Links start element.
    QVERIFY(reader.readNextStartElement());
    DocumentLinks text;
    DocumentLinks notes;
    readLinksXml(reader, &text, &notes);
    QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
    QCOMPARE(text, expected);
    QCOMPARE(notes, linksOf({{{0, 3}, 2}}));
}

void tst_ItemFiles::linksSurviveARoundTrip()
{
    // The ranges include one that starts at 0 and, in the notes, one of length 1, the shortest
    // that readLinks_data() does not expect to be dropped.
    const DocumentLinks text = linksOf({{{0, 5}, 12}, {{7, 9}, 65534}});
    const DocumentLinks notes = linksOf({{{3, 4}, 1}});
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    {
        FOLXmlWriter writer(&buffer);
        writer.writeStartDocument();
        writeLinksXml(writer, text, notes);
        writer.writeEndDocument();
    }
    QXmlStreamReader reader(buffer.data());
    QVERIFY(reader.readNextStartElement());
    DocumentLinks readText;
    DocumentLinks readNotes;
    readLinksXml(reader, &readText, &readNotes);
    QCOMPARE(readText, text);
    QCOMPARE(readNotes, notes);
}

void tst_ItemFiles::writeMediaFile()
{
    // More than one piece of the copy, with every byte value.
    QByteArray data;
    for (int i = 0; i < 3 * 1024 * 1024 + 17; ++i)
        data.append(char(i * 7));
    // The source is passed unopened here, while the test for refused files opens it first;
    // writeMediaFile() has to cope with both.
    QBuffer source(&data);

    FOLProjectFolderFormat format;
    // Nothing creates this project beforehand, so writeMediaFile() has to make the Files/Docs
    // folders itself.
    const QString fresh = m_temp->path() + QStringLiteral("/Fresh.folia");
    QVERIFY(format.writeMediaFile(fresh, 12, QStringLiteral("tar.gz"), &source));
    QFile file(fresh + QStringLiteral("/Files/Docs/12.tar.gz"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == data);
    QCOMPARE(format.documentUrl(fresh, 12, QStringLiteral("tar.gz")), QUrl::fromLocalFile(file.fileName()));
}

void tst_ItemFiles::emptyOrRefusedMediaFileLeavesNoFile_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("extension");

    QTest::newRow("empty source") << QByteArray() << "pdf";
    QTest::newRow("extension with a folder") << QByteArray("%PDF") << "/../../escape";
}

void tst_ItemFiles::emptyOrRefusedMediaFileLeavesNoFile()
{
    QFETCH(QByteArray, data);
    QFETCH(QString, extension);

    QBuffer source(&data);
    QVERIFY(source.open(QIODevice::ReadOnly));
    FOLProjectFolderFormat format;
    // A source without data counts as a failure, not as a valid empty file.
    QVERIFY(!format.writeMediaFile(m_project, 4, extension, &source));
    QCOMPARE(docsEntries(), QStringList());
    QCOMPARE(QDir(m_temp->path()).entryList(QDir::Files), QStringList());
}

void tst_ItemFiles::deleteItemFiles()
{
    // The names around item 1 probe the match: 10 and 11 merely begin with the same digit,
    // 1_other.txt has an unknown suffix, and 1_NOTES.rtf differs in case. The last one needs a
    // file system that tells upper and lower case apart.
    makeFiles({"1.rtf", "1_notes.rtf", "1_synopsis.txt", "1.links", "1.png", "1_icImages.jpg", "10.rtf",
               "11_notes.rtf", "1_other.txt", "2.rtf", "1_NOTES.rtf", "docs.checksum"});
    makeFiles({"1.pdf"});
    // On Unix the permissions of the folder decide about deletion, so this file would go unless
    // the code looks at its own permissions.
    QVERIFY(QFile::setPermissions(docsPath() + QStringLiteral("/1.pdf"), QFile::ReadOwner | QFile::ReadUser));
    QVERIFY(QDir(docsPath()).mkdir(QStringLiteral("1.snapshots")));

    FOLProjectFolderFormat format;
    const bool result = format.deleteItemFiles(m_project, 1);
    // Leaving the read-only file in place still counts as success.
    QVERIFY(result);
    // Read-only files are the user's to remove, also when the program could delete them.
    QCOMPARE(docsEntries(), (QStringList{"1.pdf", "10.rtf", "11_notes.rtf", "1_NOTES.rtf", "1_other.txt",
                                         "2.rtf", "docs.checksum"}));
    QVERIFY(QFileInfo(docsPath() + QStringLiteral("/1.snapshots")).isDir());
}

void tst_ItemFiles::deleteItemFilesTakesTheSnapshots()
{
    const QString snapshots = m_project + QStringLiteral("/Snapshots/");
    QVERIFY(QDir().mkpath(snapshots + QStringLiteral("1.snapshots")));
    QVERIFY(QDir().mkpath(snapshots + QStringLiteral("10.snapshots")));
    // A file inside makes the folder non-empty, so removing it takes a recursive delete.
    QFile index(snapshots + QStringLiteral("1.snapshots/index.xml"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.close();
    // A linked snapshot folder: the link goes, never what it points to.
    const QString outside = m_temp->path() + QStringLiteral("/Outside");
    QVERIFY(QDir().mkpath(outside));
    QFile precious(outside + QStringLiteral("/precious.rtf"));
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.close();
    QVERIFY(QFile::link(outside, snapshots + QStringLiteral("3.snapshots")));
    makeFiles({"2.rtf"});

    // Each ID has one kind of trace: item 1 a snapshot folder, item 2 a document, item 3 a link.
    // Item 4 has none, and deleting it below still succeeds.
    QVERIFY(itemFilesExist(m_project, 1));
    QVERIFY(itemFilesExist(m_project, 2));
    QVERIFY(itemFilesExist(m_project, 3));
    QVERIFY(!itemFilesExist(m_project, 4));

    FOLProjectFolderFormat format;
    QVERIFY(format.deleteItemFiles(m_project, 1));
    QVERIFY(format.deleteItemFiles(m_project, 2));
    QVERIFY(format.deleteItemFiles(m_project, 3));
    QVERIFY(format.deleteItemFiles(m_project, 4));
    // QDir::System also lists links whose target is gone, so a link left behind could not go
    // unnoticed.
    QCOMPARE(QDir(snapshots).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"10.snapshots"});
    QVERIFY(QFile::exists(precious.fileName()));
    QVERIFY(!itemFilesExist(m_project, 1));
    QVERIFY(!itemFilesExist(m_project, 2));
    QVERIFY(!itemFilesExist(m_project, 3));

    // Deleting in a folder that is not there makes nothing.
    const QString missing = m_temp->path() + QStringLiteral("/Missing.folia");
    QVERIFY(format.deleteItemFiles(missing, 1));
    QVERIFY(!QFileInfo::exists(missing));
}

void tst_ItemFiles::copyItemFiles()
{
    makeFiles({"3.rtf", "3_notes.rtf", "3_synopsis.txt", "3.links", "3.tar.gz", "3_icImages.jpg", "33.rtf",
               "13_notes.rtf"});

    FOLProjectFolderFormat format;
    QVERIFY(format.copyItemFiles(m_project, 3, 12));
    QCOMPARE(docsEntries(), (QStringList{"12.links", "12.rtf", "12.tar.gz", "12_icImages.jpg", "12_notes.rtf",
                                         "12_synopsis.txt", "13_notes.rtf", "3.links", "3.rtf", "3.tar.gz",
                                         "33.rtf", "3_icImages.jpg", "3_notes.rtf", "3_synopsis.txt"}));
    QFile copy(docsPath() + QStringLiteral("/12_notes.rtf"));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    // The content still carries the source name, which shows that the bytes came from item 3.
    QCOMPARE(copy.readAll(), QByteArray("x3_notes.rtf"));

    // An ID that occurs twice in a name is replaced as a prefix only.
    makeFiles({"1.rtf"});
    QVERIFY(format.copyItemFiles(m_project, 1, 11));
    QVERIFY(QFile::exists(docsPath() + QStringLiteral("/11.rtf")));
}

void tst_ItemFiles::copyKeepsExistingTargets()
{
    makeFiles({"3.rtf", "3_notes.rtf"});
    makeFiles({"12.rtf"}, "older ");

    FOLProjectFolderFormat format;
    // One taken target makes the result false, but the copy goes on with the other files: 12.rtf
    // keeps its old content and 12_notes.rtf is still created.
    QVERIFY(!format.copyItemFiles(m_project, 3, 12));
    QFile kept(docsPath() + QStringLiteral("/12.rtf"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("older 12.rtf"));
    QVERIFY(QFile::exists(docsPath() + QStringLiteral("/12_notes.rtf")));
}

void tst_ItemFiles::documentChecksum()
{
    makeFiles({"5.rtf", "5_notes.rtf", "5_synopsis.txt"});
    for (int kind = 0; kind < 3; ++kind) {
        QFile file(docsPath() + QLatin1Char('/') + documentFileName(5, kind));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The leading :: is needed because the test method of the same name hides the free
        // function.
        QCOMPARE(::documentChecksum(m_project, 5, kind),
                 QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1));
    }
    // The checksum is the raw SHA-1 digest of 20 bytes, not its 40 hex digits. A missing file
    // gives an empty array, which differs from the digest of an empty file.
    QCOMPARE(::documentChecksum(m_project, 5, 0).size(), 20);
    QVERIFY(::documentChecksum(m_project, 6, 0).isEmpty());
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(tst_ItemFiles)
#include "tst_itemfiles.moc"
