#include "folprojectfilefacts.h"

#include "folcollectionmetadata.h"
#include "folnestinglimit.h"
#include "folprojectfilenames.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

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

// Where each item stands in an order.
QHash<QString, int> places(const QStringList &order)
{
    QHash<QString, int> places;
    for (int i = 0; i < order.size(); ++i)
        places.insert(order.at(i), i);
    return places;
}

// The sections of the project that list entries (labels, statuses,
// metadata fields, completions, keywords, references): each entry is a
// piece of its own, so that what two programs each added, renamed or
// removed in one list are told apart.
bool listsEntries(QStringView name)
{
    return name == QLatin1String("LabelSettings") || name == QLatin1String("StatusSettings") ||
           name == QLatin1String("CustomMetaDataSettings") || name == QLatin1String("AutoCompleteList") ||
           name == QLatin1String("Keywords") || name == QLatin1String("ProjectReferences");
}

// An item's setting as the file holds it, its labels, statuses and
// keywords named by their titles rather than their IDs.
QString namedEntries(const QString &text, const QHash<QString, QString> &labels,
                     const QHash<QString, QString> &statuses, const QHash<QString, QString> &keywords)
{
    static const QRegularExpression entryIDs(QStringLiteral("<(LabelID|StatusID|KeywordID)>([^<]*)</\\1>"));
    QString named;
    int from = 0;
    for (QRegularExpressionMatchIterator it = entryIDs.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString kind = match.captured(1);
        const QHash<QString, QString> &titles = kind == QLatin1String("LabelID")    ? labels
                                                : kind == QLatin1String("StatusID") ? statuses
                                                                                    : keywords;
        const QString ID = match.captured(2);
        named += text.mid(from, match.capturedStart() - from) + QLatin1Char('<') + kind.chopped(2) +
                 QLatin1Char('>') + titles.value(ID, QLatin1Char('#') + ID) + QLatin1String("</") +
                 kind.chopped(2) + QLatin1Char('>');
        from = match.capturedEnd();
    }
    return named + text.mid(from);
}

} // namespace

FOLProjectFileFacts::FOLProjectFileFacts(const QByteArray &bytes)
{
    read(bytes);
    if (!m_valid) {
        m_values.clear();
        m_orders.clear();
    }
}

void FOLProjectFileFacts::insert(const QString &key, const QString &value)
{
    m_values[key].insert(QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha1));
}

void FOLProjectFileFacts::read(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    if (!reader.readNextStartElement())
        return;
    // The sections of the project, each by its name (and its place among
    // those of the same name).
    QHash<QString, int> sections;
    QHash<QString, QString> parents;
    QHash<QString, QStringList> children;
    QList<QPair<QString, QString>> namedLater;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("Binder")) {
            const QString name = reader.name().toString();
            const int seen = sections[name]++;
            if (seen == 0 && listsEntries(name)) {
                if (!readEntries(reader, name))
                    return;
                continue;
            }
            if (seen == 0 && name == QLatin1String("Collections")) {
                if (!readCollections(reader))
                    return;
                continue;
            }
            const QString text = elementText(reader);
            if (text.isNull())
                return;
            insert(seen == 0 ? name : QStringLiteral("%1#%2").arg(name).arg(seen), text);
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
                if (parents.contains(item))
                    return;
                parents.insert(item, parent);
                children[parent] << item;
                insert(item + QLatin1String(" in"), parent);
                for (const QXmlStreamAttribute &attribute : attributes) {
                    const QStringRef key = attribute.qualifiedName();
                    if (key != QLatin1String("ID") && key != QLatin1String("Created") &&
                        key != QLatin1String("Type") && key != QLatin1String("Modified"))
                        insert(item + QLatin1String(" @") + key, attribute.value().toString());
                }
                open << item;
                settings.clear();
            } else if (name == QLatin1String("Children") || open.isEmpty()) {
                continue;
            } else if (name == QLatin1String("References")) {
                // Each of its references is a piece of its own, as the
                // project's are: what two programs each added to one item
                // are told apart.
                const QString key = open.last() + QLatin1String(" References ");
                while (reader.readNext() != QXmlStreamReader::EndElement && !reader.atEnd()) {
                    if (reader.tokenType() != QXmlStreamReader::StartElement)
                        continue;
                    const QString text = elementText(reader);
                    if (text.isNull())
                        return;
                    insert(key + reader.name(), text);
                }
            } else {
                const int seen = settings[name]++;
                const QString text = elementText(reader);
                if (text.isNull())
                    return;
                const QString key = open.last() + QLatin1Char(' ') +
                                    (seen == 0 ? name : QStringLiteral("%1#%2").arg(name).arg(seen));
                // Its label, status and keywords are named by their titles
                // once the project's lists are read.
                if (name == QLatin1String("MetaData") || name == QLatin1String("Keywords"))
                    namedLater.append({key, text});
                else
                    insert(key, text);
            }
        }
        if (!open.isEmpty() || reader.hasError())
            return;
    }
    for (auto it = children.cbegin(); it != children.cend(); ++it)
        m_orders.insert(it.key(), {*it});
    for (const auto &[key, text] : qAsConst(namedLater)) {
        insert(key, namedEntries(text, m_labelTitles, m_statusTitles, m_keywordTitles));
        m_itemEntries.insert(key, text);
    }
    const QHash<QString, QString> *titles[3] = {&m_labelTitles, &m_statusTitles, &m_keywordTitles};
    for (int kind = 0; kind < 3; ++kind) {
        for (auto it = titles[kind]->cbegin(); it != titles[kind]->cend(); ++it)
            m_entryNames[kind][it.key()].insert(*it);
    }
    m_labelTitles.clear();
    m_statusTitles.clear();
    m_keywordTitles.clear();
    m_valid = !reader.hasError() && reader.isEndElement();
}

