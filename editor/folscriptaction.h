#ifndef FOLSCRIPTACTION_H
#define FOLSCRIPTACTION_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class FOLScriptMode;
class QKeyEvent;
class QListWidget;
class QTextEdit;

// Turns script elements into typing for one editor: Tab and Return move from
// element to element, Return on an empty line offers the list of elements,
// typing offers the element's phrases, and elements in capitals take what is
// typed in upper case. The editor hands it every key first while script mode
// is on. One pop-up list, a child of the editor, serves elements and phrases.
class FOLScriptAction : public QObject
{
    Q_OBJECT
public:
    // Serves the editor's script mode: the one given, or else the editor's own
    // (its child), which the editor makes before this.
    explicit FOLScriptAction(QTextEdit *editor, FOLScriptMode *mode = nullptr);

    // True when the key was used here; otherwise the editor handles it.
    bool handleKeyPress(QKeyEvent *event);

    // Makes the element current and formats the paragraph at the cursor and
    // the text typed next with it; a name that no element has ("General Text")
    // takes the script formatting off instead.
    void applyElement(const QString &name);

    // The text of the first run of the cursor's paragraph.
    QString currentLineText() const;
    // Whether the cursor's paragraph counts as empty: no text, or only its
    // parentheses in a parenthetical element.
    bool isLineEmpty() const;
    // Puts the cursor between "()" unless the paragraph has its parentheses.
    void insertParentheses();

    QListWidget *popup() const { return m_popup; }
    bool popupShowsElements() const { return m_popupShowsElements; }

public slots:
    // Applies the current element again, while script mode is on.
    void update();

private:
    void showElementList();
    void showCompletions(const QStringList &completions);
    void placePopup();
    void insertNewParagraph();
    void removeElementFromSelection();

    QPointer<QTextEdit> m_editor;
    QPointer<FOLScriptMode> m_mode;
    QListWidget *m_popup = nullptr;
    bool m_popupShowsElements = false;
};

#endif // FOLSCRIPTACTION_H
