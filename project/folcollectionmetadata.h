#ifndef FOLCOLLECTIONMETADATA_H
#define FOLCOLLECTIONMETADATA_H

#include <QColor>
#include <QList>
#include <QString>

// The numbers of these enumerations are stored; keep them.
enum class CollectionType { Binder = 0, RecentSearch = 1, SavedSearch = 2, Arbitrary = 3 };
enum class SearchOperator { Exact = 0, All = 1, Any = 2, WholeWord = 3 };
enum class SearchType {
    All = 0,
    Text = 1,
    Title = 2,
    Notes = 3,
    Synopsis = 4,
    Keywords = 5,
    Label = 6,
    Status = 7,
    CustomMetaData = 8
};
enum class SearchScope { All = 0, Selection = 1, Draft = 2 };
enum class CollectionCompileSetting { All = 0, Include = 1, Exclude = 2 };

// A new braced UUID, the identity of a collection.
QString newUuidText();

// One collection of the project: the binder itself, a search (recent or
// saved) with its settings, or an arbitrary list of item IDs.
class FOLCollectionMetaData
{
public:
    // An empty ID gets a new UUID; an invalid colour gets an arbitrary one.
    explicit FOLCollectionMetaData(CollectionType type = CollectionType::Binder,
                                   const QString &ID = QString(), const QColor &color = QColor());

    bool operator==(const FOLCollectionMetaData &other) const;
    bool operator!=(const FOLCollectionMetaData &other) const { return !(*this == other); }

    // Three draws of the C library's generator, blue first.
    static QColor randomColor();

    QString ID;
    QString title;
    QString searchText;
    QColor color;
    CollectionType type = CollectionType::Binder;
    SearchOperator searchOperator = SearchOperator::Exact;
    SearchType searchType = SearchType::All;
    SearchScope searchScope = SearchScope::All;
    CollectionCompileSetting compileSetting = CollectionCompileSetting::All;
    bool caseSensitive = false;
    QList<int> binderIDs;
};

#endif // FOLCOLLECTIONMETADATA_H
