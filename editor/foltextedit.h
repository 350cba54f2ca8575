#ifndef FOLTEXTEDIT_H
#define FOLTEXTEDIT_H

#include <QList>
#include <QModelIndex>
#include <QPoint>
#include <QSizeF>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextListFormat>
#include <QTextOption>
#include <QUrl>
#include <QVariant>

class FOLScriptAction;
class FOLScriptMode;
class FOLSpellChecker;
class FOLTextDocument;
class QTextBlock;
class QTextTable;

// The rich text editor of the program: it shows one item's text document,
// marks its annotations and footnotes as outlined runs, corrects what is
// typed, reports word and character counts, and carries the slots that the
// format actions, the ruler, the find dialog, the table properties panel and
// the spelling panel drive.
//
// The editor is enabled exactly while it shows a document handed to it. A
// document acquired from the project model is held with one use until the
// editor shows another one or goes.
class FOLTextEdit : public QTextEdit
{
    Q_OBJECT
    // Read by the edit actions that follow the keyboard's widget.
    Q_PROPERTY(bool showsUnreadable READ showsUnreadable NOTIFY unreadableChanged)
public:
    // Computes a run's new character format from its own and an argument.
    using FragmentFunction = QTextCharFormat (*)(const QTextCharFormat &run, const QVariant &argument);

    explicit FOLTextEdit(QWidget *parent = nullptr);
    ~FOLTextEdit() override;

    // Shows document (a FOLTextDocument, or null for an empty, disabled
    // editor). A document of a project counts one use that this editor gives
    // back when it shows another one.
    void setTextDocument(QTextDocument *document);
    // Shows the text of a project item, acquired from its model.
    void setIndex(const QModelIndex &index);
    // One of several texts shown together, under no header of its own: what
    // it says in place of a text that could not be read names the text's
    // document first. False at start.
    void setNamesItsDocument(bool names);
    // The project item whose text is shown; invalid for other documents.
    QModelIndex documentIndex() const;
    // True while the shown text is one whose file could not be read (or is
    // gone): it is read-only and takes no changes, from the keys or from any
    // command. A text its owner made read-only (a sample the program
    // formats itself) is no such text: its owner's commands still act on it.
    bool showsUnreadable() const { return m_unreadable; }

    FOLScriptMode *scriptMode() const { return m_scriptMode; }
    FOLScriptAction *scriptAction() const { return m_scriptAction; }
    // The spell checker of the shown document's project, or null.
    FOLSpellChecker *spellChecker() const { return m_spellChecker; }

    int wordCount() const;
    // Without the final paragraph separator.
    int characterCount() const;

    bool ghostMode() const { return m_ghostMode; }
    bool showsInvisibles() const;

    void readAutoCorrectionSettings();

    // Merges format into the selection, or into the typing format without
    // one; an empty paragraph keeps it as its own format, so that it stays
    // when the cursor leaves and comes back.
    void mergeFormatOnSelection(const QTextCharFormat &format);
    // Replaces the format of every run inside cursor's selection by
    // function(run's format, argument), as one undo step.
    static void applyFormatToFragments(const QTextCursor &cursor, FragmentFunction function,
                                       const QVariant &argument);

    // Clipboard format of a copied character style.
    static QString styleMimeType();

    // Moves the cursor as a moving key does, from a neighbouring text: at
    // the edge of a note, a link or a picture there it types the text
    // around it.
    void enterAt(QTextCursor::MoveOperation operation);

