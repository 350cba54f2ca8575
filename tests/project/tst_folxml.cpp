/*
 * Checks the helpers that turn dates, colours, booleans, numbers, bytes and enumeration values
 * into the text of a project file and back, and the XML writer and reader that carry this text.
 * Most tests are tables: a function ending in _data fills rows, and its partner fetches one row
 * per run and compares. The writer and reader tests work on buffers in memory, and one reads back
 * what the writer has just written, so both ends must agree. Only the clock-change test alters
 * state outside itself: it sets the TZ environment variable for the whole process.
 */
#include "folnametable.h"
#include "folprojectfilenames.h"
#include "folxmlreader.h"
#include "folxmlvalues.h"
#include "folxmlwriter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>
#include <QTest>

#include <ctime>

// Test columns are stored as QVariant, which takes a pointer type of one's own only once it is
// declared as a metatype. The nameTables rows need this.
Q_DECLARE_METATYPE(const FOLNameTable *)

// A device that accepts nothing, as a full disk does.
class FullDevice : public QIODevice
{
protected:
    // Both functions are pure virtual in QIODevice, so reading has to be answered as well,
    // although the tests only write to this device.
    qint64 readData(char *, qint64) override { return -1; }
    // A result of -1 is how a device reports a failed write. The device still opens normally, so
    // the failure shows up only while the document is being written.
    qint64 writeData(const char *, qint64) override { return -1; }
};

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// is called before its partner to build the table and is no test itself, so the two names must
// stay in step.
class tst_FOLXml : public QObject
{
    Q_OBJECT
private slots:
    void formatDate_data();
    void formatDate();
    void parseDate_data();
    void parseDate();
    void dateRoundTrip();
    void localDatesAcrossClockChanges_data();
    void localDatesAcrossClockChanges();
    void colorText_data();
    void colorText();
    void textColor_data();
    void textColor();
    void booleans();
    void numbersAndBytes();
    void nameTables_data();
    void nameTables();
    void writerFormatsTheDocument();
    void writerReportsAFailedDevice();
    void writerDropsCharactersXmlCannotHold();
    void unexpectedTagStopsTheReader();
    void readerKeepsItsFolderAndVersion();
};

void tst_FOLXml::formatDate_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<bool>("fileName");
    QTest::addColumn<QString>("text");

    // 23:30 at one hour (3600 seconds) ahead of UTC is 22:30 UTC, which is the time both texts
    // below must show.
    const QDateTime plusOne(QDate(2023, 1, 31), QTime(23, 30), Qt::OffsetFromUTC, 3600);
    QTest::newRow("converted to UTC") << plusOne << false << "2023-01-31 22:30:00 +0000";
    QTest::newRow("file-name form") << plusOne << true << "2023-01-31-22-30-00+0000";
    // Taking off the hour moves 00:15 on 1 January back to 23:15 on 31 December, so day, month and
    // year must all change with it.
    QTest::newRow("across the date line")
        << QDateTime(QDate(2023, 1, 1), QTime(0, 15), Qt::OffsetFromUTC, 3600) << false
        << "2022-12-31 23:15:00 +0000";
    // A null date has no text form: the result is empty, not a date made of zeros.
    QTest::newRow("null date") << QDateTime() << false << "";
}

void tst_FOLXml::formatDate()
{
    QFETCH(QDateTime, date);
    QFETCH(bool, fileName);
    QFETCH(QString, text);
    QCOMPARE(formatDateTime(date, fileName), text);
}

