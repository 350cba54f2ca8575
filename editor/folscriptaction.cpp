/*
 * Turns key presses in a script text into formatting: the mode knows which element is current, and
 * this code writes that element's font, mark, indents and spacing at the cursor. Typing comes in
 * through handleKeyPress, which picks the next element, adds a paragraph or fills the popup, and
 * returns true when the editor has nothing more to do with the key. One popup serves both the
 * element list and the phrase completions, and m_popupShowsElements tells Return which of them it
 * chooses from. A new paragraph is inserted before its element is applied, because applyElement
 * works where the cursor stands.
 */
#include "folscriptaction.h"

#include "folparagraphindents.h"
#include "folscriptmode.h"
#include "foltextformat.h"
#include "scriptelement.h"

#include <QFontInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

#include <algorithm>

namespace {

// However long the writer's element names, the list stays a list.
const int MaxElementListWidth = 1000;

} // namespace

FOLScriptAction::FOLScriptAction(QTextEdit *editor, FOLScriptMode *mode)
    : QObject(editor), m_editor(editor), m_mode(mode), m_popup(new QListWidget(editor))
{
    // A mode that is a direct child of the editor serves when none is passed. With neither, m_mode
    // stays null and applyElement, update and handleKeyPress do nothing.
    if (!m_mode && editor)
        m_mode = editor->findChild<FOLScriptMode *>(QString(), Qt::FindDirectChildrenOnly);
    m_popup->setObjectName(QStringLiteral("scriptPopup"));
    // The writer goes on typing in the editor while the list is up.
    m_popup->setFocusPolicy(Qt::NoFocus);
    m_popup->hide();
    if (m_mode)
        connect(m_mode, &FOLScriptMode::update, this, &FOLScriptAction::update);
}

QString FOLScriptAction::currentLineText() const
{
    if (!m_editor)
        return QString();
    // Gives the text of the paragraph's first fragment, which ends where the character format
    // first changes. An empty paragraph has no fragment, so its iterator starts at the end.
    const QTextBlock block = m_editor->textCursor().block();
    const QTextBlock::iterator first = block.begin();
    return first.atEnd() ? QString() : first.fragment().text();
}

bool FOLScriptAction::isLineEmpty() const
{
    if (!m_editor)
        return true;
    // A block's length counts its paragraph separator, so an empty one has length 1.
    if (m_editor->textCursor().block().length() <= 1)
        return true;
    const ScriptElement *element = m_mode ? m_mode->currentElement() : nullptr;
    // A parenthetical holding just the "()" from insertParentheses has two characters and still
    // counts as empty, so Tab changes its element instead of acting as it does after typing.
    return element && element->parenthetical && currentLineText().size() <= 2;
}

void FOLScriptAction::insertParentheses()
{
    if (!m_editor)
        return;
    QTextCursor cursor = m_editor->textCursor();
    const QTextBlock block = cursor.block();
    // A run that already opens with "(" stops the work. Without this, every update of a
    // parenthetical would add another pair.
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().text().startsWith(QLatin1Char('(')))
            return;
    }
    if (!cursor.hasSelection()) {
        cursor.insertText(QStringLiteral("()"));
        cursor.movePosition(QTextCursor::PreviousCharacter);
        m_editor->setTextCursor(cursor);
        return;
    }
    // Selected text is the writer's: it is never typed over. Within one
    // paragraph the parentheses go around it; across paragraphs none are
    // added, since they would have to join the paragraphs.
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    if (cursor.document()->findBlock(end).blockNumber() != block.blockNumber() ||
        cursor.document()->findBlock(start).blockNumber() != block.blockNumber())
        return;
    QTextCursor edit(cursor.document());
    edit.beginEditBlock();
    // The end goes first, because a character inserted at the start would shift it. With 5 to 9
    // selected, ")" goes in at 9 and "(" at 5; the words then lie at 6 to 10, which is selected
    // again below.
    edit.setPosition(end);
    edit.insertText(QStringLiteral(")"), cursor.charFormat());
    edit.setPosition(start);
    edit.insertText(QStringLiteral("("), cursor.charFormat());
    edit.endEditBlock();
    cursor.setPosition(start + 1);
    cursor.setPosition(end + 1, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(cursor);
}

