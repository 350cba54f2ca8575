/*
 * Builds rich-text documents in memory, saves them as RTF and compares the written bytes with
 * literal expectations. The bytes come from writeRtf(); table() cuts out one line of the head
 * tables and body() what follows those tables, so that a test searches just the part it is about.
 * insert() gives text a fixed font and size, which keeps expectations independent of the machine's
 * default font. Some tests also read the file back with RTFDocumentReader and save it again, which
 * must give the same bytes. Lengths in the expectations are twips, 20 to a point, and font sizes
 * are half points.
 */
#include "foltextformat.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"
#include "rtftestwriting.h"
#include "rtfwindows1252.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

// Columns of test data are stored and fetched by meta type, so these types have to be declared
// before addColumn() and QFETCH name them. Declaring the character format also lets
// QList<QTextCharFormat> serve as a column.
Q_DECLARE_METATYPE(QTextCharFormat)
Q_DECLARE_METATYPE(QTextBlockFormat)

// Fills an empty document through the cursor.
using DocumentBuilder = void (*)(QTextCursor &);
// The rows wrap each lambda in DocumentBuilder(...), because the column type must match exactly. A
// lambda converts to this plain function pointer only while it captures nothing.
Q_DECLARE_METATYPE(DocumentBuilder)

namespace {

// Takes a fixed number of bytes, then fails every write: a disk that fills
// up part-way through a save.
class FailingDevice : public QIODevice
{
public:
    // The device opens itself, so the writer under test receives one that is already open and
    // meets its first error while writing, not while opening.
    explicit FailingDevice(qint64 budget) : m_budget(budget) { open(QIODevice::WriteOnly); }

    // What was accepted before the budget ran out. Its size is compared with the budget to show
    // that the writer used up the room there was.
    QByteArray data;
    // Counts refused calls as well as accepted ones, so a writer that goes on after a failure
    // shows up here even though no further byte arrives in data.
    int writeCalls = 0;

protected:
    // QIODevice leaves this pure virtual, so it must exist. The device is write-only and has
    // nothing to give.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *bytes, qint64 length) override
    {
        // Counted before the budget check, so that the refused calls are included.
        ++writeCalls;
        if (m_budget <= 0)
            return -1;
        // The call that crosses the limit is a short write: with 10 bytes left and 30 offered it
        // stores 10 and returns 10, which is not -1. A writer that looks for -1 alone would miss
        // it until its next call.
        const qint64 taken = qMin(length, m_budget);
        data.append(bytes, int(taken));
        m_budget -= taken;
        return taken;
    }

private:
    // Bytes still accepted. It falls with each write and stops at 0, since no more than what is
    // left is taken at a time.
    qint64 m_budget;
};

// The body after the head tables, without the closing brace.
QByteArray body(const QByteArray &rtf)
{
    // The colour table is found by the end of the font table before it. Its own end is then the
    // next closing brace with a line feed; the search starts two bytes on, because the match
    // itself begins with that same pair.
    int from = rtf.indexOf("}\n{\\colortbl");
    from = rtf.indexOf("}\n", from + 2) + 2;
    // Documents without lists have no override table, and the body then follows the colour table
    // directly. With lists, the first double brace closes the last override together with the
    // table, since overrides inside are divided by a closing and an opening brace.
    const int lists = rtf.indexOf("{\\*\\listoverridetable", from);
    if (lists >= 0)
        from = rtf.indexOf("}\n", rtf.indexOf("}}", lists) + 1) + 2;
    // The last byte is the brace that closes the whole file. Leaving it out lets a test check how
    // the text itself ends, and keeps the braces of the slice balanced.
    return rtf.mid(from, rtf.size() - from - 1);
}

// Returns the line that begins at the given name, without its line feed, or an empty array when
// the file has no such table. For the list table this is the whole table only when the document
// has one list, because each further definition starts a new line.
QByteArray table(const QByteArray &rtf, const char *name)
{
    const int from = rtf.indexOf(name);
    if (from < 0)
        return QByteArray();
    return rtf.mid(from, rtf.indexOf('\n', from) - from);
}

// Text at 12 points in font 0 unless the format says otherwise.
void insert(QTextCursor &cursor, const QString &text, const QTextCharFormat &format = QTextCharFormat())
{
    // Works on a copy and fills size and family separately, so a format that sets just one of them
    // keeps it and gets the other. 12 points come out as \fs24, which is why that word appears in
    // so many expectations.
    QTextCharFormat f = format;
    if (!f.hasProperty(QTextFormat::FontPointSize))
        f.setFontPointSize(12);
    if (!f.hasProperty(QTextFormat::FontFamily))
        f.setFontFamily("DejaVu Sans");
    cursor.insertText(text, f);
}

// Sets no size, so callers must add one: fontTable() sets 12 points itself, and insert() fills it
// in. The pitch is set only when asked for, which leaves the property absent rather than false.
QTextCharFormat family(const QString &name, bool fixedPitch = false)
{
    QTextCharFormat format;
    format.setFontFamily(name);
    if (fixedPitch)
        format.setFontFixedPitch(true);
    return format;
}

// The name is stored as a single string through setProperty(), where Qt's own setter would store a
// list of strings. An empty href still marks the text as an anchor, which the row "anchor without
// target" relies on.
QTextCharFormat link(const QString &href, const QString &name = QString())
{
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(href);
    if (!name.isEmpty())
        format.setProperty(QTextFormat::AnchorName, name);
    return format;
}

} // namespace

// Qt Test finds the tests through the private slots and runs them in the order declared here,
// wherever their bodies stand. A slot with the suffix _data fills the rows for the test it is
// named after, so the two must be renamed together. The class is declared in a source file, so the
// generated .moc has to be included at the end.
class tst_RTFWriter : public QObject
{
    Q_OBJECT

private slots:
    void wholeFileOfEmptyParagraph();
    void emptyParagraphNamesItsFont();
    void pageSizeStaysWithTheDocument();
    void fontTable_data();
    void fontTable();
    void colorTable_data();
    void colorTable();
    void listTable_data();
    void listTable();
    void numberedLevelText_data();
    void numberedLevelText();
    void threeListsAreNumberedInOrder();
    void paragraphs_data();
    void paragraphs();
    void spacingForOtherPrograms_data();
    void spacingForOtherPrograms();
    void runs_data();
    void runs();
    void textIsSavedInTheFontItShows();
    void listParagraphs();
    void listOpeningTheDocument();
    void listIndentsStayAtEverySave();
    void nestedListKeepsItsLevels();
    void listItemsStandAtTheirLevel_data();
    void listItemsStandAtTheirLevel();
    void everyWrittenLevelIsDefined_data();
    void everyWrittenLevelIsDefined();
    void listTextIsTheItemLabel_data();
    void listTextIsTheItemLabel();
    void paragraphBetweenItemsOfOneList();
    void imageIsWrittenAsHexPng();
    void tablesAndFramesKeepTheirText();
    void failures_data();
    void failures();
    void fullDiskIsAFailure();
    void unicodeToCp1252_data();
    void unicodeToCp1252();
};

void tst_RTFWriter::wholeFileOfEmptyParagraph()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat format;
    // The size goes into the block's character format, as there is no text to carry it. It returns
    // as \fs24 after the paragraph's opening, with no text group behind it.
    format.setFontPointSize(12);
    cursor.setBlockCharFormat(format);

    // The paragraph shows in the document's default family: the font table
    // names it.
    const QByteArray defaultFamily = document.defaultFont().family().toLatin1();
    // The one place where the complete file is spelled out, from the header line to the closing
    // brace. The colour table has just its empty first entry, because an empty paragraph uses no
    // colour.
    QCOMPARE(writeRtf(&document), QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\n"
                                             "{\\fonttbl{\\f0\\fnil\\fprq2\\charset0\\ " +
                                             defaultFamily +
                                             ";}}\n"
                                             "{\\colortbl;}\n"
                                             "\n\\pard\\plain \\ltrch\\loch \\f0\\fs24}"));
}

// A page size that a file gave is written again: column widths are shares
// of the page, and every save must give the same edges.
void tst_RTFWriter::pageSizeStaysWithTheDocument()
{
    QTextDocument document;
    document.setPageSize(QSizeF(595, 842));
    const QByteArray rtf = writeRtf(&document);
    // 595 points × 20 = 11900 twips and 842 × 20 = 16840. The paper words stand after the colour
    // table, so body() would return them in front of the first paragraph for a document with a
    // page size.
    QVERIFY2(rtf.contains("{\\colortbl;}\n\\paperw11900\\paperh16840\n\n\\pard"), rtf.constData());
    // QBuffer works on a byte array it may change, so the constant result is copied first.
    QByteArray bytes = rtf;
    QBuffer buffer(&bytes);
    QTextDocument back;
    QVERIFY(RTFDocumentReader(&buffer).read(&back));
    QCOMPARE(back.pageSize(), QSizeF(595, 842));

    // A page as wide as an editor's view, without a height, is no paper.
    QTextDocument laidOut;
    // Qt uses a height of -1 for a layout without pages. Only the width is known then, and writing
    // it as paper would turn the width of a window into a property of the file.
    laidOut.setPageSize(QSizeF(800, -1));
    QVERIFY(!writeRtf(&laidOut).contains("\\paperw"));
}

void tst_RTFWriter::emptyParagraphNamesItsFont()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    insert(cursor, "text");
    QTextCharFormat serif = family("DejaVu Serif");
    serif.setFontPointSize(14);
    // The serif format belongs to the new, empty paragraph alone, since nothing is inserted after
    // it. Its font must reach the table all the same, or \f1 would name an undefined font.
    cursor.insertBlock(QTextBlockFormat(), serif);

    const QByteArray rtf = writeRtf(&document);
    QCOMPARE(table(rtf, "{\\fonttbl"), QByteArray("{\\fonttbl{\\f0\\fnil\\fprq2\\charset0\\ DejaVu Sans;}"
                                                  "{\\f1\\fnil\\fprq2\\charset0\\ DejaVu Serif;}}"));
    // 14 points are 28 half points. The body ends with the font words, so an empty paragraph
    // writes no text group.
    QVERIFY2(body(rtf).endsWith("\\ltrch\\loch \\f1\\fs28"), body(rtf));
}

