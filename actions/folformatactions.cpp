/*
 * Creates the editing and formatting actions and binds them to one current text editor. Signals
 * run both ways: the editor's format and cursor signals set the checks of the actions, and the
 * actions' toggles and triggers and this object's own signals change the editor. Showing a
 * character format blocks the actions' signals, so that it is not applied again. setTextEdit moves
 * the binding and drops the old connections together, while the two view toggles keep the last
 * editor and the focus actions follow the object given to retargetFocusActions. An editor showing
 * an unreadable text disables what would change it.
 */
#include "folformatactions.h"

#include "folapplicationoptions.h"
#include "folfocusaction.h"
#include "folfontdialog.h"
#include "folicon.h"
#include "foloptions.h"
#include "folprojectmodel.h"
#include "folscriptmode.h"
#include "folscriptsettings.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"

#include <QAction>
#include <QActionGroup>
#include <QFontComboBox>
#include <QMenu>
#include <QMetaObject>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// The list-style menu: "None" clears the list, the others carry their style.
struct ListStyleEntry
{
    const char *text;
    // False for the bullet symbols, which are shown as they stand and never passed to tr().
    bool translated;
    int style; // 0: no style
};

// Qt's list styles are negative numbers, from -1 for ListDisc to -8 for ListUpperRoman, so 0 is
// free to mean no style. QT_TRANSLATE_NOOP only marks a text for translation in this class's
// context; tr() in the constructor looks it up.
const ListStyleEntry listStyles[] = {
    {QT_TRANSLATE_NOOP("FOLFormatActions", "None"), true, 0},
    {"\u25CF", false, QTextListFormat::ListDisc},
    {"\u25CB", false, QTextListFormat::ListCircle},
    {"\u25A0", false, QTextListFormat::ListSquare},
    {QT_TRANSLATE_NOOP("FOLFormatActions", "1. 2. 3."), true, QTextListFormat::ListDecimal},
    {QT_TRANSLATE_NOOP("FOLFormatActions", "a. b. c."), true, QTextListFormat::ListLowerAlpha},
    {QT_TRANSLATE_NOOP("FOLFormatActions", "A. B. C."), true, QTextListFormat::ListUpperAlpha},
    {QT_TRANSLATE_NOOP("FOLFormatActions", "i. ii. iii."), true, QTextListFormat::ListLowerRoman},
    {QT_TRANSLATE_NOOP("FOLFormatActions", "I. II. III."), true, QTextListFormat::ListUpperRoman},
};

} // namespace

