/*
 * Runs the binder's project model through its drag, drop and import paths and checks the outcome
 * three ways: the model's tree, the files stored in the project, and what the import service was
 * asked or told. Tests that need a project build their own BinderFixture, so the IDs in the
 * expected trees start out the same each time. Source files are written to one temporary folder
 * shared by the whole run. Options and the import service are global, so they are set afresh
 * before each test function or data row and the service is taken out again afterwards. Larger
 * tables live in the _data functions, whose columns the matching test fetches by name and type.
 */
#include "binderfixture.h"
#include "folapplicationoptions.h"
#include "folimportservice.h"
#include "foloptions.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "rtfdocumentwriter.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextCursor>
#include <QUrl>
#include <QWidget>

#include <unistd.h>

// Lets the enum travel in a QVariant, which the "type" column of importedItemTypes needs. It has
// to stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(BinderItemType)

namespace {
// Stands in for the program's dialogs: answers the import warning and
// records what the model asks and reports.
class RecordingImportService : public FOLImportService
{
public:
    // The answer given to every warning; a test sets it to false to play a writer who cancels.
    bool accept = true;
    // Counts warnings, so that a test can tell "not asked" from "asked and accepted".
    int asked = 0;
    // One entry for each report call, not for each file: a single import with six failures must
    // add one list of six paths.
    QList<QStringList> reports;
    bool confirmImport(FOLProjectModel *, QWidget *) override
    {
        ++asked;
        return accept;
    }
    void reportFailedImports(FOLProjectModel *, QWidget *, const QStringList &paths) override
    {
        reports << paths;
    }
};

// Builds the payload of a binder drag by hand: the project path as a QString, then the IDs as bare
// 32-bit integers with no count in front. A reader must therefore go on to the end of the data,
// which is why a payload with no IDs is still well formed. Writing it independently of the model
// pins the format in both directions, for dragBytes and for itemDrops.
QByteArray nodeBytes(const QString &path, const QList<qint32> &IDs)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << path;
    for (qint32 ID : IDs)
        stream << ID;
    return bytes;
}
} // namespace

// Items dragged within the binder, files dropped onto it, and what files of
// each kind become when they are imported.
class tst_DragDropImport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void dragBytes();
    void itemDrops_data();
    void itemDrops();
    void fileDrops_data();
    void fileDrops();
    void importedItemTypes_data();
    void importedItemTypes();
    void importedContents_data();
    void importedContents();
    void importedPagesKeepTheirAlignment_data();
    void importedPagesKeepTheirAlignment();
    void failedFilesLeaveNoItems();
    void thousandFilesInOneInsertion();
    void importWarning();
    void importWebPage();

private:
    // Lives as long as the test object, so files from earlier tests are still there. A name used
    // twice is simply overwritten by file().
    QTemporaryDir m_files;
    QString file(const QString &name, const QByteArray &bytes);
    // Installed by address, so it must outlive each test; cleanup() withdraws the pointer.
    RecordingImportService m_service;
};

// QTest calls this before each data row as well as each plain test, so a row that turns an option
// on cannot affect the next one.
void tst_DragDropImport::init()
{
    applicationOptions()->setBool(FOLSettings::ConvertHTMLToText, false);
    applicationOptions()->setBool(FOLSettings::RenameUntitledOnSave, false);
    // Assigning a new object puts accept back to true and clears the count and the reports, while
    // the address that gets installed stays the same.
    m_service = RecordingImportService();
    FOLImportService::install(&m_service);
}

void tst_DragDropImport::cleanup()
{
    FOLImportService::install(nullptr);
}

// Writes a source file and returns its full path. The name may contain folders, such as "many/Note
// 1.txt", which are made first. A failure ends the run through qFatal, because QVERIFY returns
// without a value and cannot be used in a function that returns one.
QString tst_DragDropImport::file(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("could not write a test file");
    return path;
}

