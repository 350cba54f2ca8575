/*
 * Builds and compares the records of collections. The constructor fills in a missing ID or colour,
 * and draws from std::rand only when the colour is invalid.
 */
#include "folcollectionmetadata.h"

#include <QUuid>

#include <cstdlib>

QString newUuidText()
{
    return QUuid::createUuid().toString();
}

FOLCollectionMetaData::FOLCollectionMetaData(CollectionType collectionType, const QString &id,
                                             const QColor &colour)
    : ID(id.isEmpty() ? newUuidText() : id), color(colour.isValid() ? colour : randomColor()),
      type(collectionType)
{}

bool FOLCollectionMetaData::operator==(const FOLCollectionMetaData &other) const
{
    // The order of binderIDs counts: 1, 2 differs from 2, 1.
    return ID == other.ID && title == other.title && searchText == other.searchText && color == other.color &&
           type == other.type && searchOperator == other.searchOperator && searchType == other.searchType &&
           searchScope == other.searchScope && compileSetting == other.compileSetting &&
           caseSensitive == other.caseSensitive && binderIDs == other.binderIDs;
}

QColor FOLCollectionMetaData::randomColor()
{
    // Separate statements fix the order of the draws, which constructor arguments would not. Each
    // gives 0 to 254.
    const int blue = std::rand() % 255;
    const int green = std::rand() % 255;
    const int red = std::rand() % 255;
    return QColor(red, green, blue, 255);
}
