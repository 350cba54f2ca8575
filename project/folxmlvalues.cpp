#include "folxmlvalues.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QtMath>

#include <limits>

namespace {

const QString spacePattern = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString fileNamePattern = QStringLiteral("yyyy-MM-dd-hh-mm-ss");
const int patternLength = 19;

// Local date-times reach UTC through the system's time zone functions, which
// look at the zone's file on every call: the dates of a large project file
// took most of the time to write it. The offset from UTC holds for a whole
// hour of local time, so it is taken once an hour and kept for a moment (the
// zone may change meanwhile). Hours next to a change of the clocks are left
// to the toolkit: one that comes twice needs the date-time's own knowledge
// of which it is.
QDateTime toUtc(const QDateTime &dateTime)
{
    if (dateTime.timeSpec() != Qt::LocalTime)
        return dateTime.toUTC();
    constexpr int NoSingleOffset = std::numeric_limits<int>::min();
    thread_local QHash<qint64, int> offsets;
    thread_local QElapsedTimer age;
    if (!age.isValid() || age.elapsed() > 1000 || offsets.size() > 100000) {
        offsets.clear();
        age.start();
    }
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    const qint64 hour = date.toJulianDay() * 24 + time.hour();
    auto found = offsets.constFind(hour);
    if (found == offsets.constEnd()) {
        const QDateTime first(date, QTime(time.hour(), 0), Qt::LocalTime);
        const QDateTime last(date, QTime(time.hour(), 59, 59, 999), Qt::LocalTime);
        const QDateTime around[] = {first.addSecs(-3600), first, last, last.addSecs(3600)};
        int offset = first.offsetFromUtc();
        for (const QDateTime &moment : around) {
            if (!moment.isValid() || moment.offsetFromUtc() != offset)
                offset = NoSingleOffset;
        }
        found = offsets.insert(hour, offset);
    }
    if (*found == NoSingleOffset)
        return dateTime.toUTC();
    return QDateTime(date, time, Qt::UTC).addSecs(-*found);
}

void appendDigits(QString &text, int value, int digits)
{
    for (int divisor = digits == 4 ? 1000 : 10; divisor > 0; divisor /= 10)
        text.append(QLatin1Char(char('0' + value / divisor % 10)));
}

QDateTime dateTimeParseFailure(const QString &text, bool fileNameForm)
{
    qWarning().noquote() << QStringLiteral("Failed to parse date time(was file name=%1):%2")
                                .arg(fileNameForm ? QStringLiteral("true") : QStringLiteral("false"), text);
    return QDateTime();
}

} // namespace

QString formatDateTime(const QDateTime &dateTime, bool fileNameForm)
{
    if (dateTime.isNull())
        return QString();
    const QDateTime utc = toUtc(dateTime);
    const QDate date = utc.date();
    const QTime time = utc.time();
    if (date.year() >= 0 && date.year() <= 9999) {
        // By hand: the pattern is fixed, and the locale's general formatter
        // costs more than everything else a project file writes of an item.
        const char dateSeparator = '-';
        const char middleSeparator = fileNameForm ? '-' : ' ';
        const char timeSeparator = fileNameForm ? '-' : ':';
        QString text;
        text.reserve(patternLength + 6);
        appendDigits(text, date.year(), 4);
        text.append(QLatin1Char(dateSeparator));
        appendDigits(text, date.month(), 2);
        text.append(QLatin1Char(dateSeparator));
        appendDigits(text, date.day(), 2);
        text.append(QLatin1Char(middleSeparator));
        appendDigits(text, time.hour(), 2);
        text.append(QLatin1Char(timeSeparator));
        appendDigits(text, time.minute(), 2);
        text.append(QLatin1Char(timeSeparator));
        appendDigits(text, time.second(), 2);
        text.append(fileNameForm ? QLatin1String("+0000") : QLatin1String(" +0000"));
        return text;
    }
    // The C locale keeps the digits ASCII whatever the user's language.
    if (fileNameForm)
        return QLocale::c().toString(utc, fileNamePattern) + QStringLiteral("+0000");
    return QLocale::c().toString(utc, spacePattern) + QStringLiteral(" +0000");
}

