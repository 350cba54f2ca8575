/*
 * Pins how a list of ScriptElement values becomes the XML script format file and comes back, and
 * how a store built on that file treats it. Cases in memory go through written() and readBytes(),
 * which put a QBuffer in the file's place, while fileWith() wraps hand-written XML for the reading
 * rules. The store cases keep each FOLScriptElements in a scope of its own, because leaving the
 * scope destroys the list, and that is when unsaved changes reach the disk. The first and last
 * store cases use the path under the home folder, so they need a home folder without .folia and
 * depend on their order.
 */
#include "folmessagebox.h"
#include "folscriptelements.h"
#include "folscriptformat.h"
#include "folscriptformatfile.h"
#include "scriptelement.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace {

// A file that cannot be opened gives the same empty array as an empty file, so a caller that needs
// real content has to check for emptiness itself.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// False when the file cannot be opened or takes fewer bytes than given. An existing file is
// truncated first, which is how the store cases replace a file with a damaged one.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs the device overload of FOLScriptFormat::write on memory, so the bytes can be compared
// without a disk. A failed write gives an empty array.
QByteArray written(const QList<ScriptElement> &elements)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!FOLScriptFormat::write(&buffer, elements))
        return QByteArray();
    return buffer.data();
}

// The counterpart of written(): reads bytes through the device overload, with no file name
// involved.
FOLScriptFormat::Result readBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    // The data goes in before open(), since QBuffer ignores setData() once it is open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return FOLScriptFormat::read(&buffer);
}

// One element's XML inside a whole file.
QByteArray fileWith(const QByteArray &elements)
{
    // The elements go in as they are, with no escaping and no check, so a row can pass broken
    // nesting or values without a title. The adjacent literals are joined before the first plus
    // sign, which is why the whole head is one string.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FolianterScriptFormat Version=\"1.0\">"
           "<Name>ScreenPlay</Name><Units>Inches</Units><ScriptElements>" +
           elements + "</ScriptElements></FolianterScriptFormat>\n";
}

// Gives the first element of that name. With no match it gives a default-constructed element, so
// callers compare the name or a known value to notice a missing one.
ScriptElement elementNamed(const QList<ScriptElement> &elements, const QString &name)
{
    for (const ScriptElement &element : elements) {
        if (element.name == name)
            return element;
    }
    return ScriptElement();
}

} // namespace

// The script format file: the built-in elements, the exact form the file takes,
// the reading rules other files rely on, files that cannot be read whole, and the
// store that keeps the application's elements in the home folder.
class tst_ScriptFormat : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one named the same plus _data and runs it once for each row
    // found there. Renaming one of the two breaks the pair.
    void defaultElements_data();
    void defaultElements();
    void defaultCompletions();
    void defaultsWrittenExactly();
    void defaultsReadBack();
    void valuesWrittenAndRead_data();
    void valuesWrittenAndRead();
    void readingRules_data();
    void readingRules();
    void completions();
    void badFiles_data();
    void badFiles();
    void absurdValuesAreLeftOut_data();
    void absurdValuesAreLeftOut();
    void failedWriteKeepsTheFile();

    // Slots run in the order declared here. This one requires that no script format file exists in
    // the home folder, and applicationListReportsDamagedFile leaves one there, so it has to stay
    // ahead of it.
    void storeFirstStart();
    void storeWritesOnlyChanges();
    void storeKeepsDamagedFile();
    void applicationListReportsDamagedFile();
};

// One row for each built-in element, holding the values that differ between them; what they share
// is compared with constants in defaultElements().
void tst_ScriptFormat::defaultElements_data()
{
    // The order and the types of the columns must match the values streamed into the rows. Qt Test
    // asserts on a wrong type, hence 2.0 rather than 2 and QChar('s') rather than 's'.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QChar>("key");
    QTest::addColumn<bool>("capitals");
    QTest::addColumn<bool>("parenthetical");
    QTest::addColumn<bool>("keepWithNext");
    QTest::addColumn<double>("spaceBefore");
    QTest::addColumn<double>("indent");
    QTest::addColumn<double>("tailIndent");
    QTest::addColumn<double>("lineHeight");
    QTest::addColumn<QStringList>("moves"); // Return, Tab on an empty line, Tab behaviour, Tab after typing
    QTest::addColumn<QString>("tabText");

    // Indents are in units of 75 to the inch, as the reading rules show with 1 read as 75. So 37.5
    // is half an inch and 487.5 is 6.5 inches.
    QTest::newRow("scene heading") << "Scene Heading" << QChar('s') << true << false << true << 2.0 << 37.5
                                   << 487.5 << 12.0
                                   << QStringList{"Action", "Action", "InsertText", "Scene Heading"}
                                   << "( - )";
    QTest::newRow("action") << "Action" << QChar('a') << false << false << false << 1.0 << 37.5 << 487.5
                            << 12.0 << QStringList{"Action", "Character", "NewElement", "Action"} << "";
    QTest::newRow("character") << "Character" << QChar('c') << true << false << true << 1.0 << 187.5 << 468.75
                               << 12.0 << QStringList{"Dialogue", "Transition", "NewElement", "Parenthetical"}
                               << "";
    QTest::newRow("parenthetical") << "Parenthetical" << QChar('p') << false << true << false << 0.0 << 150.0
                                   << 337.5 << 12.0
                                   << QStringList{"Dialogue", "Dialogue", "NewElement", "Dialogue"} << "";
    // Dialogue is the one row with a fixed line height of 0; the other six have 12.
    QTest::newRow("dialogue") << "Dialogue" << QChar('d') << false << false << false << 0.0 << 112.5 << 375.0
                              << 0.0 << QStringList{"Action", "Parenthetical", "NewElement", "Parenthetical"}
                              << "";
    // The long literal is deliberate input for the double two steps below 457.5. Doubles of this
    // size lie about 5.7e-14 apart, and the literal is 1e-13 below 457.5, about 1.76 steps, so it
    // rounds to the second one down.
    QTest::newRow("transition") << "Transition" << QChar('t') << true << false << false << 1.0 << 337.5
                                << 457.4999999999999 << 12.0
                                << QStringList{"Scene Heading", "Scene Heading", "NewElement",
                                               "Scene Heading"}
                                << "";
    QTest::newRow("shot") << "Shot" << QChar('h') << true << false << false << 2.0 << 37.5 << 487.5 << 12.0
                          << QStringList{"Action", "Shot", "NewElement", "Shot"} << "";
}

