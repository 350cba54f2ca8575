// The binary property list reader: every kind of object it converts, checked
// against files written by Python's own writer and against objects laid out
// byte by byte; and files from outside that must give null (or a partial tree),
// never a crash, a hang or a flood of memory.
#include "binaryplistfuzzing.h"
#include "binaryplistreader.h"
#include "folwebarchivedata.h"
#include "plistbytes.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Short names for the static helpers of PlistNode. The tests take a null result of the first two
// as "not a container of that kind".
const auto asDictionary = PlistNode::asDictionary;
const auto asArray = PlistNode::asArray;
const auto valueOf = PlistNode::valueOf;

// A file that cannot be opened gives empty bytes, which the reader refuses, so a missing fixture
// shows up as a null root in the calling test.
QByteArray fixture(const QString &name)
{
    QFile file(QStringLiteral(FOLIANTER_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A list whose only object is the one given.
QByteArray single(const QByteArray &object)
{
    // The defaults fit: the top object is 0, and the object starts at offset 8, right behind the
    // header, so a one-byte offset does however long the object is.
    PlistBytes plist;
    plist.add(object);
    return plist.bytes();
}

} // namespace

// Each slot builds its own input, and no state passes between them. A slot ending in _data fills
// the table whose rows the slot of the same name fetches one at a time.
class tst_BinaryPlistReader : public QObject
{
    Q_OBJECT
private slots:
    void readsWhatAnotherWriterWrote();
    void objects_data();
    void objects();
    void containers();
    void dictionaryKeys();
    void referencesOutsideTheTable();
    void refusedFiles_data();
    void refusedFiles();
    void expandingFilesAreRefused_data();
    void expandingFilesAreRefused();
    void files();
    void webArchiveFromDictionary();
    void damagedFilesNeverCrash();
};

void tst_BinaryPlistReader::readsWhatAnotherWriterWrote()
{
    // The root owns the tree, and the pointers taken below look into it, so it has to stay alive
    // to the end of the test.
    const std::unique_ptr<PlistNode> root = readBinaryPlistData(fixture(QStringLiteral("types.plist")));
    const PlistDictionary *types = asDictionary(root.get());
    QVERIFY(types);
    QCOMPARE(types->count(), 16);

    QCOMPARE(types->value("false"), QVariant(false));
    QCOMPARE(types->value("true"), QVariant(true));
    QCOMPARE(types->value("byte"), QVariant(200));
    QCOMPARE(types->value("short"), QVariant(60000));
    QCOMPARE(types->value("int"), QVariant(2000000000));
    QCOMPARE(types->value("negative"), QVariant(qint64(-5)));
    QCOMPARE(types->value("long"), QVariant(qint64(1) << 40));
    QCOMPARE(types->value("double"), QVariant(1.5));
    // The length is given because the first byte is zero: taken as a C string, the expected value
    // would be empty.
    QCOMPARE(types->byteArrayValue("data"), QByteArray("\x00\x01\xfe\xff", 4));
    QCOMPARE(types->stringValue("ascii"), QStringLiteral("plain"));
    QCOMPARE(types->stringValue("unicode"), QString::fromUtf8("grüße – 日本"));
    // 2000 does not fit the four bits a marker has for its count, so this also covers a count that
    // follows as an integer of its own.
    QCOMPARE(types->stringValue("long ascii"), QString(2000, QLatin1Char('x')));
    // Dates and UIDs are not converted, but have their place.
    QVERIFY(types->node("date"));
    QVERIFY(!types->value("date").isValid());
    QVERIFY(!types->value("uid").isValid());

    const PlistArray *array = asArray(types->node("array"));
    QVERIFY(array);
    QCOMPARE(array->count(), 3);
    QCOMPARE(valueOf(array->at(0)), QVariant(1));
    QCOMPARE(valueOf(array->at(1)), QVariant(QStringLiteral("two")));
    QVERIFY(asArray(array->at(2)));
    // Index 3 is one past the end of the three elements and has to give null.
    QVERIFY(!array->at(3));

    const PlistDictionary *nested = asDictionary(types->node("nested"));
    QVERIFY(nested);
    QCOMPARE(asDictionary(nested->node("inner"))->stringValue("deep"), QStringLiteral("value"));
    // A container is no value, and a missing key no node.
    QVERIFY(!types->value("nested").isValid());
    QVERIFY(types->stringValue("nested").isEmpty());
    QVERIFY(!types->node("no such key"));
}

void tst_BinaryPlistReader::objects_data()
{
    QTest::addColumn<QByteArray>("object");
    QTest::addColumn<QVariant>("value");

    using P = PlistBytes;
    QTest::newRow("false") << P::raw({0x08}) << QVariant(false);
    QTest::newRow("true") << P::raw({0x09}) << QVariant(true);
    QTest::newRow("null is invalid") << P::raw({0x00}) << QVariant();
    QTest::newRow("fill is invalid") << P::raw({0x0F}) << QVariant();
    QTest::newRow("undefined 0x0n") << P::raw({0x05}) << QVariant();
    // The low nibble is the power of two of the width: 0x10 has one byte, 0x11 two, 0x12 four and
    // 0x13 eight. The rows pin the sign too: two bytes of 0xFF read as 65535, but four of them as
    // -1.
    QTest::newRow("one byte") << P::raw({0x10, 0xFF}) << QVariant(255);
    QTest::newRow("two bytes unsigned") << P::raw({0x11, 0xFF, 0xFF}) << QVariant(65535);
    QTest::newRow("four bytes signed") << P::raw({0x12, 0xFF, 0xFF, 0xFF, 0xFF}) << QVariant(-1);
    // The only set byte has five bytes after it, so it counts 2^(5*8) = 2^40.
    QTest::newRow("eight bytes") << P::raw({0x13, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00})
                                 << QVariant(qint64(1) << 40);
    QTest::newRow("sixteen bytes is invalid") << (P::raw({0x14}) + QByteArray(16, '\1')) << QVariant();
    // 1.5 is exact in both widths, so no rounding enters. The expected types differ, double here
    // and float in the next row, and objects() compares the type as well.
    QTest::newRow("double 1.5") << P::raw({0x23, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0}) << QVariant(1.5);
    QTest::newRow("float 1.5") << P::raw({0x22, 0x3F, 0xC0, 0, 0}) << QVariant(1.5f);
    QTest::newRow("two-byte real is invalid") << P::raw({0x21, 0x3F, 0xC0}) << QVariant();
    QTest::newRow("date is invalid") << P::raw({0x33, 0x41, 0xC2, 0, 0, 0, 0, 0, 0}) << QVariant();
    QTest::newRow("uid is invalid") << P::raw({0x80, 0x07}) << QVariant();
    QTest::newRow("undefined 0x7n") << P::raw({0x70}) << QVariant();
    QTest::newRow("undefined 0xFn") << P::raw({0xF3}) << QVariant();
    // The count is in UTF-16 units, not bytes: 0x61 is followed by two bytes, and 0x62 in the next
    // row by four, 65E5 and 672C.
    QTest::newRow("utf-16 A") << P::raw({0x61, 0x00, 0x41}) << QVariant(QStringLiteral("A"));
    QTest::newRow("utf-16 beyond latin-1")
        << P::raw({0x62, 0x65, 0xE5, 0x67, 0x2C}) << QVariant(QString::fromUtf8("日本"));
    QTest::newRow("ascii as latin-1") << P::raw({0x52, 0x43, 0xE9}) << QVariant(QString::fromUtf8("Cé"));
    // The nibble F says that the count follows: 0x10 announces one byte, and 0x14 is 20, the
    // number of letters behind it.
    QTest::newRow("count in a following integer")
        << (P::raw({0x5F, 0x10, 0x14}) + QByteArray(20, 'z')) << QVariant(QString(20, QLatin1Char('z')));
    QTest::newRow("count of eight bytes")
        << (P::raw({0x4F, 0x13, 0, 0, 0, 0, 0, 0, 0, 0x03}) + "abc") << QVariant(QByteArray("abc"));
    // Empty data is still a valid value of the byte array type, unlike the invalid rows around it.
    QTest::newRow("empty data") << P::raw({0x40}) << QVariant(QByteArray(""));
    // The eight bytes are signed, so the count reads as -1.
    QTest::newRow("negative count is invalid")
        << (P::raw({0x4F, 0x13, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) + "abc") << QVariant();
    QTest::newRow("count above the limit is invalid")
        << (P::raw({0x5F, 0x12, 0x7F, 0xFF, 0xFF, 0xFF}) + "abc") << QVariant();
    // 0x4000 claims 16384 characters, while five letters, the one-byte offset table and the
    // 32-byte trailer are all that follows.
    QTest::newRow("string past the end is invalid")
        << (P::raw({0x5F, 0x11, 0x40, 0x00}) + "short") << QVariant();
}

void tst_BinaryPlistReader::objects()
{
    QFETCH(QByteArray, object);
    QFETCH(QVariant, value);

    const std::unique_ptr<PlistNode> root = readBinaryPlistData(single(object));
    // An object that cannot be converted does not make the file unreadable: the root is still
    // there, as a value node holding an invalid QVariant. A null root is for the files in
    // refusedFiles().
    QVERIFY(root);
    QCOMPARE(root->kind(), int(PlistNode::Value));
    const QVariant read = valueOf(root.get());
    // QVariant's == compares numbers across types, so an int would pass for a qint64 of the same
    // amount. Comparing the types first catches that.
    QCOMPARE(read.userType(), value.userType());
    QCOMPARE(read, value);
}

void tst_BinaryPlistReader::containers()
{
    PlistBytes plist;
    const int a = plist.add(PlistBytes::ascii("a"));
    const int b = plist.add(PlistBytes::ascii("b"));
    const int c = plist.add(PlistBytes::ascii("c"));
    // The array refers forward to the two sets added next. With three strings in the list it
    // becomes object 3, and size() + 1 and size() + 2 are evaluated before it is added, giving 4
    // and 5. Nothing may be added in between.
    plist.topObject = plist.add(plist.array({plist.objects.size() + 1, plist.objects.size() + 2}));
    plist.add(plist.set({a, b, c}));
    plist.add(plist.set({c, a, c, a}));

    std::unique_ptr<PlistNode> root = readBinaryPlistData(plist.bytes());
    const PlistArray *top = asArray(root.get());
    QVERIFY(top);
    QCOMPARE(top->count(), 2);

    // A set reads as an array, in the order first given, each member once.
    const PlistArray *three = asArray(top->at(0));
    QVERIFY(three);
    QCOMPARE(three->count(), 3);
    QCOMPARE(valueOf(three->at(0)), QVariant(QStringLiteral("a")));
    QCOMPARE(valueOf(three->at(2)), QVariant(QStringLiteral("c")));
    // The references c, a, c, a leave c and a, so the count is 2 and c comes first.
    const PlistArray *collapsed = asArray(top->at(1));
    QCOMPARE(collapsed->count(), 2);
    QCOMPARE(valueOf(collapsed->at(0)), QVariant(QStringLiteral("c")));

    // Two-byte and signed four-byte references.
    for (int width : {2, 4}) {
        PlistBytes wide;
        wide.referenceSize = width;
        wide.offsetSize = 2;
        wide.add(PlistBytes::ascii("x"));
        // Both elements refer to object 0 and both count: unlike a set, an array keeps its
        // repeats.
        wide.topObject = wide.add(wide.array({0, 0}));
        root = readBinaryPlistData(wide.bytes());
        QVERIFY2(asArray(root.get()) && asArray(root.get())->count() == 2,
                 qPrintable(QString::number(width)));
    }
}

void tst_BinaryPlistReader::dictionaryKeys()
{
    PlistBytes plist;
    const int one = plist.add(PlistBytes::integer(1));
    const int two = plist.add(PlistBytes::integer(2));
    const int first = plist.add(PlistBytes::ascii("first"));
    const int second = plist.add(PlistBytes::ascii("second"));
    const int again = plist.add(PlistBytes::ascii("again"));
    const int textTwo = plist.add(PlistBytes::ascii("2"));
    const int list = plist.add(plist.array({}));
    // Number keys read as their decimal text; a key given twice keeps its
    // later value; a number key and a text key of the same text: the later key
    // object wins; a container as key gives the empty key.
    plist.topObject =
        plist.add(plist.dictionary({two, one, one, textTwo, list}, {first, second, again, first, first}));

    const std::unique_ptr<PlistNode> root = readBinaryPlistData(plist.bytes());
    const PlistDictionary *dictionary = asDictionary(root.get());
    QVERIFY(dictionary);
    // The keys come out ordered by their text, not as the file gives them: "2" was written first
    // and stands last here.
    QCOMPARE(dictionary->keys(), QStringList({QString(), "1", "2"}));
    QCOMPARE(dictionary->stringValue("1"), QStringLiteral("again"));
    QCOMPARE(dictionary->stringValue("2"), QStringLiteral("first"));
    QCOMPARE(dictionary->stringValue(QString()), QStringLiteral("first"));
}

void tst_BinaryPlistReader::referencesOutsideTheTable()
{
    PlistBytes plist;
    const int key = plist.add(PlistBytes::ascii("key"));
    const int value = plist.add(PlistBytes::ascii("value"));
    // Has to be set before the containers are laid out, since array() and dictionary() write their
    // references at the width in force when called. 999 needs two bytes; in one it would be cut to
    // 231.
    plist.referenceSize = 2;
    plist.add(plist.array({value, 999}));
    // One pair has a good key and a lost value, the other a lost key and a good value. The list
    // ends up with five objects, so references from 5 up lead nowhere.
    plist.add(plist.dictionary({key, 998}, {999, value}));
    plist.topObject = plist.add(plist.array({2, 3}));

    const std::unique_ptr<PlistNode> root = readBinaryPlistData(plist.bytes());
    const PlistArray *top = asArray(root.get());
    QVERIFY(top);
    // An element that refers nowhere is an invalid value in its place; a key
    // that refers nowhere is the empty key.
    const PlistArray *array = asArray(top->at(0));
    QCOMPARE(array->count(), 2);
    QCOMPARE(array->at(1)->kind(), int(PlistNode::Value));
    QVERIFY(!valueOf(array->at(1)).isValid());
    const PlistDictionary *dictionary = asDictionary(top->at(1));
    QCOMPARE(dictionary->keys(), QStringList({QString(), "key"}));
    QCOMPARE(dictionary->stringValue(QString()), QStringLiteral("value"));
    // The entry is kept with a node in it, and only its value is invalid, so a lost value can be
    // told from a missing key.
    QVERIFY(dictionary->node("key"));
    QVERIFY(!dictionary->value("key").isValid());
}

void tst_BinaryPlistReader::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // The sound list that the rows start from: "a" at offset 8, the array at 10, the offset table
    // at 12 and the trailer at 14, 46 bytes in all.
    const auto honest = [] {
        PlistBytes plist;
        plist.add(PlistBytes::ascii("a"));
        plist.topObject = plist.add(plist.array({0}));
        return plist;
    };
    // The change is made before bytes() lays the file out, so whatever the row does not touch is
    // worked out to fit, and the row differs from the sound list in that one respect.
    const auto with = [&](const std::function<void(PlistBytes &)> &change) {
        PlistBytes plist = honest();
        change(plist);
        return plist.bytes();
    };

    // The unchanged list has to be readable, or the rows built from it would be refused for some
    // other reason and prove nothing.
    QVERIFY(readBinaryPlistData(honest().bytes()));
    QByteArray bplist01 = honest().bytes();
    bplist01[7] = '1';
    // The last digit of the version may vary, while the row "version 1" below changes the digit
    // before it and is refused.
    QVERIFY(readBinaryPlistData(bplist01));

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("seven bytes") << QByteArray("bplist0");
    QTest::newRow("header alone") << QByteArray("bplist00");
    QTest::newRow("version 1") << with([](PlistBytes &p) { p.header = "bplist10"; });
    QTest::newRow("xml property list") << QByteArray("<?xml version=\"1.0\"?><plist><dict/></plist>");
    QTest::newRow("truncated in the trailer") << honest().bytes().chopped(5);
    QTest::newRow("no objects") << with([](PlistBytes &p) { p.objectCount = 0; });
    // The list has objects 0 and 1, so 2 is the first index outside it.
    QTest::newRow("top object equals count") << with([](PlistBytes &p) { p.topObject = 2; });
    QTest::newRow("top object huge") << with([](PlistBytes &p) { p.topObject = qint64(1) << 62; });
    QTest::newRow("offset size 3") << with([](PlistBytes &p) { p.offsetSize = 3; });
    QTest::newRow("offset size 0") << with([](PlistBytes &p) { p.offsetSize = 0; });
    QTest::newRow("reference size 8") << with([](PlistBytes &p) { p.referenceSize = 8; });
    QTest::newRow("table inside the header") << with([](PlistBytes &p) { p.tableOffset = 8; });
    QTest::newRow("table in the trailer") << with([](PlistBytes &p) { p.tableOffset = 1000; });
    // 2^31 is one more than a signed 32-bit integer holds.
    QTest::newRow("count beyond 2^31") << with([](PlistBytes &p) { p.objectCount = qint64(1) << 31; });
    QTest::newRow("count the file cannot hold") << with([](PlistBytes &p) { p.objectCount = 500000; });
    // -2 because PlistBytes takes -1 as the request for the honest offset. It is written as eight
    // bytes, seven of 0xFF and a last one of 0xFE.
    QTest::newRow("table offset negative") << with([](PlistBytes &p) { p.tableOffset = -2; });
    // The array is object 1 itself, so its second element leads back to it.
    QTest::newRow("array inside itself") << with([](PlistBytes &p) { p.objects[1] = p.array({0, 1}); });
    // The top dictionary's value is object 0, an array whose element is the dictionary again.
    QTest::newRow("circle of two") << with([](PlistBytes &p) {
        p.objects[0] = p.array({1});
        p.objects[1] = p.dictionary({0}, {0});
    });
    // Object i holds object i - 1, so the top one, 600, has 600 levels down to the leaf. Indexes
    // above 255 need two-byte references, and the file's 1800 bytes of arrays need two-byte
    // offsets.
    QTest::newRow("nested too deep") << [] {
        PlistBytes plist;
        plist.referenceSize = 2;
        plist.offsetSize = 2;
        plist.add(PlistBytes::ascii("leaf"));
        for (int i = 1; i <= 600; ++i)
            plist.add(plist.array({i - 1}));
        plist.topObject = 600;
        return plist.bytes();
    }();
    // The file has 4084 bytes, but its forty objects of 4000 bytes each would come to 160000.
    QTest::newRow("objects overlap to claim more than the file") << [] {
        // Every offset points at the same data object: each decodes anew.
        PlistBytes plist;
        plist.add(PlistBytes::data(QByteArray(4000, 'd')));
        plist.offsetSize = 1;
        plist.objectCount = 40;
        for (int i = 0; i < 40; ++i)
            plist.offsets.append(8);
        return plist.bytes();
    }();
}

void tst_BinaryPlistReader::refusedFiles()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!readBinaryPlistData(bytes));
}

