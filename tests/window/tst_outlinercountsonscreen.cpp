// A writer who switches on a word count column in the outliner of a new
// project window, at the size the window first opens with, reads each count
// whole within the pane: a count of a text not read whole ("3 (read in
// part)", "Not read") is longer than a number, and the columns beside it
// give up the room it takes, so no scroll bar hides it at the pane's edge.
#include "../support/folscreen.h"
#include "damagedscenes.h"
#include "earlierprojects.h"
#include "folactionsetservice.h"
#include "folapplicationactions.h"
#include "foleditorpane.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "foloutline.h"
#include "foloutlinepanelheader.h"
#include "folprojectproxymodel.h"
#include "folprojectsettings.h"
#include "folwindowactionsets.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <memory>

using namespace DamagedScenes;

namespace {

class Host : public FOLMainWindowHost
{
public:
    QList<FOLMainWindow *> windows;
    FOLApplicationActions actions;
    void windowOpened(FOLMainWindow *window) override { windows << window; }
    void windowClosed(FOLMainWindow *window) override { windows.removeAll(window); }
    FOLMainWindow *mainWindowForProject(const QString &) const override { return nullptr; }
    FOLApplicationActions *applicationActions() const override
    {
        return const_cast<FOLApplicationActions *>(&actions);
    }
};

} // namespace

class tst_OutlinerCountsOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theCountShowsWholeWithinThePane_data();
    void theCountShowsWholeWithinThePane();

private:
    FOLWindowActionSets m_actionSets;
    std::unique_ptr<Host> m_host;
    QStringList m_locked;
};

void tst_OutlinerCountsOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    m_host = std::make_unique<Host>();
    FOLActionSetService::install(&m_actionSets);
}

void tst_OutlinerCountsOnScreen::init()
{
    FOLMainWindowHost::install(m_host.get());
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

void tst_OutlinerCountsOnScreen::cleanup()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    for (FOLMainWindow *window : m_host->windows)
        window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    FOLMainWindowHost::install(nullptr);
    FOLMessageBox::setAnswer(nullptr);
    for (const QString &name : qAsConst(m_locked))
        ::chmod(QFile::encodeName(name).constData(), 0644);
    m_locked.clear();
    useEarlierProjects(false);
    FOLOutline::setStateKeptInProject(true);
}

void tst_OutlinerCountsOnScreen::theCountShowsWholeWithinThePane_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QList<int>>("switchedOn"); // the count columns, in the order they are switched on

    const QList<int> words{FOLProjectProxyModel::WordCountColumn};
    const QList<int> both{FOLProjectProxyModel::WordCountColumn, FOLProjectProxyModel::TotalWordCountColumn};
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        QTest::addRow("%s, read in part, words", program) << earlier << "rich text cut short"
                                                          << "3 (read in part)" << words;
        QTest::addRow("%s, read in part, words and total words", program) << earlier << "rich text cut short"
                                                                          << "3 (read in part)" << both;
        QTest::addRow("%s, not read, words", program) << earlier << "unreadable"
                                                      << "Not read" << words;
    }
}

