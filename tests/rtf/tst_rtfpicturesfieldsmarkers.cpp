/*
 * Feeds RTF strings and stored fixture files to RTFDocumentReader and checks the pictures, links
 * and note formats that end up in the QTextDocument. The usual path runs through the two read()
 * helpers, which walk the blocks and fragments once and copy text, formats and decoded images into
 * a plain Read value. Tests that set a limit on the reader, look at tables or questions of
 * paragraph format keep the document and reader themselves. The expected text shows a picture as
 * U+FFFC, so its place is checked along with its number.
 */
#include "foltextformat.h"
#include "rtfdocumentreader.h"

#include <QBuffer>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextTable>

// Pictures, hyperlink fields, annotation and footnote markers in RTF read
// into a document.
class tst_RTFPicturesFieldsMarkers : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests. A slot ending in _data is no test: it fills the
    // rows for the slot of the same name without the ending, so both names must be changed
    // together.
    void pictures_data();
    void pictures();
    void pictureFileBesideTheRtf_data();
    void pictureFileBesideTheRtf();
    void pictureFileKeepsItsPlace();
    void picturesFromOtherPrograms_data();
    void picturesFromOtherPrograms();
    void hugePicturesAreRefused();
    void picturesOfADocumentAreCapped();
    void links_data();
    void links();
    void markers_data();
    void markers();
    void notesFromOtherPrograms_data();
    void notesFromOtherPrograms();
};

namespace {

// Encodes the image as a file of the given format and writes the bytes as hex digits, with a line
// feed after every lineLength digits. With 150 digits and a length of 64 the lines hold 64, 64 and
// 22 digits. The reader must therefore skip line ends inside picture data.
QByteArray hexOf(const QImage &image, const char *format, int lineLength)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer writes straight into bytes, so the encoded file can be taken from there without
    // closing the buffer first.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    QByteArray hex = bytes.toHex();
    QByteArray lines;
    // mid() returns what is left when fewer digits remain, so the short last line needs no case of
    // its own.
    for (int i = 0; i < hex.size(); i += lineLength)
        lines += hex.mid(i, lineLength) + "\n";
    return lines;
}

// Width and height differ, so a swapped pair would fail the size check in pictures(). At four
// bytes a pixel the image takes 96 bytes, the unit in which picturesOfADocumentAreCapped() sets
// its limit.
QImage testImage()
{
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    return image;
}

// A run-length coded BMP of 64 bytes that claims the given size: its data
// ends at once, so it would decode to a picture of that size.
QByteArray runLengthBmp(int width, int height)
{
    QByteArray bmp;
    QDataStream out(&bmp, QIODevice::WriteOnly);
    // BMP fields are little-endian, while QDataStream writes big-endian unless told otherwise.
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    // The file size, a reserved field and the offset of the picture data: 14 bytes of file header,
    // 40 of picture header and 8 of palette put the data at byte 62. The two bytes of data then
    // make the 64 that the size field claims and that the expected warning names.
    out << quint32(64) << quint32(0) << quint32(14 + 40 + 8);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(8) << quint32(1) // RLE8
        << quint32(2) << qint32(2835) << qint32(2835) << quint32(2) << quint32(0);
    // Two palette entries of four bytes each, matching the colour count of 2 in the header and the
    // 8 in the data offset above.
    out << quint32(0xffffff) << quint32(0);
    out << quint8(0) << quint8(1); // end of the picture
    return bmp;
}

// What a test needs of a finished read, copied out because the document dies when read() returns.
// Entry i of formats belongs to entry i of runs; pictures go into images and leave no entry in
// those two lists.
struct Read
{
    bool ok = false;
    QString text;
    // In document order. A picture whose resource is not found comes as a null image, which the
    // size check in pictures() catches.
    QList<QImage> images;
    QList<QTextCharFormat> formats; // of each run, in order
    QList<QString> runs;
    // The alignment of the first paragraph alone, as a number that QCOMPARE can print.
    int alignment = 0;
};