void tst_RTFWriter::fontTable_data()
{
    QTest::addColumn<QList<QTextCharFormat>>("runs");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QByteArray>("text");

    // The default family differs between machines, so it is asked for here and built into the
    // expectations rather than spelled out.
    const QByteArray defaultFamily = QTextDocument().defaultFont().family().toLatin1();
    const QByteArray defaultFont = "{\\f0\\fnil\\fprq2\\charset0\\ " + defaultFamily + ";}";

    // The empty paragraph shows in the default font.
    QTest::newRow("no text") << QList<QTextCharFormat>() << "{\\fonttbl" + defaultFont + "}" << QByteArray();
    // Each run names the last font of its family and pitch.
    QTest::newRow("family and fixed pitch make a font")
        << QList<QTextCharFormat>{family("Arial"), family("Arial"), family("Arial", true)}
        << QByteArray(
               "{\\fonttbl{\\f0\\fnil\\fprq2\\charset0\\ Arial;}{\\f1\\fnil\\fprq1\\charset0\\ Arial;}}")
        << QByteArray("{\\f0\\fs24{xx}}{\\f1\\fs24{x}}");
    // Text in the default font names the default font, which the table
    // starts with: it must not take another family, here or in other
    // programs.
    QTest::newRow("no family: the default font, which comes first")
        << QList<QTextCharFormat>{QTextCharFormat(), family("DejaVu Serif")}
        << "{\\fonttbl" + defaultFont + "{\\f1\\fnil\\fprq2\\charset0\\ DejaVu Serif;}}"
        << QByteArray("{\\f0\\fs24{x}}{\\f1\\fs24{x}}");
    // Text with no family uses the entry of the default font and adds none of its own, so the
    // table has a single entry.
    QTest::newRow("no family anywhere") << QList<QTextCharFormat>{QTextCharFormat()}
                                        << "{\\fonttbl" + defaultFont + "}" << QByteArray("{\\f0\\fs24{x}}");
    // The serif run comes first in the text but gets \f1, as the default font holds place 0. The
    // last two runs have different formats, one without a family and one naming the default
    // family, yet they show alike and are written as one group, {xx}.
    QTest::newRow("the default family named by a run moves first")
        << QList<QTextCharFormat>{family("DejaVu Serif"), QTextCharFormat(), family(defaultFamily)}
        << "{\\fonttbl" + defaultFont + "{\\f1\\fnil\\fprq2\\charset0\\ DejaVu Serif;}}"
        << QByteArray("{\\f1\\fs24{x}}{\\f0\\fs24{xx}}");
    // A semicolon ends a font name in the table, so one inside the name is written as the byte
    // \'3b. Braces and backslashes take a backslash in front, as in text.
    QTest::newRow("group characters are escaped")
        << QList<QTextCharFormat>{family("A{b}c;d\\e")}
        << QByteArray("{\\fonttbl{\\f0\\fnil\\fprq2\\charset0\\ A\\{b\\}c\\'3bd\\\\e;}}") << QByteArray();
    QTest::newRow("accents as code page bytes, the rest as \\u")
        << QList<QTextCharFormat>{family(QString::fromUtf8("Café 明朝"))}
        << QByteArray("{\\fonttbl{\\f0\\fnil\\fprq2\\charset0\\ Caf\\'e9 \\u26126\\'3f\\u26397\\'3f;}}")
        << QByteArray();
}

void tst_RTFWriter::fontTable()
{
    QFETCH(QList<QTextCharFormat>, runs);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, text);

    QTextDocument document;
    QTextCursor cursor(&document);
    // Taken by value, because the size is added to it. insertText() is called directly, not
    // through insert(), which would give each run a family and so hide the rows that are about a
    // missing one.
    for (QTextCharFormat format : runs) {
        format.setFontPointSize(12);
        cursor.insertText("x", format);
    }
    const QByteArray rtf = writeRtf(&document);
    QCOMPARE(table(rtf, "{\\fonttbl"), expected);
    // Rows with an empty text check the table alone, as an empty array is contained in any other.
    QVERIFY2(body(rtf).contains(text), body(rtf));
}

void tst_RTFWriter::colorTable_data()
{
    QTest::addColumn<QList<QTextCharFormat>>("runs");
    QTest::addColumn<QByteArray>("expected");

    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    // The same red with an alpha of 100. RTF colours have no transparency, so it must share the
    // entry of the opaque red rather than add a second one.
    QTextCharFormat halfRed;
    halfRed.setForeground(QColor(255, 0, 0, 100));
    QTextCharFormat yellowBack;
    yellowBack.setBackground(QColor(255, 255, 0));
    QTextCharFormat redLink = link("http://example.com/");
    redLink.setForeground(QColor(255, 0, 0));

    // The entry before the first semicolon is empty and stands for the automatic colour. It has
    // index 0, so the first real colour has index 1.
    QTest::newRow("no text") << QList<QTextCharFormat>() << QByteArray("{\\colortbl;}");
    // Text without a colour of its own still puts black at index 1. The first other colour of a
    // document is therefore number 2, which is where \cf2 and \cb2 in runs_data() come from.
    QTest::newRow("black text has black only")
        << QList<QTextCharFormat>{QTextCharFormat()} << QByteArray("{\\colortbl;\\red0\\green0\\blue0;}");
    QTest::newRow("alpha does not make a colour")
        << QList<QTextCharFormat>{red, halfRed}
        << QByteArray("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}");
    QTest::newRow("background colours")
        << QList<QTextCharFormat>{yellowBack}
        << QByteArray("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green255\\blue0;}");
    // The red set on the link is not even entered in the table: navy takes index 2 in its place,
    // and the link text refers to it there.
    QTest::newRow("a link is navy, whatever its colour")
        << QList<QTextCharFormat>{redLink}
        << QByteArray("{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue128;}");
}

void tst_RTFWriter::colorTable()
{
    QFETCH(QList<QTextCharFormat>, runs);
    QFETCH(QByteArray, expected);

    QTextDocument document;
    QTextCursor cursor(&document);
    for (const QTextCharFormat &format : runs)
        insert(cursor, "x", format);
    QCOMPARE(table(writeRtf(&document), "{\\colortbl"), expected);
}

void tst_RTFWriter::listTable_data()
{
    // Both indents are in points, and -1 means that the property is not set at all; listTable()
    // skips negative values. Zero is a real value and is set.
    QTest::addColumn<int>("style");
    QTest::addColumn<qreal>("textIndent");
    QTest::addColumn<qreal>("leftIndent");
    // Either the complete table, recognised by its opening words, or a fragment that has to occur
    // somewhere in it.
    QTest::addColumn<QByteArray>("expected");

    // The level text is counted: \'02 announces two characters, the place of the number (\'00) and
    // the full stop. \levelnumbers then gives the position of that place within the text, here 1.
    const QByteArray decimal = "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid{\\listlevel"
                               "\\levelnfc0\\levelnfcn0\\leveljc0\\leveljcn0"
                               "\\levelfollow0\\levelstartat1\\levelspace360\\levelindent0"
                               "{\\*\\levelmarker \\{decimal\\}}"
                               "{\\leveltext\\leveltemplateid1\\'02\\'00.;}{\\levelnumbers\\'01;}";
    // A bullet is level text of one character with no number in it, so \levelnumbers stays empty.
    // The bullet is U+2022, 8226 in decimal.
    const QByteArray disc = "{\\*\\listtable{\\list\\listtemplateid1\\listhybrid{\\listlevel"
                            "\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0"
                            "\\levelfollow0\\levelstartat1\\levelspace360\\levelindent0"
                            "{\\*\\levelmarker \\{disc\\}}"
                            "{\\leveltext\\leveltemplateid1\\'01\\uc0\\u8226 ;}{\\levelnumbers;}";
    // Closes the level, adds the empty list name and the number, then closes the list and the
    // table with the double brace.
    const QByteArray end = "}{\\listname ;}\\listid1}}";

    // The first level begins a step in; an item's own left indent is its
    // own, counted from there (listItemsStandAtTheirLevel).
    QTest::newRow("decimal") << int(QTextListFormat::ListDecimal) << -1.0 << -1.0
                             << decimal + "\\li720\\lin720 " + end;
    QTest::newRow("disc") << int(QTextListFormat::ListDisc) << -1.0 << -1.0
                          << disc + "\\li720\\lin720 " + end;
    // 18 points × 20 = \fi360. The item's left indent of 36 points leaves the level at \li720,
    // because it is written with the paragraph and not in the table.
    QTest::newRow("first-line indent")
        << int(QTextListFormat::ListDecimal) << 18.0 << 36.0 << decimal + "\\fi360\\li720\\lin720 " + end;
    // Lengths are cut to whole points before they are turned into twips: 5.5 becomes 5, and 5 × 20
    // = 100. Keeping the fraction would give 110 here and disagree with the paragraph, whose
    // indent is cut the same way.
    QTest::newRow("first-line indent in twips, as the item's")
        << int(QTextListFormat::ListDecimal) << 5.5 << 0.0 << decimal + "\\fi100\\li720\\lin720 " + end;
    QTest::newRow("lower roman") << int(QTextListFormat::ListLowerRoman) << -1.0 << -1.0
                                 << QByteArray("\\levelnfc2\\levelnfcn2");
    QTest::newRow("upper roman marker") << int(QTextListFormat::ListUpperRoman) << -1.0 << -1.0
                                        << QByteArray("{\\*\\levelmarker \\{upper-roman\\}}");
    QTest::newRow("circle") << int(QTextListFormat::ListCircle) << -1.0 << -1.0
                            << QByteArray("\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0\\levelfollow0"
                                          "\\levelstartat1\\levelspace360\\levelindent0"
                                          "{\\*\\levelmarker \\{circle\\}}"
                                          "{\\leveltext\\leveltemplateid1\\'01\\uc0\\u9702 ;}");
    QTest::newRow("square") << int(QTextListFormat::ListSquare) << -1.0 << -1.0
                            << QByteArray("\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0\\levelfollow0"
                                          "\\levelstartat1\\levelspace360\\levelindent0"
                                          "{\\*\\levelmarker \\{square\\}}"
                                          "{\\leveltext\\leveltemplateid1\\'01\\uc0\\u9642 ;}");
    // The numbering itself is that of lower-case letters, \levelnfc4; it is just the marker group
    // that says disc.
    QTest::newRow("lower alpha has the disc marker")
        << int(QTextListFormat::ListLowerAlpha) << -1.0 << -1.0
        << QByteArray("\\levelnfc4\\levelnfcn4\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1"
                      "\\levelspace360\\levelindent0{\\*\\levelmarker \\{disc\\}}");
}

