#include "rtfdocumentwriter.h"

#include "rtfunits.h"
#include "rtfwindows1252.h"

#include "foltextformat.h"

#include <QBuffer>
#include <QFileDevice>
#include <QHash>
#include <QImage>
#include <QImageWriter>
#include <QIODevice>
#include <QPixmap>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QtGlobal>
#include <QUrl>

#include <algorithm>
#include <climits>

namespace {

const char Header[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n";

// The placeholder that the reader removes from text.
const char Placeholder[] = "<$FolKeepWithNext>";
constexpr int PlaceholderLength = int(sizeof(Placeholder)) - 1;

const char HexDigits[] = "0123456789abcdef";

void appendHexByte(QByteArray &out, int byte)
{
    out.append(HexDigits[(byte >> 4) & 0xF]);
    out.append(HexDigits[byte & 0xF]);
}

// "\'xx" with the byte in lowercase hex.
void appendEscapedByte(QByteArray &out, int byte)
{
    out.append("\\'");
    appendHexByte(out, byte);
}

// "\uN\'xx": the code unit, then its Windows-1252 byte as the substitute
// that readers without Unicode support show.
void appendUnicode(QByteArray &out, ushort unit)
{
    out.append("\\u");
    out.append(QByteArray::number(uint(unit)));
    appendEscapedByte(out, unicodeToCp1252(unit));
}

// The reader takes an escaped backslash followed by one of these as the
// start of an inline marker and swallows the text after it.
bool startsLikeMarker(const QString &text, int from)
{
    static const char *const prefixes[] = {"Foli_", "end_F", "color", "text="};
    for (const char *prefix : prefixes) {
        if (text.midRef(from, 5) == QLatin1String(prefix))
            return true;
    }
    return false;
}

QByteArray escapedTableText(const QString &family)
{
    QByteArray out;
    for (const QChar c : family) {
        const ushort unit = c.unicode();
        if (unit == '\\' || unit == '{' || unit == '}') {
            out.append('\\');
            out.append(char(unit));
        } else if (unit == ';') {
            // A raw semicolon would end the entry.
            appendEscapedByte(out, ';');
        } else if (unit >= 32 && unit < 128) {
            out.append(char(unit));
        } else if (unicodeToCp1252(unit) != 63 || unit == '?') {
            appendEscapedByte(out, unicodeToCp1252(unit));
        } else {
            appendUnicode(out, unit);
        }
    }
    return out;
}

QImage imageResource(QTextDocument *document, const QString &name)
{
    const QVariant resource = document->resource(QTextDocument::ImageResource, QUrl(name));
    if (resource.canConvert<QImage>() && resource.userType() == QMetaType::QImage)
        return resource.value<QImage>();
    if (resource.userType() == QMetaType::QPixmap)
        return resource.value<QPixmap>().toImage();
    if (resource.userType() == QMetaType::QByteArray)
        return QImage::fromData(resource.toByteArray());
    return QImage();
}

// The name may be stored as one string or as a list of names.
QString anchorName(const QTextCharFormat &format)
{
    const QVariant name = format.property(QTextFormat::AnchorName);
    if (name.userType() == QMetaType::QStringList)
        return name.toStringList().value(0);
    return name.toString();
}

} // namespace

RTFDocumentWriter::RTFDocumentWriter(QIODevice *device, QObject *parent) : QObject(parent), m_device(device)
{}

RTFDocumentWriter::~RTFDocumentWriter() = default;

bool RTFDocumentWriter::write(QTextDocument *document)
{
    if (!m_device || !document)
        return false;
    if (!m_device->isOpen() && !m_device->open(QIODevice::WriteOnly)) {
        qWarning("can open file for writing");
        return false;
    }
    if (!m_device->isWritable())
        return false;

    m_document = document;
    const qint64 headerLength = qint64(sizeof(Header) - 1);
    if (m_device->write(Header, headerLength) != headerLength)
        return false;

    m_buffer.reserve(FlushThreshold + FlushThreshold / 4);
    writeHeader();
    writePageSize();
    writeFrame(m_document->rootFrame(), false);
    put('}');
    flushBuffer();

    // A file device keeps its own buffer: a full disk shows only here.
    if (auto *file = qobject_cast<QFileDevice *>(m_device)) {
        if (!m_failed && (!file->flush() || file->error() != QFileDevice::NoError))
            m_failed = true;
    }
    return !m_failed;
}

void RTFDocumentWriter::flushBuffer()
{
    if (m_buffer.isEmpty())
        return;
    if (!m_failed && m_device->write(m_buffer) != m_buffer.size())
        m_failed = true;
    m_buffer.resize(0); // keeps the reserved capacity
}

void RTFDocumentWriter::writeControlWord(const char *word, qint64 n)
{
    m_buffer.append(word);
    m_buffer.append(QByteArray::number(n));
}

void RTFDocumentWriter::writeHeader()
{
    writeFrame(m_document->rootFrame(), true);
    if (m_needsDefaultFont) {
        // \deff0 names the font of text without a family of its own.
        const FontEntry defaultFont{m_document->defaultFont().family(), false};
        int index = 0;
        while (index < m_fonts.size() &&
               (m_fonts.at(index).family != defaultFont.family || m_fonts.at(index).fixedPitch))
            ++index;
        if (index < m_fonts.size())
            m_fonts.move(index, 0);
        else
            m_fonts.prepend(defaultFont);
    }

    put("{\\fonttbl");
    for (int i = 0; i < m_fonts.size(); ++i) {
        writeControlWord("{\\f", i);
        writeControlWord("\\fnil\\fprq", m_fonts.at(i).fixedPitch ? 1 : 2);
        put("\\charset0\\ ");
        put(escapedTableText(m_fonts.at(i).family));
        put(";}");
    }
    put("}\n");

    put("{\\colortbl;");
    for (const QColor &color : qAsConst(m_colors)) {
        writeControlWord("\\red", color.red());
        writeControlWord("\\green", color.green());
        writeControlWord("\\blue", color.blue());
        put(';');
    }
    put("}\n");
    writeListTables();
}

void RTFDocumentWriter::writeListTables()
{
    if (m_lists.isEmpty())
        return;

    put("{\\*\\listtable");
    for (int i = 0; i < m_lists.size(); ++i) {
        const int n = i + 1;
        QTextList *list = m_lists.at(i);
        if (i > 0)
            put('\n');
        writeControlWord("{\\list\\listtemplateid", n);
        put("\\listhybrid{\\listlevel");

        int k = 0;
        const char *marker = "disc";
        // Bullets are number type 23 and draw the character of their level
        // text, as other programs write and read them.
        const char *bullet = "\\u8226";
        switch (list->format().style()) {
        case QTextListFormat::ListDisc:
            k = 23;
            break;
        case QTextListFormat::ListCircle:
            k = 23;
            marker = "circle";
            bullet = "\\u9702";
            break;
        case QTextListFormat::ListSquare:
            k = 23;
            marker = "square";
            bullet = "\\u9642";
            break;
        case QTextListFormat::ListLowerRoman:
            k = 2;
            marker = "lower-roman";
            break;
        case QTextListFormat::ListUpperRoman:
            k = 1;
            marker = "upper-roman";
            break;
        case QTextListFormat::ListUpperAlpha:
            k = 3;
            break;
        case QTextListFormat::ListLowerAlpha:
            k = 4;
            break;
        case QTextListFormat::ListDecimal:
            marker = "decimal";
            break;
        default:
            break;
        }
        writeControlWord("\\levelnfc", k);
        writeControlWord("\\levelnfcn", k);
        put("\\leveljc0\\leveljcn0");
        put("\\levelfollow0\\levelstartat1\\levelspace360\\levelindent0");
        put("{\\*\\levelmarker \\{");
        put(marker);
        put("\\}}");
        writeControlWord("{\\leveltext\\leveltemplateid", n);
        if (k == 23) {
            put("\\'01\\uc0");
            put(bullet);
            put(" ;}{\\levelnumbers;}");
        } else
            writeLevelNumber(list->format());

        const QTextBlockFormat first = list->item(0).blockFormat();
        const qreal leftIndent = first.doubleProperty(LeftIndentProperty);
        if (first.hasProperty(QTextFormat::TextIndent))
            writeControlWord("\\fi", qint64(first.textIndent() - leftIndent) * 10);
        if (first.hasProperty(LeftIndentProperty)) {
            writeControlWord("\\li", pointsToTwips(leftIndent));
            writeControlWord("\\lin", pointsToTwips(leftIndent));
            put(' ');
        }
        put("}{\\listname ;}");
        writeControlWord("\\listid", n);
        put('}');
    }
    put("}\n");

    put("{\\*\\listoverridetable");
    for (int n = 1; n <= m_lists.size(); ++n) {
        writeControlWord("{\\listoverride\\listid", n);
        writeControlWord("\\listoverridecount0\\ls", n);
        put('}');
    }
    put("}\n");
}

// A page size that a file gave the document stays with it: the widths of
// table columns are shares of the page, and would change at the next save.
void RTFDocumentWriter::writePageSize()
{
    const QSizeF page = m_document->pageSize();
    if (page.width() <= 0 || page.height() <= 0)
        return;
    writeControlWord("\\paperw", pointsToTwips(page.width()));
    writeControlWord("\\paperh", pointsToTwips(page.height()));
    put('\n');
}

// The level text of a numbered list: its prefix, the number and its suffix,
// as the editor shows them ("1."), so that other programs number alike.
void RTFDocumentWriter::writeLevelNumber(const QTextListFormat &format)
{
    const QString prefix =
        format.hasProperty(QTextFormat::ListNumberPrefix) ? format.numberPrefix() : QString();
    const QString suffix =
        format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
    put("\\'");
    appendHexByte(m_buffer, qMin(prefix.size() + 1 + suffix.size(), 255));
    put(escapedTableText(prefix));
    put("\\'00");
    put(escapedTableText(suffix));
    put(";}{\\levelnumbers\\'");
    appendHexByte(m_buffer, qMin(prefix.size() + 1, 255));
    put(";}");
}

bool RTFDocumentWriter::writeFrame(QTextFrame *frame, bool collect)
{
    m_skipEmptyParagraph = false;
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *table = qobject_cast<QTextTable *>(child)) {
                writeTable(table, collect);
                m_skipEmptyParagraph = true;
            } else {
                // Other frames hold paragraphs of their own: walk them whole
                // so that no text is left out.
                writeFrame(child, collect);
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        if (QTextList *list = block.textList())
            writeListItem(list, list->itemNumber(block), block, collect);
        else
            writeBlock(block, collect);
    }
    m_skipEmptyParagraph = false;
    return true;
}

