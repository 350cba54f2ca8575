/*
 * Collects RTF tables as plans and builds each outermost one as a QTextTable once it has ended.
 * Definition words fill formats and right edges, while text, images and paragraph ends wait as
 * operations in the cell they belong to. Open tables form a stack, m_open, whose last entry
 * receives the words; a nested table is owned by an operation of its parent's cell. Closing a
 * table lays out its grid, and closing the outermost replays the whole tree into the one-cell
 * table inserted when it began. m_cellsUsed and m_mergesUsed bound the work, and overflow() closes
 * every open table early.
 */
#include "rtftablereader.h"

#include "rtfdialect.h"

#include "rtfunits.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLength>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace {

// RTF counts colours from 1, so number 3 takes index 2. Numbers outside the table are clamped to
// its first or last entry. The table must not be empty: callers check that first.
QBrush colorBrush(qint64 number, const QVector<QColor> &colors)
{
    const int index = int(qBound<qint64>(0, number - 1, colors.size() - 1));
    return QBrush(colors.at(index));
}

} // namespace

RtfTableReader::RtfTableReader() = default;

RtfTableReader::~RtfTableReader() = default;

// The cell at a row and column, made when it is new and the table may grow
// that far; null beyond the limits.
RtfTableReader::Cell *RtfTableReader::ensureCell(TableState *state, int row, int column)
{
    if (row < 0 || column < 0 || column >= MaxColumns)
        return nullptr;
    // The budget counts the full rectangle, not the cells in use. With 2 rows and 3 columns,
    // asking for row 2, column 4 (both from 0) makes it 3 by 5, a growth of 15 - 6 = 9.
    const qint64 rows = qMax(state->rowCount, row + 1);
    const qint64 columns = qMax(state->columnCount, column + 1);
    const qint64 growth = rows * columns - qint64(state->rowCount) * state->columnCount;
    if (growth > 0) {
        if (m_cellsUsed + growth > MaxCells)
            return nullptr;
        m_cellsUsed += int(growth);
        state->rowCount = int(rows);
        state->columnCount = int(columns);
    }
    // Storage is ragged and grows only when a cell is asked for, so a place inside rowCount and
    // columnCount may still have no Cell. The returned pointer holds only until a later call
    // resizes the same row.
    if (state->cells.size() <= size_t(row))
        state->cells.resize(size_t(row) + 1);
    std::vector<Cell> &cells = state->cells[size_t(row)];
    if (cells.size() <= size_t(column))
        cells.resize(size_t(column) + 1);
    return &cells[size_t(column)];
}

// Looks a cell up without creating it or spending budget. Null means that nothing was stored at
// that place, even if it lies inside the table's counts.
RtfTableReader::Cell *RtfTableReader::cellAt(TableState *state, int row, int column)
{
    if (row < 0 || column < 0 || size_t(row) >= state->cells.size() ||
        size_t(column) >= state->cells[size_t(row)].size())
        return nullptr;
    return &state->cells[size_t(row)][size_t(column)];
}

// The definition and text positions count from 1 and move separately, because a row's definitions
// usually come before its text. This one is the cell whose \cellx has not been read yet.
RtfTableReader::Cell *RtfTableReader::definedCell(TableState *state)
{
    return ensureCell(state, state->definitionRow - 1, state->definitionColumn - 1);
}

RtfTableReader::Cell *RtfTableReader::textCell(TableState *state)
{
    return ensureCell(state, state->textRow - 1, state->textColumn - 1);
}

// Definitions are kept apart from cells and do not count against m_cellsUsed, so they need a row
// limit of their own. The pointer is good until the next call that resizes the row.
RtfTableReader::CellDefinition *RtfTableReader::currentDefinition(TableState *state)
{
    const int row = state->definitionRow - 1;
    const int column = state->definitionColumn - 1;
    if (row < 0 || column < 0 || row >= MaxCells || column >= MaxColumns)
        return nullptr;
    if (state->definitions.size() <= row)
        state->definitions.resize(row + 1);
    QVector<CellDefinition> &definitions = state->definitions[row];
    if (definitions.size() <= column)
        definitions.resize(column + 1);
    return &definitions[column];
}

