#include "folxmlvalues.h"

#include <QDebug>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QtMath>

namespace {

const QString spacePattern = QStringLiteral("yyyy-MM-dd hh:mm:ss");
const QString fileNamePattern = QStringLiteral("yyyy-MM-dd-hh-mm-ss");
const int patternLength = 19;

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
    // The C locale keeps the digits ASCII whatever the user's language.
    const QDateTime utc = dateTime.toUTC();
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
