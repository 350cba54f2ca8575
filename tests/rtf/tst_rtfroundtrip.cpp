/*
 * Builds text documents with QTextCursor, saves them as RTF through writeRtf, reads them back with
 * RTFDocumentReader and compares the two documents. Hand-written builder functions give one test
 * row apiece, seeded generators make mixed documents, and RTF files on disk supply the rest. The
 * describe overloads turn a document into lines of text, so that a failed comparison names the
 * paragraph or run that differs. Most tests end by saving the document that was read and asking
 * for the same bytes as the first save, which catches losses that the comparison of text or
 * formats leaves out.
 */
#include "foltextformat.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"
#include "rtftestwriting.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

// What is written and read back must be the document that was saved: the
// text of every paragraph and the formats of every run and paragraph that
// RTF keeps.
class tst_RTFRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots one by one and pairs a slot with the one of the same name
    // plus _data, which fills the rows that QFETCH reads. Renaming one of a pair without the other
    // breaks that link.
    void roundTrip_data();
    void roundTrip();
    void documentEndingInBackslash();
    void blankLinesAfterATable_data();
    void blankLinesAfterATable();
    void columnWithoutWidth();
    void foreignDocumentsSurviveOurSaves_data();
    void foreignDocumentsSurviveOurSaves();
    void mixedDocuments();
    void mixedStructuresSettleAtOnce();

private:
    // Kept out of the slots because it takes an argument: mixedDocuments calls it once for each
    // seed.
    void mixedDocument(uint seed);
};

namespace {

using Builder = void (*)(QTextCursor &);

// An explicit size but no family, so the family a run shows in is the document's default font.
// Builders start from a fresh copy of this, so that one run's formats do not leak into the next.
QTextCharFormat base()
{
    QTextCharFormat format;
    format.setFontPointSize(12);
    return format;
}

void characterFormats(QTextCursor &cursor)
{
    QTextCharFormat f = base();
    cursor.insertText("plain ", f);
    QTextCharFormat bold = base();
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("bold ", bold);
    // The weight is set to normal explicitly, right after a bold run, which is a different format
    // from one that has no weight property at all.
    QTextCharFormat normal = base();
    normal.setFontWeight(QFont::Normal);
    normal.setFontItalic(true);
    cursor.insertText("italic ", normal);
    QTextCharFormat underline = base();
    underline.setFontUnderline(true);
    cursor.insertText("underline ", underline);
    for (auto style :
         {QTextCharFormat::DotLine, QTextCharFormat::DashUnderline, QTextCharFormat::WaveUnderline}) {
        QTextCharFormat f = base();
        f.setUnderlineStyle(style);
        cursor.insertText(QString(" underline %1").arg(style), f);
    }
    QTextCharFormat capitals = base();
    capitals.setFontCapitalization(QFont::SmallCaps);
    cursor.insertText(" Small Capitals", capitals);
    capitals.setFontCapitalization(QFont::AllUppercase);
    cursor.insertText(" all capitals ", capitals);
    QTextCharFormat up = base();
    up.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    // The text is a lone digit on purpose. In RTF, digits directly after a control word are its
    // parameter, so the writer has to end the word before this text.
    cursor.insertText("2", up);
    QTextCharFormat down = base();
    down.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    cursor.insertText("2", down);
    QTextCharFormat strike = base();
    strike.setFontStrikeOut(true);
    cursor.insertText(" struck", strike);
    QTextCharFormat outline = base();
    // Only the presence of a drawing pen is compared: describe checks that the outline is set and
    // its style is not NoPen, and leaves out width and colour.
    outline.setTextOutline(QPen(Qt::black, 0));
    cursor.insertText(" outlined", outline);
    QTextCharFormat coloured = base();
    coloured.setForeground(QColor(200, 10, 10));
    coloured.setBackground(QColor(250, 250, 0));
    cursor.insertText(" coloured", coloured);
    QTextCharFormat sizes = base();
    // RTF counts font sizes in half points, so 10.5 is stored as 21 and is a size that whole
    // points would lose.
    sizes.setFontPointSize(10.5);
    cursor.insertText(" ten and a half", sizes);
    sizes.setFontPointSize(36);
    cursor.insertText(" big", sizes);
    QTextCharFormat serif = base();
    serif.setFontFamily("DejaVu Serif");
    cursor.insertText(" serif", serif);
    QTextCharFormat mono = base();
    mono.setFontFamily("DejaVu Sans Mono");
    mono.setFontFixedPitch(true);
    cursor.insertText(" mono", mono);
    QTextCharFormat missing = base();
    // Braces, semicolon and backslash have a meaning of their own in an RTF font table, where the
    // semicolon ends an entry, and the é is outside ASCII. The name must come back whole even
    // though such a font need not be installed.
    missing.setFontFamily(QString::fromUtf8("Not Installed {Odd}; \\Foli_an \\ Family é"));
    cursor.insertText(" missing font", missing);
    // The size in this format is 36 by now. Digits again follow a change of format, so a missing
    // delimiter would turn 2023 into part of a number.
    cursor.insertText("2023", sizes);
}

void paragraphFormats(QTextCursor &cursor)
{
    QTextBlockFormat indents;
    // The side indents are properties of their own, not Qt's block margins, and describe reads
    // these same two properties.
    indents.setProperty(LeftIndentProperty, 36.0);
    indents.setProperty(RightIndentProperty, 18.0);
    // A negative first-line indent makes a hanging paragraph: with a left indent of 36 the first
    // line starts at 18.
    indents.setTextIndent(-18);
    indents.setTopMargin(12);
    indents.setBottomMargin(6);
    indents.setAlignment(Qt::AlignJustify);
    // The first paragraph already exists in a new document, so its format is set in place. The
    // later ones come from insertBlock with their own format.
    cursor.setBlockFormat(indents);
    cursor.insertText("indented and justified", base());

    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignCenter);
    cursor.insertBlock(centred, base());
    cursor.insertText("centred", base());

    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right, base());
    cursor.insertText("right", base());

    QTextBlockFormat tabs;
    tabs.setTabPositions({QTextOption::Tab(36, QTextOption::LeftTab),
                          QTextOption::Tab(144, QTextOption::RightTab),
                          QTextOption::Tab(216, QTextOption::CenterTab)});
    tabs.setTextIndent(18);
    cursor.insertBlock(tabs, base());
    cursor.insertText("a\tb\tc", base());

    // An empty block format is passed because insertBlock without arguments would copy the tabs
    // and indent of the paragraph before. This checks that paragraph formats end where they
    // should.
    cursor.insertBlock(QTextBlockFormat(), base());
    cursor.insertText("plain again", base());
}

