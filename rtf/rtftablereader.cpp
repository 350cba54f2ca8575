#include "rtftablereader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLength>

#include <algorithm>
#include <cmath>

namespace {

// Lengths beyond this many twips (about 3.5 m) are damage, not layout.
const qint64 MaxTwips = 200000;

double points(qint64 twips)
{
    return std::floor(qBound(-MaxTwips, twips, MaxTwips) / 20.0 + 0.5);
}

bool isEmpty(const QTextTableCell &cell)
{
    return cell.firstPosition() == cell.lastPosition();
}

QBrush colorBrush(qint64 number, const QVector<QColor> &colors)
{
    const int index = int(qBound<qint64>(0, number - 1, colors.size() - 1));
    return QBrush(colors.at(index));
}

} // namespace

RtfTableReader::RtfTableReader(QTextDocument *document) : m_document(document) {}

RtfTableReader::~RtfTableReader() = default;

bool RtfTableReader::ensureCell(TableState *state, int row, int column)
{
    QTextTable *table = state->table;
    if (!table || row < 0 || column < 0 || row >= MaxRows || column >= MaxColumns)
        return false;
    if (table->rows() < row + 1)
        table->appendRows(qMin(MaxRows, qMax(row + 1, 2 * table->rows())) - table->rows());
    state->usedRows = qMax(state->usedRows, row + 1);
    if (table->columns() < column + 1)
        table->appendColumns(column + 1 - table->columns());
    QTextTableCell cell = table->cellAt(row, column);
    if (!cell.isValid())
        return false;
    if (column > 0) {
        const QTextTableCell first = table->cellAt(row, 0);
        if (first.isValid() && first.row() == row && first.column() == 0 && cell.column() == column) {
            QTextTableCellFormat format = first.format().toTableCellFormat();
            const QTextTableCellFormat own = cell.format().toTableCellFormat();
            if (own.hasProperty(QTextFormat::BackgroundBrush))
                format.setBackground(own.background());
            else
                format.clearBackground();
            if (own.hasProperty(QTextFormat::TextVerticalAlignment))
                format.setVerticalAlignment(own.verticalAlignment());
            else
                format.clearProperty(QTextFormat::TextVerticalAlignment);
            cell.setFormat(format);
        }
    }
    return true;
}

QTextTableCell RtfTableReader::definedCell(TableState *state)
{
    const int row = state->definitionRow - 1;
    const int column = state->definitionColumn - 1;
    if (!ensureCell(state, row, column))
        return QTextTableCell();
    return state->table->cellAt(row, column);
}

QTextTableCell RtfTableReader::textCell(TableState *state)
{
    QTextTable *table = state->table;
    if (!table)
        return QTextTableCell();
    const int row = state->textRow - 1;
    const int column = state->textColumn - 1;
    if (ensureCell(state, row, column))
        return table->cellAt(row, column);
    // Beyond the limits the text still has to go somewhere.
    const int lastRow = qBound(0, row, table->rows() - 1);
    state->usedRows = qMax(state->usedRows, lastRow + 1);
    return table->cellAt(lastRow, qBound(0, column, table->columns() - 1));
}

RtfTableReader::CellDefinition *RtfTableReader::currentDefinition(TableState *state)
{
    const int row = state->definitionRow - 1;
    const int column = state->definitionColumn - 1;
    if (row < 0 || column < 0 || row >= MaxRows || column >= MaxColumns)
        return nullptr;
    if (state->rows.size() <= row)
        state->rows.resize(row + 1);
    QVector<CellDefinition> &definitions = state->rows[row];
    if (definitions.size() <= column)
        definitions.resize(column + 1);
    return &definitions[column];
}

void RtfTableReader::applyFormat(TableState *state)
{
    if (state->table)
        state->table->setFormat(state->format);
}

