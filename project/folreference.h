#ifndef FOLREFERENCE_H
#define FOLREFERENCE_H

#include <QMetaType>
#include <QString>
#include <QUrl>

// A link kept with an item or with the project: either external (a URL,
// internalId -1) or internal (the ID of a binder item, empty URL).
class FOLReference
{
public:
    FOLReference() = default;

    // Links the reference to a binder item and drops its URL.
    void setInternalId(int ID);
    // Makes the reference external.
    void setUrl(const QUrl &address);

    bool isInternal() const { return internalId != -1; }

    bool operator==(const FOLReference &other) const;
    bool operator!=(const FOLReference &other) const { return !(*this == other); }

    QString title;
    QUrl url;
    int internalId = -1;
};

Q_DECLARE_METATYPE(FOLReference)

#endif // FOLREFERENCE_H
