#ifndef FOLWEBARCHIVEREPLY_H
#define FOLWEBARCHIVEREPLY_H

#include <QNetworkReply>

// A reply that never touches the network: it hands out bytes the web archive
// view already holds, or refuses the request. Either way it finishes on the
// next pass of the event loop, as a network reply would.
class FOLWebArchiveReply : public QNetworkReply
{
    Q_OBJECT
public:
    // Serves the bytes as the given MIME type.
    FOLWebArchiveReply(const QNetworkRequest &request, QNetworkAccessManager::Operation operation,
                       const QByteArray &data, const QString &mimeType, QObject *parent = nullptr);
    // Refuses the request.
    FOLWebArchiveReply(const QNetworkRequest &request, QNetworkAccessManager::Operation operation,
                       QObject *parent = nullptr);

    void abort() override;
    qint64 bytesAvailable() const override;
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void start(const QNetworkRequest &request, QNetworkAccessManager::Operation operation);
    void deliver();

    QByteArray m_data;
    qint64 m_position = 0;
    bool m_refused = false;
    bool m_aborted = false;
};

#endif // FOLWEBARCHIVEREPLY_H
