#include "earlierprojects.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const int RowHeight = 20;
const QPoint FirstSceneRow = DraftRow + QPoint(40, RowHeight);

// Every notice of damaged documents the program showed: the trace line of
// each.
QStringList boxesShown(const FOLRunningProgram &program)
{
    QStringList boxes;
    for (const QString &line : program.traceLines()) {
        if (line.contains(QLatin1String("Document")) &&
            (line.contains(QLatin1String(" Read")) || line.contains(QLatin1String("Could Not"))))
            boxes << line;
    }
    return boxes;
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The project at path with four scenes in its Draft: "Landing", whole and
// first, which the program shows as it opens; "Crossing", cut short half way
// through its bytes; "Ledger", plain text in place of rich text; "Harbour",
// whose file is gone. The project compiles to rich text. The files of the
// damaged scenes, in that order; empty when the project could not be made.
QStringList makeDamagedProject(const QString &path)
{
    const QStringList titles{QStringLiteral("Landing"), QStringLiteral("Crossing"), QStringLiteral("Ledger"),
                             QStringLiteral("Harbour"), QStringLiteral("Locked")};
    QStringList files;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        if (!model)
            return {};
        model->projectSettings()->setCompileFormat(2); // "Rich Text (.rtf)"
        const QModelIndex draft = model->draftFolderIndex();
        if (!model->insertRows(1, titles.size() - 1, draft))
            return {};
        for (int i = 0; i < titles.size(); ++i) {
            const QModelIndex scene = model->index(i, 0, draft);
            model->setTitle(scene, titles.at(i));
            FOLTextDocument *text = model->textDocument(scene);
            QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn with the mail for %1. ")
                                             .arg(titles.at(i))
                                             .repeated(30));
            model->releaseDocument(text);
            if (i > 0)
                files << docsPathOf(path).filePath(documentFileName(model->identity(scene), 0));
        }
        if (!model->save(true))
            return {};
        format.waitForBackgroundWrites();
    }
    const QByteArray stored = fileBytes(files.at(0));
    if (!writeBytes(files.at(0), stored.left(stored.size() / 2)) ||
        !writeBytes(files.at(1), "Plain words kept in the ledger, every one of them.\n") ||
        !QFile::remove(files.at(2)) || !QFile::setPermissions(files.at(3), QFileDevice::Permissions()))
        return {};
    return files;
}

} // namespace

// Scenes whose files are cut short, plain text or gone, in the real
// program: the writer is told of each once, when it is first read, and not
// again at every look. The project's search index reads the texts as the
// project opens: one box names those it could not read whole then, before
// any is shown. A selection of all the scenes shown again, or a scene
// chosen after a compile asked about it, or after the copy saved as named
// it, brings no new box; the pane still says what became of the text. In
// both programs.
class tst_ToldOnceOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void combinedViewTellsOnce_data();
    void combinedViewTellsOnce();
    void sceneNamedByACompileIsNotToldAgain_data();
    void sceneNamedByACompileIsNotToldAgain();
    void sceneNamedByTheCopysBoxIsNotToldAgain_data();
    void sceneNamedByTheCopysBoxIsNotToldAgain();

private:
    // Closes the box titled so with Return and waits for the project window
    // to have the keys again.
    bool closeBox(const QString &box, const QString &window);
    // Waits for the box that comes as the project opens, which tells of the
    // damaged files that are not plain text (the cut, the gone and the
    // locked one), and closes it. False, with why in the program's failure
    // or a warning, when not so. (The plain text is told when it is first
    // shown: what told the others is seen there.)
    bool closeOpeningBox(const QStringList &files, const QString &window, const QString &shot);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_ToldOnceOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_ToldOnceOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
}

bool tst_ToldOnceOnScreen::closeBox(const QString &box, const QString &window)
{
    return !m_program->focusWindow(box).isEmpty() && FOLScreen::key(QStringLiteral("Return")) &&
           m_program->waitForNoWindow(box) && !m_program->focusWindow(window).isEmpty();
}

