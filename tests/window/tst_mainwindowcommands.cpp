/*
 * Opens real project windows on project folders in a temporary directory, triggers their menu
 * actions and slots, and checks the model, the editors, the dialogs shown and the files written.
 * Message boxes, file dialogs and print dialogs are answered by functions installed with
 * setAnswer(), other modal dialogs by a DialogAnswer made before the command that opens them.
 * init() installs the window host and a default message box answer before each row, and cleanup()
 * closes the windows before it takes the host away. Keyboard focus is mostly played by focus(),
 * which calls the window's slot directly, so a test chooses the bound editor without moving the
 * real focus.
 */
#include "earlierprojects.h"
#include "folactionsetservice.h"
#include "folbinder.h"
#include "folcompiledraft.h"
#include "folcorkboard.h"
#include "foldocument.h"
#include "foleditor.h"
#include "foleditorpane.h"
#include "folfiledialog.h"
#include "folfinddialog.h"
#include "folfocusaction.h"
#include "folformatactions.h"
#include "folfullscreen.h"
#include "folkeywordhud.h"
#include "follabelstatusdialog.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "folmultitextedit.h"
#include "folprintdialog.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folprojectsettings.h"
#include "folprojecttargets.h"
#include "folsearchedit.h"
#include "folselection.h"
#include "foltableproperties.h"
#include "foltemplateinfodialog.h"
#include "foltestwindowhost.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltoggleviewaction.h"
#include "folwindowactionsets.h"
#include "usertemplatesfolder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPageLayout>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

// Answers the next modal dialog the command runs, as a writer would; the
// dialog is rejected unless the answer closes it itself.
class DialogAnswer : public QObject
{
public:
    // Polling starts at once, so the object must exist before the command is triggered: the
    // command blocks in the dialog's own event loop, and the timeouts are delivered from inside
    // that loop.
    explicit DialogAnswer(std::function<void(QDialog *)> answer) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The active modal widget is null until the dialog is up, and may be something other
            // than a QDialog. In both cases the timer goes on and the next tick looks again.
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Stopped before the answer runs, so an event loop started by the answer cannot call
            // it a second time. One object therefore answers one dialog, and a second command
            // needs a new one.
            m_timer.stop();
            ++shown;
            m_answer(dialog);
            // An answer that accepted the dialog has hidden it already. One that merely looked at
            // it leaves it visible, and it must be rejected here or the command would stay
            // blocked.
            if (dialog->isVisible())
                dialog->reject();
        });
        m_timer.start(10);
    }
    // Stays 0 when no dialog came up, which is why the tests compare it with 1 after the command
    // returns.
    int shown = 0;

private:
    // Called once with the dialog while it is still running. It usually captures the test's locals
    // by reference, so the DialogAnswer must not outlive them.
    std::function<void(QDialog *)> m_answer;
    QTimer m_timer;
};

} // namespace

// Needed for QMessageBox::StandardButton to be a column type in addColumn() and QFETCH below.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

// The commands of a project window's menus that are not item commands, and
// how the window follows the keyboard focus: the format actions bound to the
// focused editor, the table panel, the menus acting on the focused view.
class tst_MainWindowCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these four by name: the first and last run once around the whole suite, init()
    // and cleanup() around every test function and, where there is a table, around every row of
    // it.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // A function with the suffix _data fills the table for the test of the same name, which then
    // runs once per row and reads its columns with QFETCH.
    void emptyTrashAsksFirst_data();
    void emptyTrashAsksFirst();
    void insertsGoToTheBoundEditor_data();
    void insertsGoToTheBoundEditor();
    void insertImageFromFile_data();
    void insertImageFromFile();
    void labelAndStatusShareOneDialog();
    void floatingWindowsAreMadeOnce();
    void printingGoesThroughThePrintDialog();
    void aTextNotReadWholeIsNamedByPrint_data();
    void aTextNotReadWholeIsNamedByPrint();
    void theCombinedViewPrintsItsTexts_data();
    void theCombinedViewPrintsItsTexts();
    void printIsOfferedOnlyForATextShown_data();
    void printIsOfferedOnlyForATextShown();
    void pageSetupKeepsTheWritersChoice();
    void saveAsTemplateNamesTheFileSafely();
    void statisticsCountTheirSelections();
    void fullScreenShowsTheActivePane();

    void focusRetargetsTheActions_data();
    void focusRetargetsTheActions();
    void tablePanelFollowsTheFocusedEditor();

private:
    // Returns null when the project folder cannot be opened, so callers check the result first.
    // They hold the window in a QPointer because closing it may delete it.
    FOLMainWindow *openWindow(const QString &name);
    // Binds the format actions as the focus moving into the widget would.
    static void focus(FOLMainWindow *window, QWidget *widget)
    {
        // Calling the slot directly spares the tests a real focus change, which would need the
        // window to be shown and active on the desktop.
        window->updateFormatActionsTextEdit(nullptr, widget);
    }
    // Adds a new text at the end of the draft, shows it in the pane with the given words and
    // leaves the cursor after them. The returned editor is the pane's own.
    static FOLTextEdit *showText(FOLMainWindow *window, FOLEditorPane *pane, const QString &text);
    // Print, with the print dialog choosing the PDF file, and each question
    // answered with the button of that text (or OK); counts the print dialogs
    // shown and keeps the title and text of each question.
    static void printToFile(FOLProjectModel *model, const QString &pdf, const QString &answer, int *asked,
                            QStringList *questions);

    // Shared by all rows of all tests and removed with the test object. A test whose result
    // depends on a fresh project or output file puts the row into the name.
    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    // Installed in the action set service from initTestCase() to cleanupTestCase(), so every
    // window of the run uses this one object.
    FOLWindowActionSets m_actionSets;
    // Its list of windows is how cleanup() finds what a test left open, including after a check
    // failed halfway.
    std::unique_ptr<FOLTestWindowHost> m_host;
    QList<QMessageBox *> m_boxes;
    // The texts of the message boxes answered since init(), in order. An empty list shows that
    // nobody was asked. Answers installed by a test add to it only if they do so themselves.
    QStringList m_boxTexts;
    // What the default answer returns. It is read when a box comes up, so a test can change it
    // between two commands without installing a new answer.
    QMessageBox::StandardButton m_press = QMessageBox::Ok;
};

void tst_MainWindowCommands::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, since none of them can work without
    // the directory.
    QVERIFY(m_dir.isValid());
    m_host.reset(new FOLTestWindowHost);
    FOLActionSetService::install(&m_actionSets);
}

void tst_MainWindowCommands::init()
{
    // The host has to be in place before a test builds its first window, and cleanup() takes it
    // away again after each row.
    FOLMainWindowHost::install(m_host.get());
    m_boxTexts.clear();
    m_press = QMessageBox::Ok;
    // Answers boxes without showing them to anyone. A test that needs the title, icon or buttons
    // replaces this function, and the next init() brings it back.
    FOLMessageBox::setAnswer([this](QMessageBox *box) {
        m_boxTexts << box->text();
        return m_press;
    });
}

void tst_MainWindowCommands::cleanup()
{
    // A test's own answer may refer to locals that are gone by now, and closing the windows below
    // may still raise a question. It is replaced first for that reason.
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    for (FOLMainWindow *window : m_host->windows)
        window->close();
    // Carries out the pending deleteLater() calls now rather than in some later event loop, so
    // windows deleted that way are gone while the host is still installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOLMainWindowHost::install(nullptr);
    // The answers for file and print dialogs hold references into the finished test as well, so
    // they must not survive into the next one.
    FOLFileDialog::setAnswer(nullptr);
    FOLPrintDialog::setAnswer(nullptr);
    FOLPrintDialog::setPageSetupAnswer(nullptr);
}

void tst_MainWindowCommands::cleanupTestCase()
{
    // The service lets go of m_actionSets before that member is destroyed together with the test
    // object.
    FOLActionSetService::install(nullptr);
    FOLMessageBox::setAnswer(nullptr);
}

