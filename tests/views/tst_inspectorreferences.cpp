/*
 * Drives the references pane through its actions, menus, list view and delegate, and checks both
 * what it shows and what reaches the project. Each test builds its own project and pane with
 * makePane, edits the pane's list model, and compares that model with the references stored in the
 * project. A single-shot timer lies between the two, so stored values are checked with a waiting
 * QTRY_ macro after a plain edit, or directly after a step that stores at once, such as a change
 * of item, list or project. Links that the pane opens end in recorder objects, and process-wide
 * hooks for file dialogs and URLs are taken out after every test.
 */
#include "folactionmenu.h"
#include "folfiledialog.h"
#include "folicon.h"
#include "folinspectorreferenceedit.h"
#include "folinspectorreferences.h"
#include "folinspectorreferencesdelegate.h"
#include "folinspectorreferenceslistview.h"
#include "folreferencemodel.h"
#include "folselector.h"
#include "viewstesthelpers.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keeps the order and the count, so one comparison with a string list covers both; a difference in
// address or internal id does not show here.
QStringList titles(const QList<FOLReference> &references)
{
    QStringList all;
    for (const FOLReference &reference : references)
        all << reference.title;
    return all;
}

// Hidden entries are skipped and submenus are not entered. The texts are returned raw, with their
// ampersands, so an expected entry has to be written "Look Up && Add" although a menu displays a
// single one.
QStringList visibleTexts(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isVisible())
            texts << action->text();
    }
    return texts;
}

// The events of a double click as the window system delivers them.
void doubleClick(QWidget *widget, const QPoint &position)
{
    // The event can live on the stack because sendEvent delivers it before returning. The buttons
    // argument is the state after the event, which is why a release passes NoButton although the
    // left button caused it.
    auto send = [widget, position](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, position, widget->mapToGlobal(position), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    // Takes the place of a second press: Qt reports the second click of a pair as a double click
    // event, followed by an ordinary release.
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

} // namespace

// Stands in for the project window, which opens internal links in its editors.
class EditorWindow : public QWidget
{
    Q_OBJECT
public:
    // One entry per call, in order, so a test sees how often a slot ran as well as with which
    // index; an invalid index is recorded too.
    QList<QModelIndex> current, alternate;
public slots:
    // Nothing in the tests connects these slots. The pane cannot know this class, so they are
    // reached through the meta-object, and their names and signatures must stay as they are.
    void showInCurrent(const QModelIndex &index) { current << index; }
    void showInAlternate(const QModelIndex &index) { alternate << index; }
};

// Takes the URLs that the program hands to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices invokes this by the name given to setUrlHandler, so it has to remain a slot
    // that takes a single QUrl.
    void open(const QUrl &url) { opened << url; }
};

// Qt Test runs the private slots in the order declared: initTestCase once at the start, cleanup
// after each test function and after each data row. contextMenu_data is not a test but supplies
// the rows for contextMenu.
class tst_InspectorReferences : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void paneLayout();
    void changesAreStoredAfterAPause();
    void anEditGoesToTheItemItWasMadeOn();
    void rootFoldersShowTheProjectReferences();
    void pendingChangesFollowTheirList();
    void projectReferencesChangedElsewhereAreShown();
    void addFromTheBinderMenu();
    void addFromFilesAndByHand();
    void removeTheCurrentReference();
    void contextMenu_data();
    void contextMenu();
    void openingReferences();
    void editorShowsAndStoresAReference();
    void doubleClickOnIconOrText();

private:
    // The order of the members matters: they are destroyed in reverse, so the window takes the
    // pane with it while the project that the pane works on still exists.
    struct Pane
    {
        std::unique_ptr<FOLProjectModel> project;
        EditorWindow window;
        // Owned by the window through its parent widget; a test must not delete it.
        FOLInspectorReferences *pane = nullptr;
        // Plain indexes, not persistent ones: they hold only as long as no binder item is
        // inserted, moved or removed.
        QModelIndex sceneA, sceneB;
    };
    // A pane in a stand-in window on Scene A, refreshed whenever the item changes,
    // as the inspector does it. Scene A: Chapter (link to 10), Notes (a file), Atlas
    // (a web address); Scene B: Loose (link to 13); the project: Library.
    void makePane(Pane &p);
    // Asks the pane anew each time and gives whichever list is shown at that moment. After a
    // switch from Scene A to the project's references, row 0 is Library and no longer Chapter.
    static FOLReferenceModel *list(Pane &p) { return p.pane->referenceModel(); }
    // Needed only by tests that use row rectangles, pop-up menus or an open editor. The height
    // leaves free space below the rows, which contextEntries relies on for a click beside every
    // reference.
    static bool showPane(Pane &p)
    {
        p.window.resize(400, 300);
        p.window.show();
        return QTest::qWaitForWindowExposed(&p.window);
    }
    // Opens the context menu over the row and reads the entries shown; the menu is
    // closed again without a choice.
    static QStringList contextEntries(Pane &p, int row);

    // Removes the directory and its files when the test object is destroyed.
    QTemporaryDir m_dir;
    QString m_notes;
};

