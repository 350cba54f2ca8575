#include "folapplicationstate.h"
#include "folprojectfolderformat.h"
#include "folprojectlock.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// A writer opens the tutorial from the Help menu of the real program: the
// question is answered with Continue, a place for the copy is typed into the
// Save As dialog, and the copy opens in a window of its own, the tutorial's
// texts in its binder. The screenshots stay in the build folder.
namespace {

// Where the question box lies: a top-level window of the program, not a
// project window, of a box's size (a tool tip is smaller), waited for up to
// the time given; an empty rectangle when none showed.
QRect waitForQuestion(int timeoutMs = 60000)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--maxdepth"),
                                                 QStringLiteral("1"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--class"), QStringLiteral("folianter")});
        search.waitForFinished(5000);
        const QStringList windows =
            QString::fromLatin1(search.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &window : windows) {
            QProcess name;
            name.start(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window});
            name.waitForFinished(5000);
            // Not a project window.
            if (name.readAllStandardOutput().startsWith("Folianter - "))
                continue;
            QProcess geometry;
            geometry.start(QStringLiteral("xdotool"),
                           {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
            geometry.waitForFinished(5000);
            QRect rect;
            for (const QString &line :
                 QString::fromLatin1(geometry.readAllStandardOutput()).split(QLatin1Char('\n'))) {
                const int value = line.section(QLatin1Char('='), 1).toInt();
                if (line.startsWith(QLatin1String("X=")))
                    rect.moveLeft(value);
                else if (line.startsWith(QLatin1String("Y=")))
                    rect.moveTop(value);
                else if (line.startsWith(QLatin1String("WIDTH=")))
                    rect.setWidth(value);
                else if (line.startsWith(QLatin1String("HEIGHT=")))
                    rect.setHeight(value);
            }
            if (rect.width() >= 300 && rect.height() >= 150)
                return rect;
        }
        QTest::qWait(100);
    } while (timer.elapsed() < timeoutMs);
    return QRect();
}

} // namespace

class tst_TutorialOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void theSaveDialogAcceptedAsItComes();
    void helpOpensACopyOfTheTutorial();

private:
    // Starts the program with a project of its own, asks for the tutorial
    // from the Help menu and answers the question with Continue; the Save As
    // dialog for the copy is then on its way.
    void askForTheTutorial();

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_TutorialOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    // Made by the build beside the program.
    const QString shipped = QFileInfo(QStringLiteral(FOLIANTER_PROGRAM)).absolutePath() +
                            QStringLiteral("/Tutorial.folia/Tutorial.foliax");
    QVERIFY2(QFileInfo(shipped).isFile(), qPrintable(shipped));
}

void tst_TutorialOnScreen::cleanup()
{
    m_program.reset();
    // The next run asks for a place again instead of opening the copy made.
    FOLApplicationState state;
    state.setTutorialPath(QString());
    state.sync();
}

void tst_TutorialOnScreen::askForTheTutorial()
{
    const QString novel = m_dir.filePath(QStringLiteral("Novel.folia"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(novel, QString(), nullptr));
        QVERIFY(model);
        QVERIFY(model->save(true));
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {novel}));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             "no window for the project");

    // Help > Open Tutorial, by its mnemonics.
    QVERIFY(FOLScreen::key(QStringLiteral("alt+h")));
    QVERIFY(FOLScreen::key(QStringLiteral("t")));
    // The question: Continue.
    const QRect question = waitForQuestion();
    if (question.isEmpty())
        FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("noquestion"));
    QVERIFY2(!question.isEmpty(), "no question before the tutorial is copied");
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(question), QStringLiteral("question"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
}

// A writer new to the program takes the place and name the dialog proposes:
// the copy is the tutorial, in a folder that exists (this home has no
// Documents folder), never a project named after a folder.
void tst_TutorialOnScreen::theSaveDialogAcceptedAsItComes()
{
    QVERIFY(!QFileInfo::exists(QDir::home().filePath(QStringLiteral("Documents"))));
    askForTheTutorial();
    if (QTest::currentTestFailed())
        return;

    const QRect saveAs = m_program->focusWindow(QStringLiteral("^Save As$"));
    QVERIFY2(!saveAs.isEmpty(), "no Save As dialog for the copy");
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(saveAs), QStringLiteral("proposed"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));

    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Tutorial"), 30000);
    if (window.isEmpty())
        FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("noproposedcopy"));
    QVERIFY2(!window.isEmpty(), "no window for the tutorial's copy");
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY(m_program->waitForFinished(30000));

    QVERIFY(isProjectPath(1, QDir::home().filePath(QStringLiteral("Tutorial.folia"))));
    QVERIFY(!QFileInfo::exists(QDir::home().filePath(QStringLiteral("Documents.folia"))));
}

void tst_TutorialOnScreen::helpOpensACopyOfTheTutorial()
{
    const QString copy = m_dir.filePath(QStringLiteral("My Tutorial.folia"));
    askForTheTutorial();
    if (QTest::currentTestFailed())
        return;

    // Where the copy goes.
    const QRect saveAs = m_program->focusWindow(QStringLiteral("^Save As$"));
    if (saveAs.isEmpty())
        FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("nodialog"));
    QVERIFY2(!saveAs.isEmpty(), "no Save As dialog for the copy");
    QVERIFY(
        FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), copy}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));

    // The copy opens in its own window, the tutorial in its binder.
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - My Tutorial"), 30000);
    if (window.isEmpty())
        FOLScreen::save(FOLScreen::grabScreen(), QStringLiteral("nowindow"));
    QVERIFY2(!window.isEmpty(), "no window for the tutorial's copy");
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("window"));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY(m_program->waitForFinished(30000));
    QCOMPARE(m_program->exitCode(), 0);

    // The copy is a project of its own, with the tutorial's texts.
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(copy, QString(), nullptr));
    QVERIFY2(model, qPrintable(format.lastError()));
    const QModelIndex draft = model->draftFolderIndex();
    QStringList titles;
    for (int row = 0; row < model->rowCount(draft); ++row)
        titles << model->title(model->index(row, 0, draft));
    QCOMPARE(titles, QStringList({"Welcome", "Finding Your Way", "Seeing the Whole", "Keeping and Counting",
                                  "Compile", "Where Next"}));
    // The tutorial beside the program is as it was made.
    QVERIFY(!QFileInfo::exists(QFileInfo(QStringLiteral(FOLIANTER_PROGRAM)).absolutePath() +
                               QStringLiteral("/Tutorial.folia/Files/user.lock")));
}

QTEST_MAIN(tst_TutorialOnScreen)
#include "tst_tutorialonscreen.moc"
