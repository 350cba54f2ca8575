// Tables and lists, read, written and read back, and the files other programs
// write. One program, though it passes 1,000 lines: its cases share the
// reader, the writer and the interop fixtures, and most of its length is
// tables of cases.
#include "foltextformat.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"
#include "rtftablereader.h"
#include "rtftestwriting.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <functional>
#include <memory>

// Tables and lists, read from RTF, written as RTF and read back.
class tst_RtfTables : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order of their declaration. A slot whose name ends in _data
    // is not a test of its own: it fills the table of rows for the slot with the same name without
    // the suffix, which then runs once for each row.
    void readTable_data();
    void readTable();
    void readColumnWidths_data();
    void readColumnWidths();
    void readNestedTable();
    void readTableFormats_data();
    void readTableFormats();
    void damagedTablesStayBounded_data();
    void damagedTablesStayBounded();
    void readListStyle_data();
    void readListStyle();
    void readListParagraphs_data();
    void readListParagraphs();
    void listsFromOtherPrograms_data();
    void listsFromOtherPrograms();
    void listsSavedBeforeKeepTheirLevels_data();
    void listsSavedBeforeKeepTheirLevels();
    void tablesFromOtherPrograms_data();
    void tablesFromOtherPrograms();

    // From here on the cases build a document in memory, check the bytes that writeRtf gives, and
    // in many cases read those bytes back.
    void writeTableRow();
    void writeBorders_data();
    void writeBorders();
    void writeColumnEdges_data();
    void writeColumnEdges();
    void tableIsAsWideAsThePage_data();
    void tableIsAsWideAsThePage();
    void writeColumnSpan();
    void writeCellBackground_data();
    void writeCellBackground();
    void writeNestedTable();
    void cellsKeepTheirVerticalAlignment_data();
    void cellsKeepTheirVerticalAlignment();
    void writeTableAlignment_data();
    void writeTableAlignment();

    // These cases look less at single words than at stability: what was saved, read and saved
    // again must keep its content and settle on the same bytes.
    void tablesSurviveRepeatedSaves_data();
    void tablesSurviveRepeatedSaves();
    void listsSurviveASave_data();
    void listsSurviveASave();
    void pictureStaysInItsCell();
    void coveredCellsLeaveTheMergedCellAlone();
    void otherProgramsReadOurTables();
};

namespace {

// Reads RTF bytes into a new document that the caller owns. A failed read is logged and the
// document is returned anyway, with whatever it holds, so a case fails at its own comparison and
// damaged input can still be examined.
std::unique_ptr<QTextDocument> readRtf(const QByteArray &rtf)
{
    auto document = std::make_unique<QTextDocument>();
    // QBuffer works on a QByteArray it can modify and does not own, so it gets a local copy that
    // outlives both it and the reader. The buffer is handed over unopened, as the files in the
    // later cases are; opening the device is left to the reader.
    QByteArray bytes = rtf;
    QBuffer buffer(&bytes);
    RTFDocumentReader reader(&buffer);
    if (!reader.read(document.get()))
        qWarning("read failed: %d", int(reader.result()));
    return document;
}

// Lists the tables directly inside a frame and does not descend further. A QTextTable is itself a
// frame, so passing a table gives the tables nested one step down in its cells.
QList<QTextTable *> tablesIn(QTextFrame *frame)
{
    QList<QTextTable *> tables;
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            tables << table;
    }
    return tables;
}

// The table belongs to the document, so the pointer is good only while the document lives. Calls
// such as firstTable(readRtf(rtf).get()) work because the temporary document lasts until the end
// of the whole expression; a pointer kept for later needs a document kept in a variable.
QTextTable *firstTable(QTextDocument *document)
{
    const QList<QTextTable *> tables = tablesIn(document->rootFrame());
    return tables.isEmpty() ? nullptr : tables.first();
}

// Declared ahead because cellText and describeTable call each other, one step for each level of
// nesting.
QString describeTable(QTextTable *table);

// The paragraphs of a cell joined by "¶", a nested table in brackets.
QString cellText(const QTextTableCell &cell)
{
    QStringList parts;
    // At each step the iterator stands either on a child frame or on a block. Qt keeps a block
    // before and after a nested table, so a cell with "outer" and an inner table gives the parts
    // "outer", "[x|y]" and "", which join to "outer¶[x|y]¶" with a mark at the end.
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (auto *nested = qobject_cast<QTextTable *>(it.currentFrame()))
            parts << QLatin1Char('[') + describeTable(nested) + QLatin1Char(']');
        else if (it.currentBlock().isValid())
            parts << it.currentBlock().text();
    }
    return parts.join(QStringLiteral("¶"));
}

// Rows apart by " / ", cells by "|"; a merged cell shows its span as
// "{rows x columns}" and the positions it covers are left out.
QString describeTable(QTextTable *table)
{
    // A missing table becomes a text of its own, so the comparison fails with a readable message
    // instead of a crash on a null pointer.
    if (!table)
        return QStringLiteral("<no table>");
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // cellAt gives the same merged cell for every position it covers, while row() and
            // column() name its top left corner. For a cell over two rows, position (1, 0) answers
            // with row 0 and is skipped, which gives "a{2x1}|b / c" and not a second "a".
            if (cell.row() != r || cell.column() != c)
                continue;
            QString text = cellText(cell);
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                text += QStringLiteral("{%1x%2}").arg(cell.rowSpan()).arg(cell.columnSpan());
            cells << text;
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QStringLiteral(" / "));
}

// The right edges of the cells that the RTF defines, in twips, in order.
QList<int> cellEdges(const QByteArray &rtf)
{
    // Collects the number after each \cellx in file order, over all rows and nested tables alike.
    // The cases that use it write one row, so the list is that row's edges from left to right.
    QList<int> edges;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral(R"(\\cellx(\d+))")).globalMatch(QString::fromLatin1(rtf));
    while (it.hasNext())
        edges << it.next().captured(1).toInt();
    return edges;
}

// Gives the column widths as whole percents. A column whose width is of another kind shows as -1,
// which no expected list contains, and a table without width constraints gives an empty list.
QList<int> widthPercentages(QTextTable *table)
{
    QList<int> widths;
    for (const QTextLength &length : table->format().columnWidthConstraints()) {
        widths << (length.type() == QTextLength::PercentageLength ? int(length.rawValue()) : -1);
    }
    return widths;
}

// The document's paragraphs outside tables, each with its list, if any, as
// "text" or "text<list number>.<style>".
QStringList describeParagraphs(QTextDocument *document)
{
    // Lists are numbered from 1 in the order they first appear, so the text shows which items
    // share a QTextList, not just that they are items. The style is Qt's own number, for example
    // -1 for a disc and -4 for decimal: "two<2.-4>" is an item of the second list found, with
    // decimal numbers.
    QStringList result;
    QList<QTextList *> lists;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // Blocks inside cells are passed over, but the blocks Qt keeps before and after a table
        // are not. That is why a document holding nothing but a table is expected to give two
        // empty paragraphs.
        if (QTextCursor(block).currentTable())
            continue;
        QString text = block.text();
        if (QTextList *list = block.textList()) {
            if (!lists.contains(list))
                lists << list;
            text += QStringLiteral("<%1.%2>").arg(lists.indexOf(list) + 1).arg(int(list->format().style()));
        }
        result << text;
    }
    return result;
}

// The empty entry before the first semicolon is index 0, the automatic colour. So 1 is black, 2 is
// red and 3, the last, is blue; the cases with \clcbpat2, \brdrcf3 and an index past the end count
// on this order.
const QByteArray ColorTable =
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}";

// A table built in the editor: rows x columns, texts by row.
QTextTable *insertTable(QTextCursor &cursor, int rows, int columns, const QStringList &texts,
                        const QTextTableFormat &format = QTextTableFormat())
{
    // Qt leaves the cursor at the start of the first cell, so a caller that wants to go on after
    // the table has to move it to the end of the document first.
    QTextTable *table = cursor.insertTable(rows, columns, format);
    // Text i goes to row i / columns and column i % columns: with 3 columns, text 5 lands in row
    // 1, column 2. Surplus texts are ignored and missing ones leave their cells empty. Positions
    // that a later mergeCells will cover are passed as empty strings, so that the merged cell
    // holds just its own text.
    for (int i = 0; i < texts.size() && i < rows * columns; ++i)
        table->cellAt(i / columns, i % columns).firstCursorPosition().insertText(texts.at(i));
    return table;
}

} // namespace

// Each row gives a file, the expected describeTable text of its one table, and the paragraphs
// expected outside that table.
void tst_RtfTables::readTable_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("paragraphs");

    // The two empty paragraphs are the blocks around the table. The \pard\par after the last row
    // is expected to add no third one.
    QTest::newRow("one row of two cells")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\pard\\par}")
        << "a|b" << QStringList{"", ""};
    // Cells are placed by their right edges, not by their count. The second row's single edge at
    // 2000 is the second edge of the first row, so c reaches over both columns.
    QTest::newRow("a row defining fewer cells merges its last cell")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                      "\\trowd\\cellx2000\\intbl c\\cell\\row\\lastrow}")
        << "a|b / c{1x2}" << QStringList{"", ""};
    // \clvmgf starts a cell merged downwards and \clvmrg marks a position it covers. The covered
    // position still has a \cell of its own in the second row, which must be used up there, or c
    // would slide into the wrong column.
    QTest::newRow("a merged cell that starts with an empty paragraph stays merged")
        << QByteArray("{\\rtf1 \\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl\\par a\\cell b\\cell\\row"
                      "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell c\\cell\\row\\lastrow}")
        << QString::fromUtf8("¶a{2x1}|b / c") << QStringList{"", ""};
    // The edge at 2000 closes the first two columns, so d spans them and e belongs to the third
    // column. Placing the cells by count would put e into the second.
    QTest::newRow("a wide cell before others keeps the text of each cell")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row"
                      "\\trowd\\cellx2000\\cellx3000\\intbl d\\cell e\\cell\\row\\lastrow}")
        << "a|b|c / d{1x2}|e" << QStringList{"", ""};
    // The second row brings an edge at 2000 that the first one lacks. The grid therefore needs
    // four columns, and b, from 1000 to 3000, has to become two columns wide after its row was
    // already read.
    QTest::newRow("a wide cell in the middle")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\cellx3000\\cellx4000\\intbl a\\cell b\\cell c\\cell\\row"
                      "\\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000"
                      "\\intbl d\\cell e\\cell f\\cell g\\cell\\row\\lastrow}")
        << "a|b{1x2}|c / d|e|f|g" << QStringList{"", ""};
    // Each further \clvmrg adds one row to the cell that \clvmgf began, so three rows give a span
    // of 3 and not two cells of 2.
    QTest::newRow("cells merged down a column")
        << QByteArray("{\\rtf1 \\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                      "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell c\\cell\\row"
                      "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell d\\cell\\row\\lastrow}")
        << "a{3x1}|b / c / d" << QStringList{"", ""};
    QTest::newRow("paragraphs inside a cell stay apart")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\pard\\intbl one\\par\\pard\\intbl two\\par\\pard\\intbl "
                      "three\\cell\\row\\lastrow}")
        << QString::fromUtf8("one¶two¶three") << QStringList{"", ""};
    // No \pard stands between \row and the text here, so the end of the row alone has to lead out
    // of the table.
    QTest::newRow("text after the last row follows the table")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\intbl a\\cell\\row after\\par next}") << "a"
        << QStringList{"", "after", "next"};
    // The first blank after \row merely ends the control word; the second is real text. Taken as a
    // paragraph it would part the rows into two tables, and readTable would count 2.
    QTest::newRow("blanks between rows are dropped")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\intbl a\\cell\\row  \\trowd\\cellx1000\\intbl b\\cell\\row"
                      "\\pard\\par after}")
        << "a / b" << QStringList{"", "after"};
    // One \cellx but two \cell: the row has to grow by a column, so that b is not lost.
    QTest::newRow("more cells than definitions")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\intbl a\\cell b\\cell\\row\\lastrow}") << "a|b"
        << QStringList{"", ""};
    QTest::newRow("text before the table stays before it")
        << QByteArray("{\\rtf1 before\\trowd\\cellx1000\\intbl a\\cell\\row\\lastrow}") << "a"
        << QStringList{"before", ""};
    // The row's definition is repeated in a group just before \row, while the row is still open.
    // It must be taken as the same row once more, neither as a nested table nor as a further row,
    // and leaving the group must not undo the end of the row.
    QTest::newRow("a row defined again before its end")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell\\pard\\intbl b\\cell"
                      "\\pard\\intbl{\\trowd\\cellx1000\\cellx2000\\row}"
                      "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell\\pard\\intbl d\\cell"
                      "\\pard\\intbl{\\trowd\\cellx1000\\cellx2000\\lastrow\\row}\\pard after}")
        << "a|b / c|d" << QStringList{"", "after"};
    // The input stops inside the second cell, with no \cell and no \row. The text read so far
    // still has to end up in its cells.
    QTest::newRow("unfinished table keeps its text")
        << QByteArray("{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl a\\cell b}") << "a|b"
        << QStringList{"", ""};
}

