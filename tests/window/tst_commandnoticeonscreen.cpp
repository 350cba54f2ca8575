// A command the writer gives with a key (Save As), or a click (the
// snapshots of a scene), in the real program on an X screen without a
// window manager, with a damaged file in the project. The notice that tells
// what became of it comes up once the file dialog the command asked first
// has closed, or a moment after the click: it is the answer to the command,
// and takes the key the writer presses at it, wherever the keyboard was
// before the command (the binder, the outliner, the text). The key closes
// it and reaches nothing behind it: Return in the binder or the outliner
// would make a new item there, in the text a new paragraph. The binder
// keeps what was chosen in it. In both programs.
#include "earlierprojects.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPalette>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

const QStringList Scenes{QStringLiteral("Landing"), QStringLiteral("Crossing")};

// The project at path with the two Scenes in its Draft, each with its
// text, the first shown in the first pane; the second scene has a snapshot.
// The identities of the two scenes; empty when the project could not be
// made.
QList<int> makeProject(const QString &path)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return {};
    const QModelIndex draft = model->draftFolderIndex();
    if (!model->insertRows(1, 1, draft))
        return {};
    QList<int> identities;
    for (int row = 0; row < Scenes.size(); ++row) {
        const QModelIndex scene = model->index(row, 0, draft);
        model->setTitle(scene, Scenes.at(row));
        FOLTextDocument *text = model->textDocument(scene);
        QTextCursor(text).insertText(
            QStringLiteral("The ferry left at dawn with the mail for %1. ").arg(Scenes.at(row)).repeated(30));
        model->releaseDocument(text);
        identities << model->identity(scene);
    }
    if (!model->addSnapshot(model->index(1, 0, draft),
                            FOLSnapshotInfo(QStringLiteral("Before the storm"),
                                            QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC))))
        return {};
    model->projectSettings()->setIntList(FOLSettings::FirstEditorSource, {identities.first()});
    if (!model->save(true))
        return {};
    format.waitForBackgroundWrites();
    return identities;
}

// The titles of the Draft's scenes of the project at path, in order, and
// the text of the first.
QStringList scenesOf(const QString &path, QString *firstText = nullptr)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return {QStringLiteral("<no project>")};
    QStringList titles;
    const QModelIndex draft = model->draftFolderIndex();
    for (int row = 0; row < model->rowCount(draft); ++row)
        titles << model->index(row, 0, draft).data().toString();
    if (firstText && model->rowCount(draft) > 0)
        *firstText = model->plainText(model->index(0, 0, draft));
    return titles;
}

// Points of the project window from its top left corner (a window of
// 1000 x 800 with its parts at their first sizes, the Draft open): the
// binder's rows of the Draft, of the Scenes and of the Research; a point
// in the text of the first pane, and in the outliner there.
const QPoint DraftRow(60, 79);
const QPoint FirstSceneRow(86, 99);
const QPoint ResearchRow(76, 139);
const QPoint InTheText(450, 450);
const QPoint SecondSceneRow(100, 119);
const QPoint InTheOutline(450, 200);

// The binder's rows from the Draft down on the screen: the Draft, then the
// two Scenes, in the window at its place there.
QRect binderRows(const QRect &window)
{
    return QRect(window.left() + 20, window.top() + DraftRow.y() - 9, 120, 3 * 20);
}

// Which of those rows show chosen (0 the Draft, 1 and 2 the Scenes): filled
// with the highlight, of a window that has the keyboard or of one without.
QList<int> chosenRows(const QImage &rows)
{
    const QPalette palette;
    QList<int> chosen;
    for (int row = 0; row < 3; ++row) {
        // The middle of each row, clear of its neighbours' edges.
        const QImage middle = rows.copy(0, row * 20 + 3, rows.width(), 14);
        const int filled =
            qMax(FOLScreen::countNear(middle, palette.color(QPalette::Active, QPalette::Highlight), 8),
                 FOLScreen::countNear(middle, palette.color(QPalette::Inactive, QPalette::Highlight), 8));
        if (filled > middle.width() * middle.height() / 2)
            chosen << row;
    }
    return chosen;
}

// The folder of the current row, inside dir, made.
QString rowFolder(const QTemporaryDir &dir)
{
    const QString folder =
        dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-') +
                     QString::fromLatin1(QTest::currentDataTag())
                         .replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-")));
    return QDir().mkpath(folder) ? folder : QString();
}

// The name of the current row for its screenshots.
QString shotName()
{
    return QString::fromLatin1(QTest::currentDataTag())
        .replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-"));
}

} // namespace

class tst_CommandNoticeOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void noticeAfterTheFileDialogTakesTheKey_data();
    void noticeAfterTheFileDialogTakesTheKey();
    void snapshotNoticeTakesTheKey_data();
    void snapshotNoticeTakesTheKey();

