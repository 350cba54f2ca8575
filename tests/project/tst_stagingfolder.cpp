#include "folstagingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The list of staging folders that the program's start goes through, and
// the folder a copy goes to, which the copy goes through for what copies to
// any place there left: a folder that a running program holds stays, and
// nothing that is not a staging folder is ever removed or followed. (What a copy cut short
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
    void entriesLeftUnplacedAreFinished_data();
    void entriesLeftUnplacedAreFinished();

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
    // Another copy into the same folder, to another place.
    {
        FOLStagingFolder other;
        QVERIFY2(other.make(m_root->filePath(QStringLiteral("Other.zip")), QStringLiteral("backup"), &reason),
                 qPrintable(reason));
        QVERIFY(QFileInfo::exists(staging->inner() + QStringLiteral("/project.foliax")));
        QCOMPARE(listed(), QStringList({folder, other.path()}));
    }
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
    QTest::addColumn<bool>("byACopy"); // a copy to another place in the root, else a start

    const QString staging = QStringLiteral(".Copy.folia.backup-0123456789ab");
    for (const bool byACopy : {false, true}) {
        const char *by = byACopy ? "a copy beside it" : "a start";
        QTest::addRow("%s: a staging folder whose program ended", by)
            << staging << "staging, dead lock" << true << byACopy;
        QTest::addRow("%s: an export's whose program ended", by) << ".export.exporting-0123456789ab"
                                                                 << "staging, dead lock" << true << byACopy;
        QTest::addRow("%s: one cut short before its lock was made", by)
            << staging << "empty" << true << byACopy;
        QTest::addRow("%s: a staging's name, files but no lock", by)
            << staging << "no lock" << false << byACopy;
        QTest::addRow("%s: a link of a staging's name", by) << staging << "link" << false << byACopy;
        QTest::addRow("%s: a file of a staging's name", by) << staging << "file" << false << byACopy;
        QTest::addRow("%s: a lock that is a link", by) << staging << "linked lock" << false << byACopy;
        QTest::addRow("%s: a folder that is not hidden", by) << "Copy.folia.backup-0123456789ab"
                                                             << "staging, dead lock" << false << byACopy;
        QTest::addRow("%s: a hidden folder of another name", by) << ".Copy.folia.mine"
                                                                 << "staging, dead lock" << false << byACopy;
        QTest::addRow("%s: a purpose no copy has", by) << ".Copy.folia.keep-0123456789ab"
                                                       << "staging, dead lock" << false << byACopy;
        QTest::addRow("%s: within a staging folder's path", by) << staging + "/../Novel.folia"
                                                                << "staging, dead lock" << false << byACopy;
    }
}

void tst_StagingFolder::onlyStagingFoldersAreRemoved()
{
    QFETCH(QString, entry);
    QFETCH(QString, what);
    QFETCH(bool, removed);
    QFETCH(bool, byACopy);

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

    FOLStagingFolder copy;
    if (byACopy) {
        QString reason;
        QVERIFY2(copy.make(root + QStringLiteral("/Other.zip"), QStringLiteral("backup"), &reason),
                 qPrintable(reason));
    } else {
        QCOMPARE(FOLStagingFolder::removeListedLeftovers(), QStringList());
    }
    const QFileInfo left(folder);
    QCOMPARE(left.exists() || left.isSymLink(), !removed);
    // Never followed, never reached through.
    QFile precious(target + QStringLiteral("/precious.txt"));
    QVERIFY(precious.open(QIODevice::ReadOnly));
    QCOMPARE(precious.readAll(), QByteArray("the writer's"));
    QVERIFY(QFileInfo::exists(target + QStringLiteral("/.lock")) || what != QLatin1String("link"));
    // Off the list either way: what is not a staging folder is not the
    // program's to remove at any start.
    QCOMPARE(listed(), byACopy ? QStringList{copy.path()} : QStringList());
}

