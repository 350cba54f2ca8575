// The text editor's formatting commands, on a selection and at the cursor,
// and what of them a save and a reopen as RTF keeps.
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "rtfdocumentreader.h"
#include "rtfdocumentwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDataStream>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <functional>
#include <memory>

using Command = std::function<void(FOLTextEdit &)>;
// addColumn and QFETCH pass values through the meta-type system, so the two command tables need
// this declaration to carry a std::function as a column.
Q_DECLARE_METATYPE(Command)

class tst_TextEditFormat : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot with the _data suffix first, then runs the slot of the same name once
    // for each row it added. The two names have to match, or the test runs without its table.
    void characterCommands_data();
    void characterCommands();
    void enlargeAndShrink_data();
    void enlargeAndShrink();
    void selectionWideChangeIsOneUndoStep();
    void coloursAndOutlines();
    void clearingFormats();
    void formatOnAnEmptyParagraphStays();
    void paragraphCommands_data();
    void paragraphCommands();
    void lists();
    void noListPutsTheParagraphAtItsIndent();
    void tables();
    void invisibles();
    void styleTravelsThroughTheClipboard();
    void foreignStyleDataIsRefused_data();
    void foreignStyleDataIsRefused();
    void copyLeavesAnnotationsAndFootnotesOut();
    void pasteTakesTheStyleAtTheCursor();
    void cutAndPastedNotesStayNotes();
    void pasteAtAParagraphStartKeepsItsFormat_data();
    void pasteAtAParagraphStartKeepsItsFormat();
    void copiedParagraphsKeepTheirFormats();
    void picturesGoWithTheTextToAnotherDocument_data();
    void picturesGoWithTheTextToAnotherDocument();

private:
    // "Hello world again" with "world" selected.
    struct Editor
    {
        // Declared before the editor, so it is destroyed after it: the editor still has its
        // document while it is torn down.
        FOLTextDocument document;
        FOLTextEdit edit;
        // In the default text "Hello" is 0 to 5, "world" 6 to 11 and "again" 12 to 17; the tests
        // use these positions as plain numbers. setPlainText also empties the undo history, so a
        // test starts with nothing to undo.
        explicit Editor(const QString &text = QStringLiteral("Hello world again"))
        {
            document.setPlainText(text);
            edit.setTextDocument(&document);
        }
        // The anchor goes to start and the cursor to end, and end may be the smaller one.
        // paragraphCommands relies on that to put the cursor in the topmost selected paragraph.
        void select(int start, int end)
        {
            QTextCursor cursor(&document);
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            edit.setTextCursor(cursor);
        }
        // With anchor and cursor at one position nothing is selected, so a command that follows
        // acts at the cursor.
        void place(int position) { select(position, position); }
        QTextCharFormat formatAt(int position) const { return formatIn(&document, position); }
    };
    // The format of the character after position.
    static QTextCharFormat formatIn(const QTextDocument *document, int position)
    {
        // QTextCursor::charFormat gives the format of the character before the cursor, hence the
        // step past the one asked about: for position 6 the cursor stands at 7 and reports the "w"
        // of "world". The const_cast is there because a cursor takes a non-const document; it is
        // only read here.
        QTextCursor cursor(const_cast<QTextDocument *>(document));
        cursor.setPosition(position + 1);
        return cursor.charFormat();
    }
    // Writes the document as RTF into memory and reads that into a new one, which the caller owns.
    // The result is null if either the writer or the reader reports failure, so callers check the
    // pointer before they look into it.
    static std::unique_ptr<FOLTextDocument> reopened(QTextDocument *document)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (!RTFDocumentWriter(&buffer).write(document))
            return nullptr;
        // The reader is handed a closed buffer, not one still open for writing and standing at its
        // end.
        buffer.close();
        auto copy = std::make_unique<FOLTextDocument>();
        if (!RTFDocumentReader(&buffer).read(copy.get()))
            return nullptr;
        return copy;
    }
};

// Each row pairs a command with the property it must leave on the text and the value stored there.
// characterCommands tries the same row on a selection, after a save, and at the cursor.
void tst_TextEditFormat::characterCommands_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");

    // The parameter types turn a lambda into a Command and an enum into an int. Qt Test compares
    // the type of a streamed value with the type of its column, so a bare lambda would be refused.
    auto row = [](const char *name, Command command, int property, const QVariant &value) {
        QTest::newRow(name) << command << property << value;
    };
    row(
        "bold", [](FOLTextEdit &e) { e.setFontBold(true); }, QTextFormat::FontWeight, int(QFont::Bold));
    row(
        "italic", [](FOLTextEdit &e) { e.setFontItalic(true); }, QTextFormat::FontItalic, true);
    // Qt keeps a font underline as an underline style, so the row looks for SingleUnderline and
    // not for a true flag.
    row(
        "underline", [](FOLTextEdit &e) { e.setFontUnderline(true); }, QTextFormat::TextUnderlineStyle,
        int(QTextCharFormat::SingleUnderline));
    row(
        "strike-out", [](FOLTextEdit &e) { e.setFontStrikeOut(true); }, QTextFormat::FontStrikeOut, true);
    // Superscript and subscript share one property and differ in its value alone, so setting one
    // replaces the other.
    row(
        "superscript", [](FOLTextEdit &e) { e.setFontSuperScript(true); }, QTextFormat::TextVerticalAlignment,
        int(QTextCharFormat::AlignSuperScript));
    row(
        "subscript", [](FOLTextEdit &e) { e.setFontSubScript(true); }, QTextFormat::TextVerticalAlignment,
        int(QTextCharFormat::AlignSubScript));
    row(
        "family", [](FOLTextEdit &e) { e.setFontFamily(QStringLiteral("DejaVu Serif")); },
        QTextFormat::FontFamily, QStringLiteral("DejaVu Serif"));
    row(
        "point size", [](FOLTextEdit &e) { e.setFontPointSize(17); }, QTextFormat::FontPointSize, 17.0);
    // A whole font sets several properties at once; the row follows just the point size through
    // the selection, the save and the typing.
    row(
        "font", [](FOLTextEdit &e) { e.setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 9)); },
        QTextFormat::FontPointSize, 9.0);
    // Colours are held as brushes, so the expected value is a QBrush and not a QColor.
    row(
        "text colour", [](FOLTextEdit &e) { e.setTextColor(QColor(0, 128, 0)); },
        QTextFormat::ForegroundBrush, QBrush(QColor(0, 128, 0)));
    row(
        "background", [](FOLTextEdit &e) { e.setTextBackground(QColor(255, 255, 0)); },
        QTextFormat::BackgroundBrush, QBrush(QColor(255, 255, 0)));
    // The last two rows use properties that are not QTextFormat's own. They take the same path as
    // bold or italic here, which also shows that the RTF writer and reader carry them.
    row(
        "annotation", [](FOLTextEdit &e) { e.setFontAnnotation(true); }, AnnotationProperty, true);
    row(
        "footnote", [](FOLTextEdit &e) { e.setFontFootnote(true); }, FootnoteProperty, true);
}

