#include "folbackupdialog.h"
#include "folfiledialog.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folziparchive.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Every file and folder below the folder, hidden ones and links included, as
// relative paths ("Files/" for a folder).
QStringList tree(const QString &folder)
{
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(folder).relativeFilePath(it.filePath());
        paths << (it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? relative + '/' : relative);
    }
    paths.sort();
    return paths;
}

} // namespace

// "Backup To..." on a project folder on disk, with the dialog, the folder
// dialog and the messages answered in the writer's place.
class tst_Backup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void offeredName_data();
    void offeredName();
    void zipHoldsTheProjectFolder();
    void zipReplacesAnEarlierArchive();
    void folderCopyHoldsTheProject();
    void namesAreMadeSafe_data();
    void namesAreMadeSafe();
    void nothingIsWrittenWithoutAName_data();
    void nothingIsWrittenWithoutAName();
    void failuresAreReported_data();
    void failuresAreReported();
    void theProjectIsSavedFirst_data();
    void theProjectIsSavedFirst();

private:
    // Runs the backup; the dialog is filled by fill (which sees the offered
    // name) and then accepted, or cancelled when accept is false.
    bool backup(const std::function<void(FOLBackupDialog &)> &fill, bool accept = true);
    void choose(FOLBackupDialog &dialog, const QString &folder, const QString &name, bool zip);

    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_project;
    QString m_outside;
    QString m_destination;
    std::unique_ptr<FOLProjectModel> m_model;
    QStringList m_messages;
    QString m_offeredName;
};

void tst_Backup::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    m_project = m_folder->filePath(QStringLiteral("Novel.folia"));
    m_outside = m_folder->filePath(QStringLiteral("outside"));
    m_destination = m_folder->filePath(QStringLiteral("backups"));
    QVERIFY(QDir().mkpath(m_destination));

    writeFile(m_project + "/project.foliax", "<FolianterProject/>");
    writeFile(m_project + "/Files/version.txt", "16");
    writeFile(m_project + "/Files/Docs/3.rtf", "{\\rtf1 Chapter one}");
    writeFile(m_project + "/Files/Docs/3_notes.rtf", QByteArray(300000, 'n'));
    writeFile(m_project + "/Files/user.lock", "[General]\nhost=here\n");
    writeFile(m_project + "/.hidden", "not part of it");
    writeFile(m_project + "/.git/HEAD", "ref: refs/heads/main");
    writeFile(m_outside + "/secret.txt", "the writer's other files");
    QVERIFY(QFile::link(m_outside, m_project + "/Files/linked folder"));
    QVERIFY(QFile::link(m_outside + "/secret.txt", m_project + "/Files/Docs/linked.rtf"));

    m_model = std::make_unique<FOLProjectModel>(m_project, nullptr);
    m_model->setUpProject();
    m_model->markProjectAsUnmodified();
    m_messages.clear();
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_messages << box->text();
        return QMessageBox::Ok;
    });
}

void tst_Backup::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
    m_model.reset();
    m_folder.reset();
}

bool tst_Backup::backup(const std::function<void(FOLBackupDialog &)> &fill, bool accept)
{
    FOLBackupDialog dialog;
    QTimer::singleShot(0, &dialog, [&] {
        m_offeredName = dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->text();
        if (fill)
            fill(dialog);
        if (accept)
            dialog.accept();
        else
            dialog.reject();
    });
    return dialog.backupProject(m_model.get());
}

void tst_Backup::choose(FOLBackupDialog &dialog, const QString &folder, const QString &name, bool zip)
{
    FOLFileDialog::setAnswer([folder](const FOLFileDialog::Request &) { return QStringList{folder}; });
    dialog.findChild<FOLLocationCombo *>()->browse();
    if (!name.isNull())
        dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(name);
    dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))->setChecked(zip);
}

void tst_Backup::offeredName_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("name");

    QTest::newRow("afternoon") << QDateTime(QDate(2010, 3, 5), QTime(14, 7)) << "Novel [5_3_10_2_07_PM]";
    QTest::newRow("morning") << QDateTime(QDate(2021, 12, 25), QTime(9, 5)) << "Novel [25_12_21_9_05_AM]";
    QTest::newRow("after midnight") << QDateTime(QDate(2000, 1, 1), QTime(0, 30))
                                    << "Novel [1_1_00_12_30_AM]";
}

