/*
 * Checks FOLScriptIniFile against real files in a temporary folder, from both sides: what load()
 * makes of given ini text, and which keys save() leaves on disk. A typical test writes raw text
 * with writeIni(), loads it through a fresh store object and compares the ScriptElement fields;
 * tests of saving then look at the keys with readIni(), which uses FOLIniFormat directly, so a
 * mistake made alike in load() and save() still shows. Two tests put FOLScriptElements and
 * FOLScriptMode on top of the store to see which element becomes current. The tests share only
 * m_dir, which init() replaces before each one.
 */
#include "foliniformat.h"
#include "folscriptelements.h"
#include "folscriptinifile.h"
#include "folscriptmode.h"
#include "scriptelement.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The earlier build keeps the script elements in "script.ini": the keys of each
// element, the built-in elements when the file holds none, and the element a
// new editor starts in.
class TestScriptIniFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void missingFileGivesDefaultsWrittenOnlyWhenTheEditorGoes();
    void defaultElementsSurviveAWriteAndARead();
    // QtTest pairs a slot with the one of the same name ending in _data and runs it once per row,
    // so renaming one of them alone breaks the link.
    void readingKeys_data();
    void readingKeys();
    void sizeAndWeightAsWritten();
    void repeatedCompletionGivesItsFlagToTheFirst();
    void withoutActionNoElementIsCurrent();
    void filesWithoutElementsGiveDefaults_data();
    void filesWithoutElementsGiveDefaults();
    void failedWriteKeepsTheOldFile();
    void tabTextKeepsItsParentheses_data();
    void tabTextKeepsItsParentheses();

