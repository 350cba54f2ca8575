/*
 * Reads a project file into a new FOLProjectModel, walking the XML once from its start.
 * readProjectModel sets up model and reader, and readProjectXml takes the root element, then the
 * binder, then the other sections in any order up to the print settings. The binder has to come
 * first, since the template folder and the favorites are looked up among its items. Failures are
 * recorded in the shared FOLXmlReader and passed up as false or found through hasError, and a
 * failed read discards the whole model. The IDs seen, the nesting depth and the listing of the
 * document folder last as long as the FOLProjectFileReader.
 */
#include "folprojectfilereader.h"

#include "binderitem.h"
#include "folcollectionmetadata.h"
#include "folkeywordmodel.h"
#include "folprojectfilenames.h"
#include "folprojectmodel.h"
#include "folreference.h"
#include "folxmlreader.h"
#include "folxmlvalues.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QSignalBlocker>

#include <dirent.h>

namespace {

// Looks messages up under the context QObject, as this code has no object of its own whose tr() it
// could call.
QString translated(const char *text)
{
    return QCoreApplication::translate("QObject", text);
}

} // namespace

// Keeps only a reference: the XML reader must outlive this object, and its position moves with
// every read made here.
FOLProjectFileReader::FOLProjectFileReader(FOLXmlReader &reader) : m_reader(reader) {}

// The caller owns the model returned. On failure the result is null and error, which may be null,
// gets the XML reader's message.
FOLProjectModel *FOLProjectFileReader::readProjectModel(QIODevice *device, const QDir &folder,
                                                        FOLProjectFolderFormat *format, QString *error)
{
    auto *model = new FOLProjectModel(folder.absolutePath(), format);
    FOLXmlReader reader(device);
    // Must be set before the read starts: readDocumentFileFlags takes the folder from the reader
    // when the first binder item is finished.
    reader.setProjectFolder(folder);
    FOLProjectFileReader fileReader(reader);
    if (!fileReader.readProjectXml(model, model->rootItem())) {
        // Nobody else knows the model yet; it must go without saving anything.
        if (error)
            *error = reader.errorString();
        delete model;
        return nullptr;
    }
    // Comes after the whole read, so that filling the model does not count as a change by the
    // user.
    model->markProjectAsUnmodified();
    return model;
}

// Fills the model section by section. A section's values are first read into locals and then given
// to the model in most branches, while the keywords and favorites go into it directly. After a
// false return the model may therefore be partly filled and is fit only to be deleted.
bool FOLProjectFileReader::readProjectXml(FOLProjectModel *model, BinderItem *root)
{
    bool isTemplate = false;
    bool isNewProject = false;
    QString version;
    // The result needs no check here: after a failure the reader does not stand on the root's
    // start tag, or that tag has the wrong name, and readBinder then returns false itself.
    checkRootElement(&isTemplate, &version, &isNewProject);
    if (!readBinder(root))
        return false;

    // readNextStartElement returns false at the end tag of the element the loop is in. Each branch
    // must therefore use up its own element to its end tag, or the loop would take that element's
    // children for sections and stop too early.
    while (m_reader.readNextStartElement()) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Collections")) {
            QList<FOLCollectionMetaData> collections;
            if (!readCollections(&collections))
                return false;
            model->setCollections(collections);
        } else if (name == QLatin1String("Keywords")) {
            // Nothing refers to the keywords yet: the model's look-ups of items
            // for each keyword read would only cost time.
            const QSignalBlocker blocker(model->keywordModel());
            if (!readKeywords(model->keywordModel()))
                return false;
        } else if (name == QLatin1String("LabelSettings")) {
            QString title;
            // Starts from the model's present default, which stays in force when the section names
            // none. The title has no such fallback: readLabelSettings clears it first.
            int defaultID = model->defaultLabelID();
            QList<Label> labels;
            if (!readLabelSettings(&title, &defaultID, &labels))
                return false;
            model->setStoredLabels(labels);
            model->setDefaultLabelID(defaultID);
            model->setLabelTitle(title);
        } else if (name == QLatin1String("StatusSettings")) {
            QString title;
            int defaultID = model->defaultStatusID();
            QList<Status> statuses;
            if (!readStatusSettings(&title, &defaultID, &statuses))
                return false;
            model->setStoredStatusItems(statuses);
            model->setDefaultStatusID(defaultID);
            model->setStatusTitle(title);
        } else if (name == QLatin1String("CustomMetaDataSettings")) {
            QList<MetaDataField> fields;
            readCustomMetaDataSettings(&fields);
            model->setMetaDataFields(fields);
        } else if (name == QLatin1String("ProjectTargets")) {
            DraftTarget draft;
            SessionTarget session;
            readProjectTargets(&draft, &session);
            model->setDraftTarget(draft);
            model->setSessionTarget(session);
        } else if (name == QLatin1String("TemplateFolderID")) {
            // Text that is no number, or the ID of an item that does not exist, leaves the project
            // without a template folder set from here. It does not fail the read, as an unknown
            // favorite does.
            bool ok = false;
            const int id = readText().toInt(&ok);
            if (ok) {
                const QModelIndex index = model->indexForIdentity(id);
                if (index.isValid())
                    model->setTemplateFolder(index);
            }
        } else if (name == QLatin1String("Favorites")) {
            if (!readFavorites(model))
                return false;
        } else if (name == QLatin1String("AutoCompleteList")) {
            model->setAutoCompleteList(readAutoCompleteList());
        } else if (name == QLatin1String("ProjectReferences")) {
            QList<FOLReference> references;
            if (!readProjectReferences(&references))
                return false;
            model->setProjectReferences(references);
        } else if (name == QLatin1String("PrintSettings")) {
            // Applied when the printer is first needed: see FOLProjectModel::printer.
            const QXmlStreamAttributes attributes = m_reader.attributes();
            // The lambda carries its own copy of the attributes and no pointer to this object,
            // because it can run long after the read, when the XML reader and the file reader that
            // readProjectModel keeps as locals are gone.
            model->setPrinterSetUp(
                [attributes](QPrinter *printer) { readPrintSettings(attributes, printer); });
            // The page set-up is the last section written; nothing after it is read.
            break;
        } else {
            m_reader.skipCurrentElement();
        }
    }
    // The loop also ends when the XML breaks off or is malformed, so only hasError tells a
    // complete read from a failed one. The same test closes most of the readers below.
    return !m_reader.hasError();
}

