#ifndef FOLZIPWRITEDEVICE_H
#define FOLZIPWRITEDEVICE_H

#include <QIODevice>
#include <QString>

// Stands between QuaZip and the device an archive is written to, and keeps
// the reason of the first write, seek or flush that failed there ("File too
// large", "No space left on device"). QuaZip only says that a write failed,
// and its next seek clears the device's own error, so that without this the
// writer would learn that the archive failed but not why.
//
// The inner device must be open; this one opens unbuffered in the same mode
// at the inner device's position, and leaves the inner device open.
class FOLZipWriteDevice : public QIODevice
{
    Q_OBJECT
public:
    explicit FOLZipWriteDevice(QIODevice *inner, QObject *parent = nullptr);

    bool open(OpenMode mode) override;
    bool isSequential() const override;
    qint64 size() const override;
    bool seek(qint64 pos) override;
    // Flushes the inner device when it buffers (a file): false, with the
    // reason kept, when the disk took less than was written.
    bool flushInner();

    // The system's reason for the first failure, empty when none failed.
    QString failure() const { return m_failure; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 length) override;

private:
    // Keeps the first reason: the device's own, or else that of errno as the
    // failed call left it.
    void keepFailure(int error);

    QIODevice *m_inner;
    QString m_failure;
};

#endif // FOLZIPWRITEDEVICE_H
