// The project model's drag and drop, and the import of files and web pages.
#include "folprojectmodel.h"

#include "folapplicationoptions.h"
#include "folcommitbatch.h"
#include "folfilenames.h"
#include "folimportservice.h"
#include "folnonrichtext.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folregularfile.h"
#include "folsavejournal.h"
#include "folsearchindex.h"
#include "foltextdocument.h"
#include "foltextfiledecoder.h"
#include "folunlaidlayout.h"
#include "rtfdocumentreader.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMimeData>
#include <QSet>
#include <QTextCodec>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {

const QString NodeMimeType = QStringLiteral("application/folianter.node");
const QString UriListMimeType = QStringLiteral("text/uri-list");

// Texts larger than this are not read into a document: no writer's text
// comes near it, and a mistaken drop of a disk image must not take the
// program's memory.
constexpr qint64 MaximumTextImportSize = qint64(128) << 20;

bool convertsHTMLToText()
{
    const FOLOptions *options = applicationOptions();
    return options && options->boolValue(FOLSettings::ConvertHTMLToText);
}

// Whether a file of that extension may become a text of the Draft.
bool isDraftText(const QString &extension)
{
    return extension == QLatin1String("txt") || extension == QLatin1String("rtf") ||
           ((extension == QLatin1String("html") || extension == QLatin1String("htm")) &&
            convertsHTMLToText());
}

// Text files come in whatever encoding their program wrote: a byte order
// mark names it; otherwise UTF-8, with only its bad bytes replaced, and
// Windows-1252 for a file that holds no UTF-8 at all (older Windows
// programs).
QString decodeText(const QByteArray &bytes)
{
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    QTextCodec *codec = QTextCodec::codecForUtfText(bytes, utf8);
    if (codec != utf8)
        return codec->toUnicode(bytes);
    return FOLTextFileDecoder::decode(bytes).text;
}

// What a file's name gives an imported item: the title before the first
// dot, the extension after it.
QString extensionOf(const QString &path)
{
    return QFileInfo(path).completeSuffix().toLower();
}

} // namespace

// Drag and drop -------------------------------------------------------------

QStringList FOLProjectModel::mimeTypes() const
{
    static const QStringList types{NodeMimeType, UriListMimeType};
    return types;
}

QMimeData *FOLProjectModel::mimeData(const QModelIndexList &indexes) const
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << m_path;
    for (const QModelIndex &index : indexes) {
        BinderItem *item = ownItem(index);
        if (!item || item->ID == -1)
            continue;
        stream << qint32(item->ID);
    }
    auto *data = new QMimeData;
    data->setData(NodeMimeType, bytes);
    return data;
}

Qt::DropActions FOLProjectModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

