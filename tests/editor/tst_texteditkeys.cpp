// Typing into the text editor: the corrections of each typed character, each
// switched by its preference, the document's edges, and the script element
// under the cursor in script mode.
#include "editorproject.h"

#include "folapplicationoptions.h"
#include "foloptions.h"
#include "folscriptmode.h"
#include "folspellchecker.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "scriptelement.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

// Sends key presses to a shown FOLTextEdit and compares the plain text of its document with what
// should be left after the corrections. The table behind typing() covers the single corrections;
// the other tests cover undo, spelling, formats, pasting, arrow keys and notes. Most tests build
// an Editor, which joins one document to one edit with the cursor at the end. The preferences live
// in the application-wide store and outlast a test, so init() rewrites them before each test and
// each data row, and a test that needs others must set them itself before it types.
class tst_TextEditKeys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void typing_data();
    void typing();
    void correctionsAreUndoneAsOneStep();
    void undoneDeletionIsNotCorrected();
    void spellingIsCorrectedAsTyped_data();
    void spellingIsCorrectedAsTyped();
    void correctionsKeepTheirFormat();
    void pastedTextIsNotCorrected();
    void preferencesChangeWhileEditing();
    void arrowsAtTheEdges_data();
    void arrowsAtTheEdges();
    void arrowsFindTheScriptElement();
    void typedTextIsBodyTextUnlessANote_data();
    void typedTextIsBodyTextUnlessANote();

private:
    // The document is declared before the edit, so the edit is destroyed first and never outlives
    // the document it shows.
    struct Editor
    {
        FOLTextDocument document;
        FOLTextEdit edit;
        Editor(const QString &text = QString())
        {
            // The starting text goes in before the edit is attached and without key presses, so it
            // stays uncorrected and a row can tell old text from typed text.
            document.setPlainText(text);
            edit.setTextDocument(&document);
            edit.moveCursor(QTextCursor::End);
            edit.show();
            edit.setFocus();
        }
    };
    // Takes the short names of the preferences to switch off and switches the others on. All six
    // are written on each call, so nothing of an earlier call remains. A name missing from the
    // table is ignored without a message.
    static void setOptions(const QStringList &off)
    {
        // "script" works the other way round from the rest: the preference forbids corrections in
        // script mode, so listing it in off allows them there.
        const QList<QPair<QString, FOLSettings::BoolKey>> keys = {
            {"sentences", FOLSettings::CapitalizeSentences},
            {"i", FOLSettings::CapitalizeI},
            {"quotes", FOLSettings::SmartQuotes},
            {"dashes", FOLSettings::EmDash},
            {"ellipses", FOLSettings::Ellipses},
            {"script", FOLSettings::DisableInScriptMode}};
        for (const auto &key : keys)
            applicationOptions()->setBool(key.second, !off.contains(key.first));
    }
};

// Qt Test runs this before each test function and each data row. The empty list switches all six
// preferences on; CorrectSpelling is not among them, so spellingIsCorrectedAsTyped() looks after
// that one.
void tst_TextEditKeys::init()
{
    setOptions({});
}

