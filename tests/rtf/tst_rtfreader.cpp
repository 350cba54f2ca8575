/*
 * Runs RTFDocumentReader over short RTF strings and fixture files and checks the text, formats,
 * page setup and result code that come out. The usual path is readInto(), which puts the bytes in
 * a buffer, reads them with a fresh reader into the caller's document and hands back both answers
 * of the read. The tests then question the document through textOf(), lastCharFormat() or find().
 * Those that need problem() or a special device make the reader themselves. Damaged and oversized
 * input is held to the same rule throughout: the read must come to an end and keep the text it
 * had.
 */
#include "foltextformat.h"
#include "rtfdocumentreader.h"
#include "rtfwindows1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCodec>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace {

// The two answers of a read, copied because the reader ends with readInto(). failures() holds them
// together: ok is true exactly when code is Ok.
struct ReadResult
{
    bool ok = false;
    RTFDocumentReader::Result code = RTFDocumentReader::Ok;
};

// Reads with a reader made for this one call, so no state passes from one read to the next. The
// document belongs to the caller. QBuffer needs an array it can modify, hence the copy in bytes,
// and it is handed over closed.
ReadResult readInto(QTextDocument *document, const QByteArray &rtf)
{
    QByteArray bytes = rtf;
    QBuffer buffer(&bytes);
    RTFDocumentReader reader(&buffer);
    ReadResult result;
    result.ok = reader.read(document);
    result.code = reader.result();
    return result;
}

