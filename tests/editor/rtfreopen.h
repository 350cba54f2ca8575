#ifndef RTFREOPEN_H
#define RTFREOPEN_H

#include "foltextdocument.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"

#include <QBuffer>

#include <memory>

// The document as a save to RTF and a reopening give it back; null when either
// step failed.
inline std::unique_ptr<FOLTextDocument> reopenedAsRtf(QTextDocument *document)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!RTFDocumentWriter(&buffer).write(document))
        return nullptr;
    buffer.close();
    auto copy = std::make_unique<FOLTextDocument>();
    if (!RTFDocumentReader(&buffer).read(copy.get()))
        return nullptr;
    return copy;
}

#endif // RTFREOPEN_H
