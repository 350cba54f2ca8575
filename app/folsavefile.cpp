#include "folsavefile.h"

#include <QFile>
#include <QFileInfo>

FOLSaveFile::FOLSaveFile(const QString &name, QObject *parent) : QSaveFile(name, parent) {}

bool FOLSaveFile::open(OpenMode mode)
{
    const QFileInfo info(fileName());
    if (info.isSymLink() && !QFile::remove(info.filePath())) {
        setErrorString(tr("Could not replace the link %1").arg(info.filePath()));
        return false;
    }
    if (info.isDir() && !info.isSymLink()) {
        setErrorString(tr("A folder stands at %1").arg(info.filePath()));
        return false;
    }
    m_extent = 0;
    return QSaveFile::open(mode);
}

qint64 FOLSaveFile::writeData(const char *data, qint64 length)
{
    const qint64 start = pos();
    const qint64 written = QSaveFile::writeData(data, length);
    if (written > 0)
        m_extent = qMax(m_extent, start + written);
    return written;
}

bool FOLSaveFile::commit()
{
    if (isOpen() && (!flush() || size() < m_extent)) {
        const qint64 onDisk = size();
        cancelWriting();
        QSaveFile::commit();
        setErrorString(
            tr("Only %1 of %2 bytes could be written; the disk may be full").arg(onDisk).arg(m_extent));
        return false;
    }
    return QSaveFile::commit();
}

bool FOLSaveFile::writeFile(const QString &path, const QByteArray &data, QString *error)
{
    FOLSaveFile file(path);
    const bool ok = file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
    if (!ok) {
        if (error)
            *error = file.failure();
        if (file.isOpen())
            file.cancelWriting();
    }
    return ok;
}

QString FOLSaveFile::failure() const
{
    return fileName() + QStringLiteral(": ") + errorString();
}
