#ifndef FOLBACKUPDIALOG_H
#define FOLBACKUPDIALOG_H

#include <QDialog>

#include <memory>

class FOLProjectModel;
class FOLZipArchive;
class QDateTime;
class QDir;

namespace Ui {
class FOLBackupDialog;
}

// "Backup To...": writes a copy of the open project, with its unsaved changes,
// to a folder the writer chooses, as a project folder or as a ZIP file holding
// the project folder. The project itself is not saved. Made for one backup by
// the project window.
class FOLBackupDialog : public QDialog
{
    Q_OBJECT
public:
    explicit FOLBackupDialog(QWidget *parent = nullptr);
    ~FOLBackupDialog() override;

    // Asks where and under which name, then writes the backup; true when one
    // was written. A failure is shown to the writer here.
    bool backupProject(FOLProjectModel *model);

    // The name offered for a backup: the project's name and the time, as in
    // "Novel [5_3_10_2_07_PM]".
    static QString defaultName(const QString &projectName, const QDateTime &time);

    // The backup of a project folder as a ZIP archive at path, or as a copy
    // of the folder there; each written whole or not at all, and counted as
    // written only once its data and names are durable. False, with
    // "<file>: <reason>" in error where one is known, when it failed.
    // The archive holds no links and no hidden entries: those it left out
    // go to links and to hidden, each as "<path in the project folder>:
    // <what it is>"; of the hidden ones only the writer's, those the project
    // did not write (FOLProjectFolderFormat::writersEntriesAmong).
    static bool writeZip(const QString &projectFolder, const QString &path, QString *error = nullptr,
                         QStringList *links = nullptr, QStringList *hidden = nullptr);
    // The copy of the folder holds no links, and of the hidden entries only
    // the writer's.
    static bool copyFolder(const QString &projectFolder, const QString &path, QString *error = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    // Puts the project copy made for a folder backup at path, once it is
    // durable: with the writer's hidden entries, as a copy of the project
    // carries them, and without the project's own or any link. The links it
    // left out go to links, as writeZip gives them.
    static bool placeFolder(const QString &copy, const QString &path, QString *error, QStringList *links);

    std::unique_ptr<Ui::FOLBackupDialog> m_ui;
};

// Adds the folder's files and sub-folders to the archive, named relative to
// root, in name order. Hidden entries and links are left out (links are never
// followed), and so is any path listed in skipped; the hidden entries and
// links left out go to passedOver (when given) by their absolute paths, a
// hidden folder as one entry. False on the first file that cannot be read
// or added.
bool zipDirectory(FOLZipArchive &archive, const QString &folder, const QDir &root,
                  const QStringList &skipped = QStringList(), QStringList *passedOver = nullptr);

#endif // FOLBACKUPDIALOG_H
