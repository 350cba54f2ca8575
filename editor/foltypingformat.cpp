/*
 * Decides which character format new text takes, by comparing the format a cursor carries with
 * those of the characters on both sides of it. A run counts as carried on from inside only when
 * both neighbours belong to it; otherwise its marks are dropped and a format is borrowed from
 * plain text nearby. Text typed over a selection is settled separately, from the fragments the
 * selection covers. Both paths end in the same search, which looks through the paragraph first and
 * then, for body text, through its neighbours. Nothing here changes the document; the formats are
 * handed back to the caller.
 */
#include "foltypingformat.h"

#include "foltextformat.h"
#include "foltextruns.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// How many paragraphs on either side are looked at for body text when the
// cursor's own paragraph holds none (a link or a picture on its own).
constexpr int NearbyParagraphs = 8;

// AnnotationProperty, FootnoteProperty, or 0 for the body. A run is never
// both; where a file makes one so, the comment wins, as it is saved.
int noteOf(const QTextCharFormat &format)
{
    if (format.boolProperty(AnnotationProperty))
        return AnnotationProperty;
    if (format.boolProperty(FootnoteProperty))
        return FootnoteProperty;
    return 0;
}

// The format of the character at position, which is not a paragraph's end.
QTextCharFormat characterFormat(QTextDocument *document, int position)
{
    // A cursor reports the format of the character before it, so it is put one past the character
    // asked about. At a paragraph's end that step would land in the next paragraph and read a
    // format from there.
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The format with a link's and a picture's marks taken off, and a note's
// unless note names it.
QTextCharFormat withoutRunMarks(QTextCharFormat format, int note)
{
    // Only the marks go; font, size, colour and the like stay, so the result still looks like the
    // text it came from. With note 0 both note properties are cleared.
    for (int property :
         {int(QTextFormat::IsAnchor), int(QTextFormat::AnchorHref), int(QTextFormat::AnchorName),
          int(QTextFormat::ObjectType), int(QTextFormat::ObjectIndex), int(QTextFormat::ImageName),
          int(QTextFormat::ImageWidth), int(QTextFormat::ImageHeight), int(QTextFormat::ImageQuality)})
        format.clearProperty(property);
    for (int property : {int(AnnotationProperty), int(FootnoteProperty)}) {
        if (property != note)
            format.clearProperty(property);
    }
    return format;
}

} // namespace

bool FOLTypingFormat::isNote(const QTextCharFormat &format)
{
    return noteOf(format) != 0;
}

bool FOLTypingFormat::isLink(const QTextCharFormat &format)
{
    // Either mark is enough: a format may hold a target without the anchor flag.
    return format.isAnchor() || format.hasProperty(QTextFormat::AnchorHref);
}

bool FOLTypingFormat::isPicture(const QTextCharFormat &format)
{
    // Text typed beside a picture is handed its format without the object
    // type, but with the picture's name.
    return format.objectType() != QTextFormat::NoObject || format.hasProperty(QTextFormat::ImageName);
}

bool FOLTypingFormat::insideNote(const QTextCursor &cursor)
{
    if (cursor.isNull() || cursor.hasSelection())
        return false;
    const int note = noteOf(cursor.charFormat());
    const QTextBlock block = cursor.block();
    const int position = cursor.position();
    // The block's length counts its paragraph break, hence the 1 taken off. At the paragraph's
    // first or last position a neighbour is missing, so the answer is false there, even if the
    // note goes on in the next paragraph.
    return note && position > block.position() && position < block.position() + block.length() - 1 &&
           noteOf(characterFormat(cursor.document(), position - 1)) == note &&
           noteOf(characterFormat(cursor.document(), position)) == note;
}

bool FOLTypingFormat::formatAtEdge(const QTextCursor &cursor, int edges, QTextCharFormat *format)
{
    if (cursor.isNull() || cursor.hasSelection())
        return false;
    const QTextCharFormat current = cursor.charFormat();
    const QTextBlock block = cursor.block();
    const int position = cursor.position();
    const bool hasBefore = position > block.position();
    const bool hasAfter = position < block.position() + block.length() - 1;
    QTextDocument *document = cursor.document();
    // At a paragraph's end the missing neighbour is a default format, which is neither link nor
    // note. The lookup is skipped there because the character across the break belongs to another
    // paragraph.
    const QTextCharFormat before = hasBefore ? characterFormat(document, position - 1) : QTextCharFormat();
    const QTextCharFormat after = hasAfter ? characterFormat(document, position) : QTextCharFormat();

    bool leaveLink = false;
    bool leavePicture = false;
    if (edges & LinksAndPictures) {
        // A picture is one character: beside it there is no inside.
        leavePicture = isPicture(current);
        if (isLink(current)) {
            const QString target = current.anchorHref();
            const auto sameLink = [&](const QTextCharFormat &neighbour) {
                // Links that touch but have different targets are separate runs, so a cursor
                // between them is at an edge of both.
                return isLink(neighbour) && !isPicture(neighbour) && neighbour.anchorHref() == target;
            };
            leaveLink = !(hasBefore && hasAfter && sameLink(before) && sameLink(after));
        }
    }
    const int note = noteOf(current);
    const bool leaveNote = (edges & Notes) && note &&
                           !(hasBefore && hasAfter && noteOf(before) == note && noteOf(after) == note);
    if (!leaveLink && !leavePicture && !leaveNote)
        return false;
    // A note that is not being left is passed on, so leaving a link inside a comment still gives
    // the comment's format. Callers that only want the answer may pass no format.
    if (format)
        *format = plainFormatNear(block, position, leaveNote ? 0 : note, current);
    return true;
}

