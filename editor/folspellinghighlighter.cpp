#include "folspellinghighlighter.h"

#include "folspellchecker.h"

FOLSpellingHighlighter::FOLSpellingHighlighter(QObject *parent) : QSyntaxHighlighter(parent) {}

FOLSpellingHighlighter::~FOLSpellingHighlighter() = default;

void FOLSpellingHighlighter::setSpellChecker(FOLSpellChecker *checker)
{
    if (m_checker == checker)
        return;
    if (m_checker)
        disconnect(m_checker, nullptr, this, nullptr);
    m_checker = checker;
    if (!checker)
        return;
    connect(checker, &FOLSpellChecker::personalListChanged, this, &QSyntaxHighlighter::rehighlight);
    connect(checker, &FOLSpellChecker::sessionListChanged, this, &QSyntaxHighlighter::rehighlight);
    connect(checker, &FOLSpellChecker::isEnabledChanged, this, &QSyntaxHighlighter::rehighlight);
}

void FOLSpellingHighlighter::highlightBlock(const QString &text)
{
    Q_UNUSED(text)
}