// Moves to the first element and leaves the reader on its start tag, where readBinder expects it.
// On failure the three results are not touched, so the caller's initial values stand.
bool FOLProjectFileReader::checkRootElement(bool *isTemplate, QString *version, bool *isNewProject)
{
    const QString root = QStringLiteral("FolianterProject");
    if (!m_reader.readNextStartElement() || m_reader.name() != root) {
        // Keep the parser's own message for a file that is not XML at all.
        if (!m_reader.hasError())
            raiseUnexpectedTag(m_reader, root, m_reader.name().toString(), 2101);
        return false;
    }
    const QXmlStreamAttributes attributes = m_reader.attributes();
    *isTemplate = textToBool(attributes.value(QLatin1String("Template")).toString());
    *version = attributes.value(QLatin1String("Version")).toString();
    *isNewProject = textToBool(attributes.value(QLatin1String("NewProject")).toString());
    // Told to the XML reader before any section is read, so that it knows the file's version from
    // the first item on.
    m_reader.setVersion(*version);
    return true;
}

// Reads the top-level items into root. The reader must still stand on the root's start tag, and
// Binder must be the root's first child element, or the read fails.
bool FOLProjectFileReader::readBinder(BinderItem *root)
{
    const QString project = QStringLiteral("FolianterProject");
    if (!m_reader.isStartElement() || m_reader.name() != project) {
        if (!m_reader.hasError())
            raiseUnexpectedTag(m_reader, project, m_reader.name().toString(), 2110);
        return false;
    }
    const QString binder = QStringLiteral("Binder");
    // With an empty root element readNextStartElement stops at the root's end tag without an XML
    // error; the message then names the root as the tag found in place of Binder.
    if (!m_reader.readNextStartElement() || m_reader.name() != binder) {
        if (!m_reader.hasError())
            raiseUnexpectedTag(m_reader, binder, m_reader.name().toString(), 2123);
        return false;
    }
    const QString binderItem = QStringLiteral("BinderItem");
    // A foreign element among the items fails the read, here and under Children, whereas most
    // other lists skip what they do not know.
    while (m_reader.readNextStartElement()) {
        if (m_reader.name() != binderItem) {
            raiseUnexpectedTag(m_reader, binderItem, m_reader.name().toString(), 2116);
            return false;
        }
        if (!readBinderItem(root))
            return false;
    }
    return !m_reader.hasError();
}

