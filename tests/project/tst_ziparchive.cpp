/*
 * Builds ZIP archives with FOLZipArchive and reads them back, in memory through a QBuffer or on
 * disk through files. The tests that start from good bytes get them from archiveOf(), while the
 * ones about hostile names and sizes take bytes from craftedArchive(), which can state things a
 * normal write would not. An archive is opened for writing, filled, closed, and then read through
 * a second FOLZipArchive over the same bytes. Two tests lower the process-wide file size limit for
 * a moment, so they must put it back before a check can end them early.
 */
#include "craftedarchive.h"
#include "folsavefile.h"
#include "folziparchive.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtEndian>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/resource.h>

// The ZIP archives of templates and backups: what is written, what is read
// back, and what an archive from elsewhere may not do.
class tst_ZipArchive : public QObject
{
    Q_OBJECT

private slots:
    void namesAndContentsSurviveARoundTrip();
    void entriesAreWrittenInUtf8AndZip64();
    void extractionSetsFolderAndFilePermissions();
    void writesThroughASaveFile();
    // Qt Test calls the slot ending in _data first and then runs the slot of the same name once
    // for each row it added, so the two names must stay in step.
    void aFullDiskGivesItsReason_data();
    void aFullDiskGivesItsReason();
    void anEntryUnpackedOntoAFullDiskNamesItsWholeSize();
    void readFileRespectsItsLimit();
    void safeRelativePath_data();
    void safeRelativePath();
    void refusedArchivesWriteNothing_data();
    void refusedArchivesWriteNothing();
    void damagedArchivesFail_data();
    void damagedArchivesFail();

private:
    static QByteArray archiveOf(const QList<QPair<QString, QByteArray>> &files);
};

// A name ending in a slash becomes a folder and its bytes are ignored; other names become files,
// written in list order. If a step fails the result is an empty array, so callers check for that
// before trusting offsets or contents.
QByteArray tst_ZipArchive::archiveOf(const QList<QPair<QString, QByteArray>> &files)
{
    QBuffer buffer;
    FOLZipArchive archive(&buffer);
    if (!archive.open(FOLZipArchive::WriteOnly))
        return QByteArray();
    for (const auto &file : files) {
        const bool ok = file.first.endsWith(QLatin1Char('/')) ? archive.addDirectory(file.first)
                                                              : archive.addFile(file.first, file.second);
        if (!ok)
            return QByteArray();
    }
    // The central directory is written by the close, so the buffer is not a complete archive until
    // this has succeeded.
    if (!archive.close())
        return QByteArray();
    return buffer.data();
}

void tst_ZipArchive::namesAndContentsSurviveARoundTrip()
{
    const QByteArray large(300000, 'x');
    // The en dash and the Cyrillic letters do not exist in Latin-1, so a name stored with one byte
    // per character could not come back equal. The four entries cover a folder, a small file, a
    // large one and an empty one.
    QByteArray bytes = archiveOf({{QStringLiteral("Roman – Été.folia/"), QByteArray()},
                                  {QStringLiteral("Roman – Été.folia/Files/Docs/1.rtf"), "{\\rtf1 Hi}"},
                                  {QStringLiteral("Roman – Été.folia/Settings/Заметки.txt"), large},
                                  {QStringLiteral("Roman – Été.folia/empty.txt"), QByteArray()}});
    QVERIFY(!bytes.isEmpty());

    QBuffer buffer(&bytes);
    FOLZipArchive archive(&buffer);
    QVERIFY(archive.open(FOLZipArchive::ReadOnly));
    // The indexes below rely on entries coming back in the order they were added: 0 is the folder
    // and 2 is the large file.
    const QList<FOLZipArchive::Entry> entries = archive.entries();
    QCOMPARE(entries.size(), 4);
    QCOMPARE(entries.at(0).name, QStringLiteral("Roman – Été.folia/"));
    QVERIFY(entries.at(0).isDirectory);
    QCOMPARE(entries.at(2).name, QStringLiteral("Roman – Été.folia/Settings/Заметки.txt"));
    // The size reported is that of the unpacked contents, 300000 bytes, however few bytes the
    // entry takes in the archive.
    QCOMPARE(entries.at(2).size, qint64(large.size()));
    QVERIFY(!entries.at(2).isDirectory && !entries.at(2).isSymLink);

    QByteArray data;
    // The limit is 1048576 bytes, well above the 300000 needed, so it plays no part here;
    // readFileRespectsItsLimit() tests the boundary.
    QVERIFY(archive.readFile(QStringLiteral("Roman – Été.folia/Settings/Заметки.txt"), &data, 1 << 20));
    QCOMPARE(data, large);
    QVERIFY(!archive.readFile(QStringLiteral("missing.txt"), &data, 1 << 20));

    QTemporaryDir target;
    QVERIFY(archive.extractAll(target.path()));
    QFile docs(target.filePath(QStringLiteral("Roman – Été.folia/Files/Docs/1.rtf")));
    QVERIFY(docs.open(QIODevice::ReadOnly));
    QCOMPARE(docs.readAll(), QByteArray("{\\rtf1 Hi}"));
    QCOMPARE(QFileInfo(target.filePath(QStringLiteral("Roman – Été.folia/Settings/Заметки.txt"))).size(),
             qint64(large.size()));
    // An entry without data must still create a file. isFile() is false for a missing path, so
    // this also proves that it exists.
    QVERIFY(QFileInfo(target.filePath(QStringLiteral("Roman – Été.folia/empty.txt"))).isFile());
}