void tst_DragDropImport::dragBytes()
{
    BinderFixture f;
    BinderFixture other;
    // Two indexes of this project are mixed with the root, an index of another model and an
    // invalid one. Only 13 and 20 may reach the payload, in the order given.
    QMimeData *data =
        f.model->mimeData({f.at(13), f.at(20), f.model->rootIndex(), other.at(11), QModelIndex()});
    QCOMPARE(data->formats(), QStringList{"application/folianter.node"});
    QCOMPARE(data->data("application/folianter.node"), nodeBytes(f.path, {13, 20}));
    // The caller owns what mimeData() returns; in a real drag the QDrag object would take it over.
    delete data;
    QCOMPARE(f.model->mimeTypes(), (QStringList{"application/folianter.node", "text/uri-list"}));
    // 7 is copy (1), move (2) and link (4) together; 6 in the next check is move and link without
    // copy.
    QCOMPARE(int(f.model->supportedDropActions()), 7);
    QCOMPARE(int(f.model->supportedDragActions()), 6);
}

void tst_DragDropImport::itemDrops_data()
{
    QTest::addColumn<QList<qint32>>("IDs");
    // The fixture's path is not known until the test builds it, so the table leaves a blank that
    // itemDrops() fills in.
    QTest::addColumn<QString>("path"); // empty: the project's own
    // Chopping the finished payload imitates damaged data: 2 bytes leave half of the last ID, and
    // 3 bytes with no IDs leave the path shorter than its own length prefix says.
    QTest::addColumn<int>("cut");      // bytes cut off the end
    // Held as an int, so enum values are cast when a row is filled; QTest checks that each value
    // has the column's exact type.
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("parentID");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("tree");

    // Each number is an item's ID and the brackets hold its children in order: 0 is the Draft, 1
    // Research and 2 the Trash. Refused drops must give back exactly this string, which shows that
    // nothing was moved before the refusal.
    const QString unchanged = QStringLiteral("0(10(11 12 13 14 15 16) 17) 1(20 21(22)) 2(30(31))");
    const int move = Qt::MoveAction;
    QTest::newRow("a move appends at row -1") << QList<qint32>{13, 17} << QString() << 0 << move << 21 << -1
                                              << true << "0(10(11 12 14 15 16)) 1(20 21(22 13 17)) 2(30(31))";
    // The IDs are given as 17, 13 but land as 13, 17: the order in the binder decides, not the
    // order in the payload. Both also leave their old places, although the action is a copy.
    QTest::newRow("a copy moves too, in binder order")
        << QList<qint32>{17, 13} << QString() << 0 << int(Qt::CopyAction) << 21 << 0 << true
        << "0(10(11 12 14 15 16)) 1(20 21(13 17 22)) 2(30(31))";
    QTest::newRow("a link is refused")
        << QList<qint32>{13} << QString() << 0 << int(Qt::LinkAction) << 21 << 0 << false << unchanged;
    // Success here means the drop was handled, not that something changed.
    QTest::newRow("ignoring does nothing")
        << QList<qint32>{13} << QString() << 0 << int(Qt::IgnoreAction) << 21 << 0 << true << unchanged;
    QTest::newRow("items of another project")
        << QList<qint32>{13} << "/elsewhere/Other.folia" << 0 << move << 21 << 0 << false << unchanged;
    // One item that may not go there refuses the whole drop: 13 is already in that folder and
    // would be allowed, but the image 20 is not.
    QTest::newRow("an image onto a folder in the Draft")
        << QList<qint32>{13, 20} << QString() << 0 << move << 10 << 0 << false << unchanged;
    QTest::newRow("an image onto the Draft itself")
        << QList<qint32>{20} << QString() << 0 << move << 0 << 0 << false << unchanged;
    QTest::newRow("a folder onto one of its children")
        << QList<qint32>{10} << QString() << 0 << move << 12 << 0 << false << unchanged;
    QTest::newRow("a folder onto itself")
        << QList<qint32>{10} << QString() << 0 << move << 10 << 0 << false << unchanged;
    QTest::newRow("the Research folder onto a folder")
        << QList<qint32>{1} << QString() << 0 << move << 21 << 0 << false << unchanged;
    // The row is counted before the item is taken out. With three items at the top level, row 3
    // means after the last one, and Research ends up third, behind the Trash.
    QTest::newRow("the Research folder at the top level")
        << QList<qint32>{1} << QString() << 0 << move << -1 << 3 << true
        << "0(10(11 12 13 14 15 16) 17) 2(30(31)) 1(20 21(22))";
    // 11 is named as well as its parent 10, yet it stays inside 10 instead of being moved out
    // beside it.
    QTest::newRow("a folder with its child moves as one")
        << QList<qint32>{11, 10} << QString() << 0 << move << 2 << -1 << true
        << "0(17) 1(20 21(22)) 2(30(31) 10(11 12 13 14 15 16))";
    QTest::newRow("unknown IDs outside the Draft are passed over")
        << QList<qint32>{999, 13, -1} << QString() << 0 << move << 21 << -1 << true
        << "0(10(11 12 14 15 16) 17) 1(20 21(22 13)) 2(30(31))";
    // Inside the Draft an ID that cannot be looked up refuses the drop, and 22 stays put with it.
    // Outside the Draft the same ID is merely skipped, as in the row above.
    QTest::newRow("an unknown ID into the Draft")
        << QList<qint32>{999, 22} << QString() << 0 << move << 10 << 0 << false << unchanged;
    QTest::newRow("only unknown IDs")
        << QList<qint32>{999} << QString() << 0 << move << 21 << 0 << true << unchanged;
    QTest::newRow("no IDs") << QList<qint32>{} << QString() << 0 << move << 21 << 0 << true << unchanged;
    // 13 is complete in the data, but it is not moved either: the payload has to read through to
    // its end before anything happens.
    QTest::newRow("an ID cut short") << QList<qint32>{13, 17} << QString() << 2 << move << 21 << 0 << false
                                     << unchanged;
    QTest::newRow("a path cut short")
        << QList<qint32>{} << QString() << 3 << move << 21 << 0 << false << unchanged;
}

