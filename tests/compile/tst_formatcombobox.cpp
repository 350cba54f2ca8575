/*
 * Writes a short document through FOLFormatComboBox and judges the result from outside: by reading
 * the bytes back, by loading them into a second document, or by asking command-line tools such as
 * pdftotext and soffice, whose checks are skipped where the tool is not installed. init() gives
 * every test row an empty folder, a window holding the combo box, and a refilled document. Message
 * boxes and print dialogs are answered by installed functions; answer() records the boxes in
 * m_boxes, which the tests then examine. cleanup() takes those functions away again. The data
 * tables give formats as numbers, which equal the positions in the combo box's list.
 */
#include "folformatcombobox.h"
#include "folmessagebox.h"
#include "folprintdialog.h"
#include "foltextformat.h"
#include "pdfwords.h"
#include "rtfdocumentreader.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include <csignal>
#include <sys/resource.h>

namespace {

// The expected results are built from these two constants, so the texts can change, but the first
// four characters of secondLine ("Zoë " with its space) are the bold run that several tests cut
// off with left(4) and mid(4).
const QString firstLine = QStringLiteral("Chapter One");
const QString secondLine = QStringLiteral("Zoë said: „Grüße“ — naïve ✓ Ωμέγα");

// Two paragraphs, the second with a bold word and letters beyond Latin-1.
void fillDocument(QTextDocument *document)
{
    // The PDF test looks for this family by name among the embedded fonts, so the font here and
    // the names expected there belong together.
    document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    QTextCursor cursor(document);
    cursor.insertText(firstLine);
    cursor.insertBlock();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(secondLine.left(4), bold);
    // The plain format is passed explicitly because text inserted without one would take on the
    // bold of the run before it.
    cursor.insertText(secondLine.mid(4), QTextCharFormat());
}

// Gives empty bytes when the file can't be opened, so a missing file looks like an empty one;
// callers notice it by comparing with content that is not empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check in here leaves just this helper, not the test that called it, though the test is
// still marked as failed. The file is closed on return, so the bytes are on disk before the writer
// under test meets them.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// The output of a command-line tool; empty when it failed.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // waitForFinished() also returns false when the program could not be started. A tool still
    // running after 60 seconds is killed when process goes out of scope.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QString();
    // What the tool wrote to standard error is not part of the result.
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The final "-" makes pdftotext write to standard output. simplified() turns line and page breaks
// into single spaces, so the comparison doesn't depend on where the page wraps a line.
QString pdfText(const QString &path)
{
    return run(QStringLiteral("pdftotext"),
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")})
        .simplified();
}

// While it lives, no file this process writes may grow beyond a few
// kilobytes: a write past that fails as on a full disk.
class FileSizeLimit
{
public:
    // The signal is ignored before the limit drops, since the default action of SIGXFSZ would end
    // the process; ignored, the write just returns an error. The limit covers every file the
    // process writes, the test log included, so an instance should live no longer than the one
    // write it is meant for.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Just the soft limit is lowered. The hard limit stays as it was, which lets an ordinary
        // process raise the soft one again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in reverse: the limit goes back up before the signal gets its old handler, so there
    // is no moment when a write could end the process.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    // Both values are what the constructor found, not fixed defaults, so the process ends up as it
    // was before.
    rlimit m_old;
    void (*m_oldHandler)(int);
};

} // namespace

// The writer behind compile and export: every output format written and read
// back, the suffix rule, the overwrite question, printing through the print
// dialog (answered in the user's place, into a PDF file) and failed writes.
class tst_FormatComboBox : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before and cleanup() after each test function, and for a data-driven
    // test around each of its rows.
    void init();
    void cleanup();

    void offersTheFiveFormats();

    void suffixRule_data();
    void suffixRule();
    void pdfHoldsTheTextWithItsFontsEmbedded();
    void pdfKeepsIndentsMarginsAndTabStops();
    void rtfReadsBackHereAndInOtherPrograms();
    void rtfIsLaidOutOnThePdfsPage();
    void plainTextIsUtf8();
    void webPageNamesItsEncoding();
    void picturesInPlainTextAndWebPages();

