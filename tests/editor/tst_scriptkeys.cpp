/*
 * Drives a live editor widget with synthetic key events and with direct calls to its action, then
 * checks what is left: paragraph text, the element mark on the text runs, block formats, and the
 * popup that lists elements or phrases. A test gets its editor from startIn(), which shows and
 * focuses it, enables the mode and may apply a first element. Keys then go in through type(), and
 * paragraphs() turns the document back into comparable strings. The elements are shared by the
 * whole application and some tests change them, so init() puts the defaults back before a test
 * runs and cleanup() destroys the editor after it.
 */
#include "folscriptaction.h"
#include "folscriptelements.h"
#include "folscriptformat.h"
#include "folscriptmode.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "scriptelement.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// The program's editor over a free document, in script mode; its elements are
// the application's list.
struct ScriptEditor : FOLTextEdit
{
    ScriptEditor() : mode(scriptMode()), action(scriptAction())
    {
        // The editor is the document's parent, so the document is destroyed together with it.
        setTextDocument(new FOLTextDocument(this));
    }

    FOLScriptMode *mode;
    FOLScriptAction *action;
};

// Types a key script into the editor: "\t" Tab, "\n" Return, "v" and "^" the
// arrows down and up, "#" Escape, and any other character as itself.
void type(QWidget *editor, const QString &keys)
{
    // The events are addressed to the editor itself, even while the popup shows, so moving in the
    // list works only if the editor passes those keys on. The letter v and the signs ^ and #
    // cannot be typed as text with this script, and neither can characters outside Latin-1, which
    // toLatin1() turns into 0.
    for (const QChar key : keys) {
        if (key == QLatin1Char('\t'))
            QTest::keyClick(editor, Qt::Key_Tab);
        else if (key == QLatin1Char('\n'))
            QTest::keyClick(editor, Qt::Key_Return);
        else if (key == QLatin1Char('v'))
            QTest::keyClick(editor, Qt::Key_Down);
        else if (key == QLatin1Char('^'))
            QTest::keyClick(editor, Qt::Key_Up);
        else if (key == QLatin1Char('#'))
            QTest::keyClick(editor, Qt::Key_Escape);
        else
            QTest::keyClick(editor, key.toLatin1());
    }
}

// Each paragraph as "element: text", the element read from its first run.
QStringList paragraphs(const QTextDocument *document)
{
    QStringList result;
    // An empty paragraph has no run to read a mark from, so it comes out as ": " even while an
    // element is current. That is why the tests compare the current element separately.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        QString element;
        if (!block.begin().atEnd())
            element = block.begin().fragment().charFormat().stringProperty(ScriptElementProperty);
        result.append(element + QStringLiteral(": ") + block.text());
    }
    return result;
}

// New text without the formats the editor would carry over from the old.
void setText(QTextEdit *editor, const QString &text)
{
    editor->document()->setPlainText(text);
    // A fresh cursor at the end replaces the editor's own, so typing or applying an element goes
    // on after the new text.
    QTextCursor cursor(editor->document());
    cursor.movePosition(QTextCursor::End);
    editor->setTextCursor(cursor);
}

QStringList popupItems(const QListWidget *popup)
{
    QStringList items;
    for (int i = 0; i < popup->count(); ++i)
        items.append(popup->item(i)->text());
    return items;
}

} // namespace

// Typing in script mode with the built-in elements: what Tab, Return, the
// element list and the phrase list do to the text and to the current element.
class tst_ScriptKeys : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init() and cleanup() around each test function, and around each data row of a
    // function that has rows.
    void init();
    void cleanup();

    // QTest pairs a function with its rows by name: typing_data() fills the table that typing()
    // fetches from.
    void typing_data();
    void typing();
    void elementList();
    void completionList();
    void applyingFormats();
    void generalTextKeepsOtherFormats();
    void selectionKeepsEachRunsNature();
    void parentheses();
    void parenthesesKeepTheSelection_data();
    void parenthesesKeepTheSelection();
    void keysWithoutElement();
    void switchingOffAppliesNothing();

private:
    // Takes an element's name, or an empty string to start with no element. The pointer returned
    // stays owned by m_editor and is valid until cleanup() or the next call.
    ScriptEditor *startIn(const QString &element);

    std::unique_ptr<ScriptEditor> m_editor;
};