void tst_DragDropImport::itemDrops()
{
    QFETCH(QList<qint32>, IDs);
    QFETCH(QString, path);
    QFETCH(int, cut);
    QFETCH(int, action);
    QFETCH(int, parentID);
    QFETCH(int, row);
    QFETCH(bool, ok);
    QFETCH(QString, tree);

    BinderFixture f;
    QByteArray bytes = nodeBytes(path.isEmpty() ? f.path : path, IDs);
    bytes.chop(cut);
    QMimeData data;
    data.setData("application/folianter.node", bytes);
    // Row -1 is Qt's way of saying "onto the parent itself", which the model takes as an append.
    // The return value and the tree are both compared, since a drop can succeed without changing
    // the tree.
    QCOMPARE(f.model->dropMimeData(&data, Qt::DropAction(action), row, 0, f.at(parentID)), ok);
    QCOMPARE(f.tree(), tree);
}

void tst_DragDropImport::fileDrops_data()
{
    QTest::addColumn<QStringList>("names"); // files made in the test folder
    QTest::addColumn<QStringList>("urls");  // other addresses dropped with them
    QTest::addColumn<int>("parentID");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("children"); // the titles under the parent afterwards

    QTest::newRow("a text file onto the Draft folder")
        << QStringList{"notes.txt"} << QStringList() << 0 << true << "Chapter|Loose|notes";
    // The same folder takes a text in the row above, so the refusal depends on what the file would
    // become.
    QTest::newRow("a picture onto the Draft folder")
        << QStringList{"photo.png"} << QStringList() << 0 << false << "Chapter|Loose";
    QTest::newRow("files onto a text in the Draft")
        << QStringList{"notes.txt"} << QStringList() << 17 << false << "";
    QTest::newRow("files onto the Trash")
        << QStringList{"photo.png", "notes.txt"} << QStringList() << 2 << true << "Old|photo|notes";
    // notes.txt alone would be welcome here, but one address that is no local file refuses the
    // whole drop. This differs from files that fail while being read, where the good ones still
    // come in.
    QTest::newRow("a web address among files")
        << QStringList{"notes.txt"} << QStringList{"https://example.org/page.html"} << 21 << false
        << "Cutting";
    QTest::newRow("files at the top level")
        << QStringList{"notes.txt"} << QStringList() << -1 << true << "Draft|Research|Trash|notes";
}

