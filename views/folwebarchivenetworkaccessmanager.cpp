/*
 * Answers a page's requests from a hash of addresses to bytes and MIME types. setArchive()
 * flattens an archive and its nested frames into the hash, and createRequest() looks up each GET
 * or HEAD there; a miss or another operation gets a refusing reply. Filling and lookup both go
 * through key(), so they agree on which addresses are the same.
 */
#include "folwebarchivenetworkaccessmanager.h"

#include "folwebarchivedata.h"
#include "folwebarchivereply.h"

FOLWebArchiveNetworkAccessManager::FOLWebArchiveNetworkAccessManager(QObject *parent)
    : QNetworkAccessManager(parent)
{}

// Drops the fragment, which names a place inside a document: page.html#notes and page.html share
// one entry. The query stays, so page.html?a=1 and page.html?a=2 are two.
QUrl FOLWebArchiveNetworkAccessManager::key(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveFragment);
}

void FOLWebArchiveNetworkAccessManager::addResource(const QUrl &url, const QByteArray &data,
                                                    const QString &mimeType)
{
    if (!url.isValid() || url.isEmpty())
        return;
    const QUrl address = key(url);
    // insert() would overwrite, so the test keeps the first entry. setArchive() visits an outer
    // archive before its frames, so a frame's copy of an address cannot replace the page's.
    if (!m_resources.contains(address))
        m_resources.insert(address, {data, mimeType});
}

void FOLWebArchiveNetworkAccessManager::setArchive(const FOLWebArchiveData *archive)
{
    clear();
    // The frames' archives nest no deeper than the property list they came
    // from; a list keeps the walk off the stack anyway.
    QList<const FOLWebArchiveData *> pending{archive};
    while (!pending.isEmpty()) {
        // Taking from the front while frames are appended at the end walks the tree level by
        // level. A null archive is skipped here, which leaves nothing served.
        const FOLWebArchiveData *next = pending.takeFirst();
        if (!next)
            continue;
        if (next->hasMainResource()) {
            const FOLWebArchiveData::Resource main = next->mainResource();
            addResource(main.url, main.data, main.mimeType);
        }
        for (const FOLWebArchiveData::Resource &resource : next->resources())
            addResource(resource.url, resource.data, resource.mimeType);
        for (const FOLWebArchiveData *frame : next->subframeArchives())
            pending.append(frame);
    }
}

void FOLWebArchiveNetworkAccessManager::clear()
{
    m_resources.clear();
}

bool FOLWebArchiveNetworkAccessManager::holds(const QUrl &url) const
{
    return m_resources.contains(key(url));
}

QNetworkReply *FOLWebArchiveNetworkAccessManager::createRequest(Operation operation,
                                                                const QNetworkRequest &request,
                                                                QIODevice *outgoingData)
{
    const QUrl url = request.url();
    if (url.scheme() == QLatin1String("data"))
        return QNetworkAccessManager::createRequest(operation, request, outgoingData);
    if (operation == GetOperation || operation == HeadOperation) {
        const auto it = m_resources.constFind(key(url));
        if (it != m_resources.constEnd())
            return new FOLWebArchiveReply(request, operation, it->data, it->mimeType, this);
    }
    // Emitted before the reply exists; the page learns of the refusal from the reply itself, on a
    // later turn of the event loop.
    emit requestRefused(url);
    return new FOLWebArchiveReply(request, operation, this);
}
