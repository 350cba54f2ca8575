#ifndef FOLSAVEFILE_H
#define FOLSAVEFILE_H

#include <QByteArray>
#include <QSaveFile>
#include <QString>

// The one way the program replaces a file it owns: the new contents go to a
// temporary file beside it, which takes the file's place only once it was
// written whole (QSaveFile), so a crash or a full disk leaves the old file.
//
// Unlike QSaveFile, a symbolic link at the file's place is replaced by the
// file, never written through: a project folder from elsewhere may hold
// links, and saving must not overwrite whatever they point at. The writer's
// own files outside projects (preferences, presets, the scratch pad) are
// written through a link instead, as QSaveFile does: a writer who keeps them
// in a synced or versioned folder links them there on purpose.
//
// The caller checks every step and ends with commit(), which fails when any
// write failed; errorString() then names the file and the reason.
class FOLSaveFile : public QSaveFile
{
    Q_OBJECT
public:
    // What a save does with a symbolic link in the file's place.
    enum LinkHandling {
        ReplaceLink,      // the file takes the link's place; the link's target is left alone
        WriteThroughLink, // the link stays and its target is replaced
    };

    explicit FOLSaveFile(const QString &name, QObject *parent = nullptr);
    FOLSaveFile(const QString &name, LinkHandling links, QObject *parent = nullptr);

    // Opens the temporary file (WriteOnly, with Text or Unbuffered if asked).
    // A link in the file's place is removed first, unless links are written
    // through; a folder there, or a file that may not be written, fails the
    // open.
    bool open(OpenMode mode) override;

    // Puts the file in place when every byte written reached the disk. Qt's
    // own commit takes a write that the disk cut short (it filled up half-way)
    // for a whole one and puts the truncated file in place; this one checks
    // the written length first and keeps the old file.
    bool commit();

    // Writes the bytes as the whole new contents of the file at path. False,
    // with the reason in error (when given), when anything failed; the old
    // file then stays as it was.
    static bool writeFile(const QString &path, const QByteArray &data, QString *error = nullptr,
                          LinkHandling links = ReplaceLink);
    // The same, except that a regular file at path that already holds exactly
    // these bytes is left alone: a save rewrites many files that did not
    // change, and each replacement waits for the disk.
    static bool writeFileUnlessSame(const QString &path, const QByteArray &data, QString *error = nullptr);
    // Whether the regular file (not a link) at path holds exactly these bytes.
    static bool holds(const QString &path, const QByteArray &data);

    // Copies the file at source to destination the same way, whole or not at
    // all, keeping the source's permissions; a piece at a time, so that a
    // film among the research costs no more memory than a letter. False, with
    // "<file>: <reason>" in error (when given), when it could not be read or
    // written; the destination is then as it was.
    static bool copyFile(const QString &source, const QString &destination, QString *error = nullptr);

    // Keeps a file that could not be read whole beside itself before anything
    // replaces it, as "<name>.damaged", or "<name>.<n>.damaged" when an
    // earlier, different damaged file holds that name; a copy that already
    // holds the same bytes is kept as it is. The kept path, empty when there
    // was no file to keep; false when it could not be kept.
    static bool keepDamagedCopy(const QString &fileName, QString *kept);

    // Writes data into a file opened elsewhere (Qt's settings store opens a
    // save file of its own and commits it itself), then flushes it and checks
    // that the disk holds every byte, so that the owner's commit can only put
    // a whole file in place. On failure a save file's writing is cancelled,
    // so that no commit puts it in place, and error (when given) says why.
    static bool writeWhole(QFileDevice &file, const QByteArray &data, QString *error = nullptr);

    // "<path>: <reason>" of the last failure, for logs and the reasons a
    // failed save shows.
    QString failure() const;
    // Written somewhere else first (beside its place, to be moved there
    // later): the place is the file the failures name, and a folder
    // standing there fails the open as one at the file itself would.
    void setPlace(const QString &place) { m_place = place; }
    QString place() const { return m_place.isEmpty() ? fileName() : m_place; }
    // Whether the disk holds less than was written so far, as when it filled
    // up: then the failure of whatever wrote through this file is the file's.
    bool fellShort() const;
    // The size the file is to have once written whole, when the writer knows
    // it before (a copy, a file unpacked): a shortfall is told against it,
    // not against the piece the writes had reached when the disk filled.
    void setWholeSize(qint64 size) { m_wholeSize = size; }

protected:
    qint64 writeData(const char *data, qint64 length) override;

private:
    // Where commit() puts the file: its name, or written through a link, the
    // link's final target.
    QString finalPlace() const;

    // The end of what the caller meant to write, wherever writes went
    // (archives seek back), counting writes that failed.
    qint64 m_extent = 0;
    qint64 m_wholeSize = 0;
    QString m_place;
    LinkHandling m_links = ReplaceLink;
};

#endif // FOLSAVEFILE_H