void tst_ZipArchive::entriesAreWrittenInUtf8AndZip64()
{
    const QByteArray bytes = archiveOf({{QStringLiteral("Été.txt"), "text"}});
    // The fixed part of a local header is 30 bytes, so the reads at offsets 6, 26 and 28 below
    // stay inside the array.
    QVERIFY(bytes.size() > 30);
    // The first local header: signature, version, flags, ..., name and extra lengths.
    QCOMPARE(bytes.left(4), QByteArray("PK\x03\x04"));
    // ZIP numbers are little-endian. The flags follow the 4-byte signature and the 2-byte version,
    // hence offset 6.
    const quint16 flags = qFromLittleEndian<quint16>(bytes.constData() + 6);
    QVERIFY2(flags & 0x0800, "names are marked as UTF-8");
    const quint16 nameLength = qFromLittleEndian<quint16>(bytes.constData() + 26);
    const quint16 extraLength = qFromLittleEndian<quint16>(bytes.constData() + 28);
    // The length counts bytes, not characters: the name has 7 characters but 9 bytes in UTF-8, as
    // each accented letter takes two. The extra field therefore starts at 30 + 9 = 39.
    QCOMPARE(bytes.mid(30, nameLength), QStringLiteral("Été.txt").toUtf8());
    // A block in the extra field starts with a 2-byte identifier and a 2-byte length, so fewer
    // than 4 bytes could not hold one.
    QVERIFY(extraLength >= 4);
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 30 + nameLength), quint16(0x0001)); // Zip64
}

void tst_ZipArchive::extractionSetsFolderAndFilePermissions()
{
    QByteArray bytes =
        archiveOf({{QStringLiteral("P.folia/"), QByteArray()}, {QStringLiteral("P.folia/a.txt"), "a"}});
    QBuffer buffer(&bytes);
    FOLZipArchive archive(&buffer);
    QVERIFY(archive.open(FOLZipArchive::ReadOnly));
    QTemporaryDir target;
    QVERIFY(archive.extractAll(target.path()));
    const QFile::Permissions folder = QFileInfo(target.filePath(QStringLiteral("P.folia"))).permissions();
    const QFile::Permissions file = QFileInfo(target.filePath(QStringLiteral("P.folia/a.txt"))).permissions();
    // Masking with all three bits for others makes the comparisons below exact: they fail on a
    // missing read bit and also on an unwanted write bit.
    const QFile::Permissions others = QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(folder & others, QFile::ReadOther | QFile::ExeOther);
    // Without the execute bit its owner could not enter the folder, while on a plain file the same
    // bit would mark it as a program.
    QVERIFY(folder & QFile::ExeOwner);
    QCOMPARE(file & others, QFile::ReadOther);
    QVERIFY(!(file & QFile::ExeOwner));
}

