#include "foldocumentrecords.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectnoterecords.h"
#include "folsearchindex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The project's records of its document files (the checksum list in Docs,
// and the list of files that a program keeping no checksum list keeps):
// which files they name as once there, which of those are gone, and how
// the program drops the records of files it is about to delete itself.
class tst_DocumentRecords : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void whatCountsAsGone_data();
    void whatCountsAsGone();
    void forgettingKeepsEveryOtherLine_data();
    void forgettingKeepsEveryOtherLine();
    void nothingToForgetWritesNothing();
    void theListOfFilesOnlyGrows();
    void aListThatCannotBeReadStays_data();
    void aListThatCannotBeReadStays();
    void theListOfFilesVouchesForBytesAsTheChecksumListDoes_data();
    void theListOfFilesVouchesForBytesAsTheChecksumListDoes();
    void aFileBeingWrittenIsVouchedForBeforeAndAfter_data();
    void aFileBeingWrittenIsVouchedForBeforeAndAfter();
    void plainTextIsVouchedForAsPlainText_data();
    void plainTextIsVouchedForAsPlainText();
    void whatTheSearchIndexShowsHeldWords_data();
    void whatTheSearchIndexShowsHeldWords();
    void recordingFilesKnownGone_data();
    void recordingFilesKnownGone();
    void aCopyHasTheListOnlyOfAProgramThatKeepsOne_data();
    void aCopyHasTheListOnlyOfAProgramThatKeepsOne();

private:
    QString docsFile(const QString &name) const { return docsPathOf(m_path).filePath(name); }
    void noteWriteIsVouchedForBeforeAndAfter(const QHash<QByteArray, QByteArray> &bytes,
                                             const QByteArray &line, const QByteArray &lineAfter,
                                             const QByteArray &onDisk, bool damaged);
    void write(const QString &name, const QByteArray &bytes) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

namespace {

const QByteArray Sum = "da39a3ee5e6b4b0d3255bfef95601890afd80709";

} // namespace

void tst_DocumentRecords::init()
{
    FOLDocumentRecords::setKeepsFileList(false);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QStringLiteral("Novel.folia"));
    QVERIFY(QDir().mkpath(docsPathOf(m_path).absolutePath()));
}

void tst_DocumentRecords::write(const QString &name, const QByteArray &bytes) const
{
    QFile file(docsFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

void tst_DocumentRecords::whatCountsAsGone_data()
{
    QTest::addColumn<QString>("listFile");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("onDisk"); // what stands in 7.rtf's place: "", "file", "link", "note"
    QTest::addColumn<bool>("gone");      // whether 7.rtf is gone
    QTest::addColumn<bool>("listed");    // whether the copy's list of gone files names it

    const QByteArray line = "7.rtf=" + Sum + "\n";
    QTest::newRow("listed, not there") << "docs.checksum" << line << "" << true << true;
    QTest::newRow("listed, there") << "docs.checksum" << line << "file" << false << false;
    QTest::newRow("listed with spaces and capitals")
        << "docs.checksum" << QByteArray("7.rtf = " + Sum.toUpper() + "\n") << "" << true << true;
    // A link to nothing still takes the file's place: that is no loss to tell.
    QTest::newRow("listed, a link to nothing in its place")
        << "docs.checksum" << line << "link" << false << false;
    // A copy of the project noted why it lacks the file: its note tells.
    QTest::newRow("listed, noted as left out of a copy")
        << "docs.checksum" << line << "note" << true << false;
    // Zeros while the program writes the file anew (until the save is in
    // place, or the close after a crash): they vouch for no bytes, but the
    // file was there all the same.
    const QByteArray zeros = "7.rtf=" + QByteArray(40, '0') + "\n";
    QTest::newRow("listed as being written, not there") << "docs.checksum" << zeros << "" << true << true;
    QTest::newRow("listed as being written, there") << "docs.checksum" << zeros << "file" << false << false;
    QTest::newRow("not listed") << "docs.checksum" << QByteArray("8.rtf=" + Sum + "\n") << "" << false
                                << false;
    QTest::newRow("no list") << "docs.checksum" << QByteArray() << "" << false << false;
    QTest::newRow("a damaged list") << "docs.checksum" << QByteArray("\0\xff\n7.rtf\n=\n", 11) << "" << false
                                    << false;
    QTest::newRow("a checksum cut short")
        << "docs.checksum" << QByteArray("7.rtf=" + Sum.left(20) + "\n") << "" << false << false;
    // The list of files names a file alone, one a line, as older lists do.
    QTest::newRow("in the list of files, not there")
        << "docs.files" << QByteArray("7.rtf\n") << "" << true << true;
    QTest::newRow("in the list of files, there")
        << "docs.files" << QByteArray("7.rtf\n") << "file" << false << false;
    QTest::newRow("in the list of files, noted as left out of a copy")
        << "docs.files" << QByteArray("7.rtf\n") << "note" << true << false;
    QTest::newRow("the list of files names another")
        << "docs.files" << QByteArray("8.rtf\n7.rtfx\n") << "" << false << false;
    QTest::newRow("a damaged list of files")
        << "docs.files" << QByteArray("\0\xff\n7.rtf=\n../7.rtf\n", 19) << "" << false << false;
    // Its names carry the checksum of their files from their first close;
    // zeros while the program writes the file anew, which was there.
    QTest::newRow("in the list of files with a checksum, not there")
        << "docs.files" << QByteArray("7.rtf=" + Sum + "\n") << "" << true << true;
    QTest::newRow("in the list of files with a checksum, there")
        << "docs.files" << QByteArray("7.rtf=" + Sum + "\n") << "file" << false << false;
    QTest::newRow("in the list of files as being written, not there")
        << "docs.files" << QByteArray("7.rtf=" + QByteArray(40, '0') + "\n") << "" << true << true;
    QTest::newRow("in the list of files with a checksum cut short")
        << "docs.files" << QByteArray("7.rtf=" + Sum.left(20) + "\n") << "" << false << false;
}

void tst_DocumentRecords::whatCountsAsGone()
{
    QFETCH(QString, listFile);
    QFETCH(QByteArray, list);
    QFETCH(QString, onDisk);
    QFETCH(bool, gone);
    QFETCH(bool, listed);

    if (!list.isEmpty())
        write(listFile, list + (listFile == QLatin1String("docs.files")
                                    ? QByteArray("7.links\n../x.rtf\n")
                                    : "7.links=" + Sum + "\n../x.rtf=" + Sum + "\n"));
    if (onDisk == QLatin1String("file"))
        write(QStringLiteral("7.rtf"), "{\\rtf1 Dawn.}");
    else if (onDisk == QLatin1String("link"))
        QVERIFY(QFile::link(docsFile(QStringLiteral("nowhere.rtf")), docsFile(QStringLiteral("7.rtf"))));
    else if (onDisk == QLatin1String("note"))
        write(missingDocumentNoteName(7, 0), "/elsewhere/7.rtf: Permission denied");

    QCOMPARE(FOLDocumentRecords::docsFileGone(m_path, QStringLiteral("7.rtf")), gone);
    // Every file listed there is gone; 7.rtf among them or not.
    const QString file = QFileInfo(docsFile(QStringLiteral("7.rtf"))).absoluteFilePath();
    const QStringList files = FOLDocumentRecords::goneFiles(m_path);
    QCOMPARE(files.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(file) + ": "))
                 .size(),
             listed ? 1 : 0);
    // Names of no document are never records of one.
    QVERIFY(!FOLDocumentRecords::docsFileGone(m_path, QStringLiteral("7.links")));
    QVERIFY(!FOLDocumentRecords::docsFileGone(m_path, QStringLiteral("../x.rtf")));
}