void annotationsAndFootnotes(QTextCursor &cursor)
{
    cursor.insertText("Text with ", base());
    QTextCharFormat note = base();
    note.setProperty(AnnotationProperty, true);
    cursor.insertText("a note ", note);
    // The two neighbouring runs are both annotations and differ only in weight, so the note must
    // survive a change of format in its middle.
    note.setFontWeight(QFont::Bold);
    cursor.insertText("in two runs", note);
    cursor.insertText(" and a footnote", base());
    QTextCharFormat footnote = base();
    footnote.setProperty(FootnoteProperty, true);
    cursor.insertText("Smith 1999, p. 4.", footnote);
    // This copies the note as it stands after the change above, annotation property and bold
    // included, which is why the weight is put back to normal. The run follows the footnote with
    // no plain text between them.
    QTextCharFormat underlined = note;
    underlined.setFontWeight(QFont::Normal);
    underlined.setFontUnderline(true);
    cursor.insertText(" underlined note", underlined);
    cursor.insertText(".", base());
}

void links(QTextCursor &cursor)
{
    cursor.insertText("See ", base());
    QTextCharFormat internal = base();
    internal.setAnchor(true);
    // A target made of digits only, beside the web addresses below: both kinds have to come back
    // as the same href string.
    internal.setAnchorHref("42");
    cursor.insertText("chapter two", internal);
    cursor.insertText(" and ", base());
    QTextCharFormat web = base();
    web.setAnchor(true);
    // The braces would open and close groups in RTF if they were written as they are.
    web.setAnchorHref("http://example.com/a?b=1&c={2}");
    web.setFontItalic(true);
    cursor.insertText("the site", web);
    cursor.insertText(", or ", base());
    // Copied from the internal link, so it stays an anchor and only the target and weight change.
    QTextCharFormat bold = internal;
    bold.setAnchorHref("7");
    bold.setFontWeight(QFont::Bold);
    cursor.insertText("Hello", bold);
    cursor.insertText(" ", base());
    QTextCharFormat named = base();
    named.setAnchor(true);
    named.setAnchorHref("http://example.com/");
    // A link that also carries an anchor name. The describe for runs compares the first name as
    // well as the target.
    named.setAnchorNames({"top"});
    cursor.insertText("2023", named);
}

// Runs without a family or size of their own write no character words, so the
// link result's text follows its colour word directly.
void linksInPlainText(QTextCursor &cursor)
{
    cursor.insertText("See the ", QTextCharFormat());
    QTextCharFormat internal;
    internal.setAnchor(true);
    internal.setAnchorHref("42");
    cursor.insertText("chapt", internal);
    // The word is split between two runs, so no space separates them. Letters that directly follow
    // a control word would be read as more of its name, and the text would vanish.
    cursor.insertText("er on storms.", QTextCharFormat());
}

void charactersAndEscapes(QTextCursor &cursor)
{
    // These characters are outside ASCII but all exist in the Windows-1252 code page, while the
    // next paragraph goes beyond it.
    cursor.insertText(QString::fromUtf8("Café “quoted” – € ™ Œ ß ÿ"), base());
    cursor.insertBlock(QTextBlockFormat(), base());
    // The emoji and the clef lie above U+FFFF, so QString holds each as a surrogate pair. Both
    // halves must be written and joined again, since RTF's Unicode escape takes 16-bit values.
    cursor.insertText(QString::fromUtf8("Ελληνικά Русский 日本語 😀 𝄞"), base());
    cursor.insertBlock(QTextBlockFormat(), base());
    cursor.insertText("{braces} \\backslash\\ tab\there", base());
    cursor.insertBlock(QTextBlockFormat(), base());
    // Plain text that looks like control words once its backslashes are left unescaped. It has to
    // come back as text and switch nothing on.
    cursor.insertText("C:\\color\\text=\\Foli_an x\\end_Fn y\\\\", base());
    cursor.insertText("<$FolKeepWithNext> looks like a placeholder", base());
    // A line separator breaks the line but not the paragraph, so this stays one block with the two
    // texts before it.
    cursor.insertText(QString("soft") + QChar(QChar::LineSeparator) + "break", base());
}

