#ifndef FOLPROJECTFOLDERFORMAT_H
#define FOLPROJECTFOLDERFORMAT_H

#include "folerrorlist.h"
#include "folfilestamp.h"
#include "folprojectfolders.h"
#include "folprojectlayout.h"
#include "folprojectlinks.h"
#include "folprojectlock.h"
#include "folprojectnotes.h"
#include "folprojectsnapshots.h"
#include "folsnapshotcache.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>

#include <functional>
#include <future>
#include <memory>
#include <vector>

class FOLBackgroundWriter;
class FOLCommitBatch;
class FOLProjectModel;
class FOLSaveJournal;
class FOLStagingFolder;
class FOLTextDocument;
class TemplateInfo;
class QIODevice;
class QObject;
class QTextDocument;

// The file name in Docs of an item's document of a kind: 0 text, 1 notes, 2 synopsis.
QString documentFileName(int itemId, int kind);
// The note a copy of the project carries beside a document file that it
// lacks because the file could not be read: "<id>.text.missing",
// "<id>.notes.missing" or "<id>.synopsis.missing" (see markMissingDocuments).
QString missingDocumentNoteName(int itemId, int kind);
// The file name in Files/ProjectNotes of a project note: "Note-<id>.rtf";
// and the ID a name of that form gives, -1 for any other name.
QString projectNoteFileName(int noteId);
int projectNoteIdOfFile(const QString &name);
// The note a copy of the project carries beside a project note's file that
// it lacks because the file could not be read: "Note-<id>.rtf.missing".
QString missingProjectNoteName(int noteId);
// The SHA-1 digest of a document file's bytes; empty when the file is missing or unreadable.
QByteArray documentChecksum(const QString &path, int itemId, int kind);

// Whether any file of the item is left in Docs or in Snapshots, or staged
// there by a save that stopped half-way; an item ID with files left behind
// must not be given to a new item.
bool itemFilesExist(const QString &path, int itemId);
// The same in two parts, for many IDs at once: the IDs of which files are
// left in Docs (one listing of the folder), and whether an item's snapshots are.
QSet<int> itemIdsWithDocsFiles(const QString &path);
// The item ID that names a file of Docs ("12.rtf", "12_notes.rtf"); -1 for
// a name of no item's file.
int itemIdOfDocsFile(const QString &name);
bool itemSnapshotsExist(const QString &path, int itemId);

// The application's one reader and writer of project folders: the layout,
// the lock and version files and the links (the headers above), and here
// the item files. It keeps no file open between calls.
class FOLProjectFolderFormat
{
public:
    FOLProjectFolderFormat();
    virtual ~FOLProjectFolderFormat();

    // The version written into the folder's XML files.
    virtual QString formatVersion() const;
    QString lastError() const { return m_lastError; }
    // Every failure since clearErrors(), in the order they happened.
    QStringList errors() const { return m_lastError.all(); }
    void clearErrors() { m_lastError.clear(); }

    // Settings/ui.ini; null when the Settings folder cannot be made or entered.
    QString uiSettingsPath(const QString &path) const;
    // Files/Docs/<id>.<extension>, whether or not it exists; an empty URL for
    // an extension that would lead out of Docs.
    QUrl documentUrl(const QString &path, int itemId, const QString &extension) const;

    // Opens the project at the path (its folder or its project file) into a
    // new, set-up model with the parent. A folder without a project file and
    // without copies of one becomes a new empty project (made from the
    // template first, when a template file is given and the folder does not
    // exist). A project file that cannot be read is read from
    // "binder.autosave", then from "binder.backup"; the unreadable file is
    // then kept as "<name>.damaged" before anything can replace it, the user
    // is told, and the model counts as modified so that the next save
    // writes a good project file. A good read of the project file itself
    // renews "binder.backup". A save that was cut short is finished (or
    // dropped) first. Null, with lastError, when nothing could be read, when
    // a project file stands without its Files folder, or when a save that
    // was cut short could not be finished: the project could show part of
    // it, and a save would write over the rest.
    FOLProjectModel *openProjectFolder(const QString &path, const QString &templatePath, QObject *parent);

