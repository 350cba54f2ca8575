#ifndef RTFBYTEINPUT_H
#define RTFBYTEINPUT_H

#include <QByteArray>
#include <QLatin1String>

class QIODevice;

// The bytes of a device for the RTF reader, read in large pieces. A
// look-ahead may step back over the last few bytes it read. The reader sees
// the same bytes however the device splits them, and needs no device that
// can seek.
class RtfByteInput
{
public:
    // How far a look-ahead may step back.
    static constexpr int KeptBytes = 64;

    explicit RtfByteInput(QIODevice *device = nullptr) : m_device(device) {}

    // The next byte, or -1 at the end.
    int next();
    void stepBack(int count);
    // Up to count bytes; fewer at the end.
    QByteArray read(int count);
    // Passes over count bytes, or to the end.
    void skip(qint64 count);
    // The device reported an error: the input ended there, not at the end
    // of its bytes.
    bool failed() const { return m_failed; }

    // The byte just read and the bytes after it that are plain text (printable
    // ASCII other than backslash and braces), as far as they have arrived; the
    // input stands after them. Plain text comes in long runs, and this takes
    // a run at once.
    QLatin1String plainRun();

private:
    bool fill();

    QIODevice *m_device;
    QByteArray m_buffer;
    int m_position = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

#endif // RTFBYTEINPUT_H
