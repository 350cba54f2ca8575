// The format action set: its actions, how it follows the editor it is bound
// to and drives it, its list, colour and script menus and its font combos.
#include "../editor/editorproject.h"
#include "folcolordialog.h"
#include "folfocusaction.h"
#include "folfontdialog.h"
#include "folformatactions.h"
#include "folscriptmode.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "rtfdocumentwriter.h"

#include <QActionGroup>
#include <QBuffer>
#include <QComboBox>
#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextList>

#include <algorithm>
#include <memory>

// Lets a QVariant carry the list style, which listStyleMenu() needs to read the argument its
// signal spy recorded.
Q_DECLARE_METATYPE(QTextListFormat::Style)

class tst_FormatActions : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order of declaration. initTestCase() runs once before
    // them, cleanup() after each test function and after each of its data rows, and a slot ending
    // in _data fills the table for the test of the same name.
    void initTestCase();
    void cleanup();
    void everyActionIsMade_data();
    void everyActionIsMade();
    void anUnboundSetActsOnNothing();
    void bindingMirrorsWithoutApplying();
    void mirroring_data();
    void mirroring();
    void mirroringFollowsTheCursorAfterTheSetsOwnChanges();
    void actionsDriveTheBoundEditorOnly();
    void anEditorDestroyedWhileBoundIsForgotten();
    void splittingWantsABoundEditor();
    void listStyleMenu_data();
    void listStyleMenu();
    void scriptModeStoresTheItemsTextMode();
    void focusActionsFollowTheFocusWidget();
    void colourMenus();
    void highlightAndPenColours();
    void noneRemovesTheHighlight();
    void colourAndFontDialogs();
    void fontCombosFollowTheFormat();
    void fontCombosDriveTheEditor();
    void destroyedCombosAreForgotten();

private:
    // A free document in an editor, its text selected from start to end.
    struct Editor
    {
        // Declared before the editor that shows it: members are destroyed in reverse order, so the
        // editor goes first and never points to a dead document.
        FOLTextDocument document;
        FOLTextEdit edit;
        // The ranges used in the tests count on this default text: "Hello" is 0 to 5, "world" 6 to
        // 11 and "again" 12 to 17, which is also the end of the document.
        explicit Editor(const QString &text = QStringLiteral("Hello world again"))
        {
            document.setPlainText(text);
            edit.setTextDocument(&document);
        }
        // Leaves the anchor at start and the cursor at end. With both equal there is no selection,
        // which is how the tests just move the cursor.
        void select(int start, int end)
        {
            QTextCursor cursor(&document);
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            edit.setTextCursor(cursor);
        }
        // Formats through a cursor of its own, so the editor's cursor and selection stay where
        // they are. Merging changes only the properties set in the given format and keeps the
        // others.
        void format(int start, int end, const QTextCharFormat &format)
        {
            QTextCursor cursor(&document);
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
        // A cursor reports the format of the character before it, so formatAt(3) reads the
        // character at index 2. After formatting 6 to 11, position 6 still reads the plain space
        // and position 7 is the first to read the new format.
        QTextCharFormat formatAt(int position)
        {
            QTextCursor cursor(&document);
            cursor.setPosition(position);
            return cursor.charFormat();
        }
    };

    // Lists the entries in menu order, with "---" for a separator, so that one comparison covers
    // texts, order and grouping.
    static QStringList menuTexts(const QMenu *menu)
    {
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
        return texts;
    }
    // Finds the first entry whose text matches exactly, or null. Most callers use the result
    // unchecked, so the text they pass has to exist in the menu.
    static QAction *entry(const QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
    // Allows a difference of 2 in each of red, green and blue, for colours read back from a drawn
    // icon. Alpha is not compared.
    static bool near(const QColor &actual, const QColor &expected)
    {
        return qAbs(actual.red() - expected.red()) <= 2 && qAbs(actual.green() - expected.green()) <= 2 &&
               qAbs(actual.blue() - expected.blue()) <= 2;
    }
    // Renders the icon at 18 by 18 and reads one pixel: the middle column, but row 16 of 0 to 17,
    // so close to the bottom edge. The colour of the swatch has to cover that spot for the
    // comparison to hold.
    static QColor swatchCentre(const QAction *action)
    {
        return action->icon().pixmap(18, 18).toImage().pixelColor(9, 16);
    }
};

// The type has to be registered by the time a spy is put on createListStyle, since QSignalSpy
// looks up the argument types of its signal by their registered names.
void tst_FormatActions::initTestCase()
{
    qRegisterMetaType<QTextListFormat::Style>();
}

// Answers stay installed beyond the test that sets them, and some capture that test's local
// variables by reference. Clearing them here keeps a later test from calling into variables that
// are gone.
void tst_FormatActions::cleanup()
{
    FOLColorDialog::setAnswer({});
    FOLFontDialog::setAnswer({});
}

void tst_FormatActions::everyActionIsMade_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("hasIcon");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");

    // An action without a shortcut returns an empty sequence, which compares equal to this one.
    const QKeySequence none;
    // The name serves twice: as the title of the data row and as the object name by which the test
    // finds the action. The last parameter is the checked state of a new set, off unless given.
    auto row = [](const char *name, const char *text, const QKeySequence &shortcut, bool icon, bool checkable,
                  bool checked = false) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(text) << shortcut << icon
                            << checkable << checked;
    };
    row("annotationAction", "&Annotation", none, true, true);
    row("footnoteAction", "&Footnote", none, true, true);
    row("boldAction", "&Bold", QKeySequence::Bold, true, true);
    row("italicAction", "&Italic", QKeySequence::Italic, true, true);
    row("underlineAction", "&Underlined", QKeySequence::Underline, true, true);
    row("outlineAction", "Outlined", none, false, true);
    row("strikeThroughAction", "Struck &Through", none, true, true);
    row("biggerAction", "Bigger", none, true, false);
    row("smallerAction", "Smaller", none, true, false);
    row("superscriptAction", "Superscript", none, true, true);
    row("subscriptAction", "Subscript", none, true, true);
    row("scriptModeAction", "Script mode - Screenplay", QKeySequence(QStringLiteral("Ctrl+M")), true, true);
    row("scriptSettingsAction", "Script Settings", none, false, false);
    row("elementsMenuAction", "Show Script Elements Menu", QKeySequence(QStringLiteral("Ctrl+Shift+M")),
        false, false);
    row("alignLeftAction", "Align Left", none, true, true);
    row("alignCenterAction", "Align Center", none, true, true);
    row("justifyAction", "Justify", none, true, true);
    row("alignRightAction", "Align Right", none, true, true);
    row("undoAction", "&Undo", QKeySequence::Undo, false, false);
    row("redoAction", "&Redo", QKeySequence::Redo, false, false);
    row("cutAction", "Cu&t", QKeySequence::Cut, true, false);
    row("copyAction", "&Copy", QKeySequence::Copy, false, false);
    row("pasteAction", "&Paste", QKeySequence::Paste, true, false);
    row("copyStyleAction", "Copy Style", QKeySequence(QStringLiteral("Ctrl+Shift+C")), true, false);
    row("pasteStyleAction", "Paste Style", QKeySequence(QStringLiteral("Ctrl+Shift+V")), true, false);
    row("copyWithoutAnnotationsAction", "Copy without Annotations or Footnotes", none, false, false);
    row("pasteAndMatchStyleAction", "Paste and Match Style", QKeySequence(QStringLiteral("Ctrl+Alt+V")),
        false, false);
    row("selectAllAction", "Select All", QKeySequence::SelectAll, false, false);
    row("tableAction", "Table...", none, true, false);
    row("listAction", "List...", none, true, false);
    row("invisiblesAction", "Show Invisibles", none, true, true);
    // The one action that starts out checked; bindingMirrorsWithoutApplying() uses an editor with
    // the opposite state to see it change.
    row("ghostNotesAction", "Ghost Notes Mode", none, false, true, true);
    row("splitAtSelectionAction", "Split at Selection", none, false, false);
    row("splitWithTitleAction", "Split with Selection as Title", none, false, false);
    row("penColorAction", "Colors", none, true, false);
    row("highlightAction", "Highlight", none, true, false);
    row("fontAction", "Font", none, true, false);
}