    // Writes "version.txt" and the project file of the model, each through a
    // temporary file, making the project folder when it is missing; once
    // the project file is in place, "binder.autosave" is made from it in the
    // background (waitForBackgroundWrites). During a save gathered by
    // beginSave the project file is staged, and commitSave puts it in place. The model writes its documents
    // and notes afterwards, only when this succeeded. False, with lastError,
    // when the version or the project file could not be written; a copy that
    // could not be renewed only leaves the older copy.
    bool saveProject(const QString &path, FOLProjectModel *model);
    // How a project file written in the background ended.
    struct ProjectFileWrite
    {
        bool ok = false;
        QString failure;    // the file and the reason, when it failed
        FOLFileStamp stamp; // of the file put in place
    };
    // The same as saveProject, except that only what the project file holds
    // is taken at once, from the model as it stands: the file is made and
    // staged in the save under way (beginSave) in the background. An
    // invalid future, with lastError, when the folder or the version could
    // not be written (nothing is then left to the background); otherwise the
    // future tells how the staging ended.
    std::shared_future<ProjectFileWrite> saveProjectInBackground(const QString &path, FOLProjectModel *model);

    // A save of a project's own folder puts all its files in place together
    // or none (folsavejournal.h). beginSave finishes what an earlier save
    // left half-way, then gathers every file written into the folder until
    // endStaging; the caller then commits it. Null, with lastError, when an
    // earlier save's record could not be finished, or when the record is of
    // a save that this program did not make since the project was read:
    // nothing may be saved over it.
    std::shared_ptr<FOLSaveJournal> beginSave(const QString &path);
    void endStaging() { m_journal.reset(); }
    // Puts the save's files in place; once the project file is among them,
    // "binder.autosave" is made from it in the background. False, with
    // lastError, when they were not all put in place.
    bool commitSave(FOLSaveJournal &journal, const QString &path);
    // How a save committed in the background ended.
    struct SaveCommit
    {
        bool ok = false;
        QStringList failures;     // of the staging, then of the commit
        FOLFileStamp projectFile; // when the project file was put in place
    };
    // The same in the background, after the staging that stagingFailures
    // waits for (the texts of the files that failed; nothing is committed
    // when there is any). finished is called in that thread once the future
    // holds the outcome.
    std::shared_future<SaveCommit> commitSaveInBackground(const std::shared_ptr<FOLSaveJournal> &journal,
                                                          const QString &path,
                                                          const std::function<QStringList()> &stagingFailures,
                                                          const std::function<void()> &finished);
    // Writes "version.txt" (unless it holds the version already); false,
    // with lastError, when it could not be written.
    bool saveFormatVersion(const QString &path);
    // Returns once the copies that saves left to the background are on disk:
    // called before a project folder is copied, packed or removed, when a
    // project closes and when the program ends.
    void waitForBackgroundWrites();
    // Deletes the project folder of the path with everything in it, hidden
    // files included. Links inside are deleted as links, never followed; a
    // project folder that is itself a link loses the link only. False, with
    // lastError, when anything could not be deleted (what could be is gone);
    // true when nothing is left, also when there was nothing.
    bool removeProject(const QString &path);
    // Files/<name> as a ZIP archive whose one entry is the source file, under
    // its file name.
    bool writeZipFile(const QString &path, const QString &name, const QString &source);
    // The same into the archive at archivePath; safe in any thread.
    static bool zipFileInto(const QString &archivePath, const QString &source);
    // The archive at archivePath with one entry of that name, what the device gives.
    static bool zipInto(const QString &archivePath, const QString &entryName, QIODevice *input,
                        QString *reason = nullptr);
    // The bytes of the archive's entry of that name; false when the archive or
    // the entry is missing or damaged.
    static bool readZipFile(const QString &archivePath, const QString &entryName, QByteArray *data);

