#include "compileanswers.h"
#include "compileproject.h"
#include "exportanswers.h"
#include "folcompiledraft.h"
#include "folcompilesettings.h"
#include "folexportannotations.h"
#include "folexportfiles.h"
#include "folfiledialog.h"
#include "folformatcombobox.h"
#include "folhelddocument.h"
#include "folmessagebox.h"
#include "folprintdialog.h"
#include "folprojectlayout.h"
#include "folprojectstatistics.h"
#include "folprojecttargets.h"
#include "foltextstatistics.h"
#include "pdfwords.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

// A document whose file this account may not read holds none of its text:
// every reader of documents in compile, export and the counts either refuses
// with the file named or goes on without it and names, before anything is
// written, what it would write and what is missing from it. Nothing is
// passed off as an empty document, and nothing is exported as an empty file.
class tst_UnreadableReaders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void eachReaderNamesTheDocumentLeftOut_data();
    void eachReaderNamesTheDocumentLeftOut();
    void cancelledWritesNothing_data();
    void eachListStandsUnderWhatHappensToIt_data();
    void eachListStandsUnderWhatHappensToIt();
    void whatToDoIsToldOfOneFileOrOfSeveral_data();
    void whatToDoIsToldOfOneFileOrOfSeveral();
    void cancelledWritesNothing();

private:
    struct Outcome
    {
        QStringList boxes; // title, text and the details of each box shown
        QString note;      // what a count shows beside its figures
        QString count;     // the word count it shows
    };
    // Draft > Opening (10), Locked (11), Closing (12), each with a text,
    // notes and a synopsis ("Hidden words", "Hidden notes", "Hidden
    // synopsis" for Locked); then the file of kind of Locked is made
    // unreadable. In a copy, the project is then saved as a copy, which
    // lacks that file, and the copy is what the readers read.
    void makeProject(int kind, bool inCopy = false);
    // Runs the reader; written files go into m_out. goOn is the button the
    // question of a missing document is answered with (none: Cancel).
    Outcome run(const QString &reader, const QString &goOn);
    // The words of every file written, PDF files read by pdftotext.
    QString writtenText() const;
    QStringList writtenFiles() const;

    std::unique_ptr<CompileProject> m_project;
    QString m_locked;
    QTemporaryDir m_out;
};