void tst_InspectorReferences::initTestCase()
{
    registerBinderIcons();
    // A failed check in initTestCase keeps Qt Test from running the test functions, so they can
    // count on the directory and the file being there.
    QVERIFY(m_dir.isValid());
    m_notes = m_dir.filePath("notes.txt");
    // Opening for writing creates an empty file; it is closed when the object goes out of scope.
    // Only its path matters to the tests.
    QFile file(m_notes);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

void tst_InspectorReferences::cleanup()
{
    // The dialog's answer and the URL handlers are global, while what they refer to, captured
    // variables and a recorder, are locals of a single test. Clearing them here works even when a
    // failed check has left the test early, so no later test calls into objects that are gone.
    FOLFileDialog::setAnswer({});
    QDesktopServices::unsetUrlHandler("file");
    QDesktopServices::unsetUrlHandler("https");
}

void tst_InspectorReferences::makePane(Pane &p)
{
    p.project = makeViewsTestProject();
    p.sceneA = p.project->indexForIdentity(11);
    p.sceneB = p.project->indexForIdentity(12);
    // Filled in before the pane is given the project, so that none of this counts as an edit made
    // in the pane and the write-back timer starts out idle.
    p.project->setReferences(p.sceneA,
                             {internal("Chapter", 10), external("Notes", QUrl::fromLocalFile(m_notes)),
                              external("Atlas", QUrl("https://example.org/atlas"))});
    p.project->setReferences(p.sceneB, {internal("Loose", 13)});
    p.project->setProjectReferences({external("Library", QUrl("https://library.example.org"))});
    // Puts the pane one level below the window instead of directly in it, so that whatever looks
    // for the window has to go further than the immediate parent.
    auto *holder = new QWidget(&p.window);
    p.pane = new FOLInspectorReferences(holder);
    (new QVBoxLayout(&p.window))->addWidget(holder);
    (new QVBoxLayout(holder))->addWidget(p.pane);
    FOLInspectorReferences *pane = p.pane;
    // The pane is the context object, so the connection ends with it. Only the first index of a
    // changed range is compared: a change that merely includes the pane's item further on causes
    // no refresh.
    QObject::connect(p.project.get(), &QAbstractItemModel::dataChanged, pane,
                     [pane](const QModelIndex &changed) {
                         if (changed == pane->index())
                             pane->refresh();
                     });
    // The model goes first because the index set next belongs to it.
    pane->setModel(p.project.get());
    pane->setIndex(p.sceneA);
    pane->refresh();
}

QStringList tst_InspectorReferences::contextEntries(Pane &p, int row)
{
    QStringList entries;
    QMenu *menu = p.pane->contextMenu();
    // Queued before the signal is emitted and run by the menu's own event loop, since the emit
    // returns only once the menu is closed. The entries are read while the menu is up and then the
    // menu is closed; without this the test would wait there for a user.
    QTimer::singleShot(0, menu, [menu, &entries] {
        entries = visibleTexts(menu);
        menu->close();
    });
    QListView *view = p.pane->listView();
    // The signal carries viewport coordinates. A negative row picks a point three pixels above the
    // lower edge, which in the shown window lies below the few rows.
    const QPoint where =
        row < 0 ? QPoint(5, view->viewport()->height() - 3) : view->visualRect(list(p)->index(row)).center();
    emit view->customContextMenuRequested(where);
    return entries;
}

void tst_InspectorReferences::paneLayout()
{
    Pane p;
    makePane(p);
    auto *header = p.pane->findChild<QToolBar *>();
    const QList<QAction *> entries = header->actions();
    // Three working entries with a separator between each pair: the selector at 0, add at 2,
    // remove at 4.
    QCOMPARE(entries.size(), 5);
    QCOMPARE(header->widgetForAction(entries.at(0)), p.pane->selector());
    QVERIFY(entries.at(1)->isSeparator() && entries.at(3)->isSeparator());
    QCOMPARE(entries.at(2), p.pane->addReferenceAction());
    QCOMPARE(entries.at(4), p.pane->removeAction());
    auto *addButton = qobject_cast<QToolButton *>(header->widgetForAction(p.pane->addReferenceAction()));
    // With InstantPopup a plain press on the button opens the menu, so the user need not aim at an
    // arrow.
    QCOMPARE(addButton->popupMode(), QToolButton::InstantPopup);
    QCOMPARE(p.pane->addReferenceAction()->menu(), p.pane->addMenu());
    QVERIFY(!p.pane->addReferenceAction()->icon().isNull());
    QVERIFY(!p.pane->removeAction()->icon().isNull());
    // No row is current after loading, so there is nothing to remove yet;
    // removeTheCurrentReference covers the enabled state.
    QVERIFY(!p.pane->removeAction()->isEnabled());

    QCOMPARE(p.pane->selector()->count(), 2);
    QCOMPARE(p.pane->selector()->actionAt(0)->text(), QStringLiteral("Document References"));
    QCOMPARE(p.pane->selector()->actionAt(1)->text(), QStringLiteral("Project References"));
    QCOMPARE(visibleTexts(p.pane->addMenu()),
             (QStringList{"Add Internal Reference", "Look Up && Add External Reference...",
                          "Create External Reference"}));
    // The state before the menu has been opened over a row. The rows of contextMenu_data show how
    // it is cut down to what fits the reference clicked.
    QCOMPARE(visibleTexts(p.pane->contextMenu()),
             (QStringList{"Open in Current Editor", "Open in Alternate Editor", "Open File",
                          "Open File Location"}));

    FOLInspectorReferencesListView *view = p.pane->listView();
    QCOMPARE(view->itemDelegate(), p.pane->delegate());
    QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(view->dragDropMode(), QAbstractItemView::DragDrop);
    // With overwrite mode off, a drop is meant to go in between rows and not to replace the row it
    // lands on.
    QVERIFY(!view->dragDropOverwriteMode());
    QCOMPARE(view->contextMenuPolicy(), Qt::CustomContextMenu);
    QVERIFY(p.pane->writeBackTimer()->isSingleShot());
    // In milliseconds. The QTRY_ macros used for stored values wait up to five seconds by default,
    // so this pause fits in with ample room.
    QCOMPARE(p.pane->writeBackTimer()->interval(), 200);
}

void tst_InspectorReferences::changesAreStoredAfterAPause()
{
    Pane p;
    makePane(p);
    QCOMPARE(titles(list(p)->references()), (QStringList{"Chapter", "Notes", "Atlas"}));
    QVERIFY(!p.pane->writeBackTimer()->isActive());

    list(p)->setTitle(list(p)->index(2), "World atlas");
    QVERIFY(p.pane->writeBackTimer()->isActive());
    // No event loop has run since the edit, so the timer cannot have fired, however slow the
    // machine: the model already says "World atlas" while the project still has "Atlas".
    QCOMPARE(p.project->references(p.sceneA).at(2).title, QStringLiteral("Atlas"));
    QTRY_COMPARE(p.project->references(p.sceneA).at(2).title, QStringLiteral("World atlas"));

    // Dropped references are stored too.
    std::unique_ptr<QMimeData> items(binderDragData(p.project->path(), {12}));
    // Row 0 with an invalid parent puts the new reference in front of the others. Its title comes
    // from the dragged binder item, number 12, which is Scene B.
    QVERIFY(list(p)->dropMimeData(items.get(), Qt::LinkAction, 0, 0, QModelIndex()));
    QTRY_COMPARE(titles(p.project->references(p.sceneA)),
                 (QStringList{"Scene B", "Chapter", "Notes", "World atlas"}));

    // Closing stores at once.
    list(p)->removeRows(0, 1);
    // The removal just made is still waiting for the timer. Closing has to store it without the
    // pause and stop the timer, hence the plain QCOMPARE and the check for an idle timer.
    p.pane->aboutToClose();
    QCOMPARE(titles(p.project->references(p.sceneA)), (QStringList{"Chapter", "Notes", "World atlas"}));
    QVERIFY(!p.pane->writeBackTimer()->isActive());
}

void tst_InspectorReferences::anEditGoesToTheItemItWasMadeOn()
{
    Pane p;
    makePane(p);
    list(p)->setTitle(list(p)->index(0), "First chapter");
    // The pane has to store the waiting title under the old index before it loads the new list. In
    // the other order the edit would be lost or land on Scene B. No refresh follows, so setIndex
    // alone must bring up "Loose".
    p.pane->setIndex(p.sceneB);
    QCOMPARE(p.project->references(p.sceneA).at(0).title, QStringLiteral("First chapter"));
    QCOMPARE(titles(p.project->references(p.sceneB)), QStringList{"Loose"});
    QCOMPARE(titles(list(p)->references()), QStringList{"Loose"});
    QVERIFY(!p.pane->writeBackTimer()->isActive());
}

void tst_InspectorReferences::rootFoldersShowTheProjectReferences()
{
    Pane p;
    makePane(p);
    QAction *document = p.pane->documentReferencesAction();
    // Counts announced switches only. The pane moves the selector from 0 to 1 and back on its own
    // below, and that must stay silent; the count of 0 further down proves it.
    QSignalSpy announced(p.pane->selector(), &FOLSelector::currentIndexChanged);

    p.pane->setIndex(p.project->draftFolderIndex());
    p.pane->refresh();
    QVERIFY(!document->isVisible());
    QCOMPARE(p.pane->selector()->currentIndex(), 1);
    QCOMPARE(titles(list(p)->references()), QStringList{"Library"});
    // Having no item at all is treated like a root folder: only the project's own references are
    // left to show.
    p.pane->setIndex(QModelIndex());
    p.pane->refresh();
    QCOMPARE(titles(list(p)->references()), QStringList{"Library"});

    // A document brings the document's references back as the choice.
    p.pane->setIndex(p.sceneB);
    p.pane->refresh();
    QVERIFY(document->isVisible());
    QCOMPARE(p.pane->selector()->currentIndex(), 0);
    QCOMPARE(titles(list(p)->references()), QStringList{"Loose"});
    QCOMPARE(announced.count(), 0);

    // The user's choice of the project's references, and back.
    p.pane->projectReferencesAction()->trigger();
    QCOMPARE(titles(list(p)->references()), QStringList{"Library"});
    // A choice made by the user outlasts a change of item, whereas the switch forced by the root
    // folder above was undone as soon as a document came.
    p.pane->setIndex(p.sceneA);
    QCOMPARE(p.pane->selector()->currentIndex(), 1);
    QCOMPARE(titles(list(p)->references()), QStringList{"Library"});
    document->trigger();
    QCOMPARE(titles(list(p)->references()), (QStringList{"Chapter", "Notes", "Atlas"}));
    // One for each of the two triggered actions; the change to Scene A in between added none.
    QCOMPARE(announced.count(), 2);
}

// The project's references change outside the pane (a save took in those
// another program added): the pane shows them, and an edit in it keeps them.
void tst_InspectorReferences::projectReferencesChangedElsewhereAreShown()
{
    Pane p;
    makePane(p);
    p.pane->setIndex(p.project->draftFolderIndex());
    p.pane->refresh();
    QCOMPARE(titles(list(p)->references()), QStringList{"Library"});

    // The pane follows without a call to refresh: the next check runs before any event is
    // processed, so the model must be updated within this call.
    p.project->setProjectReferences({external("Library", QUrl("https://library.example.org")),
                                     external("Archive", QUrl("https://archive.example.org"))});
    QCOMPARE(titles(list(p)->references()), (QStringList{"Library", "Archive"}));
    // Taking in the new list is allowed to start the timer. Waiting until it is idle makes sure
    // that the edit below is the only change still to be stored.
    QTRY_VERIFY(!p.pane->writeBackTimer()->isActive());

    // The pane writes back its whole list, not the single title. Had it kept the old list of one
    // entry, this edit would wipe "Archive" from the project.
    list(p)->setTitle(list(p)->index(0), "City library");
    QTRY_COMPARE(titles(p.project->projectReferences()), (QStringList{"City library", "Archive"}));

    // A document's references shown: the project's are left to the project.
    p.pane->setIndex(p.sceneB);
    p.pane->refresh();
    // Were this list loaded now, the next write-back would put "Archive" on Scene B. The last
    // check, made once the timer is idle, rules that out.
    p.project->setProjectReferences({external("Archive", QUrl("https://archive.example.org"))});
    QCOMPARE(titles(list(p)->references()), QStringList{"Loose"});
    QTRY_VERIFY(!p.pane->writeBackTimer()->isActive());
    QCOMPARE(titles(p.project->references(p.sceneB)), QStringList{"Loose"});
}

void tst_InspectorReferences::pendingChangesFollowTheirList()
{
    Pane p;
    makePane(p);
    // Switching to the project's references within the pause stores the edit on the
    // item, and leaves the project's references as they were.
    list(p)->setTitle(list(p)->index(0), "First chapter");
    p.pane->projectReferencesAction()->trigger();
    QCOMPARE(p.project->references(p.sceneA).at(0).title, QStringLiteral("First chapter"));
    QCOMPARE(titles(p.project->projectReferences()), QStringList{"Library"});
    QCOMPARE(titles(list(p)->references()), QStringList{"Library"});

    // A change of the item elsewhere (its label, its text) reloads the pane; an edit
    // waiting for the pause is stored first, not thrown away.
    p.pane->documentReferencesAction()->trigger();
    list(p)->setTitle(list(p)->index(1), "Field notes");
    // Reports a change of Scene A, which the connection in makePane turns into a refresh while
    // "Field notes" exists only in the pane's model. Reloading first would bring back "Notes".
    p.project->setLabelID(p.sceneA, -1);
    p.project->setKeywordTitles(p.sceneA, {"Storm"});
    QCOMPARE(titles(list(p)->references()), (QStringList{"First chapter", "Field notes", "Atlas"}));
    QCOMPARE(p.project->references(p.sceneA).at(1).title, QStringLiteral("Field notes"));

    // Another project: the first one gets its pending change, the new one keeps its own.
    p.pane->projectReferencesAction()->trigger();
    list(p)->setTitle(list(p)->index(0), "City library");
    // Declared after the pane and therefore destroyed before it, so the pane must let go of this
    // project before the test ends.
    auto other = makeViewsTestProject(QStringLiteral("/tmp/Other.folia"));
    other->setProjectReferences({external("Museum", QUrl("https://museum.example.org"))});
    // "City library" is still waiting here. It has to go to the first project before the pane
    // takes over the second, or it would be lost or written into the wrong one.
    p.pane->setModel(other.get());
    // An index belongs to one model, so the old one is of no use with the new project. An invalid
    // index brings up the project's references.
    p.pane->setIndex(QModelIndex());
    p.pane->refresh();
    QCOMPARE(titles(p.project->projectReferences()), QStringList{"City library"});
    QCOMPARE(titles(other->projectReferences()), QStringList{"Museum"});
    QCOMPARE(titles(list(p)->references()), QStringList{"Museum"});
    // Nothing is left to be written back later, to either project.
    QVERIFY(!p.pane->writeBackTimer()->isActive());
    QCOMPARE(titles(other->projectReferences()), QStringList{"Museum"});
    // Detaches the pane while the second project still exists, since that project is destroyed
    // first at the end of the test.
    p.pane->setModel(nullptr);
}

void tst_InspectorReferences::addFromTheBinderMenu()
{
    Pane p;
    makePane(p);
    QAction *internalAction = p.pane->addInternalAction();
    // The binder submenu is filled when the menu is about to show. No menu is popped up here, so
    // the signal is emitted by hand.
    emit p.pane->addMenu()->aboutToShow();
    auto *binder = qobject_cast<FOLActionMenu *>(internalAction->menu());
    QVERIFY(binder);
    QCOMPARE(visibleTexts(binder), (QStringList{"Draft", "Research", "Trash"}));

    // Scene B, in Draft > Chapter.
    QAction *sceneB = binder->actions().at(0)->menu()->actions().at(0)->menu()->actions().at(1);
    // The path taken: the first entry, Draft, then its first entry, Chapter, then the second entry
    // there. This check catches a change in the test project's structure before the wrong item is
    // added.
    QCOMPARE(sceneB->text(), QStringLiteral("Scene B"));
    sceneB->trigger();
    const QList<FOLReference> shown = list(p)->references();
    QCOMPARE(shown.size(), 4);
    QCOMPARE(shown.last().title, QStringLiteral("Scene B"));
    // The two kinds of reference are told apart this way: an internal one has the item's id and an
    // empty address, an external one has the id -1, as addFromFilesAndByHand checks.
    QCOMPARE(shown.last().internalId, 12);
    QVERIFY(shown.last().url.isEmpty());

    // Each opening shows the binder as it is then.
    p.project->setTitle(p.sceneB, "The storm");
    emit p.pane->addMenu()->aboutToShow();
    // Walks down again from the action, since the menu and entries found before may have been
    // replaced when the binder was read anew.
    QCOMPARE(
        internalAction->menu()->actions().at(0)->menu()->actions().at(0)->menu()->actions().at(1)->text(),
        QStringLiteral("The storm"));

    // Without an item there is no binder menu.
    p.pane->setIndex(QModelIndex());
    p.pane->refresh();
    emit p.pane->addMenu()->aboutToShow();
    // Not an empty submenu but none at all, so the pane has to take away the one set for Scene B.
    QVERIFY(!internalAction->menu());
}

void tst_InspectorReferences::addFromFilesAndByHand()
{
    Pane p;
    makePane(p);
    FOLFileDialog::Request asked;
    QStringList answer{m_notes, m_dir.filePath("Map of the harbour.png")};
    // Both variables are captured by reference: the test reads the last request from one and
    // changes the next answer through the other. cleanup() drops the function once they are gone.
    FOLFileDialog::setAnswer([&](const FOLFileDialog::Request &request) {
        asked = request;
        return answer;
    });
    p.pane->lookUpAction()->trigger();
    QCOMPARE(asked.caption, QStringLiteral("Add References"));
    // The Documents folder when there is one; the test's home has none.
    QCOMPARE(asked.directory, QDir::homePath());
    QCOMPARE(asked.parent, &p.window);
    QCOMPARE(asked.kind, FOLFileDialog::OpenFiles);
    const QList<FOLReference> shown = list(p)->references();
    // Skips the three references from makePane, so the added files are rows 3 and 4. Only
    // notes.txt exists on disk; the title and address of the other come from its path alone.
    QCOMPARE(titles(shown).mid(3), (QStringList{"notes.txt", "Map of the harbour.png"}));
    QCOMPARE(shown.at(4).url, QUrl::fromLocalFile(m_dir.filePath("Map of the harbour.png")));
    QCOMPARE(shown.at(4).internalId, -1);

    answer.clear(); // cancelled
    p.pane->lookUpAction()->trigger();
    // Still 3 + 2: an empty answer stands for a cancelled dialog and adds nothing.
    QCOMPARE(list(p)->rowCount(), 5);

    p.pane->createAction()->trigger();
    QCOMPARE(list(p)->references().last(), external("New Reference", QUrl()));
    // 3 + 2 + 1 references. The whole list is stored in one go once the pause after the last
    // addition is over.
    QTRY_COMPARE(p.project->references(p.sceneA).size(), 6);
}

void tst_InspectorReferences::removeTheCurrentReference()
{
    Pane p;
    makePane(p);
    QListView *view = p.pane->listView();
    // The current row, not a selection made separately, decides what is removed and whether the
    // action is enabled.
    view->setCurrentIndex(list(p)->index(1));
    QVERIFY(p.pane->removeAction()->isEnabled());
    p.pane->removeAction()->trigger();
    QCOMPARE(titles(list(p)->references()), (QStringList{"Chapter", "Atlas"}));
    // After a removal the view may make a neighbouring row current, so the current index is
    // cleared explicitly.
    view->setCurrentIndex(QModelIndex());
    QVERIFY(!p.pane->removeAction()->isEnabled());
    // Triggered from code although it is disabled; the two remaining rows must survive that.
    p.pane->removeAction()->trigger();
    QCOMPARE(list(p)->rowCount(), 2);
}

// Rows 0 to 2 are the references of Scene A in the order makePane stores them; -1 stands for the
// free space below them.
void tst_InspectorReferences::contextMenu_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("an internal link")
        << 0 << QStringList{"Open in Current Editor", "Open in Alternate Editor"};
    QTest::newRow("a file") << 1 << QStringList{"Open File", "Open File Location"};
    // A web address has no location in a folder to show, so a single entry is left.
    QTest::newRow("a web address") << 2 << QStringList{"Open Link"};
    QTest::newRow("no reference") << -1 << QStringList();
}

