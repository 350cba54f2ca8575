/*
 * Runs project backups against a real temporary folder and checks what lands on disk, what the
 * message boxes say and that the project stays as it was. Before a test, init() builds a small
 * project with hidden entries, links and a lock file, and installs a message-box answer that
 * records the boxes. backup() queues a filler on a timer before it makes the dialog's blocking
 * call, and the filler uses choose() to set location, name and format. Results are then read from
 * the recorded boxes, from tree() listings and from the written archive. The recording lists and
 * the answer are shared state, so init() resets them and cleanup() removes the installed answers
 * before the model and the folder go.
 */
#include "folbackupdialog.h"
#include "folfiledialog.h"
#include "follocationcombo.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "foltextdocument.h"
#include "folziparchive.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <memory>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Replaces a file already at the path, since WriteOnly truncates. The check macros return from
// this helper alone: a failure is recorded against the running test, but the caller still goes on
// to its next line.
void writeFile(const QString &path, const QByteArray &bytes)
{
    // mkpath() also succeeds for a folder that is already there, so several files can be put into
    // one folder in turn.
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
    // Hidden brings in the dot files, and System the links that lead nowhere. Without
    // FollowSymlinks the iterator does not go down into a linked folder, so what lies outside the
    // folder stays out of the list.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = QDir(folder).relativeFilePath(it.filePath());
        // isDir() looks through a link, so a link to a folder needs the second check to stay
        // without a slash: "Files/Docs" becomes "Files/Docs/", while the link "Files/linked
        // folder" stays as it is.
        paths << (it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? relative + '/' : relative);
    }
    // The iterator promises no order, so the list is sorted to be comparable. A folder then comes
    // before its contents, "Files/" being a prefix of "Files/Docs/", which lets tests take first()
    // for the top folder.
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
    // Qt Test runs init() and cleanup() around every data row, not once per function, so each row
    // starts from a new project. A slot ending in _data supplies the rows for the slot of the same
    // name.
    void init();
    void cleanup();

    void offeredName_data();
    void offeredName();
    void zipHoldsTheProjectFolder();
    void zipReplacesAFileOnlyOnTheWritersWord_data();
    void zipReplacesAFileOnlyOnTheWritersWord();
    void folderCopyHoldsTheProject();
    void aCopyOfTheFolderHoldsTheWritersHiddenFilesOnly();
    void namesAreMadeSafe_data();
    void namesAreMadeSafe();
    void nothingIsWrittenWithoutAName_data();
    void nothingIsWrittenWithoutAName();
    void failuresAreReported_data();
    void failuresAreReported();
    void unsavedChangesReachTheBackup_data();
    void unsavedChangesReachTheBackup();
    void aFileReadInPartIsNamed_data();
    void aFileReadInPartIsNamed();
    void theBoxesSpeakOverTheWindow_data();
    void theBoxesSpeakOverTheWindow();

private:
    // Runs the backup; the dialog is filled by fill (which sees the offered
    // name) and then accepted, or cancelled when accept is false.
    bool backup(const std::function<void(FOLBackupDialog &)> &fill, bool accept = true);
    void choose(FOLBackupDialog &dialog, const QString &folder, const QString &name, bool zip);
    // The one box after a backup of the project here names its links and,
    // in an archive, its hidden entries; nothing else.
    void checkOnlyLeftOutNamed(bool zip);

    // The model is given a pointer to this format. Declared before m_model, it is destroyed after
    // it, as members go in reverse order.
    FOLProjectFolderFormat m_format;
    // Owns everything the test puts on disk: the project, the folder outside it that the links
    // lead to, and the backups. Resetting it deletes them all.
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_project;
    QString m_outside;
    QString m_destination;
    std::unique_ptr<FOLProjectModel> m_model;
    // The texts of the boxes in the order they came up. m_informativeTexts and m_boxParents are
    // filled in the same step, so one index means the same box in all three.
    QStringList m_messages;
    QStringList m_informativeTexts;
    // The window each box belongs to.
    QList<QWidget *> m_boxParents;
    // Read from the dialog before fill can change the name, so it is the dialog's own suggestion
    // even when a test types another.
    QString m_offeredName;
    // Looked up when a box comes up, not when the answer is installed, so a test can change it at
    // any point before its backup.
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
};

// Builds the project on disk first and the model on top of it second, then clears the records, so
// that only boxes from the test itself are counted.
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
    // Tests compare all 300000 bytes of this file, so a copy that stops partway shows up.
    writeFile(m_project + "/Files/Docs/3_notes.rtf", QByteArray(300000, 'n'));
    // Expected to be missing from both kinds of backup, and not to be mentioned in the box either.
    writeFile(m_project + "/Files/user.lock", "[General]\nhost=here\n");
    writeFile(m_project + "/.hidden", "not part of it");
    writeFile(m_project + "/.git/HEAD", "ref: refs/heads/main");
    writeFile(m_outside + "/secret.txt", "the writer's other files");
    // One link to a folder and one to a file, both leading out of the project. A backup that
    // followed them would carry secret.txt along; the tests expect them to be left out and named.
    QVERIFY(QFile::link(m_outside, m_project + "/Files/linked folder"));
    QVERIFY(QFile::link(m_outside + "/secret.txt", m_project + "/Files/Docs/linked.rtf"));

    m_model = std::make_unique<FOLProjectModel>(m_project, &m_format);
    // Marking the project unmodified has to come after the set-up, so that a later isModified()
    // speaks of the test's own edits.
    m_model->setUpProject();
    m_model->markProjectAsUnmodified();
    m_messages.clear();
    m_informativeTexts.clear();
    m_boxParents.clear();
    m_answer = QMessageBox::Ok;
    // Takes the place of a person at the box: it notes the box and returns the current m_answer.
    // It captures this, so it must be removed before the test object goes, which cleanup() does.
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxParents << box->parentWidget();
        m_messages << box->text();
        m_informativeTexts << box->informativeText();
        return m_answer;
    });
}