void lists(QTextCursor &cursor)
{
    cursor.insertText("Before", base());
    cursor.insertBlock(QTextBlockFormat(), base());
    cursor.insertText("one", base());
    cursor.createList(QTextListFormat::ListDisc);
    // Without arguments insertBlock copies the current block format, list membership included, so
    // the next paragraph becomes the second item.
    cursor.insertBlock();
    cursor.insertText("two", base());
    // A fresh block format carries no list, which ends the bullets. The paragraph holds a tab
    // because the tabs of a list item must not reach the text after it.
    cursor.insertBlock(QTextBlockFormat(), base());
    cursor.setBlockFormat(QTextBlockFormat());
    cursor.insertText("a\ttab after the list", base());
    cursor.insertBlock(QTextBlockFormat(), base());
    cursor.insertText("first", base());
    cursor.createList(QTextListFormat::ListDecimal);
    cursor.insertBlock();
    cursor.insertText("second", base());
    cursor.insertBlock();
    cursor.insertText("third", base());
}

// Taking an item out of a list leaves one list with a plain paragraph
// between its items.
void paragraphInsideAList(QTextCursor &cursor)
{
    cursor.insertText("one", base());
    QTextList *list = cursor.createList(QTextListFormat::ListDisc);
    cursor.insertBlock();
    cursor.insertText("middle", base());
    cursor.insertBlock();
    cursor.insertText("two", base());
    const QTextBlock middle = cursor.document()->findBlockByNumber(1);
    list->remove(middle);
    // QTextList::remove adds the list's indent to the block it lets go. That indent is cleared so
    // that the paragraph between the items is a plain one.
    QTextBlockFormat plain = middle.blockFormat();
    plain.clearProperty(QTextFormat::BlockIndent);
    QTextCursor(middle).setBlockFormat(plain);
}

void images(QTextCursor &cursor)
{
    QTextDocument *document = cursor.document();
    QImage png(40, 20, QImage::Format_ARGB32);
    // The alpha of 128 makes the picture half transparent, so a format without an alpha channel
    // would change its pixels.
    png.fill(QColor(10, 120, 200, 128));
    // A diagonal breaks up the even fill, so shifted or swapped rows change the hash. For x from 0
    // to 39 the row x / 2 runs from 0 to 19 and stays inside the height of 20.
    for (int x = 0; x < 40; ++x)
        png.setPixelColor(x, x / 2, Qt::red);
    document->addResource(QTextDocument::ImageResource, QUrl("png"), png);
    QImage photo(16, 16, QImage::Format_RGB32);
    photo.fill(Qt::darkYellow);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG");
    // Stored as encoded bytes, unlike the QImage above, so both kinds of image resource are
    // covered. JPEG is lossy: decoding and encoding it again could alter pixels, which the hash in
    // describe would show.
    document->addResource(QTextDocument::ImageResource, QUrl("jpeg"), jpeg);

    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    cursor.setBlockFormat(left);
    cursor.insertText("A picture: ", base());
    QTextImageFormat image;
    image.setName("png");
    cursor.insertImage(image);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignCenter);
    cursor.insertBlock(centred, base());
    image.setName("jpeg");
    cursor.insertImage(image);
    cursor.insertText(" after", base());
}

void emptyParagraphs(QTextCursor &cursor)
{
    cursor.insertText("one", base());
    QTextBlockFormat spaced;
    spaced.setTopMargin(24);
    spaced.setAlignment(Qt::AlignCenter);
    QTextCharFormat large = base();
    large.setFontPointSize(20);
    large.setFontWeight(QFont::Bold);
    // Nothing is typed here before the next insertBlock, so the paragraph stays empty. Its large
    // bold format exists only as the block's character format, which describe reports for empty
    // paragraphs.
    cursor.insertBlock(spaced, large);
    cursor.insertBlock(QTextBlockFormat(), base());
    cursor.insertText("three", base());
    QTextCharFormat last = base();
    last.setFontItalic(true);
    // The document ends in an empty paragraph with a format of its own, where no text follows to
    // carry that format.
    cursor.insertBlock(spaced, last);
}

struct Case
{
    const char *name;
    Builder build;
};

// The position in this table is the data of a test row, so a new case needs only a builder
// function and an entry here.
const Case Cases[] = {
    {"character formats", characterFormats},
    {"paragraph formats", paragraphFormats},
    {"annotations and footnotes", annotationsAndFootnotes},
    {"links", links},
    {"links in plain text", linksInPlainText},
    {"characters and escapes", charactersAndEscapes},
    {"images", images},
    {"empty paragraphs", emptyParagraphs},
    {"lists", lists},
    {"paragraph inside a list", paragraphInsideAList},
};