void tst_Backup::offeredName()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, name);
    QCOMPARE(FOLBackupDialog::defaultName(QStringLiteral("Novel"), time), name);
}

void tst_Backup::zipHoldsTheProjectFolder()
{
    QVERIFY(backup([this](FOLBackupDialog &dialog) { choose(dialog, m_destination, QString(), true); }));
    QVERIFY(m_offeredName.startsWith(QLatin1String("Novel [")));
    QVERIFY(m_messages.isEmpty());
    const QStringList written = tree(m_destination);
    QCOMPARE(written.size(), 1);
    QCOMPARE(written.first(), QString(m_offeredName).replace('[', '_').replace(']', '_') + ".zip");

    QFile file(QDir(m_destination).filePath(written.first()));
    FOLZipArchive archive(&file);
    QVERIFY(archive.open(FOLZipArchive::ReadOnly));
    QStringList names;
    for (const FOLZipArchive::Entry &entry : archive.entries())
        names << entry.name;
    names.sort();
    // One folder at the top; no hidden entries, no links, not the lock.
    QCOMPARE(names, QStringList({"Novel.folia/", "Novel.folia/Files/", "Novel.folia/Files/Docs/",
                                 "Novel.folia/Files/Docs/3.rtf", "Novel.folia/Files/Docs/3_notes.rtf",
                                 "Novel.folia/Files/version.txt", "Novel.folia/project.foliax"}));
    QByteArray notes;
    QVERIFY(archive.readFile(QStringLiteral("Novel.folia/Files/Docs/3_notes.rtf"), &notes, 1 << 20));
    QCOMPARE(notes, QByteArray(300000, 'n'));
    // The project stays where it is.
    QCOMPARE(m_model->path(), m_project);
}

void tst_Backup::zipReplacesAnEarlierArchive()
{
    const QString path = m_destination + "/Copy.zip";
    writeFile(path, "an older backup that is not even a zip");
    QVERIFY(backup([this](FOLBackupDialog &dialog) { choose(dialog, m_destination, "Copy", true); }));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(tree(m_destination), QStringList{"Copy.zip"});
    QFile file(path);
    FOLZipArchive archive(&file);
    QVERIFY(archive.open(FOLZipArchive::ReadOnly));
    QByteArray text;
    QVERIFY(archive.readFile(QStringLiteral("Novel.folia/Files/Docs/3.rtf"), &text, 1000));
    QCOMPARE(text, QByteArray("{\\rtf1 Chapter one}"));
}

void tst_Backup::folderCopyHoldsTheProject()
{
    QVERIFY(backup([this](FOLBackupDialog &dialog) { choose(dialog, m_destination, QString(), false); }));
    QVERIFY(m_messages.isEmpty());
    const QString name = QString(m_offeredName).replace('[', '_').replace(']', '_') + ".folia";
    // Nothing else is left beside the copy.
    QCOMPARE(tree(m_destination).first(), name + '/');
    QCOMPARE(QDir(m_destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{name});
    QCOMPARE(tree(m_destination + '/' + name),
             QStringList({"Files/", "Files/Docs/", "Files/Docs/3.rtf", "Files/Docs/3_notes.rtf",
                          "Files/version.txt", "project.foliax"}));
    QFile copy(m_destination + '/' + name + "/Files/Docs/3_notes.rtf");
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray(300000, 'n'));
    QCOMPARE(m_model->path(), m_project);
    QVERIFY(QFileInfo::exists(m_outside + "/secret.txt"));
}

void tst_Backup::namesAreMadeSafe_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("zip");
    QTest::addColumn<QString>("written");

    QTest::newRow("a name ending in .zip") << "Backup.zip" << true << "Backup_zip.zip";
    QTest::newRow("a name ending in .folia") << "Backup.folia" << false << "Backup_folia.folia/";
    QTest::newRow("no way out of the location") << "../escape" << false << "_escape.folia/";
    QTest::newRow("no sub-folders") << "a/b" << true << "a_b.zip";
}

void tst_Backup::namesAreMadeSafe()
{
    QFETCH(QString, typed);
    QFETCH(bool, zip);
    QFETCH(QString, written);

    QVERIFY(backup([&](FOLBackupDialog &dialog) { choose(dialog, m_destination, typed, zip); }));
    QCOMPARE(tree(m_destination).first(), written);
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("escape.folia"))));
}

