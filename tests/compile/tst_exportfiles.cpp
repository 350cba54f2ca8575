// Export Files: the file tree made from the binder (names, numbering,
// folders, the name field), what each file holds when read back, and every
// failure reported to the writer and never taken for success.
#include "compileproject.h"
#include "exportanswers.h"
#include "folexportdialogservice.h"
#include "folexportfiles.h"
#include "folformatcombobox.h"
#include "folprintdialog.h"
#include "foltextformat.h"
#include "rtfdocumentreader.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

// Items under the Draft as "ID:parent:type:title" joined by ";", type F for
// a folder, T for a text, I for a picture and P for a PDF document; each
// folder and text gets the text "<title> text".
void describe(CompileProject &project, const QString &items)
{
    // Each item needs at least its ID, parent and type, since the fields are read by position.
    // Empty pieces between or after semicolons are dropped, so an empty list adds nothing.
    for (const QString &item : items.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        // The title is everything after the third colon, joined again, so it may hold colons
        // itself. "10:0:T:" has an empty fourth field and so gives an item with an empty title.
        const QString title = parts.mid(3).join(QLatin1Char(':'));
        const QString type = parts.at(2);
        if (type == QLatin1String("I") || type == QLatin1String("P")) {
            // Pictures and PDF documents are added without a text, and the loop moves on before
            // the call that would give them one.
            project.add(parts.at(0).toInt(), parts.at(1).toInt(),
                        type == QLatin1String("I") ? BinderItemType::Image : BinderItemType::PDF, title);
            continue;
        }
        // Any letter other than F ends up as a text here, so a mistyped type does not fail by
        // itself. Item "10:0:T:Scene" holds "Scene text", which is what the tests look for when
        // they read the file back.
        project.add(parts.at(0).toInt(), parts.at(1).toInt(),
                    type == QLatin1String("F") ? BinderItemType::Folder : BinderItemType::Text, title,
                    CompileProject::plain(title + QStringLiteral(" text")));
    }
}

// Keeps the order of the IDs, which matters to the row that selects a child before its folder. The
// tests call this after the project is opened.
QModelIndexList indexesOf(const CompileProject &project, const QList<int> &IDs)
{
    QModelIndexList indexes;
    for (int ID : IDs)
        indexes.append(project.at(ID));
    return indexes;
}

// Every file and folder under the folder, relative to it, folders ending in "/".
QStringList tree(const QString &folder)
{
    QStringList entries;
    // Hidden entries are listed too, so a stray temporary file left by an export would make the
    // comparison fail.
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(folder).relativeFilePath(it.filePath());
        entries.append(it.fileInfo().isDir() ? relative + QLatin1Char('/') : relative);
    }
    // The order is by character code, and the expected lists must be written in it: "Scene-1.rtf"
    // comes before "Scene.rtf" because "-" sorts before ".", capitals come before small letters,
    // and a folder comes before what it holds.
    entries.sort();
    return entries;
}

// A file that cannot be opened gives a marker instead of an empty string, so a missing file is not
// mistaken for an empty one. The file is opened without text mode, so line ends are compared as
// they were written.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// Reads the file with the program's own RTF reader and compares text only, not formatting. A file
// that will not open and one the reader rejects both give the marker, which matches no expected
// text.
QString readRtf(const QString &path)
{
    QFile file(path);
    QTextDocument document;
    if (!file.open(QIODevice::ReadOnly) || !RTFDocumentReader(&file).read(&document))
        return QStringLiteral("<unreadable>");
    return document.toPlainText();
}

