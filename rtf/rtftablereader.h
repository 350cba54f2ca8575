#ifndef RTFTABLEREADER_H
#define RTFTABLEREADER_H

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QPointer>
#include <QString>
#include <QTextTable>
#include <QTextTableFormat>
#include <QVector>

#include <memory>
#include <vector>

class QTextBlockFormat;
class QTextCharFormat;
class QTextDocument;

// Builds the tables of one RTF read: the row and cell definitions, the cell
// text and tables nested in cells. RTFDocumentReader hands it the table words
// and, while a table is open, the text of the body.
//
// Cells are filled in the order the text arrives; how wide a cell is and
// which cells are merged is only known once every row has been defined, so
// the columns are laid out when a table is finished.
class RtfTableReader
{
public:
    // Limits that keep damaged input from building tables no editor could lay
    // out: further columns and deeper nesting are not created.
    static constexpr int MaxColumns = 1000;
    static constexpr int MaxNesting = 32;
    // The table grid is rebuilt whenever rows are added: rows beyond this
    // are not made, and their text goes into the last row.
    static constexpr int MaxRows = 20000;

    explicit RtfTableReader(QTextDocument *document);
    ~RtfTableReader();

    bool isOpen() const { return !m_tables.empty(); }
    int depth() const { return int(m_tables.size()); }

    // The table words that define rows and cells; true when the word is one
    // of them. Colour numbers refer to the document's colour table.
    bool handleDefinitionWord(const QByteArray &name, qint64 value, bool hasValue,
                              const QVector<QColor> &colors);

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

    // A flush with nothing pending: finishes the innermost table once its
    // last row has ended. True when a table was finished.
    bool flushed();

    // The end of the input: open tables are laid out as far as they came.
    void finishAll();

private:
    struct CellDefinition
    {
        qint64 boundary = 0; // right edge in twips
        bool mergeFirst = false;
        bool mergeContinued = false;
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
        // Rows are added in growing batches, since every change of the row
        // count makes the next cell look-up rebuild the table's grid; the
        // rows beyond the last one used go when the table is finished.
        int usedRows = 1;
        // Cell definitions per row, 0-based.
        QVector<QVector<CellDefinition>> rows;
        QPointer<QTextTable> table;
        QTextTableFormat format;
    };

    TableState *innermost() { return m_tables.empty() ? nullptr : m_tables.back().get(); }
    bool ensureCell(TableState *state, int row, int column);
    QTextTableCell definedCell(TableState *state);
    QTextTableCell textCell(TableState *state);
    void startPendingRow(TableState *state);
    CellDefinition *currentDefinition(TableState *state);
    void applyFormat(TableState *state);
    void finishInnermost();
    void layOutColumns(TableState *state);
    void mergeRows(TableState *state, const QVector<QVector<int>> &startColumns);
    static void moveCell(QTextTable *table, int row, int from, int to);

    QTextDocument *m_document;
    std::vector<std::unique_ptr<TableState>> m_tables;
};

#endif // RTFTABLEREADER_H
