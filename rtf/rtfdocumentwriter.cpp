#include "rtfdocumentwriter.h"

#include "rtfescaping.h"
#include "rtfunits.h"

#include "foltextformat.h"

#include <QFileDevice>
#include <QIODevice>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace {

const char Header[] = "{\\rtf1\\ansi\\ansicpg1252\\deff0\n";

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
    // The page numbers of a printed layout are in the default font.
    if (m_pageLayout.isValid())
        m_needsDefaultFont = true;
    writeHeader();
    if (m_pageLayout.isValid())
        writePageLayout();
    else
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
    // \deff0 names the font of text without a family of its own: the
    // default font comes first. So does its family when runs name it, as
    // they do once such text was saved and read: the next save then writes
    // the same table.
    const FontEntry defaultFont{m_document->defaultFont().family(), false};
    int index = 0;
    while (index < m_fonts.size() &&
           (m_fonts.at(index).family != defaultFont.family || m_fonts.at(index).fixedPitch))
        ++index;
    if (index < m_fonts.size())
        m_fonts.move(index, 0);
    else if (m_needsDefaultFont)
        m_fonts.prepend(defaultFont);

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
        put("\\listhybrid");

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
        // Each level stands a step further in than the one before it, as the
        // editor shows it; its first line is indented as the list's first
        // item. Items write the same indents (writeBlock), so that other
        // programs place every level as the list table defines it.
        const QTextBlockFormat first = list->item(0).blockFormat();
        const int deepest = m_listLevels.value(list);
        for (int level = 0; level <= deepest; ++level) {
            put("{\\listlevel");
            writeControlWord("\\levelnfc", k);
            writeControlWord("\\levelnfcn", k);
            put("\\leveljc0\\leveljcn0");
            put("\\levelfollow0\\levelstartat1\\levelspace360\\levelindent0");
            put("{\\*\\levelmarker \\{");
            put(marker);
            put("\\}}");
            put("{\\leveltext");
            if (level == 0)
                writeControlWord("\\leveltemplateid", n);
            if (k == 23) {
                put("\\'01\\uc0");
                put(bullet);
                put(" ;}{\\levelnumbers;}");
            } else
                writeLevelNumber(list->format(), level);

            if (first.hasProperty(QTextFormat::TextIndent))
                writeControlWord("\\fi", pointsToTwips(first.textIndent()));
            writeControlWord("\\li", listLevelIndent(level));
            writeControlWord("\\lin", listLevelIndent(level));
            put(" }");
        }
        put("{\\listname ;}");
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

// The paper's size and the margins around the text, in twips, and the
// number of each page as printing puts it under the text: at the text's
// right edge, in the document's default font, a little below the text's
// last line (QTextDocument::print). Other programs show it in a footer that
// ends as far above the paper's edge.
void RTFDocumentWriter::writePageLayout()
{
    const auto twips = [](qreal millimetres) { return qRound64(millimetres * 1440 / 25.4); };
    const QRectF paper = m_pageLayout.fullRect(QPageLayout::Millimeter);
    const QMarginsF margins = m_pageLayout.margins(QPageLayout::Millimeter);
    writeControlWord("\\paperw", twips(paper.width()));
    writeControlWord("\\paperh", twips(paper.height()));
    writeControlWord("\\margl", twips(margins.left()));
    writeControlWord("\\margr", twips(margins.right()));
    writeControlWord("\\margt", twips(margins.top()));
    writeControlWord("\\margb", twips(margins.bottom()));

    const QFont font = m_document->defaultFont();
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
    // Printing sets the number's base line five pixels of the screen (at 96
    // to the inch) and the font's ascent below the text; the line under it
    // takes the rest of the font's height.
    const qreal belowText = 5 * 72.0 / 96 + 1.2 * size;
    const qint64 footer = qMax<qint64>(0, twips(margins.bottom()) - qRound64(belowText * 20));
    writeControlWord("\\footery", footer);
    writeControlWord("\n{\\footer\\pard\\plain\\qr\\f0\\fs", qRound(size * 2));
    put(" \\chpgn\\par}\n");
}

// The level text of a numbered list: its prefix, the number and its suffix,
// as the editor shows them ("1."), so that other programs number alike.
void RTFDocumentWriter::writeLevelNumber(const QTextListFormat &format, int level)
{
    const QString prefix =
        format.hasProperty(QTextFormat::ListNumberPrefix) ? format.numberPrefix() : QString();
    const QString suffix =
        format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
    put("\\'");
    appendHexByte(m_buffer, qMin(prefix.size() + 1 + suffix.size(), 255));
    put(escapedTableText(prefix));
    put("\\'");
    appendHexByte(m_buffer, level);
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
