#ifndef FOLSPELLINGHIGHLIGHTER_H
#define FOLSPELLINGHIGHLIGHTER_H

#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

class FOLSpellChecker;
class QTextBlock;

// Underlines the misspelt words of one document with the red spell-check
// underline, as its project's spell checker finds them. Every text document
// makes one; a document outside a project follows no checker and shows no
// underline. The underline is a display format only: it never reaches the
// document's saved text.
//
// Qt re-runs it over the paragraphs an edit touches; it re-runs over the whole
// document whenever its checker learns or ignores words, or is switched on or
// off.
class FOLSpellingHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit FOLSpellingHighlighter(QObject *parent = nullptr);
    ~FOLSpellingHighlighter() override;

    // Follows another checker (null: none); takes effect at the next
    // highlighting.
    void setSpellChecker(FOLSpellChecker *checker);
    FOLSpellChecker *spellChecker() const { return m_checker; }

    // How a misspelt word is marked.
    static QTextCharFormat misspellingFormat();

    // Whether the paragraph's underline is that of its text as it stands, for
    // the checker as it stands: highlighted since the paragraph last changed
    // and since the checker last learnt, ignored or was switched. Highlighting
    // such a paragraph again would change nothing.
    bool isHighlighted(const QTextBlock &block) const;

public slots:
    // Re-runs over the whole document; in an item's document without
    // reporting a change of its text.
    void rehighlightDocument();

protected:
    void highlightBlock(const QString &text) override;
    // The same for a given paragraph; its formats reach the screen only while
    // Qt is highlighting that paragraph.
    virtual void highlightTextBlock(const QTextBlock &block);

private:
    // Remembered for the paragraph being highlighted, see isHighlighted.
    void markHighlighted();
    // Underlines the misspelt words of the paragraph's text, each on its
    // side of the edges of the paragraph's notes, links and pictures.
    void highlight(const QString &text, const QTextBlock &block);

    QPointer<FOLSpellChecker> m_checker;
    // Moves on whenever highlighting the same text may give another underline.
    quint64 m_generation;
};

#endif // FOLSPELLINGHIGHLIGHTER_H