void tst_BinaryPlistReader::expandingFilesAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // Each array refers to the next one twice: forty levels would expand to
    // 2^40 nodes.
    PlistBytes doubling;
    doubling.add(PlistBytes::ascii("leaf"));
    // The whole file is only 206 bytes long, so a limit on the size of the file alone would let it
    // through.
    for (int i = 1; i <= 40; ++i)
        doubling.add(doubling.array({i - 1, i - 1}));
    doubling.topObject = 40;
    QTest::newRow("shared arrays") << doubling.bytes();

    // One array claiming two million elements, all the same small string.
    PlistBytes wide;
    wide.add(PlistBytes::ascii("x"));
    // Each zero byte is a one-byte reference to object 0. The two million bytes are really there,
    // so the count is one the file can hold, and it is the number of nodes that has to stop it.
    wide.add(PlistBytes::marker(0xA, 2000000) + QByteArray(2000000, '\0'));
    wide.topObject = 1;
    QTest::newRow("two million elements") << wide.bytes();

    // A dictionary of two million entries whose keys all differ.
    PlistBytes keys;
    // The key references run from 10 to 2000009, more than two bytes can hold. All lie beyond the
    // two objects of the file, while the zero bytes after them make every value refer to object 0.
    keys.referenceSize = 4;
    keys.add(PlistBytes::ascii("x"));
    QByteArray refs;
    for (int i = 0; i < 2000000; ++i)
        refs += PlistBytes::bigEndian(quint64(i + 10), 4);
    keys.add(PlistBytes::marker(0xD, 2000000) + refs + QByteArray(4 * 2000000, '\0'));
    keys.topObject = 1;
    QTest::newRow("two million keys") << keys.bytes();
}

