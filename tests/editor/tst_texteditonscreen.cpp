// The text editor in a real window on an X screen: typed through the window
// system, clicked with the mouse and photographed from outside the program.
// The screenshots stay in the build folder (tests/editor/screenshots).
#include "editorproject.h"

#include "folscreen.h"
#include "foltextedit.h"
#include "foltextformat.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <functional>

class tst_TextEditOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void outlinesAndGhosts();
    void typingIsCorrected();
    void notesAreDrawnAsSaved();
    void textTypedAfterANoteIsDrawnOutsideIt_data();
    void textTypedAfterANoteIsDrawnOutsideIt();
    void clickedLinkOpensItsItem();

private:
    // Where a document position's cursor rectangle lies in the editor.
    static QRect rectAt(FOLTextEdit *editor, int position)
    {
        QTextCursor cursor(editor->document());
        cursor.setPosition(position);
        return editor->cursorRect(cursor).translated(editor->viewport()->mapTo(editor, QPoint()));
    }
    static QColor pixel(const QImage &image, const QPoint &point) { return image.pixelColor(point); }
    // Whether an outline's side in the colour stands on the caret's middle
    // row within the columns from the caret's left (a side stands a little
    // clear of the letters it encloses).
    static bool sideNear(const QImage &image, const QRect &caret, int from, int to, const QColor &color)
    {
        for (int x = caret.left() + from; x <= caret.left() + to; ++x) {
            if (FOLScreen::near(pixel(image, QPoint(x, caret.center().y())), color, 8))
                return true;
        }
        return false;
    }
    // An editor 640 by 200 showing the empty document in DejaVu Sans 12, with
    // the keyboard.
    static bool showEditor(FOLTextEdit *editor, FOLTextDocument *document)
    {
        document->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        editor->resize(640, 200);
        editor->setTextDocument(document);
        return FOLScreen::showWindow(editor);
    }
    // The most reddish pixels that one column of the area holds: a note's
    // outline is a column of them, its text (or a faded one's) holds fewer.
    static int redColumn(const QImage &image, const QRect &area)
    {
        int most = 0;
        for (int x = area.left(); x <= area.right(); ++x) {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() - qMax(c.green(), c.blue()) > 35 ? 1 : 0;
            }
            most = qMax(most, count);
        }
        return most;
    }
    static void type(const QString &text)
    {
        QVERIFY(FOLScreen::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"), text}));
    }
};

void tst_TextEditOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
}

void tst_TextEditOnScreen::outlinesAndGhosts()
{
    FOLTextDocument document;
    document.setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    QTextCursor cursor(&document);
    QTextCharFormat annotation;
    annotation.setProperty(AnnotationProperty, true);
    QTextCharFormat footnote;
    footnote.setProperty(FootnoteProperty, true);
    cursor.insertText(QStringLiteral("A short "));
    const int shortStart = cursor.position();
    cursor.insertText(QStringLiteral("note"), annotation);
    const int shortEnd = cursor.position();
    cursor.insertText(QStringLiteral(" in a line, then a long one: "), QTextCharFormat());
    const int longStart = cursor.position();
    cursor.insertText(QStringLiteral("check whether the storm came before or after the wedding, and ask Anna "
                                     "what she remembers of that night"),
                      annotation);
    const int longEnd = cursor.position();
    cursor.insertText(QStringLiteral(". And a footnote"), QTextCharFormat());
    const int footStart = cursor.position();
    cursor.insertText(QStringLiteral("Ibid."), footnote);

    FOLTextEdit editor;
    editor.resize(640, 300);
    editor.setTextDocument(&document);
    editor.moveCursor(QTextCursor::Start);
    QVERIFY(FOLScreen::showWindow(&editor));
    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&editor, QStringLiteral("editor-ghost-outlines"), &screen));

    const QColor faded(255, 196, 196);
    const QColor red(255, 0, 0);
    // The short note: one closed outline, both sides faded.
    const QRect shortLeft = rectAt(&editor, shortStart);
    const QRect shortRight = rectAt(&editor, shortEnd);
    QVERIFY(shortRight.left() - shortLeft.left() < 60);
    QVERIFY(sideNear(screen, shortLeft, -3, 0, faded));
    QVERIFY(FOLScreen::near(
        pixel(screen, QPoint((shortLeft.left() + shortRight.left()) / 2, shortLeft.top())), faded, 8));
    // The long one runs over lines: a bracket at each end.
    const QRect longLeft = rectAt(&editor, longStart);
    const QRect longRight = rectAt(&editor, longEnd);
    QVERIFY(longRight.top() > longLeft.top());
    QVERIFY(sideNear(screen, longLeft, -3, 0, faded));
    QVERIFY(sideNear(screen, longRight, -1, 3, faded));
    // Its text is faded on every line, the middle one too.
    const QRect middle = rectAt(&editor, longStart + 50);
    QVERIFY(middle.top() > longLeft.top() && middle.top() < longRight.top());
    int fadedText = 0;
    for (int x = 30; x < 400; ++x) {
        const QColor c = pixel(screen, QPoint(x, middle.center().y()));
        QVERIFY2(c.green() > 120, qPrintable(QStringLiteral("dark text at %1").arg(x)));
        fadedText += c.red() > 240 && c.green() < 235 ? 1 : 0;
    }
    QVERIFY(fadedText > 10);
    // The footnote's outline in grey.
    const QRect footLeft = rectAt(&editor, footStart);
    QVERIFY(sideNear(screen, footLeft, -3, 0, QColor(196, 196, 196)));

    // A click into the short note brings it forward in red; the long one stays faded.
    QVERIFY(FOLScreen::click(editor.mapToGlobal(rectAt(&editor, shortStart + 2).center())));
    QTRY_COMPARE(editor.textCursor().position(), shortStart + 2);
    QVERIFY(FOLScreen::showsWindow(&editor, QStringLiteral("editor-note-at-cursor"), &screen));
    QVERIFY(sideNear(screen, shortLeft, -3, 0, red));
    QVERIFY(sideNear(screen, longLeft, -3, 0, faded));
}

