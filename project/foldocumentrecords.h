#ifndef FOLDOCUMENTRECORDS_H
#define FOLDOCUMENTRECORDS_H

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class QDir;

// What a project folder records of its documents' files, apart from the
// files themselves: Files/Docs/docs.checksum names each document file that
// was there when the project was last saved or closed, with the checksum of
// its bytes (while the program writes it, zeros, then the checksums of the
// bytes before and after the write, until the close records it again: a
// file that holds neither was damaged, whenever the program stopped);
// Files/Docs/docs.files, kept by a program that keeps no checksum list (the
// earlier build), names each document file the project was seen to have,
// one a line, with the checksum of its bytes as of the last save or close
// once it has one (by the same rule as the checksum list; a file being
// written has a second line with the checksums after its line of zeros,
// which a reader that knows no more passes over). A text or notes file
// that holds plain text another program saved there, read whole, is
// vouched for by "<checksum>=plain" in either list: cut short between two
// letters, what is left of it still reads as plain text, and only the
// records tell it from the plain text read whole. Plain text found where a
// line vouches for rich text the program wrote is the text it is, and is
// vouched for so from then on. The index of the project notes names
// each note, and each item's snapshot index each snapshot. A file named
// there that is not on disk was deleted or lost: its document is missing,
// never one that was never written. A document whose file was never
// written has no record, and the program forgets the records of the files
// it deletes itself before they go. Both programs read and forget in both
// lists. A project that has no checksum list (made before the lists were
// kept, or kept by the earlier build alone, whose list of files names only
// the files it found, whether others were gone by then or not) has its
// files known gone by other evidence put on the checksum list (recordGone):
// the main program takes the search index kept in the project as such
// evidence as it opens it.
class FOLSaveJournal;

class FOLDocumentRecords
{
public:
    // Whether the program keeps the list of document files (docs.files).
    // Chosen once, at start-up: a program whose search index keeps no
    // checksum list keeps this one in its place.
    // The lines of a records file; false when it is there and cannot be read
    // whole, or is no ordinary file, or is larger than maximumSize.
    static bool readRecordLines(const QString &fileName, qint64 maximumSize, QList<QByteArray> *lines,
                                QString *error);
    static void setKeepsFileList(bool keeps);
    static bool keepsFileList();
    // Adds to that list every document file in Docs now; the names listed
    // already stay, whether their files are there or not. Nothing to do for
    // a program that keeps no list. False, with the reason in error, when
    // the list could not be read or written: it then stays as it was.
    static bool recordFilesPresent(const QString &path, QString *error = nullptr);
    // The same at the close of the project, which also records the checksum
    // of each file whose entry vouches for no bytes, except the files named
    // doubtful (read in part, or holding changes that were not written).
    static bool recordFilesAtClose(const QString &path, const QSet<QString> &doubtful,
                                   QString *error = nullptr);
    // The same once a save is in place: the files it wrote (names in Docs)
    // get the checksum of their bytes as they are now, so that a file cut
    // or emptied later is told as damage even when the program was never
    // closed. The others are recorded as by recordFilesPresent.
    static bool recordFilesWritten(const QString &path, const QSet<QString> &written,
                                   QString *error = nullptr);
    // The same as at the close, in a copy of a project just made at path,
    // before anything can change its files: in the list of files whether
    // the program keeps one or the copy brought one along. The files named
    // doubtful (not taken whole) keep entries that vouch for no bytes.
    static bool recordFilesInCopy(const QString &path, const QSet<QString> &doubtful,
                                  QString *error = nullptr);

    // Whether the project at path has the checksum list, which the main
    // program writes with every search index it keeps in the project: the
    // index then knows of no document file that the list does not name.
    static bool hasChecksumList(const QString &path);
    // Adds a line of zeros to the checksum list for each of the document
    // files (names in Docs) that is not there, naming it as a file the
    // project had: from now on it is told as gone, and the line stays as
    // long as the file is missing. The lines there stay as they are. False,
    // with the reason in error, when the list could not be read or written
    // durably: it then stays as it was, and the files are told gone for as
    // long as the program runs. The names recorded in recorded.
    static bool recordGone(const QString &path, const QStringList &names, QStringList *recorded = nullptr,
                           QString *error = nullptr);
    // Puts on the record, as files the project had, the document files
    // (names in Docs) of items this program keeps that are gone without it
    // deleting them (another program deleted the items, and forgot their
    // records): on the list this program keeps, the checksum list (as
    // recordGone) or the list of files, where a name alone names a file not
    // checked yet. Names on the record already, and files that are there,
    // are left as they are. False, with the reason in error, when the list
    // could not be read or written durably.
    static bool recordKeptGone(const QString &path, const QStringList &names, QString *error = nullptr);
    // Begins the checksum list of a project that has none with a line of
    // zeros for each document file in Docs now, so that a file lost before
    // the program lives to save (killed, a power cut) is still told gone at
    // the next start. Nothing to do when the list is there or Docs holds no
    // document file. False, with the reason in error, when the list could
    // not be written durably.
    static bool recordFilesFound(const QString &path, QString *error = nullptr);

