#ifndef SCRIPTELEMENT_H
#define SCRIPTELEMENT_H

#include <QChar>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

// One kind of paragraph of a screenplay (scene heading, action, dialogue ...):
// how its text looks, what Tab and Return do inside it, and the phrases that
// typing in it offers to complete.
//
// A plain record: script mode and the script settings dialog read and write the
// fields directly. Only the completions keep a rule (each phrase has its
// new-line flag at the same position), so they are reached through members.
struct ScriptElement
{
    explicit ScriptElement(const QString &name = QString());

    // Kept with the element and edited in the settings dialog; typing does not use them.
    bool appendProjectAutoCompleteList = false;
    bool automaticallyAddPhrasesToProjectList = false;
    bool allCaps = false;       // typed characters are entered in capitals
    bool allowTabs = false;     // kept; typing does not use it
    bool parenthetical = false; // the paragraph is wrapped in "()"
    bool keepWithNext = false;  // kept; typing does not use it
    int alignment = 1;          // Qt alignment flags: 1 left, 2 right, 132 centred, 8 justified
    QString name;               // also the value of ScriptElementProperty on the element's text
    QChar keyEquivalent;        // a one-character shortcut; null for none
    QFont font;
    double spacing = 0;     // space after the paragraph, in multiples of the font size
    double spaceBefore = 0; // space before the paragraph, in multiples of the font size
    // Indents in the units of the paragraph indent properties; files and the
    // settings dialog show them in inches, 75 units to the inch.
    double firstLineIndent = 0;
    double indent = 0;
    double tailIndent = 0;
    double firstTab = 0; // inches
    double fixedLineHeight = 0;
    QString nextElement;                // Return after a line with text starts it
    QString nextElementOnEmptyLineTab;  // Tab switches an empty line to it
    QString tabbingAfterTypingBehavior; // "NewElement" or "InsertText"; anything else: Tab does nothing
    QString nextElementOnTabAfterTyping;
    QString textToInsertOnTab; // stored in parentheses: "( - )" inserts " - "
    QString phraseStartDelimiter;
    QString phraseEndDelimiter;
    QString projectListAutoCompleteBehavior;
    QString styleDelimiter; // where the capitals end, in parentheses
    // Kept for the earlier build's element file, which knows two more
    // capitals modes besides allCaps; typing does not use them.
    bool capitalsAfterFirstTab = false;
    bool capitalsForCharacters = false;
    int capitalsLength = 0; // the character count of capitalsForCharacters
    bool newLineAfterCompletion = false;

    // The phrases in order; duplicates are allowed.
    QStringList completions() const { return m_completions; }
    int completionCount() const { return m_completions.size(); }
    // Appends a phrase whose new-line flag is off.
    void addCompletion(const QString &text);
    // Appends the phrases, each with the new-line flag given.
    void addCompletions(const QStringList &phrases, bool newLineAfter);
    // The first phrase equal to the text (case-sensitive), and its flag.
    void removeCompletion(const QString &text);
    void removeCompletionAt(int index);
    // Whether accepting the phrase lets Return go on to start a new paragraph;
    // by text the first equal phrase counts, false when there is none.
    bool newLineAfter(const QString &text) const;
    bool newLineAfterAt(int index) const;
    void setNewLineAfter(const QString &text, bool on);
    void setNewLineAfterAt(int index, bool on);
    // The phrases that start with the prefix, without regard to case, in order.
    QStringList completionsStartingWith(const QString &prefix) const;

    // The indents as a paragraph holds them: in the length unit of the
    // document's properties, and the first line's relative to the left indent,
    // as the layout, RTF and compile read a first-line indent. The element
    // keeps the first line's indent from the same edge as the left indent.
    double paragraphLeftIndent() const;
    double paragraphFirstLineIndent() const;

    // The text Tab inserts, without the parentheses it is stored in.
    QString insertedTabText() const;

    // Texts kept in parentheses (the Tab text, the capitals delimiter): a text
    // is stored as "(" + text + ")", and only that one pair is taken off
    // again, so parentheses of the writer's own ("(CONT'D)") stay.
    static QString inParentheses(const QString &text);
    static QString withoutParentheses(const QString &stored);

    bool operator==(const ScriptElement &other) const;
    bool operator!=(const ScriptElement &other) const { return !(*this == other); }

private:
    QStringList m_completions;
    QList<bool> m_newLineAfter;
};

// The inches that files and the settings dialog show for an indent, and back.
double scriptIndentToInches(double units);
double scriptInchesToIndent(double inches);

#endif // SCRIPTELEMENT_H