void tst_FormatActions::everyActionIsMade()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, hasIcon);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);

    // A set without parent and with no editor bound, so the values compared are those the actions
    // are made with.
    FOLFormatActions actions(nullptr);
    // The search goes by object name through all descendants. A size of 1 rules out both a missing
    // action and two actions sharing a name.
    const QList<QAction *> all = actions.findChildren<QAction *>(name);
    QCOMPARE(all.size(), 1);
    QAction *action = all.first();
    QCOMPARE(action->text(), text);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(!action->icon().isNull(), hasIcon);
    QCOMPARE(action->isCheckable(), checkable);
    QCOMPARE(action->isChecked(), checked);

    // Each accessor hands out its own action.
    const QList<QAction *> accessors = {actions.annotationAction(),
                                        actions.footnoteAction(),
                                        actions.boldAction(),
                                        actions.italicAction(),
                                        actions.underlineAction(),
                                        actions.outlineAction(),
                                        actions.strikeThroughAction(),
                                        actions.biggerAction(),
                                        actions.smallerAction(),
                                        actions.superscriptAction(),
                                        actions.subscriptAction(),
                                        actions.undoAction(),
                                        actions.redoAction(),
                                        actions.cutAction(),
                                        actions.copyAction(),
                                        actions.pasteAction(),
                                        actions.copyStyleAction(),
                                        actions.copyWithoutAnnotationsAction(),
                                        actions.pasteStyleAction(),
                                        actions.pasteAndMatchStyleAction(),
                                        actions.selectAllAction(),
                                        actions.alignLeftAction(),
                                        actions.alignCenterAction(),
                                        actions.justifyAction(),
                                        actions.alignRightAction(),
                                        actions.fontAction(),
                                        actions.highlightAction(),
                                        actions.penColorAction(),
                                        actions.tableAction(),
                                        actions.listAction(),
                                        actions.invisiblesAction(),
                                        actions.ghostNotesAction(),
                                        actions.splitAtSelectionAction(),
                                        actions.splitWithTitleAction(),
                                        actions.scriptModeAction(),
                                        actions.scriptSettingsAction(),
                                        actions.elementsMenuAction()};
    // The table has 37 rows as well, each with its own name. As every row finds its action exactly
    // once in this list, accessors and named actions match one to one, and an accessor returning a
    // neighbour's action would fail a row.
    QCOMPARE(accessors.size(), 37);
    QCOMPARE(accessors.count(action), 1);
}

// Without an editor the script actions are disabled, while the format actions stay enabled and
// simply have no effect.
void tst_FormatActions::anUnboundSetActsOnNothing()
{
    FOLFormatActions actions(nullptr);
    QVERIFY(!actions.textEdit());
    QVERIFY(!actions.scriptModeAction()->isEnabled());
    QVERIFY(!actions.scriptSettingsAction()->isEnabled());
    QVERIFY(!actions.elementsMenuAction()->isEnabled());
    QVERIFY(actions.boldAction()->isEnabled());
    QVERIFY(!actions.copyAction()->isEnabled());
    // The order counts too: mirroring() collects the checked actions in this order and compares
    // the names as a list.
    QCOMPARE(
        actions.mirroredActions(),
        (QList<QAction *>{actions.annotationAction(), actions.footnoteAction(), actions.boldAction(),
                          actions.italicAction(), actions.underlineAction(), actions.outlineAction(),
                          actions.strikeThroughAction(), actions.superscriptAction(),
                          actions.subscriptAction(), actions.alignLeftAction(), actions.alignCenterAction(),
                          actions.justifyAction(), actions.alignRightAction()}));

    // Triggering changes nothing anywhere and does not crash.
    FOLColorDialog::setAnswer(
        [](const QColor &, QWidget *, const QString &, auto) { return QColor(Qt::red); });
    // This editor is never handed to the set. Its selected "Hello" would show it if an action
    // reached some editor other than a bound one.
    Editor editor;
    editor.select(0, 5);
    // Left out are the actions that open a menu, the script settings and the font action, for
    // which no dialog answer is installed here.
    for (QAction *action : actions.findChildren<QAction *>())
        if (!action->menu() && action != actions.fontAction() && action != actions.scriptSettingsAction())
            action->trigger();
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("Hello world again"));
    // Looks for the property itself: a weight written as normal would also count as a change.
    QVERIFY(!editor.formatAt(3).hasProperty(QTextFormat::FontWeight));
}

