/*
 * Bytes move from the device into m_buffer in chunks, and m_position marks the next one to hand
 * out. next() refills a used-up buffer, while stepBack() and plainRun() stay within what is
 * buffered. The first end or error sets m_atEnd, after which the device is not read again.
 */
#include "rtfbyteinput.h"

#include <QIODevice>

namespace {

const int ChunkSize = 64 * 1024;

bool isPlain(uchar c)
{
    return c >= 0x20 && c < 0x7f && c != '\\' && c != '{' && c != '}';
}

} // namespace

int RtfByteInput::next()
{
    if (m_position >= m_buffer.size() && !fill())
        return -1;
    return uchar(m_buffer.at(m_position++));
}

void RtfByteInput::stepBack(int count)
{
    m_position = qMax(0, m_position - count);
}

QByteArray RtfByteInput::read(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const int c = next();
        if (c < 0)
            break;
        bytes.append(char(c));
    }
    return bytes;
}

void RtfByteInput::skip(qint64 count)
{
    if (count <= 0)
        return;
    const qint64 inBuffer = qMin<qint64>(count, m_buffer.size() - m_position);
    m_position += int(inBuffer);
    count -= inBuffer;
    if (count <= 0 || m_atEnd)
        return;
    // A device may hand out its bytes in short pieces: skip until the count
    // is reached or the device has nothing more.
    while (count > 0) {
        const qint64 skipped = m_device->skip(count);
        if (skipped <= 0) {
            m_failed = skipped < 0;
            m_atEnd = true;
            break;
        }
        count -= skipped;
    }
    // The device now stands past the old buffer, so a look-ahead cannot step back across this
    // skip.
    m_buffer.clear();
    m_position = 0;
}

QLatin1String RtfByteInput::plainRun()
{
    // Needs a byte just returned by next(), since the run starts one before m_position. The result
    // points into m_buffer, so use it before the next refill or skip.
    const char *data = m_buffer.constData();
    const int start = m_position - 1;
    int end = m_position;
    const int size = m_buffer.size();
    while (end < size && isPlain(uchar(data[end])))
        ++end;
    m_position = end;
    return QLatin1String(data + start, end - start);
}

bool RtfByteInput::fill()
{
    if (m_atEnd || !m_device)
        return false;
    QByteArray chunk(ChunkSize, Qt::Uninitialized);
    const qint64 read = m_device->read(chunk.data(), ChunkSize);
    if (read <= 0) {
        // A device that fails says so with -1; the end of its bytes gives 0.
        m_failed = read < 0;
        m_atEnd = true;
        return false;
    }
    chunk.truncate(int(read));
    // After a full 65536-byte chunk the last 64 bytes move to the front and reading resumes at
    // index 64.
    const int kept = qMin(KeptBytes, m_buffer.size());
    m_buffer = m_buffer.right(kept) + chunk;
    m_position = kept;
    return true;
}
