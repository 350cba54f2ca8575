#include "folicon.h"
#include "folkeywordhud.h"
#include "folkeywordhuddelegate.h"
#include "folkeywordhudtreeview.h"
#include "folkeywordmodel.h"
#include "viewstesthelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// U+2028, the Unicode line separator, stands between titles in dragged text, so that a title may
// itself contain commas or spaces.
const QChar Separator(0x2028);
}

// Stands in for the project window, which lists the items found.
class SearchWindow : public QWidget
{
    Q_OBJECT
public:
    // One inner list per search, so both the number of searches and the ids in each can be
    // checked.
    QList<QList<int>> searches;
private slots:
    // Private, and connected nowhere in the tests: it is reached by name through the meta-object,
    // so a change of its name or parameter would silently cut it off.
    void showKeywordSearch(const QList<int> &IDs) { searches << IDs; }
};

// Answers every message box that opens, in the user's place, by clicking the button
// with the given text ("" closes the box); keeps what each box showed.
class BoxAnswerer : public QObject
{
public:
    explicit BoxAnswerer(const QString &answer) : m_answer(answer)
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::look);
        // Polls every 5 ms. Timers go on firing in the nested event loop of a modal box, which is
        // what lets look() act while the code under test waits for an answer.
        m_timer.start(5);
    }
    // Copies of what the box showed, because the box itself may be gone when the test looks. The
    // parent pointer serves for comparison only.
    struct Box
    {
        QString title, text;
        QMessageBox::Icon icon;
        Qt::TextFormat format;
        QStringList buttons;
        QString defaultButton;
        QWidget *parent;
    };
    QList<Box> boxes;

private:
    void look()
    {
        // Null when no modal window is open, and also when the one open is not a message box; both
        // are left alone.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == m_last)
            return;
        // Noted before the answer is given: the box may still be the active one at the next tick,
        // and it must not be recorded or answered twice.
        m_last = box;
        Box seen{box->windowTitle(), box->text(),        box->icon(), box->textFormat(), {},
                 QString(),          box->parentWidget()};
        QAbstractButton *chosen = nullptr;
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *button : buttons) {
            // Button texts may contain an ampersand that marks the shortcut key, depending on
            // platform and translation; it is removed so that plain labels can be compared.
            const QString text = button->text().remove(QLatin1Char('&'));
            seen.buttons << text;
            if (text == m_answer)
                chosen = button;
        }
        // A box may have no default button, in which case the text stays empty.
        if (box->defaultButton())
            seen.defaultButton = box->defaultButton()->text().remove(QLatin1Char('&'));
        // The order of buttons in a box depends on the platform; sorted, "Cancel" comes before
        // "OK" everywhere.
        seen.buttons.sort();
        // Recorded before the answer, since the click ends the box and lets the waiting code go
        // on.
        boxes << seen;
        // An answer that matches no button, such as the empty one, ends in reject(), as if the
        // user had closed the box.
        if (chosen)
            chosen->click();
        else
            box->reject();
    }

    QString m_answer;
    QTimer m_timer;
    // Becomes null when the box is destroyed, so a later box created at the same address is not
    // mistaken for one already answered.
    QPointer<QMessageBox> m_last;
};

class tst_KeywordHUD : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void panelLayout();
    void addSiblingAndChild();
    void addWhenUntitledNamesAreTaken();
    void rename_data();
    void rename();
    void removeSelected_data();
    void removeSelected();
    void search();
    void keywordsDroppedFromElsewhereAreCopied();

private:
    // Keywords Hero, Places > [Harbour], Storm, in that order at the top level.
    static void addKeywords(FOLKeywordModel *keywords);
    // Looks the title up in the model the panel works on, at each call, since a stored index could
    // be out of date after an insertion. An unknown title gives an invalid index.
    static QModelIndex keyword(FOLKeywordHUD &hud, const QString &title)
    {
        return hud.delegate()->projectModel()->keywordModel()->indexForTitle(title);
    }
    static QStringList topLevel(FOLKeywordModel *keywords);
    static void select(FOLKeywordHUD &hud, const QStringList &titles);
};

void tst_KeywordHUD::initTestCase()
{
    registerBinderIcons();
}

// Each keyword goes in at row 0 and pushes the earlier ones down, so the calls run backwards:
// Storm, Places, Hero gives Hero, Places, Storm. Places has to exist before Harbour can be put
// below it.
void tst_KeywordHUD::addKeywords(FOLKeywordModel *keywords)
{
    keywords->insertKeyword(0, QModelIndex(), "Storm");
    keywords->insertKeyword(0, QModelIndex(), "Places");
    keywords->insertKeyword(0, keywords->indexForTitle("Places"), "Harbour");
    keywords->insertKeyword(0, QModelIndex(), "Hero");
}

