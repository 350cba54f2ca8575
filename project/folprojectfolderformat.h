#ifndef FOLPROJECTFOLDERFORMAT_H
#define FOLPROJECTFOLDERFORMAT_H

#include "folprojectlayout.h"
#include "folprojectlinks.h"
#include "folprojectlock.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

class FOLTextDocument;
class QIODevice;
class QTextDocument;

// The file name in Docs of an item's document of a kind: 0 text, 1 notes, 2 synopsis.
QString documentFileName(int itemId, int kind);
// The SHA-1 digest of a document file's bytes; empty when the file is missing or unreadable.
QByteArray documentChecksum(const QString &path, int itemId, int kind);

// Whether any file of the item is left in Docs or in Snapshots; an item ID
// with files left behind must not be given to a new item.
bool itemFilesExist(const QString &path, int itemId);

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
    // when any document could not be read (the others are read all the same)
    // or when the link file is of another version. A link file that is empty
    // or not XML only loses its links, with a warning.
    bool readItemDocuments(const QString &path, int itemId, FOLTextDocument *text, FOLTextDocument *notes,
                           FOLTextDocument *synopsis);
    // Writes the changed documents and the link file. A document that fails
    // does not stop the others; its links stay as stored for the text on disk.
    bool writeItemDocuments(const QString &path, int itemId, FOLTextDocument *text, FOLTextDocument *notes,
                            FOLTextDocument *synopsis);

    // The text of an item's synopsis file, without reading it into a
    // document; empty when there is none or it cannot be read.
    QString readSynopsis(const QString &path, int itemId) const;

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