// The text of a document with paragraphs joined by line feeds; other
// separators and spaces stay as they are.
QString textOf(const QTextDocument &document)
{
    // toPlainText() would turn line separators and the frame marks of tables into line feeds and
    // no-break spaces into blanks. The rows of text_data() tell these apart, so the raw text is
    // taken and paragraph ends alone are replaced.
    return document.toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// The character format of the last character of a document.
QTextCharFormat lastCharFormat(QTextDocument *document)
{
    QTextCursor cursor(document);
    // A cursor reports the format of the character before it, so at the end of the text this is
    // the format of the last one.
    cursor.movePosition(QTextCursor::End);
    return cursor.charFormat();
}

// A device that hands out its bytes a few at a time and cannot seek, as a
// pipe or a slow network file does; with fails, one that then fails, as a
// disk does that cannot read a sector.
class TrickleDevice : public QIODevice
{
public:
    TrickleDevice(const QByteArray &data, int piece, bool fails = false)
        : m_data(data), m_piece(piece), m_fails(fails)
    {}
    // QIODevice refuses to seek on a sequential device, so a reader that wants to go back has to
    // keep the bytes itself.
    bool isSequential() const override { return true; }
    // QIODevice may have fetched bytes that its caller has not yet taken; the base class knows
    // their number, and they count as available too.
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    // Hands out the smallest of what is asked for, one piece and what is left. With 10 bytes and
    // pieces of 3 the calls give 3, 3, 3 and 1, then 0 at the end.
    qint64 readData(char *data, qint64 maxSize) override
    {
        // The failure comes once the data has been handed out in full, so the reader holds the
        // whole text when it learns of the error.
        if (m_fails && m_pos >= m_data.size()) {
            // readErrorIsAReadInPart() looks for these words both in the warning and in the
            // reader's problem().
            setErrorString("Input/output error");
            return -1;
        }
        const qint64 n = qMin<qint64>(qMin<qint64>(maxSize, m_piece), m_data.size() - m_pos);
        memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    // QIODevice requires this method; -1 says that writing fails.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    int m_piece;
    bool m_fails;
    qint64 m_pos = 0;
};

// The fonts and colours that the formatting rows refer to.
const QByteArray head = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss DejaVu Sans;}{\\f1\\fmodern\\fprq1 DejaVu Sans "
                        "Mono;}{\\f2 Nonexistent Family Name;}{\\f3 Semi\\'3bcolon Sans;}\\f4 Bare;\\f5 Entries;}"
                        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n";

} // namespace

// Qt Test pairs a slot with its _data slot by name, not by place: plainKeepsTheTextBefore() stands
// between characterFormat_data() and characterFormat() without harm.
class tst_RtfReader : public QObject
{
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void windows1252Table();
    void failures_data();
    void failures();
    void hostileInputEndsQuickly_data();
    void hostileInputEndsQuickly();
    void tablesAreCapped();
    void characterFormat_data();
    void plainKeepsTheTextBefore();
    void characterFormat();
    void colorScope();
    void annotationGroupKeepsText();
    void paragraphFormat_data();
    void paragraphFormat();
    void paragraphFormatOutlivesGroup();
    void tabStops();
    void pageSize_data();
    void pageSize();
    void margins();
    void readLeavesNoUndoAndClosesDevice();
    void truncatedFileKeepsItsText();
    void readErrorIsAReadInPart();
    void problemSaysWhyInWords_data();
    void problemSaysWhyInWords();
    void damagedFileEndsWithoutHarm();
    void sameFromAnyDevice_data();
    void sameFromAnyDevice();
    void fileFromOtherPrograms_data();
    void fileFromOtherPrograms();
};

// The expected text is in the form that textOf() gives: a line feed for the end of a paragraph,
// and other separators as their own characters.
void tst_RtfReader::text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("minimal document") << QByteArray("{\\rtf1 hello}") << "hello";
    QTest::newRow("text before the first brace is dropped") << QByteArray("junk{\\rtf1 hello}") << "hello";
    QTest::newRow("line break after the last brace") << QByteArray("{\\rtf1 hello}\r\n") << "hello";
    QTest::newRow("line breaks in the source are not text") << QByteArray("{\\rtf1 hel\r\nlo}") << "hello";
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 one\\par two\\par\nthree}") << "one\ntwo\nthree";
    QTest::newRow("escaped line break ends a paragraph") << QByteArray("{\\rtf1 one\\\ntwo}") << "one\ntwo";
    // head opens the document's group and leaves it open, so the last brace of the row closes the
    // document.
    QTest::newRow("header tables are not text")
        << QByteArray(head + "{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}"
                             "{\\header page head}{\\footer foot}body}")
        << "body";
    QTest::newRow("unknown word keeps its group's text") << QByteArray("{\\rtf1 a{\\zzunknown b}c}") << "abc";
    QTest::newRow("ignorable unknown group is dropped")
        << QByteArray("{\\rtf1 a{\\*\\zzunknown hidden {\\b nested}}c}") << "ac";
    // After other words in its group, \* makes the reader pass over \cs7 and nothing more. At the
    // start of a group, as in the row above, it drops the group with everything nested in it.
    QTest::newRow("ignorable mark inside a group skips only its word")
        << QByteArray("{\\rtf1 a{\\loch\\f2\\i0\\*\\cs7\\cf0 some text}b}") << "asome textb";
    QTest::newRow("ignorable mark after a blank still names the group")
        << QByteArray("{\\rtf1 a{\\*\\zzunknown hidden}{\\*\\cs7 \\zz{\\*\\yy x}y}b}") << "ab";
    QTest::newRow("unknown word inside a known ignorable group")
        << QByteArray("{\\rtf1 a{\\*\\annotation \\ul\\ulc0 note}c}") << "anotec";
    QTest::newRow("escaped braces and backslash") << QByteArray("{\\rtf1 \\{x\\}\\\\y}") << "{x}\\y";

    QTest::newRow("escaped Latin-1 byte") << QByteArray("{\\rtf1 caf\\'e9}") << QString::fromUtf8("café");
    QTest::newRow("escaped euro") << QByteArray("{\\rtf1 \\'80}") << QString::fromUtf8("€");
    QTest::newRow("escaped small tilde") << QByteArray("{\\rtf1 \\'98}") << QString(QChar(0x02dc));
    QTest::newRow("undefined Windows-1252 byte adds nothing") << QByteArray("{\\rtf1 a\\'81b}") << "ab";
    QTest::newRow("raw 8-bit byte") << QByteArray("{\\rtf1 caf\xe9}") << QString::fromUtf8("café");

    QTest::newRow("unicode with escaped substitute")
        << QByteArray("{\\rtf1 \\u8220\\'3fquote\\u8221?}") << QString::fromUtf8("“quote”");
    QTest::newRow("unicode above 32767 written negative")
        << QByteArray("{\\rtf1 \\u-3937?}") << QString(QChar(0xf09f));
    // The two numbers are 0xd83d and 0xde00 after adding 65536, and together they make one
    // character. The substitute between them must not part them.
    QTest::newRow("surrogate pair") << QByteArray("{\\rtf1 \\u-10179?\\u-8704?!}") << QString::fromUtf8("😀!");
    QTest::newRow("lone surrogate is replaced")
        << QByteArray("{\\rtf1 \\u-10179?x}") << QString::fromUtf8("\uFFFDx");
    QTest::newRow("uc2 drops two substitutes")
        << QByteArray("{\\rtf1\\uc2 \\u233ab c}") << QString::fromUtf8("é c");
    QTest::newRow("uc0 drops none") << QByteArray("{\\rtf1\\uc0 \\u233 ab}") << QString::fromUtf8("éab");
    // \'e9 takes four bytes in the file but counts as one substitute, so x is the first character
    // to stay.
    QTest::newRow("escaped byte is one substitute")
        << QByteArray("{\\rtf1\\uc2 \\u233\\'e9\\'e9x}") << QString::fromUtf8("éx");
    QTest::newRow("uc is scoped by its group")
        << QByteArray("{\\rtf1 {\\uc0 \\u233}\\u233?x}") << QString::fromUtf8("ééx");
    // Three substitutes are due but the group ends after one. The brace ends the skipping, and bc
    // outside is kept.
    QTest::newRow("group end stops the substitute")
        << QByteArray("{\\rtf1\\uc3 {\\u233 a}bc}") << QString::fromUtf8("ébc");
    QTest::newRow("u0 and u1 add nothing") << QByteArray("{\\rtf1 \\u0?\\u1?x}") << "x";
    // The length is given because the string contains a zero byte, at which the array would
    // otherwise end. Of the control bytes the tab alone is text.
    QTest::newRow("raw control bytes add nothing")
        << QByteArray("{\\rtf1 a\0b\x01\x1f\x7f\tc}", 16) << "ab\tc";
    QTest::newRow("escaped control bytes add nothing") << QByteArray("{\\rtf1 a\\'00\\'1fb}") << "ab";
    QTest::newRow("control bytes through a code page add nothing")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 a\\'00\\'07b}") << "ab";

    QTest::newRow("bin skips exactly its count") << QByteArray("{\\rtf1 a\\bin3 }{\\b}b}") << "ab";
    QTest::newRow("bin0 skips nothing") << QByteArray("{\\rtf1 a\\bin0 b}") << "ab";

    QTest::newRow("special characters")
        << QByteArray("{\\rtf1 \\lquote a\\rquote \\ldblquote b\\rdblquote \\bullet\\tab c}")
        << QString::fromUtf8("‘a’“b”•\tc");
    QTest::newRow("dashes and spaces")
        << QByteArray("{\\rtf1 a\\emdash b\\endash c\\~d\\_e}") << QString::fromUtf8("a—b–c\u00a0d\u2011e");
    QTest::newRow("line break inside a paragraph")
        << QByteArray("{\\rtf1 a\\line b}") << QString("a") + QChar(QChar::LineSeparator) + "b";

    QTest::newRow("hyperlink field shows its result")
        << QByteArray(
               "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://example.org\"}{\\fldrslt here}}.}")
        << "see here.";
    QTest::newRow("other field shows its result")
        << QByteArray("{\\rtf1 page {\\field{\\*\\fldinst { PAGEREF _Toc1 \\\\h }}{\\fldrslt 12}} ends}")
        << "page 12 ends";
    QTest::newRow("text between field and instruction is dropped")
        << QByteArray("{\\rtf1 a{\\field junk{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt b}}c}") << "abc";
    QTest::newRow("placeholder disappears") << QByteArray("{\\rtf1 a<$FolKeepWithNext>b}") << "ab";
    // A placeholder is recognised when it comes in one piece; the empty group in the middle breaks
    // it, and its characters stay as text.
    QTest::newRow("placeholder split by a group is text")
        << QByteArray("{\\rtf1 a<$Fol{}KeepWithNext>b}") << "a<$FolKeepWithNext>b";
    // A cell starts with a frame mark (U+FDD0), a table ends with one (U+FDD1).
    QTest::newRow("table cells stay apart")
        << QByteArray("{\\rtf1 \\trowd\\cellx100\\cellx200 \\intbl a\\cell "
                      "b\\cell\\row after}")
        << QString::fromUtf8("\uFDD0a\uFDD0b\uFDD1after");

    QTest::newRow("code page 1250") << QByteArray("{\\rtf1\\ansi\\ansicpg1250 \\'8a\\'e8}")
                                    << QString::fromUtf8("Šč");
    QTest::newRow("code page 1251") << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8}")
                                    << QString::fromUtf8("При");
    QTest::newRow("code page 1252") << QByteArray("{\\rtf1\\ansi\\ansicpg1252 \\'e9\\'9c}")
                                    << QString::fromUtf8("éœ");
    QTest::newRow("code page 1253") << QByteArray("{\\rtf1\\ansi\\ansicpg1253 \\'e1\\'e2}")
                                    << QString::fromUtf8("αβ");
    QTest::newRow("code page 1254") << QByteArray("{\\rtf1\\ansi\\ansicpg1254 \\'fd\\'f0}")
                                    << QString::fromUtf8("ığ");
    // The same letters as in the row for code page 1251, this time as bare bytes: both ways into
    // the text have to use the same table.
    QTest::newRow("raw bytes follow the code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \xcf\xf0\xe8}") << QString::fromUtf8("При");
    // The byte cf is read by the character set of font 1 and gives a Cyrillic letter. Inside the
    // group font 0 has no character set, so e9 falls back on the document's code page.
    QTest::newRow("font character set overrides the code page")
        << QByteArray(
               "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 A;}{\\f1\\fcharset204 B;}}\\f1\\'cf{\\f0\\'e9}}")
        << QString::fromUtf8("Пé");
    QTest::newRow("unknown code page keeps Windows-1252")
        << QByteArray("{\\rtf1\\ansi\\ansicpg99999 \\'e9}") << QString::fromUtf8("é");
}

