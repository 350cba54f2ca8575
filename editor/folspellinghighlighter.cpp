/*
 * Underlines the words a spell checker rejects and remembers, on each paragraph, the state it was
 * checked in. A paragraph counts as done while its stored revision and generation both match the
 * present ones. A new checker, or a signal from the current one, takes a fresh generation, which
 * makes the earlier marks stale at once without visiting the paragraphs. Qt enters through
 * highlightBlock, which marks and then checks; highlightTextBlock checks without marking.
 */
#include "folspellinghighlighter.h"

#include "folspellchecker.h"
#include "foltextdocument.h"

#include <QTextBlock>

namespace {

// Kept with each paragraph a highlighter went over: the paragraph's revision
// then (the document moves it with every change of the paragraph's text) and
// the highlighter's generation then.
class HighlightedBlock : public QTextBlockUserData
{
public:
    int revision = -1;
    // Lies below the first generation handed out, 1, so a fresh object matches no highlighter.
    quint64 generation = 0;
};

// Generations are never handed out twice, so that a paragraph seen by one
// highlighter never counts as seen by another.
quint64 nextGeneration()
{
    static quint64 last = 0;
    return ++last;
}

} // namespace

FOLSpellingHighlighter::FOLSpellingHighlighter(QObject *parent)
    : QSyntaxHighlighter(parent), m_generation(nextGeneration())
{
}

FOLSpellingHighlighter::~FOLSpellingHighlighter() = default;

void FOLSpellingHighlighter::setSpellChecker(FOLSpellChecker *checker)
{
    if (m_checker == checker)
        return;
    m_generation = nextGeneration();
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
    // Without its checker a paragraph highlighted again loses its underline.
    connect(checker, &QObject::destroyed, this, [this] { m_generation = nextGeneration(); });
}

void FOLSpellingHighlighter::rehighlightDocument()
{
    // Must come before the pass, which stamps paragraphs with this number; taken afterwards, it
    // would make them all stale again.
    m_generation = nextGeneration();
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

bool FOLSpellingHighlighter::isHighlighted(const QTextBlock &block) const
{
    // Missing user data and data of another class both give null here and count as not
    // highlighted.
    const auto *seen = dynamic_cast<const HighlightedBlock *>(block.userData());
    return seen && seen->generation == m_generation && seen->revision == block.revision();
}

void FOLSpellingHighlighter::markHighlighted()
{
    if (!currentBlock().isValid())
        return;
    auto *seen = dynamic_cast<HighlightedBlock *>(currentBlockUserData());
    // The paragraph owns the new object; setting it deletes user data of another class.
    if (!seen) {
        seen = new HighlightedBlock;
        setCurrentBlockUserData(seen);
    }
    seen->revision = currentBlock().revision();
    seen->generation = m_generation;
}

void FOLSpellingHighlighter::highlightBlock(const QString &text)
{
    // Marked even with no checker or a disabled one: showing no underline is then the right result
    // for this generation.
    markHighlighted();
    highlight(text, currentBlock());
}

void FOLSpellingHighlighter::highlightTextBlock(const QTextBlock &block)
{
    highlight(block.text(), block);
}

void FOLSpellingHighlighter::highlight(const QString &text, const QTextBlock &block)
{
    if (!m_checker || !m_checker->isEnabled())
        return;
    static const QTextCharFormat format = misspellingFormat();
    // Each range is a view into text, so its position is already the offset within the paragraph
    // that setFormat expects.
    for (const QStringRef &range : m_checker->check(text, block))
        setFormat(range.position(), range.length(), format);
}
