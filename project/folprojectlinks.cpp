// The "Links" element that stores the internal links of an item's text and notes.
#include "folprojectlinks.h"

#include "foltextdocument.h"
#include "folxmlwriter.h"

#include <QXmlStreamReader>

#include <limits>

namespace {

// The ID in a "LinkID" element's text; 0 for anything that is not a number.
int parseNumber(const QString &text)
{
    // toInt also fails on a number too large for int, so "99999999999" gives 0 just as "abc" does.
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Stores each range as its start and length rather than start and end: the key (10, 15) is written
// as "10,5". An empty list writes no element at all.
void writeLinkList(FOLXmlWriter &writer, const QString &name, const DocumentLinks &links)
{
    if (links.links.isEmpty())
        return;
    writer.writeStartElement(name);
    for (auto it = links.links.cbegin(); it != links.links.cend(); ++it) {
        writer.writeStartElement(QStringLiteral("LinkID"));
        writer.writeAttribute(
            QStringLiteral("Range"),
            QStringLiteral("%1,%2").arg(it.key().first).arg(it.key().second - it.key().first));
        writer.writeCharacters(QString::number(it.value()));
        writer.writeEndElement();
    }
    writer.writeEndElement();
}

// Expects the reader on the list's start element and leaves it at the matching end. With links
// null the entries are still read through, but dropped.
void readLinkList(QXmlStreamReader &reader, DocumentLinks *links)
{
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("LinkID")) {
            // Each child must be consumed to its end, or the next readNextStartElement would
            // descend into it.
            reader.skipCurrentElement();
            continue;
        }
        const QStringRef range = reader.attributes().value(QLatin1String("Range"));
        const int comma = range.indexOf(QLatin1Char(','));
        // Kept in 64 bits so that adding two int values cannot overflow: 2147483647 + 1 stays
        // positive and is refused by the limit test below.
        qint64 start = 0;
        qint64 end = 0;
        // Without a comma, or with nothing before it, both ends stay 0 and the empty range is
        // dropped below.
        if (comma > 0) {
            start = parseNumber(range.left(comma).toString());
            end = start + parseNumber(range.mid(comma + 1).toString());
        }
        // Read even when the range is bad, because this moves the reader past the entry. The
        // attributes had to be taken first, as they belong to the start element.
        const int id = parseNumber(reader.readElementText(QXmlStreamReader::SkipChildElements));
        // A reversed, negative or overflowing range selects nothing sensible.
        if (!links || id <= 0 || start < 0 || end <= start || end > std::numeric_limits<int>::max())
            continue;
        links->links.insert(DocumentLinks::Range(int(start), int(end)), id);
    }
}

} // namespace

void writeLinksXml(FOLXmlWriter &writer, const DocumentLinks &textLinks, const DocumentLinks &notesLinks)
{
    writer.writeStartElement(QStringLiteral("Links"));
    writer.writeAttribute(QStringLiteral("Version"), QStringLiteral("1.0"));
    writer.writeStartElement(QStringLiteral("FolianterLinks"));
    writeLinkList(writer, QStringLiteral("TextLinks"), textLinks);
    writeLinkList(writer, QStringLiteral("NotesLinks"), notesLinks);
    writer.writeEndElement();
    writer.writeEndElement();
}

// Accepts the two lists in any order and skips unknown elements. It adds to what the targets
// already hold. Malformed XML also ends the loops, so the caller learns of it only from the
// reader's error state.
void readLinksXml(QXmlStreamReader &reader, DocumentLinks *textLinks, DocumentLinks *notesLinks)
{
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("FolianterLinks")) {
            reader.skipCurrentElement();
            continue;
        }
        while (reader.readNextStartElement()) {
            if (reader.name() == QLatin1String("TextLinks"))
                readLinkList(reader, textLinks);
            else if (reader.name() == QLatin1String("NotesLinks"))
                readLinkList(reader, notesLinks);
            else
                reader.skipCurrentElement();
        }
    }
}

DocumentLinks documentLinksOf(QTextDocument *document)
{
    DocumentLinks links;
    // A null document gives an empty set of links.
    if (document)
        FOLTextDocument::collectInternalLinks(document, links.links);
    return links;
}