void tst_ScriptKeys::init()
{
    // Tests edit the shared elements in place: elementList() removes them all, completionList()
    // adds phrases and applyingFormats() changes a font and indents. Without this reset the
    // outcome would depend on the order in which the tests run.
    FOLScriptElements::instance()->replace(FOLScriptFormat::defaultElements());
}

void tst_ScriptKeys::cleanup()
{
    // This runs after a failed check too, so the editor is gone before the next init() replaces
    // the elements it works with.
    m_editor.reset();
}

ScriptEditor *tst_ScriptKeys::startIn(const QString &element)
{
    m_editor = std::make_unique<ScriptEditor>();
    m_editor->resize(600, 400);
    m_editor->show();
    // hasFocus() holds only in an active window, and typing() and elementList() check it. If
    // activation fails there is just a warning, because keyClick() delivers to the widget anyway
    // and the other checks do not ask for focus.
    QApplication::setActiveWindow(m_editor.get());
    m_editor->setFocus();
    if (!QTest::qWaitForWindowActive(m_editor.get()))
        qWarning("The editor's window did not become active.");
    // The mode is switched on before the element is applied, so every test starts from an enabled
    // mode.
    m_editor->mode->setEnabled(true);
    if (!element.isEmpty())
        m_editor->action->applyElement(element);
    return m_editor.get();
}

void tst_ScriptKeys::typing_data()
{
    // The keys are in the script of type(), the text is in the form paragraphs() returns, and
    // "current" is the element's name, or empty when none is current.
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<QString>("current");

    QTest::newRow("tab on an empty action goes to character") << "Action"
                                                              << "\t" << QStringList{": "} << "Character";
    // Once the line has text, Tab ends the paragraph instead of changing its element: the second
    // paragraph is new and empty, hence ": ".
    QTest::newRow("tab after typing in action starts another action")
        << "Action"
        << "He runs.\t" << QStringList{"Action: He runs.", ": "} << "Action";
    // INT. and INT./EXT. both begin with what was typed, yet Tab adds the dash and does not
    // complete a phrase.
    QTest::newRow("tab after typing in a scene heading inserts a dash")
        << "Scene Heading"
        << "int\t" << QStringList{"Scene Heading: INT - "} << "Scene Heading";
    QTest::newRow("return after a character starts dialogue")
        << "Character"
        << "bob\n"
        << QStringList{"Character: BOB", ": "} << "Dialogue";
    // Applying the element has already put "()" in the line with the cursor between them, so
    // "beat" lands inside. If Return split the paragraph at the cursor, the closing parenthesis
    // would move to the next line.
    QTest::newRow("return in a parenthetical steps past the parenthesis")
        << "Parenthetical"
        << "beat\n"
        << QStringList{"Parenthetical: (beat)", ": "} << "Dialogue";
    // The elements follow from the keys: Return after the heading gives Action, Tab on the empty
    // line after the action turns it into Character, Return after the name gives Dialogue, and
    // Return after the speech gives Action again.
    QTest::newRow("a whole scene") << "Scene Heading"
                                   << "ext. road - day\nA car stops.\n\tsam\nHello.\n"
                                   << QStringList{"Scene Heading: EXT. ROAD - DAY", "Action: A car stops.",
                                                  "Character: SAM", "Dialogue: Hello.", ": "}
                                   << "Action";
    // The first Return opens the list at row 0, Scene Heading, whatever element is current. Two
    // steps down reach row 2, Character, and the second Return applies it without adding a
    // paragraph.
    QTest::newRow("down down return in the element list applies character")
        << "Action"
        << "\nvv\n"
        << QStringList{": "} << "Character";
    // Seven steps down from row 0 reach row 7, General Text, which comes after the seven elements.
    QTest::newRow("general text from the element list leaves no element") << "Action"
                                                                          << "\nvvvvvvv\n"
                                                                          << QStringList{": "} << "";
    QTest::newRow("up at the top of the list stays there") << "Action"
                                                           << "\n^^\n"
                                                           << QStringList{": "} << "Scene Heading";
    // One letter is enough to offer INT. as the first phrase. Return fills in the rest and a
    // space, and the paragraph stays the same.
    QTest::newRow("a phrase is completed without a new paragraph")
        << "Scene Heading"
        << "i\n"
        << QStringList{"Scene Heading: INT. "} << "Scene Heading";
    // A single Return does both jobs here: it completes the phrase with its space and then starts
    // the next paragraph.
    QTest::newRow("a phrase that ends the line lets return go on")
        << "Transition"
        << "fv\n"
        << QStringList{"Transition: FADE OUT. ", ": "} << "Transition";
    // With the phrases hidden, Return has its ordinary meaning again and goes on to an Action
    // paragraph.
    QTest::newRow("a key that matches nothing hides the phrases")
        << "Scene Heading"
        << "iz\n"
        << QStringList{"Scene Heading: IZ", ": "} << "Action";
    QTest::newRow("escape hides the phrases") << "Scene Heading"
                                              << "i#\n"
                                              << QStringList{"Scene Heading: I", ": "} << "Action";
    // The letter typed over the element list goes into the text, and the popup changes from
    // elements to the phrases that match it.
    QTest::newRow("typing while the elements show offers phrases")
        << "Scene Heading"
        << "\ne\n"
        << QStringList{"Scene Heading: EXT. "} << "Scene Heading";
    // The element of the same paragraph changes, and the new one brings its pair of parentheses
    // along.
    QTest::newRow("tab in an empty dialogue goes to parenthetical")
        << "Dialogue"
        << "\t" << QStringList{"Parenthetical: ()"} << "Parenthetical";
    QTest::newRow("tab after a character starts a parenthetical")
        << "Character"
        << "ann\tquietly\n"
        << QStringList{"Character: ANN", "Parenthetical: (quietly)", ": "} << "Dialogue";
}