bool RTFDocumentWriter::writeTable(QTextTable *table, bool collect)
{
    const int rows = table->rows();
    const int columns = table->columns();
    if (collect) {
        if (m_colors.isEmpty())
            m_colors.append(QColor(0, 0, 0));
        // Only a border that is drawn names its colour.
        if (borderTwips(table->format()) > 0)
            collectColor(table->format().borderBrush().color());
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const QTextTableCell cell = table->cellAt(row, column);
                if (cell.isValid())
                    collectColor(cell.format().background().color());
            }
        }
    }

    if (!collect) {
        // The paragraph before the table ends here: other programs drop
        // text that runs into a row definition.
        if (!m_tables.isEmpty())
            m_tables.last().paragraphs = 0;
        put("\\par\n");
    }
    m_tables.append({table, 1, 0});
    // A nested row is defined after its cells, as other programs read it.
    const bool nested = m_tables.size() > 1;
    for (int row = 0; row < rows; ++row) {
        if (!collect && !nested)
            writeRowDefinition(table, row);
        for (int column = 0; column < columns;) {
            const QTextTableCell cell = table->cellAt(row, column);
            if (!cell.isValid()) {
                ++column;
                continue;
            }
            const int span = qMax(1, cell.columnSpan());
            if (cell.row() == row) {
                writeTableCell(cell, collect);
            } else if (!collect) {
                // A cell of a row above reaches into this row: its contents
                // stand once, in its first row, and this position stays
                // empty, marked as merged with the cell above.
                put("\\pard\\intbl");
                writeControlWord("\\itap", m_tables.size());
                endTableCell(table, row, span);
            }
            column = cell.column() + span;
        }
    }
    m_tables.removeLast();
    // The table ends the paragraph before it and the one after it starts
    // fresh: a paragraph mark here would read back as an empty paragraph.
    if (!collect && m_tables.isEmpty())
        m_firstParagraph = true;
    return true;
}

