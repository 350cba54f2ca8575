#include "compileproject.h"
#include "folcompileengine.h"
#include "folformatcombobox.h"
#include "foltextformat.h"
#include "pdflinks.h"
#include "pdfwords.h"
#include "rtfdocumentreader.h"

#include <QFile>
#include <QMetaEnum>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <map>
#include <memory>

using Options = FOLCompileOptions;
using Settings = FOLCompileSettings;

// A compiled manuscript written in every format and read back as a reader
// would see it: notes apart from their sentences, lists with their numbers,
// links that lead somewhere, end notes that are no list's items, in every
// element an item writes.
class tst_CompiledOutput : public QObject
{
    Q_OBJECT
public:
    // What the item's words hold.
    enum Case { Footnote, Comment, ListOpening, ListEnding, NoteInListItem, NoteInTableCell, Link };
    Q_ENUM(Case)
    // The writer's choices for comments and footnotes on the Text Options page.
    enum Choice { NotesLeftOut, AsNotes, AsEndNotes, CommentsInline };
    Q_ENUM(Choice)

private slots:
    void everyElementEveryFormat_data();
    void everyElementEveryFormat();
    void writtenListsInPlainText();
    void listsAndEndNotesInAnotherProgram();
    void cleanupTestCase();

private:
    // The project of the table test's rows of one element and one case: a
    // scene compiled after another, one left out, their documents stored
    // once (the rows only compile and write it). The scene's words stay
    // loaded, its links laid on them.
    struct Fixture
    {
        CompileProject project;
        FOLTextDocument *held = nullptr;
        ~Fixture()
        {
            if (held)
                project.model->releaseDocument(held);
        }
    };
    CompileProject &fixture(int element, Case which);
    std::map<std::pair<int, int>, std::unique_ptr<Fixture>> m_fixtures;
};

namespace {

// The one note each case holds, and a word of the sentence it stands in.
struct NoteOf
{
    QString text;
    QString sentenceWord;
    bool comment = false;
};

NoteOf noteOf(tst_CompiledOutput::Case which)
{
    switch (which) {
    case tst_CompiledOutput::Footnote:
        return {"Port records, box 4.", "harbour"};
    case tst_CompiledOutput::Comment:
        return {"COMMNOTE a comment", "harbour", true};
    case tst_CompiledOutput::ListEnding:
        return {"Smyth 2019", "Before the list"};
    case tst_CompiledOutput::NoteInListItem:
        return {"FNLIST source", "Wind"};
    case tst_CompiledOutput::NoteInTableCell:
        return {"FNCELL source", "Cellone"};
    default:
        return {};
    }
}

void insertNote(QTextCursor &cursor, const QString &text, bool comment)
{
    QTextCharFormat note;
    note.setProperty(comment ? AnnotationProperty : FootnoteProperty, true);
    cursor.insertText(text, note);
    cursor.setCharFormat(QTextCharFormat());
}

QTextList *insertList(QTextCursor &cursor, const QStringList &items, const NoteOf &note)
{
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListDecimal);
    QTextList *list = nullptr;
    for (const QString &item : items) {
        if (list) {
            cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
            list->add(cursor.block());
        } else {
            list = cursor.createList(format);
        }
        cursor.insertText(item, QTextCharFormat());
        if (!note.text.isEmpty() && item == note.sentenceWord)
            insertNote(cursor, note.text, false);
    }
    return list;
}