// Runs after a failed test too. The answers are removed first because they outlive the test
// function otherwise, and the model goes before the folder its project lies in is deleted.
void tst_Backup::cleanup()
{
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
    m_model.reset();
    m_folder.reset();
}

// Returns what backupProject() returns. The lambda captures by reference, which holds because this
// function does not return before the dialog is done, and the dialog as the timer's context drops
// the call if it is destroyed first.
bool tst_Backup::backup(const std::function<void(FOLBackupDialog &)> &fill, bool accept)
{
    FOLBackupDialog dialog;
    // Queued before the call below, which blocks until the dialog is closed: the zero timer fires
    // once the dialog's event loop is running. Set after that call, it would come too late to
    // answer the dialog.
    QTimer::singleShot(0, &dialog, [&] {
        m_offeredName = dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->text();
        if (fill)
            fill(dialog);
        // The filler has run by now in both cases, so a cancelled dialog is one that was fully
        // filled in and still must write nothing.
        if (accept)
            dialog.accept();
        else
            dialog.reject();
    });
    return dialog.backupProject(m_model.get());
}

// Picks the location the way a writer does: the folder dialog is given its answer first, then
// browse() makes the combo ask for it. The reverse order would leave the folder dialog without
// this answer.
void tst_Backup::choose(FOLBackupDialog &dialog, const QString &folder, const QString &name, bool zip)
{
    // The folder is captured by value because this answer stays installed after choose() returns,
    // until the next choose() or cleanup().
    FOLFileDialog::setAnswer([folder](const FOLFileDialog::Request &) { return QStringList{folder}; });
    dialog.findChild<FOLLocationCombo *>()->browse();
    // A null name leaves the offered one in place. An empty name that is not null is still written
    // to the field and clears it.
    if (!name.isNull())
        dialog.findChild<QLineEdit *>(QStringLiteral("nameEdit"))->setText(name);
    dialog.findChild<QCheckBox *>(QStringLiteral("asZIP"))->setChecked(zip);
}

// For a ZIP four entries are expected, the two links and the two hidden entries; for a folder copy
// only the two links, since there the hidden entries are copied.
void tst_Backup::checkOnlyLeftOutNamed(bool zip)
{
    // Counted first: a failure returns here, so first() below is not called on an empty list.
    QCOMPARE(m_messages.size(), 1);
    const QString told = m_messages.first();
    QStringList named{m_project + "/Files/linked folder: a link to " + m_outside + ".",
                      m_project + "/Files/Docs/linked.rtf: a link to " + m_outside + "/secret.txt."};
    if (zip)
        named << m_project + "/.git: a hidden folder, with all it holds."
              << m_project + "/.hidden: a hidden file.";
    // The line breaks on both sides make each entry match as a whole line, so a longer path or an
    // added remark does not pass for it.
    for (const QString &entry : qAsConst(named))
        QVERIFY2(told.contains('\n' + entry + '\n'), qPrintable(told));
    // Compares two truth values: a ZIP must speak of hidden entries, and a folder copy must not
    // contain the word at all.
    QVERIFY2(zip == told.contains(QLatin1String("hidden")), qPrintable(told));
    QVERIFY2(!told.contains(QLatin1String("could not be read")) && !told.contains(QLatin1String("user.lock")),
             qPrintable(told));
}

// The stamp is day, month, two-digit year, hour and minute, then AM or PM. Only year and minute
// keep a leading zero: 5 March 2010 at 14:07 gives 5_3_10_2_07_PM.
void tst_Backup::offeredName_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("name");

    QTest::newRow("afternoon") << QDateTime(QDate(2010, 3, 5), QTime(14, 7)) << "Novel [5_3_10_2_07_PM]";
    QTest::newRow("morning") << QDateTime(QDate(2021, 12, 25), QTime(9, 5)) << "Novel [25_12_21_9_05_AM]";
    // Hour 0 is written as 12 on the twelve-hour clock, and the year 2000 as 00.
    QTest::newRow("after midnight") << QDateTime(QDate(2000, 1, 1), QTime(0, 30))
                                    << "Novel [1_1_00_12_30_AM]";
}

void tst_Backup::offeredName()
{
    QFETCH(QDateTime, time);
    QFETCH(QString, name);
    QCOMPARE(FOLBackupDialog::defaultName(QStringLiteral("Novel"), time), name);
}