void tst_InspectorReferences::contextMenu()
{
    QFETCH(int, row);
    QFETCH(QStringList, entries);
    Pane p;
    makePane(p);
    QVERIFY(showPane(p));
    QCOMPARE(contextEntries(p, row), entries);
}

void tst_InspectorReferences::openingReferences()
{
    Pane p;
    makePane(p);
    UrlRecorder desktop;
    // With both schemes handled, neither the file nor the https address opened below starts a
    // program on the machine running the test.
    QDesktopServices::setUrlHandler("file", &desktop, "open");
    QDesktopServices::setUrlHandler("https", &desktop, "open");
    // Row 3 links to 99, an item the project does not have, and row 4 has no address. The new list
    // reaches the pane through the dataChanged connection of makePane, so no refresh is called
    // here.
    p.project->setReferences(p.sceneA,
                             {internal("Chapter", 10), external("Notes", QUrl::fromLocalFile(m_notes)),
                              external("Atlas", QUrl("https://example.org/atlas")), internal("Gone", 99),
                              external("Empty", QUrl())});
    QVERIFY(showPane(p));
    auto open = [&p](int row, QAction *action) {
        QMenu *menu = p.pane->contextMenu();
        // As in contextEntries, this runs in the menu's event loop. The menu is closed before the
        // action is triggered, but both happen before the emit below returns, as they would with a
        // real choice.
        QTimer::singleShot(0, menu, [menu, action] {
            menu->close();
            action->trigger();
        });
        emit p.pane->listView()->customContextMenuRequested(
            p.pane->listView()->visualRect(list(p)->index(row)).center());
    };

    open(0, p.pane->openInCurrentAction());
    open(0, p.pane->openInAlternateAction());
    QCOMPARE(p.window.current, QList<QModelIndex>{p.project->indexForIdentity(10)});
    QCOMPARE(p.window.alternate, QList<QModelIndex>{p.project->indexForIdentity(10)});

    open(1, p.pane->openFileAction());
    open(1, p.pane->openLocationAction());
    open(2, p.pane->openFileAction());
    // The location of a file is the folder that contains it, so the second entry is the directory,
    // not notes.txt.
    QCOMPARE(desktop.opened, (QList<QUrl>{QUrl::fromLocalFile(m_notes), QUrl::fromLocalFile(m_dir.path()),
                                          QUrl("https://example.org/atlas")}));

    // A link to an item that is gone opens nothing; so does a reference without address.
    QSignalSpy inCurrent(p.pane, &FOLInspectorReferences::openIndexInCurrent);
    open(3, p.pane->openInCurrentAction());
    // The signal is still sent for a missing item, with an invalid index; ignoring that index is
    // left to the receiver.
    QCOMPARE(inCurrent.count(), 1);
    QVERIFY(!inCurrent.at(0).at(0).value<QModelIndex>().isValid());
    open(4, p.pane->openFileAction());
    QCOMPARE(desktop.opened.size(), 3);

    // A window without the slots: nothing reaches it, and nothing breaks.
    QWidget plain;
    FOLInspectorReferences unconnected(&plain);
    unconnected.setModel(p.project.get());
    unconnected.setIndex(p.sceneA);
    emit unconnected.openIndexInCurrent(p.sceneA);
    // Chapter from row 0 and the invalid index from row 3. The signal of the second pane, whose
    // window has no such slots, adds nothing.
    QCOMPARE(p.window.current.size(), 2);
}