void tst_ScriptFormat::defaultElements()
{
    QFETCH(QString, name);
    QFETCH(QChar, key);
    QFETCH(bool, capitals);
    QFETCH(bool, parenthetical);
    QFETCH(bool, keepWithNext);
    QFETCH(double, spaceBefore);
    QFETCH(double, indent);
    QFETCH(double, tailIndent);
    QFETCH(double, lineHeight);
    QFETCH(QStringList, moves);
    QFETCH(QString, tabText);

    const QList<ScriptElement> defaults = FOLScriptFormat::defaultElements();
    QCOMPARE(defaults.size(), 7);
    // Looked up by name and not by position, so this test does not depend on the order of the
    // list; defaultCompletions() pins that.
    const ScriptElement element = elementNamed(defaults, name);
    QCOMPARE(element.name, name);
    QCOMPARE(element.keyEquivalent, key);
    QCOMPARE(element.font.family(), QStringLiteral("Courier"));
    QCOMPARE(element.font.pointSizeF(), 12.0);
    // The alignment is kept as a plain number with Qt's values, where 1 is Qt::AlignLeft.
    QCOMPARE(element.alignment, 1);
    QCOMPARE(element.spacing, 1.0);
    QCOMPARE(element.allCaps, capitals);
    QCOMPARE(element.parenthetical, parenthetical);
    QCOMPARE(element.keepWithNext, keepWithNext);
    QCOMPARE(element.spaceBefore, spaceBefore);
    // The first line and the rest of the paragraph share one indent in the built-in elements, so
    // one column serves both comparisons.
    QCOMPARE(element.firstLineIndent, indent);
    QCOMPARE(element.indent, indent);
    // The exact double: the Transition's is two units in the last place below 457.5.
    QCOMPARE(element.tailIndent, tailIndent);
    QCOMPARE(element.fixedLineHeight, lineHeight);
    QCOMPARE(element.firstTab, 0.0);
    QCOMPARE(element.allowTabs, false);
    QCOMPARE(element.styleDelimiter, QString());
    // The four texts are put in the order of the moves column, so a failure here points to one of
    // them by its index in the list.
    QCOMPARE(QStringList({element.nextElement, element.nextElementOnEmptyLineTab,
                          element.tabbingAfterTypingBehavior, element.nextElementOnTabAfterTyping}),
             moves);
    QCOMPARE(element.textToInsertOnTab, tabText);
}