// Reads with a reader in its default settings and gathers the results in one pass. Neighbouring
// text of the same format comes as one run, however many groups it had in the RTF. The device may
// be closed: the reader opens it, as the tests with a QFile rely on.
Read read(QIODevice *device)
{
    QTextDocument document;
    RTFDocumentReader reader(device);
    Read result;
    result.ok = reader.read(&document);
    result.text = document.toPlainText();
    result.alignment = int(document.begin().blockFormat().alignment());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Qt holds a picture as a replacement character whose image format carries a name.
            // That name is the key of the decoded image among the document's resources. The
            // fragment is then skipped, or U+FFFC would count as a run of text.
            if (format.isImageFormat()) {
                result.images << document
                                     .resource(QTextDocument::ImageResource,
                                               QUrl(format.toImageFormat().name()))
                                     .value<QImage>();
                continue;
            }
            result.formats << format;
            result.runs << it.fragment().text();
        }
    }
    return result;
}

// The array is taken by value because QBuffer needs one it can modify and keeps its address; the
// parameter lives until the inner read() is done.
Read read(QByteArray rtf)
{
    QBuffer buffer(&rtf);
    return read(&buffer);
}

} // namespace

void tst_RTFPicturesFieldsMarkers::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // The number of pictures expected to survive; with 0 the text must close up as if nothing had
    // stood there.
    QTest::addColumn<int>("images");
    QTest::addColumn<QString>("text");

    // Each format is encoded once and broken at a different width, so a reader cannot count on one
    // length of line.
    const QByteArray png = hexOf(testImage(), "PNG", 128);
    const QByteArray jpeg = hexOf(testImage(), "JPG", 64);
    const QByteArray bmp = hexOf(testImage(), "BMP", 80);

    // The control word speaks of a metafile while the data is a PNG, so the kind has to be found
    // from the bytes themselves.
    QTest::newRow("PNG after wmetafile, in lines")
        << "{\\rtf1 a{\\*\\shppict{\\pict\\picw6\\pich4\\wmetafile8\n" + png + "}}b}" << 1 << "a\uFFFCb";
    QTest::newRow("JPEG is recognised too") << "{\\rtf1 {\\pict\\wmetafile\n" + jpeg + "}}" << 1 << "\uFFFC";
    QTest::newRow("BMP is recognised too") << "{\\rtf1 {\\pict\\wmetafile\n" + bmp + "}}" << 1 << "\uFFFC";
    QTest::newRow("uppercase hex") << "{\\rtf1 {\\pict\\wmetafile\n" + png.toUpper() + "}}" << 1 << "\uFFFC";
    QTest::newRow("pngblip in an ignorable group")
        << "{\\rtf1 a{\\*\\shppict{\\pict\\pngblip\n" + png + "}}b}" << 1 << "a\uFFFCb";
    QTest::newRow("pngblip outside an ignorable group")
        << "{\\rtf1 a{\\pict\\pngblip\n" + png + "}b}" << 1 << "a\uFFFCb";
    QTest::newRow("jpegblip") << "{\\rtf1 a{\\pict\\jpegblip\n" + jpeg + "}b}" << 1 << "a\uFFFCb";
    // The inner groups hold words and a run of hex digits that look like picture data. They must
    // be skipped as groups, and the data that follows them still be read.
    QTest::newRow("groups inside the picture before its data")
        << "{\\rtf1 a{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn wzName}{\\sv x}}}\\pngblip\\bliptag-5"
           "{\\*\\blipuid 9fc7a1b2c3d4e5f60718293a4b5c6d7e}\n" +
               png + "}}b}"
        << 1 << "a\uFFFCb";
    // The raw PNG file, for the form in which the data follows \bin instead of being spelled in
    // hex.
    QByteArray binary;
    {
        QBuffer buffer(&binary);
        buffer.open(QIODevice::WriteOnly);
        testImage().save(&buffer, "PNG");
    }
    // The count after \bin must be exact. The blank after it ends the control word and is not
    // counted; braces and backslashes among the counted bytes have no meaning.
    QTest::newRow("binary data") << "{\\rtf1 a{\\pict\\pngblip\\bin" + QByteArray::number(binary.size()) +
                                        " " + binary + "}b}"
                                 << 1 << "a\uFFFCb";
    QTest::newRow("an EMF picture is left out")
        << QByteArray("{\\rtf1 a{\\*\\shppict{\\pict\\emfblip\n0100000064000000ffff}}b}") << 0 << "ab";
    QTest::newRow("a real metafile is left out")
        << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\n010009000003220200001000560100000000}b}") << 0 << "ab";
    // The four bytes that \bin4 covers are \}{x, and the brace after them closes the picture.
    // Parsed as RTF they would upset the count of groups and leave an x in the text.
    QTest::newRow("a macpict picture is left out")
        << QByteArray("{\\rtf1 a{\\pict\\macpict\\bin4 \\}{x}b}") << 0 << "ab";
    // Sixteen good hex digits give eight bytes that are no picture of any known kind, so the
    // failure lies in decoding and not in the hex.
    QTest::newRow("data that is no picture")
        << QByteArray("{\\rtf1 a{\\pict\\wmetafile 0123456789abcdef}b}") << 0 << "ab";
    // Twenty good bytes are followed by xyz. Neither these letters nor the digits after them may
    // turn up in the text.
    QTest::newRow("broken hex data ends the picture")
        << "{\\rtf1 a{\\pict\\wmetafile\n" + png.left(40) + "xyz" + png.mid(40) + "}b}" << 0 << "ab";
    // The position word of the frame becomes the paragraph's alignment. The words "centred" and
    // "right-aligned" in the names of these rows are what pictures() goes by.
    QTest::newRow("picture alone in a centred paragraph")
        << "{\\rtf1 \\absw120\\posxc{\\*\\shppict{\\pict\\wmetafile\n" + png + "}}}" << 1 << "\uFFFC";
    QTest::newRow("picture alone in a right-aligned paragraph")
        << "{\\rtf1 \\posxr{\\*\\shppict{\\pict\\wmetafile\n" + png + "}}}" << 1 << "\uFFFC";
    // The next picture starts right after the broken one, so anything left over from the first
    // would spoil its data.
    QTest::newRow("a broken picture does not spoil the next")
        << "{\\rtf1 a{\\pict\\wmetafile\n" + png.left(40) + "xyz}{\\pict\\wmetafile\n" + png + "}b}" << 1
        << "a\uFFFCb";
    // The same picture stands there twice, the second time for programs that do not know \shppict.
    // Reading both would give two pictures.
    QTest::newRow("nonshppict copy is skipped") << "{\\rtf1 {\\*\\shppict{\\pict\\wmetafile\n" + png +
                                                       "}}{\\nonshppict{\\pict\\wmetafile\n" + png + "}}}"
                                                << 1 << "\uFFFC";
}

