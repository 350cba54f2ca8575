/*
 * Sets up the reader over a device or bytes and gives parsing code one way to fail:
 * raiseUnexpectedTag words a message and passes it to raiseXmlError, which stops the reader and
 * logs the position.
 */
#include "folxmlreader.h"

#include <QCoreApplication>
#include <QDebug>

FOLXmlReader::FOLXmlReader(QIODevice *device) : QXmlStreamReader(device) {}

FOLXmlReader::FOLXmlReader(const QByteArray &data) : QXmlStreamReader(data) {}

void raiseXmlError(QXmlStreamReader &reader, const QString &message, int diagnostic)
{
    reader.raiseError(message);
    qDebug().noquote() << QStringLiteral("[%1]").arg(diagnostic) << message << "@" << reader.lineNumber()
                       << reader.columnNumber();
}

void raiseUnexpectedTag(QXmlStreamReader &reader, const QString &expected, const QString &found,
                        int diagnostic)
{
    // A free function has no tr() of its own, so the context is named.
    const QString message =
        QCoreApplication::translate("QObject", "Unexpected tag %1 on line %2.  Expected tag %3")
            .arg(found)
            .arg(reader.lineNumber())
            .arg(expected);
    raiseXmlError(reader, message, diagnostic);
}