FOLMainWindow *tst_MainWindowCommands::openWindow(const QString &name)
{
    // A name used before in m_dir leads to the same folder, so tests that must not see an earlier
    // row's items pass a name made from the row.
    FOLProjectModel *model = m_format.openProjectFolder(m_dir.filePath(name), QString(), nullptr);
    if (!model)
        return nullptr;
    // Every part shown, both panes.
    model->projectSettings()->setVisibilityFlags(383 | FOLMainWindow::SecondPaneVisible);
    // The flags are on the project before the window is built from it. The window has no owner
    // here: cleanup() closes it through the host's list.
    return new FOLMainWindow(model);
}

FOLTextEdit *tst_MainWindowCommands::showText(FOLMainWindow *window, FOLEditorPane *pane, const QString &text)
{
    FOLProjectModel *model = window->projectModel();
    const QModelIndex draft = model->draftFolderIndex();
    // Inserting at rowCount() appends. With one text in the draft the new one gets row 1, which is
    // rowCount() - 1 once the insertion has made the count 2.
    model->insertRows(model->rowCount(draft), 1, draft);
    const QModelIndex index = model->index(model->rowCount(draft) - 1, 0, draft);
    pane->setSource({index});
    // Asked for after setSource(), when the pane already shows the new text, so the words below go
    // into that text and not into the one shown before.
    FOLTextEdit *editor = pane->textEdit();
    editor->setPlainText(text);
    // setPlainText() leaves the cursor at the start. Moved to the end, it makes whatever a command
    // inserts follow the words, which the insert tests rely on when they skip the first five
    // characters.
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    editor->setTextCursor(cursor);
    return editor;
}

void tst_MainWindowCommands::emptyTrashAsksFirst_data()
{
    // The button the question is answered with, and whether the Trash must be empty afterwards.
    QTest::addColumn<QMessageBox::StandardButton>("press");
    QTest::addColumn<bool>("emptied");

    QTest::newRow("Cancel keeps the Trash") << QMessageBox::Cancel << false;
    QTest::newRow("OK empties it") << QMessageBox::Ok << true;
}

// Puts one item into the Trash, triggers the command and compares the whole question as well as
// the outcome, so a reworded text or a changed set of buttons fails too.
void tst_MainWindowCommands::emptyTrashAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, press);
    QFETCH(bool, emptied);

    // Gives Trash0.folia and Trash1.folia. The row that cancels leaves an item behind, which in a
    // shared project could upset the count of 1 checked below.
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Trash%1.folia").arg(int(emptied)));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const QModelIndex draft = model->draftFolderIndex();
    model->insertRows(0, 2, draft);
    // Moving the item to the Trash makes its index useless, whereas the identity still finds it
    // there, or fails to once it is deleted.
    const int trashed = model->identity(model->index(0, 0, draft));
    QVERIFY(model->moveToTrash({model->index(0, 0, draft)}));
    const QModelIndex trash = model->trashFolderIndex();
    QCOMPARE(model->rowCount(trash), 1);

    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QMessageBox::StandardButtons buttons;
    // Replaces the default answer to record more than the text. The captured locals live until the
    // test ends, and cleanup() replaces the function right after.
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        icon = box->icon();
        title = box->windowTitle();
        buttons = box->standardButtons();
        m_boxTexts << box->text();
        return press;
    });
    // trigger() returns after the box was answered and the command has finished, so the results
    // can be checked at once.
    model->projectActions()->emptyTrashAction()->trigger();
    // Comparing the complete list also shows that exactly one question was asked.
    QCOMPARE(m_boxTexts, QStringList{QStringLiteral("Are you sure you want to delete all items in the trash "
                                                    "permanently? This operation cannot be undone.")});
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(title, QStringLiteral("Empty Trash"));
    QCOMPARE(buttons, QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(model->rowCount(trash), emptied ? 0 : 1);
    // After Cancel the identity still leads to the item in the Trash; after OK it gives an invalid
    // index, so the item is gone from the whole project and not merely from that folder.
    QCOMPARE(model->indexForIdentity(trashed).isValid(), !emptied);
}

void tst_MainWindowCommands::insertsGoToTheBoundEditor_data()
{
    // The name of a window slot without its parentheses; the test builds the connection from it.
    QTest::addColumn<QString>("command");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("inserted"); // what follows "Words" in the editor; "*": a date

    QTest::newRow("line break") << "insertLineBreak" << QVariant() << QString(QChar::LineSeparator);
    QTest::newRow("paragraph break") << "insertParagraphBreak" << QVariant()
                                     << QString(QChar::ParagraphSeparator);
    QTest::newRow("placeholder tag") << "insertToken" << QVariant(QStringLiteral("<$wc100>"))
                                     << QStringLiteral("<$wc100>");
    // An empty tag must leave the text as it was, so nothing is expected after "Words".
    QTest::newRow("placeholder without a tag") << "insertToken" << QVariant(QString()) << QString();
    QTest::newRow("date and time") << "insertCurrentDateTime" << QVariant() << QStringLiteral("*");
}

// Runs the command twice with the same words in both panes: first with the binder focused, when
// neither text may change, then with the second editor bound while the first pane is still the
// active one.
void tst_MainWindowCommands::insertsGoToTheBoundEditor()
{
    QFETCH(QString, command);
    QFETCH(QVariant, data);
    QFETCH(QString, inserted);

    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Inserts.folia"));
    QVERIFY(window);
    FOLTextEdit *first = showText(window, window->firstPane(), QStringLiteral("Words"));
    FOLTextEdit *second = showText(window, window->secondPane(), QStringLiteral("Words"));

    // A token arrives from an action of the Insert menu.
    QAction action;
    // Rows other than the token ones leave this an invalid QVariant.
    action.setData(data);
    // SLOT() puts the digit 1 before a signature, and the other branch builds the same string at
    // run time: insertLineBreak becomes "1insertLineBreak()".
    const auto run = [&] {
        if (command == QLatin1String("insertToken"))
            connect(&action, SIGNAL(triggered()), window, SLOT(insertToken()));
        else
            connect(&action, SIGNAL(triggered()), window, qPrintable(QStringLiteral("1%1()").arg(command)));
        action.trigger();
        // Without this the second run would find two connections and insert twice.
        action.disconnect(window);
    };

    // No editor bound: nothing happens anywhere.
    focus(window, window->binder()->treeView());
    run();
    QCOMPARE(first->toPlainText(), QStringLiteral("Words"));
    QCOMPARE(second->toPlainText(), QStringLiteral("Words"));

    // The focused editor gets it, not the active pane's.
    QCOMPARE(window->activePane(), window->firstPane());
    // The two notions are kept apart on purpose here: the first pane is active, the second pane's
    // editor is bound. A command that went by the active pane would change the wrong text.
    focus(window, second);
    // The clock may move on while the command runs, so it is read before and after, and the
    // inserted text may match either reading.
    const QString before = QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
    run();
    const QString after = QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat);
    QCOMPARE(first->toPlainText(), QStringLiteral("Words"));
    // toRawText() keeps the line separator and the paragraph separator apart, where toPlainText()
    // would turn both into a newline. mid(5) drops the five letters of "Words".
    const QString added = second->document()->toRawText().mid(5);
    if (inserted == QLatin1String("*"))
        QVERIFY2(added == before || added == after, qPrintable(added));
    else
        QCOMPARE(added, inserted);
    // A paragraph break starts a second block, whereas a line separator would stay inside the
    // first.
    if (command == QLatin1String("insertParagraphBreak"))
        QCOMPARE(second->document()->blockCount(), 2);
}

void tst_MainWindowCommands::insertImageFromFile_data()
{
    QTest::addColumn<QString>("file"); // "picture": a readable picture, "": cancelled
    QTest::addColumn<bool>("inserted");

    QTest::newRow("a picture") << "picture" << true;
    QTest::newRow("cancelled") << "" << false;
    QTest::newRow("not a picture") << "broken.png" << false;
}