// An image resource may be a QImage, a QPixmap or encoded bytes, and the kind may differ before
// and after a save. All three are brought to ARGB32 so that their pixel bytes can be compared.
QImage imageOf(const QTextDocument *document, const QTextImageFormat &format)
{
    const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (resource.userType() == QMetaType::QImage)
        return resource.value<QImage>().convertToFormat(QImage::Format_ARGB32);
    if (resource.userType() == QMetaType::QPixmap)
        return resource.value<QPixmap>().toImage().convertToFormat(QImage::Format_ARGB32);
    // Bytes that cannot be decoded give a null image, which describe shows as 0x0.
    return QImage::fromData(resource.toByteArray()).convertToFormat(QImage::Format_ARGB32);
}

// A run's format as far as RTF keeps it, as text that a failure shows whole.
QString describe(const QTextDocument *document, const QTextCharFormat &f)
{
    QStringList d;
    // An image is described by its size and a hash of its pixels alone, and its character format
    // is left out. qHash may be seeded per process, which does no harm because both sides are
    // hashed in the same run.
    if (f.isImageFormat()) {
        const QImage image = imageOf(document, f.toImageFormat());
        d << QStringLiteral("image %1x%2 #%3")
                 .arg(image.width())
                 .arg(image.height())
                 .arg(qHash(QByteArray(reinterpret_cast<const char *>(image.constBits()),
                                       int(image.sizeInBytes()))));
        return d.join(' ');
    }
    // The family and size the run shows in: its own, else the default font's.
    const QFont shown = f.font().resolve(document->defaultFont());
    // Family and size are compared as shown, so a run that names the default family equals one
    // that names none. The switches read as false when unset, so an unset italic equals one turned
    // off.
    d << "family=" + shown.family() << QString("fixed=%1").arg(f.fontFixedPitch())
      << QString("size=%1").arg(shown.pointSizeF()) << QString("weight=%1").arg(f.fontWeight())
      << QString("italic=%1").arg(f.fontItalic()) << QString("underline=%1").arg(f.underlineStyle())
      << QString("capitals=%1").arg(f.fontCapitalization()) << QString("valign=%1").arg(f.verticalAlignment())
      << QString("strike=%1").arg(f.fontStrikeOut())
      << QString("outline=%1")
             .arg(f.hasProperty(QTextFormat::TextOutline) && f.textOutline().style() != Qt::NoPen);
    // Colours are listed only when set: a run with explicit black text differs from a run without
    // a colour. QColor::name gives red, green and blue, so alpha is not compared.
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        d << "fg=" + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        d << "bg=" + f.background().color().name();
    d << QString("annotation=%1").arg(f.boolProperty(AnnotationProperty))
      << QString("footnote=%1").arg(f.boolProperty(FootnoteProperty));
    if (f.isAnchor()) {
        d << "href=" + f.anchorHref();
        const QStringList names = f.anchorNames();
        if (!names.isEmpty() && !names.first().isEmpty())
            d << "name=" + names.first();
    }
    return d.join(' ');
}

QString describe(const QTextBlock &block)
{
    const QTextBlockFormat f = block.blockFormat();
    QStringList d;
    d << QString("left=%1").arg(f.doubleProperty(LeftIndentProperty))
      << QString("right=%1").arg(f.doubleProperty(RightIndentProperty))
      << QString("first=%1").arg(f.textIndent()) << QString("top=%1").arg(f.topMargin())
      << QString("bottom=%1").arg(f.bottomMargin()) << QString("align=%1").arg(int(f.alignment()));
    // List paragraphs carry the hanging-indent tabs that other programs need.
    if (QTextList *list = block.textList()) {
        d << QString("list style=%1 item=%2/%3")
                 .arg(list->format().style())
                 .arg(list->itemNumber(block))
                 .arg(list->count());
    } else {
        for (const QTextOption::Tab &tab : f.tabPositions())
            d << QString("tab %1 %2").arg(tab.position).arg(tab.type);
    }
    return d.join(' ');
}

// Paragraph by paragraph: its text, its format, and its runs with adjacent
// runs of equal description joined, since the reader may split or join
// fragments differently.
QStringList describe(const QTextDocument *document)
{
    QStringList lines;
    // Walking by block also enters table cells, so their paragraphs are compared in order. The
    // tables themselves, with their spans, widths and borders, do not appear in these lines.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        lines << "paragraph " + describe(block);
        QString text;
        QString format;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString description = describe(document, fragment.charFormat());
            // A run is written out only when the description changes and there is text to write,
            // so the first fragment never yields an empty line. Fragments with the same
            // description simply add to the text.
            if (description != format && !text.isEmpty()) {
                lines << "  [" + text + "] " + format;
                text.clear();
            }
            format = description;
            text += fragment.text();
        }
        // The last run is still waiting when the loop ends. A paragraph without fragments has no
        // run at all, so its block character format stands in.
        if (!text.isEmpty())
            lines << "  [" + text + "] " + format;
        else
            lines << "  empty " + describe(document, block.charFormat());
    }
    return lines;
}

} // namespace

void tst_RTFRoundTrip::roundTrip_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(sizeof(Cases) / sizeof(Cases[0])); ++i)
        QTest::newRow(Cases[i].name) << i;
}

