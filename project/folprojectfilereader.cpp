#include "folprojectfilereader.h"

#include "binderitem.h"
#include "folprojectfilenames.h"
#include "folreference.h"
#include "folxmlreader.h"
#include "folxmlvalues.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The largest item ID; IDs are stored in 16 bits with one value kept free.
const int MaximumItemID = 65534;

ImageRotation imageRotationFromName(const QString &name)
{
    if (name == QLatin1String("90CW"))
        return ImageRotation::Rotate90CW;
    if (name == QLatin1String("180"))
        return ImageRotation::Rotate180;
    if (name == QLatin1String("90CCW"))
        return ImageRotation::Rotate90CCW;
    return ImageRotation::None;
}

QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

} // namespace

FOLProjectFileReader::FOLProjectFileReader(FOLXmlReader &reader) : m_reader(reader) {}

QString FOLProjectFileReader::readText()
{
    // Markup inside a value is not ours: keep the text, drop the elements.
    return m_reader.readElementText(QXmlStreamReader::SkipChildElements);
}

bool FOLProjectFileReader::readBinderItem(BinderItem *parent)
{
    const QString binderItem = QStringLiteral("BinderItem");
    if (!m_reader.isStartElement() || m_reader.name() != binderItem) {
        raiseUnexpectedTag(m_reader, binderItem, m_reader.name().toString(), 2132);
        return false;
    }
    if (m_depth >= MaximumDepth) {
        raiseXmlError(m_reader,
                      translated("Binder items nested too deeply on line %1.").arg(m_reader.lineNumber()),
                      2135);
        return false;
    }

    // Two items with one ID would share their document files and overwrite
    // each other's text, so a damaged identity fails the read (the caller then
    // falls back to a saved copy) instead of being guessed.
    const QXmlStreamAttributes attributes = m_reader.attributes();
    const QString idText = attributes.value(QLatin1String("ID")).toString();
    bool ok = false;
    const int id = idText.toInt(&ok);
    if (!ok || id < 0 || id > MaximumItemID) {
        raiseXmlError(m_reader, translated("Invalid binder item identity read: %1").arg(idText), 2133);
        return false;
    }
    if (m_itemIDs.contains(id)) {
        raiseXmlError(m_reader, translated("Duplicate binder item identity read: %1").arg(idText), 2134);
        return false;
    }
    m_itemIDs.insert(id);

    BinderItem *item = new BinderItem(id, parent);
    // A null date is stored as empty text: that is no damage worth a warning.
    const QString created = attributes.value(QLatin1String("Created")).toString();
    const QString modified = attributes.value(QLatin1String("Modified")).toString();
    item->created = created.isEmpty() ? QDateTime() : parseDateTime(created);
    item->modified = modified.isEmpty() ? QDateTime() : parseDateTime(modified);
    item->type = static_cast<BinderItemType>(
        itemTypeNames().value(attributes.value(QLatin1String("Type")).toString()));
    item->includeInCompile = false;

    while (m_reader.readNextStartElement()) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Title")) {
            item->title = readText();
        } else if (name == QLatin1String("MetaData")) {
            while (m_reader.readNextStartElement()) {
                const QStringRef field = m_reader.name();
                if (field == QLatin1String("LabelID"))
                    item->labelID = textToInt(readText());
                else if (field == QLatin1String("StatusID"))
                    item->statusID = textToInt(readText());
                else if (field == QLatin1String("IncludeInCompile"))
                    item->includeInCompile = textToBool(readText());
                else if (field == QLatin1String("BreakBeforeParagraph"))
                    item->breakBeforeParagraph = textToBool(readText());
                else if (field == QLatin1String("CompileAsIs"))
                    item->compileAsIs = textToBool(readText());
                else if (field == QLatin1String("ShowSynopsisImage"))
                    item->showSynopsisImage = textToBool(readText());
                else if (field == QLatin1String("IgnoresTitlePrefixAndSuffix"))
                    item->ignoresTitlePrefixAndSuffix = textToBool(readText());
                else if (field == QLatin1String("FileExtension"))
                    item->fileExtension = readText();
                else if (field == QLatin1String("IndexCardImageFileExtension"))
                    item->indexCardImageFileExtension = readText();
                else if (field == QLatin1String("IconFileName"))
                    item->iconFileName = readText();
                else if (field == QLatin1String("PreferredExternalApplication"))
                    item->preferredExternalApplication = readText();
                else if (field == QLatin1String("CustomMetaData")) {
                    const QMap<QString, QString> values = readItemCustomMetaData();
                    if (m_reader.hasError())
                        return false;
                    item->customMetaData = values;
                } else
                    m_reader.skipCurrentElement();
            }
        } else if (name == QLatin1String("TextSettings")) {
            while (m_reader.readNextStartElement()) {
                const QStringRef field = m_reader.name();
                if (field == QLatin1String("TextMode")) {
                    const QString mode = readText();
                    item->textMode = mode == QLatin1String("General") ? QString() : mode;
                } else if (field == QLatin1String("TextSelection")) {
                    const QString text = readText();
                    const int comma = text.indexOf(QLatin1Char(','));
                    bool startOk = false;
                    bool lengthOk = false;
                    const int start = text.left(comma).toInt(&startOk);
                    const int length = text.mid(comma + 1).toInt(&lengthOk);
                    if (comma >= 0 && startOk && lengthOk)
                        item->textSelection = qMakePair(start, length);
                } else if (field == QLatin1String("TypingAttributesRTFData")) {
                    item->typingAttributesRTFData = textToBytes(readText());
                } else if (field == QLatin1String("Target")) {
                    const QXmlStreamAttributes target = m_reader.attributes();
                    item->targetType = target.value(QLatin1String("Type")) == QLatin1String("Characters")
                                           ? TargetType::Characters
                                           : TargetType::Words;
                    item->targetNotify = textToBool(target.value(QLatin1String("Notify")).toString());
                    item->targetCount = textToInt(readText());
                } else {
                    m_reader.skipCurrentElement();
                }
            }
        } else if (name == QLatin1String("MediaSettings")) {
            while (m_reader.readNextStartElement()) {
                const QStringRef field = m_reader.name();
                if (field == QLatin1String("ImageScaleFactor"))
                    item->imageScaleFactor = textToReal(readText(), 1.0);
                else if (field == QLatin1String("ImageRotation"))
                    item->imageRotation = imageRotationFromName(readText());
                else if (field == QLatin1String("ImageScalesProportionally"))
                    item->imageScalesProportionally = textToBool(readText());
                else if (field == QLatin1String("CurrentPDFPage"))
                    item->currentPDFPage = textToInt(readText());
                else if (field == QLatin1String("OriginalURL"))
                    item->originalURL = readText();
                else
                    m_reader.skipCurrentElement();
            }
        } else if (name == QLatin1String("Keywords")) {
            if (!readItemKeywords(item))
                return false;
        } else if (name == QLatin1String("References")) {
            if (!readItemReferences(item))
                return false;
        } else if (name == QLatin1String("Children")) {
            while (m_reader.readNextStartElement()) {
                if (m_reader.name() != binderItem) {
                    raiseUnexpectedTag(m_reader, binderItem, m_reader.name().toString(), 2243);
                    return false;
                }
                ++m_depth;
                const bool childRead = readBinderItem(item);
                --m_depth;
                if (!childRead)
                    return false;
            }
        } else {
            m_reader.skipCurrentElement();
        }
    }

    if (m_reader.hasError())
        return false;
    if (!m_reader.isEndElement() || m_reader.name() != binderItem) {
        raiseUnexpectedTag(m_reader, binderItem, m_reader.name().toString(), 2253);
        return false;
    }
    readDocumentFileFlags(item);
    return true;
}