bool tst_ToldOnceOnScreen::closeOpeningBox(const QStringList &files, const QString &window,
                                           const QString &shot)
{
    // One box, which grows as the index reads on: under this title once it
    // holds the text read in part and those not read at all.
    const QString box = QStringLiteral("^Documents Not Read Whole$");
    if (m_program->focusWindow(box).isEmpty())
        return false;
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("opening"));
    const QStringList shown = boxesShown(*m_program);
    if (shown.size() != 1 || !shown.first().contains(QDir::toNativeSeparators(files.at(0)))) {
        qWarning() << "boxes as the project opens:" << shown;
        return false;
    }
    return closeBox(box, window);
}

void tst_ToldOnceOnScreen::combinedViewTellsOnce_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("earlier");

    QTest::newRow("main program") << QStringLiteral(FOLIANTER_PROGRAM) << false;
    QTest::newRow("earlier build") << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << true;
}

// As the project opens, one box names the scenes cut short, gone and
// locked. All the scenes selected, so that the combined view shows them:
// one box names the plain text, the one not told yet. Another scene
// chosen, then all of them again (twice): no box comes again.
void tst_ToldOnceOnScreen::combinedViewTellsOnce()
{
    QFETCH(QString, executable);
    QFETCH(bool, earlier);

    const QString folder =
        m_dir.filePath(earlier ? QStringLiteral("combined-earlier") : QStringLiteral("combined-main"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Told.folia"));
    useEarlierProjects(earlier);
    const QStringList files = makeDamagedProject(path);
    QVERIFY(!files.isEmpty());
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString windowTitle = QStringLiteral("^Folianter - Told");
    const QString anyBox = QStringLiteral("^Documents? (Not Read|Read|Could Not)");

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(windowTitle);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY2(closeOpeningBox(files, windowTitle, shot), qPrintable(m_program->failure()));
    const QStringList opening = boxesShown(*m_program);

    // The first scene clicked, the last one shift-clicked: one selection of
    // them all.
    const auto selectAll = [&] {
        return FOLScreen::click(window.topLeft() + FirstSceneRow) &&
               FOLScreen::xdotool({QStringLiteral("keydown"), QStringLiteral("shift")}) &&
               FOLScreen::click(window.topLeft() + FirstSceneRow + QPoint(0, 4 * RowHeight)) &&
               FOLScreen::xdotool({QStringLiteral("keyup"), QStringLiteral("shift")}) &&
               FOLScreen::key(QStringLiteral("ctrl+1"));
    };
    QVERIFY(selectAll());
    QVERIFY2(!m_program->focusWindow(anyBox).isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("combined-first"));
    QVERIFY2(closeBox(anyBox, windowTitle), qPrintable(m_program->failure()));
    const QStringList first = boxesShown(*m_program);
    QCOMPARE(first.size(), 2);
    QCOMPARE(first.first(), opening.first());
    QVERIFY2(first.last().contains(QDir::toNativeSeparators(files.at(1))), qPrintable(first.last()));
    for (const int i : {0, 2, 3})
        QVERIFY2(!first.last().contains(QDir::toNativeSeparators(files.at(i))), qPrintable(first.last()));

    for (int again = 0; again < 2; ++again) {
        // The whole scene alone, then all of them again.
        QVERIFY(FOLScreen::click(window.topLeft() + FirstSceneRow));
        // Saved meanwhile: the documents no view holds are let go, and read
        // again as they are shown.
        const int saved = m_program->traceLines().size();
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
        QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, saved),
                 qPrintable(m_program->failure()));
        QVERIFY(selectAll());
        FOLScreen::parkMouse();
        // Whatever would be told is told once the event loop comes back,
        // before the window answers a save.
        const int mark = m_program->traceLines().size();
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
        QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark) ||
                     !FOLScreen::findWindow(anyBox, 0).isEmpty(),
                 qPrintable(m_program->failure()));
        const QImage image = FOLScreen::grabScreen(QRect());
        FOLScreen::save(image, shot + QStringLiteral("combined-again-%1").arg(again + 1));
        QVERIFY2(FOLScreen::findWindow(anyBox, 0).isEmpty(), qPrintable(boxesShown(*m_program).join('\n')));
        QCOMPARE(boxesShown(*m_program), first);
    }

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

