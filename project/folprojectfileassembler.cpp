#include "folprojectfileassembler.h"

#include "binderitem.h"
#include "folprojectfilewriter.h"
#include "folprojectmodel.h"
#include "folxmlwriter.h"

#include <QBuffer>
#include <QList>
#include <QPair>

#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// Every field of an item that FOLProjectFileWriter::writeBinderItemHead
// writes: a field missing here would leave an edit out of the file. The
// likeliest to change come first, since the comparison stops at the first
// that differs.
template <typename Item> auto fieldsOf(Item &item)
{
    return std::tie(item.ID, item.modified, item.title, item.labelID, item.statusID, item.includeInCompile,
                    item.keywordIDs, item.type, item.created, item.breakBeforeParagraph, item.compileAsIs,
                    item.fileExtension, item.showSynopsisImage, item.indexCardImageFileExtension,
                    item.ignoresTitlePrefixAndSuffix, item.iconFileName, item.preferredExternalApplication,
                    item.customMetaData, item.textMode, item.textSelection, item.typingAttributesRTFData,
                    item.targetType, item.targetNotify, item.targetCount, item.imageScaleFactor,
                    item.imageRotation, item.imageScalesProportionally, item.currentPDFPage, item.originalURL,
                    item.references);
}

template <typename... Fields>
std::tuple<std::decay_t<Fields>...> valuesOf(const std::tuple<Fields &...> &fields)
{
    return std::tuple<std::decay_t<Fields>...>(fields);
}

using ItemValues = decltype(valuesOf(fieldsOf(std::declval<const BinderItem &>())));

// The file writer's own text for an empty binder; what comes before it (the
// declaration and the root element with its two fixed attributes) cannot
// hold it.
const QByteArray EmptyBinder = QByteArrayLiteral("<Binder/>");
const int BinderStartLength = 7; // "<Binder"

} // namespace

// An item's values and depth as one snapshot found them, never changed
// after: a later change makes a new entry, so a snapshot not yet assembled
// still writes what it found.
struct FOLProjectFileAssembler::Entry
{
    ItemValues values;
    int depth = -1;
    // Made from the values by the first assembly that needs it.
    QByteArray head;
    quint32 pass = 0; // of the last snapshot that found the item
};

struct FOLProjectFileAssembler::Snapshot
{
    struct Node
    {
        std::shared_ptr<Entry> entry;
        int depth = 0;
        int children = 0;
    };
    QByteArray whole;        // the file, when it was made at once
    QByteArray before;       // the file up to its binder's items
    QByteArray after;        // and from the binder's end
    std::vector<Node> nodes; // the items in binder order
};

// A file writer standing as deep in the file as the items it writes: the
// indentation of what it writes follows the elements it holds open, so an
// item's part comes out as the writer of the whole file makes it there.
class FOLProjectFileAssembler::HeadWriter
{
public:
    explicit HeadWriter(int depth) : m_buffer(&m_bytes), m_writer(&m_buffer)
    {
        m_buffer.open(QIODevice::WriteOnly);
        for (int level = 0; level < depth; ++level)
            m_writer.writeStartElement(QStringLiteral("Level"));
    }

    QByteArray head(const BinderItem *item)
    {
        const qint64 start = m_buffer.pos();
        FOLProjectFileWriter::writeBinderItemHead(m_writer, item);
        QByteArray head = m_bytes.mid(int(start), int(m_buffer.pos() - start));
        // The first item closes the start of the element around it, which
        // the assembled file writes itself.
        if (head.startsWith('>'))
            head.remove(0, 1);
        m_writer.writeEndElement();
        if (m_bytes.size() > (1 << 20)) {
            m_bytes.clear();
            m_buffer.seek(0);
        }
        return head;
    }

    int indentWidth() const { return m_writer.autoFormattingIndent(); }

private:
    QByteArray m_bytes;
    QBuffer m_buffer;
    FOLXmlWriter m_writer;
};

FOLProjectFileAssembler::FOLProjectFileAssembler() = default;
FOLProjectFileAssembler::~FOLProjectFileAssembler() = default;

void FOLProjectFileAssembler::clear()
{
    m_entries.clear();
}

QByteArray FOLProjectFileAssembler::projectFile(FOLProjectModel *model)
{
    return assemble(*take(model));
}

