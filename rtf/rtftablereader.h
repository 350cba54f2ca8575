#ifndef RTFTABLEREADER_H
#define RTFTABLEREADER_H

#include "rtfcontrolwords.h"

#include <QColor>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextImageFormat>
#include <QTextTableCellFormat>
#include <QTextTableFormat>
#include <QVector>

#include <memory>
#include <vector>

class QTextCursor;
class QTextDocument;
class QTextTable;
class QTextTableCell;

// Builds the tables of one RTF read: the row and cell definitions, the cell
// text and tables nested in cells. RTFDocumentReader hands it the table words
// and, while a table is open, the text of the body.
//
// How many rows and columns a table has, how wide its columns are and which
// cells are merged is only known once its last row has been read. Until then
// a table is kept as a plan: its cells with what was written into them, in
// order. When the outermost table ends, the plan is built into the document
// in one go, at the place its first row was met. Built this way, reading
// takes time in proportion to the cells; growing and shrinking a QTextTable
// row by row would take time in proportion to their square.
class RtfTableReader
{
public:
    // Limits that keep damaged input from building tables no editor could lay
    // out. The cells of all tables of one document are capped: once a table
    // would grow beyond that, it ends, and what follows is read as text.
    static constexpr int MaxColumns = 1000;
    static constexpr int MaxNesting = 32;
    static constexpr int MaxCells = 100000;
    // Merged cells of one document; cells beyond stay apart.
    static constexpr int MaxMerges = 10000;

    RtfTableReader();
    ~RtfTableReader();

    bool isOpen() const { return !m_open.empty(); }
    int depth() const { return int(m_open.size()); }
    // The cap on cells was reached: no table opens again in this read.
    bool overflowed() const { return m_overflowed; }

    // The table words that define rows and cells (all but those below).
    // Colour numbers refer to the document's colour table.
    void handleDefinitionWord(RtfWord word, qint64 value, bool hasValue, const QVector<QColor> &colors);

    // \trowd: a new table at the end of the document, a table nested in the
    // current cell, or the next row of the innermost table.
    void beginRow(const QTextCursor &documentEnd, int nestingLevel);
    void enterCell(); // \intbl
    // \itap: a paragraph less deeply nested than the open tables ends them.
    void setNestingLevel(int nestingLevel, const QTextCursor &documentEnd);
    // \cell, \nestcell. An empty last paragraph of the cell takes the
    // formats in force, as an empty paragraph outside tables does.
    void endCell(const QTextBlockFormat &blockFormat, const QTextCharFormat &charFormat, bool blockFormatSet);
    void endRow(); // \row, \nestrow
    // \cell ends a cell of the outermost table: tables still open inside it
    // are finished first.
    void finishNestedTables();

    // A paragraph mark. Inside a cell it starts a new paragraph there; after
    // the last row it ends the table. False when the table has no use for
    // it and the paragraph belongs to the document.
    bool paragraphBreak(const QTextBlockFormat &blockFormat, const QTextCharFormat &charFormat);

    // Text while a table is open; false when it belongs after the table
    // (the table has then been finished).
    bool insertText(const QString &text, const QTextCharFormat &charFormat,
                    const QTextBlockFormat &blockFormat, bool blockFormatSet);
    // A picture, whose image the document already holds; false as for text.
    bool insertImage(const QTextImageFormat &format, const QTextBlockFormat &blockFormat,
                     bool blockFormatSet);

    // A flush with nothing pending: finishes the innermost table once its
    // last row has ended. True when a table was finished.
    bool flushed();

    // Finishes the tables whose last row has ended and that no paragraph
    // has joined since; true when one was finished.
    bool finishEndedTables();

    // The end of the input: open tables are laid out as far as they came.
    void finishAll();

private:
    struct CellDefinition
    {
        qint64 boundary = 0; // right edge in twips
        bool mergeFirst = false;
        bool mergeContinued = false;
    };

    struct TableState;

    // One thing written into a cell, replayed when the table is built.
    struct Operation
    {
        enum Kind { Text, Paragraph, CellEnd, Image, Table };
        Kind kind;
        QString text;
        QTextCharFormat charFormat;
        QTextBlockFormat blockFormat;
        bool blockFormatSet = false;
        std::unique_ptr<TableState> table;
    };

    struct Cell
    {
        Cell() = default;
        Cell(const Cell &) = delete;
        Cell(Cell &&) = default;
        Cell &operator=(const Cell &) = delete;
        Cell &operator=(Cell &&) = default;

        QTextTableCellFormat format;
        std::vector<Operation> operations;
        // Set when the table is laid out.
        int rowSpan = 1;
        int columnSpan = 1;
        bool covered = false; // part of a merged cell that starts elsewhere
    };

    struct TableState
    {
        bool rowEnd = false;
        bool inCell = false;
        bool inRow = false;
        // \intbl after the end of a row: the next row starts with its first
        // text, for programs that define a row only after its cells.
        bool rowPending = false;
        int definitionColumn = 1;
        int definitionRow = 1;
        int textColumn = 1;
        int textRow = 1;
        // The size of the table; rows hold only the cells used so far.
        int rowCount = 1;
        int columnCount = 1;
        std::vector<std::vector<Cell>> cells;
        // Cell definitions per row, 0-based.
        QVector<QVector<CellDefinition>> definitions;
        QTextTableFormat format;
        // The table in the document that an outermost table is built into.
        QTextTable *placeholder = nullptr;
    };

    TableState *innermost() { return m_open.empty() ? nullptr : m_open.back(); }
    Cell *ensureCell(TableState *state, int row, int column);
    Cell *cellAt(TableState *state, int row, int column);
    Cell *definedCell(TableState *state);
    Cell *textCell(TableState *state);
    void startPendingRow(TableState *state);
    CellDefinition *currentDefinition(TableState *state);
    void finishInnermost();
    // The cap on cells was reached: every open table ends.
    void overflow();

    void layOut(TableState *state);
    void mergeRows(TableState *state, const QVector<QVector<int>> &startColumns);
    void merge(TableState *state, int row, int column, int rowSpan, int columnSpan);
    static void moveCell(TableState *state, int row, int from, int to);
    void build(TableState *state, QTextTable *table);
    void replay(const QTextTableCell &cell, std::vector<Operation> &operations);
    static void setEmptyBlockCharFormat(const QTextTableCell &cell, QTextCursor &cursor,
                                        const QTextCharFormat &format);
    static QTextTable *insertTable(QTextCursor cursor, const QTextTableFormat &format);

    std::unique_ptr<TableState> m_outermost;
    // The open tables, outermost first; nested ones are owned by the cell
    // they stand in.
    std::vector<TableState *> m_open;
    int m_cellsUsed = 0;
    int m_mergesUsed = 0;
    bool m_overflowed = false;
};

#endif // RTFTABLEREADER_H