void tst_ToldOnceOnScreen::sceneNamedByACompileIsNotToldAgain_data()
{
    combinedViewTellsOnce_data();
}

// The project compiled before any damaged scene was shown (they were told
// as the project opened): the compile's question names them still, and
// going on writes what could be read. Each scene clicked afterwards shows
// with the pane's notice (or read-only with the reason), and no box comes
// for it.
void tst_ToldOnceOnScreen::sceneNamedByACompileIsNotToldAgain()
{
    QFETCH(QString, executable);
    QFETCH(bool, earlier);

    const QString folder =
        m_dir.filePath(earlier ? QStringLiteral("compiled-earlier") : QStringLiteral("compiled-main"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Told.folia"));
    useEarlierProjects(earlier);
    const QStringList files = makeDamagedProject(path);
    QVERIFY(!files.isEmpty());
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString windowTitle = QStringLiteral("^Folianter - Told");
    const QString anyBox = QStringLiteral("^Documents? (Not Read|Read|Could Not)");
    const QString manuscript = QDir(folder).filePath(QStringLiteral("Manuscript.rtf"));

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(windowTitle);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY2(closeOpeningBox(files, windowTitle, shot), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Save As Rich Text$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), manuscript}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));

    // Asked of those left out and the one cut short, in one question: going
    // on is the button before Cancel.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Documents Not Read Whole$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("compile-asks"));
    QVERIFY(FOLScreen::key(QStringLiteral("shift+Tab")));
    QVERIFY(FOLScreen::key(QStringLiteral("space")));
    // Then told of the plain text, taken whole.
    QVERIFY2(closeBox(QStringLiteral("^Document Read as Plain Text$"), QStringLiteral(".")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(manuscript).contains("Plain words kept"); },
                                  QStringLiteral("the compile written")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(windowTitle).isEmpty(), qPrintable(m_program->failure()));
    // The notices shown so far (the questions themselves are no notices).
    const QStringList asked = boxesShown(*m_program);

    // Each damaged scene clicked: Crossing, Ledger, Harbour, Locked.
    const QStringList names{QStringLiteral("cut"), QStringLiteral("plain"), QStringLiteral("gone"),
                            QStringLiteral("locked")};
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY(FOLScreen::click(window.topLeft() + FirstSceneRow + QPoint(0, (i + 1) * RowHeight)));
        FOLScreen::parkMouse();
        // Whatever would be told is told once the event loop comes back,
        // before the window answers a save.
        const int mark = m_program->traceLines().size();
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
        QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
                 qPrintable(m_program->failure()));
        QImage image = FOLScreen::grabScreen(window);
        if (i < 2) {
            // The pane's notice over the text.
            QVERIFY2(m_program->waitForScreen(
                         window,
                         [](const QImage &shown) {
                             return FOLScreen::countNear(shown, QPalette().color(QPalette::ToolTipBase), 4) >=
                                    100 * 20;
                         },
                         QStringLiteral("the pane's notice"), &image),
                     qPrintable(m_program->failure()));
        }
        FOLScreen::save(FOLScreen::grabScreen(QRect()),
                        shot + QStringLiteral("compiled-then-") + names.at(i));
        QVERIFY2(FOLScreen::findWindow(anyBox, 0).isEmpty(), qPrintable(boxesShown(*m_program).join('\n')));
        QCOMPARE(boxesShown(*m_program), asked);
    }

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

void tst_ToldOnceOnScreen::sceneNamedByTheCopysBoxIsNotToldAgain_data()
{
    combinedViewTellsOnce_data();
}