void FOLScriptAction::applyElement(const QString &name)
{
    if (!m_editor || !m_mode)
        return;
    // The mode is told first, since the element applied below is the one it then reports as
    // current. If it reports none, the paragraphs lose their indents, margins and alignment.
    m_mode->setCurrentElement(name);
    // A text that takes no changes keeps its paragraphs as they are.
    if (m_editor->property("showsUnreadable").toBool())
        return;
    const ScriptElement *element = m_mode->currentElement();
    QTextCursor cursor = m_editor->textCursor();
    // Only the values the element sets go into each paragraph the cursor
    // touches: everything else of each one stays its own.
    QTextBlockFormat paragraph;

    if (!element) {
        removeElementFromSelection();
        setParagraphLeftIndent(paragraph, 0.0);
        setParagraphRightIndent(paragraph, 0.0);
        paragraph.setTextIndent(0);
        paragraph.setAlignment(Qt::AlignLeft);
        paragraph.setTopMargin(0);
        paragraph.setBottomMargin(0);
        cursor.mergeBlockFormat(paragraph);
        return;
    }

    QTextCharFormat elementFormat;
    elementFormat.setFont(element->font);
    elementFormat.setProperty(ScriptElementProperty, element->name);
    if (cursor.hasSelection()) {
        // Each selected run takes the element's font and mark and stays what
        // it was besides: a comment a comment, a link a link.
        cursor.mergeCharFormat(elementFormat);
    } else {
        // With nothing selected, the format goes to what is typed next; text already in the
        // paragraph keeps its font and mark.
        QTextCharFormat typing = m_editor->currentCharFormat();
        typing.merge(elementFormat);
        m_editor->setCurrentCharFormat(typing);
    }

    const double size = elementFormat.fontPointSize();
    setParagraphLeftIndent(paragraph, element->paragraphLeftIndent());
    paragraph.setTextIndent(element->paragraphFirstLineIndent());
    paragraph.setAlignment(Qt::Alignment(element->alignment));
    // Spacing is a multiple of the font size: 1.5 with a 12 point font gives a margin of 18.
    paragraph.setTopMargin(element->spaceBefore * size);
    paragraph.setBottomMargin(element->spacing * size);
    QList<QTextOption::Tab> tabs;
    if (element->name == QLatin1String("Shot"))
        tabs.append(QTextOption::Tab(37.0, QTextOption::LeftTab));
    // An empty list is still a value to merge, so an element other than Shot removes the tab stops
    // the paragraph had.
    paragraph.setTabPositions(tabs);
    cursor.mergeBlockFormat(paragraph);

    if (element->parenthetical)
        insertParentheses();
}

// Only the script element's mark goes: the rest of each run's format stays.
void FOLScriptAction::removeElementFromSelection()
{
    QTextCursor cursor = m_editor->textCursor();
    if (cursor.hasSelection()) {
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        struct Run
        {
            int start;
            int end;
            QTextCharFormat format;
        };
        // The runs are gathered before one is changed, because setting a format can split or join
        // the fragments being walked through.
        QList<Run> runs;
        for (QTextBlock block = cursor.document()->findBlock(start);
             block.isValid() && block.position() < end; block = block.next()) {
            for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // Clips the fragment to the selection: one from 0 to 8, with 5 to 12 selected,
                // gives the run 5 to 8.
                const int from = std::max(fragment.position(), start);
                const int to = std::min(fragment.position() + fragment.length(), end);
                QTextCharFormat format = fragment.charFormat();
                if (from < to && format.hasProperty(ScriptElementProperty)) {
                    format.clearProperty(ScriptElementProperty);
                    runs.append({from, to, format});
                }
            }
        }
        QTextCursor run(cursor.document());
        run.beginEditBlock();
        for (const Run &r : qAsConst(runs)) {
            run.setPosition(r.start);
            run.setPosition(r.end, QTextCursor::KeepAnchor);
            // A merge can add or replace a property but not take one away, so the run gets its
            // whole former format less the mark. The edit block makes all runs one undo step.
            run.setCharFormat(r.format);
        }
        run.endEditBlock();
        return; // the text typed over the selection takes its format, now unmarked
    }
    QTextCharFormat current = m_editor->currentCharFormat();
    current.clearProperty(ScriptElementProperty);
    m_editor->setCurrentCharFormat(current);
}

void FOLScriptAction::update()
{
    // Switching script mode on, which showing a script text does, changes
    // nothing in the text.
    if (!m_editor || !m_mode || !m_mode->isEnabled() || m_mode->isSwitching())
        return;
    // Writes the element again only at the cursor; paragraphs elsewhere with the same mark keep
    // the format they have.
    if (const ScriptElement *element = m_mode->currentElement())
        applyElement(element->name);
}

void FOLScriptAction::insertNewParagraph()
{
    QTextCursor cursor = m_editor->textCursor();
    // The new block takes over the format of the one it is split from, so callers apply the next
    // element right after this.
    cursor.insertBlock();
    m_editor->setTextCursor(cursor);
}

void FOLScriptAction::placePopup()
{
    // The list must be filled and sized before this. It opens 20 pixels below the top of the
    // cursor, with the first row chosen so that Return has an item to take at once.
    const QRect cursor = m_editor->cursorRect();
    m_popup->move(cursor.left(), cursor.top() + 20);
    m_popup->setCurrentRow(0);
    m_popup->show();
    m_popup->raise();
}