void tst_RtfReader::text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QTextDocument document;
    const ReadResult result = readInto(&document, rtf);
    // The text is compared before the result, so a failing row shows what was read and not just
    // that something went wrong.
    QCOMPARE(textOf(document), text);
    QVERIFY(result.ok);
}

void tst_RtfReader::windows1252Table()
{
    // The published table, except that the five bytes it leaves undefined
    // give 0 (the toolkit's codec maps them to control characters).
    QTextCodec *codec = QTextCodec::codecForName("windows-1252");
    // A Qt without this codec would give a null pointer; the test then stops here.
    QVERIFY(codec);
    const QList<int> undefined{0x81, 0x8d, 0x8f, 0x90, 0x9d};
    // The counter is an int because a byte would wrap from 255 to 0 and the loop would not end.
    for (int byte = 0; byte < 256; ++byte) {
        const char c = char(byte);
        const ushort expected = undefined.contains(byte) ? 0 : codec->toUnicode(&c, 1).at(0).unicode();
        QCOMPARE(cp1252ToUnicode(uchar(byte)), expected);
    }
}

// Each row gives the result code, the text that must survive and the warnings in the order in
// which the cases were thought to raise them; ok is derived from the code.
void tst_RtfReader::failures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("warnings");

    // The number in the brace warning is the count of groups still open: the row with two unclosed
    // groups expects 2.
    const QStringList notRtf{"not an rtf file!", "error detected 8"};
    // Any group open at the end, the document's own included, is a file cut
    // short: however little seems missing, it was not read whole.
    const QStringList notRtfInGroup = notRtf + QStringList{"UnmatchedBraceError! 1"};
    const QStringList open1{"UnmatchedBraceError! 1"};
    // A cut in the middle of an escape gives two messages, one for the missing byte and one for
    // the group left open.
    const QStringList cut{"error detected 7", "UnmatchedBraceError! 1"};

    const int ok = RTFDocumentReader::Ok;
    // A file without a byte in it is a successful read of an empty text, not a file that fails to
    // be RTF.
    QTest::newRow("empty file") << QByteArray() << ok << "" << QStringList();
    QTest::newRow("plain text file") << QByteArray("hello world\n") << int(RTFDocumentReader::NotRtf) << ""
                                     << notRtf;
    QTest::newRow("first word is not rtf")
        << QByteArray("{\\ansi hello}") << int(RTFDocumentReader::NotRtf) << "" << notRtfInGroup;
    // Four braces are written but the warning counts one open group: the read stops at the second
    // brace, where the word rtf should stand.
    QTest::newRow("nested braces before rtf")
        << QByteArray("{{{{ not rtf }}}}") << int(RTFDocumentReader::NotRtf) << "" << notRtfInGroup;
    QTest::newRow("binary file") << QByteArray("\x89PNG\r\n\x1a\n\0\0{\\x", 14)
                                 << int(RTFDocumentReader::NotRtf) << "" << notRtfInGroup;
    QTest::newRow("unclosed groups keep their text")
        << QByteArray("{\\rtf1 plain {\\b bold") << int(RTFDocumentReader::UnmatchedBrace) << "plain bold"
        << QStringList{"UnmatchedBraceError! 2"};
    QTest::newRow("missing last brace")
        << QByteArray("{\\rtf1 text\\par\n") << int(RTFDocumentReader::UnmatchedBrace) << "text\n"
        << open1;
    QTest::newRow("extra closing brace is ignored")
        << QByteArray("{\\rtf1 text}}") << ok << "text" << QStringList();
    QTest::newRow("cut after a backslash")
        << QByteArray("{\\rtf1 text\\") << int(RTFDocumentReader::UnexpectedEnd) << "text" << cut;
    // Letters that run up to the end of the file make a complete, if unknown, word. The open group
    // is therefore the only complaint, while after a bare backslash or a minus something more must
    // come.
    QTest::newRow("cut inside a control word")
        << QByteArray("{\\rtf1 text\\pa") << int(RTFDocumentReader::UnmatchedBrace) << "text" << open1;
    QTest::newRow("cut after a minus")
        << QByteArray("{\\rtf1 text\\li-") << int(RTFDocumentReader::UnexpectedEnd) << "text" << cut;
    QTest::newRow("cut inside an escaped byte")
        << QByteArray("{\\rtf1 text\\'e") << int(RTFDocumentReader::UnexpectedEnd) << "text" << cut;
    // The character is already in the text when its substitute is cut off, so it stays.
    QTest::newRow("cut inside a unicode substitute")
        << QByteArray("{\\rtf1 text\\u233\\'") << int(RTFDocumentReader::UnexpectedEnd)
        << QString::fromUtf8("texté") << cut;
    // The limit lies between this row and the next: a word of 29 letters is an unknown word and is
    // skipped, one of 30 ends the read.
    QTest::newRow("word of 29 letters")
        << QByteArray("{\\rtf1 a\\abcdefghijklmnopqrstuvwxyzabc b}") << ok << "ab" << QStringList();
    QTest::newRow("word of 30 letters")
        << QByteArray("{\\rtf1 a\\abcdefghijklmnopqrstuvwxyzabcd b}") << int(RTFDocumentReader::NotRtf) << "a"
        << QStringList{"error detected 8", "UnmatchedBraceError! 1"};
    // 19 digits are still read to their end, though the value is too large to use, and the text
    // goes on. The 20th digit ends the read.
    QTest::newRow("parameter of 19 digits is out of range")
        << QByteArray("{\\rtf1 a\\fs1234567890123456789 b}") << ok << "ab" << QStringList();
    QTest::newRow("parameter of 20 digits")
        << QByteArray("{\\rtf1 a\\fs12345678901234567890 b}") << int(RTFDocumentReader::ParameterTooLong)
        << "a" << QStringList{"error detected 9", "UnmatchedBraceError! 1"};
    // Numbers below zero and near the limits of an int, for words that use them as sizes, table
    // positions or counts. None may add text, skip text or fail the read.
    QTest::newRow("negative and enormous parameters")
        << QByteArray(
               "{\\rtf1 \\fs-3\\li-2147483647\\sb2147483647\\paperw-5\\paperh99999999\\cf-1\\cb9999\\f-7"
               "\\uc-4\\u-99999\\tx-30\\red-9\\bin-5 x}")
        << ok << "x" << QStringList();
}

