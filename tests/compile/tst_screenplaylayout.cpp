// A short screenplay written with the element keys stands where its elements
// put it everywhere: in the editor, in the project's RTF file read back, and in
// the compiled PDF and RTF, the last also as another program lays it out; a
// longer one runs over as many pages in the compiled RTF as in the PDF.
#include "compileproject.h"
#include "folcompileengine.h"
#include "folformatcombobox.h"
#include "folmessagebox.h"
#include "folscriptaction.h"
#include "folscriptmode.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "officepdf.h"
#include "pdfwords.h"
#include "rtfdocumentreader.h"
#include "scriptelement.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <memory>

namespace {

// Where each element's lines start, in points from the left edge of the text:
// 75 of the elements' units make an inch.
struct Placement
{
    const char *word; // the first word of the line
    int occurrence;   // which line starting with that word
    int indent;
};

const QString dialogue = QStringLiteral("We said the roof would not last another winter, and now "
                                        "look at the floor of this kitchen.");

// The lines of the screenplay, measured from "FADE", which stands at the left edge.
const Placement placements[] = {
    {"INT.", 0, 36},  // Scene Heading: 0.5"
    {"Rain", 0, 36},  // Action: 0.5"
    {"ANNA", 0, 180}, // Character: 2.5"
    {"We", 0, 108},   // Dialogue, first line: 1.5"
};

} // namespace

class tst_ScreenplayLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void theEditorShowsEachElementAtItsIndent();
    void theFileHoldsTheIndentsOnce();
    void compiledPdfPlacesEachLine();
    void compiledRtfPlacesEachLineInAnotherProgram();
    void compiledRtfRunsAsLongAsThePdf();

private:
    static void writeScreenplay(FOLTextEdit *editor);
    static void writeScene(FOLTextEdit *editor, int scene);
    static void writeLongScreenplay(FOLTextEdit *editor);
    static void typeInto(QTextDocument *document, void (*write)(FOLTextEdit *));
    static bool hasTool(const char *name) { return !QStandardPaths::findExecutable(name).isEmpty(); }
    QString compileTo(CompileProject &project, int format, const QString &name);
    static void checkPlacements(const QList<PdfWord> &words);

    QTemporaryDir m_dir;
    CompileProject m_project;
    // Scenes enough for more than a page.
    static constexpr int LongScenes = 9;
    CompileProject m_longProject;
};

// Written as a writer writes it: the element keys, Tab and Return.
void tst_ScreenplayLayout::writeScreenplay(FOLTextEdit *editor)
{
    editor->scriptMode()->setEnabled(true);
    QTest::keyClicks(editor, QStringLiteral("FADE IN:"));
    QTest::keyClick(editor, Qt::Key_Return);
    editor->scriptAction()->applyElement(QStringLiteral("Scene Heading"));
    QTest::keyClicks(editor, QStringLiteral("int. kitchen - night"));
    QTest::keyClick(editor, Qt::Key_Return); // Action
    QTest::keyClicks(editor, QStringLiteral("Rain beats on the window."));
    QTest::keyClick(editor, Qt::Key_Return); // Action again
    QTest::keyClick(editor, Qt::Key_Tab);    // Character, on the empty line
    QTest::keyClicks(editor, QStringLiteral("anna"));
    QTest::keyClick(editor, Qt::Key_Return); // Dialogue
    QTest::keyClicks(editor, dialogue);
    QTest::keyClick(editor, Qt::Key_Return); // Action
}

// Scene number scene of a longer screenplay, from an empty Action line: each
// element holds a word of its own (KITCHEN3, Rain3, ANNA3, We3) to find it by.
void tst_ScreenplayLayout::writeScene(FOLTextEdit *editor, int scene)
{
    const QString number = QString::number(scene);
    editor->scriptAction()->applyElement(QStringLiteral("Scene Heading"));
    QTest::keyClicks(editor, QStringLiteral("int. kitchen%1 - night").arg(number));
    QTest::keyClick(editor, Qt::Key_Return); // Action
    QTest::keyClicks(editor, QStringLiteral("Rain%1 beats on the window.").arg(number));
    QTest::keyClick(editor, Qt::Key_Return); // Action again
    QTest::keyClick(editor, Qt::Key_Tab);    // Character
    QTest::keyClicks(editor, QStringLiteral("anna") + number);
    QTest::keyClick(editor, Qt::Key_Return); // Dialogue
    QTest::keyClicks(editor, QStringLiteral("We%1").arg(number) + dialogue.mid(2));
    QTest::keyClick(editor, Qt::Key_Return); // Action
}

