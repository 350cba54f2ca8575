// The reader's pictures (hex data and files beside the RTF file), hyperlink
// fields, footnotes and comments, and the inline markers of another program.

#include "rtfdocumentreader.h"

#include "rtfunits.h"

#include "folregularfile.h"
#include "foltextformat.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QtDebug>
#include <QTextDocument>
#include <QUrl>

void RTFDocumentReader::handlePictureWord(RtfWord word, qint64 value, bool hasValue)
{
    RtfGroupState *state = current();
    const bool inPicture = m_picture.depth != 0;
    switch (word) {
    case RtfWord::bin:
        // Raw bytes of a binary picture; they are never text.
        if (inPicture && m_picture.collecting && m_depth == m_picture.depth && value > 0 &&
            m_picture.bytes.size() + value <= MaxEncodedPictureBytes) {
            const QByteArray bytes = m_input.read(int(value));
            m_picture.bytes.append(bytes);
            if (bytes.size() < value)
                m_picture.broken = true;
        } else {
            if (inPicture)
                m_picture.broken = true;
            m_input.skip(value);
        }
        break;
    case RtfWord::wmetafile:
    case RtfWord::pngblip:
    case RtfWord::jpegblip:
    case RtfWord::otherBlip:
        state->destination = RtfDestination::Picture;
        if (!inPicture || m_depth != m_picture.depth)
            break;
        // Our own writer puts PNG data after \wmetafile; the metafiles of
        // other programs do not decode and are left out.
        m_picture.format = word == RtfWord::jpegblip    ? QByteArray("JPG")
                           : word == RtfWord::otherBlip ? QByteArray()
                                                        : QByteArray("PNG");
        m_picture.collecting = !m_picture.format.isEmpty();
        m_picture.bytes.clear();
        m_picture.hexAccumulator = 0;
        m_picture.hexNibbles = 0;
        break;
    case RtfWord::picwgoal:
        if (inPicture && hasValue && value > 0 && value <= RtfMaxTwips)
            m_picture.goalWidth = value;
        break;
    case RtfWord::pichgoal:
        if (inPicture && hasValue && value > 0 && value <= RtfMaxTwips)
            m_picture.goalHeight = value;
        break;
    case RtfWord::picscalex:
        if (inPicture && hasValue && value > 0 && value <= 100000)
            m_picture.scaleX = value;
        break;
    case RtfWord::picscaley:
        if (inPicture && hasValue && value > 0 && value <= 100000)
            m_picture.scaleY = value;
        break;
    case RtfWord::posxl:
    case RtfWord::posxr:
    case RtfWord::posxc:
        state->blockFormat.setAlignment(word == RtfWord::posxl   ? Qt::AlignLeft
                                        : word == RtfWord::posxr ? Qt::AlignRight
                                                                 : Qt::AlignCenter);
        state->blockFormatSet = true;
        break;
    case RtfWord::NeXTGraphic:
        readNeXTGraphic();
        break;
    default:
        break;
    }
}

// Hex digits in the picture group itself are its data; blanks and line
// breaks between them count for nothing. Anything else breaks the picture.
bool RTFDocumentReader::takePictureByte(int byte)
{
    if (!m_picture.collecting || m_depth != m_picture.depth)
        return false;
    if (byte == ' ' || byte == '\t')
        return true;
    int nibble = -1;
    if (byte >= '0' && byte <= '9')
        nibble = byte - '0';
    else if (byte >= 'a' && byte <= 'f')
        nibble = byte - 'a' + 10;
    else if (byte >= 'A' && byte <= 'F')
        nibble = byte - 'A' + 10;
    if (nibble < 0 || m_picture.bytes.size() >= MaxEncodedPictureBytes) {
        m_picture.broken = true;
        m_picture.collecting = false;
        m_picture.bytes.clear();
        return true;
    }
    m_picture.hexAccumulator = (m_picture.hexAccumulator << 4) | nibble;
    if (++m_picture.hexNibbles == 2) {
        m_picture.bytes.append(char(m_picture.hexAccumulator));
        m_picture.hexNibbles = 0;
        m_picture.hexAccumulator = 0;
    }
    return true;
}

