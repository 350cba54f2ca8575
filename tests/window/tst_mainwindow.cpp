/*
 * Tests a project window from the outside: a project is opened in a temporary folder, a window is
 * built on its model, and the test then reads menus, panes, settings files and message boxes. Data
 * flows from the stored settings into the window when it is built and back to the project's
 * "ui.ini" when it closes, so many tests prepare settings, open, close and read the file again.
 * The window host, the action sets and the answer to message boxes are global and are installed
 * before a window exists. Closing a window deletes it later, so tests run the deferred deletes
 * themselves.
 */
#include "folactionsetservice.h"
#include "folapplicationactions.h"
#include "folbinder.h"
#include "foleditor.h"
#include "foleditorpane.h"
#include "folformatactions.h"
#include "folinspector.h"
#include "folinspectornotes.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folsearchedit.h"
#include "folselection.h"
#include "foltestwindowhost.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "foltoggleviewaction.h"
#include "folwindowactionsets.h"
#include "minisplitter.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <memory>

namespace {

// Flattens a menu or menu bar into strings that a table row can hold, in the order shown. Submenus
// are told from plain actions by brackets, so "[&File]" is a menu titled "&File" while "&Save" is
// an action. The ampersands of the mnemonics stay in, which makes a changed mnemonic fail the
// comparison too.
QStringList texts(const QWidget *menuOrBar)
{
    QStringList list;
    for (const QAction *action : menuOrBar->actions()) {
        if (action->isSeparator())
            list << QStringLiteral("---");
        else if (action->menu())
            list << QStringLiteral("[%1]").arg(action->menu()->title());
        else
            list << action->text();
    }
    return list;
}

// A tool bar's entries: separators, widgets by class, actions by their icon text.
QStringList toolBarEntries(const QToolBar *bar)
{
    QStringList list;
    // A QAction without an icon text of its own derives one from its text, without the mnemonic
    // and the trailing dots: "&Bold" reads "Bold" and "Table..." reads "Table". A QWidgetAction is
    // named by the class of its default widget, as in "<QFontComboBox>", since such an entry has
    // no useful text.
    for (QAction *action : bar->actions()) {
        if (action->isSeparator())
            list << QStringLiteral("---");
        else if (auto *widget = qobject_cast<QWidgetAction *>(action))
            list << QStringLiteral("<%1>").arg(
                QString::fromLatin1(widget->defaultWidget()->metaObject()->className()));
        else
            list << action->iconText();
    }
    return list;
}

// Looks one level down, and by the full title with its ampersand, so "Edit" does not find "&Edit".
// Gives null when no entry matches; menuBar() then fails with the title it was looking for.
QMenu *submenu(const QWidget *parent, const QString &title)
{
    for (const QAction *action : parent->actions()) {
        if (action->menu() && action->menu()->title() == title)
            return action->menu();
    }
    return nullptr;
}

} // namespace

// A project window: its menus and tool bars, its parts, the state it keeps in
// the project's "ui.ini", and its close through the project's save.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order of their declaration, with init() and cleanup() around
    // each data row. The menu window opened by the first row of menuBar() therefore stays open
    // during the tests that follow, until cleanupTestCase() closes it.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void menuBar_data();
    void menuBar();
    void partsAndToolBars();
    void visibilityIsRestoredAndStored_data();
    void visibilityIsRestoredAndStored();
    void geometry_data();
    void geometry();
    void panesAndBinderRowsComeBack();
    void menuCommandsActOnTheBindersSelection();
    void aFailedSaveKeepsTheWindowAsItWas();
    void aFailedSaveIsSaidAndTheNotesStayTheItems();
    void aSaveLeftToTheBackgroundIsSaidWhenItFails();
    void aFailedAutosaveIsToldOnce();

private:
    // Opens the named project in the temporary folder and gives it a window, or returns null when
    // the project cannot be opened. Using the same name twice in a test opens the project again
    // with what the first window stored.
    FOLMainWindow *openWindow(const QString &name,
                              const std::function<void(FOLProjectModel *)> &prepare = {});
    QString uiIni(const QString &name) const;

    // Declared first and so destroyed last: the folder with the test projects outlasts the format
    // object that reads and writes them.
    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    // FOLActionSetService gets a plain pointer to this member, which is why cleanupTestCase()
    // installs null before the test object goes.
    FOLWindowActionSets m_actionSets;
    // Made in initTestCase() and kept for the whole run. Its list of windows is what cleanup()
    // walks, and its actions are the ones menuBar() expects to find in the File menu.
    std::unique_ptr<FOLTestWindowHost> m_host;
    // The one window shared by the rows of menuBar(). The pointer turns null once the window is
    // deleted, so cleanupTestCase() can ask whether there is still something to close.
    QPointer<FOLMainWindow> m_menuWindow;
};

void tst_MainWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_host.reset(new FOLTestWindowHost);
    FOLActionSetService::install(&m_actionSets);
    // A default answer for message boxes, so that one which appears unexpectedly does not wait for
    // a user. Tests that care about a box put in their own answer and set this one again at their
    // end.
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

// The host is installed anew for each row because cleanup() takes it away after each. The host
// object itself stays the same.
void tst_MainWindow::init()
{
    FOLMainWindowHost::install(m_host.get());
}

void tst_MainWindow::cleanup()
{
    // Closes what the test left open, also when a failed check made it return early. The menu
    // window is spared, as the next row of menuBar() goes on using it.
    for (FOLMainWindow *window : m_host->windows) {
        if (window != m_menuWindow)
            window->close();
    }
    // A window with WA_DeleteOnClose only posts its deletion when it closes. Running the deferred
    // deletes here lets the windows and their models go while the host is still installed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOLMainWindowHost::install(nullptr);
}

void tst_MainWindow::cleanupTestCase()
{
    // The last cleanup() took the host away, but the menu window is still to be closed and
    // deleted, so the host is put back for that and removed again afterwards.
    FOLMainWindowHost::install(m_host.get());
    if (m_menuWindow)
        m_menuWindow->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOLMainWindowHost::install(nullptr);
    FOLActionSetService::install(nullptr);
    FOLMessageBox::setAnswer(nullptr);
}