// Applies a word to the innermost open table; without one the word is dropped. Cell words go to
// the cell at the definition position, table words to the format of the whole table.
void RtfTableReader::handleDefinitionWord(RtfWord word, qint64 value, bool hasValue,
                                          const QVector<QColor> &colors)
{
    TableState *state = innermost();
    if (!state)
        return;
    // UserProperty stands for "no padding word": the padding cases only choose the property, and
    // the code after the switch sets it once for them.
    QTextFormat::Property padding = QTextFormat::UserProperty;
    switch (word) {
    case RtfWord::trql:
        state->format.setAlignment(Qt::AlignLeft);
        break;
    case RtfWord::trqr:
        state->format.setAlignment(Qt::AlignRight);
        break;
    case RtfWord::trqc:
        state->format.setAlignment(Qt::AlignCenter);
        break;
    case RtfWord::clvertalt:
    case RtfWord::clvertalc:
    case RtfWord::clvertalb:
        // The vertical place of the text in its cell; the table itself stays
        // where it is on the page.
        if (Cell *cell = definedCell(state))
            cell->format.setVerticalAlignment(word == RtfWord::clvertalt   ? QTextCharFormat::AlignTop
                                              : word == RtfWord::clvertalc ? QTextCharFormat::AlignMiddle
                                                                           : QTextCharFormat::AlignBottom);
        break;
    case RtfWord::trpaddt:
    case RtfWord::clpadt:
        padding = QTextFormat::TableCellTopPadding;
        break;
    case RtfWord::trpaddl:
    case RtfWord::clpadl:
        padding = QTextFormat::TableCellLeftPadding;
        break;
    case RtfWord::trpaddb:
    case RtfWord::clpadb:
        padding = QTextFormat::TableCellBottomPadding;
        break;
    case RtfWord::trpaddr:
    case RtfWord::clpadr:
        padding = QTextFormat::TableCellRightPadding;
        break;
    // The border belongs to the whole table, so the last width read wins. Negative widths become 0
    // and draw no border, and anything above 255 is cut to that.
    case RtfWord::brdrw: {
        const double width = qBound(0.0, RTFDialect::current().lengthFromTwips(value), 255.0);
        state->format.setCellSpacing(0);
        if (width > 0) {
            state->format.setBorder(width);
            state->format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        } else {
            state->format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        }
        break;
    }
    case RtfWord::brdrnil:
        state->format.setCellSpacing(0);
        state->format.setBorder(0);
        state->format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        break;
    case RtfWord::brdrcf:
        if (!hasValue || value <= 0)
            state->format.setBorderBrush(QBrush(Qt::black));
        else if (!colors.isEmpty())
            state->format.setBorderBrush(colorBrush(value, colors));
        break;
    case RtfWord::clcbpat: {
        Cell *cell = definedCell(state);
        if (cell && !colors.isEmpty())
            cell->format.setBackground(colorBrush(value, colors));
        break;
    }
    case RtfWord::clvmgf:
    case RtfWord::clvmrg:
        // The merge words come before the \cellx of their cell, so the definition position still
        // points to the cell they describe.
        if (CellDefinition *definition = currentDefinition(state)) {
            definition->mergeFirst = word == RtfWord::clvmgf;
            definition->mergeContinued = word == RtfWord::clvmrg;
        }
        break;
    case RtfWord::cellx:
        // Called for its effect: the table grows to include the defined cell even if no text ever
        // reaches it. This and the boundary must be done before the column moves on.
        definedCell(state);
        if (CellDefinition *definition = currentDefinition(state))
            definition->boundary = value;
        // A column past the limit is not made; counting on would only make
        // the next definition miss its cell as well.
        if (state->definitionColumn < MaxColumns)
            ++state->definitionColumn;
        break;
    case RtfWord::lastrow:
        // Only marks the table as ending. Its row may still receive text; the next flushed()
        // closes the table.
        state->rowEnd = true;
        break;
    default:
        break;
    }
    if (padding != QTextFormat::UserProperty) {
        if (Cell *cell = definedCell(state))
            cell->format.setProperty(padding, RTFDialect::current().lengthFromTwips(value));
    }
}

