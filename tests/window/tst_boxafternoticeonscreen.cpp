// A command that reads a scene whose text cannot be read tells of it in a
// notice, and of its own failure in a box, both in the one act: Take
// Snapshot or Duplicate from the Documents menu, on the scene chosen as a
// card on the corkboard or as a row in the outline, its text not read
// before. The notice answers the writer and comes up with the keyboard, the
// box over it; both stand on the screen whole, each closes with the key the
// writer presses at it in turn, the program answers on, and nothing is made
// in the binder or written to the project. In the real program on an X
// screen without a window manager.
#include "earlierprojects.h"
#include "folmessagebox.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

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

// The files of the project's documents and snapshots: what a duplicate or
// a snapshot would add.
QStringList filesOf(const QString &path)
{
    QStringList files;
    QDirIterator it(path, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString file = QDir(path).relativeFilePath(it.filePath());
        if (file.contains(QLatin1String("Docs/")) || file.contains(QLatin1String("napshot")))
            files << file;
    }
    files.sort();
    return files;
}

const QStringList Scenes{QStringLiteral("Landing"), QStringLiteral("Crossing")};

// The project at path with the two Scenes in its Draft, each with its text;
// the first pane shows the second, so that the window reads only that one
// as it opens. The file of the first scene's text; empty when the project
// could not be made.
QString makeProject(const QString &path)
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
    model->projectSettings()->setIntList(FOLSettings::FirstEditorSource,
                                         {model->identity(model->index(1, 0, draft))});
    if (!model->save(true))
        return QString();
    format.waitForBackgroundWrites();
    return docsPathOf(path).filePath(documentFileName(model->identity(model->index(0, 0, draft)), 0));
}

// Places in the project window, from its top left corner (a window of
// 1000 x 800 with its parts at their first sizes, the Draft open): the
// Draft's row in the binder, the first card of the Draft's corkboard and the
// first row of its outline in the first pane.
const QPoint DraftRow(60, 79);
const QPoint FirstCardTitle(230, 160);
const QPoint FirstOutlineRow(260, 160);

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

class tst_BoxAfterNoticeOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void bothBoxesAnsweredInTurn_data();
    void bothBoxesAnsweredInTurn();

private:
    // Waits for the box titled so to hold the keyboard and stand whole on
    // the screen with its warning sign, presses the key and waits for the
    // box to close; a screenshot of it is kept under name. False, with why
    // in the program's failure, when any of it does not come.
    bool pressOn(const QString &box, const QString &key, const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_BoxAfterNoticeOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    // The projects are read back here after the program ended.
    FOLMessageBox::setAnswer([](QMessageBox *) { return QMessageBox::Ok; });
}

void tst_BoxAfterNoticeOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
}

bool tst_BoxAfterNoticeOnScreen::pressOn(const QString &box, const QString &key, const QString &name)
{
    const QRect shown = FOLScreen::findWindow(box);
    if (shown.isEmpty() || !m_program->waitForKeyboardOn(box))
        return false;
    // Whole on the screen, and on top: its warning sign shows where it
    // stands.
    const QRect screen(0, 0, 1280, 1024);
    if (!screen.contains(shown))
        return false;
    const auto signShows = [](const QImage &area) { return FOLScreen::countNear(area, Qt::yellow, 8) > 200; };
    if (!m_program->waitForScreen(shown, signShows,
                                  QStringLiteral("the box on top, its warning sign showing")))
        return false;
    FOLScreen::save(FOLScreen::grabScreen(QRect()), name);
    return FOLScreen::key(key) && m_program->waitForNoWindow(box);
}

void tst_BoxAfterNoticeOnScreen::bothBoxesAnsweredInTurn_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("damage");
    // The main program only: the earlier build reads the text as its card or
    // row is chosen, and its notice comes before the menu opens.
    for (const bool earlier : {false}) {
        for (const char *view : {"corkboard", "outliner"}) {
            for (const char *command : {"Take Snapshot", "Duplicate"}) {
                for (const char *damage : {"unreadable", "gone"}) {
                    QTest::addRow("%s, %s, %s, %s", earlier ? "earlier build" : "main program", view, command,
                                  damage)
                        << earlier << QString::fromLatin1(view) << QString::fromLatin1(command)
                        << QString::fromLatin1(damage);
                }
            }
        }
    }
}