FOLFormatActions::FOLFormatActions(QObject *parent) : QObject(parent)
{
    m_currentFont = defaultFont();

    m_annotation = makeAction(tr("&Annotation"), "FormatBar", "Annotation", "annotationAction");
    m_footnote = makeAction(tr("&Footnote"), "FormatBar", "InlineFootnote", "footnoteAction");
    m_bold = makeAction(tr("&Bold"), "FormatBar", "Bold", "boldAction");
    m_bold->setShortcut(QKeySequence::Bold);
    m_italic = makeAction(tr("&Italic"), "FormatBar", "Italic", "italicAction");
    m_italic->setShortcut(QKeySequence::Italic);
    m_underline = makeAction(tr("&Underlined"), "FormatBar", "Underlined", "underlineAction");
    m_underline->setShortcut(QKeySequence::Underline);
    m_outline = makeAction(tr("Outlined"), nullptr, nullptr, "outlineAction");
    m_strikeThrough = makeAction(tr("Struck &Through"), "FormatBar", "StruckThrough", "strikeThroughAction");
    m_bigger = makeAction(tr("Bigger"), "FormatBar", "EnlargeFont", "biggerAction");
    m_smaller = makeAction(tr("Smaller"), "FormatBar", "ShrinkFont", "smallerAction");
    m_superscript = makeAction(tr("Superscript"), "FormatBar", "SuperScript", "superscriptAction");
    m_subscript = makeAction(tr("Subscript"), "FormatBar", "SubScript", "subscriptAction");
    m_scriptMode = makeAction(tr("Script mode - Screenplay"), "ToolBar", "ScriptMode", "scriptModeAction");
    m_scriptMode->setShortcut(QKeySequence(tr("Ctrl+M")));
    m_scriptMode->setCheckable(true);
    m_scriptSettings = makeAction(tr("Script Settings"), nullptr, nullptr, "scriptSettingsAction");
    m_elementsMenu = makeAction(tr("Show Script Elements Menu"), nullptr, nullptr, "elementsMenuAction");
    m_elementsMenu->setShortcut(QKeySequence(tr("Ctrl+Shift+M")));
    // These need an editor; setTextEdit enables them and disables them again when the editor goes.
    for (QAction *action : {m_scriptMode, m_scriptSettings, m_elementsMenu})
        action->setEnabled(false);
    // Connected to triggered, not toggled: setChecked emits only toggled, so showing an editor's
    // script mode does not run toggleScriptMode and write the mode back to the project.
    connect(m_scriptMode, &QAction::triggered, this, &FOLFormatActions::toggleScriptMode);
    connect(m_scriptSettings, &QAction::triggered, this, &FOLFormatActions::scriptDialog);

    m_alignmentGroup = new QActionGroup(this);
    m_alignmentGroup->setExclusive(true);
    const struct
    {
        QAction **action;
        QString text;
        const char *icon;
        const char *name;
        int alignment;
    } alignments[] = {
        {&m_alignLeft, tr("Align Left"), "AlignLeft", "alignLeftAction", int(Qt::AlignLeft)},
        {&m_alignCenter, tr("Align Center"), "AlignCenter", "alignCenterAction", int(Qt::AlignCenter)},
        {&m_justify, tr("Justify"), "Justify", "justifyAction", int(Qt::AlignJustify)},
        {&m_alignRight, tr("Align Right"), "AlignRight", "alignRightAction", int(Qt::AlignRight)},
    };
    // Each row carries the address of the member to fill, so the loop can create the four actions
    // alike. The alignment is kept as the action's data, which forwardAlignmentAction sends out
    // and updateActions compares with the block under the cursor.
    for (const auto &row : alignments) {
        QAction *action = makeAction(row.text, "FormatBar", row.icon, row.name);
        action->setParent(m_alignmentGroup);
        action->setData(row.alignment);
        action->setCheckable(true);
        // Setting the parent later does not put an action into the group, so it is added
        // explicitly; membership gives the exclusive check and the group's triggered signal.
        m_alignmentGroup->addAction(action);
        *row.action = action;
    }
    connect(m_alignmentGroup, &QActionGroup::triggered, this, &FOLFormatActions::forwardAlignmentAction);

    // The leading 1 is the code digit that SLOT() would add. The signature must match the target's
    // slot exactly, or the action stays disabled for that target. FOLFocusAction keeps only the
    // pointer, so the text has to be a literal.
    m_undo = makeFocusAction(tr("&Undo"), nullptr, nullptr, QKeySequence::Undo, "1undo()", "undoAction");
    m_redo = makeFocusAction(tr("&Redo"), nullptr, nullptr, QKeySequence::Redo, "1redo()", "redoAction");
    m_cut = makeFocusAction(tr("Cu&t"), "FormatBar", "Cut", QKeySequence::Cut, "1cut()", "cutAction");
    m_copy = makeFocusAction(tr("&Copy"), nullptr, nullptr, QKeySequence::Copy, "1copy()", "copyAction");
    m_paste =
        makeFocusAction(tr("&Paste"), "FormatBar", "Paste", QKeySequence::Paste, "1paste()", "pasteAction");
    m_copyStyle = makeFocusAction(tr("Copy Style"), "FormatBar", "CopyStyle",
                                  QKeySequence(tr("Ctrl+Shift+C")), "1copyStyle()", "copyStyleAction");
    m_pasteStyle = makeFocusAction(tr("Paste Style"), "FormatBar", "PasteStyle",
                                   QKeySequence(tr("Ctrl+Shift+V")), "1pasteStyle()", "pasteStyleAction");
    m_copyWithoutAnnotations =
        makeFocusAction(tr("Copy without Annotations or Footnotes"), nullptr, nullptr, QKeySequence(),
                        "1copyWithoutAnnotationOrFootnotes()", "copyWithoutAnnotationsAction");
    m_pasteAndMatchStyle =
        makeFocusAction(tr("Paste and Match Style"), nullptr, nullptr, QKeySequence(tr("Ctrl+Alt+V")),
                        "1pasteAndMatchStyle()", "pasteAndMatchStyleAction");
    m_selectAll = makeFocusAction(tr("Select All"), nullptr, nullptr, QKeySequence::SelectAll, "1selectAll()",
                                  "selectAllAction");

    m_table = makeAction(tr("Table..."), "FormatBar", "TextTable", "tableAction");
    m_list = makeAction(tr("List..."), "FormatBar", "List", "listAction");
    m_invisibles = makeAction(tr("Show Invisibles"), "ToolBar", "Invisibles", "invisiblesAction");
    m_invisibles->setCheckable(true);
    m_ghostNotes = makeAction(tr("Ghost Notes Mode"), nullptr, nullptr, "ghostNotesAction");
    m_ghostNotes->setCheckable(true);
    m_ghostNotes->setChecked(true);
    m_splitAtSelection = makeAction(tr("Split at Selection"), nullptr, nullptr, "splitAtSelectionAction");
    m_splitWithTitle =
        makeAction(tr("Split with Selection as Title"), nullptr, nullptr, "splitWithTitleAction");
    // A split is made in the text being written: without it, the entries
    // would do nothing when chosen.
    for (QAction *action : {m_splitAtSelection, m_splitWithTitle})
        action->setEnabled(false);

    m_listStyleGroup = new QActionGroup(this);
    m_listStyleGroup->setExclusive(true);
    // The menu has no parent, since this object is no widget, and setMenu does not take ownership.
    // It is therefore listed in m_menus for the destructor to delete.
    auto *listMenu = new QMenu;
    listMenu->setObjectName(QStringLiteral("listStyleMenu"));
    for (const ListStyleEntry &entry : listStyles) {
        const QString text = entry.translated ? tr(entry.text) : QString::fromUtf8(entry.text);
        auto *action = new QAction(text, m_listStyleGroup);
        // "None" is left with null data, which is how forwardListAction tells it from the real
        // styles.
        if (entry.style != 0)
            action->setData(entry.style);
        m_listStyleGroup->addAction(action);
        listMenu->addAction(action);
    }
    connect(m_listStyleGroup, &QActionGroup::triggered, this, &FOLFormatActions::forwardListAction);
    m_list->setMenu(listMenu);
    m_menus.append(listMenu);

    m_penColor = makeAction(tr("Colors"), nullptr, nullptr, "penColorAction");
    m_highlight = makeAction(tr("Highlight"), nullptr, nullptr, "highlightAction");
    m_font = makeAction(tr("Font"), "FormatBar", "Font", "fontAction");
    connect(m_font, &QAction::triggered, this, &FOLFormatActions::showFontDialog);

    createColorMenus();

    // The list copies the pointers, so it can only be filled once all these actions exist. It
    // names the actions whose checks show the format at the cursor; enlarging and shrinking have
    // no state to show and are left out.
    m_mirrored = {m_annotation,  m_footnote,      m_bold,        m_italic,    m_underline,
                  m_outline,     m_strikeThrough, m_superscript, m_subscript, m_alignLeft,
                  m_alignCenter, m_justify,       m_alignRight};
    for (QAction *action : qAsConst(m_mirrored)) {
        action->setCheckable(true);
        // Mirroring blocks these signals: a toggle is the writer's change.
        connect(action, &QAction::toggled, this, [this] { m_mirrorStale = true; });
    }
    // Changes that come without a toggle must mark the mirror stale as well, or followCursor could
    // take an equal format as proof that the checks and combos are still right.
    for (QAction *action : {m_bigger, m_smaller})
        connect(action, &QAction::triggered, this, [this] { m_mirrorStale = true; });
    connect(this, &FOLFormatActions::fontSelected, this, [this] { m_mirrorStale = true; });
    connect(this, &FOLFormatActions::fontFamilySelected, this, [this] { m_mirrorStale = true; });
    connect(this, &FOLFormatActions::fontPointSizeSelected, this, [this] { m_mirrorStale = true; });

    updateHighlightColorIcon();
    updatePenColorIcon();

    // Everything that would alter the text of the bound editor; followTakesChanges enables or
    // disables the list as a whole. A new formatting action that changes the text belongs here
    // too.
    m_changing = {m_annotation, m_footnote,      m_bold,        m_italic,  m_underline,
                  m_outline,    m_strikeThrough, m_bigger,      m_smaller, m_superscript,
                  m_subscript,  m_alignLeft,     m_alignCenter, m_justify, m_alignRight,
                  m_font,       m_highlight,     m_penColor,    m_table,   m_list};
    // Copy, Copy Style, Copy without Annotations and Select All are not marked: they leave the
    // text as it is and stay usable on an unreadable one.
    for (FOLFocusAction *action : {m_undo, m_redo, m_cut, m_paste, m_pasteStyle, m_pasteAndMatchStyle})
        action->setChangesTarget(true);
}