// Starts a row in the innermost table, restates the row it is in, or opens a new table, either
// nested in the current cell or at the end of the document.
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
        // With three cells defined and one ended, textColumn is 2, so cells are still to be filled
        // and the definition opens a nested table. After the third \cell it is 4, beyond the 3
        // defined, and the definition restates the row.
        const int defined = row < state->definitions.size() ? state->definitions.at(row).size() : 0;
        nested = nestingLevel > 0 ? nestingLevel > depth() : state->textColumn <= defined;
    }
    if (state && !nested) {
        // The text row advances here only if the previous row was closed; a restated row keeps its
        // position and its contents.
        if (!state->inRow) {
            ++state->textRow;
            state->textColumn = 1;
            state->inRow = true;
        }
        // The row has now begun. A mark left from enterCell() would make startPendingRow() count
        // it a second time.
        state->rowPending = false;
        state->definitionColumn = 1;
        return;
    }
    if (m_overflowed)
        return;
    // Too deep for another table: the definition words that follow overwrite those of the
    // innermost table's row, and the text stays in its cells.
    if (depth() >= MaxNesting) {
        state->definitionColumn = 1;
        return;
    }
    if (m_cellsUsed >= MaxCells) {
        overflow();
        return;
    }

    auto table = std::make_unique<TableState>();
    table->format.setBorder(1);
    table->format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    table->format.setCellSpacing(0);
    table->format.setAlignment(Qt::AlignJustify);
    table->inCell = true;
    table->inRow = true;
    // The raw pointer in m_open stays good when the unique_ptr moves into an operation and when
    // cell storage is resized, since the TableState itself does not move.
    TableState *opened = table.get();
    if (state) {
        Cell *cell = textCell(state);
        if (!cell) {
            overflow();
            return;
        }
        Operation operation;
        operation.kind = Operation::Table;
        operation.table = std::move(table);
        cell->operations.push_back(std::move(operation));
    } else {
        // An outermost table takes its place in the document at once, with a single cell. Its
        // rows, columns and contents are added by build() when it closes.
        table->placeholder = insertTable(documentEnd, table->format);
        m_outermost = std::move(table);
    }
    ++m_cellsUsed;
    m_open.push_back(opened);
}

// A table always follows a paragraph of its own frame, so the empty
// paragraph that the mark before the table opened is not kept: the table
// takes its place.
QTextTable *RtfTableReader::insertTable(QTextCursor cursor, const QTextTableFormat &format)
{
    const QTextBlock empty = cursor.block();
    const QTextBlock before = empty.previous();
    // A length of 1 means that the block holds only its separator. The paragraph before must lie
    // in the same frame; otherwise the empty paragraph is the first of its frame and has to stay.
    const bool dropEmpty = empty.length() == 1 && before.isValid() &&
                           QTextCursor(before).currentFrame() == cursor.currentFrame();
    QTextTable *table = cursor.insertTable(1, 1, format);
    // Checked again because inserting the table changes the blocks around it. Deleting the
    // separator at the end of the paragraph before joins the empty one to it.
    if (dropEmpty && empty.isValid() && empty.length() == 1 && empty.previous() == before) {
        QTextCursor join(before);
        join.movePosition(QTextCursor::EndOfBlock);
        join.deleteChar();
    }
    return table;
}

// Between rows the new row is only noted as pending, so that a paragraph marked as table text but
// without any content adds no empty row. The first content or paragraph end starts it through
// startPendingRow().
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

// Must run before inCell, inRow or the text position is read for new content; otherwise content of
// a pending row would be taken for text after the table.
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

// Closes tables deeper than the level and opens missing ones, each in the current text cell of the
// one around it. A level of 0 or less changes nothing, and nothing opens unless a table is already
// open.
void RtfTableReader::setNestingLevel(int nestingLevel, const QTextCursor &documentEnd)
{
    if (nestingLevel <= 0 || !isOpen())
        return;
    while (depth() > nestingLevel)
        finishInnermost();
    while (isOpen() && depth() < nestingLevel && depth() < MaxNesting) {
        TableState *state = innermost();
        startPendingRow(state);
        if (!state->inRow)
            break;
        // beginRow() may open nothing once a limit is reached. Without comparing the depth the
        // loop would then run forever.
        const int before = depth();
        beginRow(documentEnd, before + 1);
        if (depth() <= before)
            break;
    }
}

// Records the formats at the end of the cell, which matter when its last paragraph is empty, and
// moves to the next column. The row stays open, so text that follows belongs to the next cell.
void RtfTableReader::endCell(const QTextBlockFormat &blockFormat, const QTextCharFormat &charFormat,
                             bool blockFormatSet)
{
    TableState *state = innermost();
    if (!state)
        return;
    startPendingRow(state);
    if (state->inCell || state->inRow) {
        Cell *cell = textCell(state);
        if (!cell) {
            overflow();
            return;
        }
        Operation operation;
        operation.kind = Operation::CellEnd;
        operation.blockFormat = blockFormat;
        operation.charFormat = charFormat;
        operation.blockFormatSet = blockFormatSet;
        cell->operations.push_back(std::move(operation));
    }
    // At the last allowed column the position stays put: contents of further cells gather there
    // instead of making textCell() fail and ending the table.
    if (state->textColumn < MaxColumns)
        ++state->textColumn;
    state->inCell = false;
}