bool FOLProjectModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int,
                                   const QModelIndex &parent)
{
    commitOpenEdits();
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || (action != Qt::CopyAction && action != Qt::MoveAction))
        return false;
    if (parent.isValid() && parent.model() != this)
        return false;
    BinderItem *parentItem = parent.isValid() ? ownItem(parent) : m_rootItem;
    if (!parentItem)
        return false;
    const bool intoDraft = isInDraft(parent) || parentItem->type == BinderItemType::DraftFolder;

    if (data->hasFormat(NodeMimeType)) {
        QDataStream stream(data->data(NodeMimeType));
        stream.setVersion(QDataStream::Qt_5_15);
        QString path;
        stream >> path;
        // Items of another project cannot be dropped here.
        if (stream.status() != QDataStream::Ok || path != m_path)
            return false;
        QList<BinderItem *> dropped;
        while (!stream.atEnd()) {
            qint32 ID = -1;
            stream >> ID;
            // Damaged drag data moves nothing rather than part of the items.
            if (stream.status() != QDataStream::Ok)
                return false;
            BinderItem *item = ownItem(indexForIdentity(ID));
            if (intoDraft &&
                (!item || (item->type != BinderItemType::Folder && item->type != BinderItemType::Text)))
                return false;
            if (item && !dropped.contains(item))
                dropped << item;
        }

        // A folder dragged with its contents moves as one.
        const QSet<BinderItem *> listed(dropped.cbegin(), dropped.cend());
        QModelIndexList kept;
        for (BinderItem *item : qAsConst(dropped)) {
            const QList<BinderItem *> above = ancestorItems(item);
            if (std::none_of(above.cbegin(), above.cend(),
                             [&listed](BinderItem *a) { return listed.contains(a); }))
                kept << indexForItem(item);
        }
        if (kept.isEmpty())
            return true;
        for (const QModelIndex &index : qAsConst(kept)) {
            BinderItem *item = ownItem(index);
            if (parent.isValid() && isRootFolderType(item->type))
                return false;
            // Nothing goes into itself or below itself.
            if (item == parentItem || ancestorItems(parentItem).contains(item))
                return false;
        }
        std::stable_sort(kept.begin(), kept.end(), binderOrderLessThan);
        QList<BinderItem *> items;
        for (const QModelIndex &index : qAsConst(kept))
            items << ownItem(index);
        if (row == -1)
            row = parentItem->children.size();
        return moveItems(parentItem, row, items);
    }

    if (data->hasUrls()) {
        if (parent.isValid() && isInDraft(parent))
            return false;
        QStringList paths;
        const QList<QUrl> urls = data->urls();
        for (const QUrl &url : urls) {
            // Only files on this machine can be imported; a web address
            // among them refuses the drop rather than making an empty item.
            if (!url.isLocalFile() || url.toLocalFile().isEmpty())
                return false;
            paths << url.toLocalFile();
        }
        if (paths.isEmpty())
            return false;
        return importFiles(paths, row, parent);
    }
    return false;
}

// Import ---------------------------------------------------------------------

BinderItemType FOLProjectModel::importedItemType(const QString &extension)
{
    if (extension == QLatin1String("txt") || extension == QLatin1String("rtf"))
        return BinderItemType::Text;
    if (extension == QLatin1String("html") || extension == QLatin1String("htm"))
        return convertsHTMLToText() ? BinderItemType::Text : BinderItemType::WebArchive;
    if (extension == QLatin1String("webarchive"))
        return BinderItemType::WebArchive;
    if (extension == QLatin1String("pdf"))
        return BinderItemType::PDF;
    const QList<QByteArray> imageFormats = QImageReader::supportedImageFormats();
    const bool isImage =
        std::any_of(imageFormats.cbegin(), imageFormats.cend(), [&extension](const QByteArray &format) {
            return QString::fromLatin1(format).compare(extension, Qt::CaseInsensitive) == 0;
        });
    if (isImage)
        return BinderItemType::Image;
    if (mediaFileExtensions().contains(extension, Qt::CaseInsensitive))
        return BinderItemType::Media;
    return BinderItemType::Other;
}

bool FOLProjectModel::prepareImport(const QStringList &extensions, const QModelIndex &parent, int *row,
                                    BinderItem **parentItem)
{
    BinderItem *item = parent.isValid() ? ownItem(parent) : m_rootItem;
    if (!item || !canNest(parent, 1))
        return false;
    if (*row == -1)
        *row = item->children.size();
    if (*row < 0 || *row > item->children.size())
        return false;
    if (isInDraft(parent) || item->type == BinderItemType::DraftFolder) {
        if (!std::all_of(extensions.cbegin(), extensions.cend(), isDraftText))
            return false;
    }
    // Asked only once the import can go ahead: a refusal after the writer
    // agreed would look like a failure of the import itself.
    auto *window = qobject_cast<QWidget *>(QObject::parent());
    FOLImportService *service = FOLImportService::instance();
    if (window && service && !service->confirmImport(this, window))
        return false;
    *parentItem = item;
    return true;
}

