/*
 * Turns the lines of fuzz/targets into test rows and feeds the seed files they name to the fuzzing
 * functions linked into this program. The data function takes the entry's name and the seed
 * patterns from a line, and filesOf expands the patterns to paths in the source tree. The test
 * then finds the function under that name in entries(), so the table and the map must agree, and
 * expects 0 from it for whole and damaged seeds alike.
 */
#include "fuzzentries.h"

#include "binaryplistfuzzing.h"
#include "folsearchindexfuzzing.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTest>

// Runs the seed corpus of every fuzzing target through its entry point, and
// each seed cut short and with a byte flipped: the fuzzing programs start
// from these, and a seed that fails there would stop every fuzzing run.
class tst_FuzzEntries : public QObject
{
    Q_OBJECT

private slots:
    void seedsRunThroughTheirEntry_data();
    void seedsRunThroughTheirEntry();
};

namespace {

using Entry = int (*)(const uint8_t *, size_t);

const QMap<QString, Entry> &entries()
{
    // The keys are matched against the second field of a line in fuzz/targets; a target whose
    // entry is not listed here fails its row.
    static const QMap<QString, Entry> map{
        {QStringLiteral("fuzzRtfBuffer"), fuzzRtfBuffer},
        {QStringLiteral("fuzzRtfShortReads"), fuzzRtfShortReads},
        {QStringLiteral("fuzzRtfRoundTrip"), fuzzRtfRoundTrip},
        {QStringLiteral("fuzzProjectFile"), fuzzProjectFile},
        {QStringLiteral("fuzzItemLinks"), fuzzItemLinks},
        {QStringLiteral("fuzzSettingsValues"), fuzzSettingsValues},
        {QStringLiteral("fuzzSnapshotIndex"), fuzzSnapshotIndex},
        {QStringLiteral("fuzzNotesIndex"), fuzzNotesIndex},
        {QStringLiteral("fuzzTemplate"), fuzzTemplate},
        {QStringLiteral("fuzzScriptFormat"), fuzzScriptFormat},
        {QStringLiteral("fuzzSaveRecord"), fuzzSaveRecord},
        {QStringLiteral("fuzzBinaryPlist"), fuzzBinaryPlist},
        {QStringLiteral("fuzzSearchIndexFiles"), fuzzSearchIndexFiles},
        {QStringLiteral("fuzzSearchIndexForms"), fuzzSearchIndexForms},
        {QStringLiteral("fuzzSearchText"), fuzzSearchText},
    };
    return map;
}

// The files a seed pattern names ("tests/rtf/data/*/*.rtf"); only the last
// two parts may hold wildcards.
QStringList filesOf(const QString &pattern)
{
    const QDir root(QStringLiteral(FOLIANTER_SOURCE_DIR));
    const int slash = pattern.lastIndexOf(QLatin1Char('/'));
    const QString folderPattern = pattern.left(slash);
    const QString namePattern = pattern.mid(slash + 1);
    QStringList folders;
    const int folderSlash = folderPattern.lastIndexOf(QLatin1Char('/'));
    if (folderPattern.mid(folderSlash + 1).contains(QLatin1Char('*'))) {
        const QDir parent(root.filePath(folderPattern.left(folderSlash)));
        for (const QString &name :
             parent.entryList({folderPattern.mid(folderSlash + 1)}, QDir::Dirs | QDir::NoDotAndDotDot))
            folders << parent.filePath(name);
    } else {
        folders << root.filePath(folderPattern);
    }
    QStringList files;
    for (const QString &folder : qAsConst(folders)) {
        const QDir dir(folder);
        // A folder that does not exist lists nothing and raises no error here; the row fails later
        // if the target is left without seeds.
        for (const QString &name : dir.entryList({namePattern}, QDir::Files, QDir::Name))
            files << dir.filePath(name);
    }
    return files;
}

} // namespace

void tst_FuzzEntries::seedsRunThroughTheirEntry_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("seeds");

    QFile targets(QStringLiteral(FOLIANTER_SOURCE_DIR "/fuzz/targets"));
    QVERIFY(targets.open(QIODevice::ReadOnly | QIODevice::Text));
    int count = 0;
    while (!targets.atEnd()) {
        const QString line = QString::fromUtf8(targets.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QRegularExpression(QStringLiteral("\\s+")));
        // Row name, entry, a field not used here, then the patterns: the fields a b c d e give row
        // a, entry b and patterns d and e.
        QVERIFY2(fields.size() >= 4, qPrintable(line));
        QStringList seeds;
        for (const QString &pattern : fields.mid(3))
            seeds << filesOf(pattern);
        QTest::newRow(qPrintable(fields.at(0))) << fields.at(1) << seeds;
        ++count;
    }
    QVERIFY(count >= 13);
}

void tst_FuzzEntries::seedsRunThroughTheirEntry()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, seeds);

    // value() gives a null pointer for a name the map lacks, and calling that would crash, so the
    // name is checked first.
    QVERIFY2(entries().contains(entry), qPrintable(entry));
    QVERIFY2(!seeds.isEmpty(), "a target without seeds");
    const Entry run = entries().value(entry);
    for (const QString &seed : qAsConst(seeds)) {
        QFile file(seed);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(seed));
        const QByteArray bytes = file.readAll();
        const auto data = [](const QByteArray &b) {
            return reinterpret_cast<const uint8_t *>(b.constData());
        };
        QCOMPARE(run(data(bytes), size_t(bytes.size())), 0);
        QCOMPARE(run(data(bytes), size_t(bytes.size() / 2)), 0);
        QByteArray flipped = bytes;
        // XOR with a nonzero value is sure to change the byte. The index is in range once there is
        // a byte: size 1 gives 0, size 100 gives 33.
        if (!flipped.isEmpty())
            flipped[flipped.size() / 3] = char(flipped.at(flipped.size() / 3) ^ 0x55);
        QCOMPARE(run(data(flipped), size_t(flipped.size())), 0);
    }
}

QTEST_MAIN(tst_FuzzEntries)
#include "tst_fuzzentries.moc"