void tst_TextEditFormat::characterCommands()
{
    QFETCH(Command, command);
    QFETCH(int, property);
    QFETCH(QVariant, value);

    // On a selection: the selected text only.
    Editor editor;
    // Characters 6 and 10 are the first and last of "world", 5 and 11 the spaces around it, so a
    // range that is off by one at either end shows.
    editor.select(6, 11);
    command(editor.edit);
    QCOMPARE(editor.formatAt(6).property(property), value);
    QCOMPARE(editor.formatAt(10).property(property), value);
    QVERIFY(!editor.formatAt(5).hasProperty(property));
    QVERIFY(!editor.formatAt(11).hasProperty(property));

    // Saved and opened again.
    const auto copy = reopened(&editor.document);
    QVERIFY(copy);
    QCOMPARE(copy->toPlainText(), editor.document.toPlainText());
    QCOMPARE(formatIn(copy.get(), 6).property(property), value);
    // The reader may write a default value out on text that had no such property. Either its
    // absence or another value is accepted for the neighbour.
    QVERIFY(!formatIn(copy.get(), 5).hasProperty(property) ||
            formatIn(copy.get(), 5).property(property) != value);

    // At the cursor: what is typed next.
    Editor typing;
    // The cursor is at the end of "Hello" with nothing selected, so the "X" lands at 5 and the "o"
    // before it, at 4, has to stay as it was.
    typing.place(5);
    command(typing.edit);
    QCOMPARE(typing.edit.currentCharFormat().property(property), value);
    typing.edit.insertPlainText(QStringLiteral("X"));
    QCOMPARE(typing.formatAt(5).property(property), value);
    QVERIFY(!typing.formatAt(4).hasProperty(property));
}

void tst_TextEditFormat::enlargeAndShrink_data()
{
    QTest::addColumn<bool>("enlarge");
    QTest::addColumn<QList<qreal>>("sizes"); // 0: no size of its own
    QTest::addColumn<QList<qreal>>("results");

    // Taken from a fresh document, so the expected results follow the default font of the machine
    // the test runs on.
    const qreal standard = QTextDocument().defaultFont().pointSizeF();
    // The step is two points. The run without a size of its own starts from the default font's and
    // ends with an explicit one.
    QTest::newRow("enlarged") << true << QList<qreal>{10, 14, 0} << QList<qreal>{12, 16, standard + 2};
    // One point is the floor: 2 would become 0 and stops at 1, 3 reaches 1 exactly, and 5 becomes
    // 3.
    QTest::newRow("shrunk") << false << QList<qreal>{2, 3, 5} << QList<qreal>{1, 1, 3};
    QTest::newRow("shrunk from the default") << false << QList<qreal>{0} << QList<qreal>{standard - 2};
}

// Builds one run of two characters for each size, resizes them in one command, and then repeats
// the command with only a cursor in the first run.
void tst_TextEditFormat::enlargeAndShrink()
{
    QFETCH(bool, enlarge);
    QFETCH(QList<qreal>, sizes);
    QFETCH(QList<qreal>, results);

    Editor editor{QString()};
    QTextCursor cursor(&editor.document);
    // The runs start at 0, 2 and 4, so their weights are Normal, Bold, Normal. A size of 0 leaves
    // the property unset, which is what makes the command fall back on the default font.
    for (qreal size : qAsConst(sizes)) {
        QTextCharFormat format;
        if (size > 0)
            format.setFontPointSize(size);
        // Alternate weights keep neighbouring runs apart.
        format.setFontWeight(cursor.position() % 4 ? QFont::Bold : QFont::Normal);
        cursor.insertText(QStringLiteral("ab"), format);
    }
    // characterCount includes the closing paragraph separator, so one less is the last position a
    // cursor can take.
    editor.select(0, editor.document.characterCount() - 1);
    enlarge ? editor.edit.enlargeFont() : editor.edit.shrinkFont();
    // Run i begins at 2 * i, as each size was given two characters.
    for (int i = 0; i < results.size(); ++i)
        QCOMPARE(editor.formatAt(2 * i).fontPointSize(), results.at(i));

    // At the cursor the typing format changes the same way.
    editor.place(1);
    // The first run has been resized by now, so this reads 12 in the "enlarged" row and 1 in the
    // "shrunk" row. The second command must then give 14, or stay at 1.
    qreal before = editor.edit.currentCharFormat().fontPointSize();
    if (before <= 0)
        before = editor.document.defaultFont().pointSizeF();
    enlarge ? editor.edit.enlargeFont() : editor.edit.shrinkFont();
    QCOMPARE(editor.edit.currentCharFormat().fontPointSize(), enlarge ? before + 2 : qMax(1.0, before - 2));
}

// Resizes a selection over three paragraphs with mixed sizes. Each run has to change from its own
// size, and the changes have to form a single undo step.
void tst_TextEditFormat::selectionWideChangeIsOneUndoStep()
{
    Editor editor(QStringLiteral("One\nTwo\nThree"));
    QTextCursor cursor(&editor.document);
    QTextCharFormat big;
    big.setFontPointSize(20);
    // Positions 4 to 7 are "Two". It gets 20 points while its neighbours keep no size of their
    // own.
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(big);

    // Positions 1 to 10 cover "ne", "Two" and "Th". The "O" at 0 and the "r" at 10 lie just
    // outside and must gain no size.
    editor.select(1, 10);
    editor.edit.enlargeFont();
    QCOMPARE(editor.formatAt(1).fontPointSize(), editor.document.defaultFont().pointSizeF() + 2);
    QCOMPARE(editor.formatAt(4).fontPointSize(), 22.0);
    QCOMPARE(editor.formatAt(9).fontPointSize(), editor.document.defaultFont().pointSizeF() + 2);
    QVERIFY(!editor.formatAt(0).hasProperty(QTextFormat::FontPointSize));
    QVERIFY(!editor.formatAt(10).hasProperty(QTextFormat::FontPointSize));

    // One undo takes back every run's change.
    editor.document.undo();
    QVERIFY(!editor.formatAt(1).hasProperty(QTextFormat::FontPointSize));
    // The 20 points came from an earlier step, so the undo has to stop there: 22 goes back to 20,
    // not to no size at all.
    QCOMPARE(editor.formatAt(4).fontPointSize(), 20.0);
    QVERIFY(!editor.formatAt(9).hasProperty(QTextFormat::FontPointSize));
}