    // Copies the source project folder into the destination folder (made
    // when missing; it must not hold entries of the same names), and with
    // rename gives the copy's project file the standard name
    // "project.foliax". The copy opens as the source would: of a save that
    // stopped half-way, the files are carried out in the copy when its
    // record is whole, and left behind otherwise; neither its record nor
    // its staged files are copied. The copy is durable when this returns.
    // False, with lastError, when the destination lies inside the source or
    // anything could not be copied; a partial copy of whole files stays.
    bool copyProject(const QString &source, const QString &destination, bool renameProjectFile);
    // What stands where a project is to be saved: nothing (or an empty
    // folder), which the project takes without a question; a project,
    // which the writer may let it replace; a project that also holds
    // files of the writer's own (othersInProject), or anything else (a
    // folder of other files, a file, a link to nothing), which a project
    // never replaces: the writer's files there are not a project's to remove.
    enum class PlaceTaken { Free, ByProject, ByOther, ByProjectWithOthers };
    static PlaceTaken placeTaken(const QString &folder);
    // Why a project cannot be saved at folder taken by something else.
    static QString placeTakenReason(const QString &folder);
    // The entries in a project folder, at any depth, that are not the
    // project's own, by their paths in it: all but its project files, the
    // files and folders it writes in Files, Settings and Snapshots, and
    // those a save stages or keeps as damaged. A folder of the writer's is
    // named whole, as is any link.
    static QStringList othersInProject(const QString &folder);
    // Those of the entries (paths in the project folder) that are the
    // writer's by the same rule: named by othersInProject, or inside a
    // folder of the writer's it names. The rest are the project's own, as
    // is a folder the project writes that cannot be listed.
    static QStringList writersEntriesAmong(const QString &folder, const QStringList &entries);

    // Saving a project under another path in two steps: the copy is made in
    // a hidden folder beside the destination (FOLStagingFolder, without the
    // lock file), under the destination's own name, so that its project
    // file is named after the destination from the start; the caller writes
    // the project's current state into it, and only then does it take the
    // destination's place, replacing the project that stood there (never
    // anything else, see placeTaken). What earlier copies to the same place
    // left when they were cut short is removed first. The path of the copy
    // in the hidden folder, or an empty one (with lastError) when either
    // path holds the other or the copy failed. A failed finish leaves the
    // destination as it was, except when the copy is in place and its name
    // could not be made durable: what stood there is then kept beside it
    // (lastError says where). The caller ends a copy that failed with
    // endProjectCopy, which removes the hidden folder; a finished one has
    // removed it itself.
    // A file of the project that this user may not read is left out of the
    // copy: the files left out by the last beginProjectCopy, each as
    // "<file>: <reason>".
    // Each document whose file was left out is noted in the copy as missing
    // (markMissingDocuments): opened, it shows read-only with the reason.
    QString beginProjectCopy(const QString &source, const QString &destination);
    bool finishProjectCopy(const QString &staging, const QString &destination);
    void endProjectCopy();
    QStringList takeUncopiedFiles();
    // Notes in the copy each document file of the source's Docs, project
    // note, snapshot list and snapshot file that the uncopied list
    // ("<file>: <reason>") names, beside the file's place, with what the
    // list says of it. False, with "<file>: <reason>" in
    // error, when a note could not be written.
    static bool markMissingDocuments(const QString &source, const QString &copy, const QStringList &uncopied,
                                     QString *error);