void tst_OutlinerCountsOnScreen::theCountShowsWholeWithinThePane()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(QString, count);
    QFETCH(QList<int>, switchedOn);

    // Projects as either program reads them; the earlier build's outliner
    // keeps no columns in the project, and so starts with the first ones.
    useEarlierProjects(earlier);
    FOLOutline::setStateKeptInProject(!earlier);
    CompileProject project;
    std::unique_ptr<FOLProjectModel> model = damagedProject(project, damage, &m_locked);
    QVERIFY(model);
    // The window opens on the part, at the size a new window has.
    model->projectSettings()->setIntList(FOLSettings::FirstEditorSource, {Part});
    model->projectSettings()->setIntList(FOLSettings::SecondEditorSource, {Part});
    QPointer<FOLMainWindow> window = new FOLMainWindow(model.release());
    // Closed while the project's folder format still serves it.
    const auto closeWindow = qScopeGuard([&window] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    QVERIFY(FOLScreen::showWindow(window, QPoint(0, 0)));
    QCOMPARE(window->width(), 1000);
    window->showOutliner(true);
    FOLOutline *outline = window->activePane()->outliner();
    QVERIFY(outline);
    QTreeView *tree = outline->treeView();
    QTRY_VERIFY(tree->isVisible());
    // The first columns, as a new project shows them.
    for (int column = 0; column < FOLProjectProxyModel::ColumnCount; ++column)
        QCOMPARE(tree->isColumnHidden(column), column > FOLProjectProxyModel::StatusColumn);

    // Each count column, switched on from the gear menu with the mouse. The
    // menu runs a loop of its own: its entry is clicked from within.
    QToolButton *gear = outline->header()->gearButton();
    for (const int column : qAsConst(switchedOn)) {
        QAction *entry = outline->header()->columnAction(column);
        QVERIFY(entry);
        bool chosen = false;
        QTimer poll;
        poll.setInterval(50);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible() || chosen || menu->actionGeometry(entry).isEmpty())
                return;
            chosen = true;
            poll.stop();
            FOLScreen::click(menu->mapToGlobal(menu->actionGeometry(entry).center()));
        });
        poll.start();
        QVERIFY(FOLScreen::click(gear->mapToGlobal(gear->rect().center())));
        QTRY_VERIFY(chosen);
        QTRY_VERIFY(!tree->isColumnHidden(column));
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    // Each damaged scene's count shows whole, its cell as wide as the text
    // with the margins the style draws it within, and the cell lies within
    // the pane: no scroll bar, nothing past the pane's right edge.
    const auto *proxy = qobject_cast<const FOLProjectProxyModel *>(tree->model());
    QVERIFY(proxy);
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    const int needed = tree->fontMetrics().horizontalAdvance(count) + 2 * margin;
    const auto cellsFit = [&](QString *why) {
        for (const int ID : {First, Second}) {
            const QModelIndex row = proxy->mapFromSource(window->projectModel()->indexForIdentity(ID));
            for (const int column : qAsConst(switchedOn)) {
                const QModelIndex cell = row.sibling(row.row(), column);
                const QRect rect = tree->visualRect(cell);
                if (cell.data().toString() != count || rect.width() < needed || rect.left() < 0 ||
                    rect.right() >= tree->viewport()->width()) {
                    *why =
                        QStringLiteral("\"%1\" (needs %2 pixels) in a cell from %3 to %4 of a pane %5 wide")
                            .arg(cell.data().toString())
                            .arg(needed)
                            .arg(rect.left())
                            .arg(rect.right())
                            .arg(tree->viewport()->width());
                    return false;
                }
            }
        }
        if (tree->horizontalScrollBar()->isVisible()) {
            *why = QStringLiteral("a scroll bar: the columns take %1 pixels of a pane %2 wide")
                       .arg(tree->header()->length())
                       .arg(tree->viewport()->width());
            return false;
        }
        return true;
    };
    QString why;
    const bool fit = QTest::qWaitFor([&] { return cellsFit(&why); }, 60000);
    const QString tag = QString::fromLatin1(QTest::currentDataTag())
                            .replace(QLatin1String(", "), QLatin1String("-"))
                            .replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY(FOLScreen::showsWindow(window, QStringLiteral("outliner-") + tag));
    QVERIFY2(fit, qPrintable(why));
    // The room came from what the other columns held to spare: their cells
    // in sight still show whole.
    for (const int ID : {Whole, First, Second}) {
        const QModelIndex row = proxy->mapFromSource(window->projectModel()->indexForIdentity(ID));
        for (const int column : {FOLProjectProxyModel::TitleColumn, FOLProjectProxyModel::LabelColumn,
                                 FOLProjectProxyModel::StatusColumn}) {
            const QModelIndex cell = row.sibling(row.row(), column);
            QVERIFY2(tree->visualRect(cell).width() >= tree->sizeHintForIndex(cell).width(),
                     qPrintable(QStringLiteral("\"%1\" needs %2 pixels, its cell has %3")
                                    .arg(cell.data().toString())
                                    .arg(tree->sizeHintForIndex(cell).width())
                                    .arg(tree->visualRect(cell).width())));
        }
    }
}

QTEST_MAIN(tst_OutlinerCountsOnScreen)
#include "tst_outlinercountsonscreen.moc"
