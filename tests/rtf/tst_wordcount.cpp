/*
 * Checks word counting on plain strings and on documents that keep changing. The string tests fix
 * what counts as a word, and FOLWordCount::count on a string then serves as the reference for the
 * document tests. Those edit one document step by step and ask for its count after each change, so
 * a count kept from an earlier state would show up as a difference. The last test does this with a
 * long pseudo-random run of edits.
 */
#include "folwordcount.h"

#include <QAbstractTextDocumentLayout>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

class tst_WordCount : public QObject
{
    Q_OBJECT

private slots:
    void words_data();
    void words();
    void documentCountFollowsEdits_data();
    void documentCountFollowsEdits();
    void documentCountAfterRandomEdits();
};

void tst_WordCount::words_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");

    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("apostrophe") << "don't stop" << QStringList{"don't", "stop"};
    QTest::newRow("hyphen") << "a well-known fact" << QStringList{"a", "well-known", "fact"};
    QTest::newRow("ordinal") << "the 3rd time" << QStringList{"the", "3rd", "time"};
    // A run without a letter or digit is no word, so neither the dots nor the dash is counted.
    QTest::newRow("punctuation alone is no word") << "wait ... — then" << QStringList{"wait", "then"};
    QTest::newRow("punctuation attached") << "“Hello,” she said." << QStringList{"“Hello,”", "she", "said."};
    // Spaces at the start and end must not produce empty words.
    QTest::newRow("tabs, line breaks and spaces around")
        << QString("  one\ttwo\nthree") + QChar(QChar::LineSeparator) + "four  "
        << QStringList{"one", "two", "three", "four"};
    QTest::newRow("no-break space separates") << QString::fromUtf8("10\u00a0km") << QStringList{"10", "km"};
    QTest::newRow("no spaces in a script")
        << QString::fromUtf8("日本語です") << QStringList{QString::fromUtf8("日本語です")};
    // The second word spells its accent as a separate combining mark, which must neither split the
    // word nor be dropped from it.
    QTest::newRow("accents and combining marks")
        << QString::fromUtf8("café cafe\u0301")
        << QStringList{QString::fromUtf8("café"), QString::fromUtf8("cafe\u0301")};
    // Each of these letters takes two QChars, so looking at single QChars would find no letter.
    // The emoji is a pair too, but no word.
    QTest::newRow("letters outside the basic plane")
        << QString::fromUtf8("𝐀𝐁 🙂") << QStringList{QString::fromUtf8("𝐀𝐁")};
    // Qt puts this character in the text where an inline object stands; it parts the words
    // although no space is there.
    QTest::newRow("an image between words")
        << QString("a") + QChar(QChar::ObjectReplacementCharacter) + "b" << QStringList{"a", "b"};
    QTest::newRow("digits only") << "1999 - 2024" << QStringList{"1999", "2024"};
}

void tst_WordCount::words()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QCOMPARE(FOLWordCount::words(text), words);
    QCOMPARE(FOLWordCount::count(text), words.size());
}

void tst_WordCount::documentCountFollowsEdits_data()
{
    QTest::addColumn<bool>("laidOut");
    QTest::newRow("shown document, counts kept") << true;
    QTest::newRow("document without layout") << false;
}

void tst_WordCount::documentCountFollowsEdits()
{
    QFETCH(bool, laidOut);
    QTextDocument document("one two\nthree\nfour five six");
    // Asking for the layout makes Qt create it. The other row leaves the document without one and
    // must give the same numbers.
    if (laidOut)
        document.documentLayout();
    // The paragraphs hold 2, 1 and 3 words.
    QCOMPARE(FOLWordCount::documentWordCount(&document), 6);
    QCOMPARE(FOLWordCount::blockWordCount(document.findBlockByNumber(2)), 3);
    QCOMPARE(FOLWordCount::blockWords(document.findBlockByNumber(0)), QStringList({"one", "two"}));

    // "three" becomes "three and more", which adds two words to the 6.
    QTextCursor cursor(document.findBlockByNumber(1));
    cursor.movePosition(QTextCursor::EndOfBlock);
    cursor.insertText(" and more");
    QCOMPARE(FOLWordCount::documentWordCount(&document), 8);

    // Splitting, joining and undoing paragraphs.
    cursor.setPosition(3);
    // Position 3 lies just after "one", so the split gives "one" and " two" and the total stays 8.
    cursor.insertBlock();
    QCOMPARE(FOLWordCount::documentWordCount(&document), 8);
    // Joins the two paragraphs again; the next two calls swap the space for a hyphen, turning two
    // words into one and 8 into 7.
    cursor.deletePreviousChar();
    cursor.deleteChar();
    cursor.insertText("-");
    QCOMPARE(document.firstBlock().text(), QString("one-two"));
    QCOMPARE(FOLWordCount::documentWordCount(&document), 7);
    // The expected number is taken from the text itself, so the test need not know how Qt groups
    // the edits into undo steps.
    for (int i = 0; i < 3; ++i) {
        document.undo();
        QString text = document.toRawText();
        // The raw text parts paragraphs with U+2029; a space keeps the last word of one apart from
        // the first word of the next.
        text.replace(QChar::ParagraphSeparator, ' ');
        QCOMPARE(FOLWordCount::documentWordCount(&document), FOLWordCount::count(text));
    }

    // Counting inside an edit block, before the document reports the change.
    QTextCursor editing(&document);
    editing.beginEditBlock();
    editing.insertText("new words here ");
    const int inside = FOLWordCount::documentWordCount(&document);
    editing.endEditBlock();
    QCOMPARE(inside, FOLWordCount::documentWordCount(&document));
    document.undo();

    // Changes made with undo switched off, as a read does them.
    document.setUndoRedoEnabled(false);
    document.setPlainText("fresh text");
    QCOMPARE(FOLWordCount::documentWordCount(&document), 2);
    // A new cursor stands at position 0, so this makes "xfresh text", still two words; the "y "
    // that follows adds a third.
    QTextCursor(&document).insertText("x");
    QCOMPARE(FOLWordCount::documentWordCount(&document), 2);
    QTextCursor(&document).insertText("y ");
    QCOMPARE(FOLWordCount::documentWordCount(&document), 3);
}

