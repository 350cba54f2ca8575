#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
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
    QProcess *launch(const QString &path);
    void makeProject(const QString &name, const QString &text);

    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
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
    for (auto &process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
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

QProcess *tst_MainWindowOnScreen::launch(const QString &path)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral(FOLIANTER_PROGRAM), {path});
    if (!process->waitForStarted(10000))
        return nullptr;
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

void tst_MainWindowOnScreen::twoProjectsInOneProgram()
{
    makeProject(QStringLiteral("Novel.folia"), QStringLiteral("It was a dark and stormy night."));
    makeProject(QStringLiteral("Other.folia"), QStringLiteral("Call me Ishmael."));

    QProcess *first = launch(m_dir.filePath(QStringLiteral("Novel.folia")));
    QVERIFY(first);
    const QRect novel = FOLScreen::findWindow(QStringLiteral("^Folianter - Novel"), 20000);
    QVERIFY2(!novel.isEmpty(), "no window for the first project");
    // Room for the whole window on the screen: its hinted size, centred.
    QVERIFY(novel.width() >= 1000 && novel.height() >= 800);
    QTest::qWait(500);
    FOLScreen::parkMouse();
    const QImage shot = FOLScreen::grabScreen(novel);
    FOLScreen::save(shot, QStringLiteral("tst_mainwindowonscreen-novel"));
    QVERIFY(!shot.isNull());
    // More than a blank rectangle: the menu bar, the tool bar and the binder draw.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 7) {
        for (int x = 0; x < shot.width(); x += 7)
            colours.insert(shot.pixel(x, y));
    }
    QVERIFY2(colours.size() > 20, qPrintable(QString::number(colours.size())));

    // The View menu opens from the keyboard, below its title.
    QVERIFY(FOLScreen::key(QStringLiteral("alt+v")));
    QTest::qWait(700);
    const QImage menu = FOLScreen::grabScreen(novel);
    FOLScreen::save(menu, QStringLiteral("tst_mainwindowonscreen-viewmenu"));
    const QRect below(90, 30, 200, 250);
    QVERIFY2(menu.copy(below) != shot.copy(below), "no menu under View");
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QTest::qWait(300);

    // Its shortcut hides the binder: the tree's rows leave the left edge.
    const QRect binder(0, 75, 100, 100);
    QVERIFY(FOLScreen::key(QStringLiteral("shift+ctrl+b")));
    QTest::qWait(700);
    FOLScreen::parkMouse();
    const QImage hidden = FOLScreen::grabScreen(novel);
    FOLScreen::save(hidden, QStringLiteral("tst_mainwindowonscreen-nobinder"));
    QVERIFY2(hidden.copy(binder) != shot.copy(binder), "the binder still shows");
    QVERIFY(FOLScreen::key(QStringLiteral("shift+ctrl+b")));
    QTest::qWait(500);

    // A second start hands the other project to the first program and ends.
    QProcess *second = launch(m_dir.filePath(QStringLiteral("Other.folia")));
    QVERIFY(second);
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitCode(), 0);
    const QRect other = FOLScreen::findWindow(QStringLiteral("^Folianter - Other"), 20000);
    QVERIFY2(!other.isEmpty(), "no window for the second project");
    QCOMPARE(first->state(), QProcess::Running);
    QTest::qWait(500);
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("tst_mainwindowonscreen-both"));

    // Quit from the keyboard: both projects close through their saves.
    QVERIFY(FOLScreen::xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                                QStringLiteral("^Folianter - Other"), QStringLiteral("windowfocus"),
                                QStringLiteral("--sync")}));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY(first->waitForFinished(20000));
    QCOMPARE(first->exitStatus(), QProcess::NormalExit);
    QCOMPARE(first->exitCode(), 0);
    for (const QString &name : {QStringLiteral("Novel.folia"), QStringLiteral("Other.folia")}) {
        QFile ini(FOLProjectSettings::settingsFilePath(m_dir.filePath(name)));
        QVERIFY2(ini.open(QIODevice::ReadOnly), qPrintable(name));
        QVERIFY2(ini.readAll().contains("visibilityFlags="), qPrintable(name));
    }
}

QTEST_MAIN(tst_MainWindowOnScreen)
#include "tst_mainwindowonscreen.moc"
