// A writer who switches on count columns in the outliner of a new project
// window, at the size the window first opens with, reads each count and each
// count's heading whole within the pane: a count of a text not read whole
// ("3 (read in part)", "Not read") is longer than a number, a heading
// ("Total Word Count") longer still, and the columns beside them give up the
// room they take, so no scroll bar hides them at the pane's edge. Where the
// pane cannot hold them beside the other headings, it scrolls to them.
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
#include <QHeaderView>
#include <QImage>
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
    QTest::addColumn<QString>("words");         // what a damaged scene's word count cells say
    QTest::addColumn<QString>("characters");    // and its character count cells
    QTest::addColumn<QList<int>>("switchedOn"); // the count columns, in the order they are switched on

    using Columns = FOLProjectProxyModel;
    const struct
    {
        const char *name;
        QList<int> columns;
    } shown[] = {
        {"words", {Columns::WordCountColumn}},
        {"words and total words", {Columns::WordCountColumn, Columns::TotalWordCountColumn}},
        {"words and characters", {Columns::WordCountColumn, Columns::CharacterCountColumn}},
        {"total words and total characters",
         {Columns::TotalWordCountColumn, Columns::TotalCharacterCountColumn}},
        {"all four",
         {Columns::WordCountColumn, Columns::CharacterCountColumn, Columns::TotalWordCountColumn,
          Columns::TotalCharacterCountColumn}},
    };
    const struct
    {
        const char *name;
        const char *damage;
        const char *words;
        const char *characters;
    } damages[] = {
        {"read in part", "rich text cut short", "3 (read in part)", "16 (read in part)"},
        {"not read", "unreadable", "Not read", "Not read"},
    };
    for (const bool earlier : {false, true}) {
        const char *program = earlier ? "earlier build" : "main program";
        for (const auto &damage : damages) {
            for (const auto &columns : shown) {
                QTest::addRow("%s, %s, %s", program, damage.name, columns.name)
                    << earlier << damage.damage << damage.words << damage.characters << columns.columns;
            }
        }
    }
}