FOLFormatActions::~FOLFormatActions()
{
    // Unbinds while the actions and lists used by setTextEdit still exist; the child actions are
    // deleted only later, by the QObject destructor.
    setTextEdit(nullptr);
    // An action does not own the menu it shows.
    for (const QPointer<QMenu> &menu : qAsConst(m_menus))
        delete menu.data();
}

// Makes an action owned by this object. The name becomes its object name, by which it can be
// found. A null iconFolder means no icon, and iconName is then not read.
QAction *FOLFormatActions::makeAction(const QString &text, const char *iconFolder, const char *iconName,
                                      const char *name)
{
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    if (iconFolder)
        action->setIcon(namedIcon(QLatin1String(iconFolder), QLatin1String(iconName)).icon);
    return action;
}

// Works like makeAction for an action whose receiver changes with the focus. Having this object as
// parent is required: retargetFocusActions and followTakesChanges find these actions through
// findChildren. An empty shortcut leaves the action without a key.
FOLFocusAction *FOLFormatActions::makeFocusAction(const QString &text, const char *iconFolder,
                                                  const char *iconName, const QKeySequence &shortcut,
                                                  const char *slot, const char *name)
{
    auto *action = new FOLFocusAction(text, this);
    action->setObjectName(QLatin1String(name));
    if (iconFolder)
        action->setIcon(namedIcon(QLatin1String(iconFolder), QLatin1String(iconName)).icon);
    action->setShortcut(shortcut);
    action->setSlot(slot);
    return action;
}