// "Seen <annotation>note</annotation> here.<footnote>Source.</footnote>"
CompileProject::Filler annotatedText()
{
    // The returned function does the work when it is given a document, so nothing is captured and
    // it can run at any later time.
    return [](QTextDocument *document) {
        QTextCursor cursor(document);
        QTextCharFormat annotation;
        annotation.setProperty(AnnotationProperty, true);
        QTextCharFormat footnote;
        footnote.setProperty(FootnoteProperty, true);
        cursor.insertText(QStringLiteral("Seen "));
        cursor.insertText(QStringLiteral("a note"), annotation);
        // The empty format is passed on purpose: without it the inserted text would take over the
        // annotation format before it and count as part of the note. The same holds for the
        // paragraph after the footnote. With both marked runs left out, "Seen " and " here." meet
        // and leave two spaces.
        cursor.insertText(QStringLiteral(" here."), QTextCharFormat());
        cursor.insertText(QStringLiteral("Source."), footnote);
        cursor.insertBlock();
        // The accented letter and the curly apostrophe show whether each format writes and reads
        // characters outside ASCII correctly.
        cursor.insertText(QStringLiteral("Zoë’s second paragraph"), QTextCharFormat());
    };
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// ending in "_data". The class has no fields: each test makes its own project, temporary folder
// and recorded answers, so tests can be added or run alone without regard to their order.
class tst_ExportFiles : public QObject
{
    Q_OBJECT
private slots:
    void fileTree_data();
    void fileTree();
    void mainTextAndNotesReadBack_data();
    void mainTextAndNotesReadBack();
    void metaDataLines();
    void itemsThatAreNoTextsAreNamed_data();
    void itemsThatAreNoTextsAreNamed();
    void failuresStopTheExport_data();
    void failuresStopTheExport();
    void printing_data();
    void printing();
    void theServiceRunsTheDialog();
};

// Each row gives a binder, the IDs selected in it, the text for the name field and the complete
// tree expected afterwards. An empty name leaves the field unused, so file names come from the
// titles.
void tst_ExportFiles::fileTree_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");

    const QString scenes = QStringLiteral("10:0:T:Scene;11:0:T:Scene;12:0:T:Scene");
    // The folder and its first child share a title on purpose: the folder's own text is written
    // inside its folder, so the two compete for "Part.rtf" and one of them gets "-1".
    const QString part = QStringLiteral("10:0:F:Part;11:10:T:Part;12:10:T:Scene");
    QTest::newRow("siblings of one title are numbered")
        << scenes << QList<int>{10, 11, 12} << QString()
        << QStringList{"Scene-1.rtf", "Scene-2.rtf", "Scene.rtf"};
    QTest::newRow("a folder holds its own text and its children")
        << part << QList<int>{10} << QString()
        << QStringList{"Part/", "Part/Part-1.rtf", "Part/Part.rtf", "Part/Scene.rtf"};
    // The child comes first in the selection, so it is met before the folder that also covers it.
    // A second copy would show up as an extra "Scene.rtf" beside the folder.
    QTest::newRow("a selected child of a selected folder is exported once")
        << part << QList<int>{12, 10} << QString()
        << QStringList{"Part/", "Part/Part-1.rtf", "Part/Part.rtf", "Part/Scene.rtf"};
    QTest::newRow("a text with children becomes a folder")
        << "10:0:T:Chapter;11:10:T:Scene" << QList<int>{10} << QString()
        << QStringList{"Chapter/", "Chapter/Chapter.rtf", "Chapter/Scene.rtf"};
    // Both names can only exist side by side on a file system that tells letter case apart.
    QTest::newRow("titles that differ in letter case are both kept")
        << "10:0:T:Scene;11:0:T:scene" << QList<int>{10, 11} << QString()
        << QStringList{"Scene.rtf", "scene.rtf"};
    QTest::newRow("an item without a title is Untitled")
        << "10:0:T:" << QList<int>{10} << QString() << QStringList{"Untitled.rtf"};
    QTest::newRow("a name for several items makes their folder")
        << scenes << QList<int>{10, 11, 12} << "Book"
        << QStringList{"Book/", "Book/Scene-1.rtf", "Book/Scene-2.rtf", "Book/Scene.rtf"};
    QTest::newRow("a name for one item names its file")
        << scenes << QList<int>{11} << "Book" << QStringList{"Book.rtf"};
    // Slashes and leading dots in a title must not act as a path. "../../up" becomes "_up" and
    // "/etc/passwd" becomes "_etc_passwd"; a file written outside the target would be noticed
    // because it is absent from the listed tree.
    QTest::newRow("a title that climbs out of the folder stays inside")
        << "10:0:F:../../up;11:10:T:/etc/passwd" << QList<int>{10} << QString()
        << QStringList{"_up/", "_up/_etc_passwd.rtf", "_up/_up.rtf"};
    // Two items are selected, so the name is used for a folder, and "../.." is reduced to "_".
    QTest::newRow("a name that climbs out of the folder stays inside")
        << scenes << QList<int>{10, 11} << "../.." << QStringList{"_/", "_/Scene-1.rtf", "_/Scene.rtf"};
}

