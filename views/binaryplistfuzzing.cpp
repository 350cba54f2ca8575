/*
 * Feeds raw bytes through the property list reader and, for a dictionary root, through the web
 * archive built on it, then walks that archive's frames so that their resources are read as well.
 */
#include "binaryplistfuzzing.h"

#include "binaryplistreader.h"
#include "folwebarchivedata.h"

#include <QByteArray>

#include <climits>

int fuzzBinaryPlist(const uint8_t *data, size_t size)
{
    // The cast to int below would cut a larger size.
    if (size > size_t(INT_MAX))
        return 0;
    // Borrows the bytes without copying them, so data must outlive this array.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const std::unique_ptr<PlistNode> root = readBinaryPlistData(bytes);
    if (const PlistDictionary *dictionary = PlistNode::asDictionary(root.get())) {
        FOLWebArchiveData archive(dictionary, nullptr);
        // Touch every resource, as handing the archive to a page would.
        qint64 total = 0;
        QList<const FOLWebArchiveData *> pending{&archive};
        while (!pending.isEmpty()) {
            const FOLWebArchiveData *next = pending.takeLast();
            total += next->mainResource().data.size();
            for (const FOLWebArchiveData::Resource &resource : next->resources())
                total += resource.data.size() + resource.url.toString().size();
            for (const FOLWebArchiveData *frame : next->subframeArchives())
                pending.append(frame);
        }
        (void)total;
    }
    return 0;
}