// Gives the path of the settings file for a project in the temporary folder. Tests read it through
// a second FOLProjectSettings after the window has closed, which shows what reached the disk and
// not what the window had in memory.
QString tst_MainWindow::uiIni(const QString &name) const
{
    return FOLProjectSettings::settingsFilePath(m_dir.filePath(name));
}

FOLMainWindow *tst_MainWindow::openWindow(const QString &name,
                                          const std::function<void(FOLProjectModel *)> &prepare)
{
    FOLProjectModel *model = m_format.openProjectFolder(m_dir.filePath(name), QString(), nullptr);
    if (!model)
        return nullptr;
    // The preparation has to come between opening the model and building the window: the window
    // takes its visibility, geometry and pane contents from the project as it finds them then.
    // Settings changed after the constructor would test something else.
    if (prepare)
        prepare(model);
    // The window becomes the parent of the model and deletes itself on close, so the caller owns
    // neither. Callers hold the result in a QPointer where they look at it after closing.
    return new FOLMainWindow(model);
}

// The name of each row is the path to a menu: titles joined by slashes, ampersands included.
// "&Edit/&Insert/Auto Number" means the Edit menu, then Insert, then Auto Number, and the row
// lists what that last menu must contain. A menu title must therefore hold no slash of its own.
void tst_MainWindow::menuBar_data()
{
    QTest::addColumn<QStringList>("entries");

    // The empty name leaves no title to follow, so this row describes the menu bar itself.
    QTest::newRow("") << QStringList{"[&File]",      "[&Edit]",   "[&View]",   "[&Project]",
                                     "[&Documents]", "[Fo&rmat]", "[&Window]", "[&Help]"};
    QTest::newRow("&File") << QStringList{"&New Project",
                                          "&Open...",
                                          "[&Recent Projects...]",
                                          "---",
                                          "Close Project",
                                          "Close All",
                                          "&Save",
                                          "Save As...",
                                          "---",
                                          "[&Import...]",
                                          "[&Export...]",
                                          "---",
                                          "Backup Project To...",
                                          "Save As Template...",
                                          "---",
                                          "Page Setup",
                                          "&Print Current Document...",
                                          "---",
                                          "&Compile",
                                          "---",
                                          "&Quit"};
    // With no recent project listed, the menu comes down to its separator and the command that
    // clears it.
    QTest::newRow("&File/&Recent Projects...") << QStringList{"---", "Clear Menu"};
    QTest::newRow("&File/&Import...") << QStringList{"&Files...", "&Web Page..."};
    // A doubled ampersand is how Qt writes a visible one, so "&Comments && Annotations" reads
    // "Comments & Annotations" with C as its mnemonic.
    QTest::newRow("&File/&Export...") << QStringList{"&Files...", "&Comments && Annotations"};
    QTest::newRow("&Edit") << QStringList{"&Undo",
                                          "&Redo",
                                          "---",
                                          "Cu&t",
                                          "&Copy",
                                          "Copy Style",
                                          "Copy without Annotations or Footnotes",
                                          "&Paste",
                                          "Paste Style",
                                          "Paste and Match Style",
                                          "Select All",
                                          "---",
                                          "[&Insert]",
                                          "---",
                                          "[&Find]",
                                          "---",
                                          "&Options"};
    QTest::newRow("&Edit/&Insert") << QStringList{
        "Image From File...",      "---",         "&Line Break",
        "Paragraph Break",         "&Page Break", "---",
        "[Auto Number]",           "---",         "[Draft Word Count]",
        "[Draft Character Count]", "---",         "Current &Date && Time"};
    QTest::newRow("&Edit/&Insert/Auto Number") << QStringList{
        "1, 2, 3, 5...",      "> 1, 2, 3, 5...",    "i, ii, iii, iv, v...", "I, II, III, IV...",
        "one, two, three...", "One, Two, Three...", "ONE, TWO, THREE..."};
    QTest::newRow("&Edit/&Insert/Draft Word Count")
        << QStringList{"Exact", "Rounded to Nearest 50", "Rounded to Nearest 100", "Rounded to Nearest 500",
                       "Rounded to Nearest 1000"};
    QTest::newRow("&Edit/&Insert/Draft Character Count")
        << QStringList{"Exact", "Rounded to Nearest 50", "Rounded to Nearest 100", "Rounded to Nearest 500",
                       "Rounded to Nearest 1000"};
    // Replace is in no menu.
    QTest::newRow("&Edit/&Find") << QStringList{"&Find...", "Find &Next", "Find &Previous"};
    // The view-mode and convert entries read as the selected text of the binder makes them.
    QTest::newRow("&View") << QStringList{
        "Document",    "Corkboard", "Outline",          "---", "Enter &Full Screen", "---",
        "[Corkboard]", "---",       "[Binder Affects]", "---", "Show Invisibles",    "Ghost Notes Mode",
        "---",         "[&Layout]"};
    QTest::newRow("&View/Corkboard") << QStringList{"Show Label Indicator", "Show Status Stamp"};
    QTest::newRow("&View/Binder Affects")
        << QStringList{"Current Editor", "Alternate Editor", "First Editor", "Second Editor"};
    // The toggles name what they would do: the parts are shown.
    QTest::newRow("&View/&Layout") << QStringList{
        "Hide &Binder",       "Hide &Inspector",  "---",          "No Split",
        "Split Horizontally", "Split Vertically", "Swap Editors", "---",
        "Hide &Toolbar",      "Hide &Format Bar", "Hide &Ruler"};
    QTest::newRow("&Project") << QStringList{
        "New &Text",       "New &Folder",     "---", "Project Statistics",
        "Text Statistics", "Project Targets", "---", "Empty &Trash"};
    QTest::newRow("&Documents") << QStringList{"[S&napshots]", "---", "Duplicate",        "---",
                                               "[Split]",      "---", "&Group",           "&Ungroup",
                                               "[Move]",       "---", "Convert to Folder"};
    QTest::newRow("&Documents/Split") << QStringList{"Split at Selection", "Split with Selection as Title"};
    QTest::newRow("&Documents/S&napshots") << QStringList{"Take &Snapshot",
                                                          "Take Snapshot With &Title",
                                                          "Take Snapshot of Selected Documents",
                                                          "Take Snapshot of All Text Documents",
                                                          "---",
                                                          "Show Snapshots...",
                                                          "---",
                                                          "Load Previous Snapshot",
                                                          "Load Next Snapshot"};
    QTest::newRow("&Documents/Move") << QStringList{"&Left", "&Right", "&Up", "&Down"};
    QTest::newRow("Fo&rmat") << QStringList{
        "[Font]",           "[Text]", "---",         "Table...",    "[List...]", "---",
        "[&Scriptwriting]", "---",    "[Highlight]", "&Annotation", "&Footnote"};
    QTest::newRow("Fo&rmat/Font") << QStringList{"&Bold",  "&Italic", "&Underlined", "Struck &Through", "---",
                                                 "Bigger", "Smaller", "---",         "[Colors]"};
    QTest::newRow("Fo&rmat/Text") << QStringList{"Align Left", "Align Center", "Justify", "Align Right"};
    QTest::newRow("Fo&rmat/&Scriptwriting")
        << QStringList{"Script mode - Screenplay", "Script Settings", "Show Script Elements Menu"};
    QTest::newRow("&Window") << QStringList{"Show &Scratch Pad", "Show &Keywords HUD"};
    QTest::newRow("&Help") << QStringList{"About Folianter", "Open &Tutorial", "Brief Video Tutorial",
                                          "Report &Bug"};
}