// Covers what the row-based test leaves out: the order of the elements, their completion phrases,
// the flag for a new line after a phrase, and the delimiters.
void tst_ScriptFormat::defaultCompletions()
{
    const QList<ScriptElement> defaults = FOLScriptFormat::defaultElements();
    QStringList names;
    for (const ScriptElement &element : defaults)
        names.append(element.name);
    QCOMPARE(names, QStringList({"Scene Heading", "Action", "Character", "Parenthetical", "Dialogue",
                                 "Transition", "Shot"}));
    // Each nextafter() towards 0 goes down by exactly one double, which builds the expected value
    // without relying on how a decimal literal is rounded.
    QCOMPARE(std::nextafter(std::nextafter(457.5, 0.0), 0.0),
             elementNamed(defaults, "Transition").tailIndent);

    const ScriptElement scene = elementNamed(defaults, "Scene Heading");
    QCOMPARE(scene.completions(), QStringList({"INT.", "EXT.", "INT./EXT.", "I/E.", "FADE IN:", "FULL SHOT",
                                               "P.O.V.", "DAY", "NIGHT", "MORNING", "AFTERNOON", "EVENING",
                                               "LATER", "MOMENTS LATER", "CONTINUOUS", "THE NEXT DAY"}));
    // The place and time phrases split at index 7: INT. to P.O.V. stay on the line, DAY and the
    // eight after it ask for a new line.
    for (int i = 0; i < scene.completionCount(); ++i)
        QCOMPARE(scene.newLineAfterAt(i), i >= 7);
    QVERIFY(scene.appendProjectAutoCompleteList && scene.automaticallyAddPhrasesToProjectList);
    QCOMPARE(scene.phraseStartDelimiter, QStringLiteral("(. )"));
    QCOMPARE(scene.phraseEndDelimiter, QStringLiteral("(-)"));

    const ScriptElement character = elementNamed(defaults, "Character");
    QCOMPARE(character.completions(), QStringList({"(O.C.)", "(O.S.)", "(V.O.)", "(CONT'D)", "(SUBTITLE)"}));
    QCOMPARE(character.phraseEndDelimiter, QStringLiteral("(()"));
    QCOMPARE(character.projectListAutoCompleteBehavior, QStringLiteral("GoToNextLine"));
    const ScriptElement transition = elementNamed(defaults, "Transition");
    QCOMPARE(transition.completions(),
             QStringList({"FADE IN:", "FADE OUT.", "FADE TO:", "FADE TO BLACK.", "CUT TO:", "DISSOLVE TO:",
                          "BACK TO:", "MATCH CUT TO:", "JUMP CUT TO:", "INTERCUT WITH:"}));
    // A total over the whole list, so a flag set on an element not looked at above would show too.
    // Scene Heading gives 9 (indices 7 to 15), which leaves 15 for the others, as many as
    // Character's 5 phrases and Transition's 10 together.
    int flags = 0;
    for (const ScriptElement &element : defaults) {
        for (int i = 0; i < element.completionCount(); ++i)
            flags += element.newLineAfterAt(i);
    }
    QCOMPARE(flags, 24);
    QCOMPARE(elementNamed(defaults, "Parenthetical").projectListAutoCompleteBehavior,
             QStringLiteral("GoToNextLine"));
    QCOMPARE(elementNamed(defaults, "Action").completionCount(), 0);
}

// Other programs and older versions read this file: its form is pinned.
void tst_ScriptFormat::defaultsWrittenExactly()
{
    // FOLIANTER_TEST_DATA must be a string literal set by the build, since it is joined with the
    // file name at compile time.
    const QByteArray expected = fileBytes(QStringLiteral(FOLIANTER_TEST_DATA "/scriptformat-defaults.xml"));
    // Without this a missing data file could pass: fileBytes() would give an empty array, and so
    // would written() if the write failed.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(written(FOLScriptFormat::defaultElements()), expected);
}

// Writes the built-in list and reads it again. Six elements must come back equal as they are; the
// Transition needs its tail indent set right first, because that number does not survive the trip
// unchanged.
void tst_ScriptFormat::defaultsReadBack()
{
    const QList<ScriptElement> defaults = FOLScriptFormat::defaultElements();
    FOLScriptFormat::Result result = readBytes(written(defaults));
    QCOMPARE(result.status, FOLScriptFormat::Result::Read);
    // Checked before the index below is used, since elements[5] on a shorter list would be out of
    // range.
    QCOMPARE(result.elements.size(), 7);
    // Numbers pass through single precision: 6.1 inches comes back a little under 457.5.
    ScriptElement &transition = result.elements[5];
    // The float nearest 6.1 is about 6.0999999, and 75 times that is about 457.499993, well inside
    // the tolerance of 0.0001 around 457.49999.
    QVERIFY(qAbs(transition.tailIndent - 457.49999) < 0.0001);
    QVERIFY(transition.tailIndent != defaults.at(5).tailIndent);
    // The reference points into the result, so this puts the original value in the list itself and
    // the loop can compare whole elements. Any other difference in the Transition still fails
    // there.
    transition.tailIndent = defaults.at(5).tailIndent;
    for (int i = 0; i < defaults.size(); ++i)
        QVERIFY2(result.elements.at(i) == defaults.at(i), qPrintable(defaults.at(i).name));
}

// Each row names the change made to a plain element and a piece of XML that must then appear in
// the file.
void tst_ScriptFormat::valuesWrittenAndRead_data()
{
    QTest::addColumn<QString>("field");
    // The texts are wrapped in QByteArray because Qt Test turns a bare literal into a QString,
    // which would not match this column.
    QTest::addColumn<QByteArray>("writtenAs");

    QTest::newRow("justified") << "alignment" << QByteArray("<Alignment>Justified</Alignment>");
    QTest::newRow("right") << "right" << QByteArray("<Alignment>Right</Alignment>");
    QTest::newRow("centred") << "centred" << QByteArray("<Alignment>Center</Alignment>");
    QTest::newRow("first tab") << "firstTab" << QByteArray("<FirstTab>1.5</FirstTab>");
    // No key is written as an element with empty text and not left out.
    QTest::newRow("no key") << "key" << QByteArray("<KeyEquivalent></KeyEquivalent>");
    QTest::newRow("half point size") << "size" << QByteArray("<Font Name=\"DejaVu Serif\" Size=\"10.5\"/>");
    // The piece names bold alone; italic and underline, set by the same row, are covered by
    // comparing the element read back.
    QTest::newRow("bold italic underlined") << "style" << QByteArray("<Bold>Yes</Bold>");
    QTest::newRow("tab text") << "tabText" << QByteArray("<TextToInsertOnTab>( - )</TextToInsertOnTab>");
    // The value is stored with one pair of parentheses around it, so a text that has its own shows
    // two in the file.
    QTest::newRow("tab text in parentheses")
        << "tabTextInParentheses" << QByteArray("<TextToInsertOnTab>((CONT'D))</TextToInsertOnTab>");
    QTest::newRow("caps end") << "styleDelimiter" << QByteArray("<StyleDelimiter>(\t)</StyleDelimiter>");
    QTest::newRow("allow tabs") << "allowTabs" << QByteArray("<AllowTabs>Yes</AllowTabs>");
    QTest::newRow("completion")
        << "completion" << QByteArray("<Completion NewLineAfter=\"Yes\">FADE &amp; &lt;OUT&gt;</Completion>");
    // 100 divided by 75 is 1.3333..., and the file carries five decimals of it.
    QTest::newRow("indent") << "indent" << QByteArray("<Indent>1.33333</Indent>");
}