void writeCase(QTextDocument *document, tst_CompiledOutput::Case which)
{
    const NoteOf note = noteOf(which);
    const QStringList weather{"Weather", "Wind", "Fog"};
    QTextCursor cursor(document);
    switch (which) {
    case tst_CompiledOutput::Footnote:
        cursor.insertText("Check the harbour");
        insertNote(cursor, note.text, false);
        cursor.insertText(" before spring.");
        break;
    case tst_CompiledOutput::Comment:
        cursor.insertText("Ask the harbour");
        insertNote(cursor, note.text, true);
        cursor.insertText(" records office.");
        break;
    case tst_CompiledOutput::ListOpening:
        insertList(cursor, weather, NoteOf());
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText("After the list.");
        break;
    case tst_CompiledOutput::ListEnding:
        cursor.insertText("Before the list");
        insertNote(cursor, note.text, false);
        cursor.insertText(".");
        cursor.insertBlock(QTextBlockFormat());
        insertList(cursor, weather, NoteOf());
        break;
    case tst_CompiledOutput::NoteInListItem:
        cursor.insertText("Before the list.");
        cursor.insertBlock(QTextBlockFormat());
        insertList(cursor, weather, note);
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText("After the list.");
        break;
    case tst_CompiledOutput::NoteInTableCell: {
        cursor.insertText("Before the table.");
        QTextTable *table = cursor.insertTable(1, 2);
        QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
        cell.insertText("Cellone");
        insertNote(cell, note.text, false);
        table->cellAt(0, 1).firstCursorPosition().insertText("Celltwo");
        cursor.movePosition(QTextCursor::End);
        cursor.insertText("After the table.");
        break;
    }
    case tst_CompiledOutput::Link:
        // The links are laid on once the project is open.
        cursor.insertText("See harbour chapter and lost chapter, or the web.");
        break;
    }
}

// A link as the editor makes one: a link to an item carries the item's
// title as its name, a web link none.
void link(QTextDocument *document, const QString &words, const QString &target,
          const QString &title = QString())
{
    QTextCursor found = document->find(words);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(target);
    if (!title.isEmpty())
        format.setAnchorNames({title});
    found.mergeCharFormat(format);
}

QString markerOf(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return QString();
    const int style = list->format().style();
    if (style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
        style == QTextListFormat::ListSquare)
        return QStringLiteral("* ");
    return list->itemText(block) + QLatin1Char(' ');
}

// What was read back: the lines as a reader sees them (list items with their
// markers), which lines are list items where the format tells, and the
// notes that are the format's own (RTF).
struct ReadBack
{
    QStringList lines;
    QList<bool> listItems;             // empty when the format does not tell
    QList<int> indents;                // the paragraphs' steps in, where the format tells
    QList<Qt::Alignment> alignments;   // the paragraphs' alignments, where the format tells
    QList<QTextCharFormat> firstWords; // the format of each paragraph's first words, likewise
    QStringList footnotes;
    QStringList comments;
    QString raw;
    QStringList links;    // where each link on the PDF's pages leads
    bool placed = false;  // set by the caller: the words' places on the PDF's pages wanted
    QList<PdfWord> words; // those places
};

void readDocument(const QTextDocument *document, ReadBack &back)
{
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QString line = markerOf(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().boolProperty(FootnoteProperty))
                back.footnotes << fragment.text();
            else if (fragment.charFormat().boolProperty(AnnotationProperty))
                back.comments << fragment.text();
            else
                line += fragment.text();
        }
        back.lines << line.simplified();
        back.listItems << bool(block.textList());
        back.indents << block.blockFormat().indent();
        back.alignments << (block.blockFormat().alignment() & Qt::AlignHorizontal_Mask);
        back.firstWords << (block.begin().atEnd() ? block.charFormat()
                                                  : block.begin().fragment().charFormat());
    }
}

