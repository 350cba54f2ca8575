/*
 * Feeds short RTF strings to the reader and checks the QTextDocument that results, and builds
 * documents in code and checks the bytes the writer makes of them. The tests share one dialect
 * object, installed before the first test and taken out after the last; apart from that each test
 * works on documents of its own. Bytes go in through read() and come out through write(), and the
 * last test joins the two by saving, loading and saving again. Lengths convert at 15 twips to a
 * pixel, which is 1440 twips to the inch at 96 pixels to the inch.
 */
#include "foltextformat.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"
#include "rtfearlierdialect.h"
#include "rtfearlierdocumentwriter.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QtTest>

// Lets a list of column widths be a test data column: columnEdges_data() stores it and
// columnEdges() fetches it through the meta-type system.
Q_DECLARE_METATYPE(QVector<QTextLength>)

// The earlier build's RTF: lengths in pixels, what \plain and \pard keep,
// the words it does not read, how indents combine, and its own output of
// paragraphs, lists, tables, pictures and the information group.
class TestEarlierRtf : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these slots by name: initTestCase() runs before the tests and
    // cleanupTestCase() after them, so the dialect is in place for each test.
    void initTestCase();
    void cleanupTestCase();

    void lengthsArePixels_data();
    void lengthsArePixels();
    void indentsCombine_data();
    void indentsCombine();
    void plainKeepsColours();
    void pardKeepsTabStops();
    void wordsNotRead();
    void escapedBytes();
    void lineEndsAfterBackslash();

    void informationGroup();
    void paragraphWords();
    void pictureSizes();
    void tableWords_data();
    void tableWords();
    void columnEdges_data();
    void columnEdges();
    void paragraphsAroundATable_data();
    // A _data slot is matched to its test by name and not by position, so standing between another
    // test and its data does no harm. Renaming one of a pair without the other leaves the test
    // without rows.
    void spacingForOtherPrograms_data();
    void spacingForOtherPrograms();
    void paragraphsAroundATable();
    void spanningCell();
    void listsKeepTheirStyle();
    void documentSurvivesWriteAndRead();

private:
    static void read(const QByteArray &rtf, QTextDocument *document);
    static QByteArray write(QTextDocument *document, bool forOtherPrograms = false);
    static QTextTable *insertTable(QTextDocument *document, int rows, int columns);

    // Installed by address, so it has to stay alive until cleanupTestCase() has replaced it with
    // null. As a member it lasts as long as the test object.
    RTFEarlierDialect m_dialect;
};

void TestEarlierRtf::initTestCase()
{
    RTFDialect::install(&m_dialect);
}

void TestEarlierRtf::cleanupTestCase()
{
    RTFDialect::install(nullptr);
}

// QVERIFY returns only from this helper. A failed read is recorded as a failure, but the calling
// test runs on with whatever the document then holds, so callers should not assume that it was
// filled.
void TestEarlierRtf::read(const QByteArray &rtf, QTextDocument *document)
{
    // The buffer needs a byte array it may change, hence the copy of the constant argument.
    QByteArray bytes = rtf;
    QBuffer buffer(&bytes);
    RTFDocumentReader reader(&buffer);
    QVERIFY(reader.read(document));
}

// Takes its writer from the installed dialect, so it depends on initTestCase() having run. A
// failed write gives an empty array, which makes a caller looking for expected bytes fail.
QByteArray TestEarlierRtf::write(QTextDocument *document, bool forOtherPrograms)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    const auto writer = RTFDialect::current().createWriter(&buffer);
    writer->setForOtherPrograms(forOtherPrograms);
    // Pins the creation time, which goes into the information group. Without a fixed value the
    // expected \creatim bytes could not be written down, and two saves of one document could
    // differ by the clock alone.
    if (auto *earlier = qobject_cast<RTFEarlierDocumentWriter *>(writer.get()))
        earlier->setCreationTime(QDateTime(QDate(2010, 3, 5), QTime(9, 7)));
    if (!writer->write(document))
        return QByteArray();
    return bytes;
}