void tst_RtfTables::readTable()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, table);
    QFETCH(QStringList, paragraphs);

    const auto document = readRtf(rtf);
    // Counted before the table is described: rows that fell apart into two tables could otherwise
    // pass with a first table that looks right. Nested tables are not in this count.
    QCOMPARE(tablesIn(document->rootFrame()).size(), 1);
    QCOMPARE(describeTable(firstTable(document.get())), table);
    QCOMPARE(describeParagraphs(document.get()), paragraphs);
}

// The definitions go between \trowd and the cells of one row; the expected widths are whole
// percents that add up to 100.
void tst_RtfTables::readColumnWidths_data()
{
    QTest::addColumn<QByteArray>("definitions");
    QTest::addColumn<QList<int>>("widths");

    QTest::newRow("equal columns") << QByteArray("\\cellx1000\\cellx2000") << QList<int>{50, 50};
    // The whole parts 33, 33 and 33 make 99, and the missing point is expected on the first
    // column. In the next row 22, 44 and 33 make 99 as well, and there the point goes to the
    // second column, whose 44.4 lost the largest fraction.
    QTest::newRow("three equal columns take whole percents that make a whole")
        << QByteArray("\\cellx1000\\cellx2000\\cellx3000") << QList<int>{34, 33, 33};
    // Shares of 22.2, 44.4 and 33.3 %: rounded each on its own they made
    // 99 %, and the edges moved at every save.
    QTest::newRow("rounded shares add up to the whole")
        << QByteArray("\\cellx2000\\cellx6000\\cellx9000") << QList<int>{22, 45, 33};
    // 5% and 95% of a letter page as the writer saves them.
    QTest::newRow("a narrow column keeps its share")
        << QByteArray("\\cellx600\\cellx12220") << QList<int>{5, 95};
    // Each column keeps its own share of the row: 3000 of 4000 and the
    // 1000 after it.
    QTest::newRow("unequal columns") << QByteArray("\\cellx3000\\cellx4000") << QList<int>{75, 25};
    // A row of no width has no shares to work out, and dividing by its width would fail, so the
    // columns are expected to share equally.
    QTest::newRow("no edges give equal shares") << QByteArray("\\cellx0\\cellx0") << QList<int>{50, 50};
}

void tst_RtfTables::readColumnWidths()
{
    QFETCH(QByteArray, definitions);
    QFETCH(QList<int>, widths);

    // The row has two cells whatever the definitions say. With three edges three widths are still
    // expected, so the columns come from the definitions and not from the cells.
    const auto document =
        readRtf("{\\rtf1 \\trowd" + definitions + "\\intbl a\\cell b\\cell\\row\\pard\\par}");
    QTextTable *table = firstTable(document.get());
    QVERIFY(table);
    QCOMPARE(widthPercentages(table), widths);
}

void tst_RtfTables::readNestedTable()
{
    // The inner table starts while the outer row is open; \nestcell and
    // \nestrow fill and end its row, \cell then ends the outer cell.
    const auto document =
        readRtf("{\\rtf1 \\trowd\\cellx4000\\cellx8000\\pard\\intbl outer"
                "\\trowd\\cellx1000\\cellx2000\\pard\\intbl x\\nestcell y\\nestcell\\nestrow"
                "\\pard\\intbl\\cell right\\cell\\row\\lastrow}");
    // The document comes from a variable because the pointers to the outer and inner tables are
    // used over several statements.
    QTextTable *outer = firstTable(document.get());
    // The inner table cuts the outer cell into three parts: the text before it, the table, and the
    // empty paragraph after it, which \cell ends. This is why "]" is followed by a paragraph mark.
    QCOMPARE(describeTable(outer), QString::fromUtf8("outer¶[x|y]¶|right"));
    // Asking the outer table for its child tables shows that the inner one really hangs in it and
    // is not a table beside it.
    const QList<QTextTable *> inner = tablesIn(outer);
    QCOMPARE(inner.size(), 1);
    QCOMPARE(widthPercentages(inner.first()), (QList<int>{50, 50}));

    // With \itap a new row of the outer table is told apart from a nested
    // table, and a \cell of the outer table ends a nested table left open.
    const auto itap = readRtf("{\\rtf1 \\itap1\\trowd\\cellx1000\\pard\\intbl\\itap1 a"
                              "\\itap2\\trowd\\cellx500\\pard\\intbl\\itap2 b\\nestcell\\nestrow"
                              "\\pard\\intbl\\itap1\\cell\\row"
                              "\\itap1\\trowd\\cellx1000\\pard\\intbl\\itap1 c\\cell\\row\\lastrow}");
    // Both rows of the outer table start with \trowd, as the nested one does; the level given by
    // \itap decides. The second \itap1\trowd has to give the row with c in the same table, not a
    // table inside the cell of a.
    QCOMPARE(describeTable(firstTable(itap.get())), QString::fromUtf8("a¶[b]¶ / c"));

    // Nested rows defined only after their cells, with a plain-text
    // stand-in for programs without nested tables.
    const auto late =
        readRtf("{\\rtf1 \\trowd\\cellx4000\\cellx8000\\pard\\intbl\\itap1 outer\\par"
                "\\pard\\intbl\\itap2 x\\nestcell y\\nestcell"
                "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables x y\\par}"
                "\\pard\\intbl\\itap2 z\\nestcell w\\nestcell"
                "{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}"
                "\\pard\\intbl\\itap1\\cell right\\cell\\row\\lastrow}");
    QCOMPARE(describeTable(firstTable(late.get())), QString::fromUtf8("outer¶[x|y / z|w]¶|right"));
}

// The words are put between \trowd and the cells a and b of a single row. The property names a
// branch in readTableFormats, so a new name needs a branch there as well.
void tst_RtfTables::readTableFormats_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");

    // Words about a cell belong to the \cellx that follows them. \clcbpat2 stands after the first
    // \cellx and so colours the second cell, with entry 2 of ColorTable, red.
    QTest::newRow("cell colour from the colour table")
        << QByteArray("\\cellx1000\\clcbpat2\\cellx2000") << "cell 1 background" << QVariant(QColor(Qt::red));
    // ColorTable ends at index 3, so 99 falls back to blue.
    QTest::newRow("cell colour beyond the table takes its last entry")
        << QByteArray("\\clcbpat99\\cellx1000\\cellx2000") << "cell 0 background"
        << QVariant(QColor(Qt::blue));
    // The other half of the first row of this table: the colour that belongs to the second \cellx
    // must not reach the cell before it. An invalid QColor stands for no colour.
    QTest::newRow("first cell keeps no colour")
        << QByteArray("\\cellx1000\\clcbpat2\\cellx2000") << "cell 0 background" << QVariant(QColor());
    // \brdrw counts twips, 20 to a point, so 40 gives 2 points.
    QTest::newRow("border width in points")
        << QByteArray("\\brdrw40\\cellx1000") << "border" << QVariant(2.0);
    // 10000 twips would be 500 points; the reader is expected to stop at 255.
    QTest::newRow("border width is capped")
        << QByteArray("\\brdrw10000\\cellx1000") << "border" << QVariant(255.0);
    QTest::newRow("zero border width removes the border")
        << QByteArray("\\brdrw0\\cellx1000") << "border style"
        << QVariant(int(QTextFrameFormat::BorderStyle_None));
    QTest::newRow("no border") << QByteArray("\\brdrnil\\cellx1000") << "border" << QVariant(0.0);
    // 20 twips give a border of 1 point, and index 3 of ColorTable gives its colour.
    QTest::newRow("border colour") << QByteArray("\\brdrw20\\brdrcf3\\cellx1000") << "border colour"
                                   << QVariant(QColor(Qt::blue));
    // Padding is in twips too: 100 / 20 = 5 points.
    QTest::newRow("cell padding") << QByteArray("\\clpadl100\\cellx1000") << "cell 0 left padding"
                                  << QVariant(5.0);
    // \fs counts half points, so 40 is 20 points. The words end the first cell themselves, and the
    // a and b that readTableFormats adds go to the cells after it. The change to \fs24 comes after
    // \cell and must not reach back into the empty cell.
    QTest::newRow("an empty cell keeps its size")
        << QByteArray("\\cellx1000\\cellx2000\\pard\\intbl\\fs40\\cell\\fs24") << "cell 0 font size"
        << QVariant(20.0);
    // The \par makes an empty paragraph at the start of the cell and the text a then follows in
    // the same cell, whose colour was set by its definition before either.
    QTest::newRow("a cell that starts with an empty paragraph keeps its colour")
        << QByteArray("\\clcbpat2\\cellx1000\\cellx2000\\pard\\intbl\\fs40\\par\\fs24") << "cell 0 background"
        << QVariant(QColor(Qt::red));
    QTest::newRow("table alignment") << QByteArray("\\trqc\\cellx1000") << "alignment"
                                     << QVariant(int(Qt::AlignCenter));
}

