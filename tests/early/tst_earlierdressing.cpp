/*
 * Checks that, with the earlier build installed, shared widgets change their titles, entries,
 * shortcuts and pictures at the moment they are shown, not when they are built. Qt Test runs
 * initTestCase first, and what it sets, the working folder and the installed build, holds for the
 * whole process, so the later tests depend on it. The widget tests build a window or dialog, note
 * its undressed state where that matters, show it and compare again. Widgets that must stay as
 * they were stand beside the changed ones as controls.
 */
#include "../compile/compileproject.h"

#include "earlierbuild.h"
#include "folapplicationactions.h"
#include "folbinder.h"
#include "folearlierdressing.h"
#include "folinspectornotes.h"
#include "folinspectorreferences.h"
#include "follabelstatusdialog.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folselector.h"
#include "foltemplateinfodialog.h"
#include "foltestwindowhost.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

// What the earlier program shows differently on the shared windows, menus and
// dialogs, put there as they show.
class TestEarlierDressing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void withoutMnemonics_data();
    void withoutMnemonics();
    void menusShowNoMnemonicsNorMissingHelp();
    void dialogsShowTheirEarlierFaces();
    void paneChoicesCarryShortcuts_data();
    void paneChoicesCarryShortcuts();
    void projectWindowOpensWithItsBinderExpanded();

private:
    // Lives as long as the test object, so the process's current folder stays valid through all
    // the tests; the destructor removes it.
    QTemporaryDir m_workingFolder;
};

void TestEarlierDressing::initTestCase()
{
    // The earlier program keeps its script elements in the working folder.
    QVERIFY(m_workingFolder.isValid());
    // Set before the install, so that relative paths used from then on resolve in the temporary
    // folder and not where the test was started.
    QVERIFY(QDir::setCurrent(m_workingFolder.path()));
    installEarlierBuild();
}

void TestEarlierDressing::withoutMnemonics_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("menu title") << "&File"
                                << "File";
    QTest::newRow("inside a word") << "Save &As..."
                                   << "Save As...";
    // The pair stays doubled because the result is still menu text, in which Qt draws "&&" as one
    // ampersand.
    QTest::newRow("a literal ampersand stays") << "Label && Status"
                                               << "Label && Status";
    // Read from the left: the first two ampersands form a literal pair and stay, the third marks
    // the B and goes, which leaves "&&Both".
    QTest::newRow("literal then marker") << "&&&Both"
                                         << "&&Both";
    QTest::newRow("a trailing marker") << "Odd&"
                                       << "Odd";
    QTest::newRow("nothing to strip") << "Scriptwriting"
                                      << "Scriptwriting";
}

void TestEarlierDressing::withoutMnemonics()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(FOLEarlierDressing::withoutMnemonics(text), shown);
}

