#include "folspellinghighlighter.h"

#include "folspellchecker.h"
#include "foltextdocument.h"

#include <QTextBlock>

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
    connect(checker, &FOLSpellChecker::personalListChanged, this,
            &FOLSpellingHighlighter::rehighlightDocument);
    connect(checker, &FOLSpellChecker::sessionListChanged, this,
            &FOLSpellingHighlighter::rehighlightDocument);
    connect(checker, &FOLSpellChecker::isEnabledChanged, this, &FOLSpellingHighlighter::rehighlightDocument);
}

void FOLSpellingHighlighter::rehighlightDocument()
{
    auto *text = qobject_cast<FOLTextDocument *>(document());
    if (text && text->spellingHighlighter() == this)
        text->rehighlight();
    else
        rehighlight();
}

QTextCharFormat FOLSpellingHighlighter::misspellingFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(Qt::red);
    return format;
}

void FOLSpellingHighlighter::highlightBlock(const QString &text)
{
    if (!m_checker || !m_checker->isEnabled())
        return;
    const QTextCharFormat format = misspellingFormat();
    for (const QStringRef &range : m_checker->check(text))
        setFormat(range.position(), range.length(), format);
}

void FOLSpellingHighlighter::highlightTextBlock(const QTextBlock &block)
{
    highlightBlock(block.text());
}