// Puts the table at the end of the document. The document owns it, so the pointer is good only
// while the document lives and the table stays in it.
QTextTable *TestEarlierRtf::insertTable(QTextDocument *document, int rows, int columns)
{
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    return cursor.insertTable(rows, columns);
}

void TestEarlierRtf::lengthsArePixels_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<double>("left");
    QTest::newRow("720 twips") << QByteArray("\\li720") << 48.0;
    // 1439 / 15 is 95.93, and the fraction is dropped, not rounded to 96.
    QTest::newRow("1439 twips, truncated") << QByteArray("\\li1439") << 95.0;
    QTest::newRow("1440 twips") << QByteArray("\\li1440") << 96.0;
    // Truncation goes towards zero: -1 / 15 gives 0, where rounding down would give -1.
    QTest::newRow("-1 twips") << QByteArray("\\li-1") << 0.0;
    QTest::newRow("-720 twips") << QByteArray("\\li-720") << -48.0;
    // 66976 - 65536 is 1440, so the value left after wrapping at 16 bits is 96 pixels.
    QTest::newRow("beyond 16 bits wraps") << QByteArray("\\li66976") << 96.0;
}

void TestEarlierRtf::lengthsArePixels()
{
    QFETCH(QByteArray, words);
    QFETCH(double, left);
    QTextDocument document;
    read("{\\rtf1\\ansi " + words + " text}", &document);
    // The indent is read from the project's own property, not from the block format's left margin.
    QCOMPARE(document.firstBlock().blockFormat().doubleProperty(LeftIndentProperty), left);

    // The page size does not vary with the row: 12240 / 15 is 816 and 15840 / 15 is 1056.
    read("{\\rtf1\\ansi\\paperw12240\\paperh15840 text}", &document);
    QCOMPARE(document.pageSize(), QSizeF(816, 1056));
}

void TestEarlierRtf::indentsCombine_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("first");
    // The order of the words matters. -360 twips is -24 pixels, and a \li720 that follows adds its
    // 48 to that, giving 24. In the next row \fi comes last and stays at -24.
    QTest::newRow("first-line, then left") << QByteArray("\\fi-360\\li720") << 48.0 << 24.0;
    QTest::newRow("left, then first-line") << QByteArray("\\li720\\fi-360") << 48.0 << -24.0;
    // The second stop, 1440 twips, is 96 pixels; with the 48 of \li720 the left indent becomes
    // 144.
    QTest::newRow("three tab stops: the second adds to the left")
        << QByteArray("\\tx720\\tx1440\\tx2160\\li720") << 144.0 << 0.0;
    QTest::newRow("three tab stops: the first adds to the first-line")
        << QByteArray("\\tx720\\tx1440\\tx2160\\fi-360") << 0.0 << 48.0;
}

void TestEarlierRtf::indentsCombine()
{
    QFETCH(QByteArray, words);
    QFETCH(double, left);
    QFETCH(double, first);
    QTextDocument document;
    read("{\\rtf1\\ansi\\pard" + words + " text}", &document);
    const QTextBlockFormat format = document.firstBlock().blockFormat();
    QCOMPARE(format.doubleProperty(LeftIndentProperty), left);
    QCOMPARE(format.textIndent(), first);
}

// \plain ends bold and italic but leaves the colour, so the text after it is still red. The colour
// table opens with an empty entry, which makes red number 1, the one \cf1 picks.
void TestEarlierRtf::plainKeepsColours()
{
    QTextDocument document;
    read("{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\cf1\\b\\i red\\plain after}", &document);
    QTextBlock::iterator it = document.firstBlock().begin();
    // Steps over the fragment "red". The two words are separate fragments because their formats
    // differ, and the check that follows keeps fragment() from being called past the end if they
    // were merged.
    ++it;
    QVERIFY(!it.atEnd());
    const QTextCharFormat after = it.fragment().charFormat();
    QCOMPARE(it.fragment().text(), QStringLiteral("after"));
    QCOMPARE(after.foreground().color(), QColor(255, 0, 0));
    QVERIFY(after.fontWeight() != QFont::Bold);
    QVERIFY(!after.fontItalic());
}