void tst_TextEditOnScreen::typingIsCorrected()
{
    FOLTextDocument document;
    FOLTextEdit editor;
    QVERIFY(showEditor(&editor, &document));

    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
                                QStringLiteral("he said \"stop!\" she left ")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("15"),
                                QStringLiteral("we went -- on... and i think so. yes ")}));
    const QString expected = QStringLiteral("He said \u201cstop!\u201d she left \n"
                                            "We went \u2014 on\u2026 and I think so. Yes ");
    QTRY_COMPARE(document.toPlainText(), expected);
    QVERIFY(FOLScreen::showsWindow(&editor, QStringLiteral("editor-typed-corrections")));
}

// A note's outline holds exactly the text saved in the note: not the words
// typed after the writer switched the note off at its end, and the note's
// first letter when the corrections made it a capital.
void tst_TextEditOnScreen::notesAreDrawnAsSaved()
{
    FOLTextDocument document;
    FOLTextEdit editor;
    QVERIFY(showEditor(&editor, &document));
    const auto isNote = [&](int position) {
        QTextCursor cursor(&document);
        cursor.setPosition(position + 1);
        return cursor.charFormat().boolProperty(AnnotationProperty);
    };

    type(QStringLiteral("The rain fell."));
    QTRY_COMPARE(document.toPlainText(), QStringLiteral("The rain fell."));
    editor.setFontAnnotation(true);
    type(QStringLiteral(" Ask Anna about the storm"));
    QTRY_COMPARE(document.toPlainText(), QStringLiteral("The rain fell. Ask Anna about the storm"));
    const int noteEnd = document.characterCount() - 1;
    editor.setFontAnnotation(false);
    type(QStringLiteral(" Gulls screamed"));
    QTRY_COMPARE(document.toPlainText(),
                 QStringLiteral("The rain fell. Ask Anna about the storm Gulls screamed"));
    QVERIFY(isNote(noteEnd - 1));
    QVERIFY(!isNote(noteEnd));

    // A new paragraph that starts as a comment: its first letter is
    // capitalised once the word is typed.
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_COMPARE(document.blockCount(), 2);
    editor.setFontAnnotation(true);
    type(QStringLiteral("check the tide "));
    QTRY_COMPARE(document.lastBlock().text(), QStringLiteral("Check the tide "));
    const int secondStart = document.lastBlock().position();
    QVERIFY(isNote(secondStart));

    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&editor, QStringLiteral("editor-notes-drawn-as-saved"), &screen));
    // The first note's closing bracket stands at the note's end; the body
    // text after it has none at its end.
    const auto around = [](const QRect &cursor) {
        return QRect(cursor.left() - 4, cursor.top(), 9, cursor.height());
    };
    const QRect noteEndRect = rectAt(&editor, noteEnd);
    QVERIFY(redColumn(screen, around(noteEndRect)) > noteEndRect.height() / 2);
    QCOMPARE(redColumn(screen, around(rectAt(&editor, document.firstBlock().length() - 1))), 0);
    // The second note's outline opens before its capital.
    const QRect capital = rectAt(&editor, secondStart);
    QVERIFY2(redColumn(screen, around(capital).adjusted(0, 0, -4, 0)) > capital.height() / 2,
             "the capital stands outside the note's outline");

    // A click at the note's end types body text, as the toggles show; a
    // click inside it types more of the note.
    QVERIFY(FOLScreen::click(editor.mapToGlobal(rectAt(&editor, noteEnd).center())));
    QTRY_COMPARE(editor.textCursor().position(), noteEnd);
    QVERIFY(!editor.currentCharFormat().boolProperty(AnnotationProperty));
    QVERIFY(FOLScreen::click(editor.mapToGlobal(rectAt(&editor, noteEnd - 3).center())));
    QTRY_COMPARE(editor.textCursor().position(), noteEnd - 3);
    QVERIFY(editor.currentCharFormat().boolProperty(AnnotationProperty));
}

