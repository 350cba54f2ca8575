#ifndef FOLPLACEHOLDERTAGS_H
#define FOLPLACEHOLDERTAGS_H

#include <QString>

class QTextDocument;

// Placeholder tags that a writer types into a text and that a compiled
// document replaces, the last step of a compile:
//
//   <$wc> <$wc100> ...   the word count of the whole compiled document,
//   <$cc> <$cc500> ...   its character count, rounded to the nearest
//                        multiple of the digits (an exact half goes down);
//   <$n> <$r> <$R> <$w> <$W> <$t>   the next number of that style's counter;
//   <$sn> <$sr> ...      the next number of the style's sub-counter, which
//                        every main tag of the style starts again at 1;
//   <$rst>               written directly before a tag, starts its counter again.
//
// Tags are found within one paragraph and case-sensitively; a replaced tag's
// number takes the tag's character format.

using FOLNumberFormatter = QString (*)(int number);

// Replaces every "<$" + name + digits + ">" by the count.
void replaceCountTags(QTextDocument *document, const QString &name, int count);
// Replaces the main and sub tags of one style, in document order.
void replaceSequenceTags(QTextDocument *document, const QString &style, FOLNumberFormatter formatter);
// Counts and numbers every tag of the document: the counts first, then the
// styles n, r, R, w, W, t.
void replacePlaceholderTags(QTextDocument *document, int words, int characters);

QString decimalNumber(int number);
// Empty for 0 and below, "?" above 4999.
QString romanNumeral(int number, bool upperCase);
QString lowerRomanNumeral(int number);
QString upperRomanNumeral(int number);
// English words for 1 to 999 ("twenty-one", "one Hundred And fifteen"), with
// capitals "Twenty-One"; empty outside that range.
QString numberInWords(int number, bool capitals);
QString lowerNumberWords(int number);
QString upperNumberWords(int number);
QString titleNumberWords(int number);

#endif // FOLPLACEHOLDERTAGS_H