void tst_MainWindow::menuBar()
{
    QFETCH(QStringList, entries);

    // Only the first row builds the window and the later ones reuse it. A row run alone from the
    // command line also works, since whichever comes first finds the pointer null.
    if (!m_menuWindow) {
        // Every part shown, whatever the screen's size.
        m_menuWindow = openWindow(QStringLiteral("Menus.folia"), [](FOLProjectModel *model) {
            // 383 is 256 + 64 + 32 + 16 + 8 + 4 + 2 + 1: the first pane, the general and synopsis
            // sections, the inspector, the binder, the main tool bar, the format bar and the
            // ruler. The "Hide ..." texts expected for the Layout menu depend on these being
            // shown. Bit 512, the second pane, is clear.
            model->projectSettings()->setVisibilityFlags(383);
        });
        QVERIFY(m_menuWindow);
        m_menuWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_menuWindow));
    }
    FOLMainWindow *window = m_menuWindow;
    const QWidget *menu = window->menuBar();
    const QString path = QString::fromUtf8(QTest::currentDataTag());
    // Walks down from the menu bar one title at a time. The check inside the loop matters, because
    // the next step would otherwise look into a null menu.
    for (const QString &title : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        menu = submenu(menu, title);
        QVERIFY2(menu, qPrintable(title));
    }
    QCOMPARE(texts(menu), entries);
    // Every submenu belongs to the menu that shows it (the menus that a set's
    // own actions carry, as "List..." does, belong to the set).
    for (const QAction *action : menu->actions()) {
        // A menu without a parent is passed over here, since it cannot be compared with the menu
        // that shows it.
        if (action->menu() && action->menu()->parent())
            QVERIFY(action->menu()->parent() == menu);
    }
    // The window's actions are the sets' own, shared with every other window.
    if (path == QLatin1String("&File")) {
        // Compares the action objects and not their texts, as a copy with the same text would pass
        // the comparison above. Entry 4 is Close Project: New, Open, Recent Projects and a
        // separator come before it.
        QCOMPARE(menu->actions().first(), m_host->actions.newProjectAction());
        QCOMPARE(menu->actions().at(4), window->projectModel()->projectActions()->closeProjectAction());
    }
}

