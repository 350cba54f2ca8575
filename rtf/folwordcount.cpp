#include "folwordcount.h"

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QObject>
#include <QTextBlock>
#include <QTextDocument>

namespace {

bool isSeparator(uint ucs4)
{
    // An inline image stands between words like a space.
    return QChar::isSpace(ucs4) || ucs4 == QChar::ObjectReplacementCharacter;
}

// Calls found(start, length) for every word of the text.
template <typename Found> void forEachWord(const QString &text, Found found)
{
    const int size = text.size();
    int start = -1;
    bool hasLetterOrDigit = false;
    for (int i = 0; i < size;) {
        uint ucs4 = text.at(i).unicode();
        int width = 1;
        if (QChar::isHighSurrogate(ucs4) && i + 1 < size && text.at(i + 1).isLowSurrogate()) {
            ucs4 = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            width = 2;
        }
        if (isSeparator(ucs4)) {
            if (start >= 0 && hasLetterOrDigit)
                found(start, i - start);
            start = -1;
            hasLetterOrDigit = false;
        } else {
            if (start < 0)
                start = i;
            if (QChar::isLetterOrNumber(ucs4))
                hasLetterOrDigit = true;
        }
        i += width;
    }
    if (start >= 0 && hasLetterOrDigit)
        found(start, size - start);
}

// Per-paragraph counts of one document, a child of it. A paragraph's entry is
// dropped whenever the document reports a change that touches it; paragraphs
// are told apart by their place in the document's block map, which stays the
// same for the life of a paragraph.
class WordCountCache : public QObject
{
public:
    explicit WordCountCache(QTextDocument *document) : QObject(document)
    {
        setObjectName(QStringLiteral("folWordCountCache"));
        connect(document, &QTextDocument::contentsChange, this,
                [this, document](int position, int, int added) { forget(document, position, added); });
    }

    int count(const QTextBlock &block)
    {
        // Changes inside an open edit block are reported only when it closes;
        // a paragraph whose length changed meanwhile is counted again.
        const auto it = m_counts.constFind(block.fragmentIndex());
        if (it != m_counts.constEnd() && it->length == block.length())
            return it->words;
        const int words = FOLWordCount::count(block.text());
        m_counts.insert(block.fragmentIndex(), Entry{block.length(), words});
        return words;
    }

    int total(const QTextDocument *document)
    {
        int sum = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            sum += count(block);
        // Entries of paragraphs that are gone would otherwise pile up.
        if (m_counts.size() > 2 * document->blockCount() + 64) {
            QHash<int, Entry> kept;
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                const auto it = m_counts.constFind(block.fragmentIndex());
                if (it != m_counts.constEnd())
                    kept.insert(it.key(), it.value());
            }
            m_counts.swap(kept);
        }
        return sum;
    }

private:
    void forget(QTextDocument *document, int position, int added)
    {
        QTextBlock block = document->findBlock(position);
        if (!block.isValid())
            block = document->lastBlock();
        const int end = position + added;
        for (; block.isValid(); block = block.next()) {
            m_counts.remove(block.fragmentIndex());
            if (block.position() + block.length() > end)
                break;
        }
    }

    struct Entry
    {
        int length;
        int words;
    };
    QHash<int, Entry> m_counts;
};

// Documents report changes only once they have a layout; one without a layout
// is not shown, so nobody types in it, and it is counted afresh each time.
WordCountCache *cacheOf(const QTextDocument *document)
{
    auto *owner = const_cast<QTextDocument *>(document);
    if (!owner->findChild<QAbstractTextDocumentLayout *>(QString(), Qt::FindDirectChildrenOnly))
        return nullptr;
    auto *cache =
        owner->findChild<WordCountCache *>(QStringLiteral("folWordCountCache"), Qt::FindDirectChildrenOnly);
    if (!cache)
        cache = new WordCountCache(owner);
    return cache;
}

} // namespace

int FOLWordCount::count(const QString &text)
{
    int words = 0;
    forEachWord(text, [&words](int, int) { ++words; });
    return words;
}

QStringList FOLWordCount::words(const QString &text)
{
    QStringList list;
    forEachWord(text, [&](int start, int length) { list.append(text.mid(start, length)); });
    return list;
}

int FOLWordCount::blockWordCount(const QTextBlock &block)
{
    if (!block.isValid() || !block.document())
        return 0;
    WordCountCache *cache = cacheOf(block.document());
    return cache ? cache->count(block) : count(block.text());
}

QStringList FOLWordCount::blockWords(const QTextBlock &block)
{
    return block.isValid() ? words(block.text()) : QStringList();
}

int FOLWordCount::documentWordCount(const QTextDocument *document)
{
    if (!document)
        return 0;
    if (WordCountCache *cache = cacheOf(document))
        return cache->total(document);
    int sum = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        sum += count(block.text());
    return sum;
}