void tst_RtfTables::readTableFormats()
{
    QFETCH(QByteArray, words);
    QFETCH(QString, property);
    QFETCH(QVariant, value);

    const auto document =
        readRtf("{\\rtf1 " + ColorTable + "\\trowd" + words + "\\intbl a\\cell b\\cell\\row\\lastrow}");
    QTextTable *table = firstTable(document.get());
    QVERIFY(table);
    // The format is a copy and stands for the whole table; what belongs to one cell is asked from
    // that cell in the branches below.
    const QTextTableFormat format = table->format();
    QVariant actual;
    // The test for the property matters: an unset background would answer with the colour of an
    // empty brush, which is black, and could not be told from a black cell.
    if (property == "cell 0 background" || property == "cell 1 background") {
        const QTextCharFormat cell = table->cellAt(0, property == "cell 1 background" ? 1 : 0).format();
        actual = cell.hasProperty(QTextFormat::BackgroundBrush) ? cell.background().color() : QColor();
    } else if (property == "cell 0 font size") {
        // An empty cell has no text fragment to carry a font, so its size is kept in the character
        // format of its block.
        actual = table->cellAt(0, 0).firstCursorPosition().blockCharFormat().fontPointSize();
    } else if (property == "cell 0 left padding") {
        actual = table->cellAt(0, 0).format().toTableCellFormat().leftPadding();
    } else if (property == "border") {
        actual = format.border();
    } else if (property == "border style") {
        actual = int(format.borderStyle());
    } else if (property == "border colour") {
        actual = format.borderBrush().color();
    } else if (property == "alignment") {
        actual = int(format.alignment());
    }
    // With a property name that matches no branch, actual stays an invalid QVariant and the row
    // fails instead of passing unnoticed.
    QCOMPARE(actual, value);
}

// Inputs that ask for far more than a table can sensibly hold. Each row names the letters that
// must remain in the document, in order, however the reader cuts the table down.
void tst_RtfTables::damagedTablesStayBounded_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // The edges run from 10 to 400000 twips, but there is a single cell with text. The columns
    // have to be cut to RtfTableReader::MaxColumns, and the a must survive that.
    QByteArray manyColumns = "{\\rtf1 \\trowd";
    for (int i = 1; i <= 40000; ++i)
        manyColumns += "\\cellx" + QByteArray::number(i * 10);
    manyColumns += "\\intbl a\\cell\\row\\lastrow}";
    QTest::newRow("40000 cell definitions") << manyColumns << "a";

    // No row is ever ended, so each \trowd arrives inside an open cell and asks for a table one
    // step deeper. The 200 letters are one for each level.
    QByteArray deep = "{\\rtf1 ";
    for (int i = 0; i < 200; ++i)
        deep += "\\trowd\\cellx1000\\intbl x";
    deep += "}";
    QTest::newRow("tables nested 200 deep") << deep << QString(200, QLatin1Char('x'));

    // One definition and 3000 cells: this is the growing row of readTable's "more cells than
    // definitions" carried past what a row may hold.
    QByteArray manyCells = "{\\rtf1 \\trowd\\cellx1000\\intbl ";
    for (int i = 0; i < 3000; ++i)
        manyCells += "c\\cell ";
    manyCells += "\\row\\lastrow}";
    QTest::newRow("3000 cells in one row") << manyCells << QString(3000, QLatin1Char('c'));

    QByteArray manyRows = "{\\rtf1 ";
    // Three rows beyond the limit, each of one cell, so the limit is passed by a small margin and
    // the last letters are the ones at risk.
    for (int i = 0; i < RtfTableReader::MaxCells + 3; ++i)
        manyRows += "\\trowd\\cellx1000\\intbl r\\cell\\row";
    manyRows += "\\lastrow}";
    QTest::newRow("more cells than a document takes")
        << manyRows << QString(RtfTableReader::MaxCells + 3, QLatin1Char('r'));

    // A wide first row, then many rows that define no cells of their own: a
    // table grown row by row took minutes for these.
    QByteArray wide = "{\\rtf1 \\trowd";
    // The edges are 10, 20 and so on up to 10000 twips. The last one is the edge that the rows of
    // one cell use, so each o spans all 1000 columns.
    for (int c = 1; c <= 1000; ++c)
        wide += "\\cellx" + QByteArray::number(c * 10);
    QByteArray oneCellRows = wide + "\\intbl w\\cell\\row";
    // Taken before anything is added to the cells, so bareRows holds definitions and row ends but
    // no cell at all. With 801 rows of 1000 columns it asks for 801000 positions.
    QByteArray bareRows = wide;
    for (int r = 0; r < 800; ++r) {
        oneCellRows += "\\trowd\\cellx10000\\intbl o\\cell\\row";
        bareRows += "\\row";
    }
    QTest::newRow("1000 columns, then 800 rows of one cell") << oneCellRows + "\\pard\\par}"
                                                             << "w" + QString(800, QLatin1Char('o'));
    QTest::newRow("1000 columns, then 800 rows without cells") << bareRows + "\\clvertalc}" << QString();
    // A row without a new \trowd goes by the definitions before it. The \clvertalc at the end is a
    // word about a cell that no \cellx follows, met when the last row is already closed.
    QTest::newRow("1000 columns, then 800 empty cells")
        << wide + QByteArray("\\intbl\\cell\\row").repeated(800) + "\\clvertalc}" << QString();
}

void tst_RtfTables::damagedTablesStayBounded()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    const auto document = readRtf(rtf);
    int cells = 0;
    // A std::function, because the lambda has to call itself for nested tables. QVERIFY returns
    // from the function it stands in, here the lambda, which therefore returns nothing: a failure
    // is recorded, but the counting goes on in the caller.
    const std::function<void(QTextFrame *)> count = [&](QTextFrame *frame) {
        for (QTextFrame *child : frame->childFrames()) {
            if (auto *table = qobject_cast<QTextTable *>(child)) {
                QVERIFY(table->columns() <= RtfTableReader::MaxColumns);
                // Rows times columns counts the positions of the grid, so a merged cell counts as
                // often as it covers one. The sum runs over the whole document, nested tables
                // included.
                cells += table->rows() * table->columns();
            }
            count(child);
        }
    };
    count(document->rootFrame());
    // Without this a reader that gave up on tables altogether would satisfy both limits.
    QVERIFY(cells > 0);
    QVERIFY(cells <= RtfTableReader::MaxCells);
    // Whatever could not get a cell of its own is still there.
    QString letters = document->toPlainText();
    // Plain text also carries line ends between cells and blocks. The inputs use small letters
    // alone as text, so dropping everything else leaves the letters in document order.
    letters.remove(QRegularExpression(QStringLiteral("[^a-z]")));
    QCOMPARE(letters, text);
}

// The level text is put inside the one \list of the file. ListStyleUndefined as the expected style
// means that the paragraph must be in no list.
void tst_RtfTables::readListStyle_data()
{
    QTest::addColumn<QByteArray>("level");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("paragraphLevel");

    QTest::newRow("upper roman") << QByteArray("\\levelnfc1") << int(QTextListFormat::ListUpperRoman) << 0;
    QTest::newRow("lower roman") << QByteArray("\\levelnfc2") << int(QTextListFormat::ListLowerRoman) << 0;
    QTest::newRow("upper alpha") << QByteArray("\\levelnfc3") << int(QTextListFormat::ListUpperAlpha) << 0;
    QTest::newRow("lower alpha") << QByteArray("\\levelnfc4") << int(QTextListFormat::ListLowerAlpha) << 0;
    QTest::newRow("circle") << QByteArray("\\levelnfc5") << int(QTextListFormat::ListCircle) << 0;
    QTest::newRow("square") << QByteArray("\\levelnfc6") << int(QTextListFormat::ListSquare) << 0;
    QTest::newRow("disc") << QByteArray("\\levelnfc23") << int(QTextListFormat::ListDisc) << 0;
    QTest::newRow("0 is decimal") << QByteArray("\\levelnfc0") << int(QTextListFormat::ListDecimal) << 0;
    // A number without a style of its own in Qt still means numbering, so it becomes decimal and
    // not a bullet.
    QTest::newRow("unknown is decimal")
        << QByteArray("\\levelnfc22") << int(QTextListFormat::ListDecimal) << 0;
    QTest::newRow("no number is decimal")
        << QByteArray("\\levelnfc") << int(QTextListFormat::ListDecimal) << 0;
    // Here the \list holds no level format whatever, which differs from a \levelnfc without a
    // number: the first gives a bullet, the second numbers.
    QTest::newRow("no level format is disc") << QByteArray() << int(QTextListFormat::ListDisc) << 0;
    QTest::newRow("a bullet level that draws a white bullet is a circle")
        << QByteArray("{\\listlevel\\levelnfc23{\\leveltext\\'01\\u9702 ?;}}")
        << int(QTextListFormat::ListCircle) << 0;
    QTest::newRow("a bullet level that draws an o is a circle")
        << QByteArray("{\\listlevel\\levelnfc23{\\leveltext\\'01o;}}") << int(QTextListFormat::ListCircle)
        << 0;
    QTest::newRow("a bullet level that draws a small square is a square")
        << QByteArray("{\\listlevel\\levelnfc23{\\leveltext\\'01\\u9642 ?;}}")
        << int(QTextListFormat::ListSquare) << 0;
    QTest::newRow("the square of a symbol font is a square")
        << QByteArray("{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3929 ?;}}")
        << int(QTextListFormat::ListSquare) << 0;
    QTest::newRow("the bullet of a symbol font is a disc")
        << QByteArray("{\\listlevel\\levelnfc23{\\leveltext\\'01\\u-3913 ?;}}")
        << int(QTextListFormat::ListDisc) << 0;
    // The text is two characters long: the place of the level's number and an o. The o makes a
    // circle only at a bullet level; here \levelnfc4 decides and the style stays lettered.
    QTest::newRow("level text does not change numbers")
        << QByteArray("{\\listlevel\\levelnfc4{\\leveltext\\'02\\'00o;}}")
        << int(QTextListFormat::ListLowerAlpha) << 0;
    QTest::newRow("a level without numbers makes no list")
        << QByteArray("{\\listlevel\\levelnfc255{\\leveltext\\'00;}}")
        << int(QTextListFormat::ListStyleUndefined) << 0;
    // \ilvl counts from 0, so 1 picks the second \listlevel, whose \levelnfc4 is lettered, and not
    // the decimal first one.
    QTest::newRow("a paragraph at level 1 takes its level's style")
        << QByteArray("{\\listlevel\\levelnfc0}{\\listlevel\\levelnfc4}")
        << int(QTextListFormat::ListLowerAlpha) << 1;
}