// Follows one window through its life: how it is put together, what the bars hold, how the
// modified mark and the toggles react, and what is stored on closing. The order counts, since the
// last check relies on the main tool bar having been hidden by its toggle.
void tst_MainWindow::partsAndToolBars()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Parts.folia"), [](FOLProjectModel *model) {
        model->projectSettings()->setVisibilityFlags(383);
    });
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    // The window owns its model through the QObject tree, so the model pointer may be used only as
    // long as the window lives.
    QCOMPARE(static_cast<QObject *>(model)->parent(), window.data());
    QCOMPARE(m_host->windows.last(), window.data());
    // The tests lean on this attribute: close() followed by the deferred deletes is how they get
    // rid of a window.
    QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window->windowTitle(), QStringLiteral("Folianter - Parts[*]"));

    // The widget tree: binder | (format bar above (editor | inspector)).
    QCOMPARE(window->centralWidget(), window->binderSplitter());
    QCOMPARE(window->binderSplitter()->count(), 2);
    QCOMPARE(window->binderSplitter()->widget(0), window->binder());
    QWidget *container = window->binderSplitter()->widget(1);
    auto *layout = qobject_cast<QVBoxLayout *>(container->layout());
    QVERIFY(layout);
    QCOMPARE(layout->spacing(), 0);
    QCOMPARE(layout->itemAt(0)->widget(), window->formatToolBar());
    QCOMPARE(layout->itemAt(1)->widget(), window->inspectorSplitter());
    QCOMPARE(window->inspectorSplitter()->widget(0), window->splitEditor());
    QCOMPARE(window->inspectorSplitter()->widget(1), window->inspector());
    QCOMPARE(window->splitEditor()->widget(0), window->firstPane());
    QCOMPARE(window->splitEditor()->widget(1), window->secondPane());
    QCOMPARE(window->splitEditor()->orientation(), Qt::Vertical);
    QCOMPARE(window->activePane(), window->firstPane());
    QVERIFY(!window->binderSplitter()->isCollapsible(0));
    QCOMPARE(window->focusProxy(), window->binder());
    QVERIFY(window->sizeHint().width() >= 1000 && window->sizeHint().height() >= 800);

    // One tool bar in the window's own area; the format bar sits above the editor.
    const QList<QToolBar *> bars = window->findChildren<QToolBar *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(window->toolBarArea(window->mainToolBar()), Qt::TopToolBarArea);
    QVERIFY(bars.contains(window->mainToolBar()));
    QCOMPARE(window->formatToolBar()->parentWidget(), container);
    QCOMPARE(window->mainToolBar()->windowTitle(), QStringLiteral("Main Tool Bar"));
    QCOMPARE(window->formatToolBar()->windowTitle(), QStringLiteral("Format Tool Bar"));
    QVERIFY(!window->mainToolBar()->isMovable() && !window->mainToolBar()->isFloatable());
    QCOMPARE(window->mainToolBar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // Entry 10 appears below as "<FOLToolButtonBox>", where only the class shows, so its text is
    // checked here by itself.
    QCOMPARE(window->mainToolBar()->actions().at(10)->text(), QStringLiteral("View Mode"));
    QCOMPARE(toolBarEntries(window->mainToolBar()),
             QStringList({"Binder", "---", "Add Item", "Delete", "---", "Keywords", "Full Screen", "---",
                          "Compile", "<QWidget>", "<FOLToolButtonBox>", "<QWidget>", "<FOLSearchEdit>",
                          "Inspector"}));
    QCOMPARE(window->searchEdit()->parentWidget(), window->mainToolBar());

    // The format bar: the project's font combos and format actions, off until an editor has the focus.
    FOLFormatActions *format = model->formatActions();
    QCOMPARE(toolBarEntries(window->formatToolBar()),
             QStringList({"<QFontComboBox>", "<QComboBox>", "<QComboBox>", "---", "Bold", "Italic",
                          "Underlined", "---", "Align Left", "Align Center", "Justify", "Align Right", "---",
                          "Colors", "Highlight", "---", "Table"}));
    QCOMPARE(format->familyCombo()->parentWidget(), window->formatToolBar());
    QCOMPARE(window->formatToolBar()->actions().at(4), format->boldAction());
    QVERIFY(!window->formatToolBar()->isEnabled());
    // Replace stands in no menu, yet its shortcut reaches it through the window.
    QVERIFY(window->actions().contains(model->projectActions()->replaceAction()));

    // The modified mark follows the project.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The project's state before the first save is left open here; the mark just has to agree with
    // it. From the save onwards both values are known, so each change is checked outright.
    QCOMPARE(window->isWindowModified(), model->isModified());
    QVERIFY(model->save(true));
    QVERIFY(!window->isWindowModified());
    model->markProjectAsModified();
    QVERIFY(window->isWindowModified());

    // The toggles follow the parts, whatever hides them.
    FOLProjectActions *actions = model->projectActions();
    QCOMPARE(actions->binderToggleAction()->text(), QStringLiteral("Hide &Binder"));
    // The binder is hidden directly and not through its action, to show that the text follows the
    // widget's real state. The trigger that follows must then show the binder: an action that had
    // kept its own idea of the state would hide it again.
    window->binder()->hide();
    QCOMPARE(actions->binderToggleAction()->text(), QStringLiteral("Show &Binder"));
    actions->binderToggleAction()->trigger();
    QVERIFY(window->binder()->isVisible());
    actions->toolBarToggleAction()->trigger();
    QVERIFY(!window->mainToolBar()->isVisible());
    QCOMPARE(actions->toolBarToggleAction()->text(), QStringLiteral("Show &Toolbar"));
    actions->rulerToggleAction()->trigger();
    QVERIFY(!window->firstPane()->rulersShown());
    QCOMPARE(actions->rulerToggleAction()->text(), QStringLiteral("Show &Ruler"));

    // The main tool bar hidden is stored as such.
    QVERIFY(window->close());
    // Bit 4 stands for the main tool bar. The rest of the flags is masked out, as the ruler was
    // switched off as well and is not the subject of this check.
    QCOMPARE(FOLProjectSettings(uiIni(QStringLiteral("Parts.folia"))).visibilityFlags() & 4, 0);
}

// The numbers are sums of bits: 1 ruler, 2 format bar, 4 main tool bar, 8 binder, 16 inspector, 32
// synopsis section, 64 general section, 256 first pane, 512 second pane. "second pane only" is 4 +
// 8 + 512 = 524, two bars' worth of other parts aside: main tool bar and binder.
void tst_MainWindow::visibilityIsRestoredAndStored_data()
{
    QTest::addColumn<int>("stored");  // -1: nothing stored
    QTest::addColumn<int>("written"); // -1: the default for this screen
    QTest::addColumn<int>("split");

    // Small screens (at most 700 pixels high, like the offscreen one) start with fewer parts.
    QTest::newRow("default") << -1 << -1 << 0;
    // With no pane shown, the binder's selection opens the first pane.
    QTest::newRow("nothing shown") << 0 << 256 << 0;
    // 383 | 128 is 511. Bit 128 belongs to no part, so the window comes up as for 383 and writes
    // 383 back.
    QTest::newRow("unused bit dropped") << (383 | 128) << 383 << 0;
    QTest::newRow("second pane only") << (4 | 8 | 512) << (4 | 8 | 512) << 0;
    QTest::newRow("both panes") << (383 | 512) << (383 | 512) << 1;
}