void tst_Backup::nothingIsWrittenWithoutAName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accept");

    QTest::newRow("cancelled") << QString("Copy") << false;
    QTest::newRow("name cleared") << QString("") << true;
}

void tst_Backup::nothingIsWrittenWithoutAName()
{
    QFETCH(QString, name);
    QFETCH(bool, accept);

    QVERIFY(!backup([&](FOLBackupDialog &dialog) { choose(dialog, m_destination, name, true); }, accept));
    QVERIFY(tree(m_destination).isEmpty());
    QVERIFY(m_messages.isEmpty());
    QVERIFY(!FOLBackupDialog().backupProject(nullptr));
}

void tst_Backup::failuresAreReported_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("zip");
    QTest::addColumn<QString>("message");

    QTest::newRow("a file where the folder should be") << "blocked/deeper"
                                                       << "Copy" << true << "Could Not Create File Copy.zip.";
    QTest::newRow("an existing folder is not merged into")
        << "backups"
        << "Existing" << false << "Could Not Create Project Existing.";
    QTest::newRow("never into the project itself") << "Novel.folia/Files"
                                                   << "Inside" << false << "Could Not Create Project Inside.";
    QTest::newRow("no archive inside the project") << "Novel.folia"
                                                   << "Inside" << true << "Could Not Create File Inside.zip.";
}

void tst_Backup::failuresAreReported()
{
    QFETCH(QString, location);
    QFETCH(QString, name);
    QFETCH(bool, zip);
    QFETCH(QString, message);

    writeFile(m_folder->filePath(QStringLiteral("blocked")), "a file");
    writeFile(m_destination + "/Existing.folia/mine.txt", "someone else's");
    const QStringList projectBefore = tree(m_project);
    const QStringList destinationBefore = tree(m_destination);

    QVERIFY(
        !backup([&](FOLBackupDialog &dialog) { choose(dialog, m_folder->filePath(location), name, zip); }));
    QCOMPARE(m_messages, QStringList{message});
    QCOMPARE(tree(m_project), projectBefore);
    QCOMPARE(tree(m_destination), destinationBefore);
}

void tst_Backup::theProjectIsSavedFirst_data()
{
    QTest::addColumn<bool>("saves");
    QTest::newRow("a project in its folder format") << true;
    QTest::newRow("a project that cannot be saved") << false;
}

void tst_Backup::theProjectIsSavedFirst()
{
    // Changes since the last save reach the backup through a save of the
    // project; a project that cannot be saved is not backed up.
    QFETCH(bool, saves);
    FOLProjectFolderFormat format;
    if (saves) {
        m_model.reset();
        QVERIFY(QDir(m_project).removeRecursively());
        m_model.reset(format.openProjectFolder(m_project, QString(), nullptr));
        QVERIFY(m_model);
        QVERIFY(m_model->save(true));
    }
    const QModelIndex draft = m_model->draftFolderIndex();
    QVERIFY(m_model->insertRows(0, 1, draft));
    m_model->setTitle(m_model->index(0, 0, draft), QStringLiteral("Changed since the last save"));
    QVERIFY(m_model->isModified());

    const bool written =
        backup([this](FOLBackupDialog &dialog) { choose(dialog, m_destination, "Copy", true); });
    QCOMPARE(written, saves);
    QCOMPARE(m_model->isModified(), !saves);
    if (!saves) {
        QCOMPARE(m_messages, QStringList{"Could Not Create File Copy.zip."});
        QVERIFY(tree(m_destination).isEmpty());
        return;
    }
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(tree(m_destination), QStringList{"Copy.zip"});
    // The archive holds the project as saved just now, and it opens again.
    QFile file(m_destination + "/Copy.zip");
    FOLZipArchive archive(&file);
    QVERIFY(archive.open(FOLZipArchive::ReadOnly));
    const QString restored = m_folder->filePath(QStringLiteral("restored"));
    QVERIFY(QDir().mkpath(restored));
    QVERIFY2(archive.extractAll(restored), qPrintable(archive.errorString()));
    std::unique_ptr<FOLProjectModel> reopened(
        format.openProjectFolder(restored + "/Novel.folia", QString(), nullptr));
    QVERIFY(reopened);
    QCOMPARE(reopened->title(reopened->index(0, 0, reopened->draftFolderIndex())),
             QStringLiteral("Changed since the last save"));
}

QTEST_MAIN(tst_Backup)
#include "tst_backup.moc"
