/*
 * Turns a project model and its binder tree into the project's XML, written through an
 * FOLXmlWriter straight to its device. Control runs top down: writeProjectFile opens the root
 * element, calls one function for each section and closes the document, while the binder items and
 * the keywords are written by recursion. The functions keep no state between them; what they share
 * is the writer and the element open in it, so each start must be matched by an end at the same
 * level. Sections and values that are empty or at their default are mostly left out. Errors are
 * not checked along the way but collected at the end, when writeProjectFile asks the writer and,
 * for a file, flushes it.
 */
#include "folprojectfilewriter.h"

#include "binderitem.h"
#include "folcollectionmetadata.h"
#include "folkeptversiontitle.h"
#include "folkeywordmodel.h"
#include "folprojectfilenames.h"
#include "folprojectmodel.h"
#include "folreference.h"
#include "folxmlvalues.h"
#include "folxmlwriter.h"

#include <QFileDevice>
#include <QPrinter>

namespace {

// No Type attribute for a unit without a name.
void writeProjectTargetType(FOLXmlWriter &writer, ProjectTargetType type)
{
    if (projectTargetTypeNames().hasName(int(type)))
        writer.writeAttribute(QStringLiteral("Type"), projectTargetTypeNames().name(int(type)));
}

} // namespace

// Returns true only when the writer reports no error and, for a file device, the flush succeeded
// too. A false result can leave a partly written document on the device, because the output goes
// there as it is made. The model and root are used without a null check, so both must exist.
bool FOLProjectFileWriter::writeProjectFile(FOLXmlWriter &writer, FOLProjectModel *model, BinderItem *root)
{
    writeProjectRoot(writer, false, QStringLiteral("1.0"));
    // The Binder has to be the first section, since FOLProjectFileReader insists on finding it
    // first. It is written even when the root has no children.
    writeBinder(writer, root);
    if (!model->collections().isEmpty())
        writeCollections(writer, model);
    if (model->keywordModel()->rowCount() > 0)
        writeKeywords(writer, model);
    // Label and status settings are written in every case, even with empty lists, because their
    // titles and default IDs need keeping as well.
    writeLabelSettings(writer, model);
    writeStatusSettings(writer, model);
    if (!model->metaDataFields().isEmpty())
        writeCustomMetaDataSettings(writer, model);
    // One target with a count is enough to open the section. writeProjectTargets tests each count
    // again, so the other one can still be left out.
    if (model->draftTarget().count != 0 || model->sessionTarget().count != 0)
        writeProjectTargets(writer, model);
    if (model->templateFolderIndex().isValid())
        writeTemplateFolderID(writer, model);
    if (!model->favoriteIndexes().isEmpty())
        writeFavorites(writer, model);
    if (!model->autoCompleteList().isEmpty())
        writeAutoCompleteList(writer, model);
    if (!model->projectReferences().isEmpty())
        writeProjectReferences(writer, model);
    // The printer is tested here because writePrintSettings uses the pointer without looking at it
    // again.
    if (model->printSettingsWanted() && model->printer())
        writePrintSettings(writer, model);
    // Closes the element that writeProjectRoot left open.
    writer.writeEndElement(); // FolianterProject
    writer.writeEndDocument();
    // This test comes before the flush: a failed writer already settles the result, whatever the
    // device says.
    if (writer.hasError())
        return false;
    // A file buffers what it is given: only flushing shows a full disk.
    if (auto *file = qobject_cast<QFileDevice *>(writer.device()))
        return file->flush() && file->error() == QFileDevice::NoError;
    // Reached when the device is not a QFileDevice, such as a memory buffer. There is nothing to
    // flush then, and the writer's own error state is the whole answer.
    return true;
}

// Starts the document and leaves the root element open, so that the caller can add its sections
// inside. The caller must end both the element and the document.
void FOLProjectFileWriter::writeProjectRoot(FOLXmlWriter &writer, bool isTemplate, const QString &version)
{
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("FolianterProject"));
    writer.writeAttribute(QStringLiteral("Template"), boolToText(isTemplate));
    writer.writeAttribute(QStringLiteral("Version"), version);
    // The writer is given the same version string as the Version attribute, before any section is
    // written, so the two can't disagree.
    writer.setVersion(version);
}