void tst_FormatActions::bindingMirrorsWithoutApplying()
{
    // "world" is bold italic and the cursor stands behind its first letter. Invisibles are on and
    // ghost mode is off, each the opposite of what a new set shows, so the actions have to take
    // over the editor's state and must not push their own onto it.
    Editor editor;
    QTextCharFormat boldItalic;
    boldItalic.setFontWeight(QFont::Bold);
    boldItalic.setFontItalic(true);
    editor.format(6, 11, boldItalic);
    editor.edit.showInvisibles(true);
    editor.edit.setGhostMode(false);
    editor.select(7, 7);
    // Preparing the text has modified the document and filled the undo stack. Clearing the flag
    // and noting the steps here gives a baseline, so that any edit caused by binding shows.
    editor.document.setModified(false);
    const int undoSteps = editor.document.availableUndoSteps();

    FOLFormatActions actions(nullptr);
    actions.setTextEdit(&editor.edit);
    QCOMPARE(actions.textEdit(), &editor.edit);
    QVERIFY(actions.boldAction()->isChecked());
    QVERIFY(actions.italicAction()->isChecked());
    QVERIFY(!actions.underlineAction()->isChecked());
    QVERIFY(actions.invisiblesAction()->isChecked());
    QVERIFY(!actions.ghostNotesAction()->isChecked());
    QVERIFY(actions.scriptModeAction()->isEnabled());
    QVERIFY(actions.scriptSettingsAction()->isEnabled());
    QVERIFY(actions.elementsMenuAction()->isEnabled());
    // Nothing was applied to the editor again.
    QVERIFY(!editor.document.isModified());
    // A format merged again with equal values might be hard to see in the text, but an added undo
    // step would give it away.
    QCOMPARE(editor.document.availableUndoSteps(), undoSteps);
    QVERIFY(editor.edit.showsInvisibles());
    QVERIFY(!editor.edit.ghostMode());

    // The cursor moves into plain text: the checks follow.
    editor.select(2, 2);
    QVERIFY(!actions.boldAction()->isChecked());
    QVERIFY(!actions.italicAction()->isChecked());

    // Binding the same editor again does nothing.
    editor.select(7, 7);
    // With its signals blocked the action can be unchecked without the editor hearing of it. It
    // now disagrees with the bold text at the cursor, and staying unchecked after the second
    // setTextEdit() proves that the call returned without mirroring again.
    actions.boldAction()->blockSignals(true);
    actions.boldAction()->setChecked(false);
    actions.boldAction()->blockSignals(false);
    actions.setTextEdit(&editor.edit);
    QVERIFY(!actions.boldAction()->isChecked());

    // Unbinding unchecks what mirrors the format and disables the script actions.
    actions.setTextEdit(&editor.edit);
    // Position 6 reads the plain space and position 7 the bold "w", so the move changes the
    // current format and the action is brought back in step with the text.
    editor.select(6, 6);
    editor.select(7, 7);
    QVERIFY(actions.boldAction()->isChecked());
    actions.setTextEdit(nullptr);
    QVERIFY(!actions.textEdit());
    // The actions are unchecked on unbinding although the cursor still stands in bold italic text.
    for (QAction *action : actions.mirroredActions())
        QVERIFY2(!action->isChecked(), qPrintable(action->objectName()));
    QVERIFY(!actions.scriptModeAction()->isEnabled());
    QVERIFY(!actions.scriptSettingsAction()->isEnabled());
    QVERIFY(!actions.elementsMenuAction()->isEnabled());
    // Unchecking them was display only: the text that was bold before is still bold.
    QCOMPARE(editor.formatAt(8).fontWeight(), int(QFont::Bold));
}

// Each row gives a character format, a paragraph alignment and the names of all mirrored actions
// that should then be checked. Nearly every row names an alignment besides the character actions,
// because some alignment action is checked in each case.
void tst_FormatActions::mirroring_data()
{
    // QTextFormat is a type that QVariant knows by itself, so a column can hold it without a
    // declaration; the test turns it back with toCharFormat().
    QTest::addColumn<QTextFormat>("stored");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QStringList>("checked");

    QTextCharFormat plain;
    auto weight = [](int value) {
        QTextCharFormat format;
        format.setFontWeight(value);
        return format;
    };
    QTextCharFormat annotation;
    annotation.setProperty(AnnotationProperty, true);
    QTextCharFormat footnote;
    footnote.setProperty(FootnoteProperty, true);
    QTextCharFormat decorated;
    decorated.setFontUnderline(true);
    decorated.setFontStrikeOut(true);
    decorated.setTextOutline(QPen(Qt::black));
    QTextCharFormat superscript;
    superscript.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    QTextCharFormat subscript;
    subscript.setVerticalAlignment(QTextCharFormat::AlignSubScript);

    QTest::newRow("plain, left") << QTextFormat(plain) << int(Qt::AlignLeft)
                                 << QStringList{"alignLeftAction"};
    QTest::newRow("bold 75") << QTextFormat(weight(QFont::Bold)) << int(Qt::AlignLeft)
                             << QStringList{"boldAction", "alignLeftAction"};
    // The bold action wants exactly the weight 75. Both the lighter 63 and the heavier 87 leave it
    // unchecked, so a test for "at least bold" would fail the next row.
    QTest::newRow("semi-bold 63 is not bold")
        << QTextFormat(weight(QFont::DemiBold)) << int(Qt::AlignLeft) << QStringList{"alignLeftAction"};
    QTest::newRow("black 87 is not bold")
        << QTextFormat(weight(QFont::Black)) << int(Qt::AlignLeft) << QStringList{"alignLeftAction"};
    QTest::newRow("annotation") << QTextFormat(annotation) << int(Qt::AlignLeft)
                                << QStringList{"annotationAction", "alignLeftAction"};
    QTest::newRow("footnote") << QTextFormat(footnote) << int(Qt::AlignLeft)
                              << QStringList{"footnoteAction", "alignLeftAction"};
    // The names follow the order of mirroredActions(), where outline comes before strike-through,
    // not the order in which the format was set up above.
    QTest::newRow("underlined, struck, outlined")
        << QTextFormat(decorated) << int(Qt::AlignLeft)
        << QStringList{"underlineAction", "outlineAction", "strikeThroughAction", "alignLeftAction"};
    QTest::newRow("superscript") << QTextFormat(superscript) << int(Qt::AlignLeft)
                                 << QStringList{"superscriptAction", "alignLeftAction"};
    QTest::newRow("subscript") << QTextFormat(subscript) << int(Qt::AlignLeft)
                               << QStringList{"subscriptAction", "alignLeftAction"};
    // Qt::AlignCenter joins the horizontal centre, 4, with the vertical centre, 128, which makes
    // 132. The last row uses the horizontal part alone and gets a different result.
    QTest::newRow("centred (132)") << QTextFormat(plain) << int(Qt::AlignCenter)
                                   << QStringList{"alignCenterAction"};
    QTest::newRow("justified") << QTextFormat(plain) << int(Qt::AlignJustify) << QStringList{"justifyAction"};
    QTest::newRow("right") << QTextFormat(plain) << int(Qt::AlignRight) << QStringList{"alignRightAction"};
    // A bare horizontal centre matches no action: the right alignment of the
    // paragraph before stays checked.
    QTest::newRow("bare horizontal centre (4) keeps the checks")
        << QTextFormat(plain) << int(Qt::AlignHCenter) << QStringList{"alignRightAction"};
}

