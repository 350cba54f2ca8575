// A project that opens with a damaged scene in view, in the real program on
// an X screen without a window manager: the notice that tells of the scene
// comes up over the project window with the keyboard, so that the key the
// writer presses to close it (Return, Escape, Space) closes it and reaches
// nothing behind it: Return in the binder would make a new item there. The
// boxes that come up before the window (a project recovered from its copy,
// a project with two project files) take the key the same way. Nothing here
// hands a window the keyboard: each has it as the program gave it. A notice
// of a scene the writer then chooses (in the binder, or in the corkboard or
// outline of a folder chosen there) leaves the choice as it is, and takes
// the key the writer presses at it the same way; one that comes up beside
// the writer's typing leaves the keys with the text. In both programs.
#include "earlierprojects.h"
#include "folapplicationstate.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPalette>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The titles of the Draft's scenes, in order.
QStringList scenesOf(const QString &path)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return {QStringLiteral("<no project>")};
    QStringList titles;
    const QModelIndex draft = model->draftFolderIndex();
    for (int row = 0; row < model->rowCount(draft); ++row)
        titles << model->index(row, 0, draft).data().toString();
    return titles;
}

const QStringList Scenes{QStringLiteral("Landing"), QStringLiteral("Crossing")};

// The project at path with the two Scenes in its Draft, each with its text;
// the first pane shows the second, so that the window reads it as it opens,
// or the one in the row given. The file of the second scene's text; empty
// when the project could not be made.
QString makeProject(const QString &path, int shownRow = 1)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return QString();
    const QModelIndex draft = model->draftFolderIndex();
    if (!model->insertRows(1, 1, draft))
        return QString();
    for (int row = 0; row < Scenes.size(); ++row) {
        const QModelIndex scene = model->index(row, 0, draft);
        model->setTitle(scene, Scenes.at(row));
        FOLTextDocument *text = model->textDocument(scene);
        QTextCursor(text).insertText(
            QStringLiteral("The ferry left at dawn with the mail for %1. ").arg(Scenes.at(row)).repeated(30));
        model->releaseDocument(text);
    }
    const int second = model->identity(model->index(1, 0, draft));
    model->projectSettings()->setIntList(FOLSettings::FirstEditorSource,
                                         {model->identity(model->index(shownRow, 0, draft))});
    if (!model->save(true))
        return QString();
    format.waitForBackgroundWrites();
    return docsPathOf(path).filePath(documentFileName(second, 0));
}

// The titles of the items the first pane showed when the project was last
// closed.
QStringList shownOf(const QString &path)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return {QStringLiteral("<no project>")};
    QStringList titles;
    const QList<int> shown = model->projectSettings()->intListValue(FOLSettings::FirstEditorSource);
    for (const int identity : shown)
        titles << model->indexForIdentity(identity).data().toString();
    return titles;
}

// The binder's rows of the two Scenes, from the project window's top left
// corner (a window of 1000 x 800 with its parts at their first sizes, the
// Draft open).
const QPoint FirstSceneRow(86, 99);
const QPoint SecondSceneRow(100, 119);

// The binder's rows of the two Scenes on the screen, the first above the
// second, in the window at its place there.
QRect sceneRows(const QRect &window)
{
    return QRect(window.left() + 20, window.top() + FirstSceneRow.y() - 9, 120, 2 * 20);
}

// Whether the binder's rows show the second scene chosen, the first not:
// the chosen row filled with the highlight.
bool secondSceneChosen(const QImage &rows)
{
    // The middle of each row, clear of the other's edge.
    const QColor highlight = QPalette().color(QPalette::Active, QPalette::Highlight);
    const int height = rows.height() / 2 - 6;
    const int first = FOLScreen::countNear(rows.copy(0, 3, rows.width(), height), highlight, 8);
    const int second =
        FOLScreen::countNear(rows.copy(0, rows.height() / 2 + 3, rows.width(), height), highlight, 8);
    return first < 20 && second > rows.width() * height / 2;
}

// The binder's rows of the Draft and of the Research, from the project
// window's top left corner (the Draft open, its two Scenes below it).
const QPoint DraftRow(60, 79);
const QPoint ResearchRow(76, 139);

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