bool writeAndRead(QTextDocument *document, int format, ReadBack &back, QString *failure)
{
    QTemporaryDir out;
    FOLFormatComboBox writer;
    writer.setConfirmOverwrite(false);
    // Printed, the pages go to a PDF file chosen in the print dialog.
    const bool print = format == FOLFormatComboBox::Print;
    const QString path =
        print ? out.filePath("Printed.pdf") : FOLFormatComboBox::filePathFor(out.filePath("Novel"), format);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    if (print ? !FOLFormatComboBox::printPages(document, &printer, nullptr)
              : !writer.writeDocumentAs(document, path, nullptr, format)) {
        *failure = "not written";
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *failure = "not readable";
        return false;
    }
    const QByteArray bytes = file.readAll();
    back.raw = QString::fromLatin1(bytes);
    switch (format) {
    case FOLFormatComboBox::PlainText: {
        // Each line of a text file ends in a line's end, the last one too.
        QString text = QString::fromUtf8(bytes);
        if (text.endsWith('\n'))
            text.chop(1);
        for (const QString &line : text.split('\n'))
            back.lines << line.simplified();
        return true;
    }
    case FOLFormatComboBox::Print:
    case FOLFormatComboBox::PDF: {
        QProcess tool;
        tool.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0) {
            *failure = "pdftotext failed";
            return false;
        }
        for (const QString &line : QString::fromUtf8(tool.readAllStandardOutput()).split('\n'))
            back.lines << line.simplified();
        if (back.placed)
            back.words = pdfWords(path);
        back.links = pdfLinks(path);
        return true;
    }
    case FOLFormatComboBox::WebPage: {
        QTextDocument read;
        read.setHtml(QString::fromUtf8(bytes));
        readDocument(&read, back);
        return true;
    }
    case FOLFormatComboBox::RichText: {
        QTextDocument read;
        file.seek(0);
        RTFDocumentReader reader(&file);
        if (!reader.read(&read)) {
            *failure = "the RTF reader failed";
            return false;
        }
        readDocument(&read, back);
        return true;
    }
    default:
        return false;
    }
}

int lineWith(const ReadBack &back, const QString &words)
{
    for (int i = 0; i < back.lines.size(); ++i) {
        if (back.lines.at(i).contains(words))
            return i;
    }
    return -1;
}

} // namespace

CompileProject &tst_CompiledOutput::fixture(int element, Case which)
{
    std::unique_ptr<Fixture> &made = m_fixtures[{element, int(which)}];
    if (made)
        return made->project;
    made = std::make_unique<Fixture>();
    CompileProject &project = made->project;
    project.text(10, "Harbour", "Opening words.");
    CompileProject::Entry &scene = project.text(11, "Case title", QString());
    if (element == Settings::Notes) {
        scene.notes = [which](QTextDocument *document) { writeCase(document, which); };
        scene.text = CompileProject::plain("Text words.");
    } else {
        scene.text = [which](QTextDocument *document) { writeCase(document, which); };
    }
    if (element == Settings::Synopsis)
        scene.synopsis = "Syn line one.\nSyn line two.";
    project.text(12, "Lost", "Left out.").include = false;
    project.open();

    const QModelIndex index = project.at(11);
    made->held =
        element == Settings::Notes ? project.model->notesDocument(index) : project.model->textDocument(index);
    if (which == Link) {
        link(made->held, "harbour chapter", "10", "Harbour");
        link(made->held, "lost chapter", "12", "Lost");
        link(made->held, "the web", "https://example.org/");
    }
    return project;
}

void tst_CompiledOutput::cleanupTestCase()
{
    m_fixtures.clear();
}

