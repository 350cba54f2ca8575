/*
 * Checks how paths to a project folder are resolved, which folders and files the helpers make in
 * it, how its lock is judged and which format version it reports. Qt Test runs init and cleanup
 * around every test row, so a row starts with an empty temporary folder in m_temp, while the
 * machine id file lies outside that folder and carries over between tests. A function ending in
 * _data fills a table, and the test of the same name fetches its columns with QFETCH. Tests build
 * a project below m_temp, often with makeProject, call the free functions and compare results with
 * the disk. Lock tests write the lock first, then alter it with setLockValue, then check it,
 * because writeUserLock refuses while a lock exists.
 */
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDirIterator>
#include <QFile>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Layout of a project folder, its lock file and its format version.
class tst_ProjectFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void projectDirectory_data();
    // Several slots share their name with the free function they test. Inside the class the slot
    // hides that function, so the calls need a leading :: to reach it.
    void projectDirectory();
    void findProjectFile_data();
    void findProjectFile();
    void subdirectoriesAreMadeWithTheProjectFolder_data();
    void subdirectoriesAreMadeWithTheProjectFolder();
    void snapshotsNeverMakeTheProjectFolder();
    void subdirectoryBlockedByAFile();
    void fileLocations();

    void machineLockIdIsStoredOnce();
    void damagedMachineLockIdGivesNullId();

    void writtenLockHoldsWhoOpened();
    void checkLock_data();
    void checkLock();
    void lockComparesTheFolderNotThePathSpelling_data();
    void lockComparesTheFolderNotThePathSpelling();
    void copiedProjectFindsOtherPath();
    void lockWithoutUserVariable();
    void damagedLockReadsAsAnotherMachine();
    void writeLockRefusesExistingLockAndMissingFolder();
    void closingRemovesOnlyOurOwnLock_data();
    void closingRemovesOnlyOurOwnLock();
    void openCloseReopenLeavesNoLock();

    void readFormatVersion_data();
    void readFormatVersion();
    void writeFormatVersion();
    void writeFormatVersionFailsWhenFilesIsBlocked();
    void isProjectPath_data();
    void isProjectPath();
    void lookupsLeaveAForeignFolderUntouched();

private:
    // Joins text only and touches nothing on disk, so it also serves for paths that must stay
    // missing.
    QString tempPath(const QString &name) const { return m_temp->path() + QLatin1Char('/') + name; }
    QString makeProject(const QString &name) const;
    void setLockValue(const QString &project, const QString &key, const QString &value) const;
    static QStringList listTree(const QString &folder);

    // Owns the folder of the current row; QTemporaryDir deletes it with its contents when the
    // pointer is reset.
    std::unique_ptr<QTemporaryDir> m_temp;
};

void tst_ProjectFolder::init()
{
    m_temp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_temp->isValid());
}

void tst_ProjectFolder::cleanup()
{
    m_temp.reset();
}

// Makes the folder with its Files subfolder, because setLockValue and the version tests write
// straight into Files. It adds no project file, lock or version file, so tests that need one write
// it themselves.
QString tst_ProjectFolder::makeProject(const QString &name) const
{
    const QString path = tempPath(name);
    QDir().mkpath(path + QStringLiteral("/Files"));
    return path;
}

// Edits the lock behind the back of the lock functions, to imitate one written elsewhere. A null
// value removes the key, while an empty but non-null value would be stored.
void tst_ProjectFolder::setLockValue(const QString &project, const QString &key, const QString &value) const
{
    QSettings lock(project + QStringLiteral("/Files/user.lock"), QSettings::IniFormat);
    if (value.isNull())
        lock.remove(key);
    else
        lock.setValue(key, value);
    // QSettings holds changes in memory, so they are written out here, before the lock functions
    // read the file and before status() can report a failed write.
    lock.sync();
    QCOMPARE(lock.status(), QSettings::NoError);
}

// Gives a snapshot of the paths below a folder, for comparing before and after a call. It notices
// entries that were added, removed or renamed, but not changed contents.
QStringList tst_ProjectFolder::listTree(const QString &folder)
{
    QStringList entries;
    // Hidden and System bring in dot files and broken links, which a plain listing would leave out
    // and a stray helper file could hide behind.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    // The iterator promises no order, so two snapshots are comparable only after sorting.
    entries.sort();
    return entries;
}