void tst_DragDropImport::fileDrops()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, urls);
    QFETCH(int, parentID);
    QFETCH(bool, ok);
    QFETCH(QString, children);

    BinderFixture f;
    QList<QUrl> dropped;
    for (const QString &name : names)
        dropped << QUrl::fromLocalFile(file(name, "Some content.\n"));
    for (const QString &url : urls)
        dropped << QUrl(url);
    QMimeData data;
    // Sets the standard URL list format, which sends dropMimeData() down the file import path
    // instead of the one for binder items.
    data.setUrls(dropped);
    QCOMPARE(f.model->dropMimeData(&data, Qt::CopyAction, -1, 0, f.at(parentID)), ok);
    QStringList titles;
    // For a refused drop this lists the children as they were, so the order and number of titles
    // reveal a partial import too.
    for (int row = 0; row < f.model->rowCount(f.at(parentID)); ++row)
        titles << f.model->title(f.model->index(row, 0, f.at(parentID)));
    QCOMPARE(titles.join('|'), children);
}

void tst_DragDropImport::importedItemTypes_data()
{
    QTest::addColumn<QString>("extension");
    QTest::addColumn<bool>("convertHTML");
    QTest::addColumn<BinderItemType>("type");

    QTest::newRow("txt") << "txt" << false << BinderItemType::Text;
    QTest::newRow("rtf") << "rtf" << false << BinderItemType::Text;
    // With the option off a page is kept whole as a web archive; with it on, html and htm become
    // texts. A webarchive file stays one even with the option on.
    QTest::newRow("html kept as a page") << "html" << false << BinderItemType::WebArchive;
    QTest::newRow("html made a text") << "html" << true << BinderItemType::Text;
    QTest::newRow("htm made a text") << "htm" << true << BinderItemType::Text;
    QTest::newRow("webarchive") << "webarchive" << true << BinderItemType::WebArchive;
    QTest::newRow("pdf") << "pdf" << false << BinderItemType::PDF;
    QTest::newRow("png") << "png" << false << BinderItemType::Image;
    QTest::newRow("jpg in capitals") << "JPG" << false << BinderItemType::Image;
    QTest::newRow("mp3") << "mp3" << false << BinderItemType::Media;
    QTest::newRow("ogg in capitals") << "OGG" << false << BinderItemType::Media;
    // The extension is everything after the first dot, so "Chapter.One.rtf" has the extension
    // "one.rtf", which matches no known type.
    QTest::newRow("a text type after a dot") << "one.rtf" << false << BinderItemType::Other;
    QTest::newRow("tar.gz") << "tar.gz" << false << BinderItemType::Other;
    QTest::newRow("no extension") << "" << false << BinderItemType::Other;
    // Pictures and sound match whatever the case, as JPG and OGG show, but the text extensions
    // match only in lower case.
    QTest::newRow("TXT is compared exactly") << "TXT" << false << BinderItemType::Other;
}

void tst_DragDropImport::importedItemTypes()
{
    QFETCH(QString, extension);
    QFETCH(bool, convertHTML);
    QFETCH(BinderItemType, type);
    // The option is global, so it has to be set before the static call that reads it.
    applicationOptions()->setBool(FOLSettings::ConvertHTMLToText, convertHTML);
    QCOMPARE(FOLProjectModel::importedItemType(extension), type);
}

void tst_DragDropImport::importedContents_data()
{
    QTest::addColumn<bool>("savedFirst");
    QTest::newRow("never saved") << false;
    // The imported items are then listed by no project file yet.
    QTest::newRow("project file written") << true;
}

