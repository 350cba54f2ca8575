#ifndef FOLPROJECTFILEWRITER_H
#define FOLPROJECTFILEWRITER_H

#include <QList>

class BinderItem;
class FOLProjectModel;
class FOLReference;
class FOLXmlWriter;
class QModelIndex;

// Writes the project file: the whole project model except the texts of the
// documents. Values equal to their defaults are mostly left out, so a new
// project's file stays short.
class FOLProjectFileWriter
{
public:
    // The whole document through a writer over the opened project file. False
    // when anything could not be written; the caller then keeps the old file.
    static bool writeProjectFile(FOLXmlWriter &writer, FOLProjectModel *model, BinderItem *root);

    // One BinderItem element with its whole subtree.
    static void writeBinderItem(FOLXmlWriter &writer, const BinderItem *item);
    // What the item's element holds of the item itself: its start with every
    // field, but not its children, and not its end (the element stays open).
    // The fields it writes are those FOLProjectFileAssembler compares.
    static void writeBinderItemHead(FOLXmlWriter &writer, const BinderItem *item);

private:
    static void writeProjectRoot(FOLXmlWriter &writer, bool isTemplate, const QString &version);
    static void writeBinder(FOLXmlWriter &writer, const BinderItem *root);
    static void writeCollections(FOLXmlWriter &writer, const FOLProjectModel *model);
    static void writeKeywords(FOLXmlWriter &writer, const FOLProjectModel *model);
    static void writeKeyword(FOLXmlWriter &writer, const FOLProjectModel *model, const QModelIndex &keyword);
    static void writeLabelSettings(FOLXmlWriter &writer, const FOLProjectModel *model);
    static void writeStatusSettings(FOLXmlWriter &writer, const FOLProjectModel *model);
    static void writeCustomMetaDataSettings(FOLXmlWriter &writer, const FOLProjectModel *model);
    static void writeProjectTargets(FOLXmlWriter &writer, const FOLProjectModel *model);
    static void writeTemplateFolderID(FOLXmlWriter &writer, const FOLProjectModel *model);
    static void writeFavorites(FOLXmlWriter &writer, const FOLProjectModel *model);
    static void writeAutoCompleteList(FOLXmlWriter &writer, const FOLProjectModel *model);
    static void writeProjectReferences(FOLXmlWriter &writer, const FOLProjectModel *model);
    static void writePrintSettings(FOLXmlWriter &writer, const FOLProjectModel *model);

    static void writeItemMetaData(FOLXmlWriter &writer, const BinderItem *item);
    static void writeItemTextSettings(FOLXmlWriter &writer, const BinderItem *item);
    static void writeItemMediaSettings(FOLXmlWriter &writer, const BinderItem *item);
    static void writeItemCustomMetaData(FOLXmlWriter &writer, const BinderItem *item);
    static void writeItemKeywords(FOLXmlWriter &writer, const BinderItem *item);
    static void writeItemReferences(FOLXmlWriter &writer, const BinderItem *item);
    static void writeReferences(FOLXmlWriter &writer, const QList<FOLReference> &references);
};

#endif // FOLPROJECTFILEWRITER_H
