#ifndef FOLFORMATCOMBOBOX_H
#define FOLFORMATCOMBOBOX_H

#include "folcopyadvice.h"

#include <QComboBox>

class QPrinter;
class QTextDocument;

// The choice of what becomes of a finished document (printed, or saved as PDF,
// RTF, plain text or HTML) and the one writer that does it, for compile and
// export. An item's data (Qt::UserRole) is its Format number.
//
// Files are written through a temporary file that replaces the target only
// once it is complete, so a failed write leaves an earlier file untouched; a
// file that could not be written is reported to the user here.
class FOLFormatComboBox : public QComboBox
{
    Q_OBJECT
public:
    enum Format { Print = 0, PDF = 1, RichText = 2, PlainText = 3, WebPage = 4 };
    Q_ENUM(Format)

    explicit FOLFormatComboBox(QWidget *parent = nullptr);

    int currentFormat() const;

    // What the writes are for (a compile at first): what the writer is told
    // to do after one failed depends on it.
    FOLCopyAdvice::Copy writtenFor() const { return m_writtenFor; }
    void setWrittenFor(FOLCopyAdvice::Copy copy) { m_writtenFor = copy; }

    // Whether the writer asks before it replaces an existing file (true at
    // first). A caller whose own file dialog has asked already turns it off.
    bool confirmOverwrite() const { return m_confirmOverwrite; }
    void setConfirmOverwrite(bool confirm) { m_confirmOverwrite = confirm; }

    // Prints the document on the printer after the user accepted the print
    // dialog (Print; the path is not used), or writes it to the path with the
    // format's extension added when it has another (the other formats; the
    // printer is not used). True when the document was printed or written;
    // false for no document, an unknown format, no path, a declined question,
    // a cancelled print dialog or a failed write. A failed write or print is
    // told here, with the file, why, what became of it and what to do; the
    // rest need no word. A failed write leaves no file of its own behind,
    // and an earlier file at its place as it was.
    bool writeDocumentAs(QTextDocument *document, const QString &path, QPrinter *printer, int format);
    // Whether the last write stopped because the writer declined to replace
    // the file that stood there.
    bool replacingDeclined() const { return m_replacingDeclined; }
    // Whether a failed write (not a print) is told here (true at first). A
    // caller that tells it itself, with what became of the rest of its work,
    // turns it off and reads the reason from writeFailure().
    bool tellsFailedWrites() const { return m_tellsFailedWrites; }
    void setTellsFailedWrites(bool tell) { m_tellsFailedWrites = tell; }
    // "<file>: <the system's reason>" of the last write, when it failed.
    QString writeFailure() const { return m_writeFailure; }
    // What became of the file's place after the last write failed (a file
    // of its own taken away again, an earlier one kept), as a sentence for
    // the box that tells it; empty when there is nothing to say.
    QString whatBecameOfTheFile() const { return m_whatBecameOfTheFile; }
    // In the current format, without a printer.
    bool writeDocument(QTextDocument *document, const QString &path);
    // Print, without a path.
    bool printDocument(QTextDocument *document, QPrinter *printer);

    // Prints the document on a printer the print dialog has set up: into a
    // PDF file chosen there as a whole file put in place (never a cut one),
    // else on the printer. False, the user told (over parent), when it failed;
    // what to do after a failed print into a file fits printing for copy.
    static bool printPages(QTextDocument *document, QPrinter *printer, QWidget *parent,
                           FOLCopyAdvice::Copy copy = FOLCopyAdvice::Copy::Print);

    // The file a document saved in the format at path goes to: the path
    // itself when its suffix is the format's (in any letter case), else the
    // path with the format's extension appended ("Chapter" gives
    // "Chapter.pdf"; "notes.final" saved as RTF gives "notes.final.rtf").
    static QString filePathFor(const QString &path, int format);

private:
    bool print(QTextDocument *document, QPrinter *printer);
    // Printing to a PDF file chosen in the print dialog: the file is
    // replaced only by a whole one, and a failure is told.
    static bool printToPdfFile(QTextDocument *document, QPrinter *printer, QWidget *parent,
                               FOLCopyAdvice::Copy copy);

    bool m_confirmOverwrite = true;
    bool m_replacingDeclined = false;
    bool m_tellsFailedWrites = true;
    FOLCopyAdvice::Copy m_writtenFor = FOLCopyAdvice::Copy::Compile;
    QString m_writeFailure;
    QString m_whatBecameOfTheFile;
};

#endif // FOLFORMATCOMBOBOX_H
