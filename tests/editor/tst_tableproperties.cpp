// The table properties panel and its colour buttons: what showing a table
// leaves alone, what each control does to the table, that each change is one
// undo step, and what a save and reopen as RTF keeps of it.
#include "folcolorbutton.h"
#include "folcolordialog.h"
#include "foltableproperties.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "rtfreopen.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <QTextTable>

#include <memory>

// Each test builds a Fixture, points the panel at one cell with setTable, works the controls by
// their object names and then reads the table, the undo stack or a copy reopened from RTF. The
// undo stack is the main gauge: it starts empty, so an available undo means something was written,
// and a single undo has to restore the former state.
class tst_TableProperties : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void showingATableChangesNothing_data();
    void showingATableChangesNothing();
    void rowCount_data();
    void rowCount();
    void typedCountActsOnce();
    void columnCount();
    void border_data();
    void border();
    void cellBackground();
    void mergeAndSplit();
    void nestTable();
    void deletedTableIsForgotten();
    void colorButton();

private:
    // A document holding a table whose first column names its rows ("r0",
    // "r1", ...) and whose first row names its columns ("c0", "c1", ...).
    struct Fixture
    {
        // The order of the members matters: the document owns the table, and the panel, declared
        // last, is destroyed first, while the table it shows still exists.
        FOLTextDocument document;
        QTextTable *table = nullptr;
        FOLTableProperties panel;

        explicit Fixture(int rows = 4, int columns = 3, const QTextTableFormat &format = defaultFormat())
        {
            QTextCursor cursor(&document);
            cursor.insertText(QStringLiteral("Before"));
            table = cursor.insertTable(rows, columns, format);
            for (int r = 0; r < rows; ++r)
                table->cellAt(r, 0).firstCursorPosition().insertText(QStringLiteral("r%1").arg(r));
            // Starts at 1 because cell (0, 0) already holds "r0". The column names of a table of
            // three columns therefore read "r0", "c1", "c2".
            for (int c = 1; c < columns; ++c)
                table->cellAt(0, c).firstCursorPosition().insertText(QStringLiteral("c%1").arg(c));
            // Building the table recorded undo steps of its own; left in place, they would make
            // isUndoAvailable true before the panel did anything.
            document.clearUndoRedoStacks();
        }
        static QTextTableFormat defaultFormat()
        {
            QTextTableFormat format;
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorder(1);
            format.setCellSpacing(0);
            return format;
        }
        template <typename T> T *control(const char *name)
        {
            // Null if no child has both this name and this type. The callers use the result
            // unchecked, so the names in the tests must match the object names in the panel.
            return panel.findChild<T *>(QLatin1String(name));
        }
        QSpinBox *spin(const char *name) { return control<QSpinBox>(name); }
        // The names in the first column, top to bottom.
        QStringList rowNames() const
        {
            QStringList names;
            for (int r = 0; r < table->rows(); ++r)
                names << cellText(table, r, 0);
            return names;
        }
        QStringList columnNames() const
        {
            QStringList names;
            for (int c = 0; c < table->columns(); ++c)
                names << cellText(table, 0, c);
            return names;
        }
        // Types a value into a spin box and confirms it, as a writer does.
        void type(QSpinBox *box, int value)
        {
            // The old value is selected so that the digits replace it rather than join it. Key
            // input relies on focus, so the panel has to be shown before this is called.
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QString::number(value));
            QTest::keyClick(box, Qt::Key_Return);
        }
    };

    static QString cellText(const QTextTable *table, int row, int column)
    {
        const QTextTableCell cell = table->cellAt(row, column);
        QTextCursor cursor = cell.firstCursorPosition();
        // Spans the cell's contents from its first to its last position. In an empty cell both are
        // the same, and the text comes back empty.
        cursor.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
        return cursor.selectedText();
    }
    static QTextTable *firstTable(QTextDocument *document)
    {
        // Looks only at the direct children of the root frame, so a table nested in a cell is not
        // found here; it has to be reached through the outer table. Null when the document has no
        // table.
        for (QTextFrame *frame : document->rootFrame()->childFrames()) {
            if (auto *table = qobject_cast<QTextTable *>(frame))
                return table;
        }
        return nullptr;
    }
    // Answers the colour dialog with this colour (invalid: cancelled).
    static void answerColor(const QColor &color, int *asked = nullptr)
    {
        // The answer checks the request too: with another title, or without the alpha option, it
        // acts as a cancelled dialog, and the caller's colour comparison then fails. The counter
        // is held by pointer and must live as long as the answer is installed.
        FOLColorDialog::setAnswer([color, asked](const QColor &, QWidget *, const QString &title,
                                                 auto options) {
            if (asked)
                ++*asked;
            if (title != QStringLiteral("Select Color") || !options.testFlag(QColorDialog::ShowAlphaChannel))
                return QColor();
            return color;
        });
    }
};