void tst_RTFRoundTrip::roundTrip()
{
    QFETCH(int, index);

    QTextDocument original;
    QTextCursor cursor(&original);
    Cases[index].build(cursor);

    // QBuffer works on this array through the pointer it is given, so the array must outlive the
    // buffer and stay unchanged for the final comparison.
    QByteArray rtf = writeRtf(&original);
    QVERIFY(!rtf.isEmpty());
    QBuffer buffer(&rtf);
    QTextDocument back;
    RTFDocumentReader reader(&buffer);
    QVERIFY2(reader.read(&back), rtf.constData());

    const QStringList expected = describe(&original);
    const QStringList actual = describe(&back);
    // The lines are compared before their number, so a lost paragraph is reported by the first
    // line that differs and not just by two unequal counts.
    for (int i = 0; i < qMin(expected.size(), actual.size()); ++i)
        QCOMPARE(actual.at(i), expected.at(i));
    QCOMPARE(actual.size(), expected.size());

    // Saves settle at once: what was read back is written as it was.
    QCOMPARE(writeRtf(&back), rtf);
}

// An escaped backslash at the very end of the file used to make the reader
// step back before the backslash and read it again for ever.
void tst_RTFRoundTrip::documentEndingInBackslash()
{
    QTextDocument original;
    QTextCursor cursor(&original);
    cursor.insertText("ends with \\", base());
    QByteArray rtf = writeRtf(&original);
    // Makes sure the file really has the shape under test: the escaped backslash, two characters
    // in RTF, followed by nothing but closing braces.
    QVERIFY(rtf.endsWith("\\\\}}}"));

    QBuffer buffer(&rtf);
    QTextDocument back;
    RTFDocumentReader reader(&buffer);
    QVERIFY(reader.read(&back));
    QCOMPARE(back.toPlainText(), QString("ends with \\"));
}

void tst_RTFRoundTrip::blankLinesAfterATable_data()
{
    // The number of blanks counts insertBlock calls after the table. Qt already keeps a paragraph
    // after a table, so 0 puts the tail there, and 3 leaves that paragraph and two more empty
    // before the tail in the fourth.
    QTest::addColumn<bool>("inCell");
    QTest::addColumn<int>("blanks");
    QTest::addColumn<QString>("tail");
    QTest::newRow("text right after") << false << 0 << "after";
    QTest::newRow("one blank line, then text") << false << 1 << "after";
    QTest::newRow("three blank lines, then text") << false << 3 << "after";
    QTest::newRow("document ends in blank lines") << false << 2 << "";
    QTest::newRow("in a cell, after a nested table") << true << 2 << "after";
    QTest::newRow("cell ends in blank lines") << true << 2 << "";
}

// The paragraph right after a table comes back by itself; the blank ones
// after it used to merge into it, one more lost at each save.
void tst_RTFRoundTrip::blankLinesAfterATable()
{
    QFETCH(bool, inCell);
    QFETCH(int, blanks);
    QFETCH(QString, tail);

    QTextDocument original;
    QTextCursor cursor(&original);
    cursor.insertText("before", base());
    if (inCell) {
        QTextTable *outer = cursor.insertTable(1, 1);
        cursor = outer->cellAt(0, 0).firstCursorPosition();
        cursor.insertText("cell", base());
    }
    QTextTable *table = cursor.insertTable(1, 1);
    table->cellAt(0, 0).firstCursorPosition().insertText("a", base());
    // The parent frame of a nested table is the outer table. That has a single cell, so its last
    // position is the end of that cell, after the nested table and not inside it.
    cursor = inCell ? table->parentFrame()->lastCursorPosition() : QTextCursor(&original);
    if (!inCell)
        cursor.movePosition(QTextCursor::End);
    for (int i = 0; i < blanks; ++i)
        cursor.insertBlock();
    cursor.insertText(tail, base());

    QByteArray rtf = writeRtf(&original);
    QBuffer buffer(&rtf);
    QTextDocument back;
    RTFDocumentReader reader(&buffer);
    QVERIFY2(reader.read(&back), rtf.constData());
    // Plain text has a line for each paragraph, so a single lost blank line makes the two differ.
    QCOMPARE(back.toPlainText(), original.toPlainText());
    QCOMPARE(writeRtf(&back), rtf);
}