    // Item documents live in Docs, one file per kind: <id>.rtf, <id>_notes.rtf
    // and <id>_synopsis.txt, with the links of text and notes in <id>.links.
    //
    // A document whose file exists but could not be read whole (cut short
    // anywhere, damaged, a read error) is kept beside itself as
    // "<name>.damaged" (see FOLSaveFile::keepDamagedCopy) at once, before
    // anything can replace it, and the document tells so through
    // partialRead. One whose file gave nothing at all (an empty file, a
    // picture, rich text cut before its first word) is marked as unreadable
    // (damaged in partialRead) and its file left as it is: it is never
    // passed off as an empty text. Plain text in place of rich text is read
    // as the text it is; partialRead says so (plainText), and nothing is
    // kept aside. A file that could not be kept is marked instead
    // (documentReadFailed): the fragment that was read must never silently
    // replace it. A file that could not be opened at all is marked as
    // unreadable (documentUnreadable) and never touched. A missing file is
    // no failure: it reads as an empty document, a text with the default
    // formats of the preferences; unless a copy of the project noted it
    // as missing (markMissingDocuments), or the project's records name the
    // file (FOLDocumentRecords: it was deleted or lost): the document is
    // then marked as unreadable and missing, with why.
    bool readDocumentFile(const QString &path, int itemId, FOLTextDocument *document);
    // Leaves the document as one of its kind without a file: empty, a text
    // with the default formats of the preferences.
    static void readAsNoFile(FOLTextDocument *document);
    // What the last read of a document's file left out, for telling the
    // writer; an empty file name when it was read whole.
    struct PartialRead
    {
        QString fileName;       // the file read in part
        QString keptAs;         // where it was kept as it was; empty when it could not be
        QString problem;        // why, as the end of a sentence (RTFDocumentReader::problem)
        bool missing = false;   // the file is missing from a copy of the project, which noted why
        bool gone = false;      // missing: the project's records name the file, and it is not there
        bool damaged = false;   // the file is there to read, but nothing of it is the document's text
        bool plainText = false; // read whole, as the plain text the file holds in place of rich text
        // Missing with its item: another program deleted the item and saved
        // a project file without it (gone is set too).
        bool deletedElsewhere = false;
        // What the reading gave, as it gave it (what is typed later is no
        // part of it): how many words, by FOLWordCount's rule, and the text
        // from the last few of them on (at most lastWordsShown words, with the
        // marks between them as the text has them); and whether it gave any
        // text at all, words or only marks such as "—". Taken from the
        // document by setPartialRead when words is -1.
        int words = -1;
        QString lastWords = QString();
        bool textRead = false;
    };
    static constexpr int lastWordsShown = 8;
    static PartialRead partialRead(const QTextDocument *document);
    // Whether the last read of the document's file found it not whole:
    // read in part, or nothing of it read, or missing. Plain text read
    // whole in place of rich text is whole.
    static bool readNotWhole(const QTextDocument *document);
    // Records on the document what its last read left out, and what it
    // gave: the document's words as they stand, unless read names them.
    static void setPartialRead(QTextDocument *document, const PartialRead &read);
    // Writes a document that changed (one still unchanged is skipped) through
    // a temporary file; the old file stays when anything fails. The file of a
    // marked document is first kept beside it as "<name>.damaged" (a free
    // name when another damaged file holds that one; see takeKeptFiles), and
    // is never replaced when it cannot be kept. The mark stays: a copy of the
    // project may be what was written, and only the caller knows.
    bool writeDocumentFile(const QString &path, int itemId, FOLTextDocument *document);
    // Reads each document given on its own, then applies the link file. False
    // when any document could not be read (the others are read all the same)
    // or when the link file is of another version. A link file that is empty
    // or not XML only loses its links, with a warning.
    bool readItemDocuments(const QString &path, int itemId, FOLTextDocument *text, FOLTextDocument *notes,
                           FOLTextDocument *synopsis);
    // Writes the changed documents and the link file. A document that fails
    // does not stop the others; its links stay as stored for the text on disk.
    bool writeItemDocuments(const QString &path, int itemId, FOLTextDocument *text, FOLTextDocument *notes,
                            FOLTextDocument *synopsis);