// Runs the whole export through the dialog and compares the complete tree, so both a missing and
// an extra file fail the row.
void tst_ExportFiles::fileTree()
{
    QFETCH(QString, items);
    QFETCH(QList<int>, selected);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);

    CompileProject project;
    describe(project, items);
    // The items are described before the project is opened, and indexes are asked for only after
    // it.
    project.open();
    QTemporaryDir target;
    ExportAnswers answers;

    FOLExportFiles dialog;
    // The answers are arranged before the export starts, because the export call shows the dialog
    // itself and returns only when it is done.
    ExportAnswers::whenShown(&dialog, target.path(), name);
    QVERIFY(dialog.exportItems(indexesOf(project, selected)));
    QCOMPARE(tree(target.path()), expected);
    // An export with nothing to report shows no message box at all.
    QCOMPARE(answers.boxes, QStringList());
    // Each file holds its own item's text.
    if (expected.contains(QStringLiteral("Part/Part-1.rtf"))) {
        // Both items titled "Part" hold the same text, so these two files must read alike, while
        // the scene's file must hold its own.
        QCOMPARE(readRtf(target.filePath("Part/Part.rtf")), QStringLiteral("Part text"));
        QCOMPARE(readRtf(target.filePath("Part/Part-1.rtf")), QStringLiteral("Part text"));
        QCOMPARE(readRtf(target.filePath("Part/Scene.rtf")), QStringLiteral("Scene text"));
    }
}

// The format is stored as an int so that it can be looked up in the combo box's item data, and the
// file name shows the extension that goes with it.
void tst_ExportFiles::mainTextAndNotesReadBack_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("mainFile");

    QTest::newRow("rich text") << int(FOLFormatComboBox::RichText) << "Scene.rtf";
    QTest::newRow("plain text") << int(FOLFormatComboBox::PlainText) << "Scene.txt";
    QTest::newRow("web page") << int(FOLFormatComboBox::WebPage) << "Scene.html";
}

// Exports one text with notes in the row's format, then reads each file back with a reader suited
// to it, so the comparison is about the text and not the markup.
void tst_ExportFiles::mainTextAndNotesReadBack()
{
    QFETCH(int, format);
    QFETCH(QString, mainFile);

    CompileProject project;
    CompileProject::Entry &scene = project.add(10, 0, BinderItemType::Text, "Scene", annotatedText());
    scene.notes = CompileProject::plain(QStringLiteral("Check the tide tables."));
    project.open();
    QTemporaryDir target;
    ExportAnswers answers;

    FOLExportFiles dialog;
    ExportAnswers::whenShown(&dialog, target.path(), QString(), [format](QDialog *shown) {
        // The widgets are found by object name, so renaming one in the dialog makes the lookup
        // return null and the test crash here.
        auto *combo = shown->findChild<FOLFormatComboBox *>(QStringLiteral("formatCombo"));
        // The entry is chosen by its stored format, not by its position, so reordering the list
        // does not change what is tested.
        combo->setCurrentIndex(combo->findData(format));
        shown->findChild<QCheckBox *>(QStringLiteral("exportNotes"))->setChecked(true);
    });
    QVERIFY(dialog.exportItems({project.at(10)}));

    // The notes file takes the item's name plus "_notes". It sorts after the main file in each of
    // the three formats, because "." comes before "_".
    QCOMPARE(tree(target.path()), QStringList({mainFile, "Scene_notes.rtf"}));
    // Annotations and footnotes never reach the exported text.
    const QString expected = QStringLiteral("Seen  here.\nZoë’s second paragraph");
    if (format == FOLFormatComboBox::RichText) {
        QCOMPARE(readRtf(target.filePath(mainFile)), expected);
    } else if (format == FOLFormatComboBox::PlainText) {
        // A text file's last line ends as every line does.
        QCOMPARE(readText(target.filePath(mainFile)), expected + '\n');
    } else {
        // The page is parsed back into a document, so the tags and styles the export chose do not
        // matter, only the text a reader would see.
        QTextDocument page;
        page.setHtml(readText(target.filePath(mainFile)));
        QCOMPARE(page.toPlainText(), expected);
    }
    // Notes are RTF whatever the main text's format.
    QCOMPARE(readRtf(target.filePath("Scene_notes.rtf")), QStringLiteral("Check the tide tables."));
    // The project's own document keeps what the export left out.
    QVERIFY(project.model->plainText(project.at(10)).contains(QStringLiteral("a note")));
}

