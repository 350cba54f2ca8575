// The editor's context menu: what a right-click offers where, and what each
// of its own entries does.
#include "folapplicationoptions.h"
#include "foleditormenuservice.h"
#include "foleditorspellingservice.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectmodel.h"
#include "folspellchecker.h"
#include "folspellingpopup.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// Stands in for the window's library: two shared actions, and a flat menu of
// the binder's items.
class FakeMenus : public FOLEditorMenuService
{
public:
    // The actions belong to this object and not to a menu, so the same two can be added to each
    // menu that is opened.
    QAction cut{QStringLiteral("Cu&t")};
    QAction split{QStringLiteral("Split at Selection")};

    // The separator between the two actions lets the tests see how shared groups are set apart.
    // The format actions passed in are not used.
    void addFormatActions(QMenu *menu, FOLFormatActions *) override
    {
        menu->addAction(&cut);
        menu->addSeparator();
        menu->addAction(&split);
    }
    QMenu *itemMenu(QWidget *parent, const QModelIndex &index, QObject *receiver, const char *slot) override
    {
        auto *menu = new QMenu(parent);
        addItems(menu, index, receiver, slot);
        return menu;
    }
    // Adds each child and then, before its next sibling, that child's own children, all to the
    // same menu. The index must be a valid one from an FOLProjectModel, because the cast is not
    // checked.
    static void addItems(QMenu *menu, const QModelIndex &index, QObject *receiver, const char *slot)
    {
        const auto *model = static_cast<const FOLProjectModel *>(index.model());
        for (int row = 0; row < model->rowCount(index); ++row) {
            const QModelIndex child = model->index(row, 0, index);
            QAction *action = menu->addAction(model->title(child));
            // The identity travels with the action, so the receiving slot can tell which item was
            // chosen without knowing its place in the menu.
            action->setData(model->identity(child));
            QObject::connect(action, SIGNAL(triggered()), receiver, slot);
            addItems(menu, child, receiver, slot);
        }
    }
};

// Opens the context menu with a real event and compares it as a list of strings. A test usually
// calls newDocument() to put text into the editor and then rightClick(), which uses describe() to
// read the menu and may choose an entry. The two services are installed once for the whole run,
// while the project and the editor are made anew for each test and data row.
class tst_TextEditMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void menuOfAMisspeltWord();
    void wordWithoutGuesses();
    void rightClickInsideASelectionKeepsIt();
    void rightClickOnACorrectWordSelectsIt();
    void choosingASuggestionReplacesTheWord();
    void learnAndIgnore_data();
    void learnAndIgnore();
    void recheckAsksFirst_data();
    void recheckAsksFirst();
    void showSpellingShowsThePanel();
    void linkSubmenuMakesALink();
    void withoutSpellingOrProject();
    void readOnlyEditorShowsTheSharedActionsOnly();

private:
    // Right-clicks the middle of the character at position and returns the
    // menu as text: "-" a separator, "(text)" a disabled entry, "text[...]"
    // a submenu. choose names the entries to take with the keyboard, a
    // submenu's title first; empty closes the menu.
    QStringList rightClick(FOLTextEdit *editor, int position, const QStringList &choose = {});
    static QStringList describe(const QMenu *menu);
    FOLTextDocument *newDocument(const QString &text);

    FOLEditorSpellingService m_spelling;
    FakeMenus m_menus;
    // Declared before the model, so the folder is still there while the project closes.
    QTemporaryDir m_folder;
    std::unique_ptr<FOLProjectModel> m_model;
    std::unique_ptr<FOLTextEdit> m_editor;
    // Comes from the model and goes back to it in cleanup(); it is not deleted here.
    FOLTextDocument *m_document = nullptr;
    int m_projects = 0;
};

void tst_TextEditMenu::initTestCase()
{
    // Must be on before init() sets up the first project, since the preference applies to new
    // projects.
    applicationOptions()->setBool(FOLSettings::CheckSpellingInNewProjects, true);
    FOLSpellingService::install(&m_spelling);
    FOLEditorMenuService::install(&m_menus);
}

void tst_TextEditMenu::cleanupTestCase()
{
    // The services are members of this object, so they are withdrawn before they are destroyed.
    FOLSpellingService::install(nullptr);
    FOLEditorMenuService::install(nullptr);
}

void tst_TextEditMenu::init()
{
    // The counter gives each project a file name of its own within the shared folder.
    m_model = std::make_unique<FOLProjectModel>(
        m_folder.filePath(QStringLiteral("P%1.folia").arg(++m_projects)), nullptr);
    m_model->setUpProject();
    m_editor = std::make_unique<FOLTextEdit>();
    m_editor->resize(600, 300);
    m_editor->show();
    // The click position is computed from the laid-out text, and the menu needs a window that is
    // really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    if (!m_model->spellChecker() || !m_model->spellChecker()->hasSpeller())
        QSKIP("No dictionary for the spell checker");
}

