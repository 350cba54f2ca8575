/*
 * Compiles a search's words into regular expressions once, then tests any number of texts against
 * them. The constructor builds each pattern with wordPattern() and keeps either one expression per
 * word or a single alternation, so matches() needs just one rule: every kept expression must be
 * found. joinWords() and unjoinWords() carry the words through one text and back, with the count
 * passed separately.
 */
#include "folsearchmatcher.h"

namespace {

const QChar WordSeparator = QLatin1Char('\n');

} // namespace

FOLSearchMatcher::FOLSearchMatcher(int flags, const QStringList &words) : m_all(flags & AllWords)
{
    if (words.isEmpty())
        return;
    // Makes \w in the word-start and word-end conditions cover letters outside ASCII; without it
    // "t" would count as a whole word in "té".
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (!(flags & CaseSensitive))
        options |= QRegularExpression::CaseInsensitiveOption;
    QStringList patterns;
    patterns.reserve(words.size());
    for (const QString &word : words)
        patterns << wordPattern(word, flags);
    if (m_all) {
        for (const QString &pattern : qAsConst(patterns))
            m_expressions << QRegularExpression(pattern, options);
    } else {
        // The words "sun" and "moon" become (?:sun)|(?:moon), so one hit of either is enough.
        m_expressions << QRegularExpression(patterns.join(QLatin1Char('|')), options);
    }
    for (QRegularExpression &expression : m_expressions)
        expression.optimize();
}

bool FOLSearchMatcher::matches(const QString &text) const
{
    // Without this test the loop below would run zero times and report a match.
    if (m_expressions.isEmpty())
        return false;
    for (const QRegularExpression &expression : m_expressions) {
        if (!expression.match(text).hasMatch())
            return false;
    }
    return true;
}

QStringList FOLSearchMatcher::splitWords(const QString &text)
{
    QStringList words;
    int start = -1;
    // Runs one step past the last character, and that step counts as a space, so a word at the
    // very end is added too.
    for (int i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            words << text.mid(start, i - start);
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return words;
}

QString FOLSearchMatcher::wordPattern(const QString &word, int flags)
{
    // Lookarounds rather than \b: a word that begins or ends with a mark
    // ("end." or "-ish") is still found at a sentence end or after a space.
    QString pattern = QStringLiteral("(?:") + QRegularExpression::escape(word) + QLatin1Char(')');
    if (flags & WordStart)
        pattern.prepend(QStringLiteral("(?<!\\w)"));
    if (flags & WordEnd)
        pattern.append(QStringLiteral("(?!\\w)"));
    return pattern;
}

QString FOLSearchMatcher::joinWords(const QStringList &words)
{
    return words.join(WordSeparator);
}

QStringList FOLSearchMatcher::unjoinWords(const QString &joined, int count)
{
    if (count == 1)
        return {joined};
    // A text of n characters holds at most n line feeds and so at most n + 1 words; a larger count
    // is refused before splitting.
    if (count < 1 || count > joined.size() + 1)
        return {};
    const QStringList words = joined.split(WordSeparator);
    return words.size() == count ? words : QStringList();
}
