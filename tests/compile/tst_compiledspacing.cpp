// The space between paragraphs of a compiled manuscript: saved as RTF and
// laid out by another program, each paragraph stands as far below the one
// before it as in the PDF, whichever of the two asks for more space, in
// plain paragraphs, list items and table cells, and at the top of a page.
#include "folformatcombobox.h"
#include "folmessagebox.h"
#include "officepdf.h"
#include "pdfwords.h"

#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

namespace {

// Space above and below each paragraph of a run, in points: from one to the
// next the space above is the larger, then the space below, then both are
// equal, then there is none, twice.
const struct
{
    qreal above;
    qreal below;
} run[] = {{0, 6}, {18, 18}, {6, 12}, {12, 0}, {0, 0}, {0, 0}};
const int runLength = int(sizeof(run) / sizeof(run[0]));

QTextCharFormat textFormat()
{
    QTextCharFormat format;
    format.setFontFamily(QStringLiteral("DejaVu Sans"));
    format.setFontPointSize(12);
    return format;
}

QTextBlockFormat spaced(int i)
{
    QTextBlockFormat format;
    format.setTopMargin(run[i].above);
    format.setBottomMargin(run[i].below);
    return format;
}

// A paragraph "Name words", in the block the cursor stands in, and its
// name after the others of its flow.
void write(QTextCursor &cursor, const QString &name, QStringList *flow = nullptr)
{
    cursor.insertText(name + QStringLiteral(" words"), textFormat());
    if (flow)
        flow->append(name);
}

// The run of paragraphs named prefix0, prefix1 and so on, the first in the
// cursor's own block.
void writeRun(QTextCursor &cursor, const QString &prefix, QStringList *flow)
{
    for (int i = 0; i < runLength; ++i) {
        if (i > 0)
            cursor.insertBlock(spaced(i));
        else
            cursor.setBlockFormat(spaced(i));
        write(cursor, prefix + QString::number(i), flow);
    }
}

} // namespace

class tst_CompiledSpacing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void anotherProgramSpacesParagraphsAsThePdf();

private:
    QTemporaryDir m_dir;
};

void tst_CompiledSpacing::initTestCase()
{
    QVERIFY(m_dir.isValid());
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::No; });
}

void tst_CompiledSpacing::anotherProgramSpacesParagraphsAsThePdf()
{
    if (!hasOfficeTools())
        QSKIP(
            "soffice (LibreOffice) or pdftotext is not installed: the check with another program cannot run");

    // Each flow's paragraphs in order; the gaps are compared within a flow.
    QList<QStringList> flows;
    QTextDocument document;
    QTextCursor cursor(&document);
    // Plain paragraphs, then list items in the same flow.
    QStringList root;
    writeRun(cursor, QStringLiteral("Plain"), &root);
    QTextList *list = nullptr;
    for (int i = 0; i < runLength; ++i) {
        cursor.insertBlock(spaced(i));
        if (list)
            list->add(cursor.block());
        else
            list = cursor.createList(QTextListFormat::ListDecimal);
        write(cursor, QStringLiteral("Item%1").arg(i), &root);
    }
    cursor.insertBlock(spaced(0));
    write(cursor, QStringLiteral("Closing"), &root);
    flows << root;

    // The paragraphs of a table cell.
    QTextTable *table = cursor.insertTable(1, 2);
    QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
    QStringList inCell;
    writeRun(cell, QStringLiteral("Cell"), &inCell);
    flows << inCell;
    cell = table->cellAt(0, 1).firstCursorPosition();
    write(cell, QStringLiteral("Beside"));

    // After the table, and on a page of its own: there the space above
    // stands at the top of the page.
    cursor.movePosition(QTextCursor::End);
    cursor.setBlockFormat(spaced(1));
    write(cursor, QStringLiteral("After"));
    QTextBlockFormat pageBreak = spaced(1);
    pageBreak.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(pageBreak);
    write(cursor, QStringLiteral("Turned"));

    FOLFormatComboBox combo;
    const QString pdf = m_dir.filePath(QStringLiteral("Spacing.pdf"));
    const QString rtf = m_dir.filePath(QStringLiteral("Spacing.rtf"));
    QVERIFY(combo.writeDocumentAs(&document, pdf, nullptr, FOLFormatComboBox::PDF));
    QVERIFY(combo.writeDocumentAs(&document, rtf, nullptr, FOLFormatComboBox::RichText));
    QString failure;
    const QString office = officePdf(rtf, m_dir.filePath(QStringLiteral("office")), &failure);
    QVERIFY2(!office.isEmpty(), qPrintable(failure));
    QCOMPARE(pdfPageCount(office), pdfPageCount(pdf));

    const QList<PdfWord> printed = pdfWords(pdf);
    const QList<PdfWord> laidOut = pdfWords(office);
    const auto both = [&](const QString &name, PdfWord *inPrint, PdfWord *inOffice) {
        *inPrint = pdfWord(printed, name);
        *inOffice = pdfWord(laidOut, name);
        return !inPrint->box.isEmpty() && !inOffice->box.isEmpty();
    };
    for (const QStringList &flow : qAsConst(flows)) {
        for (int i = 1; i < flow.size(); ++i) {
            PdfWord upperPrint, upperOffice, lowerPrint, lowerOffice;
            QVERIFY2(both(flow.at(i - 1), &upperPrint, &upperOffice), qPrintable(flow.at(i - 1)));
            QVERIFY2(both(flow.at(i), &lowerPrint, &lowerOffice), qPrintable(flow.at(i)));
            QCOMPARE(lowerOffice.page, lowerPrint.page);
            const qreal printGap = lowerPrint.box.top() - upperPrint.box.top();
            const qreal officeGap = lowerOffice.box.top() - upperOffice.box.top();
            QVERIFY2(qAbs(officeGap - printGap) <= 1.5,
                     qPrintable(QStringLiteral("%1 stands %2 pt below %3, in the PDF %4 pt")
                                    .arg(flow.at(i))
                                    .arg(officeGap)
                                    .arg(flow.at(i - 1))
                                    .arg(printGap)));
        }
    }

    // The first paragraph stands at the top of the first page, with no
    // space above it; the one after the page break as far below the top.
    PdfWord topPrint, topOffice, turnedPrint, turnedOffice;
    QVERIFY(both(QStringLiteral("Plain0"), &topPrint, &topOffice));
    QVERIFY(both(QStringLiteral("Turned"), &turnedPrint, &turnedOffice));
    QCOMPARE(turnedPrint.page, 1);
    QCOMPARE(turnedOffice.page, 1);
    QVERIFY2(qAbs((turnedOffice.box.top() - topOffice.box.top()) -
                  (turnedPrint.box.top() - topPrint.box.top())) <= 1.5,
             qPrintable(QStringLiteral("the page starts %1 pt above the text, in the PDF %2 pt")
                            .arg(turnedOffice.box.top() - topOffice.box.top())
                            .arg(turnedPrint.box.top() - topPrint.box.top())));
}

QTEST_MAIN(tst_CompiledSpacing)
#include "tst_compiledspacing.moc"
