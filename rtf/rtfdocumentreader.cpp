// The reader's byte loop, control-word syntax and dispatch, groups, and the
// flush that turns pending characters into document text.

#include "rtfdocumentreader.h"

#include "rtfhyperlinkinstruction.h"
#include "rtfwindows1252.h"

#include "foltextformat.h"

#include <QIODevice>
#include <QtDebug>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>

#include <limits>

namespace {

bool isLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

int hexValue(int c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RTFDocumentReader::RTFDocumentReader(QIODevice *device, QObject *parent)
    : QObject(parent), m_device(device), m_dialect(RTFDialect::current()), m_input(device)
{}

RTFDocumentReader::~RTFDocumentReader()
{
    qDeleteAll(m_decoders);
}

bool RTFDocumentReader::read(QTextDocument *document)
{
    if (!document) {
        m_result = CannotOpen;
        return false;
    }
    m_document = document;
    m_document->setUndoRedoEnabled(false);
    m_document->clear();
    // A list level is drawn as far in as in a new document (the toolkit's
    // 40 pixels): at 1 pixel every list and every list inside another would
    // lie flush with the text once the document is read again.
    m_document->setIndentWidth(ListLevelWidth);
    m_cursor = QTextCursor(m_document);
    m_cursor.beginEditBlock();

    m_pendingText.clear();
    m_ignorableDepth = -1;
    m_destinationWordPending = false;
    m_groups.clear();
    m_firstParagraph = true;
    m_fieldStage = 0;
    m_fieldDepth = 0;
    m_tabKind = 0;
    m_currentFont = -1;
    m_fonts.clear();
    m_lastBlockFormatKnown = false;
    m_lists = RtfListReader();
    m_listDefinitionOpen = false;
    m_tables = std::make_unique<RtfTableReader>();
    m_nestingLevel = 0;
    m_itapSeen = false;
    m_cellPending = false;
    m_pictureBytesLeft = m_pictureLimit;

    m_result = parse();

    m_cursor.endEditBlock();
    m_cursor = QTextCursor();
    m_document->setUndoRedoEnabled(true);
    return m_result == Ok;
}

RTFDocumentReader::Result RTFDocumentReader::parse()
{
    m_depth = 0;
    m_wordTooLong = false;
    m_readError.clear();
    m_picture = PictureState();
    m_shape = ShapeState();
    m_rtfSeen = false;
    m_anyByteSeen = false;
    m_unicodeSkipLeft = 0;
    m_input = RtfByteInput(m_device);

    if (!m_device || (!m_device->isOpen() && !m_device->open(QIODevice::ReadOnly)) ||
        !m_device->isReadable()) {
        qWarning("can't open device");
        if (m_device)
            m_device->close();
        return CannotOpen;
    }

    Result code = Ok;
    for (;;) {
        const int byte = m_input.next();
        if (byte < 0)
            break;
        // Plain text comes in long runs: take a whole run at once. Control
        // bytes, DEL included, take the slow path that drops them.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\' && byte != '{' && byte != '}' &&
            m_unicodeSkipLeft == 0 && !m_groups.empty()) {
            const RtfDestination destination = m_groups.back()->destination;
            if (destination == RtfDestination::Text) {
                m_pendingText.append(m_input.plainRun());
                m_anyByteSeen = true;
                continue;
            }
            if (destination == RtfDestination::FontTable) {
                QString run = m_input.plainRun();
                run.replace(QLatin1Char(';'), QChar(FontEntryEnd));
                m_pendingText.append(run);
                m_anyByteSeen = true;
                continue;
            }
        }
        code = interpretByte(byte);
        if (code != Ok)
            break;
    }

    if (code == Ok && !m_rtfSeen && m_anyByteSeen) {
        qWarning("not an rtf file!");
        code = NotRtf;
    }
    if (code != Ok)
        qWarning("error detected %d", int(code));

    // A device that failed ended the bytes early: what came is in part.
    if (code == Ok && m_input.failed()) {
        qWarning("read error: %s", qPrintable(m_device->errorString()));
        m_readError = m_device->errorString();
        code = ReadError;
    }

    flushText();
    // A table that never saw its end keeps what it has.
    m_tables->finishAll();
    m_device->close();
    // Any group still open, the document's own included, means the file
    // ends before its text does: cut short, however little seems missing.
    if (!m_groups.empty()) {
        qWarning("UnmatchedBraceError! %d", m_depth);
        if (code == Ok)
            code = UnmatchedBrace;
    }
    // Everything the reader owns for this read goes now; tables stay for
    // inspection until the reader goes.
    m_groups.clear();
    m_depth = 0;
    return code;
}

QString RTFDocumentReader::problem() const
{
    switch (m_result) {
    case Ok:
        return QString();
    case StackOverflow:
        return tr("the file nests its parts deeper than %1 levels, which no text needs; it may be damaged.")
            .arg(MaxDepth);
    case UnmatchedBrace:
    case UnexpectedEnd:
        return tr("the file ends before its text does; it may have been cut short.");
    case NotRtf:
        if (m_wordTooLong)
            return tr("the file holds a formatting word longer than any RTF file has; it may be damaged.");
        return tr("the file does not begin as an RTF file does; it may be damaged, or be of another kind.");
    case ParameterTooLong:
        return tr("the file holds a number of 20 digits or more, which no RTF file has; it may be damaged.");
    case CannotOpen:
        return tr("the file could not be opened.");
    case ReadError:
        return m_readError.isEmpty()
                   ? tr("the disk reported an error while the file was read.")
                   : tr("the disk reported an error while the file was read (%1).").arg(m_readError);
    }
    return QString();
}

RTFDocumentReader::Result RTFDocumentReader::interpretByte(int byte)
{
    switch (byte) {
    case '\n':
    case '\r':
        return Ok;
    case '\\':
        m_anyByteSeen = true;
        return readControlWord();
    case '{':
        m_anyByteSeen = true;
        m_unicodeSkipLeft = 0;
        return pushGroup();
    case '}':
        m_anyByteSeen = true;
        m_unicodeSkipLeft = 0;
        popGroup();
        return Ok;
    default:
        break;
    }
    if (byte != ' ' && byte != '\t')
        m_anyByteSeen = true;
    if (takePictureByte(byte))
        return Ok;
    if (consumeUnicodeSubstitute())
        return Ok;
    appendCharacter(uchar(byte));
    return Ok;
}

bool RTFDocumentReader::consumeUnicodeSubstitute()
{
    if (m_unicodeSkipLeft <= 0)
        return false;
    --m_unicodeSkipLeft;
    return true;
}

void RTFDocumentReader::appendCharacter(uchar byte)
{
    RtfGroupState *state = current();
    if (!state)
        return;
    if (byte != ' ')
        m_groupStart = false;
    if (state->destination != RtfDestination::Text && state->destination != RtfDestination::FontTable &&
        state->destination != RtfDestination::LevelText &&
        state->destination != RtfDestination::ShapePropertyName)
        return;
    if (byte == ';' && state->destination == RtfDestination::FontTable)
        m_pendingText.append(QChar(FontEntryEnd));
    else if (byte < 0x80)
        appendUnicode(byte);
    else
        appendByte8(byte);
}

void RTFDocumentReader::appendUnicode(uint code)
{
    // Control characters would split or corrupt paragraphs; the tab is text.
    if ((code < 0x20 && code != '\t') || code == 0x7f)
        return;
    if (code > 0xffff) {
        if (code > 0x10ffff)
            return;
        m_pendingText.append(QChar(QChar::highSurrogate(code)));
        m_pendingText.append(QChar(QChar::lowSurrogate(code)));
        return;
    }
    m_pendingText.append(QChar(ushort(code)));
}

RTFDocumentReader::Result RTFDocumentReader::readControlWord()
{
    int c = m_input.next();
    if (c < 0)
        return UnexpectedEnd;

    if (!isLetter(c)) {
        if (c == '\'')
            return handleEscapedByte();
        const char symbol = char(c);
        return handleControlWord(QByteArray(&symbol, 1), 0, false);
    }

    char name[MaxWordLength + 1];
    int length = 0;
    while (c >= 0 && isLetter(c)) {
        if (length == MaxWordLength) {
            m_wordTooLong = true;
            return NotRtf;
        }
        name[length++] = char(c);
        c = m_input.next();
    }

    bool negative = false;
    if (c == '-') {
        negative = true;
        c = m_input.next();
        if (c < 0)
            return UnexpectedEnd;
    }
    bool hasValue = false;
    qint64 value = 0;
    if (c >= 0 && isDigit(c)) {
        hasValue = true;
        int digits = 0;
        bool inRange = true;
        while (c >= 0 && isDigit(c)) {
            if (++digits > MaxParameterDigits)
                return ParameterTooLong;
            if (inRange) {
                value = value * 10 + (c - '0');
                if (value > std::numeric_limits<qint32>::max())
                    inRange = false;
            }
            c = m_input.next();
        }
        if (!inRange)
            value = 0;
        if (negative)
            value = -value;
    }
    if (c >= 0 && c != ' ')
        m_input.stepBack(1);

    return handleControlWord(QByteArray::fromRawData(name, length), value, hasValue);
}

RTFDocumentReader::Result RTFDocumentReader::handleEscapedByte()
{
    const int high = m_input.next();
    if (high < 0)
        return UnexpectedEnd;
    const int low = m_input.next();
    if (low < 0)
        return UnexpectedEnd;
    if (!m_rtfSeen) {
        qWarning("not an rtf file!");
        return NotRtf;
    }
    RtfGroupState *state = current();
    if (!state || state->destination == RtfDestination::Skip)
        return Ok;
    m_destinationWordPending = false;
    m_groupStart = false;
    // An escaped byte is one substitute character of a \u word.
    if (consumeUnicodeSubstitute())
        return Ok;
    const int h = hexValue(high);
    const int l = hexValue(low);
    if (h < 0 || l < 0)
        return Ok;
    if (state->destination == RtfDestination::Text || state->destination == RtfDestination::FontTable ||
        state->destination == RtfDestination::LevelText)
        appendByte8(uchar(h * 16 + l));
    return Ok;
}

RTFDocumentReader::Result RTFDocumentReader::handleControlWord(const QByteArray &name, qint64 value,
                                                               bool hasValue)
{
    if (!m_rtfSeen) {
        if (name == "rtf") {
            m_rtfSeen = true;
            return Ok;
        }
        qWarning("not an rtf file!");
        return NotRtf;
    }
    RtfGroupState *state = current();
    if (!state || state->destination == RtfDestination::Skip)
        return Ok;

    // The words inside a \u character's substitute stand for it too.
    if (consumeUnicodeSubstitute())
        return Ok;
    const bool groupStart = m_groupStart;
    m_groupStart = false;

    if (name.size() == 1) {
        switch (name.at(0)) {
        case '\\':
            m_destinationWordPending = false;
            if (readMarker())
                return Ok;
            appendCharacter('\\');
            return Ok;
        case '{':
        case '}':
            m_destinationWordPending = false;
            appendCharacter(uchar(name.at(0)));
            return Ok;
        case '\n':
        case '\r':
            m_destinationWordPending = false;
            if (name.at(0) == '\n' || m_dialect.carriageReturnMarksParagraph())
                paragraphBreak();
            return Ok;
        case '*':
            // At the start of a group it marks the group's destination as
            // one to skip when unknown; elsewhere, as some programs write it,
            // only the next word, and unknown words are ignored anyway.
            if (groupStart) {
                m_ignorableDepth = m_depth;
                m_destinationWordPending = true;
                m_groupStart = true;
            }
            return Ok;
        default:
            break;
        }
    }

    const RtfControlWord *known = rtfControlWord(name);
    if (known && !m_dialect.readsWord(known->word))
        known = nullptr;
    if (!known) {
        // An unknown word that names the destination of an ignorable group.
        if (m_destinationWordPending)
            state->destination = RtfDestination::Skip;
        m_destinationWordPending = false;
        return Ok;
    }

    const RtfControlWord info = *known;
    // A shape's properties format nothing: only the words that lead to its
    // picture count, and \bin, whose bytes are never RTF.
    if (state->destination == RtfDestination::Shape ||
        state->destination == RtfDestination::ShapePropertyName) {
        const RtfWord word = info.word;
        if (word != RtfWord::sn && word != RtfWord::sv && word != RtfWord::pict && word != RtfWord::shpinst &&
            word != RtfWord::bin) {
            m_destinationWordPending = false;
            return Ok;
        }
    }
    switch (info.family) {
    case RtfWordFamily::Character:
        if (info.word == RtfWord::u) {
            handleUnicodeWord(value, hasValue);
            break;
        }
        if (info.word != RtfWord::uc && !m_pendingText.isEmpty())
            flushText();
        handleCharacterWord(info.word, value, hasValue);
        break;
    case RtfWordFamily::Paragraph:
        handleParagraphWord(info.word, value, hasValue);
        break;
    case RtfWordFamily::Section:
        break;
    case RtfWordFamily::Document:
        handleDocumentWord(info.word, value, hasValue);
        break;
    case RtfWordFamily::ParagraphControl:
        handleParagraphControlWord(info.word);
        break;
    case RtfWordFamily::Special:
        handleSpecialCharacter(info.word);
        break;
    case RtfWordFamily::Destination:
        handleDestinationWord(info.word);
        break;
    case RtfWordFamily::ColorTable:
        handleColorWord(info.word, value, hasValue);
        break;
    case RtfWordFamily::Information:
        state->destination = RtfDestination::Info;
        break;
    case RtfWordFamily::Picture:
        handlePictureWord(info.word, value, hasValue);
        break;
    case RtfWordFamily::Table:
        handleTableWord(info.word, value, hasValue);
        break;
    case RtfWordFamily::List:
        handleListWord(info.word, value, hasValue);
        break;
    case RtfWordFamily::Field:
        if (!m_pendingText.isEmpty())
            flushText();
        handleFieldWord(info.word);
        break;
    case RtfWordFamily::Annotation:
        if (!m_pendingText.isEmpty())
            flushText();
        handleNoteWord(info.word);
        break;
    case RtfWordFamily::SkipGroup:
        state->destination = RtfDestination::Skip;
        break;
    case RtfWordFamily::CodePage:
        handleCodePageWord(info.word, value, hasValue);
        break;
    }
    m_destinationWordPending = false;
    return Ok;
}

RTFDocumentReader::Result RTFDocumentReader::pushGroup()
{
    if (!m_rtfSeen && !m_groups.empty()) {
        qWarning("not an rtf file!");
        return NotRtf;
    }
    if (m_depth >= MaxDepth) {
        qWarning("StackOverflowError");
        return StackOverflow;
    }
    auto state = std::make_unique<RtfGroupState>();
    if (RtfGroupState *parent = current()) {
        if (!m_pendingText.isEmpty() &&
            (parent->destination == RtfDestination::Text || parent->destination == RtfDestination::FontTable))
            flushText();
        state->destination = parent->destination;
        state->charFormat = parent->charFormat;
        state->blockFormat = parent->blockFormat;
        state->blockFormatSet = parent->blockFormatSet;
        state->unicodeSkip = parent->unicodeSkip;
        state->codePage = parent->codePage;
        state->note = parent->note;
    }
    m_groups.push_back(std::move(state));
    ++m_depth;
    m_groupStart = true;
    return Ok;
}

void RTFDocumentReader::popGroup()
{
    if (m_groups.empty())
        return;
    flushText();
    // No paragraph mark follows the document's last paragraph to carry its
    // formats: when it is empty, it takes them as the document closes, and
    // an empty list item stays in its list.
    if (m_groups.size() == 1 && m_cursor.block().length() == 1) {
        setBlockFormat(m_groups.back()->blockFormat);
        m_cursor.setBlockCharFormat(m_groups.back()->charFormat);
        m_lastBlockFormatKnown = false;
    }
    // A field ends with the group that holds it.
    if (m_fieldDepth != 0 && m_depth <= m_fieldDepth) {
        m_fieldDepth = 0;
        m_fieldStage = 0;
    }
    std::unique_ptr<RtfGroupState> closed = std::move(m_groups.back());
    m_groups.pop_back();
    // Paragraph formatting outlives its group; character formatting does not.
    // The paragraphs of a note are not the text's.
    RtfGroupState *state = current();
    if (state && (closed->note == RtfNote::None || state->note != RtfNote::None)) {
        state->blockFormat = closed->blockFormat;
        state->blockFormatSet = closed->blockFormatSet;
    }
    --m_depth;
    m_groupStart = false;
    if (m_picture.depth > m_depth)
        finishPicture();
    if (m_shape.depth > m_depth)
        m_shape.depth = 0;
    if (m_note.depth > m_depth)
        m_note = NoteState();
    if (m_ignorableDepth >= m_depth) {
        m_ignorableDepth = -1;
        m_pendingText.clear();
    }
}

void RTFDocumentReader::flushText()
{
    RtfGroupState *state = current();
    if (!state)
        return;

    if (m_fieldDepth != 0) {
        if (m_fieldStage == 1) {
            RtfHyperlinkInstruction link;
            if (link.parse(m_pendingText)) {
                m_linkTarget = link.target;
                m_linkName = link.name;
                m_pendingText.clear();
                return;
            }
            m_fieldStage = 0;
            m_pendingText.clear();
        } else if (m_fieldStage == 0) {
            m_pendingText.clear();
        } else if (!m_linkTarget.isEmpty()) {
            state->charFormat.setAnchor(true);
            state->charFormat.setAnchorHref(m_linkTarget);
            if (!m_linkName.isEmpty())
                state->charFormat.setAnchorNames(QStringList(m_linkName));
            state->destination = RtfDestination::Text;
            m_linkTarget.clear();
            m_linkName.clear();
        }
    }

    // What a picture group holds is data, and the end of a table or a list
    // waits until the picture is in.
    if (m_picture.depth != 0) {
        m_pendingText.clear();
        return;
    }

    if (m_pendingText.isEmpty()) {
        emptyFlush();
        return;
    }
    switch (state->destination) {
    case RtfDestination::Text:
        insertText();
        break;
    case RtfDestination::FontTable:
        flushFontName();
        break;
    case RtfDestination::LevelText:
        m_lists.levelText(m_pendingText);
        break;
    case RtfDestination::ShapePropertyName:
        m_shape.propertyName += m_pendingText;
        break;
    default:
        break;
    }

    m_pendingText.clear();
}

void RTFDocumentReader::insertText()
{
    RtfGroupState *state = current();
    if (m_dialect.removesKeepWithNextPlaceholder())
        m_pendingText.remove(QLatin1String("<$FolKeepWithNext>"));
    // A surrogate without its partner cannot be shown or saved; the mark
    // that ends a font table entry stands for the semicolon it was.
    for (int i = 0; i < m_pendingText.size(); ++i) {
        const QChar c = m_pendingText.at(i);
        if (c.unicode() == FontEntryEnd) {
            m_pendingText[i] = QLatin1Char(';');
            continue;
        }
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < m_pendingText.size() && m_pendingText.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        m_pendingText[i] = QChar::ReplacementCharacter;
    }
    if (m_pendingText.isEmpty())
        return;
    enterPendingCell();
    QTextCharFormat format = state->charFormat;
    const bool inNote = state->note != RtfNote::None;
    if (inNote) {
        if (!takeNoteText()) {
            m_pendingText.clear();
            return;
        }
        format.setProperty(state->note == RtfNote::Annotation ? AnnotationProperty : FootnoteProperty, true);
    }
    // A note stands in the paragraph of the text around it.
    const QTextBlockFormat &blockFormat = inNote ? m_note.blockFormat : state->blockFormat;
    bool &blockFormatSet = inNote ? m_note.blockFormatSet : state->blockFormatSet;
    if (m_tables->isOpen()) {
        if (m_tables->insertText(m_pendingText, format, blockFormat, blockFormatSet)) {
            blockFormatSet = false;
            m_pendingText.clear();
            return;
        }
        // The table has ended: the text follows it.
        m_cursor.movePosition(QTextCursor::End);
        m_lastBlockFormatKnown = false;
    }
    if (!m_lastBlockFormatKnown || m_lastBlockFormat != blockFormat) {
        setBlockFormat(blockFormat);
        m_lastBlockFormat = blockFormat;
        m_lastBlockFormatKnown = true;
    }
    m_cursor.insertText(m_pendingText, format);
    // The paragraph words of an item may follow its list words.
    if (m_lists.takesText())
        m_lists.addToList(m_cursor.block());
    blockFormatSet = false;
    m_pendingText.clear();
}

// The block at the cursor takes the format and stays in its list: list
// words come before the paragraph words that format the item.
void RTFDocumentReader::setBlockFormat(const QTextBlockFormat &format)
{
    QTextList *list = m_cursor.block().textList();
    if (!list) {
        m_cursor.setBlockFormat(format);
        return;
    }
    QTextBlockFormat inList = format;
    inList.setObjectIndex(list->objectIndex());
    placeAtListLevel(inList, list);
    m_cursor.setBlockFormat(inList);
}

// An item's left indent is counted from where its list level begins, as the
// list table defines it: what lies beyond that is the item's own indent.
// Lists saved before items stood at their level hold the item's own indent
// as it is (RtfListReader::levelIndentOf). The item's own indent is drawn
// beside its level, as the editor draws an item whose indent the writer set
// there, and as it is saved: the next save writes the level's indent and
// this one on top of it.
void RTFDocumentReader::placeAtListLevel(QTextBlockFormat &format, const QTextList *list)
{
    if (!m_dialect.indentsItemsFromTheirLevel())
        return;
    qint64 levelTwips = 0;
    if (format.hasProperty(LeftIndentProperty) && m_lists.levelIndentOf(list, &levelTwips)) {
        const double own = format.doubleProperty(LeftIndentProperty) - m_dialect.lengthFromTwips(levelTwips);
        if (own == 0)
            format.clearProperty(LeftIndentProperty);
        else
            format.setProperty(LeftIndentProperty, own);
    }
    if (format.hasProperty(LeftIndentProperty))
        format.setLeftMargin(format.doubleProperty(LeftIndentProperty));
    else
        format.clearProperty(QTextFormat::BlockLeftMargin);
}
