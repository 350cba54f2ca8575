/*
 * Searches a QTextDocument for tags and swaps each for a number or words. replacePlaceholderTags
 * runs one pass for each count name, then one for each numbering style, whose counters start at 1
 * in its own pass. The formatters turn a counter into text, and an empty result makes the tag
 * vanish. Each search resumes where the last replacement ended, so inserted text is not searched
 * again in that pass.
 */
#include "folplaceholdertags.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString resetTag = QStringLiteral("<$rst>");

// Replaces the selected tag, keeping the tag's character format.
void replaceSelection(QTextCursor &cursor, const QString &text)
{
    const QTextCharFormat format = cursor.charFormat();
    if (text.isEmpty())
        cursor.removeSelectedText();
    else
        cursor.insertText(text, format);
}

// Deletes a reset tag written directly before the selected tag; true when there was one.
bool takeResetBefore(const QTextCursor &tag)
{
    const QTextBlock block = tag.document()->findBlock(tag.selectionStart());
    const int inBlock = tag.selectionStart() - block.position();
    // The length check comes first: a tag too near the paragraph's start has no room for a reset
    // tag before it, and midRef would get a negative position.
    if (inBlock < resetTag.size() ||
        block.text().midRef(inBlock - resetTag.size(), resetTag.size()) != resetTag)
        return false;
    // A second cursor does the deletion, so the caller's cursor keeps its tag selected and merely
    // shifts left with the text.
    QTextCursor reset(tag.document());
    reset.setPosition(tag.selectionStart() - resetTag.size());
    reset.setPosition(tag.selectionStart(), QTextCursor::KeepAnchor);
    reset.removeSelectedText();
    return true;
}

const char *const ones[] = {"",         "one",     "two",     "three",     "four",     "five",    "six",
                            "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                            "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char *const tens[] = {"",      "",      "twenty",  "thirty", "forty",
                            "fifty", "sixty", "seventy", "eighty", "ninety"};

QString capitalised(const QString &word, bool capitals)
{
    if (!capitals || word.isEmpty())
        return word;
    return word.left(1).toUpper() + word.mid(1);
}

QString wordsBelowHundred(int number, bool capitals)
{
    if (number < 20)
        return capitalised(QLatin1String(ones[number]), capitals);
    QString text = QLatin1String(tens[number / 10]);
    // The part after the hyphen is capitalised on its own, since capitalised() changes just the
    // first letter of what it gets: 21 gives Twenty-One, while 40 gives Forty with no hyphen.
    if (number % 10 != 0)
        text += QLatin1Char('-') + capitalised(QLatin1String(ones[number % 10]), capitals);
    return capitalised(text, capitals);
}

} // namespace

void replaceCountTags(QTextDocument *document, const QString &name, int count)
{
    if (!document)
        return;
    const QRegularExpression pattern(QStringLiteral("<\\$") + QRegularExpression::escape(name) +
                                     QStringLiteral("(\\d*)>"));
    QTextCursor cursor(document);
    while (!(cursor = document->find(pattern, cursor, QTextDocument::FindCaseSensitively)).isNull()) {
        const QRegularExpressionMatch match = pattern.match(cursor.selectedText());
        bool ok = false;
        // A tag without digits, or with more than a qint64 holds, leaves ok false and gets the
        // exact count, as do steps 0 and 1.
        const qint64 step = match.captured(1).toLongLong(&ok);
        qint64 value = count;
        if (ok && step > 1) {
            // Division finds the multiple below, and doubling the remainder compares it with half
            // a step without fractions. With step 100, 1250 leaves 50, and 100 > 100 fails, so it
            // gives 1200; 1251 gives 1300.
            const qint64 rounded = value / step * step;
            value = 2 * (value - rounded) > step ? rounded + step : rounded;
        }
        replaceSelection(cursor, QString::number(value));
    }
}