void tst_TableProperties::cleanup()
{
    // The answer is shared by the whole program and may point to a counter local to the test that
    // set it, so it must not outlast that test.
    FOLColorDialog::setAnswer(nullptr);
}

void tst_TableProperties::showingATableChangesNothing_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("border");
    QTest::addColumn<QBrush>("background");
    // The expected entry of the background combo: 0 for no fill, 1 for a colour fill.
    QTest::addColumn<int>("combo");

    QTest::newRow("a small table") << 4 << 3 << 1 << QBrush() << 0;
    // More rows than the twenty a writer can ask for; the spin box must show 30 all the same, not
    // cut the table down to its limit.
    QTest::newRow("thirty rows") << 30 << 2 << 1 << QBrush() << 0;
    QTest::newRow("twenty-five columns") << 2 << 25 << 1 << QBrush() << 0;
    QTest::newRow("a border of 30") << 2 << 2 << 30 << QBrush() << 0;
    QTest::newRow("a filled cell") << 2 << 2 << 1 << QBrush(Qt::yellow) << 1;
    // A brush is set here, but its alpha is 0, so the panel has to count the cell as not filled.
    QTest::newRow("a cell filled with nothing visible") << 2 << 2 << 1 << QBrush(QColor(255, 0, 0, 0)) << 0;
}

void tst_TableProperties::showingATableChangesNothing()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, border);
    QFETCH(QBrush, background);
    QFETCH(int, combo);

    QTextTableFormat format = Fixture::defaultFormat();
    format.setBorder(border);
    // Differs from the blue a colour button starts with, so the comparison below proves that the
    // colour was read from the table.
    format.setBorderBrush(QBrush(Qt::darkGreen));
    Fixture f(rows, columns, format);
    QTextTableCell cell = f.table->cellAt(1, 1);
    QTextCharFormat cellFormat = cell.format();
    cellFormat.setBackground(background);
    cell.setFormat(cellFormat);
    // Setting the cell's format was an undo step as well, and has to go before the panel is
    // watched.
    f.document.clearUndoRedoStacks();
    // The HTML holds both structure and formats, so comparing it later also catches a change that
    // leaves no undo step.
    const QString before = f.document.toHtml();

    f.panel.setTable(f.table, 1, 1);
    QVERIFY(f.panel.isEnabled());
    QCOMPARE(f.spin("rowCount")->value(), rows);
    QCOMPARE(f.spin("columnCount")->value(), columns);
    QCOMPARE(f.spin("borderWidth")->value(), border);
    QCOMPARE(f.control<FOLColorButton>("borderColor")->color(), QColor(Qt::darkGreen));
    QCOMPARE(f.control<QComboBox>("backgroundCombo")->currentIndex(), combo);
    if (combo == 1)
        QCOMPARE(f.control<FOLColorButton>("backgroundColor")->color(), background.color());
    QVERIFY(!f.control<QPushButton>("splitButton")->isEnabled());

    // Moving on to another table and back changes neither.
    Fixture other(2, 2);
    // Filling the controls for the other table changes the spin boxes from, say, 30 to 2. Taken
    // for an edit, that would remove rows from one of the tables.
    f.panel.setTable(other.table, 0, 0);
    QCOMPARE(f.spin("rowCount")->value(), 2);
    f.panel.setTable(f.table, 0, 1);
    QCOMPARE(f.document.toHtml(), before);
    QVERIFY(!f.document.isUndoAvailable());
    QVERIFY(!other.document.isUndoAvailable());

    // A large table can be made smaller one step at a time, never larger
    // than it is.
    if (rows > 20) {
        f.spin("rowCount")->stepDown();
        QCOMPARE(f.table->rows(), rows - 1);
        QCOMPARE(f.spin("rowCount")->value(), rows - 1);
        // After 30 went down to 29 the limit is 29, not 30, so this step up has no effect. Below
        // twenty-one rows the limit is twenty, which is why only larger tables are tried here.
        f.spin("rowCount")->stepUp();
        QCOMPARE(f.table->rows(), rows - 1);
        QCOMPARE(f.spin("rowCount")->value(), rows - 1);
    }
}