// The project opens on its second scene; the first, whose text cannot be
// read or is gone, is chosen as a card on the Draft's corkboard or as a row
// of its outline, its text not read yet. The writer takes a snapshot of it
// or duplicates it from the Documents menu. The box that says it could not
// be done comes up on top with the keyboard, and Return closes it; the
// notice that tells of the text, shown still beneath it, then has the
// keyboard, and Escape closes it. The program quits as asked; the binder
// holds the two scenes, and the project folder is as it was.
void tst_BoxAfterNoticeOnScreen::bothBoxesAnsweredInTurn()
{
    QFETCH(bool, earlier);
    QFETCH(QString, view);
    QFETCH(QString, command);
    QFETCH(QString, damage);

    const QString folder = rowFolder(m_dir);
    QVERIFY(!folder.isEmpty());
    const QString path = QDir(folder).filePath(QStringLiteral("Harbour.folia"));
    useEarlierProjects(earlier);
    const QString scene = makeProject(path);
    QVERIFY(!scene.isEmpty());
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(scene, QFileDevice::ReadOwner | QFileDevice::WriteOwner); });
    if (damage == QLatin1String("unreadable"))
        QVERIFY(QFile::setPermissions(scene, QFileDevice::Permissions()));
    else
        QVERIFY(QFile::remove(scene));
    const QStringList filesBefore = filesOf(path);
    const QString notice = QStringLiteral("^Document Could Not Be Read$");
    const QString box = command == QLatin1String("Take Snapshot")
                            ? QStringLiteral("^Could Not Take Snapshot$")
                            : QStringLiteral("^Could Not Duplicate$");

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(
        earlier ? QStringLiteral(FOLIANTER_EARLY_PROGRAM) : QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QString windowTitle = QStringLiteral("^Folianter - Harbour");
    const QRect window = m_program->focusWindow(windowTitle);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));

    // The Draft in the first pane, on its corkboard or in its outline; the
    // first scene chosen there.
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    if (view == QLatin1String("outliner")) {
        const QRect pane(window.left() + 160, window.top() + 130, 570, 600);
        const QImage corkboard = FOLScreen::grabScreen(pane);
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+3")));
        QVERIFY2(m_program->waitForChange(pane, corkboard), qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::click(window.topLeft() + FirstOutlineRow));
    } else {
        QVERIFY(FOLScreen::click(window.topLeft() + FirstCardTitle));
    }
    const QString shot = QString::fromLatin1(QTest::currentDataTag())
                             .replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-"));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("-chosen"));

    // Documents > Snapshots > Take Snapshot, or Documents > Duplicate, with
    // the menus' keys: the menu opens on its first entry.
    QVERIFY(FOLScreen::key(QStringLiteral("alt+d")));
    QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
    if (command == QLatin1String("Take Snapshot")) {
        QVERIFY(FOLScreen::key(QStringLiteral("n")));
        QVERIFY2(m_program->waitForPopups(2), qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("s")));
    } else {
        QVERIFY(FOLScreen::key(QStringLiteral("Down Return")));
    }

    // The box on top with the keyboard, the notice standing beneath it.
    QVERIFY2(!FOLScreen::findWindow(notice).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY2(pressOn(box, QStringLiteral("Return"), shot + QStringLiteral("-box")),
             qPrintable(m_program->failure()));
    QVERIFY2(pressOn(notice, QStringLiteral("Escape"), shot + QStringLiteral("-notice")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForPopups(0), qPrintable(m_program->failure()));

    // The program answers: it quits as asked.
    QVERIFY2(!m_program->focusWindow(windowTitle).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    QCOMPARE(scenesOf(path), Scenes);
    QCOMPARE(filesOf(path).join(QLatin1Char(' ')), filesBefore.join(QLatin1Char(' ')));
}

QTEST_MAIN(tst_BoxAfterNoticeOnScreen)
#include "tst_boxafternoticeonscreen.moc"