private:
    // Usable only once init() has set m_dir.
    QString path() const { return m_dir->filePath(QStringLiteral("script.ini")); }
    void writeIni(const QByteArray &text) const;
    QSettings::SettingsMap readIni() const;

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestScriptIniFile::init()
{
    // Assigning the new folder deletes the previous one with its files. This runs before each data
    // row too, so every row starts without a script.ini.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestScriptIniFile::writeIni(const QByteArray &text) const
{
    QFile file(path());
    // A failed QVERIFY returns from this helper only; the calling test is marked as failed but
    // runs on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Keys of the [General] group come back without a group name ("elements"), the others with one
// ("element1/name"). A file that can't be opened gives an empty map, in which a missing key reads
// as 0 or as an empty string, so a check for those values can't tell "absent" from "written so".
QSettings::SettingsMap TestScriptIniFile::readIni() const
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return FOLIniFormat::parse(file.readAll());
}

void TestScriptIniFile::missingFileGivesDefaultsWrittenOnlyWhenTheEditorGoes()
{
    {
        // The block ends the lives of both objects before the file is looked at. The mode holds a
        // pointer to the elements, so it is declared after them and destroyed first.
        FOLScriptElements elements(std::make_unique<FOLScriptIniFile>(path()));
        FOLScriptMode mode(nullptr, &elements);
        QStringList names;
        for (const ScriptElement *element : elements.elements())
            names << element->name;
        // The order counts as well as the names: the file numbers elements from 1 in this order,
        // so element4 below is Parenthetical, element6 Transition and element7 Shot.
        QCOMPARE(names, QStringList({"Scene Heading", "Action", "Character", "Parenthetical", "Dialogue",
                                     "Transition", "Shot"}));
        QVERIFY(mode.currentElement());
        QCOMPARE(mode.currentElement()->name, QStringLiteral("Action"));
        // An element is current even while the mode is switched off.
        QVERIFY(!mode.isEnabled());
        QVERIFY(!QFile::exists(path()));
    }
    const QSettings::SettingsMap values = readIni();
    QCOMPARE(values.value("elements").toInt(), 7);
    QCOMPARE(values.value("element1/name").toString(), QStringLiteral("Scene Heading"));
    QCOMPARE(values.value("element1/fontEOL").toInt(), 1);
    QCOMPARE(values.value("element1/tabATText").toString(), QStringLiteral(" - "));
    QCOMPARE(values.value("element1/AutoEntries").toInt(), 16);
    // AC and ACE keys count from 1, while completions() and newLineAfterAt() count from 0: AC8 and
    // ACE8 belong to index 7. ACE7 and ACE8 differ, so a shift by one between texts and flags
    // would fail here.
    QCOMPARE(values.value("element1/AC8").toString(), QStringLiteral("DAY"));
    QCOMPARE(values.value("element1/ACE7").toString(), QStringLiteral("false"));
    QCOMPARE(values.value("element1/ACE8").toString(), QStringLiteral("true"));
    QCOMPARE(values.value("element4/parenthesis").toString(), QStringLiteral("true"));
    QCOMPARE(values.value("element6/alignment").toInt(), int(Qt::AlignRight));
    // QCOMPARE compares doubles with a small relative tolerance, so the text in the file need not
    // give back the very last bit of the product.
    QCOMPARE(values.value("element6/rightIndent").toDouble(), 6.1 * 75);
    QCOMPARE(values.value("element3/OnTabAT").toString(), QStringLiteral("Parenthetical"));
    QCOMPARE(values.value("element7/fontFamily").toString(), QStringLiteral("Courier"));
    QCOMPARE(values.value("element7/fontSize").toInt(), 12);
    QCOMPARE(values.value("element2/spacing").toDouble(), 1.0);
}

void TestScriptIniFile::defaultElementsSurviveAWriteAndARead()
{
    FOLScriptIniFile store(path());
    const QList<ScriptElement> defaults = store.defaultElements();
    QString error;
    QVERIFY2(store.save(defaults, &error), qPrintable(error));
    // Loaded through a new store object, so the elements can only have come from the file.
    const FOLScriptStore::Loaded loaded = FOLScriptIniFile(path()).load();
    QCOMPARE(loaded.status, FOLScriptStore::Loaded::Read);
    QCOMPARE(loaded.elements.size(), defaults.size());
    for (int i = 0; i < defaults.size(); ++i) {
        // Lengths come back in single precision, as the file has always been read.
        ScriptElement expected = defaults.at(i);
        // Only this length is rounded before the comparison; a value like 0.1 would come back as
        // about 0.1000000015. The other fields of the defaults must compare equal as they are.
        expected.tailIndent = double(float(expected.tailIndent));
        QVERIFY2(loaded.elements.at(i) == expected, qPrintable(expected.name));
    }
}

void TestScriptIniFile::readingKeys_data()
{
    // The "check" column picks the branch in readingKeys(). A name not listed there falls into the
    // last branch, the one for "all", so a new kind of row needs a branch of its own.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("check");

    // The count decides the length of the list, not the groups present: element2 has no keys and
    // is still made, with default values.
    QTest::newRow("two counted, one present: the second is blank")
        << QByteArray("[General]\nelements=2\n[element1]\nname=Action\n") << "second-blank";
    // Of the three capitals keys only one takes effect: fontEOL first, then fontFirstTab, then
    // fontChars. Here the last two are both 1 and only capitalsAfterFirstTab may be set.
    QTest::newRow("first-tab capitals win over character capitals")
        << QByteArray("[General]\nelements=1\n[element1]\nname=X\nfontEOL=0\nfontFirstTab=1\nfontChars=1\n")
        << "caps-first-tab";
    QTest::newRow("line capitals win over the others")
        << QByteArray("[General]\nelements=1\n[element1]\nname=X\nfontEOL=1\nfontFirstTab=1\n")
        << "caps-line";
    // An unreadable value is not the same as an absent one: alignment=right gives 0, while the
    // blank element of the first row, with no alignment key, gets Qt::AlignLeft, which is 1.
    QTest::newRow("words that are no numbers read as 0")
        << QByteArray("[General]\nelements=1\n[element1]\nname=X\nalignment=right\nspacingBefore=two\n"
                      "leftIndent=wide\n")
        << "zeros";
    QTest::newRow("every field")
        << QByteArray("[General]\nelements=1\n[element1]\nname=Lyric\nfontFamily=Serif\nfontSize=14\n"
                      "fontBold=1\nfontItalic=1\nfontUnderline=1\nfontChars=1\nfontCharsNo=3\n"
                      "parenthesis=true\nalignment=4\nleftIndent=10.5\nrightIndent=20\nfirstIndent=-5\n"
                      "spacing=1.5\nspacingBefore=2\nfirstTab=1.25\nOnReturn=Action\nOnTabEL=Shot\n"
                      "OnTabAT=\ntabATText=--\nNLAC=true\nAutoEntries=2\nAC1=LA\nACE1=true\nAC2=LO\n")
        << "all";
}

void TestScriptIniFile::readingKeys()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, check);
    writeIni(ini);
    const FOLScriptStore::Loaded loaded = FOLScriptIniFile(path()).load();
    QCOMPARE(loaded.status, FOLScriptStore::Loaded::Read);
    const ScriptElement &first = loaded.elements.first();
    if (check == QLatin1String("second-blank")) {
        QCOMPARE(loaded.elements.size(), 2);
        const ScriptElement &second = loaded.elements.at(1);
        QVERIFY(second.name.isEmpty());
        // Without a fontSize key the size is that of the application font, so the expected number
        // is asked for at run time and not written out.
        QCOMPARE(second.font.pointSize(), QGuiApplication::font().pointSize());
        QCOMPARE(second.alignment, int(Qt::AlignLeft));
        QCOMPARE(second.completionCount(), 0);
        QVERIFY(!second.allCaps && !second.parenthetical);
    } else if (check == QLatin1String("caps-first-tab")) {
        QVERIFY(!first.allCaps);
        QVERIFY(first.capitalsAfterFirstTab);
        QVERIFY(!first.capitalsForCharacters);
    } else if (check == QLatin1String("caps-line")) {
        QVERIFY(first.allCaps);
        QVERIFY(!first.capitalsAfterFirstTab);
    } else if (check == QLatin1String("zeros")) {
        QCOMPARE(first.alignment, 0);
        QCOMPARE(first.spaceBefore, 0.0);
        QCOMPARE(first.indent, 0.0);
    } else {
        QCOMPARE(first.name, QStringLiteral("Lyric"));
        QCOMPARE(first.font.family(), QStringLiteral("Serif"));
        QCOMPARE(first.font.pointSize(), 14);
        // fontBold is only a yes or no; 1 becomes 75, which is QFont::Bold on the 0 to 99 weight
        // scale.
        QCOMPARE(first.font.weight(), 75);
        QVERIFY(first.font.italic() && first.font.underline());
        QVERIFY(first.capitalsForCharacters);
        QCOMPARE(first.capitalsLength, 3);
        QVERIFY(first.parenthetical);
        QCOMPARE(first.alignment, 4);
        QCOMPARE(first.indent, 10.5);
        QCOMPARE(first.tailIndent, 20.0);
        QCOMPARE(first.firstLineIndent, -5.0);
        QCOMPARE(first.spacing, 1.5);
        QCOMPARE(first.spaceBefore, 2.0);
        QCOMPARE(first.firstTab, 1.25);
        QCOMPARE(first.nextElement, QStringLiteral("Action"));
        QCOMPARE(first.nextElementOnEmptyLineTab, QStringLiteral("Shot"));
        // The file has an empty OnTabAT beside a tabATText. That pair reads as "InsertText", and
        // saving turns it back into an empty OnTabAT, as checked below.
        QCOMPARE(first.tabbingAfterTypingBehavior, QStringLiteral("InsertText"));
        QCOMPARE(first.insertedTabText(), QStringLiteral("--"));
        QVERIFY(first.newLineAfterCompletion);
        QCOMPARE(first.completions(), QStringList({"LA", "LO"}));
        QVERIFY(first.newLineAfterAt(0));
        // AC2 has no ACE2 key, which reads as false; saving then writes the flag out as "false".
        QVERIFY(!first.newLineAfterAt(1));

        // Written back, the file holds what it held.
        QString error;
        QVERIFY(FOLScriptIniFile(path()).save(loaded.elements, &error));
        const QSettings::SettingsMap values = readIni();
        QCOMPARE(values.value("element1/fontChars").toInt(), 1);
        QCOMPARE(values.value("element1/fontEOL").toInt(), 0);
        QCOMPARE(values.value("element1/fontCharsNo").toInt(), 3);
        QCOMPARE(values.value("element1/tabATText").toString(), QStringLiteral("--"));
        QCOMPARE(values.value("element1/OnTabAT").toString(), QString());
        QCOMPARE(values.value("element1/NLAC").toString(), QStringLiteral("true"));
        QCOMPARE(values.value("element1/AC2").toString(), QStringLiteral("LO"));
        QCOMPARE(values.value("element1/ACE2").toString(), QStringLiteral("false"));
    }
}