// before is the text already in the document, typed the keys sent after it, off the names handed
// to setOptions(), and script whether script mode is on.
void tst_TextEditKeys::typing_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("off");
    QTest::addColumn<bool>("script");
    QTest::addColumn<QString>("result");

    const QStringList none;
    // Capitals.
    QTest::newRow("a sentence starts with a capital")
        << ""
        << "hello there. world " << none << false << "Hello there. World ";
    // The row above differs only by its last space. The capital comes when a character ends the
    // word, so "world" at the very end stays small.
    QTest::newRow("not before the word is finished")
        << ""
        << "hello there. world" << none << false << "Hello there. world";
    // A paragraph break starts a sentence without any full stop: "it" ends the first line and "so"
    // still becomes "So".
    QTest::newRow("after a question and a line break")
        << ""
        << "but why? because it\nso " << none << false << "But why? Because it\nSo ";
    // Together with the next row this fixes the rule for closing quotes: after "!" and a quote the
    // sentence runs on and "she" stays small, while after a full stop and a quote "then" gets its
    // capital.
    QTest::newRow("a quote after an exclamation goes on with the sentence")
        << ""
        << "he said \"stop!\" she " << none << false << "He said \u201cstop!\u201d she ";
    QTest::newRow("a quote after a full stop ends it")
        << ""
        << "it ended.\" then " << none << false << "It ended.\u201d Then ";
    // A sentence starts only after white space: a full stop or a question
    // mark inside an address, a file name or a word ends none.
    QTest::newRow("an address") << ""
                                << "see example.org/keepers " << none << false << "See example.org/keepers ";
    QTest::newRow("a file name before a comma")
        << ""
        << "see notes.txt, then " << none << false << "See notes.txt, then ";
    // The full stop in "ann.lee" and the one in "example.org" are both followed by a letter, so
    // only the first word of the sentence changes.
    QTest::newRow("an e-mail address")
        << ""
        << "ask ann.lee@example.org now " << none << false << "Ask ann.lee@example.org now ";
    QTest::newRow("a question mark inside a word") << ""
                                                   << "so what?no " << none << false << "So what?no ";
    QTest::newRow("a closing quote without a space")
        << ""
        << "it ended.\"then " << none << false << "It ended.\u201dthen ";
    QTest::newRow("a full stop, a closing quote and a space")
        << ""
        << "it is so.\" then " << none << false << "It is so.\u201d Then ";
    // The sentence's first character is a digit, and the capital is not passed on to the "s"
    // behind it or to the next word.
    QTest::newRow("digits are no capitals") << ""
                                            << "1st one " << none << false << "1st one ";
    // Starting from "Yes" puts the i in the middle of a sentence, so its capital can only come
    // from the rule for the lone i.
    QTest::newRow("lone i") << "Yes"
                            << " i think" << none << false << "Yes I think";
    QTest::newRow("lone i before a comma") << "Yes"
                                           << " and i, too" << none << false << "Yes and I, too";
    QTest::newRow("i inside a word stays") << "Yes"
                                           << " ti " << none << false << "Yes ti ";
    // Two rules compete for this word. With both on, the sentence's capital goes to the x and the
    // i stays; the next row switches sentences off, and then the i is the letter that is raised.
    QTest::newRow("xi at the start: the sentence comes first") << ""
                                                               << "xi " << none << false << "Xi ";
    QTest::newRow("xi at the start without sentences") << ""
                                                       << "xi " << QStringList{"sentences"} << false << "xI ";
    QTest::newRow("sentences off") << ""
                                   << "hello there. world " << QStringList{"sentences"} << false
                                   << "hello there. world ";
    QTest::newRow("lone i off") << "Yes"
                                << " i think" << QStringList{"i"} << false << "Yes i think";
    // Quotes.
    QTest::newRow("double quotes open and close") << ""
                                                  << "A \"b\" " << none << false << "A \u201cb\u201d ";
    QTest::newRow("double quote at the paragraph start opens") << ""
                                                               << "\"A" << none << false << "\u201cA";
    QTest::newRow("apostrophe in a word") << ""
                                          << "Don't " << none << false << "Don\u2019t ";
    // The same key gives both marks: after a space it opens, after a letter it closes. The closing
    // mark is the character that the apostrophe row expects in "Don't".
    QTest::newRow("single quotes") << ""
                                   << "A 'b' " << none << false << "A \u2018b\u2019 ";
    QTest::newRow("quotes off") << ""
                                << "A \"b\" " << QStringList{"quotes"} << false << "A \"b\" ";
    // Ellipses and dashes.
    QTest::newRow("three full stops") << ""
                                      << "Wait..." << none << false << "Wait\u2026";
    // Each group of three becomes one ellipsis as soon as its third full stop is typed, so six
    // give two and no further key is needed.
    QTest::newRow("six full stops") << ""
                                    << "Wait......" << none << false << "Wait\u2026\u2026";
    QTest::newRow("ellipses off") << ""
                                  << "Wait..." << QStringList{"ellipses"} << false << "Wait...";
    // Unlike the ellipsis, the dash rows all type a character after the hyphens, because only that
    // shows where the run ends.
    QTest::newRow("two hyphens and a letter") << ""
                                              << "A--b" << none << false << "A\u2014b";
    QTest::newRow("three hyphens give one dash") << ""
                                                 << "A---b" << none << false << "A\u2014b";
    // An odd run leaves no stray hyphen behind: three give one dash and five give two.
    QTest::newRow("five hyphens and a space") << ""
                                              << "A----- " << none << false << "A\u2014\u2014 ";
    QTest::newRow("one hyphen stays") << ""
                                      << "Well-known " << none << false << "Well-known ";
    QTest::newRow("dashes off") << ""
                                << "A--b" << QStringList{"dashes"} << false << "A--b";
    // A typed tab ends a word like a space.
    QTest::newRow("tab after a sentence's first word")
        << ""
        << "hello there. world\t" << none << false << "Hello there. World\t";
    QTest::newRow("tab after a lone i") << "Yes"
                                        << " i\t" << none << false << "Yes I\t";
    QTest::newRow("tab after two hyphens") << ""
                                           << "A--\t" << none << false << "A\u2014\t";
    // Script mode.
    QTest::newRow("script mode keeps full stops and quotes")
        << ""
        << "wait... \"no\" " << none << true << "wait... \"No\" ";
    // Listing "script" lifts the ban, so the ellipsis and the first capital appear although script
    // mode is on.
    QTest::newRow("script mode corrects when allowed")
        << ""
        << "wait... " << QStringList{"script"} << true << "Wait\u2026 ";
}