void tst_TableProperties::rowCount_data()
{
    QTest::addColumn<int>("rows");
    // The row of the cell shown in the panel, from which rows are added or removed.
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("two more go before the current row") << 2 << 1 << 4 << QStringList{"r0", "", "", "r1"};
    QTest::newRow("one fewer takes the current row") << 4 << 1 << 3 << QStringList{"r0", "r2", "r3"};
    // Going from 4 to 2 removes two rows starting at row 1: r1 and r2.
    QTest::newRow("two fewer take the current row and the next") << 4 << 1 << 2 << QStringList{"r0", "r3"};
    // Three rows have to go, but only r3 lies at or after the current row, so removal starts at
    // row 1 and takes r1, r2 and r3.
    QTest::newRow("at the last row the rows before it go too") << 4 << 3 << 1 << QStringList{"r0"};
    // Three of five rows go. Starting at row 3 would reach only r3 and r4, so the start moves back
    // to row 2 and r2 goes as well.
    QTest::newRow("near the end as many go as asked") << 5 << 3 << 2 << QStringList{"r0", "r1"};
    QTest::newRow("the same count changes nothing") << 3 << 0 << 3 << QStringList{"r0", "r1", "r2"};
    QStringList twenty{"", ""};
    for (int r = 0; r < 18; ++r)
        twenty << QStringLiteral("r%1").arg(r);
    // The 25 asked for is cut to 20, so only two rows are added to the 18, both before r0.
    QTest::newRow("at most twenty") << 18 << 0 << 25 << twenty;
}

void tst_TableProperties::rowCount()
{
    QFETCH(int, rows);
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(QStringList, names);

    Fixture f(rows, 2);
    const QStringList before = f.rowNames();
    f.panel.setTable(f.table, current, 0);
    f.spin("rowCount")->setValue(count);
    QCOMPARE(f.rowNames(), names);
    // The box must agree with the table even where the value asked for was cut, as with 25 and 20.
    QCOMPARE(f.spin("rowCount")->value(), f.table->rows());
    if (count == rows) {
        // Setting the value the box already shows must not leave an empty step on the undo stack.
        QVERIFY(!f.document.isUndoAvailable());
        return;
    }
    // One undo step brings every row back with its text.
    f.document.undo();
    QCOMPARE(f.rowNames(), before);
    // Nothing left to undo: the rows were added or removed in one step, not one step each.
    QVERIFY(!f.document.isUndoAvailable());
}

void tst_TableProperties::typedCountActsOnce()
{
    // Typing "12" never passes through a table of one row.
    Fixture f(4, 2);
    f.panel.show();
    // The typed keys need a window that is really on the screen, unlike setValue in the other
    // tests.
    QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
    f.panel.setTable(f.table, 0, 0);
    f.type(f.spin("rowCount"), 12);
    QCOMPARE(f.table->rows(), 12);
    // Eight empty rows stand before the current row 0, so the old names begin at index 8. Had the
    // "1" acted by itself, r1 to r3 would have been lost before the table grew again.
    QCOMPARE(f.rowNames().mid(8), (QStringList{"r0", "r1", "r2", "r3"}));
    f.document.undo();
    QCOMPARE(f.table->rows(), 4);
    QVERIFY(!f.document.isUndoAvailable());
}

