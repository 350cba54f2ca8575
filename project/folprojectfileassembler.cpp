#include "folprojectfileassembler.h"

#include "binderitem.h"
#include "folprojectfilewriter.h"
#include "folprojectmodel.h"
#include "folxmlwriter.h"

#include <QBuffer>

#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// Every field of an item that FOLProjectFileWriter::writeBinderItemHead
// writes, and nothing it does not: a field missing here would leave an edit
// out of the file. The likeliest to change come first, since the comparison
// stops at the first that differs.
auto fieldsOf(const BinderItem &item)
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

struct FOLProjectFileAssembler::Entry
{
    ItemValues values;
    QByteArray head;
    int depth = -1;
    quint32 pass = 0;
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
    m_headWriters.clear();
}

QByteArray FOLProjectFileAssembler::projectFile(FOLProjectModel *model)
{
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
    if (at < 0 || root->children.isEmpty()) {
        if (root->children.isEmpty())
            return around;
        // Not the file this was made for: written whole, as the writer does.
        clear();
        QByteArray whole;
        QBuffer buffer(&whole);
        buffer.open(QIODevice::WriteOnly);
        FOLXmlWriter writer(&buffer);
        FOLProjectFileWriter::writeProjectFile(writer, model, model->rootItem());
        return whole;
    }

    ++m_pass;
    m_itemsThisPass = 0;
    QByteArray bytes;
    bytes.reserve(m_lastSize + around.size() + (1 << 16));
    bytes.append(around.constData(), at + BinderStartLength);
    bytes.append('>');
    for (const BinderItem *item : root->children)
        appendItem(bytes, item, 2);
    bytes.append('\n');
    bytes.append(indentation(1));
    bytes.append("</Binder>");
    const int after = at + EmptyBinder.size();
    bytes.append(around.constData() + after, around.size() - after);
    m_lastSize = bytes.size();

    // Items gone from the project leave their pieces behind.
    if (m_entries.size() > m_itemsThisPass) {
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if ((*it)->pass != m_pass)
                it = m_entries.erase(it);
            else
                ++it;
        }
    }
    return bytes;
}

void FOLProjectFileAssembler::appendItem(QByteArray &bytes, const BinderItem *item, int depth)
{
    std::shared_ptr<Entry> entry = m_entries.value(item->ID);
    if (!entry) {
        entry = std::make_shared<Entry>();
        m_entries.insert(item->ID, entry);
    }
    if (entry->depth != depth || !(entry->values == fieldsOf(*item))) {
        entry->values = valuesOf(fieldsOf(*item));
        entry->depth = depth;
        entry->head = headWriter(depth).head(item);
    }
    if (entry->pass != m_pass) {
        entry->pass = m_pass;
        ++m_itemsThisPass;
    }
    bytes.append(entry->head);
    const QByteArray indent = indentation(depth);
    if (!item->children.isEmpty()) {
        bytes.append('\n');
        bytes.append(indentation(depth + 1));
        bytes.append("<Children>");
        for (const BinderItem *child : item->children)
            appendItem(bytes, child, depth + 2);
        bytes.append('\n');
        bytes.append(indentation(depth + 1));
        bytes.append("</Children>");
    }
    bytes.append('\n');
    bytes.append(indent);
    bytes.append("</BinderItem>");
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