namespace {

const int Opening = 10;
const int Locked = 11;
const int Closing = 12;

// The output's words: a PDF file through pdftotext, any other as it is.
QString fileText(const QString &path)
{
    if (path.endsWith(QLatin1String(".pdf"))) {
        QStringList words;
        for (const PdfWord &word : pdfWords(path))
            words << word.text;
        return words.join(QLatin1Char(' '));
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

void tst_UnreadableReaders::init()
{
    QVERIFY(m_out.isValid());
}

void tst_UnreadableReaders::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
    FOLPrintDialog::setAnswer(nullptr);
    if (!m_locked.isEmpty())
        ::chmod(QFile::encodeName(m_locked).constData(), 0644);
    m_locked.clear();
    m_project.reset();
    for (const QFileInfo &entry :
         QDir(m_out.path()).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        QVERIFY(entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath()));
}

void tst_UnreadableReaders::makeProject(int kind, bool inCopy)
{
    m_project = std::make_unique<CompileProject>();
    const struct
    {
        int ID;
        const char *title;
        const char *text;
    } scenes[] = {{Opening, "Opening", "The ferry left at dawn."},
                  {Locked, "Locked", "Hidden words inside."},
                  {Closing, "Closing", "The harbour slept."}};
    for (const auto &scene : scenes) {
        CompileProject::Entry &entry =
            m_project->text(scene.ID, QString::fromLatin1(scene.title), QString::fromLatin1(scene.text));
        entry.notes = CompileProject::plain(QString::fromLatin1(scene.title) + QStringLiteral(" notes."));
        entry.synopsis = QString::fromLatin1(scene.title) + QStringLiteral(" synopsis.");
    }
    // The hidden scene's notes and synopsis say "Hidden" too.
    m_project->entries[1].notes = CompileProject::plain(QStringLiteral("Hidden notes."));
    m_project->entries[1].synopsis = QStringLiteral("Hidden synopsis.");
    m_project->open();
    m_locked = docsPathOf(m_project->path).filePath(documentFileName(Locked, kind));
    QVERIFY(QFile::exists(m_locked));
    QCOMPARE(::chmod(QFile::encodeName(m_locked).constData(), 0), 0);
    QFile probe(m_locked);
    QVERIFY2(!probe.open(QIODevice::ReadOnly), "the test runs with rights that read any file");
    if (inCopy) {
        const QString copy = QDir(m_project->folder.path()).filePath(QStringLiteral("Copy.folia"));
        QVERIFY(m_project->model->save(copy));
        QCOMPARE(m_project->model->filesLeftOut().size(), 1);
        m_project->format.waitForBackgroundWrites();
        m_project->model.reset(m_project->format.openProjectFolder(copy, QString(), nullptr));
        QVERIFY(m_project->model);
    }
}

QStringList tst_UnreadableReaders::writtenFiles() const
{
    QStringList files;
    QDirIterator it(m_out.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(m_out.path()).relativeFilePath(it.next());
    files.sort();
    return files;
}

QString tst_UnreadableReaders::writtenText() const
{
    QString text;
    for (const QString &file : writtenFiles())
        text += fileText(m_out.filePath(file)) + QLatin1Char('\n');
    return text;
}

tst_UnreadableReaders::Outcome tst_UnreadableReaders::run(const QString &reader, const QString &goOn)
{
    Outcome outcome;
    FOLMessageBox::setAnswer([&outcome, goOn](QMessageBox *box) {
        outcome.boxes << box->windowTitle() + QLatin1Char('\n') + box->text() + QLatin1Char('\n') +
                             box->informativeText() + QLatin1Char('\n') + box->detailedText();
        for (QAbstractButton *button : box->buttons()) {
            if (!goOn.isEmpty() && button->text() == goOn) {
                button->click();
                return QMessageBox::NoButton;
            }
        }
        return box->standardButtons().testFlag(QMessageBox::Cancel) ? QMessageBox::Cancel : QMessageBox::Ok;
    });
    FOLProjectModel *model = m_project->model.get();
    const QModelIndexList draft{m_project->at(Opening), m_project->at(Locked), m_project->at(Closing)};

    if (reader.startsWith(QLatin1String("compile"))) {
        FOLCompileDraft dialog;
        dialog.setProjectModel(model);
        // Every element of a scene is compiled, but for a scene alone.
        for (auto element : {FOLCompileSettings::Synopsis, FOLCompileSettings::Notes})
            dialog.settings()->setIncluded(element, FOLCompileSettings::File,
                                           !reader.contains(QLatin1String("alone")));
        dialog.loadSettings();
        const int format = CompileAnswers::formatOf(reader);
        auto *output = dialog.findChild<FOLFormatComboBox *>(QStringLiteral("compileCombo"));
        output->setCurrentIndex(output->findData(format));
        CompileAnswers::chooseFiles(m_out.filePath(QStringLiteral("Novel")),
                                    m_out.filePath(QStringLiteral("Printed.pdf")));
        // Only the scene is compiled: nothing is left to write.
        if (reader.contains(QLatin1String("alone"))) {
            model->setIncludeInCompile(m_project->at(Opening), false);
            model->setIncludeInCompile(m_project->at(Closing), false);
            dialog.loadSettings();
        }
        // The scene may be open in an editor when the compile reads it.
        std::unique_ptr<FOLHeldDocument> shown;
        if (reader.contains(QLatin1String("shown first")))
            shown = std::make_unique<FOLHeldDocument>(model, m_project->at(Locked));
        dialog.show();
        dialog.accept();
    } else if (reader == QLatin1String("export annotations")) {
        FOLExportAnnotations dialog;
        ExportAnswers::whenShown(&dialog, m_out.path(), QStringLiteral("Annotations"));
        dialog.exportAnnotations(model, draft);
    } else if (reader.startsWith(QLatin1String("export"))) {
        FOLExportFiles dialog;
        const bool notes = reader.contains(QLatin1String("notes"));
        const bool metaData = reader.contains(QLatin1String("meta-data"));
        const bool text = reader.contains(QLatin1String("plain text"));
        const bool folder = reader.contains(QLatin1String("the draft folder"));
        ExportAnswers::whenShown(
            &dialog, m_out.path(), folder ? QStringLiteral("Exported") : QString(), [=](QDialog *shown) {
                shown->findChild<QCheckBox *>(QStringLiteral("exportNotes"))->setChecked(notes);
                shown->findChild<QCheckBox *>(QStringLiteral("exportMetaData"))->setChecked(metaData);
                auto *format = shown->findChild<FOLFormatComboBox *>(QStringLiteral("formatCombo"));
                format->setCurrentIndex(
                    format->findData(int(text ? FOLFormatComboBox::PlainText : FOLFormatComboBox::RichText)));
            });
        dialog.exportItems(reader.contains(QLatin1String("alone")) ? QModelIndexList{m_project->at(Locked)}
                           : folder ? QModelIndexList{model->draftFolderIndex()}
                                    : draft);
    } else if (reader == QLatin1String("project statistics")) {
        FOLCompileDraft compile;
        compile.setProjectModel(model);
        FOLProjectStatistics statistics;
        statistics.setCompileDraft(&compile);
        statistics.setSelection(draft);
        const auto *label = statistics.findChild<QLabel *>(QStringLiteral("missingLabel"));
        outcome.note = label && !label->isHidden() ? label->text() : QString();
        outcome.count = statistics.findChild<QLabel *>(QStringLiteral("draftWordCount"))->text();
    } else if (reader == QLatin1String("text statistics")) {
        FOLTextStatistics statistics;
        statistics.setSelection(draft);
        const auto *label = statistics.findChild<QLabel *>(QStringLiteral("missingLabel"));
        outcome.note = label && !label->isHidden() ? label->text() : QString();
        outcome.count = statistics.findChild<QLabel *>(QStringLiteral("wordCount"))->text();
    } else if (reader == QLatin1String("project targets")) {
        FOLProjectTargets targets;
        targets.setProjectModel(model);
        targets.show();
        const auto *label = targets.findChild<QLabel *>(QStringLiteral("missingLabel"));
        outcome.note = label && label->isVisibleTo(&targets) ? label->text() : QString();
        outcome.count = QString::number(targets.draftWords());
    } else {
        qFatal("no reader %s", qPrintable(reader));
    }
    return outcome;
}

void tst_UnreadableReaders::eachReaderNamesTheDocumentLeftOut_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<int>("kind");          // the document of the scene whose file is locked
    QTest::addColumn<QString>("goOn");      // the button that goes on without it
    QTest::addColumn<QStringList>("files"); // what is written, in the chosen folder
    QTest::addColumn<QString>("count");     // what a count shows

    const int text = FOLTextDocument::MainText;
    const int notes = FOLTextDocument::Notes;
    const int synopsis = FOLTextDocument::Synopsis;
    const QString compile = QStringLiteral("Compile Without It");
    const QString print = QStringLiteral("Print Without It");
    const QString exportOn = QStringLiteral("Export Without It");
    const QStringList none;

    for (const char *format : {"PDF", "RTF", "plain text", "web page"}) {
        const QString file = QStringLiteral("Novel.") + (qstrcmp(format, "PDF") == 0          ? "pdf"
                                                         : qstrcmp(format, "RTF") == 0        ? "rtf"
                                                         : qstrcmp(format, "plain text") == 0 ? "txt"
                                                                                              : "html");
        for (const char *shown : {"", ", the scene shown first"}) {
            QTest::addRow("compile to %s%s", format, shown)
                << QStringLiteral("compile to %1%2").arg(format, shown) << text << compile
                << QStringList{file} << QString();
        }
    }
    QTest::newRow("compile to RTF, the scene's notes")
        << "compile to RTF" << notes << compile << QStringList{"Novel.rtf"} << QString();
    QTest::newRow("compile to RTF, the scene's synopsis")
        << "compile to RTF" << synopsis << compile << QStringList{"Novel.rtf"} << QString();
    QTest::newRow("compile the scene alone")
        << "compile to RTF, alone" << text << compile << none << QString();
    QTest::newRow("compile the scene alone, print")
        << "compile, print, alone" << text << print << none << QString();
    QTest::newRow("compile, print to a PDF file")
        << "compile, print" << text << print << QStringList{"Printed.pdf"} << QString();
    QTest::newRow("compile, print to a PDF file, the scene shown first")
        << "compile, print, shown first" << text << print << QStringList{"Printed.pdf"} << QString();

    QTest::newRow("export the scene alone") << "export alone" << text << exportOn << none << QString();
    QTest::newRow("export the scene alone as plain text")
        << "export alone, plain text" << text << exportOn << none << QString();
    QTest::newRow("export the draft")
        << "export" << text << exportOn << QStringList{"Closing.rtf", "Opening.rtf"} << QString();
    // The Draft folder alone goes into a folder of its own, which is named.
    QTest::newRow("export the draft folder")
        << "export the draft folder" << text << exportOn
        << QStringList{"Exported/Closing.rtf", "Exported/Opening.rtf"} << QString();
    QTest::newRow("export the draft as plain text")
        << "export, plain text" << text << exportOn << QStringList{"Closing.txt", "Opening.txt"} << QString();
    QTest::newRow("export the draft with notes, the scene's notes")
        << "export, notes" << notes << exportOn
        << QStringList{"Closing.rtf", "Closing_notes.rtf", "Locked.rtf", "Opening.rtf", "Opening_notes.rtf"}
        << QString();
    QTest::newRow("export the draft with meta-data, the scene's synopsis")
        << "export, meta-data" << synopsis << exportOn
        << QStringList{"Closing.rtf",         "Closing_MetaData.txt", "Locked.rtf",
                       "Locked_MetaData.txt", "Opening.rtf",          "Opening_MetaData.txt"}
        << QString();

    // No readable scene holds an annotation: no file that says there are none.
    QTest::newRow("export annotations") << "export annotations" << text << exportOn << none << QString();

    // The counts: "The ferry left at dawn." and "The harbour slept."
    QTest::newRow("project statistics") << "project statistics" << text << QString() << none << "8";
    QTest::newRow("text statistics") << "text statistics" << text << QString() << none << "8";
    QTest::newRow("project targets") << "project targets" << text << QString() << none << "8";

    // In a copy made while the file could not be read, the scene is missing.
    QTest::newRow("compile to RTF, in a copy")
        << "compile to RTF, in a copy" << text << compile << QStringList{"Novel.rtf"} << QString();
    QTest::newRow("compile to RTF, the scene's notes, in a copy")
        << "compile to RTF, in a copy" << notes << compile << QStringList{"Novel.rtf"} << QString();
    QTest::newRow("export the draft, in a copy")
        << "export, in a copy" << text << exportOn << QStringList{"Closing.rtf", "Opening.rtf"} << QString();
    QTest::newRow("project statistics, in a copy")
        << "project statistics, in a copy" << text << QString() << none << "8";
}

void tst_UnreadableReaders::eachReaderNamesTheDocumentLeftOut()
{
    QFETCH(QString, reader);
    QFETCH(int, kind);
    QFETCH(QString, goOn);
    QFETCH(QStringList, files);
    QFETCH(QString, count);

    const QString inCopy = QStringLiteral(", in a copy");
    makeProject(kind, reader.endsWith(inCopy));
    const Outcome outcome = run(QString(reader).remove(inCopy), goOn);
    const QString told = outcome.boxes.join(QStringLiteral("\n--\n")) + outcome.note;
    // What is missing from a copy is told as that, with what to do about it.
    if (reader.endsWith(inCopy)) {
        QVERIFY2(told.contains(QLatin1String("missing from this project")), qPrintable(told));
        QVERIFY2(outcome.boxes.isEmpty() || (told.contains(QLatin1String("was to be copied from")) &&
                                             !told.contains(QLatin1String("owner can change"))),
                 qPrintable(told));
    }

    // Refused or gone on without it: either way the file is named, and why.
    QVERIFY2(told.contains(QDir::toNativeSeparators(m_locked)), qPrintable(reader + " told: " + told));
    QVERIFY2(told.contains(QLatin1String("Permission denied")), qPrintable(told));
    QVERIFY2(told.contains(QLatin1String("\"Locked\"")), qPrintable(told));
    // A question before anything was written names what would be written.
    if (!files.isEmpty() && !reader.contains(QLatin1String("print")))
        QVERIFY2(told.contains(QDir::toNativeSeparators(m_out.path())), qPrintable(told));
    // Exported files are named by the very folder they go into.
    if (!files.isEmpty() && reader.startsWith(QLatin1String("export")) && !reader.contains("annotations")) {
        const QString place = QFileInfo(m_out.filePath(files.first())).absolutePath();
        // A text left out is told as the document; notes or a synopsis left out as
        // those, the document's text going in.
        const QString exportedTo = "exported to " + QDir::toNativeSeparators(place);
        const bool textLeftOut = kind == FOLTextDocument::MainText;
        QVERIFY2(told.contains(exportedTo +
                               (textLeftOut ? QStringLiteral(" without the document")
                                            : QStringLiteral(" with the text of every document, but without "
                                                             "the notes or synopses"))),
                 qPrintable(told));
    }

    QCOMPARE(writtenFiles(), files);
    for (const QString &file : files) {
        QVERIFY2(QFileInfo(m_out.filePath(file)).size() > 0, qPrintable(file + " is empty"));
        QVERIFY2(!fileText(m_out.filePath(file)).trimmed().isEmpty(), qPrintable(file + " holds no text"));
    }
    // Nothing of the locked document, whose words no one could read anyway.
    const char *const lockedWords[] = {"Hidden words", "Hidden notes", "Hidden synopsis"};
    const QString written = writtenText();
    QVERIFY2(!written.contains(QLatin1String(lockedWords[kind])), qPrintable(written));
    if (reader.startsWith(QLatin1String("compile")) && kind == FOLTextDocument::MainText &&
        !files.isEmpty()) {
        QVERIFY2(written.contains(QLatin1String("ferry")) && written.contains(QLatin1String("harbour")),
                 qPrintable(written));
    }
    if (!count.isEmpty())
        QCOMPARE(outcome.count, count);
    // The meta-data of the scene says why its synopsis is not there.
    if (files.contains(QStringLiteral("Locked_MetaData.txt"))) {
        const QString metaData = fileText(m_out.filePath(QStringLiteral("Locked_MetaData.txt")));
        QVERIFY2(metaData.contains(QStringLiteral("Synopsis: [not exported: Its file ") +
                                   QDir::toNativeSeparators(m_locked)),
                 qPrintable(metaData));
    }
}

void tst_UnreadableReaders::cancelledWritesNothing_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("file"); // an earlier output under the name chosen
    QTest::newRow("compile to PDF") << "compile to PDF"
                                    << "Novel.pdf";
    QTest::newRow("compile to RTF") << "compile to RTF"
                                    << "Novel.rtf";
    QTest::newRow("compile, print to a PDF file") << "compile, print"
                                                  << "Printed.pdf";
    QTest::newRow("export the draft") << "export"
                                      << "Opening.rtf";
}

// Cancel at the question: nothing is written, and an earlier output under
// that name stays as it was.
void tst_UnreadableReaders::cancelledWritesNothing()
{
    QFETCH(QString, reader);
    QFETCH(QString, file);

    makeProject(FOLTextDocument::MainText);
    QFile earlier(m_out.filePath(file));
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    QCOMPARE(earlier.write("earlier"), qint64(7));
    earlier.close();

    const Outcome outcome = run(reader, QString());
    QCOMPARE(outcome.boxes.size(), 1);
    QVERIFY2(outcome.boxes.first().contains(QDir::toNativeSeparators(m_locked)),
             qPrintable(outcome.boxes.first()));
    QCOMPARE(writtenFiles(), QStringList{file});
    QFile kept(m_out.filePath(file));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("earlier"));
}