void tst_RTFPicturesFieldsMarkers::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, images);
    QFETCH(QString, text);

    const Read result = read(rtf);
    QVERIFY(result.ok);
    QCOMPARE(result.text, text);
    QCOMPARE(result.images.size(), images);
    // A null image measures 0 x 0, so this also shows that the picture was decoded and stored
    // under the name its format carries.
    for (const QImage &image : result.images)
        QCOMPARE(image.size(), QSize(6, 4));
    // The alignment is checked for rows whose name mentions it. A renamed row would lose the check
    // without any failure.
    const QByteArray tag = QTest::currentDataTag();
    if (tag.contains("centred"))
        QCOMPARE(result.alignment, int(Qt::AlignCenter));
    else if (tag.contains("right-aligned"))
        QCOMPARE(result.alignment, int(Qt::AlignRight));
}

void tst_RTFPicturesFieldsMarkers::picturesFromOtherPrograms_data()
{
    QTest::addColumn<QString>("file");
    // One description for each picture, in document order, in the form that
    // picturesFromOtherPrograms() builds.
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QString>("text"); // null: not compared

    // Where each picture stands, its size in pixels, and the size it is
    // shown at when that is another.
    QTest::newRow("LibreOffice") << "libreoffice-pictures.rtf"
                                 << QStringList{"text 8x6 shown 144x108", "cell 8x6 shown 36x27"}
                                 << QString();
    QTest::newRow("Word") << "word-pictures.rtf" << QStringList{"text 40x30 shown 45x33.75", "cell 8x6"}
                          << QString();
    // Pictures of a single pixel, inline and anchored to their paragraph or
    // a character: the anchored ones come as drawing shapes, the picture in
    // the shape's "pib" property and no stand-in.
    QTest::newRow("LibreOffice, pixels inline and anchored")
        << "libreoffice-anchored-pixels.rtf" << QStringList{"text 1x1", "text 1x1", "text 1x1"}
        << QString::fromUtf8("Inline \uFFFC pixel.\n\uFFFCParagraph  pixel.\nCharacter \uFFFC pixel.\n");
    // A shape's picture stands in for its stand-in, which comes in only when
    // the picture is of a kind that cannot be shown; no other property of the
    // shape (a fill picture) is read.
    QTest::newRow("Word, pixels as shapes")
        << "word-shape-pixels.rtf" << QStringList{"text 1x1", "text 1x1"}
        << QString::fromUtf8("Shape \uFFFC pixel.\nFallback \uFFFC pixel.\n");
}