// Text colour lives in the fill for plain text and in the outline pen for outlined text. The test
// follows one colour as it moves from one to the other and back.
void tst_TextEditFormat::coloursAndOutlines()
{
    Editor editor;
    const QColor red(255, 0, 0);
    // The colour is set before the outline, so switching the outline on has to carry red over into
    // the pen and clear the fill.
    editor.select(0, 5);
    editor.edit.setTextColor(red);
    editor.edit.setFontOutline(true);
    QCOMPARE(editor.formatAt(0).textOutline().color(), red);
    QCOMPARE(editor.formatAt(0).foreground().color(), QColor(Qt::transparent));

    // Outlined text is coloured through its outline; its fill stays clear.
    const QColor blue(0, 0, 255);
    editor.edit.setTextColor(blue);
    QCOMPARE(editor.formatAt(0).textOutline().color(), blue);
    QCOMPARE(editor.formatAt(0).foreground().color(), QColor(Qt::transparent));
    // Back to red, so that the colour returned to the fill further down can be told from the blue
    // given to "world".
    editor.edit.setTextColor(red);

    // Outlined, saved and opened again.
    const auto copy = reopened(&editor.document);
    QVERIFY(copy);
    QVERIFY(formatIn(copy.get(), 0).textOutline().style() != Qt::NoPen);

    // Off again: red text, no outline. Text that had no outline keeps its
    // colour when a selection over both is switched off.
    editor.select(6, 11);
    editor.edit.setTextColor(blue);
    // The selection covers outlined "Hello", the plain space and "world", which never had an
    // outline. Only the first has a pen colour to move back into the fill.
    editor.select(0, 11);
    editor.edit.setFontOutline(false);
    QCOMPARE(editor.formatAt(0).foreground().color(), red);
    QCOMPARE(editor.formatAt(0).textOutline().style(), Qt::NoPen);
    QCOMPARE(editor.formatAt(6).foreground().color(), blue);

    // An invalid colour clears.
    editor.edit.setTextColor(QColor());
    // The property itself must be gone, not set to some default brush, so that the text follows
    // the colour of its surroundings again.
    QVERIFY(!editor.formatAt(0).hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!editor.formatAt(6).hasProperty(QTextFormat::ForegroundBrush));
    editor.edit.setTextBackground(QColor(Qt::yellow));
    QVERIFY(editor.formatAt(3).hasProperty(QTextFormat::BackgroundBrush));
    editor.edit.setTextBackground(QColor());
    QVERIFY(!editor.formatAt(3).hasProperty(QTextFormat::BackgroundBrush));

    // At the cursor.
    editor.place(17);
    editor.edit.setTextColor(red);
    QCOMPARE(editor.edit.currentCharFormat().foreground().color(), red);
    editor.edit.clearTextColor();
    QVERIFY(!editor.edit.currentCharFormat().hasProperty(QTextFormat::ForegroundBrush));
}

// Tells the command that clears one property from the one that clears them all, on text that is
// bold, has a background and is partly an annotation.
void tst_TextEditFormat::clearingFormats()
{
    Editor editor;
    editor.select(0, 11);
    editor.edit.setFontBold(true);
    editor.edit.setTextBackground(QColor(Qt::yellow));
    editor.select(6, 11);
    editor.edit.setFontAnnotation(true);
    // The editor marks the annotated run with an extra selection, so their number tells whether
    // the marking follows the format.
    QCOMPARE(editor.edit.extraSelections().size(), 1);

    // The selection ends inside "world": character 0 loses its background, character 9 keeps it,
    // and bold is left alone on both.
    editor.select(0, 8);
    editor.edit.clearTextBackgroundColor();
    QVERIFY(!editor.formatAt(0).hasProperty(QTextFormat::BackgroundBrush));
    QVERIFY(editor.formatAt(9).hasProperty(QTextFormat::BackgroundBrush));
    QCOMPARE(editor.formatAt(0).fontWeight(), int(QFont::Bold));

    // Everything goes, the annotation included: it is plain text now.
    editor.select(0, 11);
    editor.edit.clearFontFormatting();
    for (int i = 0; i < 11; ++i)
        QVERIFY(editor.formatAt(i).properties().isEmpty());
    // Polled while the event loop runs, so the marking may be updated some time after the command
    // has returned.
    QTRY_COMPARE(editor.edit.extraSelections().size(), 0);
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("Hello world again"));
}

// An empty paragraph has no character to hold a format. Setting bold there has to be kept with the
// paragraph, since a typing format alone goes as soon as the cursor moves.
void tst_TextEditFormat::formatOnAnEmptyParagraphStays()
{
    Editor editor(QStringLiteral("Text\n\nMore"));
    // "Text" takes 0 to 4 and its separator is at 4, so 5 is the one position in the empty second
    // paragraph.
    editor.place(5);
    editor.edit.setFontBold(true);
    // The trip to the first paragraph and back makes the editor look its current format up again
    // instead of keeping the one just set.
    editor.place(0);
    QCOMPARE(editor.edit.currentCharFormat().fontWeight(), int(QFont::Normal));
    editor.place(5);
    QCOMPARE(editor.edit.currentCharFormat().fontWeight(), int(QFont::Bold));
    editor.edit.insertPlainText(QStringLiteral("Bold"));
    QCOMPARE(editor.formatAt(5).fontWeight(), int(QFont::Bold));
}