void tst_TableProperties::columnCount()
{
    Fixture f(2, 3);
    f.panel.setTable(f.table, 1, 1);
    f.spin("columnCount")->setValue(4);
    // The new column goes in before the current one, column 1, and the widths are then shared out
    // evenly: 100 / 4 = 25 percent each.
    QCOMPARE(f.columnNames(), (QStringList{"r0", "", "c1", "c2"}));
    const QVector<QTextLength> quarters(4, QTextLength(QTextLength::PercentageLength, 25));
    QCOMPARE(f.table->format().columnWidthConstraints(), quarters);

    // Lowering takes the current column and those after it first.
    f.panel.setTable(f.table, 0, 3);
    // Two of four columns go, but only one lies at or after column 3, so the one before it goes
    // too: c1 and c2 are removed.
    f.spin("columnCount")->setValue(2);
    QCOMPARE(f.columnNames(), (QStringList{"r0", ""}));
    const QVector<QTextLength> halves(2, QTextLength(QTextLength::PercentageLength, 50));
    QCOMPARE(f.table->format().columnWidthConstraints(), halves);

    // Each change is one undo step.
    f.document.undo();
    QCOMPARE(f.columnNames(), (QStringList{"r0", "", "c1", "c2"}));
    QCOMPARE(f.table->format().columnWidthConstraints(), quarters);
    f.document.undo();
    QCOMPARE(f.columnNames(), (QStringList{"r0", "c1", "c2"}));
    // The fixture sets no widths, so the undo has to take the constraints away again along with
    // the added column.
    QVERIFY(f.table->format().columnWidthConstraints().isEmpty());

    // The same count again touches neither the columns nor their widths.
    f.document.clearUndoRedoStacks();
    f.panel.setTable(f.table, 0, 0);
    // Up to 4 and back to 3 leaves the table with its old count but with widths set, so the check
    // below has constraints that a needless rewrite could disturb.
    f.spin("columnCount")->setValue(4);
    f.spin("columnCount")->setValue(3);
    f.document.clearUndoRedoStacks();
    f.panel.setTable(f.table, 0, 0);
    QTextTableFormat format = f.table->format();
    f.spin("columnCount")->setValue(3);
    QVERIFY(!f.document.isUndoAvailable());
    QCOMPARE(f.table->format(), format);

    const auto copy = reopenedAsRtf(&f.document);
    QVERIFY(copy);
    // The table found belongs to the copy, which has to stay alive while it is read.
    QTextTable *read = firstTable(copy.get());
    QVERIFY(read);
    QCOMPARE(read->columns(), 3);
    QCOMPARE(read->rows(), 2);
}

void tst_TableProperties::border_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("style");
    QTest::newRow("none") << 0 << int(QTextFrameFormat::BorderStyle_None);
    QTest::newRow("three pixels") << 3 << int(QTextFrameFormat::BorderStyle_Solid);
}

void tst_TableProperties::border()
{
    QFETCH(int, width);
    QFETCH(int, style);

    QTextTableFormat format = Fixture::defaultFormat();
    // Starts with a spacing other than 0, so that the test sees the width control close the gaps
    // between the cells as well.
    format.setCellSpacing(4);
    Fixture f(2, 2, format);
    f.panel.setTable(f.table, 0, 0);
    f.spin("borderWidth")->setValue(width);
    QCOMPARE(f.table->format().border(), qreal(width));
    QCOMPARE(int(f.table->format().borderStyle()), style);
    QCOMPARE(f.table->format().cellSpacing(), 0.0);

    answerColor(QColor(200, 30, 40));
    QTest::mouseClick(f.control<FOLColorButton>("borderColor"), Qt::LeftButton);
    QCOMPARE(f.table->format().borderBrush().color(), QColor(200, 30, 40));
    QCOMPARE(f.control<FOLColorButton>("borderColor")->color(), QColor(200, 30, 40));

    const auto copy = reopenedAsRtf(&f.document);
    QVERIFY(copy);
    QTextTable *read = firstTable(copy.get());
    QVERIFY(read);
    QCOMPARE(read->format().border(), qreal(width));
    // A border of width 0 is not expected to bring its colour back from RTF, only its missing
    // style.
    if (width > 0)
        QCOMPARE(read->format().borderBrush().color(), QColor(200, 30, 40));
    else
        QCOMPARE(read->format().borderStyle(), QTextFrameFormat::BorderStyle_None);

    // The steps come back in reverse: first the colour, then the width together with the style and
    // the spacing, which form one step although three properties changed.
    f.document.undo();
    QCOMPARE(f.table->format().borderBrush(), format.borderBrush());
    f.document.undo();
    QCOMPARE(f.table->format().border(), 1.0);
    QCOMPARE(f.table->format().cellSpacing(), 4.0);
    QVERIFY(!f.document.isUndoAvailable());
}