void tst_MainWindow::visibilityIsRestoredAndStored()
{
    QFETCH(int, stored);
    QFETCH(int, written);
    QFETCH(int, split);

    // Each row gets its own project, named after the row without its spaces, such as
    // "Visiblebothpanes.folia". Settings stored by one row thus cannot reach another.
    const QString name =
        QStringLiteral("Visible%1.folia").arg(QTest::currentDataTag()).remove(QLatin1Char(' '));
    // Starts as the stored value. When the row stores nothing, the preparation replaces it with
    // what the settings report as the default, read before the window can write anything.
    int flags = stored;
    QPointer<FOLMainWindow> window = openWindow(name, [&](FOLProjectModel *model) {
        if (stored >= 0)
            model->projectSettings()->setVisibilityFlags(stored);
        else
            flags = model->projectSettings()->visibilityFlags();
    });
    QVERIFY(window);
    // The default for a low screen is 284 = 256 + 16 + 8 + 4: first pane, inspector, binder and
    // main tool bar, without the format bar, the ruler or the expanded inspector sections. The
    // height is that of the whole virtual desktop.
    QCOMPARE(flags, stored >= 0                                                           ? stored
                    : QGuiApplication::primaryScreen()->virtualGeometry().height() <= 700 ? 284
                                                                                          : 383);
    if (written < 0)
        written = flags;
    // This window is never shown, so isVisible() would be false for all its parts. isVisibleTo()
    // asks whether a part would appear if the window did.
    QCOMPARE(window->binder()->isVisibleTo(window), bool(flags & 8));
    QCOMPARE(window->inspector()->isVisibleTo(window), bool(flags & 16));
    QCOMPARE(window->mainToolBar()->isVisibleTo(window), bool(flags & 4));
    QCOMPARE(window->formatToolBar()->isVisibleTo(window), bool(flags & 2));
    // The panes are compared with the value to be written, not the stored one. In the row "nothing
    // shown" 0 is stored, yet the first pane is open because the binder's selection opened it,
    // which makes 256.
    QCOMPARE(window->firstPane()->isVisibleTo(window), bool(written & 256));
    QCOMPARE(window->secondPane()->isVisibleTo(window), bool(written & 512));
    QCOMPARE(window->firstPane()->rulersShown(), bool(flags & 1));
    QCOMPARE(window->projectModel()->projectActions()->rulerToggleAction()->isShown(), bool(flags & 1));
    QCOMPARE(window->inspector()->isGeneralExpanded(), bool(flags & 64));
    QCOMPARE(window->inspector()->isSynopsisExpanded(), bool(flags & 32));
    // Both panes report the same split state: 1 when both are shown, 0 when just one of them is,
    // whichever that is.
    QCOMPARE(window->firstPane()->splitState(), split);
    QCOMPARE(window->secondPane()->splitState(), split);
    // The panes get their items whether shown or not; the binder selects the
    // items of the first pane, or of the second when the first is hidden.
    const FOLProjectModel *model = window->projectModel();
    // Identity 3 is the text that a new project has in its Draft folder. It is compared by
    // identity because that number stays with the item, while row positions change.
    QCOMPARE(window->firstPane()->shownIndexes(), QModelIndexList{model->indexForIdentity(3)});
    QCOMPARE(window->secondPane()->shownIndexes(), QModelIndexList{model->indexForIdentity(3)});
    QCOMPARE(window->binder()->selectedIndexes(), QModelIndexList{model->indexForIdentity(3)});

    QVERIFY(window->close());
    QCOMPARE(FOLProjectSettings(uiIni(name)).visibilityFlags(), written);
}

// A stored geometry counts only when both size and position are there: the rows lacking one of
// them expect the centred default, even where a size of 700 by 500 is stored. A position off every
// screen, such as 5000, 40, is expected back unchanged.
void tst_MainWindow::geometry_data()
{
    QTest::addColumn<QSize>("size"); // invalid: nothing stored
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("positionStored");
    QTest::addColumn<bool>("maximized");
    QTest::addColumn<QRect>("expected"); // empty: centred at the hinted size

    QTest::newRow("no size stored") << QSize(-1, -1) << QPoint(30, 40) << true << false << QRect();
    QTest::newRow("no position stored") << QSize(700, 500) << QPoint() << false << false << QRect();
    // The screen's top-left corner is a place like any other.
    QTest::newRow("position at the origin")
        << QSize(700, 500) << QPoint(0, 0) << true << false << QRect(0, 0, 700, 500);
    QTest::newRow("stored") << QSize(700, 500) << QPoint(30, 40) << true << false << QRect(30, 40, 700, 500);
    QTest::newRow("outside every screen")
        << QSize(700, 500) << QPoint(5000, 40) << true << false << QRect(5000, 40, 700, 500);
    QTest::newRow("maximized") << QSize(700, 500) << QPoint(30, 40) << true << true << QRect();
}

void tst_MainWindow::geometry()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, position);
    QFETCH(bool, positionStored);
    QFETCH(bool, maximized);
    QFETCH(QRect, expected);

    const QString name =
        QStringLiteral("Geometry%1.folia").arg(QTest::currentDataTag()).remove(QLatin1Char(' '));
    QPointer<FOLMainWindow> window = openWindow(name, [&](FOLProjectModel *model) {
        // Size and maximized state are stored together, the position separately, so a row can
        // leave out the position alone. An invalid size stands for none.
        model->projectSettings()->setWindowSize(size, maximized);
        if (positionStored)
            model->projectSettings()->setWindowPosition(position);
    });
    QVERIFY(window);
    if (maximized) {
        QVERIFY(window->windowState() & Qt::WindowMaximized);
    } else if (expected.isEmpty()) {
        // Centred; on a screen smaller than the window, at its top left corner.
        const QSize hint = window->sizeHint();
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(window->size(), hint);
        // On an area of 1920 by 1080 at the origin, a hint of 1000 by 800 gives (1920 - 1000) / 2
        // = 460 and (1080 - 800) / 2 = 140. On an area only 800 wide the difference is -200, which
        // qMax turns into 0, so the window keeps to the left edge.
        QCOMPARE(window->pos(), QPoint(available.left() + qMax(available.width() - hint.width(), 0) / 2,
                                       available.top() + qMax(available.height() - hint.height(), 0) / 2));
    } else {
        QCOMPARE(QRect(window->pos(), window->size()), expected);
    }
    // Moves the window away from where it was restored, so that the position read back below must
    // come from closing and not from the settings prepared above.
    if (!maximized)
        window->move(60, 70);
    // Taken before close(), because the window may not be asked afterwards. For a maximized window
    // this is simply where it stands.
    const QPoint at = window->pos();
    QVERIFY(window->close());
    FOLProjectSettings settings(uiIni(name));
    QCOMPARE(settings.windowPosition(), at);
    QCOMPARE(settings.windowMaximized(), maximized);
}