    // The save Ctrl+S and the autosave make writes an item's changed
    // documents in the background: what they hold is taken here, on their
    // thread, as the bytes of their files and their links.
    struct ItemDocumentsWrite
    {
        struct File
        {
            QString fileName;
            QByteArray bytes;
            QString failure; // what a failed write says, before the reason
        };
        int itemId = -1;
        std::vector<File> files;
        // Where the text's and the notes' files stand in files; -1 when
        // they are not written (unchanged, or the item has none).
        int textFile = -1;
        int notesFile = -1;
        DocumentLinks textLinks;
        DocumentLinks notesLinks;
        // A text or notes whose file could not be read keeps the links stored.
        bool textKeepsStoredLinks = false;
        bool notesKeepStoredLinks = false;
        QString linksFileName;
        QString linksFailure;
    };
    // How an item's documents written in the background ended.
    struct ItemDocumentsWritten
    {
        int itemId = -1;
        bool ok = false;
        QStringList failures; // each file that failed, with the reason
    };
    // Takes the changed documents of the item (as writeItemDocuments would
    // write them) into write. False, writing nothing, when the Docs folder
    // cannot be made (with lastError) or when a document could not be read
    // whole when it was opened: those are written by writeItemDocuments,
    // which keeps the damaged file first.
    bool prepareItemDocuments(const QString &path, int itemId, FOLTextDocument *text, FOLTextDocument *notes,
                              FOLTextDocument *synopsis, ItemDocumentsWrite *write);
    // Stages what was taken in the journal of the save, item by item, in
    // the background thread; a link file after the documents.
    std::shared_future<std::vector<ItemDocumentsWritten>>
    writeItemDocumentsInBackground(std::vector<ItemDocumentsWrite> writes,
                                   const std::shared_ptr<FOLSaveJournal> &journal);

    // Before the documents' files named ("12_synopsis.txt") are written in
    // the project at path, their records stop vouching for the bytes there
    // (FOLDocumentRecords::noteWrites), each document by the name of its
    // file, with the bytes it is about to be written as: staged in the
    // journal when one is given, else made durable at once. False, with
    // lastError, when they could not be: nothing may then be written in
    // their place.
    bool noteDocumentWrites(const QString &path, const QHash<QString, FOLTextDocument *> &documents,
                            FOLSaveJournal *journal);

    // The text of an item's synopsis file, without reading it into a
    // document; empty when there is none or it cannot be read.
    QString readSynopsis(const QString &path, int itemId) const;

    static bool documentReadFailed(const QTextDocument *document);
    // Whether the document's file could not be read at all (this user may
    // not read it, say): the document holds nothing of it, its file is never
    // written, copied aside or replaced, and it cannot be edited.
    static bool documentUnreadable(const QTextDocument *document);
    static void markDocumentUnreadable(QTextDocument *document);
    // Whether what was read of a file holds nothing a writer could see: no
    // letter, sign or picture, only blank paragraphs or the frame of a table.
    static bool holdsNothingRead(const QTextDocument *document);
    // Lets the next save replace the file of a document that could not be
    // read, without keeping it.
    static void acceptDocumentOverwrite(QTextDocument *document);
    // Marks a document whose file could not be read whole.
    static void markDocumentReadFailed(QTextDocument *document);

    // A file read only in part that a save kept before writing the
    // document's new text in its place.
    struct KeptFile
    {
        QTextDocument *document = nullptr;
        QString title;    // the item's title, or the project note's
        QString fileName; // the file that now holds the new text
        QString keptAs;   // where the file read in part was kept
    };
    // The files kept since the last call, in the order they were kept.
    QList<KeptFile> takeKeptFiles();