namespace {

// How the writer's cursor comes to a note's end before typing.
enum class Reach {
    ClickAtLineEnd, // a click right of the comment's line
    KeyFromBody,    // a click into the body text before the comment, then keys
    KeyFromNote,    // a click into the comment, then keys
    ClickBelowText, // a click under the last line
    Toggle,         // the comment switched on, words typed, switched off
};

bool isReddish(const QColor &c)
{
    return c.red() - qMax(c.green(), c.blue()) > 35;
}

// Counts the pixels of the area that pass the check.
int countPixels(const QImage &image, const QRect &area, const std::function<bool(const QColor &)> &check)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += check(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

} // namespace

void tst_TextEditOnScreen::textTypedAfterANoteIsDrawnOutsideIt_data()
{
    QTest::addColumn<int>("reach");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("footnote");
    QTest::addColumn<bool>("newParagraph");

    QTest::newRow("a click right of the comment")
        << int(Reach::ClickAtLineEnd) << QString() << false << false;
    QTest::newRow("End") << int(Reach::KeyFromBody) << QStringLiteral("End") << false << false;
    QTest::newRow("Right from inside the comment")
        << int(Reach::KeyFromNote) << QStringLiteral("Right Right Right") << false << false;
    QTest::newRow("Ctrl+End to the footnote's end")
        << int(Reach::KeyFromBody) << QStringLiteral("ctrl+End") << true << false;
    QTest::newRow("Down to the footnote's end")
        << int(Reach::KeyFromBody) << QStringLiteral("Down End") << true << false;
    QTest::newRow("a click below the text") << int(Reach::ClickBelowText) << QString() << true << false;
    QTest::newRow("the comment switched off") << int(Reach::Toggle) << QString() << false << false;
    QTest::newRow("Return after the comment")
        << int(Reach::ClickAtLineEnd) << QStringLiteral("Return") << false << true;
}

// What the writer types at a note's end is body text, and is drawn as body
// text at once: in its own colour, outside the note's outline, on the screen
// as it stands right after the keys.
void tst_TextEditOnScreen::textTypedAfterANoteIsDrawnOutsideIt()
{
    QFETCH(int, reach);
    QFETCH(QString, keys);
    QFETCH(bool, footnote);
    QFETCH(bool, newParagraph);

    FOLTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat comment;
    comment.setProperty(AnnotationProperty, true);
    QTextCharFormat note;
    note.setProperty(FootnoteProperty, true);
    cursor.insertText(QStringLiteral("The rain fell."));
    cursor.insertText(QStringLiteral(" Ask Anna about it"), comment);
    const int commentEnd = cursor.position();
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("The sea rose."), QTextCharFormat());
    cursor.insertText(QStringLiteral(" See page four"), note);
    const int footnoteEnd = cursor.position();

    FOLTextEdit editor;
    QVERIFY(showEditor(&editor, &document));
    // Each click goes after one in the far corner: a click near the last
    // one (of the test before) within the double-click time selects a word.
    const auto clickAt = [&editor](const QPoint &inViewport) {
        QWidget *viewport = editor.viewport();
        return FOLScreen::click(
                   viewport->mapToGlobal(QPoint(viewport->width() - 4, viewport->height() - 4))) &&
               FOLScreen::click(viewport->mapToGlobal(inViewport));
    };
    const auto viewportRect = [&editor](int position) {
        QTextCursor at(editor.document());
        at.setPosition(position);
        return editor.cursorRect(at);
    };

    int noteEnd = footnote ? footnoteEnd : commentEnd;
    switch (Reach(reach)) {
    case Reach::ClickAtLineEnd:
        QVERIFY(clickAt(viewportRect(commentEnd).center() + QPoint(40, 0)));
        break;
    case Reach::KeyFromBody:
        QVERIFY(clickAt(viewportRect(5).center()));
        QTRY_COMPARE(editor.textCursor().position(), 5);
        break;
    case Reach::KeyFromNote:
        QVERIFY(clickAt(viewportRect(commentEnd - 3).center()));
        QTRY_COMPARE(editor.textCursor().position(), commentEnd - 3);
        break;
    case Reach::ClickBelowText:
        QVERIFY(clickAt(viewportRect(footnoteEnd).center() + QPoint(0, 60)));
        break;
    case Reach::Toggle:
        QVERIFY(clickAt(viewportRect(commentEnd).center() + QPoint(40, 0)));
        QTRY_COMPARE(editor.textCursor().position(), commentEnd);
        editor.setFontAnnotation(true);
        type(QStringLiteral(" soon"));
        QTRY_COMPARE(document.firstBlock().text(), QStringLiteral("The rain fell. Ask Anna about it soon"));
        editor.setFontAnnotation(false);
        noteEnd = commentEnd + 5;
        break;
    }
    if (!keys.isEmpty())
        QVERIFY(FOLScreen::key(keys));
    const int typedStart = noteEnd + (newParagraph ? 1 : 0);
    QTRY_COMPARE(editor.textCursor().position(), typedStart);
    QVERIFY(!editor.textCursor().hasSelection());
    if (newParagraph)
        QTRY_COMPARE(document.blockCount(), 3);