// The root item itself is not written, only its children: it stands for the binder and has no
// BinderItem element of its own. Each child brings its whole subtree along.
void FOLProjectFileWriter::writeBinder(FOLXmlWriter &writer, const BinderItem *root)
{
    writer.writeStartElement(QStringLiteral("Binder"));
    for (const BinderItem *item : root->children)
        writeBinderItem(writer, item);
    writer.writeEndElement();
}

void FOLProjectFileWriter::writeCollections(FOLXmlWriter &writer, const FOLProjectModel *model)
{
    writer.writeStartElement(QStringLiteral("Collections"));
    // Held in a const local so that the range loop runs over a const list. Looping over a
    // non-const Qt list could detach it and copy the shared data. The other list loops here do the
    // same.
    const QList<FOLCollectionMetaData> collections = model->collections();
    for (const FOLCollectionMetaData &collection : collections) {
        writer.writeStartElement(QStringLiteral("Collection"));
        writer.writeAttribute(QStringLiteral("Type"),
                              collectionTypeNames().name(static_cast<int>(collection.type)));
        writer.writeAttribute(QStringLiteral("ID"), collection.ID);
        writer.writeAttribute(QStringLiteral("Color"), colorToText(collection.color));
        writer.writeTextElement(QStringLiteral("Title"), collection.title);
        // Only the two search kinds carry SearchSettings. The search text is the element's
        // character content, so it must follow the five attributes, which belong to the start tag.
        if (collection.type == CollectionType::RecentSearch ||
            collection.type == CollectionType::SavedSearch) {
            writer.writeStartElement(QStringLiteral("SearchSettings"));
            writer.writeAttribute(QStringLiteral("Operator"),
                                  searchOperatorNames().name(static_cast<int>(collection.searchOperator)));
            writer.writeAttribute(QStringLiteral("Type"),
                                  searchTypeNames().name(static_cast<int>(collection.searchType)));
            writer.writeAttribute(QStringLiteral("Scope"),
                                  searchScopeNames().name(static_cast<int>(collection.searchScope)));
            writer.writeAttribute(QStringLiteral("CompileSetting"),
                                  compileSettingNames().name(static_cast<int>(collection.compileSetting)));
            // Here the flag goes through yesNoNames with index 1 or 0, not through boolToText as
            // the other flags do. Keep the two apart, since the spelling comes from a different
            // table.
            writer.writeAttribute(QStringLiteral("CaseSensitive"),
                                  yesNoNames().name(collection.caseSensitive ? 1 : 0));
            writer.writeCharacters(collection.searchText);
            writer.writeEndElement();
        }
        // Only an Arbitrary collection stores its members, and an empty one gets no BinderIDs
        // element. With the IDs 4 and 9 the element holds two BinderID elements, 4 and 9.
        if (collection.type == CollectionType::Arbitrary && !collection.binderIDs.isEmpty()) {
            writer.writeStartElement(QStringLiteral("BinderIDs"));
            for (int id : collection.binderIDs)
                writer.writeTextElement(QStringLiteral("BinderID"), QString::number(id));
            writer.writeEndElement();
        }
        writer.writeEndElement(); // Collection
    }
    writer.writeEndElement();
}

// Walks only the top-level rows, as rowCount and index are called without a parent. writeKeyword
// takes care of everything below them.
void FOLProjectFileWriter::writeKeywords(FOLXmlWriter &writer, const FOLProjectModel *model)
{
    const FOLKeywordModel *keywords = model->keywordModel();
    writer.writeStartElement(QStringLiteral("Keywords"));
    for (int row = 0; row < keywords->rowCount(); ++row)
        writeKeyword(writer, model, keywords->index(row, 0));
    writer.writeEndElement();
}