// The width of a table's borders in twips; 0 when it draws none, whatever
// width it names.
qint64 RTFDocumentWriter::borderTwips(const QTextTableFormat &format)
{
    if (format.borderStyle() == QTextFrameFormat::BorderStyle_None)
        return 0;
    const qint64 points = qint64(format.border());
    return points > 0 ? qMin<qint64>(points * 20, 255) : 0;
}

// Right edge of a column in twips from the row's left edge. A column without
// a width of its own takes an equal share of the text width: edges at 0 would
// make every column as narrow as possible in other programs and read back as
// one column over another.
qint64 RTFDocumentWriter::cellEdgeTwips(QTextTable *table, int column) const
{
    const QTextTableFormat format = table->format();
    const QVector<QTextLength> widths = format.columnWidthConstraints();
    qreal pageWidth = m_document->pageSize().width();
    if (pageWidth <= 0)
        pageWidth = 612; // US Letter, the width readers assume without \paperw
    const int columns = qMax(1, table->columns());
    // Columns without widths of their own share the page in whole percents,
    // as the reader takes them, so that the next save writes the same.
    const bool shared = std::all_of(widths.begin(), widths.end(), [](const QTextLength &length) {
        return length.type() == QTextLength::VariableLength;
    });
    // The edges are the running total of the widths, rounded to twips only
    // at each edge: rounding each width on its own would leave the last edge
    // short of the page, and the shares read back from the edges would move
    // at the next save.
    qreal total = 0;
    qint64 edge = 0;
    for (int c = 0; c <= column; ++c) {
        qreal points;
        QTextLength length = c < widths.size() ? widths.at(c) : QTextLength();
        if (shared)
            length = QTextLength(QTextLength::PercentageLength, 100 / columns + (c < 100 % columns ? 1 : 0));
        switch (length.type()) {
        case QTextLength::PercentageLength:
            points = pageWidth * length.rawValue() / 100;
            break;
        case QTextLength::FixedLength:
            points = length.rawValue();
            break;
        default:
            points = (pageWidth - format.leftMargin() - format.rightMargin()) /
                     (widths.isEmpty() || c >= widths.size() ? columns : widths.size());
            break;
        }
        total += points;
        // Every column keeps a width, however small: an edge that does not
        // move on from the one before makes readers drop the row's layout.
        edge = qMax(edge + 20, qRound64(total * 20));
    }
    return edge;
}