// \pard drops the centring and the left indent but not the tab stops, so the stop set in the first
// paragraph, 1440 / 15 = 96, comes before the new one at 2880 / 15 = 192.
void TestEarlierRtf::pardKeepsTabStops()
{
    QTextDocument document;
    read("{\\rtf1\\ansi\\qc\\li720\\tx1440 one\\par\\pard\\tx2880 two}", &document);
    const QTextBlockFormat second = document.lastBlock().blockFormat();
    QCOMPARE(document.lastBlock().text(), QStringLiteral("two"));
    QCOMPARE(second.tabPositions().size(), 2);
    QCOMPARE(second.tabPositions().at(0).position, 96.0);
    QCOMPARE(second.tabPositions().at(1).position, 192.0);
    // Asks whether the property is there at all, which is stricter than comparing it with 0: an
    // indent stored as zero would fail.
    QVERIFY(!second.hasProperty(LeftIndentProperty));
    QVERIFY(second.alignment() != Qt::AlignCenter);
}

// Words that are passed over must leave no trace in the format and must not disturb the words
// beside them: \tx1440 still sets its stop, and as \tqr is ignored the stop is a left one.
void TestEarlierRtf::wordsNotRead()
{
    QTextDocument document;
    read("{\\rtf1\\ansi\\sb240\\sa240\\sl480\\tqr\\tx1440 text}", &document);
    const QTextBlockFormat format = document.firstBlock().blockFormat();
    QCOMPARE(format.topMargin(), 0.0);
    QCOMPARE(format.bottomMargin(), 0.0);
    QCOMPARE(format.tabPositions().size(), 1);
    QCOMPARE(format.tabPositions().first().type, QTextOption::LeftTab);
    QCOMPARE(format.tabPositions().first().position, 96.0);
}

void TestEarlierRtf::escapedBytes()
{
    QTextDocument document;
    // An escape takes exactly two hex digits, so the b, c and d after them are plain letters even
    // though they could be digits. In code page 1252 byte 80 is the euro sign and 98 the small
    // tilde.
    read("{\\rtf1\\ansi a\\'80b\\'98c\\'81d}", &document);
    // The byte the code page leaves undefined gives no character: a NUL in the text helps no one.
    QCOMPARE(document.toPlainText(), QString::fromUtf8("a\u20acb\u02dccd"));
}

void TestEarlierRtf::lineEndsAfterBackslash()
{
    QTextDocument document;
    // In the bytes, the first backslash stands before a line feed and the second before a carriage
    // return. Only the line feed starts a paragraph; the carriage return vanishes and joins "two"
    // to "three". The tag in angle brackets stays in the text as it is.
    read("{\\rtf1\\ansi one\\\ntwo\\\rthree <$FolKeepWithNext>}", &document);
    QCOMPARE(document.blockCount(), 2);
    QCOMPARE(document.firstBlock().text(), QStringLiteral("one"));
    QCOMPARE(document.lastBlock().text(), QStringLiteral("twothree <$FolKeepWithNext>"));
}

// An empty document shows the frame of the output without any text. The single-digit time values
// are written without a leading zero, as \hr9 and \min7.
void TestEarlierRtf::informationGroup()
{
    QTextDocument document;
    const QByteArray rtf = write(&document);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\n"));
    QVERIFY(rtf.contains("}\n{\\info\n{\\author Unknown}\n{\\creatim\\yr2010\\mo3\\dy5\\hr9\\min7}\n"
                         "{\\nofpages0}{\\nofwords0}{\\nofchars0}}\n"));
    // The document has no list and no page size, so neither the list tables nor the paper words
    // may appear.
    QVERIFY(!rtf.contains("\\listtable"));
    QVERIFY(!rtf.contains("\\listoverridetable"));
    QVERIFY(!rtf.contains("\\paperw"));

    // What the earlier build wrote, it reads back.
    QTextDocument back;
    read(rtf, &back);
    QCOMPARE(back.toPlainText(), QString());
}