// Reads each collection with its search settings and its list of items. The output list is emptied
// first and follows the order of the file. Unknown elements are skipped at each level.
bool FOLProjectFileReader::readCollections(QList<FOLCollectionMetaData> *collections)
{
    collections->clear();
    if (!m_reader.isStartElement() || m_reader.name() != QLatin1String("Collections")) {
        raiseUnexpectedTag(m_reader, QStringLiteral("Collections"), m_reader.name().toString(), 2381);
        return false;
    }
    while (m_reader.readNextStartElement()) {
        if (m_reader.name() != QLatin1String("Collection")) {
            m_reader.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = m_reader.attributes();
        FOLCollectionMetaData collection(static_cast<CollectionType>(collectionTypeNames().value(
                                             attributes.value(QLatin1String("Type")).toString())),
                                         attributes.value(QLatin1String("ID")).toString(), QColor());
        // A color that cannot be read is not assigned, so the collection keeps what it was
        // constructed with.
        const QColor color = textToColor(attributes.value(QLatin1String("Color")).toString());
        if (color.isValid())
            collection.color = color;

        while (m_reader.readNextStartElement()) {
            const QStringRef name = m_reader.name();
            if (name == QLatin1String("Title")) {
                collection.title = readText();
            } else if (name == QLatin1String("SearchSettings")) {
                // The attributes have to be copied before readText below, which moves the reader
                // from the start tag to the end tag. The search text is the content of the same
                // element that carries the settings.
                const QXmlStreamAttributes search = m_reader.attributes();
                collection.searchOperator = static_cast<SearchOperator>(
                    searchOperatorNames().value(search.value(QLatin1String("Operator")).toString()));
                collection.searchType = static_cast<SearchType>(
                    searchTypeNames().value(search.value(QLatin1String("Type")).toString()));
                collection.searchScope = static_cast<SearchScope>(
                    searchScopeNames().value(search.value(QLatin1String("Scope")).toString()));
                collection.compileSetting = static_cast<CollectionCompileSetting>(
                    compileSettingNames().value(search.value(QLatin1String("CompileSetting")).toString()));
                collection.caseSensitive =
                    yesNoNames().value(search.value(QLatin1String("CaseSensitive")).toString()) != 0;
                collection.searchText = readText();
            } else if (name == QLatin1String("BinderIDs")) {
                // The IDs are kept in file order, with repeats, and are not looked up in the
                // binder.
                while (m_reader.readNextStartElement()) {
                    if (m_reader.name() == QLatin1String("BinderID"))
                        collection.binderIDs.append(textToInt(readText()));
                    else
                        m_reader.skipCurrentElement();
                }
            } else {
                m_reader.skipCurrentElement();
            }
        }
        collections->append(collection);
    }
    return !m_reader.hasError();
}

// Reads the top level of the keyword tree; readKeyword goes down into the rest. An invalid index
// stands for no parent.
bool FOLProjectFileReader::readKeywords(FOLKeywordModel *keywords)
{
    while (m_reader.readNextStartElement()) {
        if (m_reader.name() != QLatin1String("Keyword")) {
            m_reader.skipCurrentElement();
            continue;
        }
        if (!readKeyword(keywords, QModelIndex(), 0))
            return false;
    }
    return !m_reader.hasError();
}

// Reads one keyword and, by calling itself for each Keyword under Children, the tree below it. The
// keyword is added to the model before its title, color and children are read, because each of
// these needs its index.
bool FOLProjectFileReader::readKeyword(FOLKeywordModel *keywords, const QModelIndex &parent, int depth)
{
    const QString idText = m_reader.attributes().value(QLatin1String("ID")).toString();
    bool ok = false;
    // Keyword IDs start at 1, unlike those of binder items, where 0 is accepted. Text that is no
    // number or does not fit an int is refused as well.
    const int id = idText.toInt(&ok);
    if (!ok || id <= 0) {
        raiseXmlError(m_reader, translated("Invalid keyword identity read: %1").arg(idText), 2443);
        return false;
    }
    // Two keywords with one ID would break the keyword tree that views show.
    if (m_keywordIDs.contains(id) || keywords->contains(id)) {
        raiseXmlError(m_reader, translated("Duplicate keyword identity read: %1").arg(idText), 2444);
        return false;
    }
    // Limits the recursion, so that a deeply nested file ends in an error message and not in a
    // stack overflow. Top-level keywords have depth 0, so there can be MaximumDepth levels.
    if (depth >= MaximumDepth) {
        raiseXmlError(m_reader,
                      translated("Keywords nested too deeply on line %1.").arg(m_reader.lineNumber()), 2445);
        return false;
    }
    // The parent's ID is taken from the internal id of its index; -1 stands for the top level.
    const int parentID = parent.isValid() ? int(parent.internalId()) : -1;
    const QModelIndex keyword = keywords->addKeywordWithID(id, parentID);
    if (!keyword.isValid()) {
        raiseXmlError(m_reader, translated("Invalid keyword identity read: %1").arg(idText), 2443);
        return false;
    }
    // Recorded before the children are read, so that a descendant that repeats this ID is refused
    // too.
    m_keywordIDs.insert(id);

    while (m_reader.readNextStartElement()) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Title")) {
            keywords->setTitle(keyword, readText());
        } else if (name == QLatin1String("Color")) {
            const QColor color = textToColor(readText());
            if (color.isValid())
                keywords->setColor(keyword, color);
        } else if (name == QLatin1String("Children")) {
            while (m_reader.readNextStartElement()) {
                if (m_reader.name() != QLatin1String("Keyword")) {
                    m_reader.skipCurrentElement();
                    continue;
                }
                if (!readKeyword(keywords, keyword, depth + 1))
                    return false;
            }
        } else {
            m_reader.skipCurrentElement();
        }
    }
    return !m_reader.hasError();
}