// Binds with the cursor in a right-aligned paragraph, then moves it into the paragraph of the data
// row. The checks must come from following the cursor, not only from binding.
void tst_FormatActions::mirroring()
{
    QFETCH(QTextFormat, stored);
    const QTextCharFormat format = stored.toCharFormat();
    QFETCH(int, alignment);
    QFETCH(QStringList, checked);

    Editor editor(QStringLiteral("Right aligned\nThe paragraph shown"));
    QTextCursor first(&editor.document);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    first.setBlockFormat(right);
    // The first paragraph has 13 characters and a separator, so the second starts at 14.
    const int second = editor.document.findBlockByNumber(1).position();
    QTextCursor cursor(&editor.document);
    cursor.setPosition(second);
    QTextBlockFormat block;
    block.setAlignment(Qt::Alignment(alignment));
    cursor.setBlockFormat(block);
    // Formats 14 to 19, the characters "The p". The cursor is later put at 16, which reads the "h"
    // inside this range.
    editor.format(second, second + 5, format);
    editor.select(1, 1);

    FOLFormatActions actions(nullptr);
    actions.setTextEdit(&editor.edit);
    // Makes sure of the starting point: right is checked before the move, which the row with the
    // bare horizontal centre expects to find unchanged.
    QVERIFY(actions.alignRightAction()->isChecked());
    editor.select(second + 2, second + 2);

    QStringList shown;
    for (QAction *action : actions.mirroredActions())
        if (action->isChecked())
            shown << action->objectName();
    // The whole list is compared, so an action left checked from the first paragraph fails the row
    // just as a missing one does.
    QCOMPARE(shown, checked);
    // Mirroring never reached the document.
    QCOMPARE(editor.formatAt(second + 6).fontWeight(), int(QFont::Normal));
}

void tst_FormatActions::mirroringFollowsTheCursorAfterTheSetsOwnChanges()
{
    // "world" selected backwards, as Shift+Ctrl+Left does: the editor's
    // current format is the plain one before the selection, so making the
    // selection bold announces no new format; moving on into plain text
    // announces none either.
    Editor editor;
    FOLFormatActions actions(nullptr);
    actions.setTextEdit(&editor.edit);
    // Made without a parent, so nothing else would delete it. The owner below is declared after
    // the set and so destroys the combo box while the set still exists.
    QComboBox *style = actions.fontStyleCombo(nullptr);
    std::unique_ptr<QComboBox> owner(style);
    QTextCursor cursor(&editor.document);
    // The anchor goes to 11 and the cursor to 6. The current format is read in front of the
    // cursor, from the space at index 5, and stays plain when "world" turns bold.
    cursor.setPosition(11);
    cursor.setPosition(6, QTextCursor::KeepAnchor);
    editor.edit.setTextCursor(cursor);
    actions.boldAction()->trigger();
    QCOMPARE(editor.formatAt(8).fontWeight(), int(QFont::Bold));

    // Here the text is plain and the action was checked by its own trigger. It has to be unchecked
    // although the editor's current format was plain before and after.
    editor.select(2, 2);
    QVERIFY(!actions.boldAction()->isChecked());
    QCOMPARE(style->currentText(), QStringLiteral("Regular"));
    editor.select(9, 9);
    QVERIFY(actions.boldAction()->isChecked());
    QCOMPARE(style->currentText(), QStringLiteral("Bold"));
    // Typing on in the same format keeps what is shown.
    editor.edit.insertPlainText(QStringLiteral("x"));
    QVERIFY(actions.boldAction()->isChecked());
    QCOMPARE(editor.formatAt(9).fontWeight(), int(QFont::Bold));
}

// Two editors and one set: whatever is triggered has to land in the editor bound at that moment
// and leave the other as it was.
void tst_FormatActions::actionsDriveTheBoundEditorOnly()
{
    Editor first;
    Editor second;
    FOLFormatActions actions(nullptr);
    actions.setTextEdit(&first.edit);
    first.select(0, 5);

    actions.boldAction()->trigger();
    QCOMPARE(first.formatAt(3).fontWeight(), int(QFont::Bold));
    actions.alignCenterAction()->trigger();
    // Alignment belongs to the paragraph, so it is read from the block, while weight and
    // annotation are read from a character inside the selection.
    QCOMPARE(first.document.firstBlock().blockFormat().alignment(), Qt::AlignCenter);
    actions.annotationAction()->trigger();
    QVERIFY(first.formatAt(3).boolProperty(AnnotationProperty));
    // A trigger flips the action first. Invisibles go from off to on, whereas ghost notes start
    // checked and so go off.
    actions.invisiblesAction()->trigger();
    QVERIFY(first.edit.showsInvisibles());
    actions.ghostNotesAction()->trigger();
    QVERIFY(!first.edit.ghostMode());

    // Rebinding leaves the first editor alone.
    actions.setTextEdit(&second.edit);
    // The actions now show the second editor's defaults. Changing their checks must not be taken
    // for a user's choice, or the first editor would lose its invisibles; that is looked at
    // further down.
    QVERIFY(!actions.boldAction()->isChecked());
    QVERIFY(!actions.invisiblesAction()->isChecked());
    QVERIFY(actions.ghostNotesAction()->isChecked());
    second.select(6, 11);
    actions.italicAction()->trigger();
    actions.alignRightAction()->trigger();
    QVERIFY(second.formatAt(8).fontItalic());
    QCOMPARE(second.document.firstBlock().blockFormat().alignment(), Qt::AlignRight);
    QVERIFY(!first.formatAt(8).fontItalic());
    QCOMPARE(first.document.firstBlock().blockFormat().alignment(), Qt::AlignCenter);
    QVERIFY(first.edit.showsInvisibles());

    // Bigger and smaller reach the editor once per trigger.
    actions.biggerAction()->trigger();
    const qreal bigger = second.formatAt(8).fontPointSize();
    // A size that was never set reads as 0, so this also shows that the action wrote an explicit
    // size into the format.
    QVERIFY(bigger > 0);
    actions.smallerAction()->trigger();
    QVERIFY(second.formatAt(8).fontPointSize() < bigger);

    // Unbound: nothing reaches either editor.
    actions.setTextEdit(nullptr);
    // A selection is made on purpose, so that underlining would be visible if the old connection
    // were still there.
    second.select(0, 5);
    actions.underlineAction()->trigger();
    QVERIFY(!second.formatAt(3).fontUnderline());
}

// The set outlives its editor here. It holds the editor in two independent ways, through
// setTextEdit() and through retargetFocusActions(), and has to let go of both when the editor is
// destroyed.
void tst_FormatActions::anEditorDestroyedWhileBoundIsForgotten()
{
    FOLFormatActions actions(nullptr);
    auto editor = std::make_unique<Editor>();
    actions.setTextEdit(&editor->edit);
    actions.retargetFocusActions(&editor->edit);
    QVERIFY(actions.copyAction()->isEnabled());
    // No setTextEdit(nullptr) comes before this, so the set has to learn of the destruction by
    // itself, and its actions have to be disabled without a call from outside.
    editor.reset();
    QVERIFY(!actions.textEdit());
    QVERIFY(!actions.scriptModeAction()->isEnabled());
    QVERIFY(!actions.copyAction()->isEnabled());
    // Acting afterwards reaches nothing.
    actions.boldAction()->trigger();
    actions.alignLeftAction()->trigger();
    actions.toggleScriptMode();

    // Losing an editor must not leave the set unusable: a new one binds as the first did.
    Editor next;
    actions.setTextEdit(&next.edit);
    actions.retargetFocusActions(&next.edit);
    QVERIFY(actions.copyAction()->isEnabled());
}