void tst_BinaryPlistReader::expandingFilesAreRefused()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!readBinaryPlistData(bytes));
}

void tst_BinaryPlistReader::files()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Neither a missing file nor a folder given in place of one can be read; both give null.
    QVERIFY(!readBinaryPlist(dir.filePath("missing.plist")));
    QVERIFY(!readBinaryPlist(dir.path()));

    const std::unique_ptr<PlistNode> page =
        readBinaryPlist(QStringLiteral(FOLIANTER_TEST_DATA "/page.webarchive"));
    QVERIFY(asDictionary(page.get()));

    // A file over the size limit is not read at all (sparse: it costs nothing).
    QFile huge(dir.filePath("huge.webarchive"));
    QVERIFY(huge.open(QIODevice::WriteOnly));
    QVERIFY(huge.write(fixture(QStringLiteral("page.webarchive"))) > 0);
    // One byte over the limit, the smallest size that has to be refused.
    QVERIFY(huge.resize(BinaryPlistLimits::MaximumFileSize + 1));
    // Closing writes out what is still buffered before the file is read again by name.
    huge.close();
    QVERIFY(!readBinaryPlist(huge.fileName()));
}

void tst_BinaryPlistReader::webArchiveFromDictionary()
{
    const std::unique_ptr<PlistNode> root = readBinaryPlistData(fixture(QStringLiteral("page.webarchive")));
    // Declared after the root, so the archive goes first and the dictionary it was built from
    // outlives it.
    FOLWebArchiveData archive(asDictionary(root.get()), nullptr);

    const QString base = QStringLiteral("https://example.org/articles/");
    QVERIFY(archive.hasMainResource());
    const FOLWebArchiveData::Resource main = archive.mainResource();
    QCOMPARE(main.url, QUrl(base + "page.html"));
    QCOMPARE(main.mimeType, QStringLiteral("text/html"));
    QVERIFY(main.data.contains("Archived Heading"));
    // The encoding name is in the file but not taken.
    QVERIFY(main.textEncoding.isEmpty());

    // The string among the subresources is skipped; order is kept; a missing
    // MIME type is empty.
    const QList<FOLWebArchiveData::Resource> resources = archive.resources();
    QCOMPARE(resources.size(), 3);
    QCOMPARE(resources.at(0).url, QUrl(base + "style.css"));
    QCOMPARE(resources.at(0).mimeType, QStringLiteral("text/css"));
    QCOMPARE(resources.at(1).url, QUrl(base + QString::fromUtf8("images/bild-ä.png")));
    // The P ends the hex escape, since it is no hex digit, so this is the byte 0x89 followed by
    // "PNG".
    QVERIFY(resources.at(1).data.startsWith("\x89PNG"));
    QCOMPARE(resources.at(2).url, QUrl(base + "untyped.bin"));
    QVERIFY(resources.at(2).mimeType.isEmpty());
    QCOMPARE(resources.at(2).data, QByteArray("no type"));

    QCOMPARE(archive.subframeArchives().size(), 1);
    const FOLWebArchiveData *frame = archive.subframeArchives().first();
    // A frame's archive leads back to the archive it was found in.
    QCOMPARE(frame->parent(), &archive);
    QCOMPARE(frame->mainResource().url, QUrl(base + "frame.html"));
    // The name looks like markup and has to come through unchanged.
    QCOMPARE(frame->mainResource().frameName, QStringLiteral("<!--framePath //<!--frame0-->-->"));

    // Keys of the wrong kind are left out; a frame that is no dictionary
    // still gives an (empty) archive.
    PlistBytes odd;
    const int mainKey = odd.add(PlistBytes::ascii("WebMainResource"));
    const int subKey = odd.add(PlistBytes::ascii("WebSubresources"));
    const int frameKey = odd.add(PlistBytes::ascii("WebSubframeArchives"));
    const int text = odd.add(PlistBytes::ascii("text"));
    const int frames = odd.add(odd.array({text}));
    // The main resource is a string where a dictionary belongs, the subresources a string where an
    // array belongs, and the frames a proper array whose one element is a string.
    odd.topObject = odd.add(odd.dictionary({mainKey, subKey, frameKey}, {text, text, frames}));
    const std::unique_ptr<PlistNode> oddRoot = readBinaryPlistData(odd.bytes());
    FOLWebArchiveData oddArchive(asDictionary(oddRoot.get()), nullptr);
    QVERIFY(!oddArchive.hasMainResource());
    QVERIFY(oddArchive.resources().isEmpty());
    // The number of frames follows the elements of the array, not how many of them are usable.
    QCOMPARE(oddArchive.subframeArchives().size(), 1);
    QVERIFY(!oddArchive.subframeArchives().first()->hasMainResource());
}

