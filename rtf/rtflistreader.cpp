#include "rtflistreader.h"

#include "foltextformat.h"

#include <QTextBlockFormat>
#include <QTextCursor>

namespace {

QTextListFormat::Style styleOf(qint64 value, bool hasValue)
{
    if (!hasValue)
        return QTextListFormat::ListDecimal;
    switch (value) {
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    case 5:
        return QTextListFormat::ListCircle;
    case 6:
        return QTextListFormat::ListSquare;
    case 23:
        return QTextListFormat::ListDisc;
    case 255:
        // No number at all, as headings of an outline have.
        return QTextListFormat::ListStyleUndefined;
    default:
        return QTextListFormat::ListDecimal;
    }
}

// The kind of bullet a character draws; the symbol fonts' characters are
// the ones those fonts draw in place of the shapes.
QTextListFormat::Style bulletStyle(QChar bullet)
{
    switch (bullet.unicode()) {
    case 'o':
    case 0x25e6: // white bullet
    case 0x25cb: // white circle
    case 0x2218: // ring operator
    case 0xe009: // LibreOffice's circle of its symbol font
        return QTextListFormat::ListCircle;
    case 0x25aa: // black small square
    case 0x25a0: // black square
    case 0x25fe: // black medium small square
    case 0xf0a7: // small square of the Wingdings font
    case 0xf06e: // square of the Wingdings font
    case 0xe00b: // LibreOffice's square of its symbol font
        return QTextListFormat::ListSquare;
    default:
        return QTextListFormat::ListDisc;
    }
}

// Takes the paragraph out of its list. The toolkit adds the list's indent to
// the paragraph's own, so that its text stays where it stood; a paragraph that
// goes into another list, or is no item at all, must not keep it, or it would
// stand a level deeper for each list it passed through.
void leaveList(const QTextBlock &block)
{
    QTextList *old = block.textList();
    if (!old)
        return;
    const int indent = block.blockFormat().indent();
    old->remove(block);
    QTextBlockFormat format = block.blockFormat();
    format.setIndent(indent);
    QTextCursor(block).setBlockFormat(format);
}

} // namespace

void RtfListReader::handleWord(RtfWord word, qint64 value, bool hasValue)
{
    if (word == RtfWord::listtemplateid) {
        if (m_definitions.size() < MaxDefinitions) {
            Definition definition;
            definition.templateId = value;
            m_definitions.append(definition);
        } else if (!m_definitions.isEmpty()) {
            // Past the limit the last definition is reused, so that a
            // definition is still open where the words expect one.
            m_definitions.last() = Definition();
        }
    } else if (word == RtfWord::listid) {
        if (m_inOverride) {
            m_overrideListId = value;
        } else if (!m_definitions.isEmpty() && m_definitions.last().inDefinition) {
            m_definitions.last().listId = value;
            m_definitions.last().inDefinition = false;
        } else if (!m_definitions.isEmpty()) {
            m_definitions.last().inDefinition = false;
        }
    } else if (word == RtfWord::listlevel) {
        if (!m_definitions.isEmpty())
            ++m_definitions.last().levelCount;
    } else if (word == RtfWord::levelnfc || word == RtfWord::levelnfcn) {
        if (!m_definitions.isEmpty()) {
            Definition &definition = m_definitions.last();
            definition.style = styleOf(value, hasValue);
            const int level = definition.levelCount - 1;
            if (level >= 0 && level < MaxLevels) {
                if (definition.levelStyles.size() <= level)
                    definition.levelStyles.resize(level + 1);
                definition.levelStyles[level] = definition.style;
            }
        }
    } else if (word == RtfWord::listoverride) {
        m_inOverride = true;
        m_overrideListId = 0;
    } else if (word == RtfWord::ls) {
        if (m_inOverride) {
            // An override entry ends with the number that paragraphs use.
            if (m_overrides.size() < MaxDefinitions)
                m_overrides.insert(value, m_overrideListId);
            m_inOverride = false;
        } else {
            selectList(value);
        }
    }
}

void RtfListReader::levelText(const QString &text)
{
    if (m_definitions.isEmpty())
        return;
    Definition &definition = m_definitions.last();
    const int level = definition.levelCount - 1;
    if (level < 0 || level >= MaxLevels || level >= definition.levelStyles.size())
        return;
    QTextListFormat::Style &style = definition.levelStyles[level];
    if (style != QTextListFormat::ListDisc)
        return;
    for (const QChar c : text) {
        if (c != QLatin1Char(';') && !c.isSpace()) {
            style = bulletStyle(c);
            break;
        }
    }
}

void RtfListReader::levelIndent(qint64 twips)
{
    if (m_definitions.isEmpty())
        return;
    Definition &definition = m_definitions.last();
    const int level = definition.levelCount - 1;
    if (level >= 0 && level < MaxLevels)
        definition.levelIndents.insert(level, twips);
}

