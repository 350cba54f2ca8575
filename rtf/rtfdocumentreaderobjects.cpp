// The reader's pictures (hex data and files beside the RTF file), hyperlink
// fields, footnotes and comments, and the inline markers of another program.

#include "rtfdocumentreader.h"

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
    Q_UNUSED(hasValue)
    RtfGroupState *state = current();
    switch (word) {
    case RtfWord::bin:
        // Raw bytes of a binary picture; they are never text.
        m_input.skip(value);
        break;
    case RtfWord::wmetafile:
        // Our own writer puts PNG data after this word.
        m_pictureFormat = QStringLiteral("PNG");
        state->destination = RtfDestination::Picture;
        m_mode = RtfReaderMode::HexPicture;
        // What a broken picture left behind must not spoil this one.
        m_pictureBytes.clear();
        m_hexNibbles = 0;
        m_hexAccumulator = 0;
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
         {m_pictureFormat.toLatin1(), QByteArray("BMP"), QByteArray("JPG"), QByteArray("GIF")}) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QImage image = decodePicture(&buffer, format, bytes.size(), &refused);
        if (!image.isNull() || refused)
            return image;
    }
    return QImage();
}

void RTFDocumentReader::insertPicture()
{
    const QImage image = decodePicture(m_pictureBytes);
    if (!image.isNull())
        insertImage(image);
    m_mode = RtfReaderMode::Normal;
    m_pictureBytes.clear();
    m_hexNibbles = 0;
    m_hexAccumulator = 0;
}

void RTFDocumentReader::insertImage(const QImage &image)
{
    const QUrl name(QStringLiteral("rtf-picture-%1").arg(++m_pictureCount));
    m_document->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    if (m_tables->isOpen()) {
        RtfGroupState *state = current();
        if (m_tables->insertImage(format, state->blockFormat, state->blockFormatSet)) {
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
// control word and ends with a blank. Only a plain file name in the RTF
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
    m_mode = RtfReaderMode::Normal;
    auto *file = qobject_cast<QFile *>(m_device);
    if (!file || bytes.isEmpty())
        return;
    bytes.chop(1);
    const QString name = QString::fromUtf8(bytes);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return;
    QFile picture(QFileInfo(file->fileName()).absolutePath() + QLatin1Char('/') + name);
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