QMap<QString, QString> FOLProjectFileReader::readItemCustomMetaData()
{
    QMap<QString, QString> values;
    if (!m_reader.isStartElement() || m_reader.name() != QLatin1String("CustomMetaData")) {
        raiseUnexpectedTag(m_reader, QStringLiteral("CustomMetaData"), m_reader.name().toString(), 2275);
        return values;
    }
    while (m_reader.readNextStartElement()) {
        if (m_reader.name() != QLatin1String("MetaDataItem")) {
            m_reader.skipCurrentElement();
            continue;
        }
        QString key;
        QString value;
        bool hasKey = false;
        while (m_reader.readNextStartElement()) {
            if (m_reader.name() == QLatin1String("FieldID")) {
                key = readText();
                hasKey = true;
            } else if (m_reader.name() == QLatin1String("Value")) {
                value = readText();
            } else {
                m_reader.skipCurrentElement();
            }
        }
        if (!hasKey) {
            raiseXmlError(m_reader, translated("Meta data item key not found"), 2294);
            return values;
        }
        values.insert(key, value);
    }
    return values;
}

bool FOLProjectFileReader::readItemKeywords(BinderItem *item)
{
    if (!m_reader.isStartElement() || m_reader.name() != QLatin1String("Keywords")) {
        raiseUnexpectedTag(m_reader, QStringLiteral("Keywords"), m_reader.name().toString(), 2306);
        return false;
    }
    QList<int> ids;
    while (m_reader.readNextStartElement()) {
        if (m_reader.name() != QLatin1String("KeywordID")) {
            m_reader.skipCurrentElement();
            continue;
        }
        bool ok = false;
        const int id = readText().toInt(&ok);
        if (!ok) {
            raiseXmlError(m_reader, translated("Expected interger text value"), 2316);
            return false;
        }
        ids.append(id);
    }
    if (m_reader.hasError())
        return false;
    item->keywordIDs = ids;
    return true;
}

