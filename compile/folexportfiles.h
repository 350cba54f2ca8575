#ifndef FOLEXPORTFILES_H
#define FOLEXPORTFILES_H

#include "folmissingdocuments.h"

#include <QDialog>
#include <QDir>
#include <QModelIndexList>
#include <QStringList>

#include <memory>

class FOLProjectModel;
class FOLOutputPlace;
class FOLStagingFolder;
class QTextDocument;

namespace Ui {
class FOLExportFiles;
}

// "Export Files": writes binder items to a folder the writer chooses as
// ordinary files, one per item, in the output format picked in the dialog.
// An item with children (or a folder) becomes a real folder that holds its
// own text and its children's files; each item may also get an RTF file of
// its notes and a text file of its metadata. Every name comes from a title
// made safe for a file name, so nothing is written outside the chosen folder.
// Made for one export by the item commands.
//
// Everything is written first into a hidden staging folder beside what it
// becomes, and put in place by renaming once all of it is written whole and
// durable: an export that fails or is cut short (the program killed, the
// power cut) leaves nothing that passes for a finished one, and what it
// left hidden goes at the next export to the same location or the next
// start.
class FOLExportFiles : public QDialog
{
    Q_OBJECT
public:
    explicit FOLExportFiles(QWidget *parent = nullptr);
    ~FOLExportFiles() override;

    // Runs the dialog and, when the writer accepts it, exports the items;
    // false when cancelled or when any write failed (the writer was told).
    // A text or notes whose file could not be read gets no file: before
    // anything is written the writer is asked whether to export without
    // them, each named; with nothing else to write, the export is refused.
    bool exportItems(const QModelIndexList &indexes);

    // Exports one item into folder under name (its title when empty), and
    // its children after it. A name taken already in that folder during this
    // export gets the next number; takenNames grows by the name used. A text
    // or notes whose file could not be read is left out (see missingDocuments).
    bool exportItem(const QModelIndex &index, const QString &name, QDir folder, QStringList &takenNames);

    // What the export left out because the files could not be read.
    const FOLMissingDocuments &missingDocuments() const { return m_missing; }

    // The text of the metadata file of an item.
    static QString metaDataText(const FOLProjectModel *model, const QModelIndex &index);
    // The item's synopsis, or why it was left out.
    static QString synopsisOf(const FOLProjectModel *model, const QModelIndex &index);
    // The mark that follows what was read of a document whose file could
    // be read only in part, in every file that carries it: why, and where
    // its file is kept as it was. Empty for any other document.
    static QString readInPartMark(const QTextDocument *document);

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *messageParent();
    // Notes in missing what exporting the item and its children would leave
    // out, and in notTexts (once each) those of them that are no texts and
    // so get no file of their own; the number of files and folders it would
    // still write.
    int survey(FOLProjectModel *model, const QModelIndex &index, FOLMissingDocuments &missing,
               QStringList &notTexts) const;
    // The item, named with what it is, when it is no text (a picture, say);
    // empty for a text or a folder.
    static QString notATextLine(const FOLProjectModel *model, const QModelIndex &index);
    // The first folder the export of the items (under givenName, into
    // location) would make that is there already, such as one of an
    // earlier export; empty when there is none.
    QString folderThere(const QModelIndexList &items, const QString &givenName,
                        const QString &location) const;
    // Why the folder at path, there already, is not exported into.
    static QString alreadyThere(const QString &path);
    // After a write that stopped the export: when the writer declined to
    // replace the file at path, says that the export stopped there and what
    // it wrote before; a failed write has been told already.
    void tellStopped(const QString &path);
    // Says that the file at path was not replaced, as the writer chose, so
    // the export stopped there, and what it wrote before.
    void tellNotReplaced(const QString &path);
    // Notes a file the export is about to write at path as its own when no
    // file is there yet, so that a failure takes it away again.
    void aboutToWrite(const QString &path);
    // After a failure that stopped the export: removes what the export made
    // (its files and folders, never anything that was there before) and
    // says so, or names what could not be removed; empty when it had made
    // nothing.
    QString removeWhatWasMade();
    // Says that the file at path could not be written, why, what became of
    // it (became, from the writer) and of what the export made before, and
    // what the writer can do.
    void tellWriteFailed(const QString &path, const QString &reason, const QString &became = QString());
    // The same for a folder that could not take its place at path.
    void tellFolderFailed(const QString &path, const QString &reason);
    // What to do after a write at path failed for the reason.
    QString whatToDo(const QString &path, const QString &reason) const;
    // Makes the staging folder at the first write (at once, with
    // wholeFolder, for a location that is not there yet: it is staged whole
    // and takes its place by one rename). False, with the system's reason,
    // when it cannot be made.
    bool stage(bool wholeFolder, QString *reason);
    // Where what is meant for path (in the chosen location) is written.
    QString stagedPath(const QString &path) const;
    // The text with the staged paths in it named as the places they are for.
    QString shown(const QString &text) const;
    // Puts what was staged so far in its place, made durable first. False,
    // with "<path>: <reason>" and the place it failed at, when it could not
    // all be put there.
    bool placeStaged(QString *reason, QString *place);
    // Asks before the file at path (in the location) is replaced, as the
    // writer would when writing there. False when the writer declined; the
    // export then stops, having put in place what it wrote before.
    bool mayReplace(const QString &path);
    // Before a file is written for path (in the location): a folder in its
    // way, or a staging folder that cannot be made, stops the export, told.
    bool readyToWrite(const QString &path);
    // What became of the place of a file whose write failed, where an
    // earlier file stood or not.
    QString becameOf(const FOLOutputPlace &place, bool earlier) const;

    std::unique_ptr<Ui::FOLExportFiles> m_ui;
    FOLMissingDocuments m_missing;
    // The folder the export writes into, and what it wrote there so far.
    QString m_exportFolder;
    QStringList m_written;
    // The files and folders this export made (or began to write where
    // nothing stood), in the order it made them.
    QStringList m_made;
    // The staging folder, the place it stands for (the location, or its
    // outermost folder not there yet), and the folder in it that stands for
    // that place.
    std::unique_ptr<FOLStagingFolder> m_staging;
    QString m_placeRoot;
    QString m_stagedRoot;
    bool m_wholeFolder = false;
};

#endif // FOLEXPORTFILES_H