// Indents are compared as the doubles the paragraph format holds. Each lambda is wrapped in
// Command by hand, because the column takes that exact type.
void tst_TextEditFormat::paragraphCommands_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");

    QTest::newRow("left indent") << Command([](FOLTextEdit &e) { e.setLeftIndentPosition(54); })
                                 << int(LeftIndentProperty) << QVariant(54.0);
    QTest::newRow("right indent") << Command([](FOLTextEdit &e) { e.setRightIndentPosition(36); })
                                  << int(RightIndentProperty) << QVariant(36.0);
    QTest::newRow("first-line indent") << Command([](FOLTextEdit &e) { e.setFirstIndentPosition(18); })
                                       << int(QTextFormat::TextIndent) << QVariant(18.0);
    const QList<QTextOption::Tab> tabs{QTextOption::Tab(72, QTextOption::LeftTab),
                                       QTextOption::Tab(144, QTextOption::RightTab)};
    // Only the number of tabs is compared, here 2. The list is captured by value because the
    // command runs after this function has returned.
    QTest::newRow("tabs") << Command([tabs](FOLTextEdit &e) { e.setTabs(tabs); })
                          << int(QTextFormat::TabPositions) << QVariant::fromValue(tabs.size());
}

// The command acts on a selection that ends in a centred paragraph. The other selected paragraphs
// must take both the new value and the centring, while the first paragraph, outside the selection,
// keeps its own format.
void tst_TextEditFormat::paragraphCommands()
{
    QFETCH(Command, command);
    QFETCH(int, property);
    QFETCH(QVariant, value);

    Editor editor(QStringLiteral("One\nTwo\nThree\nFour"));
    // The cursor's paragraph (the second) is centred: all selected take its format.
    QTextCursor cursor(&editor.document);
    // Position 5 lies in "Two", which runs from 4 to 7; "Four" starts at 14.
    cursor.setPosition(5);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.mergeBlockFormat(centred);
    // The anchor is in "Four" and the cursor in "Two", so the centred paragraph is the cursor's.
    // With the two numbers swapped, the uncentred "Four" would be.
    editor.select(15, 5);
    command(editor.edit);

    // For tabs it gives the number of positions, to match the table. For the other properties it
    // gives the stored value, which is invalid where nothing was set.
    auto valueOf = [property](const QTextBlock &block) {
        if (property == QTextFormat::TabPositions)
            return QVariant(block.blockFormat().tabPositions().size());
        return block.blockFormat().property(property);
    };
    QTextBlock block = editor.document.firstBlock();
    // A paragraph without tabs gives a valid 0, so the test for an invalid value is not enough by
    // itself.
    QVERIFY(!valueOf(block).isValid() || valueOf(block) != value);
    for (int i = 0; i < 3; ++i) {
        block = block.next();
        QCOMPARE(valueOf(block), value);
        QCOMPARE(block.blockFormat().alignment(), Qt::AlignHCenter);
    }
    // The loop has reached the last paragraph, which proves that there were three after the first
    // and that the command added none.
    QVERIFY(!block.next().isValid());

    const auto copy = reopened(&editor.document);
    QVERIFY(copy);
    const QTextBlock second = copy->findBlockByNumber(1);
    // Compared as doubles, so that it does not matter which numeric type the value has after
    // reading.
    QCOMPARE(valueOf(second).toDouble(), value.toDouble());
}

// Makes a list, changes its style, saves it and removes it, with one selection throughout.
void tst_TextEditFormat::lists()
{
    Editor editor(QStringLiteral("One\nTwo\nThree"));
    // The selection runs from inside "One" to inside "Two". Both paragraphs become items although
    // neither is wholly selected, and "Three" stays out.
    editor.select(1, 5);
    editor.edit.insertList();
    QTextList *list = editor.document.firstBlock().textList();
    QVERIFY(list);
    QCOMPARE(list->format().style(), QTextListFormat::ListDisc);
    QCOMPARE(list->count(), 2);
    QVERIFY(!editor.document.lastBlock().textList());

    // Another style replaces the list rather than nesting in it.
    editor.edit.insertList(QTextListFormat::ListDecimal);
    list = editor.document.firstBlock().textList();
    QVERIFY(list);
    QCOMPARE(list->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(list->count(), 2);
    // Both paragraphs must belong to the same list object; two lists of one item each would look
    // alike but number separately.
    QCOMPARE(editor.document.firstBlock().next().textList(), list);

    const auto copy = reopened(&editor.document);
    QVERIFY(copy);
    QVERIFY(copy->firstBlock().textList());
    QCOMPARE(copy->firstBlock().textList()->format().style(), QTextListFormat::ListDecimal);
    QCOMPARE(copy->firstBlock().textList()->count(), 2);
    QVERIFY(!copy->lastBlock().textList());

    editor.edit.clearList();
    QVERIFY(!editor.document.firstBlock().textList());
    QVERIFY(!editor.document.firstBlock().next().textList());
    // Bullets and numbers are no part of the text, so it reads the same before and after.
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("One\nTwo\nThree"));
}

// A paragraph taken out of its list stands where a paragraph outside any
// list stands, as it is saved: not at the list's indent.
void tst_TextEditFormat::noListPutsTheParagraphAtItsIndent()
{
    Editor editor(QStringLiteral("Before the list.\nApples\nPears\nAfter the list."));
    // Position 20 is inside "Apples", which starts at 17, and the end is two characters into the
    // last paragraph, so three paragraphs become items.
    editor.select(20, editor.document.lastBlock().position() + 2);
    editor.edit.insertList();
    QCOMPARE(editor.document.lastBlock().textList()->count(), 3);
    const auto lineX = [](QTextDocument *document, int blockNumber) {
        // Asking for the size makes Qt finish laying the text out; until then a paragraph may have
        // no lines to measure. One without lines gives -1.
        document->documentLayout()->documentSize();
        const QTextBlock block = document->findBlockByNumber(blockNumber);
        return block.layout()->lineCount() > 0 ? block.layout()->lineAt(0).x() : -1.0;
    };
    // The list has to push the paragraph in first, or the equal positions found after clearList
    // would prove nothing.
    QVERIFY(lineX(&editor.document, 3) > lineX(&editor.document, 0));

    // A cursor without a selection takes just its own paragraph out; "Apples" and "Pears" remain a
    // list of two.
    editor.place(editor.document.lastBlock().position() + 3);
    editor.edit.clearList();
    const QTextBlock last = editor.document.lastBlock();
    QVERIFY(!last.textList());
    QCOMPARE(last.blockFormat().indent(), 0);
    QCOMPARE(lineX(&editor.document, 3), lineX(&editor.document, 0));
    QCOMPARE(editor.document.findBlockByNumber(1).textList()->count(), 2);

    // Another style for the list's first item: it starts a list at the
    // first level, not one a level in.
    editor.place(editor.document.findBlockByNumber(1).position());
    editor.edit.insertList(QTextListFormat::ListDecimal);
    // Qt adds a paragraph's own indent to that of its list. The first level is therefore 0 on the
    // paragraph and 1 on the list; a 1 on both would put the item a level in.
    QCOMPARE(editor.document.findBlockByNumber(1).blockFormat().indent(), 0);
    QCOMPARE(editor.document.findBlockByNumber(1).textList()->format().indent(), 1);

    const auto copy = reopened(&editor.document);
    QVERIFY(copy);
    QVERIFY(!copy->lastBlock().textList());
    QCOMPARE(copy->lastBlock().blockFormat().indent(), 0);
    // Measured, not only read from the formats: what was saved must stand at the same place once
    // reopened.
    QCOMPARE(lineX(copy.get(), 3), lineX(&editor.document, 3));
    QCOMPARE(lineX(copy.get(), 1), lineX(&editor.document, 1));
}