// Every cut of the two fixtures, and thousands of randomly damaged copies,
// through the entry a fuzzing target would use.
void tst_BinaryPlistReader::damagedFilesNeverCrash()
{
    // The fixed seed gives the same damage on every run, so a failure can be repeated.
    QRandomGenerator random(20240517);
    for (const QString &name : {QStringLiteral("page.webarchive"), QStringLiteral("types.plist")}) {
        const QByteArray original = fixture(name);
        QVERIFY(!original.isEmpty());
        // Runs from no bytes at all to one byte short of the whole file.
        for (int length = 0; length < original.size(); ++length)
            fuzzBinaryPlist(reinterpret_cast<const uint8_t *>(original.constData()), size_t(length));
        for (int round = 0; round < 3000; ++round) {
            // Each round starts from a fresh copy, so damage does not build up from one round to
            // the next.
            QByteArray damaged = original;
            // bounded(8) gives 0 to 7, so one to eight bytes are overwritten. The same place may
            // be hit twice, or be given the value it had.
            const int changes = 1 + random.bounded(8);
            for (int i = 0; i < changes; ++i)
                damaged[random.bounded(damaged.size())] = char(random.bounded(256));
            // No result is checked: the damaged bytes may be readable or not, and the test passes
            // by getting through all the rounds.
            fuzzBinaryPlist(reinterpret_cast<const uint8_t *>(damaged.constData()), size_t(damaged.size()));
        }
    }
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(tst_BinaryPlistReader)
#include "tst_binaryplistreader.moc"