    void overwriting_data();
    void overwriting();
    void refusals_data();
    void refusals();
    void failedWritesAreReportedAndKeepTheEarlierFile_data();
    void failedWritesAreReportedAndKeepTheEarlierFile();

    void printingGoesThroughThePrintDialog();
    void cancelledPrintDialogPrintsNothing();
    void printingIntoAnUnwritableFileIsReported();

private:
    // Only joins the name to the folder; nothing is created, so "missing/Draft.rtf" can stand for
    // a place that does not exist.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Answers every question with the button and records the boxes.
    void answer(QMessageBox::StandardButton button);

    // Lives until the next init() replaces it, which also deletes the files of the row before.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through the layout, so it is valid from init() until cleanup() resets the
    // window.
    FOLFormatComboBox *m_combo = nullptr;
    // Shared by the tests and changed by some of them, which is why init() clears and refills it.
    QTextDocument m_document;
    // What a message box said, copied out while it is being answered, so that tests can check it
    // after the writer has returned.
    struct Box
    {
        QString text;
        QString informativeText;
        QMessageBox::StandardButtons buttons;
        // Kept to be compared with m_window; it shows that the question belongs to the window the
        // combo box sits in.
        QWidget *parent;
    };
    QList<Box> m_boxes;
};

void tst_FormatComboBox::init()
{
    // Several tests count the files in the folder or expect it to be empty, so every row needs a
    // new one.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_window = std::make_unique<QWidget>();
    auto layout = new QVBoxLayout(m_window.get());
    m_combo = new FOLFormatComboBox;
    // Adding the combo box to the layout makes m_window its parent, which the tests expect to find
    // as the parent of its message boxes and print dialogs.
    layout->addWidget(m_combo);
    m_document.clear();
    fillDocument(&m_document);
    m_boxes.clear();
    // "No" is the starting answer, so an unexpected overwrite question would refuse the write and
    // leave its trace in m_boxes.
    answer(QMessageBox::No);
}

// The installed answers capture this object or local variables of the test by reference. They have
// to go before the next test, or a later box would call into variables that no longer exist.
void tst_FormatComboBox::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    FOLPrintDialog::setAnswer(nullptr);
    m_window.reset();
}

// Replaces the answer given before but leaves m_boxes as it is, so boxes recorded earlier in the
// same test still count.
void tst_FormatComboBox::answer(QMessageBox::StandardButton button)
{
    FOLMessageBox::setAnswer([this, button](QMessageBox *box) {
        m_boxes.append({box->text(), box->informativeText(), box->standardButtons(), box->parentWidget()});
        return button;
    });
}

void tst_FormatComboBox::offersTheFiveFormats()
{
    const QStringList texts{"Print", "PDF (.pdf)", "Rich Text (.rtf - Word compatible)", "Plain Text (.txt)",
                            "Web Page (.html)"};
    QCOMPARE(m_combo->count(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        QCOMPARE(m_combo->itemText(i), texts.at(i));
        // The stored format number equals the position in the list. Other tests rely on this when
        // they pass a format value to setCurrentIndex().
        QCOMPARE(m_combo->itemData(i, Qt::UserRole), QVariant(i));
        QVERIFY(m_combo->itemIcon(i).isNull());
    }
    QCOMPARE(m_combo->currentFormat(), int(FOLFormatComboBox::Print));
    m_combo->setCurrentIndex(3);
    QCOMPARE(m_combo->currentFormat(), int(FOLFormatComboBox::PlainText));
    // A new combo box asks before overwriting; the overwriting test turns this off for one row.
    QVERIFY(m_combo->confirmOverwrite());
}

// Formats are 1 PDF, 2 RTF, 3 plain text and 4 web page. A name whose last suffix already fits the
// format, in whatever case, is kept as typed. Otherwise the suffix is added at the end and nothing
// is taken away: "Draft.txt" as format 2 becomes "Draft.txt.rtf".
void tst_FormatComboBox::suffixRule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("written");

    QTest::newRow("PDF suffix in capitals") << "Chapter.PDF" << 1 << "Chapter.PDF";
    QTest::newRow("no suffix") << "Chapter" << 1 << "Chapter.pdf";
    QTest::newRow("another suffix is kept before the extension") << "notes.final" << 2 << "notes.final.rtf";
    QTest::newRow("rtf") << "Draft.rtf" << 2 << "Draft.rtf";
    QTest::newRow("a text suffix saved as RTF") << "Draft.txt" << 2 << "Draft.txt.rtf";
    QTest::newRow("txt") << "Draft.Txt" << 3 << "Draft.Txt";
    QTest::newRow("htm counts as a web page") << "Manuscript.Htm" << 4 << "Manuscript.Htm";
    QTest::newRow("only the last suffix counts") << "Manuscript.html.bak" << 4 << "Manuscript.html.bak.html";
    QTest::newRow("a dot in the folder name is no suffix") << "my.book/Chapter" << 3 << "my.book/Chapter.txt";
}