void tst_RTFWriter::listTable()
{
    QFETCH(int, style);
    QFETCH(qreal, textIndent);
    QFETCH(qreal, leftIndent);
    QFETCH(QByteArray, expected);

    QTextDocument document;
    QTextCursor cursor(&document);
    insert(cursor, "item");
    cursor.createList(QTextListFormat::Style(style));
    // Read after createList(), because membership of a list is part of the block format. Setting a
    // fresh format here would take the paragraph out of its list, and no list table would be
    // written.
    QTextBlockFormat format = cursor.blockFormat();
    if (textIndent >= 0)
        format.setTextIndent(textIndent);
    if (leftIndent >= 0)
        format.setProperty(LeftIndentProperty, leftIndent);
    cursor.setBlockFormat(format);

    const QByteArray rtf = writeRtf(&document);
    const QByteArray lists = table(rtf, "{\\*\\listtable");
    if (expected.startsWith("{\\*\\listtable"))
        QCOMPARE(lists, expected);
    else
        QVERIFY2(lists.contains(expected), lists);
    // The override table links the \ls number that paragraphs use to the \listid of a definition.
    // With one list both are 1.
    QCOMPARE(table(rtf, "{\\*\\listoverridetable"),
             QByteArray("{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}"));
}

void tst_RTFWriter::numberedLevelText_data()
{
    // An invalid variant leaves the affix unset, so Qt's default applies; a valid but empty string
    // sets it to nothing. The first two rows differ in just this.
    QTest::addColumn<QVariant>("prefix");
    QTest::addColumn<QVariant>("suffix");
    QTest::addColumn<QByteArray>("expected");

    // Numbers look as in the editor, which puts "." after them by default.
    QTest::newRow("default") << QVariant() << QVariant()
                             << QByteArray(
                                    "{\\leveltext\\leveltemplateid1\\'02\\'00.;}{\\levelnumbers\\'01;}");
    QTest::newRow("no suffix") << QVariant() << QVariant(QString())
                               << QByteArray(
                                      "{\\leveltext\\leveltemplateid1\\'01\\'00;}{\\levelnumbers\\'01;}");
    // Three characters are announced: the parenthesis, the number and the closing parenthesis. The
    // number stands second, hence \'02 in \levelnumbers.
    QTest::newRow("parentheses") << QVariant("(") << QVariant(")")
                                 << QByteArray(
                                        "{\\leveltext\\leveltemplateid1\\'03(\\'00);}{\\levelnumbers\\'02;}");
    // The announced length counts characters, not the bytes they are written with: an opening
    // brace, the number, a semicolon and a closing brace make 4, though the escapes take more
    // room. The semicolon is a byte code because it would otherwise end the level text.
    QTest::newRow("escaped affixes") << QVariant("{") << QVariant(";}")
                                     << QByteArray("\\'04\\{\\'00\\'3b\\};}{\\levelnumbers\\'02;}");
}

void tst_RTFWriter::numberedLevelText()
{
    QFETCH(QVariant, prefix);
    QFETCH(QVariant, suffix);
    QFETCH(QByteArray, expected);

    QTextDocument document;
    QTextCursor cursor(&document);
    insert(cursor, "item");
    QTextListFormat format;
    format.setStyle(QTextListFormat::ListLowerAlpha);
    if (prefix.isValid())
        format.setNumberPrefix(prefix.toString());
    if (suffix.isValid())
        format.setNumberSuffix(suffix.toString());
    cursor.createList(format);

    const QByteArray lists = table(writeRtf(&document), "{\\*\\listtable");
    QVERIFY2(lists.contains(expected), lists);
}

void tst_RTFWriter::threeListsAreNumberedInOrder()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    const QTextListFormat::Style styles[] = {QTextListFormat::ListDecimal, QTextListFormat::ListDisc,
                                             QTextListFormat::ListUpperAlpha};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            // A block inserted with a format of its own does not join the list of the block before
            // it. The paragraph between keeps the lists apart, and each createList() makes a new
            // list object.
            cursor.insertBlock(QTextBlockFormat());
            insert(cursor, "between");
            cursor.insertBlock(QTextBlockFormat());
        }
        insert(cursor, "item");
        cursor.createList(styles[i]);
    }
    const QByteArray rtf = writeRtf(&document);

    const int lists = rtf.indexOf("{\\*\\listtable");
    // Each definition stands on a line of its own, with the opening of the table in front of the
    // first. That is why the first line is checked for what it contains and the others for how
    // they start.
    const QList<QByteArray> lines =
        rtf.mid(lists, rtf.indexOf("{\\*\\listoverridetable") - lists).split('\n');
    QCOMPARE(lines.size(), 4); // three definitions and the closing brace's line feed
    QVERIFY(lines.at(0).contains("\\listtemplateid1\\listhybrid{\\listlevel\\levelnfc0\\"));
    QVERIFY(lines.at(1).startsWith("{\\list\\listtemplateid2\\listhybrid{\\listlevel\\levelnfc23\\"));
    QVERIFY(lines.at(2).startsWith("{\\list\\listtemplateid3\\listhybrid{\\listlevel\\levelnfc3\\"));
    QVERIFY(lines.at(2).endsWith("\\listid3}}"));
    QCOMPARE(table(rtf, "{\\*\\listoverridetable"),
             QByteArray("{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
                        "{\\listoverride\\listid2\\listoverridecount0\\ls2}"
                        "{\\listoverride\\listid3\\listoverridecount0\\ls3}}"));
    const QByteArray text = body(rtf);
    // The lists are numbered in the order in which their items appear in the text, so the
    // references rise through the body.
    QVERIFY(text.indexOf("\\ls1\\ilvl0 ") < text.indexOf("\\ls2\\ilvl0 "));
    QVERIFY(text.indexOf("\\ls2\\ilvl0 ") < text.indexOf("\\ls3\\ilvl0 "));
}

void tst_RTFWriter::paragraphs_data()
{
    QTest::addColumn<QTextBlockFormat>("format");
    QTest::addColumn<QByteArray>("expected");

    QTextBlockFormat none;
    // In twips: 36 points give \li720, 10 give \ri200, 6 below give \sa120 and 12 above give
    // \sb240. The first-line indent of -18.7 is cut towards zero to -18 and gives \fi-360.
    QTextBlockFormat indents;
    indents.setProperty(LeftIndentProperty, 36.0);
    indents.setTextIndent(-18.7);
    indents.setProperty(RightIndentProperty, 10.0);
    indents.setBottomMargin(6);
    indents.setTopMargin(12);
    indents.setAlignment(Qt::AlignJustify);
    QTextBlockFormat tabs;
    QList<QTextOption::Tab> stops;
    // One stop of each kind, 36 points apart, so each position names its tab in the expectation. A
    // left tab has no word for its kind; the others put \tqr, \tqc or \tqdec in front of their
    // \tx.
    stops << QTextOption::Tab(36, QTextOption::LeftTab) << QTextOption::Tab(72, QTextOption::RightTab)
          << QTextOption::Tab(108, QTextOption::CenterTab)
          << QTextOption::Tab(144, QTextOption::DelimiterTab);
    tabs.setTabPositions(stops);
    QTextBlockFormat noTabs;
    // Setting an empty list differs from setting none: the property then exists, and it is written
    // as \tx0. The format without the property writes no tab word.
    noTabs.setTabPositions({});
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignCenter);
    QTextBlockFormat horizontalCentreOnly;
    // Qt's AlignCenter also holds the vertical flag, so a comparison with that value alone would
    // miss this format. Alignments must be judged by their horizontal part.
    horizontalCentreOnly.setAlignment(Qt::AlignHCenter);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    QTextBlockFormat absoluteRight;
    // AlignAbsolute is a flag on top of the side and must not stop the paragraph from being
    // written as right-aligned.
    absoluteRight.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);

    QTest::newRow("plain") << none << QByteArray("\\ltrch\\loch {");
    QTest::newRow("indents and spacing in whole points")
        << indents << QByteArray("\\li720\\fi-360\\ri200\\sa120\\sb240\\qj\\ltrch\\loch {");
    QTest::newRow("tab stops") << tabs
                               << QByteArray("\\tx720\\tqr\\tx1440\\tqc\\tx2160\\tqdec\\tx2880\\ltrch");
    QTest::newRow("empty tab list") << noTabs << QByteArray("\\tx0\\ltrch");
    QTest::newRow("centred") << centred << QByteArray("\\qc\\ltrch");
    // As a page or pasted text gives them.
    QTest::newRow("horizontal centre alone")
        << horizontalCentreOnly << QByteArray("\\pard\\plain \\qc\\ltrch");
    QTest::newRow("right") << right << QByteArray("\\qr\\ltrch");
    QTest::newRow("right, absolute") << absoluteRight << QByteArray("\\pard\\plain \\qr\\ltrch");
}

