// The editor's context menu, built anew on every right-click: spelling
// suggestions for the misspelt word under the mouse, the spelling commands,
// the project's edit and style actions, links to binder items and the counts
// of the selection.
#include "foltextedit.h"

#include "foleditormenuservice.h"
#include "folmenutext.h"
#include "folspellchecker.h"
#include "folspellingpopup.h"
#include "foltextdocument.h"
#include "foltextruns.h"
#include "folwordcount.h"

#include "folmessagebox.h"
#include "folprojectmodel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTextDocumentFragment>

#include <memory>

namespace {

// Longer lists are cut to their first five: 8 guesses give 5 entries, 3 give 3.
const int maximumSuggestions = 5;

// The one spelling panel of the program, made by the program at start-up.
FOLSpellingPopup *spellingPanel()
{
    // Searches the top-level widgets, hidden ones included, and answers null when none is a panel,
    // so callers must test the result.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *panel = qobject_cast<FOLSpellingPopup *>(window))
            return panel;
    }
    return nullptr;
}

} // namespace

void FOLTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // Parented to the editor but deleted when this method returns, and with it the actions and
    // submenus made below: no pointer to them may be kept beyond that.
    auto menu = std::make_unique<QMenu>(this);
    // Null without a document or with a model of another type; the format actions and binder links
    // are then left out.
    auto *model = m_document ? dynamic_cast<FOLProjectModel *>(m_document->model()) : nullptr;
    FOLEditorMenuService *service = FOLEditorMenuService::instance();
    if (model && service)
        service->addFormatActions(menu.get(), model->formatActions());

    if (!(textInteractionFlags() & Qt::TextEditable)) {
        menu->exec(event->globalPos());
        return;
    }

    // Insertions go above the format actions, the first entries.
    QAction *anchor = menu->actions().value(0);
    // Both are made up front so that the chosen action can be compared with them at the end; they
    // enter the menu only for a misspelt word.
    auto *ignore = new QAction(tr("Ignore Spelling"), menu.get());
    auto *learn = new QAction(QStringLiteral("Learn Spelling"), menu.get());

    QTextCursor click = cursorForPosition(event->pos());
    const QTextCursor current = textCursor();
    MisspellingRange misspelt;
    if (m_spellChecker && m_spellChecker->isEnabled()) {
        misspelt = m_spellChecker->misspellingAt(click.position(), document());
        // The anchor goes to the word's start and the position to its end: a word of 5 characters
        // at 12 selects 12 to 17, and the test below sees click.position() as 17.
        if (misspelt.length > 0) {
            click.setPosition(misspelt.start);
            click.setPosition(misspelt.start + misspelt.length, QTextCursor::KeepAnchor);
        }
    }

    QList<QAction *> suggestions;
    // A right-click inside the writer's selection keeps it.
    const bool keepSelection = current.hasSelection() && current.selectionStart() <= click.position() &&
                               click.position() <= current.selectionEnd() &&
                               !(click.selectionStart() == current.selectionStart() &&
                                 click.selectionEnd() == current.selectionEnd());
    if (!keepSelection) {
        if (misspelt.length > 0) {
            setTextCursor(click);
            const QStringList guesses = m_spellChecker->suggestions(click.selectedText());
            if (guesses.isEmpty()) {
                auto *none = new QAction(tr("No Guesses Found"), menu.get());
                none->setEnabled(false);
                menu->insertAction(anchor, none);
            }
            for (const QString &guess : guesses.mid(0, maximumSuggestions)) {
                // The label goes through menuText, so the guess itself travels as the action's
                // data, and that is what replaces the word.
                auto *suggestion = new QAction(menuText(guess), menu.get());
                suggestion->setData(guess);
                // Inserting before the same anchor each time keeps the guesses in the checker's
                // order; with a null anchor, when there are no format actions, Qt appends instead.
                menu->insertAction(anchor, suggestion);
                suggestions << suggestion;
            }
            menu->insertSeparator(anchor);
            menu->insertAction(anchor, ignore);
            menu->insertAction(anchor, learn);
            menu->insertSeparator(anchor);
        } else {
            // The word on the mouse's side of a note's, link's or
            // picture's edge only.
            click.select(QTextCursor::WordUnderCursor);
            click = FOLTextRuns::keepToRun(click, characterAt(event->pos()));
            setTextCursor(click);
        }
    }

    auto *spelling = new QMenu(tr("Spelling"), menu.get());
    QAction *showSpelling = spelling->addAction(QStringLiteral("Show Spelling"));
    QAction *recheckSpelling = spelling->addAction(QStringLiteral("Recheck Spelling"));
    menu->insertMenu(anchor, spelling);
    menu->insertSeparator(anchor);

    if (documentIndex().isValid() && model && service) {
        QMenu *links = service->itemMenu(menu.get(), model->rootIndex(), this, SLOT(insertLinkFromAction()));
        links->setTitle(tr("Folianter Link"));
        menu->addSeparator();
        menu->addMenu(links);
    }

    // Read afresh, since the code above may have selected the word under the mouse, which is then
    // what gets counted.
    if (textCursor().hasSelection()) {
        QTextDocument selection;
        QTextCursor(&selection).insertFragment(textCursor().selection());
        const int words = FOLWordCount::documentWordCount(&selection);
        // Qt counts the closing paragraph mark as a character: "cat" gives 4, less 1 is 3. Breaks
        // between paragraphs still count, so "ab" and "cd" give 5.
        const int characters = selection.characterCount() - 1;
        menu->addSeparator();
        menu->addAction(tr("Words: %1  Characters: %2")
                            .arg(words, 0, 10, QLatin1Char(' '))
                            .arg(characters, 0, 10, QLatin1Char(' ')))
            ->setEnabled(false);
    }

    // Blocks until the menu closes and also returns actions chosen in submenus. Format actions and
    // links match none of the branches below and get no further handling here.
    QAction *chosen = menu->exec(event->globalPos());
    if (!chosen)
        return;
    if (suggestions.contains(chosen)) {
        const QString guess = chosen->data().toString();
        // Stored first, because insertText replaces the selection and selectedText() would then be
        // empty. This branch and the next two use the checker without a null test: their actions
        // are in the menu only when it found a misspelling.
        m_spellChecker->storeReplacement(click.selectedText(), guess);
        click.insertText(guess);
    } else if (chosen == learn) {
        m_spellChecker->learnWord(click.selectedText());
    } else if (chosen == ignore) {
        m_spellChecker->ignoreWord(click.selectedText());
    } else if (chosen == recheckSpelling) {
        QMessageBox question(QMessageBox::Warning, QString(), tr("Recheck all words?"),
                             QMessageBox::Yes | QMessageBox::No, window());
        question.setInformativeText(
            tr("This will reset your ignore mispelling list for this project.  Words previously checked and "
               "marked as ignore will now be rechecked for all documents in this project.  Continue?"));
        question.setDefaultButton(QMessageBox::Yes);
        // Recheck Spelling is offered even without a checker, hence the test for it here.
        if (FOLMessageBox::run(&question) == QMessageBox::Yes && m_spellChecker)
            m_spellChecker->clearSession();
    } else if (chosen == showSpelling) {
        if (FOLSpellingPopup *panel = spellingPanel()) {
            panel->show();
            panel->raise();
            panel->restart();
        }
    }
}
