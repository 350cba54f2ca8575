#include "foliniformat.h"
#include "folsavefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The child of aFailedCallLeavesOldFileAndSaysWhy: replaces the file at the
// path in the way asked, with the failing-calls library preloaded, and says
// what came of it.
const char *const SyncChildOption = "--replace-with-a-failing-call";

int runSyncChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString how = QString::fromLatin1(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    QString error;
    bool written = false;
    if (how == "write") {
        written = FOLSaveFile::writeFile(name, "new text", &error);
    } else if (how == "copy") {
        const QString source = name + ".source";
        QFile file(source);
        written = file.open(QIODevice::WriteOnly) && file.write("new text") == 8;
        file.close();
        written = written && FOLSaveFile::copyFile(source, name, &error);
        QFile::remove(source);
    } else if (how == "settings") {
        QSettings settings(name, FOLIniFormat::format());
        settings.setValue("text", "new text");
        written = FOLIniFormat::sync(settings, &error);
    }
    std::printf("%s\n", qPrintable(written ? QStringLiteral("written") : QStringLiteral("failed ") + error));
    return 0;
}

} // namespace

// Replacing a file the program owns: whole or not at all, and in the file's
// own place even where a link stands.
class tst_SaveFile : public QObject
{
    Q_OBJECT
private slots:
    void replacesWholeFile();
    void replacesLinkInsteadOfItsTarget_data();
    void replacesLinkInsteadOfItsTarget();
    void failuresLeaveOldFileAndSayWhy_data();
    void failuresLeaveOldFileAndSayWhy();
    void aCopyCutShortNamesTheWholeSize_data();
    void aCopyCutShortNamesTheWholeSize();
    void aFailedCallLeavesOldFileAndSaysWhy_data();
    void aFailedCallLeavesOldFileAndSaysWhy();

private:
    static QByteArray bytes(const QString &fileName)
    {
        QFile file(fileName);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }
    static bool put(const QString &fileName, const QByteArray &data)
    {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
    }
};

void tst_SaveFile::replacesWholeFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath("text.rtf");
    QVERIFY(put(name, "old"));
    {
        FOLSaveFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("new, ");
        // Not in place until committed.
        QCOMPARE(bytes(name), QByteArray("old"));
        file.write("whole");
        QVERIFY(file.commit());
    }
    QCOMPARE(bytes(name), QByteArray("new, whole"));
    QVERIFY(FOLSaveFile::writeFile(name, "again"));
    QCOMPARE(bytes(name), QByteArray("again"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"text.rtf"});
}

void tst_SaveFile::replacesLinkInsteadOfItsTarget_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("link to a file") << "outside.txt";
    QTest::newRow("link to a folder") << "outside";
    QTest::newRow("dangling link") << "nowhere";
}

void tst_SaveFile::replacesLinkInsteadOfItsTarget()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(put(dir.filePath("outside.txt"), "the user's own file"));
    QVERIFY(QDir().mkdir(dir.filePath("outside")));
    const QString name = dir.filePath("project.foliax");
    QVERIFY(QFile::link(dir.filePath(target), name));

    QVERIFY(FOLSaveFile::writeFile(name, "project"));
    QVERIFY(!QFileInfo(name).isSymLink());
    QCOMPARE(bytes(name), QByteArray("project"));
    QCOMPARE(bytes(dir.filePath("outside.txt")), QByteArray("the user's own file"));
    QVERIFY(QDir(dir.filePath("outside")).isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath("nowhere")));
}

void tst_SaveFile::failuresLeaveOldFileAndSayWhy_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("a folder in the file's place") << "folder";
    QTest::newRow("disk full") << "full";
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("no folder") << "missing";
}

void tst_SaveFile::failuresLeaveOldFileAndSayWhy()
{
    QFETCH(QString, fault);
    QTemporaryDir dir;
    QString name = dir.filePath("notes.rtf");
    const QByteArray data(8192, 'x');
    QVERIFY(put(name, "old notes"));
    if (fault == "folder") {
        QVERIFY(QFile::remove(name));
        QVERIFY(QDir().mkdir(name));
    } else if (fault == "missing") {
        name = dir.filePath("gone/notes.rtf");
    }

    QString error;
    bool written = true;
    if (fault == "full") {
        // Files may not grow past 4 KB, as on a disk that has filled up.
        struct rlimit old;
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit small = old;
        small.rlim_cur = 4096;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &small);
        written = FOLSaveFile::writeFile(name, data, &error);
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
    } else if (fault == "read-only") {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        written = FOLSaveFile::writeFile(name, data, &error);
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    } else {
        written = FOLSaveFile::writeFile(name, data, &error);
    }
    QVERIFY(!written);
    QVERIFY2(error.startsWith(name + ": ") && error.size() > name.size() + 2, qPrintable(error));
    // What reached the disk before it filled, and the system's own words.
    if (fault == "full")
        QVERIFY2(error.endsWith(": Only 4096 of 8192 bytes could be written: File too large"),
                 qPrintable(error));
    if (fault == "folder")
        QVERIFY(QFileInfo(name).isDir());
    else if (fault != "missing")
        QCOMPARE(bytes(name), QByteArray("old notes"));
    // No temporary file is left behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), fault == "folder" ? 0 : 1);
}