bool FOLProjectFileReader::readItemReferences(BinderItem *item)
{
    if (!m_reader.isStartElement() || m_reader.name() != QLatin1String("References")) {
        raiseUnexpectedTag(m_reader, QStringLiteral("References"), m_reader.name().toString(), 2330);
        return false;
    }
    const QList<FOLReference> references = readReferenceList();
    if (m_reader.hasError())
        return false;
    item->references = references;
    return true;
}

QList<FOLReference> FOLProjectFileReader::readReferenceList()
{
    QList<FOLReference> references;
    while (m_reader.readNextStartElement()) {
        if (m_reader.name() != QLatin1String("Reference")) {
            m_reader.skipCurrentElement();
            continue;
        }
        FOLReference reference;
        const QXmlStreamAttributes attributes = m_reader.attributes();
        if (attributes.hasAttribute(QLatin1String("BinderID")))
            reference.setInternalId(textToInt(attributes.value(QLatin1String("BinderID")).toString()));
        else if (attributes.hasAttribute(QLatin1String("Destination")))
            reference.setUrl(QUrl(attributes.value(QLatin1String("Destination")).toString()));
        reference.title = readText();
        references.append(reference);
    }
    return references;
}

void FOLProjectFileReader::readDocumentFileFlags(BinderItem *item)
{
    if (!m_docsListed) {
        QDir docs = m_reader.projectFolder();
        m_hasDocs = docs.cd(QStringLiteral("Files")) && docs.cd(QStringLiteral("Docs"));
        if (m_hasDocs) {
            const QStringList names = docs.entryList(QDir::Files | QDir::Hidden);
            m_docsFiles = QSet<QString>(names.cbegin(), names.cend());
        }
        m_docsListed = true;
    }
    if (!m_hasDocs) {
        item->hasTextFile = item->hasSynopsisFile = item->hasNotesFile = false;
        return;
    }
    const QString id = QString::number(item->ID);
    item->hasTextFile = m_docsFiles.contains(id + QLatin1String(".rtf"));
    item->hasSynopsisFile = m_docsFiles.contains(id + QLatin1String("_synopsis.txt"));
    item->hasNotesFile = m_docsFiles.contains(id + QLatin1String("_notes.rtf"));
}