// A column of 0% used to be saved as an edge on top of the one before it,
// which the reader takes for a broken row: the wide cell above then lost its
// place.
void tst_RTFRoundTrip::columnWithoutWidth()
{
    QTextDocument original;
    QTextCursor cursor(&original);
    QTextTableFormat format;
    format.setColumnWidthConstraints(
        {QTextLength(QTextLength::PercentageLength, 0), QTextLength(QTextLength::PercentageLength, 100)});
    QTextTable *table = cursor.insertTable(2, 2, format);
    // The cell in the first row spans both columns, while the second row keeps them apart, so the
    // edge between the columns has to be written even though one of them has no width.
    table->mergeCells(0, 0, 1, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText("wide", base());
    table->cellAt(1, 0).firstCursorPosition().insertText("a", base());
    table->cellAt(1, 1).firstCursorPosition().insertText("b", base());

    QByteArray rtf = writeRtf(&original);
    QBuffer buffer(&rtf);
    QTextDocument back;
    RTFDocumentReader reader(&buffer);
    QVERIFY2(reader.read(&back), rtf.constData());
    QCOMPARE(back.toPlainText(), original.toPlainText());
    // If no table came back, value(0) gives a null pointer, the cast keeps it null, and the check
    // below fails cleanly instead of crashing.
    QTextTable *backTable = qobject_cast<QTextTable *>(back.rootFrame()->childFrames().value(0));
    QVERIFY(backTable);
    QCOMPARE(backTable->columns(), 2);
    QCOMPARE(backTable->cellAt(0, 0).columnSpan(), 2);
    QCOMPARE(writeRtf(&back), rtf);
}

void tst_RTFRoundTrip::foreignDocumentsSurviveOurSaves_data()
{
    QTest::addColumn<QString>("path");
    // Every file from another program that the tests hold.
    for (const char *folder : {"foreign", "lists", "notes", "pictures", "reader", "tables"}) {
        const QDir data(QStringLiteral(FOLIANTER_TEST_DATA "/") + QLatin1String(folder));
        // Files are found when the tests run and sorted by name, so a new RTF file in one of these
        // folders becomes a row without a change here. A folder that does not exist adds no rows.
        for (const QString &name : data.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name))
            QTest::newRow(qPrintable(QLatin1String(folder) + '/' + name)) << data.filePath(name);
    }
}

// Files from other programs: what the reader makes of them, our writer keeps.
void tst_RTFRoundTrip::foreignDocumentsSurviveOurSaves()
{
    QFETCH(QString, path);

    QFile file(path);
    QTextDocument opened;
    {
        // The inner scope destroys this reader before the document is examined and saved.
        RTFDocumentReader reader(&file);
        QVERIFY(reader.read(&opened));
    }
    // Two empty documents would compare as equal, so a file that yields no text must fail here.
    QVERIFY(!opened.toPlainText().trimmed().isEmpty());

    QByteArray rtf = writeRtf(&opened);
    QBuffer buffer(&rtf);
    QTextDocument saved;
    RTFDocumentReader reader(&buffer);
    QVERIFY(reader.read(&saved));

    // The saved document is compared with what the reader made of the file, not with the file
    // itself. What the reader passes over on opening is therefore no failure here.
    const QStringList expected = describe(&opened);
    const QStringList actual = describe(&saved);
    for (int i = 0; i < qMin(expected.size(), actual.size()); ++i) {
        QCOMPARE(actual.at(i), expected.at(i));
    }
    QCOMPARE(actual.size(), expected.size());
    QCOMPARE(writeRtf(&saved), rtf);
}

// Documents that mix every kept format, character and paragraph kind at
// random (with fixed seeds), so that combinations nobody wrote down by hand
// are saved and read back too.
void tst_RTFRoundTrip::mixedDocuments()
{
    for (uint seed = 1; seed <= 200; ++seed) {
        mixedDocument(seed);
        // A failed check inside mixedDocument only returns from that function, so the loop must
        // ask for the failure itself. Stopping at once also names the seed that reproduces it.
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QString("with seed %1").arg(seed)));
    }
}

