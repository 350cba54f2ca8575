// The Project Targets window on an X screen, used as a writer uses it: type
// a draft target and a session target, watch the bars, reset the session;
// where it opens in the programs, and how it shows many documents it could
// not count. The screenshots stay in the build folder
// (tests/compile/screenshots).
#include "compileproject.h"
#include "earlierprojects.h"
#include "folearlierdressing.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojecttargets.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "folstyle.h"
#include "formchild.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

// How much of the bar's groove is painted in the highlight colour, 0 to 1.
double filledShare(const QImage &screen, const QWidget *window, const QProgressBar *bar)
{
    const QRect area(bar->mapTo(window, QPoint(0, 0)), bar->size());
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    // Above the percentage text, which is drawn across the middle.
    const int y = area.top() + area.height() / 4;
    int filled = 0;
    for (int x = area.left(); x <= area.right(); ++x) {
        if (FOLScreen::near(screen.pixelColor(x, y), highlight, 40))
            ++filled;
    }
    return double(filled) / area.width();
}

} // namespace

class tst_ProjectTargetsOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void aWriterSetsTargetsAndResetsTheSession();
    void opensOverTheProjectWindow_data();
    void opensOverTheProjectWindow();
    void manyScenesNotCountedFitTheScreen_data();
    void manyScenesNotCountedFitTheScreen();
};

void tst_ProjectTargetsOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
}

void tst_ProjectTargetsOnScreen::aWriterSetsTargetsAndResetsTheSession()
{
    CompileProject project;
    project.text(10, "Storm", "It was a dark and stormy night; the rain fell in torrents.");
    project.text(11, "Calm", "The sea was calm.");
    project.open();
    FOLProjectModel *model = project.model.get();

    FOLProjectTargets window;
    window.setProjectModel(model);
    QVERIFY(FOLScreen::showWindow(&window));
    QCOMPARE(window.draftWords(), 16);

    // The draft target, typed over the spin box's 0.
    auto *draftCount = formChild<QSpinBox>(&window, "draftCount");
    QVERIFY(FOLScreen::click(centreOf(draftCount)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "64"}));
    QTRY_COMPARE(draftCount->value(), 64);
    auto *draftBar = formChild<QProgressBar>(&window, "draftProgress");
    QCOMPARE(draftBar->value(), 16);
    QCOMPARE(draftBar->maximum(), 64);

    // A session target, then some writing.
    auto *sessionCount = formChild<QSpinBox>(&window, "sessionCount");
    QVERIFY(FOLScreen::click(centreOf(sessionCount)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "10"}));
    QTRY_COMPARE(sessionCount->value(), 10);
    FOLTextDocument *document = model->textDocument(project.at(11));
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Gulls circled over the empty harbour."));
    model->releaseDocument(document);
    auto *sessionBar = formChild<QProgressBar>(&window, "sessionProgress");
    QTRY_COMPARE(sessionBar->value(), 6);

    QImage screen;
    QVERIFY(FOLScreen::showsWindow(&window, QStringLiteral("targets-writing"), &screen));
    // A quarter of the draft and three fifths of the session are filled in.
    QVERIFY(qAbs(filledShare(screen, &window, draftBar) - 22.0 / 64) < 0.08);
    QVERIFY(qAbs(filledShare(screen, &window, sessionBar) - 0.6) < 0.08);

    QVERIFY(FOLScreen::click(centreOf(formChild<QPushButton>(&window, "resetButton"))));
    QTRY_COMPARE(sessionBar->value(), 0);
    QVERIFY(FOLScreen::showsWindow(&window, QStringLiteral("targets-reset"), &screen));
    QVERIFY(filledShare(screen, &window, sessionBar) < 0.02);

    // What was typed is in the project while the window stays open, for the
    // next save to write.
    QCOMPARE(model->draftTarget().count, 64);
    QCOMPARE(model->sessionTarget().count, 10);
    window.close();
    QCOMPARE(model->draftTarget().count, 64);
}

void tst_ProjectTargetsOnScreen::opensOverTheProjectWindow_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("earlier"); // the project as that program keeps it
    QTest::newRow("the main program") << QStringLiteral(FOLIANTER_PROGRAM) << false;
    QTest::newRow("the earlier program") << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << true;
}

// The writer opens Project Targets (Ctrl+T) in the program, on a screen with
// no window manager to place it: it opens over the project window, below its
// menu bar, and wholly on the screen.
void tst_ProjectTargetsOnScreen::opensOverTheProjectWindow()
{
    QFETCH(QString, program);
    QFETCH(bool, earlier);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Novel.folia"));
    {
        useEarlierProjects(earlier);
        const auto restore = qScopeGuard([] { useEarlierProjects(false); });
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(0, 1, draft));
        const QModelIndex scene = model->index(0, 0, draft);
        model->setTitle(scene, QStringLiteral("Landing"));
        FOLTextDocument *text = model->textDocument(scene);
        QTextCursor(text).insertText(QStringLiteral("The quay was empty."));
        model->releaseDocument(text);
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }

    FOLRunningProgram running;
    QVERIFY(running.launch(program, {path}));
    const QRect window = running.focusWindow(QStringLiteral("Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(running.failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+t")));
    const QRect targets = running.focusWindow(QStringLiteral("^Project Targets$"));
    QVERIFY2(!targets.isEmpty(), qPrintable(running.failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()),
                    QStringLiteral("targets-opened-%1").arg(QFileInfo(program).fileName()));
    const auto where = [&] {
        return QStringLiteral("targets %1x%2 at %3,%4, project window %5x%6 at %7,%8")
            .arg(targets.width())
            .arg(targets.height())
            .arg(targets.x())
            .arg(targets.y())
            .arg(window.width())
            .arg(window.height())
            .arg(window.x())
            .arg(window.y());
    };
    // Over the project window, its menu bar (the top of it) left clear.
    const QRect menuBar(window.left(), window.top(), window.width(), 30);
    QVERIFY2(window.intersects(targets), qPrintable(where()));
    QVERIFY2(!menuBar.intersects(targets), qPrintable(where()));
    QVERIFY2(QGuiApplication::primaryScreen()->geometry().contains(targets), qPrintable(where()));
}