// Only the definition row moves on here. The text row follows in beginRow() or startPendingRow(),
// when another row really starts.
void RtfTableReader::endRow()
{
    if (TableState *state = innermost()) {
        if (state->definitionRow < MaxCells)
            ++state->definitionRow;
        state->inRow = false;
        state->inCell = false;
    }
}

// Closes from the inside out and leaves the outermost table open.
void RtfTableReader::finishNestedTables()
{
    while (depth() > 1)
        finishInnermost();
}

// True when a table took the paragraph end. Between rows it is not kept as a paragraph but marks
// the table as ended, so that the next flushed() closes it.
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
    Cell *cell = textCell(state);
    if (!cell) {
        overflow();
        return false;
    }
    Operation operation;
    operation.kind = Operation::Paragraph;
    operation.blockFormat = blockFormat;
    operation.charFormat = charFormat;
    cell->operations.push_back(std::move(operation));
    return true;
}

// True when the text was stored in a cell or dropped as layout; on false the caller still has it
// to place. Text after a table closes that table and is tried again on the one around it, so one
// call may close several levels.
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
        Cell *cell = textCell(state);
        if (!cell) {
            overflow();
            return false;
        }
        Operation operation;
        operation.kind = Operation::Text;
        operation.text = text;
        operation.charFormat = charFormat;
        operation.blockFormat = blockFormat;
        operation.blockFormatSet = blockFormatSet;
        cell->operations.push_back(std::move(operation));
        return true;
    }
    return false;
}

// Works as insertText(), except that an image has no blank form: between rows it closes the table
// at once.
bool RtfTableReader::insertImage(const QTextImageFormat &format, const QTextBlockFormat &blockFormat,
                                 bool blockFormatSet)
{
    while (TableState *state = innermost()) {
        startPendingRow(state);
        if (!state->inCell && !state->inRow) {
            finishInnermost();
            continue;
        }
        Cell *cell = textCell(state);
        if (!cell) {
            overflow();
            return false;
        }
        Operation operation;
        operation.kind = Operation::Image;
        // Stored as a plain character format, which still carries the image's properties; replay()
        // turns it back with toImageFormat().
        operation.charFormat = format;
        operation.blockFormat = blockFormat;
        operation.blockFormatSet = blockFormatSet;
        cell->operations.push_back(std::move(operation));
        return true;
    }
    return false;
}

// Closes the innermost table if \lastrow or a paragraph end between rows marked it, and tells
// whether it did. At most one level closes per call.
bool RtfTableReader::flushed()
{
    TableState *state = innermost();
    if (!state || !state->rowEnd)
        return false;
    finishInnermost();
    return true;
}

// Closes tables from the inside out until one is still in a row or has one pending. That table and
// those around it stay open.
bool RtfTableReader::finishEndedTables()
{
    bool finished = false;
    while (TableState *state = innermost()) {
        if (state->inCell || state->inRow || state->rowPending)
            break;
        finishInnermost();
        finished = true;
    }
    return finished;
}

void RtfTableReader::finishAll()
{
    while (isOpen())
        finishInnermost();
}

// Whatever was collected so far is still built, so the contents up to the limit are kept. Since
// m_overflowed is set, beginRow() opens no table after this.
void RtfTableReader::overflow()
{
    m_overflowed = true;
    finishAll();
}

// Inner tables are laid out before those around them, so when the outermost closes every nested
// plan is ready for build(). Only then is the document changed and the whole tree of plans freed.
void RtfTableReader::finishInnermost()
{
    if (m_open.empty())
        return;
    layOut(m_open.back());
    m_open.pop_back();
    if (m_open.empty() && m_outermost) {
        if (m_outermost->placeholder)
            build(m_outermost.get(), m_outermost->placeholder);
        m_outermost.reset();
    }
}