void tst_ScreenplayLayout::writeLongScreenplay(FOLTextEdit *editor)
{
    editor->scriptMode()->setEnabled(true);
    QTest::keyClicks(editor, QStringLiteral("FADE IN:"));
    QTest::keyClick(editor, Qt::Key_Return);
    for (int scene = 1; scene <= LongScenes; ++scene)
        writeScene(editor, scene);
}

// An item's text as the writer types it in the editor.
void tst_ScreenplayLayout::typeInto(QTextDocument *document, void (*write)(FOLTextEdit *))
{
    auto *text = qobject_cast<FOLTextDocument *>(document);
    QVERIFY(text);
    FOLTextEdit editor;
    editor.setTextDocument(text);
    editor.resize(700, 500);
    write(&editor);
    QCOMPARE(editor.scriptMode()->currentElement()->name, QStringLiteral("Action"));
}

void tst_ScreenplayLayout::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::No; });
    m_project.add(10, 0, BinderItemType::Text, QStringLiteral("Scene 1"),
                  [](QTextDocument *document) { typeInto(document, writeScreenplay); });
    m_project.open();
    m_longProject.add(10, 0, BinderItemType::Text, QStringLiteral("Scenes"),
                      [](QTextDocument *document) { typeInto(document, writeLongScreenplay); });
    m_longProject.open();
}

// Every line of a paragraph at the paragraph's indent, the first line at
// its own; wrapped dialogue stays in its column.
void tst_ScreenplayLayout::theEditorShowsEachElementAtItsIndent()
{
    FOLTextDocument document;
    FOLTextEdit editor;
    editor.setTextDocument(&document);
    editor.resize(700, 500);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    writeScreenplay(&editor);

    // Where the line's first character stands in the laid-out document.
    const auto lineStart = [&editor](int blockNumber, int line) {
        const QTextLayout *layout = editor.document()->findBlockByNumber(blockNumber).layout();
        const QTextLine text = layout->lineAt(line);
        return qRound(layout->position().x() + text.cursorToX(text.textStart()));
    };
    const int edge = lineStart(0, 0);
    QCOMPARE(lineStart(1, 0) - edge, 36);
    QCOMPARE(lineStart(2, 0) - edge, 36);
    QCOMPARE(lineStart(3, 0) - edge, 180);
    const QTextBlock speech = editor.document()->findBlockByNumber(4);
    QCOMPARE(speech.text(), dialogue);
    QVERIFY(speech.layout()->lineCount() >= 2);
    QCOMPARE(lineStart(4, 0) - edge, 108);
    QCOMPARE(lineStart(4, 1) - edge, 108);
}

// The project's RTF holds each indent once: a left indent and no first-line
// indent of its own, as other programs read \li and \fi.
void tst_ScreenplayLayout::theFileHoldsTheIndentsOnce()
{
    QFile file(QDir(m_project.path).filePath(QStringLiteral("Files/Docs/10.rtf")));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray rtf = file.readAll();
    QVERIFY(rtf.contains("\\li3600"));
    QVERIFY(!rtf.contains("\\fi3600"));
    QVERIFY(!rtf.contains("\\fi3750"));

    // Read back and shown, each paragraph is the element it was written in,
    // recognised by its indents and spacing when the cursor enters it.
    file.seek(0);
    FOLTextDocument back;
    RTFDocumentReader reader(&file);
    QVERIFY(reader.read(&back));
    FOLTextEdit editor;
    editor.setTextDocument(&back);
    editor.scriptMode()->setEnabled(true);
    const struct
    {
        const char *element;
        qreal left;
    } expected[] = {{"", 0}, {"Scene Heading", 36}, {"Action", 36}, {"Character", 180}, {"Dialogue", 108}};
    QTextBlock block = back.begin();
    for (const auto &paragraph : expected) {
        QVERIFY(block.isValid());
        const QTextBlockFormat format = block.blockFormat();
        QCOMPARE(format.doubleProperty(LeftIndentProperty), paragraph.left);
        QCOMPARE(format.leftMargin(), paragraph.left);
        QCOMPARE(format.textIndent(), 0.0);
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock);
        editor.setTextCursor(cursor);
        const ScriptElement *element = editor.scriptMode()->currentElement();
        QCOMPARE(element ? element->name : QString(), QString::fromLatin1(paragraph.element));
        block = block.next();
    }
}

