#ifndef FOLMULTITEXTEDIT_H
#define FOLMULTITEXTEDIT_H

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTextDocument>

class FOLRuler;
class FOLTextEdit;
class QItemSelectionModel;

// Shows several binder items as one continuous text: one FOLTextEdit per
// item, stacked in a single scroll area, each editing its item's own
// document. The arrow keys cross from one document into the next at their
// edges; the editor that last had the focus is the one the ruler, the view's
// selection, find and replace follow. Counts are summed and link clicks
// passed on.
class FOLMultiTextEdit : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit FOLMultiTextEdit(QWidget *parent = nullptr);
    ~FOLMultiTextEdit() override;

    // One index: its item (with "Navigation/includeEnclosingGroup" on) and
    // its descendants, folders and texts in binder order. Several (or none):
    // one editor per index, in the given order. The same list again changes
    // nothing.
    void setIndexes(const QList<QPersistentModelIndex> &indexes);
    // Removes every editor.
    void clear();
    // The ruler follows the focused editor (none: no ruler).
    void setRuler(FOLRuler *ruler);
    void setLineWrapWidth(int width);
    int lineWrapWidth() const { return m_wrapWidth; }
    // The owning view's selection, whose current item follows the focused editor.
    void setSelectionModel(QItemSelectionModel *selectionModel);

    // Invalid: the composite view shows no single item.
    QModelIndex documentIndex() const;
    // Null until an editor of the current list has had the focus.
    FOLTextEdit *focusedEditor() const;
    QList<FOLTextEdit *> editors() const { return m_editors; }
    int wordCount() const;
    int characterCount() const;

    // Scrolls the editor's text cursor into view.
    void scrollToCursor(FOLTextEdit *editor);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void focusedItemChanged(FOLTextEdit *editor);
    void statisticsChanged(int words, int characters);
    void internalLinkClicked(const QModelIndex &index);

public slots:
    // Searches the focused editor and, unless inSelection is set, goes on
    // into the next (or previous) documents; no wrap-around.
    void find(const QString &text, bool inSelection, QTextDocument::FindFlags flags);
    void replaceSelection(const QString &replacement);
    // In every document, or with inSelection in the focused one only.
    void replaceAll(const QString &text, bool inSelection, QTextDocument::FindFlags flags,
                    const QString &replacement);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private slots:
    void updateSizes();
    void updateWidgetPosition();
    // Scrolls the focused editor's cursor into view.
    void ensureCursorVisible();
    void updateStatistics();

private:
    void addIndex(const QModelIndex &index);
    void addTextEdit(FOLTextEdit *editor);
    FOLTextEdit *createEditor(const QModelIndex &index);
    void setFocusedEditor(FOLTextEdit *editor);
    // An arrow key could not leave editor: the next (or previous) one takes
    // the cursor and the focus.
    void changeFocusedItem(FOLTextEdit *editor, bool forward);
    void attachRuler(FOLTextEdit *editor);
    void editorCountsChanged(FOLTextEdit *editor, int words, int characters);

    QList<FOLTextEdit *> m_editors;
    QList<QPersistentModelIndex> m_indexes;
    int m_wrapWidth = 500;
    QPointer<FOLRuler> m_ruler;
    QPointer<FOLTextEdit> m_focusedEditor;
    QPointer<QItemSelectionModel> m_selectionModel;
    // While a list is being shown the sizes are computed once, at its end.
    bool m_filling = false;
    // What each editor counted last, and their sums.
    struct Counts
    {
        int words = 0;
        int characters = 0;
    };
    QHash<const FOLTextEdit *, Counts> m_counts;
    int m_words = 0;
    int m_characters = 0;
};

#endif // FOLMULTITEXTEDIT_H