// Runs the command without and with a bound editor, checks the one file request it makes, then
// looks for the picture in the text and in the document's resources.
void tst_MainWindowCommands::insertImageFromFile()
{
    QFETCH(QString, file);
    QFETCH(bool, inserted);

    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Image.folia"));
    QVERIFY(window);
    FOLTextEdit *editor = showText(window, window->firstPane(), QStringLiteral("Before"));

    // Left empty in the cancelled row, where the file dialog's answer becomes an empty list.
    QString path;
    if (file == QLatin1String("picture")) {
        path = m_dir.filePath(QStringLiteral("picture.png"));
        // The unusual size identifies the picture when it is read back from the document at the
        // end.
        QImage picture(6, 4, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(path));
    } else if (!file.isEmpty()) {
        // The name fits the dialog's filter but the content is no image, so it is the reading that
        // must fail, and nothing may be inserted.
        path = m_dir.filePath(file);
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture at all");
    }
    QList<FOLFileDialog::Request> requests;
    // Keeps each request, so the test can tell how often the dialog was asked for and with what
    // parent, caption, folder and filter.
    FOLFileDialog::setAnswer([&](const FOLFileDialog::Request &request) {
        requests << request;
        return path.isEmpty() ? QStringList() : QStringList{path};
    });

    // Without a bound editor nobody is asked.
    focus(window, window->binder()->treeView());
    window->projectModel()->projectActions()->insertImageAction()->trigger();
    // Shows that the command gives up before it opens the file dialog, and not just before
    // inserting.
    QVERIFY(requests.isEmpty());

    focus(window, editor);
    window->projectModel()->projectActions()->insertImageAction()->trigger();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().kind, FOLFileDialog::OpenFile);
    QCOMPARE(requests.first().parent, window.data());
    QCOMPARE(requests.first().caption, QStringLiteral("Open Image"));
    // The Documents folder when there is one; the test's home has none.
    QCOMPARE(requests.first().directory, QDir::homePath());
    QVERIFY(requests.first().filter.startsWith(QStringLiteral("Image (*.")));
    // The blanks on both sides require *.png to stand between other patterns, neither first after
    // the bracket nor last before it.
    QVERIFY(requests.first().filter.contains(QStringLiteral(" *.png ")));
    QVERIFY(requests.first().filter.endsWith(QLatin1Char(')')));

    // A picture stands in the text as one object character.
    QTextCursor cursor(editor->document());
    // charFormat() describes the character before the cursor, so at the end of the text it is the
    // picture's format when one was inserted.
    cursor.movePosition(QTextCursor::End);
    QCOMPARE(cursor.charFormat().isImageFormat(), inserted);
    // "Before" has 6 characters and the document counts its final paragraph separator too, which
    // makes 7. The picture adds one and gives 8.
    QCOMPARE(editor->document()->characterCount(), inserted ? 8 : 7);
    if (inserted) {
        // The text holds just a name; the pixels are a resource of the document under that name,
        // and must be there for the picture to be drawn.
        const QString name = cursor.charFormat().toImageFormat().name();
        const QImage kept =
            editor->document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        QCOMPARE(kept.size(), QSize(6, 4));
    }
}

// Opens the dialog through both menu entries and compares the pointers, the tab in front and the
// label title found each time.
void tst_MainWindowCommands::labelAndStatusShareOneDialog()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Labels.folia"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    // There is no dialog until a command needs one.
    QVERIFY(!window->labelStatusDialog());

    QList<int> tabs;
    QList<QDialog *> dialogs;
    QStringList titles;
    // Only reads the dialog and leaves it open, so DialogAnswer rejects it and the project keeps
    // its titles.
    const auto answer = [&](QDialog *dialog) {
        dialogs << dialog;
        tabs << dialog->findChild<QTabWidget *>()->currentIndex();
        titles << dialog->findChild<QLineEdit *>(QStringLiteral("labelEdit"))->text();
    };
    {
        // The block ends this answerer before the next one starts, so two timers do not compete
        // for one dialog.
        DialogAnswer label(answer);
        model->projectActions()->editLabelsAction()->trigger();
        QCOMPARE(label.shown, 1);
    }
    // Refilled from the project each time.
    model->setLabelTitle(QStringLiteral("Colour"));
    {
        DialogAnswer status(answer);
        model->projectActions()->editStatusAction()->trigger();
        QCOMPARE(status.shown, 1);
    }
    // The label command opens the first tab and the status command the second, in the same dialog.
    QCOMPARE(tabs, (QList<int>{0, 1}));
    QCOMPARE(dialogs.first(), dialogs.last());
    QCOMPARE(dialogs.first(), window->labelStatusDialog());
    QCOMPARE(dialogs.first()->parentWidget(), window.data());
    QCOMPARE(titles.last(), QStringLiteral("Colour"));
    // Makes sure the title was a different one at first. Otherwise finding "Colour" would not
    // prove that the fields were filled again.
    QVERIFY(titles.first() != titles.last());
}

// Uses each floating window twice where it can and compares pointers, so a second copy would be
// noticed. At the end the main window is closed with one of them open.
void tst_MainWindowCommands::floatingWindowsAreMadeOnce()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Floating.folia"));
    QVERIFY(window);
    window->show();
    FOLProjectActions *actions = window->projectModel()->projectActions();

    // The keywords window: made on first use, followed by its toggle.
    QVERIFY(!window->keywordHUD());
    window->showKeywordHUD();
    // A QPointer, since closing the main window at the end may delete this one; the last check
    // accepts either hidden or deleted.
    QPointer<FOLKeywordHUD> keywords = window->keywordHUD();
    QVERIFY(keywords && keywords->isVisible());
    window->showKeywordHUD();
    QCOMPARE(window->keywordHUD(), keywords.data());
    // The window was opened by the slot and not by the action, yet the toggle must know that it is
    // shown, or the next trigger would show it again instead of hiding it.
    QVERIFY(actions->keywordsToggleAction()->isShown());
    actions->keywordsToggleAction()->trigger();
    QVERIFY(!keywords->isVisible());

    // The compile dialog: made once, reloaded and run every time.
    QList<QDialog *> compiles;
    for (int run = 0; run < 2; ++run) {
        // A DialogAnswer serves one dialog, so each pass makes its own. It merely notes the
        // dialog, which is then rejected, and nothing is compiled.
        DialogAnswer answer([&](QDialog *dialog) { compiles << dialog; });
        actions->compileAction()->trigger();
        QCOMPARE(answer.shown, 1);
    }
    QCOMPARE(compiles.size(), 2);
    QCOMPARE(compiles.first(), compiles.last());
    QCOMPARE(qobject_cast<FOLCompileDraft *>(compiles.first()), window->compileDraft());
    QCOMPARE(compiles.first()->parentWidget(), window.data());

    // The find dialog belongs to the window from the start, and Find shows it.
    QVERIFY(window->findDialog());
    QVERIFY(!window->findDialog()->isVisible());
    actions->findAction()->trigger();
    QVERIFY(window->findDialog()->isVisible());
    // It has a parent but must still be a window of its own, not a widget laid into the main
    // window.
    QVERIFY(window->findDialog()->isWindow());

    // The scratch pad and tool bar editing commands of the window do nothing.
    window->showScratchPad();
    window->editToolBar();

    // Closing the window closes its floating windows.
    window->showKeywordHUD();
    // The keywords window was hidden by its toggle above and has just been shown again, so that
    // this close has something to take down.
    QVERIFY(window->close());
    QVERIFY(!keywords || !keywords->isVisible());
}

