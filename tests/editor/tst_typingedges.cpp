// What the writer types, pastes or begins with Return at the edge of a note,
// a link or a picture, through the editor's own keys: the body and each of
// those are runs of their own, a link ends where the writer made it end, and
// the words typed beside any of them are the body's, in the body's font.
#include "folapplicationoptions.h"
#include "foloptions.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>

namespace {

enum class Kind { Footnote, Comment, InternalLink, WebLink, Picture };
enum class Side { Before, After };
enum class Place { InAParagraph, AtTheParagraphsEdge };
enum class Edit { Type, InputMethod, ReturnAndType, PasteAndType };

const QString Body = QStringLiteral("body DejaVu Serif 12");
const QString Picture(QChar::ObjectReplacementCharacter);

QTextCharFormat bodyFormat()
{
    QTextCharFormat format;
    format.setFontFamily(QStringLiteral("DejaVu Serif"));
    format.setFontPointSize(12);
    return format;
}

// What a run is, as far as the rule goes: its kind, a link's target, and the
// look of body text.
QString describe(const QTextCharFormat &format)
{
    if (format.isImageFormat() || format.hasProperty(QTextFormat::ImageName))
        return QStringLiteral("picture");
    if (format.boolProperty(AnnotationProperty))
        return QStringLiteral("comment");
    if (format.boolProperty(FootnoteProperty))
        return QStringLiteral("footnote");
    if (format.isAnchor() || format.hasProperty(QTextFormat::AnchorHref))
        return QStringLiteral("link ") + format.anchorHref();
    QString look = QStringLiteral("body %1 %2").arg(format.fontFamily()).arg(format.fontPointSize());
    if (format.fontUnderline())
        look += QStringLiteral(" underlined");
    if (format.hasProperty(QTextFormat::ForegroundBrush))
        look += QStringLiteral(" coloured");
    return look;
}

struct Run
{
    QString text;
    QString what;
    bool operator==(const Run &other) const { return text == other.text && what == other.what; }
};
using Paragraph = QList<Run>;

// The document's paragraphs as runs of one description each.
QList<Paragraph> runsOf(const QTextDocument &document)
{
    QList<Paragraph> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph runs;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QString what = describe(it.fragment().charFormat());
            // Two pictures side by side are two pictures.
            if (!runs.isEmpty() && runs.last().what == what && what != QLatin1String("picture"))
                runs.last().text += it.fragment().text();
            else
                runs.append({it.fragment().text(), what});
        }
        paragraphs.append(runs);
    }
    return paragraphs;
}

QString show(const QList<Paragraph> &paragraphs)
{
    QStringList shown;
    for (const Paragraph &runs : paragraphs) {
        QStringList parts;
        for (const Run &run : runs)
            parts << QStringLiteral("[%1|%2]").arg(
                run.text == Picture ? QStringLiteral("<picture>") : run.text, run.what);
        shown << parts.join(QString());
    }
    return shown.join(QStringLiteral(" / "));
}

// The run of each kind as a writer meets it: notes in a smaller sans font of
// their own, an internal link in the body's font, a web link drawn as a web
// page draws it, a picture as a file brings it, without a font.
Run runOf(Kind kind, QTextCharFormat *format)
{
    QTextCharFormat note;
    note.setFontFamily(QStringLiteral("DejaVu Sans"));
    note.setFontPointSize(9);
    switch (kind) {
    case Kind::Footnote:
        *format = note;
        format->setProperty(FootnoteProperty, true);
        return {QStringLiteral("wall in the rain"), QStringLiteral("footnote")};
    case Kind::Comment:
        *format = note;
        format->setProperty(AnnotationProperty, true);
        return {QStringLiteral("too early"), QStringLiteral("comment")};
    case Kind::InternalLink:
        *format = bodyFormat();
        format->setAnchor(true);
        format->setAnchorHref(QStringLiteral("4"));
        format->setAnchorNames({QStringLiteral("Chapter Two")});
        return {QStringLiteral("See the next chapter"), QStringLiteral("link 4")};
    case Kind::WebLink:
        *format = bodyFormat();
        format->setAnchor(true);
        format->setAnchorHref(QStringLiteral("https://example.org/"));
        format->setForeground(QColor(Qt::blue));
        format->setFontUnderline(true);
        return {QStringLiteral("today"), QStringLiteral("link https://example.org/")};
    case Kind::Picture: {
        QTextImageFormat picture;
        picture.setName(QStringLiteral("rtf-picture-1"));
        picture.setWidth(16);
        picture.setHeight(16);
        *format = picture;
        return {Picture, QStringLiteral("picture")};
    }
    }
    return {};
}