void tst_RTFWriter::paragraphs()
{
    QFETCH(QTextBlockFormat, format);
    QFETCH(QByteArray, expected);

    QTextDocument document;
    QTextCursor cursor(&document);
    // The format under test is on the middle paragraph, so that a word leaking into the one before
    // or after it would have somewhere to show.
    insert(cursor, "first");
    cursor.insertBlock(format);
    insert(cursor, "second");
    cursor.insertBlock(QTextBlockFormat());
    insert(cursor, "third");

    const QByteArray text = body(writeRtf(&document));
    QVERIFY2(text.startsWith("\n\\pard\\plain \\ltrch\\loch {"), text);
    // \par stands between paragraphs, not after each: three paragraphs have two of them. The
    // paragraph under test starts at the first one.
    QCOMPARE(text.count("\\par\\pard\\plain "), 2);
    const int second = text.indexOf("\n\\par\\pard\\plain ");
    // Cut from the paragraph's opening up to its text. Words of the third paragraph can therefore
    // not satisfy the expectation.
    const QByteArray paragraph = text.mid(second, text.indexOf("second") - second);
    QVERIFY2(paragraph.contains(expected), paragraph);
}

namespace {

QTextBlockFormat spacing(qreal above, qreal below)
{
    QTextBlockFormat format;
    format.setTopMargin(above);
    format.setBottomMargin(below);
    return format;
}

} // namespace

void tst_RTFWriter::spacingForOtherPrograms_data()
{
    QTest::addColumn<DocumentBuilder>("build");
    // Each paragraph's text and the space above it in twips, as other
    // programs (which add one paragraph's space below to the next one's space
    // above) must be told it to lay it out as this program does.
    QTest::addColumn<QStringList>("expected");
    // Whether each gap is also measured in this program's own layout.
    QTest::addColumn<bool>("measured");

    // Qt leaves the larger of two neighbouring spaces, not their sum: 12 below and 6 above give 12
    // points, 240 twips. Another program would add them up to 18.
    QTest::newRow("larger space below") << DocumentBuilder([](QTextCursor &cursor) {
        cursor.setBlockFormat(spacing(0, 12));
        insert(cursor, "first");
        cursor.insertBlock(spacing(6, 0));
        insert(cursor, "second");
    }) << QStringList{"first=0", "second=240"}
                                        << true;
    // First the space above wins, 18 over 6, which makes 360; then the space below wins, 6 over 0,
    // which makes 120.
    QTest::newRow("larger space above") << DocumentBuilder([](QTextCursor &cursor) {
        cursor.setBlockFormat(spacing(0, 6));
        insert(cursor, "first");
        cursor.insertBlock(spacing(18, 6));
        insert(cursor, "second");
        cursor.insertBlock(spacing(0, 0));
        insert(cursor, "third");
    }) << QStringList{"first=0", "second=360", "third=120"}
                                        << true;
    // The 24 points above the first paragraph are left out of the file, because they do not show
    // at the top of the document.
    QTest::newRow("none at the top") << DocumentBuilder([](QTextCursor &cursor) {
        cursor.setBlockFormat(spacing(24, 0));
        insert(cursor, "first");
        cursor.insertBlock(spacing(0, 0));
        insert(cursor, "second");
    }) << QStringList{"first=0", "second=0"}
                                     << true;
    // The 12 points of the paragraph that starts the new page are written as 240. The gap is not
    // measured, as the two paragraphs are meant to stand on different pages.
    QTest::newRow("page break before") << DocumentBuilder([](QTextCursor &cursor) {
        cursor.setBlockFormat(spacing(0, 6));
        insert(cursor, "first");
        QTextBlockFormat format = spacing(12, 0);
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        cursor.insertBlock(format);
        insert(cursor, "second");
    }) << QStringList{"first=0", "second=240"}
                                       << false;
    // The gap before the item is the larger of 12 and 6, and the one after it the larger of 9 and
    // 3, which is 180. The block "next" is inserted with a fresh format and so stands outside the
    // list again.
    QTest::newRow("list items") << DocumentBuilder([](QTextCursor &cursor) {
        cursor.setBlockFormat(spacing(0, 12));
        insert(cursor, "first");
        cursor.insertBlock(spacing(6, 9));
        cursor.createList(QTextListFormat::ListDisc);
        insert(cursor, "item");
        cursor.insertBlock(spacing(3, 0));
        insert(cursor, "next");
    }) << QStringList{"first=0", "item=240", "next=180"}
                                << true;
    // A paragraph that opens a cell or follows the table gets no space above, though its format
    // asks for 12 points. Inside a cell the usual rule holds: 9 below against 6 above gives 180.
    QTest::newRow("table") << DocumentBuilder([](QTextCursor &cursor) {
        cursor.setBlockFormat(spacing(0, 12));
        insert(cursor, "first");
        QTextTable *table = cursor.insertTable(1, 2);
        QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
        cell.setBlockFormat(spacing(12, 9));
        insert(cell, "cell");
        cell.insertBlock(spacing(6, 0));
        insert(cell, "more");
        cell = table->cellAt(0, 1).firstCursorPosition();
        cell.setBlockFormat(spacing(12, 0));
        insert(cell, "beside");
        // insertTable() leaves the cursor in the first cell, so it has to be moved out to the
        // paragraph that Qt keeps after a table.
        cursor.movePosition(QTextCursor::End);
        cursor.setBlockFormat(spacing(12, 0));
        insert(cursor, "after");
    }) << QStringList{"first=0", "cell=0", "more=180", "beside=0", "after=0"}
                           << false;
}

// Where the two lay out paragraph spacing alike, the file keeps it as it is
// (as the project's own files do); where they differ, it is written whole
// above each paragraph, as much as this program leaves between the two.
void tst_RTFWriter::spacingForOtherPrograms()
{
    QFETCH(DocumentBuilder, build);
    QFETCH(QStringList, expected);
    QFETCH(bool, measured);

    QTextDocument document;
    QTextCursor cursor(&document);
    build(cursor);
    QByteArray rtf;
    QBuffer buffer(&rtf);
    // writeRtf() is not used here, because this mode has to be switched on at the writer before
    // write(). The buffer is handed over closed.
    RTFDocumentWriter writer(&buffer);
    writer.setForOtherPrograms(true);
    QVERIFY(writer.write(&document));
    const QByteArray text = body(rtf);
    // With the whole gap written above each paragraph, a space below as well would be counted
    // twice by programs that add the two.
    QVERIFY2(!text.contains("\\sa"), text);

    // Asking for the size makes Qt lay out the document. Without it the positions read below might
    // not have been worked out yet.
    document.documentLayout()->documentSize();
    for (const QString &entry : expected) {
        const QString word = entry.section(QLatin1Char('='), 0, 0);
        const int twips = entry.section(QLatin1Char('='), 1).toInt();
        const int at = text.indexOf("{" + word.toLatin1() + "}");
        QVERIFY2(at > 0, qPrintable(word));
        // The words that open this paragraph: from the last \pard before its text up to the text.
        // A missing \sb counts as 0 below, since zero spacing need not be written.
        const QByteArray opening =
            text.mid(text.lastIndexOf("\\pard", at), at - text.lastIndexOf("\\pard", at));
        const QRegularExpressionMatch above =
            QRegularExpression(QStringLiteral("\\\\sb(\\d+)")).match(QString::fromLatin1(opening));
        QCOMPARE(above.hasMatch() ? above.captured(1).toInt() : 0, twips);

        // The first paragraph is expected to have 0 in each row, so the code below always finds a
        // paragraph before the one it measures.
        if (!measured || twips == 0)
            continue;
        // This program's own layout leaves the same gap.
        const QTextBlock block = document.find(word).block();
        const QTextLayout *upper = block.previous().layout();
        // The distance from the bottom edge of the upper paragraph's lines to the top of this one.
        // It is in points, so 20 times that is compared with the twips in the file.
        const qreal gap =
            block.layout()->position().y() - (upper->position().y() + upper->boundingRect().height());
        QCOMPARE(qRound(gap * 20), twips);
    }
}