// Prints four times into the same PDF: refused once, then plain, with invisibles shown, and with a
// red mark on the layout. The PDF is read back each time it was made. asked counts the dialogs, so
// the count rises by one per command.
void tst_MainWindowCommands::printingGoesThroughThePrintDialog()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Print.folia"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    // Kept to check that the dialog gets this very printer and that the project still has it after
    // printing.
    QPrinter *projectPrinter = model->printer();
    const QString pdf = m_dir.filePath(QStringLiteral("printed.pdf"));
    int asked = 0;
    bool accept = false;
    FOLPrintDialog::setAnswer([&](QPrinter *printer, QWidget *parent) {
        ++asked;
        // A wrong parent or printer counts as a refusal, so no PDF appears and the checks that
        // read it fail.
        if (parent != window || printer != projectPrinter)
            return false;
        // The output is set even when the dialog is about to be refused, so a command that ignored
        // the refusal would leave a file where the test looks for none.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return accept;
    });

    // The pane shows no text: nothing to print, nobody asked.
    window->firstPane()->setSource(QModelIndexList());
    // The action may be disabled or may find nothing to print; both leave the count at 0.
    model->projectActions()->printAction()->trigger();
    QCOMPARE(asked, 0);

    showText(window, window->firstPane(), QStringLiteral("The quick brown fox"));
    model->projectActions()->printAction()->trigger();
    QCOMPARE(asked, 1);
    QVERIFY(!QFile::exists(pdf));

    accept = true;
    model->projectActions()->printAction()->trigger();
    QCOMPARE(asked, 2);
    QCOMPARE(model->printer(), projectPrinter);
    QProcess text;
    // The dash makes the tool write the text to its standard output instead of a file.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // False when the program is not installed or takes over 20 seconds. The rest of the test
    // depends on it, so it is skipped rather than failed.
    if (!text.waitForFinished(20000))
        QSKIP("pdftotext is not at hand");
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("The quick brown fox")));

    // Shown invisibles stay on the screen: the page holds the plain text.
    FOLTextEdit *editor = window->firstPane()->textEdit();
    editor->showInvisibles(true);
    // The old PDF goes first, otherwise a print that wrote nothing would pass on the file of the
    // previous one.
    QVERIFY(QFile::remove(pdf));
    model->projectActions()->printAction()->trigger();
    QCOMPARE(asked, 3);
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(20000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(printed.contains(QStringLiteral("The quick brown fox")), qPrintable(printed));
    // The pilcrow and the middle dot must not be on the page, though the editor is showing
    // invisibles at this moment.
    QVERIFY2(!printed.contains(QChar(0x00B6)) && !printed.contains(QChar(0x00B7)), qPrintable(printed));
    // Printing must leave the editor's own setting alone.
    QVERIFY(editor->showsInvisibles());

    // Nor does the red underline the spelling puts on a paragraph's layout.
    editor->showInvisibles(false);
    QTextLayout::FormatRange misspelt;
    // Characters 4 to 8 of "The quick brown fox" are the word "quick".
    misspelt.start = 4;
    misspelt.length = 5;
    misspelt.format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    misspelt.format.setUnderlineColor(Qt::red);
    // The letters are made red as well as the underline, so a leak into print would colour many
    // pixels and not just a thin line.
    misspelt.format.setForeground(Qt::red);
    const QTextBlock block = editor->document()->firstBlock();
    // These formats belong to the layout, not to the document's text, which is where a highlighter
    // leaves its marks too.
    block.layout()->setFormats({misspelt});
    // Setting layout formats does not redraw anything by itself; this tells the document to lay
    // out the block again with them.
    editor->document()->markContentsDirty(block.position(), block.length());
    QVERIFY(QFile::remove(pdf));
    model->projectActions()->printAction()->trigger();
    QCOMPARE(asked, 4);
    // The mark must still be on the editor's layout. Printing may leave it out of the page but not
    // take it off the screen.
    QCOMPARE(block.layout()->formats().size(), 1);
    const QString page = m_dir.filePath(QStringLiteral("page"));
    QProcess render;
    // With -singlefile the tool writes page.png without a page number in the name, which the image
    // is loaded from below.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                  QStringLiteral("-singlefile"), pdf, page});
    if (!render.waitForFinished(20000) || render.exitCode() != 0)
        QSKIP("pdftoppm is not at hand");
    const QImage image(page + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    int red = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour = image.pixelColor(x, y);
            // The limits leave room for softened edges: a pixel counts as red when red clearly
            // leads, and as dark when its strongest channel is under 100.
            if (colour.red() > 180 && colour.green() < 120 && colour.blue() < 120)
                ++red;
            else if (colour.value() < 100)
                ++dark;
        }
    }
    // A blank page would have no red either, so this must hold for the next check to mean
    // anything.
    QVERIFY(dark > 0); // the text is there
    QCOMPARE(red, 0);
}

void tst_MainWindowCommands::printToFile(FOLProjectModel *model, const QString &pdf, const QString &answer,
                                         int *asked, QStringList *questions)
{
    // Captured by value, which copies the path and the answer but only the pointers to the
    // counters. These must stay valid while the function is installed, past the end of this
    // helper.
    FOLPrintDialog::setAnswer([=](QPrinter *printer, QWidget *) {
        ++*asked;
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        return true;
    });
    FOLMessageBox::setAnswer([=](QMessageBox *box) {
        *questions << box->windowTitle() + QLatin1Char('\n') + box->text();
        // The button is looked up by its text because boxes with buttons of their own wording have
        // no standard button to name.
        for (QAbstractButton *button : box->buttons()) {
            if (!answer.isEmpty() && button->text() == answer) {
                // click() makes this the box's clickedButton(). That matters for a custom button,
                // for which standardButton() returns just NoButton.
                button->click();
                return box->standardButton(button);
            }
        }
        // Reached with an empty answer or when no button has that text. The question has been
        // recorded by then, so the test can still complain about it.
        return QMessageBox::Ok;
    });
    model->projectActions()->printAction()->trigger();
}

void tst_MainWindowCommands::aTextNotReadWholeIsNamedByPrint_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("answer"); // the button the question is answered with; empty: none asked
    QTest::addColumn<bool>("printed");

    // Both ways of handling projects get the same five cases, ten rows in all. The row's name
    // later becomes part of the project and PDF names.
    for (const char *program : {"main program", "earlier build"}) {
        // Nothing of the text: refused, with the reason.
        QTest::addRow("%s, unreadable", program) << program << "unreadable"
                                                 << "" << false;
        QTest::addRow("%s, gone", program) << program << "gone"
                                           << "" << false;
        QTest::addRow("%s, empty", program) << program << "empty"
                                            << "" << false;
        // Part of it: asked first, and printed only as the writer says.
        QTest::addRow("%s, cut short, printed", program) << program << "cut short"
                                                         << "Print What Was Read" << true;
        QTest::addRow("%s, cut short, cancelled", program) << program << "cut short"
                                                           << "Cancel" << false;
        // Read whole: printed, nobody asked.
        QTest::addRow("%s, whole", program) << program << "none"
                                            << "" << true;
    }
}

