#include "../support/folscreen.h"
#include "folapplicationoptions.h"
#include "folimportdialogservice.h"
#include "folimportwarningbox.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

// Counts the ends of drags over a widget: a drop, taken or refused, or the
// drag leaving it.
class DragEnds : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Drop || event->type() == QEvent::DragLeave)
            ++count;
        return false;
    }
};

} // namespace

// A binder-like tree over a project in a real window, driven with the mouse
// and keyboard on a virtual X screen: items dragged onto folders, a drag the
// placement rules refuse, and files imported through the warning box.
class tst_ImportOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void dragItemOntoFolder();
    void refusedDragMovesNothing();
    void importThroughTheWarning();

private:
    // A drag as a hand makes it, while the test waits in the event loop: pressed, moved in steps with pauses
    // (Qt starts the drag on the first move and then follows the pointer), let go.
    static bool dragSlowly(const QPoint &from, const QPoint &to);
    QPoint centreOf(const QModelIndex &index) const
    {
        return m_view->viewport()->mapToGlobal(m_view->visualRect(index).center());
    }
    QModelIndex child(const QModelIndex &parent, const QString &title) const;
    QStringList titlesUnder(const QModelIndex &parent) const;

    FOLImportDialogService m_service;
    QTemporaryDir m_folder;
    FOLProjectFolderFormat m_format;
    std::unique_ptr<QWidget> m_window;
    QTreeView *m_view = nullptr;
    FOLProjectModel *m_model = nullptr;
};

void tst_ImportOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    FOLImportService::install(&m_service);
}

void tst_ImportOnScreen::cleanupTestCase()
{
    FOLImportService::install(nullptr);
}

void tst_ImportOnScreen::init()
{
    m_window = std::make_unique<QWidget>();
    m_window->setWindowTitle(QStringLiteral("Novel"));
    m_window->resize(360, 420);
    static int projects = 0;
    m_model = new FOLProjectModel(m_folder.filePath(QStringLiteral("Novel%1.folia").arg(++projects)),
                                  &m_format, m_window.get());
    m_model->setUpProject();
    const QModelIndex draft = m_model->draftFolderIndex();
    m_model->setTitle(m_model->index(0, 0, draft), QStringLiteral("Opening"));
    QVERIFY(m_model->insertRows(1, 2, draft));
    m_model->setTitle(m_model->index(1, 0, draft), QStringLiteral("Chapter"));
    m_model->setType(m_model->index(1, 0, draft), BinderItemType::Folder);
    m_model->setTitle(m_model->index(2, 0, draft), QStringLiteral("Loose Scene"));
    const QModelIndex research = m_model->researchFolderIndex();
    QVERIFY(m_model->insertRows(0, 2, research));
    m_model->setTitle(m_model->index(0, 0, research), QStringLiteral("Clippings"));
    m_model->setType(m_model->index(0, 0, research), BinderItemType::Folder);
    m_model->setTitle(m_model->index(1, 0, research), QStringLiteral("Photo"));
    m_model->setType(m_model->index(1, 0, research), BinderItemType::Image);

    m_view = new QTreeView(m_window.get());
    m_view->setHeaderHidden(true);
    m_view->setModel(m_model);
    m_view->setDragEnabled(true);
    m_view->setAcceptDrops(true);
    m_view->setDropIndicatorShown(true);
    m_view->setDragDropMode(QAbstractItemView::DragDrop);
    m_view->setDefaultDropAction(Qt::MoveAction);
    m_view->expandAll();
    auto *layout = new QVBoxLayout(m_window.get());
    layout->addWidget(m_view);
    QVERIFY(FOLScreen::showWindow(m_window.get()));
}

bool tst_ImportOnScreen::dragSlowly(const QPoint &from, const QPoint &to)
{
    QList<QPoint> path;
    for (int step = 1; step <= 6; ++step)
        path << from + (to - from) * step / 6;
    path << to + QPoint(1, 0) << to;
    return FOLScreen::dragHandled(from, path);
}