void tst_StagingFolder::entriesLeftUnplacedAreFinished_data()
{
    QTest::addColumn<QString>("since"); // what changed in the folder since the entries were listed
    QTest::addColumn<bool>("byACopy");  // a copy to another place in the folder, else a start
    QTest::addColumn<QByteArray>("b");  // what b holds at the end
    QTest::addColumn<QByteArray>("c");

    for (const bool byACopy : {false, true}) {
        const char *by = byACopy ? "a copy beside it" : "a start";
        QTest::addRow("%s: nothing", by)
            << "nothing" << byACopy << QByteArray("new b") << QByteArray("new c");
        // The writer's own, made or changed since, is never replaced.
        QTest::addRow("%s: a file made where none stood", by)
            << "c made" << byACopy << QByteArray("new b") << QByteArray("the writer's c");
        QTest::addRow("%s: the file to be replaced written again", by)
            << "b written" << byACopy << QByteArray("the writer's b") << QByteArray("new c");
    }
}

// A program that ended while it put the entries of a staging folder in
// place one by one (an export's files beside the writer's own) leaves the
// rest for whoever finds the folder, which puts each in place where its
// place is as it was when the entries were listed, and only there.
void tst_StagingFolder::entriesLeftUnplacedAreFinished()
{
    QFETCH(QString, since);
    QFETCH(bool, byACopy);
    QFETCH(QByteArray, b);
    QFETCH(QByteArray, c);

    const QString root = m_root->path();
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };
    // b replaces an earlier file, a and c stand where nothing stood.
    writeFile(root + QStringLiteral("/b"), "old b");
    const QString left = root + QStringLiteral("/.export.exporting-0123456789ab");
    {
        FOLStagingFolder staging;
        QString reason;
        QVERIFY2(staging.make(root + QStringLiteral("/export"), QStringLiteral("exporting"), &reason),
                 qPrintable(reason));
        for (const char *name : {"a", "b", "c"})
            writeFile(staging.inner() + QLatin1Char('/') + QLatin1String(name), QByteArray("new ") + name);
        QVERIFY2(staging.listPlacing({"a", "b", "c"}, &reason), qPrintable(reason));
        // As its program left it, ended after the first move: its lock
        // that of a program no longer running.
        for (const QString &file :
             {QStringLiteral(".placing"), QStringLiteral("export/b"), QStringLiteral("export/c")}) {
            QVERIFY(QDir().mkpath(QFileInfo(left + QLatin1Char('/') + file).absolutePath()));
            QVERIFY(QFile::copy(staging.path() + QLatin1Char('/') + file, left + QLatin1Char('/') + file));
        }
        QVERIFY(QFile::rename(staging.inner() + QStringLiteral("/a"), root + QStringLiteral("/a")));
        writeFile(left + QStringLiteral("/.lock"),
                  "2147483646\nfolianter\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    }
    list({left});
    if (since == QLatin1String("c made")) {
        writeFile(root + QStringLiteral("/c"), "the writer's c");
    } else if (since == QLatin1String("b written")) {
        // Written again in place, as the writer's editor may.
        QFile file(root + QStringLiteral("/b"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write("the writer's b"), qint64(14));
    }

    FOLStagingFolder copy;
    if (byACopy) {
        QString reason;
        QVERIFY2(copy.make(root + QStringLiteral("/Other.zip"), QStringLiteral("backup"), &reason),
                 qPrintable(reason));
    } else {
        QCOMPARE(FOLStagingFolder::removeListedLeftovers(), QStringList());
    }
    QVERIFY(!QFileInfo::exists(left));
    QCOMPARE(bytesOf(root + QStringLiteral("/a")), QByteArray("new a"));
    QCOMPARE(bytesOf(root + QStringLiteral("/b")), b);
    QCOMPARE(bytesOf(root + QStringLiteral("/c")), c);
}

QTEST_GUILESS_MAIN(tst_StagingFolder)

#include "tst_stagingfolder.moc"