private:
    // Starts the program of the row on the project and waits for its
    // window; its place on the screen, empty when it did not come.
    QRect launch(bool earlier, const QString &path);
    // Gives the keyboard to the part of the window named (binder, outliner,
    // text) with a click there, as the writer would; false when it did not
    // go there.
    bool keysTo(const QString &where, const QRect &window);
    // Waits for the box titled so to hold the keyboard and stand on top,
    // presses the key and waits for the box to close; a screenshot of it is
    // kept. False, with why in the program's failure, when any of it does
    // not come.
    bool pressOn(const QString &box, const QString &key);
    // Waits for the binder to show the rows chosen.
    bool binderShows(const QRect &window, const QList<int> &chosen, const QString &what);
    // Gives the project window the keyboard, quits with Ctrl+Q and waits for
    // the program to end well.
    bool quit(const QString &window);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_CommandNoticeOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    // The projects are read back here after the program ended; what their
    // damage tells is not what is tested here.
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

void tst_CommandNoticeOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
}

QRect tst_CommandNoticeOnScreen::launch(bool earlier, const QString &path)
{
    m_program = std::make_unique<FOLRunningProgram>();
    if (!m_program->launch(
            earlier ? QStringLiteral(FOLIANTER_EARLY_PROGRAM) : QStringLiteral(FOLIANTER_PROGRAM), {path}))
        return QRect();
    return m_program->focusWindow(QStringLiteral("^Folianter - Harbour"));
}

bool tst_CommandNoticeOnScreen::keysTo(const QString &where, const QRect &window)
{
    if (where == QLatin1String("text")) {
        return FOLScreen::click(window.topLeft() + InTheText) &&
               m_program->waitForFocus(QStringLiteral("FOLTextEdit"));
    }
    if (where == QLatin1String("binder")) {
        return FOLScreen::click(window.topLeft() + FirstSceneRow) &&
               m_program->waitForFocus(QStringLiteral("QTreeView"));
    }
    // The Draft's outline in the pane (asked for with Ctrl+3 on the empty
    // Research), clicked in.
    if (!FOLScreen::click(window.topLeft() + ResearchRow) ||
        !m_program->waitForFocus(QStringLiteral("QTreeView")) || !FOLScreen::key(QStringLiteral("ctrl+3")) ||
        !FOLScreen::click(window.topLeft() + DraftRow))
        return false;
    const int mark = m_program->traceLines().size();
    return FOLScreen::click(window.topLeft() + InTheOutline) &&
           m_program->waitForTrace({QStringLiteral("focus QTreeView")}, mark);
}

bool tst_CommandNoticeOnScreen::pressOn(const QString &box, const QString &key)
{
    const QRect shown = FOLScreen::findWindow(box);
    if (shown.isEmpty() || !m_program->waitForKeyboardOn(box))
        return false;
    // On top: its warning sign shows where it stands, not the window
    // beneath.
    const auto signShows = [](const QImage &area) { return FOLScreen::countNear(area, Qt::yellow, 8) > 200; };
    if (!m_program->waitForScreen(shown, signShows,
                                  QStringLiteral("the box on top, its warning sign showing")))
        return false;
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shotName());
    return FOLScreen::key(key) && m_program->waitForNoWindow(box);
}

bool tst_CommandNoticeOnScreen::binderShows(const QRect &window, const QList<int> &chosen,
                                            const QString &what)
{
    FOLScreen::parkMouse();
    return m_program->waitForScreen(
        binderRows(window), [&chosen](const QImage &rows) { return chosenRows(rows) == chosen; }, what);
}

bool tst_CommandNoticeOnScreen::quit(const QString &window)
{
    return !m_program->focusWindow(window).isEmpty() && FOLScreen::key(QStringLiteral("ctrl+q")) &&
           m_program->waitForEnd();
}

void tst_CommandNoticeOnScreen::noticeAfterTheFileDialogTakesTheKey_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("key");
    for (const bool earlier : {false, true}) {
        for (const char *where : {"binder", "outliner", "text"}) {
            for (const char *key : {"Return", "Escape"}) {
                QTest::addRow("%s, Save As, keys in the %s, %s", earlier ? "earlier build" : "main program",
                              where, key)
                    << earlier << QString::fromLatin1(where) << QString::fromLatin1(key);
            }
        }
    }
}