void RTFDocumentWriter::writeRowDefinition(QTextTable *table, int row)
{
    const int depth = m_tables.size();
    const int rows = table->rows();
    const int columns = table->columns();
    const QTextTableFormat format = table->format();

    writeControlWord("\\itap", depth);
    put("\\trowd \\taflags1 \\trgaph108\\trleft-108");
    // A table placed in the middle or at the right of the page stays there.
    const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal == Qt::AlignHCenter)
        put("\\trqc");
    else if (horizontal == Qt::AlignRight)
        put("\\trqr");
    if (row == 0)
        put(" \\trbrdrt\\brdrnil");
    put(" \\trbrdrl\\brdrnil \\trbrdrr\\brdrnil");
    if (row == rows - 1)
        put(" \\trbrdrb\\brdrnil");
    put('\n');

    const qint64 borderWidth = borderTwips(format);
    int borderColor = colorIndex(format.borderBrush().color());
    if (borderColor == 0)
        borderColor = 1;

    int spanLeft = 0;
    for (int column = 0; column < columns; ++column) {
        const QTextTableCell cell = table->cellAt(row, column);
        if (!cell.isValid())
            continue;
        if (cell.columnSpan() > 1 && spanLeft == 0)
            spanLeft = cell.columnSpan();
        if (spanLeft == 0 || spanLeft == 1) {
            // Cells that span rows are merged with the vertical merge words.
            if (cell.rowSpan() > 1)
                put(cell.row() == row ? "\\clvmgf" : "\\clvmrg");
            // Where the text stands in the cell, when the cell says.
            switch (cell.format().verticalAlignment()) {
            case QTextCharFormat::AlignTop:
                put("\\clvertalt ");
                break;
            case QTextCharFormat::AlignMiddle:
                put("\\clvertalc ");
                break;
            case QTextCharFormat::AlignBottom:
                put("\\clvertalb ");
                break;
            default:
                break;
            }
            put("\\clshdrawnil ");
            static const char *const sides[] = {"\\clbrdrt", "\\clbrdrl", "\\clbrdrb", "\\clbrdrr"};
            for (int side = 0; side < 4; ++side) {
                if (side > 0)
                    put(' ');
                put(sides[side]);
                if (borderWidth > 0) {
                    writeControlWord("\\brdrs\\brdrw", borderWidth);
                    writeControlWord("\\brdrcf", borderColor);
                } else {
                    put("\\brdrnil");
                }
            }
            put(" \\clpadl100 \\clpadr100 \\gaph");
            writeCellBackground(cell);
            writeControlWord("\\cellx", cellEdgeTwips(table, column));
        }
        if (spanLeft > 0)
            --spanLeft;
    }
}

bool RTFDocumentWriter::writeTableCell(const QTextTableCell &cell, bool collect)
{
    m_tables.last().paragraphs = 0;
    m_skipEmptyParagraph = false;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            if (auto *nested = qobject_cast<QTextTable *>(child)) {
                writeTable(nested, collect);
                m_skipEmptyParagraph = true;
                // The nested table ends the paragraph before it.
                m_tables.last().paragraphs = 0;
            } else {
                writeFrame(child, collect);
            }
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (block.isValid())
            writeBlock(block, collect);
    }
    m_skipEmptyParagraph = false;
    if (!collect)
        endTableCell(m_tables.last().table, cell.row(), cell.columnSpan());
    return true;
}

void RTFDocumentWriter::endTableCell(QTextTable *table, int row, int columnSpan)
{
    TableEntry &entry = m_tables.last();
    const bool nested = m_tables.size() > 1;
    put(nested ? "\\nestcell" : "\\cell");
    const int span = qMax(1, columnSpan);
    if (entry.column + span - 1 < table->columns()) {
        entry.column += span;
        put('\n');
        return;
    }
    entry.column = 1;
    if (nested) {
        // Other programs read a nested row from its properties after its
        // cells; those without nested tables read the paragraph beside them.
        put("{\\*\\nesttableprops");
        writeRowDefinition(table, row);
        if (row == table->rows() - 1)
            put("\\lastrow");
        put(" \\nestrow}{\\nonesttables\\par}\n");
        return;
    }
    if (row == table->rows() - 1)
        put("\\lastrow");
    put(" \\row");
}

void RTFDocumentWriter::writeCellBackground(const QTextTableCell &cell)
{
    const int number = colorIndex(cell.format().background().color());
    if (number > 1)
        writeControlWord("\\clcbpat", number);
}