void tst_TextEditKeys::typing()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QStringList, off);
    QFETCH(bool, script);
    QFETCH(QString, result);

    // The options are set before the editor exists. An open editor learns of a change only after
    // the event loop has run, as preferencesChangeWhileEditing() shows.
    setOptions(off);
    Editor editor(before);
    editor.edit.scriptMode()->setEnabled(script);
    // The characters go in one by one so that each passes through the corrections on its own, with
    // a line break sent as the Return key.
    for (const QChar c : qAsConst(typed)) {
        if (c == QLatin1Char('\n'))
            QTest::keyClick(&editor.edit, Qt::Key_Return);
        else
            QTest::keyClicks(&editor.edit, QString(c));
    }
    // toPlainText() gives paragraph breaks as "\n", so the results can be written with the same
    // character as the typed text.
    QString text = editor.document.toPlainText();
    QCOMPARE(text, result);
    // The cursor stays after what was typed.
    QCOMPARE(editor.edit.textCursor().position(), editor.document.characterCount() - 1);
}

void tst_TextEditKeys::correctionsAreUndoneAsOneStep()
{
    // One quote makes two corrections: the lone i and the quote itself.
    Editor editor(QStringLiteral("Yes"));
    // The quote ends the word, which raises the i, and it follows a letter, which makes it a
    // closing quote.
    QTest::keyClicks(&editor.edit, QStringLiteral(" i\""));
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("Yes I\u201d"));
    // A single undo must take back both corrections and leave the typed quote, so the corrections
    // form one step of their own, apart from the typing.
    editor.document.undo();
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("Yes i\""));
}

void tst_TextEditKeys::undoneDeletionIsNotCorrected()
{
    // Set as plain text, "so" and the lone i are still uncorrected. If the returning space counted
    // as typed, the i before it would be raised.
    Editor editor(QStringLiteral("so what. then i "));
    QTest::keyClick(&editor.edit, Qt::Key_Backspace);
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("so what. then i"));
    // The space comes back as it was, and nothing is corrected.
    QTest::keyClick(&editor.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("so what. then i "));
}

void tst_TextEditKeys::spellingIsCorrectedAsTyped_data()
{
    QTest::addColumn<bool>("correct");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("result");

    QTest::newRow("a misspelt word") << true << "we saw teh storm "
                                     << "We saw the storm ";
    // The same space triggers both corrections. The capital must survive the replacement, so "teh"
    // becomes "The" and not "the".
    QTest::newRow("the sentence's capital goes onto the correction") << true << "teh end "
                                                                     << "The end ";
    QTest::newRow("before a full stop") << true << "it was teh. "
                                        << "It was the. ";
    QTest::newRow("correct words stay") << true << "the storm "
                                        << "The storm ";
    // Only the spelling preference is off here; the sentence's capital still appears.
    QTest::newRow("switched off") << false << "we saw teh storm "
                                  << "We saw teh storm ";
}

