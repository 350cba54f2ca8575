// The project model's per-item properties: what views read of an item and
// how they change it.

#include "folprojectmodel.h"

#include "folpicturefile.h"
#include "folprojectfolderformat.h"
#include "folsearchindex.h"

#include <algorithm>

// Getters ------------------------------------------------------------------

BinderItemType FOLProjectModel::type(const QModelIndex &index) const
{
    // The getters here resolve their index through ownItem() and answer a neutral default when it
    // gives null, so a view may ask about an index that names no item without checking first.
    BinderItem *item = ownItem(index);
    return item ? item->type : BinderItemType::Other;
}

TargetType FOLProjectModel::targetType(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? item->targetType : TargetType::Words;
}

QString FOLProjectModel::title(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? item->title : QString();
}

QString FOLProjectModel::fileExtension(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? item->fileExtension : QString();
}

QDateTime FOLProjectModel::created(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? item->created : QDateTime();
}

QDateTime FOLProjectModel::modified(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? item->modified : QDateTime();
}

int FOLProjectModel::identity(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    // -1 stands for no item; a caller that stores or compares identities has to treat it as no
    // identity at all.
    return item ? item->ID : -1;
}

int FOLProjectModel::labelID(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    // -1 is also the ID of the "No Label" entry that cleanedLabels() guarantees, so a missing item
    // reads just like an unlabelled one.
    return item ? item->labelID : -1;
}

int FOLProjectModel::statusID(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    // As with labels, -1 is the ID of the "No Status" entry, so the answer can be looked up in the
    // status list.
    return item ? item->statusID : -1;
}

double FOLProjectModel::imageScaleFactor(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    // 1.0 leaves a size unchanged when multiplied by it, so a caller needs no special case for a
    // missing item.
    return item ? item->imageScaleFactor : 1.0;
}

ImageRotation FOLProjectModel::imageRotation(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? item->imageRotation : ImageRotation::None;
}

bool FOLProjectModel::imageScalesProportionally(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? item->imageScalesProportionally : true;
}

int FOLProjectModel::targetCount(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? item->targetCount : 0;
}

bool FOLProjectModel::includeInCompile(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item && item->includeInCompile;
}

bool FOLProjectModel::breakBeforeParagraph(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item && item->breakBeforeParagraph;
}

bool FOLProjectModel::compileAsIs(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item && item->compileAsIs;
}

bool FOLProjectModel::isFavorite(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item && item->isFavorite;
}

QString FOLProjectModel::textMode(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    // An empty stored mode reads as "General", the reverse of what setTextMode() does; callers
    // never receive an empty name.
    return item && !item->textMode.isEmpty() ? item->textMode : QStringLiteral("General");
}

QList<FOLReference> FOLProjectModel::references(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    return item ? item->references : QList<FOLReference>();
}

QUrl FOLProjectModel::fileUrl(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    // An item without a file extension has no document to point to, and without a folder format
    // nothing can build the path. Both give an empty URL, which pixmap() has to cope with.
    if (!item || item->fileExtension.isEmpty() || !m_folderFormat)
        return QUrl();
    return m_folderFormat->documentUrl(m_path, item->ID, item->fileExtension);
}

QPixmap FOLProjectModel::pixmap(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (!item)
        return QPixmap();
    // The picture is read once, on the first request, and then kept on the item. A read that
    // yields no image is kept too, as a null pixmap, so it is not tried again while the cache
    // stands.
    if (!item->imageCache) {
        const QUrl url = fileUrl(index);
        // Only a local file has a path to read; any other URL, the empty one from fileUrl()
        // included, is passed on as an empty path.
        item->imageCache = new QPixmap(
            QPixmap::fromImage(FOLPictureFile::read(url.isLocalFile() ? url.toLocalFile() : QString())));
    }
    // The copy is cheap, as QPixmap shares its data, and it stays valid for the caller even if the
    // item's cache is replaced later.
    return *item->imageCache;
}

Label FOLProjectModel::label(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (item) {
        // The list is searched on each call instead of keeping a pointer in the item, so replacing
        // m_labels leaves nothing dangling. An ID that is not in the list falls through to the
        // colourless label below.
        for (const Label &entry : m_labels) {
            if (entry.ID == item->labelID)
                return entry;
        }
    }
    // No colour rather than an arbitrary one: views ask on every repaint, and
    // a new arbitrary colour each time would make the item flicker.
    return Label(-1, QString(), QColor());
}

Status FOLProjectModel::status(const QModelIndex &index) const
{
    BinderItem *item = ownItem(index);
    if (item) {
        for (const Status &entry : m_statuses) {
            if (entry.ID == item->statusID)
                return entry;
        }
    }
    // Reached both for a missing item and for a status ID that the list does not hold.
    return Status();
}

// Setters ------------------------------------------------------------------

void FOLProjectModel::itemChanged(BinderItem *item)
{
    // The setters call this after the field has its new value. The signal comes last because views
    // answer dataChanged by reading the item again, and must then find the new value and the new
    // modified date together.
    markProjectAsModified(true);
    touchItem(item);
    const QModelIndex index = indexForItem(item);
    emit dataChanged(index, index);
}

