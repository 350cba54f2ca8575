// The inspector's keywords and references panes and the keywords panel in real
// windows on an X screen, driven with real mouse and key events through the window
// system, as a writer uses them. The screenshots stay in the build folder
// (tests/views/screenshots) for a person to look at.
#include "folicon.h"
#include "folinspectorkeywords.h"
#include "folinspectorkeywordslistview.h"
#include "folinspectorkeywordsmodel.h"
#include "folinspectorreferenceedit.h"
#include "folinspectorreferences.h"
#include "folinspectorreferenceslistview.h"
#include "folkeywordhud.h"
#include "folkeywordhudtreeview.h"
#include "folkeywordmodel.h"
#include "folreferencemodel.h"
#include "folscreen.h"
#include "folstyle.h"
#include "viewstesthelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

namespace {

// A drag the way a hand makes it: press, a few moves, release, each step once
// the program has handled the one before. Over the places in between only
// when they take drops: the program hears of no moves elsewhere.
bool dragSlowly(const QPoint &from, const QPoint &to, bool alongTheWay = true)
{
    QList<QPoint> path;
    if (alongTheWay) {
        for (int step = 1; step < 6; ++step)
            path << from + (to - from) * step / 6;
    }
    return FOLScreen::dragHandled(from, path << to + QPoint(1, 0) << to);
}

} // namespace

// Stands in for the project window: it holds the panes and opens what they ask for.
class ProjectWindow : public QWidget
{
    Q_OBJECT
public:
    QList<QModelIndex> opened;
    int panelRequests = 0;
public slots:
    void showInCurrent(const QModelIndex &index) { opened << index; }
    void showKeywordHUD() { ++panelRequests; }
};

class tst_InspectorPanesOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void editAReferenceInItsPopup();
    void followALinkByItsIcon();
    void moveAReferenceByDragging();
    void dragKeywordsFromThePanelToThePane();
    void renameAKeywordInUse();

private:
    std::unique_ptr<FOLProjectModel> m_project;
    std::unique_ptr<ProjectWindow> m_window;
    FOLInspectorReferences *m_references = nullptr;
    FOLInspectorKeywords *m_keywords = nullptr;
    QModelIndex m_scene;
};

void tst_InspectorPanesOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    registerBinderIcons();
}

void tst_InspectorPanesOnScreen::init()
{
    m_project = makeViewsTestProject();
    m_scene = m_project->indexForIdentity(11);
    m_project->setReferences(m_scene, {internal("Chapter", 10),
                                       external("Notes", QUrl::fromLocalFile("/tmp/notes.txt")),
                                       external("Atlas", QUrl("https://example.org/atlas"))});
    m_project->setKeywordTitles(m_scene, {"Hero", "Harbour"});

    m_window = std::make_unique<ProjectWindow>();
    m_window->setWindowTitle(QStringLiteral("Inspector panes"));
    auto *layout = new QHBoxLayout(m_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    m_references = new FOLInspectorReferences(m_window.get());
    m_keywords = new FOLInspectorKeywords(m_window.get());
    layout->addWidget(m_references);
    layout->addWidget(m_keywords);
    for (FOLInspectorComponent *pane : {static_cast<FOLInspectorComponent *>(m_references),
                                        static_cast<FOLInspectorComponent *>(m_keywords)}) {
        // What the inspector does when its item changes.
        connect(m_project.get(), &QAbstractItemModel::dataChanged, pane, [pane](const QModelIndex &changed) {
            if (changed == pane->index())
                pane->refresh();
        });
        pane->setModel(m_project.get());
        pane->setIndex(m_scene);
        pane->refresh();
    }
    m_window->resize(480, 260);
    QVERIFY(FOLScreen::showWindow(m_window.get()));
}

void tst_InspectorPanesOnScreen::cleanup()
{
    m_window.reset();
    m_project.reset();
}

void tst_InspectorPanesOnScreen::editAReferenceInItsPopup()
{
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("panes")));
    QListView *view = m_references->listView();
    const QModelIndex atlas = m_references->referenceModel()->index(2);
    const QRect row = view->visualRect(atlas);
    QVERIFY(FOLScreen::click(view->viewport()->mapToGlobal(QPoint(row.left() + 60, row.center().y())),
                             Qt::LeftButton, 2));

    // The two-line editor opens as a window of its own, right over the row.
    FOLInspectorReferenceEdit *editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<FOLInspectorReferenceEdit *>(view->indexWidget(atlas))));
    QTRY_VERIFY(editor->isVisible());
    QCOMPARE(editor->pos(), view->viewport()->mapToGlobal(row.topLeft()));
    QVERIFY(editor->width() >= row.width());
    QTRY_VERIFY(editor->titleLine()->hasFocus());
    QCOMPARE(editor->urlLine()->text(), QStringLiteral("https://example.org/atlas"));
    QVERIFY(FOLScreen::showsWindow(editor, QStringLiteral("reference-editor")));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "World atlas"}));
    // Tab goes on to the address line, within the editor.
    QVERIFY(FOLScreen::key(QStringLiteral("Tab")));
    QTRY_VERIFY(editor->urlLine()->hasFocus());
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "maps.example.org"}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_VERIFY(!view->indexWidget(atlas));
    QCOMPARE(m_references->referenceModel()->title(atlas), QStringLiteral("World atlas"));
    // Both reach the project with the pane's next write: the title may have
    // gone ahead with a save on the way (the project asks for open edits).
    QTRY_COMPARE(m_project->references(m_scene).at(2).title, QStringLiteral("World atlas"));
    QTRY_COMPARE(m_project->references(m_scene).at(2).url, QUrl("http://maps.example.org"));
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("panes-after-edit")));
}