    // Stores an imported file whole as Docs/<id>.<extension>. False, leaving
    // no file, when the source is empty or anything could not be written.
    bool writeMediaFile(const QString &path, int itemId, const QString &extension, QIODevice *source);
    // While a batch is set, the media files and the (undamaged) documents
    // written are handed to it, tagged with their item's ID, and take their
    // place when the caller commits it: many new files reach the disk
    // together (an import of many files). Null ends that.
    void setCommitBatch(FOLCommitBatch *batch) { m_commitBatch = batch; }
    // Deletes the item's writable files in Docs (read-only files stay) and its
    // snapshots. False when one of them could not be deleted.
    bool deleteItemFiles(const QString &path, int itemId);
    // Copies the item's files in Docs to those of another ID; existing files
    // of that ID are kept. Of the item's documents given, those changed since
    // they were last written are written from memory as the copy's, and
    // their files are neither copied nor written: the item's own files stay
    // as the last save left them. False, with lastError, when a file could
    // not be copied or written.
    bool copyItemFiles(const QString &path, int fromId, int toId, FOLTextDocument *text = nullptr,
                       FOLTextDocument *notes = nullptr, FOLTextDocument *synopsis = nullptr);
    // The item's files in Docs that a copy of the item could not take, each
    // with the reason: those this user may not read, and documents that a
    // copy of the project noted as missing.
    static QList<QPair<QString, QString>> uncopyableItemFiles(const QString &path, int itemId);
    // The document files the project lacks itself because a copy of another
    // project left them out (markMissingDocuments), each as "<file>: <why>":
    // any copy of this project lacks them too. A document whose file was
    // put back in its place is not among them: its mark goes, durably, as
    // does the note of a snapshot file put back in its place.
    static QStringList missingDocumentFiles(const QString &path);

    // Snapshots (folprojectsnapshots.h). Only Folder and Text items have
    // them; the model checks the type. Each operation first brings the item's
    // folder into its canonical form (normalizeSnapshotFolder). An index
    // read in part (cut short, damaged, another version) is kept beside
    // itself as "index.xml.damaged" as it is read, and is not rewritten on
    // reading; what could be read of it, and the snapshot files it does not
    // list, make the list that adding, removing and retitling change and
    // write. An index that cannot be kept aside is never replaced: those
    // operations then fail with lastError.
    //
    // Fills the list, which the caller passes empty, in index order; an item
    // without snapshots has an empty list. Answered from the cache when the
    // same item of the same path was read last. False, with lastError, when
    // the index could not be read whole: the list then holds what could be
    // read, and snapshotListDamage says what was left out. An index another
    // program wrote since is read again.
    bool snapshotList(const QString &path, int itemId, QList<FOLSnapshotInfo> &list);
    // What the last snapshotList left out of an index read in part, one
    // that could not be opened, or one that is gone while snapshot files are
    // there (the program never leaves them without one): the snapshot files
    // are then listed untitled. An empty file name when it read the index
    // whole, or the item has no snapshots.
    struct SnapshotListDamage
    {
        enum Kind {
            ReadInPart, // read, but not whole: kept aside as it was
            Unreadable, // could not be opened: never replaced while it cannot be read
            Gone        // not there beside the snapshot files: a change writes a new one
        };
        QString fileName; // the index read in part
        QString keptAs;   // where it was kept as it was; empty when it could not be
        QString problem;  // why, as the end of a sentence
        int listed = 0;   // snapshots read from it
        int unlisted = 0; // snapshot files beside it that the part read does not list
        Kind kind = ReadInPart;
    };
    SnapshotListDamage snapshotListDamage() const { return m_snapshotListDamage; }
    // Writes the index; an empty list removes the item's folder, save for the
    // damaged lists kept aside in it. Empties the cache.
    bool writeSnapshotIndex(const QString &path, int itemId, const QList<FOLSnapshotInfo> &list);
    // Renames snapshot files to their canonical UTC names and writes the index
    // in its canonical form, and removes a folder without snapshots. Never
    // deletes a snapshot file, and never writes an index in place of one that
    // is gone or cannot be read. False when the index cannot be read whole.
    bool normalizeSnapshotFolder(const QString &path, int itemId);
    // Stores the text as a new snapshot with the record's title and date
    // (whole seconds); the links are the text's own. False when the item
    // already has a snapshot of that second, or when anything could not be
    // written, which leaves no new file. The model acquires the item's text
    // document for the call and releases it afterwards.
    bool addSnapshot(const QString &path, int itemId, const FOLSnapshotInfo &snapshot, QTextDocument *text);
    // Removes the first snapshot of the record's title and second, and its
    // file (one that is already gone counts as removed). False when there is
    // none or the file cannot be deleted; the index then still lists it.
    bool removeSnapshot(const QString &path, int itemId, const FOLSnapshotInfo &snapshot);
    // Gives the snapshots of those seconds, with their titles and links, to
    // another item (an item that took another ID): each is in the other
    // item's folder and index, durably, before the first item's index stops
    // listing it and its file goes. Seconds the item has no snapshot of are
    // passed over; one the other item has a snapshot of already stays. False,
    // with lastError, when any could not be moved; those not moved stay.
    bool moveSnapshots(const QString &path, int fromId, int toId, const QList<QDateTime> &dates);
    // Retitles the snapshots of that second; true at once when one already
    // has the title, false when none has the date.
    bool setSnapshotTitle(const QString &path, int itemId, const QDateTime &date, const QString &title);
    // Replaces the document's contents by the snapshot's text and links.
    // A snapshot file that is missing or cannot be read whole leaves the
    // document as it was and returns false with lastError.
    bool readSnapshot(const QString &path, int itemId, const FOLSnapshotInfo &snapshot,
                      QTextDocument *document);
    // Reads the snapshot's text into the document for showing it: a file
    // read in part leaves what could be read in the document. False, with
    // why in problem (the end of a sentence), when it was not read whole;
    // true with what to tell the writer in problem when it was plain text,
    // read whole as the text it is.
    bool previewSnapshot(const QString &path, int itemId, const FOLSnapshotInfo &snapshot,
                         QTextDocument *document, QString *problem);