// Pictures that other programs write in their own forms are read, at the
// size they are shown at, in their place; forms the program cannot show are
// left out without a trace.
void tst_RTFPicturesFieldsMarkers::picturesFromOtherPrograms()
{
    QFETCH(QString, file);
    QFETCH(QStringList, pictures);
    QFETCH(QString, text);

    // FOLIANTER_TEST_DATA must be a string literal, as it is joined to the folder name at compile
    // time. The file is left closed for the reader to open.
    QFile rtf(QStringLiteral(FOLIANTER_TEST_DATA "/pictures/") + file);
    QTextDocument document;
    RTFDocumentReader reader(&rtf);
    QVERIFY(reader.read(&document));
    QStringList found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QTextImageFormat picture = format.toImageFormat();
            const QImage image =
                document.resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>();
            // currentTable() is null outside a table, which tells "cell" from "text". A picture of
            // 8 x 6 pixels in a cell, shown at 36 x 27, becomes "cell 8x6 shown 36x27".
            QString description = QStringLiteral("%1 %2x%3")
                                      .arg(QTextCursor(block).currentTable() ? "cell" : "text")
                                      .arg(image.width())
                                      .arg(image.height());
            // The reader's size is described just where the format has one, so a width set without
            // need fails the row as well. arg() prints 144.0 as 144 and keeps the fraction of
            // 33.75.
            if (picture.hasProperty(QTextFormat::ImageWidth))
                description += QStringLiteral(" shown %1x%2").arg(picture.width()).arg(picture.height());
            found << description;
        }
    }
    QCOMPARE(found, pictures);
    // The metafile data in the rows of pictures_data() starts with these digits; finding them here
    // would mean that picture data had leaked into the text.
    QVERIFY(!document.toPlainText().contains(QLatin1String("0100")));
    // An empty text would still be compared; a null one, as QString() gives, skips the comparison.
    if (!text.isNull())
        QCOMPARE(document.toPlainText(), text);
}

// A picture's claimed size is checked before it is decoded: a few bytes that
// claim 16384 x 16384 pixels are not decoded, nor saved again at length.
void tst_RTFPicturesFieldsMarkers::hugePicturesAreRefused()
{
    QByteArray bmp = runLengthBmp(16384, 16384);
    QBuffer claim(&bmp);
    // Qt itself must find the claimed size in the header. Otherwise the pictures might be dropped
    // as plain rubbish and the size check would go untested.
    QCOMPARE(QImageReader(&claim, "BMP").size(), QSize(16384, 16384));
    const QByteArray bomb = bmp.toHex();
    QByteArray rtf = "{\\rtf1 before";
    for (int i = 0; i < 4; ++i) {
        // One call covers one message, and a message that does not come fails the test. Four
        // refused pictures thus need four calls, and the wording must match to the letter.
        QTest::ignoreMessage(QtWarningMsg, "picture dropped: 16384x16384 pixels from 64 bytes");
        rtf += "{\\pict\\wmetafile8\n" + bomb + "}";
    }
    // An ordinary picture after the refused ones must still be read, so refusing a picture does
    // not end the search for pictures or the read.
    rtf += " after{\\pict\\wmetafile8\n" + hexOf(testImage(), "PNG", 128) + "}}";
    const Read result = read(rtf);
    QVERIFY(result.ok);
    QCOMPARE(result.images.size(), 1);
    QCOMPARE(result.text, QString::fromUtf8("before after\uFFFC"));
}

