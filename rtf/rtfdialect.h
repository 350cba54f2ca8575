#ifndef RTFDIALECT_H
#define RTFDIALECT_H

#include "rtfcontrolwords.h"

#include <QtGlobal>

#include <memory>

class QIODevice;
class QObject;
class QTextBlockFormat;
class QTextCharFormat;
class RTFDocumentWriter;

// The program's own way of reading and writing RTF where the two programs
// differ: the unit lengths are read in, what \plain and \pard reset, which
// paragraph words are read, how indents combine, and which writer writes a
// document. This class is the main program's way; the earlier build
// installs its own at start-up, and every reader and writer made afterwards
// follows the installed one.
class RTFDialect
{
public:
    RTFDialect() = default;
    virtual ~RTFDialect();

    // The installed dialect, or the main program's.
    static const RTFDialect &current();
    // Installs dialect (null: the main program's); the caller keeps it alive while installed.
    static void install(const RTFDialect *dialect);

    // A new writer for device; the writer this dialect writes with.
    virtual std::unique_ptr<RTFDocumentWriter> createWriter(QIODevice *device,
                                                            QObject *parent = nullptr) const;

    // A length of the document's formats from a length in twips: whole points.
    virtual double lengthFromTwips(qint64 twips) const;
    // What \plain leaves of the character format: nothing.
    virtual void resetCharFormat(QTextCharFormat &format) const;
    // What \pard leaves of the paragraph format: nothing.
    virtual void resetBlockFormat(QTextBlockFormat &format) const;
    // Whether a paragraph word the reader knows is read; a word that is not
    // is ignored like any unknown word.
    virtual bool readsWord(RtfWord word) const;
    // Applies \li, \fi or \ri with its parameter to the paragraph format;
    // listOpen: a list item's paragraph is being read. Each sets its indent.
    virtual void applyIndent(RtfWord word, qint64 value, QTextBlockFormat &format, bool listOpen) const;
    // Whether a list item's \\li counts from where its level begins, as the
    // list table defines it, so that only the rest is the item's own indent.
    virtual bool indentsItemsFromTheirLevel() const;
    // Whether a backslash before a carriage return marks a paragraph, as one
    // before a line feed does.
    virtual bool carriageReturnMarksParagraph() const;
    // Whether the keep-with-next placeholder is taken out of text read.
    virtual bool removesKeepWithNextPlaceholder() const;

private:
    Q_DISABLE_COPY(RTFDialect)
};

#endif // RTFDIALECT_H
