#include "rtfdocumentreader.h"

#include "rtfhyperlinkinstruction.h"

#include "foltextformat.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QIODevice>
#include <QtDebug>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QUrl>

#include <cmath>
#include <limits>

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; 0xA0 to 0xFF are Latin-1.
const ushort cp1252High[32] = {0x20ac, 0x0000, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                               0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0x0000, 0x017d, 0x0000,
                               0x0000, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                               0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x0000, 0x017e, 0x0178};

const int MaxTabStops = 256;
const int MaxUnicodeSkip = 16;
// Lengths beyond this many twips (about 3.5 m) are damage, not layout.
const qint64 MaxTwips = 200000;
// Bytes kept before the read position so that a look-ahead can step back.
const int KeptBytes = 64;
const int ChunkSize = 64 * 1024;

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

// The code page of an RTF character set (\fcharset); 0 when the document's
// own code page applies.
int codePageOfCharset(qint64 charset)
{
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

const QHash<QByteArray, RTFDocumentReader::WordInfo> &RTFDocumentReader::wordTable()
{
    using F = Family;
    using W = Word;
    struct Entry
    {
        const char *name;
        Family family;
        Word word;
    };
    static const Entry entries[] = {
        // Character formatting.
        {"f", F::Character, W::f},
        {"fs", F::Character, W::fs},
        {"fprq", F::Character, W::fprq},
        {"fcharset", F::Character, W::fcharset},
        {"b", F::Character, W::b},
        {"i", F::Character, W::i},
        {"ul", F::Character, W::ul},
        {"ulnone", F::Character, W::ulnone},
        {"uld", F::Character, W::uld},
        {"uldash", F::Character, W::uldash},
        {"uldashd", F::Character, W::uldash},
        {"uldashdd", F::Character, W::uldash},
        {"ulwave", F::Character, W::ulwave},
        {"ulldash", F::Character, W::uldash},
        {"uldb", F::Character, W::ulOther},
        {"ulth", F::Character, W::ulOther},
        {"ulw", F::Character, W::ulOther},
        {"u", F::Character, W::u},
        {"uc", F::Character, W::uc},
        {"msub", F::Character, W::msub},
        {"msup", F::Character, W::msup},
        {"super", F::Character, W::super},
        {"sub", F::Character, W::sub},
        {"nosupersub", F::Character, W::nosupersub},
        {"outl", F::Character, W::outl},
        {"strike", F::Character, W::strike},
        {"striked", F::Character, W::striked},
        {"caps", F::Character, W::caps},
        {"scaps", F::Character, W::scaps},
        {"strokewidth", F::Character, W::strokewidth},
        {"strokec", F::Character, W::strokec},
        {"strikec", F::Character, W::strikec},
        // Paragraph formatting.
        {"li", F::Paragraph, W::li},
        {"ri", F::Paragraph, W::ri},
        {"fi", F::Paragraph, W::fi},
        {"lin", F::Paragraph, W::lin},
        {"qc", F::Paragraph, W::qc},
        {"ql", F::Paragraph, W::ql},
        {"qr", F::Paragraph, W::qr},
        {"qj", F::Paragraph, W::qj},
        {"tx", F::Paragraph, W::tx},
        {"tqr", F::Paragraph, W::tqr},
        {"tqdec", F::Paragraph, W::tqdec},
        {"tqc", F::Paragraph, W::tqc},
        {"sb", F::Paragraph, W::sb},
        {"sa", F::Paragraph, W::sa},
        {"sl", F::Paragraph, W::sl},
        {"slmulti", F::Paragraph, W::slmulti},
        // Sections: accepted, no effect.
        {"pgndec", F::Section, W::sectionWord},
        {"pgnucrm", F::Section, W::sectionWord},
        {"pgnlcrm", F::Section, W::sectionWord},
        {"pgnucltr", F::Section, W::sectionWord},
        {"pgnlcltr", F::Section, W::sectionWord},
        {"sbknone", F::Section, W::sectionWord},
        {"sbkcol", F::Section, W::sectionWord},
        {"sbkeven", F::Section, W::sectionWord},
        {"sbkodd", F::Section, W::sectionWord},
        {"sbkpage", F::Section, W::sectionWord},
        {"cols", F::Section, W::sectionWord},
        {"pgnx", F::Section, W::sectionWord},
        {"pgny", F::Section, W::sectionWord},
        // Page and document.
        {"paperw", F::Document, W::paperw},
        {"paperh", F::Document, W::paperh},
        {"margl", F::Document, W::margl},
        {"margr", F::Document, W::margr},
        {"margt", F::Document, W::margt},
        {"margb", F::Document, W::margb},
        {"nofpages", F::Document, W::documentCount},
        {"nofwords", F::Document, W::documentCount},
        {"nofchars", F::Document, W::documentCount},
        // Paragraph control.
        {"par", F::ParagraphControl, W::par},
        {"rtlch", F::ParagraphControl, W::rtlch},
        {"ltrch", F::ParagraphControl, W::ltrch},
        {"plain", F::ParagraphControl, W::plain},
        {"pard", F::ParagraphControl, W::pard},
        {"sect", F::ParagraphControl, W::sect},
        {"line", F::ParagraphControl, W::line},
        // Special characters.
        {"tab", F::Special, W::tab},
        {"lquote", F::Special, W::lquote},
        {"rquote", F::Special, W::rquote},
        {"ldblquote", F::Special, W::ldblquote},
        {"rdblquote", F::Special, W::rdblquote},
        {"bullet", F::Special, W::bullet},
        {"emdash", F::Special, W::emdash},
        {"endash", F::Special, W::endash},
        {"emspace", F::Special, W::emspace},
        {"enspace", F::Special, W::enspace},
        {"qmspace", F::Special, W::qmspace},
        {"~", F::Special, W::nonBreakingSpace},
        {"-", F::Special, W::optionalHyphen},
        {"_", F::Special, W::nonBreakingHyphen},
        // Destinations.
        {"colortbl", F::Destination, W::colortbl},
        {"fonttbl", F::Destination, W::fonttbl},
        {"footer", F::Destination, W::headerOrFooter},
        {"footerf", F::Destination, W::headerOrFooter},
        {"footerl", F::Destination, W::headerOrFooter},
        {"footerr", F::Destination, W::headerOrFooter},
        {"ftncn", F::Destination, W::headerOrFooter},
        {"ftnsep", F::Destination, W::headerOrFooter},
        {"ftnsepc", F::Destination, W::headerOrFooter},
        {"header", F::Destination, W::headerOrFooter},
        {"headerf", F::Destination, W::headerOrFooter},
        {"headerl", F::Destination, W::headerOrFooter},
        {"headerr", F::Destination, W::headerOrFooter},
        {"info", F::Destination, W::info},
        {"shppict", F::Destination, W::shppict},
        {"pict", F::Destination, W::pict},
        {"nonshppict", F::Destination, W::nonshppict},
        {"listtable", F::Destination, W::listtable},
        // Colours.
        {"red", F::ColorTable, W::red},
        {"green", F::ColorTable, W::green},
        {"blue", F::ColorTable, W::blue},
        {"cb", F::ColorTable, W::cb},
        {"chcbpat", F::ColorTable, W::cb},
        {"highlight", F::ColorTable, W::cb},
        {"cf", F::ColorTable, W::cf},
        // Document information.
        {"title", F::Information, W::infoWord},
        {"subject", F::Information, W::infoWord},
        {"author", F::Information, W::infoWord},
        {"manager", F::Information, W::infoWord},
        {"company", F::Information, W::infoWord},
        {"operator", F::Information, W::infoWord},
        {"category", F::Information, W::infoWord},
        {"keywords", F::Information, W::infoWord},
        {"comment", F::Information, W::infoWord},
        {"doccomm", F::Information, W::infoWord},
        {"vern", F::Information, W::infoWord},
        {"hlinkbase", F::Information, W::infoWord},
        {"creatim", F::Information, W::infoWord},
        {"revtim", F::Information, W::infoWord},
        {"printim", F::Information, W::infoWord},
        {"buptim", F::Information, W::infoWord},
        {"time", F::Information, W::infoWord},
        {"yr", F::Information, W::infoWord},
        {"mo", F::Information, W::infoWord},
        {"dy", F::Information, W::infoWord},
        {"hr", F::Information, W::infoWord},
        {"min", F::Information, W::infoWord},
        {"sec", F::Information, W::infoWord},
        // Pictures.
        {"picscalex", F::Picture, W::pictureSize},
        {"picscaley", F::Picture, W::pictureSize},
        {"piccropl", F::Picture, W::pictureSize},
        {"piccropr", F::Picture, W::pictureSize},
        {"piccropt", F::Picture, W::pictureSize},
        {"piccropb", F::Picture, W::pictureSize},
        {"picw", F::Picture, W::pictureSize},
        {"pich", F::Picture, W::pictureSize},
        {"picwgoal", F::Picture, W::pictureSize},
        {"pichgoal", F::Picture, W::pictureSize},
        {"posxc", F::Picture, W::posxc},
        {"posxr", F::Picture, W::posxr},
        {"posxl", F::Picture, W::posxl},
        {"wmetafile", F::Picture, W::wmetafile},
        {"bin", F::Picture, W::bin},
        {"NeXTGraphic", F::Picture, W::NeXTGraphic},
        // Tables.
        {"cell", F::Table, W::cell},
        {"nestcell", F::Table, W::nestcell},
        {"row", F::Table, W::row},
        {"nestrow", F::Table, W::row},
        {"intbl", F::Table, W::intbl},
        {"trowd", F::Table, W::trowd},
        {"itap", F::Table, W::itap},
        {"cellx", F::Table, W::tableOther},
        {"clcbpat", F::Table, W::tableOther},
        {"clvmgf", F::Table, W::tableOther},
        {"clvmrg", F::Table, W::tableOther},
        {"clvertalt", F::Table, W::tableOther},
        {"clvertalc", F::Table, W::tableOther},
        {"clvertalb", F::Table, W::tableOther},
        {"clpadt", F::Table, W::tableOther},
        {"clpadl", F::Table, W::tableOther},
        {"clpadb", F::Table, W::tableOther},
        {"clpadr", F::Table, W::tableOther},
        {"trpaddt", F::Table, W::tableOther},
        {"trpaddl", F::Table, W::tableOther},
        {"trpaddb", F::Table, W::tableOther},
        {"trpaddr", F::Table, W::tableOther},
        {"trql", F::Table, W::tableOther},
        {"trqr", F::Table, W::tableOther},
        {"trqc", F::Table, W::tableOther},
        {"brdrw", F::Table, W::tableOther},
        {"brdrnil", F::Table, W::tableOther},
        {"brdrcf", F::Table, W::tableOther},
        {"lastrow", F::Table, W::tableOther},
        {"nesttableprops", F::Table, W::tableOther},
        // Lists.
        {"pn", F::List, W::pn},
        {"listtext", F::List, W::listtext},
        {"pntext", F::List, W::pntext},
        {"listoverridecount", F::List, W::listoverridecount},
        {"ilvl", F::List, W::ilvl},
        {"listname", F::List, W::listname},
        {"list", F::List, W::listOther},
        {"listoverridetable", F::List, W::listoverridetable},
        {"listoverride", F::List, W::listOther},
        {"ls", F::List, W::ls},
        {"listlevel", F::List, W::listOther},
        {"listtemplateid", F::List, W::listOther},
        {"listid", F::List, W::listOther},
        {"levelnfc", F::List, W::listOther},
        {"levelnfcn", F::List, W::listOther},
        {"leveltext", F::List, W::listOther},
        {"levelnumbers", F::List, W::listOther},
        // Fields.
        {"field", F::Field, W::field},
        {"fldinst", F::Field, W::fldinst},
        {"fldrslt", F::Field, W::fldrslt},
        // Annotations and footnotes.
        {"annotation", F::Annotation, W::annotation},
        {"footnote", F::Annotation, W::footnote},
        // Groups whose contents are never text.
        {"rxe", F::SkipGroup, W::skipGroup},
        {"stylesheet", F::SkipGroup, W::skipGroup},
        {"tc", F::SkipGroup, W::skipGroup},
        {"txe", F::SkipGroup, W::skipGroup},
        {"xe", F::SkipGroup, W::skipGroup},
        {"revtbl", F::SkipGroup, W::skipGroup},
        {"filetbl", F::SkipGroup, W::skipGroup},
        // What a program shows in place of nested tables it cannot write.
        {"nonesttables", F::SkipGroup, W::skipGroup},
        // Code pages.
        {"ansicpg", F::CodePage, W::ansicpg},
        {"ansi", F::CodePage, W::ansi},
        {"mac", F::CodePage, W::mac},
        {"pc", F::CodePage, W::pc},
        {"pca", F::CodePage, W::pca},
        {"deff", F::CodePage, W::deff},
    };
    static const QHash<QByteArray, WordInfo> table = [] {
        QHash<QByteArray, WordInfo> t;
        for (const Entry &e : entries)
            t.insert(QByteArray(e.name), WordInfo{e.family, e.word});
        return t;
    }();
    return table;
}

RTFDocumentReader::RTFDocumentReader(QIODevice *device, QObject *parent) : QObject(parent), m_device(device)
{}

RTFDocumentReader::~RTFDocumentReader()
{
    qDeleteAll(m_decoders);
}

ushort RTFDocumentReader::cp1252ToUnicode(uchar byte)
{
    if (byte >= 0x80 && byte < 0xa0)
        return cp1252High[byte - 0x80];
    return byte;
}

double RTFDocumentReader::twipsToPoints(qint64 twips)
{
    twips = qBound(-MaxTwips, twips, MaxTwips);
    return std::floor(twips / 20.0 + 0.5);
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
    m_document->setIndentWidth(1);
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
    m_tables = std::make_unique<RtfTableReader>(m_document);
    m_nestingLevel = 0;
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
    m_mode = RtfReaderMode::Normal;
    m_skipCount = 0;
    m_rtfSeen = false;
    m_anyByteSeen = false;
    m_unicodeSkipLeft = 0;
    m_buffer.clear();
    m_bufferPos = 0;
    m_deviceAtEnd = false;

    if (!m_device || (!m_device->isOpen() && !m_device->open(QIODevice::ReadOnly)) ||
        !m_device->isReadable()) {
        qWarning("can't open device");
        if (m_device)
            m_device->close();
        return CannotOpen;
    }

    Result code = Ok;
    for (;;) {
        const int byte = nextByte();
        if (byte < 0)
            break;
        // Plain text comes in long runs: take a whole run at once. Control
        // bytes, DEL included, take the slow path that drops them.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\' && byte != '{' && byte != '}' &&
            m_mode == RtfReaderMode::Normal && m_unicodeSkipLeft == 0 && !m_groups.empty()) {
            const RtfDestination destination = m_groups.back()->destination;
            if (destination == RtfDestination::Text || destination == RtfDestination::FontTable) {
                const char *data = m_buffer.constData();
                const int start = m_bufferPos - 1;
                int end = m_bufferPos;
                const int size = m_buffer.size();
                while (end < size) {
                    const uchar c = uchar(data[end]);
                    if (c < 0x20 || c >= 0x7f || c == '\\' || c == '{' || c == '}')
                        break;
                    ++end;
                }
                m_pendingText.append(QLatin1String(data + start, end - start));
                m_bufferPos = end;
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

    flushText();
    // A table that never saw its end keeps what it has.
    m_tables->finishAll();
    m_device->close();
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
    if (m_mode == RtfReaderMode::HexPicture) {
        const int nibble = hexValue(byte);
        if (nibble < 0) {
            m_mode = RtfReaderMode::Normal;
            m_hexNibbles = 0;
            m_hexAccumulator = 0;
            return Ok;
        }
        m_hexAccumulator = (m_hexAccumulator << 4) | nibble;
        if (++m_hexNibbles == 2) {
            appendCharacter(uchar(m_hexAccumulator));
            m_hexNibbles = 0;
            m_hexAccumulator = 0;
        }
        return Ok;
    }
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
    if (m_mode == RtfReaderMode::HexPicture) {
        if (state->destination == RtfDestination::Picture)
            m_pictureBytes.append(char(byte));
        return;
    }
    if (state->destination != RtfDestination::Text && state->destination != RtfDestination::FontTable)
        return;
    if (byte < 0x80)
        appendUnicode(byte);
    else
        appendByte8(byte);
}

void RTFDocumentReader::appendByte8(uchar byte)
{
    const RtfGroupState *state = current();
    const int codePage = state && state->codePage ? state->codePage : m_codePage;
    if (codePage != 1252) {
        if (QTextDecoder *decoder = decoderFor(codePage)) {
            const char c = char(byte);
            for (const QChar unit : decoder->toUnicode(&c, 1))
                appendUnicode(unit.unicode());
            return;
        }
    }
    if (byte < 0x80) {
        appendUnicode(byte);
        return;
    }
    const ushort unicode = cp1252ToUnicode(byte);
    if (unicode)
        m_pendingText.append(QChar(unicode));
}

QTextDecoder *RTFDocumentReader::decoderFor(int codePage)
{
    auto it = m_decoders.constFind(codePage);
    if (it != m_decoders.constEnd())
        return it.value();
    QTextCodec *codec = nullptr;
    const QByteArray number = QByteArray::number(codePage);
    for (const QByteArray &prefix : {QByteArray("windows-"), QByteArray("CP"), QByteArray("IBM")}) {
        codec = QTextCodec::codecForName(prefix + number);
        if (codec)
            break;
    }
    if (!codec && codePage == 10000)
        codec = QTextCodec::codecForName("macintosh");
    QTextDecoder *decoder = codec ? codec->makeDecoder(QTextCodec::ConvertInvalidToNull) : nullptr;
    m_decoders.insert(codePage, decoder);
    return decoder;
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

void RTFDocumentReader::appendText(const QString &text)
{
    m_pendingText.append(text);
}

RTFDocumentReader::Result RTFDocumentReader::readControlWord()
{
    int c = nextByte();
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
        if (length == MaxWordLength)
            return NotRtf;
        name[length++] = char(c);
        c = nextByte();
    }

    bool negative = false;
    if (c == '-') {
        negative = true;
        c = nextByte();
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
            c = nextByte();
        }
        if (!inRange)
            value = 0;
        if (negative)
            value = -value;
    }
    if (c >= 0 && c != ' ')
        stepBack(1);

    return handleControlWord(QByteArray::fromRawData(name, length), value, hasValue);
}

RTFDocumentReader::Result RTFDocumentReader::handleEscapedByte()
{
    const int high = nextByte();
    if (high < 0)
        return UnexpectedEnd;
    const int low = nextByte();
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
    // An escaped byte is one substitute character of a \u word.
    if (consumeUnicodeSubstitute())
        return Ok;
    const int h = hexValue(high);
    const int l = hexValue(low);
    if (h < 0 || l < 0)
        return Ok;
    if (state->destination == RtfDestination::Text || state->destination == RtfDestination::FontTable)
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
            paragraphBreak();
            return Ok;
        case '*':
            m_ignorableDepth = m_depth;
            m_destinationWordPending = true;
            return Ok;
        default:
            break;
        }
    }

    const auto &table = wordTable();
    const auto it = table.constFind(name);
    if (it == table.constEnd()) {
        // An unknown word that names the destination of an ignorable group.
        if (m_destinationWordPending)
            state->destination = RtfDestination::Skip;
        m_destinationWordPending = false;
        return Ok;
    }

    const WordInfo info = it.value();
    switch (info.family) {
    case Family::Character:
        if (info.word == Word::u) {
            handleUnicodeWord(value, hasValue);
            break;
        }
        if (info.word != Word::uc && !m_pendingText.isEmpty())
            flushText();
        handleCharacterWord(info.word, value, hasValue);
        break;
    case Family::Paragraph:
        handleParagraphWord(info.word, value, hasValue);
        break;
    case Family::Section:
        break;
    case Family::Document:
        handleDocumentWord(info.word, value, hasValue);
        break;
    case Family::ParagraphControl:
        handleParagraphControlWord(info.word);
        break;
    case Family::Special:
        handleSpecialCharacter(info.word);
        break;
    case Family::Destination:
        handleDestinationWord(info.word);
        break;
    case Family::ColorTable:
        handleColorWord(info.word, value, hasValue);
        break;
    case Family::Information:
        state->destination = RtfDestination::Info;
        break;
    case Family::Picture:
        handlePictureWord(info.word, value, hasValue);
        break;
    case Family::Table:
        handleTableWord(info.word, name, value, hasValue);
        break;
    case Family::List:
        handleListWord(info.word, name, value, hasValue);
        break;
    case Family::Field:
        if (!m_pendingText.isEmpty())
            flushText();
        handleFieldWord(info.word);
        break;
    case Family::Annotation:
        if (!m_pendingText.isEmpty())
            flushText();
        if (RtfGroupState *s = current())
            s->charFormat.setProperty(info.word == Word::annotation ? AnnotationProperty : FootnoteProperty,
                                      true);
        break;
    case Family::SkipGroup:
        state->destination = RtfDestination::Skip;
        break;
    case Family::CodePage:
        handleCodePageWord(info.word, value, hasValue);
        break;
    }
    m_destinationWordPending = false;
    return Ok;
}