void tst_RtfReader::failures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(QStringList, warnings);
    // The messages have to be announced before the read that causes them. One that does not come
    // fails the test, so this checks the warnings as well as silencing them.
    for (const QString &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QTextDocument document;
    const ReadResult result = readInto(&document, rtf);
    QCOMPARE(int(result.code), code);
    // The bool must agree with the code in the failing rows and in those that read well.
    QCOMPARE(result.ok, code == RTFDocumentReader::Ok);
    QCOMPARE(document.toPlainText(), text);
}

void tst_RtfReader::hostileInputEndsQuickly_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // The text before the depth limit is kept and the rest given up, without unwinding or counting
    // a million groups one inside the other.
    QTest::newRow("a million nested groups")
        << QByteArray("{\\rtf1 kept") + QByteArray(1000000, '{') + "lost" + QByteArray(1000000, '}')
        << int(RTFDocumentReader::StackOverflow) << "kept";
    // The document's own brace and MaxDepth - 1 more make exactly MaxDepth open groups, the
    // deepest nesting that is still read. One more closing than opening brace here closes the
    // document.
    QTest::newRow("nesting up to the limit")
        << QByteArray("{\\rtf1 ") + QByteArray(RTFDocumentReader::MaxDepth - 1, '{') + "deep" +
               QByteArray(RTFDocumentReader::MaxDepth, '}')
        << int(RTFDocumentReader::Ok) << "deep";
    QTest::newRow("a control word of 10000 letters")
        << QByteArray("{\\rtf1 kept\\") + QByteArray(10000, 'x') + " lost}" << int(RTFDocumentReader::NotRtf)
        << "kept";
    // The count promises about two thousand million bytes and 100,000 follow. The skipping must
    // stop with the device, and the group is then still open.
    QTest::newRow("a huge bin count") << QByteArray("{\\rtf1 kept\\bin2147483647 ") + QByteArray(100000, 'z')
                                      << int(RTFDocumentReader::UnmatchedBrace) << "kept";
    // 200,000 stops at two positions. The test method checks that at most 256 are left in the
    // paragraph.
    QTest::newRow("many tab stops") << QByteArray("{\\rtf1 ") + QByteArray("\\tx1\\tx2").repeated(100000) +
                                           " ok}"
                                    << int(RTFDocumentReader::Ok) << "ok";
    // The picture ends after the document's group, with a row still open:
    // there is no group left to take its paragraph's format from.
    QImage pixel(1, 1, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before it is saved. A single pixel keeps
    // the hex short.
    pixel.fill(Qt::red);
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    pixel.save(&pngBuffer, "PNG");
    QTest::newRow("a picture after the document in an open row")
        << QByteArray("{\\rtf1\\trowd kept} {\\pict\\pngblip ") + png.toHex() + "}"
        << int(RTFDocumentReader::Ok) << QStringLiteral("\nkept\uFFFC\n");
}

// No time is measured. A read that did not end would be stopped by the watchdog of Qt Test.
void tst_RtfReader::hostileInputEndsQuickly()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, code);
    QFETCH(QString, text);
    QTextDocument document;
    const ReadResult result = readInto(&document, rtf);
    QCOMPARE(int(result.code), code);
    QCOMPARE(document.toPlainText(), text);
    // Holds for the rows without tab stops too; it is the one with many that could exceed it.
    QVERIFY(document.firstBlock().blockFormat().tabPositions().size() <= 256);
}

// Fills both tables to three times their limit and then uses one entry within it and one beyond.
// An entry within the limit must work as usual, while a number beyond it must leave the format
// unset and the text in place.
void tst_RtfReader::tablesAreCapped()
{
    QByteArray rtf = "{\\rtf1{\\fonttbl";
    for (int i = 0; i < 3 * RTFDocumentReader::MaxFonts; ++i)
        rtf += "{\\f" + QByteArray::number(i) + " Font " + QByteArray::number(i) + ";}";
    // The semicolon in front makes entry 0, the automatic colour. The repeated entries start at 1
    // and are alike, so entry 100 must have these values.
    rtf += "}{\\colortbl;" + QByteArray("\\red1\\green2\\blue3;").repeated(3 * RTFDocumentReader::MaxColors) +
           "}";
    // Number 100 has to lie within both limits and 40000 beyond them; a change of MaxFonts or
    // MaxColors must keep that so.
    rtf += "{\\f100\\cf100 kept}{\\f40000\\cf40000 beyond}}";
    QTextDocument document;
    QVERIFY(readInto(&document, rtf).ok);
    const QTextCharFormat kept = document.find("kept").charFormat();
    QCOMPARE(kept.fontFamily(), QString("Font 100"));
    QCOMPARE(kept.foreground().color(), QColor(1, 2, 3));
    const QTextCharFormat beyond = document.find("beyond").charFormat();
    QVERIFY(!beyond.hasProperty(QTextFormat::FontFamily));
    QVERIFY(!beyond.hasProperty(QTextFormat::ForegroundBrush));
}