// Split is made in the text being written: with no editor bound (the binder
// has the keys, say) its entries are disabled rather than do nothing when
// chosen, whichever way the editor went.
void tst_FormatActions::splittingWantsABoundEditor()
{
    FOLFormatActions actions(nullptr);
    const QList<QAction *> splits{actions.splitAtSelectionAction(), actions.splitWithTitleAction()};
    // Two separate tests rather than one and its negation: if just one of the two actions were
    // enabled, both would return false and either check would fail.
    const auto enabled = [&splits] {
        return std::all_of(splits.begin(), splits.end(), [](QAction *a) { return a->isEnabled(); });
    };
    const auto disabled = [&splits] {
        return std::none_of(splits.begin(), splits.end(), [](QAction *a) { return a->isEnabled(); });
    };
    QVERIFY(disabled());

    auto editor = std::make_unique<Editor>();
    actions.setTextEdit(&editor->edit);
    QVERIFY(enabled());
    actions.setTextEdit(nullptr);
    QVERIFY(disabled());

    // From one editor to another, and the second destroyed while bound.
    Editor first;
    actions.setTextEdit(&first.edit);
    // Goes straight from one editor to the next, without unbinding in between. The first one stays
    // alive below, so the actions have to be disabled because of the bound editor's end and not
    // stay on for the earlier one.
    actions.setTextEdit(&editor->edit);
    QVERIFY(enabled());
    editor.reset();
    QVERIFY(disabled());
}

// One row for each menu entry. Qt's list styles used here are negative numbers, disc being -1, so
// 0 is free to mark the entry that removes the list.
void tst_FormatActions::listStyleMenu_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");

    QTest::newRow("None clears the list") << QStringLiteral("None") << 0;
    QTest::newRow("disc") << QStringLiteral("\u25CF") << int(QTextListFormat::ListDisc);
    QTest::newRow("circle") << QStringLiteral("\u25CB") << int(QTextListFormat::ListCircle);
    QTest::newRow("square") << QStringLiteral("\u25A0") << int(QTextListFormat::ListSquare);
    QTest::newRow("decimal") << QStringLiteral("1. 2. 3.") << int(QTextListFormat::ListDecimal);
    QTest::newRow("lower alpha") << QStringLiteral("a. b. c.") << int(QTextListFormat::ListLowerAlpha);
    QTest::newRow("upper alpha") << QStringLiteral("A. B. C.") << int(QTextListFormat::ListUpperAlpha);
    QTest::newRow("lower roman") << QStringLiteral("i. ii. iii.") << int(QTextListFormat::ListLowerRoman);
    QTest::newRow("upper roman") << QStringLiteral("I. II. III.") << int(QTextListFormat::ListUpperRoman);
}

void tst_FormatActions::listStyleMenu()
{
    QFETCH(QString, text);
    QFETCH(int, style);

    FOLFormatActions actions(nullptr);
    QMenu *menu = actions.listAction()->menu();
    QVERIFY(menu);
    // Fixes the order of the entries as well as their texts; the data rows look each one up by its
    // text.
    QCOMPARE(menuTexts(menu), (QStringList{"None", "\u25CF", "\u25CB", "\u25A0", "1. 2. 3.", "a. b. c.",
                                           "A. B. C.", "i. ii. iii.", "I. II. III."}));
    QAction *action = entry(menu, text);
    // The entries are commands and show no state: none is checkable, so the menu does not tell
    // which style the current list has.
    QVERIFY(action && !action->isCheckable());

    Editor editor(QStringLiteral("One\nTwo"));
    // Puts both paragraphs into one disc list first. "None" then has a list to remove, and the
    // other entries change an existing list rather than start one.
    QTextCursor cursor(&editor.document);
    cursor.select(QTextCursor::Document);
    cursor.createList(QTextListFormat::ListDisc);
    editor.select(0, 0);
    actions.setTextEdit(&editor.edit);
    // The set reports a choice with one of two signals, and the bound editor acts on it. The spies
    // show which signal was sent, the document shows that the editor heard it.
    QSignalSpy cleared(&actions, &FOLFormatActions::clearList);
    QSignalSpy created(&actions, &FOLFormatActions::createListStyle);
    action->trigger();

    QTextList *list = editor.document.firstBlock().textList();
    if (style == 0) {
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(created.count(), 0);
        // A paragraph outside any list returns a null list here.
        QVERIFY(!list);
    } else {
        QCOMPARE(cleared.count(), 0);
        QCOMPARE(created.count(), 1);
        // The signal has to carry the chosen style itself; the list's own style is compared
        // separately below, so a wrong argument and a wrong reaction fail at different lines.
        QCOMPARE(int(created.first().first().value<QTextListFormat::Style>()), style);
        QVERIFY(list);
        QCOMPARE(int(list->format().style()), style);
    }
}

// Switching script mode through the action changes the editor and is also stored with the project
// item. The test follows both, then the way back from editor to action.
void tst_FormatActions::scriptModeStoresTheItemsTextMode()
{
    // Declared first, so the project with its model is destroyed after the editors that show its
    // items.
    EditorProject project;
    FOLTextEdit edit;
    edit.setIndex(project.scene);
    FOLFormatActions actions(nullptr);
    actions.setTextEdit(&edit);
    QVERIFY(!actions.scriptModeAction()->isChecked());
    // Opening and binding an item is not an edit: the model must still be unmodified here for the
    // later check of isModified() to mean anything.
    QVERIFY(!project.model->isModified());

    QSignalSpy statistics(&edit, &FOLTextEdit::statisticsChanged);
    actions.scriptModeAction()->trigger();
    QVERIFY(edit.scriptMode()->isEnabled());
    QCOMPARE(project.model->textMode(project.scene), QStringLiteral("Script"));
    QVERIFY(project.model->isModified());
    // Asks for at least one signal only, as how often the editor recounts on a switch is left
    // open.
    QVERIFY(statistics.count() >= 1);
    actions.scriptModeAction()->trigger();
    QVERIFY(!edit.scriptMode()->isEnabled());
    QCOMPARE(project.model->textMode(project.scene), QStringLiteral("General"));

    // The editor switching by itself shows in the action.
    edit.scriptMode()->setEnabled(true);
    QVERIFY(actions.scriptModeAction()->isChecked());
    edit.scriptMode()->setEnabled(false);

    // A screenplay item opens in script mode: binding checks the action.
    FOLTextEdit screenplay;
    screenplay.setIndex(project.screenplay);
    QVERIFY(screenplay.scriptMode()->isEnabled());
    actions.setTextEdit(&screenplay);
    QVERIFY(actions.scriptModeAction()->isChecked());

    // A document of no project item: only the editor's mode changes.
    Editor free;
    actions.setTextEdit(&free.edit);
    QVERIFY(!actions.scriptModeAction()->isChecked());
    actions.scriptModeAction()->trigger();
    QVERIFY(free.edit.scriptMode()->isEnabled());
    // With no item to store it for, the new mode must not end up with the scene that was edited
    // earlier.
    QCOMPARE(project.model->textMode(project.scene), QStringLiteral("General"));
}