// Each value is written in its form and comes back as it was.
void tst_ScriptFormat::valuesWrittenAndRead()
{
    QFETCH(QString, field);
    QFETCH(QByteArray, writtenAs);

    // A name of its own and a fixed font keep the element independent of the built-in ones and of
    // the application's font. The branches below then change what the row is about.
    ScriptElement element(QStringLiteral("Note"));
    element.keyEquivalent = QLatin1Char('n');
    element.font = QFont(QStringLiteral("DejaVu Serif"), 12);
    if (field == "alignment")
        element.alignment = Qt::AlignJustify;
    else if (field == "right")
        element.alignment = Qt::AlignRight;
    else if (field == "centred")
        element.alignment = Qt::AlignCenter;
    else if (field == "firstTab")
        element.firstTab = 1.5;
    else if (field == "key")
        element.keyEquivalent = QChar();
    else if (field == "size")
        element.font.setPointSizeF(10.5);
    else if (field == "style") {
        element.font.setBold(true);
        element.font.setItalic(true);
        element.font.setUnderline(true);
    } else if (field == "tabText")
        element.textToInsertOnTab = QStringLiteral("( - )");
    else if (field == "tabTextInParentheses")
        element.textToInsertOnTab = ScriptElement::inParentheses(QStringLiteral("(CONT'D)"));
    else if (field == "styleDelimiter") {
        element.allCaps = true;
        element.styleDelimiter = QStringLiteral("(\t)");
    } else if (field == "allowTabs")
        element.allowTabs = true;
    else if (field == "completion") {
        // The ampersand and angle brackets would break the XML if they were not escaped. The flag
        // is set through the text, so the phrase has to be added first.
        element.addCompletion(QStringLiteral("FADE & <OUT>"));
        element.setNewLineAfter(QStringLiteral("FADE & <OUT>"), true);
    } else if (field == "indent")
        element.indent = 100;

    const QByteArray bytes = written({element});
    // Looks for the piece anywhere in the file, and prints the whole file when it is missing.
    QVERIFY2(bytes.contains(writtenAs), bytes.constData());
    const FOLScriptFormat::Result result = readBytes(bytes);
    QCOMPARE(result.status, FOLScriptFormat::Result::Read);
    QCOMPARE(result.elements.size(), 1);
    const ScriptElement read = result.elements.first();
    if (field == "indent") {
        // The shortened 1.33333 comes back as about 99.99975, a difference of 0.00025. The value
        // read is then copied over so that the comparison of whole elements covers the other
        // fields.
        QVERIFY(qAbs(read.indent - 100) < 0.001);
        element.indent = read.indent;
    }
    QVERIFY(read == element);
    // Tab inserts the writer's text, parentheses and all.
    if (field == "tabTextInParentheses")
        QCOMPARE(read.insertedTabText(), QStringLiteral("(CONT'D)"));
}