// A shown text whose file holds none of its text (this account may not read
// it, it is gone, emptied) is never printed as an empty page: Print says why.
// One read only in part is printed only once the writer, told which
// document, what of it was read and where its file is kept, says so.
void tst_MainWindowCommands::aTextNotReadWholeIsNamedByPrint()
{
    QFETCH(QString, program);
    QFETCH(QString, damage);
    QFETCH(QString, answer);
    QFETCH(bool, printed);

    // Switched before the window is opened, so opening, saving and printing all run in the same
    // way. The guard switches back even when a check leaves the function early, or later tests
    // would run in the wrong way.
    useEarlierProjects(program == QLatin1String("earlier build"));
    const auto ways = qScopeGuard([] { useEarlierProjects(false); });
    // The row is part of the name because each row damages its project's files, and the next must
    // start from a whole one.
    QPointer<FOLMainWindow> window =
        openWindow(QStringLiteral("PrintDamaged-%1.folia").arg(QTest::currentDataTag()));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const QModelIndex draft = model->draftFolderIndex();
    QVERIFY(model->insertRows(model->rowCount(draft), 1, draft));
    const QModelIndex index = model->index(model->rowCount(draft) - 1, 0, draft);
    model->setTitle(index, QStringLiteral("Harbour"));
    FOLTextDocument *text = model->textDocument(index);
    QTextCursor(text).insertText(QStringLiteral("Tobias mended the nets while the tide turned."));
    // Without a holder the text leaves memory, so that showing it later has to read the file. The
    // check on loadedItems() below makes sure of it.
    model->releaseDocument(text);
    QVERIFY(model->save(true));
    // The file is about to be damaged by hand. A write still under way could put the whole text
    // back over the damage.
    m_format.waitForBackgroundWrites();
    QVERIFY(!model->loadedItems().contains(model->itemForIndex(index)));
    const QString file = docsPathOf(model->path())
                             .filePath(documentFileName(model->identity(index), FOLTextDocument::MainText));
    QFile damaged(file);
    // ReadWrite opens without emptying, but would also create a missing file. Finding "tide" in it
    // proves that this is the file that holds the text.
    QVERIFY(damaged.open(QIODevice::ReadWrite));
    const QByteArray whole = damaged.readAll();
    QVERIFY(whole.contains("tide"));
    if (damage == QLatin1String("cut short") || damage == QLatin1String("empty")) {
        // The cut falls five letters after the start of "while the", right behind "while". What
        // remains has 5 words, "Tobias mended the nets while", which the question must report.
        QVERIFY(damaged.resize(damage == QLatin1String("empty") ? 0 : whole.indexOf("while the") + 5));
    } else if (damage == QLatin1String("gone")) {
        QVERIFY(damaged.remove());
    } else if (damage == QLatin1String("unreadable")) {
        QCOMPARE(::chmod(QFile::encodeName(file).constData(), 0), 0);
        // An account with the right to read any file is not stopped by the mode. The case would
        // then test nothing, so it fails with that reason.
        QFile probe(file);
        QVERIFY2(!probe.open(QIODevice::ReadOnly), "the test runs with rights that read any file");
    }
    damaged.close();
    // Gives the file its normal mode on every later way out of the function, before cleanup()
    // closes the project. In the row where the file is gone the call has no effect.
    const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(file).constData(), 0644); });

    window->firstPane()->setSource({index});
    // The pane shows a document even though its file could not be read or is empty, so Print is
    // really asked to print something.
    QVERIFY(window->firstPane()->currentTextDocument());
    // The notice the showing queued is told first, as the writer sees it.
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    const QString pdf = m_dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    int asked = 0;
    // Filled by the answer that printToFile() installs. The notice delivered just above went to
    // the default answer from init(), so it does not count here.
    QStringList questions;
    printToFile(model, pdf, answer, &asked, &questions);
    const QString told = questions.join(QStringLiteral("\n--\n"));
    // The print dialog comes up only when there will be a printout: a refusal or a Cancel stops
    // the command before it.
    QCOMPARE(asked, printed ? 1 : 0);
    QCOMPARE(QFile::exists(pdf), printed);
    if (damage == QLatin1String("none")) {
        QVERIFY2(questions.isEmpty(), qPrintable(told));
    } else if (damage == QLatin1String("cut short")) {
        // Asked before the print dialog: the document, what was read, the copy kept.
        QCOMPARE(questions.size(), 1);
        // The five words and the last of them follow from where the file was cut above. The kept
        // copy has the file's own path with .damaged added.
        QVERIFY2(told.contains(QStringLiteral("will be printed as far as it could be read")) &&
                     told.contains(QStringLiteral("\"Harbour\"")) &&
                     told.contains(QStringLiteral("5 words, up to \"Tobias mended the nets while\"")) &&
                     told.contains(QDir::toNativeSeparators(file) + QStringLiteral(".damaged")),
                 qPrintable(told));
    } else {
        // One message and no choice: it names the file, and no print dialog follows.
        QCOMPARE(questions.size(), 1);
        QVERIFY2(told.contains(QStringLiteral("Nothing was printed")) &&
                     told.contains(QDir::toNativeSeparators(file)),
                 qPrintable(told));
    }
    if (printed) {
        QProcess pdfText;
        pdfText.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        if (!pdfText.waitForFinished(20000))
            QSKIP("pdftotext is not at hand");
        const QString onPaper = QString::fromUtf8(pdfText.readAllStandardOutput());
        QVERIFY2(onPaper.contains(QStringLiteral("Tobias mended")), qPrintable(onPaper));
        // "tide" lies behind the cut, so it is on paper only when the file was whole, while
        // "Tobias mended" is there in both printed rows.
        QCOMPARE(onPaper.contains(QStringLiteral("tide")), damage == QLatin1String("none"));
    }
}

void tst_MainWindowCommands::theCombinedViewPrintsItsTexts_data()
{
    // The first scene's file stays whole in every row, so a missing "ferry" on paper can only come
    // from the choice of what to print.
    QTest::addColumn<QString>("damage"); // of the second scene's file
    QTest::addColumn<QString>("answer"); // the button the question is answered with; empty: none asked
    QTest::addColumn<bool>("inSection"); // the cursor in the second scene's section

    QTest::newRow("whole") << QString("none") << QString() << false;
    QTest::newRow("cut short") << QString("cut short") << QString("Print What Was Read") << false;
    // In the combined view a text that is gone does not rule out printing: the others can be
    // printed without it.
    QTest::newRow("gone") << QString("gone") << QString("Print Without It") << false;
    QTest::newRow("gone, cancelled") << QString("gone") << QString("Cancel") << false;
    // The cursor in a section prints that section's text alone.
    QTest::newRow("cut short, in its section")
        << QString("cut short") << QString("Print What Was Read") << true;
    QTest::newRow("cut short, in its section, cancelled")
        << QString("cut short") << QString("Cancel") << true;
}

// The combined view with no section chosen prints its texts one after the
// other, as it shows them: a text not read whole is named and asked about
// first, as for a single text.
void tst_MainWindowCommands::theCombinedViewPrintsItsTexts()
{
    QFETCH(QString, damage);
    QFETCH(QString, answer);
    QFETCH(bool, inSection);

    QPointer<FOLMainWindow> window =
        openWindow(QStringLiteral("PrintCombined-%1.folia").arg(QTest::currentDataTag()));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const QModelIndex draft = model->draftFolderIndex();
    const QStringList texts{"The ferry left at dawn.", "Tobias mended the nets while the tide turned."};
    QModelIndexList scenes;
    for (const QString &words : texts) {
        QVERIFY(model->insertRows(model->rowCount(draft), 1, draft));
        scenes << model->index(model->rowCount(draft) - 1, 0, draft);
        FOLTextDocument *text = model->textDocument(scenes.last());
        QTextCursor(text).insertText(words);
        model->releaseDocument(text);
    }
    // Only the second scene gets this title, so finding it in the question shows that the damaged
    // text is the one named.
    model->setTitle(scenes.last(), QStringLiteral("Harbour"));
    QVERIFY(model->save(true));
    m_format.waitForBackgroundWrites();
    const QString file =
        docsPathOf(model->path())
            .filePath(documentFileName(model->identity(scenes.last()), FOLTextDocument::MainText));
    if (damage != QLatin1String("none")) {
        // A text still in memory would be shown whole whatever its file holds, so it must have
        // been let go before the damage.
        QVERIFY(!model->loadedItems().contains(model->itemForIndex(scenes.last())));
        QFile damaged(file);
        QVERIFY(damaged.open(QIODevice::ReadWrite));
        const QByteArray whole = damaged.readAll();
        // As for the single text, the cut keeps everything up to and including "while".
        QVERIFY(damage == QLatin1String("gone") ? damaged.remove()
                                                : damaged.resize(whole.indexOf("while the") + 5));
    }

    FOLEditorPane *pane = window->firstPane();
    pane->setSource({draft});
    QVERIFY(pane->setViewMode(FOLSelectionPane::CombinedTextMode));
    // With no section chosen there is no current document, which is what tells this case from
    // printing a single text.
    QCOMPARE(pane->currentTextDocument(), nullptr);
    if (inSection) {
        // Here the real focus is needed and not focus(), because the current document follows the
        // section that holds it. setFocus() takes effect only in an active window, hence the wait.
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        FOLTextEdit *section = pane->documentView()->compositeEditor()->editors().last();
        section->setFocus();
        // Waits for the pane to take up the section. The cast gives both sides the same pointer
        // type, as QCOMPARE requires.
        QTRY_COMPARE(static_cast<QTextDocument *>(pane->currentTextDocument()), section->document());
    }
    QCoreApplication::sendPostedEvents(model, QEvent::MetaCall);
    const QString pdf = m_dir.filePath(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
    int asked = 0;
    QStringList questions;
    printToFile(model, pdf, answer, &asked, &questions);
    const QString told = questions.join(QStringLiteral("\n--\n"));
    // Every other answer prints, including the empty one of the row where nobody is asked.
    const bool printed = answer != QLatin1String("Cancel");
    QCOMPARE(asked, printed ? 1 : 0);
    QCOMPARE(QFile::exists(pdf), printed);
    QCOMPARE(questions.size(), answer.isEmpty() ? 0 : 1);
    // The wording differs with the extent: one document when the cursor is in a section, the
    // combined texts otherwise.
    if (!answer.isEmpty())
        QVERIFY2(told.contains(QStringLiteral("\"Harbour\"")) &&
                     told.contains(QDir::toNativeSeparators(file)) &&
                     told.contains(inSection ? QStringLiteral("The document below will be printed")
                                             : QStringLiteral("The combined texts will be printed")),
                 qPrintable(told));
    if (!printed)
        return;
    QProcess pdfText;
    pdfText.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!pdfText.waitForFinished(20000))
        QSKIP("pdftotext is not at hand");
    const QString onPaper = QString::fromUtf8(pdfText.readAllStandardOutput());
    // The first scene is on paper unless the cursor limited printing to the second one.
    QCOMPARE(onPaper.contains(QStringLiteral("ferry left at dawn")), !inSection);
    // These words come before the cut, so they survive it and are missing only when the file was
    // gone.
    QCOMPARE(onPaper.contains(QStringLiteral("Tobias mended")), damage != QLatin1String("gone"));
    QCOMPARE(onPaper.contains(QStringLiteral("tide")), damage == QLatin1String("none"));
}