bool FOLProjectFileFacts::readEntries(QXmlStreamReader &reader, const QString &section)
{
    // Entries are known by their titles (a field by its name, which is its
    // ID): two programs number the entries each adds on its own. The
    // keywords open, outermost first, each with its title and colour; a
    // keyword is one piece, its colour with the title it stands under.
    struct Open
    {
        QString ID;
        QString title;
        QString color;
    };
    QList<Open> keywords;
    int depth = 1;
    while (depth > 0 && !reader.atEnd() && !reader.hasError()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (reader.name() == QLatin1String("Keyword") && !keywords.isEmpty()) {
                const Open keyword = keywords.takeLast();
                m_keywordTitles.insert(keyword.ID, keyword.title);
                insert(section + QLatin1String(" Keyword ") + keyword.title,
                       keyword.color + QLatin1Char('\n') +
                           (keywords.isEmpty() ? QString() : keywords.last().title));
            }
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (++depth > MaximumNestingDepth)
            return false;
        const QString name = reader.name().toString();
        if (name == QLatin1String("Labels") || name == QLatin1String("StatusItems") ||
            name == QLatin1String("Children"))
            continue;
        if (name == QLatin1String("Keyword")) {
            keywords << Open{reader.attributes().value(QLatin1String("ID")).toString(), QString(), QString()};
            continue;
        }
        QString key = section + QLatin1Char(' ') + name;
        QString value;
        if (!keywords.isEmpty() || name == QLatin1String("Completion") || name == QLatin1String("Label") ||
            name == QLatin1String("Status")) {
            const QString ID = reader.attributes().value(QLatin1String("ID")).toString();
            const QString color = reader.attributes().value(QLatin1String("Color")).toString();
            const QString text = reader.readElementText(QXmlStreamReader::IncludeChildElements);
            if (reader.hasError())
                return false;
            --depth;
            if (!keywords.isEmpty()) {
                if (name == QLatin1String("Title"))
                    keywords.last().title = text.simplified().toCaseFolded();
                else if (name == QLatin1String("Color"))
                    keywords.last().color = text;
                continue;
            }
            // A label or status by its title, with its colour.
            if (name != QLatin1String("Completion"))
                (name == QLatin1String("Label") ? m_labelTitles : m_statusTitles).insert(ID, text);
            key += QLatin1Char(' ') + text;
            value = color;
        } else {
            const QString ID = reader.attributes().value(QLatin1String("ID")).toString();
            if (!ID.isEmpty())
                key += QLatin1Char(' ') + ID;
            value = elementText(reader);
            if (value.isNull())
                return false;
            --depth;
        }
        insert(key, value);
    }
    return !reader.hasError();
}