QDateTime parseDateTime(const QString &text, bool fileNameForm)
{
    // The space form has one separator before the offset, which is not examined.
    const int expectedLength = fileNameForm ? patternLength + 5 : patternLength + 6;
    if (text.length() != expectedLength)
        return dateTimeParseFailure(text, fileNameForm);

    // Opening a project parses two dates an item, mostly equal ones.
    static thread_local QString lastText;
    static thread_local bool lastFileNameForm = false;
    static thread_local QDateTime lastResult;
    if (text == lastText && fileNameForm == lastFileNameForm)
        return lastResult;

    const QString offset = text.right(5);
    bool hoursOk = false;
    bool minutesOk = false;
    const int hours = offset.mid(1, 2).toInt(&hoursOk);
    const int minutes = offset.mid(3, 2).toInt(&minutesOk);
    if (!hoursOk || !minutesOk)
        return dateTimeParseFailure(text, fileNameForm);

    // Parsed by hand: the pattern is fixed, and Qt's general parser converts
    // through the time zone database several times a date.
    const QChar *c = text.constData();
    const auto number = [c](int from, int digits, bool *ok) {
        int value = 0;
        for (int i = from; i < from + digits; ++i) {
            const ushort d = c[i].unicode();
            if (d < '0' || d > '9')
                *ok = false;
            value = value * 10 + (d - '0');
        }
        return value;
    };
    const char dateSeparator = '-';
    const char timeSeparator = fileNameForm ? '-' : ':';
    const char middleSeparator = fileNameForm ? '-' : ' ';
    bool ok = c[4] == QLatin1Char(dateSeparator) && c[7] == QLatin1Char(dateSeparator) &&
              c[10] == QLatin1Char(middleSeparator) && c[13] == QLatin1Char(timeSeparator) &&
              c[16] == QLatin1Char(timeSeparator);
    const QDate date(number(0, 4, &ok), number(5, 2, &ok), number(8, 2, &ok));
    const QTime time(number(11, 2, &ok), number(14, 2, &ok), number(17, 2, &ok));
    QDateTime dateTime;
    if (ok && date.isValid() && time.isValid()) {
        dateTime = QDateTime(date, time, Qt::UTC);
        const qint64 offsetSeconds = (hours * 60 + minutes) * 60;
        if (offset.at(0) == QLatin1Char('+'))
            dateTime = dateTime.addSecs(-offsetSeconds);
        else if (offset.at(0) == QLatin1Char('-'))
            dateTime = dateTime.addSecs(offsetSeconds);
        dateTime = dateTime.toLocalTime();
    }
    lastText = text;
    lastFileNameForm = fileNameForm;
    lastResult = dateTime;
    return dateTime;
}

QString colorToText(const QColor &color)
{
    // An invalid colour is stored as black, as it always was.
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(0, 0, 0);
    return QStringLiteral("%1 %2 %3")
        .arg(QString::number(rgb.redF(), 'f', 6), QString::number(rgb.greenF(), 'f', 6),
             QString::number(rgb.blueF(), 'f', 6));
}

QColor textToColor(const QString &text)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    const QStringList parts = text.split(whiteSpace, Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return QColor();
    qreal components[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const double value = parts.at(i).toDouble(&ok);
        if (!ok || qIsNaN(value))
            return QColor();
        components[i] = qBound(0.0, value, 1.0);
    }
    return QColor::fromRgbF(components[0], components[1], components[2]);
}

QString boolToText(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

bool textToBool(const QString &text)
{
    return text == QLatin1String("Yes");
}

int textToInt(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? value : fallback;
}

QString realToText(double value)
{
    return QString::number(value, 'g', 6);
}

double textToReal(const QString &text, double fallback)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && qIsFinite(value) ? value : fallback;
}

QString bytesToText(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QByteArray textToBytes(const QString &text)
{
    return QByteArray::fromHex(text.toLatin1());
}