void TestEarlierDressing::menusShowNoMnemonicsNorMissingHelp()
{
    // Declared before the window and so destroyed after it: the window's menus show actions that
    // come from this host.
    FOLTestWindowHost host;
    FOLMainWindowHost::install(&host);
    FOLApplicationActions &actions = host.actions;

    QMainWindow window;
    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(actions.newProjectAction());
    QMenu *recent = actions.recentProjectsMenu(file);
    file->addMenu(recent);
    file->addAction(QStringLiteral("Label && Status"));
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(actions.aboutAction());
    help->addAction(actions.tutorialAction());
    help->addAction(actions.videoTutorialAction());
    help->addAction(actions.reportBugAction());
    // Commands the earlier build lacks, by their names.
    QMenu *documents = window.menuBar()->addMenu(QStringLiteral("&Documents"));
    QMenu *move = documents->addMenu(QStringLiteral("&Move"));
    QList<QAction *> moves;
    // The object name is what identifies a command, not its text: "moveUpAction" becomes the name,
    // while the entry reads "moveUp". The names must be set before the window shows.
    for (const char *name : {"moveUpAction", "moveDownAction", "moveLeftAction", "moveRightAction"}) {
        moves << move->addAction(QString::fromLatin1(name).remove(QLatin1String("Action")));
        moves.last()->setObjectName(QLatin1String(name));
        moves.last()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    }
    QMenu *corkboard = documents->addMenu(QStringLiteral("&Corkboard"));
    QAction *indicator = corkboard->addAction(QStringLiteral("Show Label Indicator"));
    indicator->setObjectName(QStringLiteral("showLabelIndicatorAction"));
    QAction *stamp = corkboard->addAction(QStringLiteral("Show Status Stamp"));
    stamp->setObjectName(QStringLiteral("showStatusStampAction"));
    // Has no object name, so nothing marks it as lacking in the earlier build. It must stay, and
    // it keeps the Corkboard menu from running empty.
    QAction *other = corkboard->addAction(QStringLiteral("&Small Cards"));
    QMenu *script = documents->addMenu(QStringLiteral("&Scriptwriting"));
    QAction *scriptMode = script->addAction(QStringLiteral("Script mode - Screenplay"));
    QAction *elements = script->addAction(QStringLiteral("Show Script Elements Menu"));
    elements->setObjectName(QStringLiteral("elementsMenuAction"));
    // Without a marker here at the start, the later comparison with "New Project" would pass with
    // nothing stripped.
    QVERIFY(actions.newProjectAction()->text().contains(QLatin1Char('&')));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(file->title(), QStringLiteral("File"));
    QCOMPARE(help->title(), QStringLiteral("Help"));
    // The menu's entries lose theirs as the menu opens.
    file->popup(window.mapToGlobal(QPoint(0, 0)));
    // popup() returns at once, unlike exec(), so the test can go on while the menu is open.
    QTRY_VERIFY(file->isVisible());
    QCOMPARE(actions.newProjectAction()->text(), QStringLiteral("New Project"));
    QCOMPARE(recent->title(), QStringLiteral("Recent Projects..."));
    QCOMPARE(file->actions().last()->text(), QStringLiteral("Label && Status"));
    file->hide();

    // The Help menu is never opened in this test, so hiding its entries must not wait for that.
    QVERIFY(!actions.aboutAction()->isVisible());
    QVERIFY(!actions.videoTutorialAction()->isVisible());
    QVERIFY(!actions.reportBugAction()->isVisible());
    // Hidden alone is not enough: a disabled action neither triggers nor answers its shortcut.
    QVERIFY(!actions.aboutAction()->isEnabled());
    QVERIFY(actions.tutorialAction()->isVisible());

    for (QAction *action : moves) {
        QVERIFY(!action->isVisible());
        // Enabling it, as a selection does, leaves it off.
        action->setEnabled(true);
        QVERIFY(!action->isEnabled());
    }
    // All four entries of Move are hidden, so the submenu's own entry goes too; Corkboard keeps
    // one visible entry and stays.
    QVERIFY(!move->menuAction()->isVisible());
    QVERIFY(!indicator->isVisible());
    QVERIFY(!stamp->isVisible());
    QVERIFY(other->isVisible());
    QVERIFY(corkboard->menuAction()->isVisible());
    // Neither Documents nor Corkboard was popped up, yet the submenu's title and its entry must be
    // plain by now.
    QCOMPARE(corkboard->title(), QStringLiteral("Corkboard"));
    QCOMPARE(other->text(), QStringLiteral("Small Cards"));
    QCOMPARE(script->title(), QStringLiteral("Scriptwriting"));
    QVERIFY(scriptMode->isVisible());
    QVERIFY(!elements->isVisible());
    // The host is a local object, so the installed pointer is cleared before it goes out of scope.
    FOLMainWindowHost::install(nullptr);
}

void TestEarlierDressing::dialogsShowTheirEarlierFaces()
{
    FOLTemplateInfoDialog info;
    const QString ownTitle = info.windowTitle();
    // If the dialog already bore the title "Dialog", the check after show() would prove nothing.
    QVERIFY(ownTitle != QLatin1String("Dialog"));
    info.show();
    QCOMPARE(info.windowTitle(), QStringLiteral("Dialog"));

    // Dialogs not on the list keep their titles.
    QDialog other;
    other.setWindowTitle(QStringLiteral("Backup"));
    other.show();
    QCOMPARE(other.windowTitle(), QStringLiteral("Backup"));

    // The Label & Status dialog shows its own picture in its heading.
    FOLLabelStatusDialog labels;
    auto *heading = labels.findChild<QLabel *>(QStringLiteral("iconLabel"));
    QVERIFY(heading);
    const QImage application = heading->pixmap(Qt::ReturnByValue).toImage();
    labels.show();
    const QImage shown = heading->pixmap(Qt::ReturnByValue).toImage();
    // The expected picture is made with the heading's size after showing, and compared pixel by
    // pixel, so a change of scaling mode in the dressing has to be repeated here.
    const QImage own = QPixmap(QStringLiteral(":/WindowIcons/LabelAndStatus"))
                           .scaled(heading->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)
                           .toImage();
    // A missing resource gives a null image, and two null images would compare as equal.
    QVERIFY(!own.isNull());
    QVERIFY(shown != application);
    QCOMPARE(shown, own);
}