// Covers the contents of the metadata file for an item with everything set and for one with
// nothing set, then the question asked before such a file is replaced.
void tst_ExportFiles::metaDataLines()
{
    CompileProject project;
    CompileProject::Entry &scene = project.text(10, "Scene", "It rained.");
    // The synopsis is set before the next item is added, so the reference is not used after the
    // project's items have changed. Its line break checks that a synopsis of several lines is
    // written whole.
    scene.synopsis = QStringLiteral("Rain falls.\nAll day.");
    project.text(11, "Bare", "Nothing set.");
    project.open();
    FOLProjectModel *model = project.model.get();
    // The entries with ID -1 stand for "none chosen". Their titles are in the lists so that the
    // second item can show they are not written out as if they were a real label or status.
    model->setLabels({Label(-1, "No Label", QColor()), Label(1, "Concept", Qt::red)});
    model->setStatusItems({Status(-1, "No Status"), Status(1, "First Draft")});
    // The lists are filled first, so that ID 1 already names "Concept" and "First Draft" when it
    // is assigned.
    model->setLabelID(project.at(10), 1);
    model->setStatusID(project.at(10), 1);
    model->setKeywordTitles(project.at(10), {"storm", "harbour"});
    QTemporaryDir target;
    ExportAnswers answers;

    FOLExportFiles dialog;
    ExportAnswers::whenShown(&dialog, target.path(), QString(), [](QDialog *shown) {
        shown->findChild<QCheckBox *>(QStringLiteral("exportMetaData"))->setChecked(true);
    });
    QVERIFY(dialog.exportItems({project.at(10), project.at(11)}));

    const QLocale locale;
    // The expected dates are formatted with the default locale in its long form instead of being
    // spelled out, so the test does not depend on the language of the machine.
    const auto date = [&](const QDateTime &time) { return locale.toString(time, QLocale::LongFormat); };
    const QModelIndex index = project.at(10);
    // The whole file is compared, which fixes the order of the lines, the comma between keywords
    // and the lack of a line end after the synopsis.
    QCOMPARE(readText(target.filePath("Scene_MetaData.txt")),
             "Created: " + date(model->created(index)) + "\nModified: " + date(model->modified(index)) +
                 "\nStatus: First Draft\nLabel: Concept\nKeywords: storm, harbour\nSynopsis: Rain "
                 "falls.\nAll day.");
    // No label or status: empty, not the "No Label" entry's title.
    const QStringList bare = readText(target.filePath("Bare_MetaData.txt")).split('\n');
    // The first two lines hold dates and are skipped. The other four keep their headings and the
    // space after the colon even when there is no value.
    QCOMPARE(bare.mid(2), QStringList({"Status: ", "Label: ", "Keywords: ", "Synopsis: "}));

    // Exported again, a metadata file the writer wrote in since is replaced
    // only after the question the main text asks too, here answered Yes.
    {
        // The inner block closes the file before the next export, so "mine" is on disk by then.
        QFile mine(target.filePath("Scene_MetaData.txt"));
        QVERIFY(mine.open(QIODevice::WriteOnly));
        QCOMPARE(mine.write("mine"), qint64(4));
    }
    // Forgets the boxes of the first export, so that only those of the second are compared below.
    answers.boxes.clear();
    FOLExportFiles again;
    ExportAnswers::whenShown(&again, target.path(), QString(), [](QDialog *shown) {
        shown->findChild<QCheckBox *>(QStringLiteral("exportMetaData"))->setChecked(true);
    });
    QVERIFY(again.exportItems({project.at(10)}));
    QStringList titles;
    // A recorded box is its title and its informative text joined by " | "; the first section is
    // the title.
    for (const QString &box : qAsConst(answers.boxes))
        titles.append(box.section(QStringLiteral(" | "), 0, 0));
    // Scene.rtf is still there from the first export, so the main text asks first and its metadata
    // second.
    QCOMPARE(titles, QStringList({"File Scene.rtf Already Exists.  Continue?",
                                  "File Scene_MetaData.txt Already Exists.  Continue?"}));
    QVERIFY(readText(target.filePath("Scene_MetaData.txt")).startsWith("Created: "));
}