// Imports seven files of different kinds in one call and follows each into the model, the search
// index and the stored files. It then edits one of the imported texts and saves, to show that it
// behaves like an ordinary document.
void tst_DragDropImport::importedContents()
{
    QFETCH(bool, savedFirst);
    BinderFixture f;
    if (savedFirst)
        QVERIFY(f.model->save(true));
    QTextDocument rich;
    rich.setHtml("<p>A <b>bold</b> start.</p>");
    QBuffer rtf;
    rtf.open(QIODevice::WriteOnly);
    QVERIFY(RTFDocumentWriter(&rtf).write(&rich));
    const QByteArray pdf = "%PDF-1.4\n% not a real one, stored as it is\n";
    const QStringList paths{
        file("Plain.txt", "Caf\xc3\xa9 in UTF-8.\nSecond line."),
        file("Old.txt", "Caf\xe9 in Windows-1252."),
        file("Rich.rtf", rtf.data()),
        file("Page.html", "<html><body><p>A page.</p></body></html>"),
        file("Paper.pdf", pdf),
        file("Chapter.One.rtf", rtf.data()),
        // UTF-8 but for one byte: only that byte is lost, not the letters.
        file("Mended.txt", "Caf\xc3\xa9 cr\xe8me."),
    };
    f.model->setLabels({Label(-1, "No Label", QColor()), Label(1, "Red", Qt::red)});
    // Set before the import, because the new items must start out with the project's default
    // label.
    f.model->setDefaultLabelID(1);
    QVERIFY(f.model->importFiles(paths, 0, f.at(21)));

    const QModelIndex clippings = f.at(21);
    // Seven imported files plus the Cutting that was there already. Inserting at row 0 keeps the
    // files in the order given and pushes the Cutting down to row 7.
    QCOMPARE(f.model->rowCount(clippings), 8);
    const auto at = [&](int row) { return f.model->index(row, 0, clippings); };
    const QStringList titles{"Plain", "Old", "Rich", "Page", "Paper", "Chapter", "Mended"};
    // Must stay parallel to the titles and to the paths above. "Chapter.One.rtf" splits into the
    // title "Chapter" and the extension "one.rtf", now in lower case.
    const QStringList extensions{"txt", "txt", "rtf", "html", "pdf", "one.rtf", "txt"};
    const QList<BinderItemType> types{BinderItemType::Text,       BinderItemType::Text, BinderItemType::Text,
                                      BinderItemType::WebArchive, BinderItemType::PDF,  BinderItemType::Other,
                                      BinderItemType::Text};
    for (int row = 0; row < titles.size(); ++row) {
        QCOMPARE(f.model->title(at(row)), titles.at(row));
        QCOMPARE(f.model->fileExtension(at(row)), extensions.at(row));
        QCOMPARE(f.model->type(at(row)), types.at(row));
        QCOMPARE(f.model->labelID(at(row)), 1);
        // The index has to know the title right after the import, with no save in between.
        QCOMPARE(f.model->searchIndex()->propertyValue(f.model->identity(at(row)), FOLSearchIndex::Title),
                 titles.at(row));
    }
    QCOMPARE(f.model->title(at(7)), QStringLiteral("Cutting"));
    QCOMPARE(f.storedText(f.model->identity(at(0))), QStringLiteral("Café in UTF-8.\nSecond line."));
    QCOMPARE(f.storedText(f.model->identity(at(1))), QStringLiteral("Café in Windows-1252."));
    QCOMPARE(f.storedText(f.model->identity(at(2))), QStringLiteral("A bold start."));
    // EF BF BD is the replacement character U+FFFD: the stray byte E8 becomes that, while the é
    // before it is still decoded as UTF-8.
    QCOMPARE(f.storedText(f.model->identity(at(6))), QString::fromUtf8("Café cr\xef\xbf\xbdme."));
    // Research files are stored whole, under the item's ID and extension.
    const auto stored = [&](int row) {
        QFile in(docsPathOf(f.path).filePath(
            QStringLiteral("%1.%2").arg(f.model->identity(at(row))).arg(extensions.at(row))));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<no file>");
    };
    QCOMPARE(stored(3), QByteArray("<html><body><p>A page.</p></body></html>"));
    QCOMPARE(stored(4), pdf);
    // The contents are valid RTF, but the type Other means they are stored byte for byte and not
    // converted to a text.
    QCOMPARE(stored(5), rtf.data());
    QVERIFY(f.model->isModified());
    // Imported texts open as documents like any other, and what the writer
    // types joins what was imported.
    FOLTextDocument *document = f.model->textDocument(at(2));
    QCOMPARE(document->toPlainText(), QStringLiteral("A bold start."));
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Typed."));
    // The document is handed back before saving, and what was typed must still reach the project
    // file's storage.
    f.model->releaseDocument(document);
    QVERIFY(f.model->save());
    QCOMPARE(f.storedText(f.model->identity(at(2))), QStringLiteral("A bold start. Typed."));
}