// Each row gives XML for inside the root, the names of the elements that must result, and a key
// that readingRules() uses to choose its further checks.
void tst_ScriptFormat::readingRules_data()
{
    QTest::addColumn<QByteArray>("elements");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("check");

    // A title with text is what starts an element. After an empty one there is no element to take
    // values, so Justified must not land on the Action before it, which keeps Right.
    QTest::newRow("a title without text starts nothing and what follows it is skipped")
        << QByteArray("<Element><Title>Action</Title><Alignment>Right</Alignment></Element>"
                      "<Element><Title></Title><Alignment>Justified</Alignment><NextElement>X</NextElement></"
                      "Element>"
                      "<Element><Title/><SpaceBefore>3</SpaceBefore></Element>")
        << QStringList{"Action"} << "action right, untouched";
    QTest::newRow("values before the first title are dropped")
        << QByteArray("<Alignment>Right</Alignment><Font Name=\"X\" Size=\"20\"/>"
                      "<Element><Title>Action</Title></Element>")
        << QStringList{"Action"} << "defaults";
    // The extra CharacterFormat level does not hinder the reader, which finds UnderlineStyle
    // inside it.
    QTest::newRow("double underline reads as underlined")
        << QByteArray("<Element><Title>Action</Title><CharacterFormat><UnderlineStyle>Double</UnderlineStyle>"
                      "</CharacterFormat></Element>")
        << QStringList{"Action"} << "underlined";
    // Single sets the underline and Wavy, which is not known, must leave it set and not clear it.
    QTest::newRow("an unknown underline leaves it")
        << QByteArray("<Element><Title>Action</Title><UnderlineStyle>Single</UnderlineStyle>"
                      "<UnderlineStyle>Wavy</UnderlineStyle></Element>")
        << QStringList{"Action"} << "underlined";
    // The match is exact and case-sensitive, so yes, 1 and true all count as no.
    QTest::newRow("other texts than Yes are no")
        << QByteArray(
               "<Element><Title>Action</Title><Bold>yes</Bold><Italic>1</Italic><AllCaps>true</AllCaps>"
               "</Element>")
        << QStringList{"Action"} << "plain";
    // Unlike the flags in the row above, AllowTabs is switched on by its text being there, even
    // when that text is No.
    QTest::newRow("allow tabs takes any text")
        << QByteArray("<Element><Title>Action</Title><AllowTabs>No</AllowTabs></Element>")
        << QStringList{"Action"} << "allow tabs";
    // The Indent after the bad number shows that reading goes on, and that one inch becomes 75.
    QTest::newRow("a number that is none reads as 0")
        << QByteArray("<Element><Title>Action</Title><Spacing>wide</Spacing><Indent>1</Indent></Element>")
        << QStringList{"Action"} << "spacing 0, indent 75";
    QTest::newRow("a size that is not positive leaves the size")
        << QByteArray("<Element><Title>Action</Title><Font Name=\"DejaVu Sans\" Size=\"-3\"/></Element>")
        << QStringList{"Action"} << "application size";
    // Both phrases are the same, so finding the phrase by its text would flag the first DAY. The
    // flag has to go by position.
    QTest::newRow("the flag goes to the completion just read")
        << QByteArray(
               "<Element><Title>Action</Title><Completions><Completion NewLineAfter=\"No\">DAY</Completion>"
               "<Completion NewLineAfter=\"Yes\">DAY</Completion></Completions></Element>")
        << QStringList{"Action"} << "second DAY flagged";
    // One title stands outside an Element and the other a level too deep; both start an element.
    QTest::newRow("root version units and nesting are not checked")
        << QByteArray("<Title>One</Title><Element><Deeper><Title>Two</Title></Deeper></Element>")
        << QStringList{"One", "Two"} << "";
    QTest::newRow("key equivalent takes the first character")
        << QByteArray("<Element><Title>Action</Title><KeyEquivalent>xyz</KeyEquivalent></Element>")
        << QStringList{"Action"} << "key x";
}