// Opens the same project twice. The first window leaves expanded rows and pane contents behind;
// before the second is built, one of the stored items is deleted, so restoring has to cope with an
// identity that no longer exists.
void tst_MainWindow::panesAndBinderRowsComeBack()
{
    const QString name = QStringLiteral("Rows.folia");
    int first = 0;
    int gone = 0;
    {
        QPointer<FOLMainWindow> window = openWindow(name, [&](FOLProjectModel *model) {
            // Research holds a folder with a text; the folder is expanded.
            const QModelIndex research = model->index(1, 0, QModelIndex());
            model->insertRows(0, 2, research);
            const QModelIndex folder = model->index(0, 0, research);
            model->insertRows(0, 1, folder);
            // Identities are kept rather than indexes, since a QModelIndex belongs to the model
            // that made it and the second opening has a new model.
            first = model->identity(model->index(0, 0, folder));
            gone = model->identity(model->index(1, 0, research));
        });
        QVERIFY(window);
        FOLProjectModel *model = window->projectModel();
        const QModelIndex research = model->index(1, 0, QModelIndex());
        window->binder()->setExpanded(research, true);
        window->binder()->setExpanded(model->index(0, 0, research), true);
        // With the Draft collapsed, its identity stays out of the stored list, and the last part
        // of the test can check that a collapsed row comes back collapsed.
        window->binder()->setExpanded(model->draftFolderIndex(), false);
        window->showInCurrent(model->indexForIdentity(first));
        // The items are passed in the reverse of their binder order. The text called first sits in
        // the folder at row 0 of Research and the one called gone at row 1, so the pane is
        // expected to turn {gone, first} into {first, gone}.
        window->secondPane()->setSource(
            QModelIndexList{model->indexForIdentity(gone), model->indexForIdentity(first)});
        QVERIFY(window->close());
    }
    FOLProjectSettings stored(uiIni(name));
    // Research comes first in the list of expanded rows and the folder inside it second, hence
    // entry 1. A shorter list would give 0 here.
    const int folder = stored.intListValue(FOLSettings::ExpandedBinderItems).value(1);
    QCOMPARE(stored.intListValue(FOLSettings::FirstEditorSource), QList<int>{first});
    // A pane shows several items in binder order.
    QCOMPARE(stored.intListValue(FOLSettings::SecondEditorSource), (QList<int>{first, gone}));

    // The item of the second pane is gone by the next opening.
    QPointer<FOLMainWindow> window = openWindow(name, [&](FOLProjectModel *model) {
        // Both steps run before the window reads its settings. The stored source of the second
        // pane still names two items, and the one that is left must be shown alone.
        model->moveToTrash({model->indexForIdentity(gone)});
        model->emptyTrash();
    });
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    QCOMPARE(window->firstPane()->shownIndexes(), QModelIndexList{model->indexForIdentity(first)});
    QCOMPARE(window->secondPane()->shownIndexes(), QModelIndexList{model->indexForIdentity(first)});
    QVERIFY(window->binder()->isExpanded(model->indexForIdentity(folder)));
    QVERIFY(!window->binder()->isExpanded(model->draftFolderIndex()));
    // The binder selects what the first pane shows.
    QCOMPARE(window->binder()->selectedIndexes(), QModelIndexList{model->indexForIdentity(first)});
    // Collecting from the root again must give the stored list, in the same order: neither the
    // reopening nor the deleted text changed which rows are expanded.
    QCOMPARE(window->collectExpandedIds(QModelIndex()),
             stored.intListValue(FOLSettings::ExpandedBinderItems));
}

void tst_MainWindow::menuCommandsActOnTheBindersSelection()
{
    QPointer<FOLMainWindow> window = openWindow(QStringLiteral("Commands.folia"));
    QVERIFY(window);
    FOLProjectModel *model = window->projectModel();
    FOLProjectActions *actions = model->projectActions();
    QCOMPARE(window->menuSelection()->objectName(), QStringLiteral("menu selection"));
    QCOMPARE(window->menuSelection()->projectActions(), actions);

    // The pane shows the Draft's text; the inspector follows the active pane.
    const QModelIndex draft = model->draftFolderIndex();
    const QModelIndex text = model->index(0, 0, draft);
    QCOMPARE(window->firstPane()->shownIndexes(), QModelIndexList{text});
    QCOMPARE(window->inspector()->index(), text);

    // "New Text" of the Project menu adds a text after the one selected in the binder.
    QCOMPARE(window->binder()->selectedIndexes(), QModelIndexList{text});
    // The count is taken just before the command, so the test does not depend on how many texts a
    // new project starts with.
    const int rows = model->rowCount(draft);
    actions->newTextAction()->trigger();
    QCOMPARE(model->rowCount(draft), rows + 1);

    // Selecting the Draft folder disables what does not apply to it.
    window->binder()->selectProjectItems({draft});
    QVERIFY(!actions->takeSnapshotAction()->isEnabled());
    // The text selected was at row 0 and the new one went in after it, so row 1 is the text that
    // "New Text" made. Selecting it should enable the snapshot action again and bring it into the
    // active pane.
    window->binder()->selectProjectItems({model->index(1, 0, draft)});
    QVERIFY(actions->takeSnapshotAction()->isEnabled());
    // The binder's choice goes to the active pane.
    QCOMPARE(window->firstPane()->shownIndexes(), QModelIndexList{model->index(1, 0, draft)});
    QVERIFY(window->close());
}