void tst_RtfTables::readListStyle()
{
    QFETCH(QByteArray, level);
    QFETCH(int, style);
    QFETCH(int, paragraphLevel);
    // The paragraph names \ls3, which the override table leads to \listid1 and so to the list
    // under test. The \listtext group holds the bullet as text for programs without lists; it has
    // to be skipped, which the comparison with "item" checks, as its tabs and its x would
    // otherwise stand in the paragraph.
    const auto document = readRtf("{\\rtf1{\\*\\listtable{\\list\\listtemplateid7" + level +
                                  "{\\listname ;}\\listid1}}"
                                  "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls3}}"
                                  "\\pard\\ls3\\ilvl" +
                                  QByteArray::number(paragraphLevel) + " {\\listtext\\tab x\\tab}item}");
    QTextList *list = document->begin().textList();
    QCOMPARE(document->begin().text(), QStringLiteral("item"));
    // The undefined style is a mark of this table of cases and not a style to compare: a level
    // without numbers has to leave the paragraph outside every list.
    if (style == QTextListFormat::ListStyleUndefined) {
        QVERIFY(!list);
        return;
    }
    QVERIFY(list);
    QCOMPARE(int(list->format().style()), style);
}

void tst_RtfTables::readListParagraphs_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("paragraphs");

    // Lists 2 and 3 of the file built in readListParagraphs: the first is decimal, the second
    // lettered.
    const int decimal = int(QTextListFormat::ListDecimal);
    const int alpha = int(QTextListFormat::ListLowerAlpha);
    // Without \\ls a paragraph takes the first list of the table.
    const QString d = QString::number(decimal);

    // The \listtext group alone makes the paragraph an item. The second paragraph keeps the
    // paragraph format, as no \pard stands between them, and so joins the list of the first.
    QTest::newRow("items without \\pard between them are one list")
        << QByteArray("{\\listtext\\tab}one\\par{\\listtext\\tab}two\\par\\pard after")
        << QStringList{"one<1." + d + ">", "two<1." + d + ">", "after"};
    // \pard ends the paragraph format and with it the list. Neither item names its list by \ls, so
    // nothing ties the second to the first and it starts list 2, with the same style.
    QTest::newRow("items each after \\pard are lists of their own")
        << QByteArray("\\pard{\\listtext\\tab}one\\par\\pard{\\listtext\\tab}two")
        << QStringList{"one<1." + d + ">", "two<2." + d + ">"};
    // The difference from the row before is \ls2: the same number on both sides of \pard ties the
    // items together.
    QTest::newRow("items of one numbered list continue across \\pard")
        << QByteArray("\\pard\\ls2\\ilvl0 one\\par\\pard\\ls2\\ilvl0 two\\par\\pard plain")
        << QStringList{QStringLiteral("one<1.%1>").arg(decimal), QStringLiteral("two<1.%1>").arg(decimal),
                       "plain"};
    QTest::newRow("an unknown \\ls keeps the list before it")
        << QByteArray("\\pard\\ls2\\ls9\\ilvl0 one") << QStringList{QStringLiteral("one<1.%1>").arg(decimal)};
    // The bullet text comes first and by itself would mean the first list, decimal. The \ls3 after
    // it has to move the same paragraph to the lettered list, and the \ls2 of the next paragraph
    // starts a second one.
    QTest::newRow("\\ls after the bullet text picks the list")
        << QByteArray(
               "\\pard{\\listtext\\tab}\\ilvl0\\ls3 one\\par\\pard{\\listtext 1.\\tab}\\ilvl0\\ls2 two")
        << QStringList{QStringLiteral("one<1.%1>").arg(alpha), QStringLiteral("two<2.%1>").arg(decimal)};
    // A tab is dropped as part of the bullet only inside the \listtext group; in the text of the
    // item it has to stay.
    QTest::newRow("a tab in item text is text")
        << QByteArray("\\pard\\ls2\\ilvl0 name\\tab value")
        << QStringList{QStringLiteral("name\tvalue<1.%1>").arg(decimal)};
    // describeParagraphs leaves cells out, so what shows here is that the list words met in the
    // cell do not reach the paragraph after the table.
    QTest::newRow("list words inside a table make no list")
        << QByteArray(
               "\\trowd\\cellx1000\\pard\\intbl{\\listtext\\tab}\\ilvl0 cell\\cell\\row\\lastrow\\pard after")
        << QStringList{"", "after"};
}

void tst_RtfTables::readListParagraphs()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, paragraphs);

    // The file has no override table, so \ls2 and \ls3 have to find the lists with \listid2 and
    // \listid3 directly.
    const auto document =
        readRtf("{\\rtf1{\\*\\listtable{\\list\\listtemplateid2\\levelnfc0{\\listname ;}\\listid2}"
                "{\\list\\listtemplateid3{\\listlevel\\levelnfc4}\\listid3}}" +
                body + "}");
    QCOMPARE(describeParagraphs(document.get()), paragraphs);
}

void tst_RtfTables::listsFromOtherPrograms_data()
{
    // The files lie in the lists folder of the test data, and each expected line is the
    // paragraph's text followed by its marker, if it has one.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("paragraphs");

    // Each item with the number it shows, or its kind of bullet.
    QTest::newRow("LibreOffice") << "libreoffice-lists.rtf"
                                 << QStringList{"Two lettered lists:",
                                                "first a <a.>",
                                                "first b <b.>",
                                                "Between.",
                                                "second a <a.>",
                                                "second b <b.>",
                                                "Nested numbers:",
                                                "one <1.>",
                                                "one i <i.>",
                                                "one ii <ii.>",
                                                "two <2.>",
                                                "two i <i.>",
                                                "Bullets:",
                                                "disc <disc>",
                                                "circle <circle>",
                                                "square <square>",
                                                "A heading",
                                                "End.",
                                                ""};
    // After "c i" the outer list goes on with d and does not start again at a, while "d i" starts
    // the inner numbers anew. The heading is expected without a number.
    QTest::newRow("Word") << "word-lists.rtf"
                          << QStringList{
                                 "Two lettered lists:", "first a <a.>",  "first b <b.>",  "Between.",
                                 "second a <a.>",       "second b <b.>", "second c <c.>", "c i <i.>",
                                 "second d <d.>",       "d i <i.>",      "disc <disc>",   "circle <circle>",
                                 "square <square>",     "A heading",     "End."};
    // Word's order: each paragraph's bullet text before its \\pard, and no
    // \\ilvl0 for the first level.
    QTest::newRow("bullet text first") << "bullet-text-first-lists.rtf"
                                       << QStringList{"One <1.>",   "Sub one <a.>", "Sub two <b.>",
                                                      "Two <2.>",   "Three <3.>",   "Sub three <a.>",
                                                      "End.",       ""};
    // LibreOffice's own conversion of the HTML beside it: a parent item
    // without a sub-list between two with one, and the bullets LibreOffice
    // draws from its symbol font for circles and squares.
    QTest::newRow("LibreOffice, nested") << "libreoffice-nested-lists.rtf"
                                         << QStringList{"One <1.>",
                                                        "Sub one <a.>",
                                                        "Sub two <b.>",
                                                        "Two <2.>",
                                                        "Three <3.>",
                                                        "Sub three <a.>",
                                                        "Between",
                                                        "Disc <disc>",
                                                        "Circle <circle>",
                                                        "Square <square>",
                                                        "Disc two <disc>",
                                                        ""};
}

// Another list, or an item of a higher level, starts the numbers again; a
// level without numbers shows none; bullets keep their kind.
void tst_RtfTables::listsFromOtherPrograms()
{
    QFETCH(QString, file);
    QFETCH(QStringList, paragraphs);

    // FOLIANTER_TEST_DATA has to be a string literal supplied by the build, since it is joined
    // with the literal beside it at compile time.
    QFile rtf(QStringLiteral(FOLIANTER_TEST_DATA "/lists/") + file);
    QTextDocument document;
    RTFDocumentReader reader(&rtf);
    QVERIFY(reader.read(&document));
    QStringList actual;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text = block.text();
        if (QTextList *list = block.textList()) {
            // Bullets are told apart by the style of their list. The other styles ask Qt for the
            // item's text, which includes its place in the list and the dot, such as "b."; so an
            // item put into the wrong QTextList shows up as a wrong number.
            switch (list->format().style()) {
            case QTextListFormat::ListDisc:
                text += " <disc>";
                break;
            case QTextListFormat::ListCircle:
                text += " <circle>";
                break;
            case QTextListFormat::ListSquare:
                text += " <square>";
                break;
            default:
                text += " <" + list->itemText(block) + ">";
                break;
            }
        }
        actual << text;
    }
    QCOMPARE(actual, paragraphs);
}

namespace {

// Each paragraph with its first-line indent, its own left indent when it has
// one, and its list's level and style.
QStringList listParagraphs(const QTextDocument &document)
{
    // Unlike describeParagraphs this goes through every block, cells included, and says nothing
    // about which items share a list. The indents are in points.
    QStringList items;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        QString item = block.text() + QStringLiteral(" first=%1").arg(format.textIndent());
        // Tested by presence, so that an item without a left indent of its own differs from one
        // whose indent is 0.
        if (format.hasProperty(LeftIndentProperty))
            item += QStringLiteral(" left=%1").arg(format.doubleProperty(LeftIndentProperty));
        // The indent of a list format is its level counted from 1, whereas \ilvl in the file
        // counts from 0: level=2 is saved as \ilvl1.
        if (QTextList *list = block.textList())
            item +=
                QStringLiteral(" level=%1 style=%2").arg(list->format().indent()).arg(list->format().style());
        items << item;
    }
    return items;
}

} // namespace

void tst_RtfTables::listsSavedBeforeKeepTheirLevels_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::addColumn<QList<QByteArray>>("saved");

    // Items with a first-line indent alone come back at their levels without
    // a left indent of their own.
    QTest::newRow("first-line indents")
        << "saved-before-list-levels.rtf"
        << QStringList{"A chapter with lists. first=36",        "Outer item first=36 level=1 style=-1",
                       "Inner item first=36 level=2 style=-2",  "Deepest item first=36 level=3 style=-3",
                       "Outer again first=36 level=1 style=-1", "After the lists. first=36"}
        << QList<QByteArray>{"\\ls1\\ilvl0 \\plain {\\listtext\t\\'95\t}\\li720\\fi720\\ltrch",
                             "\\ls2\\ilvl1 \\plain {\\listtext\t\\'95\t}\\li1440\\fi720\\ltrch",
                             "\\ls3\\ilvl2 \\plain {\\listtext\t\\'95\t}\\li2160\\fi720\\ltrch"};
    // Items with a left indent of their own, as every list imported from a
    // word processor had them: each keeps that indent, not the rest after
    // its level's (which the list table gave as the first item's and a step
    // for each level), and is saved that far in from its level.
    QTest::newRow("own left indents")
        << "saved-before-own-indents.rtf"
        << QStringList{"Plainwords before the lists. first=36",
                       "Levelzero item text. first=-18 left=36 level=1 style=-1",
                       "Levelone item text. first=-18 left=72 level=2 style=-4",
                       "Leveltwo item text. first=-18 left=108 level=3 style=-1",
                       "Backagain item text. first=-18 left=36 level=1 style=-1",
                       "Plainwords after the lists. first=36"}
        << QList<QByteArray>{"\\ls1\\ilvl0 \\plain {\\listtext\t\\'95\t}\\li1440\\fi-360\\ltrch",
                             "\\ls2\\ilvl1 \\plain {\\listtext\t1.\t}\\li2880\\fi-360\\ltrch",
                             "\\ls3\\ilvl2 \\plain {\\listtext\t\\'95\t}\\li4320\\fi-360\\ltrch"};
}