QFont FOLFormatActions::defaultFont() const
{
    // Without application options the default is Qt's application font.
    if (FOLOptions *options = applicationOptions())
        return options->charFormatValue(FOLSettings::DefaultCharFormat).font();
    return QFont();
}

// Offers the target to every focus action, and each decides for itself: one whose slot the target
// lacks is unbound and disabled. A line edit, for example, has copy() but no copyStyle(), so Copy
// works there and Copy Style is greyed. Null unbinds them all.
void FOLFormatActions::retargetFocusActions(QObject *target)
{
    const QList<FOLFocusAction *> actions = findChildren<FOLFocusAction *>();
    for (FOLFocusAction *action : actions)
        action->setTargetObject(target);
}

void FOLFormatActions::setTextEdit(FOLTextEdit *editor)
{
    // Returning here for the same editor keeps its connections from being made twice, which would
    // run each setter twice for one click.
    if (editor == m_editor)
        return;
    // The old editor is disconnected before anything is mirrored from the new one, so no change of
    // a check can reach it.
    if (m_editor) {
        disconnectEditor();
        for (QAction *action :
             {m_scriptMode, m_scriptSettings, m_elementsMenu, m_splitAtSelection, m_splitWithTitle})
            action->setEnabled(false);
    }
    m_editor = editor;
    // Needs the new m_editor, and runs for null as well: the format entries are enabled again if
    // the editor just left was showing an unreadable text.
    followTakesChanges();
    if (!editor) {
        uncheckMirroredActions();
        return;
    }

    // The actions take over the new editor's state before connectEditor lets them act on it.
    updateActions(editor->currentCharFormat());
    setViewEditor(editor);
    m_scriptMode->setChecked(editor->scriptMode() && editor->scriptMode()->isEnabled());
    connectEditor();
    // The elements are the writer's, whatever the text shown; switching
    // script mode and its element menu follow whether the text takes
    // changes (followTakesChanges).
    m_scriptSettings->setEnabled(true);
}

// How the text is shown is no format: the View menu's two toggles stay with
// the last editor while the binder or another view has the focus, so that
// they can be switched from there.
void FOLFormatActions::setViewEditor(FOLTextEdit *editor)
{
    if (editor == m_viewEditor)
        return;
    // The old connections go before the checks are set and the new ones come after. Otherwise
    // showing this editor's settings would switch them in the previous editor, or send them back
    // to this one.
    for (const QMetaObject::Connection &connection : qAsConst(m_viewConnections))
        disconnect(connection);
    m_viewConnections.clear();
    m_viewEditor = editor;
    m_invisibles->setChecked(editor->showsInvisibles());
    m_ghostNotes->setChecked(editor->ghostMode());
    m_viewConnections.append(connect(m_invisibles, &QAction::toggled, editor, &FOLTextEdit::showInvisibles));
    m_viewConnections.append(connect(m_ghostNotes, &QAction::toggled, editor, &FOLTextEdit::setGhostMode));
}