void tst_ZipArchive::writesThroughASaveFile()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("binder.autosave"));
    {
        // A QSaveFile writes to a temporary file and takes the final name at commit(). The archive
        // must be closed before that, or the committed file would lack its central directory.
        QSaveFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        FOLZipArchive archive(&file);
        QVERIFY(archive.open(FOLZipArchive::WriteOnly));
        QVERIFY(archive.addFile(QStringLiteral("project.foliax"), "<xml/>"));
        QVERIFY(archive.close());
        // Nothing replaces the old file before the caller commits.
        QVERIFY(!QFileInfo::exists(name));
        QVERIFY(file.commit());
    }
    // This file is handed over unopened, so the archive has to open it itself, unlike the save
    // file above, which the test opened.
    QFile file(name);
    FOLZipArchive archive(&file);
    QVERIFY(archive.open(FOLZipArchive::ReadOnly));
    QByteArray data;
    QVERIFY(archive.readFile(QStringLiteral("project.foliax"), &data, 100));
    QCOMPARE(data, QByteArray("<xml/>"));
}

void tst_ZipArchive::aFullDiskGivesItsReason_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<int>("size");
    // Data that does not compress: past the limit while it is added, or
    // short of it, so that only the headers and the central directory
    // written at the end (still in the file's buffer) pass it.
    for (const char *device : {"file opened here", "temporary file", "save file", "save file opened here"}) {
        // 65536 bytes pass the 4096-byte limit by themselves. 4000 bytes leave 96, but two entries
        // need at least 2 × 30 bytes of local headers and 2 × 46 of central directory, 152 before
        // any names.
        for (const int size : {64 * 1024, 4000})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2 bytes").arg(QLatin1String(device)).arg(size)))
                << QString::fromLatin1(device) << size;
    }
}

// The row's device text steers the test: its start picks the class, and the ending "opened here"
// means the file is left for the archive to open.
void tst_ZipArchive::aFullDiskGivesItsReason()
{
    QFETCH(QString, device);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("archive.zip"));
    std::unique_ptr<QFileDevice> file;
    if (device == QLatin1String("temporary file"))
        file = std::make_unique<QTemporaryFile>(dir.filePath(QStringLiteral("archive-XXXXXX.zip")));
    else if (device.startsWith(QLatin1String("save file")))
        file = std::make_unique<FOLSaveFile>(name);
    else
        file = std::make_unique<QFile>(name);
    // QSaveFile refuses to open for reading and writing together, so it gets WriteOnly; the
    // temporary file takes ReadWrite.
    if (!device.endsWith(QLatin1String("opened here")))
        QVERIFY(
            file->open(qobject_cast<QSaveFile *>(file.get()) ? QIODevice::WriteOnly : QIODevice::ReadWrite));
    QByteArray data(size, Qt::Uninitialized);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    QRandomGenerator generator(size);
    for (char &byte : data)
        byte = char(generator.bounded(256));

    // Files may not grow past 4 KB, as on a disk that has filled up.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    // Only the soft limit is lowered. The hard one stays as it was, which lets the process raise
    // the soft limit again afterwards.
    struct rlimit small = old;
    small.rlim_cur = 4096;
    // Going past the limit raises SIGXFSZ, which by default ends the process. When it is ignored,
    // the write fails with an error the archive can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    FOLZipArchive archive(file.get());
    // Results are kept in variables while the limit is on. A failing QVERIFY returns at once and
    // would leave the limit and the ignored signal in force for the tests that follow.
    const bool opened = archive.open(FOLZipArchive::WriteOnly);
    const bool added = opened && archive.addDirectory(QStringLiteral("Roman.folia")) &&
                       archive.addFile(QStringLiteral("Roman.folia/research.bin"), data);
    // Copied before close(), which may set an error text of its own.
    const QString addError = archive.errorString();
    const bool closed = archive.close();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(opened);
    QVERIFY2(!added || !closed, "an archive cut short counts as a failure");
    // The step that failed and the close both say why.
    if (!added)
        QVERIFY2(addError.contains(QLatin1String("File too large")), qPrintable(addError));
    QVERIFY2(archive.errorString().contains(QLatin1String("File too large")),
             qPrintable(archive.errorString()));
    // A save file the archive opened itself is not put in place.
    if (device == QLatin1String("save file opened here"))
        QVERIFY(!QFileInfo::exists(name));
}