void tst_UnreadableReaders::eachListStandsUnderWhatHappensToIt_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("goOn");
    QTest::addColumn<int>("leftOut");   // the kind of Locked's document left out
    QTest::addColumn<int>("cut");       // the kind of Closing's document cut short
    QTest::addColumn<QString>("first"); // what the question says first: what would be written
    QTest::addColumn<QString>("under"); // the sentence over the list of what is left out

    const struct
    {
        const char *reader;
        const char *goOn;
        const char *first;
    } readers[] = {
        {"compile to PDF", "Compile What Was Read", "The manuscript would be written to "},
        {"compile, print", "Print What Was Read", "The manuscript would be printed."},
        {"export, notes", "Export What Was Read", "The files would be exported to "},
    };
    const struct
    {
        const char *name;
        int kind;
        const char *leftOut;
    } kinds[] = {{"text", FOLTextDocument::MainText, "The document below would be left out."},
                 {"notes", FOLTextDocument::Notes, "The notes or synopses below would be left out."}};
    for (const auto &reader : readers) {
        for (const auto &leftOut : kinds) {
            for (const auto &cut : kinds) {
                QTest::addRow("%s, %s left out, %s cut short", reader.reader, leftOut.name, cut.name)
                    << reader.reader << reader.goOn << leftOut.kind << cut.kind << reader.first
                    << leftOut.leftOut;
            }
        }
    }
}

