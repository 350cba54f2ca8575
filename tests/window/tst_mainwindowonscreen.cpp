#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

// The program as a writer starts it: "folianter PATH" opens the project in a
// window on the screen, and a second "folianter OTHER" hands its path over and
// ends, while the first program opens the other project in a second window.
class tst_MainWindowOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void twoProjectsInOneProgram();

private:
    FOLRunningProgram *launch(const QString &path);
    void makeProject(const QString &name, const QString &text);

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<FOLRunningProgram>> m_processes;
};

void tst_MainWindowOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_MainWindowOnScreen::cleanup()
{
    m_processes.clear();
}

void tst_MainWindowOnScreen::makeProject(const QString &name, const QString &text)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(
        format.openProjectFolder(m_dir.filePath(name), QString(), nullptr));
    QVERIFY(model);
    const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
    model->setTitle(first, QStringLiteral("Opening Scene"));
    FOLTextDocument *document = model->textDocument(first);
    QVERIFY(document);
    QTextCursor(document).insertText(text);
    model->releaseDocument(document);
    QVERIFY(model->save(true));
}

FOLRunningProgram *tst_MainWindowOnScreen::launch(const QString &path)
{
    auto process = std::make_unique<FOLRunningProgram>();
    if (!process->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}))
        return nullptr;
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

void tst_MainWindowOnScreen::twoProjectsInOneProgram()
{
    makeProject(QStringLiteral("Novel.folia"), QStringLiteral("It was a dark and stormy night."));
    makeProject(QStringLiteral("Other.folia"), QStringLiteral("Call me Ishmael."));

    FOLRunningProgram *first = launch(m_dir.filePath(QStringLiteral("Novel.folia")));
    QVERIFY(first);
    const QRect novel = first->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!novel.isEmpty(), qPrintable(first->failure()));
    // Room for the whole window on the screen: its hinted size, centred.
    QVERIFY(novel.width() >= 1000 && novel.height() >= 800);
    FOLScreen::parkMouse();
    // More than a blank rectangle: the menu bar, the tool bar and the binder draw.
    const auto colours = [](const QImage &shot) {
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 7) {
            for (int x = 0; x < shot.width(); x += 7)
                colours.insert(shot.pixel(x, y));
        }
        return colours.size();
    };
    QImage shot;
    const bool drawn = first->waitForScreen(
        novel, [&](const QImage &now) { return colours(now) > 20; }, QStringLiteral("a blank window"), &shot);
    FOLScreen::save(shot, QStringLiteral("tst_mainwindowonscreen-novel"));
    QVERIFY2(drawn, qPrintable(first->failure()));

    // The View menu opens from the keyboard, below its title.
    QVERIFY(FOLScreen::key(QStringLiteral("alt+v")));
    QVERIFY2(first->waitForPopups(1), qPrintable(first->failure()));
    const QRect below(90, 30, 200, 250);
    QImage menu;
    const bool opened = first->waitForChange(below.translated(novel.topLeft()), shot.copy(below), &menu);
    FOLScreen::save(FOLScreen::grabScreen(novel), QStringLiteral("tst_mainwindowonscreen-viewmenu"));
    QVERIFY2(opened, "no menu under View");
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(first->waitForPopups(0), qPrintable(first->failure()));

    // Its shortcut hides the binder: the tree's rows leave the left edge.
    const QRect binder(0, 75, 100, 100);
    QVERIFY(FOLScreen::key(QStringLiteral("shift+ctrl+b")));
    FOLScreen::parkMouse();
    const bool hidden = first->waitForChange(binder.translated(novel.topLeft()), shot.copy(binder));
    FOLScreen::save(FOLScreen::grabScreen(novel), QStringLiteral("tst_mainwindowonscreen-nobinder"));
    QVERIFY2(hidden, "the binder still shows");
    QVERIFY(FOLScreen::key(QStringLiteral("shift+ctrl+b")));

    // A second start hands the other project to the first program and ends.
    FOLRunningProgram *second = launch(m_dir.filePath(QStringLiteral("Other.folia")));
    QVERIFY(second);
    QVERIFY2(second->waitForEnd(), qPrintable(second->failure()));
    const QRect other = first->focusWindow(QStringLiteral("^Folianter - Other"));
    QVERIFY2(!other.isEmpty(), qPrintable(first->failure()));
    QCOMPARE(first->state(), QProcess::Running);
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("tst_mainwindowonscreen-both"));

    // Quit from the keyboard: both projects close through their saves.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(first->waitForEnd(), qPrintable(first->failure()));
    for (const QString &name : {QStringLiteral("Novel.folia"), QStringLiteral("Other.folia")}) {
        QFile ini(FOLProjectSettings::settingsFilePath(m_dir.filePath(name)));
        QVERIFY2(ini.open(QIODevice::ReadOnly), qPrintable(name));
        QVERIFY2(ini.readAll().contains("visibilityFlags="), qPrintable(name));
    }
}

QTEST_MAIN(tst_MainWindowOnScreen)
#include "tst_mainwindowonscreen.moc"