// The limit counts decoded bytes over the whole document. At 96 bytes a picture two reach 192 and
// fit exactly; the third would make 288 and is dropped with a warning, while the read still
// succeeds.
void tst_RTFPicturesFieldsMarkers::picturesOfADocumentAreCapped()
{
    // Each test picture decodes to 6 x 4 x 4 bytes.
    const QByteArray picture = "{\\pict\\wmetafile8\n" + hexOf(testImage(), "PNG", 128) + "}";
    QByteArray rtf = "{\\rtf1 " + picture + picture + picture + "}";
    QBuffer buffer(&rtf);
    QTextDocument document;
    RTFDocumentReader reader(&buffer);
    reader.setPictureLimit(2 * 96);
    // The warning gives the limit in whole megabytes, and 192 bytes come out as 0.
    QTest::ignoreMessage(QtWarningMsg, "picture dropped: the pictures of the document take more than 0 MB");
    QVERIFY(reader.read(&document));
    // Pictures standing side by side are counted in the plain text, where each has a character of
    // its own.
    QCOMPARE(document.toPlainText(), QString(2, QChar(0xfffc)));
}

void tst_RTFPicturesFieldsMarkers::pictureFileBesideTheRtf_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<int>("images");
    QTest::addColumn<QByteArray>("tail"); // what follows the name

    // The blank in front of \width does not belong to the file name, though blanks inside a name
    // do, as the row for "my picture.png" shows.
    const QByteArray size = " \\width120 \\height80";

    QTest::newRow("file in the same folder") << QByteArray("picture.png") << 1 << size;
    QTest::newRow("file name with blanks") << QByteArray("my picture.png") << 1 << size;
    QTest::newRow("missing file") << QByteArray("nothing.png") << 0 << size;
    // The name comes from the file: it must not reach anywhere else.
    QTest::newRow("parent folder") << QByteArray("../outside.png") << 0 << size;
    QTest::newRow("sub-folder") << QByteArray("sub/picture.png") << 0 << size;
    // The real path is known when the temporary folder exists, so OUTSIDE stands for it until
    // pictureFileBesideTheRtf() puts it in.
    QTest::newRow("absolute path") << QByteArray("OUTSIDE") << 0 << size;
    QTest::newRow("name ended by its group") << QByteArray("picture.png") << 1 << QByteArray(" ");
    // Without the blank the name is whole up to the brace.
    QTest::newRow("name ended by its group without a blank") << QByteArray("picture.png") << 1 << QByteArray();
}

// Builds a folder doc with the RTF file, two pictures and a sub-folder, and one more picture above
// doc, then lets the RTF name one of them. A name that leads out of the RTF's own folder must give
// no picture.
void tst_RTFPicturesFieldsMarkers::pictureFileBesideTheRtf()
{
    QFETCH(QByteArray, name);
    QFETCH(int, images);
    QFETCH(QByteArray, tail);

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("doc/sub"));
    const QImage image = testImage();
    // The names that lead elsewhere belong to pictures that do exist. A count of 0 for them comes
    // from the refusal, and not from a file that is not there.
    QVERIFY(image.save(dir.filePath("doc/picture.png")));
    QVERIFY(image.save(dir.filePath("doc/my picture.png")));
    QVERIFY(image.save(dir.filePath("doc/sub/picture.png")));
    QVERIFY(image.save(dir.filePath("outside.png")));
    if (name == "OUTSIDE")
        name = dir.filePath("outside.png").toUtf8();

    // A real file is needed, not a buffer: its path is what tells the reader in which folder to
    // look.
    QFile file(dir.filePath("doc/text.rtf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1 before{{\\NeXTGraphic " + name + tail + "}}after}");
    // Closing brings the written bytes to the disk before the same object is handed over for
    // reading.
    file.close();

    const Read result = read(&file);
    QVERIFY(result.ok);
    QCOMPARE(result.images.size(), images);
    // The mark of the picture is taken out so that one comparison serves rows with and without a
    // picture. Any rest of the file name or of the size words would show up here.
    QCOMPARE(QString(result.text).remove(QChar::ObjectReplacementCharacter), QString("beforeafter"));
}