// Reads the title, the default and the labels. Title and list are cleared first, but defaultID is
// written only when the file has a DefaultLabelID, so the caller must set it beforehand.
bool FOLProjectFileReader::readLabelSettings(QString *title, int *defaultID, QList<Label> *labels)
{
    title->clear();
    labels->clear();
    while (m_reader.readNextStartElement()) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Title")) {
            *title = readText();
        } else if (name == QLatin1String("DefaultLabelID")) {
            *defaultID = textToInt(readText());
        } else if (name == QLatin1String("Labels")) {
            // Only Label elements may stand here: anything else fails the read, while
            // readStatusSettings skips it in its own list.
            while (m_reader.readNextStartElement()) {
                if (m_reader.name() != QLatin1String("Label")) {
                    raiseUnexpectedTag(m_reader, QStringLiteral("Label"), m_reader.name().toString(), 2479);
                    return false;
                }
                // ID and color are taken from the start tag before readText moves past it. An
                // unreadable color is handed on as it is, without the check for validity that
                // collections and keywords make.
                const QXmlStreamAttributes attributes = m_reader.attributes();
                const int id = textToInt(attributes.value(QLatin1String("ID")).toString());
                const QColor color = textToColor(attributes.value(QLatin1String("Color")).toString());
                labels->append(Label(id, readText(), color));
            }
        } else {
            m_reader.skipCurrentElement();
        }
    }
    return !m_reader.hasError();
}

// Works as readLabelSettings does, with the same rule for defaultID, but a status has no color and
// unknown elements among the statuses are skipped.
bool FOLProjectFileReader::readStatusSettings(QString *title, int *defaultID, QList<Status> *statuses)
{
    title->clear();
    statuses->clear();
    while (m_reader.readNextStartElement()) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Title")) {
            *title = readText();
        } else if (name == QLatin1String("DefaultStatusID")) {
            *defaultID = textToInt(readText());
        } else if (name == QLatin1String("StatusItems")) {
            while (m_reader.readNextStartElement()) {
                if (m_reader.name() != QLatin1String("Status")) {
                    m_reader.skipCurrentElement();
                    continue;
                }
                // Taken in a statement of its own: inside the constructor call below, the ID might
                // be read only after readText had left the start tag.
                const int id = textToInt(m_reader.attributes().value(QLatin1String("ID")).toString());
                statuses->append(Status(id, readText()));
            }
        } else {
            m_reader.skipCurrentElement();
        }
    }
    return !m_reader.hasError();
}

// Appends to fields without clearing it. The result is true even after an XML error;
// readProjectXml finds that error with its own hasError at the end.
bool FOLProjectFileReader::readCustomMetaDataSettings(QList<MetaDataField> *fields)
{
    while (m_reader.readNextStartElement()) {
        if (m_reader.name() == QLatin1String("MetaDataField")) {
            const QXmlStreamAttributes attributes = m_reader.attributes();
            MetaDataField field;
            field.ID = attributes.value(QLatin1String("ID")).toString();
            field.color = textToColor(attributes.value(QLatin1String("Color")).toString());
            field.wraps = textToBool(attributes.value(QLatin1String("Wraps")).toString());
            fields->append(field);
        }
        // Runs for known and unknown elements alike: a MetaDataField is read from its attributes
        // alone, and its content still has to be passed over to reach the next field.
        m_reader.skipCurrentElement();
    }
    return true;
}