bool RtfTableReader::handleDefinitionWord(const QByteArray &name, qint64 value, bool hasValue,
                                          const QVector<QColor> &colors)
{
    TableState *state = innermost();

    if (name == "trql" || name == "trqr" || name == "trqc") {
        if (state) {
            state->format.setAlignment(name == "trql"   ? Qt::AlignLeft
                                       : name == "trqr" ? Qt::AlignRight
                                                        : Qt::AlignCenter);
            applyFormat(state);
        }
        return true;
    }
    if (name == "clvertalt" || name == "clvertalc" || name == "clvertalb") {
        // The vertical place of the text in its cell; the table itself stays
        // where it is on the page.
        if (state) {
            QTextTableCell cell = definedCell(state);
            if (cell.isValid()) {
                QTextTableCellFormat format = cell.format().toTableCellFormat();
                format.setVerticalAlignment(name == "clvertalt"   ? QTextCharFormat::AlignTop
                                            : name == "clvertalc" ? QTextCharFormat::AlignMiddle
                                                                  : QTextCharFormat::AlignBottom);
                cell.setFormat(format);
            }
        }
        return true;
    }
    static const struct
    {
        const char *row;
        const char *cell;
        QTextFormat::Property property;
    } paddings[] = {{"trpaddt", "clpadt", QTextFormat::TableCellTopPadding},
                    {"trpaddl", "clpadl", QTextFormat::TableCellLeftPadding},
                    {"trpaddb", "clpadb", QTextFormat::TableCellBottomPadding},
                    {"trpaddr", "clpadr", QTextFormat::TableCellRightPadding}};
    for (const auto &padding : paddings) {
        if (name != padding.row && name != padding.cell)
            continue;
        if (state) {
            QTextTableCell cell = definedCell(state);
            if (cell.isValid()) {
                QTextTableCellFormat format = cell.format().toTableCellFormat();
                format.setProperty(padding.property, points(value));
                cell.setFormat(format);
            }
        }
        return true;
    }
    if (name == "brdrw") {
        if (state) {
            const double width = qBound(0.0, points(value), 255.0);
            state->format.setCellSpacing(0);
            if (width > 0) {
                state->format.setBorder(width);
                state->format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            } else {
                state->format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
            }
            applyFormat(state);
        }
        return true;
    }
    if (name == "brdrnil") {
        if (state) {
            state->format.setCellSpacing(0);
            state->format.setBorder(0);
            state->format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
            applyFormat(state);
        }
        return true;
    }
    if (name == "brdrcf") {
        if (state) {
            if (!hasValue || value <= 0)
                state->format.setBorderBrush(QBrush(Qt::black));
            else if (!colors.isEmpty())
                state->format.setBorderBrush(colorBrush(value, colors));
            applyFormat(state);
        }
        return true;
    }
    if (name == "clcbpat") {
        if (state) {
            QTextTableCell cell = definedCell(state);
            if (cell.isValid() && !colors.isEmpty()) {
                QTextTableCellFormat format = cell.format().toTableCellFormat();
                format.setBackground(colorBrush(value, colors));
                cell.setFormat(format);
            }
        }
        return true;
    }
    if (name == "clvmgf" || name == "clvmrg") {
        if (state) {
            if (CellDefinition *definition = currentDefinition(state)) {
                definition->mergeFirst = name == "clvmgf";
                definition->mergeContinued = name == "clvmrg";
            }
        }
        return true;
    }
    if (name == "cellx") {
        if (state) {
            definedCell(state);
            if (CellDefinition *definition = currentDefinition(state))
                definition->boundary = value;
            // A column past the limit is not made; counting on would only
            // make the next definition miss its cell as well.
            if (state->definitionColumn < MaxColumns)
                ++state->definitionColumn;
        }
        return true;
    }
    if (name == "lastrow") {
        if (state)
            state->rowEnd = true;
        return true;
    }
    return false;
}

