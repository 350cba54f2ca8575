/*
 * Plays a network reply out of memory, either with an archive's bytes or as a refusal. Both
 * constructors go through start(), which opens the device and posts deliver(); that emits the
 * signals a caller waits for, while readData() hands out the bytes from m_position on. After
 * abort(), m_aborted keeps the posted deliver() from finishing the reply a second time.
 */
#include "folwebarchivereply.h"

#include <QTimer>

#include <cstring>

FOLWebArchiveReply::FOLWebArchiveReply(const QNetworkRequest &request,
                                       QNetworkAccessManager::Operation operation, const QByteArray &data,
                                       const QString &mimeType, QObject *parent)
    : QNetworkReply(parent), m_data(operation == QNetworkAccessManager::HeadOperation ? QByteArray() : data)
{
    start(request, operation);
    setHeader(QNetworkRequest::ContentTypeHeader, mimeType);
    // Taken from data, not m_data, which is empty for HEAD: a HEAD for 500 bytes reports a length
    // of 500 and delivers no body.
    setHeader(QNetworkRequest::ContentLengthHeader, data.size());
    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, 200);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, QByteArray("OK"));
}

FOLWebArchiveReply::FOLWebArchiveReply(const QNetworkRequest &request,
                                       QNetworkAccessManager::Operation operation, QObject *parent)
    : QNetworkReply(parent), m_refused(true)
{
    start(request, operation);
    setError(ContentAccessDenied, tr("Web archives show only what they hold."));
}

void FOLWebArchiveReply::start(const QNetworkRequest &request, QNetworkAccessManager::Operation operation)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    // Signals sent from the constructor would be lost, as the caller has not connected yet. With
    // this as context, the call is dropped if the reply is deleted first.
    QTimer::singleShot(0, this, &FOLWebArchiveReply::deliver);
}

void FOLWebArchiveReply::deliver()
{
    if (m_aborted)
        return;
    if (m_refused) {
        emit errorOccurred(error());
    } else {
        emit metaDataChanged();
        if (!m_data.isEmpty()) {
            emit downloadProgress(m_data.size(), m_data.size());
            emit readyRead();
        }
    }
    // Set before the signal, so that slots see isFinished() as true and readData() reports the
    // end.
    setFinished(true);
    emit finished();
}

void FOLWebArchiveReply::abort()
{
    if (isFinished() || m_aborted)
        return;
    m_aborted = true;
    m_data.clear();
    setError(OperationCanceledError, tr("Operation canceled"));
    setFinished(true);
    emit errorOccurred(OperationCanceledError);
    emit finished();
}

qint64 FOLWebArchiveReply::bytesAvailable() const
{
    // With 500 bytes held and 200 read this gives 300, plus what the base class has buffered.
    return m_data.size() - m_position + QNetworkReply::bytesAvailable();
}

qint64 FOLWebArchiveReply::readData(char *data, qint64 maxSize)
{
    const qint64 count = qMin(maxSize, qint64(m_data.size()) - m_position);
    // Once the bytes are used up, 0 says that the reply is still running and -1 that it has ended.
    if (count <= 0)
        return m_refused || m_aborted || isFinished() ? -1 : 0;
    std::memcpy(data, m_data.constData() + m_position, size_t(count));
    m_position += count;
    return count;
}