void replaceSequenceTags(QTextDocument *document, const QString &style, FOLNumberFormatter formatter)
{
    if (!document || !formatter)
        return;
    const QString escaped = QRegularExpression::escape(style);
    const QRegularExpression mainPattern(QStringLiteral("<\\$") + escaped + QLatin1Char('>'));
    const QRegularExpression subPattern(QStringLiteral("<\\$s") + escaped + QLatin1Char('>'));
    // Without this flag the search ignores case, and the pass for r would also take the tags of R.
    const QTextDocument::FindFlags flags = QTextDocument::FindCaseSensitively;

    int main = 1;
    int sub = 1;
    QTextCursor mainTag = document->find(mainPattern, QTextCursor(document), flags);
    QTextCursor subTag = document->find(subPattern, QTextCursor(document), flags);
    // Both cursors follow the edits made before them, so one walk suffices.
    while (!mainTag.isNull() || !subTag.isNull()) {
        // The tag standing first is handled next, so a main tag resets sub before the sub tags
        // after it are numbered: main, sub, sub, main, sub come out as 1, 1, 2, 2, 1.
        if (!mainTag.isNull() && (subTag.isNull() || mainTag.selectionStart() < subTag.selectionStart())) {
            // The reset is taken before the replacement, while selectionStart() still marks the
            // tag's beginning.
            if (takeResetBefore(mainTag))
                main = 1;
            replaceSelection(mainTag, formatter(main));
            ++main;
            sub = 1;
            mainTag = document->find(mainPattern, mainTag, flags);
        } else {
            if (takeResetBefore(subTag))
                sub = 1;
            replaceSelection(subTag, formatter(sub));
            ++sub;
            subTag = document->find(subPattern, subTag, flags);
        }
    }
}

void replacePlaceholderTags(QTextDocument *document, int words, int characters)
{
    replaceCountTags(document, QStringLiteral("wc"), words);
    replaceCountTags(document, QStringLiteral("cc"), characters);
    replaceSequenceTags(document, QStringLiteral("n"), decimalNumber);
    replaceSequenceTags(document, QStringLiteral("r"), lowerRomanNumeral);
    replaceSequenceTags(document, QStringLiteral("R"), upperRomanNumeral);
    replaceSequenceTags(document, QStringLiteral("w"), lowerNumberWords);
    replaceSequenceTags(document, QStringLiteral("W"), upperNumberWords);
    replaceSequenceTags(document, QStringLiteral("t"), titleNumberWords);
}

QString decimalNumber(int number)
{
    return QString::number(number);
}

QString romanNumeral(int number, bool upperCase)
{
    if (number > 4999)
        return QStringLiteral("?");
    // Descending order, with the subtractive pairs as entries of their own, lets the loop take the
    // largest value that fits: 1994 becomes M, CM, XC, IV.
    static const int values[] = {1000, 900, 500, 400, 100, 90, 50, 40, 10, 9, 5, 4, 1};
    static const char *const letters[] = {"M",  "CM", "D",  "CD", "C",  "XC", "L",
                                          "XL", "X",  "IX", "V",  "IV", "I"};
    QString text;
    for (int i = 0; i < 13 && number > 0; ++i) {
        while (number >= values[i]) {
            text += QLatin1String(letters[i]);
            number -= values[i];
        }
    }
    return upperCase ? text : text.toLower();
}

QString lowerRomanNumeral(int number)
{
    return romanNumeral(number, false);
}

QString upperRomanNumeral(int number)
{
    return romanNumeral(number, true);
}

QString numberInWords(int number, bool capitals)
{
    // From 1000 on a words counter yields empty text, so replaceSelection deletes the tag while
    // the counter goes on.
    if (number <= 0 || number >= 1000)
        return QString();
    if (number < 100)
        return wordsBelowHundred(number, capitals);
    QString text = wordsBelowHundred(number / 100, capitals) + QStringLiteral(" Hundred");
    if (number % 100 != 0)
        text += QStringLiteral(" And ") + wordsBelowHundred(number % 100, capitals);
    return text;
}

QString lowerNumberWords(int number)
{
    return numberInWords(number, false);
}

QString upperNumberWords(int number)
{
    // Upper-casing the finished text also covers Hundred and And, which numberInWords writes alike
    // for either setting.
    return numberInWords(number, false).toUpper();
}

QString titleNumberWords(int number)
{
    return numberInWords(number, true);
}