void tst_TextEditKeys::spellingIsCorrectedAsTyped()
{
    QFETCH(bool, correct);
    QFETCH(QString, typed);
    QFETCH(QString, result);

    // The checker is declared first because the project, and through it the document and the edit,
    // point to it; locals are destroyed in reverse order.
    FOLSpellChecker checker;
    // Without a dictionary there is nothing to replace "teh" with, and the rows that expect a
    // correction would fail for a reason outside the editor.
    if (checker.suggestions(QStringLiteral("teh")).isEmpty())
        QSKIP("no spelling dictionary");
    StubProject project;
    project.checker = &checker;

    applicationOptions()->setBool(FOLSettings::CorrectSpelling, correct);
    FOLTextDocument document(nullptr, &project, nullptr);
    FOLTextEdit edit;
    edit.setTextDocument(&document);
    // The edit is never given the checker directly. This confirms that it found it by way of the
    // document's project before any typing depends on it.
    QCOMPARE(edit.spellChecker(), &checker);
    edit.show();
    QTest::keyClicks(&edit, typed);
    QCOMPARE(document.toPlainText(), result);
    // init() does not write this preference, so it is switched off here to keep spelling
    // corrections out of the tests that follow.
    applicationOptions()->setBool(FOLSettings::CorrectSpelling, false);
}

void tst_TextEditKeys::correctionsKeepTheirFormat()
{
    Editor editor;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    bold.setProperty(AnnotationProperty, true);
    // The document is empty, so this format is what the first typed character takes on; both
    // properties must then survive each replacement.
    editor.edit.setCurrentCharFormat(bold);
    QTest::keyClicks(&editor.edit, QStringLiteral("so -- \"i\" said..."));
    // The i stays small because an opening quote stands before it; after a space, as in
    // correctionsAreUndoneAsOneStep(), it would be raised.
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("So \u2014 \u201ci\u201d said\u2026"));
    const QTextBlock block = editor.document.firstBlock();
    // A fragment is a run of text in one format. A correction inserted with another format would
    // form a fragment of its own and fail here.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Bold));
        QVERIFY(it.fragment().charFormat().boolProperty(AnnotationProperty));
    }
    // The annotation must be marked as one unbroken stretch up to the end of the text. Seventeen
    // typed characters have shrunk to fourteen, so the selection has to end at 14.
    QCOMPARE(editor.edit.extraSelections().size(), 1);
    QCOMPARE(editor.edit.extraSelections().first().cursor.selectionEnd(),
             editor.document.characterCount() - 1);
}

void tst_TextEditKeys::pastedTextIsNotCorrected()
{
    Editor editor;
    // Typed by hand, this text would get a capital, curly quotes, an ellipsis and a dash.
    QApplication::clipboard()->setText(QStringLiteral("he said \"wait...\" -- i "));
    QTest::keyClick(&editor.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("he said \"wait...\" -- i "));
    // Text inserted by a call is left alone too: typing the same characters would have raised the
    // "y" after the full stop.
    editor.edit.insertPlainText(QStringLiteral("x. y "));
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("he said \"wait...\" -- i x. y "));
}

void tst_TextEditKeys::preferencesChangeWhileEditing()
{
    Editor editor;
    // The editor already exists at this point, so it has to pick up the new value while it is in
    // use.
    applicationOptions()->setBool(FOLSettings::SmartQuotes, false);
    // The store announces its changed groups once control returns to the loop.
    QSignalSpy announced(applicationOptions(), &FOLSettings::groupsChanged);
    // The spy can be made after the change only because the announcement is delayed. wait() runs
    // the event loop until it arrives; without it the keys below could meet the old setting.
    QVERIFY(announced.wait());
    QTest::keyClicks(&editor.edit, QStringLiteral("A \"b"));
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("A \"b"));
}

void tst_TextEditKeys::arrowsAtTheEdges_data()
{
    // The text "Some text" has nine characters, so position 9 is its end and 0 its start. atEnd is
    // the signal's argument and counts only in rows that expect a report.
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("reports");
    QTest::addColumn<bool>("atEnd");

    QTest::newRow("right at the end") << 9 << int(Qt::Key_Right) << 1 << true;
    QTest::newRow("down on the last line") << 9 << int(Qt::Key_Down) << 1 << true;
    QTest::newRow("left at the start") << 0 << int(Qt::Key_Left) << 1 << false;
    QTest::newRow("up on the first line") << 0 << int(Qt::Key_Up) << 1 << false;
    QTest::newRow("right that moves") << 0 << int(Qt::Key_Right) << 0 << false;
    QTest::newRow("left that moves") << 9 << int(Qt::Key_Left) << 0 << false;
    // Home at the start does not move the cursor either, but only arrow keys report the limit.
    QTest::newRow("home is no arrow") << 0 << int(Qt::Key_Home) << 0 << false;
}