// Each row states the complete box expected, where "%1" stands for the target folder. The " | " at
// the end is the separator before an informative text that is empty.
void tst_ExportFiles::itemsThatAreNoTextsAreNamed_data()
{
    QTest::addColumn<QString>("items");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("notesAndMetaData");
    QTest::addColumn<bool>("exported");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("told"); // the one box shown

    QTest::newRow("a picture among the scenes")
        << "10:0:T:Scene;11:1:I:Harbour photo" << QList<int>{10, 11} << false << true
        << QStringList{"Scene.rtf"}
        << "The files were exported to %1.\n\nNo file of its own is exported for this item, which is not a "
           "text:\n\"Harbour photo\" (a picture) | ";
    // Two items left out change the sentence to the plural and are listed in binder order. The
    // place named is the folder made for the item, not the one chosen in the dialog.
    QTest::newRow("a picture and a PDF in a folder")
        << "10:0:F:Part;11:10:I:Map;12:10:T:Scene;13:10:P:Tide tables" << QList<int>{10} << false << true
        << QStringList{"Part/", "Part/Part.rtf", "Part/Scene.rtf"}
        << "The files were exported to %1/Part.\n\nNo file of their own is exported for these items, which "
           "are not texts:\n\"Map\" (a picture)\n\"Tide tables\" (a PDF document) | ";
    // With no file written the export returns false and the message names no location.
    QTest::newRow("a picture alone")
        << "11:1:I:Harbour photo" << QList<int>{11} << false << false << QStringList()
        << "Nothing was exported.\n\nNo file of its own is exported for this item, which is not a "
           "text:\n\"Harbour photo\" (a picture) | ";
    // Its notes and meta-data are its own as a text's are.
    QTest::newRow("a picture alone, with its notes and meta-data")
        << "11:1:I:Harbour photo" << QList<int>{11} << true << true
        << QStringList{"Harbour photo_MetaData.txt", "Harbour photo_notes.rtf"}
        << "The files were exported to %1.\n\nNo file of its own is exported for this item, which is not a "
           "text:\n\"Harbour photo\" (a picture) | ";
}

// Compares the return value, the tree and the one box together, so an item left out can neither
// pass unmentioned nor be reported as exported.
void tst_ExportFiles::itemsThatAreNoTextsAreNamed()
{
    QFETCH(QString, items);
    QFETCH(QList<int>, selected);
    QFETCH(bool, notesAndMetaData);
    QFETCH(bool, exported);
    QFETCH(QStringList, expected);
    QFETCH(QString, told);

    CompileProject project;
    describe(project, items);
    project.open();
    QTemporaryDir target;
    ExportAnswers answers;

    FOLExportFiles dialog;
    ExportAnswers::whenShown(&dialog, target.path(), QString(), [notesAndMetaData](QDialog *shown) {
        // Both boxes are set in either direction, so the row does not depend on how the dialog
        // sets them at the start.
        shown->findChild<QCheckBox *>(QStringLiteral("exportNotes"))->setChecked(notesAndMetaData);
        shown->findChild<QCheckBox *>(QStringLiteral("exportMetaData"))->setChecked(notesAndMetaData);
    });
    QCOMPARE(dialog.exportItems(indexesOf(project, selected)), exported);
    QCOMPARE(tree(target.path()), expected);
    // The row for an export that wrote nothing has no place marker, and filling in a missing
    // marker would make Qt print a warning.
    if (told.contains(QLatin1String("%1")))
        told = told.arg(QDir(target.path()).absolutePath());
    QCOMPARE(answers.boxes, QStringList{told});
}