QTextCharFormat FOLTypingFormat::replacementFormat(const QTextCursor &cursor)
{
    if (cursor.isNull() || !cursor.hasSelection())
        return cursor.charFormat();
    QTextDocument *document = cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QString side;
    bool any = false;
    bool oneRun = true;
    QTextCharFormat last;
    QTextCharFormat lastBody;
    bool anyBody = false;
    // Each fragment that overlaps the selection is visited in document order, across paragraphs.
    // One that only touches the start or the end is left out, so selecting exactly a link's text
    // sees the link alone.
    for (QTextBlock block = document->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.position() + fragment.length() <= start ||
                fragment.position() >= end)
                continue;
            const QTextCharFormat format = fragment.charFormat();
            const QString here = FOLTextRuns::sideOf(format);
            // Once two sides differ oneRun stays false, even if the selection returns to the first
            // side later, as with body, link, body.
            if (any && here != side)
                oneRun = false;
            side = here;
            any = true;
            last = format;
            if (here.isEmpty()) {
                lastBody = format;
                anyBody = true;
            }
        }
    }
    // Nothing but paragraph breaks.
    if (!any)
        return cursor.charFormat();
    // Text that replaces part or all of a single link keeps the link. A link inside a note has the
    // note's side, so it falls to the next case, which drops the link and keeps the note.
    if (oneRun && isLink(last) && !isNote(last) && !isPicture(last))
        return last;
    if (oneRun && !isPicture(last))
        return withoutRunMarks(last, noteOf(last));
    // With several runs, the last body fragment in the selection gives the format: body, then
    // footnote, gives the body's.
    if (anyBody)
        return withoutRunMarks(lastBody, 0);
    // No body text was selected, for example only a picture, or a link next to a footnote. The
    // search then starts from the selection's start and asks for body text.
    return plainFormatNear(document->findBlock(start), start, 0, cursor.charFormat());
}

QTextCharFormat FOLTypingFormat::plainFormatNear(const QTextBlock &block, int position, int note,
                                                 const QTextCharFormat &fallback)
{
    const auto plain = [note](const QTextCharFormat &format) {
        return !isLink(format) && !isPicture(format) && noteOf(format) == note;
    };
    QTextCharFormat before;
    QTextCharFormat after;
    bool foundBefore = false;
    bool foundAfter = false;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QTextCharFormat format = fragment.charFormat();
        if (!plain(format))
            continue;
        // Later matches overwrite before, which leaves the one nearest to position, while after
        // keeps its first match. A fragment that starts before position and runs past it counts as
        // before.
        if (fragment.position() < position) {
            before = format;
            foundBefore = true;
        } else if (!foundAfter) {
            after = format;
            foundAfter = true;
        }
    }
    if (foundBefore)
        return withoutRunMarks(before, note);
    if (foundAfter)
        return withoutRunMarks(after, note);

    // Body text goes on from the paragraphs around: the one a Return ended,
    // or those beside a paragraph that is all link or picture.
    if (!note) {
        QTextBlock other = block.previous();
        // Empty paragraphs use up the count too. Within an earlier paragraph the last plain
        // fragment wins, being closest to the cursor; in a later one, the first.
        for (int i = 0; i < NearbyParagraphs && other.isValid(); ++i, other = other.previous()) {
            for (QTextBlock::iterator it = other.begin(); !it.atEnd(); ++it) {
                if (plain(it.fragment().charFormat())) {
                    before = it.fragment().charFormat();
                    foundBefore = true;
                }
            }
            if (foundBefore)
                return withoutRunMarks(before, note);
        }
        other = block.next();
        for (int i = 0; i < NearbyParagraphs && other.isValid(); ++i, other = other.next()) {
            for (QTextBlock::iterator it = other.begin(); !it.atEnd(); ++it) {
                if (plain(it.fragment().charFormat()))
                    return withoutRunMarks(it.fragment().charFormat(), note);
            }
        }
    }
    // The fallback serves notes only. For the body it could be the format of the very run being
    // left, so the paragraph's own character format is used instead.
    return withoutRunMarks(note ? fallback : block.charFormat(), note);
}
