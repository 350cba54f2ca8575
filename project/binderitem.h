#ifndef BINDERITEM_H
#define BINDERITEM_H

#include "folreference.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class FOLTextDocument;
class QPixmap;

// The numbers are stored in project files and compared by range: keep them.
enum class BinderItemType {
    DraftFolder = 0,
    ResearchFolder = 1,
    TrashFolder = 2,
    Folder = 3,
    Text = 4,
    Image = 5,
    PDF = 6,
    Media = 7,
    WebArchive = 8,
    Other = 9
};

// Unit of an item's document target; not the numbering of the project targets.
enum class TargetType { Words = 0, Characters = 1 };

enum class ImageRotation { None = 0, Rotate90CW = 1, Rotate180 = 2, Rotate90CCW = 3 };

// Root folders and plain folders.
inline bool isFolderType(BinderItemType type)
{
    return static_cast<int>(type) < static_cast<int>(BinderItemType::Text);
}

inline bool isRootFolderType(BinderItemType type)
{
    return static_cast<int>(type) < static_cast<int>(BinderItemType::Folder);
}

// Image, PDF, media, web archive and other imported files.
inline bool isResearchType(BinderItemType type)
{
    return static_cast<int>(type) > static_cast<int>(BinderItemType::Text);
}

// One node of the binder tree. Only the project model changes it; it owns its
// children and its cached picture, but not its documents, which are children
// of the model and may outlive the item while a view still holds them.
class BinderItem
{
public:
    // Appends the new item to the parent's children when a parent is given.
    BinderItem(int ID, BinderItem *parent);
    // Inserts the new item into the parent's children at the row.
    BinderItem(int ID, BinderItem *parent, int row);
    // Appends the new item, created and modified at the given time: a reader
    // that sets both from its file need not ask the clock for every item.
    BinderItem(int ID, BinderItem *parent, const QDateTime &created);
    ~BinderItem();

    BinderItem(const BinderItem &) = delete;
    BinderItem &operator=(const BinderItem &) = delete;

    int row() const;

    QList<BinderItem *> children;
    BinderItem *parent = nullptr;
    BinderItemType type = BinderItemType::Text;
    TargetType targetType = TargetType::Words;
    QString title;
    QString fileExtension;
    QString indexCardImageFileExtension;
    QString iconFileName;
    QString preferredExternalApplication;
    QMap<QString, QString> customMetaData;
    QPair<int, int> textSelection{0, 0}; // start, length
    QDateTime created;
    QDateTime modified;
    QDateTime snapshotDate; // never stored
    QList<int> keywordIDs;
    QList<FOLReference> references;
    QString textMode;
    QByteArray typingAttributesRTFData;
    QString originalURL;
    int ID = -1;
    int labelID = -1;
    int statusID = -1;
    int targetCount = 0;
    int currentPDFPage = 1;
    double imageScaleFactor = 1.0;
    ImageRotation imageRotation = ImageRotation::None;
    bool imageScalesProportionally = true;
    bool includeInCompile = true;
    bool breakBeforeParagraph = false;
    bool compileAsIs = false;
    bool isTemplateFolder = false;
    bool showSynopsisImage = false;
    bool ignoresTitlePrefixAndSuffix = false;
    bool targetNotify = false;
    bool isFavorite = false;
    bool hasTextFile = false;
    bool hasSynopsisFile = false;
    bool hasNotesFile = false;
    FOLTextDocument *textDocument = nullptr;
    FOLTextDocument *synopsisDocument = nullptr;
    FOLTextDocument *notesDocument = nullptr;
    QPixmap *imageCache = nullptr;
    int wordCount = -1;
    int characterCount = -1;
    int sessionWordBase = -1;
    int sessionCharacterBase = -1;

private:
    void init(int ID, BinderItem *parent, int row, const QDateTime &created);
};

// Records a change to the item's own fields: moves its modification date and
// drops the cached picture, which may no longer match the item's file.
void touchItem(BinderItem *item);

#endif // BINDERITEM_H