    // Project notes (folprojectnotes.h). Writes every note's file and then
    // the index, in ID order. A note that could not be read whole when the
    // project was opened keeps its file and its stored links while it is not
    // edited; an edited one is written like a marked item document, its old
    // file kept first. An index that no longer reads is kept as
    // "index.xml.damaged" before it is replaced. The notes named in asOnDisk
    // are as their files at the path hold them: those files are left alone.
    bool writeProjectNotes(const QString &path, const ProjectNotes &notes,
                           const QSet<int> &asOnDisk = QSet<int>());
    // Adds the stored notes to the map, which the caller passes empty; the
    // documents have no parent and become the caller's. Every note the index
    // lists is added: one whose file is missing or cannot be read whole is
    // added with its title and what could be read, and the read returns
    // false with lastError. A damaged index gives the notes listed before
    // the damage; an index of another version gives none.
    bool readProjectNotes(const QString &path, ProjectNotes &notes);
    // Whether a note file of this ID lies in the project, listed or not.
    bool hasProjectNoteFile(const QString &path, int id) const;

    // Templates: "templateinfo.xml" in Settings describes a project as a
    // template, and a ".foliatemplate" file carries that description with
    // the project itself as a ZIP archive in hexadecimal.
    //
    // Template files larger than this are refused; their archive would need
    // several times as much memory to read.
    static constexpr qint64 MaxTemplateFileSize = qint64(256) << 20;
    // Reads a template file or a "templateinfo.xml" into the record; false,
    // with lastError, for a file that cannot be read or is neither.
    bool readTemplateInfoFile(const QString &fileName, TemplateInfo &info);
    bool readTemplateInfo(const QString &path, TemplateInfo &info);
    bool writeTemplateInfo(const QString &path, const TemplateInfo &info);
    // Makes the project at the path from a template: its folders and its
    // project file. Everything is unpacked beside the project folder first
    // and moved into place only when the whole template was good, so a
    // failure (with lastError) leaves nothing behind. A template whose
    // archive would write outside the project, holds links, or would unpack
    // to more than FOLZipArchive allows is refused before anything is
    // written. An existing project folder may receive the template only
    // where it holds none of the template's folders and no project file.
    bool unpackTemplate(const QString &templatePath, const QString &path);
    // Writes a template file of the model's project: its description, the
    // project file as the model now is, and the files of Files, Files/Docs,
    // Files/ProjectNotes, Settings and Snapshots (not their sub-folders, and
    // not the project's lock). Nothing is written when a file of the
    // project's cannot be read, or when one of those folders cannot be
    // listed; a file of the writer's own that cannot be read is left out.
    bool saveAsTemplate(const QString &templatePath, FOLProjectModel *model);
    // The files that keep saveAsTemplate from packing the project as it
    // stands, every one and not only the first, each as "<file>: <why>":
    // documents and project notes whose files are gone or noted missing,
    // and the files of the project's it would carry that cannot be opened
    // (any, in a folder it carries that is a link).
    QStringList templateBlockers(const FOLProjectModel *model) const;
    // What saveAsTemplate leaves out of what the writer keeps in the project
    // at path: each file or folder of theirs (othersInProject) that it does
    // not pack, as "<its path in the project folder>: <what it is>": hidden,
    // a link, one that cannot be read, or one outside the folders a template
    // carries; a folder is named whole. A folder it carries that is a link
    // to a folder is packed through the link, and not named: what it holds
    // is, as above. With snapshots given, also whether
    // the project has snapshots, which no template carries.
    static QStringList leftOutOfTemplate(const QString &path, bool *snapshots = nullptr);

private:
    // Writes the changed documents given as the documents of the item toId,
    // with their links, replacing nothing that is there already.
    bool writeDocumentsOfCopy(const QString &path, int toId, FOLTextDocument *text, FOLTextDocument *notes,
                              FOLTextDocument *synopsis);
    // The copy of copyProject, without making it durable. A copy to save
    // the open project into leaves a save that stopped half-way in the
    // source out, as if it had never begun (the model writes what it holds
    // over the files it was read from), and the owner may write every file.
    enum class CopyKind { Folder, ToSaveInto };
    bool copyProjectFolder(const QString &source, const QString &destination, bool rename, CopyKind kind);
    // Keeps a file that could not be read whole beside itself, as
    // "<name>.damaged" or "<name>.<n>.damaged" when an earlier, different
    // damaged file holds that name. The kept path, empty when there was no
    // file to keep; false when it could not be kept.
    static bool keepDamagedFile(const QString &fileName, QString *kept);
    // Writes a marked document's new text over its file, keeping the file
    // first; false, with lastError, when either fails.
    bool replaceDamagedFile(const QString &fileName, const QString &title, QTextDocument *document,
                            const std::function<bool()> &write);