// A window like the project window, which shows the table properties.
class TableWindow : public QWidget
{
    Q_OBJECT
public:
    // Counts the calls, so that a test can tell a second request from the first.
    int shown = 0;
public slots:
    // The editor cannot know this class and nothing here connects the slot, so it is reached by
    // its name. Renaming it breaks the link without a compile error.
    void showTableProperties() { ++shown; }
};

// Inserts a table from an editor inside a window, tries again inside that table, and then saves,
// merges and saves again.
void tst_TextEditFormat::tables()
{
    TableWindow window;
    // The window is the editor's parent: it deletes the editor, and it is where the request for
    // the table properties has to arrive.
    auto *edit = new FOLTextEdit(&window);
    FOLTextDocument document;
    document.setPlainText(QStringLiteral("Before"));
    edit->setTextDocument(&document);
    edit->moveCursor(QTextCursor::End);

    edit->insertTable();
    QTextTable *table = edit->textCursor().currentTable();
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 2);
    const QTextTableFormat format = table->format();
    // The outer parentheses keep the commas of the braced list from being read as further macro
    // arguments.
    QCOMPARE(format.columnWidthConstraints(),
             (QVector<QTextLength>{QTextLength(QTextLength::PercentageLength, 50),
                                   QTextLength(QTextLength::PercentageLength, 50)}));
    QCOMPARE(format.borderStyle(), QTextFrameFormat::BorderStyle_Solid);
    QCOMPARE(format.cellSpacing(), 0.0);
    // The cursor must be left in the first cell, so that typing goes into the table and the next
    // insertTable finds itself inside it.
    QCOMPARE(table->cellAt(edit->textCursor()).row(), 0);
    QCOMPARE(table->cellAt(edit->textCursor()).column(), 0);
    QCOMPARE(window.shown, 1);

    // Inside a table: no table in the table, the properties only.
    edit->insertPlainText(QStringLiteral("A"));
    edit->insertTable();
    QCOMPARE(window.shown, 2);
    QCOMPARE(table->cellAt(0, 0).firstCursorPosition().currentTable(), table);
    // One child frame under the root and none under the table: the second call has put a table
    // neither beside the first nor within it.
    QCOMPARE(document.rootFrame()->childFrames().size(), 1);
    QVERIFY(table->childFrames().isEmpty());

    QTextCursor cell = table->cellAt(0, 1).firstCursorPosition();
    cell.insertText(QStringLiteral("B"));
    cell = table->cellAt(1, 0).firstCursorPosition();
    cell.insertText(QStringLiteral("C"));

    const auto copy = reopened(&document);
    QVERIFY(copy);
    QTextTable *read = nullptr;
    // Child frames need not be tables. The cast gives null for the others, and the first table
    // found is kept.
    for (QTextFrame *frame : copy->rootFrame()->childFrames())
        read = read ? read : qobject_cast<QTextTable *>(frame);
    QVERIFY(read);
    QCOMPARE(read->rows(), 2);
    QCOMPARE(read->columns(), 2);
    const QVector<QTextLength> widths = read->format().columnWidthConstraints();
    QCOMPARE(widths.size(), 2);
    QCOMPARE(widths.at(0).type(), QTextLength::PercentageLength);
    QCOMPARE(widths.at(0).rawValue(), 50.0);
    QCOMPARE(widths.at(1).rawValue(), 50.0);
    // The "B" is looked up by row and column, which shows that the cells kept their places and not
    // merely their text.
    QCOMPARE(QTextCursor(read->cellAt(0, 1).firstCursorPosition()).block().text(), QStringLiteral("B"));

    // Two cells of the first row, merged.
    QTextCursor cells = table->cellAt(0, 0).firstCursorPosition();
    // Anchor and cursor in different cells make Qt select whole cells, which is what the merge
    // works on. Both positions are the cells' starts, yet both cells are included.
    cells.setPosition(table->cellAt(0, 1).firstPosition(), QTextCursor::KeepAnchor);
    edit->setTextCursor(cells);
    edit->mergeTableCells();
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
    const auto merged = reopened(&document);
    QVERIFY(merged);
    for (QTextFrame *frame : merged->rootFrame()->childFrames()) {
        if (auto *mergedTable = qobject_cast<QTextTable *>(frame))
            QCOMPARE(mergedTable->cellAt(0, 0).columnSpan(), 2);
    }

    // Outside a table merging does nothing; an editor outside a project
    // window inserts its table all the same.
    edit->moveCursor(QTextCursor::Start);
    edit->mergeTableCells();
    FOLTextEdit alone;
    // This editor has no parent, so there is no window with a showTableProperties slot; the table
    // must come without it.
    FOLTextDocument other;
    alone.setTextDocument(&other);
    alone.insertTable();
    QVERIFY(alone.textCursor().currentTable());
}