    // QTextEdit's own searches stay reachable beside the find dialog's slot.
    using QTextEdit::find;
    // Makes a link to a project item at the cursor: the item's title as the
    // link text, or the selection when there is one.
    void insertLink(const QModelIndex &index);
    // Moves the text from the selection's start (or the cursor) to the end
    // into a new item after the shown one. Its title is the selection when
    // selectionAsTitle is set and there is one, else the shown item's title
    // numbered on. The text leaves this document only once it is in the new
    // item's.
    void splitDocument(bool selectionAsTitle);
    // The title of the item split off one titled title.
    static QString nextSplitTitle(const QString &title);
    // The next match from the cursor as QTextDocument::find gives it, with
    // the flags that find() takes; a null cursor when there is none.
    static QTextCursor findInDocument(const QTextDocument *document, const QString &text,
                                      const QTextCursor &from, QTextDocument::FindFlags flags);

signals:
    // An arrow key could not move the cursor: true at the end, false at the start.
    void documentLimitReached(bool atEnd);
    void statisticsChanged(int words, int characters);
    void pageSizeChanged(const QSizeF &size);
    void scriptModeChanged(bool enabled);
    void documentChanged(QTextDocument *document);
    // The text stopped taking changes, or takes them again: its file could
    // not be read, or can be now (showsUnreadable).
    void unreadableChanged(bool unreadable);
    void internalLinkClicked(const QModelIndex &index);
    // The format of the cursor's paragraph, or the table cell at the cursor
    // (null and -1 outside a table), whenever it changed.
    void currentBlockFormatChanged(const QTextBlockFormat &format);
    void currentTableFormatChanged(const QTextTable *table, int row, int column);

public slots:
    // Every slot below that would change the text leaves a text whose file
    // could not be read as it is (showsUnreadable); only those that read it
    // (copying, finding) act on one.
    void setFontBold(bool bold);
    void setFontItalic(bool italic);
    void setFontUnderline(bool underline);
    void setFontAnnotation(bool annotation);
    void setFontFootnote(bool footnote);
    void setGhostMode(bool ghost);
    void setFontOutline(bool outline);
    void setFontStrikeOut(bool strikeOut);
    void setFontSuperScript(bool superScript);
    void setFontSubScript(bool subScript);
    void setFontFamily(const QString &family);
    void setFontPointSize(int size);
    void setFont(const QFont &font);
    void setTextColor(const QColor &color);
    void setTextBackground(const QColor &color);
    // The paragraphs' alignment, as QTextEdit's own but for a text whose
    // file could not be read.
    void setAlignment(Qt::Alignment alignment);
    void setTabs(const QList<QTextOption::Tab> &tabs);
    void setFirstIndentPosition(qreal position);
    void setLeftIndentPosition(qreal position);
    void setRightIndentPosition(qreal position);
    void clearTextColor();
    void clearTextBackgroundColor();
    void clearFontFormatting();
    void enlargeFont();
    void shrinkFont();
    void copyStyle();
    void pasteStyle();
    void copyWithoutAnnotationOrFootnotes();
    void pasteAndMatchStyle();
    void setTextCursor(const QTextCursor &cursor);
    // What is typed next at the cut's place goes into the run the cut
    // words lay in; beside a note, the body.
    void cut();
    void insertTable();
    void insertList();
    void insertList(QTextListFormat::Style style);
    void clearList();
    void showInvisibles(bool show);
    void mergeTableCells();
    void updateStatistics();

    // Find and replace. Flags 4 and 8 ask for a match that starts or ends at
    // a word boundary (12: whole words). With inSelection the search stays
    // inside the selection it started from, and each Find Next goes on after
    // the last match. There is no wrap-around.
    bool find(const QString &text, bool inSelection, QTextDocument::FindFlags flags);
    void replaceSelection(const QString &replacement);
    // Replaces every match in the whole text or in the selection, as one
    // undo step.
    void replaceAll(const QString &text, bool inSelection, QTextDocument::FindFlags flags,
                    const QString &replacement);
    void splitAtSelection();
    void splitWithSelectionAsTitle();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Text an input method commits takes the format typed keys take: the
    // cursor's typing format, or over a selection that of its run.
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // A word selected by a double click stays on its side of a note's,
    // link's or picture's edge.
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;

private slots:
    void updateSelectionsFromDocumentFormat();
    void updateSelectionsFromCursor();
    void activateLink(const QUrl &link);
    void autoCorrect(int position, int removed, int added);
    void reflectSettings(const QStringList &groups);
    void unsetDocument(QObject *document);
    // Read-only, with why in its place, while the text's file cannot be read.
    void showUnreadable();
    void announceCurrentFormats();
    void flushPendingWork();
    void noteUndoCommand();
    // The triggering action's data is the ID of the item to link to.
    void insertLinkFromAction();
    // Wherever the cursor goes, other than by a key (which is looked at
    // once handled), a link or a picture at its edge is not typed on.
    void followRunEdges();

private:
    struct TypedChange
    {
        int position = 0;
        int removed = 0;
        int added = 0;
    };