void tst_ScriptFormat::readingRules()
{
    QFETCH(QByteArray, elements);
    QFETCH(QStringList, names);
    QFETCH(QString, check);

    const FOLScriptFormat::Result result = readBytes(fileWith(elements));
    QCOMPARE(result.status, FOLScriptFormat::Result::Read);
    QStringList read;
    for (const ScriptElement &element : result.elements)
        read.append(element.name);
    // Also guards the first() below: every row expects at least one name, so an empty list stops
    // here.
    QCOMPARE(read, names);
    const ScriptElement first = result.elements.first();
    // Built from the name alone, this has the values an element starts with, including the
    // application's font size, so nothing about them is fixed in the test.
    const ScriptElement fresh(first.name);
    if (check == "action right, untouched") {
        // The font, indents and the rest must be those of a new element, so the whole element is
        // compared and not just its alignment.
        ScriptElement expected(QStringLiteral("Action"));
        expected.alignment = Qt::AlignRight;
        QVERIFY(first == expected);
    } else if (check == "defaults" || check == "plain") {
        QVERIFY(first == fresh);
    } else if (check == "underlined") {
        QVERIFY(first.font.underline());
    } else if (check == "allow tabs") {
        QVERIFY(first.allowTabs);
    } else if (check == "spacing 0, indent 75") {
        QCOMPARE(first.spacing, 0.0);
        QCOMPARE(first.indent, 75.0);
    } else if (check == "application size") {
        QCOMPARE(first.font.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(first.font.pointSizeF(), fresh.font.pointSizeF());
    } else if (check == "second DAY flagged") {
        QCOMPARE(first.completions(), QStringList({"DAY", "DAY"}));
        QVERIFY(!first.newLineAfterAt(0));
        QVERIFY(first.newLineAfterAt(1));
    } else if (check == "key x") {
        QCOMPARE(first.keyEquivalent, QChar('x'));
    }
}

void tst_ScriptFormat::completions()
{
    const ScriptElement scene = FOLScriptFormat::defaultElements().first();
    // Matching by prefix ignores case and keeps the list's order. Three letters leave out I/E.,
    // one letter brings it in, and INTO fits nothing.
    QCOMPARE(scene.completionsStartingWith(QStringLiteral("int")), QStringList({"INT.", "INT./EXT."}));
    QCOMPARE(scene.completionsStartingWith(QStringLiteral("I")), QStringList({"INT.", "INT./EXT.", "I/E."}));
    QCOMPARE(scene.completionsStartingWith(QStringLiteral("INTO")), QStringList());

    ScriptElement element(QStringLiteral("Action"));
    element.addCompletion(QStringLiteral("DAY"));
    element.addCompletion(QStringLiteral("NIGHT"));
    element.addCompletion(QStringLiteral("DAY"));
    // The flag goes on the second DAY, at index 2. Removing DAY takes out the first one, so the
    // flagged phrase moves to index 1 and its flag must move with it.
    element.setNewLineAfterAt(2, true);
    element.removeCompletion(QStringLiteral("DAY"));
    QCOMPARE(element.completions(), QStringList({"NIGHT", "DAY"}));
    QVERIFY(element.newLineAfter(QStringLiteral("DAY")));
    QVERIFY(!element.newLineAfter(QStringLiteral("NIGHT")));
    // Removing is case-sensitive, unlike the prefix search, so day takes nothing out. Setting a
    // flag for a phrase that is not in the list adds no phrase either, and the count stays 2.
    element.removeCompletion(QStringLiteral("day"));
    element.setNewLineAfter(QStringLiteral("EVENING"), true);
    QCOMPARE(element.completionCount(), 2);
    QVERIFY(!element.newLineAfter(QStringLiteral("EVENING")));
}

void tst_ScriptFormat::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The status travels as an int because the enum is not declared to Qt's meta-type system here;
    // the test casts the result's status the same way.
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("count");

    const QByteArray good = written(FOLScriptFormat::defaultElements());
    QTest::newRow("empty") << QByteArray() << int(FOLScriptFormat::Result::Failed) << 0;
    QTest::newRow("not XML") << QByteArray("{\\rtf1 Scene Heading}") << int(FOLScriptFormat::Result::Failed)
                             << 0;
    // The length is given because the data begins with a zero byte, at which a plain C string
    // would end.
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe<\x01>", 6) << int(FOLScriptFormat::Result::Failed)
                            << 0;
    // Half a file holds elements that could be read, yet the result must be empty: broken XML
    // fails as a whole and is not Partial.
    QTest::newRow("truncated") << good.left(good.size() / 2) << int(FOLScriptFormat::Result::Failed) << 0;
    // A well-formed file with a Title in it is still refused when its root has another name.
    QTest::newRow("another file's XML")
        << QByteArray("<html><Title>Action</Title></html>") << int(FOLScriptFormat::Result::Failed) << 0;
    // The right root with nothing in it is a valid file with an empty list, which callers must
    // tell apart from a failure.
    QTest::newRow("no elements") << QByteArray("<FolianterScriptFormat/>")
                                 << int(FOLScriptFormat::Result::Read) << 0;

    QByteArray many;
    for (int i = 0; i < 10000; ++i)
        many +=
            "<Element><Title>E" + QByteArray::number(i) + "</Title><Alignment>Right</Alignment></Element>";
    // Above the limit the list is cut at MaxElements and the status says Partial, so the count
    // here follows the constant.
    QTest::newRow("10,000 elements") << fileWith(many) << int(FOLScriptFormat::Result::Partial)
                                     << FOLScriptFormat::MaxElements;

    QByteArray phrases;
    for (int i = 0; i < FOLScriptFormat::MaxCompletions + 5; ++i)
        phrases += "<Completion>P</Completion>";
    QTest::newRow("too many completions")
        << fileWith("<Element><Title>Action</Title>" + phrases + "</Element>")
        << int(FOLScriptFormat::Result::Partial) << 1;
    // The element whose name is too long is left out, and reading goes on to the Action after it;
    // hence Partial with one element.
    QTest::newRow("a name too long") << fileWith("<Element><Title>" + QByteArray(5000, 'x') +
                                                 "</Title></Element><Element><Title>Action</Title>"
                                                 "</Element>")
                                     << int(FOLScriptFormat::Result::Partial) << 1;

    QByteArray deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    // A reader that called itself for each level would need 100,000 nested calls here. The open
    // tags make it invalid XML, so it fails; the row below closes them and must read normally.
    QTest::newRow("deep nesting, unclosed") << fileWith(deep) << int(FOLScriptFormat::Result::Failed) << 0;
    QByteArray closedDeep = deep;
    for (int i = 0; i < 100000; ++i)
        closedDeep += "</a>";
    QTest::newRow("deep nesting") << fileWith("<Element><Title>Action</Title>" + closedDeep + "</Element>")
                                  << int(FOLScriptFormat::Result::Read) << 1;
}

// Files from outside: nothing crashes or hangs, a file that is not one is not
// used, and a file with too much in it gives what fits and says so.
void tst_ScriptFormat::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, status);
    QFETCH(int, count);

    const FOLScriptFormat::Result result = readBytes(bytes);
    QCOMPARE(int(result.status), status);
    QCOMPARE(result.elements.size(), count);
    // A problem text must be there for Failed and Partial and must be missing for Read, so callers
    // may use either to decide whether to tell the user.
    QCOMPARE(result.problem.isEmpty(), status == FOLScriptFormat::Result::Read);
}