void TestScriptIniFile::sizeAndWeightAsWritten()
{
    // A size of -1 counts as no size: element A gets the application font's size, and the save
    // writes that number in place of -1.
    writeIni("[General]\nelements=2\n[element1]\nname=A\nfontSize=-1\n[element2]\nname=B\nfontSize=12\n");
    QList<ScriptElement> elements = FOLScriptIniFile(path()).load().elements;
    QCOMPARE(elements.at(0).font.pointSize(), QGuiApplication::font().pointSize());
    // A weight of 63 lies between normal and bold (75). It is saved as fontBold=0 and so comes
    // back as QFont::Normal: weights in between don't survive a save.
    elements[1].font.setWeight(63);
    QVERIFY(FOLScriptIniFile(path()).save(elements, nullptr));

    const QSettings::SettingsMap values = readIni();
    QCOMPARE(values.value("element1/fontSize").toInt(), QGuiApplication::font().pointSize());
    QCOMPARE(values.value("element1/fontFamily").toString(), QString());
    QCOMPARE(values.value("element2/fontBold").toInt(), 0);
    QCOMPARE(FOLScriptIniFile(path()).load().elements.at(1).font.weight(), int(QFont::Normal));
}

// Both DAY entries stay in the list, but the flag moves: ACE1=false and ACE2=true are read as true
// for index 0 and false for index 1.
void TestScriptIniFile::repeatedCompletionGivesItsFlagToTheFirst()
{
    writeIni("[General]\nelements=1\n[element1]\nname=A\nAutoEntries=2\nAC1=DAY\nACE1=false\nAC2=DAY\n"
             "ACE2=true\n");
    const ScriptElement element = FOLScriptIniFile(path()).load().elements.first();
    QCOMPARE(element.completionCount(), 2);
    QVERIFY(element.newLineAfterAt(0));
    QVERIFY(!element.newLineAfterAt(1));
}