// File > Save As before any damaged scene was shown (they were told as the
// project opened): the copy's box names the scene cut short, the one whose
// file is gone and the one that could not be read, and the window goes on
// with the copy. Each of them clicked there
// shows with the pane's notice (or read-only with the reason), and no box
// comes for it. The scene of plain text, which that box did not name, is
// told when it is first shown, once.
void tst_ToldOnceOnScreen::sceneNamedByTheCopysBoxIsNotToldAgain()
{
    QFETCH(QString, executable);
    QFETCH(bool, earlier);

    const QString folder =
        m_dir.filePath(earlier ? QStringLiteral("copied-earlier") : QStringLiteral("copied-main"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Told.folia"));
    useEarlierProjects(earlier);
    const QStringList files = makeDamagedProject(path);
    QVERIFY(!files.isEmpty());
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString copyWindow = QStringLiteral("^Folianter - Copy");
    const QString copyBox = QStringLiteral("^Files? Not Copied$");
    const QString anyBox = QStringLiteral("^Documents? (Not Read|Read|Could Not)");

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Told"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY2(closeOpeningBox(files, QStringLiteral("^Folianter - Told"), shot),
             qPrintable(m_program->failure()));

    const int mark = m_program->traceLines().size();
    const auto notices = [&] { return m_program->traceLines().mid(mark).filter(QStringLiteral("notice ")); };
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Save As$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QDir(folder).filePath(QStringLiteral("Copy"))}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(!m_program->focusWindow(copyBox).isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("copy-names-them"));
    // One box names the three; the plain text is whole, and no part of it.
    QCOMPARE(notices().size(), 1);
    for (const int i : {0, 2, 3})
        QVERIFY2(notices().first().contains(QFileInfo(files.at(i)).fileName()),
                 qPrintable(notices().first()));
    QVERIFY2(!notices().first().contains(QFileInfo(files.at(1)).fileName()), qPrintable(notices().first()));
    QVERIFY2(closeBox(copyBox, copyWindow), qPrintable(m_program->failure()));

    // Each scene the box named clicked in the copy: Crossing, Harbour,
    // Locked.
    const QList<int> rows{1, 3, 4};
    const QStringList names{QStringLiteral("cut"), QStringLiteral("gone"), QStringLiteral("locked")};
    for (int i = 0; i < rows.size(); ++i) {
        QVERIFY(FOLScreen::click(window.topLeft() + FirstSceneRow + QPoint(0, rows.at(i) * RowHeight)));
        FOLScreen::parkMouse();
        // Whatever would be told is told once the event loop comes back,
        // before the window answers a save.
        const int saved = m_program->traceLines().size();
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
        QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, saved),
                 qPrintable(m_program->failure()));
        QImage image = FOLScreen::grabScreen(window);
        if (i == 0) {
            // The pane's notice over the text.
            QVERIFY2(m_program->waitForScreen(
                         window,
                         [](const QImage &shown) {
                             return FOLScreen::countNear(shown, QPalette().color(QPalette::ToolTipBase), 4) >=
                                    100 * 20;
                         },
                         QStringLiteral("the pane's notice"), &image),
                     qPrintable(m_program->failure()));
        }
        FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("copy-then-") + names.at(i));
        QVERIFY2(FOLScreen::findWindow(anyBox, 0).isEmpty(), qPrintable(notices().join('\n')));
        QCOMPARE(notices().size(), 1);
    }

    // The plain text, never told: told now, in the copy's words.
    QVERIFY(FOLScreen::click(window.topLeft() + FirstSceneRow + QPoint(0, 2 * RowHeight)));
    const QString plainBox = QStringLiteral("^Document Read as Plain Text$");
    QVERIFY2(!m_program->focusWindow(plainBox).isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("copy-then-plain"));
    QCOMPARE(notices().size(), 2);
    const QString copied = QDir(folder).filePath(QStringLiteral("Copy.folia"));
    QVERIFY2(notices().last().contains(
                 QDir::toNativeSeparators(docsPathOf(copied).filePath(QFileInfo(files.at(1)).fileName()))),
             qPrintable(notices().last()));
    QVERIFY2(closeBox(plainBox, copyWindow), qPrintable(m_program->failure()));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

QTEST_MAIN(tst_ToldOnceOnScreen)
#include "tst_toldonceonscreen.moc"