void tst_FormatComboBox::suffixRule()
{
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(QString, written);

    // Needed for "my.book/Chapter", because the writer fails when the folder does not exist; for
    // the other rows the folder is already there and this changes nothing.
    QVERIFY(QDir().mkpath(QFileInfo(path(name)).absolutePath()));
    QVERIFY(m_combo->writeDocumentAs(&m_document, path(name), nullptr, format));
    QVERIFY2(QFileInfo(path(written)).isFile(), qPrintable(written));
    // The path worked out beforehand has to agree with the file that was really written, or a
    // caller would look for, or ask about, the wrong name.
    QCOMPARE(FOLFormatComboBox::filePathFor(path(name), format), path(written));
    // Nothing else beside it: no second file, no temporary file left behind.
    QCOMPARE(QDir(QFileInfo(path(written)).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    QVERIFY(m_boxes.isEmpty());
}

void tst_FormatComboBox::pdfHoldsTheTextWithItsFontsEmbedded()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QVERIFY(m_combo->writeDocumentAs(&m_document, path("Novel"), nullptr, FOLFormatComboBox::PDF));
    QVERIFY(readAll(path("Novel.pdf")).startsWith("%PDF-"));
    // A document without pages of its own is printed with page numbers.
    QCOMPARE(pdfText(path("Novel.pdf")), (firstLine + ' ' + secondLine).simplified() + " 1");

    // pdffonts: name, type, encoding, emb, sub, uni, object, ID.
    const QStringList fonts = run(QStringLiteral("pdffonts"), {path("Novel.pdf")}).split('\n').mid(2);
    // The font type may be two words, so the columns are counted from the end, where emb, sub, uni
    // and the two numbers of the object ID make five. In "DejaVuSans CID TrueType Identity-H yes
    // yes yes 7 0" there are nine columns, and column 9 - 5 = 4 is the first "yes".
    QStringList families;
    for (const QString &line : fonts) {
        const QStringList columns = line.simplified().split(' ');
        // The output ends in a line break, so split() leaves an empty last line, which is passed
        // over here.
        if (columns.size() < 7)
            continue;
        families << columns.first();
        QCOMPARE(columns.at(columns.size() - 5), QStringLiteral("yes")); // embedded
    }
    QVERIFY2(families.join(' ').contains(QStringLiteral("DejaVuSans-Bold")), qPrintable(families.join(' ')));
    QVERIFY2(families.join(' ').contains(QStringLiteral("DejaVuSans")), qPrintable(families.join(' ')));
}

// Paragraph lengths are points, as RTF writes them: on the PDF page a 0.5"
// first-line indent is 36 pt wide, a 1" left indent 72 pt, and a tab stop at
// 2" lies 144 pt right of the paragraph's start.
void tst_FormatComboBox::pdfKeepsIndentsMarginsAndTabStops()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    QTextCursor cursor(&document);
    cursor.insertText("Flush paragraph.");
    // Each paragraph gets a format of its own through insertBlock(), so no length leaks from one
    // to the next. This local firstLine hides the text constant of the same name.
    QTextBlockFormat firstLine;
    firstLine.setTextIndent(36);
    cursor.insertBlock(firstLine);
    cursor.insertText("Indented first line.");
    QTextBlockFormat indented;
    indented.setProperty(LeftIndentProperty, 72.0);
    indented.setTopMargin(24);
    cursor.insertBlock(indented);
    cursor.insertText("Indented block.");
    QTextBlockFormat tabbed;
    tabbed.setTabPositions({QTextOption::Tab(144, QTextOption::LeftTab)});
    cursor.insertBlock(tabbed);
    cursor.insertText("Name\tValue");
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right);
    cursor.insertText("Flush right.");
    // The same format is used again with an indent added, so the last two paragraphs are both
    // right-aligned and differ in the right indent alone.
    right.setProperty(RightIndentProperty, 72.0);
    cursor.insertBlock(right);
    cursor.insertText("Indented right.");

    QVERIFY(m_combo->writeDocumentAs(&document, path("Lengths"), nullptr, FOLFormatComboBox::PDF));
    const QList<PdfWord> words = pdfWords(path("Lengths.pdf"));
    const QRectF flush = pdfWord(words, "Flush").box;
    QVERIFY2(!flush.isEmpty(), "no words found in the PDF");
    // The distance between two paragraphs with no extra space, measured rather than assumed,
    // because it depends on the font. It is taken off the larger gap below: with a step of 14 pt,
    // a gap of 38 pt leaves the 24 pt of the top margin.
    const qreal lineStep = pdfWord(words, "Indented").box.top() - flush.top();
    QVERIFY(lineStep > 0);
    QCOMPARE(qRound(pdfWord(words, "Indented").box.left() - flush.left()), 36);
    // The second "Indented" starts the indented block.
    QList<PdfWord> indentedWords;
    for (const PdfWord &word : words) {
        if (word.text == QLatin1String("Indented"))
            indentedWords.append(word);
    }
    // From "Indented first line.", "Indented block." and "Indented right.", in that order. The
    // positions used below depend on it, so another paragraph with this word would shift them.
    QCOMPARE(indentedWords.size(), 3);
    QCOMPARE(qRound(indentedWords.at(1).box.left() - flush.left()), 72);
    // 24 pt of space above the indented block.
    const qreal gap = indentedWords.at(1).box.top() - indentedWords.at(0).box.top();
    QCOMPARE(qRound(gap - lineStep), 24);
    // The tabbed paragraph starts flush again, so the 144 pt of the tab stop can be measured from
    // the same left edge.
    QCOMPARE(qRound(pdfWord(words, "Name").box.left() - flush.left()), 0);
    QCOMPARE(qRound(pdfWord(words, "Value").box.left() - flush.left()), 144);
    // The right indent moves a right-aligned line's end 72 pt to the left.
    QList<qreal> rightEnds;
    for (const PdfWord &word : words) {
        if (word.text == QLatin1String("right."))
            rightEnds.append(word.box.right());
    }
    // With its full stop the word occurs in the last two paragraphs alone, first the flush one,
    // then the indented one.
    QCOMPARE(rightEnds.size(), 2);
    QCOMPARE(qRound(rightEnds.at(0) - rightEnds.at(1)), 72);
}