void tst_InspectorReferences::editorShowsAndStoresAReference()
{
    Pane p;
    makePane(p);
    FOLInspectorReferencesDelegate *delegate = p.pane->delegate();
    QWidget parent;
    QStyleOptionViewItem option;
    // The pointer owns the editor although it also has a parent. Declared after the parent, it is
    // destroyed first and takes itself off the parent's children, so the editor is not deleted
    // twice.
    std::unique_ptr<QWidget> created(delegate->createEditor(&parent, option, list(p)->index(0)));
    auto *editor = qobject_cast<FOLInspectorReferenceEdit *>(created.get());
    QVERIFY(editor);
    QVERIFY(editor->windowFlags().testFlag(Qt::Popup));
    QCOMPARE(editor->focusProxy(), editor->titleLine());

    // An internal link: the address cannot be edited, and stays a link.
    delegate->setEditorData(editor, list(p)->index(0));
    QCOMPARE(editor->title(), QStringLiteral("Chapter"));
    QVERIFY(!editor->urlLine()->isEnabled());
    QCOMPARE(editor->urlLine()->text(), QStringLiteral("[Internal Link]"));
    // The bracketed text is only a placeholder and must not be read back as an address.
    QCOMPARE(editor->url(), QUrl());
    QSignalSpy changed(list(p), &FOLReferenceModel::modelChanged);
    // Closing an editor without changing anything must not count as an edit, so the model has to
    // stay silent here.
    delegate->setModelData(editor, list(p), list(p)->index(0));
    QCOMPARE(changed.count(), 0);
    editor->titleLine()->setText("The chapter");
    delegate->setModelData(editor, list(p), list(p)->index(0));
    // Compares the id as well: the new title must not cost the reference its link to item 10.
    QCOMPARE(list(p)->references().at(0), internal("The chapter", 10));

    // A web address typed as a bare host name.
    delegate->setEditorData(editor, list(p)->index(2));
    QVERIFY(editor->urlLine()->isEnabled());
    QCOMPARE(editor->urlLine()->text(), QStringLiteral("https://example.org/atlas"));
    editor->urlLine()->setText("maps.example.org");
    delegate->setModelData(editor, list(p), list(p)->index(2));
    // A host name without a scheme becomes an http address, not https. "maps.example.org" would
    // otherwise be a relative URL that nothing can open.
    QCOMPARE(list(p)->url(list(p)->index(2)), QUrl("http://maps.example.org"));
    // ... and a path typed in its place is a file.
    editor->urlLine()->setText(m_notes);
    QCOMPARE(editor->url(), QUrl::fromLocalFile(m_notes));

    // The pop-up lies over its row, at least as wide as the row.
    QVERIFY(showPane(p));
    QListView *view = p.pane->listView();
    const QModelIndex atlas = list(p)->index(2);
    // From here the editor is created and owned by the view, not by the test, so its placing by
    // the delegate is covered too.
    view->edit(atlas);
    QWidget *open = view->indexWidget(atlas);
    QVERIFY(qobject_cast<FOLInspectorReferenceEdit *>(open));
    QTRY_VERIFY(open->isVisible());
    // In viewport coordinates, whereas the position of the pop-up, a window of its own, is on the
    // screen; hence the mapping below. The distance allowed is the sum of both offsets, so 2
    // pixels across and 2 down still pass.
    const QRect row = view->visualRect(atlas);
    // Exactly over it on a real screen (tst_inspectorpanesonscreen); the offscreen
    // platform adds a frame margin of its own to every window.
    QVERIFY((open->pos() - view->viewport()->mapToGlobal(row.topLeft())).manhattanLength() <= 4);
    QVERIFY(open->width() >= row.width());

    // Committed through the view, title and address both arrive.
    auto *openEditor = static_cast<FOLInspectorReferenceEdit *>(open);
    openEditor->titleLine()->setText("Sea charts");
    openEditor->urlLine()->setText("charts.example.org");
    // The view answers this signal by having the delegate write the editor's data to the model,
    // the same path as a commit by the user.
    emit delegate->commitData(openEditor);
    QCOMPARE(list(p)->title(atlas), QStringLiteral("Sea charts"));
    QCOMPARE(list(p)->url(atlas), QUrl("http://charts.example.org"));
}

