#ifndef METADATAFIELD_H
#define METADATAFIELD_H

#include <QColor>
#include <QString>

// The definition of one custom metadata field of the project. The ID is also
// the field's name; items keep their values under it.
class MetaDataField
{
public:
    bool operator==(const MetaDataField &other) const
    {
        return ID == other.ID && color == other.color && wraps == other.wraps;
    }
    bool operator!=(const MetaDataField &other) const { return !(*this == other); }

    QColor color;
    QString ID;
    bool wraps = false;
};

#endif // METADATAFIELD_H