// The file of the document of the kind of the Draft's scene in the row, of
// the project at path; with a synopsis, that scene is given one first. Empty
// when there is none.
QString documentFile(const QString &path, int row, int kind, const QString &synopsis = QString())
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model || row >= model->rowCount(model->draftFolderIndex()))
        return QString();
    const QModelIndex scene = model->index(row, 0, model->draftFolderIndex());
    if (!synopsis.isEmpty()) {
        model->setSynopsis(scene, synopsis);
        if (!model->save(true))
            return QString();
        format.waitForBackgroundWrites();
    }
    return docsPathOf(path).filePath(documentFileName(model->identity(scene), kind));
}

// A row for each program, kind and key: the columns "earlier", "kind" and
// "key" (in xdotool's names).
void addRows(const QStringList &kinds, const QStringList &keys)
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    for (const bool earlier : {false, true}) {
        for (const QString &kind : kinds) {
            for (const QString &key : keys) {
                QTest::addRow("%s, %s, %s", earlier ? "earlier build" : "main program", qPrintable(kind),
                              qPrintable(key))
                    << earlier << kind << key;
            }
        }
    }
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

} // namespace

class tst_OpeningNoticeOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void noticeOverTheWindowTakesTheKey_data();
    void noticeOverTheWindowTakesTheKey();
    void boxBeforeTheWindowTakesTheKey_data();
    void boxBeforeTheWindowTakesTheKey();
    void noticeOfTheWritersChoiceLeavesTheBinder_data();
    void noticeOfTheWritersChoiceLeavesTheBinder();
    void noticeOfTheWritersChoiceTakesTheKey_data();
    void noticeOfTheWritersChoiceTakesTheKey();
    void noticeBesideTheTypingLeavesTheKeys_data();
    void noticeBesideTheTypingLeavesTheKeys();

private:
    // Starts the program of the row on the project; false when it did not start.
    bool launch(bool earlier, const QString &path);
    // Waits for the box titled so to hold the keyboard and stand on top,
    // presses the key and waits for the box to close; a screenshot of it is
    // kept under name.
    // False, with why in the program's failure, when any of it does not come.
    bool pressOn(const QString &box, const QString &key, const QString &name);
    // Gives the project window the keyboard, quits with Ctrl+Q and waits for
    // the program to end well.
    bool quit(const QString &window);
    // Waits until the running program has read what it reads as the project
    // opens, then damages the file: cut to the bytes given, or with none
    // given, made unreadable. False when either does not come.
    bool damageOnceRead(const QString &fileName, const QByteArray &cut);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_OpeningNoticeOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    // The projects are read back here after the program ended; what their
    // damage tells is not what is tested here.
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

void tst_OpeningNoticeOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
}

bool tst_OpeningNoticeOnScreen::launch(bool earlier, const QString &path)
{
    m_program = std::make_unique<FOLRunningProgram>();
    return m_program->launch(
        earlier ? QStringLiteral(FOLIANTER_EARLY_PROGRAM) : QStringLiteral(FOLIANTER_PROGRAM), {path});
}

bool tst_OpeningNoticeOnScreen::pressOn(const QString &box, const QString &key, const QString &name)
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
    FOLScreen::save(FOLScreen::grabScreen(QRect()), name);
    return FOLScreen::key(key) && m_program->waitForNoWindow(box);
}

bool tst_OpeningNoticeOnScreen::quit(const QString &window)
{
    return !m_program->focusWindow(window).isEmpty() && FOLScreen::key(QStringLiteral("ctrl+q")) &&
           m_program->waitForEnd();
}

bool tst_OpeningNoticeOnScreen::damageOnceRead(const QString &fileName, const QByteArray &cut)
{
    if (!m_program->waitForTrace({QStringLiteral("search index read")}))
        return false;
    return cut.isEmpty() ? QFile::setPermissions(fileName, QFileDevice::Permissions())
                         : writeBytes(fileName, cut);
}

void tst_OpeningNoticeOnScreen::noticeOverTheWindowTakesTheKey_data()
{
    addRows({QStringLiteral("read in part"), QStringLiteral("could not be read"),
             QStringLiteral("read in part out of view"), QStringLiteral("could not be read out of view"),
             QStringLiteral("no dictionary"), QStringLiteral("copy left behind")},
            {QStringLiteral("Return"), QStringLiteral("Escape"), QStringLiteral("space")});
}