void tst_InspectorReferences::doubleClickOnIconOrText()
{
    Pane p;
    makePane(p);
    QVERIFY(showPane(p));
    QListView *view = p.pane->listView();
    QSignalSpy follow(p.pane->delegate(), &FOLInspectorReferencesDelegate::followLink);
    const QModelIndex chapter = list(p)->index(0);
    const QRect row = view->visualRect(chapter);

    // Rebuilds by hand the option that the view would pass to the delegate, because the place of
    // the icon follows from it. Without the HasDecoration flag there would be no icon to make room
    // for.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = row;
    option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(16, 16);
    option.widget = view;
    option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    const QRect icon = p.pane->delegate()->decorationRect(option, chapter);
    QVERIFY(row.contains(icon));

    doubleClick(view->viewport(), icon.center());
    QCOMPARE(follow.count(), 1);
    QCOMPARE(follow.at(0).at(0).value<QModelIndex>(), chapter);
    QCOMPARE(p.window.current, QList<QModelIndex>{p.project->indexForIdentity(10)});
    // On the icon a double click follows the link and must not open the editor as well.
    QVERIFY(!view->indexWidget(chapter));

    // Thirty pixels to the right of the icon, at mid height, is the text. There the editor opens
    // and the count of followed links stays at 1.
    doubleClick(view->viewport(), QPoint(icon.right() + 30, row.center().y()));
    QCOMPARE(follow.count(), 1);
    QVERIFY(qobject_cast<FOLInspectorReferenceEdit *>(view->indexWidget(chapter)));
}

// The generated moc code has to be included after it because the classes with Q_OBJECT are defined
// in this source file and not in a header.
QTEST_MAIN(tst_InspectorReferences)
#include "tst_inspectorreferences.moc"