// Three paragraphs, three openings: 48 pixels become \li720 and -24 become \fi-360. The first
// opens with \pard alone, while each later one starts with the \par that ends the paragraph before
// it.
void TestEarlierRtf::paragraphWords()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat format;
    format.setProperty(LeftIndentProperty, 48.0);
    format.setTextIndent(-24);
    format.setAlignment(Qt::AlignRight);
    cursor.setBlockFormat(format);
    cursor.insertText(QStringLiteral("indented"));
    QTextBlockFormat tabs;
    // An empty list that is set differs from no list: it is written as \tx0, while the first
    // paragraph, which has no tab property, gets no \tx word.
    tabs.setTabPositions({});
    cursor.insertBlock(tabs);
    cursor.insertText(QStringLiteral("no tabs"));
    QTextBlockFormat rightTab;
    // The right tab comes first in the list and is left out altogether, so only the left one at 48
    // pixels, \tx720, is written. The missing \tx1440 shows that it was not turned into a left tab
    // either.
    rightTab.setTabPositions(
        {QTextOption::Tab(96, QTextOption::RightTab), QTextOption::Tab(48, QTextOption::LeftTab)});
    cursor.insertBlock(rightTab);
    cursor.insertText(QStringLiteral("tabbed"));

    const QByteArray rtf = write(&document);
    QVERIFY2(rtf.contains("\n\\pard\\plain \\li720\\fi-360\\qr\\ltrch\\loch "), rtf.constData());
    QVERIFY2(rtf.contains("\n\\par\\pard\\plain \\tx0\\ltrch\\loch "), rtf.constData());
    QVERIFY2(rtf.contains("\n\\par\\pard\\plain \\tx720\\ltrch\\loch "), rtf.constData());
    QVERIFY(!rtf.contains("\\tqr"));
    QVERIFY(!rtf.contains("\\tx1440"));
}

void TestEarlierRtf::pictureSizes()
{
    QTextDocument document;
    QImage image(96, 48, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The name must be the same as the one given to the image format below, since that is how the
    // picture is found in the document's resources.
    document.addResource(QTextDocument::ImageResource, QUrl("picture"), image);
    QTextCursor cursor(&document);
    QTextImageFormat format;
    format.setName(QStringLiteral("picture"));
    cursor.insertImage(format);
    const QByteArray rtf = write(&document);
    // The image format sets no size, so the picture's own 96 by 48 pixels count: 96 * 15 is 1440
    // and 48 * 15 is 720. The height is negative in \absh but positive in \pichgoal.
    QVERIFY(rtf.contains("\\absw1440\\absh-720"));
    QVERIFY(rtf.contains("\\picw96\\pich48\\picwgoal1440\\pichgoal720"));
}

void TestEarlierRtf::tableWords_data()
{
    // 0 means that the row leaves the table's alignment alone; the border rows use it.
    QTest::addColumn<int>("alignment");
    QTest::addColumn<double>("border");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("centred") << int(Qt::AlignCenter) << 1.0 << QByteArray("\\trqc\n");
    QTest::newRow("right") << int(Qt::AlignRight) << 1.0 << QByteArray("\\trqr\n");
    QTest::newRow("left") << int(Qt::AlignLeft) << 1.0 << QByteArray("\\trql\n");
    // The backslash at the end closes the number. Without it, the \brdrw1 of the last row would
    // also match \brdrw15.
    QTest::newRow("border of 1 pixel") << 0 << 1.0 << QByteArray("\\brdrw15\\");
    // The width does not simply grow by 15 a pixel: 2 pixels give 20, not 30, and no border still
    // gives 1.
    QTest::newRow("border of 2 pixels") << 0 << 2.0 << QByteArray("\\brdrw20\\");
    QTest::newRow("no border") << 0 << 0.0 << QByteArray("\\brdrw1\\");
}

void TestEarlierRtf::tableWords()
{
    QFETCH(int, alignment);
    QFETCH(double, border);
    QFETCH(QByteArray, expected);
    QTextDocument document;
    QTextTable *table = insertTable(&document, 1, 2);
    QTextTableFormat format = table->format();
    if (alignment)
        format.setAlignment(Qt::Alignment(alignment));
    format.setBorder(border);
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::FixedLength, 100), QTextLength(QTextLength::FixedLength, 50)});
    table->setFormat(format);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("left"));
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("right"));
    // The table already has an empty paragraph after it. The inserted block adds a second, so
    // "after" stands one paragraph further down and the first stays empty.
    QTextCursor after(&document);
    after.movePosition(QTextCursor::End);
    after.insertBlock();
    after.insertText(QStringLiteral("after"));

    const QByteArray rtf = write(&document);
    QVERIFY2(rtf.contains(expected), rtf.constData());
    // \cellx gives the right edge of a cell, not its width, so the values add up: 100 * 15 is
    // 1500, and (100 + 50) * 15 is 2250.
    QVERIFY(rtf.contains("\\cellx1500"));
    QVERIFY(rtf.indexOf("\\cellx2250") > rtf.indexOf("\\cellx1500"));
    // Compared byte for byte, including the right-hand pair, which comes twice.
    QVERIFY(rtf.contains(
        "\\trpaddft3\\trpaddt55\\trpaddfl3\\trpaddl55\\trpaddfb3\\trpaddb55\\trpaddfr3\\trpaddr55"
        "\\trpaddfr3\\trpaddr55\n"));
    // The paragraph after the table opens with a paragraph mark of its own.
    QVERIFY2(rtf.contains("\n\\row\n\\pard\n\\\n"), rtf.constData());
    QVERIFY(!rtf.contains("\\itap"));
}