std::shared_ptr<const FOLProjectFileAssembler::Snapshot> FOLProjectFileAssembler::take(FOLProjectModel *model)
{
    auto snapshot = std::make_shared<Snapshot>();
    // The file around the binder, by the file writer itself.
    BinderItem emptyRoot(-1, nullptr, QDateTime());
    QByteArray around;
    {
        QBuffer buffer(&around);
        buffer.open(QIODevice::WriteOnly);
        FOLXmlWriter writer(&buffer);
        FOLProjectFileWriter::writeProjectFile(writer, model, &emptyRoot);
    }
    const int at = around.indexOf(EmptyBinder);
    const BinderItem *root = model->rootItem();
    if (root->children.isEmpty()) {
        snapshot->whole = around;
        return snapshot;
    }
    if (at < 0) {
        // Not the file this was made for: written whole, as the writer does.
        clear();
        QBuffer buffer(&snapshot->whole);
        buffer.open(QIODevice::WriteOnly);
        FOLXmlWriter writer(&buffer);
        FOLProjectFileWriter::writeProjectFile(writer, model, model->rootItem());
        return snapshot;
    }
    snapshot->before = around.left(at + BinderStartLength);
    snapshot->after = around.mid(at + EmptyBinder.size());

    ++m_pass;
    int items = 0;
    snapshot->nodes.reserve(m_entries.size() + 16);
    // Binder order, each item with its depth in the file: an item's
    // children stand two elements deeper (inside its Children element).
    QList<QPair<const BinderItem *, int>> stack;
    for (auto it = root->children.crbegin(); it != root->children.crend(); ++it)
        stack.append(qMakePair(*it, 2));
    while (!stack.isEmpty()) {
        const QPair<const BinderItem *, int> top = stack.takeLast();
        const BinderItem *item = top.first;
        const int depth = top.second;
        std::shared_ptr<Entry> entry = m_entries.value(item->ID);
        if (!entry || entry->depth != depth || !(entry->values == fieldsOf(*item))) {
            entry = std::make_shared<Entry>();
            entry->values = valuesOf(fieldsOf(*item));
            entry->depth = depth;
            m_entries.insert(item->ID, entry);
        }
        if (entry->pass != m_pass) {
            entry->pass = m_pass;
            ++items;
        }
        snapshot->nodes.push_back({entry, depth, int(item->children.size())});
        for (auto child = item->children.crbegin(); child != item->children.crend(); ++child)
            stack.append(qMakePair(*child, depth + 2));
    }

    // Items gone from the project leave their pieces behind.
    if (m_entries.size() > items) {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if ((*it)->pass != m_pass)
                it = m_entries.erase(it);
            else
                ++it;
        }
    }
    return snapshot;
}

QByteArray FOLProjectFileAssembler::assemble(const Snapshot &snapshot)
{
    if (snapshot.nodes.empty())
        return snapshot.whole;
    const std::lock_guard<std::mutex> lock(m_assembling);
    // Made in the memory of the last file, once its holder has let it go: a
    // large project file in fresh memory costs more in page faults than
    // all the copying (the allocator maps blocks of tens of megabytes anew
    // each time and unmaps them when freed).
    QByteArray &bytes = m_bytes;
    bytes.resize(0);
    bytes.reserve(m_lastSize + snapshot.before.size() + snapshot.after.size() + (1 << 16));
    bytes.append(snapshot.before);
    bytes.append('>');
    // Written as the item it stands for would be, from its values.
    BinderItem scratch(-1, nullptr, QDateTime());
    std::size_t next = 0;
    const std::function<void()> appendItem = [&] {
        const Snapshot::Node &node = snapshot.nodes[next++];
        Entry &entry = *node.entry;
        if (entry.head.isEmpty()) {
            fieldsOf(scratch) = entry.values;
            entry.head = headWriter(node.depth).head(&scratch);
        }
        bytes.append(entry.head);
        if (node.children > 0) {
            bytes.append('\n');
            bytes.append(indentation(node.depth + 1));
            bytes.append("<Children>");
            for (int child = 0; child < node.children; ++child)
                appendItem();
            bytes.append('\n');
            bytes.append(indentation(node.depth + 1));
            bytes.append("</Children>");
        }
        bytes.append('\n');
        bytes.append(indentation(node.depth));
        bytes.append("</BinderItem>");
    };
    while (next < snapshot.nodes.size())
        appendItem();
    bytes.append('\n');
    bytes.append(indentation(1));
    bytes.append("</Binder>");
    bytes.append(snapshot.after);
    m_lastSize = bytes.size();
    return bytes;
}

FOLProjectFileAssembler::HeadWriter &FOLProjectFileAssembler::headWriter(int depth)
{
    std::shared_ptr<HeadWriter> &writer = m_headWriters[depth];
    if (!writer)
        writer = std::make_shared<HeadWriter>(depth);
    return *writer;
}

const QByteArray &FOLProjectFileAssembler::indentation(int depth)
{
    auto found = m_indentations.constFind(depth);
    if (found == m_indentations.constEnd()) {
        // As the file writer indents: spaces, or tabs for a negative width.
        const int width = headWriter(0).indentWidth();
        const QByteArray unit = width >= 0 ? QByteArray(width, ' ') : QByteArray(-width, '\t');
        found = m_indentations.insert(depth, unit.repeated(depth));
    }
    return *found;
}