// Each target has its options in the attributes and its count as the text. A target that the file
// leaves out keeps the values the caller's object was made with. As with the custom fields, errors
// show only in hasError.
bool FOLProjectFileReader::readProjectTargets(DraftTarget *draft, SessionTarget *session)
{
    while (m_reader.readNextStartElement()) {
        const QStringRef name = m_reader.name();
        // A copy, made while the reader stands on the start tag, since both branches use it before
        // and beside a readText that moves on.
        const QXmlStreamAttributes attributes = m_reader.attributes();
        if (name == QLatin1String("DraftTarget")) {
            draft->type = static_cast<ProjectTargetType>(
                projectTargetTypeNames().value(attributes.value(QLatin1String("Type")).toString()));
            draft->countIncludedOnly =
                textToBool(attributes.value(QLatin1String("CountIncludedOnly")).toString());
            draft->currentCompileGroupOnly =
                textToBool(attributes.value(QLatin1String("CurrentCompileGroupOnly")).toString());
            draft->count = textToInt(readText());
        } else if (name == QLatin1String("SessionTag")) {
            // The element of the session target is named SessionTag, and this name must match the
            // file exactly, or the target would be skipped as unknown.
            session->type = static_cast<ProjectTargetType>(
                projectTargetTypeNames().value(attributes.value(QLatin1String("Type")).toString()));
            session->countDraftOnly =
                textToBool(attributes.value(QLatin1String("CountDraftOnly")).toString());
            session->allowNegatives =
                textToBool(attributes.value(QLatin1String("AllowNegatives")).toString());
            session->count = textToInt(readText());
        } else {
            m_reader.skipCurrentElement();
        }
    }
    return true;
}

// Checks that the reader stands on the right section and leaves the list itself to
// readReferenceList, which items use too. The list is replaced even when the read fails; the
// caller then drops it.
bool FOLProjectFileReader::readProjectReferences(QList<FOLReference> *references)
{
    if (!m_reader.isStartElement() || m_reader.name() != QLatin1String("ProjectReferences")) {
        raiseUnexpectedTag(m_reader, QStringLiteral("ProjectReferences"), m_reader.name().toString(), 2356);
        return false;
    }
    *references = readReferenceList();
    return !m_reader.hasError();
}

// Marks the items listed as favorites. It works only after readBinder, as each ID is looked up in
// the model, and an ID without an item fails the whole read.
bool FOLProjectFileReader::readFavorites(FOLProjectModel *model)
{
    while (m_reader.readNextStartElement()) {
        if (m_reader.name() != QLatin1String("BinderID")) {
            m_reader.skipCurrentElement();
            continue;
        }
        const QString idText = readText();
        BinderItem *item = model->itemForIndex(model->indexForIdentity(textToInt(idText)));
        if (!item) {
            raiseXmlError(m_reader, translated("Favorite item not found: %1").arg(idText), 2520);
            return false;
        }
        // Set directly: the model's setter would also move the item's
        // modification date at every opening.
        item->isFavorite = true;
    }
    return !m_reader.hasError();
}

// Returns the completions in file order, repeats included. An XML error leaves the list short and
// is noticed by readProjectXml.
QStringList FOLProjectFileReader::readAutoCompleteList()
{
    QStringList completions;
    while (m_reader.readNextStartElement()) {
        if (m_reader.name() == QLatin1String("Completion"))
            completions.append(readText());
        else
            m_reader.skipCurrentElement();
    }
    return completions;
}