void tst_RtfReader::characterFormat_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("property");
    // An invalid QVariant says that the property must not be set at all, which is not the same as
    // being set to false or normal.
    QTest::addColumn<QVariant>("value");

    const int weight = QTextFormat::FontWeight;
    QTest::newRow("b") << QByteArray("\\b") << weight << QVariant(int(QFont::Bold));
    QTest::newRow("b1") << QByteArray("\\b1") << weight << QVariant(int(QFont::Bold));
    QTest::newRow("b0 is the normal weight")
        << QByteArray("\\b\\b0") << weight << QVariant(int(QFont::Normal));
    QTest::newRow("i") << QByteArray("\\i") << int(QTextFormat::FontItalic) << QVariant(true);
    QTest::newRow("i0") << QByteArray("\\i\\i0") << int(QTextFormat::FontItalic) << QVariant(false);
    // Sizes count in half points: 24 gives 12 points, and 21 in the next row gives 10.5.
    QTest::newRow("fs in half points")
        << QByteArray("\\fs24") << int(QTextFormat::FontPointSize) << QVariant(12.0);
    QTest::newRow("odd fs keeps the half")
        << QByteArray("\\fs21") << int(QTextFormat::FontPointSize) << QVariant(10.5);
    // The size set before must stay; a negative one neither replaces nor clears it.
    QTest::newRow("negative fs is ignored")
        << QByteArray("\\fs24\\fs-3") << int(QTextFormat::FontPointSize) << QVariant(12.0);
    const int underline = QTextFormat::TextUnderlineStyle;
    QTest::newRow("ul") << QByteArray("\\ul") << underline << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("ul0") << QByteArray("\\ul\\ul0") << underline
                         << QVariant(int(QTextCharFormat::NoUnderline));
    QTest::newRow("ulnone") << QByteArray("\\ul\\ulnone") << underline
                            << QVariant(int(QTextCharFormat::NoUnderline));
    QTest::newRow("ulc after ul keeps the underline")
        << QByteArray("\\ul\\ulc0") << underline << QVariant(int(QTextCharFormat::SingleUnderline));
    QTest::newRow("u is never underline") << QByteArray("\\u1?\\u0?") << underline << QVariant();
    QTest::newRow("strike") << QByteArray("\\strike") << int(QTextFormat::FontStrikeOut) << QVariant(true);
    QTest::newRow("strike1") << QByteArray("\\strike1") << int(QTextFormat::FontStrikeOut) << QVariant(true);
    QTest::newRow("strike0") << QByteArray("\\strike\\strike0") << int(QTextFormat::FontStrikeOut)
                             << QVariant(false);
    QTest::newRow("msub") << QByteArray("\\msub") << int(QTextFormat::TextVerticalAlignment)
                          << QVariant(int(QTextCharFormat::AlignSubScript));
    QTest::newRow("super") << QByteArray("\\super") << int(QTextFormat::TextVerticalAlignment)
                           << QVariant(int(QTextCharFormat::AlignSuperScript));
    QTest::newRow("outl") << QByteArray("\\outl") << int(QTextFormat::TextOutline)
                          << QVariant(QPen(Qt::SolidLine));
    // Switching the outline off removes the property, where \b0 and \i0 set theirs to the normal
    // value.
    QTest::newRow("outl0") << QByteArray("\\outl\\outl0") << int(QTextFormat::TextOutline) << QVariant();
    QTest::newRow("installed font") << QByteArray("\\f0") << int(QTextFormat::FontFamily)
                                    << QVariant(QString("DejaVu Sans"));
    QTest::newRow("missing font keeps its name")
        << QByteArray("\\f2") << int(QTextFormat::FontFamily) << QVariant(QString("Nonexistent Family Name"));
    // A bare semicolon ends an entry of the font table. Written as \'3b it is part of the name.
    QTest::newRow("escaped semicolon belongs to the family")
        << QByteArray("\\f3") << int(QTextFormat::FontFamily) << QVariant(QString("Semi;colon Sans"));
    // Fonts 4 and 5 stand in the table of head without braces around them, so the semicolon alone
    // parts one from the other.
    QTest::newRow("entries without groups end at their semicolons")
        << QByteArray("\\f4") << int(QTextFormat::FontFamily) << QVariant(QString("Bare"));
    QTest::newRow("last entry without a group")
        << QByteArray("\\f5") << int(QTextFormat::FontFamily) << QVariant(QString("Entries"));
    QTest::newRow("fixed pitch font")
        << QByteArray("\\f1") << int(QTextFormat::FontFixedPitch) << QVariant(true);
    QTest::newRow("font number without entry")
        << QByteArray("\\f9") << int(QTextFormat::FontFamily) << QVariant();
    // The first semicolon of the colour table makes entry 0, so 1 is the red and 2 the blue of
    // head. Number 3 in the next row has no entry.
    QTest::newRow("cf1") << QByteArray("\\cf1") << int(QTextFormat::ForegroundBrush)
                         << QVariant(QBrush(QColor(255, 0, 0)));
    QTest::newRow("cf beyond the table")
        << QByteArray("\\cf3") << int(QTextFormat::ForegroundBrush) << QVariant();
    // The letter a has the colour already; \cf0 must take it away for what follows and not paint
    // it black.
    QTest::newRow("cf0 is the automatic colour")
        << QByteArray("\\cf1 a\\cf0") << int(QTextFormat::ForegroundBrush) << QVariant();
    QTest::newRow("cb2") << QByteArray("\\cb2") << int(QTextFormat::BackgroundBrush)
                         << QVariant(QBrush(QColor(0, 0, 255)));
    QTest::newRow("plain clears") << QByteArray("\\b\\cf1\\plain") << int(QTextFormat::ForegroundBrush)
                                  << QVariant();
    QTest::newRow("character format ends with its group") << QByteArray("{\\b a}") << weight << QVariant();
}

// Puts the words of the row in front of an x and looks at the format of that x. The blank before
// it ends the last control word, or is text where the row ends with a group.
void tst_RtfReader::characterFormat()
{
    QFETCH(QByteArray, words);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QTextDocument document;
    QVERIFY(readInto(&document, head + words + " x}").ok);
    // Without this check a lost x would go unnoticed, and the format of some other character would
    // be compared.
    QCOMPARE(document.toPlainText().right(1), QString("x"));
    QCOMPARE(lastCharFormat(&document).property(property), value);
}

void tst_RtfReader::plainKeepsTheTextBefore()
{
    // Older programs reset the formats in the middle of a paragraph.
    QTextDocument document;
    // Of the two blanks after \plain the first ends the control word and the second is the one in
    // the text.
    QVERIFY(readInto(&document, head + "\\b\\cf1 bold red\\plain  plain}").ok);
    QCOMPARE(document.toPlainText(), QString("bold red plain"));
    const QTextCharFormat before = document.find("bold").charFormat();
    QCOMPARE(before.fontWeight(), int(QFont::Bold));
    QCOMPARE(before.foreground().color(), QColor(255, 0, 0));
    const QTextCharFormat after = document.find("plain").charFormat();
    QVERIFY(after.fontWeight() != QFont::Bold);
    QVERIFY(!after.hasProperty(QTextFormat::ForegroundBrush));
}

void tst_RtfReader::colorScope()
{
    // Colours belong to their group, like every other character property.
    QTextDocument document;
    // The group holds a nested group and the end of a paragraph. The colour must reach into the
    // first, outlast the second and end with the brace.
    QVERIFY(readInto(&document, head + "{\\cf1 red {\\b bold red}\\par next red}plain}").ok);
    QTextCursor cursor(&document);
    const auto colorAt = [&](const QString &text) {
        // If the text is missing, the cursor is null and its colour is the default one, so the
        // comparison with red fails as it should.
        QTextCursor found = document.find(text);
        return found.charFormat().foreground().color();
    };
    QCOMPARE(colorAt("bold"), QColor(255, 0, 0));
    QCOMPARE(colorAt("next"), QColor(255, 0, 0));
    QVERIFY(!document.find("plain").charFormat().hasProperty(QTextFormat::ForegroundBrush));
}