void tst_OutlinerCountsOnScreen::theCountShowsWholeWithinThePane()
{
    QFETCH(bool, earlier);
    QFETCH(QString, damage);
    QFETCH(QString, words);
    QFETCH(QString, characters);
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
    // with the margins the style draws it within, and each count column as
    // wide as its heading needs. Where the pane holds the counts with every
    // other column's heading, they lie within the pane: no scroll bar,
    // nothing past the pane's right edge. Where it cannot, the pane scrolls,
    // the other columns keep their cells whole and no width beyond them.
    const auto *proxy = qobject_cast<const FOLProjectProxyModel *>(tree->model());
    QVERIFY(proxy);
    QHeaderView *header = tree->header();
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    const auto textNeeds = [&](const QString &text) {
        return tree->fontMetrics().horizontalAdvance(text) + 2 * margin;
    };
    const auto countText = [&](int column) {
        return column == FOLProjectProxyModel::WordCountColumn ||
                       column == FOLProjectProxyModel::TotalWordCountColumn
                   ? words
                   : characters;
    };
    const auto cellOf = [&](int ID, int column) {
        const QModelIndex row = proxy->mapFromSource(window->projectModel()->indexForIdentity(ID));
        return row.sibling(row.row(), column);
    };
    const auto headingOf = [&](int column) {
        return proxy->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    };
    const auto headWidth = [&](int column) {
        return qMax(header->minimumSectionSize(), header->sectionSizeHint(column));
    };
    // The least a shown column takes to show its heading and its cells in
    // sight whole; a synopsis wraps in its cell and shows whole at any width.
    const auto leastWidth = [&](int column) {
        int least = headWidth(column);
        if (column == FOLProjectProxyModel::SynopsisColumn)
            return least;
        for (const int ID : {Whole, First, Second}) {
            const QModelIndex cell = cellOf(ID, column);
            // The tree's column steps its rows in by their depth.
            const int indent = tree->visualRect(cell).left() - tree->columnViewportPosition(column);
            least = qMax(least, qMax(0, indent) + tree->sizeHintForIndex(cell).width());
        }
        return least;
    };
    // How the pane holds the shown columns: every heading and cell in sight
    // whole; the counts whole, the others down to their headings; or not.
    enum Room { Everything, CountsAndHeadings, TooLittle };
    Room room = TooLittle;
    const auto countsShow = [&](QString *why) {
        for (const int ID : {First, Second}) {
            for (const int column : qAsConst(switchedOn)) {
                const QModelIndex cell = cellOf(ID, column);
                const QRect rect = tree->visualRect(cell);
                if (cell.data().toString() != countText(column) ||
                    rect.width() < textNeeds(countText(column))) {
                    *why = QStringLiteral("\"%1\" (needs %2 pixels) in a cell from %3 to %4")
                               .arg(cell.data().toString())
                               .arg(textNeeds(countText(column)))
                               .arg(rect.left())
                               .arg(rect.right());
                    return false;
                }
            }
        }
        for (const int column : qAsConst(switchedOn)) {
            if (header->sectionSize(column) < header->sectionSizeHint(column)) {
                *why = QStringLiteral("the heading \"%1\" needs %2 pixels, its column has %3")
                           .arg(headingOf(column))
                           .arg(header->sectionSizeHint(column))
                           .arg(header->sectionSize(column));
                return false;
            }
        }
        int everything = 0;
        int countsAndHeadings = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            everything += leastWidth(column);
            countsAndHeadings += switchedOn.contains(column) ? leastWidth(column) : headWidth(column);
        }
        const int pane = tree->viewport()->width();
        room = everything <= pane ? Everything : countsAndHeadings <= pane ? CountsAndHeadings : TooLittle;
        if (room == TooLittle) {
            if (!tree->horizontalScrollBar()->isVisible()) {
                *why = QStringLiteral("no scroll bar, while the counts and headings need %1 pixels of a pane "
                                      "%2 wide")
                           .arg(countsAndHeadings)
                           .arg(pane);
                return false;
            }
            for (int column = 0; column < header->count(); ++column) {
                if (header->isSectionHidden(column) || switchedOn.contains(column) ||
                    header->sectionSize(column) <= leastWidth(column))
                    continue;
                *why = QStringLiteral("\"%1\" has %2 pixels, while its heading and cells need %3 and the "
                                      "pane scrolls")
                           .arg(headingOf(column))
                           .arg(header->sectionSize(column))
                           .arg(leastWidth(column));
                return false;
            }
            return true;
        }
        for (const int ID : {First, Second}) {
            for (const int column : qAsConst(switchedOn)) {
                const QRect rect = tree->visualRect(cellOf(ID, column));
                if (rect.left() < 0 || rect.right() >= pane) {
                    *why = QStringLiteral("\"%1\" in a cell from %2 to %3 of a pane %4 wide")
                               .arg(cellOf(ID, column).data().toString())
                               .arg(rect.left())
                               .arg(rect.right())
                               .arg(pane);
                    return false;
                }
            }
        }
        if (tree->horizontalScrollBar()->isVisible()) {
            *why = QStringLiteral("a scroll bar: the columns take %1 pixels of a pane %2 wide, %3 would do")
                       .arg(header->length())
                       .arg(pane)
                       .arg(room == Everything ? everything : countsAndHeadings);
            return false;
        }
        return true;
    };
    QString why;
    const bool fit = QTest::qWaitFor([&] { return countsShow(&why); }, 60000);
    const QString tag = QString::fromLatin1(QTest::currentDataTag())
                            .replace(QLatin1String(", "), QLatin1String("-"))
                            .replace(QLatin1Char(' '), QLatin1Char('-'));
    QImage screen;
    QVERIFY(FOLScreen::showsWindow(window, QStringLiteral("outliner-") + tag, &screen));
    QVERIFY2(fit, qPrintable(why));

    // On the screen, each count heading shows whole: its ink, the header's
    // dark text on its light face, spans the heading's full width and stays
    // clear of the column's edges (a heading cut at its edges or shortened
    // with an ellipsis does neither). A heading the pane shows only in part
    // is looked at once the pane is scrolled to it, as a writer would.
    const auto headingOnScreen = [&](const QImage &shot, int column, QString *why) {
        const int left = header->sectionViewportPosition(column);
        const int width = header->sectionSize(column);
        const QPoint origin = header->viewport()->mapTo(window, QPoint(left, 0));
        int first = -1;
        int last = -1;
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < header->viewport()->height(); ++y) {
                if (qGray(shot.pixel(origin.x() + x, origin.y() + y)) < 128) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
            }
        }
        const int advance = header->fontMetrics().horizontalAdvance(headingOf(column));
        // A glyph's ink may stand a pixel or two inside its advance.
        if (first <= 0 || last >= width - 1 || last - first + 1 < advance - 4) {
            *why =
                QStringLiteral("the heading \"%1\" (%2 pixels) shows ink from %3 to %4 of a column %5 wide")
                    .arg(headingOf(column))
                    .arg(advance)
                    .arg(first)
                    .arg(last)
                    .arg(width);
            return false;
        }
        return true;
    };
    for (const int column : qAsConst(switchedOn)) {
        QImage shot = screen;
        const auto inSight = [&] {
            const int left = header->sectionViewportPosition(column);
            return left >= 0 && left + header->sectionSize(column) <= header->viewport()->width();
        };
        if (!inSight()) {
            tree->scrollTo(cellOf(First, column));
            QTRY_VERIFY(inSight());
            QVERIFY(FOLScreen::showsWindow(
                window, QStringLiteral("outliner-%1-scrolled-to-%2").arg(tag).arg(column), &shot));
        }
        QVERIFY2(headingOnScreen(shot, column, &why), qPrintable(why));
    }
    tree->horizontalScrollBar()->setValue(0);

    // The room came from what the other columns held to spare: where the
    // pane holds all, or scrolls, their cells in sight still show whole;
    // where the counts took the room of the other cells, their headings do.
    for (const int column : {FOLProjectProxyModel::TitleColumn, FOLProjectProxyModel::LabelColumn,
                             FOLProjectProxyModel::StatusColumn}) {
        if (room == CountsAndHeadings) {
            QVERIFY2(header->sectionSize(column) >= headWidth(column),
                     qPrintable(QStringLiteral("the heading \"%1\" needs %2 pixels, its column has %3")
                                    .arg(headingOf(column))
                                    .arg(headWidth(column))
                                    .arg(header->sectionSize(column))));
            continue;
        }
        for (const int ID : {Whole, First, Second}) {
            const QModelIndex cell = cellOf(ID, column);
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