// Showing the invisible characters is a matter of the document's text option, so the test reads
// the flags there and checks that the text's undo history is not touched.
void tst_TextEditFormat::invisibles()
{
    Editor editor;
    QVERIFY(!editor.edit.showsInvisibles());
    editor.edit.showInvisibles(true);
    QVERIFY(editor.edit.showsInvisibles());
    const QTextOption::Flags flags = editor.document.defaultTextOption().flags();
    QVERIFY(flags & QTextOption::ShowTabsAndSpaces);
    QVERIFY(flags & QTextOption::ShowLineAndParagraphSeparators);
    // A second call with the same value must leave the flags exactly as they are.
    editor.edit.showInvisibles(true);
    QCOMPARE(editor.document.defaultTextOption().flags(), flags);
    // Shown characters are no change to the text.
    QVERIFY(!editor.document.isUndoAvailable());

    editor.edit.showInvisibles(false);
    QVERIFY(!editor.edit.showsInvisibles());
    QVERIFY(!(editor.document.defaultTextOption().flags() & QTextOption::ShowTabsAndSpaces));
}

// Copies the style at a cursor in one editor, pastes it on a selection in another, and then tries
// to paste when the clipboard holds only text.
void tst_TextEditFormat::styleTravelsThroughTheClipboard()
{
    Editor source;
    QTextCharFormat style;
    style.setFontFamily(QStringLiteral("DejaVu Serif"));
    style.setFontPointSize(15);
    style.setForeground(QColor(0, 0, 200));
    style.setBackground(QColor(255, 255, 0));
    style.setProperty(AnnotationProperty, true);
    QTextCursor all(&source.document);
    all.select(QTextCursor::Document);
    all.mergeCharFormat(style);
    // No selection: the style is taken from where the cursor stands, inside "world".
    source.place(7);
    // Text left from before makes the hasText check below meaningful: copyStyle must replace what
    // was on the clipboard, not add to it.
    QApplication::clipboard()->setText(QStringLiteral("old"));
    source.edit.copyStyle();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    QVERIFY(mime->hasFormat(QStringLiteral("application/folianter.qt.style")));
    QVERIFY(!mime->hasText());

    Editor target;
    target.select(0, 5);
    target.edit.pasteStyle();
    const QTextCharFormat pasted = target.formatAt(0);
    QCOMPARE(pasted.fontFamily(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(pasted.fontPointSize(), 15.0);
    QCOMPARE(pasted.foreground().color(), QColor(0, 0, 200));
    QCOMPARE(pasted.background().color(), QColor(255, 255, 0));
    QVERIFY(pasted.boolProperty(AnnotationProperty));
    QVERIFY(!target.formatAt(6).boolProperty(AnnotationProperty));
    // A pasted annotation has to be marked in the editor just like one set by the annotation
    // command.
    QCOMPARE(target.edit.extraSelections().size(), 1);

    // Nothing of our kind on the clipboard: nothing happens.
    QApplication::clipboard()->setText(QStringLiteral("text"));
    target.select(6, 11);
    target.edit.pasteStyle();
    QVERIFY(!target.formatAt(6).hasProperty(QTextFormat::FontPointSize));
}

// Each row is a clipboard entry under the editor's own MIME type whose bytes are not exactly one
// character format.
void tst_TextEditFormat::foreignStyleDataIsRefused_data()
{
    QTest::addColumn<QByteArray>("data");

    auto streamed = [](const QTextFormat &format, const QByteArray &tail) {
        QByteArray data;
        QDataStream stream(&data, QIODevice::WriteOnly);
        // The version fixes how the format is laid out in the stream, so the rows do not change
        // with the Qt they are built against.
        stream.setVersion(QDataStream::Qt_5_15);
        stream << format;
        return data + tail;
    };
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    const QByteArray good = streamed(bold, QByteArray());
    QTest::newRow("empty") << QByteArray();
    // A proper format without its last three bytes, so reading fails only after it has begun well.
    QTest::newRow("cut short") << good.left(good.size() - 3);
    // The format itself reads without an error here; only a look at what is left in the stream can
    // refuse it.
    QTest::newRow("more after the format") << streamed(bold, "extra");
    QTextBlockFormat block;
    block.setAlignment(Qt::AlignRight);
    // Paragraph and character formats go through the same stream operator, so this one reads well
    // and has to be refused by its type.
    QTest::newRow("a paragraph format") << streamed(block, QByteArray());
    // The lengths are given because the data holds zero bytes: without them this array would end
    // before its fifth byte and the next would be empty.
    QTest::newRow("noise") << QByteArray("\xff\xff\xff\xff\x00\x00\x00\x07garbage", 15);
    QTest::newRow("a huge property count") << QByteArray("\x00\x00\x00\x02\x7f\xff\xff\xff", 8);
}

void tst_TextEditFormat::foreignStyleDataIsRefused()
{
    QFETCH(QByteArray, data);

    Editor editor;
    editor.select(0, 5);
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("application/folianter.qt.style"), data);
    // The clipboard takes ownership of the mime object, which is why it is made with new and not
    // deleted here.
    QApplication::clipboard()->setMimeData(mime);
    // The number of undo steps also catches an edit that leaves the text looking the same.
    const int steps = editor.document.availableUndoSteps();
    editor.edit.pasteStyle();
    QCOMPARE(editor.document.availableUndoSteps(), steps);
    QVERIFY(editor.formatAt(0).properties().isEmpty());
}

// Builds five runs in which an annotation and a footnote interrupt the body, and checks that both
// the plain text and the HTML on the clipboard are joined without them.
void tst_TextEditFormat::copyLeavesAnnotationsAndFootnotesOut()
{
    Editor editor{QString()};
    QTextCursor cursor(&editor.document);
    QTextCharFormat annotation;
    annotation.setProperty(AnnotationProperty, true);
    QTextCharFormat footnote;
    footnote.setProperty(FootnoteProperty, true);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("The "), bold);
    cursor.insertText(QStringLiteral("check this"), annotation);
    cursor.insertText(QStringLiteral("storm"), QTextCharFormat());
    cursor.insertText(QStringLiteral("A source."), footnote);
    cursor.insertText(QStringLiteral(" came."), QTextCharFormat());
    editor.select(0, editor.document.characterCount() - 1);

    // Known text goes on the clipboard first, so that a copy which does nothing cannot pass.
    QApplication::clipboard()->setText(QStringLiteral("stale"));
    editor.edit.copyWithoutAnnotationOrFootnotes();
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    QCOMPARE(mime->text(), QStringLiteral("The storm came."));
    QVERIFY(mime->hasHtml());
    QTextDocument html;
    // The HTML is parsed back into a document and not compared as a string, so only its text and
    // formats count, not the markup around them.
    html.setHtml(mime->html());
    QCOMPARE(html.toPlainText(), QStringLiteral("The storm came."));
    QCOMPARE(formatIn(&html, 0).fontWeight(), int(QFont::Bold));
    // The editor's own text is untouched.
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("The check thisstormA source. came."));

    // Without a selection the clipboard stays as it was.
    editor.place(2);
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    editor.edit.copyWithoutAnnotationOrFootnotes();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
}