void tst_TextEditKeys::arrowsAtTheEdges()
{
    QFETCH(int, position);
    QFETCH(int, key);
    QFETCH(int, reports);
    QFETCH(bool, atEnd);

    Editor editor(QStringLiteral("Some text"));
    // textCursor() returns a copy, so the new position takes effect only through setTextCursor().
    QTextCursor cursor = editor.edit.textCursor();
    cursor.setPosition(position);
    editor.edit.setTextCursor(cursor);
    QSignalSpy limit(&editor.edit, &FOLTextEdit::documentLimitReached);
    QTest::keyClick(&editor.edit, Qt::Key(key));
    QCOMPARE(limit.count(), reports);
    // The argument is read only when a report is expected, since an empty spy has no first entry.
    if (reports)
        QCOMPARE(limit.first().first().toBool(), atEnd);
}

void tst_TextEditKeys::arrowsFindTheScriptElement()
{
    Editor editor;
    FOLScriptMode *mode = editor.edit.scriptMode();
    auto add = [mode](const QString &name, double indent, double spaceBefore) {
        auto *element = new ScriptElement;
        element->name = name;
        element->indent = indent;
        element->firstLineIndent = indent; // the first line with the others
        element->spaceBefore = spaceBefore;
        mode->addElement(element);
    };
    // The three indents lie far enough apart for a paragraph's own indent to pick one of them.
    add(QStringLiteral("Action"), 0, 1);
    add(QStringLiteral("Dialogue"), 75, 0);
    add(QStringLiteral("Parenthetical"), 120, 0);
    mode->setEnabled(true);

    // Paragraphs: marked Dialogue; indented and spaced like Parenthetical;
    // fitting no element; empty.
    QTextCursor cursor(&editor.document);
    QTextCharFormat marked;
    // This paragraph has no indent, so only its mark can make it Dialogue.
    marked.setProperty(ScriptElementProperty, QStringLiteral("Dialogue"));
    marked.setFontPointSize(12);
    cursor.insertText(QStringLiteral("Marked"), marked);
    // The element's 120 units are 1.6 inches: 115.2 points.
    QTextBlockFormat parenthetical;
    // 118 is 2.8 points off the element's 115.2, so the match must allow a small difference.
    parenthetical.setProperty(LeftIndentProperty, 118.0);
    QTextCharFormat sized;
    sized.setFontPointSize(12);
    cursor.insertBlock(parenthetical, sized);
    cursor.insertText(QStringLiteral("(softly)"), sized);
    QTextBlockFormat stray;
    // 300 points are 312.5 of the elements' units, far from the largest indent of 120.
    stray.setProperty(LeftIndentProperty, 300.0);
    cursor.insertBlock(stray, sized);
    cursor.insertText(QStringLiteral("Stray"), sized);
    cursor.insertBlock(QTextBlockFormat(), sized);

    auto current = [mode] { return mode->currentElement() ? mode->currentElement()->name : QString(); };
    QTextCursor at(&editor.document);
    // "Marked" takes positions 0 to 5 and its paragraph break 6, so 8 lies just inside "(softly)".
    // The first Up leads to the marked paragraph, and the Downs then visit the others in order.
    at.setPosition(8);
    editor.edit.setTextCursor(at);
    QSignalSpy statistics(&editor.edit, &FOLTextEdit::statisticsChanged);

    QTest::keyClick(&editor.edit, Qt::Key_Up);
    QCOMPARE(current(), QStringLiteral("Dialogue"));
    QTest::keyClick(&editor.edit, Qt::Key_Down);
    QCOMPARE(current(), QStringLiteral("Parenthetical"));
    QTest::keyClick(&editor.edit, Qt::Key_Down);
    QCOMPARE(current(), QString());
    // The stray paragraph has just cleared the element. Setting one by hand shows that the empty
    // paragraph below leaves it as it is instead of clearing it too.
    mode->setCurrentElement(QStringLiteral("Action"));
    QTest::keyClick(&editor.edit, Qt::Key_Down);
    QCOMPARE(current(), QStringLiteral("Action"));
    // Moving reports no counts.
    QVERIFY(statistics.isEmpty());

    // Without script mode nothing is detected.
    mode->setEnabled(false);
    mode->setCurrentElement(QStringLiteral("Action"));
    // This goes back to the stray paragraph, which cleared the element while script mode was on.
    QTest::keyClick(&editor.edit, Qt::Key_Up);
    QCOMPARE(current(), QStringLiteral("Action"));
}