void insertRun(QTextCursor &cursor, const Run &run, const QTextCharFormat &format)
{
    if (format.isImageFormat())
        cursor.insertImage(format.toImageFormat());
    else
        cursor.insertText(run.text, format);
}

} // namespace

Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(Side)
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Edit)

class tst_TypingEdges : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void textAtAnEdgeIsTheBodys_data();
    void textAtAnEdgeIsTheBodys();
    void pastedWebLinkEndsWhereThePageEndsIt_data();
    void pastedWebLinkEndsWhereThePageEndsIt();
    void typingInsideARunGoesOnInIt_data();
    void typingInsideARunGoesOnInIt();
    void otherWaysToAnEdge_data();
    void otherWaysToAnEdge();
    void aClickOnALinkLeavesItsWords_data();
    void aClickOnALinkLeavesItsWords();

private:
    struct Editor
    {
        FOLTextDocument document;
        FOLTextEdit edit;
        Editor()
        {
            // What a run without a font of its own is drawn in.
            document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 10));
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(Qt::darkGreen);
            document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtf-picture-1")), image);
        }
        void show()
        {
            edit.setTextDocument(&document);
            edit.show();
            edit.setFocus();
        }
    };
};

void tst_TypingEdges::init()
{
    // Only the format is looked at: nothing typed is corrected.
    FOLOptions *options = applicationOptions();
    for (FOLSettings::BoolKey key :
         {FOLSettings::CapitalizeSentences, FOLSettings::CapitalizeI, FOLSettings::SmartQuotes,
          FOLSettings::EmDash, FOLSettings::Ellipses, FOLSettings::CorrectSpelling})
        options->setBool(key, false);
}

void tst_TypingEdges::textAtAnEdgeIsTheBodys_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<Side>("side");
    QTest::addColumn<Place>("place");
    QTest::addColumn<Edit>("edit");

    const QList<QPair<Kind, const char *>> kinds = {{Kind::Footnote, "footnote"},
                                                    {Kind::Comment, "comment"},
                                                    {Kind::InternalLink, "internal link"},
                                                    {Kind::WebLink, "web link"},
                                                    {Kind::Picture, "picture"}};
    const QList<QPair<Edit, const char *>> edits = {{Edit::Type, "typing"},
                                                    {Edit::InputMethod, "an input method's text"},
                                                    {Edit::ReturnAndType, "Return and typing"},
                                                    {Edit::PasteAndType, "pasting and typing"}};
    for (const auto &kind : kinds) {
        for (const auto &edit : edits) {
            for (Side side : {Side::Before, Side::After}) {
                for (Place place : {Place::InAParagraph, Place::AtTheParagraphsEdge}) {
                    const char *where =
                        side == Side::Before
                            ? (place == Place::InAParagraph ? "before it"
                                                            : "before it at a paragraph's start")
                            : (place == Place::InAParagraph ? "after it" : "after it at a paragraph's end");
                    QTest::addRow("%s: %s %s", kind.second, edit.second, where)
                        << kind.first << side << place << edit.first;
                }
            }
        }
    }
}

