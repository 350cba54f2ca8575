// Export Annotations: which documents' annotations are gathered and how the
// exported document is shaped, the file's name and place, and the questions
// and failures around writing it. The file is read back through the RTF reader.
#include "compileproject.h"
#include "exportanswers.h"
#include "folexportannotations.h"
#include "foltextformat.h"
#include "rtfdocumentreader.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

namespace {

// A text with the given annotations, each inside a sentence of its own.
CompileProject::Filler annotated(const QStringList &notes)
{
    // The list is captured by value: the argument is a temporary that ends with the statement in
    // describe, while the filler may still be called afterwards.
    return [notes](QTextDocument *document) {
        QTextCursor cursor(document);
        QTextCharFormat annotation;
        annotation.setProperty(AnnotationProperty, true);
        cursor.insertText(QStringLiteral("Text."));
        for (const QString &note : notes) {
            // The empty format keeps the surrounding words out of the annotation; without it,
            // inserted text takes over the format before the cursor. Storm thus reads "Text.
            // Before check date after. Before more rain? after.", with two separate annotated
            // runs.
            cursor.insertText(QStringLiteral(" Before "), QTextCharFormat());
            cursor.insertText(note, annotation);
            cursor.insertText(QStringLiteral(" after."), QTextCharFormat());
        }
    };
}

// Draft: Storm (two notes), Calm (none), Part (folder, one note); Research:
// Harbour (one note); Trash: Old (one note).
void describe(CompileProject &project)
{
    // The first number is the ID that at() looks an item up by, the second the ID of its parent:
    // 0, 1 and 2 stand for the Draft, Research and Trash roots.
    project.add(10, 0, BinderItemType::Text, "Storm", annotated({"check date", "more rain?"}));
    project.add(11, 0, BinderItemType::Text, "Calm", annotated({}));
    project.add(12, 0, BinderItemType::Folder, "Part", annotated({"rename part"}));
    project.add(20, 1, BinderItemType::Text, "Harbour", annotated({"visit it"}));
    project.add(30, 2, BinderItemType::Text, "Old", annotated({"cut"}));
}

// Each paragraph as "<text>" with "*" before a bold one and ">" before an indented one.
QStringList paragraphs(const QTextDocument *document)
{
    // A QTextDocument has at least one block even when empty, so an empty export gives a list of
    // one empty string. The rows that expect nothing therefore compare with {""}, not with {}.
    QStringList shown;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        // Bold may sit in the block's own character format or just in its text, so the first
        // fragment is looked at too. An empty block has no fragment, which is why begin is
        // compared with end first.
        if (block.charFormat().fontWeight() == QFont::Bold ||
            (block.begin() != block.end() &&
             block.begin().fragment().charFormat().fontWeight() == QFont::Bold))
            text.prepend(QLatin1Char('*'));
        // Added after the star, so a paragraph both bold and indented would read ">*text". A block
        // without the property gives 0 and gets no mark.
        if (block.blockFormat().doubleProperty(LeftIndentProperty) > 0)
            text.prepend(QLatin1Char('>'));
        shown.append(text);
    }
    return shown;
}

bool readRtf(const QString &path, QTextDocument *document)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && RTFDocumentReader(&file).read(document);
}

} // namespace

// Qt Test runs a slot once for each row of its _data partner. QFETCH finds a column by name and
// type, so the two must be changed together.
class tst_ExportAnnotations : public QObject
{
    Q_OBJECT
private slots:
    void gathered_data();
    void gathered();
    void writtenAndReadBack();
    void fileName_data();
    void fileName();
    void replacingAndFailing_data();
    void replacingAndFailing();
};

void tst_ExportAnnotations::gathered_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("selectedOnly");
    QTest::addColumn<bool>("includeTitles");
    QTest::addColumn<QStringList>("expected");

    // Calm is selected here to show that the selection has no effect while selectedOnly is false.
    QTest::newRow("every document of the project, research and trash included")
        << QList<int>{11} << false << false
        << QStringList{"check date", "more rain?", "rename part", "visit it", "cut"};
    // Calm is missing from the expected list: a document without annotations gets no title either.
    QTest::newRow("titles in bold, annotations indented under them")
        << QList<int>() << false << true
        << QStringList{"*Storm",   ">check date", ">more rain?", "*Part", ">rename part",
                       "*Harbour", ">visit it",   "*Old",        ">cut"};
    // Harbour comes first although the project holds it after Storm, and Calm drops out although
    // it is selected.
    QTest::newRow("selected documents only, in the order given")
        << QList<int>{20, 10, 11} << true << true
        << QStringList{"*Harbour", ">visit it", "*Storm", ">check date", ">more rain?"};
    QTest::newRow("selected documents only, nothing selected")
        << QList<int>() << true << false << QStringList{""};
    QTest::newRow("a root folder is no document") << QList<int>{0, 1} << true << true << QStringList{""};
}

