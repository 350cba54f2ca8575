#ifndef RTFHYPERLINKINSTRUCTION_H
#define RTFHYPERLINKINSTRUCTION_H

#include <QString>

// The target and anchor name of a HYPERLINK field instruction, such as
// HYPERLINK "http://example.com/" \l "name". Quoted arguments may hold
// spaces, and \" and \\ stand for a quote and a backslash inside them.
struct RtfHyperlinkInstruction
{
    // False when the text is not a HYPERLINK instruction.
    bool parse(const QString &instruction);

    QString target;
    QString name;
};

#endif // RTFHYPERLINKINSTRUCTION_H