// Key sequences typed into an editor, and the paragraphs and element they leave.
void tst_ScriptKeys::typing()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QStringList, text);
    QFETCH(QString, current);

    ScriptEditor *editor = startIn(start);
    type(editor, keys);
    QCOMPARE(paragraphs(editor->document()), text);
    // The pointer is null while no element is current, which the table writes as an empty name.
    const ScriptElement *element = editor->mode->currentElement();
    QCOMPARE(element ? element->name : QString(), current);
    // The paragraph at the cursor has the current element's indent, or none.
    const QTextBlockFormat format = editor->textCursor().blockFormat();
    // doubleProperty() returns 0.0 for a property that is not set, so a paragraph without the
    // property passes as well as one set to zero.
    QCOMPARE(format.doubleProperty(LeftIndentProperty), element ? element->paragraphLeftIndent() : 0.0);
    QCOMPARE(format.textIndent(), element ? element->paragraphFirstLineIndent() : 0.0);
    // The popup must not keep the focus after it has been used, or further typing would miss the
    // editor.
    QVERIFY(editor->hasFocus());
}

void tst_ScriptKeys::elementList()
{
    ScriptEditor *editor = startIn(QStringLiteral("Action"));
    QListWidget *popup = editor->action->popup();
    QVERIFY(!popup->isVisible());
    type(editor, QStringLiteral("\n"));
    QVERIFY(popup->isVisible());
    QVERIFY(editor->action->popupShowsElements());
    // The names come in the order of the mode's elements, with General Text added at the end for
    // no element.
    QCOMPARE(popupItems(popup), QStringList({"Scene Heading", "Action", "Character", "Parenthetical",
                                             "Dialogue", "Transition", "Shot", "General Text"}));
    QCOMPARE(popup->currentRow(), 0);
    QCOMPARE(popup->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // At least as wide as the longest name in font points and a line of points
    // per element, and large enough to show every name whole.
    const int size =
        popup->font().pointSize() > 0 ? popup->font().pointSize() : QFontInfo(popup->font()).pointSize();
    // The longest names, Scene Heading and Parenthetical, have 13 characters. With a 10 point font
    // the popup must be at least 130 wide and 90 high.
    QVERIFY(popup->width() >= size * 13);
    QVERIFY(popup->height() >= 7 * size + 20);
    QVERIFY(popup->width() >= popup->sizeHintForColumn(0));
    // The scroll bar's range may be settled only once events have been processed, so the check is
    // retried. A maximum of 0 means that no row is cut off.
    QTRY_COMPARE(popup->verticalScrollBar()->maximum(), 0);
    const QRect cursor = editor->cursorRect();
    QCOMPARE(popup->pos(), QPoint(cursor.left(), cursor.top() + 20));
    QVERIFY(editor->hasFocus());

    // Other keys hide it and reach the editor.
    type(editor, QStringLiteral("#"));
    QVERIFY(!popup->isVisible());

    // With no elements, Return on an empty line does nothing at all.
    while (!editor->mode->elements().isEmpty())
        editor->mode->removeElement(editor->mode->elements().first());
    type(editor, QStringLiteral("\n"));
    QVERIFY(!popup->isVisible());
    QCOMPARE(editor->document()->blockCount(), 1);
}

void tst_ScriptKeys::completionList()
{
    ScriptEditor *editor = startIn(QStringLiteral("Scene Heading"));
    QListWidget *popup = editor->action->popup();
    type(editor, QStringLiteral("i"));
    QVERIFY(popup->isVisible());
    QVERIFY(!editor->action->popupShowsElements());
    QCOMPARE(popupItems(popup), QStringList({"INT.", "INT./EXT.", "I/E."}));
    // The height is 12 pixels a phrase plus 20, so three phrases make 56.
    QCOMPARE(popup->size(), QSize(100, 3 * 12 + 20));
    QCOMPARE(editor->toPlainText(), QStringLiteral("I"));

    // Nine phrases: 128 pixels high; ten or more: 60.
    ScriptElement *action = editor->mode->elements().at(1);
    for (int i = 0; i < 9; ++i)
        action->addCompletion(QStringLiteral("WALK %1").arg(i));
    setText(editor, QString());
    // setText() has dropped the formats and the last element applied was Scene Heading, so Action
    // is applied to have its phrases offered.
    editor->action->applyElement(QStringLiteral("Action"));
    type(editor, QStringLiteral("w"));
    QCOMPARE(popup->count(), 9);
    // Nine phrases still follow the rule of 12 pixels each plus 20: 108 + 20 = 128.
    QCOMPARE(popup->height(), 128);
    action->addCompletion(QStringLiteral("WALK 9"));
    // The phrase was added while the popup was open; the next key matches "wa" afresh and finds
    // all ten.
    type(editor, QStringLiteral("a"));
    QCOMPARE(popup->count(), 10);
    // The rule for shorter lists would give 140 here, but from ten phrases on the height is fixed.
    QCOMPARE(popup->height(), 60);
    // Lower-case typing keeps its case; the completion adds the rest.
    type(editor, QStringLiteral("vvv\n"));
    // Three steps down select WALK 3. The two letters already typed stay as they are, and "LK 3"
    // and a space are added after them.
    QCOMPARE(editor->toPlainText(), QStringLiteral("waLK 3 "));
}

void tst_ScriptKeys::applyingFormats()
{
    ScriptEditor *editor = startIn(QString());
    editor->action->applyElement(QStringLiteral("Shot"));
    QTextBlockFormat format = editor->textCursor().blockFormat();
    QCOMPARE(format.tabPositions().size(), 1);
    QCOMPARE(format.tabPositions().first().position, 37.0);
    QCOMPARE(format.tabPositions().first().type, QTextOption::LeftTab);
    // The spacing is counted in lines of the element's font size: at 12 points, two lines above
    // make 24 and one below makes 12.
    QCOMPARE(format.topMargin(), 24.0);
    QCOMPARE(format.bottomMargin(), 12.0);
    QCOMPARE(int(format.alignment()), int(Qt::AlignLeft));
    QCOMPARE(editor->currentCharFormat().font().family(), QStringLiteral("Courier"));
    QCOMPARE(editor->currentCharFormat().fontPointSize(), 12.0);
    QCOMPARE(editor->currentCharFormat().stringProperty(ScriptElementProperty), QStringLiteral("Shot"));

    editor->action->applyElement(QStringLiteral("Dialogue"));
    format = editor->textCursor().blockFormat();
    // Dialogue has no tab stops, so the one that Shot left in this same paragraph must be taken
    // away.
    QVERIFY(format.tabPositions().isEmpty());
    // 1.5 inches, in points, for the file and compile, and as the margin the
    // editor lays every line out by; the first line starts there too.
    QCOMPARE(format.doubleProperty(LeftIndentProperty), 108.0);
    // An inch is 72 points, so 1.5 inches make 108.
    QCOMPARE(format.leftMargin(), 108.0);
    QCOMPARE(format.textIndent(), 0.0);
    QCOMPARE(format.topMargin(), 0.0);

    // A selection over two paragraphs: both take the paragraph format, the
    // selected text the element's font.
    setText(editor, QStringLiteral("one\ntwo"));
    QTextCursor cursor(editor->document());
    // A new cursor stands at position 0 and its anchor stays there, so this selects both
    // paragraphs.
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
    editor->action->applyElement(QStringLiteral("Transition"));
    QCOMPARE(paragraphs(editor->document()), QStringList({"Transition: one", "Transition: two"}));
    // 4.5 inches at 72 points each.
    QCOMPARE(editor->document()->begin().blockFormat().doubleProperty(LeftIndentProperty), 324.0);
    QCOMPARE(editor->document()->begin().blockFormat().textIndent(), 0.0);

    // The element's size decides the spacing.
    ScriptElement *scene = editor->mode->elements().first();
    // This changes the shared element itself; the paragraph follows when the element is next
    // applied.
    scene->font.setPointSize(20);
    scene->alignment = Qt::AlignJustify;
    setText(editor, QString());
    editor->action->applyElement(QStringLiteral("Scene Heading"));
    format = editor->textCursor().blockFormat();
    // The same two lines above and one below as for Shot, now at 20 points: 40 and 20.
    QCOMPARE(format.topMargin(), 40.0);
    QCOMPARE(format.bottomMargin(), 20.0);
    QCOMPARE(int(format.alignment()), int(Qt::AlignJustify));

    // The mode's update applies the current element again.
    setText(editor, QString());
    editor->mode->setCurrentElement(QStringLiteral("Character"));
    editor->mode->forceUpdate();
    QCOMPARE(editor->textCursor().blockFormat().doubleProperty(LeftIndentProperty), 180.0);

    // A first line of its own starts that far from the page's edge, as the
    // left indent does: the paragraph holds the difference.
    ScriptElement *character = editor->mode->elements().at(2);
    character->firstLineIndent = scriptInchesToIndent(3);
    editor->mode->forceUpdate();
    // Three inches from the page's edge are 216 points. The left indent already covers 180 of
    // them, so the text indent is 216 - 180 = 36.
    QCOMPARE(editor->textCursor().blockFormat().doubleProperty(LeftIndentProperty), 180.0);
    QCOMPARE(editor->textCursor().blockFormat().textIndent(), 36.0);
}

// Choosing an element for selected text gives every run the element's font
// and mark, and leaves each run what it was besides.
void tst_ScriptKeys::selectionKeepsEachRunsNature()
{
    ScriptEditor *editor = startIn(QString());
    QTextCursor cursor(editor->document());
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Anna "), bold);
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("12"));
    cursor.insertText(QStringLiteral("Kitchen"), link);
    cursor.insertBlock();
    // The plain format is given explicitly because the new paragraph would otherwise go on with
    // the link's format.
    cursor.insertText(QStringLiteral("says "), QTextCharFormat());
    QTextCharFormat comment;
    comment.setProperty(AnnotationProperty, true);
    cursor.insertText(QStringLiteral("check this"), comment);
    // The anchor stays at the end and the cursor goes to the start, so the selection covers both
    // paragraphs and runs backwards.
    cursor.setPosition(0, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);

    editor->action->applyElement(QStringLiteral("Dialogue"));
    struct Run
    {
        QString text;
        bool link;
        bool comment;
    };
    const QList<Run> expected{{QStringLiteral("Anna "), false, false},
                              {QStringLiteral("Kitchen"), true, false},
                              {QStringLiteral("says "), false, false},
                              {QStringLiteral("check this"), false, true}};
    // A fragment is a stretch of text with one character format. Neighbours that differ in link or
    // comment stay apart, so four runs are expected, two in each paragraph.
    QList<Run> runs;
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
        QCOMPARE(block.blockFormat().doubleProperty(LeftIndentProperty), 108.0);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            QCOMPARE(format.stringProperty(ScriptElementProperty), QStringLiteral("Dialogue"));
            QCOMPARE(format.fontFamily(), QStringLiteral("Courier"));
            QCOMPARE(format.fontPointSize(), 12.0);
            runs.append({it.fragment().text(), format.isAnchor(), format.boolProperty(AnnotationProperty)});
            if (format.isAnchor())
                QCOMPARE(format.anchorHref(), QStringLiteral("12"));
        }
    }
    // The sizes are compared first, since a failed check leaves the function before the loop can
    // index past the end of the shorter list.
    QCOMPARE(runs.size(), expected.size());
    for (int i = 0; i < runs.size(); ++i) {
        QCOMPARE(runs.at(i).text, expected.at(i).text);
        QCOMPARE(runs.at(i).link, expected.at(i).link);
        QCOMPARE(runs.at(i).comment, expected.at(i).comment);
    }
}