void RtfTableReader::beginRow(const QTextCursor &documentEnd, int nestingLevel)
{
    TableState *state = innermost();
    // A row definition inside a row starts a nested table, unless the
    // nesting level says that it restates the row it is in.
    // Without a nesting level, a row definition after the row's last cell
    // restates that row, as some programs write it again before \row.
    bool nested = false;
    if (state && state->inRow) {
        const int row = state->definitionRow - 1;
        const int defined = row < state->rows.size() ? state->rows.at(row).size() : 0;
        nested = nestingLevel > 0 ? nestingLevel > depth() : state->textColumn <= defined;
    }
    if (state && !nested) {
        if (!state->inRow) {
            ++state->textRow;
            state->textColumn = 1;
            state->inRow = true;
        }
        state->rowPending = false;
        state->definitionColumn = 1;
        return;
    }
    if (depth() >= MaxNesting) {
        state->definitionColumn = 1;
        return;
    }

    QTextCursor cursor = documentEnd;
    if (state) {
        const QTextTableCell cell = textCell(state);
        if (cell.isValid())
            cursor = cell.lastCursorPosition();
    }

    // A table always follows a paragraph of its own frame, so the empty
    // paragraph that the mark before the table opened is not kept: the
    // table takes its place.
    const QTextBlock empty = cursor.block();
    const QTextBlock before = empty.previous();
    const bool dropEmpty = empty.length() == 1 && before.isValid() &&
                           QTextCursor(before).currentFrame() == cursor.currentFrame();

    auto table = std::make_unique<TableState>();
    table->format.setBorder(1);
    table->format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    table->format.setCellSpacing(0);
    table->format.setAlignment(Qt::AlignJustify);
    table->table = cursor.insertTable(1, 1, table->format);
    if (dropEmpty && empty.isValid() && empty.length() == 1 && empty.previous() == before) {
        QTextCursor join(before);
        join.movePosition(QTextCursor::EndOfBlock);
        join.deleteChar();
    }
    table->inCell = true;
    table->inRow = true;
    m_tables.push_back(std::move(table));
}

void RtfTableReader::enterCell()
{
    if (TableState *state = innermost()) {
        state->definitionColumn = 1;
        if (!state->inRow && !state->rowEnd) {
            state->rowPending = true;
            return;
        }
        state->inCell = true;
        state->inRow = true;
    }
}

void RtfTableReader::startPendingRow(TableState *state)
{
    if (!state->rowPending)
        return;
    state->rowPending = false;
    ++state->textRow;
    state->textColumn = 1;
    state->inRow = true;
    state->inCell = true;
}

void RtfTableReader::setNestingLevel(int nestingLevel, const QTextCursor &documentEnd)
{
    if (nestingLevel <= 0 || !isOpen())
        return;
    while (depth() > nestingLevel)
        finishInnermost();
    while (depth() < nestingLevel && depth() < MaxNesting) {
        TableState *state = innermost();
        startPendingRow(state);
        if (!state->inRow)
            break;
        beginRow(documentEnd, depth() + 1);
    }
}

void RtfTableReader::endCell(const QTextBlockFormat &blockFormat, const QTextCharFormat &charFormat,
                             bool blockFormatSet)
{
    if (TableState *state = innermost()) {
        startPendingRow(state);
        if (state->inCell || state->inRow) {
            const QTextTableCell cell = textCell(state);
            QTextCursor cursor = cell.isValid() ? cell.lastCursorPosition() : QTextCursor();
            if (!cursor.isNull() && cursor.block().length() == 1) {
                if (blockFormatSet)
                    cursor.setBlockFormat(blockFormat);
                cursor.setBlockCharFormat(charFormat);
            }
        }
        if (state->textColumn < MaxColumns)
            ++state->textColumn;
        state->inCell = false;
    }
}

void RtfTableReader::endRow()
{
    if (TableState *state = innermost()) {
        if (state->definitionRow < MaxRows)
            ++state->definitionRow;
        state->inRow = false;
        state->inCell = false;
    }
}

