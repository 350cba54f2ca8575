#ifndef FOLSAVEJOURNAL_H
#define FOLSAVEJOURNAL_H

#include "folfilestamp.h"

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

#include <mutex>

// Puts the files of one save of a project folder in place together, or none
// of them, whenever the program dies and whichever file fails.
//
// Each file is first written whole and made durable beside its place, as
// ".<name>.staged". Once every file of the save is, a record of their places
// ("Files/save.journal") is made durable, the files take their places, and
// the record goes. A save cut short before its record was whole left only
// staged files: the next open drops them, and the project is as the save
// before left it. A save cut short after it is finished by the next open;
// an open that cannot finish it (a read-only folder) reads nothing, since
// the project could then show part of that save, and a save of a project
// read before it never carries it out under its own (holdsOthersUnfinishedSave).
// The project's own files never change form: another program, or an
// earlier build, opening the folder between two saves finds whole files.
//
// A save of a single file needs no record: its move is whole by itself.
// Staging may come from several threads at once; committing is for one.
class FOLSaveJournal
{
public:
    explicit FOLSaveJournal(const QString &projectFolder);
    // Drops whatever was staged and not put in place.
    ~FOLSaveJournal();
    FOLSaveJournal(const FOLSaveJournal &) = delete;
    FOLSaveJournal &operator=(const FOLSaveJournal &) = delete;

    // Where a file's new contents are written before they take its place.
    static QString stagedName(const QString &fileName);
    // The name of the file whose place a file of that name in the same
    // folder is staged to take: "<name>" for ".<name>.staged", and for the
    // file it is written as before it has that name (six random letters or
    // digits more); empty for any other name, such as a writer's that only
    // looks alike (".12.rtf.staged.bak").
    static QString stagedPlace(const QString &name);
    // Where a save writes the file: beside it while a journal gathers the
    // save (the caller then adds it once written whole), else the file itself.
    static QString target(const FOLSaveJournal *journal, const QString &fileName);
    // The file's new contents are whole at its staged name.
    void add(const QString &fileName);
    // Writes the bytes as the new contents of the file, through the journal
    // when there is one; false, with "<file>: <reason>" in error.
    static bool writeFile(FOLSaveJournal *journal, const QString &fileName, const QByteArray &bytes,
                          QString *error = nullptr);
    // The same, except that a file that already holds the bytes is left alone.
    static bool writeFileUnlessSame(FOLSaveJournal *journal, const QString &fileName, const QByteArray &bytes,
                                    QString *error = nullptr);

    QString folder() const { return m_folder; }
    bool holds(const QString &fileName) const;
    bool isEmpty() const;

    // Puts every file added in its place. False, with the reason in error,
    // when that could not begin (nothing changed then, and the staged files
    // are gone) or stopped half-way (the record stays, and the next save or
    // open finishes it). A record that was made but could not be made
    // durable is removed; its staged files stay unless that removal is.
    bool commit(QString *error);
    // Drops the staged files: the save puts nothing in place.
    void discard();

    // Run before a project folder is read or saved: a save whose record is
    // whole is finished; the staged files of one that left no record, or a
    // damaged one, are dropped. With scan, every folder a save writes into
    // is searched for staged files; without, only a record is looked for.
    // False, with the reason, when the record could not be read, carried
    // out or removed (a read-only folder, a failing disk): it stays, and the
    // project may hold some files of that save beside older ones, so
    // nothing may be read or saved over it until it is finished. Also false
    // when only staged files without a record could not be dropped: those
    // are harmless, the record is gone for good then, and
    // onlyStagedFilesLeft (when given) says so.
    static bool finishInterrupted(const QString &projectFolder, bool scan, QString *error = nullptr,
                                  bool *onlyStagedFilesLeft = nullptr);
    // Whether the folder holds the record of a save that this program did
    // not leave and that still has files to put in place. A project read
    // before that save knows nothing of it: carried out under the next
    // save, it would mix the two (the next save's older binder over the
    // other's files). A save of the program's own that stopped half-way is
    // older than what the next save writes, and is finished by it.
    static bool holdsOthersUnfinishedSave(const QString &projectFolder);
    static QString recordPath(const QString &projectFolder);

    // What an unfinished save left in the project folder (its record and its
    // staged files), as paths relative to the folder: a copy of the project
    // leaves them out, so that its own next save finds nothing to carry out.
    static QStringList leftovers(const QString &projectFolder);
    // The places that the whole record of an unfinished save in the folder
    // lists, as paths relative to it; none when there is no record, or one
    // that is damaged or cannot be read (the next open drops those).
    static QStringList recordedPlaces(const QString &projectFolder);
    // Makes a copy of the project folder that left them out open as the
    // project itself would: when the record is whole, the files it lists
    // take their places in the copy; otherwise the copy stays as the save
    // before left the project. False, with the reason, when a file could not.
    static bool finishInCopy(const QString &projectFolder, const QString &copy, QString *error = nullptr);

    // Names were made, replaced or removed in the folder outside a save (the
    // files of a copied or imported item): the next commit of a save of the
    // project that holds it makes them durable before any file of its own
    // takes its place, so that a project file that lists such an item never
    // reaches the disk before the item's files do.
    static void namesChanged(const QString &folder);
    // Makes the names changed so in the project folder durable now; false,
    // with "<folder>: <reason>" in error, when a folder could not be synced.
    static bool syncChangedFolders(const QString &projectFolder, QString *error = nullptr);

private:
    bool commitLocked(QString *error);

    QString m_folder;
    mutable std::mutex m_mutex;
    QStringList m_files; // absolute, each once, in the order staged
    QSet<QString> m_staged;
    bool m_committed = false;
    // The record this save wrote, once it was.
    FOLFileStamp m_record;
};

// Makes the names made, moved or removed in the folder durable; false, with
// "<folder>: <reason>" in error (when given), when the system could not. A
// file system that cannot sync folders at all (EINVAL, ENOTSUP) is no
// failure.
bool syncFolder(const QString &folder, QString *error = nullptr);

#endif // FOLSAVEJOURNAL_H