bool RTFDocumentWriter::writeBlock(const QTextBlock &block, bool collect)
{
    const bool empty = block.begin().atEnd();
    if (m_skipEmptyParagraph) {
        m_skipEmptyParagraph = false;
        if (empty) {
            // The reader makes this paragraph itself after the table. The
            // next one still needs its paragraph mark, or it would read back
            // as this one and each save would lose a blank line.
            if (!collect) {
                if (!m_tables.isEmpty())
                    ++m_tables.last().paragraphs;
                else
                    m_firstParagraph = false;
            }
            return true;
        }
    }

    if (collect) {
        // An empty paragraph names its font too: it is the font of what is
        // typed there.
        if (empty)
            collectFont(block.charFormat());
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            writeFragment(it.fragment(), block, true);
        return true;
    }

    if (!m_tables.isEmpty()) {
        // The paragraphs of one cell are apart by a paragraph mark, or
        // they would read back as one.
        if (m_tables.last().paragraphs++ > 0)
            put("\\par");
        put("\\pard\\intbl");
        writeControlWord("\\itap", m_tables.size());
        // Plain characters, as in a paragraph outside tables: the words of
        // an empty paragraph before would hold for this one's text.
        put("\\plain ");
    } else if (!m_inListItem) {
        if (m_firstParagraph) {
            put("\n\\pard\\plain ");
            m_firstParagraph = false;
        } else {
            // \pard also after a list: without it the list's indents would
            // carry over, and the reader would still take the next paragraph
            // for list text.
            put("\n\\par\\pard\\plain ");
        }
    }

    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(QTextFormat::TabPositions) && !block.textList()) {
        const QList<QTextOption::Tab> tabs = format.tabPositions();
        if (tabs.isEmpty())
            put("\\tx0");
        for (const QTextOption::Tab &tab : tabs) {
            if (tab.type == QTextOption::RightTab)
                put("\\tqr");
            else if (tab.type == QTextOption::CenterTab)
                put("\\tqc");
            else if (tab.type == QTextOption::DelimiterTab)
                put("\\tqdec");
            writeControlWord("\\tx", pointsToTwips(tab.position));
        }
    }
    if (format.hasProperty(LeftIndentProperty))
        writeControlWord("\\li", pointsToTwips(format.doubleProperty(LeftIndentProperty)));
    if (format.hasProperty(QTextFormat::TextIndent))
        writeControlWord("\\fi", pointsToTwips(format.textIndent()));
    if (format.hasProperty(RightIndentProperty))
        writeControlWord("\\ri", pointsToTwips(format.doubleProperty(RightIndentProperty)));
    if (format.hasProperty(QTextFormat::BlockBottomMargin))
        writeControlWord("\\sa", pointsToTwips(format.bottomMargin()));
    if (format.hasProperty(QTextFormat::BlockTopMargin))
        writeControlWord("\\sb", pointsToTwips(format.topMargin()));
    if (format.hasProperty(QTextFormat::BlockAlignment)) {
        const int alignment = format.intProperty(QTextFormat::BlockAlignment);
        if (alignment == Qt::AlignLeft)
            put("\\ql");
        else if (alignment == Qt::AlignRight)
            put("\\qr");
        else if (alignment == Qt::AlignJustify)
            put("\\qj");
        else if (alignment == Qt::AlignCenter)
            put("\\qc");
    }
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        put("\\pagebb");
    if (m_tables.isEmpty())
        put("\\ltrch\\loch ");

    if (empty)
        writeCharFormat(block.charFormat());
    writeRuns(block);

    if (m_buffer.size() >= FlushThreshold)
        flushBuffer();
    return true;
}

bool RTFDocumentWriter::writeListItem(QTextList *list, int itemNumber, const QTextBlock &block, bool collect)
{
    // List items are always written, even an empty one after a table.
    m_skipEmptyParagraph = false;
    if (collect) {
        if (itemNumber == 0 && !m_lists.contains(list))
            m_lists.append(list);
        return writeBlock(block, true);
    }

    // A list that opens the document needs no paragraph mark before it: it
    // would read back as an empty first paragraph.
    const bool first = m_firstParagraph;
    m_inListItem = true;
    m_firstParagraph = false;
    const int m = m_lists.indexOf(list) + 1;

    // Items of one list may have other paragraphs between them: each run of
    // neighbouring items is opened and closed like a list of its own, so
    // that no paragraph runs into the next.
    const QTextBlock previous = block.previous();
    const bool continues =
        itemNumber > 0 && previous.textList() == list && list->itemNumber(previous) == itemNumber - 1;
    const QTextBlock next = block.next();
    const bool continued =
        next.isValid() && next.textList() == list && list->itemNumber(next) == itemNumber + 1;

    // Every item starts its paragraph afresh (\\pard): an item continuing
    // the run would otherwise keep the indents and spacing of the one before.
    if (!continues && !first)
        put("\\\n");
    const QTextBlockFormat format = block.blockFormat();
    const qreal leftIndent = format.doubleProperty(LeftIndentProperty);
    put("\\pard\\tx220");
    // An item without an indent of its own gets none: a \\li0 would
    // read back as an indent of its own, and the next save would differ.
    if (format.hasProperty(LeftIndentProperty)) {
        writeControlWord("\\tx", pointsToTwips(leftIndent));
        writeControlWord("\\li", pointsToTwips(leftIndent));
    }
    // Only an item with a first-line indent of its own gets one: \\fi
    // written for every list would add a hanging indent at each save.
    if (format.hasProperty(QTextFormat::TextIndent))
        writeControlWord("\\fi", pointsToTwips(format.textIndent() - leftIndent));
    writeControlWord("\n\\ls", m > 0 ? m : 1);
    put("\\ilvl0 ");
    // Each item starts with plain characters: the words of an empty
    // paragraph before it would hold for its text otherwise.
    put("\\plain {\\listtext\t\\'95\t}");
    writeBlock(block, false);
    m_inListItem = false;
    if (continued)
        put("\\\n");
    return true;
}