void tst_RTFWriter::runs_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTextCharFormat>("format");
    QTest::addColumn<QByteArray>("expected");

    QTextCharFormat none;
    QTextCharFormat boldRed;
    boldRed.setFontWeight(QFont::Bold);
    boldRed.setForeground(QColor(255, 0, 0));
    // Weight normal is set on purpose: a property that is present is written even when it switches
    // something off, here as \b0, while one that is absent writes no word. The format below does
    // the same with italic and underline.
    QTextCharFormat many;
    many.setFontWeight(QFont::Normal);
    many.setFontItalic(true);
    many.setFontUnderline(true);
    many.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    many.setFontStrikeOut(true);
    many.setTextOutline(QPen(Qt::black, 0));
    many.setBackground(QColor(255, 255, 0));
    QTextCharFormat notItalic;
    notItalic.setFontItalic(false);
    notItalic.setUnderlineStyle(QTextCharFormat::NoUnderline);
    notItalic.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    QTextCharFormat styled;
    styled.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    styled.setFontCapitalization(QFont::SmallCaps);
    QTextCharFormat fraction;
    // 10.25 points are 20.5 half points, which is rounded up to \fs21, as RTF sizes are whole
    // numbers.
    fraction.setFontPointSize(10.25);
    QTextCharFormat annotation;
    annotation.setProperty(AnnotationProperty, true);
    QTextCharFormat footnote;
    footnote.setProperty(FootnoteProperty, true);
    QTextCharFormat boldLink = link("42");
    boldLink.setFontWeight(QFont::Bold);
    QTextCharFormat escapedLink = link(QString::fromUtf8("http://x/{a}\"b\\c d é→"), "n\"}");
    QTextCharFormat emptyHref = link(QString());
    QTextCharFormat linkInAnnotation = link("7");
    linkInAnnotation.setProperty(AnnotationProperty, true);

    QTest::newRow("plain run") << "Hi" << none << QByteArray("{\\f0\\fs24{Hi}}");
    // Red is number 2 in the colour table, after black. The colour gets a group of its own inside
    // the font group.
    QTest::newRow("bold, coloured") << "Hi" << boldRed << QByteArray("{\\f0\\fs24\\b{\\cf2{Hi}}}");
    // Strike-out and outline are switched off again right after the text, before the group closes.
    // The background is yellow, colour 2 after black.
    QTest::newRow("every character word")
        << "Hi" << many
        << QByteArray("{\\f0\\fs24\\b0\\i\\ul\\ulc0\\super\\strike\\strikec0\\outl\\strokewidth60\\strokec0"
                      "{\\cb2{Hi\\strike0\\striked0\\outl0\\strokewidth0}}}");
    QTest::newRow("words that switch off")
        << "Hi" << notItalic << QByteArray("{\\f0\\fs24\\i0\\ul0\\sub{Hi}}");
    QTest::newRow("underline styles and capitals")
        << "Hi" << styled << QByteArray("{\\f0\\fs24\\ulwave\\ulc0\\scaps{Hi}}");
    QTest::newRow("whole half points") << "Hi" << fraction << QByteArray("{\\f0\\fs21{Hi}}");
    QTest::newRow("group characters") << "{a}\\b" << none << QByteArray("{\\{a\\}\\\\b}");
    QTest::newRow("tab inside a word") << "ab\tcd" << none << QByteArray("{ab\\tab cd}");
    QTest::newRow("accented letter") << QString::fromUtf8("é") << none << QByteArray("{\\u233\\'e9}");
    QTest::newRow("euro sign") << QString::fromUtf8("€") << none << QByteArray("{\\u8364\\'80}");
    // U+2028 breaks the line inside a paragraph, so it becomes \line and not \par, which would
    // split the paragraph.
    QTest::newRow("line separator") << QString("a") + QChar(0x2028) + "b" << none
                                    << QByteArray("{a\\line b}");
    QTest::newRow("replacement character") << QString(QChar(0xFFFD)) << none << QByteArray("{\\u65533\\'3f}");
    // RTF numbers characters in 16-bit units, so the character is written as its two surrogates,
    // D83D = 55357 and DE00 = 56832, each with a question mark of its own as the substitute.
    QTest::newRow("outside the basic plane")
        << QString::fromUtf8("😀") << none << QByteArray("{\\u55357\\'3f\\u56832\\'3f}");
    // The backslash in front of these four words is written as the byte \'5c, so the file does not
    // hold a backslash directly before them. The last word does not begin with \color, as its
    // fifth letter is a u, and takes the ordinary doubled backslash.
    QTest::newRow("backslash before marker-like text")
        << "\\color \\text= \\Foli_an \\end_Fo \\colour" << none
        << QByteArray("{\\'5ccolor \\'5ctext= \\'5cFoli_an \\'5cend_Fo \\\\colour}");
    // The doubled backslash stands directly before the closing brace; a single one would turn that
    // brace into text and leave the group open.
    QTest::newRow("trailing backslash") << "end\\" << none << QByteArray("{end\\\\}}");
    QTest::newRow("annotation") << "note" << annotation
                                << QByteArray("{\\*\\annotation\n{\\f0\\fs24{note}}}\n");
    QTest::newRow("footnote") << "note" << footnote << QByteArray("{\\*\\footnote\n{\\f0\\fs24{note}}}\n");
    // Link text follows its font words directly, without the inner group of a plain run. It takes
    // colour 2, the navy that each link brings into the table.
    QTest::newRow("internal link")
        << "2023" << link("42")
        << QByteArray("{\\field{\\*\\fldinst HYPERLINK \"42\" \\\\l \"\"}{\\fldrslt \\cf2 \\f0\\fs24 2023}}");
    QTest::newRow("link text never runs into a word")
        << "Hello" << boldLink << QByteArray("{\\fldrslt \\cf2 \\f0\\fs24\\b Hello}}");
    // Two layers of escapes: the field's own, which puts a backslash before a quote or backslash,
    // and RTF's, which writes that backslash as \'5c. A quote in the target so becomes \'5c and
    // the quote, and a backslash becomes \'5c\'5c.
    QTest::newRow("link target and name are escaped")
        << "x" << escapedLink
        << QByteArray("HYPERLINK \"http://x/\\{a\\}\\'5c\"b\\'5c\\'5cc d \\'e9\\u8594\\'3f\" \\\\l "
                      "\"n\\'5c\"\\}\"}");
    QTest::newRow("anchor without target is a plain run")
        << "x" << emptyHref << QByteArray("{\\f0\\fs24{x}}");
    // The annotation wins: the text is written as a plain run inside it, and the link target is
    // left out.
    QTest::newRow("link inside an annotation")
        << "x" << linkInAnnotation << QByteArray("{\\*\\annotation\n{\\f0\\fs24{x}}}\n");
}

void tst_RTFWriter::runs()
{
    QFETCH(QString, text);
    QFETCH(QTextCharFormat, format);
    QFETCH(QByteArray, expected);

    QTextDocument document;
    QTextCursor cursor(&document);
    insert(cursor, text, format);
    const QByteArray rtf = writeRtf(&document);
    QVERIFY2(body(rtf).contains(expected), body(rtf));
    QByteArray groups = body(rtf);
    // Escaped backslashes have to go first. In a doubled backslash followed by a group's brace,
    // removing escaped braces first would take the second backslash together with the real brace
    // and upset the count.
    groups.replace("\\\\", "").replace("\\{", "").replace("\\}", "");
    QCOMPARE(groups.count('{'), groups.count('}'));
}

// Text without a font or size of its own shows in the document's default
// font, wherever it stands: it is saved in that font and size, so that other
// programs show it alike and a default chosen later changes it no more than
// the text around it.
void tst_RTFWriter::textIsSavedInTheFontItShows()
{
    QTextDocument document;
    // 11 points are \fs22. This font differs from the one insert() uses, so the two can be told
    // apart in the file.
    document.setDefaultFont(QFont("DejaVu Serif", 11));
    QTextCursor cursor(&document);
    insert(cursor, "sized");
    // The empty character format stops the new paragraph from inheriting the font of "sized"; what
    // is typed next then has no font of its own.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.insertText("plain", italic);
    QTextTable *table = cursor.insertTable(1, 1);
    table->cellAt(0, 0).firstCursorPosition().insertText("cell");
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("after");
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertText("item");
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());

    const QByteArray rtf = writeRtf(&document);
    // The default font is \f0 although "sized", in another font, comes first in the text.
    QVERIFY2(body(rtf).contains("{\\f0\\fs22\\i{plain}}"), body(rtf).constData());
    QVERIFY2(rtf.contains("{\\f0\\fnil\\fprq2\\charset0\\ DejaVu Serif;}"), rtf.constData());

    // Read back where another default font is preferred.
    QTextDocument back;
    // Neither family nor size matches the saved ones, so text that came back without a font of its
    // own would show up as this one.
    back.setDefaultFont(QFont("DejaVu Sans Mono", 9));
    QByteArray bytes = rtf;
    QBuffer buffer(&bytes);
    RTFDocumentReader reader(&buffer);
    QVERIFY(reader.read(&back));
    const QString text = back.toPlainText();
    for (const char *word : {"plain", "cell", "after", "item"}) {
        QTextCursor at(&back);
        // A cursor reports the format of the character before it, so it is set one past the start
        // of the word. The plain text has one character for each document position, table borders
        // included, which lets an index serve as a position.
        at.setPosition(text.indexOf(QLatin1String(word)) + 1);
        QCOMPARE(at.charFormat().fontFamily(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(at.charFormat().fontPointSize(), 11.0);
    }
    QCOMPARE(back.lastBlock().text(), QString());
    // An empty last paragraph has no text to hold a font, so the font must come back in the
    // block's own character format.
    QCOMPARE(back.lastBlock().charFormat().fontPointSize(), 11.0);
    QCOMPARE(back.lastBlock().charFormat().fontFamily(), QStringLiteral("DejaVu Serif"));
    QTextCursor sized(&back);
    sized.setPosition(1);
    QCOMPARE(sized.charFormat().fontPointSize(), 12.0);
    QCOMPARE(sized.charFormat().fontFamily(), QStringLiteral("DejaVu Sans"));
}

void tst_RTFWriter::listParagraphs()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    insert(cursor, "before");
    cursor.insertBlock();
    insert(cursor, "one");
    QTextList *list = cursor.createList(QTextListFormat::ListDecimal);
    // Changes the current format rather than a new one, since the format also holds the membership
    // of the list. The items inserted afterwards copy it, indents included.
    QTextBlockFormat format = cursor.blockFormat();
    format.setProperty(LeftIndentProperty, 36.0);
    format.setTextIndent(18);
    cursor.setBlockFormat(format);
    cursor.insertBlock();
    insert(cursor, "two");
    cursor.insertBlock();
    insert(cursor, "three");
    QCOMPARE(list->count(), 3);
    cursor.insertBlock(QTextBlockFormat());
    // The fresh format takes the paragraph out of the list, so "after" must open like any plain
    // paragraph.
    cursor.setBlockFormat(QTextBlockFormat());
    insert(cursor, "after");

    const QByteArray text = body(writeRtf(&document));
    // Each item opens its paragraph afresh, with the list's words and its
    // own number.
    const auto opening = [](const char *number) {
        return "\\pard\\tx220\\tx1440\n\\ls1\\ilvl0 \\plain {\\listtext\t" + QByteArray(number) + "\t}";
    };
    QCOMPARE(text.count("\\ls1\\ilvl0 "), 3);
    QCOMPARE(text.count("{\\listtext\t"), 3);
    // \li1440 is the level's 720 plus the item's own 36 points, another 720, and \fi360 is its 18
    // points. The second tab stop lies at the same place as the left indent. A backslash with a
    // line feed ends the paragraph before an item, while \par follows the last one.
    QVERIFY2(text.contains("{before}}\\\n" + opening("1.") +
                           "\\li1440\\fi360\\ltrch\\loch \\rin0{\\f0\\fs24{one}}\\\n" + opening("2.") +
                           "\\li1440\\fi360\\ltrch\\loch \\rin0{\\f0\\fs24{two}}\\\n" + opening("3.")),
             text);
    QVERIFY2(text.contains("{three}}\n\\par\\pard\\plain \\ltrch\\loch {\\f0\\fs24{after}}"), text);
    QCOMPARE(text.count("\\\n"), 3); // before the list, and after the first two items
}