// With one scene's text or notes left out and another scene's text or notes
// cut short, the question first says what would be written, of neither list,
// then what happens to each under its own sentence: the one left out goes
// without, the one cut short goes as far as it could be read. No sentence
// stands over a list it is untrue of, no text is said to go whole while one
// is cut, the title speaks of both, and the button that goes on names what
// it does to both.
void tst_UnreadableReaders::eachListStandsUnderWhatHappensToIt()
{
    QFETCH(QString, reader);
    QFETCH(QString, goOn);
    QFETCH(int, leftOut);
    QFETCH(int, cut);
    QFETCH(QString, first);
    QFETCH(QString, under);
    makeProject(leftOut);
    const QString cutFile = docsPathOf(m_project->path).filePath(documentFileName(Closing, cut));
    QFile file(cutFile);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(file.write(cut == FOLTextDocument::MainText ? "{\\rtf1\\ansi The harbour"
                                                        : "{\\rtf1\\ansi Closing no") > 0);
    file.close();

    const Outcome outcome = run(reader, goOn);
    QVERIFY(!outcome.boxes.isEmpty());
    const QString told = outcome.boxes.first();
    QVERIFY2(told.startsWith(QLatin1String("Documents Not Read Whole\n") + first), qPrintable(told));
    // The first sentence names no list.
    const QString opening = told.section(QLatin1Char('\n'), 1, 1);
    QVERIFY2(!opening.contains(QLatin1String("below")) && !opening.contains(QLatin1String("without")),
             qPrintable(told));
    const int without = told.indexOf(under);
    const int locked = told.indexOf(QDir::toNativeSeparators(m_locked));
    const int inPart =
        told.indexOf(QLatin1String("The document below would be taken as far as it could be read."));
    const int cutAt = told.indexOf(QDir::toNativeSeparators(cutFile));
    QVERIFY2(without > 0 && locked > without && inPart > locked && cutAt > inPart, qPrintable(told));
    if (cut == FOLTextDocument::MainText)
        QVERIFY2(!told.contains(QLatin1String("with the text of every document")), qPrintable(told));
    // Gone on with: what was read of the cut document goes out with the rest.
    QVERIFY2(!writtenFiles().isEmpty(), qPrintable(outcome.boxes.join(QLatin1String("\n--\n"))));
    const QString written = writtenText();
    QVERIFY2(written.contains(cut == FOLTextDocument::MainText ? QLatin1String("The harbour")
                                                               : QLatin1String("Closing no")) &&
                 written.contains(QLatin1String("ferry")) &&
                 !written.contains(leftOut == FOLTextDocument::MainText ? QLatin1String("Hidden words")
                                                                        : QLatin1String("Hidden notes")),
             qPrintable(written));
}