void tst_DocumentRecords::forgettingKeepsEveryOtherLine_data()
{
    QTest::addColumn<QStringList>("lists"); // the lists the project has

    QTest::newRow("the checksum list") << QStringList{"docs.checksum"};
    QTest::newRow("the list of files") << QStringList{"docs.files"};
    QTest::newRow("both, one written by each program") << QStringList{"docs.checksum", "docs.files"};
}

void tst_DocumentRecords::forgettingKeepsEveryOtherLine()
{
    QFETCH(QStringList, lists);

    const QByteArray sums = "3.rtf=" + Sum + "\n3_notes.rtf=" + Sum + "\n3_synopsis.txt=" + Sum +
                            "\n30.rtf=" + Sum + "\n4.rtf=" + Sum + "\nsomething else\n5_notes.rtf=" + Sum +
                            "\n";
    const QByteArray names = "3.rtf\n3_synopsis.txt\n30.rtf\n4.rtf\nsomething else\n5_notes.rtf\n";
    for (const QString &list : lists)
        write(list, list == QLatin1String("docs.files") ? names : sums);
    QVERIFY(FOLDocumentRecords::recordsItem(m_path, 3));
    QVERIFY(FOLDocumentRecords::forgetItems(m_path, {3, 5}));
    for (const QString &list : lists) {
        QFile file(docsFile(list));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), list == QLatin1String("docs.files")
                                     ? QByteArray("30.rtf\n4.rtf\nsomething else\n")
                                     : "30.rtf=" + Sum + "\n4.rtf=" + Sum + "\nsomething else\n");
    }
    QVERIFY(!FOLDocumentRecords::recordsItem(m_path, 3));
    QVERIFY(!FOLDocumentRecords::recordsItem(m_path, 5));
    QVERIFY(FOLDocumentRecords::recordsItem(m_path, 30));
    QVERIFY(FOLDocumentRecords::recordsDocsFile(m_path, QStringLiteral("4.rtf")));
}

// Most deletions are of items whose files were never listed (a new item
// dropped at once): the list is then left as it is, not written again.
void tst_DocumentRecords::nothingToForgetWritesNothing()
{
    write(QStringLiteral("docs.checksum"), "4.rtf=" + Sum + "\n");
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(docsFile(QStringLiteral("docs.checksum"))).constData(), &before), 0);
    QVERIFY(FOLDocumentRecords::forgetItems(m_path, {3, 40}));
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(docsFile(QStringLiteral("docs.checksum"))).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);
    // Nor is a project without a list given one.
    QVERIFY(QFile::remove(docsFile(QStringLiteral("docs.checksum"))));
    QVERIFY(FOLDocumentRecords::forgetItems(m_path, {4}));
    QVERIFY(!QFileInfo::exists(docsFile(QStringLiteral("docs.checksum"))));
}