// Taking one item out of a list leaves one list with a plain paragraph
// between its items: no paragraph may run into another.
void tst_RTFWriter::paragraphBetweenItemsOfOneList()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    insert(cursor, "one");
    QTextList *list = cursor.createList(QTextListFormat::ListDecimal);
    cursor.insertBlock();
    insert(cursor, "middle");
    cursor.insertBlock();
    insert(cursor, "two");
    list->remove(document.findBlockByNumber(1));
    // Removing a block from a list makes Qt add the list's indent to the block, so that it stays
    // where it was. The indent is cleared to make the paragraph plain.
    QTextBlockFormat plain = document.findBlockByNumber(1).blockFormat();
    plain.setIndent(0);
    QTextCursor(document.findBlockByNumber(1)).setBlockFormat(plain);
    QCOMPARE(list->count(), 2);

    const QByteArray text = body(writeRtf(&document));
    // Both items still refer to the same list, \ls1, although a paragraph stands between them.
    QCOMPARE(text.count("\\ls1\\ilvl0 "), 2);
    QVERIFY2(text.contains("{one}}\n\\par\\pard\\plain \\ltrch\\loch {\\f0\\fs24{middle}}\\\n\\pard\\tx220"),
             text);
    QVERIFY2(text.endsWith("{two}}"), text);
}

void tst_RTFWriter::listOpeningTheDocument()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    insert(cursor, "one");
    cursor.createList(QTextListFormat::ListDisc);
    cursor.insertBlock();
    insert(cursor, "two");

    // No paragraph mark before the first item: it would read back as an
    // empty first paragraph.
    const QByteArray text = body(writeRtf(&document));
    // The label is the bullet as code page byte 95, between two tabs. The second tab stop and the
    // left indent are both 720, as the item has no indent of its own.
    QVERIFY2(text.startsWith(
                 "\\pard\\tx220\\tx720\n\\ls1\\ilvl0 \\plain {\\listtext\t\\'95\t}\\li720\\ltrch\\loch "),
             text);
    QCOMPARE(text.count("\\\n"), 1);
}

void tst_RTFWriter::imageIsWrittenAsHexPng()
{
    QTextDocument document;
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    // The image format holds just a name; the writer gets the pixels by looking that name up among
    // the document's resources.
    document.addResource(QTextDocument::ImageResource, QUrl("picture"), image);
    QTextCursor cursor(&document);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.setBlockFormat(right);
    QTextImageFormat format;
    format.setName("picture");
    cursor.insertImage(format);

    const QByteArray text = body(writeRtf(&document));
    // Each pixel is counted as a point: 100 × 50 give 2000 × 1000 twips, both as the size of the
    // frame and as the goal size of the picture. The paragraph's right alignment shows in \qr and
    // again in \posxr.
    QVERIFY2(text.startsWith(
                 "\n\\pard\\plain \\qr\\ltrch\\loch \\absw2000\\absh-1000\\nowrap\\pvpara\\posyt\\phcol"
                 "\\posxr{\\*\\shppict{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0"
                 "\\piccropt0\\piccropb0\\picw100\\pich50\\picwgoal2000\\pichgoal1000\\wmetafile\n"),
             text);
    QVERIFY(text.endsWith("}}"));

    // Skips the 11 bytes of the word and its line feed. The two bytes cut at the end close the
    // picture and the group around it; body() has already dropped the brace of the file.
    const QByteArray hex = text.mid(text.indexOf("\\wmetafile\n") + 11).chopped(2);
    const QList<QByteArray> lines = hex.split('\n');
    // Full lines hold 128 digits, which is 64 bytes. The last line is left out because it holds
    // whatever remains.
    for (int i = 0; i < lines.size() - 1; ++i)
        QCOMPARE(lines.at(i).size(), 128);
    QVERIFY(QRegularExpression("^[0-9a-f\\n]+$").match(QString::fromLatin1(hex)).hasMatch());
    const QImage back = QImage::fromData(QByteArray::fromHex(lines.join()), "PNG");
    QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image);
}

void tst_RTFWriter::tablesAndFramesKeepTheirText()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    insert(cursor, "before");
    QTextTable *table = cursor.insertTable(2, 2);
    // The second row becomes one cell over both columns. The loop below then reaches the cells
    // (0,0), (0,1) and (1,0), by i / 2 for the row and i % 2 for the column.
    table->mergeCells(1, 0, 1, 2);
    const char *texts[] = {"a", "b", "c"};
    for (int i = 0; i < 3; ++i) {
        QTextCursor cell = table->cellAt(i / 2, i % 2).firstCursorPosition();
        insert(cell, texts[i]);
    }
    // The nested table goes behind the text of cell (0,1), so "n" is expected between "b" and "c".
    QTextCursor inner = table->cellAt(0, 1).lastCursorPosition();
    QTextTable *nested = inner.insertTable(1, 1);
    QTextCursor nestedCell = nested->cellAt(0, 0).firstCursorPosition();
    insert(nestedCell, "n");
    cursor.movePosition(QTextCursor::End);
    QTextFrame *frame = cursor.insertFrame(QTextFrameFormat());
    QTextCursor inFrame = frame->firstCursorPosition();
    insert(inFrame, "framed");
    cursor.movePosition(QTextCursor::End);
    insert(cursor, "after");

    // Every text once, in document order; a merged cell is written once.
    const QByteArray text = body(writeRtf(&document));
    int last = 0;
    for (const char *t : {"before", "a", "b", "n", "c", "framed", "after"}) {
        // The braces make the search exact: "a" alone would also be found in "framed" and "after".
        const QByteArray run = QByteArray("{") + t + "}";
        const int at = text.indexOf(run);
        QVERIFY2(at > last, text);
        QCOMPARE(text.count(run), 1);
        last = at;
    }
}

void tst_RTFWriter::failures_data()
{
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<int>("bytesWritten");

    // The budgets are chosen by the header line, which is 30 bytes long with its line feed. 10
    // ends inside it, 30 exactly behind it and 100 further on.
    QTest::newRow("header cut short") << qint64(10) << 10;
    QTest::newRow("header only") << qint64(30) << 30;
    QTest::newRow("fails after the header") << qint64(100) << 100;
}

void tst_RTFWriter::failures()
{
    QFETCH(qint64, budget);
    QFETCH(int, bytesWritten);

    QTextDocument document;
    // 20 characters repeated 20 times make 400, so the file is longer than the largest budget of
    // 100 and must run out of room.
    document.setPlainText(QString("A long enough text. ").repeated(20));
    FailingDevice device(budget);
    RTFDocumentWriter writer(&device);
    QVERIFY(!writer.write(&document));
    // Whatever fitted was written: the writer stops because the device refuses, not before.
    QCOMPARE(device.data.size(), bytesWritten);
    if (budget < 30)
        QCOMPARE(device.writeCalls, 1); // nothing after a short header
}

void tst_RTFWriter::fullDiskIsAFailure()
{
    QTextDocument document;
    document.setPlainText("Some text");

    {
        // A writer without a device must report the failure from write() instead of using the null
        // pointer.
        RTFDocumentWriter writer(nullptr);
        QVERIFY(!writer.write(&document));
    }
    {
        QTemporaryDir dir;
        QFile missing(dir.filePath("no/such/folder/file.rtf"));
        RTFDocumentWriter writer(&missing);
        // The file is handed over closed, so the writer tries to open it and warns when that
        // fails. The expected message must really come: Qt Test counts an ignored message that did
        // not appear as a failure.
        QTest::ignoreMessage(QtWarningMsg, "can open file for writing");
        QVERIFY(!writer.write(&document));
    }
    if (!QFile::exists("/dev/full"))
        QSKIP("/dev/full is not available");
    // Opening this device works, but it reports a full disk on writing. QFile holds small amounts
    // back in a buffer, so with a text this short the error may first appear when that buffer is
    // flushed: the writer has to check that step too, not just its write calls.
    QFile full("/dev/full");
    QVERIFY(full.open(QIODevice::WriteOnly));
    RTFDocumentWriter writer(&full);
    QVERIFY(!writer.write(&document));
}

void tst_RTFWriter::unicodeToCp1252_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("byte");

    // 63 is the question mark, the same result as for a character the code page lacks. The
    // function is thus no complete converter: a caller has to deal with ASCII before it asks.
    QTest::newRow("ascii gives ?") << int('A') << 63;
    QTest::newRow("euro") << 0x20AC << 0x80;
    QTest::newRow("small tilde") << 0x02DC << 0x98;
    QTest::newRow("latin-1 letter") << 0xE9 << 0xE9;
    // 0x81 is one of the few bytes that code page 1252 leaves unassigned, so it must not be passed
    // through as the letters from 0xA0 on are.
    QTest::newRow("C1 control is not in the code page") << 0x81 << 63;
    QTest::newRow("beyond the code page") << 0x4E2D << 63;
}