void tst_FormatComboBox::rtfReadsBackHereAndInOtherPrograms()
{
    QVERIFY(m_combo->writeDocumentAs(&m_document, path("Novel"), nullptr, FOLFormatComboBox::RichText));

    QFile file(path("Novel.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument back;
    RTFDocumentReader reader(&file);
    QVERIFY(reader.read(&back));
    QCOMPARE(back.toPlainText(), m_document.toPlainText());
    const QTextBlock second = back.findBlockByNumber(1);
    // A fragment ends where the character format changes, so the first one of the second paragraph
    // has to be exactly the bold "Zoë ".
    QCOMPARE(second.begin().fragment().text(), secondLine.left(4));
    QCOMPARE(second.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice (LibreOffice) is not installed: the check with another program cannot run");
    // A profile inside the test folder keeps soffice away from the user's own settings and from an
    // instance that may be running.
    const QString out = run(soffice, {QStringLiteral("-env:UserInstallation=file://") + path("profile"),
                                      QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                      QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"),
                                      path("converted"), path("Novel.rtf")});
    QByteArray text = readAll(path("converted/Novel.txt"));
    QVERIFY2(!text.isEmpty(), qPrintable(out));
    // The converter may put a UTF-8 byte order mark in front; its three bytes are not part of the
    // text.
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    // Carriage returns and blank ends are dropped because line endings are the other program's
    // choice; the words and paragraphs must match.
    QCOMPARE(QString::fromUtf8(text).remove('\r').trimmed(), m_document.toPlainText());
}

namespace {

// pdfinfo's "Page size:" line: width and height in points.
QSizeF pdfPageSize(const QString &path)
{
    // From "Page size: 595.276 x 841.89 pts (A4)" this takes 595.276 and 841.89. Without a match
    // the function returns a default QSizeF, which is invalid, and callers test for that.
    static const QRegularExpression size(QStringLiteral(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"));
    const QRegularExpressionMatch match = size.match(run(QStringLiteral("pdfinfo"), {path}));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()) : QSizeF();
}

// Gives the number after the first occurrence of a control word, for instance 11906 for
// "\paperw11906", or -1 when it isn't there. The digits must follow directly, so a longer control
// word that merely begins the same way doesn't match.
qint64 rtfWord(const QByteArray &rtf, const char *word)
{
    const QRegularExpression pattern(QStringLiteral("\\\\%1(-?\\d+)").arg(QLatin1String(word)));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(rtf));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace

// The RTF carries the paper and the margins of the PDF of the same text, so
// that another program lays it out on the PDF's page with the text where the
// PDF has it, not on a paper of its own choosing.
void tst_FormatComboBox::rtfIsLaidOutOnThePdfsPage()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    QVERIFY(m_combo->writeDocumentAs(&m_document, path("Novel"), nullptr, FOLFormatComboBox::PDF));
    // Both files share the name "Novel" but get different suffixes, so neither replaces the other.
    QVERIFY(m_combo->writeDocumentAs(&m_document, path("Novel"), nullptr, FOLFormatComboBox::RichText));
    const QSizeF paper = pdfPageSize(path("Novel.pdf"));
    QVERIFY(paper.isValid());
    const QRectF first = pdfWord(pdfWords(path("Novel.pdf")), QStringLiteral("Chapter")).box;
    QVERIFY(!first.isEmpty());

    // In twips, to the twip that the points round to.
    const QByteArray rtf = readAll(path("Novel.rtf"));
    // A point is 20 twips, so 10 twips allow for rounding to a whole point: A4 is 11906 twips
    // wide, and a PDF page of 595 pt gives 11900, which is 6 off and passes.
    QVERIFY2(qAbs(rtfWord(rtf, "paperw") - paper.width() * 20) <= 10, rtf.left(400).constData());
    QVERIFY2(qAbs(rtfWord(rtf, "paperh") - paper.height() * 20) <= 10, rtf.left(400).constData());
    const QString where = QStringLiteral("the first word at %1, %2 in %3")
                              .arg(first.left())
                              .arg(first.top())
                              .arg(QString::fromLatin1(rtf.left(200)));
    // 40 twips are 2 pt, which leaves room for the blank space a letter has at its left side.
    QVERIFY2(qAbs(rtfWord(rtf, "margl") - first.left() * 20) < 40, qPrintable(where));
    QCOMPARE(rtfWord(rtf, "margr"), rtfWord(rtf, "margl"));
    // The word's box reaches above its line by a few points.
    QVERIFY2(qAbs(rtfWord(rtf, "margt") - first.top() * 20) < 120, qPrintable(where));
    QCOMPARE(rtfWord(rtf, "margb"), rtfWord(rtf, "margt"));

    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice (LibreOffice) is not installed: the check with another program cannot run");
    const QString out =
        run(soffice, {QStringLiteral("-env:UserInstallation=file://") + path("profile"),
                      QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                      QStringLiteral("--outdir"), path("converted"), path("Novel.rtf")});
    const QSizeF theirs = pdfPageSize(path("converted/Novel.pdf"));
    QVERIFY2(theirs.isValid(), qPrintable(out));
    // The other program's page may differ by less than a point, as its own rounding comes on top.
    QVERIFY2(qAbs(theirs.width() - paper.width()) < 1 && qAbs(theirs.height() - paper.height()) < 1,
             qPrintable(QStringLiteral("%1 x %2").arg(theirs.width()).arg(theirs.height())));
    const QRectF theirFirst = pdfWord(pdfWords(path("converted/Novel.pdf")), QStringLiteral("Chapter")).box;
    QVERIFY2(qAbs(theirFirst.left() - first.left()) < 2,
             qPrintable(QStringLiteral("%1 against %2").arg(theirFirst.left()).arg(first.left())));
}

void tst_FormatComboBox::plainTextIsUtf8()
{
    QVERIFY(m_combo->writeDocumentAs(&m_document, path("Novel"), nullptr, FOLFormatComboBox::PlainText));
    // Compares the exact bytes: no byte order mark, a plain line feed between the paragraphs and
    // one more after the last.
    QCOMPARE(readAll(path("Novel.txt")), (firstLine + '\n' + secondLine + '\n').toUtf8());
}

void tst_FormatComboBox::webPageNamesItsEncoding()
{
    QVERIFY(m_combo->writeDocumentAs(&m_document, path("Novel"), nullptr, FOLFormatComboBox::WebPage));
    const QByteArray bytes = readAll(path("Novel.html"));
    QVERIFY(bytes.contains("charset=utf-8"));
    // The bold start of the line stands in markup of its own, so just the rest can be found in one
    // piece. Finding it as raw UTF-8 also shows that the letters were not turned into character
    // entities.
    QVERIFY(bytes.contains(secondLine.mid(4).toUtf8()));

    QTextDocument back;
    back.setHtml(QString::fromUtf8(bytes));
    QCOMPARE(back.toPlainText(), m_document.toPlainText());
    QCOMPARE(back.findBlockByNumber(1).begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
}

// A picture has no place in plain text, and a web page shows only what it
// carries: the name a picture has in the document means nothing beside it.
void tst_FormatComboBox::picturesInPlainTextAndWebPages()
{
    QTextDocument document;
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The picture is known to the document under this made-up name and exists nowhere as a file,
    // so a page that refers to the name would have nothing to show.
    document.addResource(QTextDocument::ImageResource, QUrl("rtf-picture-1"), image);
    QTextCursor cursor(&document);
    cursor.insertText(QString::fromUtf8("The lighthouse stood on the point:"));
    QTextImageFormat picture;
    picture.setName("rtf-picture-1");
    cursor.insertImage(picture);
    // The same picture twice, so that a writer replacing just the first occurrence would be
    // noticed.
    cursor.insertImage(picture);
    cursor.insertText(QString::fromUtf8(" far from the café."));

    QVERIFY(m_combo->writeDocumentAs(&document, path("Novel"), nullptr, FOLFormatComboBox::PlainText));
    QCOMPARE(QString::fromUtf8(readAll(path("Novel.txt"))),
             QString::fromUtf8("The lighthouse stood on the point: far from the café.\n"));

    QVERIFY(m_combo->writeDocumentAs(&document, path("Novel"), nullptr, FOLFormatComboBox::WebPage));
    const QString page = QString::fromUtf8(readAll(path("Novel.html")));
    QVERIFY2(!page.contains("rtf-picture-1"), qPrintable(page));
    // Takes the encoded bytes out of each embedded picture; the loop decodes them and checks size
    // and colour, not merely that something is there.
    const QRegularExpression source(QStringLiteral("<img src=\"data:image/png;base64,([A-Za-z0-9+/=]+)\""));
    QRegularExpressionMatchIterator found = source.globalMatch(page);
    int shown = 0;
    while (found.hasNext()) {
        const QImage carried =
            QImage::fromData(QByteArray::fromBase64(found.next().captured(1).toLatin1()), "PNG");
        QCOMPARE(carried.size(), image.size());
        QCOMPARE(carried.pixelColor(3, 3), QColor(Qt::blue));
        ++shown;
    }
    QCOMPARE(shown, 2);
    QTextDocument back;
    back.setHtml(page);
    // Each picture leaves a placeholder character in the plain text, so this also checks that both
    // are still at their places.
    QCOMPARE(back.toPlainText(), document.toPlainText());
    // The document itself keeps its pictures as they were.
    QCOMPARE(document.toHtml().count("src=\"rtf-picture-1\""), 2);
}

void tst_FormatComboBox::overwriting_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("Yes replaces the file") << true << int(QMessageBox::Yes) << true;
    QTest::newRow("No keeps the file") << true << int(QMessageBox::No) << false;
    // Escape stands for a box closed without choosing; anything but a clear Yes has to keep the
    // file.
    QTest::newRow("closing the box keeps the file") << true << int(QMessageBox::Escape) << false;
    // The answer would be No, yet the file is replaced, which shows that nobody was asked.
    QTest::newRow("no question when turned off") << false << int(QMessageBox::No) << true;
}

void tst_FormatComboBox::overwriting()
{
    QFETCH(bool, confirm);
    QFETCH(int, answer);
    QFETCH(bool, replaced);

    writeBytes(path("Draft.txt"), "earlier text");
    // The fetched variable answer hides the method of the same name, hence this->.
    this->answer(QMessageBox::StandardButton(answer));
    m_combo->setConfirmOverwrite(confirm);
    m_combo->setCurrentIndex(FOLFormatComboBox::PlainText);

    // writeDocument() takes the format from the combo box's current entry and adds the suffix, so
    // "Draft" meets the existing Draft.txt. Refusing to overwrite counts as not written and
    // returns false.
    QCOMPARE(m_combo->writeDocument(&m_document, path("Draft")), replaced);
    QCOMPARE(readAll(path("Draft.txt")),
             replaced ? (m_document.toPlainText() + '\n').toUtf8() : "earlier text");
    if (!confirm) {
        QVERIFY(m_boxes.isEmpty());
        return;
    }
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, QStringLiteral("File Draft.txt Already Exists.  Continue?"));
    QVERIFY(m_boxes.first().informativeText.contains(path("Draft.txt")));
    QCOMPARE(m_boxes.first().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(m_boxes.first().parent, m_window.get());
}

void tst_FormatComboBox::refusals_data()
{
    QTest::addColumn<bool>("document");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");

    QTest::newRow("no document") << false << "Draft" << 3;
    QTest::newRow("no document to print") << false << "" << 0;
    QTest::newRow("format below the list") << true << "Draft" << -1;
    QTest::newRow("format beyond the list") << true << "Draft" << 5;
    for (int format = 1; format <= 4; ++format)
        QTest::newRow(qPrintable(QStringLiteral("no path for format %1").arg(format)))
            << true << "" << format;
}

void tst_FormatComboBox::refusals()
{
    QFETCH(bool, document);
    QFETCH(QString, name);
    QFETCH(int, format);

    QPrinter printer;
    bool dialogShown = false;
    // Notes the call and accepts the dialog, so a refusal that came too late would go on to print
    // and be seen.
    FOLPrintDialog::setAnswer([&dialogShown](QPrinter *, QWidget *) { return dialogShown = true; });
    // An empty name is passed on as it is, because path() would turn it into the path of the test
    // folder, which is not empty.
    QVERIFY(!m_combo->writeDocumentAs(document ? &m_document : nullptr, name.isEmpty() ? name : path(name),
                                      &printer, format));
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(!dialogShown);
}

void tst_FormatComboBox::failedWritesAreReportedAndKeepTheEarlierFile_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("diskFull");

    for (int format = 1; format <= 4; ++format) {
        // Position 0 is a filler for printing, so that formats 1 to 4 pick their own suffix.
        const QString file = "Draft." + QStringList{"", "pdf", "rtf", "txt", "html"}.at(format);
        QTest::newRow(qPrintable(file + " on a full disk")) << format << file << true;
    }
    QTest::newRow("a folder that does not exist") << 2 << "missing/Draft.rtf" << false;
    QTest::newRow("a folder in the way") << 3 << "Folder.txt" << false;
}

void tst_FormatComboBox::failedWritesAreReportedAndKeepTheEarlierFile()
{
    QFETCH(int, format);
    QFETCH(QString, name);
    QFETCH(bool, diskFull);

    // Made for every row, though one row needs it; the file listing at the end leaves folders out.
    QVERIFY(QDir().mkpath(path("Folder.txt")));
    const QByteArray earlier = "the earlier file, which must survive";
    if (!name.startsWith("missing") && name != "Folder.txt")
        writeBytes(path(name), earlier);
    // Far more than the limit in every format.
    QTextCursor cursor(&m_document);
    cursor.movePosition(QTextCursor::End);
    // 34 characters repeated 2000 times are 68,000, against the 4096 bytes allowed below.
    cursor.insertText(QString(secondLine + ' ').repeated(2000));
    // Yes, so that the overwrite question lets the write go ahead and the failure comes from the
    // disk.
    answer(QMessageBox::Yes);

    bool written = true;
    {
        // The limit ends with this block, before any check runs, because reporting a result may
        // itself write to a file. Without diskFull the pointer is null and nothing is limited.
        std::unique_ptr<FileSizeLimit> limit(diskFull ? new FileSizeLimit(4096) : nullptr);
        written = m_combo->writeDocumentAs(&m_document, path(name), nullptr, format);
    }
    QVERIFY(!written);
    if (diskFull) {
        QCOMPARE(readAll(path(name)), earlier);
        QCOMPARE(m_boxes.size(), 2); // the overwrite question, then the failure
    } else {
        QVERIFY(!QFileInfo(path(name)).isFile());
        // A folder is not offered for replacing: the failure alone is told.
        QCOMPARE(m_boxes.size(), 1);
    }
    // What to do comes last.
    QVERIFY2(m_boxes.last().informativeText.endsWith(
                 name == "Folder.txt" ? "\nChoose another name, or move that folder away first."
                                      : "\nChoose a location you can write to."),
             qPrintable(m_boxes.last().informativeText));
    QCOMPARE(m_boxes.last().text, "Could Not Save the File " + QFileInfo(name).fileName() + '.');
    QVERIFY(m_boxes.last().informativeText.contains(path(name)));
    QCOMPARE(m_boxes.last().buttons, QMessageBox::Ok);
    QCOMPARE(m_boxes.last().parent, m_window.get());
    // No temporary file is left beside the target.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             diskFull ? QStringList{name} : QStringList());
}

void tst_FormatComboBox::printingGoesThroughThePrintDialog()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    QPrinter printer;
    QWidget *parent = nullptr;
    FOLPrintDialog::setAnswer([&](QPrinter *chosen, QWidget *dialogParent) {
        parent = dialogParent;
        // The user picks printing into a file, so that no printer is reached.
        chosen->setOutputFormat(QPrinter::PdfFormat);
        chosen->setOutputFileName(path("printed.pdf"));
        // Accepts only if the dialog was handed the caller's own printer; with another one the
        // print would count as cancelled and the check below would fail.
        return chosen == &printer;
    });
    // printDocument() has to print whatever format is selected; the listing at the end shows that
    // no .rtf file was written.
    m_combo->setCurrentIndex(FOLFormatComboBox::RichText);
    QVERIFY(m_combo->printDocument(&m_document, &printer));
    QCOMPARE(parent, m_window.get());
    QCOMPARE(pdfText(path("printed.pdf")), (firstLine + ' ' + secondLine).simplified() + " 1");
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"printed.pdf"});
}

