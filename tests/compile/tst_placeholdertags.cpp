/*
 * Fills a QTextDocument with tagged text, runs replacePlaceholderTags() over it with a word count
 * and a character count, and compares the resulting plain text as a whole. Qt Test runs a test
 * slot once for each row of the slot with the same name plus "_data", so a new case is usually
 * just a new row. Rows write a paragraph break as "|", which fill() and paragraphs() turn into
 * real text blocks and back. The number formatters are called directly, and the last test checks
 * character formats instead of text alone.
 */
#include "folplaceholdertags.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// The placeholder tags a compiled document replaces: counts rounded to a
// step, running numbers in six styles with sub-counters and resets, and the
// number formatters behind them.
class tst_PlaceholderTags : public QObject
{
    Q_OBJECT
private slots:
    void sequences_data();
    void sequences();
    void counts_data();
    void counts();
    void romanNumerals_data();
    void romanNumerals();
    void numberWords_data();
    void numberWords();
    void replacedTagKeepsItsFormat();
};

void tst_PlaceholderTags::sequences_data()
{
    // Paragraphs are separated by "|".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("three paragraphs") << "<$n>|<$n>|<$n>"
                                      << "1|2|3";
    // The second main tag moves on to 2 and takes the sub-counter back, so the last sub tag gives
    // 1, not 3.
    QTest::newRow("sub-counters restart at each main tag") << "<$n> <$sn> <$sn>|<$n> <$sn>"
                                                           << "1 1 2|2 1";
    QTest::newRow("a sub tag before any main tag starts at 1") << "<$sn> <$sn> <$n>"
                                                               << "1 2 1";
    QTest::newRow("a reset directly before a tag") << "<$n> <$n> <$rst><$n>"
                                                   << "1 2 1";
    // Only a reset that touches the tag after it counts. Here the space leaves it as ordinary
    // text, and the numbering goes on to 3.
    QTest::newRow("a reset with a space between stays") << "<$n> <$n> <$rst> <$n>"
                                                        << "1 2 <$rst> 3";
    QTest::newRow("a reset before a sub tag") << "<$n> <$sn> <$sn> <$rst><$sn>"
                                              << "1 1 2 1";
    QTest::newRow("a reset at a paragraph's end resets nothing below") << "<$n> <$rst>|<$n>"
                                                                       << "1 <$rst>|2";
    // Each reset must wait for the style that follows it: the first takes roman back to i, the
    // second takes digits back to 1. A pass that used up another style's reset would give ii or 2.
    QTest::newRow("a reset before another style's tag is taken by that style's pass")
        << "<$n> <$r> <$rst><$r> <$rst><$n>"
        << "1 i i 1";
    QTest::newRow("styles count apart") << "<$n> <$r> <$R> <$w> <$W> <$t> <$n> <$r> <$R> <$w> <$W> <$t>"
                                        << "1 i I one ONE One 2 ii II two TWO Two";
    QTest::newRow("sub-counters of every style") << "<$R>.<$sr> <$sR> <$sw> <$sW> <$st>"
                                                 << "I.i I one ONE One";
    QTest::newRow("not tags: capital letter, space, split paragraph, unknown")
        << "<$N> <$ n> <$|n> <$x> <$sn >"
        << "<$N> <$ n> <$|n> <$x> <$sn >";
    QTest::newRow("adjacent tags") << "<$n><$sn><$n><$sn><$sn>"
                                   << "11212";
    // The tags stand side by side, so the expected words are joined without separators. They come
    // from numberInWords() itself: this row checks the counting, while numberWords() checks the
    // spelling.
    QString words;
    for (int number = 1; number < 1000; ++number)
        words += numberInWords(number, false);
    QTest::newRow("the thousandth word tag disappears") << QString("<$w>").repeated(1000) << words;
}

namespace {

QString paragraphs(const QTextDocument &document)
{
    return document.toPlainText().replace(QLatin1Char('\n'), QLatin1Char('|'));
}

void fill(QTextDocument &document, const QString &text)
{
    // insertText() starts a new block at each line feed. The copy is needed because replace()
    // changes the string in place.
    QTextCursor(&document).insertText(QString(text).replace(QLatin1Char('|'), QLatin1Char('\n')));
}

} // namespace

void tst_PlaceholderTags::sequences()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QTextDocument document;
    fill(document, text);
    replacePlaceholderTags(&document, 0, 0);
    QCOMPARE(paragraphs(document), expected);
}