// An entry unpacked a piece at a time onto a disk that fills up says how
// much of the whole entry reached the disk, never how much of the pieces
// written so far.
void tst_ZipArchive::anEntryUnpackedOntoAFullDiskNamesItsWholeSize()
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("archive.zip"));
    QByteArray data(300000, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char &byte : data)
        byte = char(generator.bounded(256));
    {
        // The archive holds 300000 random bytes, which hardly compress, so it has to be written
        // before the limit of 200000 is set. Leaving the block closes the file before it is opened
        // again for reading.
        QFile file(name);
        FOLZipArchive archive(&file);
        QVERIFY(archive.open(FOLZipArchive::WriteOnly));
        QVERIFY(archive.addFile(QStringLiteral("picture.png"), data));
        QVERIFY(archive.close());
    }
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));

    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit small = old;
    // The limit falls inside the entry: 200000 bytes fit and the remaining 100000 do not, which
    // gives the two numbers expected in the message.
    small.rlim_cur = 200000;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QFile file(name);
    FOLZipArchive archive(&file);
    const bool opened = archive.open(FOLZipArchive::ReadOnly);
    setrlimit(RLIMIT_FSIZE, &small);
    const bool unpacked = opened && archive.extractAll(out);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(opened);
    QVERIFY(!unpacked);
    QVERIFY2(archive.errorString().contains(QLatin1String("Only 200000 of 300000 bytes could be written")),
             qPrintable(archive.errorString()));
}

// The limit is inclusive: an entry of 1000 bytes is refused at 999 and read at 1000. A refusal
// leaves the caller's data as it was.
void tst_ZipArchive::readFileRespectsItsLimit()
{
    QByteArray bytes = archiveOf({{QStringLiteral("big"), QByteArray(1000, 'b')}});
    QBuffer buffer(&bytes);
    FOLZipArchive archive(&buffer);
    QVERIFY(archive.open(FOLZipArchive::ReadOnly));
    QByteArray data("untouched");
    QVERIFY(!archive.readFile(QStringLiteral("big"), &data, 999));
    QCOMPARE(data, QByteArray("untouched"));
    QVERIFY(!archive.errorString().isEmpty());
    QVERIFY(archive.readFile(QStringLiteral("big"), &data, 1000));
    QCOMPARE(data.size(), 1000);
}

void tst_ZipArchive::safeRelativePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path"); // null: refused

    QTest::newRow("plain file") << "P.folia/Files/1.rtf"
                                << "P.folia/Files/1.rtf";
    QTest::newRow("folder") << "P.folia/Files/"
                            << "P.folia/Files";
    QTest::newRow("dot parts dropped") << "./P.folia/./x"
                                       << "P.folia/x";
    // On Unix a backslash is an ordinary character in a file name. It has to count as a separator
    // here, or the backslash rows below would hide their parent steps inside one long name.
    QTest::newRow("backslashes are separators") << "P.folia\\Files\\1.rtf"
                                                << "P.folia/Files/1.rtf";
    // Only a part that is exactly two dots means the parent folder; dots at the start or in the
    // middle of a name are kept.
    QTest::newRow("dots inside names") << "P.folia/..hidden/a..b"
                                       << "P.folia/..hidden/a..b";
    QTest::newRow("the folder itself") << "./"
                                       << "";
    QTest::newRow("absolute") << "/etc/passwd" << QString();
    // Refused on Unix too, where this would be an ordinary relative path.
    QTest::newRow("drive letter") << "C:/Windows/x" << QString();
    QTest::newRow("drive letter without slash") << "c:x" << QString();
    QTest::newRow("parent") << "../evil" << QString();
    // One step down and two up ends one level above the target, although the name starts with a
    // normal folder.
    QTest::newRow("parent inside") << "P.folia/../../evil" << QString();
    QTest::newRow("parent with backslash") << "P.folia\\..\\..\\evil" << QString();
    QTest::newRow("absolute with backslash") << "\\evil" << QString();
}

void tst_ZipArchive::safeRelativePath()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    const QString result = FOLZipArchive::safeRelativePath(name);
    // QString's comparison treats null and empty as equal, so the check below could not tell a
    // refused name from an accepted one that comes out empty.
    QCOMPARE(result.isNull(), path.isNull());
    QCOMPARE(result, path);
}