// The first column is a keyword that the test turns into a prepared obstacle. The last holds only
// the end of the message, because the temporary folder's path before it differs from run to run.
void tst_ExportFiles::failuresStopTheExport_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("says"); // in the first box's informative text: the cause and what to do

    QTest::newRow("cancelled") << "cancel" << QStringList() << QStringList() << QString();
    QTest::newRow("the folder of a folder item exists already")
        << "folder exists" << QStringList{"Could Not Create Directory Part."} << QStringList{"Part/"}
        << "Part already exists, from an earlier export perhaps. Export into another location or under "
           "another name, or move that folder away first.\nNothing was written.";
    // The chosen location is a plain file, so a folder "Book" cannot be made under it. The cause
    // after the colon is the system's own wording.
    QTest::newRow("the location cannot be made")
        << "location is a file" << QStringList{"Could Not Create Directory Book."} << QStringList{"blocked"}
        << "blocked/Book: Not a directory\nChoose a location you can write to.";
    // A folder item fails when its directory is made. The later row with a read-only location uses
    // a text instead, so there it is the file that fails.
    QTest::newRow("the location cannot be written to")
        << "location read-only" << QStringList{"Could Not Create Directory Part."} << QStringList()
        << "Part: Permission denied\nChoose a location you can write to.";
    // The writer's own No stops the export there, and the writer is told
    // what was written before it and that nothing after it was.
    QTest::newRow("replacing the first text is declined")
        << "decline"
        << QStringList{"File Part.rtf Already Exists.  Continue?", "Could Not Save the File Part.rtf."}
        << QStringList{"Part.rtf"}
        << "Part.rtf was not replaced, as you chose, so the export stopped there: it and everything after it "
           "were not written.\nNothing was written.";
    QTest::newRow("replacing notes is declined after the text was written")
        << "decline notes"
        << QStringList{"File Part_notes.rtf Already Exists.  Continue?",
                       "Could Not Save the File Part_notes.rtf."}
        << QStringList{"Part.rtf", "Part_notes.rtf"}
        << "Part_notes.rtf was not replaced, as you chose, so the export stopped there: it and everything "
           "after it were not written.\nWritten before it, in %1: Part.rtf.";
    // A metadata file of an earlier export may hold the writer's own words.
    QTest::newRow("replacing the metadata is declined after the text was written")
        << "decline metadata"
        << QStringList{"File Part_MetaData.txt Already Exists.  Continue?",
                       "Could Not Save the File Part_MetaData.txt."}
        << QStringList{"Part.rtf", "Part_MetaData.txt"}
        << "Part_MetaData.txt was not replaced, as you chose, so the export stopped there: it and everything "
           "after it were not written.\nWritten before it, in %1: Part.rtf.";
    // One box for each failure, naming the file that was tried; what the
    // export wrote before it is taken away again, and the box says so.
    QTest::newRow("the main text cannot be written")
        << "text location read-only" << QStringList{"Could Not Save the File Part.rtf."} << QStringList()
        << "Part.rtf: Permission denied\nChoose a location you can write to.";
    // A folder already has the name the notes need. Part.rtf is written first without trouble and
    // must be gone afterwards, leaving only the blocking folder.
    QTest::newRow("the notes cannot be written")
        << "notes blocked" << QStringList{"Could Not Save the File Part_notes.rtf."}
        << QStringList{"Part_notes.rtf/"}
        << "Part_notes.rtf\nWhat the export had written before was removed again: nothing of it is left.\n"
           "Choose another name, or move that folder away first.";
    QTest::newRow("the metadata cannot be written")
        << "metadata blocked" << QStringList{"Could Not Save the File Part_MetaData.txt."}
        << QStringList{"Part_MetaData.txt/"}
        << "Part_MetaData.txt\nWhat the export had written before was removed again: nothing of it is "
           "left.\nChoose another name, or move that folder away first.";
}