// A path ending in exactly .foliax stands for the folder around it, and any other path is the
// folder itself. The name is the folder's last part without one closing .folia, so
// Novel.folia.folia gives Novel.folia, and a bare .folia stays whole rather than giving an empty
// name.
void tst_ProjectFolder::projectDirectory_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("folder"); // relative to the temporary folder
    QTest::addColumn<QString>("name");

    QTest::newRow("project folder") << "Novel.folia"
                                    << "Novel.folia"
                                    << "Novel";
    QTest::newRow("project file inside it") << "Novel.folia/Novel.foliax"
                                            << "Novel.folia"
                                            << "Novel";
    QTest::newRow("any other name is a folder") << "Novel.folia/Novel.FOLIAX"
                                                << "Novel.folia/Novel.FOLIAX"
                                                << "Novel.FOLIAX";
    QTest::newRow("trailing slash") << "Novel.folia/"
                                    << "Novel.folia"
                                    << "Novel";
    QTest::newRow("folder without the usual suffix") << "Drafts/Novel"
                                                     << "Drafts/Novel"
                                                     << "Novel";
    QTest::newRow("non-ASCII letters") << "Roman Ärger.folia/Ärger.foliax"
                                       << "Roman Ärger.folia"
                                       << "Roman Ärger";
    QTest::newRow("dots in the name") << "Mr. Smith Goes.folia"
                                      << "Mr. Smith Goes.folia"
                                      << "Mr. Smith Goes";
    QTest::newRow("a number after a dot") << "Vol.2.folia/project.foliax"
                                          << "Vol.2.folia"
                                          << "Vol.2";
    QTest::newRow("the ending is case-sensitive") << "Novel.FOLIA"
                                                  << "Novel.FOLIA"
                                                  << "Novel.FOLIA";
    QTest::newRow("only the last ending goes") << "Novel.folia.folia"
                                               << "Novel.folia.folia"
                                               << "Novel.folia";
    QTest::newRow("nothing but the ending") << ".folia"
                                            << ".folia"
                                            << ".folia";
}

void tst_ProjectFolder::projectDirectory()
{
    QFETCH(QString, path);
    QFETCH(QString, folder);
    QFETCH(QString, name);

    const QString expected = tempPath(folder);
    // cleanPath evens out spelling, such as a closing slash, before the comparison;
    // absoluteProjectPath on the next line has to return the clean form by itself.
    QCOMPARE(QDir::cleanPath(::projectDirectory(tempPath(path)).absolutePath()), expected);
    QCOMPARE(absoluteProjectPath(tempPath(path)), expected);
    QCOMPARE(projectName(tempPath(path)), name);
    // The name must come out the same from the bare relative path, here while the current folder
    // is not the temporary one.
    QCOMPARE(projectName(path), name);
    // The model shows the same name, whichever form of the path it was given.
    QCOMPARE(FOLProjectModel(tempPath(path), nullptr).projectName(), name);

    // Relative paths are taken against the current folder.
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process. It is put back before the comparison, since
    // a failed QCOMPARE returns at once and would leave later tests running in a deleted folder.
    QVERIFY(QDir::setCurrent(m_temp->path()));
    const QString relative = absoluteProjectPath(path);
    QDir::setCurrent(previous);
    QCOMPARE(relative, expected);

    QVERIFY2(!QFileInfo::exists(expected), "looking a folder up must not make it");
}

// The file's own name counts only when exactly one regular file ends in .foliax. With none or with
// several, such as A.foliax and B.foliax, the answer falls back to project.foliax.
void tst_ProjectFolder::findProjectFile_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("expected");

    QTest::newRow("single project file keeps its name")
        << QStringList{"Novel.foliax", "notes.txt"} << QStringList{} << "Novel.foliax";
    QTest::newRow("none") << QStringList{} << QStringList{} << "project.foliax";
    QTest::newRow("two project files")
        << QStringList{"A.foliax", "B.foliax"} << QStringList{} << "project.foliax";
    QTest::newRow("a folder named like a project file")
        << QStringList{} << QStringList{"X.foliax"} << "project.foliax";
    QTest::newRow("names are case-sensitive") << QStringList{"A.FOLIAX"} << QStringList{} << "project.foliax";
    QTest::newRow("non-ASCII name") << QStringList{"Ärger.foliax"} << QStringList{} << "Ärger.foliax";
}

