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

class tst_TextEditOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void outlinesAndGhosts();
    void typingIsCorrected();
    void notesAreDrawnAsSaved();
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
    QVERIFY(FOLScreen::near(pixel(screen, QPoint(shortLeft.left(), shortLeft.center().y())), faded, 8));
    QVERIFY(FOLScreen::near(
        pixel(screen, QPoint((shortLeft.left() + shortRight.left()) / 2, shortLeft.top())), faded, 8));
    // The long one runs over lines: a bracket at each end.
    const QRect longLeft = rectAt(&editor, longStart);
    const QRect longRight = rectAt(&editor, longEnd);
    QVERIFY(longRight.top() > longLeft.top());
    QVERIFY(FOLScreen::near(pixel(screen, QPoint(longLeft.left(), longLeft.center().y())), faded, 8));
    QVERIFY(FOLScreen::near(
        pixel(screen, QPoint(longRight.left() + longRight.width() - 2, longRight.center().y())), faded, 8));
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
    QVERIFY(FOLScreen::near(pixel(screen, QPoint(footLeft.left(), footLeft.center().y())),
                            QColor(196, 196, 196), 8));

    // A click into the short note brings it forward in red; the long one stays faded.
    QVERIFY(FOLScreen::click(editor.mapToGlobal(rectAt(&editor, shortStart + 2).center())));
    QTRY_COMPARE(editor.textCursor().position(), shortStart + 2);
    QVERIFY(FOLScreen::showsWindow(&editor, QStringLiteral("editor-note-at-cursor"), &screen));
    QVERIFY(FOLScreen::near(pixel(screen, QPoint(shortLeft.left(), shortLeft.center().y())), red, 8));
    QVERIFY(FOLScreen::near(pixel(screen, QPoint(longLeft.left(), longLeft.center().y())), faded, 8));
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