// A picture from a file of unknown origin. Its claimed size is checked
// before anything decodes it: a few bytes can claim a picture that would not
// fit in memory, and that would take minutes to save again.
QImage RTFDocumentReader::decodePicture(QIODevice *device, const QByteArray &format, qint64 encodedBytes,
                                        bool *refused)
{
    QImageReader reader(device, format);
    // The bytes say best what they are; the format named is the fallback.
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QImage();
    const QImage::Format decoded = reader.imageFormat();
    const int bits = decoded == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(decoded).bitsPerPixel();
    const qint64 bytes = qint64(size.width()) * size.height() * qMax(bits, 1) / 8;
    if (bytes > PictureAllowance + PictureRatio * encodedBytes) {
        qWarning("picture dropped: %dx%d pixels from %lld bytes", size.width(), size.height(), encodedBytes);
        *refused = true;
        return QImage();
    }
    if (bytes > m_pictureBytesLeft) {
        qWarning("picture dropped: the pictures of the document take more than %lld MB",
                 m_pictureLimit >> 20);
        *refused = true;
        return QImage();
    }
    QImage image = reader.read();
    if (!image.isNull())
        m_pictureBytesLeft -= image.sizeInBytes();
    return image;
}

QImage RTFDocumentReader::decodePicture(const QByteArray &bytes)
{
    bool refused = false;
    for (const QByteArray &format :
         {m_picture.format, QByteArray("BMP"), QByteArray("JPG"), QByteArray("GIF")}) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QImage image = decodePicture(&buffer, format, bytes.size(), &refused);
        if (!image.isNull() || refused)
            return image;
    }
    return QImage();
}

// The picture group has ended: its picture goes in at the size the file
// gives it, when that is not its own size in pixels.
void RTFDocumentReader::finishPicture()
{
    PictureState picture = std::move(m_picture);
    m_picture = PictureState();
    if (picture.broken || picture.bytes.isEmpty() || picture.format.isEmpty())
        return;
    m_picture.format = picture.format;
    const QImage image = decodePicture(picture.bytes);
    m_picture.format.clear();
    if (image.isNull())
        return;
    double width = picture.goalWidth * picture.scaleX / 100.0 / 20.0;
    double height = picture.goalHeight * picture.scaleY / 100.0 / 20.0;
    if (width <= 0 && height > 0)
        width = height * image.width() / image.height();
    if (height <= 0 && width > 0)
        height = width * image.height() / image.width();
    QSizeF size;
    if (width > 0 && height > 0 &&
        (qAbs(width - image.width()) >= 0.5 || qAbs(height - image.height()) >= 0.5))
        size = QSizeF(width, height);
    insertImage(image, size);
}

void RTFDocumentReader::insertImage(const QImage &image, const QSizeF &size)
{
    if (m_shape.depth != 0)
        m_shape.pictureRead = true;
    const QUrl name(QStringLiteral("rtf-picture-%1").arg(++m_pictureCount));
    m_document->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    if (size.isValid()) {
        format.setWidth(size.width());
        format.setHeight(size.height());
    }
    enterPendingCell();
    if (m_tables->isOpen()) {
        // A picture group after the document's own group has no group
        // around it once it ends.
        RtfGroupState *state = current();
        const QTextBlockFormat blockFormat = state ? state->blockFormat : QTextBlockFormat();
        if (m_tables->insertImage(format, blockFormat, state && state->blockFormatSet)) {
            if (state)
                state->blockFormatSet = false;
            return;
        }
        m_cursor.movePosition(QTextCursor::End);
        m_lastBlockFormatKnown = false;
    }
    // A paragraph that holds only a picture keeps its alignment as text does.
    if (RtfGroupState *state = current()) {
        if (!m_lastBlockFormatKnown || m_lastBlockFormat != state->blockFormat) {
            setBlockFormat(state->blockFormat);
            m_lastBlockFormat = state->blockFormat;
            m_lastBlockFormatKnown = true;
        }
    }
    m_cursor.insertImage(format);
}

// A picture kept as a file beside the RTF file: the name runs up to the next
// control word or brace and ends with a blank. Only a plain file name in the RTF
// file's own folder is taken, never a path that leads elsewhere.
void RTFDocumentReader::readNeXTGraphic()
{
    QByteArray bytes;
    for (;;) {
        const int c = m_input.next();
        if (c < 0)
            break;
        // A brace ends the name too, so that a damaged name cannot take the
        // group structure with it.
        if (c == '\\' || c == '{' || c == '}') {
            m_input.stepBack(1);
            break;
        }
        if (bytes.size() < MaxFileNameBytes)
            bytes.append(char(c));
    }
    auto *file = qobject_cast<QFile *>(m_device);
    if (!file || bytes.isEmpty())
        return;
    // The blank that ends the name is no part of it; a brace may end it too.
    if (bytes.endsWith(' '))
        bytes.chop(1);
    const QString name = QString::fromUtf8(bytes);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return;
    FOLRegularFile picture(QFileInfo(file->fileName()).absolutePath() + QLatin1Char('/') + name);
    if (!picture.open(QIODevice::ReadOnly))
        return;
    bool refused = false;
    const QImage image = decodePicture(&picture, QByteArray(), picture.size(), &refused);
    if (image.isNull())
        return;
    // The text before the word goes first.
    if (!m_pendingText.isEmpty())
        flushText();
    insertImage(image);
}