// A file saved before list items carried their level's left indent reads as
// it did then, and the next save places every level further in than the one
// above it; that save reads back the same.
void tst_RtfTables::listsSavedBeforeKeepTheirLevels()
{
    // The same list of paragraphs is compared twice, once for the old file and once for the new
    // one, so the changed way of saving must not change what is read.
    QFETCH(QString, file);
    QFETCH(QStringList, paragraphs);
    QFETCH(QList<QByteArray>, saved);

    QFile rtf(QStringLiteral(FOLIANTER_TEST_DATA "/lists/") + file);
    QTextDocument document;
    {
        // The scope ends the reader before the document is examined and written.
        RTFDocumentReader reader(&rtf);
        QVERIFY(reader.read(&document));
    }
    QCOMPARE(listParagraphs(document), paragraphs);

    // In twips, 20 to a point, level n without an indent of its own is saved at n times 36 points:
    // 720, 1440, 2160. An own indent is added to that: 36 + 36 = 72 points is \li1440, 72 + 72 =
    // 144 is \li2880 and 108 + 108 = 216 is \li4320. A first-line indent of -18 points is \fi-360.
    QByteArray written = writeRtf(&document);
    for (const QByteArray &words : saved)
        QVERIFY2(written.contains(words), written.constData());

    // The array must not be const because QBuffer takes a pointer to it, and it has to outlive the
    // reader.
    QBuffer buffer(&written);
    QTextDocument back;
    RTFDocumentReader reader(&buffer);
    QVERIFY(reader.read(&back));
    QCOMPARE(listParagraphs(back), paragraphs);
}

// Each string in the tables column is one table of the main text; nested tables stand in brackets
// inside their cell and get no string of their own.
void tst_RtfTables::tablesFromOtherPrograms_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("tables");
    QTest::addColumn<QStringList>("paragraphs");

    // In the merged table the first row is filled by "wide" over two columns and "tall" in the
    // third. The second row shows just m1 and m2, since tall covers its third position, and m4 in
    // the last row takes two columns. The three items all show list 1, although a table stands
    // between items.
    QTest::newRow("LibreOffice")
        << "libreoffice-tables.rtf"
        << QStringList{QString::fromUtf8("outer a¶[in 1|in 2 / in 3|in 4]¶after inner|outer b| / "
                                         "outer c|outer d|"),
                       "wide{1x2}|tall{2x1} / m1|m2 / m3|m4{1x2}", "l1|l2"}
        << QStringList{"Nested:",           "Merged:",          "In a list:", "first item<1.-4>",
                       "second item<1.-4>", "third item<1.-4>", "End.",       ""};
    QTest::newRow("Word") << "word-tables.rtf"
                          << QStringList{"tall{2x1}|bottom|top / wide{1x2}",
                                         QString::fromUtf8("outer¶[n1|n2 / n3|n4]¶under|right")}
                          << QStringList{"Merged and aligned:", "Nested:", "End.", ""};
}

// Nested tables in the form other programs write (rows defined after their
// cells, paragraphs of the outer table without a nesting level), merged
// cells, and a list that goes on after a table.
void tst_RtfTables::tablesFromOtherPrograms()
{
    QFETCH(QString, file);
    QFETCH(QStringList, tables);
    QFETCH(QStringList, paragraphs);

    QFile rtf(QStringLiteral(FOLIANTER_TEST_DATA "/tables/") + file);
    QTextDocument document;
    RTFDocumentReader reader(&rtf);
    QVERIFY(reader.read(&document));
    QStringList read;
    // Reading the root frame's tables gives their number as well as their content: a table too
    // many or too few makes the lists differ.
    for (QTextTable *table : tablesIn(document.rootFrame()))
        read << describeTable(table);
    QCOMPARE(read, tables);
    QCOMPARE(describeParagraphs(&document), paragraphs);
}

void tst_RtfTables::writeTableRow()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTableFormat format;
    format.setBorder(0);
    // At 20 twips to a point, 100 points end the first column at 2000 and 50 more end the second
    // at 3000, which are the two \cellx of the expected row.
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 50)});
    insertTable(cursor, 1, 2, {"a", "b"}, format);

    const QByteArray rtf = writeRtf(&document);
    // A border of 0 still names all four sides of the cell, each as \brdrnil. The padding words of
    // 100 twips are 5 points on the left and the right.
    const QByteArray noBorders = "\\clshdrawnil \\clbrdrt\\brdrnil \\clbrdrl\\brdrnil "
                                 "\\clbrdrb\\brdrnil \\clbrdrr\\brdrnil \\clpadl100 \\clpadr100 \\gaph";
    // The row is compared as one unbroken piece, so it fixes the order of the words as well: the
    // table's words, a line end, then each cell's words before its \cellx, and the paragraph of
    // the first cell directly after.
    const QByteArray row = "\\itap1\\trowd \\taflags1 \\trgaph108\\trleft-108 \\trbrdrt\\brdrnil "
                           "\\trbrdrl\\brdrnil \\trbrdrr\\brdrnil \\trbrdrb\\brdrnil\n" +
                           noBorders + "\\cellx2000" + noBorders + "\\cellx3000\\pard\\intbl\\itap1\\plain ";
    QVERIFY2(rtf.contains(row), rtf.constData());
    // Looks at how the cells end: the first \cell is followed by a line end and the paragraph
    // words of the next cell, the second by \lastrow and \row, because this row is also the
    // table's last.
    QVERIFY2(QRegularExpression(
                 QStringLiteral(R"(\\itap1\\plain \{[^\n]*a\}\}\\cell\n\\pard\\intbl\\itap1\\plain \{)"
                                R"([^\n]*b\}\}\\cell\\lastrow \\row)"))
                 .match(QString::fromLatin1(rtf))
                 .hasMatch(),
             rtf.constData());
}

// The side is the start of each cell's words, its top border. Whether it contains \brdrs also
// tells writeBorders if the border is meant to be seen.
void tst_RtfTables::writeBorders_data()
{
    QTest::addColumn<qreal>("border");
    QTest::addColumn<int>("style");
    QTest::addColumn<QByteArray>("side");

    QTest::newRow("one point") << qreal(1) << int(QTextFrameFormat::BorderStyle_Solid)
                               << QByteArray("\\clbrdrt\\brdrs\\brdrw20\\brdrcf2 ");
    // The width is cut to whole points before it becomes twips: 1.9 gives 1 point, so \brdrw20 and
    // not 38.
    QTest::newRow("fractions are cut") << qreal(1.9) << int(QTextFrameFormat::BorderStyle_Solid)
                                       << QByteArray("\\clbrdrt\\brdrs\\brdrw20\\brdrcf2 ");
    // 20 points would be 400 twips; the written width stops at 255.
    QTest::newRow("20 points are capped") << qreal(20) << int(QTextFrameFormat::BorderStyle_Solid)
                                          << QByteArray("\\clbrdrt\\brdrs\\brdrw255\\brdrcf2 ");
    // Cutting to whole points leaves 0, which is written as no border and not as a very thin one.
    QTest::newRow("under a point is none")
        << qreal(0.5) << int(QTextFrameFormat::BorderStyle_Solid) << QByteArray("\\clbrdrt\\brdrnil ");
    // The width is 1 point, so it is the style alone that must suppress the border.
    QTest::newRow("a hidden border stays hidden")
        << qreal(1) << int(QTextFrameFormat::BorderStyle_None) << QByteArray("\\clbrdrt\\brdrnil ");
}

void tst_RtfTables::writeBorders()
{
    QFETCH(qreal, border);
    QFETCH(int, style);
    QFETCH(QByteArray, side);

    QTextDocument document;
    QTextCursor cursor(&document);
    // Text before the table, so that the table is not the first thing in the file.
    cursor.insertText("x");
    QTextTableFormat format;
    format.setBorder(border);
    format.setBorderStyle(QTextFrameFormat::BorderStyle(style));
    format.setBorderBrush(QColor(Qt::red));
    insertTable(cursor, 1, 2, {"a", "b"}, format);

    // Only a border that is drawn names its colour.
    const QByteArray rtf = writeRtf(&document);
    // Taken from the expected words, so the colour, the words and the reading back are all held
    // against the same answer.
    const bool visible = side.contains("\\brdrs");
    QCOMPARE(rtf.contains("\\red255\\green0\\blue0;"), visible);
    // Once for the top side of each of the two cells.
    QCOMPARE(rtf.count(side), 2);

    // What the border was, it is after reading back.
    const auto back = readRtf(rtf);
    const QTextTableFormat read = firstTable(back.get())->format();
    // A border counts as drawn only if it has both a style and a width, because a hidden one may
    // come back by either way.
    QCOMPARE(read.borderStyle() != QTextFrameFormat::BorderStyle_None && read.border() > 0, visible);
    if (visible)
        QCOMPARE(read.borderBrush().color(), QColor(Qt::red));
}

void tst_RtfTables::writeColumnEdges_data()
{
    QTest::addColumn<QVector<QTextLength>>("widths");
    QTest::addColumn<QList<int>>("edges");
    QTest::addColumn<QList<int>>("percentages");

    // A default QTextLength is of the variable kind, a column without a width of its own.
    const QTextLength variable;
    // The text width is 8640 twips. The shares 34, 33 and 33 give running totals of 34, 67 and 100
    // %: 2937.6 is rounded to 2938, 5788.8 to 5789, and the last edge is 8640 exactly.
    QTest::newRow("variable widths share the text width in whole percents")
        << QVector<QTextLength>{variable, variable, variable} << QList<int>{2938, 5789, 8640}
        << QList<int>{34, 33, 33};
    // Each edge is the running total rounded, not a sum of rounded widths.
    QTest::newRow("uneven percentages end at the right margin")
        << QVector<QTextLength>{QTextLength(QTextLength::PercentageLength, 22),
                                QTextLength(QTextLength::PercentageLength, 45),
                                QTextLength(QTextLength::PercentageLength, 33)}
        << QList<int>{1901, 5789, 8640} << QList<int>{22, 45, 33};
    // 25 % of 8640 is 2160 without rounding.
    QTest::newRow("percentages of the text width")
        << QVector<QTextLength>{QTextLength(QTextLength::PercentageLength, 25),
                                QTextLength(QTextLength::PercentageLength, 75)}
        << QList<int>{2160, 8640} << QList<int>{25, 75};
    QTest::newRow("no widths share the text width")
        << QVector<QTextLength>{} << QList<int>{4320, 8640} << QList<int>{50, 50};
}