void tst_RTFPicturesFieldsMarkers::pictureFileKeepsItsPlace()
{
    QTemporaryDir dir;
    QVERIFY(testImage().save(dir.filePath("picture.png")));
    QFile file(dir.filePath("text.rtf"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Here the picture has no group of its own. The blank after \width120 ends that word and is no
    // text, so "after" must follow the picture directly.
    file.write("{\\rtf1 before\\NeXTGraphic picture.png \\width120 after}");
    file.close();

    const Read result = read(&file);
    QVERIFY(result.ok);
    QCOMPARE(result.text, QString("before\uFFFCafter"));
}

// An empty href says that the row must give plain text without a link; the name is then not looked
// at.
void tst_RTFPicturesFieldsMarkers::links_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("href");
    QTest::addColumn<QString>("name");

    // The doubled backslash in the RTF stands for a single one in the field instruction, where \l
    // introduces the name within the target.
    QTest::newRow("internal link as written")
        << QByteArray(
               "{\\field{\\*\\fldinst HYPERLINK \"42\" \\\\l \"\"}{\\fldrslt \\cf2 \\f0\\fs24 chapter}}")
        << "chapter"
        << "42"
        << "";
    QTest::newRow("one-word anchor name")
        << QByteArray("{\\field{\\*\\fldinst HYPERLINK \"http://a.b/\" \\\\l \"top\"}"
                      "{\\fldrslt site}}")
        << "site"
        << "http://a.b/"
        << "top";
    QTest::newRow("blanks in target and name")
        << QByteArray(
               "{\\field{\\*\\fldinst HYPERLINK \"file:///my notes.txt\" \\\\l \"part one\"}{\\fldrslt x}}")
        << "x"
        << "file:///my notes.txt"
        << "part one";
    QTest::newRow("three-word name, as older files have it")
        << QByteArray("{\\field{\\*\\fldinst HYPERLINK \"u\" \\\\l \"a b c\"}{\\fldrslt x}}") << "x"
        << "u"
        << "a b c";
    QTest::newRow("escaped quote, backslash, brace and accent")
        << QByteArray(
               "{\\field{\\*\\fldinst HYPERLINK \"http://x/\\{a\\}\\'5c\"b\\'5c\\'5cc \\'e9\\u8594\\'3f\" "
               "\\\\l \"n\\'5c\"\\}\"}{\\fldrslt x}}")
        << "x" << QString::fromUtf8("http://x/{a}\"b\\c é→") << "n\"}";
    QTest::newRow("target without quotes")
        << QByteArray("{\\field{\\*\\fldinst HYPERLINK http://a.b/}{\\fldrslt x}}") << "x"
        << "http://a.b/"
        << "";
    // The text behind \o is quoted just like a name behind \l, so the letter of the switch has to
    // be looked at.
    QTest::newRow("tooltip switch is not the name")
        << QByteArray("{\\field{\\*\\fldinst HYPERLINK \"u\" \\\\o \"a tip\"}{\\fldrslt x}}") << "x"
        << "u"
        << "";
    QTest::newRow("anchor without target is no link")
        << QByteArray("{\\field{\\*\\fldinst HYPERLINK \\\\l \"bookmark\"}{\\fldrslt x}}") << "x"
        << ""
        << "";
    QTest::newRow("other fields show their result")
        << QByteArray("{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}") << "7"
        << ""
        << "";
    QTest::newRow("text before the instruction is dropped")
        << QByteArray("{\\field junk{\\*\\fldinst HYPERLINK \"7\"}{\\fldrslt x}}") << "x"
        << "7"
        << "";
}

void tst_RTFPicturesFieldsMarkers::links()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, text);
    QFETCH(QString, href);
    QFETCH(QString, name);

    const Read result = read("{\\rtf1 a" + field + "b}");
    QVERIFY(result.ok);
    QCOMPARE(result.text, "a" + text + "b");
    // A link has a format of its own, which splits the line into "a", the link and "b". Without a
    // link the three parts share one format and join into a single run.
    QCOMPARE(result.runs.size(), href.isEmpty() ? 1 : 3);
    if (href.isEmpty())
        return;
    const QTextCharFormat link = result.formats.at(1);
    QCOMPARE(result.runs.at(1), text);
    QVERIFY(link.isAnchor());
    QCOMPARE(link.anchorHref(), href);
    // value(0) gives an empty string when the link has no name, which is what the rows without one
    // expect.
    QCOMPARE(link.anchorNames().value(0), name);
    // The link must end with its field and not run on into the text after it.
    QVERIFY(!result.formats.at(2).isAnchor());
}

