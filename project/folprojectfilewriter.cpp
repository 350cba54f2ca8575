#include "folprojectfilewriter.h"

#include "binderitem.h"
#include "folprojectfilenames.h"
#include "folreference.h"
#include "folxmlvalues.h"
#include "folxmlwriter.h"

namespace {

QString imageRotationName(ImageRotation rotation)
{
    switch (rotation) {
    case ImageRotation::Rotate90CW:
        return QStringLiteral("90CW");
    case ImageRotation::Rotate180:
        return QStringLiteral("180");
    case ImageRotation::Rotate90CCW:
        return QStringLiteral("90CCW");
    case ImageRotation::None:
        break;
    }
    return QString();
}

} // namespace

void FOLProjectFileWriter::writeBinderItem(FOLXmlWriter &writer, const BinderItem *item)
{
    writer.writeStartElement(QStringLiteral("BinderItem"));
    writer.writeAttribute(QStringLiteral("ID"), QString::number(item->ID));
    writer.writeAttribute(QStringLiteral("Created"), formatDateTime(item->created));
    writer.writeAttribute(QStringLiteral("Modified"), formatDateTime(item->modified));
    writer.writeAttribute(QStringLiteral("Type"), itemTypeNames().name(static_cast<int>(item->type)));

    writer.writeTextElement(QStringLiteral("Title"), item->title);

    writer.writeStartElement(QStringLiteral("MetaData"));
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
    if (!item->customMetaData.isEmpty())
        writeItemCustomMetaData(writer, item);
    writer.writeEndElement(); // MetaData

    switch (item->type) {
    case BinderItemType::Folder:
    case BinderItemType::Text:
        writer.writeStartElement(QStringLiteral("TextSettings"));
        if (!item->textMode.isEmpty())
            writer.writeTextElement(QStringLiteral("TextMode"), item->textMode);
        if (item->textSelection.first != 0 || item->textSelection.second != 0)
            writer.writeTextElement(
                QStringLiteral("TextSelection"),
                QStringLiteral("%1,%2").arg(item->textSelection.first).arg(item->textSelection.second));
        if (!item->typingAttributesRTFData.isEmpty())
            writer.writeTextElement(QStringLiteral("TypingAttributesRTFData"),
                                    bytesToText(item->typingAttributesRTFData));
        writer.writeStartElement(QStringLiteral("Target"));
        writer.writeAttribute(QStringLiteral("Type"), item->targetType == TargetType::Characters
                                                          ? QStringLiteral("Characters")
                                                          : QStringLiteral("Words"));
        if (item->targetNotify)
            writer.writeAttribute(QStringLiteral("Notify"), yes);
        writer.writeCharacters(QString::number(item->targetCount));
        writer.writeEndElement(); // Target
        writer.writeEndElement(); // TextSettings
        break;
    case BinderItemType::Image:
        writer.writeStartElement(QStringLiteral("MediaSettings"));
        if (item->imageScaleFactor != 1.0)
            writer.writeTextElement(QStringLiteral("ImageScaleFactor"), realToText(item->imageScaleFactor));
        if (item->imageRotation != ImageRotation::None)
            writer.writeTextElement(QStringLiteral("ImageRotation"), imageRotationName(item->imageRotation));
        writer.writeTextElement(QStringLiteral("ImageScalesProportionally"),
                                boolToText(item->imageScalesProportionally));
        writer.writeEndElement();
        break;
    case BinderItemType::PDF:
        writer.writeStartElement(QStringLiteral("MediaSettings"));
        writer.writeTextElement(QStringLiteral("CurrentPDFPage"), QString::number(item->currentPDFPage));
        writer.writeEndElement();
        break;
    case BinderItemType::WebArchive:
        writer.writeStartElement(QStringLiteral("MediaSettings"));
        writer.writeTextElement(QStringLiteral("OriginalURL"), item->originalURL);
        writer.writeEndElement();
        break;
    default:
        break;
    }

    if (!item->keywordIDs.isEmpty())
        writeItemKeywords(writer, item);
    if (!item->references.isEmpty())
        writeItemReferences(writer, item);

    if (!item->children.isEmpty()) {
        writer.writeStartElement(QStringLiteral("Children"));
        for (const BinderItem *child : item->children)
            writeBinderItem(writer, child);
        writer.writeEndElement();
    }
    writer.writeEndElement(); // BinderItem
}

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

void FOLProjectFileWriter::writeReferences(FOLXmlWriter &writer, const QList<FOLReference> &references)
{
    for (const FOLReference &reference : references) {
        writer.writeStartElement(QStringLiteral("Reference"));
        if (reference.internalId == -1)
            writer.writeAttribute(QStringLiteral("Destination"), reference.url.toString());
        else
            writer.writeAttribute(QStringLiteral("BinderID"), QString::number(reference.internalId));
        writer.writeCharacters(reference.title);
        writer.writeEndElement();
    }
}
