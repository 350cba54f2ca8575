/*
 * Drives one editor pane in a real X window with simulated mouse and keyboard input, then checks
 * widgets, model and pictures of the window. The window, project model and pane are built once
 * before the tests and shared by them, so each test starts from the text, history and focus the
 * previous one left. Qt Test runs the slots in the order they are declared: the header test goes
 * back in the history, and the footer test goes forward again from there. Input travels through
 * the X server, so results are mostly awaited with the QTRY macros instead of being read at once.
 */
#include "../support/folscreen.h"
#include "folactionsetservice.h"
#include "foldocument.h"
#include "foleditorpane.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folscriptaction.h"
#include "folscriptelements.h"
#include "folscriptformat.h"
#include "folscriptmode.h"
#include "folselector.h"
#include "folstatusbar.h"
#include "folstyle.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltextformat.h"
#include "folwindowactionsets.h"
#include "scriptelement.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// An editor pane in a real window on a virtual X screen, as a writer meets
// it: the header with its history buttons and title, driven with the mouse
// and the keyboard, and the footer of the document with its target.
class tst_EditorPaneOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void theHeaderGoesBackAndRenames();
    void theFooterShowsTheTarget();
    void scriptModeOffersTheElements();
    void theFooterNamesTheCursorsElement_data();
    void theFooterNamesTheCursorsElement();

private:
    // In screen coordinates, because the clicks are aimed at the screen and not delivered to a
    // widget directly.
    QPoint centreOf(const QWidget *widget) const { return widget->mapToGlobal(widget->rect().center()); }
    QToolButton *buttonOf(QAction *action) const
    {
        // The header makes a button for an action, and this looks it up. The result is null when
        // the action has no widget there or the widget is not a QToolButton.
        return qobject_cast<QToolButton *>(m_pane->header()->widgetForAction(action));
    }
    // Looked up afresh on each call, since a QModelIndex is not meant to be kept while rows are
    // inserted.
    QModelIndex text(int row) const { return m_model->index(row, 0, m_model->draftFolderIndex()); }

    // Members are destroyed in reverse order, so the folder, the format and the action sets
    // outlive the window and the model that use them.
    QTemporaryDir m_folder;
    FOLProjectFolderFormat m_format;
    FOLWindowActionSets m_actionSets;
    std::unique_ptr<QWidget> m_window;
    // The window is given as parent to the model and the pane, so these two pointers own nothing
    // and dangle once the window is gone.
    FOLProjectModel *m_model = nullptr;
    FOLEditorPane *m_pane = nullptr;
};

void tst_EditorPaneOnScreen::initTestCase()
{
    QString why;
    // A skip here skips the test functions too, but cleanupTestCase still runs, with the pane
    // still null.
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    // The application takes ownership of the style. It is set before the first widget is made,
    // with a named base, so that the look does not follow the desktop's.
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // Installed before the pane is built and taken out after the window is deleted; the service
    // gets a pointer to the member.
    FOLActionSetService::install(&m_actionSets);
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Novel"));
    m_window->resize(640, 420);
    m_model =
        new FOLProjectModel(m_folder.filePath(QStringLiteral("Novel.folia")), &m_format, m_window.get());
    m_model->setUpProject();
    const QModelIndex draft = m_model->draftFolderIndex();
    m_model->setTitle(text(0), QStringLiteral("Opening"));
    QVERIFY(m_model->insertRows(1, 1, draft));
    m_model->setTitle(text(1), QStringLiteral("Storm"));
    // The second text has 11 words and 50 characters, full stop included; the footer test expects
    // these numbers.
    const QStringList texts{QStringLiteral("It was late."),
                            QStringLiteral("Rain, rain and more rain on the roofs of the town.")};
    for (int row = 0; row < 2; ++row) {
        // Each document fetched from the model is given back with releaseDocument once its text is
        // written.
        FOLTextDocument *document = m_model->textDocument(text(row));
        document->setPlainText(texts.at(row));
        m_model->releaseDocument(document);
    }

    m_pane = new FOLEditorPane(true, m_window.get());
    m_pane->setProjectModel(m_model);
    auto *layout = new QVBoxLayout(m_window.get());
    // Without margins the pane fills the window from its top left corner, so positions in the pane
    // are also positions in the window's picture.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pane);
    // Two sources in a row give the history a step back, from Storm to Opening, and none forward.
    m_pane->setSource(text(0));
    m_pane->setSource(text(1));
    // The first of two panes one above the other, and the active one.
    m_pane->setSplitState(1);
    m_pane->setActive(true);
    QVERIFY(FOLScreen::showWindow(m_window.get()));
}

