// Fuzzing entries for the RTF reader and writer.

#include "fuzzapplication.h"
#include "fuzzentries.h"

#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"

#include <QBuffer>
#include <QTextDocument>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A sequential device that gives at most a few bytes per read, as a pipe or
// a slow network file would.
class ShortReadDevice : public QIODevice
{
public:
    // The piece must be at least 1; with 0 each read would give nothing, as at the end of the
    // data.
    ShortReadDevice(const QByteArray &data, int piece) : m_data(data), m_piece(piece) {}
    bool isSequential() const override { return true; }
    // The base class adds the bytes QIODevice has already taken into its own buffer but not yet
    // handed out.
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    // Gives the least of what is asked for, the piece and what is left. With 10 bytes and a piece
    // of 4, large reads return 4, 4, 2 and then 0; m_pos never passes the end.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = qMin<qint64>(qMin<qint64>(maxSize, m_piece), m_data.size() - m_pos);
        if (n > 0)
            memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    int m_piece;
    qint64 m_pos = 0;
};

struct ReadResult
{
    bool ok = false;
    RTFDocumentReader::Result code = RTFDocumentReader::Ok;
};

// Shared by both kinds of device, so that their results can be compared. Neither caller opens the
// device first.
ReadResult readFrom(QIODevice *device, QTextDocument *document)
{
    RTFDocumentReader reader(device);
    ReadResult result;
    result.ok = reader.read(document);
    result.code = reader.result();
    return result;
}

// QBuffer needs an array it may change, hence the local copy, which also outlives the reading.
ReadResult readBytes(const QByteArray &bytes, QTextDocument *document)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    return readFrom(&buffer, document);
}

[[noreturn]] void fail(const char *what)
{
    fprintf(stderr, "%s\n", what);
    abort();
}

} // namespace

int fuzzRtfBuffer(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    QTextDocument document;
    readBytes(fuzzBytes(data, size), &document);
    return 0;
}

// The first byte sets the piece, the rest is the RTF: a byte of 0 gives reads of 1 byte, 255 gives
// 256. An input without that byte is skipped.
int fuzzRtfShortReads(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    if (size < 1)
        return 0;
    const int piece = 1 + data[0];
    const QByteArray rtf = fuzzBytes(data + 1, size - 1);

    QTextDocument fromBuffer;
    const ReadResult expected = readBytes(rtf, &fromBuffer);
    ShortReadDevice device(rtf, piece);
    QTextDocument document;
    const ReadResult actual = readFrom(&device, &document);
    // Inputs that fail to read are compared too: both devices must fail with the same code and
    // leave the same document behind.
    if (actual.ok != expected.ok || actual.code != expected.code)
        fail("a device with short reads gave another result than a buffer");
    if (document.toHtml() != fromBuffer.toHtml())
        fail("a device with short reads gave another document than a buffer");
    return 0;
}

// Only input that reads without failure goes on; from there on, each failure to write or read
// again aborts.
int fuzzRtfRoundTrip(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    QTextDocument opened;
    if (!readBytes(fuzzBytes(data, size), &opened).ok)
        return 0;

    QByteArray saved;
    {
        // The inner block ends the writer and its buffer before the saved bytes are read.
        QBuffer buffer(&saved);
        RTFDocumentWriter writer(&buffer);
        if (!writer.write(&opened))
            fail("a document that was read could not be written");
    }
    QTextDocument again;
    if (!readBytes(saved, &again).ok)
        fail("a saved document does not read again");
    // Only the plain text has to survive; a difference in formatting is not noticed here.
    if (again.toPlainText() != opened.toPlainText())
        fail("a saved document reads with other text");
    return 0;
}
