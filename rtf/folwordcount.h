#ifndef FOLWORDCOUNT_H
#define FOLWORDCOUNT_H

#include <QString>
#include <QStringList>

class QTextBlock;
class QTextDocument;

// The program's one rule for words, used by every count and every word list:
// a word is a maximal run of non-whitespace characters that holds at least one
// letter or digit. "don't", "well-known" and "3rd" are one word each; "—" and
// "..." are none.
//
// Document counts keep each paragraph's count until that paragraph changes,
// so counting after a keystroke reads one paragraph, not the whole text.
class FOLWordCount
{
public:
    static int count(const QString &text);
    static QStringList words(const QString &text);

    static int blockWordCount(const QTextBlock &block);
    static QStringList blockWords(const QTextBlock &block);
    static int documentWordCount(const QTextDocument *document);
};

#endif // FOLWORDCOUNT_H
