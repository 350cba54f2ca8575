/*
 * Passes reads, writes and seeks on to the inner device and remembers why the first failing call
 * failed. Each call that can fail clears errno first, so that no stale value is taken for its
 * reason, and hands the new value to keepFailure(). The caller still gets the failed result
 * itself.
 */
#include "folzipwritedevice.h"

#include <QCoreApplication>
#include <QFileDevice>

#include <cerrno>

FOLZipWriteDevice::FOLZipWriteDevice(QIODevice *inner, QObject *parent) : QIODevice(parent), m_inner(inner) {}

bool FOLZipWriteDevice::open(OpenMode mode)
{
    if (!m_inner || !m_inner->isOpen())
        return false;
    // Only the access mode and Append are taken over; flags such as Text or Truncate are dropped.
    if (!QIODevice::open((mode & (ReadWrite | Append)) | Unbuffered))
        return false;
    // Archives are written from where the inner device stands.
    if (!m_inner->isSequential() && m_inner->pos() != 0 && !QIODevice::seek(m_inner->pos())) {
        close();
        return false;
    }
    return true;
}

bool FOLZipWriteDevice::isSequential() const
{
    return m_inner->isSequential();
}

qint64 FOLZipWriteDevice::size() const
{
    return m_inner->size();
}

bool FOLZipWriteDevice::seek(qint64 pos)
{
    errno = 0;
    if (!m_inner->seek(pos)) {
        keepFailure(errno);
        return false;
    }
    // Moves this device's own position after the inner one, so that the two agree.
    return QIODevice::seek(pos);
}

bool FOLZipWriteDevice::flushInner()
{
    auto *file = qobject_cast<QFileDevice *>(m_inner);
    errno = 0;
    if (file && !file->flush()) {
        keepFailure(errno);
        return false;
    }
    return true;
}

qint64 FOLZipWriteDevice::readData(char *data, qint64 maxSize)
{
    errno = 0;
    const qint64 read = m_inner->read(data, maxSize);
    if (read < 0)
        keepFailure(errno);
    return read;
}

qint64 FOLZipWriteDevice::writeData(const char *data, qint64 length)
{
    errno = 0;
    const qint64 written = m_inner->write(data, length);
    // A short write counts as a failure too.
    if (written != length)
        keepFailure(errno);
    return written;
}

void FOLZipWriteDevice::keepFailure(int error)
{
    if (!m_failure.isEmpty())
        return;
    // A file that took part of a write before the disk refused the rest
    // reports no reason of its own; the call that was refused set errno.
    const QString reason = m_inner->errorString();
    // QIODevice returns this translated text when no error was set, so it gives no reason.
    if (!reason.isEmpty() && reason != QCoreApplication::translate("QIODevice", "Unknown error"))
        m_failure = reason;
    else if (error != 0)
        m_failure = qt_error_string(error);
}