// Applies the stored page set-up to a printer. It uses nothing but its arguments, as it is called
// from the lambda given to setPrinterSetUp. An attribute that is missing leaves the printer's own
// setting alone.
bool FOLProjectFileReader::readPrintSettings(const QXmlStreamAttributes &attributes, QPrinter *printer)
{
    if (attributes.hasAttribute(QLatin1String("PaperType"))) {
        const int id = paperSizeNames().value(attributes.value(QLatin1String("PaperType")).toString());
        printer->setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(id)));
    }

    // Fetched after the page size is set, so that a margin missing from the file keeps the value
    // the printer has for that size.
    QMarginsF margins = printer->pageLayout().margins(QPageLayout::Point);
    // Gives the stored margin in points or, without the attribute, the current one. With only
    // LeftMargin="72" in the file, the left margin becomes 72 points, which is one inch, and the
    // other three stay. Text that is no number counts as 0.
    const auto readMargin = [&attributes](const char *name, qreal current) {
        const QLatin1String key(name);
        return attributes.hasAttribute(key) ? qreal(attributes.value(key).toFloat()) : current;
    };
    margins.setLeft(readMargin("LeftMargin", margins.left()));
    margins.setRight(readMargin("RightMargin", margins.right()));
    margins.setTop(readMargin("TopMargin", margins.top()));
    margins.setBottom(readMargin("BottomMargin", margins.bottom()));
    printer->setPageMargins(margins, QPageLayout::Point);

    if (attributes.hasAttribute(QLatin1String("Orientation")))
        printer->setPageOrientation(static_cast<QPageLayout::Orientation>(
            orientationNames().value(attributes.value(QLatin1String("Orientation")).toString())));
    if (attributes.hasAttribute(QLatin1String("ReverseOrder")))
        printer->setPageOrder(textToBool(attributes.value(QLatin1String("ReverseOrder")).toString())
                                  ? QPrinter::LastPageFirst
                                  : QPrinter::FirstPageFirst);
    if (attributes.hasAttribute(QLatin1String("Collates")))
        printer->setCollateCopies(textToBool(attributes.value(QLatin1String("Collates")).toString()));
    return true;
}

// Moves the reader from an element's start tag to its end tag, so an element's attributes must be
// fetched before this is called and its text can be read only once.
QString FOLProjectFileReader::readText()
{
    // Markup inside a value is not ours: keep the text, drop the elements.
    return m_reader.readElementText(QXmlStreamReader::SkipChildElements);
}

// Reads one item and everything below it, calling itself for each child. The ID is checked before
// the item is made, and the flags for the document files are set once its end tag is reached, so
// children are finished before their parent. No failure path deletes the item: it was given its
// parent, and readProjectModel discards the model as a whole.
bool FOLProjectFileReader::readBinderItem(BinderItem *parent)
{
    const QString binderItem = QStringLiteral("BinderItem");
    if (!m_reader.isStartElement() || m_reader.name() != binderItem) {
        raiseUnexpectedTag(m_reader, binderItem, m_reader.name().toString(), 2132);
        return false;
    }
    // Guards the stack as in readKeyword, but the depth is a member that the loop over the
    // children counts up and down. Top-level items are read at depth 0.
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
    // toInt also fails on a number too big for an int, so ok covers that case, and the upper limit
    // then keeps out IDs above those the model allows.
    if (!ok || id < 0 || id > FOLProjectModel::MaximumIdentity) {
        raiseXmlError(m_reader, translated("Invalid binder item identity read: %1").arg(idText), 2133);
        return false;
    }
    if (m_itemIDs.contains(id)) {
        raiseXmlError(m_reader, translated("Duplicate binder item identity read: %1").arg(idText), 2134);
        return false;
    }
    // The set covers the whole binder and not just the siblings. Entering the ID before the
    // children are read also catches an item that repeats the ID of one of its ancestors.
    m_itemIDs.insert(id);

    BinderItem *item = new BinderItem(id, parent, QDateTime());
    // A null date is stored as empty text: that is no damage worth a warning.
    const QString created = attributes.value(QLatin1String("Created")).toString();
    const QString modified = attributes.value(QLatin1String("Modified")).toString();
    item->created = created.isEmpty() ? QDateTime() : parseDateTime(created);
    item->modified = modified.isEmpty() ? QDateTime() : parseDateTime(modified);
    item->type = static_cast<BinderItemType>(
        itemTypeNames().value(attributes.value(QLatin1String("Type")).toString()));
    // Set here because the file may lack the IncludeInCompile element: such an item is then left
    // out of the compile, whatever the constructor chose.
    item->includeInCompile = false;

    // The parts may come in any order, and one that is missing leaves the item's defaults. The
    // readers of text and media settings return nothing, so an error in them is found by the test
    // after the loop.
    while (m_reader.readNextStartElement()) {
        const QStringRef name = m_reader.name();
        if (name == QLatin1String("Title")) {
            item->title = readText();
        } else if (name == QLatin1String("MetaData")) {
            if (!readItemMetaData(item))
                return false;
        } else if (name == QLatin1String("TextSettings")) {
            readItemTextSettings(item);
        } else if (name == QLatin1String("MediaSettings")) {
            readItemMediaSettings(item);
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
                // Raised only around the call and lowered before the result is looked at, so that
                // the count is right again on both ways out and siblings are read at the same
                // depth.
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
    // Makes sure that the reader has come back to this item's own end tag. A part that was not
    // read to its end would otherwise shift everything that follows into the wrong item.
    if (!m_reader.isEndElement() || m_reader.name() != binderItem) {
        raiseUnexpectedTag(m_reader, binderItem, m_reader.name().toString(), 2253);
        return false;
    }
    // Done only for an item that was read whole; what it sets comes from the folder on disk and
    // not from the project file.
    readDocumentFileFlags(item);
    return true;
}

// Each known element sets one field of the item; fields without an element keep what they had. If
// an element appears twice, the later one wins.
bool FOLProjectFileReader::readItemMetaData(BinderItem *item)
{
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
            // The map cannot report a failure itself, so hasError is asked before it is stored,
            // and an incomplete map never reaches the item.
            const QMap<QString, QString> values = readItemCustomMetaData();
            if (m_reader.hasError())
                return false;
            item->customMetaData = values;
        } else
            m_reader.skipCurrentElement();
    }
    return !m_reader.hasError();
}