bool FOLProjectFileFacts::readCollections(QXmlStreamReader &reader)
{
    static const QRegularExpression itemsOf(QStringLiteral("<BinderIDs>.*</BinderIDs>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression itemOf(QStringLiteral("<BinderID>([^<]*)</BinderID>"));
    while (reader.readNextStartElement()) {
        const QString key = QStringLiteral("Collections ") + reader.name() + QLatin1Char(' ') +
                            reader.attributes().value(QLatin1String("ID"));
        const QString type = reader.attributes().value(QLatin1String("Type")).toString();
        QString text = elementText(reader);
        if (text.isNull())
            return false;
        // The binder's and the search results' are the program's own, made
        // anew by each that opens a project without them: none is the
        // writer's.
        if (type == QLatin1String("Binder") || type == QLatin1String("RecentSearch"))
            continue;
        const QRegularExpressionMatch items = itemsOf.match(text);
        if (items.hasMatch()) {
            for (QRegularExpressionMatchIterator it = itemOf.globalMatch(items.captured()); it.hasNext();)
                insert(key + QLatin1String(" item ") + it.next().captured(1), QStringLiteral("in"));
            text.remove(items.capturedStart(), items.capturedLength());
        }
        insert(key, text);
    }
    return !reader.hasError();
}

void FOLProjectFileFacts::add(const FOLProjectFileFacts &version)
{
    if (!version.m_valid)
        return;
    for (auto it = version.m_values.cbegin(); it != version.m_values.cend(); ++it)
        m_values[it.key()].unite(*it);
    for (int kind = 0; kind < 3; ++kind) {
        for (auto it = version.m_entryNames[kind].cbegin(); it != version.m_entryNames[kind].cend(); ++it)
            m_entryNames[kind][it.key()].unite(*it);
    }
    for (auto it = version.m_orders.cbegin(); it != version.m_orders.cend(); ++it) {
        QList<QStringList> &orders = m_orders[it.key()];
        for (const QStringList &order : *it) {
            if (!orders.contains(order))
                orders << order;
        }
    }
    m_valid = true;
}

QStringList FOLProjectFileFacts::leftOut(const FOLProjectFileFacts &known, const FOLProjectFileFacts &theirs,
                                         const FOLProjectFileFacts &ours)
{
    if (!theirs.m_valid || !ours.m_valid)
        return {QStringLiteral("the whole file")};
    QStringList left;
    for (auto it = theirs.m_values.cbegin(); it != theirs.m_values.cend(); ++it) {
        const QSet<QByteArray> &here = ours.m_values.value(it.key());
        const QSet<QByteArray> &before = known.m_values.value(it.key());
        for (const QByteArray &value : *it) {
            if (!here.contains(value) && !before.contains(value) &&
                !theirs.renamedHere(it.key(), known, ours)) {
                left << it.key();
                break;
            }
        }
    }
    // The order of the items that stand in one parent in both: two items
    // next to each other there (of those both have), the other way round
    // here, and in that order in no version known.
    for (auto it = theirs.m_orders.cbegin(); it != theirs.m_orders.cend(); ++it) {
        const QString &parent = it.key();
        const QHash<QString, int> here = places(ours.m_orders.value(parent).value(0));
        QStringList there;
        for (const QString &item : it->value(0)) {
            if (here.contains(item))
                there << item;
        }
        QList<QHash<QString, int>> before;
        for (const QStringList &order : known.m_orders.value(parent))
            before << places(order);
        for (int i = 1; i < there.size(); ++i) {
            const QString &first = there.at(i - 1);
            const QString &second = there.at(i);
            if (here.value(first) < here.value(second))
                continue;
            if (std::none_of(before.cbegin(), before.cend(), [&](const QHash<QString, int> &order) {
                    return order.contains(first) && order.contains(second) &&
                           order.value(first) < order.value(second);
                })) {
                left << QStringLiteral("the order in ") + parent;
                break;
            }
        }
    }
    std::sort(left.begin(), left.end());
    return left;
}

bool FOLProjectFileFacts::renamedHere(const QString &key, const FOLProjectFileFacts &known,
                                      const FOLProjectFileFacts &ours) const
{
    // An item's keywords (label, status) as theirs names them, with each
    // that ours renamed since (a title its ID had in a version known, which
    // ours gives no entry of the kind) under ours' title: as ours has
    // them, nothing is lost.
    const auto text = m_itemEntries.constFind(key);
    if (text == m_itemEntries.cend())
        return false;
    QHash<QString, QString> titles[3];
    bool renamed = false;
    for (int kind = 0; kind < 3; ++kind) {
        QSet<QString> ourTitles;
        for (const QSet<QString> &each : ours.m_entryNames[kind])
            ourTitles.unite(each);
        for (auto it = m_entryNames[kind].cbegin(); it != m_entryNames[kind].cend(); ++it) {
            const QString their = it->isEmpty() ? QString() : *it->cbegin();
            const QSet<QString> own = ours.m_entryNames[kind].value(it.key());
            if (it->size() == 1 && own.size() == 1 && !own.contains(their) && !ourTitles.contains(their) &&
                known.m_entryNames[kind].value(it.key()).contains(their)) {
                titles[kind].insert(it.key(), *own.cbegin());
                renamed = true;
            } else {
                titles[kind].insert(it.key(), their);
            }
        }
    }
    if (!renamed)
        return false;
    const QByteArray digest = QCryptographicHash::hash(
        namedEntries(*text, titles[0], titles[1], titles[2]).toUtf8(), QCryptographicHash::Sha1);
    return ours.m_values.value(key).contains(digest);
}