// The list of files a program keeps in place of a checksum list names every
// document file it found, and keeps naming the ones that go: only a
// forgetting by the program itself drops a name.
void tst_DocumentRecords::theListOfFilesOnlyGrows()
{
    const QString list = docsFile(QStringLiteral("docs.files"));
    for (const char *name : {"1.rtf", "1_notes.rtf", "2_synopsis.txt", "2.links", "3.png", "docs.checksum"})
        write(QString::fromLatin1(name), "x");
    // A link in a file's place, even to nothing, stands where a file was.
    QVERIFY(QFile::link(docsFile(QStringLiteral("nowhere.rtf")), docsFile(QStringLiteral("4.rtf"))));

    // A program that keeps no list writes none.
    QVERIFY(FOLDocumentRecords::recordFilesPresent(m_path));
    QVERIFY(!QFileInfo::exists(list));

    FOLDocumentRecords::setKeepsFileList(true);
    QVERIFY(FOLDocumentRecords::recordFilesPresent(m_path));
    const auto contents = [&list] {
        QFile file(list);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    };
    QCOMPARE(contents(), QByteArray("1.rtf\n1_notes.rtf\n2_synopsis.txt\n4.rtf\n"));

    // Gone since: still named, and gone.
    QVERIFY(QFile::remove(docsFile(QStringLiteral("1.rtf"))));
    QVERIFY(QFile::remove(docsFile(QStringLiteral("2_synopsis.txt"))));
    write(QStringLiteral("10.rtf"), "x");
    struct stat before;
    QCOMPARE(::stat(QFile::encodeName(list).constData(), &before), 0);
    QVERIFY(FOLDocumentRecords::recordFilesPresent(m_path));
    QCOMPARE(contents(), QByteArray("1.rtf\n1_notes.rtf\n2_synopsis.txt\n4.rtf\n10.rtf\n"));
    QVERIFY(FOLDocumentRecords::docsFileGone(m_path, QStringLiteral("1.rtf")));
    QVERIFY(FOLDocumentRecords::docsFileGone(m_path, QStringLiteral("2_synopsis.txt")));
    QCOMPARE(FOLDocumentRecords::goneFiles(m_path).size(), 2);

    // Nothing new: the list is left as it is, not written again.
    QCOMPARE(::stat(QFile::encodeName(list).constData(), &before), 0);
    QVERIFY(FOLDocumentRecords::recordFilesPresent(m_path));
    struct stat after;
    QCOMPARE(::stat(QFile::encodeName(list).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);

    // The program's own deletion drops the names first.
    QVERIFY(FOLDocumentRecords::forgetItems(m_path, {1, 2}));
    QVERIFY(FOLDocumentRecords::recordFilesPresent(m_path));
    QCOMPARE(contents(), QByteArray("1_notes.rtf\n4.rtf\n10.rtf\n"));
    QVERIFY(FOLDocumentRecords::goneFiles(m_path).isEmpty());
}

void tst_DocumentRecords::aListThatCannotBeReadStays_data()
{
    QTest::addColumn<QString>("listFile");

    QTest::newRow("the checksum list") << "docs.checksum";
    QTest::newRow("the list of files") << "docs.files";
}

// A list that cannot be read is never replaced by one without its names,
// and the files it may name are not deleted as forgotten.
void tst_DocumentRecords::aListThatCannotBeReadStays()
{
    QFETCH(QString, listFile);

    FOLDocumentRecords::setKeepsFileList(true);
    const QByteArray list =
        listFile == QLatin1String("docs.files") ? QByteArray("7.rtf\n") : "7.rtf=" + Sum + "\n";
    write(listFile, list);
    write(QStringLiteral("8.rtf"), "x");
    QVERIFY(QFile::setPermissions(docsFile(listFile), QFileDevice::Permissions()));
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(docsFile(listFile), QFileDevice::ReadOwner | QFileDevice::WriteOwner); });

    QString reason;
    if (listFile == QLatin1String("docs.files")) {
        QVERIFY(!FOLDocumentRecords::recordFilesPresent(m_path, &reason));
        QVERIFY2(reason.contains(docsFile(listFile)), qPrintable(reason));
    }
    reason.clear();
    QVERIFY(!FOLDocumentRecords::forgetItems(m_path, {7}, &reason));
    QVERIFY2(reason.contains(docsFile(listFile)), qPrintable(reason));
    QVERIFY(QFile::setPermissions(docsFile(listFile), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QFile file(docsFile(listFile));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), list);
    QVERIFY(FOLDocumentRecords::recordsItem(m_path, 7));
}