void tst_PlaceholderTags::counts_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("exact") << 1234 << "<$wc> <$cc>"
                           << "1234 5678";
    QTest::newRow("to hundreds") << 1234 << "<$wc100>"
                                 << "1200";
    // 1234 lies 234 above 1000 and 266 below 1500, so the lower step wins.
    QTest::newRow("to five hundreds") << 1234 << "<$wc500>"
                                      << "1000";
    QTest::newRow("to thousands") << 1234 << "<$wc1000>"
                                  << "1000";
    // 1250 is 50 from either step, and a tie takes the lower one, unlike the usual rounding of
    // halves upwards.
    QTest::newRow("half goes down") << 1250 << "<$wc100>"
                                    << "1200";
    QTest::newRow("above half goes up") << 1251 << "<$wc100>"
                                        << "1300";
    // A step of 0 has to be caught before any division; the exact count is written instead.
    QTest::newRow("step 1 and 0 keep the count") << 1234 << "<$wc1> <$wc0>"
                                                 << "1234 1234";
    QTest::newRow("characters rounded too") << 1234 << "<$cc50>"
                                            << "5700";
    // The digits exceed a signed 64-bit integer, yet the tag is still replaced, with the unrounded
    // count.
    QTest::newRow("a step too large for any number") << 1234 << "<$wc99999999999999999999>"
                                                     << "1234";
    QTest::newRow("a huge step rounds to zero") << 1234 << "<$wc100000>"
                                                << "0";
    QTest::newRow("not tags") << 1234 << "<$WC> <$wc 100> <$wcx>"
                              << "<$WC> <$wc 100> <$wcx>";
    QTest::newRow("counts in two paragraphs") << 7 << "<$wc>|<$wc>"
                                              << "7|7";
}

void tst_PlaceholderTags::counts()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QTextDocument document;
    fill(document, text);
    replacePlaceholderTags(&document, count, 5678);
    QCOMPARE(paragraphs(document), expected);
}

void tst_PlaceholderTags::romanNumerals_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1") << 1 << "I";
    QTest::newRow("4") << 4 << "IV";
    QTest::newRow("9") << 9 << "IX";
    QTest::newRow("21") << 21 << "XXI";
    QTest::newRow("1990") << 1990 << "MCMXC";
    QTest::newRow("4999") << 4999 << "MMMMCMXCIX";
    // Numerals end at 4999. The question mark has no lower case, so the same expectation serves
    // both letter cases.
    QTest::newRow("5000") << 5000 << "?";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("-3") << -3 << "";
}

void tst_PlaceholderTags::romanNumerals()
{
    QFETCH(int, number);
    QFETCH(QString, expected);
    QCOMPARE(romanNumeral(number, true), expected);
    QCOMPARE(romanNumeral(number, false), expected.toLower());
}

void tst_PlaceholderTags::numberWords_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("capitals");
    QTest::newRow("1") << 1 << "one"
                       << "One";
    QTest::newRow("14") << 14 << "fourteen"
                        << "Fourteen";
    QTest::newRow("19") << 19 << "nineteen"
                        << "Nineteen";
    QTest::newRow("21") << 21 << "twenty-one"
                        << "Twenty-One";
    QTest::newRow("40") << 40 << "forty"
                        << "Forty";
    QTest::newRow("99") << 99 << "ninety-nine"
                        << "Ninety-Nine";
    // The flag changes only the number words: "Hundred" and "And" keep their capitals either way.
    QTest::newRow("115") << 115 << "one Hundred And fifteen"
                         << "One Hundred And Fifteen";
    QTest::newRow("300") << 300 << "three Hundred"
                         << "Three Hundred";
    QTest::newRow("999") << 999 << "nine Hundred And ninety-nine"
                         << "Nine Hundred And Ninety-Nine";
    // Words exist for 1 to 999 only. The empty result here is why the thousandth word tag vanishes
    // in sequences().
    QTest::newRow("1000") << 1000 << ""
                          << "";
    QTest::newRow("0") << 0 << ""
                       << "";
}

void tst_PlaceholderTags::numberWords()
{
    QFETCH(int, number);
    QFETCH(QString, lower);
    QFETCH(QString, capitals);
    QCOMPARE(numberInWords(number, false), lower);
    QCOMPARE(numberInWords(number, true), capitals);
    QCOMPARE(upperNumberWords(number), lower.toUpper());
}

void tst_PlaceholderTags::replacedTagKeepsItsFormat()
{
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat heading;
    heading.setFontWeight(QFont::Bold);
    heading.setFontFamily(QStringLiteral("DejaVu Serif"));
    cursor.insertText(QStringLiteral("Chapter "), QTextCharFormat());
    cursor.insertText(QStringLiteral("<$t>"), heading);
    // The plain format is passed explicitly, since text inserted without one would carry on in the
    // bold heading format.
    cursor.insertText(QStringLiteral(" of <$wc100> words"), QTextCharFormat());
    replacePlaceholderTags(&document, 1234, 0);
    QCOMPARE(document.toPlainText(), QStringLiteral("Chapter One of 1200 words"));

    QTextCursor number(&document);
    // charFormat() describes the character before the cursor. "Chapter " fills positions 0 to 7,
    // so 9 reads the "O", and 13 below reads the "o" of "of".
    number.setPosition(9); // inside "One"
    QCOMPARE(number.charFormat().fontWeight(), int(QFont::Bold));
    QCOMPARE(number.charFormat().fontFamily(), QStringLiteral("DejaVu Serif"));
    number.setPosition(13); // after "One "
    QVERIFY(number.charFormat().fontWeight() != int(QFont::Bold));
}

// The moc include below is needed because the Q_OBJECT class is declared in this source file, not
// in a header.
QTEST_MAIN(tst_PlaceholderTags)
#include "tst_placeholdertags.moc"
