/*
 * Keeps an element's completion phrases in step with their new-line flags, compares elements and
 * converts indents. Phrases and flags are two lists matched by position, so whatever adds or
 * removes a phrase must do the same to its flag. The methods that take a text look up the first
 * equal phrase and pass its index to the variant that takes an index, where the range is checked.
 * Indents are stored at 75 units to the inch and turned into paragraph lengths only when asked
 * for.
 */
#include "scriptelement.h"

#include "rtfdialect.h"

#include <QGuiApplication>

// The application's font is copied here; a later change of it does not reach elements already
// made.
ScriptElement::ScriptElement(const QString &name) : name(name), font(QGuiApplication::font()) {}

void ScriptElement::addCompletion(const QString &text)
{
    m_completions.append(text);
    m_newLineAfter.append(false);
}

void ScriptElement::addCompletions(const QStringList &phrases, bool newLineAfter)
{
    for (const QString &phrase : phrases) {
        addCompletion(phrase);
        // addCompletion has just appended a flag that is off, so the last one belongs to this
        // phrase.
        m_newLineAfter.last() = newLineAfter;
    }
}

void ScriptElement::removeCompletion(const QString &text)
{
    // A text that is not found gives index -1, which the range check turns into no change. Of
    // equal phrases only the first goes.
    removeCompletionAt(m_completions.indexOf(text));
}

void ScriptElement::removeCompletionAt(int index)
{
    if (index < 0 || index >= m_completions.size())
        return;
    m_completions.removeAt(index);
    m_newLineAfter.removeAt(index);
}

bool ScriptElement::newLineAfter(const QString &text) const
{
    return newLineAfterAt(m_completions.indexOf(text));
}

bool ScriptElement::newLineAfterAt(int index) const
{
    // The range check comes first, so an index of -1 gives false and never reaches the list.
    return index >= 0 && index < m_newLineAfter.size() && m_newLineAfter.at(index);
}

void ScriptElement::setNewLineAfter(const QString &text, bool on)
{
    setNewLineAfterAt(m_completions.indexOf(text), on);
}

void ScriptElement::setNewLineAfterAt(int index, bool on)
{
    if (index >= 0 && index < m_newLineAfter.size())
        m_newLineAfter[index] = on;
}

QStringList ScriptElement::completionsStartingWith(const QString &prefix) const
{
    QStringList found;
    for (const QString &completion : m_completions) {
        // Only the comparison ignores case; the phrases come back as stored, including duplicates
        // and one equal to the prefix.
        if (completion.startsWith(prefix, Qt::CaseInsensitive))
            found.append(completion);
    }
    return found;
}

QString ScriptElement::insertedTabText() const
{
    return withoutParentheses(textToInsertOnTab);
}

QString ScriptElement::inParentheses(const QString &text)
{
    return QLatin1Char('(') + text + QLatin1Char(')');
}

QString ScriptElement::withoutParentheses(const QString &stored)
{
    // Both parentheses must be there, or the text is returned unchanged. "((CONT'D))" gives
    // "(CONT'D)" and "()" gives an empty text.
    if (stored.size() >= 2 && stored.startsWith(QLatin1Char('(')) && stored.endsWith(QLatin1Char(')')))
        return stored.mid(1, stored.size() - 2);
    return stored;
}

bool ScriptElement::operator==(const ScriptElement &other) const
{
    // A new field has to be added here as well, or elements that differ only in it compare equal.
    // Lengths are compared exactly: 457.5 and 457.4999999999999 differ.
    return appendProjectAutoCompleteList == other.appendProjectAutoCompleteList &&
           automaticallyAddPhrasesToProjectList == other.automaticallyAddPhrasesToProjectList &&
           allCaps == other.allCaps && allowTabs == other.allowTabs && parenthetical == other.parenthetical &&
           keepWithNext == other.keepWithNext && alignment == other.alignment && name == other.name &&
           keyEquivalent == other.keyEquivalent && font == other.font && spacing == other.spacing &&
           spaceBefore == other.spaceBefore && firstLineIndent == other.firstLineIndent &&
           indent == other.indent && tailIndent == other.tailIndent && firstTab == other.firstTab &&
           fixedLineHeight == other.fixedLineHeight && nextElement == other.nextElement &&
           nextElementOnEmptyLineTab == other.nextElementOnEmptyLineTab &&
           tabbingAfterTypingBehavior == other.tabbingAfterTypingBehavior &&
           nextElementOnTabAfterTyping == other.nextElementOnTabAfterTyping &&
           textToInsertOnTab == other.textToInsertOnTab &&
           phraseStartDelimiter == other.phraseStartDelimiter &&
           phraseEndDelimiter == other.phraseEndDelimiter &&
           projectListAutoCompleteBehavior == other.projectListAutoCompleteBehavior &&
           styleDelimiter == other.styleDelimiter && capitalsAfterFirstTab == other.capitalsAfterFirstTab &&
           capitalsForCharacters == other.capitalsForCharacters && capitalsLength == other.capitalsLength &&
           newLineAfterCompletion == other.newLineAfterCompletion && m_completions == other.m_completions &&
           m_newLineAfter == other.m_newLineAfter;
}

// Computed in the order the script format file has always used, so that the
// defaults' odd values (6.1 inches is 457.4999999999999 units) come out the same.
namespace {

// An element's indent in the length unit of the paragraph properties: 75 of
// the element's units make an inch.
double paragraphLength(double units)
{
    // 1440 twips are one inch, so the inches are multiplied by what an inch measures in the
    // current dialect. An indent of 150 is two such inches.
    return scriptIndentToInches(units) * RTFDialect::current().lengthFromTwips(1440);
}

} // namespace

double ScriptElement::paragraphLeftIndent() const
{
    return paragraphLength(indent);
}

double ScriptElement::paragraphFirstLineIndent() const
{
    // Negative for a hanging first line: a first line at 75 with an indent of 150 gives minus one
    // inch.
    return paragraphLength(firstLineIndent - indent);
}

double scriptIndentToInches(double units)
{
    // 75 units give 7.5, then 300, then 1 inch. Shortening this to a division by 75 may change the
    // last digits.
    return units * 0.1 * 40 / 300;
}

double scriptInchesToIndent(double inches)
{
    return inches / 0.1 * 300 / 40;
}