void tst_SaveFile::aCopyCutShortNamesTheWholeSize_data()
{
    QTest::addColumn<int>("room"); // the bytes a file may grow to
    QTest::newRow("full within the first piece") << 4096;
    QTest::newRow("full a few pieces on") << 200000;
}

// A copy written a piece at a time onto a disk that fills up says how much
// of the whole file reached the disk, never how much of the pieces written
// so far.
void tst_SaveFile::aCopyCutShortNamesTheWholeSize()
{
    QFETCH(int, room);
    QTemporaryDir dir;
    const QString source = dir.filePath("picture.png");
    QByteArray data(300000, 'x');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    QVERIFY(put(source, data));
    const QString copy = dir.filePath("copy.png");

    QString error;
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    small.rlim_cur = rlim_t(room);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool copied = FOLSaveFile::copyFile(source, copy, &error);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!copied);
    QVERIFY2(error.endsWith(
                 QStringLiteral(": Only %1 of 300000 bytes could be written: File too large").arg(room)),
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(copy));
}

void tst_SaveFile::aFailedCallLeavesOldFileAndSaysWhy_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("occurrence");
    QTest::addColumn<QString>("error");
    for (const char *how : {"write", "copy", "settings"}) {
        for (const char *error : {"EIO", "ENOSPC"})
            QTest::newRow(qPrintable(QStringLiteral("%1, the sync, %2").arg(how, error)))
                << how << "fsync,fdatasync" << 1 << error;
    }
    // The old file stands in the place: the new one is linked in beside it
    // and renamed over it.
    QTest::newRow("write, the link beside the file, EIO") << "write"
                                                          << "linkat" << 2 << "EIO";
    QTest::newRow("write, the link beside the file, ENOSPC") << "write"
                                                             << "linkat" << 2 << "ENOSPC";
    QTest::newRow("write, the rename over the file, EIO") << "write"
                                                          << "rename" << 1 << "EIO";
    QTest::newRow("copy, the rename over the file, ENOSPC") << "copy"
                                                            << "rename" << 1 << "ENOSPC";
}

// A disk that takes every byte and then answers the sync with an error (a
// failing disk, a home folder over its quota) has not kept the file, and a
// new file that cannot take the old one's place is no saved file: the old
// file stays, and the failure names the file and the reason.
void tst_SaveFile::aFailedCallLeavesOldFileAndSaysWhy()
{
    QFETCH(QString, how);
    QFETCH(QString, call);
    QFETCH(int, occurrence);
    QFETCH(QString, error);
    QString library = qEnvironmentVariable("FOLIANTER_FAILING_CALLS");
    if (library.isEmpty())
        library = QCoreApplication::applicationDirPath() + "/../support/libfolfailingcalls.so";
    QVERIFY2(QFileInfo(library).isFile(), qPrintable(library));
    QTemporaryDir dir;
    const QString name = dir.filePath(how == "settings" ? "settings.ini" : "notes.rtf");
    const QByteArray old = how == "settings" ? "[General]\ntext=old text\n" : "old text";
    QVERIFY(put(name, old));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LD_PRELOAD", QFileInfo(library).absoluteFilePath());
    environment.insert("FOLFAULT_UNDER", dir.path());
    // The settings store's lock file is no part of the file.
    environment.insert("FOLFAULT_SKIP", ".lock");
    environment.insert("FOLFAULT_ARMED", "1");
    environment.insert("FOLFAULT_CALLS", call);
    environment.insert("FOLFAULT_FAIL", QString::number(occurrence));
    environment.insert("FOLFAULT_ERRNO", error);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {SyncChildOption, how, name});
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed();
    const QString reason = qt_error_string(error == "EIO" ? EIO : ENOSPC);
    QVERIFY2(said.startsWith("failed " + name + ": ") && said.endsWith(reason), qPrintable(said));
    QCOMPARE(bytes(name), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(name).fileName()});
}

int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], SyncChildOption) == 0)
        return runSyncChild(argc, argv);
    QCoreApplication app(argc, argv);
    tst_SaveFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_savefile.moc"