void tst_RTFPicturesFieldsMarkers::markers_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("runs"); // each run's text; "A:" marks annotation and "F:" footnote text

    // In the RTF the marker reads \\color, then (red=__0.500 three times over, then )____; with
    // nothing in between. Put together in pieces it is the same string that the row "colour marker
    // is consumed whole" uses.
    QByteArray color = "\\\\color";
    for (int i = 0; i < 3; ++i)
        color += "(red="
                 "__"
                 "0.500";
    color += ")____"
             ";";

    // C++ and RTF both double a backslash: four in this source are two in the RTF and one in the
    // text.
    QTest::newRow("escaped backslash before ordinary text")
        << QByteArray("{\\rtf1 C:\\\\Windows\\\\System32}") << QStringList{"C:\\Windows\\System32"};
    QTest::newRow("text= drops the text before it")
        << QByteArray("{\\rtf1 before\\\\text=after}") << QStringList{"after"};
    QTest::newRow("annotation between markers")
        << QByteArray("{\\rtf1 {plain }\\\\Foli_an-123{note}\\\\end_Foli_an_end_{ more}}")
        << QStringList{"plain ", "A:note", " more"};
    QTest::newRow("footnote between markers")
        << QByteArray("{\\rtf1 {plain }\\\\Foli_fn_{ref}\\\\end_Foli_fn__{ more}}")
        << QStringList{"plain ", "F:ref", " more"};
    // In the two rows above, the note's words stand in braces and are kept. Here they stand bare
    // between the markers and are thrown away with them.
    QTest::newRow("text pending at the end marker is dropped")
        << QByteArray("{\\rtf1 {a}\\\\Foli_an-123dropped\\\\end_Foli_an_end_b}") << QStringList{"a", "b"};
    // The code taken is zz; the y behind it is text again. The warning this gives is announced in
    // markers().
    QTest::newRow("unknown code is consumed") << QByteArray("{\\rtf1 x\\\\Foli_zzy}") << QStringList{"xy"};
    // The beginning is the same as that of the colour marker, but an escaped brace follows, so the
    // reader has to look further than the word before it consumes anything.
    QTest::newRow("colour command of another program stays text")
        << QByteArray("{\\rtf1 {\\\\color\\{red\\} and \\\\color\\{blue\\}, typeset in a long enough line}}")
        << QStringList{"\\color{red} and \\color{blue}, typeset in a long enough line"};
    QTest::newRow("colour marker is consumed whole") << "{\\rtf1 x" + color + "y}" << QStringList{"xy"};
    // Fewer than five bytes after the backslash: it stays a backslash, and
    // the read ends instead of reading the same bytes for ever.
    QTest::newRow("backslash before the last brace")
        << QByteArray("{\\rtf1 end\\\\}") << QStringList{"end\\"};
    QTest::newRow("backslash before the last braces")
        << QByteArray("{\\rtf1 {end\\\\}}}") << QStringList{"end\\"};
    QTest::newRow("short marker-like tail")
        << QByteArray("{\\rtf1 {Fol\\\\Foli}}") << QStringList{"Fol\\Foli"};
}

