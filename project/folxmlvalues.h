#ifndef FOLXMLVALUES_H
#define FOLXMLVALUES_H

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>

// The text forms of values in the project's XML files. Readers are lenient:
// a value that does not parse gives the fallback and reading goes on.

// UTC as "yyyy-MM-dd hh:mm:ss +0000", or "yyyy-MM-dd-hh-mm-ss+0000" for use in
// file names. A null date gives an empty text.
QString formatDateTime(const QDateTime &dateTime, bool fileNameForm = false);
// Accepts any "+hhmm" or "-hhmm" offset and returns local time; null when the
// text is not in the form (with a warning) or names no valid date.
QDateTime parseDateTime(const QString &text, bool fileNameForm = false);

// "r g b" as fractions with six decimals; alpha is not kept.
QString colorToText(const QColor &color);
// Invalid unless the text holds exactly three numbers; each is clamped to 0..1.
QColor textToColor(const QString &text);

// Only the exact text "Yes" reads as true.
QString boolToText(bool value);
bool textToBool(const QString &text);

int textToInt(const QString &text, int fallback = 0);

// At most six significant digits: 1.5, 72, 56.6929.
QString realToText(double value);
double textToReal(const QString &text, double fallback = 0.0);

// Lowercase hexadecimal, two digits a byte; reading takes either case and skips
// any other character.
QString bytesToText(const QByteArray &bytes);
QByteArray textToBytes(const QString &text);

#endif // FOLXMLVALUES_H
