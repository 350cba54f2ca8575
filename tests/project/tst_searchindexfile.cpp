// Reading Files/search.indexes: what the program writes is read straight
// from its bytes, and must give what Qt's XML reader gives; every other form
// is left to that reader.
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folsearchindex.h"
#include "folsearchindexfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// One line a value: "ID slot text", "-" for a null text.
QStringList rendered(const QVector<FOLSearchIndexFile::Value> &values)
{
    // The text goes in last, so a "%1" inside it is not taken for a place to fill. An empty text
    // that is not null gives "4 1 " with nothing after the space, while a null one gives "4 1 -",
    // so comparing lines also tells these two apart.
    QStringList lines;
    for (const FOLSearchIndexFile::Value &value : values) {
        lines << QStringLiteral("%1 %2 %3")
                     .arg(value.ID)
                     .arg(value.slot)
                     .arg(value.text.isNull() ? QStringLiteral("-") : QString::fromUtf8(value.text));
    }
    return lines;
}

// Ends just inside the open Documents element, and Tail starts with its closing tag, so whole
// Document elements can be put between the two.
const QByteArray Head =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SearchIndexes Version=\"1.0\">\n    <Documents>\n";
const QByteArray Tail = "    </Documents>\n</SearchIndexes>\n";

} // namespace

// Qt Test runs each test slot once for every row of the slot with the same name plus "_data". Both
// tests take readAnyForm as the reference and hold readWritten and read against it.
class tst_SearchIndexFile : public QObject
{
    Q_OBJECT

private slots:
    void writtenFilesAreReadStraight_data();
    void writtenFilesAreReadStraight();
    void otherFormsReadAsQtReadsThem_data();
    void otherFormsReadAsQtReadsThem();
};

void tst_SearchIndexFile::writtenFilesAreReadStraight_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // Whether the file is in the form read straight from its bytes.
    QTest::addColumn<bool>("straight");

    // Stands for "expected equals value"; the test swaps it for the value before comparing.
    const QString same = QStringLiteral("(same)");
    QTest::newRow("plain words") << "The keeper's lamp burned all night." << same << true;
    // The "&amp;" here is text, not markup: it has to come back as those five characters, not as a
    // single "&".
    QTest::newRow("markup characters") << "a < b && c > d, \"q\" 'a' ]]> &amp; &#233;" << same << true;
    QTest::newRow("beyond ASCII") << QString::fromUtf8("Un été à Brest — “naïve” 日本語 😀 \xc2\xa0no-break")
                                  << same << true;
    QTest::newRow("white space kept") << "  leading\n\ttabbed\n\nlines  " << same << true;
    QTest::newRow("only spaces") << "   " << same << true;
    QTest::newRow("paragraph separators") << QString::fromUtf8("one\u2029two\u2028three") << same << true;
    QTest::newRow("control characters dropped by the writer") << "bell\x01 and\x0b tab"
                                                              << "bell and tab" << true;
    // XML readers turn "\r\n" and a lone "\r" into "\n", so the text changes on its way through
    // the file. readWritten has to refuse such a file instead of returning the carriage returns.
    QTest::newRow("carriage returns read as line feeds") << "one\r\ntwo\rthree"
                                                         << "one\ntwo\nthree" << false;
    QTest::newRow("a C1 control") << QString::fromUtf8("next\xc2\x85line") << same << false;
    QTest::newRow("a noncharacter") << QString::fromUtf8("odd\xef\xb7\x90one") << same << false;
}