void tst_EditorPaneOnScreen::cleanupTestCase()
{
    // Null when the set-up was skipped or stopped early. The pane is told to close while it and
    // the model still exist, since deleting the window takes both away.
    if (m_pane)
        m_pane->prepareToClose();
    m_window.reset();
    FOLActionSetService::install(nullptr);
}

void tst_EditorPaneOnScreen::theHeaderGoesBackAndRenames()
{
    QCOMPARE(m_pane->titleField()->text(), QStringLiteral("Storm"));
    QImage header;
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("pane-on-storm"), &header));
    // The active pane of a split shows a tinted header.
    const QRect bar = m_pane->header()->geometry();
    const QColor tint = m_pane->header()->palette().color(QPalette::Window);
    QVERIFY(tint != m_pane->palette().color(QPalette::Window));
    // Storm is the newest entry of the history, so there is nothing to go forward to.
    QVERIFY(!buttonOf(m_pane->forwardAction())->isEnabled());

    // Back, with the mouse.
    QVERIFY(FOLScreen::click(centreOf(buttonOf(m_pane->backAction()))));
    QTRY_COMPARE(m_pane->titleField()->text(), QStringLiteral("Opening"));
    QCOMPARE(m_pane->textEdit()->toPlainText(), QStringLiteral("It was late."));
    QTRY_VERIFY(buttonOf(m_pane->forwardAction())->isEnabled());

    // A new title, typed into the header; Return goes back to the text.
    QVERIFY(FOLScreen::click(centreOf(m_pane->titleField())));
    // Keys go to whatever has the focus, so typing has to wait until the click has reached the
    // field.
    QTRY_VERIFY(m_pane->titleField()->hasFocus());
    // Selects the old title, so that the typed one replaces it instead of being added to it.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral("Prologue")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_COMPARE(m_model->title(text(0)), QStringLiteral("Prologue"));
    QTRY_VERIFY(!m_pane->titleField()->hasFocus());
    // isAncestorOf is false for the widget itself, hence the second comparison. With no focus
    // widget both parts are false and the check fails.
    QVERIFY(m_pane->stack()->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == m_pane->stack());
    // Away from the title field, the active pane's title is underlined again.
    QTRY_VERIFY(m_pane->titleField()->font().underline());
    QImage shot;
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("pane-header-renamed"), &shot));
    // The header's geometry, taken before the renaming, cuts the strip out of the window's picture
    // without any offset.
    const QImage strip = shot.copy(bar);
    FOLScreen::save(strip, QStringLiteral("pane-header"));
    // The header's ground ends in the tint at its foot, right of the buttons.
    QVERIFY(FOLScreen::near(strip.pixelColor(strip.width() - 2, strip.height() - 1), tint, 24));
}

