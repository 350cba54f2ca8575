#include "folwordcount.h"

#include <QAbstractTextDocumentLayout>
#include <QObject>
#include <QTextBlock>
#include <QTextDocument>
#include <QVector>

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

// Per-paragraph counts of one document, a child of it, with their sum. The
// document reports each change as a range of the new text that replaced a
// range of the old; only the paragraphs of that range are counted again and
// the sum moves by the difference, so a keystroke costs one paragraph however
// long the document is.
//
// The counts are kept by paragraph number. A change report says where the
// change begins in the new text and how long it is there; the paragraphs
// before it are unchanged and keep their numbers, and as many paragraphs
// after it as before are unchanged too, which tells how many old entries the
// changed range replaces.
class WordCountCache : public QObject
{
public:
    explicit WordCountCache(QTextDocument *document) : QObject(document), m_document(document)
    {
        setObjectName(QStringLiteral("folWordCountCache"));
        rebuild();
        connect(document, &QTextDocument::contentsChange, this,
                [this](int position, int, int added) { update(position, added); });
    }

    int count(const QTextBlock &block)
    {
        bringUpToDate();
        return m_counts.at(block.blockNumber());
    }

    int total()
    {
        bringUpToDate();
        return m_total;
    }

private:
    // Inside an open edit block the document has changed already but reports
    // the change only when the block closes; its revision tells. The counts
    // are then taken afresh, and the report that follows only counts its
    // range again, which leaves them right.
    void bringUpToDate()
    {
        if (m_document->revision() != m_revision || m_counts.size() != m_document->blockCount())
            rebuild();
    }

    void rebuild()
    {
        m_counts.clear();
        m_counts.reserve(m_document->blockCount());
        m_total = 0;
        for (QTextBlock block = m_document->begin(); block.isValid(); block = block.next()) {
            const int words = FOLWordCount::count(block.text());
            m_counts.append(words);
            m_total += words;
        }
        m_revision = m_document->revision();
    }

    void update(int position, int added)
    {
        QTextBlock first = m_document->findBlock(position);
        if (!first.isValid())
            first = m_document->lastBlock();
        QTextBlock last = m_document->findBlock(position + added);
        if (!last.isValid())
            last = m_document->lastBlock();
        const int firstNumber = first.blockNumber();
        const int newSpan = last.blockNumber() - firstNumber + 1;
        const int oldSpan = newSpan - (m_document->blockCount() - m_counts.size());
        // Some reports (clearing, replacing the whole text) describe the old
        // text in terms of the new one; counting afresh is right for them.
        if (newSpan < 1 || oldSpan < 1 || firstNumber + oldSpan > m_counts.size()) {
            rebuild();
            return;
        }
        for (int i = firstNumber; i < firstNumber + oldSpan; ++i)
            m_total -= m_counts.at(i);
        if (newSpan > oldSpan)
            m_counts.insert(firstNumber + oldSpan, newSpan - oldSpan, 0);
        else if (newSpan < oldSpan)
            m_counts.remove(firstNumber + newSpan, oldSpan - newSpan);
        QTextBlock block = first;
        for (int i = firstNumber; i < firstNumber + newSpan; ++i, block = block.next()) {
            const int words = FOLWordCount::count(block.text());
            m_counts[i] = words;
            m_total += words;
        }
        m_revision = m_document->revision();
    }

    QTextDocument *m_document;
    QVector<int> m_counts;
    int m_total = 0;
    int m_revision = -1;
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
        return cache->total();
    int sum = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        sum += count(block.text());
    return sum;
}