void tst_DragDropImport::importedPagesKeepTheirAlignment_data()
{
    QTest::addColumn<QString>("align");
    QTest::addColumn<int>("alignment");

    QTest::newRow("centred") << "center" << int(Qt::AlignHCenter);
    QTest::newRow("right") << "right" << int(Qt::AlignRight);
    QTest::newRow("justified") << "justify" << int(Qt::AlignJustify);
}

// A page made a text keeps how its paragraphs stand once it is stored.
void tst_DragDropImport::importedPagesKeepTheirAlignment()
{
    QFETCH(QString, align);
    QFETCH(int, alignment);
    applicationOptions()->setBool(FOLSettings::ConvertHTMLToText, true);
    BinderFixture f;
    // Only the first paragraph carries an alignment. The second has none, so it shows whether the
    // setting leaks into the paragraph after it.
    const QString page = file("Chapter.html", QStringLiteral("<html><body><p align=\"%1\">Chapter One</p>"
                                                             "<p>It was night.</p></body></html>")
                                                  .arg(align)
                                                  .toUtf8());
    QVERIFY(f.model->importFiles({page}, 0, f.at(10)));
    const QModelIndex imported = f.model->index(0, 0, f.at(10));
    QCOMPARE(f.model->type(imported), BinderItemType::Text);

    // Reads the stored file into a fresh document, so the check covers what was written to disk
    // and not a copy still held by the model.
    FOLTextDocument stored;
    stored.setKind(FOLTextDocument::MainText);
    QVERIFY(f.format.readDocumentFile(f.path, f.model->identity(imported), &stored));
    QCOMPARE(stored.toPlainText(), QStringLiteral("Chapter One\nIt was night."));
    // The mask drops the vertical flags, leaving just the horizontal alignment to compare.
    QCOMPARE(int(stored.firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask), alignment);
    QCOMPARE(int(stored.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask),
             int(Qt::AlignLeft));
}