void tst_ProjectFolder::findProjectFile()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QString, expected);

    const QString project = makeProject(QStringLiteral("P.folia"));
    for (const QString &name : files) {
        // The file is left empty: only its name and its being a file matter to the search.
        QFile file(project + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const QString &name : folders)
        QVERIFY(QDir(project).mkdir(name));

    // In the fallback rows the returned path names a file that does not exist, so a caller gets a
    // usable path but no proof of a project.
    QCOMPARE(::findProjectFile(QDir(project)), project + QLatin1Char('/') + expected);
}

void tst_ProjectFolder::subdirectoriesAreMadeWithTheProjectFolder_data()
{
    // Picks the helper in the switch of the test: 0 to 2 have their own case and 3 takes the
    // default.
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("made");

    QTest::newRow("Files") << 0 << "Files";
    QTest::newRow("Docs") << 1 << "Files/Docs";
    QTest::newRow("ProjectNotes") << 2 << "Files/ProjectNotes";
    QTest::newRow("Settings") << 3 << "Settings";
}

void tst_ProjectFolder::subdirectoriesAreMadeWithTheProjectFolder()
{
    QFETCH(int, which);
    QFETCH(QString, made);

    // Missing parents of the project folder are made too.
    const QString project = tempPath(QStringLiteral("Books/Novel.folia"));
    const QString path = project + QStringLiteral("/Novel.foliax");
    // Starts as false so that the check passes only if the helper itself reports success.
    bool ok = false;
    QDir dir;
    switch (which) {
    case 0:
        dir = filesDirectory(path, &ok);
        break;
    case 1:
        dir = docsDirectory(path, &ok);
        break;
    case 2:
        dir = projectNotesDirectory(path, &ok);
        break;
    default:
        dir = settingsDirectory(path, &ok);
        break;
    }
    QVERIFY(ok);
    QCOMPARE(dir.absolutePath(), project + QLatin1Char('/') + made);
    QVERIFY(QFileInfo(dir.absolutePath()).isDir());

    // A second call finds what the first made.
    ok = false;
    // Docs is requested in every row, now through the folder path instead of the project file
    // path. In the Docs row this repeats the first request and must give the same folder.
    QCOMPARE(docsDirectory(project, &ok).absolutePath(), project + QStringLiteral("/Files/Docs"));
    QVERIFY(ok);
}

// Unlike the four helpers in the test above, snapshotsDirectory needs the project folder to be
// there. It fails for a missing one and makes nothing, but adds Snapshots to an existing one.
void tst_ProjectFolder::snapshotsNeverMakeTheProjectFolder()
{
    const QString missing = tempPath(QStringLiteral("Missing.folia"));
    // Starts as true, so the helper has to clear it; an untouched flag would fail the test.
    bool ok = true;
    snapshotsDirectory(missing, &ok);
    QVERIFY(!ok);
    QVERIFY(!QFileInfo::exists(missing));

    const QString project = makeProject(QStringLiteral("Novel.folia"));
    ok = false;
    QCOMPARE(snapshotsDirectory(project + QStringLiteral("/Novel.foliax"), &ok).absolutePath(),
             project + QStringLiteral("/Snapshots"));
    QVERIFY(ok);
}

