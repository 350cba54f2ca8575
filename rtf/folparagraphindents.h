#ifndef FOLPARAGRAPHINDENTS_H
#define FOLPARAGRAPHINDENTS_H

#include "foltextformat.h"

#include <QTextBlockFormat>

// A paragraph's left and right indents: the program's own properties, which
// files and compile read, and the toolkit's margins beside them, by which an
// editor lays out every line of the paragraph. Compile prints from the
// properties alone.
inline void setParagraphLeftIndent(QTextBlockFormat &format, qreal indent)
{
    format.setProperty(LeftIndentProperty, indent);
    format.setLeftMargin(indent);
}

inline void setParagraphRightIndent(QTextBlockFormat &format, qreal indent)
{
    format.setProperty(RightIndentProperty, indent);
    format.setRightMargin(indent);
}

#endif // FOLPARAGRAPHINDENTS_H