// Focus actions go to the widget given to retargetFocusActions() and do not depend on
// setTextEdit(), which is never called in this test.
void tst_FormatActions::focusActionsFollowTheFocusWidget()
{
    FOLFormatActions actions(nullptr);
    // QLineEdit has slots for all six of these, as the text editor does, so they work in any such
    // input field.
    const QList<FOLFocusAction *> everyDay = {actions.undoAction(),  actions.redoAction(),
                                              actions.cutAction(),   actions.copyAction(),
                                              actions.pasteAction(), actions.selectAllAction()};
    // These four need slots that a QLineEdit lacks, and are enabled for the editor alone.
    const QList<FOLFocusAction *> editorOnly = {actions.copyStyleAction(), actions.pasteStyleAction(),
                                                actions.copyWithoutAnnotationsAction(),
                                                actions.pasteAndMatchStyleAction()};

    QLineEdit line(QStringLiteral("typed"));
    actions.retargetFocusActions(&line);
    for (FOLFocusAction *action : everyDay)
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    for (FOLFocusAction *action : editorOnly)
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    // Being enabled is not enough: the trigger has to arrive at the line edit.
    actions.selectAllAction()->trigger();
    QCOMPARE(line.selectedText(), QStringLiteral("typed"));

    // Retargeted twice to one editor, a trigger reaches it once.
    Editor editor(QStringLiteral("abc"));
    editor.select(0, 3);
    actions.retargetFocusActions(&editor.edit);
    actions.retargetFocusActions(&editor.edit);
    for (FOLFocusAction *action : everyDay + editorOnly)
        QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    // Puts "abc" on the clipboard and empties the document. A cut delivered twice would go
    // unnoticed, since the second finds no selection, so the pasting below does the counting.
    actions.cutAction()->trigger();
    QCOMPARE(editor.document.toPlainText(), QString());
    actions.pasteAction()->trigger();
    actions.pasteAction()->trigger();
    // Two triggers give two copies. With a doubled connection each would paste twice and the text
    // would hold "abc" four times.
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("abcabc"));

    // A widget without the slots unbinds everything; the editor before no
    // longer hears the actions.
    QPushButton button;
    actions.retargetFocusActions(&button);
    for (FOLFocusAction *action : everyDay + editorOnly)
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));
    actions.selectAllAction()->trigger();
    // Pasting left the cursor without a selection, so one found here could only come from the
    // trigger just above.
    QVERIFY(!editor.edit.textCursor().hasSelection());

    // An action never given a slot stays disabled.
    FOLFocusAction bare(QStringLiteral("Bare"), nullptr);
    bare.setTargetObject(&editor.edit);
    QVERIFY(!bare.isEnabled());
}

// Covers how a menu is built from a table of colours: the coloured rows in table order, then the
// entry for the dialog and, if a row has no colour, a separator and that row.
void tst_FormatActions::colourMenus()
{
    FOLFormatActions actions(nullptr);
    QCOMPARE(menuTexts(actions.highlightAction()->menu()),
             (QStringList{"Yellow", "Orange", "Pink", "Green", "Blue", "Arbitrary...", "---", "None"}));
    QCOMPARE(menuTexts(actions.penColorAction()->menu()),
             (QStringList{"Black", "Blue", "Red", "Arbitrary..."}));
    // Each entry carries its colour as data; the texts are labels only.
    QCOMPARE(entry(actions.highlightAction()->menu(), "Pink")->data().value<QColor>(), QColor(255, 128, 190));
    QCOMPARE(entry(actions.penColorAction()->menu(), "Red")->data().value<QColor>(), QColor(Qt::red));

    // A table whose one colourless row comes first lists it last, after a separator.
    const FOLFormatActions::ColorEntry table[] = {
        {"Nothing", "", QColor()}, {"Grey", "", QColor(Qt::gray)}, {"Teal", "", QColor(0, 128, 128)}};
    // A menu made this way has no parent here, so the test owns and deletes it.
    std::unique_ptr<QMenu> menu(
        actions.colorMenu(table, 3, SLOT(forwardPenColorAction(QAction *)), SLOT(showPenColorDialog())));
    QCOMPARE(menuTexts(menu.get()), (QStringList{"Grey", "Teal", "Arbitrary...", "---", "Nothing"}));
    // Starting one row further on leaves the colourless row out, and with it the separator.
    std::unique_ptr<QMenu> plain(
        actions.colorMenu(table + 1, 2, SLOT(forwardPenColorAction(QAction *)), SLOT(showPenColorDialog())));
    QCOMPARE(menuTexts(plain.get()), (QStringList{"Grey", "Teal", "Arbitrary..."}));
    QSignalSpy pen(&actions, &FOLFormatActions::penColorSelected);
    // The entry arrives at the slot named in the call above, which reads the colour from it and
    // reports it as penColorSelected. The menu itself needs no editor for this.
    entry(plain.get(), "Teal")->trigger();
    QCOMPARE(pen.last().first().value<QColor>(), QColor(0, 128, 128));

    // The script menu holds the three script actions.
    QWidget parent;
    QMenu *script = actions.scriptwritingMenu(&parent);
    QCOMPARE(script->title(), QStringLiteral("&Scriptwriting"));
    // Compares pointers: the menu shows the set's own actions, not copies, so their enabled and
    // checked states hold there too.
    QCOMPARE(script->actions(), (QList<QAction *>{actions.scriptModeAction(), actions.scriptSettingsAction(),
                                                  actions.elementsMenuAction()}));
}

// Both colour buttons remember the colour last chosen. Picking an entry applies it, stores it and
// repaints the icon; triggering the button itself applies the stored colour to whatever is
// selected then.
void tst_FormatActions::highlightAndPenColours()
{
    Editor editor;
    FOLFormatActions actions(nullptr);
    actions.setTextEdit(&editor.edit);
    editor.select(0, 5);

    // The colours a new set starts with, read from the icons before anything is chosen.
    QVERIFY(near(swatchCentre(actions.highlightAction()), QColor(230, 255, 79)));
    QVERIFY(near(swatchCentre(actions.penColorAction()), QColor(Qt::black)));
    actions.highlightAction()->trigger();
    QCOMPARE(editor.formatAt(3).background().color(), QColor(230, 255, 79));

    entry(actions.highlightAction()->menu(), "Pink")->trigger();
    QCOMPARE(editor.formatAt(3).background().color(), QColor(255, 128, 190));
    QCOMPARE(actions.lastHighlightColor(), QColor(255, 128, 190));
    QVERIFY(near(swatchCentre(actions.highlightAction()), QColor(255, 128, 190)));
    // A different word, still without highlight, so the pink found there can only come from the
    // button.
    editor.select(6, 11);
    actions.highlightAction()->trigger();
    QCOMPARE(editor.formatAt(8).background().color(), QColor(255, 128, 190));

    entry(actions.penColorAction()->menu(), "Red")->trigger();
    QCOMPARE(editor.formatAt(8).foreground().color(), QColor(Qt::red));
    // "again" has not been coloured so far, which makes it a fair test of the remembered pen
    // colour.
    editor.select(12, 17);
    actions.penColorAction()->trigger();
    QCOMPARE(editor.formatAt(14).foreground().color(), QColor(Qt::red));
    QVERIFY(near(swatchCentre(actions.penColorAction()), QColor(Qt::red)));
}

