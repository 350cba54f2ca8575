#include "rtfearlierdocumentwriter.h"

#include "foltextformat.h"
#include "rtfearlierdialect.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

int levelNumberFormat(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
        return 23;
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    case QTextListFormat::ListCircle:
        return 5;
    case QTextListFormat::ListSquare:
        return 6;
    default:
        return 0;
    }
}

bool hasText(const QTextBlock &block)
{
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().length() > 0)
            return true;
    }
    return false;
}

} // namespace

RTFEarlierDocumentWriter::RTFEarlierDocumentWriter(QIODevice *device, QObject *parent)
    : RTFDocumentWriter(device, parent)
{}

void RTFEarlierDocumentWriter::writeTwips(const char *word, double pixels)
{
    writeControlWord(word, RTFEarlierDialect::twipsFromPixels(pixels));
}

void RTFEarlierDocumentWriter::writeListTables()
{
    if (!m_lists.isEmpty()) {
        put("{\\*\\listtable\n");
        for (int i = 0; i < m_lists.size(); ++i) {
            const QTextListFormat format = m_lists.at(i)->format();
            writeControlWord("{\\list\\listtemplateid", i + 1);
            put("\n{\\listlevel");
            writeControlWord("\\levelnfc", levelNumberFormat(format.style()));
            put("\\leveljc0{\\leveltext \\'01\\u8226 ?;}{\\levelnumbers;}");
            // Read as an integer, as it always was: an indent kept as a real gives 0.
            if (format.hasProperty(LeftIndentProperty))
                writeTwips("\\li", format.intProperty(LeftIndentProperty));
            put("}");
            writeControlWord("\n\\listid", i + 1);
            put("}\n");
        }
        put("}\n");
        put("{\\listoverridetable\n");
        for (int i = 0; i < m_lists.size(); ++i) {
            writeControlWord("{\\listoverride\\listid", i + 1);
            writeControlWord("\\listoverridecount0\\ls", i + 1);
            put("}\n");
        }
        put("}\n");
    }
    writeInformation();
}

void RTFEarlierDocumentWriter::writeInformation()
{
    const QDateTime created = m_created.isValid() ? m_created : QDateTime::currentDateTime();
    const QDate date = created.date();
    const QTime time = created.time();
    put("{\\info\n{\\author Unknown}\n");
    writeControlWord("{\\creatim\\yr", date.year());
    writeControlWord("\\mo", date.month());
    writeControlWord("\\dy", date.day());
    writeControlWord("\\hr", time.hour());
    writeControlWord("\\min", time.minute());
    put("}\n{\\nofpages0}{\\nofwords0}{\\nofchars0}}\n");
}

void RTFEarlierDocumentWriter::writePageSize() {}

QSize RTFEarlierDocumentWriter::pictureGoal(const QTextImageFormat &, int w, int h) const
{
    return QSize(int(RTFEarlierDialect::twipsFromPixels(w)), int(RTFEarlierDialect::twipsFromPixels(h)));
}

void RTFEarlierDocumentWriter::collectBlock(const QTextBlock &block)
{
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
        writeFragment(it.fragment(), block, true);
}

bool RTFEarlierDocumentWriter::skipsBlock(const QTextBlock &block)
{
    if (m_breakPending) {
        put("\\\n");
        m_breakPending = false;
    }
    if (m_skipEmptyParagraph && !hasText(block)) {
        m_skipEmptyParagraph = false;
        return true;
    }
    return false;
}

bool RTFEarlierDocumentWriter::writeBlock(const QTextBlock &block, bool collect)
{
    if (collect) {
        collectBlock(block);
        return true;
    }
    if (!m_tableStack.isEmpty()) {
        writeCellParagraph(block);
        return true;
    }
    if (skipsBlock(block))
        return true;
    if (!m_inListItem) {
        if (m_firstParagraph) {
            put("\n\\pard\\plain ");
            m_firstParagraph = false;
        } else if (block.previous().textList()) {
            put("\n\\par\\plain ");
        } else {
            put("\n\\par\\pard\\plain ");
        }
    }
    writeParagraphBody(block);
    if (m_buffer.size() >= FlushThreshold)
        flushBuffer();
    return true;
}

void RTFEarlierDocumentWriter::writeCellParagraph(const QTextBlock &block)
{
    if (skipsBlock(block))
        return;
    // The paragraphs of one cell are apart by a paragraph mark of their own.
    if (m_tableStack.last().paragraphs++ > 0)
        put("\n\\par\n");
    writeParagraphBody(block);
}