void tst_DocumentRecords::theListOfFilesVouchesForBytesAsTheChecksumListDoes_data()
{
    QTest::addColumn<QByteArray>("line");      // of the synopsis in docs.files, before
    QTest::addColumn<QString>("step");         // what the program does
    QTest::addColumn<bool>("doubtful");        // its document read in part or not written
                                               // (at a save: another file written)
    QTest::addColumn<QByteArray>("lineAfter"); // "<sum>" for the checksum of the bytes there

    const QByteArray zeros(40, '0');
    const QByteArray other = QByteArray(40, 'a');
    // The close records the bytes of a file it wrote, or had not checked.
    QTest::newRow("named alone, closed") << QByteArray("") << "close" << false << QByteArray("<sum>");
    QTest::newRow("written, closed") << zeros << "close" << false << QByteArray("<sum>");
    // Never from a document the program could not read whole, or whose
    // changes it could not write: those bytes are not the document's.
    QTest::newRow("named alone, closed doubtful") << QByteArray("") << "close" << true << QByteArray("");
    QTest::newRow("written, closed doubtful") << zeros << "close" << true << zeros;
    // Bytes other than those vouched for are evidence of damage, kept.
    QTest::newRow("vouched for other bytes, closed") << other << "close" << false << other;
    QTest::newRow("vouched for these bytes, closed")
        << QByteArray("<sum>") << "close" << false << QByteArray("<sum>");
    // Before the program writes the file, its line stops vouching.
    QTest::newRow("vouched, about to be written") << other << "write" << false << zeros;
    QTest::newRow("named alone, about to be written") << QByteArray("") << "write" << false << QByteArray("");
    QTest::newRow("written, about to be written again") << zeros << "write" << false << zeros;
    // Once a save is in place, the files it wrote are vouched for at once
    // (a crash before the close then still tells later damage); the others
    // stay as they were, evidence of damage included.
    QTest::newRow("written, saved") << zeros << "save" << false << QByteArray("<sum>");
    QTest::newRow("named alone, saved") << QByteArray("") << "save" << false << QByteArray("<sum>");
    QTest::newRow("vouched for other bytes, another file saved") << other << "save" << true << other;
    QTest::newRow("written, another file saved") << zeros << "save" << true << zeros;
    // A copy of the project just made vouches for the files it took whole
    // as the close would, in the list it brought along, whether the program
    // that made it keeps one or not; never for a file it did not take whole.
    QTest::newRow("named alone, copied") << QByteArray("") << "copy" << false << QByteArray("<sum>");
    QTest::newRow("written, copied") << zeros << "copy" << false << QByteArray("<sum>");
    QTest::newRow("named alone, copied doubtful") << QByteArray("") << "copy" << true << QByteArray("");
    QTest::newRow("written, copied doubtful") << zeros << "copy" << true << zeros;
    QTest::newRow("vouched for other bytes, copied") << other << "copy" << false << other;
}

void tst_DocumentRecords::theListOfFilesVouchesForBytesAsTheChecksumListDoes()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, step);
    QFETCH(bool, doubtful);
    QFETCH(QByteArray, lineAfter);

    FOLDocumentRecords::setKeepsFileList(true);
    const QString name = documentFileName(7, 2);
    const QByteArray bytes = "Dawn at the ferry.";
    const QByteArray sum = FOLDocumentRecords::checksumOf(bytes).toLatin1();
    line.replace("<sum>", sum);
    lineAfter.replace("<sum>", sum);
    write(name, bytes);
    // Another file's line stays as it is.
    write(QStringLiteral("docs.files"),
          "7.rtf\n" + name.toUtf8() + (line.isEmpty() ? "" : "=" + line) + "\n");

    QString reason;
    if (step == QLatin1String("close")) {
        QSet<QString> names;
        if (doubtful)
            names.insert(name);
        QVERIFY2(FOLDocumentRecords::recordFilesAtClose(m_path, names, &reason), qPrintable(reason));
    } else if (step == QLatin1String("copy")) {
        // Made by the program that keeps no list of its own.
        FOLDocumentRecords::setKeepsFileList(false);
        QSet<QString> names;
        if (doubtful)
            names.insert(name);
        QVERIFY2(FOLDocumentRecords::recordFilesInCopy(m_path, names, &reason), qPrintable(reason));
    } else if (step == QLatin1String("save")) {
        const QSet<QString> written{doubtful ? documentFileName(7, 1) : name};
        QVERIFY2(FOLDocumentRecords::recordFilesWritten(m_path, written, &reason), qPrintable(reason));
    } else {
        QVERIFY2(FOLDocumentRecords::noteWrites(m_path, {name}, nullptr, &reason), qPrintable(reason));
    }
    QFile list(docsFile(QStringLiteral("docs.files")));
    QVERIFY(list.open(QIODevice::ReadOnly));
    QCOMPARE(list.readAll(), "7.rtf\n" + name.toUtf8() + (lineAfter.isEmpty() ? "" : "=" + lineAfter) + "\n");
    // Both programs read what it vouches for, as they read the checksum list.
    for (const bool keeps : {true, false}) {
        FOLDocumentRecords::setKeepsFileList(keeps);
        const bool vouches = FOLDocumentRecords::isFileChecksum(QString::fromLatin1(lineAfter));
        QCOMPARE(FOLDocumentRecords::recordedChecksum(m_path, name),
                 vouches ? QString::fromLatin1(lineAfter) : QString());
        QVERIFY(FOLDocumentRecords::recordsDocsFile(m_path, name));
    }
}

void tst_DocumentRecords::aFileBeingWrittenIsVouchedForBeforeAndAfter_data()
{
    QTest::addColumn<QString>("listFile");
    QTest::addColumn<QByteArray>("line");      // of the synopsis, before the write is noted
    QTest::addColumn<QByteArray>("lineAfter"); // once it is noted
    QTest::addColumn<QByteArray>("onDisk");    // what the file holds when the program next reads it
    QTest::addColumn<bool>("damaged");         // whether that is told as damage

    // <before>: the bytes in the file as the write is noted; <after>: those
    // the write puts there; <older>, <other>: bytes of neither.
    const QByteArray zeros(40, '0');
    const QByteArray writing = zeros + "=<before>=<after>";
    struct Row
    {
        const char *name;
        QByteArray line;
        QByteArray lineAfter;
        QByteArray onDisk;
        bool damaged;
    };
    const Row rows[] = {
        // The program ends anywhere before the close: the file holds whole
        // either the bytes before or those written, or it was damaged since.
        {"vouched, then the write stopped before its file", "<before>", writing, "before", false},
        {"vouched, then stopped after the write", "<before>", writing, "after", false},
        {"vouched, then stopped, then emptied", "<before>", writing, "", true},
        {"vouched, then stopped, then cut short", "<before>", writing, "cut", true},
        {"vouched, then stopped, then other bytes", "<before>", writing, "other", true},
        // Written before in the same session: the bytes that write left
        // are those there now, and the line holds no more than it needs.
        {"written before, holding what that write left", zeros + "=<older>=<before>", writing, "after",
         false},
        {"written before, stopped again before its file", zeros + "=<older>=<before>", writing, "before",
         false},
        {"written before, no longer an earlier version", zeros + "=<older>=<before>", writing, "older", true},
        // Changed by something else since that write: the line keeps all
        // it vouched for, and still tells the bytes there as damage.
        {"written before, changed since", zeros + "=<older>=<other>", zeros + "=<older>=<other>=<after>",
         "before", true},
        // A line that vouched for nothing still does: an empty synopsis is
        // one the writer cleared.
        {"never checked", zeros, zeros, "", false},
    };
    // The records of the project notes, of a note instead of a synopsis.
    for (const char *list : {"docs.checksum", "docs.files", "notes.checksum"}) {
        for (const Row &row : rows)
            QTest::addRow("%s: %s", list, row.name)
                << QString::fromLatin1(list) << row.line << row.lineAfter << row.onDisk << row.damaged;
    }
}