void tst_ProjectTargetsOnScreen::manyScenesNotCountedFitTheScreen_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<int>("gone"); // scenes whose files are gone, of forty
    for (const bool earlier : {false, true}) {
        for (const int gone : {2, 36})
            QTest::addRow("%s, %d gone", earlier ? "earlier build" : "main program", gone) << earlier << gone;
    }
}

// Many scenes whose files are gone, under a project window as large as the
// screen leaves it: the window opens over it, below its menu bar, wholly on
// the screen, however long its list of scenes not counted; every line of
// the list is within reach (shown, or scrolled to); and once the writer has
// moved the window, it opens there again.
void tst_ProjectTargetsOnScreen::manyScenesNotCountedFitTheScreen()
{
    QFETCH(bool, earlier);
    QFETCH(int, gone);
    useEarlierProjects(earlier);
    const auto restore = qScopeGuard([] {
        useEarlierProjects(false);
        FOLMessageBox::setAnswer(nullptr);
    });
    const int scenes = 40;
    CompileProject project;
    for (int i = 0; i < scenes; ++i)
        project.text(10 + i, QStringLiteral("Untitled"), QStringLiteral("The gulls cried over the harbour."));
    project.open();
    QVERIFY(project.model->forceSave());
    project.format.waitForBackgroundWrites();
    project.model.reset();
    project.format.waitForBackgroundWrites();
    const QDir docs = docsPathOf(project.path);
    for (int i = 0; i < gone; ++i)
        QVERIFY(
            QFile::remove(docs.filePath(documentFileName(10 + (i * 7) % scenes, FOLTextDocument::MainText))));
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
    const std::unique_ptr<FOLProjectModel> model(
        project.format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY(model);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Folianter - Novel"));
    auto *menuBar = new QMenuBar(&window);
    menuBar->addMenu(QStringLiteral("&File"));
    menuBar->addMenu(QStringLiteral("&Project"));
    window.resize(1280, 944);
    QVERIFY(FOLScreen::showWindow(&window, QPoint(0, 0)));
    std::unique_ptr<FOLEarlierDressing> dressing;
    if (earlier) {
        dressing = std::make_unique<FOLEarlierDressing>();
        qApp->installEventFilter(dressing.get());
    }

    auto *targets = new FOLProjectTargets(&window);
    targets->setProjectModel(model.get());
    targets->show();
    targets->raise();
    QVERIFY(QTest::qWaitForWindowExposed(targets));
    const QRect screen = targets->screen()->availableGeometry();
    const auto where = [targets] {
        const QRect frame = targets->frameGeometry();
        return QStringLiteral("%1x%2 at %3,%4")
            .arg(frame.width())
            .arg(frame.height())
            .arg(frame.x())
            .arg(frame.y());
    };
    QTRY_VERIFY2(screen.contains(targets->frameGeometry()), qPrintable(where()));
    const QRect menus(menuBar->mapToGlobal(QPoint(0, 0)), menuBar->size());
    QVERIFY2(!menus.intersects(targets->frameGeometry()), qPrintable(where()));
    QVERIFY(
        FOLScreen::showsWindow(targets, QStringLiteral("targets-not-counted-%1-%2")
                                            .arg(earlier ? QStringLiteral("earlier") : QStringLiteral("main"))
                                            .arg(gone)));

    // Every scene named, each by its file; every line within reach.
    auto *missing = formChild<QLabel>(targets, "missingLabel");
    QVERIFY(missing->isVisible());
    for (int i = 0; i < gone; ++i) {
        const QString file = QDir::toNativeSeparators(
            docs.filePath(documentFileName(10 + (i * 7) % scenes, FOLTextDocument::MainText)));
        QVERIFY2(missing->text().contains(file), qPrintable(file));
    }
    auto *area = formChild<QScrollArea>(targets, "missingArea");
    QTRY_VERIFY(missing->height() >= missing->heightForWidth(missing->width()));
    if (missing->height() > area->viewport()->height()) {
        QVERIFY(area->verticalScrollBar()->isVisible());
        QCOMPARE(area->verticalScrollBar()->maximum(), missing->height() - area->viewport()->height());
    }

    // Moved by the writer, closed and opened again: where it was left.
    const QPoint moved(screen.left() + 60, targets->frameGeometry().top());
    targets->move(moved);
    QTRY_COMPARE(targets->frameGeometry().topLeft(), moved);
    targets->close();
    QTRY_VERIFY(!targets->isVisible());
    targets->show();
    QVERIFY(QTest::qWaitForWindowExposed(targets));
    QTRY_VERIFY2(screen.contains(targets->frameGeometry()), qPrintable(where()));
    QCOMPARE(targets->frameGeometry().topLeft(), moved);
    delete targets;
}

QTEST_MAIN(tst_ProjectTargetsOnScreen)
#include "tst_projecttargetsonscreen.moc"