// Removing a highlight has to take the property out of the format. A transparent or white brush
// would look the same on screen but would still be stored and written.
void tst_FormatActions::noneRemovesTheHighlight()
{
    Editor editor;
    FOLFormatActions actions(nullptr);
    actions.setTextEdit(&editor.edit);
    editor.select(0, 11);
    actions.highlightAction()->trigger();
    QVERIFY(editor.formatAt(8).hasProperty(QTextFormat::BackgroundBrush));

    // Covers both words, and the checks read one position in each, so clearing only part of the
    // selection would fail.
    editor.select(0, 11);
    entry(actions.highlightAction()->menu(), "None")->trigger();
    QVERIFY(!editor.formatAt(3).hasProperty(QTextFormat::BackgroundBrush));
    QVERIFY(!editor.formatAt(8).hasProperty(QTextFormat::BackgroundBrush));
    // The button keeps its colour.
    QCOMPARE(actions.lastHighlightColor(), QColor(230, 255, 79));

    // Nothing of a background reaches the file.
    QBuffer buffer;
    // Writes the document into memory, where the RTF can be searched as plain bytes.
    buffer.open(QIODevice::WriteOnly);
    RTFDocumentWriter writer(&buffer);
    QVERIFY(writer.write(&editor.document));
    // \cb is the RTF control word for a background colour. If it turns up, the failure message
    // shows the whole output.
    QVERIFY2(!buffer.data().contains("\\cb"), buffer.data().constData());

    // "None" while typing: the next characters carry no highlight either.
    editor.select(17, 17);
    actions.highlightAction()->trigger();
    entry(actions.highlightAction()->menu(), "None")->trigger();
    editor.edit.insertPlainText(QStringLiteral("!"));
    // The "!" is inserted at index 17, and position 18 reads the character before it, which is
    // that one.
    QVERIFY(!editor.formatAt(18).hasProperty(QTextFormat::BackgroundBrush));
}