    const QString words = QStringLiteral(" Gulls screamed");
    type(words);
    QTRY_COMPARE(editor.textCursor().position(), typedStart + words.size());
    QTextCursor typedText(&document);
    typedText.setPosition(typedStart + 2);
    QVERIFY(!typedText.charFormat().boolProperty(AnnotationProperty));
    QVERIFY(!typedText.charFormat().boolProperty(FootnoteProperty));

    // The typed words' place on the screen, and the note's.
    const QPoint offset = editor.viewport()->mapTo(&editor, QPoint());
    const QRect start = viewportRect(typedStart).translated(offset);
    const QRect end = viewportRect(typedStart + words.size()).translated(offset);
    QCOMPARE(start.top(), end.top());
    // The note's outline may stand up to three pixels past its end, clear
    // of its last letter.
    const QRect typedArea(QPoint(start.right() + 5, start.top() + 2),
                          QPoint(end.left() - 3, end.bottom() - 2));
    const QRect noteRun = viewportRect(noteEnd).translated(offset);
    const QRect noteArea(QPoint(noteRun.left() - 40, noteRun.top() + 2),
                         QPoint(noteRun.left() - 4, noteRun.bottom() - 2));

    // As soon as the words show, in whatever colour.
    const QImage screen = FOLScreen::grabWidgetWhen(&editor, [&typedArea](const QImage &image) {
        return countPixels(image, typedArea,
                           [](const QColor &c) { return qMin(c.green(), c.blue()) < 200; }) > 40;
    });
    FOLScreen::save(screen, QStringLiteral("typed-after-note-%1")
                                .arg(QTest::currentDataTag())
                                .replace(QLatin1Char(' '), QLatin1Char('-')));

    const auto dark = [](const QColor &c) { return c.lightness() < 80; };
    const auto noteGrey = [](const QColor &c) { return FOLScreen::near(c, QColor(225, 225, 225), 3); };
    const int area = typedArea.width() * typedArea.height();
    // The words are body text: dark, on the page's own white, nothing of a
    // comment's red nor a footnote's grey ground.
    QVERIFY2(countPixels(screen, typedArea, dark) > 20, "the typed words are not drawn in the body's colour");
    QCOMPARE(countPixels(screen, typedArea, isReddish), 0);
    QVERIFY2(countPixels(screen, typedArea, noteGrey) < area / 10,
             "the typed words stand on a footnote's ground");
    // The note before them still looks like one, its outline closing where
    // it ends and none after the words.
    if (footnote) {
        QVERIFY(countPixels(screen, noteArea, dark) == 0);
    } else {
        QVERIFY(countPixels(screen, noteArea, isReddish) > 10);
        const QRect closing(noteRun.left() - 4, noteRun.top(), 9, noteRun.height());
        QVERIFY2(redColumn(screen, closing) > noteRun.height() / 2,
                 "the comment's outline does not close at its end");
        QCOMPARE(redColumn(screen, QRect(end.left() - 4, end.top(), 9, end.height())), 0);
    }
}

void tst_TextEditOnScreen::clickedLinkOpensItsItem()
{
    EditorProject project;
    FOLTextEdit editor;
    editor.resize(500, 160);
    editor.setIndex(project.linking);
    QVERIFY(FOLScreen::showWindow(&editor));
    QSignalSpy clicked(&editor, &FOLTextEdit::internalLinkClicked);

    // "See the scene or the web".
    QVERIFY(FOLScreen::click(editor.mapToGlobal(rectAt(&editor, 7).center() + QPoint(2, 0))));
    QTRY_COMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toModelIndex(), project.scene);
    QVERIFY(FOLScreen::click(editor.mapToGlobal(rectAt(&editor, 20).center() + QPoint(2, 0))));
    QVERIFY(FOLScreen::flush());
    QCOMPARE(clicked.count(), 1);
}

QTEST_MAIN(tst_TextEditOnScreen)
#include "tst_texteditonscreen.moc"