void tst_ZipArchive::refusedArchivesWriteNothing_data()
{
    QTest::addColumn<QByteArray>("archive");

    // A harmless entry comes first in each row. Code that checked entries one by one while
    // unpacking would already have written it when it met the bad one, and the test would find it.
    const CraftedEntry first{QStringLiteral("P.folia/first.txt"), "written first"};
    QTest::newRow("absolute entry") << craftedArchive({first, {QStringLiteral("/tmp/evil.txt"), "x"}});
    QTest::newRow("parent entry") << craftedArchive({first, {QStringLiteral("../evil.txt"), "x"}});
    QTest::newRow("parent inside a path")
        << craftedArchive({first, {QStringLiteral("P.folia/../../evil.txt"), "x"}});
    QTest::newRow("link entry") << craftedArchive({first, {QStringLiteral("P.folia/link"), "/etc", true}});
    // The entry holds four bytes but states 3221225472, so the refusal has to come from the stated
    // size. The 64-bit type matters, as 3 << 30 does not fit an int.
    QTest::newRow("one entry claims 3 GB")
        << craftedArchive({first, {QStringLiteral("P.folia/big"), "tiny", false, quint64(3) << 30}});
    // Two entries of 1073741824 bytes make exactly 2 GB, and the last 10 bytes pass it. No entry
    // is too large alone, so the sum must be checked.
    QTest::newRow("entries add up past 2 GB")
        << craftedArchive({first,
                           {QStringLiteral("P.folia/a"), "tiny", false, quint64(1) << 30},
                           {QStringLiteral("P.folia/b"), "tiny", false, quint64(1) << 30},
                           {QStringLiteral("P.folia/c"), "tiny", false, 10}});
}

void tst_ZipArchive::refusedArchivesWriteNothing()
{
    QFETCH(QByteArray, archive);
    QVERIFY(!archive.isEmpty());
    QTemporaryDir root;
    // The target sits one level inside the temporary folder, so an entry that climbs out with a
    // parent step lands in root, where the last check sees it.
    const QString target = root.filePath(QStringLiteral("target"));
    QVERIFY(QDir().mkpath(target));

    QBuffer buffer(&archive);
    FOLZipArchive zip(&buffer);
    // Opening succeeds for these archives; it is extractAll() that must refuse them.
    QVERIFY(zip.open(FOLZipArchive::ReadOnly));
    QVERIFY(!zip.extractAll(target));
    QVERIFY(!zip.errorString().isEmpty());
    QCOMPARE(QDir(target).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("target")});
}

void tst_ZipArchive::damagedArchivesFail_data()
{
    QTest::addColumn<QByteArray>("archive");
    QTest::addColumn<bool>("opens");

    const QByteArray good = archiveOf({{QStringLiteral("a.txt"), QByteArray(5000, 'a')}});
    QTest::newRow("not an archive") << QByteArray("just some text, not a zip") << false;
    QTest::newRow("empty") << QByteArray() << false;
    // The central directory stands at the end of an archive, so the first half has lost it and
    // cannot be opened.
    QTest::newRow("cut in half") << good.left(good.size() / 2) << false;
    QByteArray corrupted = good;
    // The stored data starts after the 30-byte header, the name and the extra field.
    const int dataStart = 30 + qFromLittleEndian<quint16>(good.constData() + 26) +
                          qFromLittleEndian<quint16>(good.constData() + 28);
    // The exclusive or with a non-zero value always changes the byte. Headers and central
    // directory stay intact, so the archive opens and the damage shows when the data is read.
    corrupted[dataStart + 2] = char(corrupted[dataStart + 2] ^ 0x5a);
    QTest::newRow("data corrupted") << corrupted << true;
}

void tst_ZipArchive::damagedArchivesFail()
{
    QFETCH(QByteArray, archive);
    QFETCH(bool, opens);
    QBuffer buffer(&archive);
    FOLZipArchive zip(&buffer);
    QCOMPARE(zip.open(FOLZipArchive::ReadOnly), opens);
    if (!opens) {
        QVERIFY(!zip.errorString().isEmpty());
        return;
    }
    QTemporaryDir target;
    // Both ways of getting at the contents, unpacking to disk and reading into memory, must notice
    // the damaged data.
    QVERIFY(!zip.extractAll(target.path()));
    QVERIFY(!zip.errorString().isEmpty());
    QByteArray data;
    QVERIFY(!zip.readFile(QStringLiteral("a.txt"), &data, 1 << 20));
}

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_ZipArchive)

#include "tst_ziparchive.moc"