// Text without a family of its own gets no \f: our reader leaves it in the
// document's default font, and other programs take \deff0, the default
// font entry that the table then starts with.
void RTFDocumentWriter::writeFontWord(const QTextCharFormat &format)
{
    if (format.fontFamily().isEmpty())
        return;
    writeControlWord("\\f", fontIndex(format));
}

// Text without a size of its own gets no \\fs: it keeps following the
// document's default.
bool RTFDocumentWriter::writeCharFormat(const QTextCharFormat &format)
{
    writeFontWord(format);
    // Whole half points: a fraction would end the word and come back as text.
    if (format.hasProperty(QTextFormat::FontPointSize))
        writeControlWord("\\fs", qRound(format.fontPointSize() * 2));
    if (format.hasProperty(QTextFormat::FontWeight))
        put(format.fontWeight() == QFont::Bold ? "\\b" : "\\b0");
    if (format.hasProperty(QTextFormat::FontItalic))
        put(format.fontItalic() ? "\\i" : "\\i0");
    if (format.hasProperty(QTextFormat::TextUnderlineStyle)) {
        switch (format.underlineStyle()) {
        case QTextCharFormat::NoUnderline:
            put("\\ul0");
            break;
        case QTextCharFormat::DotLine:
            put("\\uld\\ulc0");
            break;
        case QTextCharFormat::DashUnderline:
            put("\\uldash\\ulc0");
            break;
        case QTextCharFormat::WaveUnderline:
            put("\\ulwave\\ulc0");
            break;
        default:
            put("\\ul\\ulc0");
            break;
        }
    }
    // \super and \sub, not the math words \msup and \msub: other programs
    // take those for formulas and drop their text.
    if (format.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        put("\\super");
    else if (format.verticalAlignment() == QTextCharFormat::AlignSubScript)
        put("\\sub");
    if (format.hasProperty(QTextFormat::FontStrikeOut) && format.fontStrikeOut())
        put("\\strike\\strikec0");
    if (format.hasProperty(QTextFormat::TextOutline) && format.textOutline().style() != Qt::NoPen)
        put("\\outl\\strokewidth60\\strokec0");
    if (format.hasProperty(QTextFormat::FontCapitalization)) {
        if (format.fontCapitalization() == QFont::AllUppercase)
            put("\\caps");
        else if (format.fontCapitalization() == QFont::SmallCaps)
            put("\\scaps");
    }
    return true;
}

bool RTFDocumentWriter::writeFragment(const QTextFragment &fragment, const QTextBlock &block, bool collect)
{
    if (!fragment.isValid())
        return true;
    const QTextCharFormat format = fragment.charFormat();
    if (collect) {
        collectFragment(format);
        return true;
    }

    if (format.isImageFormat()) {
        // Equal neighbouring images share one fragment: one picture per character.
        const QTextImageFormat image = format.toImageFormat();
        for (int i = 0; i < fragment.length(); ++i)
            writeImage(image, block);
        return true;
    }

    const RunFrame frame = runFrame(format);
    put(frame.opening);
    writeText(fragment.text());
    put(frame.closing);
    return true;
}

namespace {

enum NoteKind { NoNote, AnnotationNote, FootnoteNote };

NoteKind noteKind(const QTextCharFormat &format)
{
    if (format.boolProperty(AnnotationProperty))
        return AnnotationNote;
    if (format.boolProperty(FootnoteProperty))
        return FootnoteNote;
    return NoNote;
}

} // namespace

// The runs of a paragraph. Neighbouring runs that would be written alike
// are written as one: the reader would join them, and the next save would
// write them as one. Neighbouring runs of one footnote or comment share one
// note group, however their words are formatted: other programs count every
// group as a note of its own.
void RTFDocumentWriter::writeRuns(const QTextBlock &block)
{
    QTextBlock::iterator it = block.begin();
    NoteKind openNote = NoNote;
    while (!it.atEnd()) {
        const QTextFragment fragment = it.fragment();
        ++it;
        if (!fragment.isValid())
            continue;
        if (fragment.charFormat().isImageFormat()) {
            if (openNote != NoNote) {
                put("}\n");
                openNote = NoNote;
            }
            writeFragment(fragment, block, false);
            continue;
        }
        const NoteKind kind = noteKind(fragment.charFormat());
        if (kind != openNote) {
            if (openNote != NoNote)
                put("}\n");
            if (kind == AnnotationNote)
                put("{\\*\\annotation\n");
            else if (kind == FootnoteNote)
                put("{\\*\\footnote\n");
            openNote = kind;
        }
        const bool inNote = kind != NoNote;
        const RunFrame frame = runFrame(fragment.charFormat(), inNote);
        QString text = fragment.text();
        while (!it.atEnd()) {
            const QTextFragment next = it.fragment();
            if (!next.isValid() || next.charFormat().isImageFormat() || noteKind(next.charFormat()) != kind ||
                !(runFrame(next.charFormat(), inNote) == frame))
                break;
            text += next.text();
            ++it;
        }
        put(frame.opening);
        writeText(text);
        put(frame.closing);
    }
    if (openNote != NoNote)
        put("}\n");
}

// What a text run is written in: its groups and words before its text, and
// what closes them after it.
RTFDocumentWriter::RunFrame RTFDocumentWriter::runFrame(const QTextCharFormat &format, bool inNote)
{
    QByteArray outer;
    std::swap(outer, m_buffer);
    RunFrame frame;

    const bool annotation = format.boolProperty(AnnotationProperty);
    const bool footnote = !annotation && format.boolProperty(FootnoteProperty);
    const bool link = !annotation && !footnote && format.isAnchor() && !format.anchorHref().isEmpty();

    if (annotation && !inNote) {
        put("{\\*\\annotation\n");
    } else if (footnote && !inNote) {
        put("{\\*\\footnote\n");
    } else if (link) {
        put("{\\field{\\*\\fldinst HYPERLINK \"");
        writeFieldText(format.anchorHref());
        put("\" \\\\l \"");
        writeFieldText(anchorName(format));
        put("\"}{\\fldrslt ");
        writeControlWord("\\cf", colorIndex(QColor(0, 0, 128)));
        put(' ');
    }
    if (!link)
        put('{');
    // In a link result the space after \cf already ends the last control word,
    // unless character words follow it.
    const int wordsStart = m_buffer.size();

    writeCharFormat(format);

    // The colour of a link's text is the link's own.
    const bool foreground = format.hasProperty(QTextFormat::ForegroundBrush) && !link;
    const bool background = format.hasProperty(QTextFormat::BackgroundBrush);
    if (foreground)
        writeControlWord("{\\cf", colorIndex(format.foreground().color()));
    if (background)
        writeControlWord("{\\cb", colorIndex(format.background().color()));
    if (link) {
        if (m_buffer.size() != wordsStart)
            put(' '); // the text must not run into the last control word
    } else
        put('{');
    frame.opening = m_buffer;
    m_buffer.clear();

    if (format.hasProperty(QTextFormat::FontStrikeOut))
        put("\\strike0\\striked0");
    if (format.hasProperty(QTextFormat::TextOutline) && format.textOutline().style() != Qt::NoPen)
        put("\\outl0\\strokewidth0");
    if (foreground)
        put('}');
    if (background)
        put('}');
    put("}}");
    if ((annotation || footnote) && !inNote)
        put("}\n");
    frame.closing = m_buffer;

    std::swap(outer, m_buffer);
    return frame;
}

void RTFDocumentWriter::writeImage(const QTextImageFormat &format, const QTextBlock &block)
{
    const QImage image = imageResource(m_document, format.name());
    const int w = image.isNull() ? 0 : image.width();
    const int h = image.isNull() ? 0 : image.height();
    const QSize goal = pictureGoal(format, w, h);
    const qint64 goalWidth = goal.width();
    const qint64 goalHeight = goal.height();

    writeControlWord("\\absw", goalWidth);
    writeControlWord("\\absh-", goalHeight);
    put("\\nowrap\\pvpara\\posyt\\phcol");
    // A paragraph without an alignment of its own gets no position word: the
    // reader would give it one, and the next save would differ.
    const QTextBlockFormat blockFormat = block.blockFormat();
    if (blockFormat.hasProperty(QTextFormat::BlockAlignment)) {
        const int alignment = blockFormat.intProperty(QTextFormat::BlockAlignment);
        if (alignment == Qt::AlignCenter)
            put("\\posxc");
        else if (alignment == Qt::AlignRight)
            put("\\posxr");
        else
            put("\\posxl");
    }
    put("{\\*\\shppict{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0\\piccropt0\\piccropb0");
    writeControlWord("\\picw", w);
    writeControlWord("\\pich", h);
    writeControlWord("\\picwgoal", goalWidth);
    writeControlWord("\\pichgoal", goalHeight);
    put("\\wmetafile\n");

    if (!image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "PNG");
        writer.write(image);
        m_buffer.reserve(m_buffer.size() + png.size() * 2 + png.size() / 64 + 8);
        for (int i = 0; i < png.size(); ++i) {
            appendHexByte(m_buffer, uchar(png.at(i)));
            if (i % 64 == 63)
                m_buffer.append('\n');
        }
    }
    put("}}");
    if (m_buffer.size() >= FlushThreshold)
        flushBuffer();
}