void tst_RtfTables::writeColumnEdges()
{
    QFETCH(QVector<QTextLength>, widths);
    QFETCH(QList<int>, edges);
    QFETCH(QList<int>, percentages);

    QTextDocument document;
    // 612 points are 12240 twips; less two margins of 1800 that leaves the 8640 on which the
    // expected edges rest.
    document.setPageSize(QSizeF(612, 792));
    QTextCursor cursor(&document);
    QTextTableFormat format;
    format.setColumnWidthConstraints(widths);
    // The number of expected edges sets the number of columns, which the case without widths
    // needs, as its list of widths is empty. The cells stay empty.
    insertTable(cursor, 1, edges.size(), {}, format);

    const QByteArray rtf = writeRtf(&document);
    QCOMPARE(cellEdges(rtf), edges);
    // The percentages have to come back from the rounded edges: 1901 of 8640 is 22.002 % and reads
    // as 22 again. If they did not, the columns would move at each save.
    QCOMPARE(widthPercentages(firstTable(readRtf(rtf).get())), percentages);
}

// An editor lays its document out as wide as its window: a table of the
// whole width is still saved as wide as the text of a page, whatever the
// window.
void tst_RtfTables::tableIsAsWideAsThePage_data()
{
    QTest::addColumn<QSizeF>("pageSize");
    QTest::addColumn<int>("tableEdge");

    // Without a page of its own the file names none, and other programs take
    // US Letter with margins of 1.25 inches: 6 inches of text.
    QTest::newRow("a wide window") << QSizeF(1150, -1) << 8640;
    QTest::newRow("a narrow window") << QSizeF(300, -1) << 8640;
    QTest::newRow("no page size") << QSizeF(-1, -1) << 8640;
    // With a real height the width counts as paper: 595 points are 11900 twips, less two margins
    // of 1800 gives 8300.
    QTest::newRow("an A4 page") << QSizeF(595, 842) << 8300;
}

void tst_RtfTables::tableIsAsWideAsThePage()
{
    QFETCH(QSizeF, pageSize);
    QFETCH(int, tableEdge);

    QTextDocument document;
    document.setPageSize(pageSize);
    QTextCursor cursor(&document);
    QTextTableFormat format;
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 50), QTextLength(QTextLength::PercentageLength, 50)});
    insertTable(cursor, 1, 2, {"a", "b"}, format);
    // Two halves, so the first edge is exactly half of the second: 4320 and 8640, or 4150 and 8300
    // for A4.
    QCOMPARE(cellEdges(writeRtf(&document)), (QList<int>{tableEdge / 2, tableEdge}));
}

void tst_RtfTables::writeColumnSpan()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // The second text is empty because the merge covers that position; the cell then holds "ab"
    // alone.
    QTextTable *table = insertTable(cursor, 2, 3, {"ab", "", "c", "d", "e", "f"});
    table->mergeCells(0, 0, 1, 2);

    const QByteArray rtf = writeRtf(&document);
    // The row's words take one line and its cell definitions the next. This finds the first line
    // end after \trowd and takes the line behind it, up to its own line end.
    const int definitions = rtf.indexOf('\n', rtf.indexOf("\\trowd")) + 1;
    const QByteArray firstRow = rtf.mid(definitions, rtf.indexOf('\n', definitions) - definitions);
    // Two definitions, the wide one ending at the second column's edge.
    QCOMPARE(firstRow.count("\\cellx"), 2);
    // Three columns without widths share as 34, 33 and 33 %, so the second one ends at 67 % of
    // 8640, or 5789. The merged cell has to carry this edge and not the 2938 of its first column.
    QVERIFY2(firstRow.contains("\\cellx5789"), firstRow.constData());
    // The first row ends after its second cell, and it is not the last row.
    QVERIFY2(rtf.contains("{c}}\\cell \\row"), rtf.constData());
    // Reading back needs the second row to find the span: d and e show the edge that the wide cell
    // passes over.
    QCOMPARE(describeTable(firstTable(readRtf(rtf).get())), QStringLiteral("ab{1x2}|c / d|e|f"));
}

void tst_RtfTables::writeCellBackground_data()
{
    QTest::addColumn<QBrush>("background");
    QTest::addColumn<QByteArray>("word");

    // The word is expected directly before \cellx, which ties the colour to the cell whose
    // definition ends there.
    QTest::newRow("white") << QBrush(Qt::white) << QByteArray("\\clcbpat2\\cellx");
    QTest::newRow("black is the automatic colour") << QBrush(Qt::black) << QByteArray();
    QTest::newRow("no background") << QBrush() << QByteArray();
}

void tst_RtfTables::writeCellBackground()
{
    QFETCH(QBrush, background);
    QFETCH(QByteArray, word);

    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTableFormat tableFormat;
    // A black border asks for no further colour, so the index expected for the background does not
    // depend on the border.
    tableFormat.setBorderBrush(QColor(Qt::black));
    QTextTable *table = insertTable(cursor, 1, 1, {"a"}, tableFormat);
    QTextTableCell cell = table->cellAt(0, 0);
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    // Without a brush the property is left unset, since storing an empty brush would still make
    // the cell carry a background property.
    if (background.style() != Qt::NoBrush)
        format.setBackground(background);
    // format() gives a copy, so the change takes effect only once it is set back on the cell.
    cell.setFormat(format);

    const QByteArray rtf = writeRtf(&document);
    if (word.isEmpty()) {
        QVERIFY2(!rtf.contains("\\clcbpat"), rtf.constData());
    } else {
        QVERIFY2(rtf.contains(word), rtf.constData());
        const auto back = readRtf(rtf);
        QCOMPARE(firstTable(back.get())->cellAt(0, 0).format().background().color(), background.color());
    }
}

void tst_RtfTables::writeNestedTable()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTable *outer = insertTable(cursor, 1, 2, {"left", "right"});
    // The end of the first cell's text, so the inner table follows "left" in the same cell.
    QTextCursor inCell = outer->cellAt(0, 0).lastCursorPosition();
    insertTable(inCell, 1, 2, {"x", "y"});

    // The nested row is defined after its cells, inside the group that
    // programs without nested tables skip.
    const QByteArray rtf = writeRtf(&document);
    // The cells of the inner table are written as paragraphs at level 2 and end with \nestcell,
    // where cells of the outer table end with \cell.
    QVERIFY2(rtf.contains("\\pard\\intbl\\itap2\\plain {"), rtf.constData());
    QVERIFY2(rtf.contains("\\nestcell\n"), rtf.constData());
    // Reads the end of the inner row in one piece: its last \nestcell, the \nesttableprops group
    // with definitions, \lastrow and \nestrow, the \nonesttables group with a bare \par for
    // programs that skip the first group, and then the \cell that ends the outer cell.
    QVERIFY2(QRegularExpression(QStringLiteral(R"(\\nestcell\{\\\*\\nesttableprops\\itap2\\trowd [^}]*)"
                                               R"(\\cellx\d+\\lastrow \\nestrow\}\{\\nonesttables\\par\}\n)"
                                               R"(\\cell\n)"))
                 .match(QString::fromLatin1(rtf))
                 .hasMatch(),
             rtf.constData());
    // Compares places in the file: the definition has to come after the last cell's text. A
    // definition written first would give the same words in the wrong order.
    QVERIFY(rtf.indexOf("\\itap2\\trowd") > rtf.indexOf("\\pard\\intbl\\itap2\\plain {{y}}\\nestcell"));
    // The inner table has one row, so a second \nestrow would be a row that nobody made.
    QCOMPARE(rtf.count("\\nestrow"), 1);
    QCOMPARE(describeTable(firstTable(readRtf(rtf).get())), QString::fromUtf8("left¶[x|y]¶|right"));
}

void tst_RtfTables::cellsKeepTheirVerticalAlignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QByteArray>("word");

    QTest::newRow("top") << int(QTextCharFormat::AlignTop) << QByteArray("\\clvertalt ");
    QTest::newRow("middle") << int(QTextCharFormat::AlignMiddle) << QByteArray("\\clvertalc ");
    QTest::newRow("bottom") << int(QTextCharFormat::AlignBottom) << QByteArray("\\clvertalb ");
    // -1 stands for a cell on which no alignment is set; the test then leaves its format
    // untouched.
    QTest::newRow("none of its own") << -1 << QByteArray();
}

// Each cell keeps where its text stands through a save; a cell without an
// alignment of its own gets none.
void tst_RtfTables::cellsKeepTheirVerticalAlignment()
{
    QFETCH(int, alignment);
    QFETCH(QByteArray, word);

    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTable *table = insertTable(cursor, 1, 2, {"a", "b"});
    // Only the second cell is changed, so the first one shows whether the alignment spreads to its
    // neighbour.
    if (alignment >= 0) {
        QTextTableCell cell = table->cellAt(0, 1);
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        format.setVerticalAlignment(QTextCharFormat::VerticalAlignment(alignment));
        cell.setFormat(format);
    }
    const QByteArray rtf = writeRtf(&document);
    QCOMPARE(rtf.count("\\clvertal"), word.isEmpty() ? 0 : 1);
    const auto back = readRtf(rtf);
    QTextTable *read = firstTable(back.get());
    QVERIFY(read);
    // Asks for the property and not for its value, because a cell without one would still answer
    // verticalAlignment() with a default.
    QVERIFY(!read->cellAt(0, 0).format().hasProperty(QTextFormat::TextVerticalAlignment));
    const QTextCharFormat second = read->cellAt(0, 1).format();
    if (word.isEmpty())
        QVERIFY(!second.hasProperty(QTextFormat::TextVerticalAlignment));
    else
        QCOMPARE(int(second.verticalAlignment()), alignment);
    // Saving what was read has to give the same bytes, so an alignment added or dropped on the way
    // would show here too.
    QCOMPARE(writeRtf(back.get()), rtf);
}

void tst_RtfTables::writeTableAlignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<int>("read");

    QTest::newRow("centred") << int(Qt::AlignHCenter) << QByteArray("\\trleft-108\\trqc")
                             << int(Qt::AlignHCenter);
    QTest::newRow("right") << int(Qt::AlignRight) << QByteArray("\\trleft-108\\trqr") << int(Qt::AlignRight);
    // Left is written as no alignment word at all: the blank straight after \trleft-108 is what
    // tells that no \trq word follows.
    QTest::newRow("left") << int(Qt::AlignLeft) << QByteArray("\\trleft-108 ") << int(Qt::AlignLeft);
}