// Sets up the obstacle, runs the export, which must return false, and then checks the boxes, the
// explanation and what is left on disk.
void tst_ExportFiles::failuresStopTheExport()
{
    QFETCH(QString, failure);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, left);
    QFETCH(QString, says);

    CompileProject project;
    // These two failures need a folder item, so Scene becomes a child of Part; in the other rows
    // the two are texts side by side.
    const bool folderItem = failure == "folder exists" || failure == "location read-only";
    describe(project, folderItem ? "10:0:F:Part;11:10:T:Scene" : "10:0:T:Part;11:0:T:Scene");
    project.open();
    QTemporaryDir target;
    ExportAnswers answers;
    // The answer No is set for each row but only matters where an existing file makes the export
    // ask.
    answers.question = QMessageBox::No;
    QString folder = target.path();
    QString name;
    // The file of an earlier export that the writer declines to replace.
    const QString declined = failure == "decline"         ? QStringLiteral("Part.rtf")
                             : failure == "decline notes" ? QStringLiteral("Part_notes.rtf")
                                                          : QStringLiteral("Part_MetaData.txt");
    if (failure == "folder exists") {
        QVERIFY(QDir(target.path()).mkdir("Part"));
    } else if (failure == "location is a file") {
        QFile blocker(target.filePath("blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        // Browsing to a file is not possible; the name field's folder goes under it.
        name = "Book";
    } else if (failure.startsWith("decline")) {
        // The content is known, so the end of the test can tell that a declined file was left
        // untouched.
        QFile existing(target.filePath(declined));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        QCOMPARE(existing.write("mine"), qint64(4));
    } else if (failure == "metadata blocked") {
        // A folder in place of the file makes only this one write fail, while the main text before
        // it can still be written.
        QVERIFY(QDir(target.path()).mkdir("Part_MetaData.txt"));
    } else if (failure == "notes blocked") {
        QVERIFY(QDir(target.path()).mkdir("Part_notes.rtf"));
    } else if (failure == "location read-only" || failure == "text location read-only") {
        // Without the write permission the folder can still be entered and listed, but nothing can
        // be created in it. The row needs a user bound by permissions, which root is not.
        QVERIFY(QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::ExeOwner));
    }
    // Gives the write permission back when the test ends, also when a check returns early. The
    // guard is declared after the temporary folder and so runs before that folder removes itself,
    // which needs the permission.
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });

    FOLExportFiles dialog;
    // The second item is there to show that the export stops: its file must be absent from the
    // tree in each row.
    QModelIndexList selected{project.at(10), project.at(11)};
    ExportAnswers::whenShown(
        &dialog, failure == "location is a file" ? target.filePath("blocked") : folder, name,
        [failure](QDialog *shown) {
            // Only the kind of side file the row is about is switched on by this step; the rows
            // about neither of them get the metadata.
            if (failure == "notes blocked" || failure == "decline notes")
                shown->findChild<QCheckBox *>(QStringLiteral("exportNotes"))->setChecked(true);
            else
                shown->findChild<QCheckBox *>(QStringLiteral("exportMetaData"))->setChecked(true);
        },
        failure != "cancel");
    QVERIFY(!dialog.exportItems(selected));

    QStringList titles;
    for (const QString &box : qAsConst(answers.boxes))
        titles.append(box.section(QStringLiteral(" | "), 0, 0));
    QCOMPARE(titles, boxes);
    if (!says.isEmpty()) {
        // The box after a declined question, or the only one.
        const QString informative = answers.boxes.last().section(QStringLiteral(" | "), 1);
        // The marker is replaced in a copy of the text. Comparing the end lets "Part: Permission
        // denied" match the full path that ends in Part, and the next check makes sure the
        // target's path is really there.
        QVERIFY2(informative.endsWith(QString(says).replace("%1", target.path())), qPrintable(informative));
        // The path is named as the writer knows it.
        QVERIFY2(informative.contains(target.path()), qPrintable(informative));
    }
    // The export stopped at the failure: the second item was not written.
    QCOMPARE(tree(target.path()), left);
    // Checks that the writer's own words survived the declined question, not just that a file of
    // that name exists.
    if (failure.startsWith("decline"))
        QCOMPARE(readText(target.filePath(declined)), QStringLiteral("mine"));
}

// The PDF names are the numbers of the print dialog's showings, so a row's list tells how many
// were printed and which were not.
void tst_ExportFiles::printing_data()
{
    QTest::addColumn<bool>("folder");  // a folder item holding both texts, else the two texts
    QTest::addColumn<int>("cancelAt"); // the print dialog's showing that is cancelled, 0 for none
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("pdfs");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("each item asks and prints once")
        << false << 0 << true << QStringList{"1.pdf", "2.pdf"} << QStringList() << QStringList();
    // Cancelling is the writer's choice, not a failure to report.
    QTest::newRow("cancelling the second print dialog stops the export")
        << false << 2 << false << QStringList{"1.pdf"} << QStringList() << QStringList();
    // A printed folder item is a folder on disk as well.
    QTest::newRow("a folder item prints each text")
        << true << 0 << true << QStringList{"1.pdf", "2.pdf", "3.pdf"} << QStringList()
        << QStringList{"Part/"};
    // No folder of it stays to stop the next export of the same name.
    QTest::newRow("cancelling a folder item's print leaves no folder")
        << true << 2 << false << QStringList{"1.pdf"} << QStringList() << QStringList();
}

