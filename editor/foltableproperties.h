#ifndef FOLTABLEPROPERTIES_H
#define FOLTABLEPROPERTIES_H

#include <QPointer>
#include <QTextTable>
#include <QWidget>

#include <memory>

namespace Ui {
class FOLTableProperties;
}

// The small tool window that shows and edits the table at the editor's
// cursor: its rows and columns, merged and split cells, a nested table, the
// border's width and colour and the current cell's background. Showing a table
// never changes it; only what the user does in the panel does, each change one
// undo step of the table's document. The panel forgets a table that goes away.
class FOLTableProperties : public QWidget
{
    Q_OBJECT
public:
    explicit FOLTableProperties(QWidget *parent = nullptr);
    ~FOLTableProperties() override;

    // The table shown; null when none (or when it went away).
    QTextTable *table() const { return m_table; }
    int row() const { return m_row; }
    int column() const { return m_column; }

signals:
    // The user asked to merge the selected cells.
    void mergeCells();

public slots:
    // Shows the cell at row and column of the table; null for no table.
    void setTable(const QTextTable *table, int row, int column);

protected:
    void changeEvent(QEvent *event) override;

private slots:
    void setRowCount(int count);
    void setColumnCount(int count);
    void setBorderWidth(int width);
    void setBorderColor(const QColor &color);
    void setCellColor(const QColor &color);
    void setCellBackground(int index);
    void splitCell();
    void nestTable();
    void forgetTable();

private:
    // Fills the controls from the table without acting on it.
    void showTable();
    QTextTableCell currentCell() const;
    void setCellBrush(const QBrush &brush);

    std::unique_ptr<Ui::FOLTableProperties> m_ui;
    QPointer<QTextTable> m_table;
    int m_row = -1;
    int m_column = -1;
};

#endif // FOLTABLEPROPERTIES_H
