#include "folstagingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The list of staging folders that the program's start goes through: a
// folder that a running program holds stays, and nothing listed that is not
// a staging folder is ever removed or followed. (What a copy cut short
// leaves is removed: tst_everycopyopens kills copies part-way.)
class tst_StagingFolder : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aFolderAtWorkIsKept();
    void onlyStagingFoldersAreRemoved_data();
    void onlyStagingFoldersAreRemoved();

private:
    QString listPath() const;
    QStringList listed() const;
    // Puts the paths on the list, as a copy that began would.
    void list(const QStringList &paths);
    void writeFile(const QString &path, const QByteArray &bytes);

    std::unique_ptr<QTemporaryDir> m_root;
};

void tst_StagingFolder::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QFile::remove(listPath());
}

void tst_StagingFolder::cleanup()
{
    m_root.reset();
}

QString tst_StagingFolder::listPath() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/staging-folders");
}

QStringList tst_StagingFolder::listed() const
{
    QFile file(listPath());
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QStringList paths;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            paths << QFile::decodeName(QByteArray::fromPercentEncoding(line));
    }
    return paths;
}

void tst_StagingFolder::list(const QStringList &paths)
{
    QVERIFY(QDir().mkpath(QFileInfo(listPath()).absolutePath()));
    QFile file(listPath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    for (const QString &path : paths)
        QVERIFY(file.write(QFile::encodeName(path).toPercentEncoding("/") + '\n') > 0);
}

void tst_StagingFolder::writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void tst_StagingFolder::aFolderAtWorkIsKept()
{
    const QString place = m_root->filePath(QStringLiteral("Copy.folia"));
    auto staging = std::make_unique<FOLStagingFolder>();
    QString reason;
    QVERIFY2(staging->make(place, QStringLiteral("backup"), &reason), qPrintable(reason));
    const QString folder = staging->path();
    writeFile(staging->inner() + QStringLiteral("/project.foliax"), "half a copy");
    QCOMPARE(listed(), QStringList{folder});

    // Another start of the program, while this one still copies.
    QCOMPARE(FOLStagingFolder::removeListedLeftovers(), QStringList());
    QVERIFY(QFileInfo::exists(staging->inner() + QStringLiteral("/project.foliax")));
    QCOMPARE(listed(), QStringList{folder});

    // Ended, it is gone and off the list.
    staging.reset();
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(listed(), QStringList());
}

void tst_StagingFolder::onlyStagingFoldersAreRemoved_data()
{
    QTest::addColumn<QString>("entry"); // listed, relative to the root
    QTest::addColumn<QString>("what");
    QTest::addColumn<bool>("removed");

    const QString staging = QStringLiteral(".Copy.folia.backup-0123456789ab");
    QTest::newRow("a staging folder whose program ended") << staging << "staging, dead lock" << true;
    QTest::newRow("one cut short before its lock was made") << staging << "empty" << true;
    QTest::newRow("a staging's name, files but no lock") << staging << "no lock" << false;
    QTest::newRow("a link of a staging's name") << staging << "link" << false;
    QTest::newRow("a file of a staging's name") << staging << "file" << false;
    QTest::newRow("a lock that is a link") << staging << "linked lock" << false;
    QTest::newRow("a folder that is not hidden") << "Copy.folia.backup-0123456789ab"
                                                 << "staging, dead lock" << false;
    QTest::newRow("a hidden folder of another name") << ".Copy.folia.mine"
                                                     << "staging, dead lock" << false;
    QTest::newRow("a purpose no copy has") << ".Copy.folia.keep-0123456789ab"
                                           << "staging, dead lock" << false;
    QTest::newRow("within a staging folder's path") << staging + "/../Novel.folia"
                                                    << "staging, dead lock" << false;
}

void tst_StagingFolder::onlyStagingFoldersAreRemoved()
{
    QFETCH(QString, entry);
    QFETCH(QString, what);
    QFETCH(bool, removed);

    const QString root = m_root->path();
    const QString path = root + QLatin1Char('/') + entry;
    const QString target = root + QStringLiteral("/elsewhere");
    writeFile(target + QStringLiteral("/precious.txt"), "the writer's");
    // A lock that a program which has ended wrote: no process has its
    // number (the highest a process can have is far below it).
    const QByteArray deadLock = "2147483646\nfolianter\n" + QSysInfo::machineHostName().toUtf8() + '\n';
    const QString folder = QDir::cleanPath(path);
    if (what == QLatin1String("staging, dead lock")) {
        writeFile(folder + QStringLiteral("/.lock"), deadLock);
        writeFile(folder + QStringLiteral("/Copy.folia/project.foliax"), "half a copy");
    } else if (what == QLatin1String("empty")) {
        QVERIFY(QDir().mkpath(folder));
    } else if (what == QLatin1String("no lock")) {
        writeFile(folder + QStringLiteral("/Copy.folia/project.foliax"), "whose?");
    } else if (what == QLatin1String("link")) {
        writeFile(target + QStringLiteral("/.lock"), deadLock);
        QVERIFY(QFile::link(target, folder));
    } else if (what == QLatin1String("file")) {
        writeFile(folder, "a file");
    } else if (what == QLatin1String("linked lock")) {
        writeFile(target + QStringLiteral("/.lock"), deadLock);
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(target + QStringLiteral("/.lock"), folder + QStringLiteral("/.lock")));
        writeFile(folder + QStringLiteral("/Copy.folia/project.foliax"), "half a copy");
    }
    list({path});

    QCOMPARE(FOLStagingFolder::removeListedLeftovers(), QStringList());
    const QFileInfo left(folder);
    QCOMPARE(left.exists() || left.isSymLink(), !removed);
    // Never followed, never reached through.
    QFile precious(target + QStringLiteral("/precious.txt"));
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("the writer's"));
    QVERIFY(QFileInfo::exists(target + QStringLiteral("/.lock")) || what != QLatin1String("link"));
    // Off the list either way: what is not a staging folder is not the
    // program's to remove at any start.
    QCOMPARE(listed(), QStringList());
}

QTEST_GUILESS_MAIN(tst_StagingFolder)
#include "tst_stagingfolder.moc"
