#ifndef FOLPROJECTFOLDERFORMAT_H
#define FOLPROJECTFOLDERFORMAT_H

#include "documentlinks.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QUrl>
#include <QUuid>

// A project lives in one folder ("Novel.folia"). Every storage call takes a
// project path, which names either that folder or the ".foliax" project file
// inside it.

// Who holds the "user.lock" of a project, as seen from this program.
enum UserLockState {
    NoLock = 0,
    SameProgram = 1,  // this program file, this machine and user, this folder
    OtherPath = 2,    // ours, but written for the folder under another path (moved or copied)
    OtherProgram = 3, // this machine and user, another program file
    OtherMachine = 4  // another platform, host, user or machine id
};

// The project folder of a path; creates nothing.
QDir projectDirectory(const QString &path);
// The absolute path of the project folder, as windows of open projects are compared.
QString absoluteProjectPath(const QString &path);
// The absolute project folder path with links resolved, so that one folder
// reached through different paths compares equal; the absolute path when the
// folder does not exist.
QString canonicalProjectPath(const QString &path);

// Each of these makes the folder when it is missing (Files, Docs, ProjectNotes
// and Settings also make the project folder and its parents; Snapshots does
// not) and reports through ok whether it could be entered.
QDir filesDirectory(const QString &path, bool *ok = nullptr);
QDir docsDirectory(const QString &path, bool *ok = nullptr);
QDir projectNotesDirectory(const QString &path, bool *ok = nullptr);
QDir settingsDirectory(const QString &path, bool *ok = nullptr);
QDir snapshotsDirectory(const QString &path, bool *ok = nullptr);

// The absolute path of the single "*.foliax" file in the folder, or of
// "project.foliax" there when there is none or more than one.
QString findProjectFile(const QDir &folder);

// This machine's id in lock files, kept in "userlock.id" in the per-user data
// folder and made on first use; null when that file can be neither read nor made.
QUuid machineLockId();

// Lock and version look-ups only read: checking a folder that is not a
// project leaves it as it was.
bool userLockExists(const QString &path);
UserLockState checkUserLock(const QString &path);
// Writes this program's lock; false when a lock is already there, when the
// project folder does not exist or when the lock could not be written.
bool writeUserLock(const QString &path);
// Deletes whatever lock there is. Use it to replace another program's lock
// once the user agreed; closing a project uses removeOwnUserLock.
bool removeUserLock(const QString &path);
// Deletes the lock only when it is this program's lock for this folder, so
// that closing a project never drops a lock that another program took over.
// True when no lock of ours is left.
bool removeOwnUserLock(const QString &path);

// The folder format version this program writes and opens.
constexpr int ProjectFormatVersion = 16;

// The number in "version.txt"; 0 when it is missing or holds anything but a number.
int readFormatVersion(const QString &path);
bool writeFormatVersion(const QString &path);

// Mode 1: whether the path is an existing project this program opens (its
// project file exists and its version is ours), looked up without writing.
// Any other mode: whether the path is only named like a project.
bool isProjectPath(int mode, const QString &path);

class FOLTextDocument;
class FOLXmlWriter;
class QIODevice;
class QTextDocument;
class QXmlStreamReader;

// The file name in Docs of an item's document of a kind: 0 text, 1 notes, 2 synopsis.
QString documentFileName(int itemId, int kind);
// The SHA-1 digest of a document file's bytes; empty when the file is missing or unreadable.
QByteArray documentChecksum(const QString &path, int itemId, int kind);

// The internal links of a document, as they are stored beside it.
DocumentLinks documentLinksOf(QTextDocument *document);

// Whether any file of the item is left in Docs or in Snapshots; an item ID
// with files left behind must not be given to a new item.
bool itemFilesExist(const QString &path, int itemId);

// The "Links" element of the internal links of an item's text and notes.
void writeLinksXml(FOLXmlWriter &writer, const DocumentLinks &textLinks, const DocumentLinks &notesLinks);
// Reads the "Links" element on which the reader stands, up to its end;
// malformed entries are dropped one by one.
void readLinksXml(QXmlStreamReader &reader, DocumentLinks *textLinks, DocumentLinks *notesLinks);

// The application's one reader and writer of project folders. It keeps no
// file open between calls.
class FOLProjectFolderFormat
{
public:
    FOLProjectFolderFormat();
    virtual ~FOLProjectFolderFormat();

    // The version written into the folder's XML files.
    virtual QString formatVersion() const;
    QString lastError() const { return m_lastError; }

    // Settings/ui.ini; null when the Settings folder cannot be made or entered.
    QString uiSettingsPath(const QString &path) const;
    // Files/Docs/<id>.<extension>, whether or not it exists; an empty URL for
    // an extension that would lead out of Docs.
    QUrl documentUrl(const QString &path, int itemId, const QString &extension) const;

    // Item documents live in Docs, one file per kind: <id>.rtf, <id>_notes.rtf
    // and <id>_synopsis.txt, with the links of text and notes in <id>.links.
    //
    // A document whose file exists but could not be read is marked; its file
    // is then never replaced, so that a damaged or unreadable text is not
    // overwritten by the fragment that was read, until the user agreed
    // (acceptDocumentOverwrite). A missing file is no failure: it reads as an
    // empty document, a text with the default formats of the preferences.
    bool readDocumentFile(const QString &path, int itemId, FOLTextDocument *document);
    // Writes a document that changed (one still unchanged is skipped) through
    // a temporary file; the old file stays when anything fails.
    bool writeDocumentFile(const QString &path, int itemId, FOLTextDocument *document);
    // Reads each document given on its own, then applies the link file. False
    // when any document or the link file could not be read; the others are
    // read all the same.
    bool readItemDocuments(const QString &path, int itemId, FOLTextDocument *text, FOLTextDocument *notes,
                           FOLTextDocument *synopsis);
    // Writes the changed documents and the link file. A document that fails
    // does not stop the others; its links stay as stored for the text on disk.
    bool writeItemDocuments(const QString &path, int itemId, FOLTextDocument *text, FOLTextDocument *notes,
                            FOLTextDocument *synopsis);

    static bool documentReadFailed(const QTextDocument *document);
    // Lets the next save replace the file of a document that could not be read.
    static void acceptDocumentOverwrite(QTextDocument *document);

    // Stores an imported file whole as Docs/<id>.<extension>. False, leaving
    // no file, when the source is empty or anything could not be written.
    bool writeMediaFile(const QString &path, int itemId, const QString &extension, QIODevice *source);
    // Deletes the item's writable files in Docs (read-only files stay) and its
    // snapshots. False when one of them could not be deleted.
    bool deleteItemFiles(const QString &path, int itemId);
    // Copies the item's files in Docs to those of another ID; existing files
    // of that ID are kept. False when one of them could not be copied.
    bool copyItemFiles(const QString &path, int fromId, int toId);

private:
    QString m_lastError;
};

#endif // FOLPROJECTFOLDERFORMAT_H