// Writes one keyword and then its children by calling itself, so the call depth follows the depth
// of the tree. A keyword A with one child B becomes a Keyword element for A, with Title, Color and
// a Children element, in which the Keyword element for B stands.
void FOLProjectFileWriter::writeKeyword(FOLXmlWriter &writer, const FOLProjectModel *model,
                                        const QModelIndex &keyword)
{
    const FOLKeywordModel *keywords = model->keywordModel();
    writer.writeStartElement(QStringLiteral("Keyword"));
    // The ID in the file is the index's internalId, so the keyword model must keep the keyword's
    // ID there. The reader refuses IDs that are invalid or occur twice.
    writer.writeAttribute(QStringLiteral("ID"), QString::number(keyword.internalId()));
    writer.writeTextElement(QStringLiteral("Title"), keywords->title(keyword));
    writer.writeTextElement(QStringLiteral("Color"), colorToText(keywords->color(keyword)));
    const int children = keywords->rowCount(keyword);
    // A keyword without children gets no Children element at all, rather than an empty one.
    if (children > 0) {
        writer.writeStartElement(QStringLiteral("Children"));
        for (int row = 0; row < children; ++row)
            writeKeyword(writer, model, keywords->index(row, 0, keyword));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// The Labels element is written even when there are no labels. The default is stored as an ID, not
// as a position in the list, so reordering the labels doesn't change which one it means.
void FOLProjectFileWriter::writeLabelSettings(FOLXmlWriter &writer, const FOLProjectModel *model)
{
    writer.writeStartElement(QStringLiteral("LabelSettings"));
    writer.writeTextElement(QStringLiteral("Title"), model->labelTitle());
    writer.writeTextElement(QStringLiteral("DefaultLabelID"), QString::number(model->defaultLabelID()));
    writer.writeStartElement(QStringLiteral("Labels"));
    const QList<Label> labels = model->labels();
    for (const Label &label : labels) {
        writer.writeStartElement(QStringLiteral("Label"));
        writer.writeAttribute(QStringLiteral("ID"), QString::number(label.ID));
        // A label may have no colour. Leaving the attribute out keeps that apart from every real
        // colour, black included.
        if (label.color.isValid())
            writer.writeAttribute(QStringLiteral("Color"), colorToText(label.color));
        writer.writeCharacters(label.title);
        writer.writeEndElement();
    }
    writer.writeEndElement(); // Labels
    writer.writeEndElement();
}

// Has the same shape as the label settings, but a status has no colour to store.
void FOLProjectFileWriter::writeStatusSettings(FOLXmlWriter &writer, const FOLProjectModel *model)
{
    writer.writeStartElement(QStringLiteral("StatusSettings"));
    writer.writeTextElement(QStringLiteral("Title"), model->statusTitle());
    writer.writeTextElement(QStringLiteral("DefaultStatusID"), QString::number(model->defaultStatusID()));
    writer.writeStartElement(QStringLiteral("StatusItems"));
    const QList<Status> statuses = model->statusItems();
    for (const Status &status : statuses) {
        writer.writeStartElement(QStringLiteral("Status"));
        writer.writeAttribute(QStringLiteral("ID"), QString::number(status.ID));
        writer.writeCharacters(status.title);
        writer.writeEndElement();
    }
    writer.writeEndElement(); // StatusItems
    writer.writeEndElement();
}

void FOLProjectFileWriter::writeCustomMetaDataSettings(FOLXmlWriter &writer, const FOLProjectModel *model)
{
    writer.writeStartElement(QStringLiteral("CustomMetaDataSettings"));
    const QList<MetaDataField> fields = model->metaDataFields();
    for (const MetaDataField &field : fields) {
        // An empty element has no matching writeEndElement. The attributes that follow still go to
        // it, and an extra end call here would close CustomMetaDataSettings too early.
        writer.writeEmptyElement(QStringLiteral("MetaDataField"));
        writer.writeAttribute(QStringLiteral("ID"), field.ID);
        writer.writeAttribute(QStringLiteral("Wraps"), boolToText(field.wraps));
        writer.writeAttribute(QStringLiteral("Color"), colorToText(field.color));
    }
    writer.writeEndElement();
}

// A count of 0 means that there is no target, and each target is tested by itself. A draft count
// of 50000 with a session count of 0 gives a DraftTarget element alone, and the other settings of
// the session target are then not stored.
void FOLProjectFileWriter::writeProjectTargets(FOLXmlWriter &writer, const FOLProjectModel *model)
{
    writer.writeStartElement(QStringLiteral("ProjectTargets"));
    const DraftTarget draft = model->draftTarget();
    if (draft.count != 0) {
        writer.writeStartElement(QStringLiteral("DraftTarget"));
        writeProjectTargetType(writer, draft.type);
        writer.writeAttribute(QStringLiteral("CountIncludedOnly"), boolToText(draft.countIncludedOnly));
        writer.writeAttribute(QStringLiteral("CurrentCompileGroupOnly"),
                              boolToText(draft.currentCompileGroupOnly));
        writer.writeCharacters(QString::number(draft.count));
        writer.writeEndElement();
    }
    const SessionTarget session = model->sessionTarget();
    if (session.count != 0) {
        // This name is what every project file holds; it is not a typo to mend.
        writer.writeStartElement(QStringLiteral("SessionTag"));
        writeProjectTargetType(writer, session.type);
        writer.writeAttribute(QStringLiteral("CountDraftOnly"), boolToText(session.countDraftOnly));
        writer.writeAttribute(QStringLiteral("AllowNegatives"), boolToText(session.allowNegatives));
        writer.writeCharacters(QString::number(session.count));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// A model index means nothing outside the running model, so the folder is stored by the number
// that identity gives for it. The caller has already made sure that the index is valid.
void FOLProjectFileWriter::writeTemplateFolderID(FOLXmlWriter &writer, const FOLProjectModel *model)
{
    writer.writeTextElement(QStringLiteral("TemplateFolderID"),
                            QString::number(model->identity(model->templateFolderIndex())));
}

// Favorites are stored by identity too, in the order of the model's list. The BinderID elements
// have the same form as those of an Arbitrary collection.
void FOLProjectFileWriter::writeFavorites(FOLXmlWriter &writer, const FOLProjectModel *model)
{
    writer.writeStartElement(QStringLiteral("Favorites"));
    const QModelIndexList favorites = model->favoriteIndexes();
    for (const QModelIndex &index : favorites)
        writer.writeTextElement(QStringLiteral("BinderID"), QString::number(model->identity(index)));
    writer.writeEndElement();
}

void FOLProjectFileWriter::writeAutoCompleteList(FOLXmlWriter &writer, const FOLProjectModel *model)
{
    writer.writeStartElement(QStringLiteral("AutoCompleteList"));
    const QStringList completions = model->autoCompleteList();
    for (const QString &completion : completions)
        writer.writeTextElement(QStringLiteral("Completion"), completion);
    writer.writeEndElement();
}

// writeReferences writes only the Reference elements, so the element around them is supplied here.
// writeItemReferences does the same for an item under another name.
void FOLProjectFileWriter::writeProjectReferences(FOLXmlWriter &writer, const FOLProjectModel *model)
{
    writer.writeStartElement(QStringLiteral("ProjectReferences"));
    writeReferences(writer, model->projectReferences());
    writer.writeEndElement();
}

void FOLProjectFileWriter::writePrintSettings(FOLXmlWriter &writer, const FOLProjectModel *model)
{
    const QPrinter *printer = model->printer();
    const QPageLayout layout = printer->pageLayout();
    // Asking for points makes the stored figures independent of the unit the layout uses: a margin
    // of 25.4 millimetres is stored as 72.
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    // The whole section is one empty element with attributes, so no end call follows.
    writer.writeEmptyElement(QStringLiteral("PrintSettings"));
    writer.writeAttribute(QStringLiteral("PaperType"), paperSizeNames().name(layout.pageSize().id()));
    writer.writeAttribute(QStringLiteral("LeftMargin"), realToText(margins.left()));
    writer.writeAttribute(QStringLiteral("RightMargin"), realToText(margins.right()));
    writer.writeAttribute(QStringLiteral("TopMargin"), realToText(margins.top()));
    writer.writeAttribute(QStringLiteral("BottomMargin"), realToText(margins.bottom()));
    writer.writeAttribute(QStringLiteral("Orientation"), orientationNames().name(layout.orientation()));
    writer.writeAttribute(QStringLiteral("Collates"), boolToText(printer->collateCopies()));
    writer.writeAttribute(QStringLiteral("ReverseOrder"),
                          boolToText(printer->pageOrder() == QPrinter::LastPageFirst));
}

// Writes an item with its subtree, calling itself for each child. The children must come between
// the head and the final end call, because nesting in the file is what records who the parent is.
void FOLProjectFileWriter::writeBinderItem(FOLXmlWriter &writer, const BinderItem *item)
{
    writeBinderItemHead(writer, item);
    if (!item->children.isEmpty()) {
        writer.writeStartElement(QStringLiteral("Children"));
        for (const BinderItem *child : item->children)
            writeBinderItem(writer, child);
        writer.writeEndElement();
    }
    writer.writeEndElement(); // BinderItem
}

// Writes everything of an item except its children and leaves the BinderItem element open. The
// caller must close it, after adding a Children element if there is one.
void FOLProjectFileWriter::writeBinderItemHead(FOLXmlWriter &writer, const BinderItem *item)
{
    writer.writeStartElement(QStringLiteral("BinderItem"));
    writer.writeAttribute(QStringLiteral("ID"), QString::number(item->ID));
    writer.writeAttribute(QStringLiteral("Created"), formatDateTime(item->created));
    writer.writeAttribute(QStringLiteral("Modified"), formatDateTime(item->modified));
    writer.writeAttribute(QStringLiteral("Type"), itemTypeNames().name(static_cast<int>(item->type)));

    // A version kept of a text is named in the file as the save that kept it
    // named it, as both programs show it.
    writer.writeTextElement(QStringLiteral("Title"), FOLKeptVersionTitle::onDisk(item->title));
    writeItemMetaData(writer, item);
    // The type decides which settings section follows MetaData. Folders and texts share one, three
    // media types share another, and any other type gets none, so values set in those fields of
    // such an item are not stored.
    switch (item->type) {
    case BinderItemType::Folder:
    case BinderItemType::Text:
        writeItemTextSettings(writer, item);
        break;
    case BinderItemType::Image:
    case BinderItemType::PDF:
    case BinderItemType::WebArchive:
        writeItemMediaSettings(writer, item);
        break;
    default:
        break;
    }
    if (!item->keywordIDs.isEmpty())
        writeItemKeywords(writer, item);
    if (!item->references.isEmpty())
        writeItemReferences(writer, item);
}

// The MetaData element is written for every item, even if nothing goes into it. Its flags appear
// only when they are true, so a missing element stands for false.
void FOLProjectFileWriter::writeItemMetaData(FOLXmlWriter &writer, const BinderItem *item)
{
    writer.writeStartElement(QStringLiteral("MetaData"));
    // The value -1 means that no label is set. An ID of 0 is a real one and is written. The status
    // below follows the same rule.
    if (item->labelID != -1)
        writer.writeTextElement(QStringLiteral("LabelID"), QString::number(item->labelID));
    if (item->statusID != -1)
        writer.writeTextElement(QStringLiteral("StatusID"), QString::number(item->statusID));
    const QString yes = boolToText(true);
    if (item->includeInCompile)
        writer.writeTextElement(QStringLiteral("IncludeInCompile"), yes);
    if (item->breakBeforeParagraph)
        writer.writeTextElement(QStringLiteral("BreakBeforeParagraph"), yes);
    if (item->compileAsIs)
        writer.writeTextElement(QStringLiteral("CompileAsIs"), yes);
    if (!item->fileExtension.isEmpty())
        writer.writeTextElement(QStringLiteral("FileExtension"), item->fileExtension);
    if (item->showSynopsisImage)
        writer.writeTextElement(QStringLiteral("ShowSynopsisImage"), yes);
    if (!item->indexCardImageFileExtension.isEmpty())
        writer.writeTextElement(QStringLiteral("IndexCardImageFileExtension"),
                                item->indexCardImageFileExtension);
    if (item->ignoresTitlePrefixAndSuffix)
        writer.writeTextElement(QStringLiteral("IgnoresTitlePrefixAndSuffix"), yes);
    if (!item->iconFileName.isEmpty())
        writer.writeTextElement(QStringLiteral("IconFileName"), item->iconFileName);
    if (!item->preferredExternalApplication.isEmpty())
        writer.writeTextElement(QStringLiteral("PreferredExternalApplication"),
                                item->preferredExternalApplication);
    // The custom values are nested inside MetaData, so this call has to stay ahead of the end call
    // below.
    if (!item->customMetaData.isEmpty())
        writeItemCustomMetaData(writer, item);
    writer.writeEndElement(); // MetaData
}

void FOLProjectFileWriter::writeItemTextSettings(FOLXmlWriter &writer, const BinderItem *item)
{
    writer.writeStartElement(QStringLiteral("TextSettings"));
    if (!item->textMode.isEmpty())
        writer.writeTextElement(QStringLiteral("TextMode"), item->textMode);
    // Left out only when both numbers are 0. The pair 12 and 5 is stored as "12,5", and 0 and 5 is
    // still written as "0,5". Both arguments are numbers, so the first can't bring in a place
    // marker that the second would fill.
    if (item->textSelection.first != 0 || item->textSelection.second != 0)
        writer.writeTextElement(
            QStringLiteral("TextSelection"),
            QStringLiteral("%1,%2").arg(item->textSelection.first).arg(item->textSelection.second));
    // The RTF data is raw bytes, which XML can't hold as they are, so it is turned into text
    // first.
    if (!item->typingAttributesRTFData.isEmpty())
        writer.writeTextElement(QStringLiteral("TypingAttributesRTFData"),
                                bytesToText(item->typingAttributesRTFData));
    // Unlike the parts above, Target is written in every case, even with a count of 0, so the type
    // of the target is kept while no count is set. Notify appears only when it is true.
    writer.writeStartElement(QStringLiteral("Target"));
    writer.writeAttribute(QStringLiteral("Type"), targetTypeNames().name(int(item->targetType)));
    if (item->targetNotify)
        writer.writeAttribute(QStringLiteral("Notify"), boolToText(true));
    writer.writeCharacters(QString::number(item->targetCount));
    writer.writeEndElement(); // Target
    writer.writeEndElement(); // TextSettings
}

// Each kind of research item keeps its own settings.
void FOLProjectFileWriter::writeItemMediaSettings(FOLXmlWriter &writer, const BinderItem *item)
{
    writer.writeStartElement(QStringLiteral("MediaSettings"));
    // writeBinderItemHead calls this for the three types named here, and each writes only its own
    // values. A media type added there needs a case here as well, or its MediaSettings element
    // stays empty.
    switch (item->type) {
    case BinderItemType::Image:
        // A factor of exactly 1.0 is the unscaled default and is left out; 0.5, for example, is
        // written.
        if (item->imageScaleFactor != 1.0)
            writer.writeTextElement(QStringLiteral("ImageScaleFactor"), realToText(item->imageScaleFactor));
        // A rotation that has no name in the table is left out, because there would be no text to
        // store for it.
        if (imageRotationNames().hasName(int(item->imageRotation)))
            writer.writeTextElement(QStringLiteral("ImageRotation"),
                                    imageRotationNames().name(int(item->imageRotation)));
        // Written for false as well as true, unlike the flags in MetaData, where a missing element
        // means false.
        writer.writeTextElement(QStringLiteral("ImageScalesProportionally"),
                                boolToText(item->imageScalesProportionally));
        break;
    case BinderItemType::PDF:
        writer.writeTextElement(QStringLiteral("CurrentPDFPage"), QString::number(item->currentPDFPage));
        break;
    case BinderItemType::WebArchive:
        writer.writeTextElement(QStringLiteral("OriginalURL"), item->originalURL);
        break;
    default:
        break;
    }
    writer.writeEndElement(); // MediaSettings
}

// Writes one MetaDataItem for each entry, with the key as FieldID and the entry's text as Value.
// An entry with an empty text is still written, so it stays distinct from a field that has no
// entry.
void FOLProjectFileWriter::writeItemCustomMetaData(FOLXmlWriter &writer, const BinderItem *item)
{
    writer.writeStartElement(QStringLiteral("CustomMetaData"));
    for (auto it = item->customMetaData.cbegin(); it != item->customMetaData.cend(); ++it) {
        writer.writeStartElement(QStringLiteral("MetaDataItem"));
        writer.writeTextElement(QStringLiteral("FieldID"), it.key());
        writer.writeTextElement(QStringLiteral("Value"), it.value());
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Only the IDs are stored with the item. Titles and colours stand once, in the project's own
// Keywords section, which has the same element name but a different content.
void FOLProjectFileWriter::writeItemKeywords(FOLXmlWriter &writer, const BinderItem *item)
{
    writer.writeStartElement(QStringLiteral("Keywords"));
    for (int id : item->keywordIDs)
        writer.writeTextElement(QStringLiteral("KeywordID"), QString::number(id));
    writer.writeEndElement();
}

void FOLProjectFileWriter::writeItemReferences(FOLXmlWriter &writer, const BinderItem *item)
{
    writer.writeStartElement(QStringLiteral("References"));
    writeReferences(writer, item->references);
    writer.writeEndElement();
}

// Shared by the project's references and those of the items. It opens no element around the list,
// so the caller must have one open.
void FOLProjectFileWriter::writeReferences(FOLXmlWriter &writer, const QList<FOLReference> &references)
{
    for (const FOLReference &reference : references) {
        writer.writeStartElement(QStringLiteral("Reference"));
        // An internalId of -1 marks a reference to something outside the binder, which is stored
        // by its URL. Any other value, say 7, is written as BinderID 7, and the URL is then not
        // stored. The attribute must be written before the title, which is the element's text in
        // both cases.
        if (reference.internalId == -1)
            writer.writeAttribute(QStringLiteral("Destination"), reference.url.toString());
        else
            writer.writeAttribute(QStringLiteral("BinderID"), QString::number(reference.internalId));
        writer.writeCharacters(reference.title);
        writer.writeEndElement();
    }
}