// The size it is shown at, in twips: its own size in pixels as points,
// unless the document gives it another.
QSize RTFDocumentWriter::pictureGoal(const QTextImageFormat &format, int w, int h) const
{
    qreal shownWidth = w;
    qreal shownHeight = h;
    if (format.hasProperty(QTextFormat::ImageWidth) && format.width() > 0) {
        shownWidth = format.width();
        shownHeight = w > 0 ? shownWidth * h / w : 0;
    }
    if (format.hasProperty(QTextFormat::ImageHeight) && format.height() > 0) {
        shownHeight = format.height();
        if (!format.hasProperty(QTextFormat::ImageWidth))
            shownWidth = h > 0 ? shownHeight * w / h : 0;
    }
    return QSize(int(qBound<qint64>(0, qRound64(shownWidth * 20), INT_MAX)),
                 int(qBound<qint64>(0, qRound64(shownHeight * 20), INT_MAX)));
}

void RTFDocumentWriter::writeText(const QString &text)
{
    const int length = text.size();
    const QChar *data = text.constData();
    for (int i = 0; i < length; ++i) {
        const ushort unit = data[i].unicode();
        if (unit >= 32 && unit < 128) {
            switch (unit) {
            case '\\':
                // Not "\\" before text the reader would take for a marker.
                if (startsLikeMarker(text, i + 1))
                    m_buffer.append("\\'5c");
                else
                    m_buffer.append("\\\\");
                break;
            case '{':
                m_buffer.append("\\{");
                break;
            case '<':
                // Text that reads as the placeholder another program puts
                // in its files would be dropped by the reader: an empty
                // group splits it, and keeps it text.
                if (text.midRef(i, PlaceholderLength) == QLatin1String(Placeholder)) {
                    m_buffer.append("<$Fol{}");
                    i += 4;
                } else {
                    m_buffer.append('<');
                }
                break;
            case '}':
                m_buffer.append("\\}");
                break;
            default:
                m_buffer.append(char(unit));
            }
        } else if (unit == '\t') {
            m_buffer.append("\\tab ");
        } else if (unit == QChar::LineSeparator) {
            // Other programs show \u8232 as a character, not as a break.
            m_buffer.append("\\line ");
        } else {
            appendUnicode(m_buffer, unit);
        }
    }
}