void tst_FOLXml::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fileName");
    QTest::addColumn<bool>("warns");
    QTest::addColumn<QDateTime>("date");

    // The valid rows name this one moment in different zones. For example, 20:00 at -0230 is 20:00
    // plus 2:30, again 22:30 UTC; the minutes of the offset must carry its sign too.
    const QDateTime moment(QDate(2023, 1, 31), QTime(22, 30), Qt::UTC);
    QTest::newRow("UTC") << "2023-01-31 22:30:00 +0000" << false << false << moment;
    QTest::newRow("zone ahead of UTC") << "2023-01-31 23:30:00 +0100" << false << false << moment;
    QTest::newRow("zone behind UTC") << "2023-01-31 20:00:00 -0230" << false << false << moment;
    QTest::newRow("separator not examined") << "2023-01-31 22:30:00x+0000" << false << false << moment;
    QTest::newRow("file-name form") << "2023-01-31-23-30-00+0100" << true << false << moment;
    QTest::newRow("no offset") << "2023-01-31 22:30:00" << false << true << QDateTime();
    // The offset is expected right after a single separator character. The row before last shows
    // that this character may be anything, but a second one pushes the offset out of its place and
    // the text is refused.
    QTest::newRow("two blanks before the offset")
        << "2023-01-31 22:30:00  +0000" << false << true << QDateTime();
    QTest::newRow("offset not a number") << "2023-01-31 22:30:00 +00ab" << false << true << QDateTime();
    QTest::newRow("space form read as file name")
        << "2023-01-31 22:30:00 +0000" << true << true << QDateTime();
    // The shape of this text is right and only the day does not exist, so the result is invalid
    // without the warning that a malformed text gives.
    QTest::newRow("no such day") << "2023-02-30 22:30:00 +0000" << false << false << QDateTime();
    QTest::newRow("empty") << "" << false << true << QDateTime();
}

void tst_FOLXml::parseDate()
{
    QFETCH(QString, text);
    QFETCH(bool, fileName);
    QFETCH(bool, warns);
    QFETCH(QDateTime, date);
    // The expected message has to be announced before the call that prints it. Qt Test fails the
    // row if it never comes, so this also proves that the warning is given and names the right
    // form.
    if (warns)
        QTest::ignoreMessage(
            QtWarningMsg,
            QRegularExpression(QStringLiteral("^Failed to parse date time\\(was file name=%1\\):")
                                   .arg(fileName ? "true" : "false")));
    const QDateTime parsed = parseDateTime(text, fileName);
    // Validity is compared first because the rows for refused text hold a null date, for which the
    // checks below would mean nothing.
    QCOMPARE(parsed.isValid(), date.isValid());
    if (date.isValid()) {
        QCOMPARE(parsed.toUTC(), date);
        // Two QDateTime values are equal when they name the same moment, whatever their time spec,
        // so the promise to return local time needs a check of its own.
        QCOMPARE(parsed.timeSpec(), Qt::LocalTime);
    }
}

// Local times of a zone with summer time, every few minutes through the days
// the clocks change, a day between and an hour that exists twice, give the
// UTC texts the toolkit's own conversion gives. Each row has days of its own:
// the offsets of the hours just converted are kept for a moment.
void tst_FOLXml::localDatesAcrossClockChanges_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("day");
    QTest::newRow("Berlin, clocks forward") << QByteArray("Europe/Berlin") << QDate(2024, 3, 31);
    QTest::newRow("Berlin, clocks back") << QByteArray("Europe/Berlin") << QDate(2024, 10, 27);
    QTest::newRow("Berlin, summer") << QByteArray("Europe/Berlin") << QDate(2024, 7, 14);
    QTest::newRow("New York, clocks back") << QByteArray("America/New_York") << QDate(2024, 11, 3);
    QTest::newRow("Lord Howe, half an hour forward")
        << QByteArray("Australia/Lord_Howe") << QDate(2024, 10, 6);
    QTest::newRow("UTC") << QByteArray("UTC") << QDate(2024, 5, 1);
}

void tst_FOLXml::localDatesAcrossClockChanges()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, day);
    const QByteArray previous = qgetenv("TZ");
    // The C library rereads TZ when tzset() is called. Without that call, conversions could go on
    // using the zone of the row before.
    qputenv("TZ", zone);
    tzset();
    // Runs from an hour before midnight to minute 1494, just under 25 hours after it. Steps of 7
    // minutes land several times inside even the half-hour shift of Lord Howe, and seconds 0 and
    // 59 test both ends of a minute.
    for (int minute = -60; minute < 25 * 60; minute += 7) {
        for (int second : {0, 59}) {
            const QDateTime local = QDateTime(day, QTime(0, 0), Qt::LocalTime).addSecs(minute * 60 + second);
            // The C locale keeps the expected digits independent of the user's settings, and
            // toUTC() supplies the reference that formatDateTime() is held to.
            const QString expected =
                QLocale::c().toString(local.toUTC(), QStringLiteral("yyyy-MM-dd hh:mm:ss")) + " +0000";
            QCOMPARE(formatDateTime(local), expected);
        }
    }
    qputenv("TZ", previous);
    tzset();
}