void tst_ScriptKeys::generalTextKeepsOtherFormats()
{
    ScriptEditor *editor = startIn(QStringLiteral("Dialogue"));
    QTextCursor cursor = editor->textCursor();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // A format passed to insertText() replaces the one at the cursor, so the element's mark has to
    // be set again for the run to count as Dialogue.
    bold.setProperty(ScriptElementProperty, QStringLiteral("Dialogue"));
    cursor.insertText(QStringLiteral("bold "), bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    italic.setProperty(ScriptElementProperty, QStringLiteral("Dialogue"));
    cursor.insertText(QStringLiteral("italic"), italic);
    // setBlockFormat() replaces the whole format, so the tab stop is added to a copy that still
    // has Dialogue's indents.
    QTextBlockFormat tabbed = cursor.blockFormat();
    tabbed.setTabPositions({QTextOption::Tab(50, QTextOption::LeftTab)});
    cursor.setBlockFormat(tabbed);
    cursor.select(QTextCursor::BlockUnderCursor);
    editor->setTextCursor(cursor);

    editor->action->applyElement(QStringLiteral("General Text"));
    QVERIFY(!editor->mode->currentElement());
    const QTextBlock block = editor->document()->begin();
    QTextBlock::iterator it = block.begin();
    QCOMPARE(it.fragment().text(), QStringLiteral("bold "));
    QCOMPARE(it.fragment().charFormat().fontWeight(), int(QFont::Bold));
    // The property itself must be gone; an empty name left in it would fail here.
    QVERIFY(!it.fragment().charFormat().hasProperty(ScriptElementProperty));
    ++it;
    QCOMPARE(it.fragment().text(), QStringLiteral("italic"));
    QVERIFY(it.fragment().charFormat().fontItalic());
    QVERIFY(!it.fragment().charFormat().hasProperty(ScriptElementProperty));
    const QTextBlockFormat format = block.blockFormat();
    // Dialogue's indent of 108 points has been undone.
    QCOMPARE(format.doubleProperty(LeftIndentProperty), 0.0);
    QCOMPARE(format.doubleProperty(RightIndentProperty), 0.0);
    QCOMPARE(format.textIndent(), 0.0);
    QCOMPARE(format.topMargin(), 0.0);
    QCOMPARE(format.bottomMargin(), 0.0);
    // Its tab stops stay.
    QCOMPARE(format.tabPositions().size(), 1);
}

void tst_ScriptKeys::parentheses()
{
    ScriptEditor *editor = startIn(QStringLiteral("Parenthetical"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("()"));
    // Between the two parentheses, where the typed text belongs.
    QCOMPARE(editor->textCursor().position(), 1);
    // Only its parentheses: the line counts as empty, and Return offers the elements.
    QVERIFY(editor->action->isLineEmpty());
    type(editor, QStringLiteral("\n"));
    QVERIFY(editor->action->popupShowsElements());
    type(editor, QStringLiteral("#"));

    // A paragraph that has its parenthesis gets no second pair.
    setText(editor, QStringLiteral("(softly"));
    editor->moveCursor(QTextCursor::End);
    editor->action->applyElement(QStringLiteral("Parenthetical"));
    // An opening parenthesis is enough for the paragraph to count as having its own; the missing
    // closing one is not added.
    QCOMPARE(editor->toPlainText(), QStringLiteral("(softly"));
    QVERIFY(!editor->action->isLineEmpty());
}

void tst_ScriptKeys::parenthesesKeepTheSelection_data()
{
    QTest::addColumn<QString>("text");
    // These are document positions, "from" for the anchor and "to" for the cursor, and the break
    // between paragraphs counts as one. In "first line\nsecond line" position 6 is the start of
    // "line", the second paragraph starts at 11, and 17 is the end of "second".
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("selected");

    // The footer's element box applies the element to whatever is selected.
    QTest::newRow("across two paragraphs: both kept apart, no parentheses")
        << "first line\nsecond line" << 6 << 17 << "first line\nsecond line"
        << QString("line") + QChar(QChar::ParagraphSeparator) + "second";
    QTest::newRow("a whole paragraph: put in parentheses")
        << "quietly" << 0 << 7 << "(quietly)" << "quietly";
    QTest::newRow("a word inside a paragraph: put in parentheses")
        << "very quietly now" << 5 << 12 << "very (quietly) now" << "quietly";
    // The cursor stands before the anchor, and the parentheses must still go around the text in
    // the right order.
    QTest::newRow("backwards selection")
        << "quietly" << 7 << 0 << "(quietly)" << "quietly";
    QTest::newRow("a paragraph with its parenthesis already")
        << "(softly" << 1 << 7 << "(softly" << "softly";
}

void tst_ScriptKeys::parenthesesKeepTheSelection()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    QFETCH(QString, selected);

    ScriptEditor *editor = startIn(QString());
    setText(editor, text);
    QTextCursor cursor(editor->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);

    editor->action->applyElement(QStringLiteral("Parenthetical"));
    QCOMPARE(editor->toPlainText(), expected);
    // The selection moves along with its text and leaves the new parentheses out: "quietly" at 0
    // to 7 is at 1 to 8 in "(quietly)".
    QCOMPARE(editor->textCursor().selectedText(), selected);
    // The selected text carries the element.
    QTextCursor inside(editor->document());
    // charFormat() describes the character before the cursor, so one step past the start reads the
    // first selected character.
    inside.setPosition(editor->textCursor().selectionStart() + 1);
    QCOMPARE(inside.charFormat().stringProperty(ScriptElementProperty), QStringLiteral("Parenthetical"));
}

// While no element is current the editor takes every key, except Return on an
// empty line, which offers the elements.
void tst_ScriptKeys::keysWithoutElement()
{
    ScriptEditor *editor = startIn(QString());
    QVERIFY(!editor->mode->currentElement());
    type(editor, QStringLiteral("ab\tc\n"));
    // The tab is typed, and ends the sentence's first word as a space would.
    QCOMPARE(editor->toPlainText(), QStringLiteral("Ab\tc\n"));
    // The Return just typed ended a line with text, so it only started a paragraph. The next one
    // comes on that empty line and opens the list.
    QVERIFY(!editor->action->popup()->isVisible());
    type(editor, QStringLiteral("\n"));
    QVERIFY(editor->action->popupShowsElements());

    // Control keys reach the editor in an element too.
    setText(editor, QString());
    // The list opened by the Return above is put away before the next part starts.
    editor->action->popup()->hide();
    editor->action->applyElement(QStringLiteral("Scene Heading"));
    type(editor, QStringLiteral("int"));
    // Select all shows that the key arrived: the whole line is selected, and no letter is typed in
    // its place.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(editor->textCursor().selectedText(), QStringLiteral("INT"));
}

// Switching script mode off leaves the paragraph at the cursor as it is.
void tst_ScriptKeys::switchingOffAppliesNothing()
{
    ScriptEditor *editor = startIn(QStringLiteral("Character"));
    setText(editor, QStringLiteral("Plain text."));
    editor->mode->setEnabled(false);
    QCOMPARE(editor->textCursor().blockFormat().textIndent(), 0.0);
    // Nothing before the colon means that the run has no element mark, although Character had been
    // applied before the text was replaced.
    QCOMPARE(paragraphs(editor->document()), QStringList({": Plain text."}));
}

// The macro supplies main() with a QApplication, which widgets need. The moc output is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_ScriptKeys)
#include "tst_scriptkeys.moc"
