#ifndef FOLSEARCHMATCHER_H
#define FOLSEARCHMATCHER_H

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVector>

// Whether a text matches one project search: its words and the flags that
// say how to match them. The search index's SQL function runs one matcher
// over every row of a query, so the words are compiled once, here.
class FOLSearchMatcher
{
public:
    // The flags a search passes; they are part of the index's SQL calls.
    enum Flag {
        CaseSensitive = 0x02,
        // A word matches only where no letter, digit or underscore stands
        // right before it (word start) or right after it (word end).
        WordStart = 0x04,
        WordEnd = 0x08,
        // The one word is the whole search text, spaces included.
        Phrase = 0x10,
        // Every word must occur; without this and Phrase any one suffices.
        AllWords = 0x20
    };

    FOLSearchMatcher(int flags, const QStringList &words);

    // A matcher without words matches nothing.
    bool matches(const QString &text) const;

    // The words of a search text for the operators that take words: split at
    // every white-space character, empty parts dropped.
    static QStringList splitWords(const QString &text);
    // The regular expression that finds one word under the flags: the word as
    // literal text, with the word-start and word-end conditions it asks for.
    // The editor's find uses the same rule.
    static QString wordPattern(const QString &word, int flags);

    // The words travel to the SQL function as one text (an SQL function
    // takes a limited number of arguments, a search any number of words):
    // joined by line feeds, which no split word holds. A single word is the
    // text itself, line feeds included.
    static QString joinWords(const QStringList &words);
    // The words of a joined text that claims to hold count words; empty when
    // it does not.
    static QStringList unjoinWords(const QString &joined, int count);

private:
    // All: one expression per word; any other operator: one expression that
    // finds any of them.
    QVector<QRegularExpression> m_expressions;
    bool m_all = false;
};

#endif // FOLSEARCHMATCHER_H