// Text inside the quoted arguments of a field instruction: quotes and
// backslashes get the instruction's own backslash escape, and no byte may
// close a group or start a marker.
void RTFDocumentWriter::writeFieldText(const QString &text)
{
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        if (unit == '\\') {
            m_buffer.append("\\'5c\\'5c");
        } else if (unit == '"') {
            m_buffer.append("\\'5c\"");
        } else if (unit == '{' || unit == '}') {
            m_buffer.append('\\');
            m_buffer.append(char(unit));
        } else if (unit >= 32 && unit < 128) {
            m_buffer.append(char(unit));
        } else if (unicodeToCp1252(unit) != 63) {
            appendEscapedByte(m_buffer, unicodeToCp1252(unit));
        } else {
            appendUnicode(m_buffer, unit);
        }
    }
}

void RTFDocumentWriter::collectFragment(const QTextCharFormat &format)
{
    if (format.fontFamily().isEmpty() && !format.isImageFormat())
        m_needsDefaultFont = true;
    collectFont(format);

    if (m_colors.isEmpty())
        m_colors.append(QColor(0, 0, 0));
    // A run written as a link is navy, whatever its colour.
    const bool note = format.boolProperty(AnnotationProperty) || format.boolProperty(FootnoteProperty);
    QColor foreground(0, 0, 0);
    if (format.isAnchor() && !format.anchorHref().isEmpty() && !note)
        foreground = QColor(0, 0, 128);
    else if (format.hasProperty(QTextFormat::ForegroundBrush))
        foreground = format.foreground().color();
    collectColor(foreground);
    collectColor(format.hasProperty(QTextFormat::BackgroundBrush) ? format.background().color()
                                                                  : QColor(0, 0, 0));
}

void RTFDocumentWriter::collectFont(const QTextCharFormat &format)
{
    const QString family = format.fontFamily();
    const bool fixedPitch = format.fontFixedPitch();
    if (family.isEmpty())
        return;
    for (const FontEntry &font : qAsConst(m_fonts)) {
        if (font.family == family && font.fixedPitch == fixedPitch)
            return;
    }
    m_fonts.append({family, fixedPitch});
}

void RTFDocumentWriter::collectColor(const QColor &color)
{
    if (colorIndex(color) == 0)
        m_colors.append(QColor(color.red(), color.green(), color.blue()));
}

int RTFDocumentWriter::fontIndex(const QTextCharFormat &format) const
{
    if (!format.hasProperty(QTextFormat::FontFamily) && !format.hasProperty(QTextFormat::FontFixedPitch))
        return 0;
    const QString family = format.fontFamily();
    const bool fixedPitch = format.fontFixedPitch();
    for (int i = m_fonts.size() - 1; i >= 0; --i) {
        if (m_fonts.at(i).family == family && m_fonts.at(i).fixedPitch == fixedPitch)
            return i;
    }
    return 0;
}

int RTFDocumentWriter::colorIndex(const QColor &color) const
{
    for (int i = 0; i < m_colors.size(); ++i) {
        const QColor &c = m_colors.at(i);
        if (c.red() == color.red() && c.green() == color.green() && c.blue() == color.blue())
            return i + 1;
    }
    return 0;
}
