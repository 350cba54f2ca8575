#ifndef FOLCOMPILEOPTIONS_H
#define FOLCOMPILEOPTIONS_H

#include "folcompilesettings.h"

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

// Everything a compile reads besides the binder: the element formats, which
// elements each kind of item writes, the separators, the text conversions and
// the end-of-text mark. The Compile dialog fills it from its pages; a project's
// stored compile settings give the same values.
struct FOLCompileOptions
{
    // What separates two items, by whether each is a folder.
    enum SeparatorType { SingleReturn = 0, EmptyLine = 1, PageBreak = 2, Custom = 3 };
    // Bits of the conversion flags word. AnnotationEndNotes sets kept
    // annotations apart as end notes, numbered with the footnotes.
    enum ConversionFlag {
        StripAnnotations = 1,
        InlineAnnotations = 2,
        StripFootnotes = 4,
        EndNotes = 8,
        AnnotationEndNotes = 16
    };

    static constexpr int ContentCount = 5;
    static constexpr int KindCount = 3;

    struct Formats
    {
        QTextCharFormat charFormat;
        QTextBlockFormat blockFormat;
    };

    int documentSet = 0;
    bool overrideFormatting = false;
    Formats body[ContentCount];
    // Headings: Synopsis, Notes and Text only.
    Formats heading[ContentCount];
    bool included[ContentCount][KindCount] = {{false, false, false},
                                              {false, false, false},
                                              {false, false, false},
                                              {false, false, false},
                                              {true, true, true}};
    // Indexed [current is folder][previous is folder].
    int separatorType[2][2] = {{EmptyLine, EmptyLine}, {PageBreak, EmptyLine}};
    QString customSeparator[2][2];

    bool straightenQuotes = false;
    bool convertEmDashes = false;
    bool convertEllipses = false;
    bool underlineToItalic = false;
    bool italicToUnderline = false;
    bool includeAnnotations = false;
    bool includeFootnotes = true;
    // The inverse of "Export annotations as RTF comments".
    bool convertAnnotations = false;
    // End notes rather than footnotes.
    bool convertFootnotes = true;
    bool markEnd = false;
    QString markEndText;

    static FOLCompileOptions fromSettings(const FOLCompileSettings &settings);
    // The stored "Compile:" choice (0 included, 1 excluded, 2 all documents). A
    // number no choice has, from a hand-edited file or an imported preset,
    // reads as the default: it would choose no document at all.
    static int storedDocumentSet(const FOLCompileSettings &settings);
    void saveTo(FOLCompileSettings &settings) const;

    // At most one annotation bit and one footnote bit.
    // For a format that has notes of its own (RTF), footnotes and annotations
    // that are kept stay notes. Any other format would run their words into
    // the sentence: there they become numbered end notes.
    int conversionFlags(bool formatHasNotes = true) const;

    bool isIncluded(int content, int kind) const;
    // Folder when the type is Folder, Group when the item has children, else File.
    static FOLCompileSettings::ItemKind kindOf(int type, bool hasChildren);
};

#endif // FOLCOMPILEOPTIONS_H
