#ifndef FOLWEBARCHIVENETWORKACCESSMANAGER_H
#define FOLWEBARCHIVENETWORKACCESSMANAGER_H

#include <QHash>
#include <QNetworkAccessManager>
#include <QUrl>

class FOLWebArchiveData;

// The network of a page that shows a web archive: it answers the addresses
// the archive holds with the archive's bytes and refuses every other request,
// so that a saved page, which comes from outside, never reaches the network
// or the disk. Only data: addresses, which hold their own bytes, pass through.
class FOLWebArchiveNetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    explicit FOLWebArchiveNetworkAccessManager(QObject *parent = nullptr);

    // Serves the archive's resources, those of its frames' archives included,
    // from now on in place of any served before; the bytes are shared, so the
    // archive may go afterwards. The first resource of an address counts.
    void setArchive(const FOLWebArchiveData *archive);
    // Serves nothing.
    void clear();

    bool holds(const QUrl &url) const;

signals:
    void requestRefused(const QUrl &url);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    struct Entry
    {
        QByteArray data;
        QString mimeType;
    };
    static QUrl key(const QUrl &url);
    void addResource(const QUrl &url, const QByteArray &data, const QString &mimeType);

    QHash<QUrl, Entry> m_resources;
};

#endif // FOLWEBARCHIVENETWORKACCESSMANAGER_H
