// The editor's keys: script mode first, the document's edges, the script
// element under the cursor, and the corrections of a typed character.
#include "foltextedit.h"

#include "folscriptaction.h"
#include "folscriptmode.h"
#include "folspellchecker.h"
#include "foltextdocument.h"
#include "foltextformat.h"
#include "foltextruns.h"
#include "foltypingformat.h"
#include "scriptelement.h"

#include "folapplicationoptions.h"
#include "foloptions.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTimer>

#include <algorithm>

namespace {

const QChar emDash(0x2014);
const QChar ellipsis(0x2026);

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QChar(0x201D) || c == QChar(0x2019);
}

// The last full stop, question mark, exclamation mark or line end at or
// before i; -1 when there is none. Within a paragraph's text a line break is
// the line separator.
int lastSentenceTerminator(const QString &text, int i)
{
    for (int b = qMin(i, text.size() - 1); b >= 0; --b) {
        const QChar c = text.at(b);
        if (c == QLatin1Char('.') || c == QLatin1Char('?') || c == QLatin1Char('!') ||
            c == QLatin1Char('\n') || c == QChar(QChar::LineSeparator))
            return b;
    }
    return -1;
}

// The index of the character to capitalise after a character typed at i, or -1.
int capitalisationIndex(const QString &text, int i, bool sentences, bool loneI)
{
    if (sentences) {
        const int b = lastSentenceTerminator(text, i);
        // A sentence starts at the paragraph's or the line's start, or
        // after white space that follows its terminator: a full stop inside
        // a word, an address or a file name ends nothing.
        bool spaced = b < 0 || text.at(b) == QLatin1Char('\n') || text.at(b) == QChar(QChar::LineSeparator);
        int j = b + 1;
        while (j < i && !text.at(j).isLetterOrNumber()) {
            spaced = spaced || text.at(j).isSpace();
            ++j;
        }
        // A closing quote after a question or an exclamation goes on with
        // the sentence: he said "stop!" she...
        if (b >= 0 && b + 1 < text.size() && isQuote(text.at(b + 1)) && text.at(b) != QLatin1Char('.'))
            return -1;
        if (j < i && spaced && text.at(j) != text.at(j).toUpper())
            return j;
    }
    if (loneI && i > 1 && text.at(i - 1) == QLatin1Char('i')) {
        const QChar typed = text.at(i);
        const bool ends = typed.isSpace() || QStringLiteral(".,;:?!").contains(typed) || isQuote(typed);
        if (ends && (i == 2 || text.at(i - 2).isSpace()))
            return i - 1;
    }
    return -1;
}

bool isNoteFormat(const QTextCharFormat &format)
{
    return FOLTypingFormat::isNote(format);
}

// A character typed over a selection replaces it, as one undo step, in
// format: that of the run the selection lies in. The toolkit would type it
// in the format before the cursor's end of the selection: selected
// leftwards from a note's or a link's end, the note's or the link's.
bool typeOverSelection(FOLTextEdit *edit, QKeyEvent *event, const QTextCharFormat &format)
{
    QTextCursor cursor = edit->textCursor();
    const QString text = event->text();
    if (edit->isReadOnly() || !cursor.hasSelection() || text.isEmpty() || !text.at(0).isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    cursor.insertText(text, format);
    edit->setTextCursor(cursor);
    edit->ensureCursorVisible();
    event->accept();
    return true;
}

struct Replacement
{
    int start; // in the paragraph
    int length;
    QString text;
};

} // namespace

void FOLTextEdit::readAutoCorrectionSettings()
{
    FOLOptions *options = applicationOptions();
    if (!options)
        return;
    m_smartQuotes = options->boolValue(FOLSettings::SmartQuotes);
    m_emDash = options->boolValue(FOLSettings::EmDash);
    m_ellipses = options->boolValue(FOLSettings::Ellipses);
    m_correctSpelling = options->boolValue(FOLSettings::CorrectSpelling) &&
                        options->boolValue(FOLSettings::CheckSpellingInNewProjects);
    m_capitalizeI = options->boolValue(FOLSettings::CapitalizeI);
    m_capitalizeSentences = options->boolValue(FOLSettings::CapitalizeSentences);
    m_disableInScriptMode = options->boolValue(FOLSettings::DisableInScriptMode);
}

