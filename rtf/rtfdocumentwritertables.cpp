// The RTF writer's tables: rows, cells, borders and shading.

#include "rtfdocumentwriter.h"

#include "rtfescaping.h"
#include "rtfunits.h"

#include "foltextformat.h"

#include <QTextDocument>
#include <QTextTable>

#include <algorithm>
#include <climits>

bool RTFDocumentWriter::writeTable(QTextTable *table, bool collect)
{
    const int rows = table->rows();
    const int columns = table->columns();
    if (collect) {
        if (m_colors.isEmpty())
            m_colors.append(QColor(0, 0, 0));
        // Only a border that is drawn names its colour.
        if (borderTwips(table->format()) > 0)
            collectColor(table->format().borderBrush().color());
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.isValid())
                    collectColor(cell.format().background().color());
            }
        }
    }

    if (!collect) {
        // The paragraph before the table ends here: other programs drop
        // text that runs into a row definition.
        if (!m_tables.isEmpty())
            m_tables.last().paragraphs = 0;
        put("\\par\n");
    }
    m_tables.append({table, 1, 0});
    // A nested row is defined after its cells, as other programs read it.
    const bool nested = m_tables.size() > 1;
    for (int row = 0; row < rows; ++row) {
        if (!collect && !nested)
            writeRowDefinition(table, row);
        for (int column = 0; column < columns;) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (!cell.isValid()) {
                ++column;
                continue;
            }
            const int span = qMax(1, cell.columnSpan());
            if (cell.row() == row) {
                writeTableCell(cell, collect);
            } else if (!collect) {
                // A cell of a row above reaches into this row: its contents
                // stand once, in its first row, and this position stays
                // empty, marked as merged with the cell above.
                put("\\pard\\intbl");
                writeControlWord("\\itap", m_tables.size());
                endTableCell(table, row, span);
            }
            column = cell.column() + span;
        }
    }
    m_tables.removeLast();
    // The table ends the paragraph before it and the one after it starts
    // fresh: a paragraph mark here would read back as an empty paragraph.
    if (!collect && m_tables.isEmpty())
        m_firstParagraph = true;
    return true;
}

// The width of a table's borders in twips; 0 when it draws none, whatever
// width it names.
qint64 RTFDocumentWriter::borderTwips(const QTextTableFormat &format)
{
    if (format.borderStyle() == QTextFrameFormat::BorderStyle_None)
        return 0;
    const qint64 points = qint64(format.border());
    return points > 0 ? qMin<qint64>(points * 20, 255) : 0;
}

// The width in points that a table's shares are of: the text width of a
// page. An editor lays the document out as wide as its window, which no
// page is: only a page size that has a height (one a file gave, or a
// printer's) is a page's. Other programs take a page without \\paperw for
// US Letter, and margins of 1.25 inches, as this writer names none.
qreal RTFDocumentWriter::availableWidth() const
{
    const QSizeF page = m_document->pageSize();
    const qreal pageWidth = page.width() > 0 && page.height() > 0 ? page.width() : 612;
    return qMax<qreal>(72, pageWidth - 2 * 90);
}

// Right edge of a column in twips from the row's left edge. A column without
// a width of its own takes an equal share of the text width: edges at 0 would
// make every column as narrow as possible in other programs and read back as
// one column over another.
qint64 RTFDocumentWriter::cellEdgeTwips(QTextTable *table, int column) const
{
    const QTextTableFormat format = table->format();
    const QVector<QTextLength> widths = format.columnWidthConstraints();
    const qreal pageWidth = availableWidth();
    const int columns = qMax(1, table->columns());
    // Columns without widths of their own share the page in whole percents,
    // as the reader takes them, so that the next save writes the same.
    const bool shared = std::all_of(widths.begin(), widths.end(), [](const QTextLength &length) {
        return length.type() == QTextLength::VariableLength;
    });
    // The edges are the running total of the widths, rounded to twips only
    // at each edge: rounding each width on its own would leave the last edge
    // short of the page, and the shares read back from the edges would move
    // at the next save.
    qreal total = 0;
    qint64 edge = 0;
    for (int c = 0; c <= column; ++c) {
        qreal points;
        QTextLength length = c < widths.size() ? widths.at(c) : QTextLength();
        if (shared)
            length = QTextLength(QTextLength::PercentageLength, 100 / columns + (c < 100 % columns ? 1 : 0));
        switch (length.type()) {
        case QTextLength::PercentageLength:
            points = pageWidth * length.rawValue() / 100;
            break;
        case QTextLength::FixedLength:
            points = length.rawValue();
            break;
        default:
            points = (pageWidth - format.leftMargin() - format.rightMargin()) /
                     (widths.isEmpty() || c >= widths.size() ? columns : widths.size());
            break;
        }
        total += points;
        // Every column keeps a width, however small: an edge that does not
        // move on from the one before makes readers drop the row's layout.
        edge = qMax(edge + 20, qRound64(total * 20));
    }
    return edge;
}