// Other programs place a table by its row alignment.
void tst_RtfTables::writeTableAlignment()
{
    QFETCH(int, alignment);
    QFETCH(QByteArray, word);
    QFETCH(int, read);

    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTableFormat format;
    format.setAlignment(Qt::Alignment(alignment));
    insertTable(cursor, 1, 1, {"a"}, format);

    const QByteArray rtf = writeRtf(&document);
    QVERIFY2(rtf.contains(word), rtf.constData());
    // The reader may give a centred table Qt::AlignCenter, which carries a vertical flag as well,
    // so just the horizontal part is compared.
    const Qt::Alignment back = firstTable(readRtf(rtf).get())->format().alignment();
    // Nothing in the file says "left", so there is no flag that has to come back for it.
    if (read != int(Qt::AlignLeft))
        QCOMPARE(int(back & Qt::AlignHorizontal_Mask), read);
}

// The kind picks the branch that builds the document; "around" has no branch of its own and takes
// the last one. The expected text describes the first table alone.
void tst_RtfTables::tablesSurviveRepeatedSaves_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("paragraphs in a cell") << "paragraphs" << QString::fromUtf8("one¶¶three|b / c|d");
    QTest::newRow("a cell over two rows") << "row span" << QStringLiteral("a{2x1}|b / c / d|e");
    QTest::newRow("a cell over two rows and two columns")
        << "block" << QStringLiteral("a{2x2}|b / c / d|e|f");
    QTest::newRow("a nested table with text after it") << "nested" << QString::fromUtf8("x¶[i|j]¶after|y");
    QTest::newRow("text before, between and after tables") << "around" << QStringLiteral("a|b");
    QTest::newRow("a list right after a table") << "list" << QStringLiteral("a");
}

void tst_RtfTables::tablesSurviveRepeatedSaves()
{
    QFETCH(QString, kind);
    QFETCH(QString, expected);

    QTextDocument original;
    QTextCursor cursor(&original);
    if (kind == "paragraphs") {
        QTextTable *table = insertTable(cursor, 2, 2, {"one", "b", "c", "d"});
        // Two new blocks after "one" and text in the second of them leave an empty paragraph
        // between, which must not be dropped: "one¶¶three".
        QTextCursor cell = table->cellAt(0, 0).lastCursorPosition();
        cell.insertBlock();
        cell.insertBlock();
        cell.insertText("three");
    } else if (kind == "row span") {
        // Text 2 is at row 1, column 0, which the merge covers, and is therefore empty; c is text
        // 3, beside it.
        QTextTable *table = insertTable(cursor, 3, 2, {"a", "b", "", "c", "d", "e"});
        table->mergeCells(0, 0, 2, 1);
    } else if (kind == "block") {
        // The merge takes positions 0, 1, 3 and 4 of the nine, so three of the texts are empty and
        // the remaining ones fill the cells around the block.
        QTextTable *table = insertTable(cursor, 3, 3, {"a", "", "b", "", "", "c", "d", "e", "f"});
        table->mergeCells(0, 0, 2, 2);
    } else if (kind == "nested") {
        QTextTable *table = insertTable(cursor, 1, 2, {"x", "y"});
        QTextCursor cell = table->cellAt(0, 0).lastCursorPosition();
        insertTable(cell, 1, 2, {"i", "j"});
        // The end of the cell is asked for again, as the nested table has moved it: the text goes
        // into the paragraph behind that table.
        table->cellAt(0, 0).lastCursorPosition().insertText("after");
    } else if (kind == "list") {
        insertTable(cursor, 1, 1, {"a"});
        // insertTable left the cursor in the first cell; without this move the list would be made
        // inside the table.
        cursor.movePosition(QTextCursor::End);
        cursor.createList(QTextListFormat::ListDecimal);
        cursor.insertText("one");
        cursor.insertBlock();
        cursor.insertText("two");
        // A new block would normally carry on the list, whose membership is part of the block
        // format. A fresh format takes the paragraph out of it.
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText("after");
    } else {
        cursor.insertText("before");
        insertTable(cursor, 1, 2, {"a", "b"});
        cursor.movePosition(QTextCursor::End);
        cursor.insertText("between");
        cursor.insertBlock();
        cursor.insertText("more");
        insertTable(cursor, 1, 1, {"c"});
        cursor.movePosition(QTextCursor::End);
        cursor.insertText("after");
    }
    // Checks the document built above before anything is saved, so a mistake in the building is
    // not taken for one in the writer or the reader.
    QCOMPARE(describeTable(firstTable(&original)), expected);
    const QString plain = original.toPlainText();
    const QStringList paragraphs = describeParagraphs(&original);

    // The first save gives a table without widths its column shares; from
    // then on every save writes the same file.
    QByteArray rtf = writeRtf(&original);
    // Cycle 1 reads the first save and compares content alone. Cycle 2 reads the second save and
    // compares the third with it, and cycle 3 the fourth with the third, so a slow drift would
    // show as well.
    for (int cycle = 1; cycle <= 3; ++cycle) {
        const auto back = readRtf(rtf);
        QCOMPARE(describeTable(firstTable(back.get())), expected);
        QCOMPARE(back->toPlainText(), plain);
        QCOMPARE(describeParagraphs(back.get()), paragraphs);
        const QByteArray again = writeRtf(back.get());
        if (cycle > 1)
            QCOMPARE(again, rtf);
        rtf = again;
    }
}

void tst_RtfTables::listsSurviveASave_data()
{
    // The styles of the outer and the inner list, passed as plain numbers because these also
    // appear in the expected paragraphs.
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("inner");
    QTest::addColumn<QString>("ending"); // what follows the last item: a paragraph, nothing, an empty item

    const int disc = QTextListFormat::ListDisc;
    const int circle = QTextListFormat::ListCircle;
    QTest::newRow("bulleted") << disc << circle << "outro";
    QTest::newRow("numbered") << int(QTextListFormat::ListDecimal) << int(QTextListFormat::ListLowerAlpha)
                              << "outro";
    // With nothing after it the last item is also the last paragraph of the document, and a reader
    // could lose it or add an empty paragraph behind it.
    QTest::newRow("ending the text") << disc << circle << "";
    QTest::newRow("ending with an empty item") << disc << circle << "empty item";
}

void tst_RtfTables::listsSurviveASave()
{
    QFETCH(int, outer);
    QFETCH(int, inner);
    QFETCH(QString, ending);

    QTextDocument original;
    QTextCursor cursor(&original);
    cursor.insertText("intro");
    QTextBlockFormat first;
    // 36 points for the outer items and 72 for the inner ones, stored on each paragraph beside the
    // level that its list gives.
    first.setProperty(LeftIndentProperty, 36.0);
    cursor.insertBlock(first);
    QTextListFormat outerFormat;
    outerFormat.setStyle(QTextListFormat::Style(outer));
    // createList makes the current block the first item of a new list, whose level is 1 unless the
    // format says otherwise.
    QTextList *outerList = cursor.createList(outerFormat);
    cursor.insertText("one");
    QTextBlockFormat second;
    second.setProperty(LeftIndentProperty, 72.0);
    cursor.insertBlock(second);
    QTextListFormat innerFormat;
    innerFormat.setStyle(QTextListFormat::Style(inner));
    // The level makes this a list inside the outer one; the two are still separate QTextList
    // objects.
    innerFormat.setIndent(2);
    QTextList *innerList = cursor.createList(innerFormat);
    cursor.insertText("one.one");
    // Inserting a block with a given format drops the list membership of the block before, so the
    // paragraph has to be added to its list by hand. The same holds for the later outer items.
    cursor.insertBlock(second);
    innerList->add(cursor.block());
    cursor.insertText("one.two");
    cursor.insertBlock(first);
    outerList->add(cursor.block());
    cursor.insertText("two");
    // "two" is expected in list 1 again, after the items of list 2: the outer list goes on past
    // the inner one and no third list is started.
    QStringList paragraphs{
        "intro", QStringLiteral("one<1.%1>").arg(outer), QStringLiteral("one.one<2.%1>").arg(inner),
        QStringLiteral("one.two<2.%1>").arg(inner), QStringLiteral("two<1.%1>").arg(outer)};
    if (ending == QLatin1String("outro")) {
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText("outro");
        paragraphs << "outro";
    } else if (ending == QLatin1String("empty item")) {
        // The item has a place in the list but no text, so nothing but its list words can save it.
        cursor.insertBlock(first);
        outerList->add(cursor.block());
        paragraphs << QStringLiteral("<1.%1>").arg(outer);
    }

    const QStringList expected = describeParagraphs(&original);
    // Confirms the built document first, so that what follows tests the save and not the building.
    QCOMPARE(expected, paragraphs);

    const QByteArray rtf = writeRtf(&original);
    const auto back = readRtf(rtf);
    // This also settles that both documents have the same number of paragraphs, which the loop
    // below does not check, as it stops with the shorter one.
    QCOMPARE(describeParagraphs(back.get()), expected);
    // The inner items stay indented beyond the outer ones.
    for (QTextBlock a = original.begin(), b = back->begin(); a.isValid() && b.isValid();
         a = a.next(), b = b.next())
        QCOMPARE(b.blockFormat().doubleProperty(LeftIndentProperty),
                 a.blockFormat().doubleProperty(LeftIndentProperty));
    // Saves settle at once.
    QCOMPARE(writeRtf(back.get()), rtf);
}

// The place a merged cell covers in a later row ends with the formats then
// current, which are not the merged cell's: an empty merged cell became
// italic from its italic neighbour, and the next save wrote it so.
void tst_RtfTables::coveredCellsLeaveTheMergedCellAlone()
{
    // The \i of the second cell is still in force when the covered position of the second row
    // reaches its \cell, because \pard resets the paragraph and not the characters. Ending that
    // position must not hand the italic on to the merged cell above.
    const auto document = readRtf("{\\rtf1 \\trowd\\clvmgf\\cellx2000\\cellx4000\\pard\\intbl\\plain \\cell"
                                  "\\pard\\intbl\\plain \\i\\cell\\row"
                                  "\\trowd\\clvmrg\\cellx2000\\cellx4000\\pard\\intbl\\cell"
                                  "\\pard\\intbl\\plain text\\cell\\lastrow\\row}");
    QTextTable *table = firstTable(document.get());
    QVERIFY(table);
    // Without the span the next check would look at an ordinary cell and prove nothing.
    QCOMPARE(table->cellAt(0, 0).rowSpan(), 2);
    // Both cells of the first row are empty, so their font is found in the character format of the
    // block. The second one has to keep its italic, which shows that formats of empty cells are
    // still read.
    QVERIFY(!table->cellAt(0, 0).firstCursorPosition().blockCharFormat().fontItalic());
    QVERIFY(table->cellAt(0, 1).firstCursorPosition().blockCharFormat().fontItalic());

    const QByteArray once = writeRtf(document.get());
    QCOMPARE(writeRtf(readRtf(once).get()), once);
}