// The program notes that it is about to write a file whose record vouches
// for its bytes, and may die at any moment after (a crash, a power cut)
// before the close records the file again: whatever it left, the record
// tells the file whole from a file cut, emptied or changed since, in both
// programs' lists; and a reader that knows only a checksum or zeros reads
// the line as vouching for nothing.
void tst_DocumentRecords::aFileBeingWrittenIsVouchedForBeforeAndAfter()
{
    QFETCH(QString, listFile);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, lineAfter);
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, damaged);

    const QString name = documentFileName(7, 2);
    const QHash<QByteArray, QByteArray> bytes{{"before", "Dawn at the ferry."},
                                              {"after", "Dawn at the ferry, in the rain."},
                                              {"older", "Dawn."},
                                              {"other", "Dusk at the ferry."},
                                              {"cut", "Dawn at th"},
                                              {"", ""}};
    const auto placed = [&](QByteArray text) {
        for (auto it = bytes.constBegin(); it != bytes.constEnd(); ++it) {
            if (!it.key().isEmpty())
                text.replace("<" + it.key() + ">", FOLDocumentRecords::checksumOf(it.value()).toLatin1());
        }
        return text;
    };
    line = placed(line);
    lineAfter = placed(lineAfter);
    if (listFile == QLatin1String("notes.checksum")) {
        noteWriteIsVouchedForBeforeAndAfter(bytes, line, lineAfter, onDisk, damaged);
        return;
    }
    write(name, bytes.value("before"));
    write(listFile, "7.rtf=" + Sum + "\n" + name.toUtf8() + "=" + line + "\n");

    QString reason;
    QVERIFY2(FOLDocumentRecords::noteWrites(
                 m_path,
                 QHash<QString, QString>{{name, FOLDocumentRecords::checksumOf(bytes.value("after"))}},
                 nullptr, &reason),
             qPrintable(reason));
    QFile list(docsFile(listFile));
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QByteArray written = list.readAll();
    list.close();
    QCOMPARE(FOLDocumentRecords::readChecksumLines(docsFile(listFile)).value(name).toLatin1(), lineAfter);
    QCOMPARE(FOLDocumentRecords::readChecksumLines(docsFile(listFile)).value(QStringLiteral("7.rtf")),
             QString::fromLatin1(Sum));
    // What an older reader takes of it: zeros, a file that is there and
    // vouched for by nothing; the list of files as a line of its own first.
    QCOMPARE(FOLDocumentRecords::readChecksumFile(docsFile(listFile)).value(name),
             QString(40, QLatin1Char('0')));
    if (listFile == QLatin1String("docs.files") && lineAfter.contains('='))
        QVERIFY2(written.contains(name.toUtf8() + "=" + QByteArray(40, '0') + "\n" + name.toUtf8() + "="),
                 written.constData());

    write(name, bytes.value(onDisk));
    for (const bool keeps : {true, false}) {
        FOLDocumentRecords::setKeepsFileList(keeps);
        QVERIFY(FOLDocumentRecords::recordsDocsFile(m_path, name));
        QCOMPARE(FOLDocumentRecords::differsFromRecords(m_path, name, bytes.value(onDisk)), damaged);
    }
    // The close of the program that keeps the list of files records the
    // file as it is when it is whole, and keeps the line that tells the
    // damage when it is not.
    if (listFile == QLatin1String("docs.files")) {
        FOLDocumentRecords::setKeepsFileList(true);
        QVERIFY2(FOLDocumentRecords::recordFilesAtClose(m_path, {}, &reason), qPrintable(reason));
        QCOMPARE(FOLDocumentRecords::readChecksumLines(docsFile(listFile)).value(name).toLatin1(),
                 damaged ? lineAfter : FOLDocumentRecords::checksumOf(bytes.value(onDisk)).toLatin1());
    }
}

