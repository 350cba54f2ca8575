#ifndef FOLEXPORTFILES_H
#define FOLEXPORTFILES_H

#include "folmissingdocuments.h"

#include <QDialog>
#include <QDir>
#include <QModelIndexList>
#include <QStringList>

#include <memory>

class FOLProjectModel;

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

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *messageParent();
    // Notes in missing what exporting the item and its children would leave
    // out; the number of files and folders it would still write.
    int survey(FOLProjectModel *model, const QModelIndex &index, FOLMissingDocuments &missing) const;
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
    // What to do after a write at path failed for the reason.
    QString whatToDo(const QString &path, const QString &reason) const;

    std::unique_ptr<Ui::FOLExportFiles> m_ui;
    FOLMissingDocuments m_missing;
    // The folder the export writes into, and what it wrote there so far.
    QString m_exportFolder;
    QStringList m_written;
    // The files and folders this export made (or began to write where
    // nothing stood), in the order it made them.
    QStringList m_made;
};

#endif // FOLEXPORTFILES_H