void tst_CompiledOutput::everyElementEveryFormat_data()
{
    QTest::addColumn<int>("element");
    QTest::addColumn<int>("format");
    QTest::addColumn<Case>("which");
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<bool>("overrideFormatting");
    QTest::addColumn<bool>("markEnd");

    const bool pdf = !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
    const char *elements[] = {"title", "meta-data", "synopsis", "notes", "text"};
    const struct
    {
        int format;
        const char *name;
    } formats[] = {{FOLFormatComboBox::Print, "print"},
                   {FOLFormatComboBox::PDF, "PDF"},
                   {FOLFormatComboBox::PlainText, "plain text"},
                   {FOLFormatComboBox::WebPage, "HTML"},
                   {FOLFormatComboBox::RichText, "RTF"}};
    const QMetaEnum cases = QMetaEnum::fromType<Case>();
    const QMetaEnum choices = QMetaEnum::fromType<Choice>();
    for (int element = Settings::Title; element <= Settings::Text; ++element) {
        for (const auto &format : formats) {
            if ((format.format == FOLFormatComboBox::PDF || format.format == FOLFormatComboBox::Print) &&
                !pdf)
                continue;
            for (int which = 0; which < cases.keyCount(); ++which) {
                for (int choice = 0; choice < choices.keyCount(); ++choice) {
                    for (bool overrideFormatting : {false, true}) {
                        QTest::addRow("%s, %s, %s, %s%s", elements[element], format.name, cases.key(which),
                                      choices.key(choice),
                                      overrideFormatting ? ", formatting overridden" : "")
                            << element << format.format << Case(cases.value(which))
                            << Choice(choices.value(choice)) << overrideFormatting << false;
                    }
                }
            }
        }
    }
    // The end of the text marked, in a larger typewriter face than the
    // body's and centred: the end notes after the mark are the body's.
    for (const auto &format : formats) {
        if (format.format == FOLFormatComboBox::PlainText ||
            ((format.format == FOLFormatComboBox::PDF || format.format == FOLFormatComboBox::Print) && !pdf))
            continue;
        for (Case which : {Footnote, Comment, NoteInListItem}) {
            for (bool overrideFormatting : {false, true}) {
                QTest::addRow("text, %s, %s, AsEndNotes%s, end marked", format.name, cases.valueToKey(which),
                              overrideFormatting ? ", formatting overridden" : "")
                    << int(Settings::Text) << format.format << which << AsEndNotes << overrideFormatting
                    << true;
            }
        }
    }
}