void FOLScriptAction::showElementList()
{
    const QList<ScriptElement *> elements = m_mode->elements();
    m_popup->clear();
    int longest = 0;
    for (const ScriptElement *element : elements) {
        m_popup->addItem(element->name);
        longest = std::max(longest, int(element->name.size()));
    }
    m_popup->addItem(tr("General Text"));

    int size = m_popup->font().pointSize();
    // A font set in pixels reports a point size of -1, so the size is taken from the font in use.
    if (size <= 0)
        size = QFontInfo(m_popup->font()).pointSize();
    // Leaves out the General Text row, which the popup's own count includes: 12 elements make 13
    // rows, of which 10 show, and the scroll bar's width is added.
    const int count = elements.size();
    // The list's old measure counts a point of the font as a pixel, which leaves
    // names cut and rows hidden with today's fonts: it stays the least size, and
    // the list grows to show each name and up to ten rows whole.
    const int rows = std::min(m_popup->count(), 10);
    const int frame = 2 * m_popup->frameWidth();
    int width = m_popup->sizeHintForColumn(0) + frame;
    if (m_popup->count() > rows)
        width += m_popup->verticalScrollBar()->sizeHint().width();
    const int height = rows * m_popup->sizeHintForRow(0) + frame;
    m_popup->setFixedSize(std::min(std::max(size * longest, width), MaxElementListWidth),
                          std::max(count < 10 ? count * size + 20 : 60, height));
    m_popup->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    placePopup();
    m_popupShowsElements = true;
}

void FOLScriptAction::showCompletions(const QStringList &completions)
{
    m_popup->clear();
    m_popup->addItems(completions);
    const int count = completions.size();
    // Three phrases give a height of 3 * 12 + 20 = 56; ten or more get 60 and scroll.
    m_popup->setFixedSize(100, count < 10 ? 12 * count + 20 : 60);
    placePopup();
    m_popupShowsElements = false;
}

bool FOLScriptAction::handleKeyPress(QKeyEvent *event)
{
    if (!m_editor || !m_mode)
        return false;
    const ScriptElement *element = m_mode->currentElement();
    const int key = event->key();

    if (key == Qt::Key_Tab) {
        if (!element)
            return false;
        if (isLineEmpty()) {
            // An empty line changes its element in place, without a new paragraph.
            applyElement(element->nextElementOnEmptyLineTab);
        } else if (element->tabbingAfterTypingBehavior == QLatin1String("NewElement")) {
            const QString next = element->nextElementOnTabAfterTyping;
            insertNewParagraph();
            applyElement(next);
        } else if (element->tabbingAfterTypingBehavior == QLatin1String("InsertText")) {
            m_editor->textCursor().insertText(element->insertedTabText());
        }
        // While an element is current, Tab never types a tab.
        return true;
    }

    if (key == Qt::Key_Return) {
        if (m_popup->isVisible() && m_popupShowsElements) {
            const QListWidgetItem *item = m_popup->currentItem();
            const QString name = item ? item->text() : QString();
            m_popupShowsElements = false;
            m_popup->hide();
            if (item)
                applyElement(name);
            return true;
        }
        if (m_popup->isVisible()) {
            const QListWidgetItem *item = m_popup->currentItem();
            m_popup->hide();
            if (!item)
                return true;
            const QString completion = item->text();
            // Only what is not yet typed goes in: with "FADE" on the line, "FADE OUT." adds "
            // OUT." and a space.
            m_editor->textCursor().insertText(completion.mid(currentLineText().size()) + QLatin1Char(' '));
            // A phrase that ends the line lets the editor go on to a new paragraph.
            return !(element && element->newLineAfter(completion));
        }
        if (isLineEmpty()) {
            // Return on an empty line offers the elements instead of adding another empty
            // paragraph. With none to offer, the key is used up and nothing happens.
            if (m_mode->elements().isEmpty()) {
                m_popup->hide();
                return true;
            }
            showElementList();
            return true;
        }
        if (!element)
            return false;
        const QString next = element->nextElement;
        // The cursor stands before the ")". Splitting there would carry the parenthesis into the
        // next paragraph.
        if (element->parenthetical)
            m_editor->moveCursor(QTextCursor::EndOfLine);
        insertNewParagraph();
        applyElement(next);
        return true;
    }

    // Shortcuts go to the editor untouched. Tab and Return were handled above, so for them Control
    // makes no difference.
    if (event->modifiers() & Qt::ControlModifier)
        return false;
    if (!element)
        return false;

    // Qt numbers the keys that type no character from Key_Escape up, so this takes arrows,
    // Backspace and Escape but no letters.
    if (key >= Qt::Key_Escape) {
        if (m_popup->isVisible() && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            const int row = m_popup->currentRow() + (key == Qt::Key_Up ? -1 : 1);
            // The choice stops at either end of the list. The key is used up even there, so the
            // text cursor does not leave the line while the list is open.
            if (row >= 0 && row < m_popup->count())
                m_popup->setCurrentRow(row);
            return true;
        }
        m_popup->hide();
        return false;
    }

    const QString text = event->text();
    if (text.isEmpty())
        return false;
    // The key's text is not in the document yet, so it is added here: "IN" on the line and a typed
    // "T" look for "INT".
    const QStringList completions = element->completionsStartingWith(currentLineText() + text);
    if (completions.isEmpty())
        m_popup->hide();
    else
        showCompletions(completions);

    if (element->allCaps) {
        // The capitals are typed here, and true keeps the editor from adding the letter a second
        // time as it was typed.
        m_editor->insertPlainText(text.toUpper());
        return true;
    }
    return false;
}