void tst_RTFRoundTrip::mixedDocument(uint seed)
{
    QRandomGenerator random(seed);
    // Pieces are joined at random, so a lone backslash may land before a word, a digit or a brace
    // and look like RTF syntax in ways that the fixed cases do not list.
    const QStringList pieces = {"word",
                                " ",
                                "\\",
                                "{",
                                "}",
                                "\t",
                                QString::fromUtf8("é€😀"),
                                "\\color",
                                "2023",
                                "\\text=x",
                                ";",
                                "\"",
                                "Foli_",
                                QString(QChar(0x2028)),
                                "<$FolKeepWithNext>"};
    const QStringList families = {QString(), "DejaVu Serif", "DejaVu Sans Mono", "Odd {Family}"};

    QTextDocument original;
    QTextCursor cursor(&original);
    // One to six paragraphs, since bounded(6) gives 0 to 5. The draws decide the document in the
    // order they are made, so adding or moving one changes what a seed produces.
    const int paragraphs = 1 + int(random.bounded(6));
    for (int p = 0; p < paragraphs; ++p) {
        // The first paragraph keeps the format that a new document gives it.
        if (p > 0) {
            QTextBlockFormat block;
            if (random.bounded(2))
                block.setProperty(LeftIndentProperty, qreal(random.bounded(5) * 9));
            // The draw of 0 to 4 gives -18, -9, 0, 9 or 18, so hanging and ordinary first lines
            // both occur.
            if (random.bounded(2))
                block.setTextIndent(qreal(int(random.bounded(5)) * 9 - 18));
            if (random.bounded(3) == 0)
                block.setAlignment(
                    QList<Qt::Alignment>{Qt::AlignLeft, Qt::AlignRight, Qt::AlignCenter, Qt::AlignJustify}.at(
                        int(random.bounded(4))));
            if (random.bounded(3) == 0)
                block.setTopMargin(random.bounded(20));
            cursor.insertBlock(block, base());
        }
        // Zero runs are possible and leave an empty paragraph.
        const int runs = int(random.bounded(6));
        for (int r = 0; r < runs; ++r) {
            QTextCharFormat f = base();
            f.setFontFamily(families.at(int(random.bounded(families.size()))));
            // Setting an empty family still leaves the property in place. Clearing it gives a run
            // that has no family of its own.
            if (f.fontFamily().isEmpty())
                f.clearProperty(QTextFormat::FontFamily);
            // Sizes go from 8 to 27.5 in steps of a half, the finest step that RTF font sizes
            // hold.
            if (random.bounded(2))
                f.setFontPointSize(8 + random.bounded(40) / 2.0);
            if (random.bounded(3) == 0)
                f.setFontWeight(random.bounded(2) ? QFont::Bold : QFont::Normal);
            if (random.bounded(3) == 0)
                f.setFontItalic(true);
            if (random.bounded(4) == 0)
                f.setFontUnderline(true);
            if (random.bounded(5) == 0)
                f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            if (random.bounded(5) == 0)
                f.setForeground(QColor::fromRgb(random.generate() & 0xffffff));
            if (random.bounded(5) == 0)
                f.setBackground(QColor::fromRgb(random.generate() & 0xffffff));
            // Of the eight values only three choose a special kind, so a run is an annotation, a
            // footnote or a link, never two at once, and five times in eight it is none of them.
            const int kind = int(random.bounded(8));
            if (kind == 0)
                f.setProperty(AnnotationProperty, true);
            else if (kind == 1)
                f.setProperty(FootnoteProperty, true);
            else if (kind == 2) {
                f.setAnchor(true);
                f.setAnchorHref(random.bounded(2) ? QString::number(random.bounded(100))
                                                  : "http://x.y/{a} b\\\"");
                // Links here carry no text colour of their own, though a background drawn above
                // stays. The structures test does colour links, but it does not compare their
                // described formats.
                f.clearForeground();
            }
            QString text;
            const int length = 1 + int(random.bounded(5));
            for (int i = 0; i < length; ++i)
                text += pieces.at(int(random.bounded(pieces.size())));
            cursor.insertText(text, f);
        }
    }

    QByteArray rtf = writeRtf(&original);
    QBuffer buffer(&rtf);
    QTextDocument back;
    RTFDocumentReader reader(&buffer);
    QVERIFY2(reader.read(&back), rtf.constData());
    const QStringList expected = describe(&original);
    const QStringList actual = describe(&back);
    for (int i = 0; i < qMin(expected.size(), actual.size()); ++i)
        QVERIFY2(actual.at(i) == expected.at(i),
                 qPrintable(actual.at(i) + "\n" + expected.at(i) + "\n" + rtf));
    QCOMPARE(actual.size(), expected.size());
    QCOMPARE(writeRtf(&back), rtf);
}

namespace {

// Random pieces of documents for the structures test.
class StructureBuilder
{
public:
    // Every choice comes from this one generator, so a seed always gives the same document and can
    // be repeated from a failure message.
    explicit StructureBuilder(uint seed) : m_random(seed) {}

    void build(QTextDocument *document)
    {
        if (m_random.bounded(2))
            document->setPageSize(QSizeF(595, 842));
        QTextCursor cursor(document);
        const int parts = 1 + int(m_random.bounded(5));
        for (int p = 0; p < parts; ++p) {
            // Values 2 and 3 both fall to the default, so plain paragraphs come up twice as often
            // as tables or lists.
            switch (m_random.bounded(4)) {
            case 0:
                table(cursor, 0);
                break;
            case 1:
                list(cursor);
                break;
            default:
                runs(cursor);
                cursor.insertBlock();
                break;
            }
        }
    }

private:
    QColor color()
    {
        static const QColor colors[] = {Qt::red, Qt::blue, Qt::black, Qt::white, QColor(10, 20, 30)};
        // The bound must match the number of colours in the array above.
        return colors[m_random.bounded(5)];
    }

    // Runs in colours, links, notes and links inside notes.
    void runs(QTextCursor &cursor)
    {
        // The choices are independent of each other, so a run may be a link and a note together.
        // The paragraph is left open, and the caller decides what ends it.
        const int count = 1 + int(m_random.bounded(3));
        for (int i = 0; i < count; ++i) {
            QTextCharFormat format;
            if (m_random.bounded(2))
                format.setForeground(color());
            if (m_random.bounded(3) == 0)
                format.setBackground(color());
            if (m_random.bounded(4) == 0) {
                format.setAnchor(true);
                format.setAnchorHref(QStringLiteral("http://example.org/%1").arg(m_random.bounded(3)));
            }
            if (m_random.bounded(5) == 0)
                format.setProperty(m_random.bounded(2) ? FootnoteProperty : AnnotationProperty, true);
            if (m_random.bounded(3) == 0)
                format.setFontPointSize(10 + m_random.bounded(5));
            cursor.insertText(QStringLiteral("w%1 ").arg(m_random.bounded(100)), format);
        }
    }