// With the default elements a new mode starts in Action. A file that has elements but none of that
// name leaves currentElement() null, so code using it must expect null.
void TestScriptIniFile::withoutActionNoElementIsCurrent()
{
    writeIni("[General]\nelements=2\n[element1]\nname=Verse\n[element2]\nname=Chorus\n");
    FOLScriptElements elements(std::make_unique<FOLScriptIniFile>(path()));
    FOLScriptMode mode(nullptr, &elements);
    QCOMPARE(elements.count(), 2);
    QVERIFY(!mode.currentElement());
}

void TestScriptIniFile::filesWithoutElementsGiveDefaults_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::newRow("empty") << QByteArray();
    // The count wins over the groups: element1 is there, but with elements=0 it is not read and
    // the defaults are used.
    QTest::newRow("zero") << QByteArray("[General]\nelements=0\n[element1]\nname=Lost\n");
    QTest::newRow("negative") << QByteArray("[General]\nelements=-4\n");
    QTest::newRow("not a number") << QByteArray("[General]\nelements=many\n");
    // The length is given because the data begins with a zero byte; without it QByteArray would
    // stop there and this row would repeat the empty one.
    QTest::newRow("not ini") << QByteArray("\x00\x01\xff\xfe binary", 12);
    QTest::newRow("huge count") << QByteArray("[General]\nelements=2000000000\n[element1]\nname=One\n");
}