void tst_RtfReader::annotationGroupKeepsText()
{
    QTextDocument document;
    // Both groups begin with \*, which lets a reader drop what it does not know. These two are
    // known: their text stays in the line and is marked as a note by a property.
    QVERIFY(
        readInto(&document, "{\\rtf1 before {\\*\\annotation {\\ul\\ulc0 note}}{\\*\\footnote foot} after}")
            .ok);
    QCOMPARE(document.toPlainText(), QString("before notefoot after"));
    const QTextCharFormat note = document.find("note").charFormat();
    // The mark is set by the outer group and must reach the text of the inner one, where it stands
    // beside the underline.
    QVERIFY(note.boolProperty(AnnotationProperty));
    QCOMPARE(note.underlineStyle(), QTextCharFormat::SingleUnderline);
    QVERIFY(document.find("foot").charFormat().boolProperty(FootnoteProperty));
    // The marks end with their groups, so the text after the notes has none.
    QVERIFY(!document.find("after").charFormat().hasProperty(AnnotationProperty));
}

void tst_RtfReader::paragraphFormat_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");

    // Twips are twentieths of a point, and the result is rounded to whole points with halves going
    // up: 30 gives 1.5 and so 2, -30 gives -1.5 and so -1, and 10 gives 0.5 and so 1.
    QTest::newRow("li 30 twips rounds up")
        << QByteArray("\\li30") << int(LeftIndentProperty) << QVariant(2.0);
    QTest::newRow("li -30 twips rounds up")
        << QByteArray("\\li-30") << int(LeftIndentProperty) << QVariant(-1.0);
    QTest::newRow("li 10 twips") << QByteArray("\\li10") << int(LeftIndentProperty) << QVariant(1.0);
    QTest::newRow("ri") << QByteArray("\\ri720") << int(RightIndentProperty) << QVariant(36.0);
    QTest::newRow("fi") << QByteArray("\\fi-360") << int(QTextFormat::TextIndent) << QVariant(-18.0);
    QTest::newRow("sb") << QByteArray("\\sb240") << int(QTextFormat::BlockTopMargin) << QVariant(12.0);
    QTest::newRow("sa") << QByteArray("\\sa120") << int(QTextFormat::BlockBottomMargin) << QVariant(6.0);
    const int alignment = QTextFormat::BlockAlignment;
    // \qc comes first so that \ql has something to change; left alignment by default would not
    // prove that the word is read.
    QTest::newRow("ql") << QByteArray("\\qc\\ql") << alignment << QVariant(int(Qt::AlignLeft));
    QTest::newRow("qr") << QByteArray("\\qr") << alignment << QVariant(int(Qt::AlignRight));
    QTest::newRow("qc") << QByteArray("\\qc") << alignment << QVariant(int(Qt::AlignCenter));
    QTest::newRow("qj") << QByteArray("\\qj") << alignment << QVariant(int(Qt::AlignJustify));
    // The property must be gone, not set to left, so that the paragraph counts as having no
    // alignment of its own.
    QTest::newRow("pard clears") << QByteArray("\\qc\\li720\\pard") << alignment << QVariant();
    QTest::newRow("lin has no effect") << QByteArray("\\lin720") << int(LeftIndentProperty) << QVariant();
}

// Sets the words at the start of the middle one of three paragraphs. They must take effect there
// and leave the paragraph before untouched.
void tst_RtfReader::paragraphFormat()
{
    QFETCH(QByteArray, words);
    QFETCH(int, property);
    QFETCH(QVariant, value);
    QTextDocument document;
    QVERIFY(readInto(&document, head + "first\\par " + words + " second\\par third}").ok);
    // Three blocks show that the words added no paragraph, so block 1 is surely the one under
    // test.
    QCOMPARE(document.blockCount(), 3);
    QCOMPARE(document.findBlockByNumber(1).text(), QString("second"));
    QCOMPARE(document.findBlockByNumber(1).blockFormat().property(property), value);
    // The paragraph before keeps its own format.
    QVERIFY(!document.firstBlock().blockFormat().hasProperty(property));
}

void tst_RtfReader::paragraphFormatOutlivesGroup()
{
    QTextDocument document;
    // The closing brace ends character formats but not those of the paragraph. With no \pard after
    // it, the next paragraph is centred as well.
    QVERIFY(readInto(&document, "{\\rtf1 {\\qc centred}\\par {\\b next}}").ok);
    QCOMPARE(document.firstBlock().blockFormat().alignment(), Qt::AlignCenter);
    QCOMPARE(document.lastBlock().blockFormat().alignment(), Qt::AlignCenter);
    QCOMPARE(lastCharFormat(&document).fontWeight(), int(QFont::Bold));
    // The bold of the second paragraph must not reach back into the first.
    QVERIFY(!document.firstBlock().begin().fragment().charFormat().hasProperty(QTextFormat::FontWeight));
}

void tst_RtfReader::tabStops()
{
    QTextDocument document;
    // The stop at 1440 is given twice and kept once, so two remain: 720 twips are 36 points and
    // 1440 are 72.
    QVERIFY(readInto(&document, "{\\rtf1 \\tqr\\tx720\\tx1440\\tx1440 a\\par\\pard\\tx720 b}").ok);
    const QList<QTextOption::Tab> right = document.firstBlock().blockFormat().tabPositions();
    QCOMPARE(right.size(), 2);
    QCOMPARE(right.at(0).position, 36.0);
    QCOMPARE(right.at(1).position, 72.0);
    // The kind word names the next stop only.
    QCOMPARE(right.at(0).type, QTextOption::RightTab);
    QCOMPARE(right.at(1).type, QTextOption::LeftTab);
    // \pard returns to left tabs.
    const QList<QTextOption::Tab> left = document.lastBlock().blockFormat().tabPositions();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.at(0).type, QTextOption::LeftTab);
}

void tst_RtfReader::pageSize_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<QSizeF>("size");

    // An invalid size stands for a page size that must stay as it was. One measure alone is not
    // applied.
    QTest::newRow("width alone changes nothing") << QByteArray("\\paperw12240") << QSizeF();
    QTest::newRow("width and height") << QByteArray("\\paperw12240\\paperh15840") << QSizeF(612, 792);
    // The order of the two words does not matter, and the points are rounded: 16838 / 20 = 841.9
    // gives 842 and 11906 / 20 = 595.3 gives 595.
    QTest::newRow("height first") << QByteArray("\\paperh16838\\paperw11906") << QSizeF(595, 842);
    QTest::newRow("zero height takes the default")
        << QByteArray("\\paperw12240\\paperh0") << QSizeF(612, 774);
}

void tst_RtfReader::pageSize()
{
    QFETCH(QByteArray, words);
    QFETCH(QSizeF, size);
    QTextDocument document;
    // Taken before the read, because a row that changes nothing is compared with what a new
    // document has.
    const QSizeF before = document.pageSize();
    QVERIFY(readInto(&document, "{\\rtf1" + words + " x}").ok);
    QCOMPARE(document.pageSize(), size.isValid() ? size : before);
}