// A close that cannot save asks first. Cancel must leave the window, its panes and the settings
// file untouched, and the other button must close the window for good.
void tst_MainWindow::aFailedSaveKeepsTheWindowAsItWas()
{
    // A model without a folder format cannot save.
    auto *model = new FOLProjectModel(QDir::home().absoluteFilePath(QStringLiteral("Novel.folia")), nullptr);
    // Fills the model with the items of a new project without opening a folder, so identity 3
    // exists here as well.
    model->setUpProject();
    QPointer<FOLMainWindow> window = new FOLMainWindow(model);
    QCOMPARE(m_host->windows.last(), window.data());
    const int open = m_host->windows.size();
    window->show();
    window->showInCurrent(model->indexForIdentity(3));
    model->markProjectAsModified();
    const QString settingsFile = model->projectSettings()->fileName();
    // The bytes of the settings file before the attempt. A file that does not exist counts as
    // empty, here and in the second reading, so a file created with content by the refused close
    // would show up as a difference.
    const QByteArray before = QFile::exists(settingsFile) ? [&] {
        QFile file(settingsFile);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }() : QByteArray();

    QStringList asked;
    // The answer below holds this by reference, so changing the text later changes which button
    // the next box gets.
    QString press = QStringLiteral("Cancel");
    // Stands in for the user: it notes the text of the box and looks for the button with the
    // wanted text. A button that the box added itself has no standard value and must really be
    // clicked, or the box would not know which one was chosen.
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        asked << box->text();
        for (QAbstractButton *button : box->buttons()) {
            if (button->text() == press) {
                if (box->standardButton(button) == QMessageBox::NoButton)
                    button->click();
                return box->standardButton(button);
            }
        }
        return QMessageBox::NoButton;
    });
    // close() gives false when the window turns the close event down, which is what Cancel amounts
    // to.
    QVERIFY(!window->close());
    QCOMPARE(asked, QStringList{QStringLiteral("Could Not Save Project Novel.")});
    QVERIFY(window->isVisible());
    // The refused window must still be registered with the host, as the host's list is how other
    // code finds open windows.
    QCOMPARE(m_host->windows.size(), open);
    // The pane still holds its text, and no window state was written.
    QCOMPARE(window->firstPane()->shownIndexes().size(), 1);
    QVERIFY(window->firstPane()->textEdit()->documentIndex().isValid());
    QByteArray after;
    if (QFile::exists(settingsFile)) {
        QFile file(settingsFile);
        file.open(QIODevice::ReadOnly);
        after = file.readAll();
    }
    QCOMPARE(after, before);

    press = QStringLiteral("Close Without Saving");
    QVERIFY(window->close());
    QVERIFY(!m_host->windows.contains(window));
    // Closing has taken the window off the host's list, but the object lives until its deferred
    // delete runs. The QPointer turns null only then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
    // The answer set above refers to local variables, so it is replaced before they go out of
    // scope.
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

