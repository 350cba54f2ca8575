// What tables and lists need of the reader: their words handed to
// RtfTableReader and RtfListReader, and the flush that ends them.

#include "rtfdocumentreader.h"

#include <QTextBlock>
#include <QTextDocument>

void RTFDocumentReader::handleTableWord(RtfWord word, qint64 value, bool hasValue)
{
    // A note inside a cell is a run of the cell's text.
    if (current()->note != RtfNote::None)
        return;
    switch (word) {
    case RtfWord::trowd:
        // Text before the row belongs before the table.
        flushText();
        // In a file that gives nesting levels, a row without one belongs to
        // the outermost table.
        m_tables->beginRow(m_cursor, m_nestingLevel > 0 ? m_nestingLevel : m_itapSeen ? 1 : 0);
        break;
    case RtfWord::itap:
        m_nestingLevel = int(qBound<qint64>(0, value, RtfTableReader::MaxNesting + 1));
        m_itapSeen = true;
        // Some programs define a nested row only after its cells: the
        // nesting level of the paragraph opens and ends nested tables.
        if (!m_pendingText.isEmpty())
            flushText();
        m_tables->setNestingLevel(m_nestingLevel, m_cursor);
        if (m_cellPending) {
            m_cellPending = false;
            m_tables->enterCell();
        }
        break;
    case RtfWord::intbl:
        if (m_tables->isOpen()) {
            if (current()->destination != RtfDestination::Text && !m_pendingText.isEmpty())
                flushText();
            current()->destination = RtfDestination::Text;
            // In a file that gives nesting levels, a table paragraph without
            // one stands in the outermost table; whether it has one shows
            // only once its text or its cell's end comes.
            if (m_itapSeen && m_nestingLevel == 0)
                m_cellPending = true;
            else
                m_tables->enterCell();
        }
        break;
    case RtfWord::cell:
    case RtfWord::nestcell:
        enterPendingCell();
        if (!m_tables->isOpen()) {
            // Beyond the cap on cells, cells are paragraphs.
            if (m_tables->overflowed())
                paragraphBreak();
            break;
        }
        if (!m_pendingText.isEmpty())
            flushText();
        // \cell always ends a cell of the outermost table.
        if (word == RtfWord::cell)
            m_tables->finishNestedTables();
        m_tables->endCell(current()->blockFormat, current()->charFormat, current()->blockFormatSet);
        flushText();
        break;
    case RtfWord::row:
        enterPendingCell();
        if (!m_tables->isOpen())
            break;
        // Text before \row still belongs to the row; an empty flush here
        // would end the table before its last row has ended.
        if (!m_pendingText.isEmpty())
            flushText();
        m_tables->endRow();
        flushText();
        break;
    default:
        m_tables->handleDefinitionWord(word, value, hasValue, m_colors);
        break;
    }
}

// A table paragraph whose nesting level did not come is a paragraph of the
// outermost table.
void RTFDocumentReader::enterPendingCell()
{
    if (!m_cellPending)
        return;
    m_cellPending = false;
    if (!m_tables->isOpen())
        return;
    if (m_nestingLevel == 0)
        m_tables->setNestingLevel(1, m_cursor);
    m_tables->enterCell();
}

void RTFDocumentReader::handleListWord(RtfWord word, qint64 value, bool hasValue)
{
    RtfGroupState *state = current();
    // A note makes no list; the number of an item in it is not text.
    if (state->note != RtfNote::None) {
        if (word == RtfWord::listtext || word == RtfWord::pntext || word == RtfWord::listname ||
            word == RtfWord::pn)
            state->destination = RtfDestination::Skip;
        return;
    }
    switch (word) {
    case RtfWord::listtext:
    case RtfWord::pntext:
    case RtfWord::ilvl:
        // A list paragraph after the last row of a table follows the table.
        if (!m_cellPending && m_tables->finishEndedTables()) {
            m_cursor.movePosition(QTextCursor::End);
            m_lastBlockFormatKnown = false;
        }
        if (!m_tables->isOpen()) {
            // Flushing with nothing pending would end the list in force.
            if (!m_pendingText.isEmpty() || !m_lists.hasItem())
                flushText();
            state = current();
            m_lists.beginItem(m_cursor, state->blockFormat, m_depth, word == RtfWord::ilvl ? int(value) : -1);
            m_lastBlockFormatKnown = false;
        }
        // The bullet or number before an item is the list's to draw.
        state->destination = word == RtfWord::ilvl ? RtfDestination::Text : RtfDestination::Skip;
        break;
    case RtfWord::listname:
    case RtfWord::pn:
        // A numbering definition, never text.
        state->destination = RtfDestination::Skip;
        break;
    case RtfWord::listoverridetable:
        state->destination = RtfDestination::ListTable;
        break;
    case RtfWord::leveltext:
        state->destination = RtfDestination::LevelText;
        break;
    default:
        m_lists.handleWord(word, value, hasValue);
        break;
    }
    m_listDefinitionOpen = m_lists.definitionOpen();
}

void RTFDocumentReader::emptyFlush()
{
    if (m_tables && m_tables->flushed() && !m_tables->isOpen()) {
        m_cursor.movePosition(QTextCursor::End);
        m_lastBlockFormatKnown = false;
    }
    m_lists.flushed();
}