void RTFDocumentWriter::writeRowDefinition(QTextTable *table, int row)
{
    const int depth = m_tables.size();
    const int rows = table->rows();
    const int columns = table->columns();
    const QTextTableFormat format = table->format();

    writeControlWord("\\itap", depth);
    put("\\trowd \\taflags1 \\trgaph108\\trleft-108");
    // A table placed in the middle or at the right of the page stays there.
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal == Qt::AlignHCenter)
        put("\\trqc");
    else if (horizontal == Qt::AlignRight)
        put("\\trqr");
    if (row == 0)
        put(" \\trbrdrt\\brdrnil");
    put(" \\trbrdrl\\brdrnil \\trbrdrr\\brdrnil");
    if (row == rows - 1)
        put(" \\trbrdrb\\brdrnil");
    put('\n');

    const qint64 borderWidth = borderTwips(format);
    int borderColor = colorIndex(format.borderBrush().color());
    if (borderColor == 0)
        borderColor = 1;

    int spanLeft = 0;
    for (int column = 0; column < columns; ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (!cell.isValid())
            continue;
        if (cell.columnSpan() > 1 && spanLeft == 0)
            spanLeft = cell.columnSpan();
        if (spanLeft == 0 || spanLeft == 1) {
            // Cells that span rows are merged with the vertical merge words.
            if (cell.rowSpan() > 1)
                put(cell.row() == row ? "\\clvmgf" : "\\clvmrg");
            // Where the text stands in the cell, when the cell says.
            switch (cell.format().verticalAlignment()) {
            case QTextCharFormat::AlignTop:
                put("\\clvertalt ");
                break;
            case QTextCharFormat::AlignMiddle:
                put("\\clvertalc ");
                break;
            case QTextCharFormat::AlignBottom:
                put("\\clvertalb ");
                break;
            default:
                break;
            }
            put("\\clshdrawnil ");
            static const char *const sides[] = {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"};
            for (int side = 0; side < 4; ++side) {
                if (side > 0)
                    put(' ');
                put(sides[side]);
                if (borderWidth > 0) {
                    writeControlWord("\\brdrs\\brdrw", borderWidth);
                    writeControlWord("\\brdrcf", borderColor);
                } else {
                    put("\\brdrnil");
                }
            }
            put(" \\clpadl100 \\clpadr100 \\gaph");
            writeCellBackground(cell);
            writeControlWord("\\cellx", cellEdgeTwips(table, column));
        }
        if (spanLeft > 0)
            --spanLeft;
    }
}

bool RTFDocumentWriter::writeTableCell(const QTextTableCell &cell, bool collect)
{
    m_tables.last().paragraphs = 0;
    m_skipEmptyParagraph = false;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *nested = qobject_cast<QTextTable *>(child)) {
                writeTable(nested, collect);
                m_skipEmptyParagraph = true;
                // The nested table ends the paragraph before it.
                m_tables.last().paragraphs = 0;
            } else {
                writeFrame(child, collect);
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (block.isValid())
            writeBlock(block, collect);
    }
    m_skipEmptyParagraph = false;
    if (!collect)
        endTableCell(m_tables.last().table, cell.row(), cell.columnSpan());
    return true;
}

void RTFDocumentWriter::endTableCell(QTextTable *table, int row, int columnSpan)
{
    TableEntry &entry = m_tables.last();
    const bool nested = m_tables.size() > 1;
    put(nested ? "\\nestcell" : "\\cell");
    const int span = qMax(1, columnSpan);
    if (entry.column + span - 1 < table->columns()) {
        entry.column += span;
        put('\n');
        return;
    }
    entry.column = 1;
    if (nested) {
        // Other programs read a nested row from its properties after its
        // cells; those without nested tables read the paragraph beside them.
        put("{\\*\\nesttableprops");
        writeRowDefinition(table, row);
        if (row == table->rows() - 1)
            put("\\lastrow");
        put(" \\nestrow}{\\nonesttables\\par}\n");
        return;
    }
    if (row == table->rows() - 1)
        put("\\lastrow");
    put(" \\row");
}

void RTFDocumentWriter::writeCellBackground(const QTextTableCell &cell)
{
    const int number = colorIndex(cell.format().background().color());
    if (number > 1)
        writeControlWord("\\clcbpat", number);
}
