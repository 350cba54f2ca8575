/*
 * Turns a property list dictionary into a tree of archives: resources are copied into value
 * structs, and each subframe entry goes through the same constructor again. A nested archive is a
 * QObject child of the one that lists it, so deleting the outermost frees the tree. Whether a main
 * resource was set is kept in a flag, since its fields may all be empty.
 */
#include "folwebarchivedata.h"

#include "plistnode.h"

namespace {

// The resource must not be null; both callers test it first. textEncoding stays empty.
FOLWebArchiveData::Resource resourceFields(const PlistDictionary *resource)
{
    FOLWebArchiveData::Resource fields;
    fields.data = resource->byteArrayValue(QStringLiteral("WebResourceData"));
    // Tolerant parsing mends slips such as a bare space in a path, which becomes %20, where strict
    // parsing would give an invalid URL.
    fields.url = QUrl(resource->stringValue(QStringLiteral("WebResourceURL")), QUrl::TolerantMode);
    fields.mimeType = resource->stringValue(QStringLiteral("WebResourceMIMEType"));
    fields.frameName = resource->stringValue(QStringLiteral("WebResourceFrameName"));
    // The archive's text encoding name and stored response are not used.
    return fields;
}

} // namespace

FOLWebArchiveData::FOLWebArchiveData(QObject *parent) : QObject(parent) {}

FOLWebArchiveData::FOLWebArchiveData(const PlistDictionary *dictionary, QObject *parent) : QObject(parent)
{
    if (!dictionary)
        return;
    const PlistDictionary *main =
        PlistNode::asDictionary(dictionary->node(QStringLiteral("WebMainResource")));
    const PlistArray *subresources = PlistNode::asArray(dictionary->node(QStringLiteral("WebSubresources")));
    const PlistArray *subframes = PlistNode::asArray(dictionary->node(QStringLiteral("WebSubframeArchives")));
    if (main) {
        const Resource fields = resourceFields(main);
        setMainResource(fields.data, fields.url, fields.mimeType, fields.frameName, QString());
    }
    // A null array ends the loop before count() is called, and an entry that is not a dictionary
    // is skipped.
    for (int i = 0; subresources && i < subresources->count(); ++i) {
        if (const PlistDictionary *resource = PlistNode::asDictionary(subresources->at(i))) {
            const Resource fields = resourceFields(resource);
            addResource(fields.data, fields.url, fields.mimeType, fields.frameName, QString());
        }
    }
    // An entry that is not a dictionary arrives as null and becomes an empty archive, so unlike a
    // subresource it still takes a place in the list.
    for (int i = 0; subframes && i < subframes->count(); ++i)
        addSubframeArchive(new FOLWebArchiveData(PlistNode::asDictionary(subframes->at(i)), this));
}

void FOLWebArchiveData::setMainResource(const QByteArray &data, const QUrl &url, const QString &mimeType,
                                        const QString &frameName, const QString &textEncoding)
{
    m_mainResource = {data, url, mimeType, frameName, textEncoding};
    m_hasMainResource = true;
}

void FOLWebArchiveData::addResource(const QByteArray &data, const QUrl &url, const QString &mimeType,
                                    const QString &frameName, const QString &textEncoding)
{
    m_resources.append({data, url, mimeType, frameName, textEncoding});
}

void FOLWebArchiveData::addSubframeArchive(FOLWebArchiveData *archive)
{
    // An archive listed within itself would send a walk over the frames round without end, and a
    // repeated one would be visited twice.
    if (!archive || archive == this || m_subframeArchives.contains(archive))
        return;
    // Changes nothing for archives made by the constructor above, which already have this parent;
    // one passed from elsewhere is now deleted with this archive.
    archive->setParent(this);
    m_subframeArchives.append(archive);
}