// Makes every connection that lasts as long as the binding and records its handle in
// m_connections. Disconnecting by handle leaves other links to the same editor alone, such as the
// view toggles and the focus actions. A connection made here without add() would survive the
// change of editor.
void FOLFormatActions::connectEditor()
{
    FOLTextEdit *e = m_editor;
    auto add = [this](const QMetaObject::Connection &connection) { m_connections.append(connection); };

    add(connect(e, &QTextEdit::currentCharFormatChanged, this,
                qOverload<const QTextCharFormat &>(&FOLFormatActions::updateActions)));
    // Moving between paragraphs can change the alignment while the character format stays equal,
    // and then currentCharFormatChanged is not emitted.
    add(connect(e, &QTextEdit::cursorPositionChanged, this, &FOLFormatActions::followCursor));
    add(connect(e, &FOLTextEdit::scriptModeChanged, m_scriptMode, &QAction::setChecked));
    add(connect(e, &QObject::destroyed, this, &FOLFormatActions::releaseEditor));
    add(connect(e, &FOLTextEdit::unreadableChanged, this, &FOLFormatActions::followTakesChanges));

    // toggled is also emitted by setChecked. This is why updateActions blocks the signals:
    // otherwise moving the cursor into bold text would call setFontBold on it.
    add(connect(m_annotation, &QAction::toggled, e, &FOLTextEdit::setFontAnnotation));
    add(connect(m_footnote, &QAction::toggled, e, &FOLTextEdit::setFontFootnote));
    add(connect(m_bold, &QAction::toggled, e, &FOLTextEdit::setFontBold));
    add(connect(m_italic, &QAction::toggled, e, &FOLTextEdit::setFontItalic));
    add(connect(m_underline, &QAction::toggled, e, &FOLTextEdit::setFontUnderline));
    add(connect(m_outline, &QAction::toggled, e, &FOLTextEdit::setFontOutline));
    add(connect(m_strikeThrough, &QAction::toggled, e, &FOLTextEdit::setFontStrikeOut));
    add(connect(m_superscript, &QAction::toggled, e, &FOLTextEdit::setFontSuperScript));
    add(connect(m_subscript, &QAction::toggled, e, &FOLTextEdit::setFontSubScript));
    // These two are not checkable and never emit toggled, so each choice arrives as triggered.
    add(connect(m_bigger, &QAction::triggered, e, &FOLTextEdit::enlargeFont));
    add(connect(m_smaller, &QAction::triggered, e, &FOLTextEdit::shrinkFont));

    add(connect(this, &FOLFormatActions::alignmentSelected, e, &FOLTextEdit::setAlignment));
    add(connect(this, &FOLFormatActions::fontSelected, e, &FOLTextEdit::setFont));
    add(connect(this, &FOLFormatActions::fontFamilySelected, e, &FOLTextEdit::setFontFamily));
    add(connect(this, &FOLFormatActions::fontPointSizeSelected, e, &FOLTextEdit::setFontPointSize));
    add(connect(this, &FOLFormatActions::penColorSelected, e, &FOLTextEdit::setTextColor));
    // The editor's own setter: an invalid colour removes the highlight
    // instead of painting a background.
    add(connect(this, &FOLFormatActions::highlightColorSelected, e, &FOLTextEdit::setTextBackground));

    add(connect(m_table, &QAction::triggered, e, &FOLTextEdit::insertTable));
    add(connect(m_list, &QAction::triggered, e, qOverload<>(&FOLTextEdit::insertList)));
    // Splitting lives in editors that can hand a document's end to a new item.
    const struct
    {
        QAction *action;
        const char *slot;
    } splits[] = {{m_splitAtSelection, "splitAtSelection()"},
                  {m_splitWithTitle, "splitWithSelectionAsTitle()"}};
    for (const auto &split : splits) {
        // The slot is looked up at run time, so an editor class without it leaves the entry
        // disabled. indexOfSlot takes the bare signature, while the string form of connect needs
        // the code digit: "splitAtSelection()" becomes "1splitAtSelection()".
        const bool canSplit = e->metaObject()->indexOfSlot(split.slot) != -1;
        if (canSplit)
            add(connect(split.action, SIGNAL(triggered()), e,
                        QByteArray("1").append(split.slot).constData()));
        split.action->setEnabled(canSplit);
    }

    add(connect(this, &FOLFormatActions::createListStyle, e,
                qOverload<QTextListFormat::Style>(&FOLTextEdit::insertList)));
    add(connect(this, &FOLFormatActions::clearList, e, &FOLTextEdit::clearList));
}

