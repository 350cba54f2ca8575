#include "compileanswers.h"
#include "compileproject.h"
#include "earlierprojects.h"
#include "folcompiledraft.h"
#include "folcompilesettings.h"
#include "folfiledialog.h"
#include "folformatcombobox.h"
#include "folmessagebox.h"
#include "folprintdialog.h"
#include "folprojectlayout.h"
#include "pdfwords.h"
#include "rtfdocumentreader.h"

#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

// A scene's text, notes or synopsis whose file could be read only in part is
// compiled as far as it could be read when the writer chooses so; the
// manuscript, in whatever form it is written or printed, then says right
// after what was read that it is no more than that, and where the file is
// kept as it was. What stays whole carries no such mark, and the counts of
// the compiled draft are of what the writer wrote.
class tst_CompileReadInPart : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void theManuscriptMarksWhatWasReadInPart_data();
    void theManuscriptMarksWhatWasReadInPart();
};

namespace {

const int Opening = 10;
const int Damaged = 11;
const int Closing = 12;

// The manuscript's words as a reader finds them, runs of white space as one.
QString manuscriptText(const QString &path)
{
    if (path.endsWith(QLatin1String(".pdf"))) {
        QStringList words;
        for (const PdfWord &word : pdfWords(path))
            words << word.text;
        return words.join(QLatin1Char(' '));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QTextDocument document;
    if (path.endsWith(QLatin1String(".rtf"))) {
        if (!RTFDocumentReader(&file).read(&document))
            return QString();
    } else if (path.endsWith(QLatin1String(".html"))) {
        document.setHtml(QString::fromUtf8(file.readAll()));
    } else {
        document.setPlainText(QString::fromUtf8(file.readAll()));
    }
    return document.toPlainText().simplified();
}

} // namespace

void tst_CompileReadInPart::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
    FOLPrintDialog::setAnswer(nullptr);
    useEarlierProjects(false);
}

void tst_CompileReadInPart::theManuscriptMarksWhatWasReadInPart_data()
{
    QTest::addColumn<bool>("earlier");   // the earlier build's ways with projects (its RTF)
    QTest::addColumn<int>("part");       // the scene's document whose file is cut short
    QTest::addColumn<QString>("read");   // what could be read of it
    QTest::addColumn<QString>("next");   // what the manuscript goes on with after it
    QTest::addColumn<QString>("reader"); // the compile, in words (CompileAnswers)
    QTest::addColumn<QString>("file");   // the file it writes, in the chosen folder

    const struct
    {
        const char *name;
        int kind;
        const char *read;
        const char *next;
    } parts[] = {
        {"text", FOLTextDocument::MainText, "Tau text alpha beta gamma", "Closing synopsis"},
        {"notes", FOLTextDocument::Notes, "Nu notes alpha beta gamma", "Tau text"},
        {"synopsis", FOLTextDocument::Synopsis, "Sigma synopsis \u00fcber alpha beta gamm", "Nu notes"}};
    const struct
    {
        const char *reader;
        const char *file;
    } outputs[] = {{"compile to PDF", "Novel.pdf"},
                   {"compile to RTF", "Novel.rtf"},
                   {"compile to plain text", "Novel.txt"},
                   {"compile to web page", "Novel.html"},
                   {"compile, print", "Printed.pdf"}};
    for (const bool earlier : {false, true}) {
        for (const auto &part : parts) {
            for (const auto &output : outputs) {
                QTest::addRow("%s, %s read in part, %s", earlier ? "earlier build" : "main program",
                              part.name, output.reader)
                    << earlier << part.kind << QString::fromUtf8(part.read) << QString::fromLatin1(part.next)
                    << QString::fromLatin1(output.reader) << QString::fromLatin1(output.file);
            }
        }
    }
}