// Reads the text mode, the last selection, the typing attributes and the target. Errors are left
// to the hasError test in readBinderItem.
void FOLProjectFileReader::readItemTextSettings(BinderItem *item)
{
    while (m_reader.readNextStartElement()) {
        const QStringRef field = m_reader.name();
        if (field == QLatin1String("TextMode")) {
            const QString mode = readText();
            // The mode General is held in memory as an empty string; other modes are kept as
            // written.
            item->textMode = mode == QLatin1String("General") ? QString() : mode;
        } else if (field == QLatin1String("TextSelection")) {
            const QString text = readText();
            // The selection is stored as start and length: "12,5" gives start 12 and length 5.
            const int comma = text.indexOf(QLatin1Char(','));
            bool startOk = false;
            bool lengthOk = false;
            const int start = text.left(comma).toInt(&startOk);
            const int length = text.mid(comma + 1).toInt(&lengthOk);
            // The test for the comma is needed besides the two for numbers: without a comma,
            // left(-1) and mid(0) both return the whole text, so "7" would pass as start 7 and
            // length 7. A malformed selection is ignored.
            if (comma >= 0 && startOk && lengthOk)
                item->textSelection = qMakePair(start, length);
        } else if (field == QLatin1String("TypingAttributesRTFData")) {
            item->typingAttributesRTFData = textToBytes(readText());
        } else if (field == QLatin1String("Target")) {
            // Type and Notify are fetched from the start tag before readText takes the count from
            // the element's content.
            const QXmlStreamAttributes target = m_reader.attributes();
            item->targetType = static_cast<TargetType>(
                targetTypeNames().value(target.value(QLatin1String("Type")).toString()));
            item->targetNotify = textToBool(target.value(QLatin1String("Notify")).toString());
            item->targetCount = textToInt(readText());
        } else {
            m_reader.skipCurrentElement();
        }
    }
}

// Any item may carry any of these, whatever its type.
void FOLProjectFileReader::readItemMediaSettings(BinderItem *item)
{
    // Missing elements leave the item's values alone. The rotation is stored as a name, so "90CW"
    // gives 1, and a name without a row gives 0, no rotation.
    while (m_reader.readNextStartElement()) {
        const QStringRef field = m_reader.name();
        if (field == QLatin1String("ImageScaleFactor"))
            item->imageScaleFactor = textToReal(readText(), 1.0);
        else if (field == QLatin1String("ImageRotation"))
            item->imageRotation = static_cast<ImageRotation>(imageRotationNames().value(readText()));
        else if (field == QLatin1String("ImageScalesProportionally"))
            item->imageScalesProportionally = textToBool(readText());
        else if (field == QLatin1String("CurrentPDFPage"))
            item->currentPDFPage = textToInt(readText());
        else if (field == QLatin1String("OriginalURL"))
            item->originalURL = readText();
        else
            m_reader.skipCurrentElement();
    }
}

// Reads the item's values by field ID. On an error the map returned may be empty or incomplete, so
// the caller must ask hasError before using it.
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
        // Kept apart from key, because a FieldID that is present but empty is accepted, while a
        // missing one is an error.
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
        // A field ID that occurs twice keeps its last value. The map sorts by ID, so the order in
        // the file is lost.
        values.insert(key, value);
    }
    return values;
}

// Replaces the item's keyword IDs once all have been read; after an error the old list stays. The
// IDs are not checked against the keyword model, as the Keywords section comes after the binder.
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
        // A keyword ID that is no number fails the read here, while readItemMetaData converts
        // label and status IDs without such a check.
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