// Checks the archive from the outside in: its file name, its full list of entries, then the bytes
// of the largest document.
void tst_Backup::zipHoldsTheProjectFolder()
{
    // The null name keeps the offered one, so this also covers the name a writer gets without
    // typing.
    QVERIFY(backup([this](FOLBackupDialog &dialog) { choose(dialog, m_destination, QString(), true); }));
    QVERIFY(m_offeredName.startsWith(QLatin1String("Novel [")));
    checkOnlyLeftOutNamed(true);
    const QStringList written = tree(m_destination);
    QCOMPARE(written.size(), 1);
    // The brackets of the offered name do not reach the disk: "Novel [5_3_10_2_07_PM]" is written
    // as "Novel _5_3_10_2_07_PM_.zip".
    QCOMPARE(written.first(), QString(m_offeredName).replace('[', '_').replace(']', '_') + ".zip");

    QFile file(QDir(m_destination).filePath(written.first()));
    FOLZipArchive archive(&file);
    QVERIFY(archive.open(FOLZipArchive::ReadOnly));
    QStringList names;
    for (const FOLZipArchive::Entry &entry : archive.entries())
        names << entry.name;
    // Sorted so that the comparison does not depend on the order in which entries were added to
    // the archive.
    names.sort();
    // One folder at the top, the project as a save writes it, with the
    // records that vouch for its document files from the start (and the
    // search index they go with); no hidden entries, no links (both named),
    // not the lock.
    QCOMPARE(names, QStringList({"Novel.folia/", "Novel.folia/Files/", "Novel.folia/Files/Docs/",
                                 "Novel.folia/Files/Docs/3.rtf", "Novel.folia/Files/Docs/3_notes.rtf",
                                 "Novel.folia/Files/Docs/docs.checksum", "Novel.folia/Files/ProjectNotes/",
                                 "Novel.folia/Files/ProjectNotes/Note-10.rtf",
                                 "Novel.folia/Files/ProjectNotes/index.xml",
                                 "Novel.folia/Files/binder.autosave", "Novel.folia/Files/search.indexes",
                                 "Novel.folia/Files/version.txt", "Novel.folia/project.foliax"}));
    QByteArray notes;
    QVERIFY(archive.readFile(QStringLiteral("Novel.folia/Files/Docs/3_notes.rtf"), &notes, 1 << 20));
    QCOMPARE(notes, QByteArray(300000, 'n'));
    // The project stays where it is.
    QCOMPARE(m_model->path(), m_project);
}

// The buttons travel as int, a type Qt Test can carry in a column without further registration,
// and are cast back in the test.
void tst_Backup::zipReplacesAFileOnlyOnTheWritersWord_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("Yes replaces it") << int(QMessageBox::Yes) << true;
    QTest::newRow("No keeps it") << int(QMessageBox::No) << false;
    QTest::newRow("the box closed keeps it") << int(QMessageBox::Cancel) << false;
}

// Puts a real archive in the backup's place, answers the question about it, and checks that the
// file is either fully replaced or unchanged to the byte.
void tst_Backup::zipReplacesAFileOnlyOnTheWritersWord()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);

    // The writer's own archive, holding something of theirs.
    const QString path = m_destination + "/MyZip.zip";
    // Filled through the buffer in the block below. The bytes are used only after close() has
    // finished the archive and both objects are gone.
    QByteArray theirs;
    {
        QBuffer buffer(&theirs);
        FOLZipArchive archive(&buffer);
        QVERIFY(archive.open(FOLZipArchive::WriteOnly));
        QVERIFY(archive.addFile(QStringLiteral("precious.txt"), QByteArray("precious words")));
        QVERIFY(archive.close());
    }
    writeFile(path, theirs);
    // Replaces the Ok set by init(). The same answer goes to the box after the backup, where only
    // its text is looked at.
    m_answer = QMessageBox::StandardButton(answer);

    QCOMPARE(backup([this](FOLBackupDialog &dialog) { choose(dialog, m_destination, "MyZip", true); }),
             replaced);
    // Asked once, naming the file; then told only what the archive left out.
    QCOMPARE(m_messages.value(0), QStringLiteral("File MyZip.zip Already Exists.  Continue?"));
    QVERIFY2(m_informativeTexts.value(0).contains(path), qPrintable(m_informativeTexts.value(0)));
    // The question is taken off the list because checkOnlyLeftOutNamed() expects exactly one
    // message, the one after the backup.
    m_messages.removeFirst();
    if (replaced)
        checkOnlyLeftOutNamed(true);
    else
        QVERIFY(m_messages.isEmpty());
    // One entry in either case, so no half-written or set-aside file stays beside the archive.
    QCOMPARE(tree(m_destination), QStringList{"MyZip.zip"});
    QFile file(path);
    if (!replaced) {
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), theirs);
        return;
    }
    FOLZipArchive archive(&file);
    QVERIFY(archive.open(FOLZipArchive::ReadOnly));
    QByteArray text;
    QVERIFY(archive.readFile(QStringLiteral("Novel.folia/Files/Docs/3.rtf"), &text, 1000));
    QCOMPARE(text, QByteArray("{\\rtf1 Chapter one}"));
    // The old entry is gone: the archive was written anew, not added to.
    QVERIFY(!archive.readFile(QStringLiteral("precious.txt"), &text, 1000));
}

