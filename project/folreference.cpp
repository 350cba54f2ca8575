/*
 * Keeps a link either internal or external: each setter resets the field that the other fills; the
 * title stays.
 */
#include "folreference.h"

void FOLReference::setInternalId(int ID)
{
    internalId = ID;
    url.clear();
}

void FOLReference::setUrl(const QUrl &address)
{
    url = address;
    internalId = -1;
}

bool FOLReference::operator==(const FOLReference &other) const
{
    return title == other.title && internalId == other.internalId && url == other.url;
}