void tst_RtfReader::margins()
{
    QTextDocument document;
    // 1440 twips are 72 points and 720 are 36. A margin of 0 gives the default of 90, and 30 twips
    // are 1.5 points, rounded up to 2.
    QVERIFY(readInto(&document, "{\\rtf1\\margl1440\\margr0\\margt720\\margb30 x}").ok);
    const QTextFrameFormat frame = document.rootFrame()->frameFormat();
    QCOMPARE(frame.leftMargin(), 72.0);
    QCOMPARE(frame.rightMargin(), 90.0);
    QCOMPARE(frame.topMargin(), 36.0);
    QCOMPARE(frame.bottomMargin(), 2.0);
}

void tst_RtfReader::readLeavesNoUndoAndClosesDevice()
{
    QTextDocument document;
    // Gives the document an undo step and a text, so that the checks below show the reader
    // replacing the one and clearing the other.
    QTextCursor(&document).insertText("old text");
    QVERIFY(document.isUndoAvailable());

    QByteArray bytes("{\\rtf1 new}");
    QBuffer open(&bytes);
    QVERIFY(open.open(QIODevice::ReadOnly));
    QVERIFY(RTFDocumentReader(&open).read(&document));
    // The device is closed after the read even though the caller had opened it; whoever wants to
    // go on using it must open it again.
    QVERIFY(!open.isOpen());
    QCOMPARE(document.toPlainText(), QString("new"));
    QVERIFY(!document.isUndoAvailable());
    // The history is empty but recording is on again, so what is typed after the read can be
    // undone.
    QVERIFY(document.isUndoRedoEnabled());
    // Lists are drawn as deep as in a new document.
    QCOMPARE(document.indentWidth(), QTextDocument().indentWidth());

    // A closed device is opened, and closed again.
    QBuffer closed(&bytes);
    QVERIFY(RTFDocumentReader(&closed).read(&document));
    QVERIFY(!closed.isOpen());

    // A device that cannot be read fails without touching more than it must.
    QFile missing(QDir::temp().filePath("no-such-folder-here/none.rtf"));
    RTFDocumentReader reader(&missing);
    QVERIFY(!reader.read(&document));
    QCOMPARE(reader.result(), RTFDocumentReader::CannotOpen);
}

void tst_RtfReader::truncatedFileKeepsItsText()
{
    // A file cut off anywhere, as by a full disk or a crash while copying,
    // gives the text up to the cut.
    QFile file(QStringLiteral(FOLIANTER_TEST_DATA "/reader/libreoffice-novel.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    QTextDocument full;
    // The whole file must read well first, as its text is the measure for the cuts.
    QVERIFY(readInto(&full, rtf).ok);
    const QString fullText = textOf(full);
    int keptSomething = 0;
    // Up to the file without its last brace, which is cut short as well.
    const int last = rtf.lastIndexOf('}');
    // Cuts after 1, 24, 47 bytes and so on, and finally at last, which leaves out just the brace
    // at that index. From there cut goes to last + 1 and the loop ends.
    for (int cut = 1; cut <= last; cut = cut == last ? last + 1 : qMin(cut + 23, last)) {
        QTextDocument document;
        const ReadResult result = readInto(&document, rtf.left(cut));
        // Every cut before the document's last brace fails the read.
        QVERIFY2(!result.ok, qPrintable(QString("cut at %1").arg(cut)));
        // The last character may come from a control word cut short.
        QString text = textOf(document);
        // A control word cut short can become another word that adds a character of its own, so
        // the last one is left out of the comparison.
        text.chop(1);
        QVERIFY2(fullText.startsWith(text),
                 qPrintable(QString("cut at %1: %2").arg(cut).arg(text.right(40))));
        // An empty text is the beginning of any text. Without this count a reader that kept
        // nothing would pass.
        keptSomething += text.size() > 0;
    }
    QVERIFY(keptSomething > 0);
}

// A read that the disk broke off is no end of the file: however whole the
// text up to there looks, it was read only in part.
void tst_RtfReader::readErrorIsAReadInPart()
{
    // The RTF is complete down to its last brace, so the error of the device is the one sign that
    // something is wrong.
    const QByteArray rtf = "{\\rtf1 Whole words.\\par}";
    // A piece of 64 bytes is longer than the text: the first call gives it whole and the next one
    // fails.
    TrickleDevice device(rtf, 64, true);
    QVERIFY(device.open(QIODevice::ReadOnly));
    QTest::ignoreMessage(QtWarningMsg, "read error: Input/output error");
    QTextDocument document;
    RTFDocumentReader reader(&device);
    QVERIFY(!reader.read(&document));
    QCOMPARE(reader.result(), RTFDocumentReader::ReadError);
    // What came before the error is kept in full, with the empty paragraph that \par opens.
    QCOMPARE(document.toPlainText(), QString("Whole words.\n"));
    // The words of the device itself must be in the message, which is what tells one fault of a
    // disk or network from another.
    QVERIFY2(reader.problem().contains("error while the file was read (Input/output error)"),
             qPrintable(reader.problem()));
}

void tst_RtfReader::problemSaysWhyInWords_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // An empty problem means that the read must succeed; otherwise it is a part of the sentence to
    // look for.
    QTest::addColumn<QString>("problem");

    const QString deep = QStringLiteral("the file nests its parts deeper than 4096 levels");
    QTest::newRow("whole") << QByteArray("{\\rtf1 text}") << QString();
    QTest::newRow("5,000 nested groups")
        << QByteArray("{\\rtf1 ") + QByteArray(5000, '{') + "x" + QByteArray(5001, '}') << deep;
    QTest::newRow("100,000 nested groups")
        << QByteArray("{\\rtf1 ") + QByteArray(100000, '{') + "x" + QByteArray(100001, '}') << deep;
    // This file ends early too, but the depth limit is reached first and is the reason given.
    QTest::newRow("20,000 groups never closed") << QByteArray("{\\rtf1 ") + QByteArray(20000, '{') << deep;
    QTest::newRow("cut short") << QByteArray("{\\rtf1 text\\par")
                               << QStringLiteral("the file ends before its text does");
    // The cut falls inside the word \cell with a row open. The unfinished table must not change
    // the reason given.
    QTest::newRow("cut inside a table row") << QByteArray("{\\rtf1 text\\par\\trowd\\cellx1000\\cel")
                                            << QStringLiteral("the file ends before its text does");
    QTest::newRow("not RTF") << QByteArray("Dear diary,")
                             << QStringLiteral("does not begin as an RTF file does");
    QTest::newRow("word too long") << QByteArray("{\\rtf1 a\\") + QByteArray(40, 'x') + "}"
                                   << QStringLiteral("formatting word longer than any RTF file has");
    QTest::newRow("number too long") << QByteArray("{\\rtf1 a\\fs") + QByteArray(25, '9') + "}"
                                     << QStringLiteral("a number of 20 digits or more");
}

// A refused or partial read says why, in words a writer understands.
void tst_RtfReader::problemSaysWhyInWords()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, problem);
    QBuffer buffer(&rtf);
    QTextDocument document;
    RTFDocumentReader reader(&buffer);
    const bool ok = reader.read(&document);
    // A read succeeds exactly when there is nothing to explain, so no failure may leave the
    // message empty.
    QCOMPARE(ok, problem.isEmpty());
    if (problem.isEmpty())
        QVERIFY(reader.problem().isEmpty());
    else
        QVERIFY2(reader.problem().startsWith(problem) || reader.problem().contains(problem),
                 qPrintable(reader.problem()));
}