void tst_DocumentRecords::plainTextIsVouchedForAsPlainText_data()
{
    QTest::addColumn<QString>("listFile");
    QTest::addColumn<QByteArray>("line");    // of the text, as the program left it
    QTest::addColumn<QByteArray>("onDisk");  // what the file holds when the program next reads it
    QTest::addColumn<bool>("plainOnRecord"); // whether the line vouches for plain text
    QTest::addColumn<bool>("differs");       // whether the file holds other bytes than it vouches for
    QTest::addColumn<QByteArray>("atClose"); // the line once the program that keeps the list closes

    const QByteArray zeros(40, '0');
    struct Row
    {
        const char *name;
        QByteArray line;
        QByteArray onDisk;
        bool plainOnRecord;
        bool differs;
        QByteArray atClose;
    };
    const Row rows[] = {
        {"plain text on record, still there", "<plain>=plain", "plain", true, false, "<plain>=plain"},
        // What is left still reads as plain text: only the line tells, and
        // it stays, the evidence the next reading tells.
        {"plain text on record, cut between letters", "<plain>=plain", "cut", true, true, "<plain>=plain"},
        // Another program saved plain text over the rich text: the text it
        // is, vouched for as plain text from the close on.
        {"rich text on record, plain text saved over it", "<rich>", "plain", false, true, "<plain>=plain"},
        {"rich text on record, still there", "<rich>", "rich", false, false, "<rich>"},
        {"nothing on record, plain text found", zeros, "plain", false, false, "<plain>=plain"},
    };
    for (const char *list : {"docs.checksum", "docs.files"}) {
        for (const Row &row : rows)
            QTest::addRow("%s: %s", list, row.name) << QString::fromLatin1(list) << row.line << row.onDisk
                                                    << row.plainOnRecord << row.differs << row.atClose;
    }
}

// A text or notes file that holds plain text another program saved there
// is vouched for as plain text in both programs' lists: a reading tells it
// cut short between two letters from the plain text read whole, the close
// of the program that keeps the list of files keeps that mark, and a write
// noted of the file vouches for the plain text before it as for any bytes.
void tst_DocumentRecords::plainTextIsVouchedForAsPlainText()
{
    QFETCH(QString, listFile);
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, onDisk);
    QFETCH(bool, plainOnRecord);
    QFETCH(bool, differs);
    QFETCH(QByteArray, atClose);

    const QString name = documentFileName(7, 0);
    const QHash<QByteArray, QByteArray> bytes{
        {"rich", "{\\rtf1\\ansi Dawn at the ferry.\\par}"},
        {"plain", "Dawn at the ferry."},
        {"cut", "Dawn at th"},
        {"after", "{\\rtf1\\ansi Dawn at the ferry, in the rain.\\par}"}};
    const auto placed = [&](QByteArray text) {
        for (auto it = bytes.constBegin(); it != bytes.constEnd(); ++it)
            text.replace("<" + it.key() + ">", FOLDocumentRecords::checksumOf(it.value()).toLatin1());
        return text;
    };
    write(name, bytes.value(onDisk));
    write(listFile, "7_notes.rtf=" + Sum + "\n" + name.toUtf8() + "=" + placed(line) + "\n");
    for (const bool keeps : {true, false}) {
        FOLDocumentRecords::setKeepsFileList(keeps);
        QCOMPARE(FOLDocumentRecords::vouchesForPlainText(m_path, name), plainOnRecord);
        QCOMPARE(FOLDocumentRecords::differsFromRecords(m_path, name, bytes.value(onDisk)), differs);
    }

    QString reason;
    QByteArray closed = placed(line);
    if (listFile == QLatin1String("docs.files")) {
        FOLDocumentRecords::setKeepsFileList(true);
        QVERIFY2(FOLDocumentRecords::recordFilesAtClose(m_path, {}, &reason), qPrintable(reason));
        closed = placed(atClose);
        QCOMPARE(FOLDocumentRecords::readChecksumLines(docsFile(listFile)).value(name).toLatin1(), closed);
        QCOMPARE(FOLDocumentRecords::vouchesForPlainText(m_path, name), closed.endsWith("=plain"));
    }

    // The program is about to write the file: the line vouches for the
    // bytes there (plain text no more than others) and those to come; the
    // list of files has its line of zeros first, for an older reader.
    QVERIFY2(FOLDocumentRecords::noteWrites(
                 m_path,
                 QHash<QString, QString>{{name, FOLDocumentRecords::checksumOf(bytes.value("after"))}},
                 nullptr, &reason),
             qPrintable(reason));
    // A line of zeros vouched for nothing, and still does.
    const QByteArray zeros(40, '0');
    const QByteArray writing =
        closed == zeros ? zeros : zeros + "=" + closed.split('=').first() + "=" + placed("<after>");
    QCOMPARE(FOLDocumentRecords::readChecksumLines(docsFile(listFile)).value(name).toLatin1(), writing);
    QFile list(docsFile(listFile));
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QByteArray written = list.readAll();
    if (listFile == QLatin1String("docs.files") && writing != zeros)
        QVERIFY2(written.contains(name.toUtf8() + "=" + zeros + "\n" + name.toUtf8() + "=" + writing + "\n"),
                 written.constData());
    QVERIFY(!FOLDocumentRecords::vouchesForPlainText(m_path, name));
    QCOMPARE(FOLDocumentRecords::readChecksumLines(docsFile(listFile)).value(QStringLiteral("7_notes.rtf")),
             QString::fromLatin1(Sum));
}