// The run stands in the last paragraph, after a paragraph of body text:
// "Body before " run " body after." in a paragraph, or at its start or end.
// The cursor comes to the edge by the keys, the writer types, pastes or
// begins a paragraph there, and types on.
void tst_TypingEdges::textAtAnEdgeIsTheBodys()
{
    QFETCH(Kind, kind);
    QFETCH(Side, side);
    QFETCH(Place, place);
    QFETCH(Edit, edit);

    Editor editor;
    QTextCharFormat runFormat;
    const Run run = runOf(kind, &runFormat);
    const Run before{QStringLiteral("Body before "), Body};
    const Run after{QStringLiteral(" body after."), Body};
    Paragraph paragraph;
    if (place == Place::InAParagraph || side == Side::After)
        paragraph << before;
    paragraph << run;
    if (place == Place::InAParagraph || side == Side::Before)
        paragraph << after;
    {
        QTextCursor cursor(&editor.document);
        cursor.insertText(QStringLiteral("First paragraph."), bodyFormat());
        cursor.insertBlock(QTextBlockFormat(), bodyFormat());
        for (const Run &part : qAsConst(paragraph)) {
            if (part.what == Body)
                cursor.insertText(part.text, bodyFormat());
            else
                insertRun(cursor, run, runFormat);
        }
    }
    const int edgeIndex = paragraph.indexOf(run) + (side == Side::After ? 1 : 0);
    const Paragraph first{{QStringLiteral("First paragraph."), Body}};
    QCOMPARE(show(runsOf(editor.document)), show({first, paragraph}));
    editor.show();

    // To the edge by the keys: the last paragraph's start, and on to the run.
    QTest::keyClick(&editor.edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&editor.edit, Qt::Key_Home);
    int steps = 0;
    for (int i = 0; i < edgeIndex; ++i)
        steps += paragraph.at(i).text.size();
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(&editor.edit, Qt::Key_Right);

    QList<Paragraph> expected{first};
    Paragraph head = paragraph.mid(0, edgeIndex);
    const Paragraph tail = paragraph.mid(edgeIndex);
    switch (edit) {
    case Edit::Type:
        QTest::keyClicks(&editor.edit, QStringLiteral("typed"));
        head << Run{QStringLiteral("typed"), Body} << tail;
        expected << head;
        break;
    case Edit::InputMethod: {
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("typed"));
        QApplication::sendEvent(&editor.edit, &commit);
        head << Run{QStringLiteral("typed"), Body} << tail;
        expected << head;
        break;
    }
    case Edit::ReturnAndType:
        QTest::keyClick(&editor.edit, Qt::Key_Return);
        QTest::keyClicks(&editor.edit, QStringLiteral("typed"));
        expected << head << (Paragraph{{QStringLiteral("typed"), Body}} << tail);
        break;
    case Edit::PasteAndType:
        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(&editor.edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(&editor.edit, QStringLiteral("typed"));
        head << Run{QStringLiteral("pastedtyped"), Body} << tail;
        expected << head;
        break;
    }
    // Body text typed beside body text joins it.
    for (Paragraph &runs : expected) {
        for (int i = runs.size() - 1; i > 0; --i) {
            if (runs.at(i).what == Body && runs.at(i - 1).what == Body) {
                runs[i - 1].text += runs.at(i).text;
                runs.removeAt(i);
            }
        }
    }
    QCOMPARE(show(runsOf(editor.document)), show(expected));
    // A paragraph begun at a run's edge is not marked as one of its own.
    for (QTextBlock block = editor.document.begin(); block.isValid(); block = block.next()) {
        if (block.length() == 1)
            continue;
        const QString what = describe(block.charFormat());
        QVERIFY2(!what.startsWith(QLatin1String("link")) && what != QLatin1String("picture"),
                 qPrintable(block.text() + QStringLiteral(": ") + what));
    }
    // The run is what it was, to its last character.
    QTextCursor cursor(&editor.document);
    cursor.setPosition(editor.document.toPlainText().indexOf(run.text) + 1);
    const QTextCharFormat kept = cursor.charFormat();
    for (int property :
         {int(AnnotationProperty), int(FootnoteProperty), int(QTextFormat::AnchorHref),
          int(QTextFormat::AnchorName), int(QTextFormat::FontFamily), int(QTextFormat::ImageName)})
        QCOMPARE(kept.property(property), runFormat.property(property));
}

void tst_TypingEdges::pastedWebLinkEndsWhereThePageEndsIt_data()
{
    QTest::addColumn<bool>("newParagraph");
    QTest::newRow("typing on") << false;
    QTest::newRow("Return and typing") << true;
}

