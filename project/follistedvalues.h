#ifndef FOLLISTEDVALUES_H
#define FOLLISTEDVALUES_H

#include "binderitem.h"
#include "drafttarget.h"
#include "folcollectionmetadata.h"
#include "folreference.h"
#include "keyword.h"
#include "label.h"
#include "metadatafield.h"
#include "sessiontarget.h"
#include "status.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class FOLKeywordModel;

// What a project file held of each binder item (besides its identity, title
// and place) and of the project's own values (its lists of labels, statuses,
// metadata fields, collections and completions, its targets and
// references), as a window last read or wrote it. A save that finds the project
// file changed by another program compares each value with this: a value
// that differs here from what the window holds now was changed here since,
// one that differs from what the other program saved was changed there.
class FOLListedValues
{
public:
    // The values of an item that a writer sets, each taken or kept whole.
    // The view's state (the selection, the page shown) is none of them.
    enum Value {
        LabelValue,
        StatusValue,
        IncludeInCompile,
        PageBreakBefore,
        CompileAsIs,
        IgnoresTitlePrefixAndSuffix,
        Keywords,
        DocumentTarget,
        Favorite,
        Icon,
        SynopsisImage,
        ExternalApplication,
        References,
        TextMode,
        PictureSettings,
        ValueCount
    };

    struct Item
    {
        int labelID = -1;
        int statusID = -1;
        // Compared by title: two programs number the entries each adds on
        // its own. Empty for none.
        QString label;
        QString status;
        bool includeInCompile = true;
        bool breakBeforeParagraph = false;
        bool compileAsIs = false;
        bool ignoresTitlePrefixAndSuffix = false;
        bool isFavorite = false;
        // By title: two programs number the keywords each adds on its own.
        QStringList keywords;
        TargetType targetType = TargetType::Words;
        bool targetNotify = false;
        int targetCount = 0;
        QString iconFileName;
        bool showSynopsisImage = false;
        QString indexCardImageFileExtension;
        QString preferredExternalApplication;
        QList<FOLReference> references;
        QString textMode;
        double imageScaleFactor = 1.0;
        ImageRotation imageRotation = ImageRotation::None;
        bool imageScalesProportionally = true;
        // Each field is a value of its own.
        QMap<QString, QString> customMetaData;
        QDateTime modified;
    };

    // The values of an item, its keywords, label and status named as the
    // project's lists name them.
    static Item itemOf(const BinderItem &item, const FOLKeywordModel *keywords, const QList<Label> &labels,
                       const QList<Status> &statuses);
    static bool same(Value value, const Item &one, const Item &other);
    // Gives the item the value as from holds it; the keywords are not
    // copied here (they need the project's keyword list).
    static void copy(Value value, const Item &from, BinderItem *to);

    QHash<int, Item> items; // by item ID
    QList<Label> labels;
    QList<Status> statuses;
    QString labelTitle;
    QString statusTitle;
    QList<MetaDataField> fields;
    QList<FOLCollectionMetaData> collections;
    QStringList completions;
    DraftTarget draftTarget;
    SessionTarget sessionTarget;
    QList<FOLReference> projectReferences;
    // The IDs of each parent's items in their order, by the parent's ID
    // (-1 for the top of the binder).
    QHash<int, QList<int>> orders;
    // Every keyword, by its ID.
    QHash<int, Keyword> keywords;
};

#endif // FOLLISTEDVALUES_H