void tst_FOLXml::dateRoundTrip()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The text holds whole seconds only, so the milliseconds are taken off first: 12:00:05.250
    // becomes 12:00:05.000. Otherwise the round trip could match only by luck.
    const QDateTime seconds = now.addMSecs(-now.time().msec());
    QCOMPARE(parseDateTime(formatDateTime(now)), seconds);
    QCOMPARE(parseDateTime(formatDateTime(now, true), true), seconds);
}

void tst_FOLXml::colorText_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text");
    // Channels are written as fractions of 255 with six decimals: 128 / 255 = 0.501961.
    QTest::newRow("orange") << QColor(255, 128, 0) << "1.000000 0.501961 0.000000";
    QTest::newRow("alpha dropped") << QColor(0, 0, 255, 10) << "0.000000 0.000000 1.000000";
    QTest::newRow("invalid as black") << QColor() << "0.000000 0.000000 0.000000";
}

void tst_FOLXml::colorText()
{
    QFETCH(QColor, color);
    QFETCH(QString, text);
    QCOMPARE(colorToText(color), text);
}

void tst_FOLXml::textColor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("color");
    // In eight bits a channel this is 51, 102, 153.
    const QColor blueish = QColor::fromRgbF(0.2, 0.4, 0.6);
    QTest::newRow("three numbers") << "0.2 0.4 0.6" << blueish;
    QTest::newRow("extra white space") << " \t0.2   0.4\n0.6  " << blueish;
    // Numbers outside 0 to 1 are brought to the nearer end, here 1.5 to 1 and -2 to 0. They do not
    // make the colour invalid, unlike a wrong count of numbers or a word.
    QTest::newRow("clamped") << "1.5 -2 0.5" << QColor::fromRgbF(1, 0, 0.5);
    QTest::newRow("round trip of orange") << "1.000000 0.501961 0.000000" << QColor(255, 128, 0);
    QTest::newRow("two numbers") << "0.2 0.4" << QColor();
    QTest::newRow("four numbers") << "0.2 0.4 0.6 1" << QColor();
    QTest::newRow("not a number") << "0.2 blue 0.6" << QColor();
    // Number parsing in Qt accepts "nan" as a double, so textToColor() has to turn it away itself.
    QTest::newRow("nan") << "nan 0 0" << QColor();
    QTest::newRow("empty") << "" << QColor();
}

void tst_FOLXml::textColor()
{
    QFETCH(QString, text);
    QFETCH(QColor, color);
    const QColor read = textToColor(text);
    QCOMPARE(read.isValid(), color.isValid());
    if (color.isValid()) {
        // Comparing rgb() looks at eight bits a channel, which forgives the rounding of the six
        // decimals. It leaves alpha out, hence the separate check that a colour read from text is
        // opaque.
        QCOMPARE(read.rgb(), color.rgb());
        QCOMPARE(read.alpha(), 255);
    }
}

void tst_FOLXml::booleans()
{
    QCOMPARE(boolToText(true), QStringLiteral("Yes"));
    QCOMPARE(boolToText(false), QStringLiteral("No"));
    QVERIFY(textToBool(QStringLiteral("Yes")));
    // Only the exact word "Yes" means true. Other spellings, numbers and a leading blank all read
    // as false, and the text is passed on as the message so that a failure names it.
    for (const char *text : {"yes", "YES", "true", "1", "", " Yes"})
        QVERIFY2(!textToBool(QLatin1String(text)), text);
}

void tst_FOLXml::numbersAndBytes()
{
    QCOMPARE(textToInt(QStringLiteral("-12")), -12);
    // A number must fill the whole text: "12a" is not read as 12 but gives the default, which is 0
    // unless the caller passes another.
    QCOMPARE(textToInt(QStringLiteral("12a")), 0);
    QCOMPARE(textToInt(QStringLiteral("x"), 7), 7);

    QCOMPARE(realToText(1.5), QStringLiteral("1.5"));
    QCOMPARE(realToText(72), QStringLiteral("72"));
    // Six significant digits are kept, so reading the text back gives 56.6929 and not the original
    // value.
    QCOMPARE(realToText(56.692913385), QStringLiteral("56.6929"));
    QCOMPARE(textToReal(QStringLiteral("56.6929")), 56.6929);
    QCOMPARE(textToReal(QStringLiteral("wide"), 1.0), 1.0);
    // Like "nan" for colours, "inf" parses as a double but is refused in favour of the caller's
    // default.
    QCOMPARE(textToReal(QStringLiteral("inf"), 1.0), 1.0);

    // The length is spelled out because the literal contains a zero byte, at which a plain C
    // string would end. The nine bytes become eighteen hex digits.
    const QByteArray bytes("{\\rtf1\x00\xff}", 9);
    QCOMPARE(bytesToText(bytes), QStringLiteral("7b5c7274663100ff7d"));
    QCOMPARE(textToBytes(bytesToText(bytes)), bytes);
    // Reading takes digits of either case and passes over blanks, line ends and letters that are
    // not hex digits, so only 0a and 0b remain.
    QCOMPARE(textToBytes(QStringLiteral("0A 0b\nzz")), QByteArray("\x0a\x0b"));
}