QString tst_ScreenplayLayout::compileTo(CompileProject &project, int format, const QString &name)
{
    FOLCompileEngine engine(project.model.get(), FOLCompileOptions());
    const std::unique_ptr<QTextDocument> compiled(
        engine.compile(nullptr, project.draftItems(), FOLCompileOptions().conversionFlags()));
    if (!compiled)
        return QString();
    FOLFormatComboBox combo;
    const QString path = m_dir.filePath(name);
    if (!combo.writeDocumentAs(compiled.get(), path, nullptr, FOLFormatComboBox::Format(format)))
        return QString();
    return FOLFormatComboBox::filePathFor(path, format);
}

void tst_ScreenplayLayout::checkPlacements(const QList<PdfWord> &words)
{
    const PdfWord edge = pdfWord(words, QStringLiteral("FADE"));
    QVERIFY2(!edge.box.isEmpty(), "no words found in the PDF");
    for (const Placement &placement : placements) {
        const PdfWord word = pdfWord(words, QString::fromLatin1(placement.word));
        QVERIFY2(!word.box.isEmpty(), placement.word);
        QVERIFY2(qAbs(word.box.left() - edge.box.left() - placement.indent) < 1.5,
                 qPrintable(QStringLiteral("%1 starts %2 pt in, not %3")
                                .arg(QLatin1String(placement.word))
                                .arg(word.box.left() - edge.box.left())
                                .arg(placement.indent)));
    }
    // The dialogue's second line starts in its column too: the first word of
    // the next line below "We" (the boxes of neighbouring lines may overlap).
    const PdfWord first = pdfWord(words, QStringLiteral("We"));
    PdfWord second;
    for (const PdfWord &word : words) {
        if (word.box.top() > first.box.center().y() &&
            (second.box.isEmpty() || word.box.top() < second.box.top() ||
             (word.box.top() == second.box.top() && word.box.left() < second.box.left())))
            second = word;
    }
    QVERIFY2(!second.box.isEmpty(), "the dialogue does not wrap");
    QVERIFY2(qAbs(second.box.left() - edge.box.left() - 108) < 1.5,
             qPrintable(QStringLiteral("the dialogue's second line starts %1 pt in")
                            .arg(second.box.left() - edge.box.left())));
}

void tst_ScreenplayLayout::compiledPdfPlacesEachLine()
{
    if (!hasTool("pdftotext"))
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QString pdf = compileTo(m_project, FOLFormatComboBox::PDF, QStringLiteral("Screenplay"));
    QVERIFY(!pdf.isEmpty());
    checkPlacements(pdfWords(pdf));
}

