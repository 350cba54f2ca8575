#include "foldocumentrecords.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

// The project's records of its document files (the checksum list in Docs):
// which files they name as once there, which of those are gone, and how
// the program drops the records of files it is about to delete itself.
class tst_DocumentRecords : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void whatCountsAsGone_data();
    void whatCountsAsGone();
    void forgettingKeepsEveryOtherLine();
    void nothingToForgetWritesNothing();

private:
    QString docsFile(const QString &name) const { return docsPathOf(m_path).filePath(name); }
    void write(const QString &name, const QByteArray &bytes) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

namespace {

const QByteArray Sum = "da39a3ee5e6b4b0d3255bfef95601890afd80709";

} // namespace

void tst_DocumentRecords::init()
{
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
    QTest::addColumn<QByteArray>("list"); // docs.checksum
    QTest::addColumn<QString>("onDisk");  // what stands in 7.rtf's place: "", "file", "link", "note"
    QTest::addColumn<bool>("gone");       // whether 7.rtf is gone
    QTest::addColumn<bool>("listed");     // whether the copy's list of gone files names it

    const QByteArray line = "7.rtf=" + Sum + "\n";
    QTest::newRow("listed, not there") << line << "" << true << true;
    QTest::newRow("listed, there") << line << "file" << false << false;
    QTest::newRow("listed with spaces and capitals")
        << QByteArray("7.rtf = " + Sum.toUpper() + "\n") << "" << true << true;
    // A link to nothing still takes the file's place: that is no loss to tell.
    QTest::newRow("listed, a link to nothing in its place") << line << "link" << false << false;
    // A copy of the project noted why it lacks the file: its note tells.
    QTest::newRow("listed, noted as left out of a copy") << line << "note" << true << false;
    // Zeros stand for a document that was never written.
    QTest::newRow("listed as never written")
        << QByteArray("7.rtf=" + QByteArray(40, '0') + "\n") << "" << false << false;
    QTest::newRow("not listed") << QByteArray("8.rtf=" + Sum + "\n") << "" << false << false;
    QTest::newRow("no list") << QByteArray() << "" << false << false;
    QTest::newRow("a damaged list") << QByteArray("\0\xff\n7.rtf\n=\n", 11) << "" << false << false;
    QTest::newRow("a checksum cut short")
        << QByteArray("7.rtf=" + Sum.left(20) + "\n") << "" << false << false;
}

void tst_DocumentRecords::whatCountsAsGone()
{
    QFETCH(QByteArray, list);
    QFETCH(QString, onDisk);
    QFETCH(bool, gone);
    QFETCH(bool, listed);

    if (!list.isEmpty())
        write(QStringLiteral("docs.checksum"), list + "7.links=" + Sum + "\n../x.rtf=" + Sum + "\n");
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

void tst_DocumentRecords::forgettingKeepsEveryOtherLine()
{
    const QByteArray list = "3.rtf=" + Sum + "\n3_notes.rtf=" + Sum + "\n3_synopsis.txt=" + Sum +
                            "\n30.rtf=" + Sum + "\n4.rtf=" + Sum + "\nsomething else\n5_notes.rtf=" + Sum +
                            "\n";
    write(QStringLiteral("docs.checksum"), list);
    QVERIFY(FOLDocumentRecords::recordsItem(m_path, 3));
    QVERIFY(FOLDocumentRecords::forgetItems(m_path, {3, 5}));
    QFile file(docsFile(QStringLiteral("docs.checksum")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), "30.rtf=" + Sum + "\n4.rtf=" + Sum + "\nsomething else\n");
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

QTEST_MAIN(tst_DocumentRecords)
#include "tst_documentrecords.moc"
