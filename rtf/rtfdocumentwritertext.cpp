// The RTF writer's text: paragraphs, list items, runs with their character
// formats, notes and links.

#include "rtfdocumentwriter.h"

#include "rtfescaping.h"
#include "rtfunits.h"

#include "foltextformat.h"

#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <climits>

namespace {

// The placeholder that the reader removes from text.
const char Placeholder[] = "<$FolKeepWithNext>";
constexpr int PlaceholderLength = int(sizeof(Placeholder)) - 1;

// The name may be stored as one string or as a list of names.
QString anchorName(const QTextCharFormat &format)
{
    const QVariant name = format.property(QTextFormat::AnchorName);
    if (name.userType() == QMetaType::QStringList)
        return name.toStringList().value(0);
    return name.toString();
}

} // namespace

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
        if (empty) {
            if (block.charFormat().fontFamily().isEmpty())
                m_needsDefaultFont = true;
            collectFont(block.charFormat());
        }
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
    if (QTextList *list = m_inListItem ? block.textList() : nullptr) {
        // A list item stands where its level begins, and its own indent
        // further in. The left indent is always written, as word processors
        // write it: a first-line indent alone would put every level of the
        // list at the same place in them.
        writeControlWord("\\li", listLevelIndent(listLevel(list, block)) +
                                     pointsToTwips(format.doubleProperty(LeftIndentProperty)));
    } else if (format.hasProperty(LeftIndentProperty)) {
        writeControlWord("\\li", pointsToTwips(format.doubleProperty(LeftIndentProperty)));
    }
    if (format.hasProperty(QTextFormat::TextIndent))
        writeControlWord("\\fi", pointsToTwips(format.textIndent()));
    if (format.hasProperty(RightIndentProperty))
        writeControlWord("\\ri", pointsToTwips(format.doubleProperty(RightIndentProperty)));
    if (m_forOtherPrograms) {
        // Other programs add the space below a paragraph to the space above
        // the next, where this program leaves the larger of the two: the
        // gap is written whole above the lower paragraph.
        const qint64 above = pointsToTwips(spaceAbove(block));
        if (above > 0)
            writeControlWord("\\sb", above);
    } else {
        if (format.hasProperty(QTextFormat::BlockBottomMargin))
            writeControlWord("\\sa", pointsToTwips(format.bottomMargin()));
        if (format.hasProperty(QTextFormat::BlockTopMargin))
            writeControlWord("\\sb", pointsToTwips(format.topMargin()));
    }
    if (format.hasProperty(QTextFormat::BlockAlignment)) {
        // Imported pages and pasted text centre without the vertical half and
        // mark an explicit left or right as absolute: each stands as it shows.
        const int alignment =
            format.intProperty(QTextFormat::BlockAlignment) & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute;
        if (alignment == Qt::AlignLeft)
            put("\\ql");
        else if (alignment == Qt::AlignRight)
            put("\\qr");
        else if (alignment == Qt::AlignJustify)
            put("\\qj");
        else if (alignment == Qt::AlignHCenter)
            put("\\qc");
    }
    if (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
        put("\\pagebb");
    if (m_tables.isEmpty())
        put("\\ltrch\\loch ");
    if (m_inListItem && block.textList()) {
        // LibreOffice draws a list item that ends the file at the first
        // level of its list, its own indents lost, unless the item gives a
        // right indent; \\rin gives it, and this reader passes it over.
        writeControlWord("\\rin", pointsToTwips(format.doubleProperty(RightIndentProperty)));
    }

    if (empty)
        writeCharFormat(block.charFormat());
    writeRuns(block);

    if (m_buffer.size() >= FlushThreshold)
        flushBuffer();
    return true;
}

qreal RTFDocumentWriter::spaceAbove(const QTextBlock &block)
{
    const QTextDocument *document = block.document();
    const QTextBlock previous = block.previous();
    if (!document || !previous.isValid())
        return 0;
    // A paragraph after a frame or a table, or the first of a frame or a
    // cell, stands right below what comes before it.
    QTextFrame *frame = document->frameAt(block.position());
    if (document->frameAt(previous.position()) != frame)
        return 0;
    if (auto *table = qobject_cast<QTextTable *>(frame)) {
        const QTextTableCell here = table->cellAt(block.position());
        const QTextTableCell there = table->cellAt(previous.position());
        if (here.row() != there.row() || here.column() != there.column())
            return 0;
    }
    return qMax(block.blockFormat().topMargin(), previous.blockFormat().bottomMargin());
}