void tst_InspectorPanesOnScreen::followALinkByItsIcon()
{
    QListView *view = m_references->listView();
    const QModelIndex chapter = m_references->referenceModel()->index(0);
    const QRect row = view->visualRect(chapter);
    QVERIFY(FOLScreen::click(view->viewport()->mapToGlobal(QPoint(row.left() + 10, row.center().y())),
                             Qt::LeftButton, 2));
    QTRY_COMPARE(m_window->opened, QList<QModelIndex>{m_project->indexForIdentity(10)});
    QVERIFY(FOLScreen::flush());
    QVERIFY(!view->indexWidget(chapter));
}

void tst_InspectorPanesOnScreen::moveAReferenceByDragging()
{
    QListView *view = m_references->listView();
    FOLReferenceModel *list = m_references->referenceModel();
    const QRect first = view->visualRect(list->index(0));
    const QRect last = view->visualRect(list->index(2));
    QVERIFY(dragSlowly(view->viewport()->mapToGlobal(QPoint(first.left() + 50, first.center().y())),
                       view->viewport()->mapToGlobal(QPoint(last.left() + 50, last.bottom() + 12))));
    QTRY_COMPARE(list->rowCount(), 3);
    QTRY_COMPARE(m_project->references(m_scene).at(2).title, QStringLiteral("Chapter"));
    QCOMPARE(m_project->references(m_scene).at(0).title, QStringLiteral("Notes"));
    QCOMPARE(m_project->references(m_scene).size(), 3);
}

void tst_InspectorPanesOnScreen::dragKeywordsFromThePanelToThePane()
{
    FOLKeywordModel *keywords = m_project->keywordModel();
    keywords->insertKeyword(0, QModelIndex(), QStringLiteral("Storm"));
    auto *panel = new FOLKeywordHUD(m_window.get(), m_project.get());
    panel->resize(200, 200);
    QVERIFY(FOLScreen::showWindow(panel, QPoint(560, 40)));
    FOLKeywordHUDTreeView *tree = panel->treeView();
    QTRY_VERIFY(tree->hasFocus()); // its focus frame is part of the picture
    QVERIFY(FOLScreen::showsWindow(panel, QStringLiteral("keywords-panel")));

    const QRect storm = tree->visualRect(keywords->indexForTitle(QStringLiteral("Storm")));
    QListView *list = m_keywords->listView();
    QVERIFY(dragSlowly(tree->viewport()->mapToGlobal(storm.center()),
                       list->viewport()->mapToGlobal(QPoint(20, list->viewport()->height() - 20)), false));
    QTRY_COMPARE(m_project->keywordTitles(m_scene), (QStringList{"Storm", "Hero", "Harbour"}));
    QCOMPARE(m_keywords->listModel()->stringList(), (QStringList{"Storm", "Hero", "Harbour"}));
    // Copied, not moved: the panel keeps its keyword.
    QVERIFY(keywords->indexForTitle(QStringLiteral("Storm")).isValid());
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("panes-after-keyword-drop")));
}

void tst_InspectorPanesOnScreen::renameAKeywordInUse()
{
    FOLKeywordModel *keywords = m_project->keywordModel();
    auto *panel = new FOLKeywordHUD(m_window.get(), m_project.get());
    panel->resize(200, 200);
    QVERIFY(FOLScreen::showWindow(panel, QPoint(560, 40)));
    FOLKeywordHUDTreeView *tree = panel->treeView();
    const QModelIndex hero = keywords->indexForTitle(QStringLiteral("Hero"));
    const QRect row = tree->visualRect(hero);
    QVERIFY(FOLScreen::click(tree->viewport()->mapToGlobal(QPoint(row.left() + 40, row.center().y())),
                             Qt::LeftButton, 2));
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<QLineEdit *>(tree->indexWidget(hero))));
    QTRY_VERIFY(editor->hasFocus());
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "Villain"}));

    // The question takes the focus from the editor; it is asked once, and a click
    // on "Update Existing Documents" renames the keyword everywhere.
    QList<QPointer<QMessageBox>> boxes;
    QTimer watch;
    connect(&watch, &QTimer::timeout, [&boxes] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || boxes.contains(box))
            return;
        boxes << box;
        QAbstractButton *update = nullptr;
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *button : buttons) {
            if (button->text() == QLatin1String("Update Existing Documents"))
                update = button;
        }
        QVERIFY(update);
        QTRY_VERIFY(update->isVisible() && box->isActiveWindow());
        FOLScreen::save(FOLScreen::grabWidget(box), QStringLiteral("keyword-in-use"));
        FOLScreen::click(update->mapToGlobal(update->rect().center()));
    });
    watch.start(20);
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QTRY_COMPARE(keywords->title(hero), QStringLiteral("Villain"));
    QTRY_VERIFY(!tree->indexWidget(hero));
    QVERIFY(FOLScreen::flush());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(m_project->keywordTitles(m_scene), (QStringList{"Villain", "Harbour"}));
    QTRY_COMPARE(m_keywords->listModel()->stringList(), (QStringList{"Villain", "Harbour"}));
}

QTEST_MAIN(tst_InspectorPanesOnScreen)
#include "tst_inspectorpanesonscreen.moc"
