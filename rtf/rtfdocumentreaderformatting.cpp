// The reader's character, paragraph, section and page words, special
// characters, the colour and font tables and code pages.

#include "rtfdocumentreader.h"

#include "rtfunits.h"
#include "rtfwindows1252.h"

#include "foltextformat.h"

#include <QTextCodec>
#include <QTextDocument>
#include <QTextFrame>

namespace {

// A \tx that would add a stop beyond this count is ignored, so a damaged paragraph can't grow its
// format without end.
const int MaxTabStops = 256;
const int MaxUnicodeSkip = 16;

// The code page of an RTF character set (\fcharset); 0 when the document's
// own code page applies.
int codePageOfCharset(qint64 charset)
{
    // Charset 0 names 1252 outright, so such a font keeps it in a document whose own code page
    // differs. A charset without a case gives 0, which appendByte8() reads as "use m_codePage".
    switch (charset) {
    case 0:
        return 1252;
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0;
    }
}

} // namespace

// Character words change the format in the current group's state, so a group must be open:
// current() is null without one. Underline styles share one property, and so do the two kinds of
// capitals and sub- and superscript. The later word therefore replaces the earlier one, and \caps0
// also ends small capitals.
void RTFDocumentReader::handleCharacterWord(RtfWord word, qint64 value, bool hasValue)
{
    RtfGroupState *state = current();
    QTextCharFormat &format = state->charFormat;
    // A switch word without a parameter turns its property on: \b and \b1 give bold, \b0 ends it.
    const bool on = !hasValue || value != 0;
    switch (word) {
    case RtfWord::f:
        // In the font table \f opens an entry; elsewhere it selects one. Pending text there is
        // still the name of the entry before, and flushFontName() files it under m_currentFont, so
        // the flush has to come before the number changes.
        if (state->destination == RtfDestination::FontTable) {
            if (!m_pendingText.isEmpty())
                flushText();
            // A full table takes no new numbers, but a number it already holds may be given again
            // and then starts over with an empty entry.
            if (m_fonts.size() < MaxFonts || m_fonts.contains(int(value)))
                m_fonts.insert(int(value), FontEntry());
            m_currentFont = int(value);
            // Until its own \fcharset arrives, the new entry's name is decoded in the document's
            // code page, not in that of the entry before.
            state->codePage = 0;
        } else {
            // A number the table doesn't hold leaves the format and code page as they were. So
            // does any \f inside a list definition, which must not change the font of the text.
            const auto it = m_fonts.constFind(int(value));
            if (it != m_fonts.constEnd() && !m_listDefinitionOpen) {
                // An entry without a name leaves the family unchanged, while its pitch and code
                // page still apply.
                if (!it->family.isEmpty())
                    format.setFontFamily(it->family);
                format.setFontFixedPitch(it->fixedPitch);
                // Bytes above ASCII mean different letters from font to font, so the group decodes
                // by the font's page from here on; 0 goes back to the document's.
                state->codePage = it->codePage;
            }
            m_currentFont = int(value);
        }
        break;
    // Dividing by 2.0 keeps the half: \fs25 is 12.5 points.
    case RtfWord::fs:
        // Half points; a size of 0 or less, or beyond any page, is damage.
        if (value > 0 && value <= 32767)
            format.setFontPointSize(value / 2.0);
        break;
    case RtfWord::fprq:
        // Only 1 has an effect. The flag starts false with the entry, so other values need no
        // action.
        if (value == 1 && m_fonts.contains(m_currentFont))
            m_fonts[m_currentFont].fixedPitch = true;
        break;
    case RtfWord::fcharset:
        // The code page is stored twice: in the entry for a later \f in the text, and in the group
        // because the font's name, which follows, is written in that charset too.
        if (state->destination == RtfDestination::FontTable && m_fonts.contains(m_currentFont)) {
            const int codePage = codePageOfCharset(value);
            m_fonts[m_currentFont].codePage = codePage;
            state->codePage = codePage;
        }
        break;
    case RtfWord::b:
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case RtfWord::i:
        format.setFontItalic(on);
        break;
    case RtfWord::ul:
        format.setUnderlineStyle(on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
        break;
    case RtfWord::ulnone:
        format.setUnderlineStyle(QTextCharFormat::NoUnderline);
        break;
    case RtfWord::uld:
        format.setUnderlineStyle(on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline);
        break;
    case RtfWord::uldash:
        format.setUnderlineStyle(on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline);
        break;
    case RtfWord::ulwave:
        format.setUnderlineStyle(on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline);
        break;
    case RtfWord::ulOther:
        format.setUnderlineStyle(on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
        break;
    case RtfWord::uc:
        if (hasValue)
            state->unicodeSkip = int(qBound<qint64>(0, value, MaxUnicodeSkip));
        break;
    case RtfWord::msub:
    case RtfWord::sub:
        format.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
        break;
    case RtfWord::msup:
    case RtfWord::super:
        format.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
        break;
    case RtfWord::nosupersub:
        format.setVerticalAlignment(QTextCharFormat::AlignNormal);
        break;
    case RtfWord::outl:
        if (on)
            format.setTextOutline(QPen(Qt::SolidLine));
        else
            format.clearProperty(QTextFormat::TextOutline);
        break;
    case RtfWord::strike:
    case RtfWord::striked:
        format.setFontStrikeOut(on);
        break;
    case RtfWord::caps:
        format.setFontCapitalization(on ? QFont::AllUppercase : QFont::MixedCase);
        break;
    case RtfWord::scaps:
        format.setFontCapitalization(on ? QFont::SmallCaps : QFont::MixedCase);
        break;
    default:
        break;
    }
}

void RTFDocumentReader::handleUnicodeWord(qint64 value, bool hasValue)
{
    if (!hasValue)
        return;
    // Code units above 32767 are written as negative numbers.
    if (value < 0)
        value += 65536;
    // A number below -65536 is still negative after the addition and gives no character.
    if (value >= 0)
        appendUnicode(uint(value));
    m_unicodeSkipLeft = current()->unicodeSkip;
}

// Paragraph words change the group's block format, not the document: paragraphBreak() later hands
// the format over. Tab kinds wait in m_tabKind instead, since they describe a stop that is still
// to come.
void RTFDocumentReader::handleParagraphWord(RtfWord word, qint64 value, bool hasValue)
{
    RtfGroupState *state = current();
    QTextBlockFormat &format = state->blockFormat;
    switch (word) {
    case RtfWord::li:
    case RtfWord::fi:
        // While a list definition is open, \li sets the indent of the list level and \fi is
        // ignored; neither may reach the paragraph's format.
        if (!m_listDefinitionOpen) {
            m_dialect.applyIndent(word, value, format, m_lists.hasItem());
            state->blockFormatSet = true;
            if (word == RtfWord::li)
                m_lists.itemIndentRead();
        } else if (word == RtfWord::li) {
            m_lists.levelIndent(value);
        }
        break;
    case RtfWord::ri:
        m_dialect.applyIndent(word, value, format, m_lists.hasItem());
        state->blockFormatSet = true;
        break;
    case RtfWord::ql:
        format.setAlignment(Qt::AlignLeft);
        state->blockFormatSet = true;
        break;
    case RtfWord::qr:
        format.setAlignment(Qt::AlignRight);
        state->blockFormatSet = true;
        break;
    case RtfWord::qc:
        format.setAlignment(Qt::AlignCenter);
        state->blockFormatSet = true;
        break;
    case RtfWord::qj:
        format.setAlignment(Qt::AlignJustify);
        state->blockFormatSet = true;
        break;
    // The kind is remembered as an index into the types array used at \tx.
    case RtfWord::tqr:
        m_tabKind = 1;
        break;
    case RtfWord::tqc:
        m_tabKind = 2;
        break;
    case RtfWord::tqdec:
        m_tabKind = 3;
        break;
    case RtfWord::tx: {
        QList<QTextOption::Tab> tabs = format.tabPositions();
        const double position = m_dialect.lengthFromTwips(value);
        // Stops at 0 or less are ignored, and so are those beyond the limit. They still use up the
        // kind word before them.
        if (value > 0 && tabs.size() < MaxTabStops) {
            bool present = false;
            for (const QTextOption::Tab &tab : qAsConst(tabs)) {
                // The first stop at a position wins: \tx720\tqr\tx720 leaves one left stop. Equal
                // twips go through the same conversion, so comparing the lengths exactly is
                // enough.
                if (tab.position == position) {
                    present = true;
                    break;
                }
            }
            if (!present) {
                // The order must match the numbers of m_tabKind: 0 left, 1 right, 2 centre, 3
                // decimal.
                static const QTextOption::TabType types[] = {QTextOption::LeftTab, QTextOption::RightTab,
                                                             QTextOption::CenterTab,
                                                             QTextOption::DelimiterTab};
                tabs.append(QTextOption::Tab(position, types[m_tabKind]));
            }
        }
        // A kind word belongs to the one stop after it: \tqr\tx720\tx1440 is a
        // right stop and then a left one.
        m_tabKind = 0;
        // tabPositions() returned a copy, so the changed list has to be stored back.
        format.setTabPositions(tabs);
        break;
    }
    case RtfWord::sb:
        format.setTopMargin(m_dialect.lengthFromTwips(value));
        break;
    case RtfWord::sa:
        format.setBottomMargin(m_dialect.lengthFromTwips(value));
        break;
    case RtfWord::pagebb:
        // \pagebb0 removes the property, which lets the paragraph follow on the same page again.
        if (!hasValue || value != 0)
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        else
            format.clearProperty(QTextFormat::PageBreakPolicy);
        state->blockFormatSet = true;
        break;
    default:
        break;
    }
}

// Page size and margins go straight to the document, without waiting for text or a paragraph's
// end. The group's state keeps them as well, because setting the page size needs both of its
// dimensions.
void RTFDocumentReader::handleDocumentWord(RtfWord word, qint64 value, bool hasValue)
{
    Q_UNUSED(hasValue)
    RtfGroupState *state = current();
    // Valid lengths run from 1 to RtfMaxTwips. Outside that range the word is not ignored but sets
    // its default, such as 1800 twips (1.25 inches) for a side margin.
    const bool valid = value > 0 && value <= RtfMaxTwips;
    switch (word) {
    case RtfWord::paperw:
        state->paperWidth = valid ? int(value) : 12240;
        // The two dimensions may come in either order: the page size is set once the other one is
        // known, and again whenever either changes.
        if (state->paperHeight > 0)
            m_document->setPageSize(QSizeF(m_dialect.lengthFromTwips(state->paperWidth),
                                           m_dialect.lengthFromTwips(state->paperHeight)));
        break;
    case RtfWord::paperh:
        state->paperHeight = valid ? int(value) : 15480;
        if (state->paperWidth > 0)
            m_document->setPageSize(QSizeF(m_dialect.lengthFromTwips(state->paperWidth),
                                           m_dialect.lengthFromTwips(state->paperHeight)));
        break;
    case RtfWord::margl:
    case RtfWord::margr:
    case RtfWord::margt:
    case RtfWord::margb: {
        // Each word changes one margin, so the others are taken over from the root frame's present
        // format. This is a copy, which takes effect through setFrameFormat() below.
        QTextFrameFormat root = m_document->rootFrame()->frameFormat();
        switch (word) {
        case RtfWord::margl:
            state->frameFormat.setLeftMargin(m_dialect.lengthFromTwips(valid ? value : 1800));
            root.setLeftMargin(state->frameFormat.leftMargin());
            break;
        case RtfWord::margr:
            state->frameFormat.setRightMargin(m_dialect.lengthFromTwips(valid ? value : 1800));
            root.setRightMargin(state->frameFormat.rightMargin());
            break;
        case RtfWord::margt:
            state->frameFormat.setTopMargin(m_dialect.lengthFromTwips(valid ? value : 1440));
            root.setTopMargin(state->frameFormat.topMargin());
            break;
        // Only \margb is left here, since the outer cases let no other word in.
        default:
            state->frameFormat.setBottomMargin(m_dialect.lengthFromTwips(valid ? value : 1440));
            root.setBottomMargin(state->frameFormat.bottomMargin());
            break;
        }
        m_document->rootFrame()->setFrameFormat(root);
        break;
    }
    default:
        break;
    }
}

void RTFDocumentReader::handleParagraphControlWord(RtfWord word)
{
    RtfGroupState *state = current();
    switch (word) {
    case RtfWord::par:
        paragraphBreak();
        break;
    case RtfWord::sect:
        // A section break also ends its paragraph.
        paragraphBreak();
        break;
    // A line separator starts a new line within the same block, so the paragraph's format and its
    // list item carry on.
    case RtfWord::line:
        appendUnicode(QChar::LineSeparator);
        break;
    case RtfWord::pard: {
        // Pending text belongs to the paragraph format in force before the reset, so it must reach
        // the document first.
        flushText();
        state = current();
        state->destination = RtfDestination::Text;
        m_dialect.resetBlockFormat(state->blockFormat);
        // The paragraphs of a note leave the text's paragraph alone.
        if (state->note == RtfNote::None) {
            // The reset format is set on the block at once, and the copy is remembered as the
            // block's last format. The two must agree, or a later change could be taken for no
            // change and left out.
            setBlockFormat(state->blockFormat);
            m_lastBlockFormat = state->blockFormat;
            m_lastBlockFormatKnown = true;
            // These belong to the paragraph but not to its block format, so resetting the format
            // alone would carry a waiting tab kind, the nesting depth or a pending cell into the
            // next paragraph.
            m_tabKind = 0;
            m_nestingLevel = 0;
            m_cellPending = false;
        }
        state->blockFormatSet = true;
        break;
    }
    case RtfWord::plain:
        // The text before keeps the formats it was typed in.
        flushText();
        state = current();
        state->destination = RtfDestination::Text;
        m_dialect.resetCharFormat(state->charFormat);
        // With the character format reset, bytes are decoded in the document's code page again
        // until another \f selects a font.
        state->codePage = 0;
        break;
    case RtfWord::rtlch:
    case RtfWord::ltrch:
        // The text read so far belongs to the destination it was read in.
        if (state->destination != RtfDestination::Text && !m_pendingText.isEmpty()) {
            flushText();
            state = current();
        }
        state->destination = RtfDestination::Text;
        break;
    default:
        break;
    }
}

// Ends a paragraph. The order matters: pending text goes in first, then a note or an open table
// may take the break for itself, and only a break that neither took ends the list item's paragraph
// and inserts a new block.
void RTFDocumentReader::paragraphBreak()
{
    flushText();
    RtfGroupState *state = current();
    if (!state)
        return;
    // A note is a run of the text: its paragraphs become lines of it.
    if (state->note != RtfNote::None) {
        // The break is only noted here, to become a line break later. One before any text of the
        // note is forgotten, and several in a row count as one because this is a flag.
        m_note.breakPending = m_note.hasText;
        return;
    }
    // A cell still waiting for its nesting level has to be entered before the tables are asked, or
    // they would judge the break without it.
    enterPendingCell();
    if (m_tables->isOpen()) {
        // True means the tables dealt with the break inside a cell, and no block may be inserted
        // here.
        if (m_tables->paragraphBreak(state->blockFormat, state->charFormat))
            return;
        // The tables have ended: the paragraph follows them.
        m_cursor.movePosition(QTextCursor::End);
        // The cursor now stands in another block than the one whose format was remembered.
        m_lastBlockFormatKnown = false;
    }
    m_lists.paragraphBreak();
    // The document's first block exists from the start and was not made by insertBlock() below, so
    // it never received the formats of its paragraph. They are merged into it at the first break.
    if (m_firstParagraph) {
        QTextCursor first(m_document->begin());
        first.mergeBlockCharFormat(state->charFormat);
        if (const QTextList *list = first.block().textList()) {
            // Qt keeps a block's list in its block format. Starting from the present format
            // therefore keeps the paragraph in its list, and placeAtListLevel() adjusts the merged
            // result before it is set.
            QTextBlockFormat format = first.blockFormat();
            format.merge(state->blockFormat);
            placeAtListLevel(format, list);
            first.setBlockFormat(format);
        } else {
            first.mergeBlockFormat(state->blockFormat);
        }
        m_firstParagraph = false;
        m_lastBlockFormatKnown = false;
    } else if (m_cursor.block().length() == 1) {
        // A paragraph that received no text gets its formats here, or an
        // empty line would lose its spacing and size at every save.
        setBlockFormat(state->blockFormat);
        // Qt counts the paragraph separator in a block's length, so length 1 is an empty block.
        // Without characters, the block's own character format decides the height of the line.
        m_cursor.setBlockCharFormat(state->charFormat);
    }
    // The next paragraph starts with the formats of this one, since RTF carries paragraph
    // properties on until \pard or a new word changes them.
    m_cursor.insertBlock(state->blockFormat, state->charFormat);
    m_lastBlockFormat = state->blockFormat;
    m_lastBlockFormatKnown = true;
}

// Turns words that stand for one character into that character. They are given as Unicode, so
// neither the font's nor the document's code page plays a part.
void RTFDocumentReader::handleSpecialCharacter(RtfWord word)
{
    // Font names may contain such characters too. In other destinations, such as a picture or a
    // skipped group, the word is dropped.
    const RtfDestination destination = current()->destination;
    if (destination != RtfDestination::Text && destination != RtfDestination::FontTable)
        return;
    ushort c = 0;
    switch (word) {
    case RtfWord::tab:
        c = '\t';
        break;
    case RtfWord::lquote:
        c = 0x2018;
        break;
    case RtfWord::rquote:
        c = 0x2019;
        break;
    case RtfWord::ldblquote:
        c = 0x201c;
        break;
    case RtfWord::rdblquote:
        c = 0x201d;
        break;
    case RtfWord::bullet:
        c = 0x2022;
        break;
    case RtfWord::emdash:
        c = 0x2014;
        break;
    case RtfWord::endash:
        c = 0x2013;
        break;
    case RtfWord::emspace:
        c = 0x2003;
        break;
    case RtfWord::enspace:
        c = 0x2002;
        break;
    case RtfWord::qmspace:
        c = 0x2005;
        break;
    case RtfWord::nonBreakingSpace:
        c = 0x00a0;
        break;
    case RtfWord::optionalHyphen:
        c = 0x00ad;
        break;
    case RtfWord::nonBreakingHyphen:
        c = 0x2011;
        break;
    default:
        return;
    }
    m_pendingText.append(QChar(c));
}

// Sets what the rest of the current group is read as. \pict and \shpinst also record the group's
// depth, which marks the group that the picture or shape belongs to.
void RTFDocumentReader::handleDestinationWord(RtfWord word)
{
    RtfGroupState *state = current();
    switch (word) {
    case RtfWord::colortbl:
        state->destination = RtfDestination::ColorTable;
        break;
    case RtfWord::fonttbl:
        state->destination = RtfDestination::FontTable;
        break;
    // \nonshppict repeats the picture of a \shppict group for older readers; reading both would
    // show it twice.
    case RtfWord::headerOrFooter:
    case RtfWord::nonshppict:
        state->destination = RtfDestination::Skip;
        break;
    case RtfWord::info:
        state->destination = RtfDestination::Info;
        break;
    case RtfWord::shppict:
        state->destination = RtfDestination::Picture;
        break;
    case RtfWord::pict:
        // Text before the picture has to be inserted first, or it would end up behind it.
        if (!m_pendingText.isEmpty())
            flushText();
        state->destination = RtfDestination::Picture;
        // A \pict inside an open one keeps the outer group's depth and the data read so far.
        // Otherwise the state starts afresh, so the size and scale of an earlier picture don't
        // carry over.
        if (m_picture.depth == 0) {
            m_picture = PictureState();
            m_picture.depth = m_depth;
        }
        break;
    case RtfWord::listtable:
        state->destination = RtfDestination::ListTable;
        break;
    case RtfWord::shpinst:
        state->destination = RtfDestination::Shape;
        m_shape = ShapeState();
        m_shape.depth = m_depth;
        break;
    case RtfWord::sn:
        // A name counts only directly in a shape's properties. The old one is cleared first, or
        // the names of successive properties would run together.
        if (state->destination == RtfDestination::Shape) {
            state->destination = RtfDestination::ShapePropertyName;
            m_shape.propertyName.clear();
        }
        break;
    // For "pib" the destination stays Shape, so that the \pict inside the value is read; the value
    // of another property is skipped whole. The name must have been read before, as \sn precedes
    // \sv.
    case RtfWord::sv:
        // Of a shape's values only its picture is read.
        if (state->destination == RtfDestination::Shape &&
            m_shape.propertyName.trimmed() != QLatin1String("pib"))
            state->destination = RtfDestination::Skip;
        break;
    case RtfWord::shprslt:
        // The stand-in of a shape whose picture is in already would show it twice.
        if (m_shape.pictureRead)
            state->destination = RtfDestination::Skip;
        m_shape.pictureRead = false;
        break;
    default:
        break;
    }
}

void RTFDocumentReader::handleColorWord(RtfWord word, qint64 value, bool hasValue)
{
    Q_UNUSED(hasValue)
    RtfGroupState *state = current();
    // Channels are limited to 0 to 255, so \red300 counts as 255.
    const int channel = int(qBound<qint64>(0, value, 255));
    switch (word) {
    case RtfWord::red:
        // \red opens a new colour and \green and \blue complete the last one, so \red has to come
        // first in an entry. Until they arrive, the other two channels are 0.
        if (m_colors.size() < MaxColors)
            m_colors.append(QColor(channel, 0, 0));
        break;
    case RtfWord::green:
        if (!m_colors.isEmpty())
            m_colors.last().setGreen(channel);
        break;
    case RtfWord::blue:
        if (!m_colors.isEmpty())
            m_colors.last().setBlue(channel);
        break;
    case RtfWord::cf:
    case RtfWord::cb: {
        // Link text keeps the link's own look.
        if (word == RtfWord::cf && m_fieldStage != 0)
            break;
        // The list has no entry for colour 0, so numbers are one higher than indexes and the size
        // itself is still valid. With three colours, \cf3 takes index 2 and \cf4 is ignored.
        if (value < 0 || value > m_colors.size())
            break;
        // Text read so far must keep the old colour, so it goes in before the format changes.
        if (!m_pendingText.isEmpty())
            flushText();
        const QTextFormat::Property property =
            word == RtfWord::cf ? QTextFormat::ForegroundBrush : QTextFormat::BackgroundBrush;
        // Colour 0 is the automatic colour.
        if (value == 0)
            state->charFormat.clearProperty(property);
        else
            state->charFormat.setProperty(property, QBrush(m_colors.at(int(value) - 1)));
        break;
    }
    default:
        break;
    }
}

// Files the pending text as the family of the entry that m_currentFont names. m_pendingText itself
// is left as it is. The limit is checked because the [] of a QMap adds an entry when the number is
// new.
void RTFDocumentReader::flushFontName()
{
    QString name = m_pendingText;
    // The mark served to find the end of the entry and is no part of the name.
    name.remove(QChar(FontEntryEnd));
    name = name.trimmed();
    // m_currentFont is -1 until the first \f, and a name without a number can't be looked up.
    if (name.isEmpty() || m_currentFont < 0)
        return;
    // The family is kept as the file names it, installed or not: the font
    // system substitutes when drawing, and the name survives the next save.
    if (m_fonts.size() < MaxFonts || m_fonts.contains(m_currentFont))
        m_fonts[m_currentFont].family = name;
}

void RTFDocumentReader::handleCodePageWord(RtfWord word, qint64 value, bool hasValue)
{
    switch (word) {
    // A page without a decoder is refused, and the one set before stays. 1252 needs no decoder,
    // because appendByte8() has its own table for it.
    case RtfWord::ansicpg:
        if (hasValue && value > 0 && (value == 1252 || decoderFor(int(value))))
            m_codePage = int(value);
        break;
    case RtfWord::ansi:
        m_codePage = 1252;
        break;
    // This page and the next two are set without asking for a decoder; if there is none,
    // appendByte8() reads the bytes as 1252.
    case RtfWord::mac:
        m_codePage = 10000;
        break;
    case RtfWord::pc:
        m_codePage = 437;
        break;
    case RtfWord::pca:
        m_codePage = 850;
        break;
    default:
        break;
    }
}

void RTFDocumentReader::appendByte8(uchar byte)
{
    const RtfGroupState *state = current();
    // The page of the font in use comes before that of the document.
    const int codePage = state && state->codePage ? state->codePage : m_codePage;
    if (codePage != 1252) {
        // Without a decoder the byte falls through to the 1252 path below, so the text still
        // arrives, and its ASCII part correctly.
        if (QTextDecoder *decoder = decoderFor(codePage)) {
            const char c = char(byte);
            // The decoder remembers an incomplete character between calls, so one byte may give no
            // character yet. In code page 932, 0x82 gives nothing and the 0xA0 after it completes
            // U+3042.
            for (const QChar unit : decoder->toUnicode(&c, 1))
                appendUnicode(unit.unicode());
            return;
        }
    }
    if (byte < 0x80) {
        appendUnicode(byte);
        return;
    }
    // A byte for which the table gives 0 has no character and is dropped.
    const ushort unicode = cp1252ToUnicode(byte);
    if (unicode)
        m_pendingText.append(QChar(unicode));
}

// Returns the one decoder kept for a code page, or null if Qt has no codec for it. Callers must
// not delete it: it stays in m_decoders, and sharing it is what lets the two bytes of a character
// arrive in separate calls.
QTextDecoder *RTFDocumentReader::decoderFor(int codePage)
{
    auto it = m_decoders.constFind(codePage);
    if (it != m_decoders.constEnd())
        return it.value();
    QTextCodec *codec = nullptr;
    const QByteArray number = QByteArray::number(codePage);
    // Codecs go by different names, so several are tried: for 437 these are "windows-437", "CP437"
    // and "IBM437".
    for (const QByteArray &prefix : {QByteArray("windows-"), QByteArray("CP"), QByteArray("IBM")}) {
        codec = QTextCodec::codecForName(prefix + number);
        if (codec)
            break;
    }
    if (!codec && codePage == 10000)
        codec = QTextCodec::codecForName("macintosh");
    // Invalid bytes come out as U+0000 instead of a visible replacement character.
    QTextDecoder *decoder = codec ? codec->makeDecoder(QTextCodec::ConvertInvalidToNull) : nullptr;
    // A null is stored too, so a missing codec is searched for once and not again at each byte.
    m_decoders.insert(codePage, decoder);
    return decoder;
}