namespace {
template <typename T> bool assign(T &field, const T &value)
{
    // The result tells a setter whether there is anything to report. Setting a target count of 500
    // on an item that has 500 gives false, so the project is not marked, the item keeps its date
    // and no view repaints. Doubles are compared exactly, so even a tiny difference in a scale
    // factor counts as a change.
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

void FOLProjectModel::setType(const QModelIndex &index, BinderItemType value)
{
    // The order in the condition matters: the null check must come before assign(), which takes a
    // reference to a field of the item. The other one-line setters rely on the same short circuit.
    if (BinderItem *item = ownItem(index); item && assign(item->type, value))
        itemChanged(item);
}

void FOLProjectModel::setTargetType(const QModelIndex &index, TargetType value)
{
    if (BinderItem *item = ownItem(index); item && assign(item->targetType, value))
        itemChanged(item);
}

void FOLProjectModel::setTitle(const QModelIndex &index, const QString &value)
{
    BinderItem *item = ownItem(index);
    if (!item || !assign(item->title, value))
        return;
    itemChanged(item);
    // The search index holds its own copy of the title, by item ID, so it must be told or searches
    // would go on matching the old one. There may be no index yet, hence the check.
    if (m_searchIndex)
        m_searchIndex->setProperty(item->ID, FOLSearchIndex::Title, value);
}

void FOLProjectModel::setImageScaleFactor(const QModelIndex &index, double value)
{
    BinderItem *item = ownItem(index);
    if (!item || !assign(item->imageScaleFactor, value))
        return;
    // A factor set by hand ends proportional scaling. This is done before itemChanged() so that a
    // single dataChanged covers both fields. Setting the factor the item already has returns above
    // and leaves the flag alone.
    item->imageScalesProportionally = false;
    itemChanged(item);
}

void FOLProjectModel::setImageRotation(const QModelIndex &index, ImageRotation value)
{
    if (BinderItem *item = ownItem(index); item && assign(item->imageRotation, value))
        itemChanged(item);
}

void FOLProjectModel::setImageScalesProportionally(const QModelIndex &index, bool value)
{
    // Only the flag changes here: turning it on again keeps the stored scale factor.
    if (BinderItem *item = ownItem(index); item && assign(item->imageScalesProportionally, value))
        itemChanged(item);
}

void FOLProjectModel::setTargetCount(const QModelIndex &index, int value)
{
    if (BinderItem *item = ownItem(index); item && assign(item->targetCount, value))
        itemChanged(item);
}

void FOLProjectModel::setIncludeInCompile(const QModelIndex &index, bool value)
{
    if (BinderItem *item = ownItem(index); item && assign(item->includeInCompile, value))
        itemChanged(item);
}

void FOLProjectModel::setBreakBeforeParagraph(const QModelIndex &index, bool value)
{
    if (BinderItem *item = ownItem(index); item && assign(item->breakBeforeParagraph, value))
        itemChanged(item);
}

void FOLProjectModel::setCompileAsIs(const QModelIndex &index, bool value)
{
    if (BinderItem *item = ownItem(index); item && assign(item->compileAsIs, value))
        itemChanged(item);
}

// The text mode is how the writer sees the text, not a change of it: the
// item keeps its modified date, and switching off and on again leaves the
// project as it was. "General" is kept as no mode, as a project file that
// names it is read, so that the file says what it said before.
void FOLProjectModel::setTextMode(const QModelIndex &index, const QString &value)
{
    BinderItem *item = ownItem(index);
    // Going from an empty mode to "General" compares empty with empty, so assign() reports no
    // change and nothing is marked.
    const QString mode = value == QLatin1String("General") ? QString() : value;
    if (!item || !assign(item->textMode, mode))
        return;
    // These are the steps of itemChanged() without touchItem(), which would give the item a new
    // modified date.
    markProjectAsModified(true);
    const QModelIndex changed = indexForItem(item);
    emit dataChanged(changed, changed);
}

void FOLProjectModel::setFavorite(const QModelIndex &index, bool value)
{
    if (BinderItem *item = ownItem(index); item && assign(item->isFavorite, value))
        itemChanged(item);
}

void FOLProjectModel::setLabelID(const QModelIndex &index, int ID)
{
    BinderItem *item = ownItem(index);
    if (!item || item->labelID == ID)
        return;
    // An ID that no label carries is ignored without a signal, so an item cannot be given a label
    // that label() would fail to find. -1 passes, as the list setters make sure an entry with that
    // ID exists.
    const bool known =
        std::any_of(m_labels.cbegin(), m_labels.cend(), [ID](const Label &entry) { return entry.ID == ID; });
    if (known && assign(item->labelID, ID))
        itemChanged(item);
}

void FOLProjectModel::setStatusID(const QModelIndex &index, int ID)
{
    BinderItem *item = ownItem(index);
    if (!item || item->statusID == ID)
        return;
    // The same rule as for labels: unknown status IDs leave the item as it was, and -1 clears the
    // status.
    const bool known = std::any_of(m_statuses.cbegin(), m_statuses.cend(),
                                   [ID](const Status &entry) { return entry.ID == ID; });
    if (known && assign(item->statusID, ID))
        itemChanged(item);
}

void FOLProjectModel::setReferences(const QModelIndex &index, const QList<FOLReference> &value)
{
    // Lists are equal only with the same references in the same order, so a mere reordering counts
    // as a change.
    if (BinderItem *item = ownItem(index); item && assign(item->references, value))
        itemChanged(item);
}