void tst_MainWindowCommands::printIsOfferedOnlyForATextShown_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("shown"); // "text", "draft", "several" or "nothing"
    // Passed as an int and turned back into a view mode by the test. The row that shows nothing
    // does not set it.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("offered");

    using Mode = FOLSelectionPane::ViewMode;
    // Eight cases, each run for both programs, make sixteen rows.
    const struct
    {
        const char *name;
        const char *shown;
        Mode mode;
        bool offered;
    } cases[] = {
        {"a text", "text", FOLSelectionPane::DocumentMode, true},
        {"the draft as cards", "draft", FOLSelectionPane::CorkboardMode, false},
        {"the draft as an outline", "draft", FOLSelectionPane::OutlineMode, false},
        {"the draft as combined text", "draft", FOLSelectionPane::CombinedTextMode, true},
        {"several as cards", "several", FOLSelectionPane::CorkboardMode, false},
        {"several as an outline", "several", FOLSelectionPane::OutlineMode, false},
        {"several as combined text", "several", FOLSelectionPane::CombinedTextMode, true},
        {"nothing", "nothing", FOLSelectionPane::DocumentMode, false},
    };
    for (const char *program : {"main program", "earlier build"}) {
        for (const auto &c : cases)
            QTest::addRow("%s, %s", program, c.name) << program << c.shown << int(Mode(c.mode)) << c.offered;
    }
}

// Print Current Document is offered only while the pane shows a text it can
// put on paper, and then it acts: chosen over cards, an outline or nothing
// it would do nothing at all. Each case is reached both from a pane that
// offered it and from one that did not.
void tst_MainWindowCommands::printIsOfferedOnlyForATextShown()
{
    QFETCH(QString, program);
    QFETCH(QString, shown);
    QFETCH(int, mode);
    QFETCH(bool, offered);

    useEarlierProjects(program == QLatin1String("earlier build"));
    const auto ways = qScopeGuard([] { useEarlierProjects(false); });
    // The first pass starts from an enabled action and the second from a disabled one, so an
    // action that just kept its state would fail in one of them.
    for (bool fromText : {true, false}) {
        // The pass is part of the name, giving each its own project: the bool is written as 1 or
        // 0. Both windows stay open until cleanup().
        QPointer<FOLMainWindow> window =
            openWindow(QStringLiteral("PrintOffered-%1-%2.folia").arg(QTest::currentDataTag()).arg(fromText));
        QVERIFY(window);
        FOLProjectModel *model = window->projectModel();
        const QModelIndex draft = model->draftFolderIndex();
        // Persistent, because the first index must stay good while the second scene is inserted.
        QList<QPersistentModelIndex> scenes;
        for (const char *words : {"The ferry left at dawn.", "Tobias mended the nets."}) {
            QVERIFY(model->insertRows(model->rowCount(draft), 1, draft));
            scenes << model->index(model->rowCount(draft) - 1, 0, draft);
            FOLTextDocument *text = model->textDocument(scenes.last());
            QTextCursor(text).insertText(QString::fromLatin1(words));
            model->releaseDocument(text);
        }
        int asked = 0;
        // Counts the dialogs and refuses them, since the test is about the offer and not about the
        // printout.
        FOLPrintDialog::setAnswer([&](QPrinter *, QWidget *) {
            ++asked;
            return false;
        });
        QAction *print = model->projectActions()->printAction();
        FOLEditorPane *pane = window->firstPane();

        // First the opposite: a text, or the draft's cards.
        if (fromText) {
            pane->setSource({scenes.first()});
            QVERIFY(pane->setViewMode(FOLSelectionPane::DocumentMode));
        } else {
            pane->setSource({draft});
            QVERIFY(pane->setViewMode(FOLSelectionPane::CorkboardMode));
        }
        // Confirms the starting point; without it a later match might only mean that nothing ever
        // changed.
        QCOMPARE(print->isEnabled(), fromText);

        if (shown == QLatin1String("text"))
            pane->setSource({scenes.last()});
        else if (shown == QLatin1String("draft"))
            pane->setSource({draft});
        else if (shown == QLatin1String("several"))
            pane->setSource(scenes);
        else
            pane->setSource(QModelIndexList());
        // An empty pane has no view to choose, so the mode is left alone there.
        if (shown != QLatin1String("nothing"))
            QVERIFY(pane->setViewMode(FOLSelectionPane::ViewMode(mode)));
        QCOMPARE(print->isEnabled(), offered);

        // Offered, it acts: the print dialog is shown. The keys reach only
        // an entry that is enabled.
        if (print->isEnabled())
            print->trigger();
        QCOMPARE(asked, offered ? 1 : 0);
        // The command itself, reached some other way, does nothing either.
        QMetaObject::invokeMethod(window, "printCurrentDocument");
        // The second call comes on top of the one by the action, so an offered print has been
        // asked for twice, and one not offered still not at all.
        QCOMPARE(asked, offered ? 2 : 0);
        // The answer refers to this pass's counter, which ends with the pass.
        FOLPrintDialog::setAnswer(nullptr);
    }
}

// Takes an orientation the printer does not have yet, so that a kept choice can be told from an
// unchanged printer.
void tst_MainWindowCommands::pageSetupKeepsTheWritersChoice()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("PageSetup.folia"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    QPrinter *printer = model->printer();
    const QPageLayout::Orientation before = printer->pageLayout().orientation();
    const QPageLayout::Orientation other =
        before == QPageLayout::Portrait ? QPageLayout::Landscape : QPageLayout::Portrait;

    // A dialog that is cancelled leaves the printer as it was; an accepted one
    // leaves the project its choice.
    for (bool accept : {false, true}) {
        // The printer is changed only in the accepted pass and only if it is the project's own,
        // with the main window as parent. Anything else counts as cancelled.
        FOLPrintDialog::setPageSetupAnswer([&](QPrinter *asked, QWidget *parent) {
            if (!accept || asked != printer || parent != window)
                return false;
            asked->setPageOrientation(other);
            return true;
        });
        model->projectActions()->pageSetupAction()->trigger();
        // The project must keep the same printer object and change its layout, not swap it for
        // another.
        QCOMPARE(model->printer(), printer);
        QCOMPARE(model->printer()->pageLayout().orientation(), accept ? other : before);
    }
}