QModelIndex tst_ImportOnScreen::child(const QModelIndex &parent, const QString &title) const
{
    for (int row = 0; row < m_model->rowCount(parent); ++row) {
        if (m_model->title(m_model->index(row, 0, parent)) == title)
            return m_model->index(row, 0, parent);
    }
    return QModelIndex();
}

QStringList tst_ImportOnScreen::titlesUnder(const QModelIndex &parent) const
{
    QStringList titles;
    for (int row = 0; row < m_model->rowCount(parent); ++row)
        titles << m_model->title(m_model->index(row, 0, parent));
    return titles;
}

void tst_ImportOnScreen::dragItemOntoFolder()
{
    const QModelIndex draft = m_model->draftFolderIndex();
    const QModelIndex clippings = child(m_model->researchFolderIndex(), QStringLiteral("Clippings"));
    QVERIFY(dragSlowly(centreOf(child(draft, QStringLiteral("Loose Scene"))), centreOf(clippings)));
    QTRY_COMPARE(titlesUnder(clippings), QStringList{QStringLiteral("Loose Scene")});
    // The view does not take the moved item away afterwards.
    QVERIFY(FOLScreen::flush());
    QCOMPARE(titlesUnder(draft), (QStringList{QStringLiteral("Opening"), QStringLiteral("Chapter")}));
    QCOMPARE(titlesUnder(clippings), QStringList{QStringLiteral("Loose Scene")});
    m_view->expandAll();
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("dragged-onto-folder")));
}

void tst_ImportOnScreen::refusedDragMovesNothing()
{
    const QModelIndex draft = m_model->draftFolderIndex();
    const QModelIndex research = m_model->researchFolderIndex();
    const QModelIndex chapter = child(draft, QStringLiteral("Chapter"));
    DragEnds ends;
    m_view->viewport()->installEventFilter(&ends);
    QVERIFY(dragSlowly(centreOf(child(research, QStringLiteral("Photo"))), centreOf(chapter)));
    // By the drag's end over the tree the drop was refused or taken.
    QTRY_VERIFY_WITH_TIMEOUT(ends.count > 0, 60000);
    m_view->viewport()->removeEventFilter(&ends);
    QCOMPARE(titlesUnder(chapter), QStringList());
    QCOMPARE(titlesUnder(research), (QStringList{QStringLiteral("Clippings"), QStringLiteral("Photo")}));
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("refused-drag")));
    // The same hand movement onto a Research folder is taken.
    const QModelIndex clippings = child(research, QStringLiteral("Clippings"));
    QVERIFY(dragSlowly(centreOf(child(research, QStringLiteral("Photo"))), centreOf(clippings)));
    QTRY_COMPARE(titlesUnder(clippings), QStringList{QStringLiteral("Photo")});
}

void tst_ImportOnScreen::importThroughTheWarning()
{
    applicationOptions()->setBool(FOLSettings::ShowImportWarning, true);
    const QString path = m_folder.filePath(QStringLiteral("Interview.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("Questions.") == 10);
    file.close();

    // The box runs its own event loop: it is looked for from inside it, and
    // photographed and answered once the screen shows it.
    bool photographed = false;
    QTimer poll;
    poll.setInterval(50);
    connect(&poll, &QTimer::timeout, m_model, [&] {
        auto *box = qobject_cast<FOLImportWarningBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        poll.stop();
        photographed = QTest::qWaitForWindowExposed(box) &&
                       FOLScreen::showsWindow(box, QStringLiteral("import-warning"));
        FOLScreen::key(QStringLiteral("Return"));
    });
    poll.start();
    const QModelIndex research = m_model->researchFolderIndex();
    QVERIFY(m_model->importFiles({path}, -1, research));
    QVERIFY(photographed);
    QCOMPARE(titlesUnder(research), (QStringList{QStringLiteral("Clippings"), QStringLiteral("Photo"),
                                                 QStringLiteral("Interview")}));
    QVERIFY(FOLScreen::showsWindow(m_window.get(), QStringLiteral("imported")));
}

QTEST_MAIN(tst_ImportOnScreen)
#include "tst_importonscreen.moc"