void RtfTableReader::finishNestedTables()
{
    while (depth() > 1)
        finishInnermost();
}

bool RtfTableReader::paragraphBreak(const QTextBlockFormat &blockFormat, const QTextCharFormat &charFormat)
{
    TableState *state = innermost();
    if (!state)
        return false;
    startPendingRow(state);
    if (!state->inCell && !state->inRow) {
        state->rowEnd = true;
        return true;
    }
    const QTextTableCell cell = textCell(state);
    if (!cell.isValid())
        return true;
    QTextCursor cursor = cell.lastCursorPosition();
    // An empty paragraph keeps the formats it was given, as outside tables.
    if (cursor.block().length() == 1) {
        cursor.setBlockFormat(blockFormat);
        cursor.setBlockCharFormat(charFormat);
    }
    cursor.insertBlock(blockFormat, charFormat);
    return true;
}

bool RtfTableReader::insertText(const QString &text, const QTextCharFormat &charFormat,
                                const QTextBlockFormat &blockFormat, bool blockFormatSet)
{
    while (TableState *state = innermost()) {
        startPendingRow(state);
        if (!state->inCell && !state->inRow) {
            // Blanks between rows are layout; anything else is text after
            // the table and must not be lost.
            if (text.trimmed().isEmpty())
                return true;
            finishInnermost();
            continue;
        }
        const QTextTableCell cell = textCell(state);
        if (!cell.isValid())
            return true;
        QTextCursor cursor = cell.lastCursorPosition();
        if (blockFormatSet)
            cursor.setBlockFormat(blockFormat);
        cursor.insertText(text, charFormat);
        return true;
    }
    return false;
}

bool RtfTableReader::flushed()
{
    TableState *state = innermost();
    if (!state || !state->rowEnd)
        return false;
    finishInnermost();
    return true;
}

void RtfTableReader::finishAll()
{
    while (isOpen())
        finishInnermost();
}

void RtfTableReader::finishInnermost()
{
    if (m_tables.empty())
        return;
    layOutColumns(m_tables.back().get());
    m_tables.pop_back();
}

// Every right edge that any row names is a column edge; a cell covers the
// columns up to its own edge, starting after the edge of the cell before it.
void RtfTableReader::layOutColumns(TableState *state)
{
    QTextTable *table = state->table;
    if (!table)
        return;
    if (table->rows() > state->usedRows)
        table->removeRows(state->usedRows, table->rows() - state->usedRows);

    const int rowCount = qMin(table->rows(), state->rows.size());
    QVector<qint64> grid;
    QVector<bool> mapped(rowCount, false);
    for (int r = 0; r < rowCount; ++r) {
        const QVector<CellDefinition> &definitions = state->rows.at(r);
        bool valid = !definitions.isEmpty();
        qint64 previous = 0;
        for (const CellDefinition &definition : definitions) {
            if (definition.boundary <= previous) {
                valid = false;
                break;
            }
            previous = definition.boundary;
        }
        if (!valid)
            continue;
        mapped[r] = true;
        for (const CellDefinition &definition : definitions)
            grid.append(definition.boundary);
    }
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    if (grid.size() > MaxColumns)
        grid.clear();

    if (!grid.isEmpty() && table->columns() < grid.size())
        table->appendColumns(grid.size() - table->columns());

    QVector<QVector<int>> startColumns(table->rows());
    for (int r = 0; r < rowCount; ++r) {
        const QVector<CellDefinition> &definitions = state->rows.at(r);
        QVector<int> &starts = startColumns[r];
        if (!mapped.at(r) || grid.isEmpty()) {
            for (int i = 0; i < definitions.size(); ++i)
                starts.append(i);
            continue;
        }
        const int count = definitions.size();
        // Cells with text beyond the defined ones would be overwritten.
        bool room = true;
        for (int c = count; c < table->columns() && room; ++c)
            room = isEmpty(table->cellAt(r, c));
        QVector<int> ends;
        int start = 0;
        for (const CellDefinition &definition : definitions) {
            starts.append(start);
            const int end =
                int(std::lower_bound(grid.begin(), grid.end(), definition.boundary) - grid.begin());
            ends.append(end);
            start = end + 1;
        }
        if (!room) {
            starts.clear();
            for (int i = 0; i < count; ++i)
                starts.append(i);
            continue;
        }
        for (int i = count - 1; i >= 0; --i) {
            if (starts.at(i) != i)
                moveCell(table, r, i, starts.at(i));
        }
        for (int i = 0; i < count; ++i) {
            if (ends.at(i) > starts.at(i))
                table->mergeCells(r, starts.at(i), 1, ends.at(i) - starts.at(i) + 1);
        }
    }
    mergeRows(state, startColumns);

    QVector<QTextLength> widths;
    const int columns = table->columns();
    if (!grid.isEmpty() && grid.size() == columns) {
        qint64 previous = 0;
        // To the nearest whole percent: rounding down would narrow a small
        // column a little more at each save, since the writer turns the
        // percentages back into edges in whole points.
        for (const qint64 edge : qAsConst(grid)) {
            widths.append(QTextLength(QTextLength::PercentageLength,
                                      double(qRound(double(edge - previous) * 100 / grid.last()))));
            previous = edge;
        }
    } else {
        for (int c = 0; c < columns; ++c)
            widths.append(QTextLength(QTextLength::PercentageLength, double(100 / columns)));
    }
    state->format.setColumnWidthConstraints(widths);
    applyFormat(state);
}