void TestEarlierDressing::paneChoicesCarryShortcuts_data()
{
    QTest::addColumn<bool>("notes");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("project");

    QTest::newRow("Notes pane") << true << "Alt+Ctrl+6"
                                << "Meta+Ctrl+6";
    QTest::newRow("References pane") << false << "Alt+Ctrl+7"
                                     << "Meta+Ctrl+7";
}

void TestEarlierDressing::paneChoicesCarryShortcuts()
{
    QFETCH(bool, notes);
    QFETCH(QString, document);
    QFETCH(QString, project);

    std::unique_ptr<QWidget> pane;
    FOLSelector *selector = nullptr;
    if (notes) {
        auto *own = new FOLInspectorNotes;
        // Fetched through the concrete type, since the QWidget pointer that owns the pane offers
        // no selector().
        selector = own->selector();
        pane.reset(own);
    } else {
        auto *own = new FOLInspectorReferences;
        selector = own->selector();
        pane.reset(own);
    }
    QVERIFY(selector->actionAt(0)->shortcut().isEmpty());
    pane->show();
    // Choice 0 is the document's and choice 1 the project's: the Notes row expects Alt+Ctrl+6 and
    // Meta+Ctrl+6.
    QCOMPARE(selector->actionAt(0)->shortcut(), QKeySequence(document));
    QCOMPARE(selector->actionAt(1)->shortcut(), QKeySequence(project));
    // The shortcut's action is the choice.
    selector->actionAt(1)->trigger();
    QCOMPARE(selector->currentIndex(), 1);

    // Other selectors carry none.
    FOLSelector plain;
    plain.addAction(new QAction(QStringLiteral("One"), &plain));
    plain.addAction(new QAction(QStringLiteral("Two"), &plain));
    // Shown like the panes, as an unshown selector would have no shortcuts in any case.
    plain.show();
    QVERIFY(plain.actionAt(0)->shortcut().isEmpty());
}

void TestEarlierDressing::projectWindowOpensWithItsBinderExpanded()
{
    CompileProject project;
    project.add(3, 0, BinderItemType::Folder, QStringLiteral("Part One"));
    project.add(4, 3, BinderItemType::Folder, QStringLiteral("Chapter One"));
    project.text(5, QStringLiteral("Scene"), QStringLiteral("It was late."), 4);
    project.open();
    // After release() the CompileProject no longer deletes the model, which the window goes on
    // using.
    FOLProjectModel *model = project.model.release();
    QPointer<FOLMainWindow> window = new FOLMainWindow(model);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTreeView *tree = window->findChild<FOLBinder *>()->treeView();
    QVERIFY(tree);
    // The tree shows the project model itself, with no proxy between, so the model's indexes can
    // be passed straight to isExpanded(). The cast gives QCOMPARE two operands of one type.
    QCOMPARE(tree->model(), static_cast<QAbstractItemModel *>(model));
    // These are the items with something below them: 0 holds 3, 3 holds 4, and 4 holds the text 5,
    // which has nothing to expand.
    for (const int ID : {0, 3, 4})
        QVERIFY2(tree->isExpanded(model->indexForIdentity(ID)), qPrintable(QString::number(ID)));
    // Once only: what the writer folds stays folded.
    tree->collapseAll();
    // Hiding and showing sends a second show event, which must not expand the tree again.
    window->hide();
    window->show();
    QVERIFY(!tree->isExpanded(model->draftFolderIndex()));
    QVERIFY(window->close());
    // Closing only schedules the deletion, so the event loop has to run before the QPointer turns
    // null.
    QTRY_VERIFY(!window);
}

QTEST_MAIN(TestEarlierDressing)
#include "tst_earlierdressing.moc"
