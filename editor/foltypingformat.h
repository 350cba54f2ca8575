#ifndef FOLTYPINGFORMAT_H
#define FOLTYPINGFORMAT_H

#include <QTextCharFormat>

class QTextBlock;
class QTextCursor;

// The format text typed at a cursor takes beside a note (a comment or a
// footnote), a link or a picture. The body and each of those are runs of
// their own: a run grows only from inside, and what is typed at its edge
// goes on in the text around it, in that text's own character format. A link
// ends where the writer made it end; a picture lends nothing to the words
// beside it.
class FOLTypingFormat
{
public:
    // The runs whose edge a cursor leaves. A note is left only where the
    // writer comes to its edge from outside: while typing on in it, it grows.
    enum Edge { LinksAndPictures = 0x1, Notes = 0x2, AllEdges = LinksAndPictures | Notes };

    static bool isNote(const QTextCharFormat &format);
    static bool isLink(const QTextCharFormat &format);
    static bool isPicture(const QTextCharFormat &format);

    // Whether the cursor (without a selection) stands inside the note its
    // format carries on: the characters on both sides of it are of that note.
    static bool insideNote(const QTextCursor &cursor);

    // The format to type in at cursor when it stands at an edge of one of the
    // runs edges names and its own format would carry that run on; false when
    // the cursor's format stays (inside a run, in body text, or a selection).
    static bool formatAtEdge(const QTextCursor &cursor, int edges, QTextCharFormat *format);

    // The format of what is typed or pasted over the cursor's selection,
    // whichever way and however it was made: that of the run the selection
    // lies in (its last character's), or the body's where it takes in more
    // than one run or only pictures. Without a selection, the cursor's own.
    // (The toolkit takes the format before the cursor's end of the
    // selection: selected leftwards from a note's end, the note's.)
    static QTextCharFormat replacementFormat(const QTextCursor &cursor);

private:
    // The character format of the text nearest position that is no link or
    // picture and lies in the note named by note (the body for 0): the last
    // such text before it in its paragraph, else the first after it; for the
    // body, else the nearest in the paragraphs before and after, else the
    // paragraph's own format. Otherwise fallback. Never with a link's or a
    // picture's marks.
    static QTextCharFormat plainFormatNear(const QTextBlock &block, int position, int note,
                                           const QTextCharFormat &fallback);
};

#endif // FOLTYPINGFORMAT_H