void tst_TableProperties::cellBackground()
{
    Fixture f(2, 2);
    f.panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.panel));
    f.panel.setTable(f.table, 1, 1);
    auto *combo = f.control<QComboBox>("backgroundCombo");
    auto *button = f.control<FOLColorButton>("backgroundColor");
    QCOMPARE(combo->currentIndex(), 0);

    // A colour chosen while the combo says "None" waits for "Color Fill".
    answerColor(QColor(250, 240, 120));
    // The button keeps the chosen colour for later, but the cell stays as it was and nothing goes
    // on the undo stack.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(button->color(), QColor(250, 240, 120));
    QCOMPARE(f.table->cellAt(1, 1).format().background().style(), Qt::NoBrush);
    QVERIFY(!f.document.isUndoAvailable());

    combo->setFocus();
    // A key press takes the way a writer takes through the combo, which setCurrentIndex would
    // bypass.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(f.table->cellAt(1, 1).format().background().color(), QColor(250, 240, 120));
    // The neighbour in the same row shows that the fill went to the current cell alone.
    QCOMPARE(f.table->cellAt(1, 0).format().background().style(), Qt::NoBrush);

    // With the fill on, another colour goes straight to the cell.
    answerColor(QColor(180, 220, 250));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(f.table->cellAt(1, 1).format().background().color(), QColor(180, 220, 250));

    const auto copy = reopenedAsRtf(&f.document);
    QVERIFY(copy);
    QTextTable *read = firstTable(copy.get());
    QVERIFY(read);
    QCOMPARE(read->cellAt(1, 1).format().background().color(), QColor(180, 220, 250));
    QCOMPARE(read->cellAt(0, 0).format().background().style(), Qt::NoBrush);

    // "None" takes the fill away; the panel shows it as none afterwards.
    QTest::keyClick(combo, Qt::Key_Up);
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(f.table->cellAt(1, 1).format().background().style(), Qt::NoBrush);
    // Showing the table afresh makes the panel read the cell again, so the combo's entry now comes
    // from the document and not from the last key press.
    f.panel.setTable(f.table, 1, 1);
    QCOMPARE(combo->currentIndex(), 0);
    // Takes back only the removal of the fill, so the second colour returns, not the first.
    f.document.undo();
    QCOMPARE(f.table->cellAt(1, 1).format().background().color(), QColor(180, 220, 250));
}

void tst_TableProperties::mergeAndSplit()
{
    Fixture f(3, 3);
    FOLTextEdit edit;
    edit.setTextDocument(&f.document);
    // The panel only asks for a merge, because the selected cells are known to the editor; without
    // this connection the button would change nothing here.
    connect(&f.panel, &FOLTableProperties::mergeCells, &edit, &FOLTextEdit::mergeTableCells);

    // Two cells of the middle row selected, merged through the panel.
    QTextCursor cells = f.table->cellAt(1, 0).firstCursorPosition();
    // A selection that begins in one cell and ends in another covers whole cells, here the first
    // two of the middle row.
    cells.setPosition(f.table->cellAt(1, 1).firstPosition(), QTextCursor::KeepAnchor);
    edit.setTextCursor(cells);
    f.panel.setTable(f.table, 1, 0);
    QSignalSpy merge(&f.panel, &FOLTableProperties::mergeCells);
    QTest::mouseClick(f.control<QPushButton>("mergeButton"), Qt::LeftButton);
    QCOMPARE(merge.count(), 1);
    QCOMPARE(f.table->cellAt(1, 0).columnSpan(), 2);

    // Shown, a merged cell can be split again, also from its second column.
    f.panel.setTable(f.table, 1, 1);
    auto *split = f.control<QPushButton>("splitButton");
    QVERIFY(split->isEnabled());
    QTest::mouseClick(split, Qt::LeftButton);
    // No signal is connected for splitting: the panel does it on the table itself, then turns its
    // button off as the cell no longer spans anything.
    QCOMPARE(f.table->cellAt(1, 0).columnSpan(), 1);
    QCOMPARE(f.table->cellAt(1, 1).columnSpan(), 1);
    QVERIFY(!split->isEnabled());
    f.document.undo();
    QCOMPARE(f.table->cellAt(1, 0).columnSpan(), 2);

    const auto copy = reopenedAsRtf(&f.document);
    QVERIFY(copy);
    QCOMPARE(firstTable(copy.get())->cellAt(1, 0).columnSpan(), 2);
}