// The second scene's file cannot be read. The writer, working in the
// binder, the outliner or the text, asks for Save As with Ctrl+Shift+S and
// names the copy in the file dialog; the copy is made without that file,
// and the box that says so comes up as the dialog has closed. The key the
// writer presses at it closes it. The binder keeps what was chosen in it;
// the copy holds the two scenes, the first with its text as it was, and so
// does the project copied.
void tst_CommandNoticeOnScreen::noticeAfterTheFileDialogTakesTheKey()
{
    QFETCH(bool, earlier);
    QFETCH(QString, where);
    QFETCH(QString, key);

    const QString folder = rowFolder(m_dir);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(QStringLiteral("Harbour.folia"));
    const QString copy = QDir(folder).filePath(QStringLiteral("Copy.folia"));
    useEarlierProjects(earlier);
    const QList<int> scenes = makeProject(path);
    QVERIFY(!scenes.isEmpty());
    QString textBefore;
    QCOMPARE(scenesOf(path, &textBefore), Scenes);
    const QString damaged =
        docsPathOf(path).filePath(documentFileName(scenes.at(1), FOLTextDocument::MainText));
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(damaged, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    QVERIFY(QFile::setPermissions(damaged, QFileDevice::Permissions()));

    const QRect window = launch(earlier, path);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    // The scene that cannot be read is told as the project opens: the
    // writer goes to that box and closes it before working on.
    const QString opening = QStringLiteral("^Document Could Not Be Read$");
    QVERIFY2(!m_program->focusWindow(opening).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForNoWindow(opening), qPrintable(m_program->failure()));
    QVERIFY2(keysTo(where, window), qPrintable(m_program->failure()));
    // The first scene chosen in the binder, or the Draft whose outline
    // shows.
    const QList<int> chosen{where == QLatin1String("outliner") ? 0 : 1};
    QVERIFY2(binderShows(window, chosen, QStringLiteral("the binder's choice before the command")),
             qPrintable(m_program->failure()));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
    QVERIFY2(m_program->waitForKeyboardOn(QStringLiteral("^Save As$")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(
        FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), copy}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Save As$")), qPrintable(m_program->failure()));

    QVERIFY2(pressOn(QStringLiteral("^File Not Copied$"), key), qPrintable(m_program->failure()));
    QVERIFY2(binderShows(window, chosen, QStringLiteral("the binder's choice kept, the box closed")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shotName() + QStringLiteral("-closed"));
    QVERIFY2(quit(QStringLiteral("^Folianter - Copy")), qPrintable(m_program->failure()));

    QString textAfter;
    QCOMPARE(scenesOf(copy, &textAfter), Scenes);
    QCOMPARE(textAfter, textBefore);
    QVERIFY(QFile::setPermissions(damaged, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(scenesOf(path, &textAfter), Scenes);
    QCOMPARE(textAfter, textBefore);
}

void tst_CommandNoticeOnScreen::snapshotNoticeTakesTheKey_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("key");
    for (const bool earlier : {false, true}) {
        for (const char *choice : {"click", "Down"}) {
            for (const char *key : {"Return", "Escape"}) {
                QTest::addRow("%s, %s, %s", earlier ? "earlier build" : "main program", choice, key)
                    << earlier << QString::fromLatin1(choice) << QString::fromLatin1(key);
            }
        }
    }
}

// The list of the second scene's snapshots cannot be read. The writer,
// working in the binder on the first scene, chooses the second with a
// click or with Down; the inspector reads its snapshots, and the notice
// that tells of the list comes up a moment later, as the answer to that
// choice. The key the writer presses at it closes it. The binder keeps the
// scene chosen, and holds the scenes it held.
void tst_CommandNoticeOnScreen::snapshotNoticeTakesTheKey()
{
    QFETCH(bool, earlier);
    QFETCH(QString, choice);
    QFETCH(QString, key);

    const QString folder = rowFolder(m_dir);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(QStringLiteral("Harbour.folia"));
    useEarlierProjects(earlier);
    const QList<int> scenes = makeProject(path);
    QVERIFY(!scenes.isEmpty());
    QString textBefore;
    QCOMPARE(scenesOf(path, &textBefore), Scenes);
    const QString list = QDir(snapshotsPathOf(path, scenes.at(1))).filePath(QStringLiteral("index.xml"));
    QVERIFY(QFileInfo(list).isFile());
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(list, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    QVERIFY(QFile::setPermissions(list, QFileDevice::Permissions()));

    const QRect window = launch(earlier, path);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY2(keysTo(QStringLiteral("binder"), window), qPrintable(m_program->failure()));
    QVERIFY2(binderShows(window, {1}, QStringLiteral("the first scene chosen in the binder")),
             qPrintable(m_program->failure()));

    if (choice == QLatin1String("click"))
        QVERIFY(FOLScreen::click(window.topLeft() + SecondSceneRow));
    else
        QVERIFY(FOLScreen::key(choice));
    const QList<int> chosen{2};
    QVERIFY2(pressOn(QStringLiteral("^Snapshot Could Not Be Read$"), key), qPrintable(m_program->failure()));
    QVERIFY2(binderShows(window, chosen, QStringLiteral("the scene still chosen, the notice closed")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shotName() + QStringLiteral("-closed"));
    QVERIFY2(quit(QStringLiteral("^Folianter - Harbour")), qPrintable(m_program->failure()));

    QVERIFY(QFile::setPermissions(list, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QString textAfter;
    QCOMPARE(scenesOf(path, &textAfter), Scenes);
    QCOMPARE(textAfter, textBefore);
}

QTEST_MAIN(tst_CommandNoticeOnScreen)
#include "tst_commandnoticeonscreen.moc"