bool RtfListReader::levelIndentOf(const QTextList *list, qint64 *twips)
{
    const auto found = m_levelIndents.constFind(list);
    if (found == m_levelIndents.constEnd())
        return false;
    if (found->definition >= 0 && found->definition < m_definitions.size()) {
        Definition &definition = m_definitions[found->definition];
        using ItemIndents = Definition::ItemIndents;
        if (definition.itemIndents == ItemIndents::Unknown && m_item.active && m_item.list == list &&
            (m_item.indentBefore || m_item.indentAfter))
            definition.itemIndents =
                m_item.indentBefore && m_item.indentAfter ? ItemIndents::Own : ItemIndents::FromLevel;
        if (definition.itemIndents == ItemIndents::Own)
            return false;
    }
    *twips = found->twips;
    return true;
}

void RtfListReader::itemIndentRead()
{
    if (m_item.active)
        m_item.indentAfter = true;
}

void RtfListReader::selectList(qint64 number)
{
    int found = -1;
    const auto override = m_overrides.constFind(number);
    if (override != m_overrides.constEnd()) {
        for (int i = 0; i < m_definitions.size() && found < 0; ++i) {
            if (m_definitions.at(i).listId == override.value())
                found = i;
        }
    }
    for (int i = 0; i < m_definitions.size() && found < 0; ++i) {
        if (m_definitions.at(i).templateId == number)
            found = i;
    }
    if (found < 0)
        return;
    m_current = found;
    m_currentNamed = true;
    m_currentNumber = number;
    // Some programs name the list after the paragraph's bullet text.
    if (m_item.active && !m_item.paragraphEnded &&
        (m_item.definition != found || !m_item.named || m_item.number != number)) {
        m_item.definition = found;
        m_item.named = true;
        m_item.number = number;
        bind();
    }
}

QTextListFormat RtfListReader::formatOf(int definition, int level) const
{
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListDisc);
    if (definition >= 0 && definition < m_definitions.size()) {
        const Definition &d = m_definitions.at(definition);
        format.setStyle(level < d.levelStyles.size() ? d.levelStyles.at(level) : d.style);
    }
    format.setIndent(level + 1);
    return format;
}

void RtfListReader::beginItem(QTextCursor &cursor, const QTextBlockFormat &groupFormat, int depth, int level)
{
    if (!m_item.active) {
        m_item = Item();
        m_item.active = true;
        m_item.definition = m_current >= 0 && m_current < m_definitions.size() ? m_current : -1;
        m_item.named = m_currentNamed && m_item.definition >= 0;
        m_item.number = m_currentNumber;
        m_item.level = qBound(0, level, MaxLevels - 1);
        m_item.indentBefore = groupFormat.hasProperty(LeftIndentProperty);
        cursor.setBlockFormat(groupFormat);
        m_item.block = cursor.block();
        bind();
    } else if (m_item.paragraphEnded || m_item.block != cursor.block()) {
        // The next item of the list in force. A paragraph without \ilvl is of
        // the first level: \pard takes the level back to 0, and many programs
        // write no \ilvl0.
        m_item.block = cursor.block();
        m_item.level = qBound(0, level, MaxLevels - 1);
        m_item.indentBefore = groupFormat.hasProperty(LeftIndentProperty);
        m_item.indentAfter = false;
        bind();
    } else if (level >= 0 && qBound(0, level, MaxLevels - 1) != m_item.level) {
        m_item.level = qBound(0, level, MaxLevels - 1);
        bind();
    }
    m_item.depth = depth;
    m_item.paragraphEnded = false;
}

void RtfListReader::bind()
{
    const QTextBlock block = m_item.block;
    if (!block.isValid())
        return;
    // A level without a number makes no list item.
    if (formatOf(m_item.definition, m_item.level).style() == QTextListFormat::ListStyleUndefined) {
        leaveList(block);
        m_item.list = nullptr;
        return;
    }
    QTextList *target = m_item.list;
    const QPair<qint64, int> key(m_item.number, m_item.level);
    if (m_item.named)
        target = m_lists.value(key);
    if (target && block.textList() == target)
        return;
    leaveList(block);
    if (target) {
        target->add(block);
    } else {
        QTextCursor cursor(block);
        target = cursor.createList(formatOf(m_item.definition, m_item.level));
        if (m_item.named)
            m_lists.insert(key, target);
        const QHash<int, qint64> *indents = m_item.definition >= 0 && m_item.definition < m_definitions.size()
                                                ? &m_definitions.at(m_item.definition).levelIndents
                                                : nullptr;
        if (indents && indents->contains(m_item.level))
            m_levelIndents.insert(target, {m_item.definition, indents->value(m_item.level)});
        else
            m_levelIndents.remove(target);
    }
    m_item.list = target;
}

void RtfListReader::addToList(const QTextBlock &block)
{
    if (!m_item.list || !block.isValid() || block.textList() == m_item.list)
        return;
    leaveList(block);
    m_item.list->add(block);
}

void RtfListReader::paragraphBreak()
{
    if (!m_item.active)
        return;
    m_item.depth = 0;
    m_item.paragraphEnded = true;
    // An item restarts the numbers of the levels below its own.
    if (m_item.named) {
        for (int level = m_item.level + 1; level < MaxLevels; ++level)
            m_lists.remove(qMakePair(m_item.number, level));
    }
}

void RtfListReader::flushed()
{
    if (m_item.active && m_item.paragraphEnded)
        m_item = Item();
}