void tst_EditorPaneOnScreen::theFooterShowsTheTarget()
{
    // The header test went back to the first text; this returns to Storm, whose counts are checked
    // next.
    m_pane->forwardAction()->trigger();
    QCOMPARE(m_pane->titleField()->text(), QStringLiteral("Storm"));
    FOLDocument *document = m_pane->documentView();
    QTRY_COMPARE(document->statisticsLabel()->text(), QStringLiteral("Words 11 Chars 50"));
    QVERIFY(!document->progressSlot()->isVisible());

    // The writer sets a target of 8 words in the dialog and closes it with Escape.
    bool typed = false;
    // The dialog is modal and may hold the program in an event loop of its own. A timer still
    // fires there, so the keys are sent from its slot and not after the click.
    auto *poll = new QTimer(this);
    connect(poll, &QTimer::timeout, this, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible() || typed)
            return;
        // Marked and stopped before any key is sent, so that a later timeout cannot type the
        // target twice.
        typed = true;
        poll->stop();
        // The keys go to the focused window; --sync waits until the dialog has the focus.
        FOLScreen::xdotool(
            {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(dialog->winId())});
        FOLScreen::key(QStringLiteral("ctrl+a"));
        FOLScreen::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("8")});
        FOLScreen::key(QStringLiteral("Escape"));
    });
    poll->start(50);
    QToolButton *target =
        qobject_cast<QToolButton *>(document->footer()->widgetForAction(document->targetButton()));
    QVERIFY(target);
    QVERIFY(FOLScreen::click(centreOf(target)));
    QTRY_VERIFY(typed);
    // The 8 is in the model although Escape closed the dialog: the target counts as set without a
    // confirming button.
    QTRY_COMPARE(m_model->targetCount(text(1)), 8);
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(document->statisticsLabel()->text(), QStringLiteral("Words: 11/8 Chars: 50"));
    QVERIFY(document->progressSlot()->isVisible());
    // With 11 words against a target of 8 the bar stands at 8, not at 11.
    QCOMPARE(document->progressBar()->value(), 8);
    QImage shot;
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("document-with-target"), &shot));
    FOLScreen::save(
        shot.copy(QRect(document->footer()->mapTo(m_window.get(), QPoint(0, 0)), document->footer()->size())),
        QStringLiteral("document-footer"));
}

void tst_EditorPaneOnScreen::scriptModeOffersTheElements()
{
    FOLDocument *document = m_pane->documentView();
    FOLTextEdit *editor = m_pane->textEdit();
    QVERIFY(FOLScreen::click(editor->viewport()->mapToGlobal(QPoint(200, 200))));
    QTRY_VERIFY(editor->hasFocus());
    // Opens an empty paragraph at the end of the text, so script mode starts on an empty line.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End Return")));
    editor->scriptMode()->setEnabled(true);
    editor->updateStatistics();

    // The footer gives way to the element selector and names what Tab and
    // Return would start.
    FOLSelector *selector = document->elementSelector();
    QTRY_VERIFY(document->selectorSlot()->isVisible());
    QVERIFY(!document->targetButton()->isVisible());
    QTRY_VERIFY(selector->isVisible());
    QCOMPARE(selector->currentAction()->text(), QStringLiteral("General Text"));
    QImage shot;
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("script-mode"), &shot));
    FOLScreen::save(
        shot.copy(QRect(document->footer()->mapTo(m_window.get(), QPoint(0, 0)), document->footer()->size())),
        QStringLiteral("script-footer"));

    // A click on the selector offers the elements; the writer picks the first.
    QVERIFY(FOLScreen::click(centreOf(selector)));
    auto *choices = selector->findChild<QMenu *>();
    QTRY_VERIFY(choices->isVisible());
    QVERIFY(FOLScreen::showsWindow(choices, QStringLiteral("script-elements")));
    QAction *first = selector->actionAt(0);
    // actionGeometry is relative to the menu, so the entry's centre is mapped from the menu to the
    // screen.
    QVERIFY(FOLScreen::click(choices->mapToGlobal(choices->actionGeometry(first).center())));
    QTRY_VERIFY(!choices->isVisible());
    QVERIFY(editor->scriptMode()->currentElement());
    QCOMPARE(editor->scriptMode()->currentElement()->name, first->text());
    editor->updateStatistics();
    const ScriptElement *element = editor->scriptMode()->currentElement();
    // The paragraph is still empty, so Tab is announced with the element for an empty line.
    QTRY_COMPARE(
        document->statisticsLabel()->text(),
        QStringLiteral("[Tab] %1, [Enter] %2").arg(element->nextElementOnEmptyLineTab, element->nextElement));
    // The pane is shared, so the mode is switched off before the next test.
    editor->scriptMode()->setEnabled(false);
}

