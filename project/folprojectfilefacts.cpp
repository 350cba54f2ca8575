#include "folprojectfilefacts.h"

#include "folnestinglimit.h"

#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace {

// The element the reader stands on, whole, as one text that is the same
// for the same content however it was laid out: its attributes in order of
// name, blanks between elements dropped. Null when it nests too deep or the
// file ends inside it.
QString elementText(QXmlStreamReader &reader)
{
    QString text;
    int depth = 0;
    while (!reader.hasError()) {
        switch (reader.tokenType()) {
        case QXmlStreamReader::StartElement: {
            if (++depth > MaximumNestingDepth)
                return QString();
            QXmlStreamAttributes attributes = reader.attributes();
            std::sort(attributes.begin(), attributes.end(),
                      [](const QXmlStreamAttribute &one, const QXmlStreamAttribute &two) {
                          return one.qualifiedName() < two.qualifiedName();
                      });
            text += QLatin1Char('<') + reader.name();
            for (const QXmlStreamAttribute &attribute : qAsConst(attributes))
                text += QLatin1Char(' ') + attribute.qualifiedName() + QLatin1String("=\"") +
                        attribute.value() + QLatin1Char('"');
            text += QLatin1Char('>');
            break;
        }
        case QXmlStreamReader::EndElement:
            text += QLatin1String("</") + reader.name() + QLatin1Char('>');
            if (--depth == 0)
                return text;
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                text += reader.text();
            break;
        default:
            break;
        }
        reader.readNext();
    }
    return QString();
}

// The items of a parent in their order, only those in common.
QStringList only(const QStringList &items, const QSet<QString> &common)
{
    QStringList kept;
    for (const QString &item : items) {
        if (common.contains(item))
            kept << item;
    }
    return kept;
}

} // namespace

FOLProjectFileFacts::FOLProjectFileFacts(const QByteArray &bytes)
{
    read(bytes);
    if (!m_valid) {
        m_facts.clear();
        m_parents.clear();
        m_children.clear();
    }
}

void FOLProjectFileFacts::read(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    if (!reader.readNextStartElement())
        return;
    // The sections of the project, each by its name (and its place among
    // those of the same name).
    QHash<QString, int> sections;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("Binder")) {
            const QString name = reader.name().toString();
            const int seen = sections[name]++;
            const QString text = elementText(reader);
            if (text.isNull())
                return;
            m_facts.insert(seen == 0 ? name : QStringLiteral("%1#%2").arg(name).arg(seen), text);
            continue;
        }
        // The items, the open ones outermost first; an item's settings,
        // each by its element's name.
        QStringList open;
        QHash<QString, int> settings;
        while (!reader.atEnd() && !reader.hasError()) {
            const QXmlStreamReader::TokenType token = reader.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (reader.name() == QLatin1String("BinderItem") && !open.isEmpty())
                    open.removeLast();
                else if (reader.name() == QLatin1String("Binder") && open.isEmpty())
                    break;
                continue;
            }
            if (token != QXmlStreamReader::StartElement)
                continue;
            const QString name = reader.name().toString();
            if (name == QLatin1String("BinderItem")) {
                if (open.size() >= MaximumNestingDepth)
                    return;
                const QXmlStreamAttributes attributes = reader.attributes();
                const QString item = attributes.value(QLatin1String("ID")) + QLatin1Char(' ') +
                                     attributes.value(QLatin1String("Created")) + QLatin1Char(' ') +
                                     attributes.value(QLatin1String("Type"));
                const QString parent = open.isEmpty() ? QString(QLatin1String("")) : open.last();
                if (m_parents.contains(item))
                    return;
                m_parents.insert(item, parent);
                m_children[parent] << item;
                for (const QXmlStreamAttribute &attribute : attributes) {
                    const QStringRef key = attribute.qualifiedName();
                    if (key != QLatin1String("ID") && key != QLatin1String("Created") &&
                        key != QLatin1String("Type") && key != QLatin1String("Modified"))
                        m_facts.insert(item + QLatin1String(" @") + key, attribute.value().toString());
                }
                open << item;
                settings.clear();
            } else if (name == QLatin1String("Children") || open.isEmpty()) {
                continue;
            } else {
                const int seen = settings[name]++;
                const QString text = elementText(reader);
                if (text.isNull())
                    return;
                m_facts.insert(open.last() + QLatin1Char(' ') +
                                   (seen == 0 ? name : QStringLiteral("%1#%2").arg(name).arg(seen)),
                               text);
            }
        }
        if (!open.isEmpty() || reader.hasError())
            return;
    }
    m_valid = !reader.hasError() && reader.isEndElement();
}

QStringList FOLProjectFileFacts::leftOut(const FOLProjectFileFacts &base, const FOLProjectFileFacts &theirs,
                                         const FOLProjectFileFacts &ours)
{
    if (!theirs.m_valid || !ours.m_valid)
        return {QStringLiteral("the whole file")};
    QStringList left;
    for (auto it = theirs.m_facts.cbegin(); it != theirs.m_facts.cend(); ++it) {
        const auto before = base.m_facts.constFind(it.key());
        if (before != base.m_facts.cend() && *before == *it)
            continue;
        const auto here = ours.m_facts.constFind(it.key());
        if (here == ours.m_facts.cend() || *here != *it)
            left << it.key();
    }
    for (auto it = theirs.m_parents.cbegin(); it != theirs.m_parents.cend(); ++it) {
        const auto before = base.m_parents.constFind(it.key());
        if (before != base.m_parents.cend() && *before == *it)
            continue;
        const auto here = ours.m_parents.constFind(it.key());
        if (here == ours.m_parents.cend() || *here != *it)
            left << it.key() + QLatin1String(" in ") + *it;
    }
    // The order of the items that stand in one parent in all three.
    for (auto it = theirs.m_children.cbegin(); it != theirs.m_children.cend(); ++it) {
        const QString &parent = it.key();
        QSet<QString> common;
        for (const QString &item : *it) {
            if (base.m_parents.value(item, QStringLiteral("?")) == parent &&
                ours.m_parents.value(item, QStringLiteral("?")) == parent)
                common.insert(item);
        }
        const QStringList there = only(*it, common);
        if (there != only(base.m_children.value(parent), common) &&
            there != only(ours.m_children.value(parent), common))
            left << QStringLiteral("the order in ") + parent;
    }
    std::sort(left.begin(), left.end());
    return left;
}
