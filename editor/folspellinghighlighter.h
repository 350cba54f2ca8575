#ifndef FOLSPELLINGHIGHLIGHTER_H
#define FOLSPELLINGHIGHLIGHTER_H

#include <QPointer>
#include <QSyntaxHighlighter>

class FOLSpellChecker;

// Marks misspelt words of a document; follows one spell checker and
// re-highlights the whole document whenever that checker's word lists or
// enabled state change.
class FOLSpellingHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    explicit FOLSpellingHighlighter(QObject *parent = nullptr);
    ~FOLSpellingHighlighter() override;

    void setSpellChecker(FOLSpellChecker *checker);
    FOLSpellChecker *spellChecker() const { return m_checker; }

protected:
    void highlightBlock(const QString &text) override;

private:
    QPointer<FOLSpellChecker> m_checker;
};

#endif // FOLSPELLINGHIGHLIGHTER_H