void FOLFormatActions::disconnectEditor()
{
    for (const QMetaObject::Connection &connection : qAsConst(m_connections))
        disconnect(connection);
    m_connections.clear();
}

// Brings the format actions back to their state without an editor. Blocked signals keep the
// toggles from marking the mirror stale.
void FOLFormatActions::uncheckMirroredActions()
{
    for (QAction *action : qAsConst(m_mirrored)) {
        const QSignalBlocker blocker(action);
        action->setChecked(false);
    }
    // Blocked, the alignment group could not take its exclusive check back.
    const QSignalBlocker blocker(m_alignmentGroup);
    // An exclusive group is meant to keep one action checked, so exclusivity is lifted while all
    // four are cleared.
    m_alignmentGroup->setExclusive(false);
    for (QAction *action : m_alignmentGroup->actions())
        action->setChecked(false);
    m_alignmentGroup->setExclusive(true);
    // The font entry can be enabled without an editor; its dialog then starts from the default
    // font, not from that of the last text.
    m_currentFont = defaultFont();
    m_mirroredFormat = QTextCharFormat();
}

void FOLFormatActions::releaseEditor(QObject *editor)
{
    // A late signal from an editor that is no longer bound must not unbind the present one.
    if (editor != m_editor)
        return;
    // The editor is being destroyed: Qt drops the connections to it by
    // itself, and nothing of it may be touched any more.
    disconnectEditor();
    m_editor = nullptr;
    for (QAction *action :
         {m_scriptMode, m_scriptSettings, m_elementsMenu, m_splitAtSelection, m_splitWithTitle})
        action->setEnabled(false);
    uncheckMirroredActions();
    // m_editor is already null, so this enables the format entries again if the destroyed editor
    // was showing an unreadable text.
    followTakesChanges();
}

bool FOLFormatActions::editorTakesChanges() const
{
    // No editor counts as taking changes, so the format entries and combos stay enabled without
    // one. Entries that need an editor must test m_editor themselves, as the script entries do in
    // followTakesChanges.
    return !m_editor || !m_editor->showsUnreadable();
}

void FOLFormatActions::followTakesChanges()
{
    const bool takes = editorTakesChanges();
    for (QAction *action : qAsConst(m_changing))
        action->setEnabled(takes);
    m_listStyleGroup->setEnabled(takes);
    // Script mode is the text's item's own setting, and its elements format
    // the text: neither is switched or offered on a text that takes none.
    for (QAction *action : {m_scriptMode, m_elementsMenu})
        action->setEnabled(m_editor && takes);
    // The combos have different classes and the braced list needs a single type, hence the casts.
    // A combo that does not exist is null and is skipped.
    for (QWidget *combo : {static_cast<QWidget *>(m_familyCombo), static_cast<QWidget *>(m_styleCombo),
                           static_cast<QWidget *>(m_sizeCombo)}) {
        if (combo)
            combo->setEnabled(takes);
    }
    // Cut, Paste and Undo follow the focused widget, which may be this editor.
    const QList<FOLFocusAction *> focusActions = findChildren<FOLFocusAction *>();
    for (FOLFocusAction *action : focusActions)
        action->updateEnabled();
    // Announced only when the answer differs from the last one, so switching between two readable
    // texts emits nothing.
    if (takes != m_takesChanges) {
        m_takesChanges = takes;
        emit editorTakesChangesChanged(takes);
    }
}