void tst_MainWindowCommands::saveAsTemplateNamesTheFileSafely()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Template.folia"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    // The slash of the title "Act 1/2" becomes an underscore in the file name, so the template
    // lies directly in the user's templates folder.
    const QString path =
        QDir(userTemplatesFolder()).absoluteFilePath(QStringLiteral("Act 1_2.foliatemplate"));
    // That folder is not part of m_dir, so a template from an interrupted run could still be there
    // and would bring up the question about replacing it.
    QFile::remove(path);
    // A failed check inside returns from this function alone. The dialog is then still open,
    // DialogAnswer rejects it, and the missing template fails the test.
    const auto describe = [&](QDialog *dialog) {
        QCOMPARE(dialog->parentWidget(), window.data());
        dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("Act 1/2"));
        dialog->accept();
    };

    // The title's slash does not lead out of the templates folder.
    {
        DialogAnswer answer(describe);
        model->projectActions()->saveAsTemplateAction()->trigger();
        QCOMPARE(answer.shown, 1);
    }
    QVERIFY(QFile::exists(path));
    // Only the file name is altered; the project keeps the title as it was typed.
    QCOMPARE(model->templateInfo().title(), QStringLiteral("Act 1/2"));
    QVERIFY(m_boxTexts.isEmpty());

    // Saving it again asks first; No keeps the template that is there.
    QFile file(path);
    // Overwritten with a marker that no template has, so any write by the second save would show.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("kept");
    file.close();
    // The default answer reads this when the box appears, so it applies to the question about
    // replacing the file.
    m_press = QMessageBox::No;
    {
        DialogAnswer answer(describe);
        model->projectActions()->saveAsTemplateAction()->trigger();
    }
    QCOMPARE(m_boxTexts.size(), 1);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept"));
    file.close();

    // A template that cannot be written is reported.
    m_boxTexts.clear();
    m_press = QMessageBox::Yes;
    QVERIFY(QFile::remove(path));
    // The template's path becomes a folder with something in it, which can be neither written to
    // as a file nor simply replaced by one.
    QVERIFY(QDir().mkpath(path + QStringLiteral("/blocked")));
    {
        DialogAnswer answer(describe);
        model->projectActions()->saveAsTemplateAction()->trigger();
    }
    // Two boxes: the question, answered with Yes, and then the report of the failure.
    QCOMPARE(m_boxTexts.size(), 2);
    QVERIFY2(m_boxTexts.last().startsWith(QStringLiteral("Could Not Save")), qPrintable(m_boxTexts.last()));
    // Leaves the user's templates folder as it was, so a later run does not start with the blocked
    // path.
    QDir(path).removeRecursively();
}

void tst_MainWindowCommands::focusRetargetsTheActions_data()
{
    // The kind of widget the focus moves to, turned into a pointer by the test; empty stands for
    // no widget at all.
    QTest::addColumn<QString>("widget");
    QTest::addColumn<bool>("moves");        // move actions enabled
    QTest::addColumn<QString>("bound");     // the editor bound afterwards: "first", "second", "none"
    QTest::addColumn<QString>("selection"); // what the menus act on: "binder", "first", "second"
    QTest::addColumn<bool>("undo");         // the focus action follows the widget

    // The second pane's editor was focused before each row.
    QTest::newRow("binder tree") << "binder" << true << "none"
                                 << "binder" << false;
    QTest::newRow("first pane's editor") << "first editor" << false << "first"
                                         << "first" << true;
    // A field of the pane other than its text unbinds the editor, yet the menus stay with that
    // pane. The search field below keeps both as they were.
    QTest::newRow("second pane's title field") << "title" << false << "none"
                                               << "second" << true;
    QTest::newRow("search field") << "search" << false << "second"
                                  << "second" << true;
    // Walked with the keys, the menu has the focus; its Copy is still for the text.
    QTest::newRow("context menu over the editor") << "popup" << false << "second"
                                                  << "second" << true;
    QTest::newRow("find dialog") << "find" << false << "second"
                                 << "second" << true;
    QTest::newRow("another window") << "other window" << false << "second"
                                    << "second" << true;
    QTest::newRow("nothing") << "" << false << "second"
                             << "second" << true;
}

// Binds the second pane's editor, moves the focus to the row's widget and compares what follows
// it: move actions, bound editor, format tool bar, menu selection and undo.
void tst_MainWindowCommands::focusRetargetsTheActions()
{
    QFETCH(QString, widget);
    QFETCH(bool, moves);
    QFETCH(QString, bound);
    QFETCH(QString, selection);
    QFETCH(bool, undo);

    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Focus.folia"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    FOLProjectActions *actions = model->projectActions();
    FOLFormatActions *format = model->formatActions();
    FOLTextEdit *first = showText(window, window->firstPane(), QStringLiteral("One"));
    FOLTextEdit *second = showText(window, window->secondPane(), QStringLiteral("Two"));
    // A known start for every row: where the table says "second", the move must have left things
    // as they were, and a start with nothing bound could not show that.
    focus(window, second);
    QCOMPARE(format->textEdit(), second);
    QVERIFY(format->annotationAction()->isEnabled() && format->footnoteAction()->isEnabled());
    QVERIFY(window->formatToolBar()->isEnabled());
    QCOMPARE(window->menuSelection()->pane(), window->secondPane());

    // Has no parent, so it counts as a separate window.
    QLineEdit elsewhere;
    // A child of the second editor, as a context menu opened over it would be.
    QMenu menu(second);
    QWidget *target = nullptr;
    if (widget == QLatin1String("binder"))
        target = window->binder()->treeView();
    else if (widget == QLatin1String("first editor"))
        target = first;
    else if (widget == QLatin1String("title"))
        target = window->secondPane()->titleField();
    else if (widget == QLatin1String("search"))
        target = window->searchEdit();
    else if (widget == QLatin1String("popup"))
        target = &menu;
    else if (widget == QLatin1String("find"))
        target = window->findDialog()->findChild<QLineEdit *>();
    else if (widget == QLatin1String("other window"))
        target = &elsewhere;
    // Catches a widget the window does not have. In the row without a name null is intended, as
    // when the focus leaves the application.
    if (!widget.isEmpty())
        QVERIFY(target);
    focus(window, target);

    for (QAction *move : {actions->moveUpAction(), actions->moveDownAction(), actions->moveLeftAction(),
                          actions->moveRightAction()})
        QCOMPARE(move->isEnabled(), moves);
    FOLTextEdit *expected = bound == QLatin1String("first")    ? first
                            : bound == QLatin1String("second") ? second
                                                               : nullptr;
    QCOMPARE(format->textEdit(), expected);
    // Annotations, footnotes and the format tool bar need a text to act on, so they are on exactly
    // when an editor is bound.
    QCOMPARE(format->annotationAction()->isEnabled(), expected != nullptr);
    QCOMPARE(format->footnoteAction()->isEnabled(), expected != nullptr);
    QCOMPARE(window->formatToolBar()->isEnabled(), expected != nullptr);
    FOLSelectionPane *pane = selection == QLatin1String("first")    ? window->firstPane()
                             : selection == QLatin1String("second") ? window->secondPane()
                                                                    : nullptr;
    QCOMPARE(window->menuSelection()->pane(), pane);
    // With no pane the menus act on the binder, so its selection model must be the one in use.
    if (!pane)
        QCOMPARE(window->menuSelection()->selectionModel(), window->binder()->treeView()->selectionModel());
    QCOMPARE(format->undoAction()->isEnabled(), undo);
}

