#ifndef FOLFORMATACTIONS_H
#define FOLFORMATACTIONS_H

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextCharFormat>
#include <QTextListFormat>

class FOLFocusAction;
class FOLTextEdit;
class QAction;
class QActionGroup;
class QComboBox;
class QFontComboBox;
class QMenu;
class QWidget;

// The text-format and editing actions that act on one rich text editor at a
// time: character formats, annotations and footnotes, alignment, lists,
// tables, invisibles, ghost notes, splitting, script mode, the clipboard and
// undo commands, the highlight and pen colours and the font dialog. The set
// mirrors the bound editor's character format and alignment into the check
// states of its actions and turns the writer's choices into calls of the
// editor's slots. Each project has one (made at the project's set-up, as the
// model's child); a full-screen window and the compile preview make their own.
class FOLFormatActions : public QObject
{
    Q_OBJECT
public:
    explicit FOLFormatActions(QObject *parent);

    // Whether a choice in any of the family, size and style boxes applies the
    // whole font the three boxes show (the earlier build's format bar), rather
    // than only what was chosen. The program chooses once, at start-up.
    static void setFontBoxesApplyWholeFont(bool whole);
    static bool fontBoxesApplyWholeFont();
    ~FOLFormatActions() override;

    // Binds the set to the editor, or unbinds it (null).
    void setTextEdit(FOLTextEdit *editor);
    FOLTextEdit *textEdit() const { return m_editor; }
    // False while the bound editor shows a text whose file could not be read
    // (FOLTextEdit::showsUnreadable): every action that would change its
    // text is disabled then. An editor its owner made read-only, to format
    // a sample of its own, takes them.
    bool editorTakesChanges() const;
    // Binds every edit action among the set's descendants to the target.
    void retargetFocusActions(QObject *target);

    QAction *annotationAction() const { return m_annotation; }
    QAction *footnoteAction() const { return m_footnote; }
    QAction *boldAction() const { return m_bold; }
    QAction *italicAction() const { return m_italic; }
    QAction *underlineAction() const { return m_underline; }
    QAction *outlineAction() const { return m_outline; }
    QAction *strikeThroughAction() const { return m_strikeThrough; }
    QAction *biggerAction() const { return m_bigger; }
    QAction *smallerAction() const { return m_smaller; }
    QAction *superscriptAction() const { return m_superscript; }
    QAction *subscriptAction() const { return m_subscript; }
    FOLFocusAction *undoAction() const { return m_undo; }
    FOLFocusAction *redoAction() const { return m_redo; }
    FOLFocusAction *cutAction() const { return m_cut; }
    FOLFocusAction *copyAction() const { return m_copy; }
    FOLFocusAction *pasteAction() const { return m_paste; }
    FOLFocusAction *copyStyleAction() const { return m_copyStyle; }
    FOLFocusAction *copyWithoutAnnotationsAction() const { return m_copyWithoutAnnotations; }
    FOLFocusAction *pasteStyleAction() const { return m_pasteStyle; }
    FOLFocusAction *pasteAndMatchStyleAction() const { return m_pasteAndMatchStyle; }
    FOLFocusAction *selectAllAction() const { return m_selectAll; }
    QAction *alignLeftAction() const { return m_alignLeft; }
    QAction *alignCenterAction() const { return m_alignCenter; }
    QAction *justifyAction() const { return m_justify; }
    QAction *alignRightAction() const { return m_alignRight; }
    QAction *fontAction() const { return m_font; }
    QAction *highlightAction() const { return m_highlight; }
    QAction *penColorAction() const { return m_penColor; }
    QAction *tableAction() const { return m_table; }
    QAction *listAction() const { return m_list; }
    QAction *invisiblesAction() const { return m_invisibles; }
    QAction *ghostNotesAction() const { return m_ghostNotes; }
    QAction *splitAtSelectionAction() const { return m_splitAtSelection; }
    QAction *splitWithTitleAction() const { return m_splitWithTitle; }
    QAction *scriptModeAction() const { return m_scriptMode; }
    QAction *scriptSettingsAction() const { return m_scriptSettings; }
    QAction *elementsMenuAction() const { return m_elementsMenu; }

    // The thirteen checkable actions that follow the bound editor's format.
    QList<QAction *> mirroredActions() const { return m_mirrored; }
    QColor lastHighlightColor() const { return m_lastHighlightColor; }
    QColor lastPenColor() const { return m_lastPenColor; }
    QFont currentFont() const { return m_currentFont; }

    // A new "&Scriptwriting" menu of the three script actions, for the menu bar.
    QMenu *scriptwritingMenu(QWidget *parent);
    // The font combos of a format tool bar, made in the parent and followed
    // until they are destroyed; at most one of each kind is followed.
    QFontComboBox *fontFamilyCombo(QWidget *parent);
    QComboBox *fontStyleCombo(QWidget *parent);
    QComboBox *fontSizeCombo(QWidget *parent);
    QFontComboBox *familyCombo() const { return m_familyCombo; }
    QComboBox *styleCombo() const { return m_styleCombo; }
    QComboBox *sizeCombo() const { return m_sizeCombo; }
    // Selects the size in the size combo, adding an entry above a separator
    // at the top for a size the list lacks.
    void selectFontSize(int points);

    void updateHighlightColorIcon();
    void updatePenColorIcon();