    // File name to checksum text, as the checksum file at fileName lists
    // them; empty when there is none or it cannot be read.
    static QHash<QString, QString> readChecksumFile(const QString &fileName);
    // File name to the whole text after it on its line: the checksum, or
    // while the program writes the file, zeros followed by the checksums of
    // the bytes the file may hold whole ("0...0=<before>=<after>"), of
    // which a reader that knows no more takes the zeros alone.
    static QHash<QString, QString> readChecksumLines(const QString &fileName);
    // The checksums such a text vouches for: none for zeros alone.
    static QStringList checksumsVouchedBy(const QString &lineText);
    // Whether the text is the checksum of a file's bytes: a document that
    // was never written is listed with zeros, which vouch for no file.
    static bool isFileChecksum(const QString &text);
    // Whether the file at fileName, listed with that checksum text, is gone:
    // the line names the file (with the checksum of its bytes, or with zeros
    // while the program writes it), and neither a file nor a link is there.
    static bool listedFileGone(const QString &fileName, const QString &checksum);

    // Whether the records of the project at path name the file in Docs
    // ("12.rtf") as one that was there: a line of zeros names it too, for
    // the program wrote the file, or was about to.
    static bool recordsDocsFile(const QString &path, const QString &name);
    // Whether they name any document file of the item.
    static bool recordsItem(const QString &path, int itemId);
    // Whether the file in Docs is gone: named by the records, and neither a
    // file nor a link in its place.
    static bool docsFileGone(const QString &path, const QString &name);

    // The checksum the records hold for the file in Docs ("12_synopsis.txt")
    // when it vouches for the file's bytes as the program last wrote them;
    // empty when there is no such record, or while the program writes it.
    static QString recordedChecksum(const QString &path, const QString &name);
    // Every file in Docs whose records vouch for bytes, with the checksums
    // they vouch for, by name.
    static QHash<QString, QStringList> allVouchedChecksums(const QString &path);
    // Whether the records vouch for bytes of the file in Docs: those the
    // program last left there, or while it was writing the file (a crash
    // before the close), those before and after the write.
    static bool vouchesForBytes(const QString &path, const QString &name);
    // Whether the bytes they vouch for are plain text that another program
    // saved in place of a text's or notes' rich text, read whole since.
    static bool vouchesForPlainText(const QString &path, const QString &name);
    // Whether they do, and the bytes are none of those: the file was cut,
    // emptied or changed by something other than this program.
    static bool differsFromRecords(const QString &path, const QString &name, const QByteArray &bytes);
    // The checksum text of the bytes, as the records hold it.
    static QString checksumOf(const QByteArray &bytes);
    // The text of a line vouching for a document file's bytes: their
    // checksum, followed by "=plain" when they are plain text read whole
    // from a text or notes file, which the program never writes there. A
    // reader that knows no more takes such a line as one that vouches for
    // nothing.
    static QString recordOf(const QByteArray &bytes, bool plainText);
    // Whether the bytes look like a whole text, notes or project note:
    // plain text (which sets plainText), or rich text that ends with its
    // last brace. A file cut short, emptied or of another kind does not.
    static bool looksWholeText(const QByteArray &bytes, bool *plainText = nullptr);
    // Whether a line's text is one of plain text read whole.
    static bool isPlainTextRecord(const QString &lineText);
    // The text of a line of plain text with that checksum.
    static QString plainTextRecordOf(const QString &checksum);
    // Whether the text or notes file at fileName holds plain text in place
    // of rich text; false for any other file.
    static bool holdsPlainText(const QString &fileName);

    // The program is about to write the files in Docs (by name, each with
    // the checksum of the bytes it will hold): their records stop vouching
    // for one set of bytes, and vouch instead for either the bytes there
    // now (as far as they vouched for them) or those to be written, until
    // the close records the file as it is; staged in the same save so that
    // the records and the files reach the disk together. A file whose bytes
    // match no record that vouches for them was therefore changed by
    // something other than this program: cut short, emptied or damaged,
    // whenever the program stopped. Bytes not known (an empty checksum)
    // leave a record that vouches for nothing. Without a journal the
    // records are written and made durable at once, before the files.
    // False, with the reason in error, when the records could not be
    // written: the files must then not be written either.
    static bool noteWrites(const QString &path, const QHash<QString, QString> &toBe, FOLSaveJournal *journal,
                           QString *error = nullptr);
    // The same, the bytes not known.
    static bool noteWrites(const QString &path, const QStringList &names, FOLSaveJournal *journal,
                           QString *error = nullptr);

    // Every file the project's records name that is gone, each as
    // "<file>: <why>": item documents, project notes and snapshots.
    static QStringList goneFiles(const QString &path);
    // The text that tells why such a file is missing.
    static QString goneProblem();
    // The text a copy of the project notes beside the place of a file the
    // project had already lost when the copy was made (after the file's
    // path, as "<file>: <why>"), and whether a note's text is one of those:
    // the copy lacks the file because the project lacked it, not because
    // the copy lost it or could not read it.
    static QString goneBeforeCopyProblem();
    static bool saysGoneBeforeCopy(const QString &noteText);
    // The file such a note names: the one the copy's file was to be copied
    // from; empty for any other note.
    static QString fileGoneBeforeCopy(const QString &noteText);

    // Drops the records of the items' document files, for the program is
    // about to delete them. False, with the reason in error, when the
    // records could not be read or written: the files must then stay.
    static bool forgetItems(const QString &path, const QSet<int> &itemIds, QString *error = nullptr);

private:
    // Brings the checksum list's lines of the plain-text files read whole
    // (by name, with their bytes) to vouch for them as plain text.
    static bool recordPlainTextInChecksumList(const QDir &docs, const QHash<QString, QByteArray> &plainRead,
                                              QString *error);
    static bool recordFiles(const QString &path, const QSet<QString> *doubtful, const QSet<QString> *written,
                            bool inCopy, QString *error);
};

#endif // FOLDOCUMENTRECORDS_H