void RTFEarlierDocumentWriter::writeParagraphBody(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(QTextFormat::TabPositions)) {
        const QList<QTextOption::Tab> tabs = format.tabPositions();
        if (tabs.isEmpty())
            put("\\tx0");
        for (const QTextOption::Tab &tab : tabs) {
            if (tab.type == QTextOption::LeftTab)
                writeTwips("\\tx", tab.position);
        }
    }
    if (format.hasProperty(LeftIndentProperty))
        writeTwips("\\li", format.doubleProperty(LeftIndentProperty));
    if (format.hasProperty(QTextFormat::TextIndent))
        writeTwips("\\fi", format.textIndent());
    if (format.hasProperty(RightIndentProperty))
        writeTwips("\\ri", format.doubleProperty(RightIndentProperty));
    if (m_forOtherPrograms) {
        // The earlier form leaves paragraph spacing out, and other programs
        // would run the paragraphs together that the print sets apart: they
        // are given the whole gap this program leaves above each one.
        const double above = spaceAbove(block);
        if (above > 0)
            writeTwips("\\sb", above);
    }
    if (format.hasProperty(QTextFormat::BlockAlignment)) {
        // Imported pages and pasted text centre without the vertical half and
        // mark an explicit left or right as absolute: each stands as it shows.
        switch (format.intProperty(QTextFormat::BlockAlignment) & Qt::AlignHorizontal_Mask &
                ~Qt::AlignAbsolute) {
        case Qt::AlignLeft:
            put("\\ql");
            break;
        case Qt::AlignRight:
            put("\\qr");
            break;
        case Qt::AlignJustify:
            put("\\qj");
            break;
        case Qt::AlignHCenter:
            put("\\qc");
            break;
        default:
            break;
        }
    }
    put(m_tableStack.isEmpty() ? "\\ltrch\\loch " : "\\plain\\intbl ");
    writeRuns(block);
}

bool RTFEarlierDocumentWriter::writeListItem(QTextList *list, int itemNumber, const QTextBlock &block,
                                             bool collect)
{
    if (collect) {
        if (itemNumber == 0 && !m_lists.contains(list))
            m_lists.append(list);
        collectBlock(block);
        return true;
    }
    if (!m_tableStack.isEmpty()) {
        // Inside a cell a list item is a paragraph like any other.
        writeCellParagraph(block);
        return true;
    }
    // The break a table leaves comes before the item, not inside its marker.
    if (skipsBlock(block))
        return true;
    m_inListItem = true;
    // A list that opens the document starts its first paragraph, with no
    // paragraph mark before it; what follows it then gets one.
    if (m_firstParagraph) {
        put("\n\\pard\\plain{\\listtext");
        m_firstParagraph = false;
    } else {
        put("\n\\par{\\listtext");
    }
    const QTextBlockFormat format = block.blockFormat();
    const double left = format.doubleProperty(LeftIndentProperty);
    if (left > 0)
        writeTwips("\\li", left);
    if (format.textIndent() > 0)
        writeTwips("\\fi", format.textIndent());
    put(" \\'95\\tab}\\ilvl0 ");
    writeParagraphBody(block);
    m_inListItem = false;
    return true;
}

void RTFEarlierDocumentWriter::writeRowDefinition(QTextTable *table, int row)
{
    const QTextTableFormat format = table->format();
    put("\n\\trowd");
    const int alignment = format.intProperty(QTextFormat::BlockAlignment);
    if (alignment == 132)
        put("\\trqc\n");
    else if (alignment == 2)
        put("\\trqr\n");
    else
        put("\\trql\n");
    put("\\trpaddft3\\trpaddt55\\trpaddfl3\\trpaddl55\\trpaddfb3\\trpaddb55\\trpaddfr3\\trpaddr55"
        "\\trpaddfr3\\trpaddr55\n");

    const qint64 border = qBound<qint64>(1, RTFEarlierDialect::twipsFromPixels(format.border()), 20);
    int borderColor = colorIndex(format.borderBrush().color());
    if (borderColor == 0)
        borderColor = 1;
    const QVector<qint64> edges = columnEdges(table);
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        // A cell spanning columns is defined once, at its last column.
        if (cell.isValid() && column != cell.column() + qMax(1, cell.columnSpan()) - 1)
            continue;
        for (const char *side : {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"}) {
            put(side);
            writeControlWord("\\brdrs\\brdrw", border);
            writeControlWord("\\brdrcf", borderColor);
        }
        if (cell.isValid()) {
            const int background = colorIndex(cell.format().background().color());
            if (background > 1)
                writeControlWord("\\clcbpat", background);
        }
        writeControlWord("\\cellx", edges.at(column));
    }
}