void tst_TextEditKeys::typedTextIsBodyTextUnlessANote_data()
{
    QTest::addColumn<int>("property");
    QTest::newRow("annotation") << int(AnnotationProperty);
    QTest::newRow("footnote") << int(FootnoteProperty);
}

// A note at the end of a paragraph: typing on continues it; Return starts
// body text (one undo step takes the Return back); another document shown
// next, empty or not, starts from its own format, never the note's.
void tst_TextEditKeys::typedTextIsBodyTextUnlessANote()
{
    QFETCH(int, property);
    // The corrections are off so that the texts compared below are exactly the keys that were
    // sent.
    setOptions({"sentences", "i", "quotes", "dashes", "ellipses"});
    // boolProperty() gives false when the property is not set, so plain body text counts as no
    // note.
    const auto isNote = [property](const QTextCharFormat &format) { return format.boolProperty(property); };
    // A cursor reports the format of the character before it, hence the 1: "notes" in "Body.
    // notes" starts at 6, and position 7 gives the format of its "n". The word must occur in the
    // text, or position 0 is examined.
    const auto noteAt = [&](const QTextDocument &document, const QString &word) {
        QTextCursor cursor(const_cast<QTextDocument *>(&document));
        cursor.setPosition(document.toPlainText().indexOf(word) + 1);
        return isNote(cursor.charFormat());
    };

    Editor editor(QStringLiteral("Body."));
    QTextCharFormat note;
    note.setProperty(property, true);
    QTextCursor end(&editor.document);
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral(" note"), note);
    editor.edit.moveCursor(QTextCursor::End);
    // The edit must already be typing in the note's format, or the checks below would prove
    // nothing.
    QVERIFY(isNote(editor.edit.currentCharFormat()));

    QTest::keyClicks(&editor.edit, QStringLiteral("s"));
    QTest::keyClick(&editor.edit, Qt::Key_Return);
    QTest::keyClicks(&editor.edit, QStringLiteral("after"));
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("Body. notes\nafter"));
    QVERIFY(noteAt(editor.document, QStringLiteral("notes")));
    QVERIFY(!noteAt(editor.document, QStringLiteral("after")));
    // The block's own format is what an emptied paragraph starts from, so it must not carry the
    // note either.
    QVERIFY(!isNote(editor.document.lastBlock().charFormat()));
    // Return in the middle of a note leaves both halves notes.
    editor.edit.moveCursor(QTextCursor::Start);
    // The first paragraph is "Body. notes". Its end is 11 and one step left is 10, so Return
    // splits the note between "note" and "s", and the x lands before the "s".
    editor.edit.moveCursor(QTextCursor::EndOfBlock);
    editor.edit.moveCursor(QTextCursor::Left);
    QTest::keyClick(&editor.edit, Qt::Key_Return);
    QTest::keyClicks(&editor.edit, QStringLiteral("x"));
    QVERIFY(noteAt(editor.document, QStringLiteral("xs")));

    // The note's format stays with its document.
    editor.edit.moveCursor(QTextCursor::Start);
    editor.edit.moveCursor(QTextCursor::EndOfBlock);
    // Makes sure the edit holds the note's format at the moment the document is exchanged.
    QVERIFY(isNote(editor.edit.currentCharFormat()));
    FOLTextDocument empty;
    editor.edit.setTextDocument(&empty);
    QTest::keyClicks(&editor.edit, QStringLiteral("Scene two"));
    QCOMPARE(empty.toPlainText(), QStringLiteral("Scene two"));
    QVERIFY(!noteAt(empty, QStringLiteral("Scene")));
    FOLTextDocument stored;
    stored.setPlainText(QStringLiteral("Stored text"));
    editor.edit.setTextDocument(&stored);
    // A newly shown document has its cursor at the start, so the typed word lands before the
    // stored text.
    QTest::keyClicks(&editor.edit, QStringLiteral("New "));
    QCOMPARE(stored.toPlainText(), QStringLiteral("New Stored text"));
    QVERIFY(!noteAt(stored, QStringLiteral("New")));
    // empty and stored were declared after the editor and are destroyed before it, so the edit has
    // to let go of its document first.
    editor.edit.setTextDocument(nullptr);
}

// Makes the QApplication that widgets and the clipboard need. The class with Q_OBJECT sits in this
// source file, so its moc output is included after it.
QTEST_MAIN(tst_TextEditKeys)
#include "tst_texteditkeys.moc"