// The scene in view cut short half way through its file, or its file
// unreadable: the notice comes up over the window as it opens. So it does
// when the window shows the first scene and the project reads the second
// to search it as it opens. The writer's
// language one without a dictionary, or a copy cut short that left a folder
// the program cannot remove: the notice comes up before the window does.
// The key closes it; the binder holds the scenes it held, and the project
// on disk is as it was once the program ended.
void tst_OpeningNoticeOnScreen::noticeOverTheWindowTakesTheKey()
{
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    QFETCH(QString, key);

    const QString folder = rowFolder(m_dir);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(QStringLiteral("Harbour.folia"));
    useEarlierProjects(earlier);
    const bool outOfView = kind.endsWith(QLatin1String(" out of view"));
    const QString scene = makeProject(path, outOfView ? 0 : 1);
    QVERIFY(!scene.isEmpty());
    const bool cut = kind.startsWith(QLatin1String("read in part"));
    const bool unreadable = kind.startsWith(QLatin1String("could not be read"));
    const bool noDictionary = kind == QLatin1String("no dictionary");
    if (cut) {
        const QByteArray whole = fileBytes(scene);
        QVERIFY(writeBytes(scene, whole.left(whole.size() / 2)));
    }
    const QString projectFile = findProjectFile(QDir(path));
    const QByteArray projectBefore = fileBytes(projectFile);
    const QByteArray sceneBefore = fileBytes(scene);
    if (unreadable)
        QVERIFY(QFile::setPermissions(scene, QFileDevice::Permissions()));
    // A copy's folder, left by a program that ended as it copied, with a
    // folder in it that cannot be emptied; listed for the next start.
    const QString leftBehind = QDir(folder).filePath(QStringLiteral(".Copy.folia.saving-0123456789ab"));
    const QString locked = leftBehind + QStringLiteral("/Copy.folia");
    const QString list = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/Folianter/staging-folders");
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(scene, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QFile::setPermissions(locked,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::remove(list);
    });
    if (kind == QLatin1String("copy left behind")) {
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(writeBytes(leftBehind + QStringLiteral("/.lock"),
                           "2147483646\nfolianter\n" + QSysInfo::machineHostName().toUtf8() + '\n'));
        QVERIFY(writeBytes(locked + QStringLiteral("/project.foliax"), "half a copy"));
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QVERIFY(QDir().mkpath(QFileInfo(list).absolutePath()));
        QVERIFY(writeBytes(list, QFile::encodeName(leftBehind).toPercentEncoding("/") + '\n'));
    }
    const QString notice = cut            ? QStringLiteral("^Document Read in Part$")
                           : unreadable   ? QStringLiteral("^Document Could Not Be Read$")
                           : noDictionary ? QStringLiteral("^Could not load dictionary$")
                                          : QStringLiteral("^Unfinished Copy Left Behind$");

    if (!noDictionary) {
        QVERIFY(launch(earlier, path));
    } else {
        // A language Aspell has no dictionary for, told of once per run and
        // language: told again in this one.
        {
            FOLApplicationState state;
            state.setShowSpellCheckerLoadErrors(true);
            QVERIFY(state.sync());
        }
        const QByteArray language = qgetenv("LC_ALL");
        qputenv("LC_ALL", "yo_NG.UTF-8");
        const bool started = launch(earlier, path);
        qputenv("LC_ALL", language);
        QVERIFY(started);
    }
    const QString shot =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY2(pressOn(notice, key, shot), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("-closed"));
    QVERIFY2(quit(QStringLiteral("^Folianter - Harbour")), qPrintable(m_program->failure()));

    QCOMPARE(fileBytes(projectFile), projectBefore);
    if (unreadable)
        QVERIFY(QFile::setPermissions(scene, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(fileBytes(scene), sceneBefore);
    QCOMPARE(scenesOf(path), Scenes);
}

void tst_OpeningNoticeOnScreen::boxBeforeTheWindowTakesTheKey_data()
{
    addRows({QStringLiteral("recovered"), QStringLiteral("two project files")},
            {QStringLiteral("Return"), QStringLiteral("Escape")});
}

// The project file broken off half way, so that the project opens from its
// zipped copy; or a second project file beside the first: the box comes up
// before the window. The key closes it, and the window then opens on the
// scenes the project holds.
void tst_OpeningNoticeOnScreen::boxBeforeTheWindowTakesTheKey()
{
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    QFETCH(QString, key);

    const QString folder = rowFolder(m_dir);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(QStringLiteral("Quay.folia"));
    useEarlierProjects(earlier);
    QVERIFY(!makeProject(path).isEmpty());
    const QString projectFile = findProjectFile(QDir(path));
    const bool recovered = kind == QLatin1String("recovered");
    if (recovered) {
        const QByteArray whole = fileBytes(projectFile);
        QVERIFY(writeBytes(projectFile, whole.left(whole.size() / 2)));
    } else {
        const QString other = QFileInfo(projectFile).fileName() == QLatin1String("project.foliax")
                                  ? QStringLiteral("Quay.foliax")
                                  : QStringLiteral("project.foliax");
        QVERIFY(QFile::copy(projectFile, QDir(path).filePath(other)));
    }

    QVERIFY(launch(earlier, path));
    const QString box = recovered ? QStringLiteral("^Project Quay Was Recovered$")
                                  : QStringLiteral("^Project Has Two Project Files$");
    const QString shot =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY2(pressOn(box, key, shot), qPrintable(m_program->failure()));
    QVERIFY2(quit(QStringLiteral("^Folianter - Quay")), qPrintable(m_program->failure()));
    QCOMPARE(scenesOf(path), Scenes);
}

void tst_OpeningNoticeOnScreen::noticeOfTheWritersChoiceLeavesTheBinder_data()
{
    addRows({QStringLiteral("read in part"), QStringLiteral("could not be read")},
            {QStringLiteral("click"), QStringLiteral("Down")});
}

// The project opens on its whole first scene, and reads the second, whole,
// to search it; then the second's file is cut short, or loses its rights,
// and the writer chooses it in the binder with a click on its row or with
// Down from the first: the first reading of it as it is now. The notice
// that tells of it comes up over the window, and the writer closes it with
// a click on its OK. The binder keeps
// the scene chosen beside the notice and after it, and the pane still shows
// it as the program ends. Nothing is made in the binder, and the project on
// disk is as it was.
void tst_OpeningNoticeOnScreen::noticeOfTheWritersChoiceLeavesTheBinder()
{
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    QFETCH(QString, key);

    const QString folder = rowFolder(m_dir);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(QStringLiteral("Harbour.folia"));
    useEarlierProjects(earlier);
    const QString scene = makeProject(path, 0);
    QVERIFY(!scene.isEmpty());
    const bool unreadable = kind == QLatin1String("could not be read");
    const QString projectFile = findProjectFile(QDir(path));
    const QByteArray projectBefore = fileBytes(projectFile);
    const QByteArray whole = fileBytes(scene);
    const QByteArray sceneBefore = unreadable ? whole : whole.left(whole.size() / 2);
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(scene, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    const QString notice = unreadable ? QStringLiteral("^Document Could Not Be Read$")
                                      : QStringLiteral("^Document Read in Part$");

    QVERIFY(launch(earlier, path));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Harbour"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY2(damageOnceRead(scene, unreadable ? QByteArray() : sceneBefore),
             qPrintable(m_program->failure()));
    const QString shot =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    if (key == QLatin1String("click")) {
        QVERIFY(FOLScreen::click(window.topLeft() + SecondSceneRow));
    } else {
        QVERIFY(FOLScreen::click(window.topLeft() + FirstSceneRow));
        QVERIFY(FOLScreen::key(key));
    }
    const QRect shown = FOLScreen::findWindow(notice);
    QVERIFY2(!shown.isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY2(m_program->waitForScreen(sceneRows(window), secondSceneChosen,
                                      QStringLiteral("the scene chosen in the binder beside the notice")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot);

    // Closed with a click on its OK, in the box's bottom right corner.
    QVERIFY(FOLScreen::click(shown.bottomRight() - QPoint(50, 22)));
    QVERIFY2(m_program->waitForNoWindow(notice), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY2(m_program->waitForScreen(sceneRows(window), secondSceneChosen,
                                      QStringLiteral("the scene chosen in the binder, the notice closed")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("-closed"));
    QVERIFY2(quit(QStringLiteral("^Folianter - Harbour")), qPrintable(m_program->failure()));

    QCOMPARE(fileBytes(projectFile), projectBefore);
    if (unreadable)
        QVERIFY(QFile::setPermissions(scene, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(fileBytes(scene), sceneBefore);
    QCOMPARE(scenesOf(path), Scenes);
    // The earlier build keeps no window state.
    if (!earlier)
        QCOMPARE(shownOf(path), QStringList{Scenes.at(1)});
}

void tst_OpeningNoticeOnScreen::noticeOfTheWritersChoiceTakesTheKey_data()
{
    addRows({QStringLiteral("binder click"), QStringLiteral("binder Down"), QStringLiteral("corkboard"),
             QStringLiteral("outliner")},
            {QStringLiteral("Return"), QStringLiteral("Escape")});
}

// The project opens on its whole first scene, and reads the second, whole,
// to search it; then the second is damaged, and the writer chooses it: in
// the binder, with a click on its row, or with Down from the first; or
// chooses the Draft, whose corkboard shows it, or whose outline does once
// the writer has asked for outlines (Ctrl+3 on the empty Research). That is
// the first reading of it as it is now. The notice that tells of it is the
// answer to that choice: it
// comes up on top with the keyboard, and the key the writer presses at it
// closes it. Nothing is made in the binder, which keeps what the writer
// chose; the project on disk is as it was.
void tst_OpeningNoticeOnScreen::noticeOfTheWritersChoiceTakesTheKey()
{
    QFETCH(bool, earlier);
    QFETCH(QString, kind);
    QFETCH(QString, key);

    const QString folder = rowFolder(m_dir);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(QStringLiteral("Harbour.folia"));
    useEarlierProjects(earlier);
    QVERIFY(!makeProject(path, 0).isEmpty());
    // Chosen in the binder, the scene shows its text, which is cut short;
    // on the corkboard and in the outline, which show its synopsis, that
    // cannot be read.
    const bool inTheBinder = kind.startsWith(QLatin1String("binder"));
    const QString damaged = inTheBinder ? documentFile(path, 1, FOLTextDocument::MainText)
                                        : documentFile(path, 1, FOLTextDocument::Synopsis,
                                                       QStringLiteral("The ferry leaves late."));
    QVERIFY(!damaged.isEmpty());
    const QString projectFile = findProjectFile(QDir(path));
    const QByteArray projectBefore = fileBytes(projectFile);
    const QByteArray whole = fileBytes(damaged);
    const QByteArray damagedBefore = inTheBinder ? whole.left(whole.size() / 2) : whole;
    const auto restore = qScopeGuard(
        [&] { QFile::setPermissions(damaged, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    const QString notice = inTheBinder ? QStringLiteral("^Document Read in Part$")
                                       : QStringLiteral("^Document Could Not Be Read$");

    QVERIFY(launch(earlier, path));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Harbour"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY2(damageOnceRead(damaged, inTheBinder ? damagedBefore : QByteArray()),
             qPrintable(m_program->failure()));
    if (kind == QLatin1String("binder click")) {
        QVERIFY(FOLScreen::click(window.topLeft() + SecondSceneRow));
    } else if (kind == QLatin1String("binder Down")) {
        QVERIFY(FOLScreen::click(window.topLeft() + FirstSceneRow));
        QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    } else {
        if (kind == QLatin1String("outliner")) {
            QVERIFY(FOLScreen::click(window.topLeft() + ResearchRow));
            QVERIFY(FOLScreen::key(QStringLiteral("ctrl+3")));
        }
        QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    }
    const QString shot =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    QVERIFY2(pressOn(notice, key, shot), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    const QList<int> chosen{inTheBinder ? 2 : 0};
    QVERIFY2(m_program->waitForScreen(
                 binderRows(window), [&chosen](const QImage &rows) { return chosenRows(rows) == chosen; },
                 QStringLiteral("the writer's choice the binder's only chosen row, the notice closed")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("-closed"));
    QVERIFY2(quit(QStringLiteral("^Folianter - Harbour")), qPrintable(m_program->failure()));

    QCOMPARE(fileBytes(projectFile), projectBefore);
    QVERIFY(QFile::setPermissions(damaged, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QCOMPARE(fileBytes(damaged), damagedBefore);
    QCOMPARE(scenesOf(path), Scenes);
    // The earlier build keeps no window state.
    if (!earlier)
        QCOMPARE(shownOf(path), QStringList{inTheBinder ? Scenes.at(1) : QStringLiteral("Draft")});
}

void tst_OpeningNoticeOnScreen::noticeBesideTheTypingLeavesTheKeys_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::newRow("main program") << false;
    QTest::newRow("earlier build") << true;
}

// The writer types in the first scene. Meanwhile another program adds a
// scene with notes to the project and saves, its notes file ending half
// way; the autosave after the writer's first words reads those notes to
// search them, and the notice that tells of them comes up while the writer
// types. It is no answer to the writer's keys: it leaves the keyboard with
// the text. The writer types on, spaces, Return and Escape among the keys
// (each of which would close it); every key goes into the text, and the
// notice stays until the writer closes it.
void tst_OpeningNoticeOnScreen::noticeBesideTheTypingLeavesTheKeys()
{
    QFETCH(bool, earlier);

    const QString folder = rowFolder(m_dir);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(QStringLiteral("Harbour.folia"));
    useEarlierProjects(earlier);
    QVERIFY(!makeProject(path, 0).isEmpty());
    const QString typedInto = documentFile(path, 0, FOLTextDocument::MainText);
    QVERIFY(!typedInto.isEmpty());
    const QString notice = QStringLiteral("^Document Read in Part$");

    QVERIFY(launch(earlier, path));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Harbour"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(450, 450)));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));

    // The other program's scene, its notes cut short.
    QString theirNotes;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(other);
        const QModelIndex draft = other->draftFolderIndex();
        QVERIFY(other->insertRows(other->rowCount(draft), 1, draft));
        const QModelIndex theirs = other->index(other->rowCount(draft) - 1, 0, draft);
        other->setTitle(theirs, QStringLiteral("Their scene"));
        FOLTextDocument *notes = other->notesDocument(theirs);
        QTextCursor(notes).insertText(QStringLiteral("Gulls over the pier at noon. ").repeated(30));
        other->releaseDocument(notes);
        QVERIFY(other->save(true));
        format.waitForBackgroundWrites();
        theirNotes =
            docsPathOf(path).filePath(documentFileName(other->identity(theirs), FOLTextDocument::Notes));
    }
    const QByteArray notes = fileBytes(theirNotes);
    QVERIFY(notes.size() > 100);
    QVERIFY(writeBytes(theirNotes, notes.left(notes.size() / 2)));

    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral(" Rain")}));
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     return !m_program->traceLines()
                                 .mid(mark)
                                 .filter(
                                     QRegularExpression(QStringLiteral("^notice Document Read in Part: ")))
                                 .isEmpty();
                 },
                 QStringLiteral("the notice of their notes")),
             qPrintable(m_program->failure()));
    const QRect box = FOLScreen::findWindow(notice);
    QVERIFY2(!box.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                                QStringLiteral(" and fog ")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                                QStringLiteral("Snow fell.")}));
    QVERIFY(FOLScreen::key(QStringLiteral("space")));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    // Every key went into the text, which the next autosave writes.
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     const QByteArray bytes = fileBytes(typedInto);
                     return bytes.contains("for Landing.  Rain and fog ") && bytes.contains("\\par") &&
                            bytes.contains("Snow fell. ");
                 },
                 QStringLiteral("the typed words saved")),
             qPrintable(m_program->failure() + QLatin1Char('\n') + fileBytes(typedInto)));
    FOLScreen::save(FOLScreen::grabScreen(QRect()),
                    QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')) +
                        QStringLiteral("-typed-past-the-notice"));
    // The notice is still there, and the text kept the keyboard.
    QVERIFY(!FOLScreen::findWindow(notice, 0).isEmpty());
    const QStringList focus =
        m_program->traceLines().mid(mark).filter(QRegularExpression(QStringLiteral("^focus ")));
    QVERIFY2(focus.filter(QRegularExpression(QStringLiteral("^focus (?!FOLTextEdit)"))).isEmpty(),
             qPrintable(focus.join('\n')));

    // Closed with a click on its OK, in the box's bottom right corner.
    QVERIFY(FOLScreen::click(box.bottomRight() - QPoint(50, 22)));
    QVERIFY2(m_program->waitForNoWindow(notice), qPrintable(m_program->failure()));
    QVERIFY2(quit(QStringLiteral("^Folianter - Harbour")), qPrintable(m_program->failure()));
}

QTEST_MAIN(tst_OpeningNoticeOnScreen)
#include "tst_openingnoticeonscreen.moc"