// Shows the given character format in the actions and combos, then the alignment of the current
// block. The format is remembered so that followCursor can skip this work while it stays the same.
void FOLFormatActions::updateActions(const QTextCharFormat &format)
{
    for (QAction *action : qAsConst(m_mirrored))
        action->blockSignals(true);

    m_currentFont = format.font();
    m_mirroredFormat = format;
    m_mirrorStale = false;
    m_annotation->setChecked(format.boolProperty(AnnotationProperty));
    m_footnote->setChecked(format.boolProperty(FootnoteProperty));
    // Only the exact weight QFont::Bold checks the entry. A demi-bold or black text leaves it
    // unchecked, and so does a format that sets no weight.
    m_bold->setChecked(format.hasProperty(QTextFormat::FontWeight) &&
                       format.intProperty(QTextFormat::FontWeight) == QFont::Bold);
    m_italic->setChecked(format.fontItalic());
    m_underline->setChecked(format.fontUnderline());
    m_strikeThrough->setChecked(format.fontStrikeOut());
    // A format without an outline property gives a pen of style NoPen, so only an outline that was
    // really set checks the entry.
    m_outline->setChecked(format.textOutline().style() != Qt::NoPen);
    // Both entries read the same property, so at most one of them is checked; normal text unchecks
    // both.
    m_superscript->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSuperScript);
    m_subscript->setChecked(format.verticalAlignment() == QTextCharFormat::AlignSubScript);

    for (QAction *action : qAsConst(m_mirrored))
        action->blockSignals(false);

    updateCombos(format.font());
    updateActions();
}

// Alignment belongs to the paragraph and not to the character format, so it has its own step,
// which followCursor can run alone.
void FOLFormatActions::updateActions()
{
    if (!m_editor)
        return;
    const QSignalBlocker blocker(m_alignmentGroup);
    // A block that never set an alignment reports AlignLeft, so plain text checks Align Left.
    const int alignment = int(m_editor->textCursor().blockFormat().alignment());
    for (QAction *action : m_alignmentGroup->actions()) {
        // The action's own signals stay on: the group unchecks the others
        // through them.
        if (action->data().toInt() == alignment)
            action->setChecked(true);
    }
}

void FOLFormatActions::followCursor()
{
    if (!m_editor)
        return;
    const QTextCharFormat format = m_editor->currentCharFormat();
    // Within a run of equal formatting, say from one italic letter to the next, only the alignment
    // is refreshed. A stale mirror forces the full update even for an equal format, because the
    // checks or combos may have been changed since it was stored.
    if (format == m_mirroredFormat && !m_mirrorStale) {
        updateActions();
        return;
    }
    updateActions(format);
}

void FOLFormatActions::forwardAlignmentAction(QAction *action)
{
    emit alignmentSelected(Qt::Alignment(action->data().toInt()));
}

void FOLFormatActions::forwardListAction(QAction *action)
{
    // The test is for missing data, not for a number: "None" has no data and clears the list,
    // while the disc entry holds -1 and is sent on as ListDisc.
    if (action->data().isNull()) {
        emit clearList();
        return;
    }
    emit createListStyle(QTextListFormat::Style(action->data().toInt()));
}

void FOLFormatActions::showFontDialog()
{
    bool ok = false;
    // The parent need not be a widget; the cast then gives null and the dialog opens without a
    // parent window.
    QWidget *window = qobject_cast<QWidget *>(parent());
    // Starts from the font last mirrored from the text. A cancelled dialog leaves ok false and
    // nothing is emitted, so the text keeps its font.
    const QFont font = FOLFontDialog::getFont(&ok, m_currentFont, window);
    if (ok)
        emit fontSelected(font);
}

void FOLFormatActions::toggleScriptMode()
{
    if (!m_editor || !m_editor->scriptMode())
        return;
    if (!editorTakesChanges()) {
        // Chosen all the same: the entry shows the mode the text is in.
        m_scriptMode->setChecked(m_editor->scriptMode()->isEnabled());
        return;
    }
    // Qt switches the check before it emits triggered, so this already reads the state the writer
    // chose.
    const bool on = m_scriptMode->isChecked();
    m_editor->scriptMode()->setEnabled(on);
    if (auto *document = qobject_cast<FOLTextDocument *>(m_editor->document())) {
        // The mode is also recorded on the project item that the document belongs to. A document
        // without a valid index has no model to write to, and then only the editor's own mode is
        // switched.
        const QModelIndex index = document->itemIndex();
        auto *model = const_cast<FOLProjectModel *>(qobject_cast<const FOLProjectModel *>(index.model()));
        if (model && index.isValid())
            model->setTextMode(index, on ? QStringLiteral("Script") : QStringLiteral("General"));
    }
    m_editor->updateStatistics();
}

void FOLFormatActions::scriptDialog()
{
    if (!m_editor)
        return;
    FOLScriptSettings dialog;
    // The dialog is given the mode object before it opens. exec() returns only once it is closed,
    // so a dialog on the stack lives long enough.
    dialog.setScriptMode(m_editor->scriptMode());
    dialog.exec();
}