// Each value is out of range, not finite or negative where that makes no sense. Other than the
// word in readingRules, which reads as 0 with status Read, these make the result Partial.
void tst_ScriptFormat::absurdValuesAreLeftOut_data()
{
    QTest::addColumn<QByteArray>("value");

    QTest::newRow("huge indent") << QByteArray("<Indent>1e30</Indent>");
    QTest::newRow("infinite spacing") << QByteArray("<Spacing>inf</Spacing>");
    QTest::newRow("not a number") << QByteArray("<SpaceBefore>nan</SpaceBefore>");
    QTest::newRow("negative space before") << QByteArray("<SpaceBefore>-4</SpaceBefore>");
    QTest::newRow("huge font") << QByteArray("<Font Name=\"DejaVu Sans\" Size=\"100000\"/>");
    QTest::newRow("huge first tab") << QByteArray("<FirstTab>123456789</FirstTab>");
}

void tst_ScriptFormat::absurdValuesAreLeftOut()
{
    QFETCH(QByteArray, value);

    // Right comes before the bad value, so the test can tell that dropping one value keeps the
    // element and what it already had.
    const FOLScriptFormat::Result result = readBytes(
        fileWith("<Element><Title>Action</Title><Alignment>Right</Alignment>" + value + "</Element>"));
    QCOMPARE(result.status, FOLScriptFormat::Result::Partial);
    QVERIFY(!result.problem.isEmpty());
    QCOMPARE(result.elements.size(), 1);
    const ScriptElement element = result.elements.first();
    // 2 is Qt::AlignRight.
    QCOMPARE(element.alignment, 2);
    const ScriptElement fresh(QStringLiteral("Action"));
    // The same comparisons serve all rows: the field a row spoils must be back at its starting
    // value and the others must not have been touched.
    QCOMPARE(element.indent, 0.0);
    QCOMPARE(element.spacing, 0.0);
    QCOMPARE(element.spaceBefore, 0.0);
    QCOMPARE(element.firstTab, 0.0);
    QCOMPARE(element.font.pointSizeF(), fresh.font.pointSizeF());
}

void tst_ScriptFormat::failedWriteKeepsTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scriptformat.xml"));
    QVERIFY(writeBytes(path, "old"));
    QString error;
    // The folder named missing does not exist, so the file cannot be created, and the error text
    // must say something.
    QVERIFY(!FOLScriptFormat::write(dir.filePath(QStringLiteral("missing/scriptformat.xml")),
                                    FOLScriptFormat::defaultElements(), &error));
    QVERIFY(!error.isEmpty());

    // Linux's /dev/full opens normally but refuses data with a disk-full error. Unbuffered, QFile
    // passes each write straight on, so the failure shows in write() and not at a later flush.
    QFile full(QStringLiteral("/dev/full"));
    QVERIFY(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    QVERIFY(!FOLScriptFormat::write(&full, FOLScriptFormat::defaultElements()));

    // A folder in the file's place cannot be replaced.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("taken.xml")));
    QVERIFY(!FOLScriptFormat::write(dir.filePath(QStringLiteral("taken.xml")),
                                    FOLScriptFormat::defaultElements(), &error));
    QCOMPARE(fileBytes(path), QByteArray("old"));
}

// The first start: the built-in elements stand in, nothing is made in the
// home folder until they are written, when the list goes.
void tst_ScriptFormat::storeFirstStart()
{
    // The path is fixed to the home folder, so the test needs one where the file and the .folia
    // folder do not exist yet.
    const QString path = FOLScriptFormat::userFilePath();
    QCOMPARE(path, QDir::homePath() + QStringLiteral("/.folia/Settings/scriptformat.xml"));
    QVERIFY(!QFile::exists(path));
    {
        // The scope ends the list's life before the file is looked at. Inside it the status is
        // Missing and the built-in values are served without touching the disk.
        FOLScriptElements elements(std::make_unique<FOLScriptFormatFile>());
        QVERIFY(!QFileInfo::exists(QDir::homePath() + QStringLiteral("/.folia")));
        QCOMPARE(elements.loadStatus(), FOLScriptStore::Loaded::Missing);
        QCOMPARE(elements.values(), FOLScriptFormat::defaultElements());
        QVERIFY(!QFile::exists(path));
    }
    // Nobody called save() or changed anything; a list that found no file writes its values when
    // destroyed.
    QCOMPARE(fileBytes(path), written(FOLScriptFormat::defaultElements()));
    // Clears the file for the slots that follow; the folders made for it stay.
    QVERIFY(QFile::remove(path));
}