void FOLTextEdit::reflectSettings(const QStringList &groups)
{
    if (groups.contains(QStringLiteral("AutoCorrection")))
        readAutoCorrectionSettings();
}

void FOLTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (!isReadOnly() && m_scriptMode->isEnabled() && m_scriptAction->handleKeyPress(event))
        return;

    const QScopedValueRollback<bool> handlingKey(m_handlingKey, true);
    const int before = textCursor().position();
    const bool hadSelection = textCursor().hasSelection();
    const int changesBefore = m_contentChanges;
    const bool paragraphBreak = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                                !(event->modifiers() & Qt::ShiftModifier);
    const int key = event->key();
    const bool moving = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
                        key == Qt::Key_Down || key == Qt::Key_Home || key == Qt::Key_End ||
                        key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    // A writer typing in a note goes on in it, up to its edge and back;
    // one typing beside it stays beside it. Return inside a note breaks the
    // note's paragraph, and the writer goes on in the note. A selection
    // stands in the run it lies in, however it was made: one deleted beside
    // a note leaves the cursor in the body. (A moving key edits nothing:
    // the run of a long selection is not looked for at each step.)
    const QTextCharFormat typingFormat =
        moving ? textCursor().charFormat() : FOLTypingFormat::replacementFormat(textCursor());
    int editEdges =
        FOLTypingFormat::isNote(typingFormat) ? FOLTypingFormat::LinksAndPictures : FOLTypingFormat::AllEdges;
    const int breakEdges = FOLTypingFormat::insideNote(textCursor()) ? FOLTypingFormat::LinksAndPictures
                                                                     : FOLTypingFormat::AllEdges;
    m_typedChanges.clear();
    m_keyPressInProgress = true;
    if (!stepWordWithinRun(event) && !typeOverSelection(this, event, typingFormat))
        QTextEdit::keyPressEvent(event);
    m_keyPressInProgress = false;
    if (paragraphBreak && m_contentChanges != changesBefore)
        startParagraphOutsideRuns(breakEdges);
    if (moving && m_contentChanges == changesBefore)
        leaveRunAtItsEdge(FOLTypingFormat::AllEdges);
    // Shift+Tab stays in the text. The toolkit outdents with it at a
    // paragraph's start and passes it on anywhere else, and the window then
    // moved the focus to the field before the text, where the next words
    // replaced what it held.
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier)))
        event->accept();

    // Corrections run once the toolkit is done with the key, never from
    // inside the document's own report of the change.
    // Only a key that types a character: an undo that brings one back is
    // no typing.
    // A tab ends a word as a space does.
    const bool typing = event->text().size() == 1 &&
                        (event->text().at(0).isPrint() || event->text().at(0) == QLatin1Char('\t')) &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
    if (typing && m_typedChanges.size() == 1 && m_typedChanges.first().added == 1 &&
        m_typedChanges.first().removed == 0)
        correctTypedCharacter(m_typedChanges.first().position);
    m_typedChanges.clear();
    // A word typed over a link's last words goes on in the link, to its
    // last letter: the writer types on from inside it.
    if (typing && FOLTypingFormat::isLink(typingFormat) && !FOLTypingFormat::isPicture(typingFormat))
        editEdges &= ~FOLTypingFormat::LinksAndPictures;
    // A selection deleted with the whole of its paragraph's text leaves
    // nothing to type on from: typing goes on in the deleted text's run.
    if (hadSelection && !paragraphBreak && m_contentChanges != changesBefore &&
        !textCursor().hasSelection() && textCursor().block().length() == 1)
        setCurrentCharFormat(typingFormat);
    // Typing, deleting, an undo or a paste: the cursor may have come to the
    // edge of a run, where typing goes on in the text around.
    if (textCursor().position() != before || m_contentChanges != changesBefore)
        leaveRunAtItsEdge(editEdges);
    flushPendingWork();

    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
    if (arrow && textCursor().position() == before)
        emit documentLimitReached(key == Qt::Key_Right || key == Qt::Key_Down);
}