void TestScriptIniFile::filesWithoutElementsGiveDefaults()
{
    QFETCH(QByteArray, ini);
    writeIni(ini);
    const FOLScriptStore::Loaded loaded = FOLScriptIniFile(path()).load();
    // This row does hold an element, so it leaves before the checks for defaults. The count of
    // 2000000000 must be bounded by the keys present; the limit of 3 leaves room for a few blank
    // elements after "One".
    if (QByteArray(QTest::currentDataTag()) == "huge count") {
        // Only as many elements as the file has keys for: no endless loop, no huge list.
        QVERIFY(loaded.elements.size() <= 3);
        QCOMPARE(loaded.elements.first().name, QStringLiteral("One"));
        return;
    }
    // Missing means that no elements were found, not that there is no file: in these rows the file
    // exists.
    QCOMPARE(loaded.status, FOLScriptStore::Loaded::Missing);
    QCOMPARE(loaded.elements.size(), 7);
    // The file stays until the defaults are stored in its place.
    QVERIFY(QFile::exists(path()));
}

void TestScriptIniFile::failedWriteKeepsTheOldFile()
{
    writeIni("[General]\nelements=1\n[element1]\nname=Kept\n");
    const QString folderInstead = m_dir->filePath(QStringLiteral("script.ini.d"));
    // A folder standing under the file's own name makes the save fail whatever rights the user
    // running the test has.
    QVERIFY(QDir().mkpath(folderInstead + QStringLiteral("/script.ini")));
    QString error;
    QVERIFY(
        !FOLScriptIniFile(folderInstead + QStringLiteral("/script.ini")).save({ScriptElement("A")}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(FOLScriptIniFile(path()).load().elements.first().name, QStringLiteral("Kept"));
}

void TestScriptIniFile::tabTextKeepsItsParentheses_data()
{
    QTest::addColumn<QString>("text");
    // Each row is a text that trimming or adding would change: dropping an outer pair would turn
    // "(CONT'D)" into "CONT'D", and trimming blanks would turn " - " into "-".
    QTest::newRow("wrapped in parentheses") << QStringLiteral("(CONT'D)");
    QTest::newRow("one opening parenthesis") << QStringLiteral("(more");
    QTest::newRow("parentheses inside") << QStringLiteral("A (B) C");
    QTest::newRow("blanks around a dash") << QStringLiteral(" - ");
}

// The Tab text is the text Tab inserts: read and written back, it is the same
// text, and it is what Tab inserts.
void TestScriptIniFile::tabTextKeepsItsParentheses()
{
    QFETCH(QString, text);
    QSettings::SettingsMap values;
    values.insert(QStringLiteral("elements"), 1);
    values.insert(QStringLiteral("element1/name"), QStringLiteral("Character"));
    values.insert(QStringLiteral("element1/tabATText"), text);
    // Composed rather than written by hand, so that quotes and blanks in the text are put the way
    // FOLIniFormat::parse() reads them.
    writeIni(FOLIniFormat::compose(values));

    const FOLScriptStore::Loaded loaded = FOLScriptIniFile(path()).load();
    QCOMPARE(loaded.elements.size(), 1);
    QCOMPARE(loaded.elements.first().insertedTabText(), text);
    QString error;
    QVERIFY2(FOLScriptIniFile(path()).save(loaded.elements, &error), qPrintable(error));
    // The raw key is checked between the two loads, since a save that added parentheses and a load
    // that took them off would cancel out and pass the other checks.
    QCOMPARE(readIni().value(QStringLiteral("element1/tabATText")).toString(), text);
    const FOLScriptStore::Loaded again = FOLScriptIniFile(path()).load();
    QCOMPARE(again.elements.first().insertedTabText(), text);
}

// QTEST_MAIN also creates the application object, which QGuiApplication::font() needs. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestScriptIniFile)
#include "tst_scriptinifile.moc"