// Follows one table of three rows and two columns through focus and cursor moves, with the panel
// first absent, then filled, kept, emptied and filled again.
void tst_MainWindowCommands::tablePanelFollowsTheFocusedEditor()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Table.folia"));
    QVERIFY(window);
    FOLTextEdit *first = showText(window, window->firstPane(), QStringLiteral("Plain"));
    FOLTextEdit *second = showText(window, window->secondPane(), QString());
    QTextCursor cursor = second->textCursor();
    // The cursor put into a cell afterwards is what the panel is to report once it is opened.
    QTextTable *table = cursor.insertTable(3, 2);
    second->setTextCursor(table->cellAt(1, 1).firstCursorPosition());

    // Focus before the panel was ever opened makes none.
    focus(window, second);
    QVERIFY(!window->tableProperties());

    // Opened, it shows the cell under the bound editor's cursor.
    window->showTableProperties();
    FOLTableProperties *panel = window->tableProperties();
    QVERIFY(panel);
    QVERIFY(panel->isVisible());
    QCOMPARE(panel->table(), table);
    QCOMPARE(panel->row(), 1);
    QCOMPARE(panel->column(), 1);

    // Each move of the cursor reaches it.
    second->setTextCursor(table->cellAt(2, 0).firstCursorPosition());
    // Waits for the panel instead of expecting the update within the cursor's own move; once the
    // row is right, the column can be compared directly.
    QTRY_COMPARE(panel->row(), 2);
    QCOMPARE(panel->column(), 0);

    // An editor outside every table leaves the panel as it was; the binder empties it.
    focus(window, first);
    QCOMPARE(panel->table(), table);
    focus(window, window->binder()->treeView());
    QCOMPARE(panel->table(), nullptr);
    // -1 stands for no cell, together with the null table.
    QCOMPARE(panel->row(), -1);

    // The old editor no longer reaches the panel; merging goes to the focused one only.
    second->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    // The binder still has the focus, so the cursor moved to the first cell of an unbound editor
    // and the panel has to stay empty.
    QCOMPARE(panel->table(), nullptr);
    focus(window, second);
    // On binding, the panel takes the cell the cursor is in at that time, the one it was moved to
    // while nobody listened.
    QCOMPARE(panel->row(), 0);
    second->setTextCursor(table->cellAt(0, 0).firstCursorPosition());
    QTextCursor both = table->cellAt(0, 0).firstCursorPosition();
    // The anchor stays in the first cell and the position goes to the second, which selects both
    // cells of the top row.
    both.setPosition(table->cellAt(0, 1).firstPosition(), QTextCursor::KeepAnchor);
    second->setTextCursor(both);
    // Called by name as a button's signal would, and finished on return, since panel and test
    // share a thread.
    QMetaObject::invokeMethod(panel, "mergeCells");
    QCOMPARE(table->cellAt(0, 0).columnSpan(), 2);
}

// Selects different texts in the binder and in the second pane, so the two kinds of statistics
// must give different word counts.
void tst_MainWindowCommands::statisticsCountTheirSelections()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Statistics.folia"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    const QModelIndex draft = model->draftFolderIndex();
    // The draft has a text at row 0 to begin with, so the new one at row 1 makes two.
    model->insertRows(1, 1, draft);
    const QModelIndex a = model->index(0, 0, draft);
    const QModelIndex b = model->index(1, 0, draft);
    // Takes the document, writes into it and gives it back, so no text is left held when the
    // statistics count it.
    const auto write = [model](const QModelIndex &index, const QString &text) {
        FOLTextDocument *document = model->textDocument(index);
        QTextCursor(document).insertText(text);
        model->releaseDocument(document);
    };
    write(a, QStringLiteral("one two three"));
    write(b, QStringLiteral("four five"));

    // The binder selects A; the second pane's corkboard holds A and B, both
    // selected, and has the focus.
    window->binder()->selectProjectItems({a});
    FOLEditorPane *pane = window->secondPane();
    pane->setSource(QModelIndexList{a, b});
    QCOMPARE(pane->viewMode(), int(FOLEditorPane::CorkboardMode));
    // The pane selects in its proxy model, so the range is built from the proxy's indexes and not
    // from the project's.
    QItemSelection cards(pane->proxyModel()->index(0, 0), pane->proxyModel()->index(1, 0));
    pane->selectionModel()->select(cards, QItemSelectionModel::ClearAndSelect);
    // The corkboard has the focus, which makes the second pane the one the menus act on while the
    // binder keeps its own selection.
    focus(window, pane->corkboard());
    QCOMPARE(window->menuSelection()->pane(), pane);

    // Project statistics count what the focused view selects, text statistics
    // what the binder does.
    QString projectWords;
    {
        DialogAnswer answer([&](QDialog *dialog) {
            QCOMPARE(dialog->parentWidget(), window.data());
            projectWords = dialog->findChild<QLabel *>(QStringLiteral("selectionWordCount"))->text();
        });
        model->projectActions()->projectStatisticsAction()->trigger();
        QCOMPARE(answer.shown, 1);
    }
    // Three words of A and two of B.
    QCOMPARE(projectWords, QStringLiteral("5"));
    // The compile dialog exists by now although its own action was not triggered here.
    QVERIFY(window->compileDraft());

    QString textWords;
    {
        DialogAnswer answer([&](QDialog *dialog) {
            textWords = dialog->findChild<QLabel *>(QStringLiteral("wordCount"))->text();
        });
        model->projectActions()->textStatisticsAction()->trigger();
        QCOMPARE(answer.shown, 1);
    }
    // Only A is selected in the binder, which leaves its three words.
    QCOMPARE(textWords, QStringLiteral("3"));

    // The targets window: made once, shown, closed with the project.
    QVERIFY(!window->projectTargets());
    model->projectActions()->projectTargetsAction()->trigger();
    QPointer<FOLProjectTargets> targets = window->projectTargets();
    QVERIFY(targets);
    QCOMPARE(targets->parentWidget(), window.data());
    // Triggered a second time to compare the pointer: the same window has to come back.
    model->projectActions()->projectTargetsAction()->trigger();
    QCOMPARE(window->projectTargets(), targets.data());
    window->show();
    // Shown explicitly, whatever the second trigger did to it, so closing the project has a
    // visible window to take down.
    targets->show();
    QVERIFY(window->close());
    QVERIFY(!targets || !targets->isVisible());
}

// Opens full screen on two texts, asks again while it shows, hides it and opens it on a single
// text, with the same window object throughout.
void tst_MainWindowCommands::fullScreenShowsTheActivePane()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("FullScreen.folia"));
    QVERIFY(window);
    window->show();
    FOLProjectModel *model = window->projectModel();
    FOLProjectActions *actions = model->projectActions();
    const QModelIndex draft = model->draftFolderIndex();
    model->insertRows(1, 1, draft);
    const QModelIndex a = model->index(0, 0, draft);
    const QModelIndex b = model->index(1, 0, draft);

    // The active pane shows both texts on its corkboard, B the current card.
    FOLEditorPane *pane = window->activePane();
    pane->setSource(QModelIndexList{a, b});
    QCOMPARE(pane->viewMode(), int(FOLEditorPane::CorkboardMode));
    // NoUpdate makes B the current card without selecting it, so the full screen must go by what
    // the pane holds and not by the current card alone.
    pane->selectionModel()->setCurrentIndex(pane->proxyModel()->index(1, 0), QItemSelectionModel::NoUpdate);

    QVERIFY(!window->fullScreenWindow());
    actions->fullScreenToggleAction()->trigger();
    QPointer<FOLFullScreen> fullScreen = window->fullScreenWindow();
    QVERIFY(fullScreen);
    QVERIFY(fullScreen->isVisible());
    QCOMPARE(fullScreen->parentWidget(), window.data());
    // Both texts, in the order of the pane.
    QCOMPARE(fullScreen->indexes(), (QList<QPersistentModelIndex>{a, b}));
    QVERIFY(fullScreen->isComposite());
    QVERIFY(actions->fullScreenToggleAction()->isShown());
    // The panes wrap to the paper while it shows.
    QCOMPARE(window->splitEditor()->widestViewSize(), fullScreen->editWidth());

    // Asked again while it shows, it keeps what it shows.
    pane->setSource(a);
    // The pane now holds just A. Had the second request taken that over, the list compared below
    // would have one entry.
    window->showFullScreen();
    QCOMPARE(window->fullScreenWindow(), fullScreen.data());
    QCOMPARE(fullScreen->indexes(), (QList<QPersistentModelIndex>{a, b}));

    // Its toggle hides it; the panes wrap to their own width again.
    actions->fullScreenToggleAction()->trigger();
    QVERIFY(!fullScreen->isVisible());
    // Works the width out again at once, so the comparison does not depend on when the split
    // editor would do it by itself.
    window->splitEditor()->updateWidestViewSize();
    QCOMPARE(window->splitEditor()->widestViewSize(), window->splitEditor()->width());

    // A single text in its document opens single.
    window->showFullScreen();
    // Shown anew after being hidden, it takes the pane's present text, where the call made while
    // it was visible kept the old ones.
    QCOMPARE(fullScreen->indexes(), QList<QPersistentModelIndex>{a});
    QVERIFY(!fullScreen->isComposite());
    QVERIFY(window->close());
    QVERIFY(!fullScreen || !fullScreen->isVisible());
}

// Supplies main() with the application object the widgets need. The moc file must be included
// after it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(tst_MainWindowCommands)
#include "tst_mainwindowcommands.moc"