// The same of a project note, whose records are kept apart: the line
// becomes "<before>=<after>" as the write is noted, a reading tells the
// file whole or damaged by it, and the save once in place records the file
// as it is when it is whole, and keeps the line that tells the damage when
// it is not.
void tst_DocumentRecords::noteWriteIsVouchedForBeforeAndAfter(const QHash<QByteArray, QByteArray> &bytes,
                                                              const QByteArray &line,
                                                              const QByteArray &lineAfter,
                                                              const QByteArray &onDisk, bool damaged)
{
    const QString name = QStringLiteral("Note-10.rtf");
    const QString records = FOLProjectNoteRecords::fileName(m_path);
    const QDir notes = QFileInfo(records).absoluteDir();
    QVERIFY(QDir().mkpath(notes.absolutePath()));
    const auto put = [](const QString &fileName, const QByteArray &text) {
        QFile file(fileName);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
    };
    QVERIFY(put(notes.filePath(name), bytes.value("before")));
    QVERIFY(put(records, "Note-11.rtf=" + Sum + "\n" + name.toUtf8() + "=" + line + "\n"));

    QString reason;
    QVERIFY2(FOLProjectNoteRecords::noteWrites(m_path, {{name, bytes.value("after")}}, nullptr, &reason),
             qPrintable(reason));
    QCOMPARE(FOLProjectNoteRecords::read(m_path).value(name).toLatin1(), lineAfter);
    QCOMPARE(FOLProjectNoteRecords::read(m_path).value(QStringLiteral("Note-11.rtf")),
             QString::fromLatin1(Sum));

    QVERIFY(put(notes.filePath(name), bytes.value(onDisk)));
    const QStringList vouched = FOLProjectNoteRecords::vouchedBy(QString::fromLatin1(lineAfter));
    QCOMPARE(!vouched.isEmpty() && !vouched.contains(FOLDocumentRecords::checksumOf(bytes.value(onDisk))),
             damaged);
    QVERIFY2(FOLProjectNoteRecords::recordSaved(m_path, {name}, &reason), qPrintable(reason));
    // Plain text, these notes: recorded as such. An emptied file is no
    // note, and a line of zeros vouches for one the program is writing.
    const QByteArray whole = FOLProjectNoteRecords::recordOf(bytes.value(onDisk), true).toLatin1();
    QCOMPARE(FOLProjectNoteRecords::read(m_path).value(name).toLatin1(),
             damaged || onDisk.isEmpty() || lineAfter == QByteArray(40, '0') ? lineAfter : whole);
}

void tst_DocumentRecords::whatTheSearchIndexShowsHeldWords_data()
{
    QTest::addColumn<QByteArray>("index"); // Files/search.indexes; "pipe" for a pipe in its place
    QTest::addColumn<bool>("kept");        // whether the program keeps the index in the project
    QTest::addColumn<QStringList>("names");

    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SearchIndexes Version=\"1.0\">\n"
                            "    <Documents>\n";
    const QByteArray tail = "    </Documents>\n</SearchIndexes>\n";
    const QByteArray seven = "        <Document ID=\"7\">\n            <Title>Dawn</Title>\n"
                             "            <Synopsis>The crossing.</Synopsis>\n"
                             "            <Text>The ferry left.</Text>\n"
                             "            <Notes>Check the timetable.</Notes>\n        </Document>\n";
    const QByteArray eight = "        <Document ID=\"8\">\n            <Title>Harbour</Title>\n"
                             "            <Text>   \n</Text>\n            <Notes></Notes>\n"
                             "        </Document>\n";
    const QStringList all{"7.rtf", "7_notes.rtf", "7_synopsis.txt"};
    QTest::newRow("words of every kind; a title, blanks and nothing are none")
        << head + seven + eight + tail << true << all;
    QTest::newRow("comments alone are words of the text")
        << head + "<Document ID=\"9\"><Comments>Check this.</Comments></Document>" + tail << true
        << QStringList{"9.rtf"};
    QTest::newRow("in another form") << QByteArray("<SearchIndexes><Documents><!-- x --><Document ID=\"7\">"
                                                   "<Text>The ferry&#32;left.</Text></Document></Documents>"
                                                   "</SearchIndexes>")
                                     << true << QStringList{"7.rtf"};
    QTest::newRow("cut short after the words") << head + seven << true << QStringList();
    QTest::newRow("not an index") << QByteArray("\0\xff<Text>The ferry left.</Text>", 33) << true
                                  << QStringList();
    QTest::newRow("empty") << QByteArray() << true << QStringList();
    QTest::newRow("a pipe in its place") << QByteArray("pipe") << true << QStringList();
    QTest::newRow("by a program that keeps no index there") << head + seven + tail << false << QStringList();
}

// What the search index kept in the project shows of the documents: the
// files of those that held words, and nothing at all from an index that
// cannot be read whole (nor waits for one that never ends).
void tst_DocumentRecords::whatTheSearchIndexShowsHeldWords()
{
    QFETCH(QByteArray, index);
    QFETCH(bool, kept);
    QFETCH(QStringList, names);

    const QString file = filesEntryPath(m_path, QStringLiteral("search.indexes"));
    if (index == "pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(index), qint64(index.size()));
    }
    FOLSearchIndex::setKeptInProjectFolder(kept);
    const auto keptAgain = qScopeGuard([] { FOLSearchIndex::setKeptInProjectFolder(true); });
    QStringList found = FOLSearchIndex::filesHoldingWords(m_path).values();
    found.sort();
    QCOMPARE(found, names);
}