// Surrounds six files that cannot be imported with two good ones and checks that the failures
// leave no item, no stored file and no gap in the IDs.
void tst_DragDropImport::failedFilesLeaveNoItems()
{
    BinderFixture f;
    QTextDocument rich;
    rich.setPlainText("Whole.");
    QBuffer rtf;
    rtf.open(QIODevice::WriteOnly);
    QVERIFY(RTFDocumentWriter(&rtf).write(&rich));
    QByteArray broken = rtf.data();
    // Keeps the valid RTF beginning and loses the end, so the file fails as cut short and not as
    // something that is no RTF.
    broken.chop(broken.size() / 2);
    QDir(m_files.path()).mkpath("Folder.d");
    const QString locked = file("Locked.txt", "Secret.");
    // The file exists but has no permission bits left, which separates "could not be opened" from
    // "there is no file there".
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const QStringList paths{
        file("First.txt", "First."),
        file("Empty.pdf", ""),
        m_files.filePath("Missing.txt"),
        m_files.filePath("Folder.d"),
        file("Broken.rtf", broken),
        file("NotRtf.rtf", "Just words."),
        locked,
        file("Last.png", "not really a picture, stored all the same"),
    };
    const QStringList docsBefore = docsPathOf(f.path).entryList(QDir::Files);

    // False means that at least one file failed, not that nothing came in: First and Last are in
    // the binder afterwards.
    QVERIFY(!f.model->importFiles(paths, -1, f.at(21)));
    QStringList titles;
    for (int row = 0; row < f.model->rowCount(f.at(21)); ++row)
        titles << f.model->title(f.model->index(row, 0, f.at(21)));
    // In the order of the paths, since both failedImports() and the report are compared as lists.
    // The reasons below run parallel to it.
    const QStringList failed{paths.at(1), paths.at(2), paths.at(3), paths.at(4), paths.at(5), locked};
    QCOMPARE(titles, (QStringList{"Cutting", "First", "Last"}));
    QCOMPARE(f.model->failedImports(), failed);
    QCOMPARE(m_service.reports, QList<QStringList>{failed});
    // Each with why, in words a writer understands.
    const QStringList reasons{
        "it could not be stored in the project",       "there is no file there.",
        "it is a folder or a device, not a file.",     "the file ends before its text does",
        "the file does not begin as an RTF file does", "the file could not be opened"};
    for (int i = 0; i < failed.size(); ++i)
        QVERIFY2(f.model->failedImportReason(failed.at(i)).startsWith(reasons.at(i)),
                 qPrintable(failed.at(i) + ": " + f.model->failedImportReason(failed.at(i))));
    QVERIFY(f.model->failedImportReason(paths.first()).isEmpty());
    // Exactly the two new items' files came in.
    const QStringList docsAfter = docsPathOf(f.path).entryList(QDir::Files);
    QCOMPARE(docsAfter.size() - docsBefore.size(), 2);
    // Failed imports give their IDs back: the files after the first take the next ones.
    const int rows = f.model->rowCount(f.at(21));
    // There are three rows here, so Last in row 2 must have the ID of First in row 1 plus 1,
    // despite the six failures between them.
    QCOMPARE(f.model->identity(f.model->index(rows - 1, 0, f.at(21))),
             f.model->identity(f.model->index(1, 0, f.at(21))) + rows - 2);
}

// A thousand files dropped at once (texts and files stored as they are) come
// in one insertion, and every one of them is on disk whole once the drop
// returns: their files reach the disk together.
void tst_DragDropImport::thousandFilesInOneInsertion()
{
    BinderFixture f;
    QList<QUrl> urls;
    // The number is repeated one to seven times, so neighbouring files differ in length as well as
    // in content: 9 gives "999" and 10 gives "10101010". A mix-up between files cannot go
    // unnoticed.
    const auto contents = [](int i) { return QByteArray::number(i).repeated(i % 7 + 1); };
    for (int i = 0; i < 1000; ++i) {
        // Odd numbers become texts, which are converted, and even ones data files, which are
        // stored whole, so both ways of storing alternate within one drop.
        const QString name =
            (i % 2 ? QStringLiteral("many/Note %1.txt") : QStringLiteral("many/Data %1.dat")).arg(i);
        urls << QUrl::fromLocalFile(file(name, contents(i)));
    }
    QMimeData data;
    data.setUrls(urls);
    // The spy has to be connected before the drop, since it records only the signals sent after it
    // was made.
    QSignalSpy inserted(f.model.get(), &QAbstractItemModel::rowsInserted);
    QVERIFY(f.model->dropMimeData(&data, Qt::CopyAction, -1, 0, f.at(1)));
    QCOMPARE(inserted.count(), 1);
    // Research already had two children, so the new items fill rows 2 to 1001 and file i sits in
    // row i + 2.
    QCOMPARE(f.model->rowCount(f.at(1)), 1002);
    QCOMPARE(f.model->title(f.model->index(2, 0, f.at(1))), QStringLiteral("Data 0"));
    QCOMPARE(f.model->title(f.model->index(1001, 0, f.at(1))), QStringLiteral("Note 999"));
    for (int i = 0; i < 1000; ++i) {
        const int ID = f.model->identity(f.model->index(i + 2, 0, f.at(1)));
        if (i % 2) {
            QCOMPARE(f.storedText(ID), QString::fromLatin1(contents(i)));
        } else {
            QFile stored(docsPathOf(f.path).filePath(QStringLiteral("%1.dat").arg(ID)));
            QVERIFY(stored.open(QIODevice::ReadOnly));
            QCOMPARE(stored.readAll(), contents(i));
        }
    }
}