bool FOLProjectModel::importFile(const QString &extension, QIODevice *device, BinderItem *item)
{
    m_importProblem.clear();
    if (!item || !device || !m_folderFormat)
        return false;
    item->type = importedItemType(extension);
    item->fileExtension = extension;
    const auto notStored = [this] {
        const QString error = m_folderFormat->lastError();
        m_importProblem = error.isEmpty() ? tr("it could not be stored in the project.")
                                          : tr("it could not be stored in the project (%1).").arg(error);
        return false;
    };
    const auto tooLarge = [this] {
        m_importProblem = tr("the file is larger than %1 MB, more than one text may hold.")
                              .arg(MaximumTextImportSize >> 20);
        return false;
    };
    if (item->type != BinderItemType::Text)
        return m_folderFormat->writeMediaFile(m_path, item->ID, extension, device) || notStored();

    if (!device->isOpen() && !device->open(QIODevice::ReadOnly)) {
        m_importProblem = tr("the file could not be opened (%1).").arg(device->errorString());
        return false;
    }
    if (!device->isSequential() && device->size() > MaximumTextImportSize)
        return tooLarge();
    FOLTextDocument document;
    document.setKind(FOLTextDocument::MainText);
    // Only written, never shown: laying its lines out would be wasted work.
    document.setDocumentLayout(new FOLUnlaidLayout(&document));
    if (extension == QLatin1String("rtf")) {
        // A file that is not whole RTF is refused rather than imported in part.
        RTFDocumentReader reader(device);
        if (!reader.read(&document)) {
            m_importProblem = reader.problem();
            return false;
        }
    } else {
        // No more than the file holds: a buffer of the largest size allowed,
        // made and dropped for every file, cost more than reading it.
        const qint64 limit = device->isSequential()
                                 ? MaximumTextImportSize + 1
                                 : qMin(device->size() - device->pos(), MaximumTextImportSize) + 1;
        const QByteArray bytes = device->read(limit);
        if (bytes.size() > MaximumTextImportSize)
            return tooLarge();
        if (extension == QLatin1String("txt"))
            document.setPlainText(FOLNonRichText::linesOf(decodeText(bytes)));
        else
            document.setHtml(decodeText(bytes));
    }
    document.setUnchanged(false);
    if (!m_folderFormat->writeDocumentFile(m_path, item->ID, &document))
        return notStored();
    // The file is the item's own: its text reads it when first shown, even
    // though no project file lists the item yet.
    item->hasTextFile = true;
    return true;
}

BinderItem *FOLProjectModel::makeImportedItem(const QString &extension, QIODevice *device)
{
    const int ID = nextFreeIdentity();
    if (ID < 0)
        return nullptr;
    auto *item = new BinderItem(ID, nullptr);
    item->labelID = m_defaultLabelID;
    item->statusID = m_defaultStatusID;
    if (importFile(extension, device, item))
        return item;
    discardImportedItem(item);
    return nullptr;
}

void FOLProjectModel::discardImportedItem(BinderItem *item)
{
    // Nothing of the item stays: no file, and its ID is free again.
    const int ID = item->ID;
    delete item;
    if (m_folderFormat)
        m_folderFormat->deleteItemFiles(m_path, ID);
    m_usedIDs.remove(ID);
    m_lowestFreeID = qMin(m_lowestFreeID, ID);
}

void FOLProjectModel::insertImportedItems(BinderItem *parentItem, int row, const QList<BinderItem *> &items)
{
    if (items.isEmpty())
        return;
    beginInsertRows(parentIndexOf(parentItem), row, row + items.size() - 1);
    for (int i = 0; i < items.size(); ++i) {
        BinderItem *item = items.at(i);
        item->parent = parentItem;
        parentItem->children.insert(row + i, item);
        m_itemsByID.insert(item->ID, item);
    }
    endInsertRows();
    if (m_searchIndex) {
        for (BinderItem *item : items)
            m_searchIndex->insertItem(item->ID);
    }
}

