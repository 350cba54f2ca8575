// Length texts: a number and a unit suffix, read, written and converted.
#include "follengths.h"

#include <QTest>

class tst_Lengths : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void failedParseLeavesOutputsAlone();
    void format_data();
    void format();
    void inUnit_data();
    void inUnit();
    void roundTrip_data();
    void roundTrip();
};

void tst_Lengths::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("decimals");

    // The suffixes in and inch both come back with the inch sign as their format, so a length
    // typed either way is shown the same.
    const QString inch = QStringLiteral("%1\"");
    QTest::newRow("blanks everywhere") << " 0.5  in " << true << 1 << inch << 0.5 << 36.0 << 1;
    QTest::newRow("inch before in") << "2inch" << true << 1 << inch << 2.0 << 144.0 << 0;
    QTest::newRow("centimetres") << "1.25cm" << true << 3 << "%1cm" << 1.25 << 35.433132 << 2;
    QTest::newRow("millimetres") << "10mm" << true << 4 << "%1mm" << 10.0 << 28.3465058 << 0;
    QTest::newRow("decimetres") << "1dm" << true << 2 << "%1dm" << 1.0 << 283.465058 << 0;
    QTest::newRow("pixels count as points") << "15px" << true << 5 << "%1px" << 15.0 << 15.0 << 0;
    QTest::newRow("picas") << "3pi" << true << 6 << "%1pi" << 3.0 << 36.0 << 0;
    // Cicero and Didot point share unit 0, and the format is what tells them apart. Twelve Didot
    // points make one cicero, hence the same 12.840103 points in both rows.
    QTest::newRow("cicero") << "1cc" << true << 0 << "%1cc" << 1.0 << 12.840103 << 0;
    QTest::newRow("Didot points") << "12dd" << true << 0 << "%1dd" << 12.0 << 12.840103 << 0;
    QTest::newRow("negative") << "-2cm" << true << 3 << "%1cm" << -2.0 << -56.6930116 << 0;
    // Blanks are dropped even between digits, so this reads as 10.25, and the decimals are counted
    // after that.
    QTest::newRow("blank inside the number") << "1 0.2 5pt" << true << 7 << "%1pt" << 10.25 << 10.25 << 2;
    // In the rows that fail, the columns after ok are filler: parse returns before it looks at
    // them.
    QTest::newRow("upper-case suffix") << "12PT" << false << 0 << QString() << 0.0 << 0.0 << 0;
    QTest::newRow("bare number") << "12" << false << 0 << QString() << 0.0 << 0.0 << 0;
    QTest::newRow("suffix alone") << "pt" << false << 0 << QString() << 0.0 << 0.0 << 0;
    QTest::newRow("suffix not at the end") << "cm5" << false << 0 << QString() << 0.0 << 0.0 << 0;
    QTest::newRow("inch sign as written for display") << "0.125\"" << true << 1 << inch << 0.125 << 9.0 << 3;
    QTest::newRow("inch sign after a blank") << "2 \"" << true << 1 << inch << 2.0 << 144.0 << 0;
    QTest::newRow("two inch signs") << "2\"\"" << false << 0 << QString() << 0.0 << 0.0 << 0;
    QTest::newRow("empty") << "" << false << 0 << QString() << 0.0 << 0.0 << 0;
    // Qt's own number conversion accepts inf and nan, so a successful conversion is not enough to
    // make a length. The suffixes pt and in are there to get past the unit check.
    QTest::newRow("infinity is no length") << "infpt" << false << 0 << QString() << 0.0 << 0.0 << 0;
    QTest::newRow("not a number is no length") << "nanin" << false << 0 << QString() << 0.0 << 0.0 << 0;
}

void tst_Lengths::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, unit);
    QFETCH(QString, format);
    QFETCH(double, value);
    QFETCH(double, points);
    QFETCH(int, decimals);

    QString readFormat;
    // Zero is a valid count of decimals and a valid unit id, so both start at -1 to show when
    // nothing was written.
    int readDecimals = -1;
    qreal readValue = 0;
    qreal readPoints = 0;
    int readUnit = -1;
    QCOMPARE(parseLength(text, &readFormat, &readDecimals, &readValue, &readPoints, &readUnit), ok);
    if (!ok)
        return;
    QCOMPARE(readUnit, unit);
    QCOMPARE(readFormat, format);
    QCOMPARE(readValue, value);
    // The expected points are rounded to a few decimals, which the much tighter comparison
    // QCOMPARE makes for doubles would reject. The message prints 12 digits so that a small
    // difference can be seen.
    QVERIFY2(qAbs(readPoints - points) < 1e-6, qPrintable(QString::number(readPoints, 'g', 12)));
    QCOMPARE(readDecimals, decimals);
}

void tst_Lengths::failedParseLeavesOutputsAlone()
{
    // Every output starts with a value of its own, so a parse that writes some of them before it
    // fails is caught.
    QString format = QStringLiteral("kept");
    int decimals = 7;
    qreal value = 1.5;
    qreal points = 2.5;
    int unit = 9;
    QVERIFY(!parseLength(QStringLiteral("12 furlongs"), &format, &decimals, &value, &points, &unit));
    QCOMPARE(format, QStringLiteral("kept"));
    QCOMPARE(decimals, 7);
    QCOMPARE(value, 1.5);
    QCOMPARE(points, 2.5);
    QCOMPARE(unit, 9);
    // Callers may ask for only some of the parts.
    QVERIFY(parseLength(QStringLiteral("3pt"), nullptr, nullptr, nullptr, &points, nullptr));
    QCOMPARE(points, 3.0);
}

