#ifndef RTFTESTWRITING_H
#define RTFTESTWRITING_H

#include "rtfdocumentwriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QTextDocument>

// The RTF that the writer makes of a document; empty when the write fails.
inline QByteArray writeRtf(QTextDocument *document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    RTFDocumentWriter writer(&buffer);
    if (!writer.write(document))
        return QByteArray();
    return bytes;
}

#endif // RTFTESTWRITING_H
