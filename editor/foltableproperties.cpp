/*
 * Shows the table cell it was last given and turns what the user does in the controls into changes
 * of that table. setTable stores the table with a row and a column, and the slots work on that
 * position. Slots that change the table's shape or its border width end in showTable, which
 * refills the controls with signals blocked, so that showing a value does not count as an edit.
 * When rows or columns come or go, the stored position is adjusted to stay inside the table.
 * Merging is left to whoever listens to mergeCells.
 */
#include "foltableproperties.h"

#include "ui_foltableproperties.h"

#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLength>
#include <QTextTable>

#include <cmath>

namespace {

constexpr int MostRowsOrColumns = 20;
constexpr int WidestBorder = 20;

// A row or column count the user may choose: 1 to 20, or, for a table that
// already has more, down from what it has.
int boundedCount(int count, int current)
{
    // The lower bound of 1 matters because Qt removes the whole table once its last row or column
    // goes.
    return qBound(1, count, qMax(MostRowsOrColumns, current));
}

// Removes count rows (or columns) from a table of size lines: those from the
// current one on first, then those before it, so that as many go as asked.
template <typename Remove> void removeAround(int current, int size, int count, Remove remove)
{
    const int at = qBound(0, current, size - 1);
    const int fromCurrent = qMin(count, size - at);
    if (fromCurrent > 0)
        remove(at, fromCurrent);
    const int before = count - fromCurrent;
    // These lines come before the ones already removed, so their numbers still hold. The start
    // equals size - count, which is at least 1 because the callers leave one line or more.
    if (before > 0)
        remove(at - before, before);
}

bool isFill(const QBrush &brush)
{
    // A fully transparent colour counts as no fill, whatever the brush's style.
    return brush.style() != Qt::NoBrush && brush.color().alpha() != 0;
}

} // namespace

FOLTableProperties::FOLTableProperties(QWidget *parent)
    : QWidget(parent, Qt::Tool), m_ui(new Ui::FOLTableProperties)
{
    m_ui->setupUi(this);
    // A typed number acts once it is complete, not digit by digit: typing
    // "12" must not first cut the table down to one row.
    m_ui->rowCount->setKeyboardTracking(false);
    m_ui->columnCount->setKeyboardTracking(false);
    m_ui->borderWidth->setKeyboardTracking(false);

    connect(m_ui->rowCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &FOLTableProperties::setRowCount);
    connect(m_ui->columnCount, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &FOLTableProperties::setColumnCount);
    connect(m_ui->borderWidth, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &FOLTableProperties::setBorderWidth);
    connect(m_ui->borderColor, &FOLColorButton::colorSelected, this, &FOLTableProperties::setBorderColor);
    connect(m_ui->backgroundColor, &FOLColorButton::colorSelected, this, &FOLTableProperties::setCellColor);
    // The signal activated comes only from the user's choice, whereas a spin box raises
    // valueChanged for setValue as well, which is why showTable blocks it.
    connect(m_ui->backgroundCombo, QOverload<int>::of(&QComboBox::activated), this,
            &FOLTableProperties::setCellBackground);
    connect(m_ui->splitButton, &QPushButton::clicked, this, &FOLTableProperties::splitCell);
    connect(m_ui->nestButton, &QPushButton::clicked, this, &FOLTableProperties::nestTable);
    // The panel knows one cell and not the editor's selection, so the request is passed on as a
    // signal.
    connect(m_ui->mergeButton, &QPushButton::clicked, this, &FOLTableProperties::mergeCells);
    setEnabled(false);
}

FOLTableProperties::~FOLTableProperties() = default;

void FOLTableProperties::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

void FOLTableProperties::setTable(const QTextTable *table, int row, int column)
{
    // Otherwise the end of a table no longer shown would make the panel forget the present one.
    if (m_table)
        disconnect(m_table, &QObject::destroyed, this, &FOLTableProperties::forgetTable);
    m_table = const_cast<QTextTable *>(table);
    m_row = row;
    m_column = column;
    if (m_table)
        connect(m_table, &QObject::destroyed, this, &FOLTableProperties::forgetTable);
    showTable();
}

void FOLTableProperties::forgetTable()
{
    m_table = nullptr;
    m_row = -1;
    m_column = -1;
    setEnabled(false);
}

QTextTableCell FOLTableProperties::currentCell() const
{
    // A position outside the table, such as -1, gives an invalid cell, which the callers test for.
    return m_table ? m_table->cellAt(m_row, m_column) : QTextTableCell();
}

void FOLTableProperties::showTable()
{
    if (!m_table) {
        setEnabled(false);
        return;
    }
    const QTextTableCell cell = currentCell();
    setEnabled(cell.isValid());

    // Only what the user does acts on the table: the controls are filled
    // with their signals blocked, and their ranges widened to show a table
    // larger than they allow to make.
    const QSignalBlocker rows(m_ui->rowCount);
    const QSignalBlocker columns(m_ui->columnCount);
    const QSignalBlocker border(m_ui->borderWidth);
    const QSignalBlocker combo(m_ui->backgroundCombo);
    // The maximum goes first because setValue clamps to it: under a limit of 20, a table of 25
    // columns would show as 20.
    m_ui->columnCount->setMaximum(qMax(MostRowsOrColumns, m_table->columns()));
    m_ui->columnCount->setValue(m_table->columns());
    m_ui->rowCount->setMaximum(qMax(MostRowsOrColumns, m_table->rows()));
    m_ui->rowCount->setValue(m_table->rows());

    const QTextTableFormat format = m_table->format();
    const int width = int(format.border());
    m_ui->borderWidth->setMaximum(qMax(WidestBorder, width));
    m_ui->borderWidth->setValue(width);
    m_ui->borderColor->setColor(format.borderBrush().color());

    const QBrush background = cell.isValid() ? cell.format().background() : QBrush();
    if (isFill(background)) {
        m_ui->backgroundCombo->setCurrentIndex(1);
        m_ui->backgroundColor->setColor(background.color());
    } else {
        // The colour button keeps its colour, which setCellBackground uses if a fill is chosen
        // later.
        m_ui->backgroundCombo->setCurrentIndex(0);
    }
    m_ui->splitButton->setEnabled(cell.isValid() && (cell.rowSpan() > 1 || cell.columnSpan() > 1));
}

