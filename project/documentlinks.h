#ifndef DOCUMENTLINKS_H
#define DOCUMENTLINKS_H

#include <QMap>
#include <QPair>

// The internal links of one document: each character range (start, end)
// that links to a binder item, with that item's ID.
class DocumentLinks
{
public:
    using Range = QPair<int, int>;

    bool operator==(const DocumentLinks &other) const { return links == other.links; }
    bool operator!=(const DocumentLinks &other) const { return !(*this == other); }

    QMap<Range, int> links;
};

#endif // DOCUMENTLINKS_H