// A scene compiled after another, with one element of its own on, in its own
// formatting or in the one that overrides it: its notes
// hold the case's words (a footnote, a comment, a list, a note in a list item
// or a table cell, links to a scene compiled and one left out); for the other
// elements its text holds them, written after its title or synopsis.
void tst_CompiledOutput::everyElementEveryFormat()
{
    QFETCH(int, element);
    QFETCH(int, format);
    QFETCH(Case, which);
    QFETCH(Choice, choice);
    QFETCH(bool, overrideFormatting);
    QFETCH(bool, markEnd);

    CompileProject &project = fixture(element, which);
    Options options;
    for (int kind = 0; kind < Options::KindCount; ++kind)
        options.included[element][kind] = true;
    options.includeFootnotes = choice != NotesLeftOut;
    options.convertFootnotes = choice != AsNotes;
    options.includeAnnotations = choice != NotesLeftOut;
    options.convertAnnotations = choice == CommentsInline;
    options.overrideFormatting = overrideFormatting;
    // Every item's title before its element, set apart as a manuscript's
    // and on a ground of its own: nothing of it may pass to the first
    // paragraph of what follows it, the element's heading or its words.
    const QColor titleGround(255, 236, 139);
    for (int kind = 0; kind < Options::KindCount; ++kind)
        options.included[Settings::Title][kind] = true;
    QTextCharFormat title;
    title.setFontFamily("Courier New");
    title.setFontPointSize(12);
    title.setFontWeight(QFont::Bold);
    title.setFontUnderline(true);
    title.setBackground(titleGround);
    options.body[Settings::Title].charFormat = title;
    QTextCharFormat marker;
    if (markEnd) {
        options.markEnd = true;
        options.markEndText = "<<<<>>>>";
        marker.setFontFamily("Courier New");
        marker.setFontPointSize(18);
        options.body[Settings::Text].charFormat = marker;
    }
    FOLCompileEngine engine(project.model.get(), options);
    FOLCompileContentModel rows;
    rows.setRoot(project.model->draftFolderIndex());
    const std::unique_ptr<QTextDocument> compiled(
        engine.compile(nullptr, rows.compileItems(FOLCompileContentModel::IncludedDocuments),
                       options.conversionFlags(format == FOLFormatComboBox::RichText)));

    // Each paragraph after a title starts in the format of its own element,
    // its mark too (where an empty paragraph takes its height, and the
    // formats that keep paragraph marks their look).
    for (QTextBlock block = compiled->begin(); block.isValid(); block = block.next()) {
        if (block.text() != "Case title" && block.text() != "Harbour")
            QVERIFY2(block.charFormat().background().color() != titleGround,
                     qPrintable("\"" + block.text() + "\" starts on the title's ground"));
    }

    ReadBack back;
    back.placed = markEnd;
    QString failure;
    QVERIFY2(writeAndRead(compiled.get(), format, back, &failure), qPrintable(failure));
    const QString shown = back.lines.join(" | ");
#define CHECK(holds, what) QVERIFY2(holds, qPrintable(QStringLiteral(what ": ") + shown))

    // What every element writes comes apart, in its own lines.
    if (element == Settings::Synopsis)
        CHECK(back.lines.contains("Syn line one.") && back.lines.contains("Syn line two."),
              "the synopsis keeps its lines");
    if (element == Settings::Notes)
        CHECK(back.lines.contains("Text words."), "the text follows the notes on a line of its own");
    CHECK(back.lines.contains("Case title"), "the title is a line of its own");

    // Only the titles stand on the title's ground, in its face: each
    // element's first paragraph, a heading's or its words', is in its own.
    if (!back.firstWords.isEmpty()) {
        for (int line = 0; line < back.lines.size(); ++line) {
            if (back.lines.at(line) == "Case title" || back.lines.at(line) == "Harbour")
                continue;
            const QTextCharFormat &words = back.firstWords.at(line);
            CHECK(words.background().style() == Qt::NoBrush || words.background().color() != titleGround,
                  "a paragraph after the title on the title's ground");
            CHECK(!words.fontUnderline() || words.fontFamily() != title.fontFamily(),
                  "a paragraph after the title in the title's face");
        }
    }
    // A text file ends in a line's end, as every line of it does.
    if (format == FOLFormatComboBox::PlainText)
        CHECK(back.raw.endsWith("\n") && !back.raw.endsWith("\n\n"), "the text file's last line ends");

    // No empty list item anywhere, no end note numbered twice.
    static const QRegularExpression bareMarker(QStringLiteral("^(\\d+\\.|\\*)$"));
    static const QRegularExpression twoNumbers(QStringLiteral("^\\d+\\. \\d+\\. "));
    for (const QString &line : qAsConst(back.lines)) {
        CHECK(!bareMarker.match(line).hasMatch(), "an empty list item");
        CHECK(!twoNumbers.match(line).hasMatch(), "two numbers on one line");
    }

    // The list: its numbers from 1, each item on its own, and what follows
    // it no item of it.
    if (which == ListOpening || which == ListEnding || which == NoteInListItem) {
        const int first = lineWith(back, "1. Weather");
        CHECK(first >= 0, "the list's first item with its number");
        CHECK(back.lines.value(first + 1).startsWith("2. Wind"), "the second item");
        CHECK(back.lines.value(first + 2) == "3. Fog", "the third item");
        if (!back.listItems.isEmpty()) {
            QCOMPARE(back.listItems.count(true), 3);
            QVERIFY(back.listItems.at(first) && back.listItems.at(first + 2));
        }
        if (format == FOLFormatComboBox::WebPage) {
            QCOMPARE(back.raw.count("<li"), 3);
            static const QRegularExpression twoStyles(QStringLiteral("<[^>]*style=\"[^\"]*\"[^>]*style="));
            CHECK(!twoStyles.match(back.raw).hasMatch(), "a paragraph with two styles");
        }
        if (!back.firstWords.isEmpty()) {
            // The first item in the text's face, as the others: not in the
            // title's before it.
            const QTextCharFormat &item = back.firstWords.at(first);
            const QTextCharFormat &next = back.firstWords.at(first + 1);
            QCOMPARE(item.fontFamily(), next.fontFamily());
            QCOMPARE(item.fontPointSize(), next.fontPointSize());
            QCOMPARE(item.fontWeight(), next.fontWeight());
            QCOMPARE(item.fontUnderline(), next.fontUnderline());
        }
        CHECK(!back.lines.value(first + 3).startsWith("4."), "what follows the list joins it");
    }

    // The note: left out, the format's own, or apart from its sentence
    // with its number.
    const NoteOf note = noteOf(which);
    if (!note.text.isEmpty()) {
        const int sentence = lineWith(back, note.sentenceWord);
        CHECK(sentence >= 0, "the sentence of the note");
        const bool leftOut = choice == NotesLeftOut;
        const bool inline_ = note.comment && choice == CommentsInline;
        const bool own = format == FOLFormatComboBox::RichText &&
                         (note.comment ? choice != CommentsInline : choice == AsNotes);
        const QString number = format == FOLFormatComboBox::PlainText ? "[1]" : "1";
        if (leftOut) {
            CHECK(lineWith(back, note.text) < 0, "a note left out is shown");
            QVERIFY(back.footnotes.isEmpty() && back.comments.isEmpty());
            CHECK(!back.lines.at(sentence).contains(note.sentenceWord + number),
                  "a note left out leaves a number");
        } else if (inline_) {
            CHECK(back.lines.at(sentence).contains("harbour[" + note.text + "] records"),
                  "an inline comment in brackets");
        } else if (own) {
            QCOMPARE((note.comment ? back.comments : back.footnotes).join(QString()), note.text);
            CHECK(lineWith(back, note.text) < 0, "the RTF's own note runs into the text");
        } else {
            CHECK(!back.lines.at(sentence).contains(note.text), "the note runs into its sentence");
            CHECK(back.lines.at(sentence).contains(note.sentenceWord + number),
                  "the note's number beside its word");
            const int endNote = back.lines.indexOf("1. " + note.text);
            CHECK(endNote > sentence, "the end note with its one number after the text");
            if (!back.listItems.isEmpty())
                CHECK(!back.listItems.at(endNote) && back.indents.at(endNote) == 0,
                      "the end note is a list item, or indented as one");
            QVERIFY(back.footnotes.isEmpty() && back.comments.isEmpty());
            if (markEnd && !back.alignments.isEmpty()) {
                // The mark centred in its face; the end note after it in the
                // body's layout and face: the opening scene's, which the
                // formatting that overrides the text's sets like its own.
                const int mark = back.lines.indexOf("<<<<>>>>");
                CHECK(mark >= 0 && mark < endNote, "the end marked before the end notes");
                QCOMPARE(back.alignments.at(mark), Qt::Alignment(Qt::AlignHCenter));
                QCOMPARE(back.firstWords.at(mark).fontFamily(), marker.fontFamily());
                const int body = back.lines.indexOf("Opening words.");
                QVERIFY(body >= 0);
                QCOMPARE(back.alignments.at(endNote), back.alignments.at(body));
                const QTextCharFormat &words = back.firstWords.at(body);
                QCOMPARE(back.firstWords.at(endNote).fontFamily(), words.fontFamily());
                QCOMPARE(back.firstWords.at(endNote).fontPointSize(), words.fontPointSize());
                if (!overrideFormatting)
                    QVERIFY(words.fontFamily() != marker.fontFamily());
            }
            if (markEnd && !back.words.isEmpty()) {
                // On the page: the mark centred and taller than the body's
                // words; the end note's number at the body's left edge and
                // as tall as its words.
                const PdfWord body = pdfWord(back.words, "Opening");
                const PdfWord mark = pdfWord(back.words, "<<<<>>>>");
                QVERIFY(mark.box.left() > body.box.left() + 50);
                const QString noteStart = note.text.section(' ', 0, 0);
                int at = -1;
                for (int i = 1; i < back.words.size(); ++i) {
                    if (back.words.at(i).text == noteStart && back.words.at(i - 1).text == "1.")
                        at = i - 1;
                }
                QVERIFY2(at >= 0, "the end note's number on the page");
                const QRectF number = back.words.at(at).box;
                QVERIFY2(qAbs(number.left() - body.box.left()) < 1,
                         qPrintable(QStringLiteral("the end note at %1 pt, the body at %2 pt")
                                        .arg(number.left())
                                        .arg(body.box.left())));
                QVERIFY2(qAbs(number.height() - back.words.at(at + 1).box.height()) < 0.5,
                         qPrintable(QStringLiteral("the end note's number %1 pt high, its words %2 pt")
                                        .arg(number.height())
                                        .arg(back.words.at(at + 1).box.height())));
            }
        }
    }

    // Links: to the scene compiled, leading to its start where the format
    // has links within the file; never to an item's number; the scene left
    // out is named in plain words.
    if (which == Link) {
        CHECK(back.lines.contains("See harbour chapter and lost chapter, or the web."), "the linked words");
        static const QRegularExpression targets[] = {
            QRegularExpression(QStringLiteral("href=\"([^\"]*)\"")),
            QRegularExpression(QStringLiteral("HYPERLINK \"([^\"]*)\""))};
        QStringList found;
        if (format == FOLFormatComboBox::PDF || format == FOLFormatComboBox::Print) {
            // Every link a reader's program finds on the pages, with where
            // it leads.
            found = back.links;
        } else {
            for (const QRegularExpression &target : targets) {
                for (auto it = target.globalMatch(back.raw); it.hasNext();)
                    found << it.next().captured(1);
            }
        }
        // The toolkit's pages have no links within the file: there a link to
        // the scene, and the scene's name, are plain words; the web link
        // still leads to its page.
        const QStringList expected =
            format == FOLFormatComboBox::WebPage     ? QStringList{"#item10", "https://example.org/"}
            : format == FOLFormatComboBox::PlainText ? QStringList()
                                                     : QStringList{"https://example.org/"};
        QCOMPARE(found, expected);
        if (format == FOLFormatComboBox::RichText) {
            // The link leads to a bookmark at the start of the scene,
            // before the first word, which it leaves whole for a search.
            QCOMPARE(back.raw.count("HYPERLINK \\\\l \"item10\""), 1);
            const int bookmark = back.raw.indexOf("\\bkmkstart item10}");
            QVERIFY(bookmark >= 0);
            QVERIFY(bookmark < back.raw.indexOf("Harbour"));
        }
        // The title a link to an item carries in the project names no place
        // in the compiled file, and a web link names no place within its page.
        CHECK(!back.raw.contains("name=\"Harbour\"") && !back.raw.contains("name=\"Lost\"") &&
                  !back.raw.contains("\\\\l \"Harbour\"") && !back.raw.contains("\\\\l \"\""),
              "a link's own name in the compiled file");
        if (format == FOLFormatComboBox::WebPage) {
            // The name stands at the start of the scene linked to.
            const int name = back.raw.indexOf("name=\"item10\"");
            QVERIFY(name >= 0);
            QVERIFY(name < back.raw.indexOf("arbour"));
        }
    }
#undef CHECK
}