void TestEarlierRtf::columnEdges_data()
{
    QTest::addColumn<QVector<QTextLength>>("widths");
    QTest::addColumn<double>("pageWidth"); // pixels; 0 for a document without pages
    QTest::addColumn<bool>("forOtherPrograms");
    QTest::addColumn<QList<qint64>>("edges");

    // A default QTextLength is of variable length, which makes it a column without a width.
    const QTextLength free;
    const auto fixed = [](qreal pixels) { return QTextLength(QTextLength::FixedLength, pixels); };
    const auto share = [](qreal percent) { return QTextLength(QTextLength::PercentageLength, percent); };
    // The project's own files keep the earlier form, a column without a
    // width at the edge of the one before.
    QTest::newRow("fixed, own file") << QVector<QTextLength>{fixed(100), fixed(50)} << 0.0 << false
                                     << QList<qint64>{1500, 2250};
    QTest::newRow("without widths, own file")
        << QVector<QTextLength>{} << 0.0 << false << QList<qint64>{0, 0};
    QTest::newRow("shares without a page, own file")
        << QVector<QTextLength>{share(30), share(70)} << 0.0 << false << QList<qint64>{0, 0};
    // For other programs every column has room: a free one an even part of
    // what the others leave of the text width (6 inches without a page).
    QTest::newRow("fixed, other programs")
        << QVector<QTextLength>{fixed(100), fixed(50)} << 0.0 << true << QList<qint64>{1500, 2250};
    QTest::newRow("without widths, other programs")
        << QVector<QTextLength>{} << 0.0 << true << QList<qint64>{4320, 8640};
    // 6 inches are 8640 twips. The fixed column takes 1500, and the 7140 left over are halved, so
    // the edges are 1500, 1500 + 3570 = 5070 and 8640.
    QTest::newRow("fixed and free, other programs")
        << QVector<QTextLength>{fixed(100), free, free} << 0.0 << true << QList<qint64>{1500, 5070, 8640};
    // 30 percent of 8640 is 2592, and the second share ends at the full width.
    QTest::newRow("shares without a page, other programs")
        << QVector<QTextLength>{share(30), share(70)} << 0.0 << true << QList<qint64>{2592, 8640};
    // With a page, its width is the measure: 800 * 15 is 12000, and 30 percent of that is 3600.
    QTest::newRow("shares of a page, other programs")
        << QVector<QTextLength>{share(30), share(70)} << 800.0 << true << QList<qint64>{3600, 12000};
    // 600 pixels are 9000 twips, already more than 8640, so nothing is left to share out. The free
    // column still gets 720 twips and ends at 9720, beyond the text width.
    QTest::newRow("the page filled, other programs")
        << QVector<QTextLength>{fixed(600), free} << 0.0 << true << QList<qint64>{9000, 9720};
}