void tst_RTFWriter::unicodeToCp1252()
{
    QFETCH(int, unit);
    QFETCH(int, byte);
    // The leading :: is needed because the test has the same name as the function it calls.
    QCOMPARE(::unicodeToCp1252(ushort(unit)), byte);
}

// The macro needs just the class declaration above it. The tests defined further down run as well,
// since they are found through the declared slots.
QTEST_MAIN(tst_RTFWriter)
// An indented list item without a first-line indent of its own must not gain
// a hanging indent when it is saved and read back.
void tst_RTFWriter::listIndentsStayAtEverySave()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat indented;
    indented.setProperty(LeftIndentProperty, 36.0);
    cursor.setBlockFormat(indented);
    cursor.createList(QTextListFormat::ListDisc);
    insert(cursor, "one");
    // A block inserted without a format copies the one before it, so "two" gets both the list and
    // the left indent.
    cursor.insertBlock();
    insert(cursor, "two");
    // An item without indents of its own after one with them.
    cursor.insertBlock(QTextBlockFormat());
    // The fresh format took the block out of the list, so it is added back by hand. This gives an
    // item in the same list without the left indent of the others.
    document.begin().textList()->add(cursor.block());
    insert(cursor, "three");

    QByteArray rtf = writeRtf(&document);
    // No item sets a first-line indent, so the word must be missing from the list table as well as
    // from the paragraphs.
    QVERIFY2(!rtf.contains("\\fi"), rtf.constData());
    QBuffer buffer(&rtf);
    QTextDocument back;
    RTFDocumentReader reader(&buffer);
    QVERIFY(reader.read(&back));
    for (QTextBlock block = back.begin(); block.isValid(); block = block.next()) {
        if (!block.textList())
            continue;
        QCOMPARE(block.blockFormat().textIndent(), 0.0);
        // The property has to be absent on "three", not merely zero: an item must not come back
        // with the indent of its neighbours or of its level.
        QCOMPARE(block.blockFormat().hasProperty(LeftIndentProperty), block.text() != "three");
    }
    QCOMPARE(writeRtf(&back), rtf);
}

// A list made inside another one, as the editor makes it: another bullet
// style chosen for some items (which leaves them indented by the list they
// left), or a list one step further in. Each item keeps its depth and its
// bullet through a save and a read, and the next save writes the same.
void tst_RTFWriter::nestedListKeepsItsLevels()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextList *outer = cursor.createList(QTextListFormat::ListDisc);
    insert(cursor, "one");
    for (const char *text : {"two", "three", "four", "deeper", "five"}) {
        cursor.insertBlock();
        insert(cursor, text);
    }
    // The selection reaches from "three" into "four", so that the single createList() below puts
    // both into one new list.
    QTextCursor items(document.findBlockByNumber(2));
    items.setPosition(document.findBlockByNumber(3).position(), QTextCursor::KeepAnchor);
    // Leaving the list adds the list's indent of 1 to each block. The circle list has an indent of
    // 1 too, which makes the depth 2 that is expected below. "deeper" moves straight to its new
    // list and gets its depth of 3 from that list alone.
    outer->remove(document.findBlockByNumber(2));
    outer->remove(document.findBlockByNumber(3));
    items.createList(QTextListFormat::ListCircle);
    QTextListFormat deeper;
    deeper.setStyle(QTextListFormat::ListDecimal);
    deeper.setIndent(3);
    QTextCursor(document.findBlockByNumber(4)).createList(deeper);

    // Each item as its text, its depth as the editor shows it and its style.
    const auto describe = [](QTextDocument *doc) {
        QStringList items;
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            if (QTextList *list = block.textList())
                items << QStringLiteral("%1:%2:%3")
                             .arg(block.text())
                             .arg(list->format().indent() + block.blockFormat().indent())
                             .arg(int(list->format().style()));
        }
        return items;
    };
    const QStringList shown = describe(&document);
    QCOMPARE(shown,
             (QStringList{"one:1:-1", "two:1:-1", "three:2:-2", "four:2:-2", "deeper:3:-4", "five:1:-1"}));

    QByteArray rtf = writeRtf(&document);
    // The level in the file is the depth less one: three items at depth 1, two at depth 2 and one
    // at depth 3.
    QCOMPARE(rtf.count("\\ilvl0 "), 3);
    QCOMPARE(rtf.count("\\ilvl1 "), 2);
    QCOMPARE(rtf.count("\\ilvl2 "), 1);
    QBuffer buffer(&rtf);
    QTextDocument back;
    RTFDocumentReader reader(&buffer);
    QVERIFY(reader.read(&back));
    QCOMPARE(describe(&back), shown);
    QCOMPARE(back.indentWidth(), document.indentWidth());
    // Saving what was read gives the same bytes, so repeated saves do not shift levels or indents
    // little by little.
    QCOMPARE(writeRtf(&back), rtf);
}

void tst_RTFWriter::listItemsStandAtTheirLevel_data()
{
    // Whether a property is set is kept apart from its value, as an indent of 0 that is set and
    // one that is not set are different formats.
    QTest::addColumn<bool>("hasLeft");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<bool>("hasFirst");
    QTest::addColumn<qreal>("first");

    // A novel's paragraphs indent their first line; compile's body format
    // sets the left indent too.
    QTest::newRow("as the editor saves them") << false << 0.0 << true << 36.0;
    QTest::newRow("as compile formats them") << true << 0.0 << true << 36.0;
    QTest::newRow("with an indent of their own") << true << 18.0 << false << 0.0;
    QTest::newRow("without indents") << false << 0.0 << false << 0.0;
}

// Other programs place a list item by its paragraph's indents: each item
// carries the left indent of its level, as the list table defines it, and its
// own indents on top, so that each level stands further in than the one
// above. Read back, the item has its own indents again.
void tst_RTFWriter::listItemsStandAtTheirLevel()
{
    QFETCH(bool, hasLeft);
    QFETCH(qreal, left);
    QFETCH(bool, hasFirst);
    QFETCH(qreal, first);

    QTextDocument document;
    QTextCursor cursor(&document);
    QTextBlockFormat format;
    if (hasLeft)
        format.setProperty(LeftIndentProperty, left);
    if (hasFirst)
        format.setTextIndent(first);
    cursor.setBlockFormat(format);
    insert(cursor, "Plain");
    const QList<QPair<QString, int>> items = {{"Outer", 1}, {"Inner", 2}, {"Deepest", 3}, {"Outer again", 1}};
    QHash<int, QTextList *> lists;
    for (const auto &item : items) {
        cursor.insertBlock(format);
        insert(cursor, item.first);
        // One list for each depth: "Outer again" finds the list made for "Outer" and joins it
        // instead of starting a new one at 1.
        if (QTextList *list = lists.value(item.second)) {
            list->add(cursor.block());
        } else {
            QTextListFormat listFormat;
            listFormat.setStyle(QTextListFormat::ListDisc);
            listFormat.setIndent(item.second);
            lists.insert(item.second, cursor.createList(listFormat));
        }
    }

    QByteArray rtf = writeRtf(&document);
    // Each list's levels with the left indent the table gives them.
    QList<QList<int>> levels;
    const int tableStart = rtf.indexOf("{\\*\\listtable");
    const QByteArray listTable = rtf.mid(tableStart, rtf.indexOf("{\\*\\listoverridetable") - tableStart);
    // A digit or a minus must follow directly, so \lin, \listlevel and \listtext do not match.
    const QRegularExpression leftIndent(QStringLiteral("\\\\li(-?\\d+)"));
    for (const QByteArray &list : listTable.split('\n')) {
        QList<int> indents;
        // Splitting at each opening brace puts the start of a level at the start of a piece. It
        // also cuts the escaped brace inside the marker group, which does no harm, as just the
        // text behind a piece's first closing brace is used.
        const QList<QByteArray> parts = list.split('{');
        for (int i = 0; i < parts.size(); ++i) {
            if (!parts.at(i).startsWith("\\listlevel"))
                continue;
            // The level's words up to its next group, and after its groups.
            QString words = QString::fromLatin1(parts.at(i));
            for (int j = i + 1; j < parts.size() && !parts.at(j).startsWith("\\listlevel") &&
                                !parts.at(j).startsWith("\\listname");
                 ++j)
                words += QString::fromLatin1(parts.at(j).mid(parts.at(j).indexOf('}') + 1));
            const QRegularExpressionMatch li = leftIndent.match(words);
            // -1 marks a level without a left indent. It cannot pass by accident, since the
            // indents written are required to be above 0.
            indents << (li.hasMatch() ? li.captured(1).toInt() : -1);
        }
        // The line feed after the last definition yields one more entry, without levels. A
        // reference to it still fails, as no level number is below its size of 0.
        levels << indents;
    }
    // Matches an item from its list words to \ltrch on one line. The left indent, and the
    // first-line indent if there is one, must stand directly before \ltrch, so other words between
    // them would break the match and lower the count checked below.
    const QRegularExpression paragraph(QStringLiteral("\\\\ls(\\d+)\\\\ilvl(\\d+) [^\\n]*?\\\\li(-?\\d+)"
                                                      "(\\\\fi(-?\\d+))?\\\\ltrch"));
    QRegularExpressionMatchIterator it = paragraph.globalMatch(QString::fromLatin1(body(rtf)));
    QList<int> written;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int list = match.captured(1).toInt();
        const int level = match.captured(2).toInt();
        QVERIFY2(list >= 1 && list <= levels.size() && level < levels.at(list - 1).size(), rtf.constData());
        const int levelIndent = levels.at(list - 1).at(level);
        // With an own indent of 18 points, an item at a level of 720 must be written as 720 + 360
        // = 1080. Without one, left is 0 and the item stands exactly at its level.
        QCOMPARE(match.captured(3).toInt(), levelIndent + int(left) * 20);
        QCOMPARE(match.captured(4).isEmpty(), !hasFirst);
        if (hasFirst)
            QCOMPARE(match.captured(5).toInt(), int(first) * 20);
        written << levelIndent;
    }
    QVERIFY2(written.size() == 4, rtf.constData());
    // One step further in for each level.
    QVERIFY2(written.at(0) > 0 && written.at(1) > written.at(0) && written.at(2) > written.at(1) &&
                 written.at(3) == written.at(0),
             rtf.constData());

    QBuffer buffer(&rtf);
    QTextDocument back;
    RTFDocumentReader reader(&buffer);
    QVERIFY(reader.read(&back));
    QCOMPARE(back.blockCount(), document.blockCount());
    for (QTextBlock was = document.begin(), is = back.begin(); was.isValid();
         was = was.next(), is = is.next()) {
        QCOMPARE(is.text(), was.text());
        QCOMPARE(bool(is.textList()), bool(was.textList()));
        if (is.textList())
            QCOMPARE(is.textList()->format().indent(), was.textList()->format().indent());
        // A missing property reads as 0, so this holds for rows that set no left indent and for
        // the one that sets it to 0. For the first-line indent, the next line does tell the two
        // apart.
        QCOMPARE(is.blockFormat().doubleProperty(LeftIndentProperty), left);
        QCOMPARE(is.blockFormat().hasProperty(QTextFormat::TextIndent), hasFirst);
        QCOMPARE(is.blockFormat().textIndent(), first);
    }
    QCOMPARE(writeRtf(&back), rtf);
}