// The compiled RTF, read back here, and laid out by another program.
void tst_ScreenplayLayout::compiledRtfPlacesEachLineInAnotherProgram()
{
    const QString rtf = compileTo(m_project, FOLFormatComboBox::RichText, QStringLiteral("Screenplay"));
    QVERIFY(!rtf.isEmpty());
    QFile file(rtf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QTextDocument back;
    RTFDocumentReader reader(&file);
    QVERIFY(reader.read(&back));
    const QTextBlock character = back.find(QStringLiteral("ANNA")).block();
    QCOMPARE(character.blockFormat().doubleProperty(LeftIndentProperty), 180.0);
    QCOMPARE(character.blockFormat().textIndent(), 0.0);

    if (!hasOfficeTools())
        QSKIP(
            "soffice (LibreOffice) or pdftotext is not installed: the check with another program cannot run");
    QString failure;
    const QString pdf = officePdf(rtf, m_dir.filePath(QStringLiteral("placements")), &failure);
    QVERIFY2(!pdf.isEmpty(), qPrintable(failure));
    checkPlacements(pdfWords(pdf));
}

// For a script the page count is its running time: the compiled RTF, laid out
// by another program, fills as many pages as the compiled PDF, each element on
// the same page as there and as far below the one before it, and every page
// numbered as there.
void tst_ScreenplayLayout::compiledRtfRunsAsLongAsThePdf()
{
    if (!hasOfficeTools())
        QSKIP(
            "soffice (LibreOffice) or pdftotext is not installed: the check with another program cannot run");
    const QString printed = compileTo(m_longProject, FOLFormatComboBox::PDF, QStringLiteral("Long"));
    QVERIFY(!printed.isEmpty());
    const QString rtf = compileTo(m_longProject, FOLFormatComboBox::RichText, QStringLiteral("Long"));
    QVERIFY(!rtf.isEmpty());
    QString failure;
    const QString office = officePdf(rtf, m_dir.filePath(QStringLiteral("long")), &failure);
    QVERIFY2(!office.isEmpty(), qPrintable(failure));

    const int pages = pdfPageCount(printed);
    QVERIFY2(pages >= 2, "the screenplay does not run over a page: it shows nothing");
    QCOMPARE(pdfPageCount(office), pages);

    const QList<PdfWord> printedWords = pdfWords(printed);
    const QList<PdfWord> officeWords = pdfWords(office);
    PdfWord printedAbove;
    PdfWord officeAbove;
    for (int scene = 1; scene <= LongScenes; ++scene) {
        for (const char *element : {"KITCHEN%1", "Rain%1", "ANNA%1", "We%1"}) {
            const QString word = QString::fromLatin1(element).arg(scene);
            const PdfWord inPrint = pdfWord(printedWords, word);
            const PdfWord inOffice = pdfWord(officeWords, word);
            QVERIFY2(!inPrint.box.isEmpty() && !inOffice.box.isEmpty(), qPrintable(word));
            QVERIFY2(inOffice.page == inPrint.page,
                     qPrintable(QStringLiteral("%1 stands on page %2, in the PDF on page %3")
                                    .arg(word)
                                    .arg(inOffice.page + 1)
                                    .arg(inPrint.page + 1)));
            if (!printedAbove.box.isEmpty() && printedAbove.page == inPrint.page) {
                const qreal printedGap = inPrint.box.top() - printedAbove.box.top();
                const qreal officeGap = inOffice.box.top() - officeAbove.box.top();
                QVERIFY2(qAbs(officeGap - printedGap) <= 1.5,
                         qPrintable(QStringLiteral("%1 stands %2 pt below %3, in the PDF %4 pt")
                                        .arg(word)
                                        .arg(officeGap)
                                        .arg(officeAbove.text)
                                        .arg(printedGap)));
            }
            printedAbove = inPrint;
            officeAbove = inOffice;
        }
    }

    // Each page carries its number as the printed one does: the page's last
    // word, under the text at its right edge, where the PDF has it.
    for (int page = 0; page < pages; ++page) {
        const auto lastWord = [page](const QList<PdfWord> &words) {
            PdfWord last;
            for (const PdfWord &word : words) {
                if (word.page == page && (last.box.isEmpty() || word.box.bottom() > last.box.bottom()))
                    last = word;
            }
            return last;
        };
        const PdfWord inPrint = lastWord(printedWords);
        const PdfWord inOffice = lastWord(officeWords);
        const QString number = QString::number(page + 1);
        QCOMPARE(inPrint.text, number);
        QVERIFY2(inOffice.text == number,
                 qPrintable(QStringLiteral("page %1 ends in \"%2\"").arg(number, inOffice.text)));
        QVERIFY2(qAbs(inOffice.box.right() - inPrint.box.right()) <= 1.5 &&
                     qAbs(inOffice.box.top() - inPrint.box.top()) <= 3,
                 qPrintable(QStringLiteral("the number of page %1 at (%2, %3) pt, in the PDF at (%4, %5) pt")
                                .arg(number)
                                .arg(inOffice.box.right())
                                .arg(inOffice.box.top())
                                .arg(inPrint.box.right())
                                .arg(inPrint.box.top())));
    }
}

QTEST_MAIN(tst_ScreenplayLayout)
#include "tst_screenplaylayout.moc"
