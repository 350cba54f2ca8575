// The RTF writer's pictures, as PNG data in the text.

#include "rtfdocumentwriter.h"

#include "rtfescaping.h"
#include "rtfunits.h"

#include "foltextdocument.h"
#include "foltextformat.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QTextDocument>

void RTFDocumentWriter::writeImage(const QTextImageFormat &format, const QTextBlock &block)
{
    const QImage image = FOLTextDocument::pictureResource(m_document, format.name());
    const int w = image.isNull() ? 0 : image.width();
    const int h = image.isNull() ? 0 : image.height();
    const QSize goal = pictureGoal(format, w, h);
    const qint64 goalWidth = goal.width();
    const qint64 goalHeight = goal.height();

    writeControlWord("\\absw", goalWidth);
    writeControlWord("\\absh-", goalHeight);
    put("\\nowrap\\pvpara\\posyt\\phcol");
    // A paragraph without an alignment of its own gets no position word: the
    // reader would give it one, and the next save would differ.
    const QTextBlockFormat blockFormat = block.blockFormat();
    if (blockFormat.hasProperty(QTextFormat::BlockAlignment)) {
        const int alignment = blockFormat.intProperty(QTextFormat::BlockAlignment);
        if (alignment == Qt::AlignCenter)
            put("\\posxc");
        else if (alignment == Qt::AlignRight)
            put("\\posxr");
        else
            put("\\posxl");
    }
    put("{\\*\\shppict{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0");
    writeControlWord("\\picw", w);
    writeControlWord("\\pich", h);
    writeControlWord("\\picwgoal", goalWidth);
    writeControlWord("\\pichgoal", goalHeight);
    put("\\wmetafile\n");

    if (!image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        writer.write(image);
        m_buffer.reserve(m_buffer.size() + png.size() * 2 + png.size() / 64 + 8);
        for (int i = 0; i < png.size(); ++i) {
            appendHexByte(m_buffer, uchar(png.at(i)));
            if (i % 64 == 63)
                m_buffer.append('\n');
        }
    }
    put("}}");
    if (m_buffer.size() >= FlushThreshold)
        flushBuffer();
}

// The size it is shown at, in twips: its own size in pixels as points,
// unless the document gives it another.
QSize RTFDocumentWriter::pictureGoal(const QTextImageFormat &format, int w, int h) const
{
    qreal shownWidth = w;
    qreal shownHeight = h;
    if (format.hasProperty(QTextFormat::ImageWidth) && format.width() > 0) {
        shownWidth = format.width();
        shownHeight = w > 0 ? shownWidth * h / w : 0;
    }
    if (format.hasProperty(QTextFormat::ImageHeight) && format.height() > 0) {
        shownHeight = format.height();
        if (!format.hasProperty(QTextFormat::ImageWidth))
            shownWidth = h > 0 ? shownHeight * w / h : 0;
    }
    return QSize(int(qBound<qint64>(0, qRound64(shownWidth * 20), INT_MAX)),
                 int(qBound<qint64>(0, qRound64(shownHeight * 20), INT_MAX)));
}