void RTFDocumentReader::handleCharacterWord(Word word, qint64 value, bool hasValue)
{
    RtfGroupState *state = current();
    QTextCharFormat &format = state->charFormat;
    const bool on = !hasValue || value != 0;
    switch (word) {
    case Word::f:
        if (state->destination == RtfDestination::FontTable) {
            if (!m_pendingText.isEmpty())
                flushText();
            if (m_fonts.size() < MaxFonts || m_fonts.contains(int(value)))
                m_fonts.insert(int(value), FontEntry());
            m_currentFont = int(value);
            state->codePage = 0;
        } else {
            const auto it = m_fonts.constFind(int(value));
            if (it != m_fonts.constEnd() && !m_listDefinitionOpen) {
                if (!it->family.isEmpty())
                    format.setFontFamily(it->family);
                format.setFontFixedPitch(it->fixedPitch);
                state->codePage = it->codePage;
            }
            m_currentFont = int(value);
        }
        break;
    case Word::fs:
        // Half points; a size of 0 or less, or beyond any page, is damage.
        if (value > 0 && value <= 32767)
            format.setFontPointSize(value / 2.0);
        break;
    case Word::fprq:
        if (value == 1 && m_fonts.contains(m_currentFont))
            m_fonts[m_currentFont].fixedPitch = true;
        break;
    case Word::fcharset:
        if (state->destination == RtfDestination::FontTable && m_fonts.contains(m_currentFont)) {
            const int codePage = codePageOfCharset(value);
            m_fonts[m_currentFont].codePage = codePage;
            state->codePage = codePage;
        }
        break;
    case Word::b:
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        break;
    case Word::i:
        format.setFontItalic(on);
        break;
    case Word::ul:
        format.setUnderlineStyle(on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
        break;
    case Word::ulnone:
        format.setUnderlineStyle(QTextCharFormat::NoUnderline);
        break;
    case Word::uld:
        format.setUnderlineStyle(on ? QTextCharFormat::DotLine : QTextCharFormat::NoUnderline);
        break;
    case Word::uldash:
        format.setUnderlineStyle(on ? QTextCharFormat::DashUnderline : QTextCharFormat::NoUnderline);
        break;
    case Word::ulwave:
        format.setUnderlineStyle(on ? QTextCharFormat::WaveUnderline : QTextCharFormat::NoUnderline);
        break;
    case Word::ulOther:
        format.setUnderlineStyle(on ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
        break;
    case Word::uc:
        if (hasValue)
            state->unicodeSkip = int(qBound<qint64>(0, value, MaxUnicodeSkip));
        break;
    case Word::msub:
    case Word::sub:
        format.setVerticalAlignment(on ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignNormal);
        break;
    case Word::msup:
    case Word::super:
        format.setVerticalAlignment(on ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignNormal);
        break;
    case Word::nosupersub:
        format.setVerticalAlignment(QTextCharFormat::AlignNormal);
        break;
    case Word::outl:
        if (on)
            format.setTextOutline(QPen(Qt::SolidLine));
        else
            format.clearProperty(QTextFormat::TextOutline);
        break;
    case Word::strike:
    case Word::striked:
        format.setFontStrikeOut(on);
        break;
    case Word::caps:
        format.setFontCapitalization(on ? QFont::AllUppercase : QFont::MixedCase);
        break;
    case Word::scaps:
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
    if (value >= 0)
        appendUnicode(uint(value));
    m_unicodeSkipLeft = current()->unicodeSkip;
}

void RTFDocumentReader::handleParagraphWord(Word word, qint64 value, bool hasValue)
{
    Q_UNUSED(hasValue)
    RtfGroupState *state = current();
    QTextBlockFormat &format = state->blockFormat;
    switch (word) {
    case Word::li:
        if (!m_listDefinitionOpen) {
            format.setProperty(LeftIndentProperty, twipsToPoints(value));
            state->blockFormatSet = true;
        }
        break;
    case Word::ri:
        format.setProperty(RightIndentProperty, twipsToPoints(value));
        state->blockFormatSet = true;
        break;
    case Word::fi:
        if (!m_listDefinitionOpen) {
            format.setTextIndent(twipsToPoints(value));
            state->blockFormatSet = true;
        }
        break;
    case Word::ql:
        format.setAlignment(Qt::AlignLeft);
        state->blockFormatSet = true;
        break;
    case Word::qr:
        format.setAlignment(Qt::AlignRight);
        state->blockFormatSet = true;
        break;
    case Word::qc:
        format.setAlignment(Qt::AlignCenter);
        state->blockFormatSet = true;
        break;
    case Word::qj:
        format.setAlignment(Qt::AlignJustify);
        state->blockFormatSet = true;
        break;
    case Word::tqr:
        m_tabKind = 1;
        break;
    case Word::tqc:
        m_tabKind = 2;
        break;
    case Word::tqdec:
        m_tabKind = 3;
        break;
    case Word::tx: {
        QList<QTextOption::Tab> tabs = format.tabPositions();
        const double position = twipsToPoints(value);
        if (value > 0 && tabs.size() < MaxTabStops) {
            bool present = false;
            for (const QTextOption::Tab &tab : qAsConst(tabs)) {
                if (tab.position == position) {
                    present = true;
                    break;
                }
            }
            if (!present) {
                static const QTextOption::TabType types[] = {QTextOption::LeftTab, QTextOption::RightTab,
                                                             QTextOption::CenterTab,
                                                             QTextOption::DelimiterTab};
                tabs.append(QTextOption::Tab(position, types[m_tabKind]));
            }
        }
        format.setTabPositions(tabs);
        break;
    }
    case Word::sb:
        format.setTopMargin(twipsToPoints(value));
        break;
    case Word::sa:
        format.setBottomMargin(twipsToPoints(value));
        break;
    default:
        break;
    }
}

void RTFDocumentReader::handleDocumentWord(Word word, qint64 value, bool hasValue)
{
    Q_UNUSED(hasValue)
    RtfGroupState *state = current();
    const bool valid = value > 0 && value <= MaxTwips;
    switch (word) {
    case Word::paperw:
        state->paperWidth = valid ? int(value) : 12240;
        if (state->paperHeight > 0)
            m_document->setPageSize(
                QSizeF(twipsToPoints(state->paperWidth), twipsToPoints(state->paperHeight)));
        break;
    case Word::paperh:
        state->paperHeight = valid ? int(value) : 15480;
        if (state->paperWidth > 0)
            m_document->setPageSize(
                QSizeF(twipsToPoints(state->paperWidth), twipsToPoints(state->paperHeight)));
        break;
    case Word::margl:
    case Word::margr:
    case Word::margt:
    case Word::margb: {
        QTextFrameFormat root = m_document->rootFrame()->frameFormat();
        switch (word) {
        case Word::margl:
            state->frameFormat.setLeftMargin(twipsToPoints(valid ? value : 1800));
            root.setLeftMargin(state->frameFormat.leftMargin());
            break;
        case Word::margr:
            state->frameFormat.setRightMargin(twipsToPoints(valid ? value : 1800));
            root.setRightMargin(state->frameFormat.rightMargin());
            break;
        case Word::margt:
            state->frameFormat.setTopMargin(twipsToPoints(valid ? value : 1440));
            root.setTopMargin(state->frameFormat.topMargin());
            break;
        default:
            state->frameFormat.setBottomMargin(twipsToPoints(valid ? value : 1440));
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

void RTFDocumentReader::handleParagraphControlWord(Word word)
{
    RtfGroupState *state = current();
    switch (word) {
    case Word::par:
        paragraphBreak();
        break;
    case Word::sect:
        // A section break also ends its paragraph.
        paragraphBreak();
        break;
    case Word::line:
        appendUnicode(QChar::LineSeparator);
        break;
    case Word::pard: {
        flushText();
        state = current();
        state->destination = RtfDestination::Text;
        state->blockFormat = QTextBlockFormat();
        setBlockFormat(state->blockFormat);
        m_lastBlockFormat = state->blockFormat;
        m_lastBlockFormatKnown = true;
        m_tabKind = 0;
        m_nestingLevel = 0;
        state->blockFormatSet = true;
        break;
    }
    case Word::plain:
        state->destination = RtfDestination::Text;
        state->charFormat = QTextCharFormat();
        state->codePage = 0;
        break;
    case Word::rtlch:
    case Word::ltrch:
        state->destination = RtfDestination::Text;
        break;
    default:
        break;
    }
}

void RTFDocumentReader::handleSpecialCharacter(Word word)
{
    const RtfDestination destination = current()->destination;
    if (destination != RtfDestination::Text && destination != RtfDestination::FontTable)
        return;
    ushort c = 0;
    switch (word) {
    case Word::tab:
        c = '\t';
        break;
    case Word::lquote:
        c = 0x2018;
        break;
    case Word::rquote:
        c = 0x2019;
        break;
    case Word::ldblquote:
        c = 0x201c;
        break;
    case Word::rdblquote:
        c = 0x201d;
        break;
    case Word::bullet:
        c = 0x2022;
        break;
    case Word::emdash:
        c = 0x2014;
        break;
    case Word::endash:
        c = 0x2013;
        break;
    case Word::emspace:
        c = 0x2003;
        break;
    case Word::enspace:
        c = 0x2002;
        break;
    case Word::qmspace:
        c = 0x2005;
        break;
    case Word::nonBreakingSpace:
        c = 0x00a0;
        break;
    case Word::optionalHyphen:
        c = 0x00ad;
        break;
    case Word::nonBreakingHyphen:
        c = 0x2011;
        break;
    default:
        return;
    }
    m_pendingText.append(QChar(c));
}

void RTFDocumentReader::handleDestinationWord(Word word)
{
    RtfGroupState *state = current();
    switch (word) {
    case Word::colortbl:
        state->destination = RtfDestination::ColorTable;
        break;
    case Word::fonttbl:
        state->destination = RtfDestination::FontTable;
        break;
    case Word::headerOrFooter:
    case Word::nonshppict:
        state->destination = RtfDestination::Skip;
        break;
    case Word::info:
        state->destination = RtfDestination::Info;
        break;
    case Word::shppict:
        state->destination = RtfDestination::Picture;
        break;
    case Word::pict:
        state->destination = RtfDestination::Picture;
        m_pictureImage = QImage();
        break;
    case Word::listtable:
        state->destination = RtfDestination::ListTable;
        break;
    default:
        break;
    }
}

void RTFDocumentReader::handleColorWord(Word word, qint64 value, bool hasValue)
{
    Q_UNUSED(hasValue)
    RtfGroupState *state = current();
    const int channel = int(qBound<qint64>(0, value, 255));
    switch (word) {
    case Word::red:
        if (m_colors.size() < MaxColors)
            m_colors.append(QColor(channel, 0, 0));
        break;
    case Word::green:
        if (!m_colors.isEmpty())
            m_colors.last().setGreen(channel);
        break;
    case Word::blue:
        if (!m_colors.isEmpty())
            m_colors.last().setBlue(channel);
        break;
    case Word::cf:
    case Word::cb: {
        // Link text keeps the link's own look.
        if (word == Word::cf && m_fieldStage != 0)
            break;
        if (value < 0 || value > m_colors.size())
            break;
        if (!m_pendingText.isEmpty())
            flushText();
        const QTextFormat::Property property =
            word == Word::cf ? QTextFormat::ForegroundBrush : QTextFormat::BackgroundBrush;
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

void RTFDocumentReader::handlePictureWord(Word word, qint64 value, bool hasValue)
{
    Q_UNUSED(hasValue)
    RtfGroupState *state = current();
    switch (word) {
    case Word::bin:
        // Raw bytes of a binary picture; they are never text.
        skipBytes(value);
        break;
    case Word::wmetafile:
        // Our own writer puts PNG data after this word.
        m_pictureFormat = QStringLiteral("PNG");
        state->destination = RtfDestination::Picture;
        m_mode = RtfReaderMode::HexPicture;
        // What a broken picture left behind must not spoil this one.
        m_pictureBytes.clear();
        m_hexNibbles = 0;
        m_hexAccumulator = 0;
        break;
    case Word::posxl:
    case Word::posxr:
    case Word::posxc:
        state->blockFormat.setAlignment(word == Word::posxl   ? Qt::AlignLeft
                                        : word == Word::posxr ? Qt::AlignRight
                                                              : Qt::AlignCenter);
        state->blockFormatSet = true;
        break;
    case Word::NeXTGraphic:
        readNeXTGraphic();
        break;
    default:
        break;
    }
}

// A picture from a file of unknown origin. Its claimed size is checked
// before anything decodes it: a few bytes can claim a picture that would not
// fit in memory, and that would take minutes to save again.
QImage RTFDocumentReader::decodePicture(QIODevice *device, const QByteArray &format, qint64 encodedBytes,
                                        bool *refused)
{
    QImageReader reader(device, format);
    // The bytes say best what they are; the format named is the fallback.
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return QImage();
    const QImage::Format decoded = reader.imageFormat();
    const int bits = decoded == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(decoded).bitsPerPixel();
    const qint64 bytes = qint64(size.width()) * size.height() * qMax(bits, 1) / 8;
    if (bytes > PictureAllowance + PictureRatio * encodedBytes) {
        qWarning("picture dropped: %dx%d pixels from %lld bytes", size.width(), size.height(), encodedBytes);
        *refused = true;
        return QImage();
    }
    if (bytes > m_pictureBytesLeft) {
        qWarning("picture dropped: the pictures of the document take more than %lld MB",
                 m_pictureLimit >> 20);
        *refused = true;
        return QImage();
    }
    QImage image = reader.read();
    if (!image.isNull())
        m_pictureBytesLeft -= image.sizeInBytes();
    return image;
}

QImage RTFDocumentReader::decodePicture(const QByteArray &bytes)
{
    bool refused = false;
    for (const QByteArray &format :
         {m_pictureFormat.toLatin1(), QByteArray("BMP"), QByteArray("JPG"), QByteArray("GIF")}) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const QImage image = decodePicture(&buffer, format, bytes.size(), &refused);
        if (!image.isNull() || refused)
            return image;
    }
    return QImage();
}

void RTFDocumentReader::insertPicture()
{
    const QImage image = decodePicture(m_pictureBytes);
    if (!image.isNull())
        insertImage(image);
    m_mode = RtfReaderMode::Normal;
    m_pictureBytes.clear();
    m_hexNibbles = 0;
    m_hexAccumulator = 0;
}

void RTFDocumentReader::insertImage(const QImage &image)
{
    const QUrl name(QStringLiteral("rtf-picture-%1").arg(++m_pictureCount));
    m_document->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat format;
    format.setName(name.toString());
    if (m_tables->isOpen()) {
        RtfGroupState *state = current();
        if (m_tables->insertImage(format, state->blockFormat, state->blockFormatSet)) {
            state->blockFormatSet = false;
            return;
        }
        m_cursor.movePosition(QTextCursor::End);
        m_lastBlockFormatKnown = false;
    }
    // A paragraph that holds only a picture keeps its alignment as text does.
    if (RtfGroupState *state = current()) {
        if (!m_lastBlockFormatKnown || m_lastBlockFormat != state->blockFormat) {
            setBlockFormat(state->blockFormat);
            m_lastBlockFormat = state->blockFormat;
            m_lastBlockFormatKnown = true;
        }
    }
    m_cursor.insertImage(format);
}

// A picture kept as a file beside the RTF file: the name runs up to the next
// control word and ends with a blank. Only a plain file name in the RTF
// file's own folder is taken, never a path that leads elsewhere.
void RTFDocumentReader::readNeXTGraphic()
{
    QByteArray bytes;
    for (;;) {
        const int c = nextByte();
        if (c < 0)
            break;
        // A brace ends the name too, so that a damaged name cannot take the
        // group structure with it.
        if (c == '\\' || c == '{' || c == '}') {
            stepBack(1);
            break;
        }
        if (bytes.size() < MaxFileNameBytes)
            bytes.append(char(c));
    }
    m_mode = RtfReaderMode::Normal;
    auto *file = qobject_cast<QFile *>(m_device);
    if (!file || bytes.isEmpty())
        return;
    bytes.chop(1);
    const QString name = QString::fromUtf8(bytes);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return;
    QFile picture(QFileInfo(file->fileName()).absolutePath() + QLatin1Char('/') + name);
    if (!picture.open(QIODevice::ReadOnly))
        return;
    bool refused = false;
    const QImage image = decodePicture(&picture, QByteArray(), picture.size(), &refused);
    if (image.isNull())
        return;
    // The text before the word goes first.
    if (!m_pendingText.isEmpty())
        flushText();
    insertImage(image);
}

void RTFDocumentReader::handleTableWord(Word word, const QByteArray &name, qint64 value, bool hasValue)
{
    switch (word) {
    case Word::trowd:
        // Text before the row belongs before the table.
        flushText();
        m_tables->beginRow(m_cursor, m_nestingLevel);
        break;
    case Word::itap:
        m_nestingLevel = int(qBound<qint64>(0, value, RtfTableReader::MaxNesting + 1));
        // Some programs define a nested row only after its cells: the
        // nesting level of the paragraph opens and ends nested tables.
        if (!m_pendingText.isEmpty())
            flushText();
        m_tables->setNestingLevel(m_nestingLevel, m_cursor);
        break;
    case Word::intbl:
        if (m_tables->isOpen()) {
            m_tables->enterCell();
            current()->destination = RtfDestination::Text;
        }
        break;
    case Word::cell:
    case Word::nestcell:
        if (!m_tables->isOpen()) {
            // Beyond the cap on cells, cells are paragraphs.
            if (m_tables->overflowed())
                paragraphBreak();
            break;
        }
        if (!m_pendingText.isEmpty())
            flushText();
        // \cell always ends a cell of the outermost table.
        if (word == Word::cell)
            m_tables->finishNestedTables();
        m_tables->endCell(current()->blockFormat, current()->charFormat, current()->blockFormatSet);
        flushText();
        break;
    case Word::row:
        if (!m_tables->isOpen())
            break;
        // Text before \row still belongs to the row; an empty flush here
        // would end the table before its last row has ended.
        if (!m_pendingText.isEmpty())
            flushText();
        m_tables->endRow();
        flushText();
        break;
    default:
        m_tables->handleDefinitionWord(name, value, hasValue, m_colors);
        break;
    }
}

void RTFDocumentReader::handleListWord(Word word, const QByteArray &name, qint64 value, bool hasValue)
{
    RtfGroupState *state = current();
    switch (word) {
    case Word::listtext:
    case Word::pntext:
    case Word::ilvl:
        if (!m_tables->isOpen()) {
            // Flushing with nothing pending would end the list in force.
            if (!m_pendingText.isEmpty() || !m_lists.hasItem())
                flushText();
            state = current();
            m_lists.beginItem(m_cursor, state->blockFormat, m_depth, word == Word::ilvl ? int(value) : -1);
            m_lastBlockFormatKnown = false;
        }
        // The bullet or number before an item is the list's to draw.
        state->destination = word == Word::ilvl ? RtfDestination::Text : RtfDestination::Skip;
        break;
    case Word::listname:
    case Word::pn:
        // A numbering definition, never text.
        state->destination = RtfDestination::Skip;
        break;
    case Word::listoverridetable:
        state->destination = RtfDestination::ListTable;
        break;
    default:
        m_lists.handleWord(name, value, hasValue);
        break;
    }
    m_listDefinitionOpen = m_lists.definitionOpen();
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
    m_cursor.setBlockFormat(inList);
}

void RTFDocumentReader::emptyFlush()
{
    if (m_tables && m_tables->flushed() && !m_tables->isOpen()) {
        m_cursor.movePosition(QTextCursor::End);
        m_lastBlockFormatKnown = false;
    }
    m_lists.flushed();
}

void RTFDocumentReader::handleFieldWord(Word word)
{
    switch (word) {
    case Word::field:
        m_fieldDepth = m_depth;
        break;
    case Word::fldinst:
        m_fieldStage = 1;
        break;
    case Word::fldrslt:
        // The result is what the field shows, whatever its instruction.
        m_fieldStage = 2;
        break;
    default:
        break;
    }
}

void RTFDocumentReader::handleCodePageWord(Word word, qint64 value, bool hasValue)
{
    switch (word) {
    case Word::ansicpg:
        if (hasValue && value > 0 && (value == 1252 || decoderFor(int(value))))
            m_codePage = int(value);
        break;
    case Word::ansi:
        m_codePage = 1252;
        break;
    case Word::mac:
        m_codePage = 10000;
        break;
    case Word::pc:
        m_codePage = 437;
        break;
    case Word::pca:
        m_codePage = 850;
        break;
    default:
        break;
    }
}

// Markers that another program writes into plain text after an escaped
// backslash. The byte counts are those of that program's syntax.
bool RTFDocumentReader::readMarker()
{
    RtfGroupState *state = current();
    const QByteArray head = readBytes(5);
    if (head == "Foli_") {
        const QByteArray code = readBytes(2);
        if (code == "an" || code == "fn") {
            readBytes(code == "an" ? 4 : 1);
            state->destination = RtfDestination::Text;
            m_pendingText.clear();
            flushText();
            state->charFormat.setProperty(code == "an" ? AnnotationProperty : FootnoteProperty, true);
        } else {
            qWarning("unknown command : %s", code.constData());
        }
        return true;
    }
    if (head == "end_F") {
        readBytes(4);
        const QByteArray code = readBytes(2);
        state->charFormat.clearForeground();
        if (code == "an") {
            state->charFormat.setProperty(AnnotationProperty, false);
            m_pendingText.clear();
            readBytes(5);
        } else if (code == "fn") {
            state->charFormat.setProperty(FootnoteProperty, false);
            m_pendingText.clear();
            readBytes(2);
        }
        return true;
    }
    if (head == "color") {
        // Three channels, each a decimal number after seven bytes, and five
        // bytes after them. Text such as "\\color{red}" of another program
        // has no numbers there and stays text. The colour-table state decides
        // the colour of text, so the marker's own colour is not used.
        const QByteArray rest = readBytes(42);
        bool marker = rest.size() == 42;
        for (int channel = 0; marker && channel < 3; ++channel)
            rest.mid(channel * 12 + 7, 5).toDouble(&marker);
        if (marker)
            return true;
        stepBack(head.size() + rest.size());
        return false;
    }
    if (head == "text=") {
        m_pendingText.clear();
        return true;
    }
    // Not a marker: the bytes are text again. Step back over exactly what
    // was read, which is less than five bytes at the end of the input.
    stepBack(head.size());
    return false;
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
    }
    m_groups.push_back(std::move(state));
    ++m_depth;
    return Ok;
}

void RTFDocumentReader::popGroup()
{
    if (m_groups.empty())
        return;
    flushText();
    // No paragraph mark follows the document's last paragraph to carry its
    // formats: when it is empty, it takes them as the document closes.
    if (m_groups.size() == 1 && m_cursor.block().length() == 1) {
        m_cursor.setBlockFormat(m_groups.back()->blockFormat);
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
    if (RtfGroupState *state = current()) {
        state->blockFormat = closed->blockFormat;
        state->blockFormatSet = closed->blockFormatSet;
    }
    --m_depth;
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

    if (m_mode == RtfReaderMode::HexPicture) {
        insertPicture();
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
    default:
        break;
    }

    m_pendingText.clear();
}

void RTFDocumentReader::flushFontName()
{
    QString name = m_pendingText;
    name.remove(QLatin1Char(';'));
    name = name.trimmed();
    if (name.isEmpty() || m_currentFont < 0)
        return;
    // The family is kept as the file names it, installed or not: the font
    // system substitutes when drawing, and the name survives the next save.
    if (m_fonts.size() < MaxFonts || m_fonts.contains(m_currentFont))
        m_fonts[m_currentFont].family = name;
}

void RTFDocumentReader::insertText()
{
    RtfGroupState *state = current();
    m_pendingText.remove(QLatin1String("<$FolKeepWithNext>"));
    // A surrogate without its partner cannot be shown or saved.
    for (int i = 0; i < m_pendingText.size(); ++i) {
        const QChar c = m_pendingText.at(i);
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
    if (m_tables->isOpen()) {
        if (m_tables->insertText(m_pendingText, state->charFormat, state->blockFormat,
                                 state->blockFormatSet)) {
            state->blockFormatSet = false;
            m_pendingText.clear();
            return;
        }
        // The table has ended: the text follows it.
        m_cursor.movePosition(QTextCursor::End);
        m_lastBlockFormatKnown = false;
    }
    if (!m_lastBlockFormatKnown || m_lastBlockFormat != state->blockFormat) {
        setBlockFormat(state->blockFormat);
        m_lastBlockFormat = state->blockFormat;
        m_lastBlockFormatKnown = true;
    }
    m_cursor.insertText(m_pendingText, state->charFormat);
    // The paragraph words of an item may follow its list words.
    if (m_lists.takesText())
        m_lists.addToList(m_cursor.block());
    state->blockFormatSet = false;
    m_pendingText.clear();
}

void RTFDocumentReader::paragraphBreak()
{
    flushText();
    RtfGroupState *state = current();
    if (!state)
        return;
    if (m_tables->isOpen()) {
        if (m_tables->paragraphBreak(state->blockFormat, state->charFormat))
            return;
        // The tables have ended: the paragraph follows them.
        m_cursor.movePosition(QTextCursor::End);
        m_lastBlockFormatKnown = false;
    }
    m_lists.paragraphBreak();
    if (m_firstParagraph) {
        QTextCursor first(m_document->begin());
        first.mergeBlockCharFormat(state->charFormat);
        first.mergeBlockFormat(state->blockFormat);
        m_firstParagraph = false;
        m_lastBlockFormatKnown = false;
    } else if (m_cursor.block().length() == 1) {
        // A paragraph that received no text gets its formats here, or an
        // empty line would lose its spacing and size at every save.
        setBlockFormat(state->blockFormat);
        m_cursor.setBlockCharFormat(state->charFormat);
    }
    m_cursor.insertBlock(state->blockFormat, state->charFormat);
    m_lastBlockFormat = state->blockFormat;
    m_lastBlockFormatKnown = true;
}

int RTFDocumentReader::nextByte()
{
    if (m_bufferPos >= m_buffer.size() && !fillBuffer())
        return -1;
    return uchar(m_buffer.at(m_bufferPos++));
}

void RTFDocumentReader::stepBack(int count)
{
    m_bufferPos = qMax(0, m_bufferPos - count);
}

QByteArray RTFDocumentReader::readBytes(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const int c = nextByte();
        if (c < 0)
            break;
        bytes.append(char(c));
    }
    return bytes;
}

void RTFDocumentReader::skipBytes(qint64 count)
{
    if (count <= 0)
        return;
    const qint64 inBuffer = qMin<qint64>(count, m_buffer.size() - m_bufferPos);
    m_bufferPos += int(inBuffer);
    count -= inBuffer;
    if (count <= 0 || m_deviceAtEnd)
        return;
    // A device may hand out its bytes in short pieces: skip until the count
    // is reached or the device has nothing more.
    while (count > 0) {
        const qint64 skipped = m_device->skip(count);
        if (skipped <= 0) {
            m_deviceAtEnd = true;
            break;
        }
        count -= skipped;
    }
    m_buffer.clear();
    m_bufferPos = 0;
}

bool RTFDocumentReader::atEnd()
{
    return m_bufferPos >= m_buffer.size() && !fillBuffer();
}

bool RTFDocumentReader::fillBuffer()
{
    if (m_deviceAtEnd)
        return false;
    const QByteArray chunk = m_device->read(ChunkSize);
    if (chunk.isEmpty()) {
        m_deviceAtEnd = true;
        return false;
    }
    const int kept = qMin(KeptBytes, m_buffer.size());
    m_buffer = m_buffer.right(kept) + chunk;
    m_bufferPos = kept;
    return true;
}