    bool snapshotIndexFailure(const QString &fileName, const QString &reason);
    // The list that a change to the item's snapshots starts from: the index
    // as read, or what could be read of a damaged one once it was kept aside.
    bool snapshotListForChange(const QString &path, int itemId, QList<FOLSnapshotInfo> &list);
    // Files/ProjectNotes, made when missing; false, with lastError, when it cannot be.
    bool notesFolder(const QString &path, QDir *folder);

    FOLSnapshotCache m_snapshotCache;
    SnapshotListDamage m_snapshotListDamage;
    FOLErrorList m_lastError;
    std::unique_ptr<FOLBackgroundWriter> m_backgroundWriter;
    // Documents have a thread of their own: the disk takes their syncs
    // side by side with the project file's.
    std::unique_ptr<FOLBackgroundWriter> m_documentsWriter;
    FOLCommitBatch *m_commitBatch = nullptr;
    QList<KeptFile> m_keptFiles;
    QStringList m_uncopiedFiles;
    // The hidden folder of the copy under way (beginProjectCopy).
    std::unique_ptr<FOLStagingFolder> m_copyStaging;
    // The save whose files are being staged on this thread; null otherwise.
    std::shared_ptr<FOLSaveJournal> m_journal;
};

#endif // FOLPROJECTFOLDERFORMAT_H