void tst_FOLXml::nameTables_data()
{
    // The rows keep the address of a table, so the objects these functions refer to must outlive
    // the test.
    QTest::addColumn<const FOLNameTable *>("table");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("readBack");

    QTest::newRow("item type") << &itemTypeNames() << 6 << "PDF" << 6;
    // A value without a row takes the table's default name, and that name reads back as the
    // default's own number: 42 becomes "Text", and "Text" becomes 4.
    QTest::newRow("item type out of range") << &itemTypeNames() << 42 << "Text" << 4;
    QTest::newRow("collection type out of range") << &collectionTypeNames() << 4 << "Arbitrary" << 3;
    QTest::newRow("search operator") << &searchOperatorNames() << 3 << "WholeWord" << 3;
    QTest::newRow("search type") << &searchTypeNames() << 8 << "CustomMetaData" << 8;
    QTest::newRow("search scope") << &searchScopeNames() << 2 << "Draft" << 2;
    QTest::newRow("compile setting") << &compileSettingNames() << 1 << "Include" << 1;
    QTest::newRow("case sensitive") << &yesNoNames() << 1 << "Yes" << 1;
    QTest::newRow("orientation") << &orientationNames() << int(QPageLayout::Landscape) << "Landscape"
                                 << int(QPageLayout::Landscape);
    QTest::newRow("paper A1") << &paperSizeNames() << int(QPageSize::A1) << "A1" << int(QPageSize::A1);
    QTest::newRow("paper without a row")
        << &paperSizeNames() << int(QPageSize::B1) << "A4" << int(QPageSize::A4);
    QTest::newRow("image rotation") << &imageRotationNames() << 3 << "90CCW" << 3;
    QTest::newRow("no rotation has no name") << &imageRotationNames() << 0 << "" << 0;
    QTest::newRow("item target in characters") << &targetTypeNames() << 1 << "Characters" << 1;
    QTest::newRow("item target out of range") << &targetTypeNames() << 5 << "Words" << 0;
    QTest::newRow("project target in pages") << &projectTargetTypeNames() << 2 << "Pages" << 2;
    // Item targets give "Characters" the number 1 and project targets give it 0, so the two tables
    // cannot stand in for each other.
    QTest::newRow("project target numbered unlike an item's")
        << &projectTargetTypeNames() << 0 << "Characters" << 0;
}

void tst_FOLXml::nameTables()
{
    QFETCH(const FOLNameTable *, table);
    QFETCH(int, value);
    QFETCH(QString, name);
    QFETCH(int, readBack);
    QCOMPARE(table->name(value), name);
    QCOMPARE(table->value(name), readBack);
    // Names are matched exactly; anything else gives the default.
    QCOMPARE(table->value(name.toLower() + QLatin1Char('x')), table->defaultValue());
    QCOMPARE(table->value(QString()), table->defaultValue());
}

void tst_FOLXml::writerFormatsTheDocument()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // The test turns on no formatting itself: the indent of four blanks and the line ends expected
    // below must come from the writer as constructed.
    FOLXmlWriter writer(&buffer);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Outer"));
    writer.writeTextElement(QStringLiteral("Inner"), QStringLiteral("Grüße"));
    writer.writeEndElement();
    writer.writeEndDocument();
    QVERIFY(!writer.hasError());
    QCOMPARE(
        QString::fromUtf8(buffer.data()),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Outer>\n    <Inner>Grüße</Inner>\n</Outer>\n"));
}

