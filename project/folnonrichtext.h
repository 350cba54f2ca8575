#ifndef FOLNONRICHTEXT_H
#define FOLNONRICHTEXT_H

#include <QCoreApplication>
#include <QString>

class QIODevice;

// What a file that should hold rich text holds when it does not: plain text
// (another program saved it so, or it was renamed), nothing at all, or no
// text (a picture, a document of another kind). Plain text is read as the
// text it is; plain text cut inside its last letter is read as far as it
// goes, in part; the other two hold nothing that could be shown as the
// document, and are never passed off as an empty one.
class FOLNonRichText
{
    Q_DECLARE_TR_FUNCTIONS(FOLNonRichText)
public:
    enum Nature {
        RichText,     // starts as rich text does: for the RTF reader
        Empty,        // 0 bytes
        PlainText,    // text, in UTF-8 or an older code page
        NotText,      // bytes no text holds
        CutPlainText, // plain UTF-8 text that ends inside a letter: cut short
    };
    struct Result
    {
        Nature nature = RichText;
        QString text;    // of plain text, or what there is of it before the cut
        QString problem; // why the file gave no text or only part of it, as the end of a sentence
        QString said;    // what the writer is told of plain text, as the end of a sentence
    };
    // Looks at the file from where it stands; a file that starts as rich
    // text is left at that place, any other is read to its end.
    static Result examine(QIODevice *file);
    // The text of a plain text file as its lines, joined by LF: CRLF and CR
    // end a line as LF does. A line end after the last line, as a text
    // editor writes one, ends that line and starts no empty one; empty
    // lines before it are the text's own.
    static QString linesOf(const QString &text);
    // The same, for a text that may stop in the middle of its last line:
    // only the line ends are made LF.
    static QString withLineFeeds(const QString &text);

    FOLNonRichText() = delete;
};

#endif // FOLNONRICHTEXT_H