void TestEarlierRtf::columnEdges()
{
    QFETCH(QVector<QTextLength>, widths);
    QFETCH(double, pageWidth);
    QFETCH(bool, forOtherPrograms);
    QFETCH(QList<qint64>, edges);

    QTextDocument document;
    if (pageWidth > 0)
        document.setPageSize(QSizeF(pageWidth, 1000));
    // The number of columns comes from the expected edges, because the list of widths is empty in
    // some rows.
    QTextTable *table = insertTable(&document, 1, int(edges.size()));
    QTextTableFormat format = table->format();
    format.setColumnWidthConstraints(widths);
    table->setFormat(format);
    const QByteArray rtf = write(&document, forOtherPrograms);
    // Gathers each \cellx value in the order written, so a missing, extra or misplaced edge fails
    // the comparison as a wrong number does. The pattern also takes a minus sign.
    QList<qint64> written;
    const QRegularExpression cellx(QStringLiteral("\\\\cellx(-?\\d+)"));
    for (auto it = cellx.globalMatch(QString::fromLatin1(rtf)); it.hasNext();)
        written << it.next().captured(1).toLongLong();
    QCOMPARE(written, edges);
}

void TestEarlierRtf::paragraphsAroundATable_data()
{
    // Each form has two rows, one for the bytes before the table and one for those after it. In
    // the first three rows the unexpected bytes are what the other form writes on the opposite
    // side of the table, so a mix of the two forms fails.
    QTest::addColumn<bool>("forOtherPrograms");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("unexpected");

    // The earlier form: the paragraph before runs into the row definition,
    // and a line break opens the paragraph after.
    QTest::newRow("own file") << false << QByteArray("{before}}\n\\trowd")
                              << QByteArray("\\row\n\\pard\n\n\\pard");
    QTest::newRow("own file, break after")
        << false << QByteArray("\\row\n\\pard\n\\\n\n\\par\\pard") << QByteArray("{before}}\n\\par\n");
    // For other programs the paragraph ends before the table, and the one
    // after opens afresh, with no empty line that the text does not have.
    QTest::newRow("other programs") << true << QByteArray("{before}}\n\\par\n\\trowd")
                                    << QByteArray("\\row\n\\pard\n\\\n");
    QTest::newRow("other programs, after")
        << true << QByteArray("\\row\n\\pard\n\n\\pard\\plain ")
        << QByteArray("\\par\\pard\\plain \\ltrch\\loch {\\f0\\fs24{after}");
}

void TestEarlierRtf::paragraphsAroundATable()
{
    QFETCH(bool, forOtherPrograms);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, unexpected);

    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format;
    // RTF counts font sizes in half-points, so 12 points are the \fs24 in the data. With another
    // size the last row's unexpected bytes could never occur, and its check would prove nothing.
    format.setFontPointSize(12);
    cursor.insertText(QStringLiteral("before"), format);
    QTextTable *table = cursor.insertTable(1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("left"), format);
    table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("right"), format);
    // insertTable() leaves the cursor in the first cell. Moving to the end puts "after" in the
    // paragraph directly below the table, with no empty one between.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("after"), format);

    const QByteArray rtf = write(&document, forOtherPrograms);
    QVERIFY2(rtf.contains(expected), rtf.constData());
    QVERIFY2(!rtf.contains(unexpected), rtf.constData());
}