void tst_Lengths::format_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("centimetres") << 3 << 2.5 << "2.5cm";
    QTest::newRow("inches with the inch sign") << 1 << 0.125 << "0.125\"";
    // Unit 0 is written as dd, so a cicero has no display form of its own and its value must be
    // given in Didot points.
    QTest::newRow("Didot shares its id with the cicero") << 0 << 3.0 << "3dd";
    // One million needs seven digits where six are kept, so it turns to the exponent form.
    QTest::newRow("exponent form when shorter") << 7 << 1e6 << "1e+06pt";
    QTest::newRow("six significant digits") << 7 << 1.0 / 3.0 << "0.333333pt";
    QTest::newRow("unknown unit") << 8 << 1.0 << "";
}

void tst_Lengths::format()
{
    QFETCH(int, unit);
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(formatLength(unit, value), text);
}

void tst_Lengths::inUnit_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    // One inch is 72 points and a centimetre 28.3465058, which gives about 2.54.
    QTest::newRow("inch in centimetres") << 3 << "1in" << 72.0 / 28.3465058;
    QTest::newRow("cicero in Didot points") << 0 << "1cc" << 12.0;
    QTest::newRow("inch sign in centimetres") << 3 << "1\"" << 72.0 / 28.3465058;
    // Text that does not parse and an unknown unit both give 0, so a caller cannot tell them from
    // a length of zero.
    QTest::newRow("text that does not parse") << 3 << "1 furlong" << 0.0;
    QTest::newRow("unknown unit") << 9 << "1in" << 0.0;
}

void tst_Lengths::inUnit()
{
    QFETCH(int, unit);
    QFETCH(QString, text);
    QFETCH(double, expected);
    QVERIFY(qAbs(lengthInUnit(unit, text) - expected) < 1e-6);
}

// Every way a length is written reads back as the same length: the display
// form formatLength gives for each unit id, and text with each suffix taken
// into its unit and formatted again.
void tst_Lengths::roundTrip_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("unit");
    // The size belongs to the suffix, not to the unit id: dd and cc both read as unit 0 but differ
    // by a factor of 12.
    QTest::addColumn<double>("pointsPerUnit");

    const double cicero = 12.840103;
    QTest::newRow("point") << "pt" << 7 << 1.0;
    QTest::newRow("pixel") << "px" << 5 << 1.0;
    QTest::newRow("centimetre") << "cm" << 3 << 28.3465058;
    QTest::newRow("millimetre") << "mm" << 4 << 2.83465058;
    QTest::newRow("decimetre") << "dm" << 2 << 283.465058;
    QTest::newRow("inch") << "inch" << 1 << 72.0;
    QTest::newRow("in") << "in" << 1 << 72.0;
    QTest::newRow("inch sign") << "\"" << 1 << 72.0;
    QTest::newRow("pica") << "pi" << 6 << 12.0;
    QTest::newRow("Didot point") << "dd" << 0 << cicero / 12;
    QTest::newRow("cicero, written as Didot points") << "cc" << 0 << cicero;
}

void tst_Lengths::roundTrip()
{
    QFETCH(QString, suffix);
    QFETCH(int, unit);
    QFETCH(double, pointsPerUnit);

    // Each value fits in six significant digits, so writing it loses nothing. The last one is
    // written as 1e+07, so the parser must also take an exponent before the suffix.
    const QList<double> values{0.0, 0.125, 1.0, 2.5, 12.0, -3.75, 1234.5, 0.001, 1e7};
    for (const double value : values) {
        const QString typed = QString::number(value, 'g', 6) + suffix;
        qreal points = 0;
        int readUnit = -1;
        QVERIFY2(parseLength(typed, nullptr, nullptr, nullptr, &points, &readUnit), qPrintable(typed));
        QCOMPARE(readUnit, unit);
        // qFuzzyCompare does not work against zero, so 1 is added to both sides for the sake of
        // the 0.0 value.
        QVERIFY2(qFuzzyCompare(1 + points, 1 + value * pointsPerUnit), qPrintable(typed));

        // Into the unit of its id and back: the same length, in that id's display form.
        const QString shown = formatLength(unit, lengthInUnit(unit, typed));
        qreal shownPoints = 0;
        qreal shownValue = 0;
        int shownUnit = -1;
        QVERIFY2(parseLength(shown, nullptr, nullptr, &shownValue, &shownPoints, &shownUnit),
                 qPrintable(typed + " shown as " + shown));
        QCOMPARE(shownUnit, unit);
        // The shown text keeps six significant digits, so the allowance grows with the length, and
        // stays at 1e-6 for lengths under one point.
        QVERIFY2(qAbs(shownPoints - points) <= 1e-6 * qMax(1.0, qAbs(points)),
                 qPrintable(typed + " shown as " + shown));
        // A value as typed is shown as typed.
        if (suffix != QLatin1String("cc"))
            QCOMPARE(formatLength(unit, value), formatLength(unit, shownValue));
    }

    // The cicero is 12 Didot points.
    if (suffix == QLatin1String("cc"))
        QCOMPARE(formatLength(unit, lengthInUnit(unit, QStringLiteral("1cc"))), QStringLiteral("12dd"));
}

// Only strings and numbers are handled, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(tst_Lengths)
#include "tst_lengths.moc"