    void table(QTextCursor &cursor, int depth)
    {
        const int rows = 1 + int(m_random.bounded(3));
        const int columns = 1 + int(m_random.bounded(3));
        QTextTableFormat format;
        if (m_random.bounded(2))
            format.setBorderBrush(color());
        if (m_random.bounded(2))
            format.setBorder(m_random.bounded(3));
        // The shares are whole percentages that add up to 100, with at least 1 kept for every
        // column still to come. With three columns the first takes 1 to 98; if it takes 98, the
        // second can only take 1 and the last gets the remaining 1.
        if (m_random.bounded(2)) {
            QVector<QTextLength> widths;
            int left = 100;
            for (int c = 0; c < columns; ++c) {
                const int share =
                    c == columns - 1 ? left : 1 + int(m_random.bounded(left - (columns - c - 1)));
                left -= share;
                widths << QTextLength(QTextLength::PercentageLength, share);
            }
            format.setColumnWidthConstraints(widths);
        }
        QTextTable *table = cursor.insertTable(rows, columns, format);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                if (m_random.bounded(3) == 0) {
                    QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                    cellFormat.setBackground(color());
                    if (m_random.bounded(2))
                        cellFormat.setVerticalAlignment(QTextCharFormat::AlignBottom);
                    cell.setFormat(cellFormat);
                }
                QTextCursor inCell = cell.lastCursorPosition();
                // Gives the cell's first paragraph a size of its own and moves on, so it stays
                // empty and the runs start in the next one.
                if (m_random.bounded(4) == 0) {
                    QTextCharFormat empty;
                    empty.setFontPointSize(20);
                    inCell.setBlockCharFormat(empty);
                    inCell.insertBlock();
                }
                runs(inCell);
                // The outermost table has depth 0, so tables nest at most three deep, and the
                // recursion ends.
                if (depth < 2 && m_random.bounded(6) == 0) {
                    // A cursor of its own is needed because the nested call moves the one it gets
                    // to the end of the document.
                    QTextCursor nested = cell.lastCursorPosition();
                    // The local variable named table hides the method, hence the explicit this.
                    this->table(nested, depth + 1);
                }
            }
        }
        // Cells are merged after they are filled, so the merged cell holds the content of both.
        // With two rows this merge and the next one both involve the cell in row 1, column 0.
        if (rows > 1 && m_random.bounded(3) == 0)
            table->mergeCells(0, 0, 2, 1);
        if (columns > 1 && m_random.bounded(3) == 0)
            table->mergeCells(rows - 1, 0, 1, 2);
        // Leaves the table for the paragraph that follows it, where the next part of the document
        // begins.
        cursor.movePosition(QTextCursor::End);
    }

    void list(QTextCursor &cursor)
    {
        QTextBlockFormat block;
        if (m_random.bounded(2))
            block.setProperty(LeftIndentProperty, 18.0 * m_random.bounded(3));
        if (m_random.bounded(2))
            block.setTextIndent(-9);
        // An empty paragraph of its own size before the list.
        QTextCharFormat empty;
        empty.setFontPointSize(11);
        cursor.insertBlock(QTextBlockFormat(), empty);
        cursor.insertBlock(block, QTextCharFormat());
        QTextListFormat format;
        // Qt numbers its built-in list styles from -1, the disc, to -8, upper-case Roman numerals,
        // and the draw covers that whole range.
        format.setStyle(QTextListFormat::Style(-1 - int(m_random.bounded(8))));
        QTextList *list = cursor.createList(format);
        runs(cursor);
        const int items = int(m_random.bounded(3));
        for (int i = 0; i < items; ++i) {
            // A block format passed explicitly carries no list, so the new paragraph has to be
            // added to the list by hand.
            cursor.insertBlock(block);
            list->add(cursor.block());
            runs(cursor);
        }
        // Ends the list with a plain paragraph, so the next part does not continue the last item.
        cursor.insertBlock(QTextBlockFormat());
    }

    QRandomGenerator m_random;
};

} // namespace

// Documents of tables (nested, merged, coloured, with widths), lists of every
// style and indent, notes and links, at random with fixed seeds: what is
// read back is written as it was, so saves settle at the first.
void tst_RTFRoundTrip::mixedStructuresSettleAtOnce()
{
    for (uint seed = 1; seed <= 300; ++seed) {
        QTextDocument original;
        StructureBuilder(seed).build(&original);
        QByteArray rtf = writeRtf(&original);
        QBuffer buffer(&rtf);
        QTextDocument back;
        RTFDocumentReader reader(&buffer);
        QVERIFY2(reader.read(&back), qPrintable(QString("seed %1").arg(seed)));
        // Text is checked first because it gives the simpler failure. Formats and table structure
        // are checked only through the second save, whose bytes change if the reader lost
        // something that the writer had put down.
        QVERIFY2(back.toPlainText() == original.toPlainText(), qPrintable(QString("seed %1").arg(seed)));
        QVERIFY2(writeRtf(&back) == rtf,
                 qPrintable(QString("seed %1:\n%2").arg(seed).arg(QString::fromLatin1(rtf))));
    }
}

// Supplies main with the application object that fonts and pixmaps depend on, then runs the slots.
// The class is declared in a source file, so the moc output has to be included after it.
QTEST_MAIN(tst_RTFRoundTrip)
#include "tst_rtfroundtrip.moc"