// A file is written only when the list changed, so a file from elsewhere keeps
// its own form until the writer changes something.
void tst_ScriptFormat::storeWritesOnlyChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scriptformat.xml"));
    // The XML comment and the compact layout belong to no element, so writing the list again would
    // lose them and the byte comparison below would show it.
    const QByteArray original =
        fileWith("<!-- mine --><Element><Title>Action</Title><Alignment>Right</Alignment></Element>");
    QVERIFY(writeBytes(path, original));
    {
        FOLScriptElements elements(std::make_unique<FOLScriptFormatFile>(path));
        QCOMPARE(elements.loadStatus(), FOLScriptStore::Loaded::Read);
        QCOMPARE(elements.count(), 1);
        QVERIFY(!elements.isChanged());
        // Replacing the list with equal values must not count as a change, or opening and closing
        // a settings window could rewrite the file.
        elements.replace(elements.values()); // the same list
        QVERIFY(!elements.isChanged());
        // With nothing to write save() still reports success.
        QVERIFY(elements.save());
    }
    QCOMPARE(fileBytes(path), original);
    {
        FOLScriptElements elements(std::make_unique<FOLScriptFormatFile>(path));
        elements.elements().first()->alignment = Qt::AlignJustify;
        // The line above sets a plain field through a pointer, which gives the list no notice, so
        // it has to be told. Without this call save() would have nothing to write.
        elements.markChanged();
        QVERIFY(elements.save());
        QVERIFY(!elements.isChanged());
    }
    const FOLScriptFormat::Result result = FOLScriptFormat::read(path);
    QCOMPARE(result.status, FOLScriptFormat::Result::Read);
    QCOMPARE(result.elements.first().alignment, int(Qt::AlignJustify));
}

// A file that could not be read whole is not written over: the defaults (or
// what could be read) are used, the file stays as it was, and when the writer
// changes the elements the damaged file is kept beside the new one.
void tst_ScriptFormat::storeKeepsDamagedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scriptformat.xml"));
    const QByteArray good = written(FOLScriptFormat::defaultElements());
    // The closing root tag takes 24 characters, so cutting 40 bytes leaves the XML open at its
    // end, although nearly all of the elements are still there.
    const QByteArray damaged = good.left(good.size() - 40);
    QVERIFY(writeBytes(path, damaged));
    {
        FOLScriptElements elements(std::make_unique<FOLScriptFormatFile>(path));
        QCOMPARE(elements.loadStatus(), FOLScriptStore::Loaded::Damaged);
        QVERIFY(!elements.loadProblem().isEmpty());
        // Broken XML gives no elements, so the built-in ones stand in, and the list is usable
        // although its status is Damaged.
        QCOMPARE(elements.values(), FOLScriptFormat::defaultElements());
    }
    // Unlike with a missing file, destroying an unchanged list writes nothing here, and no copy is
    // made.
    QCOMPARE(fileBytes(path), damaged);
    QVERIFY(!QFile::exists(path + ".damaged"));

    {
        FOLScriptElements elements(std::make_unique<FOLScriptFormatFile>(path));
        // Removing an element marks the list as changed by itself, with no markChanged(). Seven
        // built-in elements less one give the six counted below.
        elements.remove(elements.elements().last());
        QVERIFY(elements.save());
    }
    QCOMPARE(fileBytes(path + ".damaged"), damaged);
    QCOMPARE(FOLScriptFormat::read(path).elements.size(), 6);

    // A second damaged file is kept under a name of its own.
    QVERIFY(writeBytes(path, "<FolianterScriptFormat><Title>Action"));
    {
        FOLScriptElements elements(std::make_unique<FOLScriptFormatFile>(path));
        // No save() here: the destructor writes the changed list and must set the damaged file
        // aside just as save() does.
        elements.markChanged();
    }
    // The first copy must be untouched, so the second gets the next free name, ending in .1.
    QCOMPARE(fileBytes(path + ".damaged"), damaged);
    QCOMPARE(fileBytes(path + ".damaged.1"), QByteArray("<FolianterScriptFormat><Title>Action"));
    QCOMPARE(FOLScriptFormat::read(path).status, FOLScriptFormat::Result::Read);
}

void tst_ScriptFormat::applicationListReportsDamagedFile()
{
    QVERIFY(QDir().mkpath(FOLScriptFormat::userFolderPath()));
    QVERIFY(writeBytes(FOLScriptFormat::userFilePath(), "not a script format"));
    QStringList told;
    // Stands in for the user, so no message box waits for a click. The function holds a reference
    // to told and must be taken off again before told goes out of scope.
    FOLMessageBox::setAnswer([&told](QMessageBox *box) {
        told.append(box->text());
        return QMessageBox::Ok;
    });
    FOLScriptElements *elements = FOLScriptElements::instance();
    QCOMPARE(FOLScriptElements::instance(), elements);
    QCOMPARE(elements->values(), FOLScriptFormat::defaultElements());
    // Waits with the event loop running, so the message may come after instance() has returned.
    QTRY_COMPARE(told.size(), 1);
    QVERIFY(told.first().contains("scriptformat.xml"));
    FOLMessageBox::setAnswer(nullptr);
    // Destroys the shared list while the test can still look at the file: unchanged, it must leave
    // the damaged bytes as they were.
    delete elements;
    QCOMPARE(fileBytes(FOLScriptFormat::userFilePath()), QByteArray("not a script format"));
}

// Makes the application object that fonts and message boxes need, then runs the slots. The moc
// file is included below because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(tst_ScriptFormat)
#include "tst_scriptformat.moc"