void tst_TableProperties::nestTable()
{
    Fixture f(2, 2);
    f.panel.setTable(f.table, 1, 1);
    QTest::mouseClick(f.control<QPushButton>("nestButton"), Qt::LeftButton);
    const QList<QTextFrame *> children = f.table->childFrames();
    QCOMPARE(children.size(), 1);
    auto *nested = qobject_cast<QTextTable *>(children.first());
    QVERIFY(nested);
    QCOMPARE(nested->rows(), 1);
    QCOMPARE(nested->columns(), 1);
    QCOMPARE(nested->format().borderStyle(), QTextFrameFormat::BorderStyle_Solid);
    QCOMPARE(nested->format().cellSpacing(), 0.0);
    QCOMPARE(nested->format().columnWidthConstraints(),
             QVector<QTextLength>{QTextLength(QTextLength::PercentageLength, 100)});
    const QTextTableCell cell = f.table->cellAt(1, 1);
    // Being a child frame only says that the new table lies somewhere in the outer one; the
    // positions prove that it is in cell (1, 1).
    QVERIFY(cell.firstPosition() <= nested->firstPosition() && nested->lastPosition() <= cell.lastPosition());
    nested->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("inner"));

    const auto copy = reopenedAsRtf(&f.document);
    QVERIFY(copy);
    QTextTable *read = firstTable(copy.get());
    QVERIFY(read);
    QCOMPARE(read->rows(), 2);
    // With no child frame, value(0) gives a null pointer, which the cast passes on, so the check
    // below fails cleanly instead of reading past the list.
    auto *readNested = qobject_cast<QTextTable *>(read->childFrames().value(0));
    QVERIFY(readNested);
    QCOMPARE(cellText(readNested, 0, 0), QStringLiteral("inner"));

    f.document.undo(); // the text
    f.document.undo(); // the table
    QVERIFY(f.table->childFrames().isEmpty());
}

void tst_TableProperties::deletedTableIsForgotten()
{
    auto f = std::make_unique<Fixture>(3, 2);
    f->panel.setTable(f->table, 1, 0);
    QVERIFY(f->panel.isEnabled());

    // The table's text removed from the document: the table object goes.
    QTextCursor cursor(&f->document);
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    // Waits through the event loop, as the table may be destroyed or the panel told of it after
    // the removal returns.
    QTRY_VERIFY(!f->panel.table());
    QVERIFY(!f->panel.isEnabled());
    // Setting a value from code still signals a change on a disabled control, so the panel's
    // handlers have to cope with having no table.
    f->spin("rowCount")->setValue(5);
    f->spin("borderWidth")->setValue(4);
    QTest::mouseClick(f->control<QPushButton>("nestButton"), Qt::LeftButton);

    // The whole document closed while a table of it is shown.
    FOLTableProperties panel;
    {
        // This panel is declared outside the block and so outlives the document and the table it
        // was shown, the reverse of the order within a Fixture.
        Fixture other(2, 2);
        panel.setTable(other.table, 0, 0);
        QVERIFY(panel.isEnabled());
    }
    QVERIFY(!panel.table());
    QVERIFY(!panel.isEnabled());
    panel.findChild<QSpinBox *>(QStringLiteral("columnCount"))->setValue(6);

    // A cell outside the table: the table's values, but nothing to edit.
    Fixture third(2, 2);
    // Row 5 and column 5 do not exist in a table of 2 by 2. The counts are filled in, but with no
    // current cell the panel stays disabled.
    panel.setTable(third.table, 5, 5);
    QVERIFY(!panel.isEnabled());
    QCOMPARE(panel.findChild<QSpinBox *>(QStringLiteral("rowCount"))->value(), 2);
    panel.setTable(nullptr, -1, -1);
    QVERIFY(!panel.isEnabled());
}

void tst_TableProperties::colorButton()
{
    FOLColorButton button;
    QCOMPARE(button.color(), QColor(Qt::blue));
    QVERIFY(!button.icon().isNull());
    QSignalSpy selected(&button, &FOLColorButton::colorSelected);

    int asked = 0;
    // An invalid colour is a cancelled dialog: the counter proves that the dialog was asked for,
    // while the button keeps its colour and sends no signal.
    answerColor(QColor(), &asked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(asked, 1);
    QCOMPARE(selected.count(), 0);
    QCOMPARE(button.color(), QColor(Qt::blue));

    // The alpha of 128 has to survive both in the signal and in the button, not just the red,
    // green and blue.
    answerColor(QColor(10, 20, 30, 128), &asked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(selected.count(), 1);
    QCOMPARE(selected.first().first().value<QColor>(), QColor(10, 20, 30, 128));
    QCOMPARE(button.color(), QColor(10, 20, 30, 128));

    // Set from outside: shown, not announced.
    const qint64 key = button.icon().cacheKey();
    button.setColor(Qt::red);
    // A new cache key means that the icon was made anew, so the button shows the red and does not
    // merely store it.
    QVERIFY(button.icon().cacheKey() != key);
    QCOMPARE(selected.count(), 1);
}

QTEST_MAIN(tst_TableProperties)
#include "tst_tableproperties.moc"
