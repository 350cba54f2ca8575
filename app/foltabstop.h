#ifndef FOLTABSTOP_H
#define FOLTABSTOP_H

#include <QDataStream>
#include <QTextOption>

// Tab stops in a data stream: type (qint16), position (double), delimiter
// (QChar), twelve bytes. A block format keeps its tab stops as variants, so
// without these operators it cannot be stored in the settings or on the clipboard.
QDataStream &operator<<(QDataStream &stream, const QTextOption::Tab &tab);
QDataStream &operator>>(QDataStream &stream, QTextOption::Tab &tab);

// Registers the meta type "QTextOption::Tab" with the operators above. Must
// run before a text format is stored or read.
void registerTabStopType();

#endif // FOLTABSTOP_H