void tst_TextEditMenu::cleanup()
{
    // The order matters: the editor lets go of the document, the document returns to the model,
    // and only then does the model go.
    m_editor.reset();
    if (m_document)
        m_model->releaseDocument(m_document);
    m_document = nullptr;
    m_model.reset();
    // The answer set by recheckAsksFirst() refers to that test's local variables, so it must not
    // remain for a later test.
    FOLMessageBox::setAnswer({});
}

// Appends a text called Chapter to the draft folder, fills it and shows it in the editor. Call it
// once per test, because cleanup() releases only the document remembered last.
FOLTextDocument *tst_TextEditMenu::newDocument(const QString &text)
{
    const QModelIndex draft = m_model->draftFolderIndex();
    // The count before the insertion is the new row's number, so the project's own first text
    // stays in front of it.
    const int row = m_model->rowCount(draft);
    if (!m_model->insertRows(row, 1, draft))
        return nullptr;
    m_model->setTitle(m_model->index(row, 0, draft), QStringLiteral("Chapter"));
    m_document = m_model->textDocument(m_model->index(row, 0, draft));
    m_document->setPlainText(text);
    m_editor->setIndex(m_document->itemIndex());
    return m_document;
}

// Submenus are described by the same method and joined with "|", so a nested menu fits into one
// string. Their test comes before the one for disabled entries, so a disabled submenu would not
// get parentheses.
QStringList tst_TextEditMenu::describe(const QMenu *menu)
{
    // Separators collapse as the menu shows them: none first, last or twice.
    QStringList entries;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator()) {
            if (!entries.isEmpty() && entries.last() != QLatin1String("-"))
                entries << QStringLiteral("-");
        } else if (action->menu())
            entries << action->text() + QLatin1Char('[') + describe(action->menu()).join(QLatin1Char('|')) +
                           QLatin1Char(']');
        else if (!action->isEnabled())
            entries << QLatin1Char('(') + action->text() + QLatin1Char(')');
        else
            entries << action->text();
    }
    if (!entries.isEmpty() && entries.last() == QLatin1String("-"))
        entries.removeLast();
    return entries;
}

QStringList tst_TextEditMenu::rightClick(FOLTextEdit *editor, int position, const QStringList &choose)
{
    QTextCursor at(editor->document());
    at.setPosition(position);
    // The cursor's rectangle is a thin line before the character; two pixels to the right the
    // point falls on the character itself.
    const QPoint point = editor->cursorRect(at).center() + QPoint(2, 0);

    QStringList entries;
    // Queued before the event is sent, because the open menu holds up sendEvent() until it closes.
    // The timer fires in the menu's own event loop and does there what a user would do.
    QTimer::singleShot(0, this, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Read before anything is chosen, since choosing an entry closes the menu.
        entries = describe(menu);
        for (const QString &name : choose) {
            QAction *found = nullptr;
            for (QAction *action : menu->actions()) {
                // The whole text must match, including any "&". If two entries share a name, the
                // later one is taken.
                if (action->text() == name)
                    found = action;
            }
            if (!found)
                break;
            menu->setActiveAction(found);
            if (found->menu()) {
                // The right arrow opens the submenu, and the next name is then looked up in it.
                QTest::keyClick(menu, Qt::Key_Right);
                menu = found->menu();
                continue;
            }
            QTest::keyClick(menu, Qt::Key_Return);
            return;
        }
        // Reached when nothing was to be chosen, when a name was not found, or when the last name
        // was a submenu. Each popup still open must be closed, or sendEvent() would not return.
        QApplication::activePopupWidget()->close();
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, editor->viewport()->mapToGlobal(point));
    QApplication::sendEvent(editor->viewport(), &event);
    return entries;
}

void tst_TextEditMenu::menuOfAMisspeltWord()
{
    newDocument(QStringLiteral("A wrod here."));
    const QStringList guesses = m_model->spellChecker()->suggestions(QStringLiteral("wrod"));
    // More than five guesses are needed to show that the menu stops at five.
    QVERIFY(guesses.size() > 5);

    QStringList menu = rightClick(m_editor.get(), 3);
    // The whole binder to link to (the new project's first text has no title).
    QCOMPARE(menu.value(15), QStringLiteral("Folianter Link[Draft||Chapter|Research|Trash]"));
    menu[15] = QStringLiteral("Folianter Link");
    const QStringList rest{"-",
                           "Ignore Spelling",
                           "Learn Spelling",
                           "-",
                           "Spelling[Show Spelling|Recheck Spelling]",
                           "-",
                           "Cu&t",
                           "-",
                           "Split at Selection",
                           "-",
                           "Folianter Link",
                           "-",
                           "(Words: 1  Characters: 4)"};
    QCOMPARE(menu, guesses.mid(0, 5) + rest);
    QCOMPARE(m_editor->textCursor().selectedText(), QStringLiteral("wrod"));
}