void FOLTextEdit::inputMethodEvent(QInputMethodEvent *event)
{
    // The toolkit types what an input method commits in the format before
    // the cursor, even where the cursor types the text around a note, a
    // link or a picture, and over a selection in the format before the
    // place the selection leaves. It is typed here as keys type it.
    if (isReadOnly() || event->commitString().isEmpty() || event->replacementLength() != 0) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(event->commitString(), FOLTypingFormat::replacementFormat(cursor));
    setTextCursor(cursor);
    // What the input method shows next, or nothing: its text composed so far
    // goes away with the commit.
    QInputMethodEvent rest(event->preeditString(), event->attributes());
    QTextEdit::inputMethodEvent(&rest);
    event->accept();
}

// The element follows the cursor into every paragraph it enters, by keys or
// by the mouse, before anything that shows the element hears of the move.
// Within a paragraph the element stays as the writer chose it, unless an
// undo or a redo changed the text: the choice may have gone with it.
void FOLTextEdit::followScriptElement()
{
    const QTextCursor cursor = textCursor();
    // The cursor carried along by an edit (typing, Return, a paste) stays in
    // the element the writer is writing.
    const bool edited = cursor.position() == m_lastEditEnd;
    m_lastEditEnd = -1;
    const bool stale = m_elementStale;
    m_elementStale = false;
    if (!m_scriptMode || !m_scriptMode->isEnabled()) {
        m_scriptParagraph = -1;
        return;
    }
    const int paragraph = cursor.blockNumber();
    if (paragraph == m_scriptParagraph && !stale)
        return;
    m_scriptParagraph = paragraph;
    if (stale)
        detectScriptElement(true);
    else if (!edited)
        detectScriptElement(false);
}

void FOLTextEdit::startParagraphOutsideRuns(int edges)
{
    QTextCursor cursor = textCursor();
    QTextCharFormat format;
    if (!FOLTypingFormat::formatAtEdge(cursor, edges, &format))
        return;
    // An empty paragraph keeps the format as its own, as part of the
    // Return's undo step: it is saved so, and it stays when the cursor
    // leaves and comes back.
    if (cursor.block().length() == 1) {
        cursor.joinPreviousEditBlock();
        cursor.setBlockCharFormat(format);
        cursor.endEditBlock();
    }
    setCurrentCharFormat(format);
}

void FOLTextEdit::leaveRunAtItsEdge(int edges)
{
    QTextCharFormat format;
    if (!isReadOnly() && FOLTypingFormat::formatAtEdge(textCursor(), edges, &format))
        setCurrentCharFormat(format);
}

void FOLTextEdit::enterAt(QTextCursor::MoveOperation operation)
{
    moveCursor(operation);
    leaveRunAtItsEdge(FOLTypingFormat::AllEdges);
}

void FOLTextEdit::followRunEdges()
{
    if (!m_handlingKey)
        leaveRunAtItsEdge(FOLTypingFormat::LinksAndPictures);
}

bool FOLTextEdit::matchScriptElementByFormat(const QTextBlock &block)
{
    const QTextBlockFormat paragraph = block.blockFormat();
    int size = int(block.charFormat().fontPointSize());
    if (size < 1)
        size = int(currentCharFormat().fontPointSize());
    const qreal left = paragraph.doubleProperty(LeftIndentProperty);
    const qreal first = paragraph.textIndent();
    bool found = false;
    for (ScriptElement *element : m_scriptMode->elements()) {
        if (qAbs(left - element->paragraphLeftIndent()) >= 5.0 ||
            qAbs(first - element->paragraphFirstLineIndent()) >= 5.0)
            continue;
        // Without a point size no element matches by its spacing.
        if (size < 1 || qRound(paragraph.topMargin() / size) != element->spaceBefore ||
            qRound(paragraph.bottomMargin() / size) != element->spacing)
            continue;
        const bool hasTabs = !paragraph.tabPositions().isEmpty();
        if (element->name == QLatin1String("Shot") && !hasTabs)
            continue;
        if (element->name == QLatin1String("Scene Heading") && hasTabs)
            continue;
        m_scriptMode->setCurrentElement(element->name);
        found = true;
    }
    return found;
}

