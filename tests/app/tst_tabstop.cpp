// The stream form of tab stops, which lets block formats with tab stops reach the settings.
#include "foloptions.h"
#include "foltabstop.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QTest>

// The byte order is a column of the test data, and a column's type has to be known to the
// meta-type system.
Q_DECLARE_METATYPE(QDataStream::ByteOrder)

class tst_TabStop : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void layoutInTheStream();
    void blockFormatThroughASettingsFile();
};

void tst_TabStop::initTestCase()
{
    // Runs once ahead of the tests, so the type is registered before
    // blockFormatThroughASettingsFile() saves and reads a format that holds tab stops.
    registerTabStopType();
}

void tst_TabStop::roundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("position");
    QTest::addColumn<QChar>("delimiter");
    QTest::addColumn<QDataStream::ByteOrder>("byteOrder");

    // 36.25, 400.125 and 0.5 are exact in binary, while 123.456 is not, so the last row fails if
    // the position loses precision on the way. Here the delimiter is the null character, which has
    // to survive as well.
    QTest::newRow("left") << int(QTextOption::LeftTab) << 36.25 << QChar() << QDataStream::BigEndian;
    QTest::newRow("right") << int(QTextOption::RightTab) << 400.125 << QChar(QLatin1Char('.'))
                           << QDataStream::BigEndian;
    QTest::newRow("centre") << int(QTextOption::CenterTab) << 0.5 << QChar(QLatin1Char(' '))
                            << QDataStream::LittleEndian;
    QTest::newRow("delimiter, non-Latin delimiter")
        << int(QTextOption::DelimiterTab) << 123.456 << QChar(0x060C) << QDataStream::LittleEndian;
}

void tst_TabStop::roundTrip()
{
    QFETCH(int, type);
    QFETCH(double, position);
    QFETCH(QChar, delimiter);
    QFETCH(QDataStream::ByteOrder, byteOrder);

    const QTextOption::Tab tab(position, QTextOption::TabType(type), delimiter);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setByteOrder(byteOrder);
        out << tab << tab;
    }
    // Two stops of 12 bytes each: 2 for the type, 8 for the position, 2 for the delimiter.
    QCOMPARE(bytes.size(), 24);

    QDataStream in(bytes);
    // The bytes do not record their order, so the reader has to be set like the writer.
    in.setByteOrder(byteOrder);
    QTextOption::Tab first;
    QTextOption::Tab second;
    in >> first;
    // The first read must stop exactly at the end of its own stop, or the second would start in
    // the wrong place.
    QCOMPARE(in.device()->pos(), qint64(12));
    in >> second;
    QCOMPARE(in.status(), QDataStream::Ok);
    for (const QTextOption::Tab &read : {first, second}) {
        QCOMPARE(int(read.type), type);
        QCOMPARE(read.position, position);
        QCOMPARE(read.delimiter, delimiter);
    }
}

void tst_TabStop::layoutInTheStream()
{
    // Type, position, delimiter: other copies of the program read exactly these bytes.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The stream keeps its default order, big-endian. DelimiterTab is 3, so 0003; 2.5 is 1.25
    // times 2, which as a double is 4004 followed by zeros; the comma is U+002C.
    out << QTextOption::Tab(2.5, QTextOption::DelimiterTab, QLatin1Char(','));
    QCOMPARE(bytes.toHex(), QByteArray("0003"
                                       "4004000000000000"
                                       "002c"));
}

void tst_TabStop::blockFormatThroughASettingsFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("tabs.prefs"));
    QList<QTextOption::Tab> tabs{QTextOption::Tab(36, QTextOption::LeftTab),
                                 QTextOption::Tab(144.5, QTextOption::CenterTab),
                                 QTextOption::Tab(300, QTextOption::DelimiterTab, QLatin1Char('.'))};
    QTextBlockFormat format;
    format.setTabPositions(tabs);
    format.setTextIndent(10);
    {
        // The options object lives only in this block, so it is gone before the file is copied.
        FOLOptions options(file);
        options.setBlockFormat(FOLSettings::DefaultBlockFormat, format);
    }
    // Under another name, so that the file is read again.
    const QString copy = dir.filePath(QStringLiteral("copy.prefs"));
    QVERIFY(QFile::copy(file, copy));
    const FOLOptions options(copy);
    const QTextBlockFormat read = options.blockFormatValue(FOLSettings::DefaultBlockFormat);
    QCOMPARE(read.tabPositions(), tabs);
    // The indent is an ordinary property of the same format, and shows that the tab stops do not
    // disturb what is stored beside them.
    QCOMPARE(read.textIndent(), 10.0);
}

QTEST_MAIN(tst_TabStop)
#include "tst_tabstop.moc"
