#ifndef FOLWEBARCHIVEDATA_H
#define FOLWEBARCHIVEDATA_H

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class PlistDictionary;

// A saved web page: its main resource, the resources it loads, and one nested
// archive per frame, as a web archive file's dictionary holds them. The web
// archive view hands it to its page, which takes copies of what it needs, so
// the archive may go as soon as it has been shown.
class FOLWebArchiveData : public QObject
{
    Q_OBJECT
public:
    struct Resource
    {
        QByteArray data;
        QUrl url;
        QString mimeType;
        QString frameName;
        QString textEncoding;
    };

    explicit FOLWebArchiveData(QObject *parent = nullptr);
    // Takes the main resource, the subresources and the subframe archives of
    // the dictionary; whatever is missing or of the wrong kind is left out.
    // A null dictionary gives an empty archive.
    FOLWebArchiveData(const PlistDictionary *dictionary, QObject *parent);

    void setMainResource(const QByteArray &data, const QUrl &url, const QString &mimeType,
                         const QString &frameName, const QString &textEncoding);
    void addResource(const QByteArray &data, const QUrl &url, const QString &mimeType,
                     const QString &frameName, const QString &textEncoding);
    // Takes the archive over as a child.
    void addSubframeArchive(FOLWebArchiveData *archive);

    bool hasMainResource() const { return m_hasMainResource; }
    Resource mainResource() const { return m_mainResource; }
    QList<Resource> resources() const { return m_resources; }
    QList<FOLWebArchiveData *> subframeArchives() const { return m_subframeArchives; }

private:
    Resource m_mainResource;
    bool m_hasMainResource = false;
    QList<Resource> m_resources;
    QList<FOLWebArchiveData *> m_subframeArchives;
};

#endif // FOLWEBARCHIVEDATA_H
