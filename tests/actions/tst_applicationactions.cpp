/*
 * Checks the labels, shortcuts and menu roles of the application's action set, the contents of its
 * recent-projects menus as the list changes, and the text and signals of a show/hide toggle. Each
 * test builds its own objects as locals, so no state passes from one test to the next. The toggle
 * is driven in two ways: through the visibility of a widget it watches, and through setShown()
 * called directly, with signal spies recording what a trigger asks for.
 */
#include "folapplicationactions.h"
#include "foltoggleviewaction.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

// The application's one action set and the show/hide toggles it rests on.
class tst_ApplicationActions : public QObject
{
    Q_OBJECT

private slots:
    void actionsAsTheMenusShowThem();
    void recentMenusFollowTheList();
    void toggleFollowsTheWatchedWidget();
    void toggleAsksAndWaitsForTheChange();

private:
    // Declared outside the slots section, since QTest runs each private slot without arguments as
    // a test.
    static QStringList texts(const QMenu *menu);
};

QStringList tst_ApplicationActions::texts(const QMenu *menu)
{
    // Separators become "---", so one list comparison covers the entries, their order and where
    // the separator stands.
    QStringList list;
    for (const QAction *action : menu->actions())
        list << (action->isSeparator() ? QStringLiteral("---") : action->text());
    return list;
}

void tst_ApplicationActions::actionsAsTheMenusShowThem()
{
    FOLApplicationActions actions;
    QCOMPARE(actions.newProjectAction()->text(), QStringLiteral("&New Project"));
    QCOMPARE(actions.newProjectAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    QVERIFY(!actions.newProjectAction()->icon().isNull());
    QCOMPARE(actions.openProjectAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    // Ctrl+Q, also where the platform gives Quit no key (as offscreen), besides the platform's own.
    QVERIFY(actions.quitAction()->shortcuts().contains(QKeySequence(QStringLiteral("Ctrl+Q"))));
    // keyBindings() may return an empty list, and the loop then checks nothing; Ctrl+Q therefore
    // has its own check above.
    for (const QKeySequence &key : QKeySequence::keyBindings(QKeySequence::Quit))
        QVERIFY(actions.quitAction()->shortcuts().contains(key));
    // On macOS the menu role, not the position in a menu, decides that Qt moves an action into the
    // application menu.
    QCOMPARE(actions.quitAction()->menuRole(), QAction::QuitRole);
    QCOMPARE(actions.optionsAction()->menuRole(), QAction::PreferencesRole);
    QCOMPARE(actions.scratchPadToggleAction()->text(), QStringLiteral("Show &Scratch Pad"));
    QCOMPARE(actions.scratchPadToggleAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+/")));
    // Eleven actions, all the set's own children, none named.
    const QList<QAction *> children = actions.findChildren<QAction *>();
    // findChildren() searches the whole object tree below the set, so adding an action at any
    // depth changes this count.
    QCOMPARE(children.size(), 11);
    for (const QAction *action : children)
        QVERIFY(action->objectName().isEmpty());
}

void tst_ApplicationActions::recentMenusFollowTheList()
{
    FOLApplicationActions actions;
    QWidget first;
    QWidget second;
    QMenu *one = actions.recentProjectsMenu(&first);
    QCOMPARE(one->title(), QStringLiteral("&Recent Projects..."));
    // The parent owns the menu. Deleting the menu early is still sound, because a destroyed
    // QObject leaves its parent's child list.
    QCOMPARE(one->parent(), &first);
    // Nothing remembered yet: only the way to clear the list.
    QCOMPARE(texts(one), QStringList({QStringLiteral("---"), QStringLiteral("Clear Menu")}));

    QAction novel(QStringLiteral("Novel"));
    QAction play(QStringLiteral("Play"));
    // Created before the list is filled, so both menus have to be updated in place.
    QMenu *two = actions.recentProjectsMenu(&second);
    actions.setRecentActionList({&novel, &play});
    const QStringList filled = {QStringLiteral("Novel"), QStringLiteral("Play"), QStringLiteral("---"),
                                QStringLiteral("Clear Menu")};
    QCOMPARE(texts(one), filled);
    QCOMPARE(texts(two), filled);
    // One action object stands in every menu.
    QCOMPARE(one->actions().first(), two->actions().first());

    // A menu that is gone is left alone; the others still follow.
    delete one;
    // The first menu is already destroyed here, so a bare pointer to it kept by the set would be
    // used after its deletion.
    actions.setRecentActionList({&play});
    QCOMPARE(texts(two),
             QStringList({QStringLiteral("Play"), QStringLiteral("---"), QStringLiteral("Clear Menu")}));
    actions.setRecentActionList({});
    QCOMPARE(texts(two), QStringList({QStringLiteral("---"), QStringLiteral("Clear Menu")}));
}

void tst_ApplicationActions::toggleFollowsTheWatchedWidget()
{
    FOLToggleViewAction toggle;
    toggle.setShowHideText(QStringLiteral("Show &Binder"), QStringLiteral("Hide &Binder"));
    QCOMPARE(toggle.text(), QStringLiteral("Show &Binder"));

    QWidget shown;
    shown.show();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    // The widget is already visible, so no show event follows; the text has to come from its state
    // at this call.
    toggle.setWatchedWidget(&shown);
    QCOMPARE(toggle.text(), QStringLiteral("Hide &Binder"));
    // Hidden by any means, the toggle says so.
    shown.hide();
    QCOMPARE(toggle.text(), QStringLiteral("Show &Binder"));

    QWidget other;
    toggle.setWatchedWidget(&other);
    // The widget watched before is shown again while the new one is still hidden; the text must
    // stay at "Show".
    shown.show();
    QCOMPARE(toggle.text(), QStringLiteral("Show &Binder"));
    other.show();
    QCOMPARE(toggle.text(), QStringLiteral("Hide &Binder"));
}

void tst_ApplicationActions::toggleAsksAndWaitsForTheChange()
{
    FOLToggleViewAction toggle;
    toggle.setShowHideText(QStringLiteral("Show &Scratch Pad"), QStringLiteral("Hide &Scratch Pad"));
    // A spy records only what is emitted after its construction, so both come before the first
    // trigger.
    QSignalSpy shows(&toggle, &FOLToggleViewAction::showView);
    QSignalSpy hides(&toggle, &FOLToggleViewAction::hideView);
    toggle.trigger();
    toggle.trigger();
    // Until the part really shows, the toggle keeps asking to show it.
    QCOMPARE(shows.count(), 2);
    QCOMPARE(hides.count(), 0);
    QCOMPARE(toggle.text(), QStringLiteral("Show &Scratch Pad"));
    // Nothing is connected to the signals, so this call stands in for the part reporting that it
    // shows; the next trigger then asks to hide, giving one hide request.
    toggle.setShown(true);
    QCOMPARE(toggle.text(), QStringLiteral("Hide &Scratch Pad"));
    toggle.trigger();
    QCOMPARE(hides.count(), 1);
}

QTEST_MAIN(tst_ApplicationActions)
#include "tst_applicationactions.moc"