// Children are not visited, so a comparison with this list says nothing about nested keywords.
QStringList tst_KeywordHUD::topLevel(FOLKeywordModel *keywords)
{
    QStringList titles;
    for (int row = 0; row < keywords->rowCount(); ++row)
        titles << keywords->title(keywords->index(row, 0));
    return titles;
}

// Adds the titles one by one to an emptied selection and makes the first one current. With an
// empty list it only clears the selection; the current index stays where it was.
void tst_KeywordHUD::select(FOLKeywordHUD &hud, const QStringList &titles)
{
    QItemSelectionModel *selection = hud.treeView()->selectionModel();
    selection->clearSelection();
    for (const QString &title : titles)
        selection->select(keyword(hud, title), QItemSelectionModel::Select);
    // NoUpdate moves the current index without touching the selection just built.
    if (!titles.isEmpty())
        selection->setCurrentIndex(keyword(hud, titles.first()), QItemSelectionModel::NoUpdate);
}

void tst_KeywordHUD::panelLayout()
{
    auto project = makeViewsTestProject();
    QWidget window;
    FOLKeywordHUD hud(&window, project.get());
    // The panel has a parent and is a window all the same, owing to its window flags; the parent
    // still owns it and gets its searches.
    QVERIFY(hud.isWindow());
    QVERIFY(hud.windowFlags().testFlag(Qt::Tool));
    QVERIFY(hud.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QCOMPARE(hud.treeView()->model(), project->keywordModel());
    QVERIFY(hud.treeView()->isHeaderHidden());
    QCOMPARE(hud.treeView()->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(hud.treeView()->dragDropMode(), QAbstractItemView::DragDrop);
    QVERIFY(hud.treeView()->acceptDrops());
    // Compared as a whole, so any further trigger, such as a click on a selected keyword, would
    // fail here.
    QCOMPARE(hud.treeView()->editTriggers(),
             QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    QCOMPARE(hud.treeView()->itemDelegate(), hud.delegate());
    QCOMPARE(hud.delegate()->projectModel(), project.get());

    QCOMPARE(hud.addSiblingButton()->toolTip(), QStringLiteral("Add new keyword as sibling"));
    QCOMPARE(hud.addChildButton()->toolTip(), QStringLiteral("Add new keyword as child"));
    QCOMPARE(hud.deleteButton()->toolTip(), QStringLiteral("Delete selected keyword(s)"));
    for (QPushButton *button : {hud.addSiblingButton(), hud.addChildButton(), hud.deleteButton()})
        QVERIFY(!button->icon().isNull());
    QCOMPARE(hud.searchButton()->text(), QStringLiteral("Search"));
    QVERIFY(hud.searchButton()->icon().isNull());
    QCOMPARE(hud.searchButton()->whatsThis(), QStringLiteral("Search documents for selected keywords"));
    // The buttons sit in one row below the tree, Search on its own at the right.
    hud.resize(300, 200);
    // Positions are meaningful only after the layout has run, so the panel must be on screen
    // before they are compared.
    hud.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hud));
    QVERIFY(hud.addSiblingButton()->y() > hud.treeView()->y());
    QVERIFY(hud.addChildButton()->x() > hud.addSiblingButton()->x());
    // At a width of 300, a gap of more than 50 pixels is far beyond normal spacing: the free space
    // has to lie between Delete and Search.
    QVERIFY(hud.searchButton()->x() - hud.deleteButton()->geometry().right() > 50);
}

void tst_KeywordHUD::addSiblingAndChild()
{
    auto project = makeViewsTestProject();
    FOLKeywordModel *keywords = project->keywordModel();
    FOLKeywordHUD hud(nullptr, project.get());
    FOLKeywordHUDTreeView *tree = hud.treeView();

    hud.addSiblingButton()->click();
    const QModelIndex first = keywords->index(0, 0);
    QCOMPARE(keywords->title(first), QStringLiteral("Untitled"));
    QCOMPARE(tree->currentIndex(), first);
    QVERIFY(tree->indexWidget(first)); // its editor is open
    // Every added keyword opens its editor. Escape closes it and keeps the default title, which
    // leaves the tree ready for the next click.
    QTest::keyClick(tree->indexWidget(first), Qt::Key_Escape);

    // Beside the current keyword, then as its first child.
    hud.addSiblingButton()->click();
    QCOMPARE(topLevel(keywords), (QStringList{"Untitled", "Untitled-1"}));
    QTest::keyClick(tree->indexWidget(tree->currentIndex()), Qt::Key_Escape);
    // Gives the parent a child beforehand, so that the checks below can tell an insertion in front
    // of it from one behind it.
    keywords->insertKeyword(0, first, "Existing child");
    select(hud, {"Untitled"});
    hud.addChildButton()->click();
    // The number runs through the whole tree, not per level: "Untitled" and "Untitled-1" are taken
    // at the top, so the child becomes "Untitled-2".
    QCOMPARE(keywords->title(keywords->index(0, 0, first)), QStringLiteral("Untitled-2"));
    QCOMPARE(keywords->rowCount(first), 2);
    QTest::keyClick(tree->indexWidget(tree->currentIndex()), Qt::Key_Escape);

    // Nothing selected: both go to the top.
    tree->selectionModel()->clearSelection();
    // Clearing the selection leaves the current index in place, so this shows that the selection
    // decides where a keyword goes.
    hud.addChildButton()->click();
    QTest::keyClick(tree->indexWidget(tree->currentIndex()), Qt::Key_Escape);
    tree->selectionModel()->clearSelection();
    hud.addSiblingButton()->click();
    // Both went in at row 0, "Untitled-3" first and "Untitled-4" above it. "Untitled-2" is missing
    // because it is a child.
    QCOMPARE(topLevel(keywords), (QStringList{"Untitled-4", "Untitled-3", "Untitled", "Untitled-1"}));
}

void tst_KeywordHUD::addWhenUntitledNamesAreTaken()
{
    auto project = makeViewsTestProject();
    FOLKeywordModel *keywords = project->keywordModel();
    // In lower case on purpose: it must count as "Untitled", or the new keyword would get that
    // name and not the number 99.
    keywords->insertKeyword(0, QModelIndex(), "untitled");
    for (int n = 1; n <= 98; ++n)
        keywords->insertKeyword(0, QModelIndex(), QStringLiteral("Untitled-%1").arg(n));
    FOLKeywordHUD hud(nullptr, project.get());
    hud.addSiblingButton()->click();
    QCOMPARE(keywords->title(keywords->index(0, 0)), QStringLiteral("Untitled-99"));
    QTest::keyClick(hud.treeView()->indexWidget(hud.treeView()->currentIndex()), Qt::Key_Escape);
    // The last name is taken as well: nothing is added.
    hud.treeView()->selectionModel()->clearSelection();
    hud.addSiblingButton()->click();
    // 1 + 98 from the setup and the one added. The search for a free name ends at 99, so the
    // second click leaves the count as it is.
    QCOMPARE(keywords->keywordCount(), 100);
}

// In each row, carried says whether the item has the keyword Hero, answer is the button to click,
// tree is the top level expected afterwards, and itemKeywords is what the item should then carry;
// the last is compared only if carried is true.
void tst_KeywordHUD::rename_data()
{
    QTest::addColumn<bool>("carried");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("newTitle");
    QTest::addColumn<QStringList>("tree");
    QTest::addColumn<QStringList>("itemKeywords");

    QTest::newRow("unused: renamed without a question")
        << false << ""
        << "Villain" << QStringList{"Villain", "Places", "Storm"} << QStringList();
    QTest::newRow("same title: no question")
        << true << ""
        << "Hero" << QStringList{"Hero", "Places", "Storm"} << QStringList{"Hero"};
    QTest::newRow("used: update existing documents")
        << true << "Update Existing Documents"
        << "Villain" << QStringList{"Villain", "Places", "Storm"} << QStringList{"Villain"};
    // Hero stays and Villain is put right behind it; the item keeps the old keyword.
    QTest::newRow("used: create as new keyword")
        << true << "Create as New Keyword"
        << "Villain" << QStringList{"Hero", "Villain", "Places", "Storm"} << QStringList{"Hero"};
    // "storm" equals the existing Storm apart from its case, so no second one is created, and Hero
    // is not renamed either.
    QTest::newRow("used: create a title that exists adds nothing")
        << true << "Create as New Keyword"
        << "storm" << QStringList{"Hero", "Places", "Storm"} << QStringList{"Hero"};
    QTest::newRow("used: cancel") << true << "Cancel"
                                  << "Villain" << QStringList{"Hero", "Places", "Storm"}
                                  << QStringList{"Hero"};
    QTest::newRow("used: box closed")
        << true << ""
        << "Villain" << QStringList{"Hero", "Places", "Storm"} << QStringList{"Hero"};
}

void tst_KeywordHUD::rename()
{
    QFETCH(bool, carried);
    QFETCH(QString, answer);
    QFETCH(QString, newTitle);
    QFETCH(QStringList, tree);
    QFETCH(QStringList, itemKeywords);

    auto project = makeViewsTestProject();
    FOLKeywordModel *keywords = project->keywordModel();
    addKeywords(keywords);
    // An item in the Trash counts as well.
    const QModelIndex old = project->indexForIdentity(30);
    if (carried)
        project->setKeywordTitles(old, {"Hero"});
    FOLKeywordHUD hud(nullptr, project.get());
    BoxAnswerer answerer(answer);

    const QModelIndex hero = keyword(hud, "Hero");
    hud.treeView()->edit(hero);
    auto *editor = qobject_cast<QLineEdit *>(hud.treeView()->indexWidget(hero));
    QVERIFY(editor);
    editor->setText(newTitle);
    QTest::keyClick(editor, Qt::Key_Return);
    // Committing the title, asking the question and closing the editor can all depend on the event
    // loop, so the test waits for the editor to go before it looks at the results.
    QTRY_VERIFY(!hud.treeView()->indexWidget(hero));

    QCOMPARE(topLevel(keywords), tree);
    if (carried)
        QCOMPARE(project->keywordTitles(old), itemKeywords);
    // A question is due only if a document carries the keyword and the title really changes. The
    // first two rows each fail one of these conditions.
    const bool asked = carried && newTitle != QLatin1String("Hero");
    QCOMPARE(answerer.boxes.size(), asked ? 1 : 0);
    if (asked) {
        const BoxAnswerer::Box &box = answerer.boxes.first();
        QCOMPARE(box.title, QStringLiteral("Keyword in Use"));
        QCOMPARE(box.text,
                 QStringLiteral("This keyword is in use by documents in the project.  Would you like to "
                                "update the name of this keyword throughout the project?"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        // In alphabetical order, as BoxAnswerer sorts them, not in the order on screen.
        QCOMPARE(box.buttons, (QStringList{"Cancel", "Create as New Keyword", "Update Existing Documents"}));
        QCOMPARE(box.defaultButton, QStringLiteral("Update Existing Documents"));
        QCOMPARE(box.parent, static_cast<QWidget *>(nullptr));
    }
}

// In each row, carried is the one keyword that Scene A has, and left is the top level expected
// afterwards; nested keywords do not appear in it.
void tst_KeywordHUD::removeSelected_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QString>("carried");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("unused: no question") << QStringList{"Storm"} << "Hero"
                                         << "" << false << QStringList{"Hero", "Places"};
    QTest::newRow("used: cancel keeps it") << QStringList{"Hero"} << "Hero"
                                           << "Cancel" << true << QStringList{"Hero", "Places", "Storm"};
    QTest::newRow("used: OK removes it") << QStringList{"Hero"} << "Hero"
                                         << "OK" << true << QStringList{"Places", "Storm"};
    // The children go with their parent: a document carrying one of them would lose it unasked.
    QTest::newRow("a parent whose child is used: cancel keeps both")
        << QStringList{"Places"} << "Harbour"
        << "Cancel" << true << QStringList{"Hero", "Places", "Storm"};
    QTest::newRow("a parent whose child is used: OK removes both")
        << QStringList{"Places"} << "Harbour"
        << "OK" << true << QStringList{"Hero", "Storm"};
    // Quay lies two levels below Places, so looking only at direct children would miss that it is
    // in use.
    QTest::newRow("a parent whose grandchild is used")
        << QStringList{"Places"} << "Quay"
        << "Cancel" << true << QStringList{"Hero", "Places", "Storm"};
    // One question covers the whole selection: Cancel keeps the unused Storm as well as Hero.
    QTest::newRow("one used among several asks")
        << QStringList{"Storm", "Hero"} << "Hero"
        << "Cancel" << true << QStringList{"Hero", "Places", "Storm"};
    // Removing Places already takes Harbour with it, so the deletion must cope with a selected
    // keyword that has disappeared in the meantime. One question is asked, not two.
    QTest::newRow("a parent and its child together") << QStringList{"Places", "Harbour"} << "Harbour"
                                                     << "OK" << true << QStringList{"Hero", "Storm"};
}

void tst_KeywordHUD::removeSelected()
{
    QFETCH(QStringList, selected);
    QFETCH(QString, carried);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(QStringList, left);

    auto project = makeViewsTestProject();
    FOLKeywordModel *keywords = project->keywordModel();
    addKeywords(keywords);
    // Completes the branch Places > Harbour > Quay for every row, including those that do not
    // mention Quay.
    keywords->insertKeyword(0, keywords->indexForTitle("Harbour"), "Quay");
    const QModelIndex scene = project->indexForIdentity(11);
    project->setKeywordTitles(scene, {carried});
    QWidget window;
    FOLKeywordHUD hud(&window, project.get());
    BoxAnswerer answerer(answer);

    select(hud, selected);
    // Does not return while a question is open; the answerer ends it from its timer.
    hud.deleteButton()->click();
    QCOMPARE(topLevel(keywords), left);
    QCOMPARE(answerer.boxes.size(), asked ? 1 : 0);
    // The tree and the document must agree: if Harbour went with Places, Scene A has no keywords
    // left, and after Cancel it still carries Harbour.
    const bool kept = keywords->indexForTitle(carried).isValid();
    QCOMPARE(project->keywordTitles(scene), kept ? QStringList{carried} : QStringList());
    if (asked) {
        const BoxAnswerer::Box &box = answerer.boxes.first();
        QCOMPARE(box.title, QStringLiteral("Keyword in Use"));
        QCOMPARE(box.text,
                 QStringLiteral("This keyword is in use by documents in the project; deleting it will "
                                "also remove it from these documents.<br>Continue?"));
        // The text contains a <br>, which would appear literally in a plain text box.
        QCOMPARE(box.format, Qt::RichText);
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, (QStringList{"Cancel", "OK"}));
        QCOMPARE(box.parent, &hud); // the panel is a window of its own
    }

    // Nothing selected: nothing happens.
    select(hud, {});
    const int count = keywords->keywordCount();
    hud.deleteButton()->click();
    QCOMPARE(keywords->keywordCount(), count);
}

void tst_KeywordHUD::search()
{
    auto project = makeViewsTestProject();
    addKeywords(project->keywordModel());
    SearchWindow window;
    // Created with new because the window owns it and deletes it. The project is declared earlier,
    // so it outlives both.
    auto *hud = new FOLKeywordHUD(&window, project.get());
    QSignalSpy filtered(hud, &FOLKeywordHUD::filterForKeywords);

    hud->searchButton()->click();
    QCOMPARE(filtered.count(), 0);
    QVERIFY(window.searches.isEmpty());

    select(*hud, {"Storm", "Harbour"});
    // Built from the selection itself, in the order the selection model reports, because the
    // panel's list is compared in order and the titles say nothing about the ids.
    QList<int> expected;
    const QModelIndexList selection = hud->treeView()->selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selection)
        expected << int(index.internalId());
    QCOMPARE(expected.size(), 2);
    hud->searchButton()->click();
    QCOMPARE(filtered.count(), 1);
    QCOMPARE(filtered.at(0).at(0).value<QList<int>>(), expected);
    QCOMPARE(window.searches, QList<QList<int>>{expected});
}

