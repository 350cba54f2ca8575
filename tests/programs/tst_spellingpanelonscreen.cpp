/*
 * Writes a small project with two misspelt words to disk, opens it through the project manager and
 * drives the window, the panel and the Find dialog with pointer and keyboard input on the X
 * screen. The selection of the panel's cursor is the measure throughout: its text tells which word
 * the walk is at, and its start is noted before the Find dialog opens and compared afterwards.
 * Input goes to whatever has the focus or lies under the pointer, so most steps wait for a widget
 * to show or take the focus first.
 */
#include "folapplicationoptions.h"
#include "foleditorpane.h"
#include "folfinddialog.h"
#include "folmainwindow.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmanager.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folscreen.h"
#include "folspellingpopup.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>

namespace {

// How long a state may take to arrive on a busy machine.
const int Deadline = 60000;

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

// The Spelling panel in a real project window on an X screen: the writer walks
// the misspelt words, looks something up in the Find dialog, and comes back to
// the panel where it was.
class tst_SpellingPanelOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void thePanelKeepsItsPlaceWhileTheFindDialogHasTheFocus();
};

void tst_SpellingPanelOnScreen::initTestCase()
{
    QString why;
    // A skip in initTestCase() skips the test function too, so a machine without a usable screen
    // reports a skip and not a failure.
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    applicationOptions()->setBool(FOLSettings::ShowStartPanel, false);
    // Each message box gets Ok, whatever it asks, so none waits for a person.
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    QVERIFY(FOLProjectManager::instance());
}

void tst_SpellingPanelOnScreen::cleanupTestCase()
{
    if (FOLProjectManager *manager = FOLProjectManager::instance()) {
        for (FOLMainWindow *window : manager->mainWindows())
            window->close();
    }
}

void tst_SpellingPanelOnScreen::thePanelKeepsItsPlaceWhileTheFindDialogHasTheFocus()
{
    const QString path = QDir::home().absoluteFilePath(QStringLiteral("Spelling.folia"));
    {
        // The model lives in this block only: it has to be saved and destroyed before the manager
        // opens the same folder.
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
        FOLTextDocument *document = model->textDocument(first);
        QVERIFY(document);
        // In an empty document "wsa" starts at position 10 and "lihgts" at 37 (24 characters and a
        // line break, then 12 more). The third line has no mistake, so the walk has two stops.
        QTextCursor(document).insertText(
            QStringLiteral("The storm wsa coming in.\nThe harbour lihgts went out.\nThe boats were hauled up."));
        // The document is borrowed from the model; after this call the pointer is not used again.
        model->releaseDocument(document);
        model->projectSettings()->setIntList(FOLSettings::FirstEditorSource, {model->identity(first)});
        QVERIFY(model->save(true));
    }
    FOLProjectManager *manager = FOLProjectManager::instance();
    QVERIFY(manager->openProject(path));
    FOLMainWindow *window = manager->mainWindowForProject(path);
    QVERIFY(window);
    QVERIFY(FOLScreen::showWindow(window, QPoint(20, 20)));
    FOLTextEdit *editor = window->firstPane()->textEdit();
    QTRY_VERIFY_WITH_TIMEOUT(editor->isVisible() && editor->isEnabled(), Deadline);
    QVERIFY(FOLScreen::click(centreOf(editor->viewport())));
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), Deadline);

    // The panel follows the editor; as its "Show Spelling" does, it starts its walk.
    FOLSpellingPopup *panel = manager->spellingPopup();
    QTRY_COMPARE_WITH_TIMEOUT(panel->textEdit(), editor, Deadline);
    // The click on the middle of the text further down needs that spot uncovered, so the panel
    // goes towards the window's right edge.
    panel->move(window->geometry().right() - 400, window->geometry().top() + 100);
    panel->show();
    panel->raise();
    panel->restart();
    auto *word = panel->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
    QVERIFY(word);
    // Without a dictionary no word is found wrong and the selection stays empty.
    if (panel->cursor().selectedText().isEmpty())
        QSKIP("No dictionary for the spell checker here.");
    QCOMPARE(panel->cursor().selectedText(), QStringLiteral("wsa"));
    // On to the second word with the panel's Find Next.
    auto *next = panel->findChild<QPushButton *>(QStringLiteral("nextButton"));
    QVERIFY(next);
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QVERIFY(FOLScreen::click(centreOf(next)));
    QTRY_COMPARE_WITH_TIMEOUT(panel->cursor().selectedText(), QStringLiteral("lihgts"), Deadline);
    // The same word could be selected elsewhere, so the position is compared as well as the text.
    const int place = panel->cursor().selectionStart();

    // Back to the text, the Find dialog from the keyboard, and a click into its field.
    QVERIFY(FOLScreen::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                QString::number(window->winId())}));
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), Deadline);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+f")));
    FOLFindDialog *find = window->findDialog();
    QTRY_VERIFY_WITH_TIMEOUT(find && find->isVisible(), Deadline);
    auto *field = find->findChild<QLineEdit *>(QStringLiteral("findEdit"));
    QVERIFY(field);
    QVERIFY(FOLScreen::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                QString::number(find->winId())}));
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == find, Deadline);
    QVERIFY(FOLScreen::click(centreOf(field)));
    // The result is kept, not checked at once, so that the screenshot is also taken when the focus
    // never arrives.
    const bool focused = QTest::qWaitFor([&] { return field->hasFocus(); }, Deadline);
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("tst_spellingpanelonscreen-find"));
    QVERIFY2(focused, qPrintable(QStringLiteral("the focus is at %1").arg(
                          QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "none")));

    // The panel still shows the word it was at, in the same text.
    QCOMPARE(panel->textEdit(), editor);
    QVERIFY(panel->isEnabled());
    QCOMPARE(panel->cursor().selectedText(), QStringLiteral("lihgts"));
    QCOMPARE(panel->cursor().selectionStart(), place);
    QVERIFY(!word->text().isEmpty());

    // Back in the text, the walk goes on from there.
    find->hide();
    QVERIFY(FOLScreen::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                QString::number(window->winId())}));
    QVERIFY(FOLScreen::click(centreOf(editor->viewport())));
    QTRY_VERIFY_WITH_TIMEOUT(editor->hasFocus(), Deadline);
    // The click moved the editor's own cursor; the panel's place must not follow it.
    QCOMPARE(panel->cursor().selectionStart(), place);
    QVERIFY(FOLScreen::click(centreOf(next)));
    // "lihgts" was the last mistake, so Find Next wraps round to the first.
    QTRY_COMPARE_WITH_TIMEOUT(panel->cursor().selectedText(), QStringLiteral("wsa"), Deadline);
    panel->hide();
}

QTEST_MAIN(tst_SpellingPanelOnScreen)
#include "tst_spellingpanelonscreen.moc"