// The copy has the same saved files as the archive, but also carries .git and .hidden. The two
// links and user.lock are absent from the expected list.
void tst_Backup::folderCopyHoldsTheProject()
{
    QVERIFY(backup([this](FOLBackupDialog &dialog) { choose(dialog, m_destination, QString(), false); }));
    checkOnlyLeftOutNamed(false);
    const QString name = QString(m_offeredName).replace('[', '_').replace(']', '_') + ".folia";
    // Nothing else is left beside the copy.
    QCOMPARE(tree(m_destination).first(), name + '/');
    // tree() also lists what is inside the copy, so a listing of the top level alone is needed to
    // show that it holds a single entry, hidden ones counted.
    QCOMPARE(QDir(m_destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{name});
    QCOMPARE(tree(m_destination + '/' + name),
             QStringList({".git/", ".git/HEAD", ".hidden", "Files/", "Files/Docs/", "Files/Docs/3.rtf",
                          "Files/Docs/3_notes.rtf", "Files/Docs/docs.checksum", "Files/ProjectNotes/",
                          "Files/ProjectNotes/Note-10.rtf", "Files/ProjectNotes/index.xml",
                          "Files/binder.autosave", "Files/search.indexes", "Files/version.txt",
                          "project.foliax"}));
    QFile copy(m_destination + '/' + name + "/Files/Docs/3_notes.rtf");
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray(300000, 'n'));
    // The writer's own hidden files are carried as they are.
    for (const auto &[file, bytes] : {std::make_pair(".hidden", QByteArray("not part of it")),
                                      std::make_pair(".git/HEAD", QByteArray("ref: refs/heads/main"))}) {
        QFile hidden(m_destination + '/' + name + '/' + file);
        QVERIFY(hidden.open(QIODevice::ReadOnly));
        QCOMPARE(hidden.readAll(), bytes);
    }
    // A backup is not a move: the model still points at the original, and the file behind the
    // links is still there.
    QCOMPARE(m_model->path(), m_project);
    QVERIFY(QFileInfo::exists(m_outside + "/secret.txt"));
}

// The folder copied as it stands: the writer's hidden files go with it; what
// the program left hidden in it (a file a save staged, the folder an item's
// snapshots left through) and links do not.
void tst_Backup::aCopyOfTheFolderHoldsTheWritersHiddenFilesOnly()
{
    // copyFolder() is called directly, with no model and no dialog, so the copy holds what is on
    // disk. The checksum, notes and index files of the other tests are not expected here.
    writeFile(m_project + "/Files/Docs/.3.rtf.staged", "{\\rtf1 staged}");
    // Snapshots/ itself is expected in the copy, but empty, since its only content is the hidden
    // folder that is left out.
    writeFile(m_project + "/Snapshots/.3.snapshots.removed/index.xml", "<SnapshotIndex/>");
    const QString copy = m_destination + "/Copy.folia";
    QString error;
    QVERIFY2(FOLBackupDialog::copyFolder(m_project, copy, &error), qPrintable(error));
    QCOMPARE(tree(copy),
             QStringList({".git/", ".git/HEAD", ".hidden", "Files/", "Files/Docs/", "Files/Docs/3.rtf",
                          "Files/Docs/3_notes.rtf", "Files/version.txt", "Snapshots/", "project.foliax"}));
    QFile hidden(copy + "/.git/HEAD");
    QVERIFY(hidden.open(QIODevice::ReadOnly));
    QCOMPARE(hidden.readAll(), QByteArray("ref: refs/heads/main"));
}

// Dots and slashes in a typed name do not survive, and the ending is added afterwards:
// "Backup.zip" becomes "Backup_zip" and then "Backup_zip.zip".
void tst_Backup::namesAreMadeSafe_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("zip");
    QTest::addColumn<QString>("written");

    QTest::newRow("a name ending in .zip") << "Backup.zip" << true << "Backup_zip.zip";
    // The slash at the end is how tree() marks a folder; the ZIP rows expect a plain file and have
    // none.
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
    // For a folder copy the first entry is the copy itself, as it sorts before its contents.
    QCOMPARE(tree(m_destination).first(), written);
    // Where "../escape" would have landed if taken literally: one level above the backups folder.
    QVERIFY(!QFileInfo::exists(m_folder->filePath(QStringLiteral("escape.folia"))));
}

void tst_Backup::nothingIsWrittenWithoutAName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accept");

    // The name is a usable one, so only the cancelling can be what prevents the backup.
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
    // No timer is queued to answer a dialog here, so with no project the call has to return by
    // itself.
    QVERIFY(!FOLBackupDialog().backupProject(nullptr));
}