void tst_ExportAnnotations::gathered()
{
    QFETCH(QList<int>, selected);
    QFETCH(bool, selectedOnly);
    QFETCH(bool, includeTitles);
    QFETCH(QStringList, expected);

    CompileProject project;
    describe(project);
    project.open();
    QModelIndexList indexes;
    for (int ID : selected)
        indexes.append(project.at(ID));

    // The caller owns the returned document, so it is held in a unique_ptr.
    const std::unique_ptr<QTextDocument> document(
        FOLExportAnnotations::annotationsDocument(project.model.get(), indexes, selectedOnly, includeTitles));
    QCOMPARE(paragraphs(document.get()), expected);
    // An empty result has just one block, so there is no annotation whose indent could be checked.
    // With titles on, the first block is a title and the second its first annotation.
    if (includeTitles && expected.size() > 1) {
        const QTextBlockFormat indented = document->begin().next().blockFormat();
        QCOMPARE(indented.doubleProperty(LeftIndentProperty), 36.0);
        QCOMPARE(indented.textIndent(), 36.0);
    }
}

void tst_ExportAnnotations::writtenAndReadBack()
{
    CompileProject project;
    describe(project);
    project.open();
    QTemporaryDir target;
    ExportAnswers answers;

    FOLExportAnnotations dialog;
    // This has to be set up before the export starts, because the dialog is shown and answered
    // inside exportAnnotations.
    ExportAnswers::whenShown(&dialog, target.path(), "Notes", [](QDialog *shown) {
        shown->findChild<QCheckBox *>(QStringLiteral("selectedOnly"))->setChecked(true);
        shown->findChild<QCheckBox *>(QStringLiteral("includeTitles"))->setChecked(true);
    });
    QVERIFY(dialog.exportAnnotations(project.model.get(), {project.at(10)}));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{"Notes.rtf"});

    QTextDocument read;
    QVERIFY(readRtf(target.filePath("Notes.rtf"), &read));
    // Bold titles and indents have to survive both the writing and the reading. Harbour, Part and
    // Old are absent because just Storm was passed as selected.
    QCOMPARE(paragraphs(&read), QStringList({"*Storm", ">check date", ">more rain?"}));
    // What was exported is text again, no longer an annotation.
    QVERIFY(FOLTextDocument::annotationTexts(&read).isEmpty());
    QCOMPARE(answers.boxes, QStringList());
}

void tst_ExportAnnotations::fileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");

    // The dot turns into an underscore before the real suffix is added: "notes.rtf" becomes
    // "notes_rtf" and then "notes_rtf.rtf".
    QTest::newRow("a typed suffix is no suffix") << "notes.rtf"
                                                 << "notes_rtf.rtf";
    // A bare ".rtf" would be a hidden file on Unix.
    QTest::newRow("no name gives a visible file") << ""
                                                  << "Untitled.rtf";
    QTest::newRow("a name cannot climb out of the folder") << "../../notes"
                                                           << "_notes.rtf";
}

void tst_ExportAnnotations::fileName()
{
    QFETCH(QString, name);
    QFETCH(QString, file);

    CompileProject project;
    describe(project);
    project.open();
    QTemporaryDir parent;
    // The target lies inside another temporary folder, so that a file put beside it shows up in
    // the last check.
    QVERIFY(QDir(parent.path()).mkdir("target"));
    const QString target = parent.filePath("target");
    ExportAnswers answers;

    FOLExportAnnotations dialog;
    ExportAnswers::whenShown(&dialog, target, name);
    QVERIFY(dialog.exportAnnotations(project.model.get(), {}));
    // Hidden files are listed too, since a name starting with a dot would otherwise go unnoticed.
    QCOMPARE(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{file});
    QCOMPARE(QDir(parent.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"target"});
}