// The right edge of each column in twips: a fixed width in pixels, a share
// of the document's page width, and nothing for a column without a width.
// Other programs draw a column that adds nothing as a sliver with its text
// hidden: for them such a column takes an even part of the text width that
// the others leave, and a share of a document without a page is one of the
// text width.
QVector<qint64> RTFEarlierDocumentWriter::columnEdges(QTextTable *table) const
{
    const QVector<QTextLength> widths = table->format().columnWidthConstraints();
    const QSizeF page = m_document->pageSize();
    const bool hasPage = page.width() > 0 && page.height() > 0;
    const qint64 textWidth =
        hasPage ? RTFEarlierDialect::twipsFromPixels(page.width()) : qRound64(availableWidth() * 20);
    const int columns = table->columns();
    QVector<qint64> own(columns, 0);
    qint64 taken = 0;
    int without = 0;
    for (int column = 0; column < columns; ++column) {
        const QTextLength width = widths.value(column);
        if (width.type() == QTextLength::PercentageLength) {
            own[column] = m_forOtherPrograms && !hasPage
                              ? qRound64(textWidth * width.rawValue() / 100)
                              : RTFEarlierDialect::twipsFromPixels(page.width() * width.rawValue() / 100);
        } else if (width.type() == QTextLength::FixedLength) {
            own[column] = RTFEarlierDialect::twipsFromPixels(width.rawValue());
        }
        if (own.at(column) > 0)
            taken += own.at(column);
        else
            ++without;
    }
    if (m_forOtherPrograms && without > 0) {
        // Half an inch at least, should the others fill the page.
        const qint64 share = qMax<qint64>((textWidth - taken) / without, 720);
        for (qint64 &width : own) {
            if (width <= 0)
                width = share;
        }
    }
    QVector<qint64> edges;
    edges.reserve(columns);
    qint64 edge = 0;
    for (const qint64 width : own)
        edges.append(edge += width);
    return edges;
}

bool RTFEarlierDocumentWriter::writeTable(QTextTable *table, bool collect)
{
    const int rows = table->rows();
    const int columns = table->columns();
    if (collect) {
        if (m_colors.isEmpty())
            m_colors.append(QColor(0, 0, 0));
        collectColor(table->format().borderBrush().color());
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.isValid())
                    collectColor(cell.format().background().color());
            }
        }
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns;) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.isValid() && cell.row() == row && cell.column() == column)
                    writeCell(table, row, column, cell, true);
                column += cell.isValid() ? qMax(1, cell.columnSpan()) : 1;
            }
        }
        return true;
    }

    const bool outermost = m_tableStack.isEmpty();
    if (m_breakPending) {
        put("\\\n");
        m_breakPending = false;
    } else if (m_forOtherPrograms && outermost && !m_firstParagraph) {
        // Other programs take the paragraph that runs into a row
        // definition for part of the table and draw neither.
        put("\n\\par");
    }
    m_tableStack.append(TableEntry{table});
    for (int row = 0; row < rows; ++row) {
        writeRowDefinition(table, row);
        put("\n\\pard\\intbl");
        for (int column = 0; column < columns;) {
            const QTextTableCell cell = table->cellAt(row, column);
            writeCell(table, row, column, cell, false);
            column = cell.isValid() ? cell.column() + qMax(1, cell.columnSpan()) : column + 1;
        }
    }
    m_tableStack.removeLast();
    put("\n\\pard\n");
    if (m_forOtherPrograms && outermost) {
        // The row ends the table's last paragraph: what follows opens
        // afresh, or other programs would show an empty line or two that
        // the printed text does not have.
        m_firstParagraph = true;
    } else {
        m_breakPending = true;
    }
    m_skipEmptyParagraph = true;
    if (m_buffer.size() >= FlushThreshold)
        flushBuffer();
    return true;
}

void RTFEarlierDocumentWriter::writeCell(QTextTable *table, int row, int column, const QTextTableCell &cell,
                                         bool collect)
{
    // A cell reaching down from a row above has its text in that row only:
    // here it is an empty cell, or the text would be read twice.
    const bool own = cell.isValid() && cell.row() == row;
    if (collect) {
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
            if (QTextFrame *child = it.currentFrame()) {
                if (auto *nested = qobject_cast<QTextTable *>(child))
                    writeTable(nested, true);
                else
                    writeFrame(child, true);
            } else if (it.currentBlock().isValid()) {
                collectBlock(it.currentBlock());
            }
        }
        return;
    }

    put("\n\\pard\\plain\\intbl ");
    m_tableStack.last().paragraphs = 0;
    if (own) {
        m_skipEmptyParagraph = false;
        for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
            if (QTextFrame *child = it.currentFrame()) {
                if (auto *nested = qobject_cast<QTextTable *>(child)) {
                    writeTable(nested, false);
                    m_skipEmptyParagraph = true;
                } else {
                    writeFrame(child, false);
                }
            } else if (it.currentBlock().isValid()) {
                writeCellParagraph(it.currentBlock());
            }
        }
        m_skipEmptyParagraph = false;
        m_breakPending = false;
    }
    put("\n\\cell");
    TableEntry &entry = m_tableStack.last();
    const int span = cell.isValid() ? qMax(1, cell.columnSpan()) : 1;
    const int start = cell.isValid() ? cell.column() : column;
    if (start + span >= table->columns()) {
        put("\n\\row");
        entry.cell = 1;
        ++entry.row;
    } else {
        ++entry.cell;
    }
}