void tst_EditorPaneOnScreen::theFooterNamesTheCursorsElement_data()
{
    // A row's keys are one string, separated by spaces, and are sent in a single call.
    QTest::addColumn<QString>("keys");

    // Tab on the speech starts a parenthetical, which the writer undoes.
    QTest::newRow("a parenthetical undone") << QStringLiteral("Tab ctrl+z ctrl+z ctrl+z");
    // Return on the speech starts an action; Backspace takes its empty
    // paragraph away again.
    QTest::newRow("an empty paragraph taken away") << QStringLiteral("Return BackSpace");
}

// Whatever took the cursor back into a paragraph, the footer names that
// paragraph's element, and Return starts what that element calls for.
void tst_EditorPaneOnScreen::theFooterNamesTheCursorsElement()
{
    QFETCH(QString, keys);
    // The element list is a shared instance. Setting it to the defaults fixes the names expected
    // below: Character leads to Dialogue, and Dialogue to Action.
    FOLScriptElements::instance()->replace(FOLScriptFormat::defaultElements());
    const QModelIndex draft = m_model->draftFolderIndex();
    // Rows count from 0, so the row count is the place after the last text: with two texts the new
    // one is row 2. Each data row thus works on an empty text of its own.
    const int row = m_model->rowCount(draft);
    QVERIFY(m_model->insertRows(row, 1, draft));
    m_pane->setSource(text(row));
    FOLDocument *document = m_pane->documentView();
    FOLTextEdit *editor = m_pane->textEdit();
    QTRY_COMPARE(editor->documentIndex(), text(row));
    QVERIFY(FOLScreen::click(editor->viewport()->mapToGlobal(QPoint(200, 100))));
    QTRY_VERIFY(editor->hasFocus());
    FOLScriptMode *mode = editor->scriptMode();
    mode->setEnabled(true);
    // Applied to the empty paragraph. The name typed next in small letters is then stored as ANNA,
    // and Return after it starts the speech.
    editor->scriptAction()->applyElement(QStringLiteral("Character"));
    editor->updateStatistics();

    QVERIFY(FOLScreen::key(QStringLiteral("a n n a Return shift+h e l l o period")));
    QTRY_COMPARE(editor->toPlainText(), QStringLiteral("ANNA\nHello."));
    const QString dialogue = QStringLiteral("[Tab] Parenthetical, [Enter] Action");
    QCOMPARE(document->statisticsLabel()->text(), dialogue);

    // The keys leave the text as it was, the cursor at the speech's end.
    const int speechEnd = editor->document()->characterCount() - 1;
    QVERIFY(FOLScreen::key(keys));
    QTRY_COMPARE(editor->toPlainText(), QStringLiteral("ANNA\nHello."));
    QTRY_COMPARE(editor->textCursor().position(), speechEnd);
    QVERIFY(FOLScreen::flush());
    QImage shot;
    // The data tag names the picture, with hyphens for spaces, as in
    // footer-after-a-parenthetical-undone.
    QVERIFY(FOLScreen::showsWindow(m_window.get(),
                                   QStringLiteral("footer-after-%1")
                                       .arg(QTest::currentDataTag())
                                       .replace(QLatin1Char(' '), QLatin1Char('-')),
                                   &shot));
    QVERIFY(mode->currentElement());
    QCOMPARE(mode->currentElement()->name, QStringLiteral("Dialogue"));
    QCOMPARE(document->statisticsLabel()->text(), dialogue);
    QCOMPARE(document->elementSelector()->currentAction()->text(), QStringLiteral("Dialogue"));

    // Return after the speech starts an action.
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    // The name, the speech and the new, still empty action.
    QTRY_COMPARE(editor->document()->blockCount(), 3);
    QCOMPARE(mode->currentElement()->name, QStringLiteral("Action"));
    // An unset property reads as 0, so 36 shows that the element's indent reached the paragraph
    // along with its name.
    QCOMPARE(editor->textCursor().blockFormat().doubleProperty(LeftIndentProperty), 36.0);

    mode->setEnabled(false);
    editor->updateStatistics();
}

QTEST_MAIN(tst_EditorPaneOnScreen)
#include "tst_editorpaneonscreen.moc"