void FOLTextEdit::detectScriptElement(bool emptyByFormat)
{
    const QTextBlock block = textCursor().block();
    // An empty paragraph has nothing typed to tell its element by: moving
    // into one keeps the element, while after an undo or a redo its format
    // tells what is left of the writer's choice.
    if (block.begin().atEnd()) {
        if (emptyByFormat && !matchScriptElementByFormat(block))
            m_scriptMode->setCurrentElement(QString());
        return;
    }
    bool found = false;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (format.hasProperty(ScriptElementProperty)) {
            m_scriptMode->setCurrentElement(format.stringProperty(ScriptElementProperty));
            found = true;
            continue;
        }
        if (found)
            continue;
        found = matchScriptElementByFormat(block);
        if (!found)
            m_scriptMode->setCurrentElement(QString());
    }
}

void FOLTextEdit::noteUndoCommand()
{
    m_undoCommandAdded = true;
}

void FOLTextEdit::autoCorrect(int position, int removed, int added)
{
    // Only what an edit adds carries the cursor along: a deletion that
    // takes it into another paragraph, as Backspace on an empty one does,
    // leaves it in that paragraph's element.
    m_lastEditEnd = added > 0 ? position + added : -1;
    ++m_contentChanges;
    // Every new edit adds an undo step or grows the last one; an undo takes
    // steps away, a redo puts them back without adding any.
    const int undoSteps = document()->availableUndoSteps();
    if (undoSteps < m_undoSteps || (undoSteps > m_undoSteps && !m_undoCommandAdded)) {
        m_elementStale = true;
        if (!m_keyPressInProgress)
            scheduleFlush();
    }
    m_undoSteps = undoSteps;
    m_undoCommandAdded = false;
    resetPalette();
    if (m_keyPressInProgress)
        m_typedChanges.append({position, removed, added});
    // Pasted, undone or reformatted text may bring or take runs; one typed
    // or deleted character does not, nor do the corrections, which keep the
    // formats they replace.
    if (!m_correcting && added + removed > 1)
        scheduleSelectionRebuild();

    QTextDocument *doc = document();
    const int first = doc->findBlock(position).blockNumber();
    QTextBlock lastBlock = doc->findBlock(position + added + (removed > 0 ? 1 : 0));
    if (!lastBlock.isValid())
        lastBlock = doc->lastBlock();
    scheduleRehighlight(qMax(0, first), lastBlock.blockNumber());
}

void FOLTextEdit::scheduleRehighlight(int first, int last)
{
    if (!m_document)
        return;
    m_rehighlightFirst = m_rehighlightFirst < 0 ? first : qMin(first, m_rehighlightFirst);
    m_rehighlightLast = qMax(last, m_rehighlightLast);
    if (!m_flushQueued && !m_keyPressInProgress) {
        m_flushQueued = true;
        QTimer::singleShot(0, this, &FOLTextEdit::flushPendingWork);
    }
}