// A text file has no list of its own: each item begins with its number or
// bullet, indented by its level, so that a list nested in another reads as
// the writer set it out.
void tst_CompiledOutput::writtenListsInPlainText()
{
    CompileProject project;
    project.add(10, 0, BinderItemType::Text, "Lists", [](QTextDocument *document) {
        QTextCursor cursor(document);
        cursor.insertText("Packing:");
        QTextListFormat outer;
        outer.setStyle(QTextListFormat::ListDecimal);
        outer.setIndent(1);
        QTextListFormat inner;
        inner.setStyle(QTextListFormat::ListLowerAlpha);
        inner.setIndent(2);
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListDisc);
        bullets.setIndent(1);
        cursor.insertBlock();
        QTextList *first = cursor.createList(outer);
        cursor.insertText("Rope");
        cursor.insertBlock();
        cursor.createList(inner);
        cursor.insertText("Thick");
        cursor.insertBlock();
        cursor.currentList()->add(cursor.block());
        cursor.insertText("Thin");
        cursor.insertBlock();
        first->add(cursor.block());
        cursor.insertText("Lamp");
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText("Then:");
        cursor.insertBlock();
        cursor.createList(bullets);
        cursor.insertText("Leave");
    });
    project.open();

    FOLCompileEngine engine(project.model.get(), Options());
    const std::unique_ptr<QTextDocument> compiled(
        engine.compile(nullptr, project.draftItems(), Options().conversionFlags(false)));
    ReadBack back;
    QString failure;
    QVERIFY2(writeAndRead(compiled.get(), FOLFormatComboBox::PlainText, back, &failure), qPrintable(failure));
    QCOMPARE(back.lines.join('\n'),
             QString("Packing:\n1. Rope\na. Thick\nb. Thin\n2. Lamp\nThen:\n\u2022 Leave"));
    QCOMPARE(back.raw.split('\n').value(2).left(4), QString("    "));
}

