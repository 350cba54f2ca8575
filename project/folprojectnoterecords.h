#ifndef FOLPROJECTNOTERECORDS_H
#define FOLPROJECTNOTERECORDS_H

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class FOLSaveJournal;

// What a project folder records of its project notes' files, apart from
// the files themselves: Files/ProjectNotes/notes.checksum, a line for each
// note file ("Note-10.rtf=<checksum>") with the checksum of the bytes the
// program last read whole from it or wrote to it, followed by "=plain" when
// those bytes were plain text that another program saved in the note's
// place. While the program writes a note whose line vouches for bytes, the
// line holds zeros, then the checksums of the bytes before and after the
// write ("0...0=<before>=<after>"), either of which the file may hold whole
// when the program stopped half-way; the next reading or save that finds
// one of them makes the line vouch for it alone.
//
// A note whose file holds other bytes than those its line vouches for was
// cut short, emptied or changed by something other than this program, even
// when what is left still reads as a note: it is read in part. A note
// whose line vouches for rich text and whose file now holds plain text was
// saved over by another program, and is read as the plain text it is. A
// note without a line (a project from before the records were kept, a
// note new since the last save) is taken as it reads, and gets its line
// from that reading when it read whole, or from the save that writes it.
// The line of a file read in part is never rewritten from it.
class FOLProjectNoteRecords
{
public:
    // The records file of the project at path.
    static QString fileName(const QString &path);
    // Note file name to the text after it on its line; empty when there is
    // no records file or it cannot be read.
    static QHash<QString, QString> read(const QString &path);
    // The checksums a line's text vouches for: none for zeros alone or a
    // text the program does not write.
    static QStringList vouchedBy(const QString &text);
    // Whether the line vouches for plain text read whole.
    static bool vouchesForPlainText(const QString &text);
    // The text of a line vouching for the bytes, read whole as plain text
    // or as rich text.
    static QString recordOf(const QByteArray &bytes, bool plainText);
    // Whether the bytes look like a whole note: plain text, or rich text
    // that ends with its last brace. A file cut short, emptied or of
    // another kind is never recorded as a note.
    static bool looksWhole(const QByteArray &bytes, bool *plainText = nullptr);
    // The bytes of the note file, when it is an ordinary file that could be
    // read whole.
    static bool readBytes(const QString &fileName, QByteArray *bytes);

    // Sets the lines of the names given to their texts (an empty text
    // drops the line); every other line stays as it is. Through the journal
    // when there is one, else at once and durably. False, with the reason
    // in error, when the records could not be read or written: they then
    // stay as they were.
    static bool change(const QString &path, const QHash<QString, QString> &lines, FOLSaveJournal *journal,
                       QString *error = nullptr);
    // The program is about to write the notes' files (by name, with the
    // bytes each will hold): the lines that vouch for bytes vouch from now
    // on for those there now or those to come, in the same save. A note
    // without a line gets none: the save that writes it records it. False,
    // with the reason in error, when the records could not be written: the
    // notes must then not be written either.
    static bool noteWrites(const QString &path, const QHash<QString, QByteArray> &toBe,
                           FOLSaveJournal *journal, QString *error = nullptr);
    // Once a save is in place: each of the notes named whose file holds
    // whole bytes that its line vouches for among others, or that has no
    // line, gets a line for those bytes alone. A line whose bytes the file
    // does not hold stays, the evidence the next reading tells.
    static bool recordSaved(const QString &path, const QSet<QString> &names, QString *error = nullptr);
};

#endif // FOLPROJECTNOTERECORDS_H