void tst_SearchIndexFile::writtenFilesAreReadStraight()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QFETCH(bool, straight);
    if (expected == QLatin1String("(same)"))
        expected = value;

    // Written by the index itself, beside items without values.
    QTemporaryDir folder;
    // The format is declared before the model that gets its address, so it is destroyed after it.
    // Of the two rows added to the draft folder, the first stays without values and the second
    // gets Text and Notes.
    const QString path = folder.filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;
    FOLProjectModel model(path, &format);
    model.setUpProject();
    const QModelIndex draft = model.draftFolderIndex();
    QVERIFY(model.insertRows(0, 2, draft));
    const int empty = model.identity(model.index(0, 0, draft));
    const int ID = model.identity(model.index(1, 0, draft));
    FOLSearchIndex *index = model.searchIndex();
    index->setProperty(ID, FOLSearchIndex::Text, value);
    index->setProperty(ID, FOLSearchIndex::Notes, QStringLiteral("notes: ") + value);
    QVERIFY(index->save(path));
    QFile file(filesEntryPath(path, QStringLiteral("search.indexes")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();

    // The reference result, which the other two readers have to match.
    QVector<FOLSearchIndexFile::Value> full;
    QVERIFY(FOLSearchIndexFile::readAnyForm(data, &full));
    QVector<FOLSearchIndexFile::Value> values;
    // The return value says whether the bytes were in the form it takes. On a refusal it must
    // leave the vector empty, with no half-read values.
    QCOMPARE(FOLSearchIndexFile::readWritten(data, &values), straight);
    if (straight)
        QCOMPARE(rendered(values), rendered(full));
    else
        QVERIFY(values.isEmpty());
    // The vector may still hold what readWritten put there, so equality with the reference also
    // demands that read replaces the contents instead of adding to them.
    QVERIFY(FOLSearchIndexFile::read(data, &values));
    QCOMPARE(rendered(values), rendered(full));

    // Every item has its four slots; the values are where they were.
    QCOMPARE(values.size() % FOLSearchIndexFile::SlotCount, 0);
    const QStringList lines = rendered(values);
    // Text is slot 1 and Notes slot 3. With ID 5 and the value "a", the lines looked for are "5 1
    // a" and "5 3 notes: a"; the prefix shows up a mix-up of the two slots. Slot 0 was never set,
    // so it must be null.
    QVERIFY2(lines.contains(QStringLiteral("%1 1 %2").arg(ID).arg(expected)), qPrintable(lines.join('\n')));
    QVERIFY(lines.contains(QStringLiteral("%1 3 notes: %2").arg(ID).arg(expected)));
    QVERIFY(lines.contains(QStringLiteral("%1 0 -").arg(ID)));
    for (int slot = 0; slot < FOLSearchIndexFile::SlotCount; ++slot)
        QVERIFY(lines.contains(QStringLiteral("%1 %2 -").arg(empty).arg(slot)));
}

void tst_SearchIndexFile::otherFormsReadAsQtReadsThem_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("straight");
    // Whether readAnyForm and read succeed. This is more than well-formed XML: an element inside a
    // value is well formed and still fails, while an unusable ID does not make the reading fail.
    QTest::addColumn<bool>("whole");

    const auto file = [](const QByteArray &documents) { return Head + documents + Tail; };
    const QByteArray document = "        <Document ID=\"4\">\n            <Title>One</Title>\n"
                                "            <Text>first text</Text>\n        </Document>\n";
    QTest::newRow("as written") << file(document) << true << true;
    QTest::newRow("no indentation") << QByteArray(file(document)).replace("\n", "").replace("    ", "")
                                    << true << true;
    QTest::newRow("a Document without values")
        << file("<Document ID=\"7\"/>" + document + "<Document ID=\"8\">  </Document>") << true << true;
    // The readers must agree on whether this gives an empty text or a null one, as rendered shows
    // them differently.
    QTest::newRow("an empty value") << file("<Document ID=\"4\"><Text></Text><Notes>n</Notes></Document>")
                                    << true << true;
    QTest::newRow("values in another order")
        << file("<Document ID=\"4\"><Notes>n</Notes><Synopsis>s</Synopsis><Title>t</Title></Document>")
        << true << true;
    QTest::newRow("a value twice") << file("<Document ID=\"4\"><Text>a</Text><Text>b</Text></Document>")
                                   << true << true;
    QTest::newRow("an ID with leading zeros")
        << file("<Document ID=\"0004\"><Text>a</Text></Document>") << true << true;
    // Nine digits always fit a 32-bit int, whose maximum is 2147483647; ten may not. The row "an
    // ID beyond int" has eleven and must not be read straight.
    QTest::newRow("an ID of nine digits")
        << QByteArray(file(document)).replace("ID=\"4\"", "ID=\"999999999\"") << true << true;
    QTest::newRow("comments kept") << file("<Document ID=\"4\"><Comments>c</Comments></Document>") << true
                                   << true;

    QTest::newRow("line ends of other systems")
        << QByteArray(file(document)).replace("\n", "\r\n") << false << true;
    QTest::newRow("a carriage return in a value")
        << file("<Document ID=\"4\"><Text>a\rb</Text></Document>") << false << true;
    QTest::newRow("a byte order mark") << "\xef\xbb\xbf" + file(document) << false << true;
    QTest::newRow("an XML comment") << file("<!-- x -->" + document) << false << true;
    QTest::newRow("character references")
        << file("<Document ID=\"4\"><Text>caf&#233; &#x263A;</Text></Document>") << false << true;
    QTest::newRow("CDATA") << file("<Document ID=\"4\"><Text><![CDATA[a<b]]></Text></Document>") << false
                           << true;
    // Only a value closed this way leaves the straight form; a Document closed at once, as in the
    // row with ID 7 above, stays in it.
    QTest::newRow("a value closed at once") << file("<Document ID=\"4\"><Text/></Document>") << false << true;
    QTest::newRow("single quotes") << QByteArray(file(document)).replace("ID=\"4\"", "ID='4'") << false
                                   << true;
    QTest::newRow("a second attribute")
        << QByteArray(file(document)).replace("ID=\"4\"", "ID=\"4\" x=\"y\"") << false << true;
    QTest::newRow("an ID with a sign")
        << QByteArray(file(document)).replace("ID=\"4\"", "ID=\"+4\"") << false << true;
    QTest::newRow("an ID not a number")
        << QByteArray(file(document)).replace("ID=\"4\"", "ID=\"four\"") << false << true;
    QTest::newRow("an ID beyond int")
        << QByteArray(file(document)).replace("ID=\"4\"", "ID=\"99999999999\"") << false << true;
    QTest::newRow("no ID") << QByteArray(file(document)).replace(" ID=\"4\"", "") << false << true;
    QTest::newRow("another element in Documents")
        << file("<Folder><Text>x</Text></Folder>" + document) << false << true;
    QTest::newRow("another element in a Document")
        << file("<Document ID=\"4\"><Label>x</Label><Text>a</Text></Document>") << false << true;
    // The pattern matches only because no documents are passed: Head's last line and Tail's first
    // then meet.
    QTest::newRow("Documents closed at once")
        << QByteArray(file("")).replace("<Documents>\n    </Documents>", "<Documents/>") << false << true;
    QTest::newRow("a comment after the end") << file(document) + "<!-- end -->\n" << false << true;
    // XML allows a bare ">" in text except as the end of "]]>", so this file is whole and the
    // "]]>" row below is not.
    QTest::newRow("a raw '>' in a value")
        << file("<Document ID=\"4\"><Text>a > b</Text></Document>") << false << true;
    QTest::newRow("a delete character")
        << file("<Document ID=\"4\"><Text>a\x7f</Text></Document>") << false << true;

    // The first 75 bytes of the document reach the end of its <Text> tag, so 80 cuts the value
    // after "first".
    QTest::newRow("truncated in a value") << file(document).left(Head.size() + 80) << false << false;
    // Drops the last ">" and the line feed after it. Dropping one byte would leave a whole file.
    QTest::newRow("no end") << file(document).left(file(document).size() - 2) << false << false;
    QTest::newRow("text after the end") << file(document) + "x" << false << false;
    QTest::newRow("markup in a value")
        << file("<Document ID=\"4\"><Text>a<b>c</b></Text></Document>") << false << false;
    QTest::newRow("mismatched end") << file("<Document ID=\"4\"><Text>a</Notes></Document>") << false
                                    << false;
    QTest::newRow("']]>' in a value")
        << file("<Document ID=\"4\"><Text>a]]>b</Text></Document>") << false << false;
    QTest::newRow("a control character")
        << file("<Document ID=\"4\"><Text>a\x01</Text></Document>") << false << false;
    // XML itself defines only amp, lt, gt, quot and apos.
    QTest::newRow("an undefined entity")
        << file("<Document ID=\"4\"><Text>&nbsp;</Text></Document>") << false << false;
    // In order: an overlong form of NUL, a surrogate (U+D800), a five-byte form, a sequence cut
    // short by the "b" after it, a byte UTF-8 never uses, and a code point past U+10FFFF
    // (U+110000). The hex digits name the row, as in "bad UTF-8 c080".
    for (const char *bytes :
         {"\xc0\x80", "\xed\xa0\x80", "\xf8\x88\x80\x80\x80", "\xe2\x82", "\xff", "\xf4\x90\x80\x80"}) {
        QTest::addRow("bad UTF-8 %s", QByteArray(bytes).toHex().constData())
            << file("<Document ID=\"4\"><Text>a" + QByteArray(bytes) + "b</Text></Document>") << false
            << false;
    }
}

void tst_SearchIndexFile::otherFormsReadAsQtReadsThem()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, straight);
    QFETCH(bool, whole);

    QVector<FOLSearchIndexFile::Value> full;
    QCOMPARE(FOLSearchIndexFile::readAnyForm(data, &full), whole);
    QVector<FOLSearchIndexFile::Value> values;
    // Also run on broken files: it must refuse them itself, not return the part before the error.
    QCOMPARE(FOLSearchIndexFile::readWritten(data, &values), straight);
    if (straight)
        QCOMPARE(rendered(values), rendered(full));
    QCOMPARE(FOLSearchIndexFile::read(data, &values), whole);
    // Holds for failures too. With the check below that values is empty, it means readAnyForm must
    // leave nothing behind either.
    QCOMPARE(rendered(values), rendered(full));
    if (!whole)
        QVERIFY(values.isEmpty());
}

// The Q_OBJECT class is defined in this .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(tst_SearchIndexFile)
#include "tst_searchindexfile.moc"