// A web page's words pasted from a browser end in a link: what the writer
// types after them, on the line or in a new paragraph, is no part of it and
// does not look like it.
void tst_TypingEdges::pastedWebLinkEndsWhereThePageEndsIt()
{
    QFETCH(bool, newParagraph);
    Editor editor;
    QTextCursor(&editor.document).insertText(QStringLiteral("Weather: "), bodyFormat());
    editor.show();
    QTest::keyClick(&editor.edit, Qt::Key_End, Qt::ControlModifier);

    auto *page = new QMimeData;
    page->setHtml(QStringLiteral("It rained <a href=\"https://example.org/\">today</a>"));
    page->setText(QStringLiteral("It rained today"));
    QApplication::clipboard()->setMimeData(page);
    QTest::keyClick(&editor.edit, Qt::Key_V, Qt::ControlModifier);
    if (newParagraph)
        QTest::keyClick(&editor.edit, Qt::Key_Return);
    QTest::keyClicks(&editor.edit, QStringLiteral(" and now"));

    const QList<Paragraph> paragraphs = runsOf(editor.document);
    const QString shown = show(paragraphs);
    QCOMPARE(editor.document.toPlainText(), newParagraph
                                                ? QStringLiteral("Weather: It rained today\n and now")
                                                : QStringLiteral("Weather: It rained today and now"));
    int links = 0;
    for (const Paragraph &runs : paragraphs) {
        for (const Run &run : runs) {
            if (run.what.startsWith(QLatin1String("link"))) {
                ++links;
                QCOMPARE(run.text, QStringLiteral("today"));
            }
        }
    }
    QVERIFY2(links == 1, qPrintable(shown));
    const Run typed = paragraphs.last().last();
    QVERIFY2(typed.text.endsWith(QLatin1String(" and now")), qPrintable(shown));
    QVERIFY2(typed.what.startsWith(QLatin1String("body")) &&
                 !typed.what.contains(QLatin1String("underlined")) &&
                 !typed.what.contains(QLatin1String("coloured")),
             qPrintable(shown));
}

void tst_TypingEdges::typingInsideARunGoesOnInIt_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("footnote") << Kind::Footnote;
    QTest::newRow("comment") << Kind::Comment;
    QTest::newRow("internal link") << Kind::InternalLink;
    QTest::newRow("web link") << Kind::WebLink;
}

// Between two of its characters the writer is inside a run: a word typed or
// pasted there is the run's, and so is a paragraph break in a note.
void tst_TypingEdges::typingInsideARunGoesOnInIt()
{
    QFETCH(Kind, kind);
    Editor editor;
    QTextCharFormat runFormat;
    const Run run = runOf(kind, &runFormat);
    {
        QTextCursor cursor(&editor.document);
        cursor.insertText(QStringLiteral("Body "), bodyFormat());
        cursor.insertText(run.text, runFormat);
        cursor.insertText(QStringLiteral(" after."), bodyFormat());
    }
    editor.show();
    QTest::keyClick(&editor.edit, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 5 + 3; ++i)
        QTest::keyClick(&editor.edit, Qt::Key_Right);
    QTest::keyClicks(&editor.edit, QStringLiteral("typed"));
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    QTest::keyClick(&editor.edit, Qt::Key_V, Qt::ControlModifier);
    QString text = run.text;
    text.insert(3, QStringLiteral("typedpasted"));
    QCOMPARE(show(runsOf(editor.document)),
             show({{{QStringLiteral("Body "), Body}, {text, run.what}, {QStringLiteral(" after."), Body}}}));
}

void tst_TypingEdges::otherWaysToAnEdge_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("way");
    for (const auto &kind : QList<QPair<Kind, const char *>>{{Kind::Footnote, "footnote"},
                                                             {Kind::Comment, "comment"},
                                                             {Kind::InternalLink, "internal link"},
                                                             {Kind::WebLink, "web link"},
                                                             {Kind::Picture, "picture"}}) {
        for (const char *way : {"text opens with it", "a click after it", "Backspace back to it",
                                "an undo back to it", "Shift+Return after it"})
            QTest::addRow("%s: %s", kind.second, way) << kind.first << QString::fromLatin1(way);
    }
}