void RTFDocumentReader::handleFieldWord(RtfWord word)
{
    switch (word) {
    case RtfWord::field:
        m_fieldDepth = m_depth;
        break;
    case RtfWord::fldinst:
        m_fieldStage = 1;
        break;
    case RtfWord::fldrslt:
        // The result is what the field shows, whatever its instruction.
        m_fieldStage = 2;
        break;
    default:
        break;
    }
}

// Markers that another program writes into plain text after an escaped
// backslash. The byte counts are those of that program's syntax.
bool RTFDocumentReader::readMarker()
{
    RtfGroupState *state = current();
    const QByteArray head = m_input.read(5);
    if (head == "Foli_") {
        const QByteArray code = m_input.read(2);
        if (code == "an" || code == "fn") {
            m_input.read(code == "an" ? 4 : 1);
            state->destination = RtfDestination::Text;
            m_pendingText.clear();
            flushText();
            state->charFormat.setProperty(code == "an" ? AnnotationProperty : FootnoteProperty, true);
        } else {
            qWarning("unknown command : %s", code.constData());
        }
        return true;
    }
    if (head == "end_F") {
        m_input.read(4);
        const QByteArray code = m_input.read(2);
        state->charFormat.clearForeground();
        if (code == "an") {
            state->charFormat.setProperty(AnnotationProperty, false);
            m_pendingText.clear();
            m_input.read(5);
        } else if (code == "fn") {
            state->charFormat.setProperty(FootnoteProperty, false);
            m_pendingText.clear();
            m_input.read(2);
        }
        return true;
    }
    if (head == "color") {
        // Three channels, each a decimal number after seven bytes, and five
        // bytes after them. Text such as "\\color{red}" of another program
        // has no numbers there and stays text. The colour-table state decides
        // the colour of text, so the marker's own colour is not used.
        const QByteArray rest = m_input.read(42);
        bool marker = rest.size() == 42;
        for (int channel = 0; marker && channel < 3; ++channel)
            rest.mid(channel * 12 + 7, 5).toDouble(&marker);
        if (marker)
            return true;
        m_input.stepBack(head.size() + rest.size());
        return false;
    }
    if (head == "text=") {
        m_pendingText.clear();
        return true;
    }
    // Not a marker: the bytes are text again. Step back over exactly what
    // was read, which is less than five bytes at the end of the input.
    m_input.stepBack(head.size());
    return false;
}

// \footnote and \annotation make their group a note; \chftn and \chatn
// are the marks that a program draws for a note, not text.
void RTFDocumentReader::handleNoteWord(RtfWord word)
{
    RtfGroupState *state = current();
    switch (word) {
    case RtfWord::annotation:
    case RtfWord::footnote:
        state->note = word == RtfWord::annotation ? RtfNote::Annotation : RtfNote::Footnote;
        if (m_note.depth == 0) {
            m_note = NoteState();
            m_note.depth = m_depth;
            m_note.blockFormat = state->blockFormat;
            m_note.blockFormatSet = state->blockFormatSet;
        }
        break;
    case RtfWord::chftn:
    case RtfWord::chatn:
        if (state->note != RtfNote::None && !m_note.hasText)
            m_note.afterMark = true;
        break;
    default:
        break;
    }
}

// The pending text as text of the note: the blanks that part a note's mark
// from its text go, and a paragraph mark between its texts becomes a line
// break. False when nothing is left.
bool RTFDocumentReader::takeNoteText()
{
    if (m_note.afterMark && !m_note.hasText) {
        int blanks = 0;
        while (blanks < m_pendingText.size() && (m_pendingText.at(blanks) == QLatin1Char(' ') ||
                                                 m_pendingText.at(blanks) == QLatin1Char('\t')))
            ++blanks;
        m_pendingText.remove(0, blanks);
        if (m_pendingText.isEmpty())
            return false;
    }
    if (m_note.breakPending && m_note.hasText)
        m_pendingText.prepend(QChar(QChar::LineSeparator));
    m_note.breakPending = false;
    m_note.hasText = true;
    m_note.afterMark = false;
    return true;
}