void tst_KeywordHUD::keywordsDroppedFromElsewhereAreCopied()
{
    auto project = makeViewsTestProject();
    FOLKeywordModel *keywords = project->keywordModel();
    addKeywords(keywords);
    FOLKeywordHUD hud(nullptr, project.get());
    hud.resize(300, 400);
    hud.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hud));
    QWidget *viewport = hud.treeView()->viewport();
    // Free space near the lower edge, so that the drop lands on no keyword and cannot make the new
    // ones children of it.
    const QPoint belowTheRows(10, viewport->height() - 5);

    // What the inspector's keywords pane drags: titles joined by U+2028.
    QMimeData dragged;
    dragged.setText(QStringLiteral("Villain") + Separator + QStringLiteral("storm"));
    // A source that offers nothing but a move is turned down: keywords from elsewhere are to be
    // copied, and after an accepted move the source might remove its own.
    QVERIFY(!dropOnWidget(viewport, belowTheRows, &dragged, Qt::MoveAction, Qt::MoveAction));
    QCOMPARE(keywords->keywordCount(), 4);
    // Move is still the proposed action, but now the source permits a copy too, and the drop is
    // accepted.
    QVERIFY(dropOnWidget(viewport, belowTheRows, &dragged, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction));
    // 4 + 1: Villain is new, while "storm" matches the existing Storm regardless of case and is
    // not added again.
    QCOMPARE(keywords->keywordCount(), 5);
    QVERIFY(keywords->indexForTitle("Villain").isValid());
}

QTEST_MAIN(tst_KeywordHUD)
#include "tst_keywordhud.moc"
