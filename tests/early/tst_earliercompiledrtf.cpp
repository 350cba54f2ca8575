// The earlier build's compiled RTF, as another program lays it out: tables
// stand with their text, and so does the paragraph before each.
#include "../compile/compileproject.h"
#include "../compile/officepdf.h"
#include "../compile/pdfwords.h"

#include "earlierbuild.h"
#include "folcompileengine.h"
#include "folcompileoptions.h"
#include "folformatcombobox.h"
#include "folmessagebox.h"
#include "rtfdialect.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextTable>

#include <memory>

namespace {

// A table of one row per entry of cells, its cells' texts as given, written
// where the cursor stands; the cursor then stands after it.
void insertTable(QTextCursor &cursor, const QStringList &cells, int columns,
                 const QVector<QTextLength> &widths = {})
{
    QTextTableFormat format;
    format.setBorder(1);
    if (!widths.isEmpty())
        format.setColumnWidthConstraints(widths);
    QTextTable *table = cursor.insertTable(int(cells.size()) / columns, columns, format);
    for (int i = 0; i < cells.size(); ++i)
        table->cellAt(i / columns, i % columns).firstCursorPosition().insertText(cells.at(i));
    cursor.movePosition(QTextCursor::End);
}

// Each compiled text: its paragraphs and table, and the words as they must
// follow one another down the page, those of one row side by side.
struct Text
{
    const char *title;
    QVector<QTextLength> widths;
    const char *before; // the paragraph before the table, if any
    QStringList cells;
    int columns;
    const char *after; // the paragraph after it
};

const QList<Text> &texts()
{
    static const QList<Text> list = {
        {"Without widths", {}, "Beforeplain", {"PlainA1", "PlainB1", "PlainA2", "PlainB2"}, 2, "Afterplain"},
        {"Fixed widths",
         {QTextLength(QTextLength::FixedLength, 150), QTextLength(QTextLength::FixedLength, 100),
          QTextLength(QTextLength::FixedLength, 120)},
         "Beforefixed",
         {"FixedA", "FixedB", "FixedC"},
         3,
         "Afterfixed"},
        {"Shares",
         {QTextLength(QTextLength::PercentageLength, 30), QTextLength(QTextLength::PercentageLength, 70)},
         "Beforeshare",
         {"ShareA", "ShareB"},
         2,
         "Aftershare"},
        {"Mixed",
         {QTextLength(QTextLength::FixedLength, 200), QTextLength()},
         "Beforemixed",
         {"MixedA", "MixedB"},
         2,
         "Aftermixed"},
        {"Table first", {}, nullptr, {"FirstA", "FirstB"}, 2, "Afterfirst"},
    };
    return list;
}

} // namespace

class tst_EarlierCompiledRtf : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void anotherProgramShowsTablesAndTheParagraphBefore();

private:
    QTemporaryDir m_folder;
};

void tst_EarlierCompiledRtf::initTestCase()
{
    // The earlier build keeps its script elements in the working folder.
    QVERIFY(m_folder.isValid());
    QVERIFY(QDir::setCurrent(m_folder.path()));
    installEarlierBuild();
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::No; });
}

void tst_EarlierCompiledRtf::cleanupTestCase()
{
    RTFDialect::install(nullptr);
}

void tst_EarlierCompiledRtf::anotherProgramShowsTablesAndTheParagraphBefore()
{
    if (!hasOfficeTools())
        QSKIP(
            "soffice (LibreOffice) or pdftotext is not installed: the check with another program cannot run");

    // Each text is stored as the earlier build stores it and compiled from there.
    CompileProject project;
    int ID = 10;
    for (const Text &text : texts()) {
        project.add(ID++, 0, BinderItemType::Text, QString::fromLatin1(text.title),
                    [&text](QTextDocument *d) {
                        QTextCursor cursor(d);
                        if (text.before)
                            cursor.insertText(QString::fromLatin1(text.before) + QStringLiteral(" words"));
                        insertTable(cursor, text.cells, text.columns, text.widths);
                        cursor.insertText(QString::fromLatin1(text.after));
                    });
    }
    project.open();
    FOLCompileEngine engine(project.model.get(), FOLCompileOptions());
    const std::unique_ptr<QTextDocument> compiled(
        engine.compile(nullptr, project.draftItems(), FOLCompileOptions().conversionFlags()));
    QVERIFY(compiled);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FOLFormatComboBox combo;
    QVERIFY(combo.writeDocumentAs(compiled.get(), dir.filePath(QStringLiteral("Manuscript.rtf")), nullptr,
                                  FOLFormatComboBox::RichText));

    QString failure;
    const QString pdf = officePdf(dir.filePath(QStringLiteral("Manuscript.rtf")), dir.path(), &failure);
    QVERIFY2(!pdf.isEmpty(), qPrintable(failure));
    const QList<PdfWord> words = pdfWords(pdf);
    const auto find = [&words](const QString &text) {
        const PdfWord word = pdfWord(words, text);
        if (word.box.isEmpty())
            qWarning("%s is not in the PDF", qPrintable(text));
        return word;
    };
    // Down the page: pages first, then the top of each line.
    const auto below = [](const PdfWord &lower, const PdfWord &upper) {
        return lower.page > upper.page || (lower.page == upper.page && lower.box.top() >= upper.box.bottom());
    };
    for (const Text &text : texts()) {
        PdfWord above;
        if (text.before) {
            above = find(QString::fromLatin1(text.before));
            QVERIFY2(!above.box.isEmpty(), text.before);
        }
        PdfWord rowStart;
        for (int i = 0; i < text.cells.size(); ++i) {
            // Whole: a column too narrow for it breaks the word apart.
            const PdfWord cell = find(text.cells.at(i));
            QVERIFY2(!cell.box.isEmpty(), qPrintable(text.cells.at(i)));
            if (i % text.columns == 0) {
                if (!above.box.isEmpty())
                    QVERIFY2(below(cell, above), qPrintable(text.cells.at(i)));
                rowStart = cell;
            } else {
                // Beside the cell before it in the row.
                const PdfWord left = find(text.cells.at(i - 1));
                QVERIFY2(cell.page == rowStart.page && qAbs(cell.box.top() - rowStart.box.top()) < 1 &&
                             cell.box.left() >= left.box.right(),
                         qPrintable(text.cells.at(i)));
            }
            if (i % text.columns == text.columns - 1)
                above = rowStart;
        }
        const PdfWord after = find(QString::fromLatin1(text.after));
        QVERIFY2(!after.box.isEmpty(), text.after);
        QVERIFY2(below(after, above), text.after);
    }
}

QTEST_MAIN(tst_EarlierCompiledRtf)
#include "tst_earliercompiledrtf.moc"