// The gap is the larger of the two margins, not their sum: 12 below and 6 above give 12 * 15 =
// 180, and 4 and 16 give 240. A gap of 0 writes no word. Each opening runs on to \ltrch, so a
// stray \sb before it would break the match.
void TestEarlierRtf::spacingForOtherPrograms_data()
{
    QTest::addColumn<bool>("forOtherPrograms");
    QTest::addColumn<double>("firstBelow");
    QTest::addColumn<double>("secondAbove");
    QTest::addColumn<QByteArray>("secondOpening");

    // The earlier form writes no spacing.
    QTest::newRow("own file") << false << 12.0 << 6.0 << QByteArray("\n\\par\\pard\\plain \\ltrch");
    // Other programs get the gap printed between the two, in pixels.
    QTest::newRow("larger below") << true << 12.0 << 6.0 << QByteArray("\n\\par\\pard\\plain \\sb180\\ltrch");
    QTest::newRow("larger above") << true << 4.0 << 16.0 << QByteArray("\n\\par\\pard\\plain \\sb240\\ltrch");
    QTest::newRow("none") << true << 0.0 << 0.0 << QByteArray("\n\\par\\pard\\plain \\ltrch");
}

void TestEarlierRtf::spacingForOtherPrograms()
{
    QFETCH(bool, forOtherPrograms);
    QFETCH(double, firstBelow);
    QFETCH(double, secondAbove);
    QFETCH(QByteArray, secondOpening);

    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat first;
    first.setTopMargin(24); // at the top of the text: never written
    first.setBottomMargin(firstBelow);
    cursor.setBlockFormat(first);
    cursor.insertText(QStringLiteral("first"));
    QTextBlockFormat second;
    second.setTopMargin(secondAbove);
    cursor.insertBlock(second);
    cursor.insertText(QStringLiteral("second"));

    const QByteArray rtf = write(&document, forOtherPrograms);
    const int at = rtf.indexOf("second");
    // Searches backwards from "second" for its opening, which must lie after "first". If it is not
    // found the result is -1, which cannot be greater than that position.
    QVERIFY2(rtf.lastIndexOf(secondOpening, at) > rtf.indexOf("first"), rtf.constData());
    // The 24 pixels above the first paragraph would add a second \sb, and the gap may not be given
    // as \sa either.
    QVERIFY2(rtf.count("\\sb") <= 1 && !rtf.contains("\\sa"), rtf.constData());
}

void TestEarlierRtf::spanningCell()
{
    QTextDocument document;
    QTextTable *table = insertTable(&document, 2, 3);
    // One row high and two columns wide: the first row keeps two cells, addressed by columns 0 and
    // 2, while the second still has three.
    table->mergeCells(0, 0, 1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("wide"));
    table->cellAt(0, 2).firstCursorPosition().insertText(QStringLiteral("narrow"));
    const QByteArray rtf = write(&document);
    // The first row defines two cells, the spanning one once, and still ends with \row.
    const QByteArray firstRow =
        rtf.mid(rtf.indexOf("\\trowd"), rtf.indexOf("\\row") - rtf.indexOf("\\trowd"));
    QCOMPARE(firstRow.count("\\cellx"), 2);
    QCOMPARE(firstRow.count("\\clbrdrt"), 2);
    // The line ends around \cell keep \cellx out of the count.
    QCOMPARE(firstRow.count("\n\\cell\n"), 2);
    // \trowd does not match here, as its backslash is followed by a t, so this counts only the two
    // row ends.
    QCOMPARE(rtf.count("\\row"), 2);
}