void tst_ProjectFolder::subdirectoryBlockedByAFile()
{
    // A file where the Files folder should be: every helper says so through ok.
    const QString project = tempPath(QStringLiteral("Novel.folia"));
    QVERIFY(QDir().mkpath(project));
    // Opening for writing creates an empty file under the name Files, which keeps a folder of that
    // name from being made.
    QFile blocker(project + QStringLiteral("/Files"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    bool ok = true;
    filesDirectory(project, &ok);
    QVERIFY(!ok);
    // Set back to true before each call, otherwise the false left by the previous helper would
    // hide one that never reports its failure.
    ok = true;
    // On failure docsDirectory returns the project folder, not the wanted subfolder, so a caller
    // that ignores ok would work one level too high.
    QCOMPARE(docsDirectory(project, &ok).absolutePath(), project);
    QVERIFY(!ok);
    ok = true;
    projectNotesDirectory(project, &ok);
    QVERIFY(!ok);

    FOLProjectFolderFormat format;
    // The URL still names the place in Docs although that folder could not be made, so it does not
    // follow the fallback of docsDirectory. A URL from documentUrl is therefore no sign that the
    // folder exists.
    QCOMPARE(format.documentUrl(project, 3, QStringLiteral("pdf")).toLocalFile(),
             project + QStringLiteral("/Files/Docs/3.pdf"));
}

void tst_ProjectFolder::fileLocations()
{
    FOLProjectFolderFormat format;
    QCOMPARE(format.formatVersion(), QStringLiteral("1.0"));
    QVERIFY(format.lastError().isEmpty());

    const QString project = tempPath(QStringLiteral("Novel.folia"));
    // The file name is the number, a dot and the extension: 12 and pdf give 12.pdf. The project
    // folder does not exist before this call.
    QCOMPARE(format.documentUrl(project, 12, QStringLiteral("pdf")),
             QUrl::fromLocalFile(project + QStringLiteral("/Files/Docs/12.pdf")));
    // Asking for the location makes the folders down to Docs, but not the document.
    QVERIFY(!QFileInfo::exists(project + QStringLiteral("/Files/Docs/12.pdf")));
    QVERIFY(QFileInfo(project + QStringLiteral("/Files/Docs")).isDir());
    QVERIFY2(format.documentUrl(project, 12, QStringLiteral("/../../../etc/passwd")).isEmpty(),
             "an extension from a project file must not lead out of Docs");

    // The project file path is given here, yet the settings land beside it in the project folder,
    // not below the file name.
    QCOMPARE(format.uiSettingsPath(project + QStringLiteral("/Novel.foliax")),
             project + QStringLiteral("/Settings/ui.ini"));

    // A regular file sits where the project folder should be, so no Settings folder can be made
    // inside it and the answer is a null string.
    QFile blocker(tempPath(QStringLiteral("Blocked.folia")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    QVERIFY(format.uiSettingsPath(blocker.fileName()).isNull());
}

void tst_ProjectFolder::machineLockIdIsStoredOnce()
{
    const QString idPath = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                           QStringLiteral("/userlock.id");
    // The result is ignored because the file may not exist yet. Removing it makes the next call
    // start from nothing, whatever earlier runs left behind.
    QFile::remove(idPath);

    const QUuid id = machineLockId();
    QVERIFY(!id.isNull());
    QFile file(idPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file holds the raw 16 bytes of the id and no text form, so its length alone tells a
    // complete file from a cut one.
    QCOMPARE(bytes.size(), 16);
    QCOMPARE(bytes, id.toRfc4122()); // big-endian fields, as a data stream writes them

    QCOMPARE(machineLockId(), id);

    // With the file gone a different id must appear. This shows that the id lives only in the
    // file: it is neither kept in memory nor worked out from the machine.
    QVERIFY(QFile::remove(idPath));
    QVERIFY(machineLockId() != id);
}

void tst_ProjectFolder::damagedMachineLockIdGivesNullId()
{
    const QString idPath = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
                           QStringLiteral("/userlock.id");
    QVERIFY(QDir().mkpath(QFileInfo(idPath).path()));
    QFile file(idPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Five bytes instead of the 16 of a whole id.
    file.write("short");
    file.close();

    // The expected warning must be announced before the call that prints it. Qt Test fails the
    // test if it never comes, so this also checks that the damage is reported.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("userlock.id")));
    QVERIFY(machineLockId().isNull());
    // The damaged file is kept: replacing it would orphan every lock written before.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("short"));
}

void tst_ProjectFolder::writtenLockHoldsWhoOpened()
{
    // Commas, quotes and semicolons mean something in INI files.
    const QString project = makeProject(QStringLiteral("Smith, Ärger; \"Notes\" = 1.folia"));
    QVERIFY(writeUserLock(project + QStringLiteral("/Novel.foliax")));
    QVERIFY(userLockExists(project));

    QSettings lock(project + QStringLiteral("/Files/user.lock"), QSettings::IniFormat);
    // All keys sit at the top level. A key moved into a group would no longer be found under the
    // plain names read below.
    QCOMPARE(lock.childGroups(), QStringList());
    QCOMPARE(lock.value("platform").toString(), QStringLiteral("win"));
    QCOMPARE(lock.value("host").toString(), QHostInfo::localHostName());
    QCOMPARE(lock.value("user").toString(), QString::fromLocal8Bit(qgetenv("USER")));
    QCOMPARE(lock.value("uuid").toString(), machineLockId().toString());
    // The lock was written through the project file path, but it stores the folder with links
    // resolved. That common form lets differently spelled paths match later.
    QCOMPARE(lock.value("project_path").toString(), QFileInfo(project).canonicalFilePath());
    QCOMPARE(lock.value("app_path").toString(), QCoreApplication::applicationFilePath());
    QCOMPARE(checkUserLock(project), SameProgram);
}

// Each row after the first changes a single key of a lock that is otherwise ours. A difference in
// platform, host, user or uuid gives OtherMachine, one in project_path gives OtherPath and one in
// app_path gives OtherProgram. Which state wins when several keys differ is not settled here.
void tst_ProjectFolder::checkLock_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value"); // a null value removes the key
    QTest::addColumn<int>("state");

    QTest::newRow("our lock") << QString() << QString() << int(SameProgram);
    QTest::newRow("another platform") << "platform"
                                      << "mac" << int(OtherMachine);
    QTest::newRow("another host") << "host"
                                  << "elsewhere.example" << int(OtherMachine);
    QTest::newRow("another user") << "user"
                                  << "someone-else" << int(OtherMachine);
    // Host and user alone do not identify a machine, since two can share both names; a fresh uuid
    // with everything else equal must still count as another one.
    QTest::newRow("another machine id, same host and user")
        << "uuid" << QUuid::createUuid().toString() << int(OtherMachine);
    QTest::newRow("missing machine id") << "uuid" << QString() << int(OtherMachine);
    QTest::newRow("another project path") << "project_path"
                                          << "/elsewhere/Novel.folia" << int(OtherPath);
    QTest::newRow("another program file") << "app_path"
                                          << "/opt/other/folianter" << int(OtherProgram);
}

void tst_ProjectFolder::checkLock()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(int, state);

    const QString project = makeProject(QStringLiteral("Novel.folia"));
    QCOMPARE(checkUserLock(project), NoLock);
    QVERIFY(writeUserLock(project));
    // An empty key leaves the lock as written; the null value in that row then has no effect.
    if (!key.isEmpty())
        setLockValue(project, key, value);
    QCOMPARE(int(checkUserLock(project)), state);
}

void tst_ProjectFolder::lockComparesTheFolderNotThePathSpelling_data()
{
    QTest::addColumn<QString>("writePath");
    QTest::addColumn<QString>("checkPath");

    QTest::newRow("folder, then project file") << "Novel.folia"
                                               << "Novel.folia/Novel.foliax";
    QTest::newRow("project file, then folder") << "Novel.folia/Novel.foliax"
                                               << "Novel.folia";
    QTest::newRow("through a link to the folder") << "Novel.folia"
                                                  << "Link.folia";
    QTest::newRow("with dots in the path") << "Novel.folia"
                                           << "Other/../Novel.folia/./";
}

void tst_ProjectFolder::lockComparesTheFolderNotThePathSpelling()
{
    QFETCH(QString, writePath);
    QFETCH(QString, checkPath);

    const QString project = makeProject(QStringLiteral("Novel.folia"));
    // The row with Other/.. needs this folder on disk, because resolving a path through a missing
    // folder fails.
    QVERIFY(QDir().mkpath(tempPath(QStringLiteral("Other"))));
    QVERIFY(QFile::link(project, tempPath(QStringLiteral("Link.folia"))));

    QVERIFY(writeUserLock(tempPath(writePath)));
    QCOMPARE(checkUserLock(tempPath(checkPath)), SameProgram);
}

void tst_ProjectFolder::copiedProjectFindsOtherPath()
{
    const QString project = makeProject(QStringLiteral("Novel.folia"));
    QVERIFY(writeUserLock(project));
    const QString copy = makeProject(QStringLiteral("Copy.folia"));
    QVERIFY(
        QFile::copy(project + QStringLiteral("/Files/user.lock"), copy + QStringLiteral("/Files/user.lock")));

    // The copied lock still holds the path of the original folder, while machine, user and program
    // all match, so only the path differs.
    QCOMPARE(checkUserLock(copy), OtherPath);
    // Replacing it gives a lock of our own for the copy.
    QVERIFY(removeUserLock(copy));
    // Possible only after the removal above, as writeUserLock never replaces a lock that is there.
    QVERIFY(writeUserLock(copy));
    QCOMPARE(checkUserLock(copy), SameProgram);
    // Both locks now stand side by side, and renewing the copy's lock must not have touched the
    // original's.
    QCOMPARE(checkUserLock(project), SameProgram);
}

void tst_ProjectFolder::lockWithoutUserVariable()
{
    const QByteArray user = qgetenv("USER");
    // Recorded apart from the value, so that a variable that was set but empty is restored as
    // empty and a missing one is unset again.
    const bool hadUser = qEnvironmentVariableIsSet("USER");
    qunsetenv("USER");

    const QString project = makeProject(QStringLiteral("Novel.folia"));
    QVERIFY(writeUserLock(project));
    const UserLockState state = checkUserLock(project);
    const QString stored = QSettings(project + QStringLiteral("/Files/user.lock"), QSettings::IniFormat)
                               .value("user")
                               .toString();
    // The empty user in the lock is compared like any other value and does not match everybody, so
    // a named user sees OtherMachine.
    qputenv("USER", "someone-else");
    const UserLockState otherUser = checkUserLock(project);

    if (hadUser)
        qputenv("USER", user);
    else
        qunsetenv("USER");
    // The gathered results are checked only now, with USER restored, because a failed check
    // returns at once and would leave the altered variable to later tests.
    QVERIFY(stored.isEmpty());
    QCOMPARE(state, SameProgram);
    QCOMPARE(otherUser, OtherMachine);
}

// The lock travels with the project folder, so its bytes are outside input: a value that announces a
// list of 2^31 entries must read as nothing, not bring the program down.
void tst_ProjectFolder::damagedLockReadsAsAnotherMachine()
{
    const QString project = makeProject(QStringLiteral("Novel.folia"));
    QVERIFY(writeUserLock(project));
    QFile lock(project + QStringLiteral("/Files/user.lock"));
    // Appending keeps the valid keys and adds a second host entry. The lock has no groups, so the
    // new line falls among the same top-level keys.
    QVERIFY(lock.open(QIODevice::Append));
    QVERIFY(lock.write("host=@Variant(\\x0\\x0\\x0\\x9\\x7f\\xff\\xff\\xff)\n") > 0);
    lock.close();

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("user.lock")));
    QCOMPARE(checkUserLock(project), OtherMachine);
}

void tst_ProjectFolder::writeLockRefusesExistingLockAndMissingFolder()
{
    const QString project = makeProject(QStringLiteral("Novel.folia"));
    QVERIFY(writeUserLock(project));
    // Marks the lock as foreign so that the state afterwards tells whether the refused write
    // changed it: an overwritten lock would read as SameProgram.
    setLockValue(project, QStringLiteral("host"), QStringLiteral("elsewhere.example"));
    QVERIFY(!writeUserLock(project));
    QCOMPARE(checkUserLock(project), OtherMachine);

    // A lock never brings a project folder into being.
    const QString missing = tempPath(QStringLiteral("Missing.folia"));
    // Compare writeFormatVersion, which does make a missing project folder. A lock may only be
    // added to a folder that exists.
    QVERIFY(!writeUserLock(missing));
    QVERIFY(!QFileInfo::exists(missing));

    // A project folder without Files (a new project) gets one.
    const QString fresh = tempPath(QStringLiteral("Fresh.folia"));
    QVERIFY(QDir().mkpath(fresh));
    QVERIFY(writeUserLock(fresh));
    QCOMPARE(checkUserLock(fresh), SameProgram);
}

// Removal asks for a full match: a lock that differs in machine id, program or path stays, even
// though the last two come from the same machine.
void tst_ProjectFolder::closingRemovesOnlyOurOwnLock_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("removed");

    QTest::newRow("ours") << QString() << QString() << true;
    QTest::newRow("taken over by another machine") << "uuid" << QUuid::createUuid().toString() << false;
    QTest::newRow("taken over by another program") << "app_path"
                                                   << "/opt/other/folianter" << false;
    QTest::newRow("written for another path") << "project_path"
                                              << "/elsewhere/Novel.folia" << false;
}

void tst_ProjectFolder::closingRemovesOnlyOurOwnLock()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, removed);

    const QString project = makeProject(QStringLiteral("Novel.folia"));
    QVERIFY(writeUserLock(project));
    if (!key.isEmpty())
        setLockValue(project, key, value);

    // True means that nothing went wrong, not that a lock was removed. It is returned in every
    // row, including those where the foreign lock stays, so userLockExists has to tell them apart.
    QVERIFY(removeOwnUserLock(project));
    QCOMPARE(userLockExists(project), !removed);
}