// Changes 1 to 20 bytes of a good file, 300 times over, and reads each result. Whether the read
// succeeds is left open, as some damage does no harm; it must return and must not make more text
// than there were bytes.
void tst_RtfReader::damagedFileEndsWithoutHarm()
{
    QFile file(QStringLiteral(FOLIANTER_TEST_DATA "/reader/pandoc-novel.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray rtf = file.readAll();
    // The fixed seed gives the same damage in each run, so a failure can be repeated.
    QRandomGenerator random(4711);
    // Characters that mean something in RTF: braces, the escape sign, digits and letters of
    // frequent control words. They break the structure far more often than bytes picked at random.
    const char noise[] = "{}\\'*0123456789-abinucfs ";
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = rtf;
        const int changes = 1 + int(random.bounded(20));
        for (int i = 0; i < changes; ++i) {
            const int at = int(random.bounded(damaged.size()));
            // About half of the changes take any byte and half one from noise. The size of noise
            // includes its closing zero, which the - 1 leaves out.
            damaged[at] =
                random.bounded(2) ? char(random.bounded(256)) : noise[random.bounded(int(sizeof noise) - 1)];
        }
        QTextDocument document;
        readInto(&document, damaged);
        // The document counts the end of its last paragraph as a character even when it is empty,
        // hence the one above the size of the input.
        QVERIFY(document.characterCount() <= damaged.size() + 1);
    }
}

void tst_RtfReader::sameFromAnyDevice_data()
{
    QTest::addColumn<QByteArray>("rtf");

    // The 200 bytes are closing braces: if the count went wrong where one piece ends and the next
    // begins, they would close the document.
    QTest::newRow("binary data before text") << QByteArray("{\\rtf1 a{\\*\\blipuid x}{\\pict\\bin200 ") +
                                                    QByteArray(200, '}') + "} after \\par end}";
    // Markers, escapes and a character with its substitute need several bytes at once, so small
    // pieces cut them in the middle.
    QTest::newRow("markers and escapes") << QByteArray(
        "{\\rtf1 a\\\\text=b\\\\Foli_an1234note\\\\end_Folia_an12345 c:\\\\colour \\u233\\'e9x}");
    const QDir data(QStringLiteral(FOLIANTER_TEST_DATA "/reader"));
    for (const QString &file : data.entryList({"*.rtf"}, QDir::Files, QDir::Name)) {
        QFile fixture(data.filePath(file));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        // The rows hold the bytes and not the path, because the test feeds them to devices of its
        // own.
        QTest::newRow(qPrintable(file)) << fixture.readAll();
    }
}

// The reader must not depend on how a device splits its bytes.
void tst_RtfReader::sameFromAnyDevice()
{
    QFETCH(QByteArray, rtf);
    QTextDocument fromBuffer;
    const ReadResult expected = readInto(&fromBuffer, rtf);
    // The HTML carries formats as well as text, so a format lost at a seam between pieces shows up
    // too.
    const QString html = fromBuffer.toHtml();
    // Single bytes part all sequences there are, 3 and 64 shift the seams to other places, and
    // 70000 hands a short file over in one go.
    for (const int piece : {1, 3, 64, 70000}) {
        // The device is not opened here, so the reader opens it and must cope with one that cannot
        // seek.
        TrickleDevice device(rtf, piece);
        QTextDocument document;
        RTFDocumentReader reader(&device);
        QCOMPARE(reader.read(&document), expected.ok);
        QCOMPARE(reader.result(), expected.code);
        QCOMPARE(document.toHtml(), html);
    }
}

void tst_RtfReader::fileFromOtherPrograms_data()
{
    QTest::addColumn<QString>("path");
    const QDir data(QStringLiteral(FOLIANTER_TEST_DATA "/reader"));
    // Sorted by name, so the rows come in the same order on each machine. A new fixture joins in
    // by being put in the folder, with its .txt file beside it.
    const QStringList files = data.entryList({"*.rtf"}, QDir::Files, QDir::Name);
    for (const QString &file : files)
        QTest::newRow(qPrintable(file)) << data.filePath(file);
}

// Fixture text compared line by line; numbering and heading indents are
// drawn differently by each program, so whitespace at line ends is not text.
QStringList fixtureLines(QString text)
{
    // A byte order mark at the start of the stored text is no part of it.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A break inside a paragraph and the end of one count alike here, as a text file has one kind
    // of line end for both.
    text.replace(QChar(QChar::LineSeparator), QLatin1Char('\n'));
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    // Soft hyphens are invisible places to break a word, so they are left out on both sides.
    text.remove(QChar(0x00ad));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        // Blanks and tabs alone are taken off, at both ends of the line. No-break spaces stay and
        // must match.
        while (!line.isEmpty() && (line.at(0) == ' ' || line.at(0) == '\t'))
            line.remove(0, 1);
        while (!line.isEmpty() && (line.endsWith(' ') || line.endsWith('\t')))
            line.chop(1);
    }
    // Empty lines at the end depend on whether the last paragraph end is written out. Those in the
    // middle stay and are compared.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

void tst_RtfReader::fileFromOtherPrograms()
{
    // Each fixture comes with the text LibreOffice extracts from it.
    QFETCH(QString, path);
    // Takes off the four characters of .rtf and puts .txt in their place, so both files must share
    // the rest of the name.
    QFile expected(path.left(path.size() - 4) + ".txt");
    QVERIFY(expected.open(QIODevice::ReadOnly));

    QFile file(path);
    QTextDocument document;
    RTFDocumentReader reader(&file);
    QVERIFY(reader.read(&document));
    // Both sides go through fixtureLines(), so they are evened out alike. The raw text is used
    // because toPlainText() would turn no-break spaces into blanks.
    QCOMPARE(fixtureLines(document.toRawText()), fixtureLines(QString::fromUtf8(expected.readAll())));
}

// Supplies main(). The .moc file comes last, as it needs the class above to be complete.
QTEST_MAIN(tst_RtfReader)
#include "tst_rtfreader.moc"