void tst_RTFPicturesFieldsMarkers::markers()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, runs);

    // The warning is announced for this row alone, since a message that is announced and does not
    // come fails the test.
    if (QByteArray(QTest::currentDataTag()) == "unknown code is consumed")
        QTest::ignoreMessage(QtWarningMsg, "unknown command : zz");
    const Read result = read(rtf);

    QStringList actual;
    for (int i = 0; i < result.runs.size(); ++i) {
        const QTextCharFormat &format = result.formats.at(i);
        // Colour markers must go without leaving a colour behind, and no other row sets one.
        QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
        const QString prefix = format.boolProperty(AnnotationProperty) ? "A:"
                               : format.boolProperty(FootnoteProperty) ? "F:"
                                                                       : "";
        actual << prefix + result.runs.at(i);
    }
    QCOMPARE(actual, runs);
}

void tst_RTFPicturesFieldsMarkers::notesFromOtherPrograms_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("paragraphs");

    // A note shows as [fn: ...] or [an: ...]; its paragraphs become lines.
    const QString storm = QString::fromUtf8(
        "The storm came[fn: First note, bold and italic.\u2028Its second paragraph.] at night.");
    QTest::newRow("LibreOffice") << "libreoffice-footnotes-comments-endnotes.rtf"
                                 << QStringList{storm, "She said[an: Check this quote.] nothing more.",
                                                "A custom mark*[fn: *\tStarred note.] here.",
                                                "An endnote[fn: End note text.] too.", ""};
    QTest::newRow("Word") << "word-footnotes-comments.rtf"
                          << QStringList{storm, "She said this[an: Check this quote.] and more.",
                                         "A custom mark*[fn: * Starred note.] here.", ""};
}

// Footnotes and comments that other programs write stay notes with all their
// text, however those programs format the inside of a note.
void tst_RTFPicturesFieldsMarkers::notesFromOtherPrograms()
{
    QFETCH(QString, file);
    QFETCH(QStringList, paragraphs);

    // The file is handed over closed; the reader opens it. The macro and the folder name are
    // joined at compile time.
    QFile rtf(QStringLiteral(FOLIANTER_TEST_DATA "/notes/") + file);
    QTextDocument document;
    RTFDocumentReader reader(&rtf);
    QVERIFY(reader.read(&document));

    QStringList actual;
    // Rebuilds each paragraph as text with its notes in brackets. open holds the kind of note
    // being written and starts empty in each paragraph.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString text;
        QString open;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            const QString kind = format.boolProperty(FootnoteProperty)     ? "fn"
                                 : format.boolProperty(AnnotationProperty) ? "an"
                                                                           : QString();
            // A bracket is written where the kind changes, not at each fragment. The plain, bold
            // and italic parts of one note therefore share one pair of brackets. Two notes of the
            // same kind with nothing between them would run together.
            if (kind != open) {
                if (!open.isEmpty())
                    text += "]";
                if (!kind.isEmpty())
                    text += "[" + kind + ": ";
                open = kind;
            }
            text += it.fragment().text();
            // Formatting inside a note is kept; the note's paragraph
            // formats are not the text's.
            if (it.fragment().text() == "bold")
                QCOMPARE(format.fontWeight(), int(QFont::Bold));
            if (it.fragment().text() == "italic")
                QVERIFY(format.fontItalic());
        }
        // A note that reaches the end of its paragraph meets no further change of kind, so it is
        // closed here.
        if (!open.isEmpty())
            text += "]";
        actual << text;
    }
    QCOMPARE(actual, paragraphs);
    // The notes in these files have formats of their own. The first paragraph must keep its
    // alignment and indent, and the words after the note must be back at 12 points.
    if (file.startsWith("word")) {
        QCOMPARE(document.begin().blockFormat().alignment(), Qt::AlignJustify);
        QCOMPARE(document.begin().blockFormat().doubleProperty(LeftIndentProperty), 0.0);
        QCOMPARE(document.find("at night").charFormat().fontPointSize(), 12.0);
    }
}

// Supplies main() for the test. The generated .moc file has to be included after the class,
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_RTFPicturesFieldsMarkers)
#include "tst_rtfpicturesfieldsmarkers.moc"
