#ifndef FOLTEXTFORMAT_H
#define FOLTEXTFORMAT_H

#include <QTextFormat>

// Text-format properties of the program's own, shared by the editor, the RTF
// reader and writer, compile and export.
enum FOLTextFormatProperty {
    // Character properties.
    AnnotationProperty = QTextFormat::UserProperty + 1,    // bool: an inline comment, not part of the work
    FootnoteProperty = QTextFormat::UserProperty + 2,      // bool: footnote text kept at its reference
    ScriptElementProperty = QTextFormat::UserProperty + 3, // string: script element that formatted the run
    NoteNumberProperty = QTextFormat::UserProperty + 4,    // int: a compiled note's number in the text
    // Block properties: paragraph indents in points, which the toolkit's layout does not use.
    LeftIndentProperty = 0x1036,
    RightIndentProperty = 0x1037
};

#endif // FOLTEXTFORMAT_H