void tst_TextEditMenu::wordWithoutGuesses()
{
    newDocument(QStringLiteral("A qqqqqqqqqqqq here."));
    const QStringList menu = rightClick(m_editor.get(), 4);
    // The notice stands in for the guesses and is disabled, while ignoring and learning are still
    // offered.
    QCOMPARE(menu.mid(0, 5),
             (QStringList{"(No Guesses Found)", "-", "Ignore Spelling", "Learn Spelling", "-"}));
    QCOMPARE(m_editor->textCursor().selectedText(), QStringLiteral("qqqqqqqqqqqq"));
}

void tst_TextEditMenu::rightClickInsideASelectionKeepsIt()
{
    newDocument(QStringLiteral("A wrod and another here."));
    QTextCursor selection = m_editor->textCursor();
    selection.setPosition(2);
    // Keeping the anchor at 2 selects up to 10, the eight characters of "wrod and". The click at 3
    // is inside it and on the misspelt word, yet no guesses may appear.
    selection.setPosition(10, QTextCursor::KeepAnchor);
    m_editor->setTextCursor(selection);

    const QStringList menu = rightClick(m_editor.get(), 3);
    QCOMPARE(menu.first(), QStringLiteral("Spelling[Show Spelling|Recheck Spelling]"));
    QCOMPARE(menu.last(), QStringLiteral("(Words: 2  Characters: 8)"));
    QCOMPARE(m_editor->textCursor().selectedText(), QStringLiteral("wrod and"));
}

void tst_TextEditMenu::rightClickOnACorrectWordSelectsIt()
{
    newDocument(QStringLiteral("Some wonderful words."));
    // Position 8 is inside "wonderful", which runs from 5 to 13; nothing was selected before.
    const QStringList menu = rightClick(m_editor.get(), 8);
    QCOMPARE(menu.first(), QStringLiteral("Spelling[Show Spelling|Recheck Spelling]"));
    QCOMPARE(menu.last(), QStringLiteral("(Words: 1  Characters: 9)"));
    QCOMPARE(m_editor->textCursor().selectedText(), QStringLiteral("wonderful"));
}

void tst_TextEditMenu::choosingASuggestionReplacesTheWord()
{
    newDocument(QStringLiteral("A wrod here."));
    // A guess below the first, in lower case as the word is.
    const QStringList guesses = m_model->spellChecker()->suggestions(QStringLiteral("wrod")).mid(0, 5);
    QString chosen;
    // The first guess is passed over because it would lead the list next time anyway and so could
    // not show that the choice was remembered.
    for (const QString &guess : guesses.mid(1)) {
        if (chosen.isEmpty() && guess == guess.toLower())
            chosen = guess;
    }
    QVERIFY(!chosen.isEmpty());
    rightClick(m_editor.get(), 3, {chosen});
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("A %1 here.").arg(chosen));
    // The pair is remembered: the choice comes first next time.
    QCOMPARE(m_model->spellChecker()->suggestions(QStringLiteral("wrod")).value(0), chosen);
}

void tst_TextEditMenu::learnAndIgnore_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("learn") << "Learn Spelling";
    QTest::newRow("ignore") << "Ignore Spelling";
}

void tst_TextEditMenu::learnAndIgnore()
{
    QFETCH(QString, entry);
    // A word of its own per row: learnt words stay in the personal list.
    const QString word = entry.startsWith(QLatin1String("Learn")) ? QStringLiteral("zorblaxian")
                                                                  : QStringLiteral("quorblinth");
    newDocument(QStringLiteral("A %1 here.").arg(word));
    FOLSpellChecker *checker = m_model->spellChecker();
    // The word starts at 2, so 4 lies inside it. The result's length is the whole word while it is
    // misspelt and 0 once it is accepted.
    QCOMPARE(checker->misspellingAt(4, m_document).length, word.size());
    rightClick(m_editor.get(), 4, {entry});
    QCOMPARE(checker->misspellingAt(4, m_document).length, 0);
    // Both entries silence the word, but only an ignored one is kept in the session's list.
    QCOMPARE(checker->sessionWords().contains(word), entry.startsWith(QLatin1String("Ignore")));
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("A %1 here.").arg(word));
}

void tst_TextEditMenu::recheckAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("cleared");
    QTest::newRow("no keeps the ignored words") << int(QMessageBox::No) << false;
    QTest::newRow("yes forgets them") << int(QMessageBox::Yes) << true;
}

