#ifndef RTFGROUPSTATE_H
#define RTFGROUPSTATE_H

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextFrameFormat>

// Where the characters of a group go.
enum class RtfDestination {
    Text = 2,              // into the document
    Skip = 3,              // nowhere; control words are ignored too
    Info = 4,              // document information: dropped
    FontTable = 5,         // names the current font-table entry
    ColorTable = 6,        // dropped; only the colour words count
    Picture = 7,           // the picture bytes
    ListTable = 8,         // dropped; the list words count
    LevelText = 9,         // the text a list level draws before its items
    Shape = 10,            // a shape's properties: nothing of them is text, but its picture
    ShapePropertyName = 11 // the name of one shape property
};

// A footnote or comment that a group and the groups inside it belong to.
enum class RtfNote { None, Annotation, Footnote };

// The state of one open RTF group. A nested group starts as a copy of its
// parent, except for the page settings, so that a group's character formatting
// ends with it.
struct RtfGroupState
{
    RtfDestination destination = RtfDestination::Text;
    QTextCharFormat charFormat;
    QTextBlockFormat blockFormat;
    // A paragraph word or break changed the block format since text was last
    // inserted; table cells need to know.
    bool blockFormatSet = false;
    QTextFrameFormat frameFormat;
    int paperWidth = 0;  // twips, 0 until \paperw in this group
    int paperHeight = 0; // twips, 0 until \paperh in this group
    // Characters that stand in for each \u character (\ucN).
    int unicodeSkip = 1;
    // Code page of escaped and raw 8-bit bytes, from the font's character set;
    // 0 means the document's code page.
    int codePage = 0;
    // Set by \footnote or \annotation for the whole group: other programs
    // reset the character format with \plain inside the note.
    RtfNote note = RtfNote::None;
};

#endif // RTFGROUPSTATE_H