// The clipboard offers "loud" in bold and green. Pasted into italic "Hello", it has to keep the
// words and take on italic alone.
void tst_TextEditFormat::pasteTakesTheStyleAtTheCursor()
{
    Editor editor;
    editor.select(0, 5);
    editor.edit.setFontItalic(true);
    auto *mime = new QMimeData;
    mime->setHtml(QStringLiteral("<b style=\"color:#00ff00\">loud</b>"));
    mime->setText(QStringLiteral("loud"));
    QApplication::clipboard()->setMimeData(mime);
    // Position 3 splits "Hello" into "Hel" and "lo", which is how "Helloudlo" comes about.
    editor.place(3);
    editor.edit.pasteAndMatchStyle();
    QCOMPARE(editor.document.toPlainText(), QStringLiteral("Helloudlo world again"));
    QVERIFY(editor.formatAt(3).fontItalic());
    QCOMPARE(editor.formatAt(3).fontWeight(), int(QFont::Normal));
    QVERIFY(!editor.formatAt(3).hasProperty(QTextFormat::ForegroundBrush));
}

// Moves a text with an annotation and a footnote from one editor to another by cut and paste, and
// then through a save. The marks have to arrive on the same characters.
void tst_TextEditFormat::cutAndPastedNotesStayNotes()
{
    Editor source{QString()};
    QTextCursor cursor(&source.document);
    QTextCharFormat annotation;
    annotation.setProperty(AnnotationProperty, true);
    QTextCharFormat footnote;
    footnote.setProperty(FootnoteProperty, true);
    cursor.insertText(QStringLiteral("The "), QTextCharFormat());
    cursor.insertText(QStringLiteral("check this"), annotation);
    cursor.insertText(QStringLiteral("storm"), QTextCharFormat());
    cursor.insertText(QStringLiteral("A source."), footnote);
    cursor.insertText(QStringLiteral(" came."), QTextCharFormat());
    const QString text = source.document.toPlainText();
    source.select(0, source.document.characterCount() - 1);
    source.edit.cut();
    QCOMPARE(source.document.toPlainText(), QString());
    // Other programs get the text as it reads.
    QCOMPARE(QApplication::clipboard()->text(), text);
    QVERIFY(QApplication::clipboard()->mimeData()->hasHtml());

    Editor target{QStringLiteral("Before. ")};
    target.place(target.document.characterCount() - 1);
    target.edit.paste();
    QCOMPARE(target.document.toPlainText(), QStringLiteral("Before. ") + text);
    // "Before. " is eight characters long, so the pasted text starts at 8.
    const int at = 8;
    // The offsets 0, 4, 14, 19 and 28 are the first characters of the five runs: "The ", "check
    // this", "storm", "A source." and " came.". A mark that spreads into the run after it is
    // caught there.
    const auto checkNotes = [&](const QTextDocument *document) {
        QVERIFY(!formatIn(document, at).boolProperty(AnnotationProperty));
        QVERIFY(formatIn(document, at + 4).boolProperty(AnnotationProperty));
        QVERIFY(!formatIn(document, at + 14).boolProperty(AnnotationProperty));
        QVERIFY(formatIn(document, at + 19).boolProperty(FootnoteProperty));
        QVERIFY(!formatIn(document, at + 28).boolProperty(FootnoteProperty));
    };
    checkNotes(&target.document);
    // And they are saved as notes, not as the writer's text.
    const std::unique_ptr<FOLTextDocument> saved = reopened(&target.document);
    QVERIFY(saved);
    QCOMPARE(saved->toPlainText(), target.document.toPlainText());
    checkNotes(saved.get());
}

void tst_TextEditFormat::pasteAtAParagraphStartKeepsItsFormat_data()
{
    QTest::addColumn<QString>("kind");
    // The paste replaces the target's text from 0 to this position. 0 means a bare cursor at the
    // start, and 7 takes in "Target " with its space.
    QTest::addColumn<int>("replacedEnd");
    QTest::addColumn<QString>("expected");

    // The target is "Target paragraph" (centred, indented, spaced); the
    // copied text is "two " from the right-aligned "one two three".
    QTest::newRow("words from a paragraph's middle") << "own" << 0 << "two Target paragraph";
    QTest::newRow("over a selected first word") << "own" << 7 << "two paragraph";
    QTest::newRow("a paragraph's whole text") << "whole" << 0 << "one two threeTarget paragraph";
    QTest::newRow("HTML of another program") << "html" << 0 << "two Target paragraph";
    QTest::newRow("plain text of another program") << "plain" << 0 << "two Target paragraph";
}