// The installed answers take the place of the dialogs, so a test can cancel or choose without a
// user. Cancelling must report nothing and change nothing.
void tst_FormatActions::colourAndFontDialogs()
{
    Editor editor;
    FOLFormatActions actions(nullptr);
    actions.setTextEdit(&editor.edit);
    editor.select(0, 5);
    QSignalSpy highlight(&actions, &FOLFormatActions::highlightColorSelected);
    QSignalSpy pen(&actions, &FOLFormatActions::penColorSelected);
    QSignalSpy font(&actions, &FOLFormatActions::fontSelected);

    QColor initial;
    // An invalid colour is how a cancelled colour dialog answers. The colour it was opened with is
    // kept for comparison.
    FOLColorDialog::setAnswer([&](const QColor &start, QWidget *, const QString &, auto) {
        initial = start;
        return QColor();
    });
    entry(actions.highlightAction()->menu(), "Arbitrary...")->trigger();
    entry(actions.penColorAction()->menu(), "Arbitrary...")->trigger();
    // Both menus have called the answer by now and each call overwrites the variable, so this is
    // the colour that the second one, for the pen, was opened with.
    QCOMPARE(initial, QColor(Qt::white));
    QCOMPARE(highlight.count(), 0);
    QCOMPARE(pen.count(), 0);
    QCOMPARE(actions.lastHighlightColor(), QColor(230, 255, 79));

    FOLColorDialog::setAnswer(
        [](const QColor &, QWidget *, const QString &, auto) { return QColor(1, 2, 3); });
    // A valid colour takes the same way as a menu entry: one signal, the selected text coloured
    // and the colour remembered for the button.
    entry(actions.penColorAction()->menu(), "Arbitrary...")->trigger();
    QCOMPARE(pen.count(), 1);
    QCOMPARE(editor.formatAt(3).foreground().color(), QColor(1, 2, 3));
    QCOMPARE(actions.lastPenColor(), QColor(1, 2, 3));

    QFont shown;
    // The font dialog reports cancelling through its flag. The font it returns is valid even then,
    // so the set has to look at the flag and not at the font.
    FOLFontDialog::setAnswer([&](bool *ok, const QFont &start, QWidget *) {
        shown = start;
        *ok = false;
        return start;
    });
    actions.fontAction()->trigger();
    QCOMPARE(font.count(), 0);
    // The dialog starts from the set's current font, so the user sees what applies to the text at
    // the cursor.
    QCOMPARE(shown, actions.currentFont());

    QFont chosen(QStringLiteral("DejaVu Serif"), 20);
    FOLFontDialog::setAnswer([&](bool *ok, const QFont &, QWidget *) {
        *ok = true;
        return chosen;
    });
    // One signal, yet both family and size are set on the selection, as the two checks below show.
    actions.fontAction()->trigger();
    QCOMPARE(font.count(), 1);
    QCOMPARE(editor.formatAt(3).fontFamily(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(editor.formatAt(3).fontPointSize(), 20.0);
}

// The four words lie at 0 to 6, 7 to 14, 15 to 25 and 26 to 34, each with a format of its own.
// Moving the cursor from one to another has to change what the combo boxes show and nothing else.
void tst_FormatActions::fontCombosFollowTheFormat()
{
    Editor editor(QStringLiteral("twelve fifteen bolditalic semibold"));
    auto sized = [](int points) {
        QTextCharFormat format;
        format.setFontPointSize(points);
        format.setFontFamily(QStringLiteral("DejaVu Serif"));
        return format;
    };
    editor.format(0, 6, sized(12));
    editor.format(7, 14, sized(15));
    QTextCharFormat boldItalic;
    boldItalic.setFontWeight(QFont::Bold);
    boldItalic.setFontItalic(true);
    editor.format(15, 25, boldItalic);
    QTextCharFormat semiBold;
    semiBold.setFontWeight(QFont::DemiBold);
    editor.format(26, 34, semiBold);
    editor.select(3, 3);

    FOLFormatActions actions(nullptr);
    QWidget bar;
    QFontComboBox *family = actions.fontFamilyCombo(&bar);
    QComboBox *style = actions.fontStyleCombo(&bar);
    QComboBox *size = actions.fontSizeCombo(&bar);
    QCOMPARE(family->parent(), &bar);
    // Without a focus policy of their own these two do not take the keyboard from the text when
    // clicked.
    QCOMPARE(style->focusPolicy(), Qt::NoFocus);
    QCOMPARE(size->focusPolicy(), Qt::NoFocus);
    QStringList styles;
    for (int i = 0; i < style->count(); ++i)
        styles << style->itemText(i) + QString::number(style->itemData(i).toInt());
    // The data number adds 1 for oblique and 2 for bold, so "Bold Oblique" is 3 and "Regular" 0.
    QCOMPARE(styles, (QStringList{"Regular0", "Oblique1", "Bold2", "Bold Oblique3"}));
    QStringList sizes;
    for (int i = 0; i < size->count(); ++i)
        sizes << size->itemText(i);
    const QStringList listed = {"9",  "10", "11", "12", "13", "14",  "18", "24",
                                "36", "48", "64", "72", "96", "144", "188"};
    // Only the last 15 entries are compared. In front of them there may be a size that is not in
    // the list, as happens below with 15.
    QCOMPARE(sizes.mid(sizes.size() - 15), listed);

    // These signals lead to the editor. The spies are set before binding, so a combo box that
    // reports a change made by the program is caught from the start.
    QSignalSpy sizeChosen(&actions, &FOLFormatActions::fontPointSizeSelected);
    QSignalSpy familyChosen(&actions, &FOLFormatActions::fontFamilySelected);
    const int undoSteps = editor.document.availableUndoSteps();
    actions.setTextEdit(&editor.edit);
    QCOMPARE(size->currentText(), QStringLiteral("12"));
    QCOMPARE(family->currentFont().family(), QStringLiteral("DejaVu Serif"));

    editor.select(10, 10);
    // 15 is missing from the list, so it is put in at index 0 with a separator at index 1. With
    // the 15 listed sizes that makes 17 entries.
    QCOMPARE(size->currentText(), QStringLiteral("15"));
    QCOMPARE(size->currentIndex(), 0);
    // QComboBox marks a separator with this text under this role, which tells it from an ordinary
    // entry.
    QCOMPARE(size->itemData(1, Qt::AccessibleDescriptionRole).toString(), QStringLiteral("separator"));
    QCOMPARE(size->count(), 17);

    editor.select(3, 3);
    QCOMPARE(size->currentText(), QStringLiteral("12"));
    editor.select(20, 20);
    QCOMPARE(style->currentText(), QStringLiteral("Bold Oblique"));
    editor.select(30, 30);
    // The weight here is 63, which the combo box shows as bold, while the bold action stays
    // unchecked for the same weight in mirroring().
    QCOMPARE(style->currentText(), QStringLiteral("Bold"));
    editor.select(3, 3);
    QCOMPARE(style->currentText(), QStringLiteral("Regular"));
    // Following the text emits nothing towards the editor.
    QCOMPARE(sizeChosen.count(), 0);
    QCOMPARE(familyChosen.count(), 0);
    QCOMPARE(editor.document.availableUndoSteps(), undoSteps);
}

// The way back: a choice in a combo box has to reach the selected text. Style goes through the
// bold and italic actions, so these must agree with the text before the choice is made.
void tst_FormatActions::fontCombosDriveTheEditor()
{
    Editor editor;
    QTextCharFormat boldItalic;
    boldItalic.setFontWeight(QFont::Bold);
    boldItalic.setFontItalic(true);
    editor.format(6, 11, boldItalic);

    FOLFormatActions actions(nullptr);
    QWidget bar;
    QFontComboBox *family = actions.fontFamilyCombo(&bar);
    QComboBox *style = actions.fontStyleCombo(&bar);
    QComboBox *size = actions.fontSizeCombo(&bar);
    actions.setTextEdit(&editor.edit);

    // Choosing "Regular" on bold italic text goes through the bold and italic actions.
    editor.select(6, 11);
    QCOMPARE(style->currentText(), QStringLiteral("Bold Oblique"));
    style->setCurrentIndex(style->findText(QStringLiteral("Regular")));
    // Setting the index in code does not send activated(), which Qt keeps for a user's choice, so
    // the test sends it itself. The same pair of calls is used for each combo box below.
    emit style->activated(style->currentIndex());
    // Both actions were checked, so "Regular" has to turn off both; turning off one alone would
    // leave bold or oblique text.
    QCOMPARE(editor.formatAt(8).fontWeight(), int(QFont::Normal));
    QVERIFY(!editor.formatAt(8).fontItalic());
    QVERIFY(!actions.boldAction()->isChecked());

    // The opposite case: "Hello" is plain, both actions are off and the choice has to turn on
    // both.
    editor.select(0, 5);
    style->setCurrentIndex(style->findText(QStringLiteral("Bold Oblique")));
    emit style->activated(style->currentIndex());
    QCOMPARE(editor.formatAt(3).fontWeight(), int(QFont::Bold));
    QVERIFY(editor.formatAt(3).fontItalic());

    size->setCurrentIndex(size->findText(QStringLiteral("36")));
    emit size->activated(size->currentIndex());
    // Choosing a size changes the text that was made bold and oblique just before; the selection
    // is still the same.
    QCOMPARE(editor.formatAt(3).fontPointSize(), 36.0);

    family->setCurrentFont(QFont(QStringLiteral("DejaVu Sans Mono")));
    emit family->activated(family->currentIndex());
    QCOMPARE(editor.formatAt(3).fontFamily(), QStringLiteral("DejaVu Sans Mono"));
}

// The combo boxes belong to the bar they were made for and can disappear before the set does. It
// must notice, as it does for an editor.
void tst_FormatActions::destroyedCombosAreForgotten()
{
    Editor editor;
    FOLFormatActions actions(nullptr);
    auto bar = std::make_unique<QWidget>();
    actions.fontFamilyCombo(bar.get());
    actions.fontStyleCombo(bar.get());
    actions.fontSizeCombo(bar.get());
    QVERIFY(actions.familyCombo() && actions.styleCombo() && actions.sizeCombo());
    // Deletes the bar and with it its three children, without any word to the set.
    bar.reset();
    QVERIFY(!actions.familyCombo());
    QVERIFY(!actions.styleCombo());
    QVERIFY(!actions.sizeCombo());
    // From here on the test passes by not crashing. Binding, moving the cursor and choosing a size
    // would each update the combo boxes if there were any, and 15 is a size that would need a new
    // entry.
    actions.setTextEdit(&editor.edit);
    editor.select(2, 5);
    actions.selectFontSize(15);
}

// Supplies main() with the application object that widgets need. The file included after it holds
// the meta-object code for the class, which is needed because the class is declared in a source
// file and not in a header.
QTEST_MAIN(tst_FormatActions)
#include "tst_formatactions.moc"