void tst_RtfTables::pictureStaysInItsCell()
{
    QTextDocument original;
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The image is kept in the document under a name and the image format refers to it by that
    // name, so the two must match.
    original.addResource(QTextDocument::ImageResource, QUrl("green"), image);
    QTextImageFormat picture;
    picture.setName("green");
    QTextCursor cursor(&original);
    cursor.insertText("before");
    QTextTable *table = insertTable(cursor, 1, 2, {"a", "b"});
    QTextCursor cell = table->cellAt(0, 1).lastCursorPosition();
    cell.insertImage(picture);
    QTextCursor nested = table->cellAt(0, 0).lastCursorPosition();
    // Inserted at the start of the nested cell, before its n, whereas the other picture goes after
    // the b. So the case covers both sides of a text and both depths.
    insertTable(nested, 1, 1, {"n"})->cellAt(0, 0).firstCursorPosition().insertImage(picture);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("after");
    // U+FFFC is the character that stands for a picture in a document's text. It makes the place
    // of each picture visible to describeTable.
    const QString expected = QString::fromUtf8("a¶[\uFFFCn]¶|b\uFFFC");
    QCOMPARE(describeTable(firstTable(&original)), expected);

    const QByteArray rtf = writeRtf(&original);
    const auto back = readRtf(rtf);
    QCOMPARE(describeTable(firstTable(back.get())), expected);
    QCOMPARE(back->toPlainText(), original.toPlainText());
    // The pictures are the document's own, as they were.
    for (QTextBlock block = back->begin(); block.isValid(); block = block.next()) {
        // A picture is a fragment whose character format is an image format; its name leads to the
        // image among the resources of the document that was read.
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat()) {
                const QImage read =
                    back->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()))
                        .value<QImage>();
                QCOMPARE(read.size(), image.size());
                // The image has one colour throughout, so a single pixel inside its 8 by 6 is
                // enough, and it must come back exactly.
                QCOMPARE(read.pixel(3, 3), image.pixel(3, 3));
            }
        }
    }
    QCOMPARE(writeRtf(back.get()), rtf);
}

namespace {

// Tables as text for comparing with another program's reading: rows apart
// by " / ", cells by "|", a merged cell with "{rows x columns}", a nested
// table in brackets, the paragraphs of a cell joined by blanks.
QString comparableTable(QTextTable *table);

// The blanks around each part keep neighbouring paragraphs apart, and simplified() then reduces
// runs of them. "outer", a nested table and an empty paragraph give "outer [x|y]", so empty
// paragraphs leave no trace, which suits a comparison across programs.
QString comparableCell(const QTextTableCell &cell)
{
    QString text;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (auto *nested = qobject_cast<QTextTable *>(it.currentFrame()))
            text += " [" + comparableTable(nested) + "] ";
        else if (it.currentBlock().isValid())
            text += ' ' + it.currentBlock().text() + ' ';
    }
    return text.simplified();
}

// Walks the grid as describeTable does, but expects a table and not a null pointer, and uses
// comparableCell for the text.
QString comparableTable(QTextTable *table)
{
    QStringList rows;
    for (int r = 0; r < table->rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // Positions covered by a merged cell are left out, as an HTML page has no tag for them
            // either.
            if (cell.row() != r || cell.column() != c)
                continue;
            QString text = comparableCell(cell);
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                text += QStringLiteral("{%1x%2}").arg(cell.rowSpan()).arg(cell.columnSpan());
            cells << text;
        }
        rows << cells.join('|');
    }
    return rows.join(" / ");
}

// The same of the tables of an HTML page, nested ones inside their cells.
QStringList htmlTables(const QString &page)
{
    // A span that the page does not state is 1.
    struct Cell
    {
        QString text;
        int rows = 1;
        int columns = 1;
    };
    using Table = QList<QList<Cell>>;
    // The tables not yet closed, the innermost last. A nested table is therefore complete before
    // the cell around it goes on.
    QList<Table> open;
    QStringList tables;
    // Finds a number after the name, with or without quotes and in either case: colspan="2" and
    // COLSPAN=2 both give 2. A tag without it gives 1.
    const auto span = [](const QString &attributes, const char *name) {
        const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(name) + R"(\s*=\s*"?(\d+))",
                                                             QRegularExpression::CaseInsensitiveOption)
                                              .match(attributes);
        return m.hasMatch() ? m.captured(1).toInt() : 1;
    };
    // Points at the cell that text belongs to now, the last cell of the last row of the innermost
    // open table, or is null outside the cells. The pointer is used at once and not kept, because
    // the next row, cell or table may move the lists it points into.
    const auto cellText = [&open]() -> QString * {
        if (open.isEmpty() || open.last().isEmpty() || open.last().last().isEmpty())
            return nullptr;
        return &open.last().last().last().text;
    };
    // Group 1 is the slash of a closing tag, 2 the tag's name, 3 its attributes and 4 text between
    // tags. Tags of other kinds match the middle part without a group, so they reach no branch
    // below and are dropped while their text stays.
    QRegularExpressionMatchIterator it =
        QRegularExpression(R"(<(/?)(table|tr|td|th|p|br)\b([^>]*)>|<[^>]*>|([^<]+))",
                           QRegularExpression::CaseInsensitiveOption)
            .globalMatch(page);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString tag = m.captured(2).toLower();
        const bool closing = !m.captured(1).isEmpty();
        if (!m.captured(4).isEmpty()) {
            // Passing the piece through an HTML fragment turns entities into their characters;
            // text outside a cell is ignored.
            if (QString *text = cellText())
                *text += QTextDocumentFragment::fromHtml(m.captured(4)).toPlainText();
        } else if (tag == "table" && !closing) {
            open.append(Table());
        } else if (tag == "table" && !open.isEmpty()) {
            QStringList rows;
            // takeLast removes the table from the open ones before its text is placed. From then
            // on cellText means the cell around it, or null if this was an outermost table, which
            // is how the branch below tells nested tables from results.
            for (const QList<Cell> &row : open.takeLast()) {
                QStringList cells;
                for (const Cell &cell : row) {
                    QString text = cell.text.simplified();
                    if (cell.rows > 1 || cell.columns > 1)
                        text += QStringLiteral("{%1x%2}").arg(cell.rows).arg(cell.columns);
                    cells << text;
                }
                rows << cells.join('|');
            }
            if (QString *text = cellText())
                *text += " [" + rows.join(" / ") + "] ";
            else
                tables << rows.join(" / ");
        } else if (tag == "tr" && !closing && !open.isEmpty()) {
            // A row or cell tag with no table or row open to take it is ignored.
            open.last().append(QList<Cell>());
        } else if ((tag == "td" || tag == "th") && !closing && !open.isEmpty() && !open.last().isEmpty()) {
            open.last().last().append(
                Cell{QString(), span(m.captured(3), "rowspan"), span(m.captured(3), "colspan")});
        } else if (tag == "p" || tag == "br") {
            // Opening and closing tags alike add a blank, so that paragraphs do not run together;
            // simplified() removes the surplus at the end.
            if (QString *text = cellText())
                *text += ' ';
        }
    }
    return tables;
}

} // namespace

// LibreOffice reads the tables we write with the cells we read: nested
// tables, cells merged across and down, and tables between list items.
void tst_RtfTables::otherProgramsReadOurTables()
{
    // The program is looked up in the path, and the case is skipped, not failed, on a machine that
    // lacks it.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("soffice (LibreOffice) is not installed: cannot check that it reads our tables");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // By the file's name without its ending, which is also the name of the HTML file looked for
    // later.
    QMap<QString, QStringList> expected;
    QStringList files;
    // Notes the tables of a document as we see them in memory, then writes it for the other
    // program. The QVERIFYs here leave the lambda alone: they record a failure, and the case goes
    // on with the next document.
    const auto save = [&](QTextDocument *document, const QString &name) {
        QStringList tables;
        for (QTextTable *table : tablesIn(document->rootFrame()))
            tables << comparableTable(table);
        QVERIFY2(!tables.isEmpty(), qPrintable(name));
        expected.insert(name, tables);
        QFile rtf(dir.filePath(name + QStringLiteral(".rtf")));
        QVERIFY(rtf.open(QIODevice::WriteOnly));
        RTFDocumentWriter writer(&rtf);
        QVERIFY(writer.write(document));
        // Closed before the other program starts, so that all bytes are on the disk.
        rtf.close();
        files << rtf.fileName();
    };

    const QDir data(QStringLiteral(FOLIANTER_TEST_DATA "/tables"));
    // Each fixture is read and written anew by our writer, so what is converted is our output and
    // not the fixture. A file added to the folder is included without further work.
    for (const QString &file : data.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
        QFile rtf(data.filePath(file));
        QTextDocument document;
        RTFDocumentReader reader(&rtf);
        QVERIFY(reader.read(&document));
        save(&document, QFileInfo(file).completeBaseName());
    }
    {
        // A table made in the editor.
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText("before");
        QTextTable *table = insertTable(cursor, 3, 3, {"a1", "", "c1", "", "", "c2", "a3", "b3", "c3"});
        // Covers positions 0, 1, 3 and 4, whose texts other than the first are empty, and gives
        // "a1{2x2}|c1 / c2 / a3|b3|c3".
        table->mergeCells(0, 0, 2, 2);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText("after");
        save(&document, QStringLiteral("editor"));
    }

    // One run for all files: starting LibreOffice takes seconds.
    QProcess process;
    // Joins the error output to the normal one, so that the message of a failed run below shows
    // both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // A profile of its own inside the temporary folder keeps the run apart from a LibreOffice that
    // is already open and from the user's settings; it is removed with the folder. The options
    // come first and the files to convert are appended last.
    process.start(soffice, QStringList{QStringLiteral("-env:UserInstallation=file://") +
                                           dir.filePath(QStringLiteral("profile")),
                                       QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                                       QStringLiteral("html"), QStringLiteral("--outdir"), dir.path()}
                               << files);
    QVERIFY(process.waitForStarted());
    // The limit is in milliseconds, five minutes, in place of Qt's 30 seconds, which a first start
    // with a new profile and several files could exceed.
    QVERIFY2(process.waitForFinished(300000), "soffice did not finish");
    // A crash can leave an exit code of 0, so the kind of exit is tested as well.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             process.readAll().constData());

    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it) {
        QFile html(dir.filePath(it.key() + QStringLiteral(".html")));
        // Opening also shows a file that the program left out without reporting an error.
        QVERIFY2(html.open(QIODevice::ReadOnly), qPrintable(it.key()));
        const QStringList read = htmlTables(QString::fromUtf8(html.readAll()));
        // Compares the number of tables, their order and their text at once. The message sets both
        // readings under each other, one table to a line, since a bare "not equal" would not show
        // which cell differs.
        QVERIFY2(read == it.value(),
                 qPrintable(it.key() + ":\n  LibreOffice: " + read.join("\n               ") +
                            "\n  expected:    " + it.value().join("\n               ")));
    }
}

// Makes the main function with the application object that documents and fonts need. The moc
// output is included after it because the class with Q_OBJECT is declared in a source file and not
// in a header.
QTEST_MAIN(tst_RtfTables)
#include "tst_rtftables.moc"