// Every right edge that any row names is a column edge; a cell covers the
// columns up to its own edge, starting after the edge of the cell before it.
void RtfTableReader::layOut(TableState *state)
{
    const int rowCount = qMin(state->rowCount, state->definitions.size());
    QVector<qint64> grid;
    QVector<bool> mapped(rowCount, false);
    // A row takes part in the common grid only if its edges rise strictly from above 0. Edges
    // 1000, 3000, 2000 rule out the row, which then keeps its cells at their plain indexes.
    for (int r = 0; r < rowCount; ++r) {
        const QVector<CellDefinition> &definitions = state->definitions.at(r);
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
    // Rows with edges 1000, 3000 and 2000, 3000 give the grid 1000, 2000, 3000. The second cell of
    // the first row then covers columns 1 and 2, and the first cell of the second row columns 0
    // and 1.
    std::sort(grid.begin(), grid.end());
    grid.erase(std::unique(grid.begin(), grid.end()), grid.end());
    if (grid.size() > MaxColumns)
        grid.clear();
    // The grid may need more columns than any single row has. If the budget cannot pay for them in
    // every row, the grid is dropped and cells keep their own indexes.
    if (!grid.isEmpty() && state->columnCount < grid.size()) {
        const qint64 growth = qint64(state->rowCount) * (grid.size() - state->columnCount);
        if (m_cellsUsed + growth > MaxCells) {
            grid.clear();
        } else {
            m_cellsUsed += int(growth);
            state->columnCount = grid.size();
        }
    }

    // For each row, the grid column where each defined cell starts; mergeRows() needs it to find
    // the cells after they have moved.
    QVector<QVector<int>> startColumns(state->rowCount);
    for (int r = 0; r < rowCount; ++r) {
        const QVector<CellDefinition> &definitions = state->definitions.at(r);
        QVector<int> &starts = startColumns[r];
        if (!mapped.at(r) || grid.isEmpty()) {
            for (int i = 0; i < definitions.size(); ++i)
                starts.append(i);
            continue;
        }
        const int count = definitions.size();
        // Cells with text beyond the defined ones would be overwritten.
        bool room = true;
        // Extra cells that hold only a cell end have nothing to lose, so they do not stand in the
        // way.
        for (int c = count; c < state->columnCount && room; ++c) {
            const Cell *cell = cellAt(state, r, c);
            room = !cell || std::all_of(cell->operations.begin(), cell->operations.end(),
                                        [](const Operation &o) { return o.kind == Operation::CellEnd; });
        }
        QVector<int> ends;
        int start = 0;
        for (const CellDefinition &definition : definitions) {
            starts.append(start);
            const int end =
                int(std::lower_bound(grid.begin(), grid.end(), definition.boundary) - grid.begin());
            ends.append(end);
            start = end + 1;
        }
        // The row keeps its cells where they are and merges none of them. Its starts must say so
        // too, or mergeRows() would look in the wrong columns.
        if (!room) {
            starts.clear();
            for (int i = 0; i < count; ++i)
                starts.append(i);
            continue;
        }
        // Rightmost first: a cell never moves left, so its new place is either beyond the defined
        // cells or already vacated. From the left, a move could overwrite a cell that has not
        // moved yet.
        for (int i = count - 1; i >= 0; --i) {
            if (starts.at(i) != i)
                moveCell(state, r, i, starts.at(i));
        }
        for (int i = 0; i < count; ++i) {
            if (ends.at(i) > starts.at(i))
                merge(state, r, starts.at(i), 1, ends.at(i) - starts.at(i) + 1);
        }
    }
    // Comes after the merges within rows, because it compares the column spans they set.
    mergeRows(state, startColumns);

    QVector<QTextLength> widths;
    const int columns = state->columnCount;
    QVector<double> shares;
    // Shares come from the edges only if the grid describes every column. Text in more columns
    // than were defined gives equal widths instead.
    if (!grid.isEmpty() && grid.size() == columns) {
        qint64 previous = 0;
        for (const qint64 edge : qAsConst(grid)) {
            shares.append(double(edge - previous) * 100 / grid.last());
            previous = edge;
        }
    } else {
        shares.fill(100.0 / columns, columns);
    }
    // Whole percents that add up to 100, each the nearest it can be: the
    // writer turns them back into the same edges, so every save after the
    // first writes the same widths.
    QVector<int> percents(shares.size());
    QVector<int> order(shares.size());
    int left = 100;
    for (int c = 0; c < shares.size(); ++c) {
        percents[c] = int(std::floor(shares.at(c)));
        left -= percents.at(c);
        order[c] = c;
    }
    // The points lost by rounding down go to the largest fractions. Edges 1000, 4000, 6000 give
    // 16.67, 50 and 33.33; rounded down they make 99, so the first gets the missing point: 17, 50,
    // 33. Among equal fractions the stable sort favours the left column.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return shares.at(a) - percents.at(a) > shares.at(b) - percents.at(b);
    });
    for (int i = 0; i < left && i < order.size(); ++i)
        ++percents[order.at(i)];
    for (const int percent : qAsConst(percents))
        widths.append(QTextLength(QTextLength::PercentageLength, double(percent)));
    state->format.setColumnWidthConstraints(widths);
}