void tst_ProjectFolder::openCloseReopenLeavesNoLock()
{
    const QString project = makeProject(QStringLiteral("Novel.folia"));
    QCOMPARE(checkUserLock(project), NoLock);
    QVERIFY(writeUserLock(project));
    // A program that crashed left its lock: the same program opens it without a question.
    QCOMPARE(checkUserLock(project), SameProgram);
    QVERIFY(removeOwnUserLock(project));
    QCOMPARE(checkUserLock(project), NoLock);
    // With no lock left, both ways of removing it still succeed, so closing twice is no error.
    QVERIFY(removeUserLock(project));
    QVERIFY(removeOwnUserLock(project));
    // Files itself must remain, but with nothing in it, so the lock functions may not leave helper
    // files beside the lock.
    QCOMPARE(QDir(project + QStringLiteral("/Files")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
}

// The reader skips leading white space, takes an optional sign and the digits right after it, and
// ignores the rest: 16abc gives 16, while v16 and "- 16" give 0. Zero stands for every file
// without a usable number, so callers cannot tell a missing file from a damaged one.
void tst_ProjectFolder::readFormatVersion_data()
{
    QTest::addColumn<QByteArray>("content"); // a null content leaves the file missing
    QTest::addColumn<int>("version");

    QTest::newRow("written by this program") << QByteArray("16") << 16;
    QTest::newRow("with a line end") << QByteArray("16\n") << 16;
    QTest::newRow("with a Windows line end") << QByteArray("16\r\n") << 16;
    QTest::newRow("older format") << QByteArray("15") << 15;
    QTest::newRow("newer format") << QByteArray("17") << 17;
    QTest::newRow("missing") << QByteArray() << 0;
    // Empty but not null, so the test writes a file of zero bytes, unlike the row above, where no
    // file is made.
    QTest::newRow("empty") << QByteArray("") << 0;
    QTest::newRow("only white space") << QByteArray(" \n\t") << 0;
    QTest::newRow("letters") << QByteArray("sixteen") << 0;
    QTest::newRow("letters before the number") << QByteArray("v16") << 0;
    QTest::newRow("a note after the number") << QByteArray("16 # note") << 16;
    QTest::newRow("letters right after the number") << QByteArray("16abc") << 16;
    QTest::newRow("a second line") << QByteArray("16\n17\n") << 16;
    QTest::newRow("white space before the number") << QByteArray(" \r\n\t16") << 16;
    QTest::newRow("a sign") << QByteArray("+16") << 16;
    QTest::newRow("negative") << QByteArray("-16") << -16;
    QTest::newRow("a sign alone") << QByteArray("- 16") << 0;
    // The value does not fit the integer result and must give 0, not a wrapped or clipped number.
    QTest::newRow("too large for a number") << QByteArray("99999999999999999999") << 0;
    QTest::newRow("long file") << QByteArray("16") + QByteArray(100000, ' ') << 16;
    // 2 << 20 is 2,097,152 bytes of spaces, and the number behind them must not be found. The
    // reader therefore stops somewhere before that point, while the row above shows that a file of
    // 100,002 bytes with its number in front is fine.
    QTest::newRow("a megabyte of white space first") << QByteArray(2 << 20, ' ') + "16" << 0;
}

void tst_ProjectFolder::readFormatVersion()
{
    QFETCH(QByteArray, content);
    QFETCH(int, version);

    const QString project = makeProject(QStringLiteral("Novel.folia"));
    if (!content.isNull()) {
        // The file object ends with this block, which closes it and writes out its buffer; without
        // that the reader could meet an empty file.
        QFile file(project + QStringLiteral("/Files/version.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QCOMPARE(::readFormatVersion(project + QStringLiteral("/Novel.foliax")), version);
}

void tst_ProjectFolder::writeFormatVersion()
{
    const QString project = tempPath(QStringLiteral("New.folia"));
    // Nothing exists yet, so this one call has to make the project folder, Files and the version
    // file.
    QVERIFY(::writeFormatVersion(project));
    QFile file(project + QStringLiteral("/Files/version.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Just the digits, without a line end. Together with the next check this ties
    // ProjectFormatVersion to 16, so raising the version means changing this test and the rows of
    // isProjectPath_data that expect 16 to be current.
    QCOMPARE(file.readAll(), QByteArray("16"));
    QCOMPARE(::readFormatVersion(project), ProjectFormatVersion);
}

void tst_ProjectFolder::writeFormatVersionFailsWhenFilesIsBlocked()
{
    const QString project = tempPath(QStringLiteral("Novel.folia"));
    QVERIFY(QDir().mkpath(project));
    // First obstacle: a file named Files, so the folder for the version file cannot be made.
    QFile blocker(project + QStringLiteral("/Files"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!::writeFormatVersion(project));

    // A version file that is a folder cannot be replaced either.
    const QString other = makeProject(QStringLiteral("Other.folia"));
    QVERIFY(QDir().mkpath(other + QStringLiteral("/Files/version.txt")));
    QVERIFY(!::writeFormatVersion(other));
}

// The column existing is the answer for a first argument of 1, which needs both a project file and
// version 16 but ignores the folder's name. The column named is the answer for 2, which goes by
// the .folia or .foliax ending, case-sensitive, and ignores the contents. Folder P with full
// contents thus gives true and false.
void tst_ProjectFolder::isProjectPath_data()
{
    QTest::addColumn<QString>("projectFile"); // empty: none
    QTest::addColumn<QByteArray>("version");  // null: no version file
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("named");

    QTest::newRow("a project of ours") << "Novel.foliax" << QByteArray("16") << "P.folia" << true << true;
    QTest::newRow("its project file")
        << "Novel.foliax" << QByteArray("16") << "P.folia/Novel.foliax" << true << true;
    QTest::newRow("older version") << "Novel.foliax" << QByteArray("15") << "P.folia" << false << true;
    QTest::newRow("no version file") << "Novel.foliax" << QByteArray() << "P.folia" << false << true;
    QTest::newRow("no project file") << QString() << QByteArray("16") << "P.folia" << false << true;
    QTest::newRow("folder not named like a project")
        << "Novel.foliax" << QByteArray("16") << "P" << true << false;
    QTest::newRow("suffix in capitals") << QString() << QByteArray() << "P.FOLIA" << false << false;
}

void tst_ProjectFolder::isProjectPath()
{
    QFETCH(QString, projectFile);
    QFETCH(QByteArray, version);
    QFETCH(QString, path);
    QFETCH(bool, existing);
    QFETCH(bool, named);

    // Takes the part before the first slash, so P.folia/Novel.foliax sets up the folder P.folia,
    // and a path without a slash is used whole.
    const QString folder = makeProject(path.section(QLatin1Char('/'), 0, 0));
    if (!projectFile.isEmpty()) {
        QFile file(folder + QLatin1Char('/') + projectFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (!version.isNull()) {
        QFile file(folder + QStringLiteral("/Files/version.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(version);
    }
    // Taken after the setup and before both calls, so any folder or file the two questions create
    // shows up as a difference.
    const QStringList before = listTree(m_temp->path());
    QCOMPARE(::isProjectPath(1, tempPath(path)), existing);
    QCOMPARE(::isProjectPath(2, tempPath(path)), named);
    QCOMPARE(listTree(m_temp->path()), before);
}

void tst_ProjectFolder::lookupsLeaveAForeignFolderUntouched()
{
    // Someone points the program at an ordinary folder, such as their home.
    const QString home = tempPath(QStringLiteral("home"));
    // There is deliberately no Files folder here: a lookup that makes its subfolders on the way
    // would add one and be caught by the final comparison.
    QVERIFY(QDir().mkpath(home + QStringLiteral("/Documents")));
    QFile file(home + QStringLiteral("/letter.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QStringList before = listTree(m_temp->path());

    QVERIFY(!userLockExists(home));
    QCOMPARE(checkUserLock(home), NoLock);
    QCOMPARE(::readFormatVersion(home), 0);
    QVERIFY(!::isProjectPath(1, home));
    // Removing a lock where there is none succeeds and must not create Files in order to look
    // inside it.
    QVERIFY(removeOwnUserLock(home));
    QVERIFY(removeUserLock(home));
    // The results of this call and the two after it are dropped, as they run only to show that
    // they leave no trace on disk.
    absoluteProjectPath(home);
    canonicalProjectPath(home);
    ::findProjectFile(QDir(home));

    QCOMPARE(listTree(m_temp->path()), before);
}

// Makes a QCoreApplication without a GUI, enough for these tests; applicationFilePath, which the
// lock check compares with app_path, needs that object to exist.
QTEST_GUILESS_MAIN(tst_ProjectFolder)
#include "tst_projectfolder.moc"