// Follows the count of warnings through a cancelled import, a refused place, an accepted import
// and a model without a window.
void tst_DragDropImport::importWarning()
{
    QWidget window;
    BinderFixture f(&window);
    const QString path = file("notes.txt", "Notes.");
    m_service.accept = false;
    QVERIFY(!f.model->importFiles({path}, -1, f.at(21)));
    QCOMPARE(m_service.asked, 1);
    QCOMPARE(f.model->rowCount(f.at(21)), 1);
    // A cancelled import must leave no trace, not even a project marked as changed.
    QVERIFY(!f.model->isModified());
    // A refused place is not asked about.
    QVERIFY(!f.model->importFiles({file("photo.png", "x")}, -1, f.at(10)));
    QCOMPARE(m_service.asked, 1);
    m_service.accept = true;
    QVERIFY(f.model->importFiles({path}, -1, f.at(21)));
    QCOMPARE(m_service.asked, 2);
    QCOMPARE(f.model->rowCount(f.at(21)), 2);
    f.model.reset();

    // A model that is no window's asks nothing.
    BinderFixture alone;
    m_service.accept = false;
    // The service would still answer no, so success here proves that it was not consulted.
    QVERIFY(alone.model->importFiles({path}, -1, alone.at(21)));
    QCOMPARE(m_service.asked, 2);
}

// Imports a page from an open device instead of a file on disk, so there is no file name to take a
// title from.
void tst_DragDropImport::importWebPage()
{
    BinderFixture f;
    QByteArray page = "<html><body><p>Downloaded.</p></body></html>";
    QBuffer buffer(&page);
    buffer.open(QIODevice::ReadOnly);
    QVERIFY(f.model->importWebPage("html", &buffer, 0, f.at(21)));
    const QModelIndex made = f.model->index(0, 0, f.at(21));
    QCOMPARE(f.model->type(made), BinderItemType::WebArchive);
    // Unlike importFiles(), this leaves the title empty and the project unmodified.
    QVERIFY(f.model->title(made).isEmpty());
    QVERIFY(!f.model->isModified());
    // Into the Draft only as a text.
    buffer.seek(0);
    QVERIFY(!f.model->importWebPage("html", &buffer, 0, f.at(10)));
    applicationOptions()->setBool(FOLSettings::ConvertHTMLToText, true);
    buffer.seek(0);
    // The same page and the same folder as in the refused call: only the option has changed, and
    // with it the type the page becomes.
    QVERIFY(f.model->importWebPage("html", &buffer, 0, f.at(10)));
    QCOMPARE(f.storedText(f.model->identity(f.model->index(0, 0, f.at(10)))), QStringLiteral("Downloaded."));
    // Nothing to store makes no item.
    QBuffer empty;
    empty.open(QIODevice::ReadOnly);
    applicationOptions()->setBool(FOLSettings::ConvertHTMLToText, false);
    QVERIFY(!f.model->importWebPage("html", &empty, 0, f.at(21)));
    // The Cutting and the first page; neither the empty import nor the ones into the Draft added
    // anything here.
    QCOMPARE(f.model->rowCount(f.at(21)), 2);
}

// Creates the application object before the tests run, which the QWidget in importWarning cannot
// do without.
QTEST_MAIN(tst_DragDropImport)
#include "tst_dragdropimport.moc"