// The compiled RTF of a text that opens with a list after a scene, and of one
// whose footnote stands in a list item at its end, as another program lays
// it out: every item once with its number, none empty, the end note apart
// with its one number, and the page's number under the text as printed.
void tst_CompiledOutput::listsAndEndNotesInAnotherProgram()
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP(
            "soffice (LibreOffice) or pdftotext is not installed: the check with another program cannot run");
    CompileProject project;
    project.text(10, "Harbour", "Opening words.");
    project.add(11, 0, BinderItemType::Text, "Opening",
                [](QTextDocument *document) { writeCase(document, ListOpening); });
    project.add(12, 0, BinderItemType::Text, "Ending", [](QTextDocument *document) {
        QTextCursor cursor(document);
        cursor.insertText("Second list, after the opening:");
        cursor.insertBlock();
        insertList(cursor, {"Rain", "Wind", "Snow"}, noteOf(NoteInListItem));
    });
    project.open();
    FOLTextDocument *linked = project.model->textDocument(project.at(12));
    const auto release = qScopeGuard([&] { project.model->releaseDocument(linked); });
    link(linked, "the opening", "10");

    Options options;
    FOLCompileEngine engine(project.model.get(), options);
    const std::unique_ptr<QTextDocument> compiled(
        engine.compile(nullptr, project.draftItems(), options.conversionFlags(true)));
    QTemporaryDir out;
    FOLFormatComboBox writer;
    writer.setConfirmOverwrite(false);
    QVERIFY(writer.writeDocumentAs(compiled.get(), out.filePath("Novel.rtf"), nullptr,
                                   FOLFormatComboBox::RichText));
    // The other program converts the file into its folder "office".
    const auto convert = [&](const char *format) {
        QProcess run;
        run.start(office,
                  {QStringLiteral("-env:UserInstallation=file://") + out.filePath("profile"), "--headless",
                   "--convert-to", format, "--outdir", out.filePath("office"), out.filePath("Novel.rtf")});
        return run.waitForFinished(-1) && run.exitCode() == 0;
    };
    QVERIFY(convert("pdf"));
    QProcess tool;
    // Laid out as on the page: a number and its item's words on one line.
    tool.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-layout"), out.filePath("office/Novel.pdf"), QStringLiteral("-")});
    QVERIFY(tool.waitForFinished(60000));
    QStringList lines;
    for (const QString &line : QString::fromUtf8(tool.readAllStandardOutput()).split('\n')) {
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    }
    QCOMPARE(
        lines.join(" | "),
        QString("Opening words. | 1. Weather | 2. Wind | 3. Fog | After the list. | "
                "Second list, after the opening: | 1. Rain | 2. Wind1 | 3. Snow | 1. FNLIST source | 1"));
    // The link leads to the bookmark at the scene's start, as the other
    // program reads them (its own document's bookmark and link).
    QVERIFY(convert("odt"));
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {"-p", out.filePath("office/Novel.odt"), "content.xml"});
    if (!unzip.waitForFinished(60000) || unzip.exitCode() != 0)
        QSKIP("unzip is not installed: the other program's bookmarks cannot be read");
    const QString content = QString::fromUtf8(unzip.readAllStandardOutput());
    const int bookmark = content.indexOf(QRegularExpression("<text:bookmark(-start)? text:name=\"item10\""));
    QVERIFY2(bookmark >= 0 && bookmark < content.indexOf("pening words"), qPrintable(content));
    QVERIFY2(content.contains("xlink:href=\"#item10\""), qPrintable(content));
}

QTEST_MAIN(tst_CompiledOutput)
#include "tst_compiledoutput.moc"