void tst_CompileReadInPart::theManuscriptMarksWhatWasReadInPart()
{
    QFETCH(bool, earlier);
    QFETCH(int, part);
    QFETCH(QString, read);
    QFETCH(QString, next);
    QFETCH(QString, reader);
    QFETCH(QString, file);
    useEarlierProjects(earlier);

    CompileProject project;
    for (const int ID : {Opening, Closing}) {
        const QString title = ID == Opening ? QStringLiteral("Opening") : QStringLiteral("Closing");
        CompileProject::Entry &entry = project.text(ID, title, title + QStringLiteral(" text."));
        entry.notes = CompileProject::plain(title + QStringLiteral(" notes."));
        entry.synopsis = title + QStringLiteral(" synopsis.");
    }
    // Each of the scene's documents ends in a word of its own, which the cut loses.
    CompileProject::Entry &scene = project.text(Damaged, QStringLiteral("Damaged"),
                                                QStringLiteral("Tau text alpha beta gamma delta theta."));
    scene.notes = CompileProject::plain(QStringLiteral("Nu notes alpha beta gamma delta kappa."));
    scene.synopsis = QStringLiteral("Sigma synopsis \u00fcber alpha beta gamma delta lambda.");
    // Closing comes after the scene.
    project.entries.move(1, 2);
    project.open();
    const QString lost = part == FOLTextDocument::MainText ? QStringLiteral("theta")
                         : part == FOLTextDocument::Notes  ? QStringLiteral("kappa")
                                                           : QStringLiteral("lambda");

    // Cut short after "gamma": rich text in the middle of its group, a
    // synopsis (plain text, UTF-8 by its "\u00fc") inside a letter.
    const QString cutFile = docsPathOf(project.path).filePath(documentFileName(Damaged, part));
    QFile stored(cutFile);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QByteArray bytes = stored.readAll();
    stored.close();
    QVERIFY2(bytes.contains("gamma"), bytes.constData());
    bytes = part == FOLTextDocument::Synopsis
                ? QStringLiteral("Sigma synopsis \u00fcber alpha beta gamm\u00e4").toUtf8().chopped(1)
                : bytes.left(bytes.indexOf("gamma") + 5);
    QVERIFY(stored.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(stored.write(bytes), qint64(bytes.size()));
    stored.close();

    QTemporaryDir out;
    QVERIFY(out.isValid());
    QStringList boxes;
    FOLMessageBox::setAnswer([&boxes](QMessageBox *box) {
        boxes << box->windowTitle() + QLatin1Char('\n') + box->text();
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == QLatin1String("Compile What Was Read") ||
                button->text() == QLatin1String("Print What Was Read")) {
                button->click();
                return QMessageBox::NoButton;
            }
        }
        return QMessageBox::Ok;
    });
    FOLCompileDraft dialog;
    dialog.setProjectModel(project.model.get());
    for (auto element : {FOLCompileSettings::Synopsis, FOLCompileSettings::Notes})
        dialog.settings()->setIncluded(element, FOLCompileSettings::File, true);
    dialog.loadSettings();
    auto *output = dialog.findChild<FOLFormatComboBox *>(QStringLiteral("compileCombo"));
    QVERIFY(output);
    output->setCurrentIndex(output->findData(CompileAnswers::formatOf(reader)));
    CompileAnswers::chooseFiles(out.filePath(QStringLiteral("Novel")),
                                out.filePath(QStringLiteral("Printed.pdf")));
    dialog.show();
    dialog.accept();

    // The writer was asked, and chose to compile what was read.
    QVERIFY2(!boxes.isEmpty() && boxes.first().contains(QLatin1String("as far as")),
             qPrintable(boxes.join(QLatin1String("\n--\n"))));
    const QString written = manuscriptText(out.filePath(file));
    QVERIFY2(written.contains(read) && !written.contains(lost), qPrintable(written));
    QVERIFY2(written.contains(QLatin1String("Opening text.")) &&
                 written.contains(QLatin1String("Closing text.")),
             qPrintable(written));

    // Right after what was read, before what follows it, the mark: read in
    // part, taken as far as it could be read, the file kept as it was.
    const QString mark = QStringLiteral("[read only in part, compiled as far as it could be read: ");
    const int readAt = written.indexOf(read);
    const int markAt = written.indexOf(mark);
    const int nextAt = written.indexOf(next, readAt);
    QVERIFY2(markAt > readAt && nextAt > markAt, qPrintable(written));
    const int markEnd = written.indexOf(QLatin1Char(']'), markAt);
    QVERIFY2(markEnd > markAt && markEnd < nextAt, qPrintable(written));
    const QString said = written.mid(markAt, markEnd + 1 - markAt);
    const QString name = QFileInfo(cutFile).fileName();
    QVERIFY2(said.contains(QLatin1String("cut short")) && said.contains(name) &&
                 said.contains(name + QStringLiteral(".damaged")),
             qPrintable(said));
    // Once: the documents read whole carry none.
    QCOMPARE(written.count(mark), 1);

    // The draft the statistics count is the writer's text only.
    const std::unique_ptr<QTextDocument> counted(
        dialog.compile(nullptr, dialog.compileItems(), dialog.conversionFlags()));
    QVERIFY(counted->toPlainText().contains(read));
    QVERIFY2(!counted->toPlainText().contains(QLatin1String("read only in part")),
             qPrintable(counted->toPlainText()));
}

QTEST_MAIN(tst_CompileReadInPart)
#include "tst_compilereadinpart.moc"
