#ifndef FOLSPELLCHECKER_H
#define FOLSPELLCHECKER_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QStringRef>
#include <QVector>

struct AspellDocumentChecker;
struct AspellSpeller;
class FOLProjectSettings;
class QTextBlock;
class QTextDocument;

// A misspelt word of a document: its first position and its length; both 0
// when there is none.
struct MisspellingRange
{
    int start = 0;
    int length = 0;
};

// The spelling service of one open project, a child of its project model:
// finds the misspelt words of a paragraph through GNU Aspell, offers
// suggestions and keeps three word lists. Words the writer learns go to
// Aspell's personal list and replacements to its replacement list, both
// saved by Aspell in the user's home folder and shared by every project;
// ignored words stay in the speller's session and are kept in the project's
// settings ("ignoreList"), so they stay ignored when the project opens again.
//
// Aspell's configuration is made once for the whole run, for the language of
// the system locale ("en" where the locale is C or POSIX). When no speller
// can be made for it (no dictionary for the language), the checker stays
// silent: every operation does nothing and every query answers empty, and the
// writer is told once, until "Recheck Spelling" clears the session.
//
// Aspell reads UTF-8 and reports byte offsets; the checker maps them back to
// positions in the QString it was given. Typographic quotes are made straight
// before any word reaches Aspell, so "don’t" is checked as "don't".
class FOLSpellChecker : public QObject
{
    Q_OBJECT
public:
    explicit FOLSpellChecker(QObject *parent = nullptr);
    ~FOLSpellChecker() override;

    // Whether misspellings are to be shown as the writer types: the
    // preference "Check spelling as you type".
    bool isEnabled() const { return m_enabled; }
    // Whether Aspell could give this checker a speller; without one it
    // answers nothing.
    bool hasSpeller() const { return m_speller != nullptr; }

    // The misspelt words of one paragraph, in text order, as ranges of text.
    QList<QStringRef> check(const QString &text) const;
    // The same for a paragraph of a document, whose text is given: no word
    // reaches across the edge of a comment, a footnote, a link or a picture.
    // The words on either side of an edge are checked apart, so that a body
    // word touching a note's first word is never taken for one with it.
    QList<QStringRef> check(const QString &text, const QTextBlock &block) const;
    // The misspelt word of the document that covers the position: a
    // position just behind a word's last character finds nothing. The word
    // stays on its side of a note's edge, as check() finds it.
    MisspellingRange misspellingAt(int position, QTextDocument *document) const;
    // Aspell's suggestions, best first; a word written with typographic
    // apostrophes gets them back in every suggestion.
    QStringList suggestions(const QString &word) const;
    // The writer replaced misspelt by correction: Aspell offers it first next
    // time, in every project.
    void storeReplacement(const QString &misspelt, const QString &correction);
    // Known from now on in every project; each checker tells its highlighters.
    void learnWord(const QString &word);
    void ignoreWord(const QString &word);
    // Forgets every ignored word of the project and lets the next project
    // opened report a dictionary it cannot load again.
    void clearSession();
    QStringList sessionWords() const;
    // Replaces the ignored words; the project's settings stay as they are.
    void setSessionList(const QStringList &words);

    // The text with typographic quotes made straight, one character for one,
    // so that positions stay; changed tells whether any was replaced.
    static QString toAspellWord(const QString &text, bool *changed = nullptr);
    // The language Aspell is configured with for this run.
    static QString language();

signals:
    void personalListChanged();
    void sessionListChanged();
    void isEnabledChanged(bool enabled);

public slots:
    // Follows "Check spelling as you type" when the auto-correction
    // preferences changed.
    void reflectSettings(const QStringList &groups);

private:
    // The misspelt words of the text as (position, length).
    QVector<QPair<int, int>> misspelt(const QString &text) const;
    void readEnabled();
    void saveWordLists();
    // The settings of the project this checker belongs to, or null.
    FOLProjectSettings *projectSettings() const;
    void storeSessionInProject();

    AspellSpeller *m_speller = nullptr;
    AspellDocumentChecker *m_documentChecker = nullptr;
    bool m_enabled = true;
    // What Aspell found in each run of text between spaces checked so far,
    // until the word lists change; started afresh when it grows too large.
    static constexpr int MaxCheckedRuns = 100000;
    static constexpr int MaxKeptRunLength = 256;
    mutable QHash<QString, QVector<QPair<int, int>>> m_checkedRuns;
};

#endif // FOLSPELLCHECKER_H