void tst_UnreadableReaders::whatToDoIsToldOfOneFileOrOfSeveral_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<int>("unreadable");
    QTest::addColumn<QString>("said");

    const char *const one = "The file that could not be read stays as it is. To include its document, make "
                            "the file readable for your account (its owner can change its permissions)";
    const char *const several = "The files that could not be read stay as they are. To include their "
                                "documents, make the files readable for your account (their owner can "
                                "change their permissions)";
    for (const char *reader : {"compile to PDF", "compile, print", "export the draft"}) {
        QTest::addRow("%s, one file unreadable, one a picture", reader) << reader << 1 << one;
        QTest::addRow("%s, two files unreadable, one a picture", reader) << reader << 2 << several;
    }
}

// Beside a document whose file holds no text, the files that could not be read
// are told what to do about in the singular or the plural as they are.
void tst_UnreadableReaders::whatToDoIsToldOfOneFileOrOfSeveral()
{
    QFETCH(QString, reader);
    QFETCH(int, unreadable);
    QFETCH(QString, said);
    makeProject(FOLTextDocument::MainText);
    const QDir docs = docsPathOf(m_project->path);
    // Beside them, a text whose file holds a picture: nothing of it is text.
    QFile picture(docs.filePath(documentFileName(Closing, FOLTextDocument::MainText)));
    QVERIFY(picture.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(picture.write(
                QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0", 33)) == 33);
    picture.close();
    const QString second = docs.filePath(documentFileName(Opening, FOLTextDocument::MainText));
    if (unreadable > 1)
        QCOMPARE(::chmod(QFile::encodeName(second).constData(), 0), 0);
    const auto restore = qScopeGuard([&second] { ::chmod(QFile::encodeName(second).constData(), 0644); });

    const Outcome outcome = run(reader, QString());
    QVERIFY(!outcome.boxes.isEmpty());
    const QString told = outcome.boxes.first();
    QVERIFY2(told.contains(said), qPrintable(told));
    // Never the other number beside it.
    QVERIFY2(!told.contains(unreadable == 1 ? QLatin1String("The files that could not be read")
                                            : QLatin1String("The file that could not be read")),
             qPrintable(told));
    QVERIFY(writtenFiles().isEmpty());
}

QTEST_MAIN(tst_UnreadableReaders)
#include "tst_unreadablereaders.moc"