void tst_WordCount::documentCountAfterRandomEdits()
{
    // The kept counts must always agree with counting the text afresh,
    // whatever changed it: typing, deleting across paragraphs, edit blocks
    // with changes far apart, undo and redo, formats, tables, replacing or
    // clearing the whole text.
    QRandomGenerator random(20240501);
    const QStringList pieces{"word ", " ", "\n", "long-word", "—", "x", "  ", "end.\n", "a\nb c\n\nd"};
    // Counts every paragraph from its text alone, which gives the reference for the document's own
    // count.
    auto freshCount = [](const QTextDocument &document) {
        int words = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            words += FOLWordCount::count(block.text());
        return words;
    };
    QTextDocument document;
    // Creates the layout before the first edit, as in the laid-out row of the test above.
    document.documentLayout();
    // The fixed seed gives the same steps on every run, so a failure at some step can be repeated.
    for (int step = 0; step < 3000; ++step) {
        QTextCursor cursor(&document);
        // characterCount includes the final paragraph separator, so valid positions run from 0 to
        // size; an empty document gives 0.
        const int size = document.characterCount() - 1;
        auto somewhere = [&] { return size > 0 ? int(random.bounded(size + 1)) : 0; };
        cursor.setPosition(somewhere());
        // Typing takes three of the twelve values, so about 750 of the 3000 steps insert one of
        // the pieces.
        switch (random.bounded(12)) {
        case 0:
        case 1:
        case 2:
            cursor.insertText(pieces.at(int(random.bounded(pieces.size()))));
            break;
        case 3: {
            // The selection reaches up to 39 characters on, cut off at the end of the document,
            // and may cross paragraphs.
            cursor.setPosition(qMin(size, cursor.position() + int(random.bounded(40))),
                               QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            break;
        }
        case 4:
            if (document.isUndoAvailable())
                document.undo();
            break;
        case 5:
            if (document.isRedoAvailable())
                document.redo();
            break;
        case 6: {
            // Two changes far apart, reported together when the block closes;
            // counting in between sees the text as it is.
            cursor.beginEditBlock();
            cursor.insertText("one two\n");
            QTextCursor other(&document);
            // size dates from before the first insertion, but the text has only grown since, so
            // the position is still valid.
            other.setPosition(somewhere());
            other.insertText(" three\nfour ");
            const int inside = FOLWordCount::documentWordCount(&document);
            QCOMPARE(inside, freshCount(document));
            cursor.endEditBlock();
            break;
        }
        case 7: {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.setPosition(qMin(size, cursor.position() + int(random.bounded(30))),
                               QTextCursor::KeepAnchor);
            // Changes formats but no characters, so the counts must stay as they were.
            cursor.mergeCharFormat(bold);
            break;
        }
        case 8:
            // Only about one step in 96 adds a table; the text then goes into its first cell,
            // where insertTable leaves the cursor.
            if (random.bounded(8) == 0) {
                cursor.insertTable(2, 2);
                cursor.insertText("cell words");
            }
            break;
        case 9:
            // Kept rare, about one step in 480, because replacing the text also resets the undo
            // history. Odd steps put in two paragraphs, even ones empty the document.
            if (random.bounded(40) == 0)
                document.setPlainText(step % 2 ? "fresh\ntext here" : QString());
            break;
        case 10:
            if (random.bounded(60) == 0)
                document.clear();
            break;
        default:
            cursor.insertHtml("<p>para one</p><p>para <b>two</b></p>");
            break;
        }
        QCOMPARE(FOLWordCount::documentWordCount(&document), freshCount(document));
        // A document has at least one block, so the bound is never 0. Checking a random paragraph
        // catches wrong block counts that cancel out in the total.
        const QTextBlock block = document.findBlockByNumber(int(random.bounded(document.blockCount())));
        QCOMPARE(FOLWordCount::blockWordCount(block), FOLWordCount::count(block.text()));
    }
}

QTEST_MAIN(tst_WordCount)
#include "tst_wordcount.moc"