void RtfTableReader::mergeRows(TableState *state, const QVector<QVector<int>> &startColumns)
{
    QTextTable *table = state->table;
    const int rowCount = qMin(table->rows(), state->rows.size());
    for (int r = 1; r < rowCount; ++r) {
        const QVector<CellDefinition> &definitions = state->rows.at(r);
        for (int i = 0; i < definitions.size() && i < startColumns.at(r).size(); ++i) {
            if (!definitions.at(i).mergeContinued)
                continue;
            const int column = startColumns.at(r).at(i);
            const QTextTableCell above = table->cellAt(r - 1, column);
            const QTextTableCell cell = table->cellAt(r, column);
            if (!above.isValid() || !cell.isValid() || above.column() != column || cell.column() != column ||
                cell.row() != r || cell.columnSpan() != above.columnSpan())
                continue;
            table->mergeCells(above.row(), column, r - above.row() + 1, above.columnSpan());
        }
    }
}

// Moves a cell's contents and format to an empty cell of the same row.
void RtfTableReader::moveCell(QTextTable *table, int row, int from, int to)
{
    QTextTableCell source = table->cellAt(row, from);
    QTextTableCell target = table->cellAt(row, to);
    if (!source.isValid() || !target.isValid())
        return;
    target.setFormat(source.format());
    if (isEmpty(source)) {
        QTextCursor(target.firstCursorPosition())
            .setBlockCharFormat(source.firstCursorPosition().blockCharFormat());
        return;
    }
    QTextCursor selection = source.firstCursorPosition();
    const QTextBlockFormat firstFormat = selection.blockFormat();
    const QTextCharFormat firstCharFormat = selection.blockCharFormat();
    selection.setPosition(source.lastPosition(), QTextCursor::KeepAnchor);
    const QTextDocumentFragment contents = selection.selection();
    selection.removeSelectedText();
    QTextCursor cursor = table->cellAt(row, to).firstCursorPosition();
    cursor.setBlockFormat(firstFormat);
    cursor.setBlockCharFormat(firstCharFormat);
    cursor.insertFragment(contents);
    QTextCursor first = table->cellAt(row, to).firstCursorPosition();
    first.setBlockFormat(firstFormat);
}