void tst_DocumentRecords::recordingFilesKnownGone_data()
{
    QTest::addColumn<QString>("docs");      // "", "gone", "read-only"
    QTest::addColumn<QByteArray>("list");   // docs.checksum before; null for none
    QTest::addColumn<QStringList>("there"); // files in Docs: a name, or "name>" for a link to nothing
    QTest::addColumn<QStringList>("added"); // the files put on the record
    QTest::addColumn<bool>("written");

    const QStringList names{"7.rtf", "7_notes.rtf", "7_synopsis.txt", "8.rtf"};
    QTest::newRow("none there") << "" << QByteArray() << QStringList() << names << true;
    QTest::newRow("those there are not gone") << "" << QByteArray() << QStringList{"7.rtf", "8.rtf"}
                                              << QStringList{"7_notes.rtf", "7_synopsis.txt"} << true;
    QTest::newRow("all there: no list made") << "" << QByteArray() << names << QStringList() << true;
    QTest::newRow("a link to nothing takes its file's place")
        << "" << QByteArray() << QStringList{"7.rtf>", "7_notes.rtf", "7_synopsis.txt"}
        << QStringList{"8.rtf"} << true;
    QTest::newRow("the lines of a list stay as they are")
        << "" << QByteArray("1.rtf = " + Sum.toUpper() + "\n7.rtf=" + Sum + "\nodd line\n")
        << QStringList{"7_notes.rtf", "7_synopsis.txt"} << QStringList{"8.rtf"} << true;
    QTest::newRow("Docs gone as well") << "gone" << QByteArray() << QStringList() << names << true;
    // Told all the same for as long as the program runs.
    QTest::newRow("Docs read-only") << "read-only" << QByteArray() << QStringList() << QStringList() << false;
}

// A file known gone by other evidence goes on the checksum list as a file
// the project had, beside the lines there; one that is there (or a link in
// its place) does not. Until it is on the record, it is still told gone.
void tst_DocumentRecords::recordingFilesKnownGone()
{
    QFETCH(QString, docs);
    QFETCH(QByteArray, list);
    QFETCH(QStringList, there);
    QFETCH(QStringList, added);
    QFETCH(bool, written);

    const QStringList names{"7.rtf", "7_notes.rtf", "7_synopsis.txt", "8.rtf", "notes.txt", "../7.rtf"};
    if (!list.isNull())
        write(QStringLiteral("docs.checksum"), list);
    for (const QString &name : qAsConst(there)) {
        if (name.endsWith(QLatin1Char('>')))
            QVERIFY(QFile::link(docsFile(QStringLiteral("nowhere.rtf")), docsFile(name.chopped(1))));
        else
            write(name, "{\\rtf1 Dawn.}");
    }
    QCOMPARE(FOLDocumentRecords::hasChecksumList(m_path), !list.isNull());
    const QString folder = docsPathOf(m_path).absolutePath();
    if (docs == QLatin1String("gone"))
        QVERIFY(QDir(folder).removeRecursively());
    else if (docs == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto writable = qScopeGuard([folder] {
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });

    QStringList recorded{"stale"};
    QString error;
    QCOMPARE(FOLDocumentRecords::recordGone(m_path, names, &recorded, &error), written);
    QCOMPARE(recorded, added);
    QCOMPARE(error.isEmpty(), written);
    QFile checksums(docsFile(QStringLiteral("docs.checksum")));
    if (added.isEmpty() && list.isNull()) {
        QVERIFY(!checksums.exists());
    } else {
        QVERIFY(checksums.open(QIODevice::ReadOnly));
        QByteArray expected = list;
        for (const QString &name : qAsConst(added))
            expected += name.toUtf8() + '=' + QByteArray(40, '0') + '\n';
        QCOMPARE(checksums.readAll(), expected);
    }
    QCOMPARE(FOLDocumentRecords::hasChecksumList(m_path), !list.isNull() || !added.isEmpty());
    for (const QString &name : names.mid(0, 4)) {
        const bool gone = !there.contains(name) && !there.contains(name + QLatin1Char('>'));
        QCOMPARE(FOLDocumentRecords::docsFileGone(m_path, name), gone);
        QCOMPARE(FOLDocumentRecords::goneFiles(m_path).join('\n').contains(docsFile(name)), gone);
    }
    // Recording them again changes nothing.
    if (written) {
        const QByteArray before =
            checksums.isOpen() ? (checksums.seek(0), checksums.readAll()) : QByteArray();
        QVERIFY(FOLDocumentRecords::recordGone(m_path, names, &recorded));
        QVERIFY(recorded.isEmpty());
        QFile again(docsFile(QStringLiteral("docs.checksum")));
        QCOMPARE(again.open(QIODevice::ReadOnly) ? again.readAll() : QByteArray(), before);
    }
}

void tst_DocumentRecords::aCopyHasTheListOnlyOfAProgramThatKeepsOne_data()
{
    QTest::addColumn<bool>("keeps");
    QTest::newRow("the earlier build") << true;
    QTest::newRow("the main program") << false;
}

// A copy without a list of files gets one from the program that keeps such
// a list, vouching for the files there; the other program writes none.
void tst_DocumentRecords::aCopyHasTheListOnlyOfAProgramThatKeepsOne()
{
    QFETCH(bool, keeps);
    FOLDocumentRecords::setKeepsFileList(keeps);
    const QByteArray bytes = "Dawn at the ferry.";
    write(documentFileName(7, 2), bytes);
    QString reason;
    QVERIFY2(FOLDocumentRecords::recordFilesInCopy(m_path, {}, &reason), qPrintable(reason));
    QCOMPARE(QFileInfo::exists(docsFile(QStringLiteral("docs.files"))), keeps);
    QCOMPARE(FOLDocumentRecords::recordedChecksum(m_path, documentFileName(7, 2)),
             keeps ? FOLDocumentRecords::checksumOf(bytes) : QString());
}

QTEST_MAIN(tst_DocumentRecords)
#include "tst_documentrecords.moc"