namespace {

// How deep each paragraph outside tables stands among nested lists, as the
// editor draws it: its list's indent and its own; 0 outside lists. (Items in
// table cells are written as plain paragraphs.)
QList<int> listDepths(const QTextDocument &document)
{
    QList<int> depths;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Left out for both documents that are compared, so the remaining depths stay lined up
        // although list membership inside cells is lost in the file.
        if (QTextCursor(block).currentTable())
            continue;
        const QTextList *list = block.textList();
        depths << (list ? list->format().indent() + block.blockFormat().indent() : 0);
    }
    return depths;
}

// Puts the cursor's block into the given list, or into a new one when list is null. Style and
// indent count for a new list alone; an existing one keeps its own. The list is returned so that a
// later block can join it.
QTextList *addToList(QTextCursor &cursor, QTextList *list, QTextListFormat::Style style, int indent)
{
    if (list) {
        list->add(cursor.block());
        return list;
    }
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(indent);
    return cursor.createList(format);
}

} // namespace

void tst_RTFWriter::everyWrittenLevelIsDefined_data()
{
    QTest::addColumn<QString>("kind");
    // Nested lists pasted from a web page or another program: each level a
    // list of its own.
    QTest::newRow("pasted") << "pasted";
    // The deepest list's first item stands in a table cell, where items are
    // written as plain paragraphs; its next item follows the table.
    QTest::newRow("deepest list opening in a table") << "table";
    // Items that stand deeper by their paragraph's indent, not their list's.
    QTest::newRow("deeper by the paragraph's indent") << "paragraph indent";
}

// Every level an item names (\\ls n\\ilvl N) is defined in list n of the list
// table: other programs place an item of an undefined level at the list's
// first level. Read back, each item stands as deep as before.
void tst_RTFWriter::everyWrittenLevelIsDefined()
{
    QFETCH(QString, kind);

    QTextDocument document;
    QTextCursor cursor(&document);
    insert(cursor, "Before");
    if (kind == QLatin1String("pasted")) {
        cursor.insertHtml(QStringLiteral(
            "<ol><li>One<ol type=\"a\"><li>Sub one</li><li>Sub two</li></ol></li><li>Two</li></ol>"
            "<ul><li>Disc<ul><li>Circle<ul><li>Square</li></ul></li></ul></li><li>Disc two</li></ul>"));
    } else if (kind == QLatin1String("table")) {
        cursor.insertBlock();
        QTextList *outer = addToList(cursor, nullptr, QTextListFormat::ListDecimal, 1);
        insert(cursor, "Outer");
        cursor.insertTable(1, 1);
        // insertTable() has moved the cursor into the only cell, so this list starts there. Its
        // item in the cell is written as a plain paragraph, and the first one written as an item
        // comes after the table, behind an item of depth 2.
        QTextList *deepest = addToList(cursor, nullptr, QTextListFormat::ListSquare, 3);
        insert(cursor, "Deepest in a cell");
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        addToList(cursor, outer, QTextListFormat::ListDecimal, 1);
        insert(cursor, "Outer again");
        cursor.insertBlock();
        addToList(cursor, nullptr, QTextListFormat::ListCircle, 2);
        insert(cursor, "Inner");
        cursor.insertBlock();
        // The same list again, now outside the table: its level must be defined even though its
        // first block was not written as an item.
        addToList(cursor, deepest, QTextListFormat::ListSquare, 3);
        insert(cursor, "Deepest after the table");
    } else {
        QTextList *list = nullptr;
        // One list with an indent of 1 for the four items. With the paragraph's indent added they
        // stand at depths 1, 2, 3 and 1, so the levels cannot be told from the list alone.
        for (int indent : {0, 1, 2, 0}) {
            QTextBlockFormat format;
            format.setIndent(indent);
            cursor.insertBlock(format);
            list = addToList(cursor, list, QTextListFormat::ListDisc, 1);
            insert(cursor, QStringLiteral("Item %1").arg(indent));
        }
    }
    cursor.movePosition(QTextCursor::End);
    cursor.insertBlock(QTextBlockFormat());
    insert(cursor, "After");

    QByteArray rtf = writeRtf(&document);
    const int tableStart = rtf.indexOf("{\\*\\listtable");
    QVERIFY2(tableStart >= 0, rtf.constData());
    const QList<QByteArray> definitions =
        rtf.mid(tableStart, rtf.indexOf("{\\*\\listoverridetable") - tableStart).split('\n');
    const QRegularExpression item(QStringLiteral("\\\\ls(\\d+)\\\\ilvl(\\d+) "));
    QRegularExpressionMatchIterator it = item.globalMatch(QString::fromLatin1(body(rtf)));
    int items = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int list = match.captured(1).toInt();
        const int level = match.captured(2).toInt();
        QVERIFY2(list >= 1 && list <= definitions.size(), qPrintable(match.captured(0)));
        // Levels count from 0, so a definition with three of them allows \ilvl0 to \ilvl2. The
        // empty entry after the last line feed has none and allows no reference.
        QVERIFY2(level < definitions.at(list - 1).count("{\\listlevel"),
                 qPrintable(match.captured(0) + QLatin1Char('\n') +
                            QString::fromLatin1(definitions.at(list - 1))));
        ++items;
    }
    // Guards against a loop that found nothing to check. The table and paragraph indent kinds
    // write exactly four items; the one in the cell is not among them.
    QVERIFY2(items >= 4, rtf.constData());

    QBuffer buffer(&rtf);
    QTextDocument back;
    RTFDocumentReader reader(&buffer);
    QVERIFY(reader.read(&back));
    QCOMPARE(listDepths(back), listDepths(document));
}

void tst_RTFWriter::listTextIsTheItemLabel_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QList<QByteArray>>("labels");

    // A null string, not an empty one: the test then leaves the affix unset and Qt's default full
    // stop appears.
    const QString none;
    QTest::newRow("decimal") << int(QTextListFormat::ListDecimal) << none << none
                             << QList<QByteArray>{"1.", "2.", "3."};
    QTest::newRow("lower alpha with a parenthesis")
        << int(QTextListFormat::ListLowerAlpha) << none << ")" << QList<QByteArray>{"a)", "b)", "c)"};
    QTest::newRow("upper roman in parentheses") << int(QTextListFormat::ListUpperRoman) << "("
                                                << ")" << QList<QByteArray>{"(I)", "(II)", "(III)"};
    // The label is RTF text like any other, so braces used as affixes must be escaped or they
    // would open and close groups.
    QTest::newRow("braces are escaped") << int(QTextListFormat::ListDecimal) << "{"
                                        << "}" << QList<QByteArray>{"\\{1\\}", "\\{2\\}", "\\{3\\}"};
    QTest::newRow("bullets") << int(QTextListFormat::ListDisc) << none << none
                             << QList<QByteArray>{"\\'95", "\\'95", "\\'95"};
}

// Programs that do not number lists show each item's list text: its own
// number, as the editor shows it, or a bullet.
void tst_RTFWriter::listTextIsTheItemLabel()
{
    QFETCH(int, style);
    QFETCH(QString, prefix);
    QFETCH(QString, suffix);
    QFETCH(QList<QByteArray>, labels);

    QTextDocument document;
    QTextCursor cursor(&document);
    QTextListFormat format;
    format.setStyle(QTextListFormat::Style(style));
    if (!prefix.isNull())
        format.setNumberPrefix(prefix);
    if (!suffix.isNull())
        format.setNumberSuffix(suffix);
    // The list is made on the empty first block, before its text. The format is set up beforehand,
    // since the list takes it over on creation.
    QTextList *list = cursor.createList(format);
    insert(cursor, "one");
    for (const char *text : {"two", "three"}) {
        cursor.insertBlock();
        list->add(cursor.block());
        insert(cursor, text);
    }

    const QByteArray text = body(writeRtf(&document));
    QList<QByteArray> written;
    // The label is what stands between the two tabs of the group. The match is the shortest
    // possible, so that it ends at the item's own closing tab and does not run on to that of a
    // later item.
    const QRegularExpression listText(QStringLiteral("\\{\\\\listtext\\t(.*?)\\t\\}"));
    QRegularExpressionMatchIterator it = listText.globalMatch(QString::fromLatin1(text));
    while (it.hasNext())
        written << it.next().captured(1).toLatin1();
    QCOMPARE(written, labels);
}

#include "tst_rtfwriter.moc"