void FOLTableProperties::setRowCount(int count)
{
    if (!m_table)
        return;
    const int rows = m_table->rows();
    count = boundedCount(count, rows);
    if (count != rows) {
        QTextCursor edit(m_table->document());
        // Shrinking may take two removals; the edit block makes them one undo step.
        edit.beginEditBlock();
        if (count > rows) {
            // New rows go in above the current one. With row 2 of 4 shown and 6 asked for, two
            // rows are inserted at 2 and the cell shown is then in row 4.
            const int at = qBound(0, m_row, rows);
            m_table->insertRows(at, count - rows);
            // The cell shown moved down with its row.
            m_row = at + count - rows;
        } else {
            removeAround(m_row, rows, rows - count, [this](int at, int n) { m_table->removeRows(at, n); });
            // Going from 5 rows to 2 with row 3 shown moves the position to row 1, the last one
            // left.
            m_row = qMin(m_row, count - 1);
        }
        edit.endEditBlock();
    }
    // Runs even if nothing changed, so that a number cut to its bounds is replaced by the table's
    // real count.
    showTable();
}

void FOLTableProperties::setColumnCount(int count)
{
    if (!m_table)
        return;
    QTextTableFormat format = m_table->format();
    const int columns = m_table->columns();
    count = boundedCount(count, columns);
    if (count != columns) {
        QTextCursor edit(m_table->document());
        edit.beginEditBlock();
        if (count > columns) {
            const int at = qBound(0, m_column, columns);
            m_table->insertColumns(at, count - columns);
            m_column = at + count - columns;
        } else {
            removeAround(m_column, columns, columns - count,
                         [this](int at, int n) { m_table->removeColumns(at, n); });
            m_column = qMin(m_column, count - 1);
        }
        // The list needs one entry for each column. All get an equal share, 25 percent each for 4
        // columns, and earlier widths are lost.
        format.setColumnWidthConstraints(
            QVector<QTextLength>(count, QTextLength(QTextLength::PercentageLength, 100.0 / count)));
        m_table->setFormat(format);
        edit.endEditBlock();
    }
    showTable();
}

void FOLTableProperties::setBorderWidth(int width)
{
    if (!m_table)
        return;
    QTextTableFormat format = m_table->format();
    // A border already wider than the usual limit may keep its width, as with the counts above.
    width = qBound(0, width, qMax(WidestBorder, int(format.border())));
    // Qt draws a border around each cell; without spacing no gap is left between neighbours.
    format.setCellSpacing(0);
    format.setBorder(width);
    format.setBorderStyle(width != 0 ? QTextFrameFormat::BorderStyle_Solid
                                     : QTextFrameFormat::BorderStyle_None);
    m_table->setFormat(format);
    showTable();
}

void FOLTableProperties::setBorderColor(const QColor &color)
{
    if (!m_table)
        return;
    // The format is a copy: changing it does nothing until it is set back, and starting from the
    // table's own keeps its other properties.
    QTextTableFormat format = m_table->format();
    format.setBorderBrush(QBrush(color));
    m_table->setFormat(format);
}

void FOLTableProperties::setCellBrush(const QBrush &brush)
{
    QTextTableCell cell = currentCell();
    if (!cell.isValid())
        return;
    QTextCharFormat format = cell.format();
    format.setBackground(brush);
    cell.setFormat(format);
}

void FOLTableProperties::setCellBackground(int index)
{
    if (!m_table)
        return;
    // A default brush has the style NoBrush, so isFill reads the cell back as having no fill.
    setCellBrush(index == 1 ? QBrush(m_ui->backgroundColor->color()) : QBrush());
}

void FOLTableProperties::setCellColor(const QColor &color)
{
    // While the combo box stands on no fill, picking a colour leaves the cell as it is.
    if (!m_table || m_ui->backgroundCombo->currentIndex() != 1)
        return;
    setCellBrush(QBrush(color));
}

void FOLTableProperties::splitCell()
{
    const QTextTableCell cell = currentCell();
    if (!cell.isValid() || (cell.rowSpan() <= 1 && cell.columnSpan() <= 1))
        return;
    // The cell reports its top-left corner, while the stored position may lie elsewhere in the
    // merged area. The 1 by 1 is the span left to that corner cell, so a cell spanning 2 rows and
    // 3 columns becomes six cells again.
    m_table->splitCell(cell.row(), cell.column(), 1, 1);
    showTable();
}

void FOLTableProperties::nestTable()
{
    const QTextTableCell cell = currentCell();
    if (!cell.isValid())
        return;
    QTextTableFormat format;
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellSpacing(0);
    format.setColumnWidthConstraints({QTextLength(QTextLength::PercentageLength, 100)});
    // The nested table goes in at the start of the cell, ahead of any text there, and its single
    // column takes the full width available.
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.insertTable(1, 1, format);
}