    void attachDocument(QTextDocument *document);
    void resetPalette();
    void correctTypedCharacter(int position);
    // Makes the element of the cursor's paragraph current: the element its
    // text is marked with, else the one its format fits. An empty
    // paragraph keeps the current element unless emptyByFormat is set.
    void detectScriptElement(bool emptyByFormat);
    // Makes the element whose paragraph format the block has current;
    // false when none fits.
    bool matchScriptElementByFormat(const QTextBlock &block);
    void followScriptElement();
    // A cursor at the edge of a note, a link or a picture (which ones:
    // FOLTypingFormat's edges) types the text around it, not more of the
    // run: a note grows only while the writer types on in it, a link only
    // from inside.
    void leaveRunAtItsEdge(int edges);
    // Return outside a note starts a paragraph of the text around, never of
    // the note, link or picture at the break; an empty one keeps that format.
    void startParagraphOutsideRuns(int edges);
    // A step by a word, moving, selecting or deleting, that would cross the
    // edge of a note, a link or a picture stops at it; false when the
    // toolkit's own step is left to take.
    bool stepWordWithinRun(QKeyEvent *event);
    // The document position of the character under a point of the viewport.
    int characterAt(const QPoint &point) const;
    void scheduleRehighlight(int first, int last);
    void scheduleSelectionRebuild();
    void scheduleFlush();
    // The size that resizing starts from without a selection: the typing
    // format's, else the default font's.
    qreal currentPointSize() const;
    // The range [start, end] a search in the selection keeps to: the
    // remembered one while the cursor is on its last match, or inside it with
    // nothing selected (after a replacement); else the selection, which fresh
    // tells. False when the search is not kept to a range.
    bool findScope(bool inSelection, int *start, int *end, bool *fresh);
    void showFindMatch(const QTextCursor &match);

    bool m_ghostMode = true;

    FOLSpellChecker *m_spellChecker = nullptr;
    FOLScriptMode *m_scriptMode = nullptr;
    FOLScriptAction *m_scriptAction = nullptr;

    // The shown document when it is one of ours; never a document that is
    // being destroyed.
    FOLTextDocument *m_document = nullptr;
    // The empty document shown while no document is handed to the editor.
    QTextDocument *m_emptyDocument = nullptr;

    bool m_keyPressInProgress = false;
    bool m_handlingKey = false; // from the toolkit's handling of a key to the end of its corrections
    int m_scriptParagraph = -1; // the paragraph whose element script mode last took
    int m_lastEditEnd = -1;     // where the last change of the text ended, until the cursor moves
    // An undo or a redo changed the text since the element was last taken
    // from the cursor's paragraph. Told apart from new edits by the
    // document's undo steps: their number when the text last changed, and
    // whether an edit has added one since.
    bool m_elementStale = false;
    int m_undoSteps = 0;
    bool m_undoCommandAdded = false;
    // Counts the document's changes, so that a click or a key can tell
    // whether it moved the cursor or edited the text.
    int m_contentChanges = 0;
    bool m_correcting = false;
    bool m_findHighlightActive = false;
    // Changes the document reported while the toolkit handled a key press.
    QList<TypedChange> m_typedChanges;

    bool m_smartQuotes = false;
    bool m_emDash = false;
    bool m_ellipses = false;
    bool m_correctSpelling = false;
    bool m_capitalizeI = false;
    bool m_capitalizeSentences = false;
    bool m_disableInScriptMode = false;

    // Paragraphs whose spelling is checked again once the current event is
    // handled, and whether the run outlines are rebuilt then.
    int m_rehighlightFirst = -1;
    int m_rehighlightLast = -1;
    bool m_rebuildSelections = false;
    bool m_flushQueued = false;

    // What the gap signals last announced.
    QTextBlockFormat m_lastBlockFormat;
    const QTextTable *m_lastTable = nullptr;
    int m_lastRow = -1;
    int m_lastColumn = -1;
    bool m_formatsAnnounced = false;
    bool m_attaching = false;
    // Made read-only here because its text could not be read, not by its owner.
    bool m_lockedUnreadable = false;
    // The shown text's file could not be read: it takes no changes.
    bool m_unreadable = false;
    bool m_namesItsDocument = false;
    QMetaObject::Connection m_pathConnection;
    QSizeF m_lastPageSize;

    // The range a search in the selection started from, and its last match:
    // a Find Next from that match goes on inside the range.
    QTextCursor m_findScopeStart;
    QTextCursor m_findScopeEnd;
    QTextCursor m_findMatch;
    // Where the left button went down, and the link there.
    QPoint m_pressPosition;
    QString m_pressAnchor;
};

#endif // FOLTEXTEDIT_H