// Puts text on the clipboard in the way the row names, pastes it at the start of a formatted
// paragraph, and checks that the paragraph's own format survives both the paste and its undo.
void tst_TextEditFormat::pasteAtAParagraphStartKeepsItsFormat()
{
    QFETCH(QString, kind);
    QFETCH(int, replacedEnd);
    QFETCH(QString, expected);

    Editor source{QString()};
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    QTextCursor(&source.document).setBlockFormat(right);
    QTextCursor(&source.document).insertText(QStringLiteral("one two three"));
    if (kind == QLatin1String("own")) {
        // Positions 4 to 8 of "one two three" are "two " with its space.
        source.select(4, 8);
        source.edit.copy();
    } else if (kind == QLatin1String("whole")) {
        // The text up to 13 but not the paragraph's end, so the paste has to run on into "Target"
        // and start no new paragraph.
        source.select(0, 13);
        source.edit.copy();
    } else {
        auto *mime = new QMimeData;
        if (kind == QLatin1String("html"))
            mime->setHtml(QStringLiteral("<p style=\"margin:0\">two </p>"));
        // Both foreign rows carry plain text; the HTML row offers it beside the HTML, as other
        // programs do.
        mime->setText(QStringLiteral("two "));
        QApplication::clipboard()->setMimeData(mime);
    }

    Editor target{QStringLiteral("Target paragraph")};
    QTextBlockFormat paragraph;
    paragraph.setAlignment(Qt::AlignHCenter);
    paragraph.setProperty(LeftIndentProperty, 36.0);
    paragraph.setBottomMargin(6);
    QTextCursor(&target.document).setBlockFormat(paragraph);
    // Read back from the document, so the comparisons below are between two formats the document
    // itself returned.
    const QTextBlockFormat before = target.document.firstBlock().blockFormat();
    target.select(0, replacedEnd);
    target.edit.paste();

    QCOMPARE(target.document.toPlainText(), expected);
    QCOMPARE(target.document.blockCount(), 1);
    QCOMPARE(target.document.firstBlock().blockFormat(), before);
    // One undo takes the paste back whole.
    target.document.undo();
    // In the row with a selected word, the removal of "Target " and the insertion are one step, so
    // a single undo has to bring the word back too.
    QCOMPARE(target.document.toPlainText(), QStringLiteral("Target paragraph"));
    QCOMPARE(target.document.firstBlock().blockFormat(), before);
}

// The counterpart of the test above: when whole paragraphs are copied, their formats do come
// along.
void tst_TextEditFormat::copiedParagraphsKeepTheirFormats()
{
    Editor source{QStringLiteral("Intro\nHeading\nBody")};
    QTextBlockFormat heading;
    heading.setAlignment(Qt::AlignHCenter);
    heading.setProperty(LeftIndentProperty, 36.0);
    heading.setBottomMargin(12);
    QTextBlockFormat body;
    // The two formats have no property in common, so one taken for the other cannot pass.
    body.setTextIndent(18);
    QTextCursor(source.document.findBlockByNumber(1)).setBlockFormat(heading);
    QTextCursor(source.document.findBlockByNumber(2)).setBlockFormat(body);
    const QTextBlockFormat headingFormat = source.document.findBlockByNumber(1).blockFormat();
    const QTextBlockFormat bodyFormat = source.document.findBlockByNumber(2).blockFormat();
    // Position 6 is the start of "Heading", so the selection covers two paragraphs and leaves
    // "Intro" out.
    source.select(6, source.document.characterCount() - 1);
    source.edit.copy();

    // Pasted at the very start of a text, where Qt gives the first pasted
    // paragraph the format the copy brings.
    Editor target{QStringLiteral("After")};
    target.place(0);
    target.edit.paste();
    QCOMPARE(target.document.toPlainText(), QStringLiteral("Heading\nBodyAfter"));
    QCOMPARE(target.document.firstBlock().blockFormat(), headingFormat);
    // The last pasted paragraph joins "After", and the joined paragraph takes the format of
    // "Body".
    QCOMPARE(target.document.lastBlock().blockFormat(), bodyFormat);
}

namespace {

// A picture of one colour, a resource of the document under the name the
// RTF reader gives the first picture of every document.
void insertPicture(QTextDocument *document, QTextCursor &cursor, const QColor &colour)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(colour);
    // The image lives in the document's resources and the text holds only its name. Two documents
    // can thus use one name for different images, which is the clash tested below.
    document->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("rtf-picture-1")), image);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("rtf-picture-1"));
    cursor.insertImage(picture);
}

// The colour of the picture drawn at a position. An invalid colour comes back if there is no
// picture there or its image cannot be found, so a lost image fails the comparison.
QColor pictureAt(const QTextDocument *document, int position)
{
    QTextCursor cursor(const_cast<QTextDocument *>(document));
    cursor.setPosition(position + 1);
    const QTextCharFormat format = cursor.charFormat();
    if (!format.isImageFormat())
        return QColor();
    // Looked up under the name the format has now, so a picture that was renamed on its way is
    // still found.
    const QVariant resource =
        document->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
    const QImage image = resource.value<QImage>();
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

} // namespace

void tst_TextEditFormat::picturesGoWithTheTextToAnotherDocument_data()
{
    QTest::addColumn<bool>("cut");
    QTest::newRow("cut") << true;
    // Cutting and copying without notes are separate commands that fill the clipboard, so each has
    // to bring the image itself along.
    QTest::newRow("copied without notes") << false;
}

// Source and target each hold a picture of the same name, red in one and blue in the other. After
// the paste both must be in the target, each with its own image.
void tst_TextEditFormat::picturesGoWithTheTextToAnotherDocument()
{
    QFETCH(bool, cut);

    Editor source{QString()};
    QTextCursor cursor(&source.document);
    cursor.insertText(QStringLiteral("A "));
    insertPicture(&source.document, cursor, Qt::red);
    cursor.insertText(QStringLiteral(" B"));
    Editor target{QString()};
    QTextCursor other(&target.document);
    insertPicture(&target.document, other, Qt::blue);
    other.insertText(QStringLiteral(" C"));

    // "A ", the picture and " B" make five characters, the picture being the one at 2.
    source.select(0, 5);
    if (cut) {
        source.edit.cut();
        QCOMPARE(source.document.toPlainText(), QString());
    } else {
        source.edit.copyWithoutAnnotationOrFootnotes();
    }
    target.place(target.document.characterCount() - 1);
    target.edit.paste();

    // The pasted picture is the one cut, not the target's own of that name.
    QCOMPARE(pictureAt(&target.document, 0), QColor(Qt::blue));
    // The target had three characters, its picture and " C". The paste starts at 3, which puts the
    // red picture at 3 + 2 = 5.
    QCOMPARE(pictureAt(&target.document, 5), QColor(Qt::red));
    const std::unique_ptr<FOLTextDocument> saved = reopened(&target.document);
    QVERIFY(saved);
    // The check is repeated after a save, since two pictures that still shared a name could end up
    // with one image.
    QCOMPARE(pictureAt(saved.get(), 0), QColor(Qt::blue));
    QCOMPARE(pictureAt(saved.get(), 5), QColor(Qt::red));
}

// Creates the QApplication that the editors and the clipboard need. The moc include after it is
// required because this source file itself declares classes with Q_OBJECT.
QTEST_MAIN(tst_TextEditFormat)
#include "tst_texteditformat.moc"