// Replaces the print dialog with an answer that sends the output to numbered PDF files, then
// counts showings and files to see that each item was asked about and printed once.
void tst_ExportFiles::printing()
{
    QFETCH(bool, folder);
    QFETCH(int, cancelAt);
    QFETCH(bool, result);
    QFETCH(QStringList, pdfs);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, left);

    CompileProject project;
    if (folder)
        project.add(20, 0, BinderItemType::Folder, "Part", CompileProject::plain("Part one."));
    project.text(10, "Storm", "It was a dark and stormy night.", folder ? 20 : 0);
    project.text(11, "Calm", "The sea was calm.", folder ? 20 : 0);
    // This text is never selected, so an export that went beyond the selection would show the
    // print dialog once too often.
    project.text(12, "Dawn", "The sun rose.");
    project.open();
    QTemporaryDir target;
    QTemporaryDir pages;
    ExportAnswers answers;
    int asked = 0;
    bool projectPrinter = true;
    // The answer refers to this function's local variables, so it must not stay set after they are
    // gone.
    FOLPrintDialog::setAnswer([&](QPrinter *printer, QWidget *) {
        ++asked;
        // Once a showing gets some other printer the flag stays false, however many correct ones
        // follow.
        projectPrinter = projectPrinter && printer == project.model->printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pages.filePath(QStringLiteral("%1.pdf").arg(asked)));
        // Showings are counted from 1, so a cancelAt of 0 matches none of them and nothing is
        // cancelled.
        return asked != cancelAt;
    });

    FOLExportFiles dialog;
    ExportAnswers::whenShown(&dialog, target.path(), QString(), [](QDialog *shown) {
        auto *combo = shown->findChild<FOLFormatComboBox *>(QStringLiteral("formatCombo"));
        combo->setCurrentIndex(combo->findData(int(FOLFormatComboBox::Print)));
    });
    QCOMPARE(dialog.exportItems(folder ? QModelIndexList{project.at(20)}
                                       : QModelIndexList{project.at(10), project.at(11)}),
             result);
    FOLPrintDialog::setAnswer(nullptr);

    // Once per item, on the project's page-setup printer.
    QCOMPARE(asked, cancelAt ? cancelAt : pdfs.size());
    QVERIFY(projectPrinter);
    // The pages go to a folder of their own, which keeps them out of the target's tree. A
    // cancelled showing had its file name set too, but must leave no file.
    QCOMPARE(QDir(pages.path()).entryList(QDir::Files), pdfs);
    QFile first(pages.filePath("1.pdf"));
    QVERIFY(first.open(QIODevice::ReadOnly));
    // A PDF file begins with these five characters, so this tells real output from an empty file.
    QVERIFY(first.read(5) == "%PDF-");
    QCOMPARE(tree(target.path()), left);
    QStringList titles;
    for (const QString &box : qAsConst(answers.boxes))
        titles.append(box.section(QStringLiteral(" | "), 0, 0));
    QCOMPARE(titles, boxes);
}

// Goes through the service instead of making the dialog directly, so it also covers the dialog's
// parent, its browse button and what becomes of it afterwards.
void tst_ExportFiles::theServiceRunsTheDialog()
{
    CompileProject project;
    project.text(10, "Scene", "It rained.");
    project.open();
    QTemporaryDir target;
    ExportAnswers answers;

    QWidget window;
    // The export call blocks while the dialog is open, so the steps are queued beforehand and run
    // once the dialog's event loop is going.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<FOLExportFiles *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        QCOMPARE(dialog->parentWidget(), &window);
        // The answer has to be in place before the button is clicked, because the click asks for
        // the folder. Accepting the dialog then lets the blocked call go on.
        FOLFileDialog::setAnswer([&](const FOLFileDialog::Request &) { return QStringList{target.path()}; });
        dialog->findChild<QPushButton *>(QStringLiteral("browseButton"))->click();
        dialog->accept();
    });
    FOLExportDialogService service;
    QVERIFY(service.exportFiles(&window, {project.at(10)}));
    QCOMPARE(tree(target.path()), QStringList{"Scene.rtf"});
    // The dialog is a child of the window and would live as long as it does; finding none shows
    // that the service got rid of it after use.
    QCOMPARE(window.findChildren<FOLExportFiles *>().size(), 0);
}

// The class is declared in a source file and uses Q_OBJECT, so the generated moc code has to be
// included here, after the class.
QTEST_MAIN(tst_ExportFiles)
#include "tst_exportfiles.moc"
