#ifndef FOLTEXTRUNS_H
#define FOLTEXTRUNS_H

#include <QString>
#include <QVector>

class QTextBlock;
class QTextCharFormat;
class QTextCursor;
class QTextDocument;

// The runs of a paragraph that the edits on words and sentences keep apart:
// the body text, and each footnote, comment, link and picture in it. A word
// never reaches across the edge between two runs: spelling checks the words
// on either side apart, selecting, deleting and finding whole words stop at
// it, and auto-correction changes nothing on the far side of it. The writer
// still selects across an edge on purpose, with the mouse or Shift and the
// arrows.
class FOLTextRuns
{
public:
    // What a stretch of text is, as far as words go: empty for body text,
    // else the kind of note, the link's target or an object. Text set in
    // another font or colour is still body text.
    static QString sideOf(const QTextCharFormat &format);
    // Where the paragraph's text changes from one run to the next: positions
    // in the paragraph, in order, without its start and end.
    static QVector<int> edges(const QTextBlock &block);
    // Whether the position of the document stands on an edge between runs.
    static bool isEdge(const QTextDocument *document, int position);
    // Where a step from one position of the document to another stops: at
    // the first edge between the two (not on either), else where it goes.
    static int stopAtEdge(const QTextDocument *document, int from, int to);
    // The run that holds the paragraph's character at index, as its first
    // index and the index after its last.
    static void runAt(const QTextBlock &block, int index, int *start, int *end);
    // The selection cut down to the run of the document's character at
    // position: a word selected there never takes in a word of the next run.
    // A selection that does not touch that run stays as it is.
    static QTextCursor keepToRun(const QTextCursor &selection, int character);

    // What auto-correction reads before the character at index of the
    // paragraph: the text of its own story, up to and with it. The body's
    // story is all its body text, which notes do not interrupt, with each
    // link as one letter that neither ends nor starts a sentence and each
    // picture as itself; a note's or a link's story is its own run, after
    // such a letter unless it starts the paragraph. at gives, for each
    // character of the story, its index in the paragraph, or -1 for a
    // character that stands for a link or a picture and may not be changed.
    static QString storyBefore(const QTextBlock &block, int index, QVector<int> *at);
};

#endif // FOLTEXTRUNS_H