// A cell marked as continuing the one above joins it, when both cover the
// same columns.
void RtfTableReader::mergeRows(TableState *state, const QVector<QVector<int>> &startColumns)
{
    const int rowCount = qMin(state->rowCount, state->definitions.size());
    for (int r = 1; r < rowCount; ++r) {
        const QVector<CellDefinition> &definitions = state->definitions.at(r);
        for (int i = 0; i < definitions.size() && i < startColumns.at(r).size(); ++i) {
            if (!definitions.at(i).mergeContinued)
                continue;
            const int column = startColumns.at(r).at(i);
            // The cell that covers the place above: the nearest row above
            // whose cell at this column is not covered.
            int aboveRow = r - 1;
            while (aboveRow > 0 && cellAt(state, aboveRow, column) &&
                   cellAt(state, aboveRow, column)->covered)
                --aboveRow;
            const Cell *above = cellAt(state, aboveRow, column);
            const Cell *cell = cellAt(state, r, column);
            // The span of the cell above must reach down to this row, or the covered cells between
            // belong to another merge. For a third row, the cell two rows up already has a row
            // span of 2 and grows to 3.
            if (!above || !cell || above->covered || cell->covered || above->rowSpan < r - aboveRow ||
                cell->columnSpan != above->columnSpan || cell->rowSpan != 1)
                continue;
            merge(state, aboveRow, column, r - aboveRow + 1, above->columnSpan);
        }
    }
}

// Cells joined into one: the first takes the place of all, and what the
// others hold follows its own contents.
void RtfTableReader::merge(TableState *state, int row, int column, int rowSpan, int columnSpan)
{
    // Past a limit the cells simply stay separate and keep their contents. The bounds also ensure
    // that ensureCell() below does not grow the table.
    if (m_mergesUsed >= MaxMerges || row + rowSpan > state->rowCount ||
        column + columnSpan > state->columnCount)
        return;
    ++m_mergesUsed;
    Cell *first = ensureCell(state, row, column);
    for (int r = row; r < row + rowSpan; ++r) {
        for (int c = column; c < column + columnSpan; ++c) {
            // Skips the first cell itself and those it already covers, so that extending a merge
            // from two rows to three takes in only the new row.
            if (r < row + first->rowSpan && c < column + first->columnSpan)
                continue;
            Cell *covered = ensureCell(state, r, c);
            first = ensureCell(state, row, column); // storage may have moved
            covered->covered = true;
            // The end of a covered cell ends nothing in the merged one: the
            // formats it holds would replace those of an empty paragraph.
            for (Operation &operation : covered->operations) {
                if (operation.kind != Operation::CellEnd)
                    first->operations.push_back(std::move(operation));
            }
            covered->operations.clear();
        }
    }
    first->rowSpan = rowSpan;
    first->columnSpan = columnSpan;
}

// Moves a cell's contents and format to an empty cell of the same row.
void RtfTableReader::moveCell(TableState *state, int row, int from, int to)
{
    if (size_t(row) >= state->cells.size())
        return;
    std::vector<Cell> &cells = state->cells[size_t(row)];
    if (size_t(from) >= cells.size())
        return;
    if (cells.size() <= size_t(to))
        cells.resize(size_t(to) + 1);
    // The target is overwritten, so it must hold nothing worth keeping. The source is reset to a
    // fresh Cell, since a moved-from one could keep its old format.
    cells[size_t(to)] = std::move(cells[size_t(from)]);
    cells[size_t(from)] = Cell();
}