void tst_FormatComboBox::cancelledPrintDialogPrintsNothing()
{
    QPrinter printer;
    FOLPrintDialog::setAnswer([&](QPrinter *chosen, QWidget *) {
        // The output is set although the dialog is then cancelled, so that printing anyway would
        // leave a file in the folder.
        chosen->setOutputFormat(QPrinter::PdfFormat);
        chosen->setOutputFileName(path("printed.pdf"));
        return false;
    });
    QVERIFY(!m_combo->writeDocumentAs(&m_document, path("ignored"), &printer, FOLFormatComboBox::Print));
    QVERIFY(QDir(m_dir->path()).isEmpty());
    QVERIFY(m_boxes.isEmpty());
}

void tst_FormatComboBox::printingIntoAnUnwritableFileIsReported()
{
    QPrinter printer;
    FOLPrintDialog::setAnswer([&](QPrinter *chosen, QWidget *) {
        chosen->setOutputFormat(QPrinter::PdfFormat);
        chosen->setOutputFileName(path("missing/printed.pdf"));
        return true;
    });
    QVERIFY(!m_combo->printDocument(&m_document, &printer));
    // The missing folder must not be created on the way to the failure.
    QVERIFY(!QFileInfo::exists(path("missing")));
    QCOMPARE(m_boxes.size(), 1);
    // The name is that of the file chosen in the print dialog, since the document itself was given
    // none.
    QCOMPARE(m_boxes.first().text, QStringLiteral("Could Not Save the File printed.pdf."));
}

// Supplies main() with the application object that the widgets need. The moc output is included
// after it because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(tst_FormatComboBox)
#include "tst_formatcombobox.moc"