// Locations are relative to the temporary folder, and %1 in the last column stands for that
// folder's path, which is known only when the test runs.
void tst_Backup::failuresAreReported_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("zip");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("says"); // the cause and what to do, at the end of the box's text

    // "blocked" is a regular file, so a folder "deeper" cannot be made below it and the system
    // answers "Not a directory".
    QTest::newRow("a file where the folder should be")
        << "blocked/deeper"
        << "Copy" << true << "Could Not Create File Copy.zip."
        << "blocked/deeper: Not a directory\nChoose a location you can write to.";
    QTest::newRow("a file where the folder of a folder copy should be")
        << "blocked/deeper"
        << "Copy" << false << "Could Not Create Project Copy."
        << "blocked/deeper: Not a directory\nChoose a location you can write to.";
    QTest::newRow("an archive's name taken by a folder")
        << "backups"
        << "Taken" << true << "Could Not Create File Taken.zip."
        << "backups/Taken.zip is a folder. Folianter made no backup there and left the folder, and "
           "everything in it, as it was. Choose another name or location, or move it away first.";
    QTest::newRow("an archive's name taken by a link to a folder")
        << "backups"
        << "LinkedTaken" << true << "Could Not Create File LinkedTaken.zip."
        << "backups/LinkedTaken.zip is a link. Folianter made no backup there and left the link, and what "
           "it leads to, as it was. Choose another name or location, or move it away first.";
    // Nor a link to a file or to nothing: replaced, it would leave what it
    // leads to without its name.
    QTest::newRow("an archive's name taken by a link to a file")
        << "backups"
        << "LinkedFile" << true << "Could Not Create File LinkedFile.zip."
        << "backups/LinkedFile.zip is a link. Folianter made no backup there and left the link, and what "
           "it leads to, as it was. Choose another name or location, or move it away first.";
    QTest::newRow("an archive's name taken by a link to nothing")
        << "backups"
        << "Dangling" << true << "Could Not Create File Dangling.zip."
        << "backups/Dangling.zip is a link. Folianter made no backup there and left the link, and what "
           "it leads to, as it was. Choose another name or location, or move it away first.";
    // A folder copy named Novel, placed beside the project, would be Novel.folia: the very path of
    // the project.
    QTest::newRow("never onto the project itself")
        << ""
        << "Novel" << false << "Could Not Create Project Novel."
        << "%1/Novel.folia is the project's own folder. Choose another name or location.";
    QTest::newRow("an existing folder is not merged into")
        << "backups"
        << "Existing" << false << "Could Not Create Project Existing."
        << "backups/Existing.folia is a folder. Folianter made no backup there and left the folder, and "
           "everything in it, as it was. Choose another name or location, or move it away first.";
    QTest::newRow("a file in a folder copy's place is named as a file")
        << "backups"
        << "FileThere" << false << "Could Not Create Project FileThere."
        << "backups/FileThere.folia is a file. Folianter made no backup there and left the file as it was. "
           "Choose another name or location, or move it away first.";
    QTest::newRow("a link in a folder copy's place is named as a link")
        << "backups"
        << "Linked" << false << "Could Not Create Project Linked."
        << "backups/Linked.folia is a link. Folianter made no backup there and left the link, and what it "
           "leads to, as it was. Choose another name or location, or move it away first.";
    // Files is a folder within the project, so the copy would become part of what it is copying.
    QTest::newRow("never into the project itself")
        << "Novel.folia/Files"
        << "Inside" << false << "Could Not Create Project Inside."
        << "Novel.folia/Files/Inside.folia lies inside the project's own folder %1/Novel.folia, where a "
           "backup would copy itself. Choose a location outside the project.";
    QTest::newRow("no archive inside the project")
        << "Novel.folia"
        << "Inside" << true << "Could Not Create File Inside.zip."
        << "Novel.folia/Inside.zip lies inside the project's own folder %1/Novel.folia, where a backup "
           "would copy itself. Choose a location outside the project.";
    QTest::newRow("a folder that cannot be written to")
        << "read-only"
        << "Copy" << false << "Could Not Create Project Copy."
        << "The folder %1/read-only cannot be written to: Permission denied. Choose a location you can "
           "write to.";
    QTest::newRow("an archive in a folder that cannot be written to")
        << "read-only"
        << "Copy" << true << "Could Not Create File Copy.zip."
        << "The folder %1/read-only cannot be written to: Permission denied. Choose a location you can "
           "write to.";
}