// Builds a laid-out table into a table of one cell: its rows and columns
// in one go, then the merged cells, then the contents cell by cell.
void RtfTableReader::build(TableState *state, QTextTable *table)
{
    if (state->columnCount > 1)
        table->appendColumns(state->columnCount - 1);
    if (state->rowCount > 1)
        table->appendRows(state->rowCount - 1);
    for (int r = 0; r < state->rowCount; ++r) {
        for (int c = 0; c < state->columnCount; ++c) {
            const Cell *cell = cellAt(state, r, c);
            if (cell && !cell->covered && (cell->rowSpan > 1 || cell->columnSpan > 1))
                table->mergeCells(r, c, cell->rowSpan, cell->columnSpan);
        }
    }

    // The cells are found before anything goes into them: a table nested
    // in one would make every later look-up rebuild the grid.
    struct Target
    {
        QTextTableCell cell;
        Cell *plan;
        int row;
    };
    std::vector<Target> targets;
    for (int r = 0; r < state->rowCount; ++r) {
        for (int c = 0; c < state->columnCount; ++c) {
            Cell *cell = cellAt(state, r, c);
            if (cell && !cell->covered)
                targets.push_back({table->cellAt(r, c), cell, r});
        }
    }
    for (Target &target : targets) {
        // Row paddings are given to the first cell of the row and hold for
        // the others; background and alignment are each cell's own.
        QTextTableCellFormat format;
        // Row paddings are read before the row's first \cellx and so land in column 0. That cell's
        // format remains usable even when a merge has covered it.
        const Cell *first = cellAt(state, target.row, 0);
        if (first && first != target.plan) {
            format = first->format;
            format.clearBackground();
            format.clearProperty(QTextFormat::TextVerticalAlignment);
        }
        // The cell's own properties are merged last, so its own padding wins over the row's.
        format.merge(target.plan->format);
        if (!format.properties().isEmpty())
            target.cell.setFormat(format);
        replay(target.cell, target.plan->operations);
    }
    // Set once the table has its final columns, because the format holds one width for each of
    // them.
    table->setFormat(state->format);
}

// The character format of an empty paragraph of a cell. The first paragraph's
// format is the cell's own (its spans, padding and background): it takes the
// character properties only.
void RtfTableReader::setEmptyBlockCharFormat(const QTextTableCell &cell, QTextCursor &cursor,
                                             const QTextCharFormat &format)
{
    if (cursor.block().position() != cell.firstPosition()) {
        cursor.setBlockCharFormat(format);
        return;
    }
    // Without this the text background of the empty paragraph would replace the cell's. Merging,
    // rather than setting, leaves the spans and paddings alone.
    QTextCharFormat characters = format;
    characters.clearBackground();
    cursor.mergeBlockCharFormat(characters);
}

// Writes the recorded operations into the cell in reading order and empties the list, which also
// frees the plans of nested tables. It calls build() for those, so the recursion goes as deep as
// the tables are nested.
void RtfTableReader::replay(const QTextTableCell &cell, std::vector<Operation> &operations)
{
    for (Operation &operation : operations) {
        // Fetched anew for each operation, because the one before has moved the end of the cell.
        QTextCursor cursor = cell.lastCursorPosition();
        switch (operation.kind) {
        case Operation::Text:
            if (operation.blockFormatSet)
                cursor.setBlockFormat(operation.blockFormat);
            cursor.insertText(operation.text, operation.charFormat);
            break;
        case Operation::Image:
            if (operation.blockFormatSet)
                cursor.setBlockFormat(operation.blockFormat);
            cursor.insertImage(operation.charFormat.toImageFormat());
            break;
        case Operation::Paragraph:
            // An empty paragraph keeps the formats it was given, as outside
            // tables.
            if (cursor.block().length() == 1) {
                cursor.setBlockFormat(operation.blockFormat);
                setEmptyBlockCharFormat(cell, cursor, operation.charFormat);
            }
            // The next paragraph opens with the formats of the one that ended; a later operation
            // with blockFormatSet replaces its block format.
            cursor.insertBlock(operation.blockFormat, operation.charFormat);
            break;
        case Operation::CellEnd:
            // Only an empty last paragraph takes these formats; one with text keeps those its text
            // brought.
            if (cursor.block().length() == 1) {
                if (operation.blockFormatSet)
                    cursor.setBlockFormat(operation.blockFormat);
                setEmptyBlockCharFormat(cell, cursor, operation.charFormat);
            }
            break;
        case Operation::Table:
            // The nested plan was laid out when its table closed, so its format already holds the
            // column widths.
            build(operation.table.get(), insertTable(cursor, operation.table->format));
            break;
        }
    }
    operations.clear();
}
