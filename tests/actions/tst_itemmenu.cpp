/*
 * Checks the menus that itemMenu and addItemAction build from a binder model. The tests make a
 * small binder with known IDs, have part of it turned into nested menus, and then read the entries
 * back through two recursive helpers or trigger them. An entry's data holds the ID of its item,
 * and a Receiver collects these IDs in the order of choice, so one list shows both what was chosen
 * and how often. The binder icons are registered once before the tests run.
 */
#include "folactionmenu.h"
#include "folicon.h"
#include "folitemmenu.h"
#include "folprojectmodel.h"

#include <QAction>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

// Records which item each triggered entry carried.
class Receiver : public QObject
{
    Q_OBJECT
public:
    QList<int> chosen;
public slots:
    void choose()
    {
        // sender() is set only while a slot runs for a signal, so a direct call of choose()
        // records -100. The IDs in the test binder run from 0 to 14, which keeps that mark apart
        // from real items.
        auto *action = qobject_cast<QAction *>(sender());
        chosen << (action ? action->data().toInt() : -100);
    }
};

class tst_ItemMenu : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void wholeBinder();
    void everyEntryChoosesItsOwnItem();
    void menusOfNothing();
    void releasingOnAFolderChoosesTheFolder();

private:
    // Draft(0) > [Chapter(10) > [Scene A(11), Scene B(12) > [Note(14)]], Empty(13)]
    // Research(1); Trash(2)
    std::unique_ptr<FOLProjectModel> makeModel();
};

// Siblings are expected in the order they are made: Empty(13) is made after Note(14), yet it is
// the second child of Draft, because only the order under one parent counts.
std::unique_ptr<FOLProjectModel> tst_ItemMenu::makeModel()
{
    auto model = std::make_unique<FOLProjectModel>(QStringLiteral("/tmp/Menus.folia"), nullptr);
    auto make = [](int ID, BinderItem *parent, BinderItemType type, const QString &title) {
        auto *item = new BinderItem(ID, parent);
        item->type = type;
        item->title = title;
        return item;
    };
    BinderItem *draft = make(0, model->rootItem(), BinderItemType::DraftFolder, "Draft");
    BinderItem *chapter = make(10, draft, BinderItemType::Folder, "Chapter");
    make(11, chapter, BinderItemType::Text, "Scene A");
    BinderItem *sceneB = make(12, chapter, BinderItemType::Text, "Scene B");
    make(14, sceneB, BinderItemType::Text, "Note");
    make(13, draft, BinderItemType::Folder, "Empty");
    make(1, model->rootItem(), BinderItemType::ResearchFolder, "Research");
    make(2, model->rootItem(), BinderItemType::TrashFolder, "Trash");
    model->setUpProject();
    return model;
}

// "Title(ID)" for each entry, its submenu in brackets.
static QString describe(const QMenu *menu)
{
    QStringList entries;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        QString entry = QStringLiteral("%1(%2)").arg(action->text()).arg(action->data().toInt());
        // Brackets nest as deep as the menus do: Scene B gives "Scene B(12)[Note(14)]", while an
        // entry without a submenu stays "Note(14)".
        if (action->menu())
            entry += QLatin1Char('[') + describe(action->menu()) + QLatin1Char(']');
        entries << entry;
    }
    return entries.join(QLatin1Char(' '));
}

// Puts an entry before those of its submenu, so the list has the order in which the tree reads
// from top to bottom.
static QList<QAction *> allEntries(const QMenu *menu)
{
    QList<QAction *> all;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        all << action;
        if (action->menu())
            all += allEntries(action->menu());
    }
    return all;
}

void tst_ItemMenu::initTestCase()
{
    registerBinderIcons();
}

void tst_ItemMenu::wholeBinder()
{
    auto model = makeModel();
    QWidget parent;
    Receiver receiver;
    std::unique_ptr<FOLActionMenu> menu(itemMenu(&parent, model->rootIndex(), &receiver, SLOT(choose())));
    QCOMPARE(menu->parentWidget(), &parent);
    // Taken off its parent widget, the menu has the unique_ptr as its one owner.
    menu->setParent(nullptr);

    QCOMPARE(describe(menu.get()), QStringLiteral("Draft(0)[Chapter(10)[Scene A(11) Scene B(12)[Note(14)]] "
                                                  "Empty(13)] Research(1) Trash(2)"));
    const QList<QAction *> entries = allEntries(menu.get());
    for (QAction *action : entries) {
        QVERIFY2(!action->icon().isNull(), qPrintable(action->text()));
        QVERIFY(action->isIconVisibleInMenu());
        // Submenus have to be of the same class as the top menu; the release test casts those of
        // Chapter and Scene B to it.
        if (action->menu())
            QVERIFY(qobject_cast<FOLActionMenu *>(action->menu()));
    }

    // The menu shows the binder of the moment: an item added later is not in it.
    model->insertRows(0, 1, model->researchFolderIndex());
    QCOMPARE(describe(menu.get()).count(QStringLiteral("Research(1)")), 1);
    QVERIFY(!allEntries(menu.get()).last()->menu());
}