bool FOLProjectModel::importFiles(const QStringList &paths, int row, const QModelIndex &parent)
{
    commitOpenEdits();
    m_failedImports.clear();
    m_failedImportReasons.clear();
    if (paths.isEmpty() || (parent.isValid() && parent.model() != this))
        return false;
    QStringList extensions;
    for (const QString &path : paths)
        extensions << extensionOf(path);
    BinderItem *parentItem = nullptr;
    if (!prepareImport(extensions, parent, &row, &parentItem))
        return false;

    // The files of all items reach the disk together, before the import
    // counts as done: one after another, each waiting for the disk, a
    // thousand files took many seconds.
    FOLCommitBatch batch;
    if (m_folderFormat)
        m_folderFormat->setCommitBatch(&batch);
    // The IDs that files in Docs still name, listed once rather than for
    // every new item.
    const QSet<int> withFiles = m_folderFormat ? itemIdsWithDocsFiles(m_path) : QSet<int>();
    m_idsWithDocsFiles = &withFiles;
    QList<BinderItem *> made;
    QHash<int, QString> sources;
    for (int i = 0; i < paths.size(); ++i) {
        const QString &path = paths.at(i);
        BinderItem *item = nullptr;
        // Only plain files: a folder cannot be read as one, and a pipe or a
        // device would never end.
        FOLRegularFile file(path);
        m_importProblem.clear();
        const QFileInfo info(path);
        if (!info.exists())
            m_importProblem = tr("there is no file there.");
        else if (!info.isFile())
            m_importProblem = tr("it is a folder or a device, not a file.");
        else if (!file.open(QIODevice::ReadOnly))
            m_importProblem = tr("the file could not be opened (%1).").arg(file.errorString());
        else
            item = makeImportedItem(extensions.at(i), &file);
        if (!item) {
            m_failedImports << path;
            m_failedImportReasons.insert(path, m_importProblem);
            continue;
        }
        item->title = QFileInfo(path).baseName();
        made << item;
        sources.insert(item->ID, path);
    }
    m_idsWithDocsFiles = nullptr;
    if (m_folderFormat)
        m_folderFormat->setCommitBatch(nullptr);
    if (!batch.commit()) {
        const QList<QPair<int, QString>> failures = batch.failures();
        for (const auto &failure : failures) {
            qWarning().noquote() << "could not import" << sources.value(failure.first) << ":"
                                 << failure.second;
            const auto item = std::find_if(made.begin(), made.end(), [&failure](const BinderItem *made) {
                return made->ID == failure.first;
            });
            if (item == made.end())
                continue;
            m_failedImports << sources.value(failure.first);
            m_failedImportReasons.insert(
                sources.value(failure.first),
                tr("it could not be stored in the project (%1).").arg(failure.second));
            discardImportedItem(*item);
            made.erase(item);
        }
    }
    // Their files have their names outside a save: the save that puts the
    // items in the project file makes them durable first.
    if (m_folderFormat)
        FOLSaveJournal::namesChanged(docsPathOf(m_path).absolutePath());
    insertImportedItems(parentItem, row, made);
    if (!made.isEmpty())
        markProjectAsModified(true);
    if (m_failedImports.isEmpty())
        return true;
    auto *window = qobject_cast<QWidget *>(QObject::parent());
    if (FOLImportService *service = FOLImportService::instance())
        service->reportFailedImports(this, window, m_failedImports);
    return false;
}

bool FOLProjectModel::importWebPage(const QString &extension, QIODevice *device, int row,
                                    const QModelIndex &parent)
{
    commitOpenEdits();
    m_failedImports.clear();
    if (!device || (parent.isValid() && parent.model() != this))
        return false;
    BinderItem *parentItem = nullptr;
    if (!prepareImport({extension}, parent, &row, &parentItem))
        return false;
    BinderItem *item = makeImportedItem(extension, device);
    if (!item)
        return false;
    FOLSaveJournal::namesChanged(docsPathOf(m_path).absolutePath());
    insertImportedItems(parentItem, row, {item});
    return true;
}