    // One row of a colour menu; an invalid colour stands for "no colour".
    struct ColorEntry
    {
        const char *name;
        const char *comment;
        QColor color;
    };
    // A colour menu of the rows, "Arbitrary..." after the colours, and the
    // last row without a colour after a separator at the end.
    QMenu *colorMenu(const ColorEntry *table, int count, const char *groupSlot, const char *customSlot);

signals:
    void alignmentSelected(Qt::Alignment alignment);
    void fontSelected(const QFont &font);
    void fontFamilySelected(const QString &family);
    void fontPointSizeSelected(int size);
    void penColorSelected(const QColor &color);
    // An invalid colour removes the highlight.
    void highlightColorSelected(const QColor &color);
    void createListStyle(QTextListFormat::Style style);
    void clearList();
    // The bound editor's text could not be read, or can be now, or another
    // editor with the other state was bound.
    void editorTakesChangesChanged(bool takes);

public slots:
    void updateActions(const QTextCharFormat &format);
    void updateActions();
    void showFontDialog();
    void showPenColorDialog();
    void showHighlighterColorDialog();
    void forwardAlignmentAction(QAction *action);
    void forwardPenColorAction(QAction *action);
    void forwardHighlighterColorAction(QAction *action);
    void forwardListAction(QAction *action);
    void applyLastHighlightColor();
    void applyLastPenColor();
    void releaseObject(QObject *object);
    void forwardFontFamily();
    void forwardFontSize();
    void forwardFontStyle();
    // The font of the three boxes: the family box's font (the default font
    // without one), the size box's size, italic and bold from the style box.
    void forwardFontComboSelection();
    void toggleScriptMode();
    void scriptDialog();

private slots:
    void releaseEditor(QObject *editor);
    // Mirrors the format at the cursor when it differs from the one mirrored last.
    void followCursor();
    // Enables the actions that change the text while the bound editor takes
    // changes, and disables them while its text could not be read.
    void followTakesChanges();

private:
    QAction *makeAction(const QString &text, const char *iconFolder, const char *iconName, const char *name);
    FOLFocusAction *makeFocusAction(const QString &text, const char *iconFolder, const char *iconName,
                                    const QKeySequence &shortcut, const char *slot, const char *name);
    void createColorMenus();
    void uncheckMirroredActions();
    void connectEditor();
    void setViewEditor(FOLTextEdit *editor);
    void disconnectEditor();
    void updateCombos(const QFont &font);
    QFont defaultFont() const;

    QAction *m_annotation = nullptr;
    QAction *m_footnote = nullptr;
    QAction *m_bold = nullptr;
    QAction *m_italic = nullptr;
    QAction *m_underline = nullptr;
    QAction *m_outline = nullptr;
    QAction *m_strikeThrough = nullptr;
    QAction *m_bigger = nullptr;
    QAction *m_smaller = nullptr;
    QAction *m_superscript = nullptr;
    QAction *m_subscript = nullptr;

    FOLFocusAction *m_undo = nullptr;
    FOLFocusAction *m_redo = nullptr;
    FOLFocusAction *m_cut = nullptr;
    FOLFocusAction *m_copy = nullptr;
    FOLFocusAction *m_paste = nullptr;
    FOLFocusAction *m_copyStyle = nullptr;
    FOLFocusAction *m_copyWithoutAnnotations = nullptr;
    FOLFocusAction *m_pasteStyle = nullptr;
    FOLFocusAction *m_pasteAndMatchStyle = nullptr;
    FOLFocusAction *m_selectAll = nullptr;

    QAction *m_alignLeft = nullptr;
    QAction *m_alignCenter = nullptr;
    QAction *m_justify = nullptr;
    QAction *m_alignRight = nullptr;

    QAction *m_font = nullptr;
    QAction *m_highlight = nullptr;
    QAction *m_penColor = nullptr;

    QAction *m_table = nullptr;
    QAction *m_list = nullptr;
    QAction *m_invisibles = nullptr;
    QAction *m_ghostNotes = nullptr;
    QAction *m_splitAtSelection = nullptr;
    QAction *m_splitWithTitle = nullptr;

    QAction *m_scriptMode = nullptr;
    QAction *m_scriptSettings = nullptr;
    QAction *m_elementsMenu = nullptr;

    FOLTextEdit *m_editor = nullptr;
    // The editor the View menu's Show Invisibles and Ghost Notes Mode act on.
    QPointer<FOLTextEdit> m_viewEditor;
    QList<QMetaObject::Connection> m_viewConnections;
    QList<QAction *> m_mirrored;
    QActionGroup *m_alignmentGroup = nullptr;
    QColor m_lastHighlightColor;
    QColor m_lastPenColor;
    QActionGroup *m_listStyleGroup = nullptr;
    bool m_updating = false;
    // The actions that change the bound editor's text, and whether they
    // were last enabled.
    QList<QAction *> m_changing;
    bool m_takesChanges = true;
    QFont m_currentFont;
    // The format mirrored last: the editor announces a format only when it
    // differs from the one it announced last, which misses changes made
    // through this set between two moves of the cursor.
    QTextCharFormat m_mirroredFormat;
    // The writer changed a format through the set since the last mirroring.
    bool m_mirrorStale = false;
    QFontComboBox *m_familyCombo = nullptr;
    QComboBox *m_sizeCombo = nullptr;
    QComboBox *m_styleCombo = nullptr;

    // The menus given to actions; an action does not own its menu.
    QList<QPointer<QMenu>> m_menus;
    // The connections made to the bound editor, undone on unbinding.
    QList<QMetaObject::Connection> m_connections;
};

#endif // FOLFORMATACTIONS_H