void tst_FOLXml::writerReportsAFailedDevice()
{
    FullDevice device;
    device.open(QIODevice::WriteOnly);
    FOLXmlWriter writer(&device);
    writer.writeStartDocument();
    writer.writeTextElement(QStringLiteral("Title"), QStringLiteral("lost"));
    writer.writeEndDocument();
    // The write calls return nothing, so a caller learns of a full disk only by asking hasError()
    // once the document is finished.
    QVERIFY(writer.hasError());
}

void tst_FOLXml::writerDropsCharactersXmlCannotHold()
{
    // This character lies beyond U+FFFF and is held as two surrogates. The pair must survive,
    // while the lone surrogates in the text below must go.
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // Five characters here have no place in XML: 0x01, 0x0B, 0xFFFF and a lone surrogate of each
    // half. The literal is split because "\x01b" would be read as one longer hex escape.
    const QString text = QStringLiteral("a\x01"
                                        "b\x0b") +
                         QChar(0xD800) + QStringLiteral("c") + QChar(0xFFFF) + emoji +
                         QStringLiteral("\td\ne") + QChar(0xDC00);
    const QString kept = QStringLiteral("abc") + emoji + QStringLiteral("\td\ne");

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    FOLXmlWriter writer(&buffer);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("Root"));
    // The same text goes through three separate calls, for an attribute, a text element and bare
    // characters, since each of them has to filter it.
    writer.writeAttribute(QStringLiteral("Attribute"), text);
    writer.writeTextElement(QStringLiteral("Element"), text);
    writer.writeStartElement(QStringLiteral("Characters"));
    writer.writeCharacters(text);
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();
    QVERIFY(!writer.hasError());

    QByteArray xml = buffer.data();
    QBuffer input(&xml);
    input.open(QIODevice::ReadOnly);
    FOLXmlReader reader(&input);
    QVERIFY(reader.readNextStartElement());
    // XML readers turn a raw tab or line end inside an attribute into a blank, so this matches
    // only if the writer put them down as character references.
    QCOMPARE(reader.attributes().value(QLatin1String("Attribute")).toString(), kept);
    QVERIFY(reader.readNextStartElement());
    QCOMPARE(reader.readElementText(), kept);
    QVERIFY(reader.readNextStartElement());
    QCOMPARE(reader.readElementText(), kept);
    QVERIFY(!reader.hasError());
}

void tst_FOLXml::unexpectedTagStopsTheReader()
{
    QByteArray xml("<Root>\n  <Wrong/>\n  <Next/>\n</Root>\n");
    QBuffer buffer(&xml);
    buffer.open(QIODevice::ReadOnly);
    FOLXmlReader reader(&buffer);
    QVERIFY(reader.readNextStartElement());
    QVERIFY(reader.readNextStartElement());
    QTest::ignoreMessage(
        QtDebugMsg, QRegularExpression(QStringLiteral(
                        "^\\[2123\\] Unexpected tag Wrong on line 2\\.  Expected tag Binder @ 2 \\d+$")));
    raiseUnexpectedTag(reader, QStringLiteral("Binder"), reader.name().toString(), 2123);
    QVERIFY(reader.hasError());
    QCOMPARE(reader.error(), QXmlStreamReader::CustomError);
    QCOMPARE(reader.errorString(), QStringLiteral("Unexpected tag Wrong on line 2.  Expected tag Binder"));
    // Once the error is raised the reader stays stopped: the sibling "Next" is never reached, so a
    // loop over elements ends by itself.
    QVERIFY(!reader.readNextStartElement());
}

void tst_FOLXml::readerKeepsItsFolderAndVersion()
{
    // The buffer is never opened, as the test touches only values kept in the reader and reads
    // nothing.
    QBuffer buffer;
    FOLXmlReader reader(&buffer);
    QCOMPARE(reader.projectFolder(), QDir());
    QVERIFY(reader.version().isEmpty());
    reader.setProjectFolder(QDir(QStringLiteral("/tmp")));
    reader.setVersion(QStringLiteral("1.0"));
    QCOMPARE(reader.projectFolder().path(), QStringLiteral("/tmp"));
    QCOMPARE(reader.version(), QStringLiteral("1.0"));
}

// None of these tests needs a window system, so a plain core application is enough. The class is
// declared in a source file, which is why its moc output has to be included below.
QTEST_GUILESS_MAIN(tst_FOLXml)
#include "tst_folxml.moc"