// Sets up every obstacle for every row, runs one backup into it, and checks both the wording and
// that nothing on disk has changed. Only the row decides which obstacle is met.
void tst_Backup::failuresAreReported()
{
    QFETCH(QString, location);
    QFETCH(QString, name);
    QFETCH(bool, zip);
    QFETCH(QString, message);
    QFETCH(QString, says);

    writeFile(m_folder->filePath(QStringLiteral("blocked")), "a file");
    writeFile(m_destination + "/Existing.folia/mine.txt", "someone else's");
    writeFile(m_destination + "/Taken.zip/mine.txt", "someone else's");
    writeFile(m_destination + "/FileThere.folia", "someone else's");
    // Two links to the same folder, one with the ending of a folder copy and one with that of an
    // archive, so each kind of backup meets a link.
    QVERIFY(QFile::link(m_destination + "/Existing.folia", m_destination + "/Linked.folia"));
    QVERIFY(QFile::link(m_destination + "/Existing.folia", m_destination + "/LinkedTaken.zip"));
    const QString important = m_folder->filePath(QStringLiteral("important.txt"));
    writeFile(important, "the writer's words");
    QVERIFY(QFile::link(important, m_destination + "/LinkedFile.zip"));
    // The target is never created. The link is made all the same, and a backup written through it
    // would bring gone.zip into being, which is checked at the end.
    QVERIFY(QFile::link(m_folder->filePath(QStringLiteral("gone.zip")), m_destination + "/Dangling.zip"));
    const QString readOnly = m_folder->filePath(QStringLiteral("read-only"));
    QVERIFY(QDir().mkpath(readOnly));
    // The execute bit stays so that the folder can still be entered; only creating something in it
    // is refused.
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner));
    // Gives the write permission back however the test ends, since a failed check returns from the
    // function at once.
    const auto writable = qScopeGuard(
        [&] { QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
    // Both listings are taken after the obstacles are in place and before the backup, so any
    // difference comes from the backup.
    const QStringList projectBefore = tree(m_project);
    const QStringList destinationBefore = tree(m_destination);

    QVERIFY(
        !backup([&](FOLBackupDialog &dialog) { choose(dialog, m_folder->filePath(location), name, zip); }));
    // Compares the whole list: one box with this text, and no second one after it.
    QCOMPARE(m_messages, QStringList{message});
    const QString informative = m_informativeTexts.value(0);
    // The cause has to close the text. In a row such as "%1/Novel.folia is the project's own
    // folder", %1 is filled with the temporary folder's path first.
    QVERIFY2(informative.endsWith(says.arg(m_folder->path())), qPrintable(informative));
    QVERIFY2(informative.contains(QStringLiteral("\n\nThe backup was not made.\n")), qPrintable(informative));
    // No path with a hidden part may be shown, so names used only while working do not reach the
    // writer.
    QVERIFY2(!informative.contains(QLatin1String("/.")), qPrintable(informative));
    QCOMPARE(tree(m_project), projectBefore);
    QCOMPARE(tree(m_destination), destinationBefore);
    // This folder lies outside both trees compared above, so it is checked on its own for anything
    // left behind.
    QCOMPARE(QDir(readOnly).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    // Each link still leads where it led, and what it leads to is as it was.
    for (const QString &link : {QStringLiteral("Linked.folia"), QStringLiteral("LinkedTaken.zip")})
        QCOMPARE(QFileInfo(m_destination + '/' + link).symLinkTarget(), m_destination + "/Existing.folia");
    QCOMPARE(QFileInfo(m_destination + "/LinkedFile.zip").symLinkTarget(), important);
    QCOMPARE(QFileInfo(m_destination + "/Dangling.zip").symLinkTarget(), m_folder->filePath("gone.zip"));
    // Still missing, so nothing was written through the dangling link.
    QVERIFY(!QFileInfo::exists(m_folder->filePath("gone.zip")));
    QFile words(important);
    QVERIFY(words.open(QIODevice::ReadOnly));
    QCOMPARE(words.readAll(), QByteArray("the writer's words"));
}

// readOnly takes the write permission from the project's folders, readOnlyFiles from the files in
// them. No row sets both.
void tst_Backup::unsavedChangesReachTheBackup_data()
{
    QTest::addColumn<bool>("zip");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("readOnlyFiles");

    QTest::newRow("as ZIP") << true << false << false;
    QTest::newRow("as a folder") << false << false << false;
    QTest::newRow("as ZIP, from a project that cannot be written") << true << true << false;
    QTest::newRow("as a folder, from a project that cannot be written") << false << true << false;
    // A project copied from a read-only medium, or made read-only to keep
    // it as it is: its files are read-only, and so would be their copies.
    QTest::newRow("as ZIP, from a project of read-only files") << true << false << true;
    QTest::newRow("as a folder, from a project of read-only files") << false << false << true;
}

// Makes two unsaved edits, optionally takes away write access, runs the backup, gives access back
// and only then checks. The edits must be in the backup and the project on disk must be unchanged.
void tst_Backup::unsavedChangesReachTheBackup()
{
    QFETCH(bool, zip);
    QFETCH(bool, readOnly);
    QFETCH(bool, readOnlyFiles);

    // A text typed since the last save, and a new title: both in the
    // backup, while the project itself stays as it was, still to be saved.
    const QModelIndex scene = m_model->index(0, 0, m_model->draftFolderIndex());
    QVERIFY(scene.isValid());
    // Names the scene's file in Files/Docs, which is how its text is found in the backup further
    // down.
    const int ID = m_model->identity(scene);
    m_model->setTitle(scene, QStringLiteral("Changed"));
    // Held while the backup runs, so the text is still open and unsaved then. It is given back
    // with releaseDocument() after the backup, and before either skip.
    FOLTextDocument *document = m_model->textDocument(scene);
    QVERIFY(document);
    // A new cursor stands at the start of the document, so the sentence goes in front of any text
    // there.
    QTextCursor(document).insertText(QStringLiteral("The storm broke at noon."));
    QVERIFY(m_model->isModified());
    const QStringList projectBefore = tree(m_project);

    const QByteArray folder = QFile::encodeName(m_project);
    bool mounted = false;
    if (readOnly) {
        const QStringList folders{m_project, m_project + "/Files", m_project + "/Files/Docs"};
        // Without write permission on a folder no file in it can be created, renamed or removed,
        // even though the files themselves stay writable.
        for (const QString &path : folders)
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner));
        // Setting permissions can succeed and still hold nobody back, so a real attempt to create
        // a file decides which way the project is made read-only.
        QFile probe(m_project + "/probe");
        if (probe.open(QIODevice::WriteOnly)) {
            // Permissions do not hold this process back (the super-user with
            // every capability): the project goes onto a read-only mount,
            // seen by this test process alone.
            probe.remove();
            // Undone before mounting, so that from here on the mount alone refuses writes and
            // nothing needs restoring but the mount.
            for (const QString &path : folders)
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            // The order matters: first a mount namespace of its own, then private propagation so
            // that later mounts do not spread to the rest of the system, then the project bound
            // onto itself to give it a mount that can be changed separately.
            if (::unshare(CLONE_NEWNS) != 0 ||
                ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0) {
                m_model->releaseDocument(document);
                QSKIP("No read-only mount can be made here.");
            }
            // A second call is needed because the first bind ignores the read-only flag; the
            // remount then applies it to this mount only.
            QCOMPARE(::mount(nullptr, folder.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr),
                     0);
            mounted = true;
        }
        // The project itself can no longer be saved.
        QVERIFY(!m_model->save());
    }
    QStringList madeReadOnly;
    if (readOnlyFiles) {
        QDirIterator files(m_project, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            // The file filter also lists links to files, and setPermissions() acts on what a link
            // leads to. Without this check secret.txt outside the project would be changed.
            if (!file.isSymLink() &&
                QFile::setPermissions(file.filePath(), QFile::ReadOwner | QFile::ReadGroup))
                madeReadOnly << file.filePath();
        }
        // Append keeps the content: WriteOnly alone would empty project.foliax if the open
        // succeeded.
        QFile probe(m_project + "/project.foliax");
        if (probe.open(QIODevice::WriteOnly | QIODevice::Append)) {
            // Undone before the skip, because QSKIP returns from the function at once.
            for (const QString &path : qAsConst(madeReadOnly))
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            m_model->releaseDocument(document);
            QSKIP("Permissions do not hold this test back.");
        }
        QVERIFY(!m_model->save());
    }
    // Kept in a variable and checked later. A check here would return on failure with the mount or
    // the permissions still in place.
    const bool written = backup([&](FOLBackupDialog &dialog) { choose(dialog, m_destination, "Copy", zip); });
    // Undoes whichever way was used: a mounted project had its permissions restored before
    // mounting, so unmounting is enough.
    if (mounted) {
        QCOMPARE(::umount(folder.constData()), 0);
    } else if (readOnly) {
        for (const QString &path : {m_project, m_project + "/Files", m_project + "/Files/Docs"})
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    for (const QString &path : qAsConst(madeReadOnly))
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    m_model->releaseDocument(document);

    QVERIFY(written);
    checkOnlyLeftOutNamed(zip);
    // The edits went into the backup without saving the project: it is still modified, at the same
    // path and with the same entries.
    QVERIFY(m_model->isModified());
    QCOMPARE(m_model->path(), m_project);
    QCOMPARE(tree(m_project), projectBefore);
    // Lists the whole temporary directory and allows only this test's own folder, so a working
    // copy left there by the backup is found. It needs a temporary directory that nothing else is
    // using.
    QStringList tempLeft =
        QDir(QDir::tempPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    tempLeft.removeAll(QFileInfo(m_folder->path()).fileName());
    QVERIFY2(tempLeft.isEmpty(), qPrintable(tempLeft.join(' ')));

    // With an ID of 12 this is Novel.folia/Files/Docs/12.rtf, the path within the archive.
    const QString textFile = QStringLiteral("Novel.folia/Files/Docs/%1.rtf").arg(ID);
    QByteArray text;
    QByteArray projectFile;
    if (zip) {
        QCOMPARE(tree(m_destination), QStringList{"Copy.zip"});
        QFile file(m_destination + "/Copy.zip");
        FOLZipArchive archive(&file);
        QVERIFY(archive.open(FOLZipArchive::ReadOnly));
        QVERIFY(archive.readFile(textFile, &text, 1 << 20));
        QVERIFY(archive.readFile(QStringLiteral("Novel.folia/project.foliax"), &projectFile, 1 << 20));
    } else {
        const QString copy = m_destination + "/Copy.folia/";
        // An archive keeps the project's name at its top, while a folder copy takes the typed
        // name. The 12 characters of "Novel.folia/" are therefore cut off and the rest is looked
        // up below Copy.folia.
        QFile file(copy + textFile.mid(QStringLiteral("Novel.folia/").size()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        text = file.readAll();
        QFile project(copy + "project.foliax");
        QVERIFY(project.open(QIODevice::ReadOnly));
        projectFile = project.readAll();
        // The copy is the writer's to go on with.
        QDirIterator files(copy, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QFileInfo file(files.next());
            // Matters most for the rows with read-only files: the copies must not take over the
            // missing write permission.
            QVERIFY2(file.permissions() & QFile::WriteOwner, qPrintable(file.filePath()));
        }
    }
    // The text lives in the scene's own file and the title in project.foliax, so both files are
    // needed to show that both edits arrived.
    QVERIFY2(text.contains("The storm broke at noon."), text.constData());
    QVERIFY2(projectFile.contains("Changed"), projectFile.constData());
}

void tst_Backup::aFileReadInPartIsNamed_data()
{
    QTest::addColumn<bool>("zip");
    QTest::newRow("as a ZIP file") << true;
    QTest::newRow("as a folder") << false;
}

// A scene whose file was cut short, never opened before the backup: the
// backup holds it as it stands, with the copy kept of it, and the writer is
// told so, never left to take the backup for a whole one.
void tst_Backup::aFileReadInPartIsNamed()
{
    QFETCH(bool, zip);
    const QModelIndex scene = m_model->index(0, 0, m_model->draftFolderIndex());
    QVERIFY(scene.isValid());
    const QString file = m_project + QStringLiteral("/Files/Docs/%1.rtf").arg(m_model->identity(scene));
    // The closing brace is missing, which is what makes the file a cut one. It is written behind
    // the model's back, before the model has opened this text.
    writeFile(file, "{\\rtf1\\ansi Chapter one, cut");
    QVERIFY(backup([this, zip](FOLBackupDialog &dialog) { choose(dialog, m_destination, "Cut", zip); }));
    QCOMPARE(m_messages.size(), 1);
    const QString told = m_messages.first();
    // Three things must be there: that it was read only in part, the file with the scene's title,
    // and the copy kept under the same name with .damaged added.
    QVERIFY2(told.contains(QLatin1String("read only in part")) &&
                 told.contains(file + QStringLiteral(", of \"Untitled\": ")) &&
                 told.contains(file + QStringLiteral(".damaged")),
             qPrintable(told));
    QVERIFY(QFileInfo::exists(QDir(m_destination).filePath(zip ? "Cut.zip" : "Cut.folia")));

    // The writer takes the text shown, edits and saves it; after a new
    // start it is whole again, and only the copy kept of the cut file is
    // left to name: as that copy, never as a document read in part.
    const int ID = m_model->identity(scene);
    FOLTextDocument *text = m_model->textDocument(scene);
    QTextCursor(text).insertText(QStringLiteral("Chapter one, whole again. "));
    m_model->releaseDocument(text);
    // Comes after the edit, so the save writes the text anew over the cut file.
    QVERIFY(m_model->save());
    // Writes may still be under way after save() returns; they have to be finished before the
    // project is read from disk again.
    m_format.waitForBackgroundWrites();
    // Emptied in a step of its own: with a single reset() the project would be opened while the
    // old model was still alive, as the argument is evaluated first.
    m_model.reset();
    m_model.reset(m_format.openProjectFolder(m_project, QString(), nullptr));
    QVERIFY(m_model);
    // Drops the message of the first backup, so the count below is for the second one alone.
    m_messages.clear();
    QVERIFY(backup([this, zip](FOLBackupDialog &dialog) { choose(dialog, m_destination, "Mended", zip); }));
    QCOMPARE(m_messages.size(), 1);
    const QString kept = m_messages.first();
    // The endings tell the two cases apart: the path followed by ": " would name the document
    // itself, the path followed by ".damaged" names the kept copy.
    QVERIFY2(!kept.contains(QLatin1String("could be read only in part, and are in it")) &&
                 !kept.contains(file + QStringLiteral(": ")) &&
                 kept.contains(file + QStringLiteral(".damaged")) &&
                 kept.contains(QLatin1String("this copy, kept as it was")),
             qPrintable(kept));
    // The scene has the same ID after reopening, so the paths built from it above still mean the
    // same file.
    QCOMPARE(m_model->identity(m_model->index(0, 0, m_model->draftFolderIndex())), ID);

    // Saved elsewhere, the same: the kept copy goes along, named as that.
    m_messages.clear();
    const QString moved = QDir(m_destination).filePath(QStringLiteral("Moved.folia"));
    QVERIFY(m_model->saveAs(moved));
    // This box may come up only after saveAs() has returned, so the check keeps the event loop
    // running and tries again until the message is there or the time is up.
    QTRY_COMPARE(m_messages.size(), 1);
    const QString copied = m_messages.first();
    QVERIFY2(!copied.contains(QLatin1String("could be read only in part, and are in it")) &&
                 copied.contains(QStringLiteral("/Files/Docs/%1.rtf.damaged").arg(ID)) &&
                 copied.contains(QLatin1String("this copy, kept as it was")),
             qPrintable(copied));
}

// Four cases, each once with a window and once without, make eight rows. Only replacing an archive
// brings two boxes, the question and the report; the others bring one.
void tst_Backup::theBoxesSpeakOverTheWindow_data()
{
    QTest::addColumn<bool>("fromWindow"); // the dialog opened from a window, or alone
    QTest::addColumn<bool>("zip");
    QTest::addColumn<QString>("there"); // what stands in the backup's place
    QTest::addColumn<int>("boxes");

    for (const bool fromWindow : {true, false}) {
        const char *from = fromWindow ? "from a window" : "from no window";
        // Made: the box naming the links it is without.
        QTest::addRow("%s, made as a folder", from) << fromWindow << false << QString() << 1;
        QTest::addRow("%s, made as ZIP", from) << fromWindow << true << QString() << 1;
        // Not made: the box saying so.
        QTest::addRow("%s, not made, a folder there", from) << fromWindow << false << "folder" << 1;
        // The question whether to replace the archive there, then the box
        // after the backup that replaced it.
        QTest::addRow("%s, made as ZIP over a file there", from) << fromWindow << true << "file" << 2;
    }
}

// Backup To... from a project's window: every box that follows belongs to
// that window, and comes up over it. Never to the dialog, closed by then
// and destroyed by its caller at once, with every box of its own.
void tst_Backup::theBoxesSpeakOverTheWindow()
{
    // Queues its own timer rather than using backup(), whose dialog has no parent; here the parent
    // is the point.
    QFETCH(bool, fromWindow);
    QFETCH(bool, zip);
    QFETCH(QString, there);
    QFETCH(int, boxes);

    // The exact path the backup will take for the name "Over", so that the obstacle stands in its
    // way.
    const QString place = m_destination + (zip ? "/Over.zip" : "/Over.folia");
    if (there == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(place));
    else if (there == QLatin1String("file"))
        writeFile(place, "an older archive");
    // Lets the archive be replaced when the question comes. The boxes that only inform get the
    // same answer.
    m_answer = QMessageBox::Yes;
    // Declared before the dialog so that it is destroyed after it. The other way round, the window
    // would delete its child, which lives on the stack.
    QWidget window;
    window.show();
    FOLBackupDialog dialog(fromWindow ? &window : nullptr);
    QTimer::singleShot(0, &dialog, [&] {
        choose(dialog, m_destination, "Over", zip);
        dialog.accept();
    });
    // Only the folder in the way stops the backup; the file there is replaced after the Yes.
    QCOMPARE(dialog.backupProject(m_model.get()), there != QLatin1String("folder"));
    QCOMPARE(m_boxParents.size(), boxes);
    for (QWidget *parent : qAsConst(m_boxParents)) {
        // Compared as a pointer only. With no window this is all that is asked of a box: that it
        // does not belong to the dialog.
        QVERIFY(parent != &dialog);
        if (fromWindow)
            QCOMPARE(parent, &window);
    }
}

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code for the class, as Q_OBJECT is used in a source file here.
QTEST_MAIN(tst_Backup)
#include "tst_backup.moc"
