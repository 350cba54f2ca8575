/*
 * Splits a paragraph into runs by turning each fragment's character format into a side string and
 * noting where that string changes. The edge offsets are worked out afresh from the block on every
 * call and no state is kept, so a result holds only until the text or its formats change. The
 * other methods cut a step, a selection or a stretch of text at those offsets. Offsets count from
 * the paragraph's start while cursors use document positions; the block's position converts
 * between the two.
 */
#include "foltextruns.h"

#include "foltextformat.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace {

// The prefix keeps a link's side non-empty even without a target, and apart from the other kinds:
// a target of "object" gives "link object".
const QString linkSide = QStringLiteral("link ");
// Stands in the body's story for a link: a letter without a capital.
const QChar standIn = QLatin1Char('0');

} // namespace

QString FOLTextRuns::sideOf(const QTextCharFormat &format)
{
    // The first match decides, so a link inside a footnote counts as footnote, and its ends within
    // the note are no edges.
    if (format.isImageFormat() || format.objectType() != QTextFormat::NoObject)
        return QStringLiteral("object");
    if (format.boolProperty(FootnoteProperty))
        return QStringLiteral("footnote");
    if (format.boolProperty(AnnotationProperty))
        return QStringLiteral("comment");
    if (format.isAnchor())
        return linkSide + format.anchorHref();
    return QString();
}

QVector<int> FOLTextRuns::edges(const QTextBlock &block)
{
    QVector<int> edges;
    QString side;
    bool first = true;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QString here = sideOf(fragment.charFormat());
        // Fragments also split where only font or colour changes; comparing sides joins those
        // again. "See " as body, "here" as a link and "." as body give the edges 4 and 8.
        if (!first && here != side)
            edges.append(fragment.position() - block.position());
        side = here;
        first = false;
    }
    return edges;
}

bool FOLTextRuns::isEdge(const QTextDocument *document, int position)
{
    const QTextBlock block = document->findBlock(position);
    return block.isValid() && edges(block).contains(position - block.position());
}

int FOLTextRuns::stopAtEdge(const QTextDocument *document, int from, int to)
{
    const bool forward = to > from;
    const int low = qMin(from, to);
    const int high = qMax(from, to);
    int stop = to;
    for (QTextBlock block = document->findBlock(low); block.isValid() && block.position() <= high;
         block = block.next()) {
        for (int edge : edges(block)) {
            const int position = block.position() + edge;
            // Edges at either end are skipped, so a step that starts on an edge can leave it. With
            // edges at 4 and 8, going from 2 to 10 stops at 4 and going from 10 to 2 stops at 8.
            if (position <= low || position >= high)
                continue;
            if (forward ? position < stop : position > stop)
                stop = position;
        }
    }
    return stop;
}

void FOLTextRuns::runAt(const QTextBlock &block, int index, int *start, int *end)
{
    *start = 0;
    *end = qMax(0, block.length() - 1);
    // An index equal to an edge belongs to the run that starts there. With edges 4 and 8 in a
    // paragraph of 9 characters, index 5 gives 4 to 8 and index 8 gives 8 to 9.
    for (int edge : edges(block)) {
        if (edge <= index)
            *start = edge;
        else {
            *end = edge;
            break;
        }
    }
}

QTextCursor FOLTextRuns::keepToRun(const QTextCursor &selection, int character)
{
    QTextDocument *document = selection.document();
    if (!document || !selection.hasSelection())
        return selection;
    const QTextBlock block = document->findBlock(character);
    if (!block.isValid())
        return selection;
    int start = 0;
    int end = 0;
    runAt(block, character - block.position(), &start, &end);
    start += block.position();
    end += block.position();
    const int from = qMax(start, selection.selectionStart());
    const int to = qMin(end, selection.selectionEnd());
    if (from >= to || (from == selection.selectionStart() && to == selection.selectionEnd()))
        return selection;
    // The new cursor has its anchor at the start and its position at the end, even if the
    // selection was made leftwards.
    QTextCursor kept(document);
    kept.setPosition(from);
    kept.setPosition(to, QTextCursor::KeepAnchor);
    return kept;
}

QString FOLTextRuns::storyBefore(const QTextBlock &block, int index, QVector<int> *at)
{
    QString story;
    at->clear();
    // Both lists grow only through here, which keeps one entry in at for each character of the
    // story.
    const auto append = [&](QChar c, int i) {
        story.append(c);
        at->append(i);
    };
    // The side of the character at index.
    QString side;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        if (fragment.isValid() && start <= index && index < start + fragment.length()) {
            side = sideOf(fragment.charFormat());
            break;
        }
    }

    // An index that no fragment holds, such as the paragraph's end, leaves side empty and is read
    // as body text.
    if (!side.isEmpty()) {
        // A note or a link reads only its own text, and its first word
        // starts no sentence by itself, unless it starts the paragraph.
        int start = 0;
        int end = 0;
        runAt(block, index, &start, &end);
        if (start > 0)
            append(standIn, -1);
        const QString text = block.text();
        for (int i = start; i <= index && i < text.size(); ++i)
            append(text.at(i), i);
        return story;
    }

    QString last;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const int start = fragment.position() - block.position();
        if (start > index)
            break;
        const QString here = sideOf(fragment.charFormat());
        const QString text = fragment.text();
        if (here.isEmpty()) {
            for (int i = 0; i < text.size() && start + i <= index; ++i)
                append(text.at(i), start + i);
        } else if (here.startsWith(linkSide)) {
            // A link set in two fonts comes as several fragments but gets one letter. For "See ",
            // the link "here" and ".", index 8 gives the story "See 0." with at holding 0, 1, 2,
            // 3, -1, 8.
            if (here != last)
                append(standIn, -1);
        } else if (here == QLatin1String("object")) {
            for (QChar c : text)
                append(c, -1);
        }
        last = here;
    }
    return story;
}