void FOLTextEdit::correctTypedCharacter(int position)
{
    QTextDocument *doc = document();
    const QTextBlock block = doc->findBlock(position);
    const QString text = block.text();
    const int i = position - block.position();
    if (!block.isValid() || i < 0 || i >= text.size())
        return;
    const QChar typed = text.at(i);

    const bool scriptOff = m_scriptMode->isEnabled() && m_disableInScriptMode;
    const bool smartQuotes = m_smartQuotes && !scriptOff;
    const bool emDashes = m_emDash && !scriptOff;
    const bool ellipses = m_ellipses && !scriptOff;

    // The rules read the typed character's own story: the body's text
    // without its notes, or a note's or a link's own text. What they change
    // lies in that story, and a run of characters they replace in one run.
    QVector<int> at;
    const QString story = FOLTextRuns::storyBefore(block, i, &at);
    const int s = story.size() - 1; // the typed character in the story
    if (s < 0 || at.at(s) != i)
        return;
    QTextCursor typedCharacter(doc);
    typedCharacter.setPosition(position + 1);
    const bool inBody = FOLTextRuns::sideOf(typedCharacter.charFormat()).isEmpty();
    int runStart = 0;
    int runEnd = 0;
    FOLTextRuns::runAt(block, i, &runStart, &runEnd);
    // Whether the count characters before the typed one stand right before
    // it in the paragraph and in its run, as one stretch that a replacement
    // may take in with it.
    const auto together = [&](int count) {
        if (s - count < 0)
            return false;
        for (int k = 1; k <= count; ++k) {
            if (at.at(s - k) != i - k || i - k < runStart)
                return false;
        }
        return true;
    };

    // Every replacement is found in the paragraph as it was typed, and all
    // are made from the end backwards, so that none moves another.
    QList<Replacement> replacements;
    int capital = -1;
    if (typed.isSpace() || typed.isPunct()) {
        const int storyCapital = capitalisationIndex(story, s, m_capitalizeSentences, m_capitalizeI);
        capital = storyCapital >= 0 ? at.at(storyCapital) : -1;

        if (smartQuotes && (typed == QLatin1Char('"') || typed == QLatin1Char('\''))) {
            // A note's first character opens, as a paragraph's does.
            const bool opening = s == 0 || story.at(s - 1).isSpace() || (!inBody && s == 1 && at.at(0) < 0);
            QChar quote;
            if (typed == QLatin1Char('"'))
                quote = opening ? QChar(0x201C) : QChar(0x201D);
            else
                quote = opening ? QChar(0x2018) : QChar(0x2019);
            replacements.append({i, 1, QString(quote)});
        }

        if (ellipses && typed == QLatin1Char('.') && together(2) && text.at(i - 1) == QLatin1Char('.') &&
            text.at(i - 2) == QLatin1Char('.'))
            replacements.append({i - 2, 3, QString(ellipsis)});

        if (i > 1 && m_correctSpelling && m_spellChecker) {
            const MisspellingRange word = m_spellChecker->misspellingAt(position - 1, doc);
            const int start = word.start - block.position();
            // Only a word of the typed character's run that ends before it.
            if (word.length > 0 && start >= runStart && start + word.length <= i) {
                const QStringList suggestions = m_spellChecker->suggestions(text.mid(start, word.length));
                if (!suggestions.isEmpty() && !suggestions.first().isEmpty()) {
                    QString corrected = suggestions.first();
                    // The capital the sentence asks for goes onto the correction.
                    if (capital >= start && capital < start + word.length) {
                        const int letter = capital - start;
                        if (letter < corrected.size())
                            corrected[letter] = corrected.at(letter).toUpper();
                        capital = -1;
                    }
                    replacements.append({start, word.length, corrected});
                }
            }
        }
    }

    if (emDashes && typed != QLatin1Char('-')) {
        int hyphens = 0;
        while (together(hyphens + 1) && text.at(i - hyphens - 1) == QLatin1Char('-'))
            ++hyphens;
        if (hyphens / 2 >= 1)
            replacements.append({i - hyphens, hyphens, QString(hyphens / 2, emDash)});
    }

    if (capital >= 0)
        replacements.append({capital, 1, QString(text.at(capital).toUpper())});

    if (replacements.isEmpty())
        return;
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement &a, const Replacement &b) { return a.start > b.start; });
    // Drop any replacement that overlaps one further on.
    QList<Replacement> kept;
    for (const Replacement &replacement : qAsConst(replacements)) {
        if (!kept.isEmpty() && replacement.start + replacement.length > kept.last().start)
            continue;
        kept.append(replacement);
    }

    m_correcting = true;
    bool inNote = false;
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    for (const Replacement &replacement : qAsConst(kept)) {
        cursor.setPosition(block.position() + replacement.start);
        cursor.setPosition(block.position() + replacement.start + replacement.length,
                           QTextCursor::KeepAnchor);
        // The text keeps the format of what it replaces.
        QTextCursor first(doc);
        first.setPosition(block.position() + replacement.start + 1);
        inNote = inNote || isNoteFormat(first.charFormat());
        cursor.insertText(replacement.text, first.charFormat());
    }
    cursor.endEditBlock();
    m_correcting = false;
    // A note's outline stands where its run was: a character replaced at
    // its edge would be drawn outside the note it is saved in.
    if (inNote)
        scheduleSelectionRebuild();
}