void tst_TextEditMenu::recheckAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, cleared);
    newDocument(QStringLiteral("A wrod here."));
    // Gives the list something to lose; an empty one would look the same after either answer.
    m_model->spellChecker()->ignoreWord(QStringLiteral("wrod"));

    QString asked;
    QString informative;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Takes the user's place. The texts are copied while the box exists and compared once the menu
    // has closed.
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        asked = box->text();
        informative = box->informativeText();
        defaultButton = box->standardButton(box->defaultButton());
        return QMessageBox::StandardButton(answer);
    });
    // Position 8 is in "here", a correct word: rechecking does not depend on clicking a
    // misspelling.
    rightClick(m_editor.get(), 8, {"Spelling", "Recheck Spelling"});
    QCOMPARE(asked, QStringLiteral("Recheck all words?"));
    QVERIFY(informative.startsWith(QLatin1String("This will reset your ignore mispelling list")));
    QCOMPARE(defaultButton, QMessageBox::Yes);
    QCOMPARE(m_model->spellChecker()->sessionWords().isEmpty(), cleared);
}

void tst_TextEditMenu::showSpellingShowsThePanel()
{
    newDocument(QStringLiteral("A wrod here."));
    FOLSpellingPopup panel;
    panel.setTextEdit(m_editor.get());
    QVERIFY(!panel.isVisible());
    // The click is on "here", behind the misspelt word, so a walk that went on from there would
    // not find "wrod".
    rightClick(m_editor.get(), 8, {"Spelling", "Show Spelling"});
    QVERIFY(panel.isVisible());
    // The walk starts again from the top of the document.
    QCOMPARE(panel.cursor().selectedText(), QStringLiteral("wrod"));
}

void tst_TextEditMenu::linkSubmenuMakesALink()
{
    newDocument(QStringLiteral("See here."));
    // Puts the cursor away from "See", so the link can only land there because of the click.
    m_editor->moveCursor(QTextCursor::End);
    rightClick(m_editor.get(), 1, {"Folianter Link", "Chapter"});
    // The right-click selected "See", which became the link.
    QTextCursor probe(m_document);
    // At position 1 the probe reports the format of the "S". The address of the link is the item's
    // identity written as a decimal number.
    probe.setPosition(1);
    QVERIFY(probe.charFormat().isAnchor());
    QCOMPARE(probe.charFormat().anchorHref(), QString::number(m_model->identity(m_document->itemIndex())));
    QCOMPARE(m_editor->toPlainText(), QStringLiteral("See here."));
}

void tst_TextEditMenu::withoutSpellingOrProject()
{
    // A document of no project: no shared actions, no links; the spelling
    // submenu is always there for editable text.
    auto *free = new FOLTextDocument(m_editor.get());
    free->setPlainText(QStringLiteral("A wrod here."));
    m_editor->setTextDocument(free);
    QCOMPARE(rightClick(m_editor.get(), 3),
             (QStringList{"Spelling[Show Spelling|Recheck Spelling]", "-", "(Words: 1  Characters: 4)"}));

    // Spell checking switched off: no suggestions, the word under the mouse
    // is selected as any other.
    newDocument(QStringLiteral("A wrod here."));
    FOLSpellChecker *checker = m_model->spellChecker();
    applicationOptions()->setBool(FOLSettings::CheckSpellingInNewProjects, false);
    // Hands the change to the checker at once, without waiting for the store to announce it from
    // the event loop.
    checker->reflectSettings({QStringLiteral("AutoCorrection")});
    QVERIFY(!checker->isEnabled());
    const QStringList menu = rightClick(m_editor.get(), 3);
    // Switched back before the comparisons, because a failed one leaves the function and the next
    // tests need spell checking on.
    applicationOptions()->setBool(FOLSettings::CheckSpellingInNewProjects, true);
    checker->reflectSettings({QStringLiteral("AutoCorrection")});
    QCOMPARE(menu.first(), QStringLiteral("Spelling[Show Spelling|Recheck Spelling]"));
    QCOMPARE(m_editor->textCursor().selectedText(), QStringLiteral("wrod"));
}

void tst_TextEditMenu::readOnlyEditorShowsTheSharedActionsOnly()
{
    newDocument(QStringLiteral("A wrod here."));
    m_editor->setReadOnly(true);
    QCOMPARE(rightClick(m_editor.get(), 3), (QStringList{"Cu&t", "-", "Split at Selection"}));
    // The click must not select the word here, and without a selection there is no line with
    // counts in the menu.
    QVERIFY(!m_editor->textCursor().hasSelection());
}

QTEST_MAIN(tst_TextEditMenu)
#include "tst_texteditmenu.moc"