bool RTFDocumentWriter::writeListItem(QTextList *list, int itemNumber, const QTextBlock &block, bool collect)
{
    // List items are always written, even an empty one after a table.
    m_skipEmptyParagraph = false;
    if (collect) {
        // Every list with an item here gets its own entry in the list table,
        // also one whose first item stands in a table cell: its items would
        // otherwise name another list, whose levels may stop short of theirs.
        auto deepest = m_listLevels.find(list);
        if (deepest == m_listLevels.end()) {
            m_lists.append(list);
            deepest = m_listLevels.insert(list, 0);
        }
        *deepest = qMax(*deepest, listLevel(list, block));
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
    put("\\pard\\tx220");
    writeControlWord("\\tx", listLevelIndent(listLevel(list, block)) +
                                 pointsToTwips(block.blockFormat().doubleProperty(LeftIndentProperty)));
    writeControlWord("\n\\ls", m > 0 ? m : 1);
    writeControlWord("\\ilvl", listLevel(list, block));
    put(' ');
    // Each item starts with plain characters: the words of an empty
    // paragraph before it would hold for its text otherwise. Its list text
    // is its own number ("1.", "a)") or a bullet, which programs that do not
    // number lists show in its place.
    put("\\plain {\\listtext\t");
    switch (list->format().style()) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        put(escapedTableText(list->itemText(block)));
        break;
    default:
        put("\\'95");
        break;
    }
    put("\t}");
    writeBlock(block, false);
    m_inListItem = false;
    if (continued)
        put("\\\n");
    return true;
}

// How deep an item stands among nested lists, 0 for the outermost. A list
// made inside another one is indented one step further, by its own indent
// or, when it was made in place of the items' first list, by the indent
// their paragraphs kept from it.
int RTFDocumentWriter::listLevel(QTextList *list, const QTextBlock &block)
{
    const int level = list->format().indent() - 1 + block.blockFormat().indent();
    return qBound(0, level, MaxListLevel);
}

// Text is saved in the font and size it shows in. Text without a family or
// size of its own shows in the document's default font: it is written with
// that font's entry (the first of the table, which \\deff0 names) and size.
// Without them other programs would show it at their own default size, and
// it would follow another default chosen later while the text around it,
// which has a font of its own, would not.
void RTFDocumentWriter::writeFontWord(const QTextCharFormat &format)
{
    writeControlWord("\\f", fontIndex(format));
}

bool RTFDocumentWriter::writeCharFormat(const QTextCharFormat &format)
{
    writeFontWord(format);
    // Whole half points: a fraction would end the word and come back as text.
    const qreal size = format.hasProperty(QTextFormat::FontPointSize)
                           ? format.fontPointSize()
                           : m_document->defaultFont().pointSizeF();
    if (size > 0)
        writeControlWord("\\fs", qRound(size * 2));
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

// A run's format without the place a link leads to: the place is marked at
// the run's start and must not part the run from the text that follows it.
QTextCharFormat withoutBookmark(QTextCharFormat format)
{
    if (format.anchorHref().isEmpty())
        format.clearProperty(QTextFormat::AnchorName);
    return format;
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
        // Text after the run's start joins it whatever place the start marks.
        const RunFrame joined = runFrame(withoutBookmark(fragment.charFormat()), inNote);
        QString text = fragment.text();
        while (!it.atEnd()) {
            const QTextFragment next = it.fragment();
            if (!next.isValid() || next.charFormat().isImageFormat() || noteKind(next.charFormat()) != kind ||
                !(runFrame(next.charFormat(), inNote) == joined))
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
    } else if (link && m_linksWithinFile && format.anchorHref().startsWith(QLatin1Char('#'))) {
        put("{\\field{\\*\\fldinst HYPERLINK \\\\l \"");
        writeFieldText(format.anchorHref().mid(1));
        put("\"}{\\fldrslt ");
        writeControlWord("\\cf", colorIndex(QColor(0, 0, 128)));
        put(' ');
    } else if (link) {
        put("{\\field{\\*\\fldinst HYPERLINK \"");
        writeFieldText(format.anchorHref());
        // For other programs, a place within the target only where the link
        // names one: an empty one sends them to the address with a "#" after
        // it. The project's own files keep the form they always had.
        if (!m_forOtherPrograms || !anchorName(format).isEmpty()) {
            put("\" \\\\l \"");
            writeFieldText(anchorName(format));
        }
        put("\"}{\\fldrslt ");
        writeControlWord("\\cf", colorIndex(QColor(0, 0, 128)));
        put(' ');
    }
    if (!link)
        put('{');
    // The place a link within the file leads to.
    if (m_linksWithinFile && !annotation && !footnote && !link && format.isAnchor() &&
        !anchorName(format).isEmpty()) {
        put("{\\*\\bkmkstart ");
        writeFieldText(anchorName(format));
        put("}{\\*\\bkmkend ");
        writeFieldText(anchorName(format));
        put('}');
    }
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