// Looks at a failed save from two sides: the Save command tells the writer exactly once, and a
// close that is then refused leaves the notes editor attached to the item's document, so later
// typing is not lost.
void tst_MainWindow::aFailedSaveIsSaidAndTheNotesStayTheItems()
{
    // A model without a folder format cannot save.
    auto *model = new FOLProjectModel(QDir::home().absoluteFilePath(QStringLiteral("Novel.folia")), nullptr);
    model->setUpProject();
    QPointer<FOLMainWindow> window = new FOLMainWindow(model);
    window->show();
    const QModelIndex item = model->indexForIdentity(3);
    window->showInCurrent(item);
    window->inspector()->setIndex(item);
    QTextEdit *notesEditor = window->inspector()->notesPane()->editor();
    FOLTextDocument *notes = model->notesDocument(item);
    QVERIFY(notes);
    // The editor works on the model's own document, not on a copy. The same comparison after the
    // refused close shows whether the pane was connected again.
    QCOMPARE(notesEditor->document(), notes);
    model->markProjectAsModified();

    // Shared with the answer, which may outlive this function when a check fails.
    const auto asked = std::make_shared<QStringList>();
    FOLMessageBox::setAnswer([asked](QMessageBox *box) {
        *asked << box->text();
        // Takes the button with the reject role, which refuses the close. A box without such a
        // button gets Ok, so the same answer serves the Save command and the close.
        for (QAbstractButton *button : box->buttons()) {
            if (box->buttonRole(button) == QMessageBox::RejectRole) {
                if (box->standardButton(button) == QMessageBox::NoButton)
                    button->click();
                return box->standardButton(button);
            }
        }
        return QMessageBox::Ok;
    });

    // Save from the menu: the writer is told, once.
    QAction *save = model->projectActions()->saveAction();
    QVERIFY(save->isEnabled());
    save->trigger();
    QCOMPARE(*asked, QStringList{QStringLiteral("Could Not Save Project Novel.")});

    // A refused close: the notes pane writes into the item's notes again.
    asked->clear();
    QVERIFY(!window->close());
    QCOMPARE(*asked, QStringList{QStringLiteral("Could Not Save Project Novel.")});
    QCOMPARE(notesEditor->document(), notes);
    // Comparing the document pointers does not show that input arrives, so real key events are
    // sent. The notes were empty until now, and the document must hold exactly the typed text.
    QTest::keyClicks(notesEditor, QStringLiteral("Typed after Cancel."));
    QCOMPARE(notes->toPlainText(), QStringLiteral("Typed after Cancel."));

    // Clicks the buttons that the box added itself, those without a standard value. With this
    // answer the close that was refused before goes through although nothing was saved.
    FOLMessageBox::setAnswer([](QMessageBox *box) {
        for (QAbstractButton *button : box->buttons()) {
            if (box->standardButton(button) == QMessageBox::NoButton)
                button->click();
        }
        return QMessageBox::NoButton;
    });
    QVERIFY(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

// Save writes the project file in the background; when that write fails,
// the writer who asked is told as the save ends, and the window keeps its
// modified mark. A failed autosave only keeps the mark, as ever.
void tst_MainWindow::aSaveLeftToTheBackgroundIsSaidWhenItFails()
{
    const QString path = m_dir.filePath(QStringLiteral("Background.folia"));
    FOLProjectModel *model = m_format.openProjectFolder(path, QString(), nullptr);
    QVERIFY(model);
    QPointer<FOLMainWindow> window = new FOLMainWindow(model);
    // Writes the project once so that its folder is complete on disk and the modified mark is
    // clear. Each change of the mark after this comes from the steps below.
    QVERIFY(model->save(true));
    const auto asked = std::make_shared<QStringList>();
    FOLMessageBox::setAnswer([asked](QMessageBox *box) {
        *asked << box->text();
        return QMessageBox::Ok;
    });
    // Switches the owner's write permission on the project folder. Reading and entering stay
    // allowed, so with false the project can still be looked at but no file can be created in it.
    const auto writable = [&](bool yes) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner |
                                        (yes ? QFile::WriteOwner : QFile::Permissions()));
    };

    model->setTitle(model->indexForIdentity(3), QStringLiteral("Renamed"));
    QVERIFY(window->isWindowModified());
    writable(false);
    QSignalSpy finished(model, &FOLProjectModel::saveFinished);
    model->projectActions()->saveAction()->trigger();
    // wait() reports only a signal that arrives during the call. The count is asked first, because
    // a save that ended inside trigger() would otherwise cost the full minute and look like a
    // timeout.
    const bool ended = finished.count() == 1 || finished.wait(60000);
    // Comes before the check, since a failed check leaves the function at once and would do so
    // with a write still running.
    m_format.waitForBackgroundWrites();
    QVERIFY(ended);
    QCOMPARE(*asked, QStringList{QStringLiteral("Could Not Save Project Background.")});
    QVERIFY(window->isWindowModified());

    // As the autosave saves: no box.
    model->saveInBackground(false);
    const bool autosaveEnded = finished.count() == 2 || finished.wait(60000);
    m_format.waitForBackgroundWrites();
    // Write permission is given back before the checks that follow, as a failing one would return
    // and leave the folder read-only.
    writable(true);
    QVERIFY(autosaveEnded);
    QCOMPARE(finished.last().first().toBool(), false);
    QCOMPARE(asked->size(), 1);
    QVERIFY(window->isWindowModified());

    // Save while an autosave is still under way: the autosave's outcome is
    // its own, and the save says when its own write fails.
    model->setTitle(model->indexForIdentity(3), QStringLiteral("Autosaved"));
    model->saveInBackground(false);
    // Set after the autosave has begun, so this change is left for the save that follows and gives
    // it something of its own to write.
    model->setSynopsis(model->indexForIdentity(3), QStringLiteral("Not saved yet"));
    const QString synopsisFile = path + QStringLiteral("/Files/Docs/3_synopsis.txt");
    // A directory in the place of the synopsis file makes the write of that one file fail, while
    // the rest of the folder stays writable and the autosave can succeed.
    QVERIFY(QDir().mkpath(synopsisFile));
    model->projectActions()->saveAction()->trigger();
    // Two saves ended before, so the autosave brings the third signal and the save the fourth.
    // Entries 2 and 3 of the spy are their results, in that order: true for the autosave, false
    // for the save. Only the second adds a box.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 4, 60000);
    m_format.waitForBackgroundWrites();
    QCOMPARE(finished.at(2).first().toBool(), true);
    QCOMPARE(finished.at(3).first().toBool(), false);
    QCOMPARE(asked->size(), 2);
    QVERIFY(window->isWindowModified());
    // rmdir() removes only an empty directory, so this also shows that nothing was put inside it.
    // With the way clear, the next save can write the synopsis.
    QVERIFY(QDir().rmdir(synopsisFile));

    model->projectActions()->saveAction()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 5, 60000);
    QCOMPARE(finished.last().first().toBool(), true);
    QCOMPARE(asked->size(), 2);
    QVERIFY(!window->isWindowModified());
    QVERIFY(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

// The writer goes on typing while autosaves fail: the first one that fails
// says so, with what failed and what to do; the next ones keep quiet until a
// save succeeds, and a failure after that is told again.
void tst_MainWindow::aFailedAutosaveIsToldOnce()
{
    const QString path = m_dir.filePath(QStringLiteral("Autosaved.folia"));
    FOLProjectModel *model = m_format.openProjectFolder(path, QString(), nullptr);
    QVERIFY(model);
    QPointer<FOLMainWindow> window = new FOLMainWindow(model);
    QVERIFY(model->save(true));
    const auto told = std::make_shared<QStringList>();
    FOLMessageBox::setAnswer([told](QMessageBox *box) {
        *told << box->windowTitle() + QStringLiteral(" | ") + box->text();
        return QMessageBox::Ok;
    });
    const auto writable = [&](bool yes) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner |
                                        (yes ? QFile::WriteOwner : QFile::Permissions()));
    };
    // Restores write permission on whatever way the function ends, a failed check included. A
    // folder left read-only could keep the temporary directory from being removed.
    const auto guard = qScopeGuard([&] { writable(true); });
    QSignalSpy finished(model, &FOLProjectModel::saveFinished);
    // Makes a change, saves as the autosave does and returns whether that save succeeded. The
    // count is taken before the save starts, so a signal sent at once is noticed as well. A save
    // that never ends gives true, which keeps a timeout from passing for the failure that a check
    // expects.
    const auto autosave = [&](const QString &title) {
        model->setTitle(model->indexForIdentity(3), title);
        const int count = finished.count();
        model->saveInBackground(false);
        const bool ended = finished.count() > count || finished.wait(60000);
        m_format.waitForBackgroundWrites();
        return ended ? finished.last().first().toBool() : true;
    };

    writable(false);
    QVERIFY(!autosave(QStringLiteral("First")));
    QCOMPARE(told->size(), 1);
    const QString text = told->first();
    QVERIFY2(text.startsWith(QStringLiteral("Autosave Failed | The project %1 could not be saved "
                                            "automatically.\n\n")
                                 .arg(path)),
             qPrintable(text));
    // Why, and what to do.
    QVERIFY2(text.contains(QStringLiteral("Permission denied")), qPrintable(text));
    QVERIFY2(
        text.contains(QStringLiteral("make the project's folder writable, then save with Save (Ctrl+S)")),
        qPrintable(text));
    QVERIFY(window->isWindowModified());

    QVERIFY(!autosave(QStringLiteral("Second")));
    QVERIFY(!autosave(QStringLiteral("Third")));
    QCOMPARE(told->size(), 1);

    writable(true);
    // The success does two things: it clears the modified mark and ends the silence, which the
    // failure after it depends on. It shows no box itself, so the count stays at 1.
    QVERIFY(autosave(QStringLiteral("Saved")));
    QVERIFY(!window->isWindowModified());
    QCOMPARE(told->size(), 1);

    writable(false);
    QVERIFY(!autosave(QStringLiteral("Fourth")));
    QCOMPARE(told->size(), 2);
    QVERIFY(told->last().startsWith(QStringLiteral("Autosave Failed | ")));

    // The folder must be writable and the project saved before the close, so that the window has
    // nothing left to ask about.
    writable(true);
    QVERIFY(autosave(QStringLiteral("Saved again")));
    QVERIFY(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