void tst_ExportAnnotations::replacingAndFailing_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("says"); // the end of a failure's box: the cause and what to do

    QTest::newRow("replacing is declined") << "exists" << int(QMessageBox::No) << false
                                           << QStringList{"File Notes.rtf Already Exists.  Continue?"} << "";
    QTest::newRow("replacing is accepted") << "exists" << int(QMessageBox::Yes) << true
                                           << QStringList{"File Notes.rtf Already Exists.  Continue?"} << "";
    QTest::newRow("the location is missing")
        << "missing" << int(QMessageBox::Ok) << false << QStringList{"Could Not Save the File Notes.rtf."}
        << "\nChoose a location you can write to.";
    QTest::newRow("the location cannot be written to")
        << "read-only" << int(QMessageBox::Ok) << false << QStringList{"Could Not Save the File Notes.rtf."}
        << "Notes.rtf: Permission denied\nChoose a location you can write to.";
    // A folder is never offered for replacing.
    QTest::newRow("a folder of that name")
        << "folder" << int(QMessageBox::Yes) << false << QStringList{"Could Not Save the File Notes.rtf."}
        << "\nChoose another name, or move that folder away first.";
    // Cancelling returns false just as a failure does; the empty list of boxes tells the two
    // apart.
    QTest::newRow("cancelled") << "cancel" << int(QMessageBox::Ok) << false << QStringList() << "";
}

void tst_ExportAnnotations::replacingAndFailing()
{
    QFETCH(QString, situation);
    QFETCH(int, answer);
    QFETCH(bool, result);
    QFETCH(QStringList, boxes);
    QFETCH(QString, says);

    CompileProject project;
    describe(project);
    project.open();
    QTemporaryDir target;
    const QString path = target.filePath("Notes.rtf");
    if (situation == "exists") {
        QFile existing(path);
        QVERIFY(existing.open(QIODevice::WriteOnly));
        QCOMPARE(existing.write("mine"), qint64(4));
    } else if (situation == "folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (situation == "read-only") {
        QVERIFY(QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::ExeOwner));
    }
    // Runs on early returns from failed checks too, and before the destructor of target, which was
    // declared earlier and needs write permission to empty the folder.
    const auto writable = qScopeGuard([&] {
        QFile::setPermissions(target.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    });
    ExportAnswers answers;
    answers.question = QMessageBox::StandardButton(answer);

    FOLExportAnnotations dialog;
    // "gone" is not created beforehand, which makes the location missing. The last argument is
    // false just for "cancel".
    ExportAnswers::whenShown(&dialog, situation == "missing" ? target.filePath("gone") : target.path(),
                             "Notes", nullptr, situation != "cancel");
    QCOMPARE(dialog.exportAnnotations(project.model.get(), {}), result);

    QStringList titles;
    for (const QString &box : qAsConst(answers.boxes))
        titles.append(box.section(QStringLiteral(" | "), 0, 0));
    QCOMPARE(titles, boxes);
    if (!says.isEmpty()) {
        // Takes all that follows the first separator. Reading the last box is possible because the
        // comparison above has already proved that there is one. Just the ending is compared, as
        // the text before it can hold the temporary path.
        const QString informative = answers.boxes.last().section(QStringLiteral(" | "), 1);
        QVERIFY2(informative.endsWith(says), qPrintable(informative));
    }
    if (situation == "folder") {
        QVERIFY(QFileInfo(path).isDir());
    } else if (situation == "exists") {
        QTextDocument read;
        if (result) {
            QVERIFY(readRtf(path, &read));
            // Storm's first annotation opens the file, so the old content is gone and titles were
            // left out.
            QCOMPARE(read.begin().text(), QStringLiteral("check date"));
        } else {
            QFile kept(path);
            QVERIFY(kept.open(QIODevice::ReadOnly));
            QCOMPARE(kept.readAll(), QByteArray("mine"));
        }
    } else {
        // Covers the missing, read-only and cancelled cases, none of which may leave a file.
        QVERIFY(!QFile::exists(path));
    }
    // The export must not create a missing location by itself.
    QVERIFY(!QFile::exists(target.filePath("gone")));
}

// The tests show widgets, so they need the QApplication this macro sets up.
QTEST_MAIN(tst_ExportAnnotations)
#include "tst_exportannotations.moc"
