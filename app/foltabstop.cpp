/*
 * Streams a tab stop as three fields, read back in the order they were written, and registers the
 * operators so that variants holding one can be streamed.
 */
#include "foltabstop.h"

#include <QMetaType>

QDataStream &operator<<(QDataStream &stream, const QTextOption::Tab &tab)
{
    // The casts fix the stored types, whatever the enum's size or qreal is in the build.
    stream << qint16(tab.type) << double(tab.position) << tab.delimiter;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, QTextOption::Tab &tab)
{
    qint16 type = 0;
    double position = 0;
    QChar delimiter;
    stream >> type >> position >> delimiter;
    tab.type = QTextOption::TabType(type);
    tab.position = position;
    tab.delimiter = delimiter;
    return stream;
}

void registerTabStopType()
{
    qRegisterMetaType<QTextOption::Tab>("QTextOption::Tab");
    qRegisterMetaTypeStreamOperators<QTextOption::Tab>("QTextOption::Tab");
}