// Like readProjectReferences, but the list goes to the item only when no error was met.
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

// Shared by the items and the project. It expects the reader on the start tag of the enclosing
// element and reports errors only through hasError, which both callers test.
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
        // BinderID is tried first: a reference with both attributes points to the item, and
        // Destination is ignored. With neither, only the title is set.
        if (attributes.hasAttribute(QLatin1String("BinderID")))
            reference.setInternalId(textToInt(attributes.value(QLatin1String("BinderID")).toString()));
        else if (attributes.hasAttribute(QLatin1String("Destination")))
            reference.setUrl(QUrl(attributes.value(QLatin1String("Destination")).toString()));
        reference.title = readText();
        references.append(reference);
    }
    return references;
}

namespace {

// Each value is a bit of its own, so that the files of one item can be joined in a single int:
// text and notes together are 1 | 4 = 5.
enum DocumentFile { TextFile = 1, SynopsisFile = 2, NotesFile = 4 };

// The document file a name in Files/Docs is, or 0: an item's ID written as
// the program writes it (no sign, no leading zero) and one of the three
// endings. Read from the bytes, as thousands of names are.
int documentFile(const char *name, int *id)
{
    // A name that is empty or starts with no digit, such as "..", ends here. Looking at c[1] stays
    // within the string, since after a '0' there is at least the closing null byte.
    const char *c = name;
    if (*c < '0' || *c > '9' || (*c == '0' && c[1] >= '0' && c[1] <= '9'))
        return 0;
    // The limit is tested after every digit, so value cannot overflow however long the name is.
    qint64 value = 0;
    for (; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + (*c - '0');
        if (value > FOLProjectModel::MaximumIdentity)
            return 0;
    }
    *id = int(value);
    // c now stands behind the digits, and the rest must match an ending exactly: "12_notes.rtf"
    // gives ID 12 and NotesFile, while "12.rtf.bak" gives 0. The id is already set by then, so it
    // means something only when the result is not 0.
    if (qstrcmp(c, ".rtf") == 0)
        return TextFile;
    if (qstrcmp(c, "_synopsis.txt") == 0)
        return SynopsisFile;
    if (qstrcmp(c, "_notes.rtf") == 0)
        return NotesFile;
    return 0;
}

// For each item ID, which of its document files the folder holds as regular
// files. Read straight from the folder: the toolkit's listing of a project's
// thousands of document files took longer than reading the rest of the
// project file.
QHash<int, int> documentFiles(const QString &folder)
{
    QHash<int, int> files;
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    // A folder that cannot be opened gives an empty table, and the items are then flagged as
    // having no files.
    if (!dir)
        return files;
    while (const dirent *entry = readdir(dir)) {
        int id = 0;
        // The name is judged first, as it needs no call to the file system; only names that pass
        // have their type looked at.
        const int file = documentFile(entry->d_name, &id);
        if (!file)
            continue;
        // Most entries are settled by d_type. A symbolic link, or an entry whose type the file
        // system does not tell, needs QFileInfo, which follows the link. A directory named like a
        // document is left out this way.
        if (entry->d_type == DT_REG ||
            ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) &&
             QFileInfo(folder + QLatin1Char('/') + QFile::decodeName(entry->d_name)).isFile()))
            files[id] |= file;
    }
    closedir(dir);
    return files;
}

} // namespace

// Sets the item's three flags from a listing made once, when the first item is finished, and kept
// for all later ones. Files that appear in the folder after that are not seen by this reader.
void FOLProjectFileReader::readDocumentFileFlags(BinderItem *item)
{
    if (!m_docsListed) {
        QDir docs = m_reader.projectFolder();
        // Goes down one level at a time in a copy of the project folder. If Files is missing, the
        // second cd is not tried, and the project counts as having no documents.
        m_hasDocs = docs.cd(QStringLiteral("Files")) && docs.cd(QStringLiteral("Docs"));
        if (m_hasDocs)
            m_docsFiles = documentFiles(docs.path());
        m_docsListed = true;
    }
    if (!m_hasDocs) {
        item->hasTextFile = item->hasSynopsisFile = item->hasNotesFile = false;
        return;
    }
    // An item without files has no entry, and value() then gives 0, which clears all three flags.
    // With 5, the text and notes flags are set, and 5 & 2 = 0 leaves the synopsis flag clear.
    const int files = m_docsFiles.value(item->ID);
    item->hasTextFile = files & TextFile;
    item->hasSynopsisFile = files & SynopsisFile;
    item->hasNotesFile = files & NotesFile;
}