void tst_ItemMenu::everyEntryChoosesItsOwnItem()
{
    auto model = makeModel();
    Receiver receiver;
    std::unique_ptr<FOLActionMenu> menu(
        itemMenu(nullptr, model->draftFolderIndex(), &receiver, SLOT(choose())));
    QList<int> expected;
    const QList<QAction *> entries = allEntries(menu.get());
    for (QAction *action : entries) {
        // Entries with a submenu are triggered too, so Chapter(10) and Scene B(12) have to reach
        // the receiver just like plain entries.
        action->trigger();
        expected << action->data().toInt();
    }
    QCOMPARE(expected, (QList<int>{10, 11, 12, 14, 13}));
    QCOMPARE(receiver.chosen, expected);
}

void tst_ItemMenu::menusOfNothing()
{
    auto model = makeModel();
    Receiver receiver;
    // Empty(13) is a binder item without children. The result is still a menu, only without
    // entries, and not a null pointer.
    const QModelIndex empty = model->indexForIdentity(13);
    std::unique_ptr<FOLActionMenu> childless(itemMenu(nullptr, empty, &receiver, SLOT(choose())));
    QVERIFY(childless->actions().isEmpty());

    // Items of another kind of model are no binder items.
    QStandardItemModel other;
    other.appendRow(new QStandardItem(QStringLiteral("Stranger")));
    other.item(0)->appendRow(new QStandardItem(QStringLiteral("Child")));
    std::unique_ptr<FOLActionMenu> strangers(itemMenu(nullptr, other.index(0, 0), &receiver, SLOT(choose())));
    QVERIFY(strangers->actions().isEmpty());
    QMenu plain;
    // An index of a foreign model has to leave the given menu as it was.
    addItemAction(&plain, other.index(0, 0), &receiver, SLOT(choose()));
    QVERIFY(plain.actions().isEmpty());
}

void tst_ItemMenu::releasingOnAFolderChoosesTheFolder()
{
    auto model = makeModel();
    Receiver receiver;
    std::unique_ptr<FOLActionMenu> menu(
        itemMenu(nullptr, model->draftFolderIndex(), &receiver, SLOT(choose())));
    QAction *chapter = menu->actions().at(0);
    auto *chapterMenu = qobject_cast<FOLActionMenu *>(chapter->menu());
    QAction *sceneB = chapterMenu->actions().at(1);
    auto *sceneBMenu = qobject_cast<FOLActionMenu *>(sceneB->menu());

    // Open the cascade: the binder menu, Chapter's submenu and Scene B's submenu.
    menu->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(menu.get()));
    chapterMenu->popup(QPoint(200, 10));
    sceneBMenu->popup(QPoint(400, 10));
    QVERIFY(QTest::qWaitForWindowExposed(sceneBMenu));

    // A release with an entry highlighted chooses that entry as any menu does.
    chapterMenu->setActiveAction(chapterMenu->actions().at(0));
    const QPoint onSceneA = chapterMenu->actionGeometry(chapterMenu->actions().at(0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, onSceneA, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(chapterMenu, &press);
    QMouseEvent overEntry(QEvent::MouseButtonRelease, onSceneA, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(chapterMenu, &overEntry);
    QCOMPARE(receiver.chosen, QList<int>{11});

    // Released with nothing highlighted in Scene B's submenu: Scene B itself is
    // chosen, and every menu of the cascade closes.
    receiver.chosen.clear();
    // The first choice closed the cascade, so it is opened again.
    menu->popup(QPoint(10, 10));
    chapterMenu->popup(QPoint(200, 10));
    sceneBMenu->popup(QPoint(400, 10));
    QVERIFY(QTest::qWaitForWindowExposed(sceneBMenu));
    // The case depends on this: with Note highlighted, the release would choose 14 instead of 12.
    QVERIFY(!sceneBMenu->activeAction());
    QMouseEvent release(QEvent::MouseButtonRelease, QPoint(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(sceneBMenu, &release);
    QVERIFY(release.isAccepted());
    QCOMPARE(receiver.chosen, QList<int>{12});
    // Closing may take some turns of the event loop, so these checks poll instead of looking once.
    QTRY_VERIFY(!sceneBMenu->isVisible());
    QTRY_VERIFY(!chapterMenu->isVisible());
    QTRY_VERIFY(!menu->isVisible());
}

QTEST_MAIN(tst_ItemMenu)
#include "tst_itemmenu.moc"