void TestEarlierRtf::listsKeepTheirStyle()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("before"));
    cursor.insertBlock();
    QTextListFormat listFormat;
    listFormat.setStyle(QTextListFormat::ListCircle);
    cursor.createList(listFormat);
    cursor.insertText(QStringLiteral("one"));
    // A block inserted inside a list joins it, so "two" becomes the second item without another
    // createList().
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("two"));

    const QByteArray rtf = write(&document);
    QVERIFY2(rtf.contains("{\\*\\listtable\n{\\list\\listtemplateid1\n{\\listlevel\\levelnfc5\\leveljc0"
                          "{\\leveltext \\'01\\u8226 ?;}{\\levelnumbers;}}\n\\listid1}\n}\n"),
             rtf.constData());
    QVERIFY(rtf.contains("{\\listoverridetable\n{\\listoverride\\listid1\\listoverridecount0\\ls1}\n}\n"));
    // A list paragraph carries its bullet as text, byte 95 of code page 1252, and its level. The
    // list number stands only in the override table, where a brace follows \ls1; a backslash after
    // it would mean a paragraph had used it.
    QVERIFY(rtf.contains("\n\\par{\\listtext \\'95\\tab}\\ilvl0 "));
    QVERIFY(!rtf.contains("\\ls1\\"));

    QTextDocument back;
    read(rtf, &back);
    // Block 0 is "before", so the items are blocks 1 and 2.
    const QTextBlock one = back.findBlockByNumber(1);
    QCOMPARE(one.text(), QStringLiteral("one"));
    QVERIFY(one.textList());
    QCOMPARE(one.textList()->format().style(), QTextListFormat::ListCircle);
    QCOMPARE(back.findBlockByNumber(2).text(), QStringLiteral("two"));
}

void TestEarlierRtf::documentSurvivesWriteAndRead()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("Chapter "));
    cursor.insertText(QStringLiteral("one"), bold);
    QTextBlockFormat indented;
    indented.setProperty(LeftIndentProperty, 48.0);
    // The empty character format stops the bold of "one" from running on into this paragraph.
    cursor.insertBlock(indented, QTextCharFormat());
    cursor.insertText(QStringLiteral("The rain had stopped."));
    QTextTable *table = cursor.insertTable(2, 2);
    const QStringList cells = {"a", "b", "c", "d"};
    // Fills the cells row by row: i = 2 gives row 1, column 0, which is "c".
    for (int i = 0; i < cells.size(); ++i)
        table->cellAt(i / 2, i % 2).firstCursorPosition().insertText(cells.at(i));
    // Gives the last cell two paragraphs. The position is asked for again on the next line because
    // the end of the cell has moved into the new block.
    table->cellAt(1, 1).lastCursorPosition().insertBlock();
    table->cellAt(1, 1).lastCursorPosition().insertText(QStringLiteral("d2"));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("After the table."));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Last."));

    // Kept for the comparison at the end, which needs equal bytes from both saves and so relies on
    // the fixed creation time in write().
    const QByteArray first = write(&document);
    QTextDocument back;
    read(first, &back);
    QTextTable *readTable = nullptr;
    // The iterator stops at plain paragraphs as well as at frames. currentFrame() is null for a
    // paragraph, and the cast passes that on, so paragraphs are skipped.
    for (QTextFrame::iterator it = back.rootFrame()->begin(); !it.atEnd(); ++it)
        if (auto *t = qobject_cast<QTextTable *>(it.currentFrame()))
            readTable = t;
    QVERIFY(readTable);
    QCOMPARE(readTable->rows(), 2);
    QCOMPARE(readTable->columns(), 2);
    QCOMPARE(readTable->cellAt(0, 1).firstCursorPosition().block().text(), QStringLiteral("b"));
    QCOMPARE(readTable->cellAt(1, 1).lastCursorPosition().block().text(), QStringLiteral("d2"));
    QCOMPARE(back.firstBlock().text(), QStringLiteral("Chapter one"));
    QCOMPARE(back.firstBlock().next().blockFormat().doubleProperty(LeftIndentProperty), 48.0);
    QCOMPARE(back.lastBlock().text(), QStringLiteral("Last."));
    QCOMPARE(back.lastBlock().previous().text(), QStringLiteral("After the table."));

    // A second save gives the same file: nothing grows or shrinks from save to save.
    QCOMPARE(write(&back), first);
}

QTEST_MAIN(TestEarlierRtf)
#include "tst_earlierrtf.moc"
