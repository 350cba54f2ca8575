#include "folsavefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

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

QTEST_GUILESS_MAIN(tst_SaveFile)
#include "tst_savefile.moc"
