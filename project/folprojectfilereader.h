#ifndef FOLPROJECTFILEREADER_H
#define FOLPROJECTFILEREADER_H

#include "folnestinglimit.h"

#include <QList>
#include <QMap>
#include <QModelIndex>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

class BinderItem;
class DraftTarget;
class FOLCollectionMetaData;
class FOLKeywordModel;
class FOLProjectFolderFormat;
class FOLProjectModel;
class FOLReference;
class FOLXmlReader;
class Label;
class MetaDataField;
class QDir;
class QIODevice;
class QPrinter;
class QXmlStreamAttributes;
class SessionTarget;
class Status;

// Reads a project file back into a project model. Strict about the frame and
// the identities (the root, Binder first, BinderItem elements only, valid and
// unique item and keyword IDs), lenient about everything else: unknown
// elements are skipped, unreadable values take their defaults. Every failure
// is raised on the XML reader, whose error text then says what went wrong.
class FOLProjectFileReader
{
public:
    explicit FOLProjectFileReader(FOLXmlReader &reader);

    // A new model for the project in the folder from the device, or null when
    // the device does not hold a readable project file (error, when given,
    // then says why).
    static FOLProjectModel *readProjectModel(QIODevice *device, const QDir &folder,
                                             FOLProjectFolderFormat *format, QString *error = nullptr);

    bool readProjectXml(FOLProjectModel *model, BinderItem *root);

    // Expects the reader on the start of a BinderItem; appends the item with
    // its subtree to the parent and leaves the reader on the item's end.
    bool readBinderItem(BinderItem *parent);

    // Binder and keyword trees deeper than this are refused: nobody nests that
    // deep, and a damaged or hostile file must not exhaust the stack.
    static const int MaximumDepth = MaximumNestingDepth;

private:
    bool checkRootElement(bool *isTemplate, QString *version, bool *isNewProject);
    bool readBinder(BinderItem *root);
    bool readCollections(QList<FOLCollectionMetaData> *collections);
    bool readKeywords(FOLKeywordModel *keywords);
    bool readKeyword(FOLKeywordModel *keywords, const QModelIndex &parent, int depth);
    bool readLabelSettings(QString *title, int *defaultID, QList<Label> *labels);
    bool readStatusSettings(QString *title, int *defaultID, QList<Status> *statuses);
    bool readCustomMetaDataSettings(QList<MetaDataField> *fields);
    bool readProjectTargets(DraftTarget *draft, SessionTarget *session);
    bool readProjectReferences(QList<FOLReference> *references);
    static bool readPrintSettings(const QXmlStreamAttributes &attributes, QPrinter *printer);
    bool readFavorites(FOLProjectModel *model);
    QStringList readAutoCompleteList();

    // Each reads one section of a BinderItem, standing on its start.
    bool readItemMetaData(BinderItem *item);
    void readItemTextSettings(BinderItem *item);
    void readItemMediaSettings(BinderItem *item);
    QMap<QString, QString> readItemCustomMetaData();
    bool readItemKeywords(BinderItem *item);
    bool readItemReferences(BinderItem *item);
    QList<FOLReference> readReferenceList();
    void readDocumentFileFlags(BinderItem *item);

    QString readText();

    FOLXmlReader &m_reader;
    QSet<int> m_itemIDs;
    QSet<int> m_keywordIDs;
    int m_depth = 0;
    // Which document files Files/Docs holds for each item, listed once per read.
    bool m_docsListed = false;
    bool m_hasDocs = false;
    QHash<int, int> m_docsFiles;
};

#endif // FOLPROJECTFILEREADER_H