// However the cursor comes to the edge: a text shown that opens with the
// run, a click just after it, a word typed after it and taken back with
// Backspace or undone, a line break after it.
void tst_TypingEdges::otherWaysToAnEdge()
{
    QFETCH(Kind, kind);
    QFETCH(QString, way);
    Editor editor;
    QTextCharFormat runFormat;
    const Run run = runOf(kind, &runFormat);
    const bool opening = way == QLatin1String("text opens with it");
    {
        QTextCursor cursor(&editor.document);
        if (!opening)
            cursor.insertText(QStringLiteral("Body "), bodyFormat());
        insertRun(cursor, run, runFormat);
        cursor.insertText(QStringLiteral(" after."), bodyFormat());
    }
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.edit));
    const int edge = opening ? 0 : 5 + run.text.size();
    QString expected = editor.document.toPlainText();
    if (opening) {
        // The cursor stands at the text's start as it is shown.
    } else if (way == QLatin1String("a click after it")) {
        QTextCursor at(&editor.document);
        at.setPosition(edge);
        // Just right of the edge, on the space after the run: a click on a
        // link follows it.
        const QRect place = editor.edit.cursorRect(at);
        QTest::mouseClick(editor.edit.viewport(), Qt::LeftButton, Qt::NoModifier,
                          place.center() + QPoint(1, 0));
        QCOMPARE(editor.edit.textCursor().position(), edge);
    } else {
        QTest::keyClick(&editor.edit, Qt::Key_Home);
        for (int i = 0; i < edge; ++i)
            QTest::keyClick(&editor.edit, Qt::Key_Right);
        if (way == QLatin1String("Backspace back to it")) {
            QTest::keyClicks(&editor.edit, QStringLiteral("xy"));
            QTest::keyClick(&editor.edit, Qt::Key_Backspace);
            QTest::keyClick(&editor.edit, Qt::Key_Backspace);
        } else if (way == QLatin1String("an undo back to it")) {
            QTest::keyClicks(&editor.edit, QStringLiteral("xy"));
            QTest::keyClick(&editor.edit, Qt::Key_Z, Qt::ControlModifier);
        } else if (way == QLatin1String("Shift+Return after it")) {
            QTest::keyClick(&editor.edit, Qt::Key_Return, Qt::ShiftModifier);
            // A line break within the paragraph, as plain text shows it.
            expected.insert(edge, QLatin1Char('\n'));
        }
    }
    QCOMPARE(editor.document.toPlainText(), expected);
    const int typedAt = editor.edit.textCursor().position();
    QTest::keyClicks(&editor.edit, QStringLiteral("typed"));
    expected.insert(typedAt, QStringLiteral("typed"));
    QCOMPARE(editor.document.toPlainText(), expected);
    QTextCursor typed(&editor.document);
    typed.setPosition(typedAt + 1);
    QCOMPARE(describe(typed.charFormat()), Body);
    typed.setPosition(typedAt + 5);
    QCOMPARE(describe(typed.charFormat()), Body);
}

void tst_TypingEdges::aClickOnALinkLeavesItsWords_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("internal link") << Kind::InternalLink;
    QTest::newRow("web link") << Kind::WebLink;
}

// A click on a link follows it and puts the cursor where the click was, with
// nothing selected: what is typed next goes in there, and the linked words
// stay.
void tst_TypingEdges::aClickOnALinkLeavesItsWords()
{
    QFETCH(Kind, kind);
    Editor editor;
    QTextCharFormat runFormat;
    const Run run = runOf(kind, &runFormat);
    {
        QTextCursor cursor(&editor.document);
        cursor.insertText(QStringLiteral("Body "), bodyFormat());
        cursor.insertText(run.text, runFormat);
        cursor.insertText(QStringLiteral(" after."), bodyFormat());
    }
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor.edit));
    QTextCursor at(&editor.document);
    at.setPosition(5 + 2);
    const QRect place = editor.edit.cursorRect(at);
    QTest::mouseClick(editor.edit.viewport(), Qt::LeftButton, Qt::NoModifier, place.center() + QPoint(1, 0));
    QVERIFY(!editor.edit.textCursor().hasSelection());
    QCOMPARE(editor.edit.textCursor().position(), 5 + 2);
    QTest::keyClicks(&editor.edit, QStringLiteral("x"));
    QString linked = run.text;
    linked.insert(2, QLatin1Char('x'));
    QCOMPARE(
        show(runsOf(editor.document)),
        show({{{QStringLiteral("Body "), Body}, {linked, run.what}, {QStringLiteral(" after."), Body}}}));
}

QTEST_MAIN(tst_TypingEdges)
#include "tst_typingedges.moc"
