#include "earlierprojects.h"
#include "folapplicationoptions.h"
#include "folcompilesettings.h"
#include "foliniformat.h"
#include "folkeywordmodel.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <functional>

#include <memory>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const QPoint EditorPoint(600, 300);
// The inspector's Snapshots button, and a strip across the date of the first
// row of its list.
const QPoint SnapshotsButton(837, 785);
const QRect FirstSnapshotDate(770, 186, 60, 12);

// The compile separator "Page Break", as the compile settings store it.
const int PageBreakSeparator = 2;

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Two scenes with their texts in the Draft of a new project: "Crossing"
// first, then "Harbour".
void writeTwoScenes(FOLProjectModel *model)
{
    const QModelIndex draft = model->draftFolderIndex();
    QVERIFY(model->insertRows(1, 1, draft));
    model->setTitle(model->index(0, 0, draft), QStringLiteral("Crossing"));
    model->setTitle(model->index(1, 0, draft), QStringLiteral("Harbour"));
    for (int row = 0; row < 2; ++row) {
        FOLTextDocument *text = model->textDocument(model->index(row, 0, draft));
        QTextCursor(text).insertText(row == 0 ? QStringLiteral("The ferry left at dawn.")
                                              : QStringLiteral("Gulls over the harbour."));
        model->releaseDocument(text);
    }
}

} // namespace

// The real program has a scene on screen, as read, while another program
// with the project open moves it to the Trash and empties the Trash. The
// writer saves: the scene leaves the binder and the editor, no file of it
// comes back, the project file no longer lists it, and the box says that it
// was deleted there and removed here too. Or the writer types into the
// scene, and the other also adds a scene of its own; the writer then saves
// the project under another name: the copy holds the scene with the words
// typed, and the other's scene, each with its text file, and the box says
// that this window kept the scene it changed. And a save that stops after it
// took in the other's title and value of the scene says so, beside the
// notice of its failure. A version of the writer's own text that the other
// program kept at its save is named in the box as this window's. The same
// in both programs.
class tst_DeletedElsewhereOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void aSceneEmptiedFromTheTrashElsewhereGoesHereToo_data();
    void aSceneEmptiedFromTheTrashElsewhereGoesHereToo();
    void aSceneEmptiedFromTheTrashElsewhereIsShownMissing_data();
    void aSceneEmptiedFromTheTrashElsewhereIsShownMissing();
    void aSaveThatStopsSaysWhatItTookIn_data();
    void aSaveThatStopsSaysWhatItTookIn();
    void anOrderAndAKeywordChangedElsewhereAreTakenHere_data();
    void anOrderAndAKeywordChangedElsewhereAreTakenHere();
    void compileSettingsTheOtherWroteAreTaken_data();
    void compileSettingsTheOtherWroteAreTaken();
    void aSnapshotTakenHereKeepsTheSceneTheOtherEmptied();
    void aVersionKeptOfThisWindowsTextIsNamedAsTheOtherNamedIt_data();
    void aVersionKeptOfThisWindowsTextIsNamedAsTheOtherNamedIt();
    void aVersionKeptHereIsToldOnceByItsTitle_data();
    void aVersionKeptHereIsToldOnceByItsTitle();

private:
    // Starts the program on the project, and shows the first scene of the
    // Draft in its editor: its window's place, and the screen then.
    bool showScene(const QString &executable, const QString &path, const QString &shot, QRect *window,
                   QImage *shown = nullptr);
    void saveThroughTheBox(const QRect &window, const QString &title, const QStringList &traced,
                           const QImage &shown, const QString &shot);
    void saveAsAfterTyping(FOLProjectModel *other, const QString &path, int crossing, const QRect &window,
                           const QString &shot);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    int m_saveInterval = 0;
};

void tst_DeletedElsewhereOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    m_saveInterval = applicationOptions()->intValue(FOLSettings::SaveInterval);
}

void tst_DeletedElsewhereOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
    // A row that wanted no autosave leaves the next its interval.
    applicationOptions()->setInt(FOLSettings::SaveInterval, m_saveInterval);
    applicationOptions()->sync();
}

bool tst_DeletedElsewhereOnScreen::showScene(const QString &executable, const QString &path,
                                             const QString &shot, QRect *window, QImage *shown)
{
    m_program = std::make_unique<FOLRunningProgram>();
    if (!m_program->launch(executable, {path}))
        return false;
    *window = m_program->focusWindow(QStringLiteral("^Folianter - ") + QFileInfo(path).completeBaseName());
    if (window->isEmpty())
        return false;
    // The Draft, then the scene below it.
    if (!FOLScreen::click(window->topLeft() + DraftRow) || !FOLScreen::parkMouse() || !FOLScreen::flush())
        return false;
    const QImage onDraft = FOLScreen::grabScreen(*window);
    QImage screen;
    if (!FOLScreen::key(QStringLiteral("Down")) || !m_program->waitForChange(*window, onDraft, &screen))
        return false;
    FOLScreen::save(screen, shot + QStringLiteral("1-shown"));
    if (shown)
        *shown = screen;
    return true;
}

void tst_DeletedElsewhereOnScreen::aSceneEmptiedFromTheTrashElsewhereGoesHereToo_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("saveAs");    // the writer types into the scene, then saves under another name
    QTest::addColumn<bool>("otherMain"); // the other program is the main one, whichever is on screen

    for (const bool saveAs : {false, true}) {
        const char *how = saveAs ? ", typed into, then Save As" : "";
        QTest::addRow("main program%s", how)
            << "main program" << QStringLiteral(FOLIANTER_PROGRAM) << saveAs << true;
        QTest::addRow("earlier build%s", how)
            << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << saveAs << false;
    }
    QTest::addRow("earlier build, typed into, then Save As, the other the main program")
        << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << true << true;
}

void tst_DeletedElsewhereOnScreen::aSceneEmptiedFromTheTrashElsewhereGoesHereToo()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    QFETCH(bool, saveAs);
    QFETCH(bool, otherMain);
    const bool earlier = program == QLatin1String("earlier build");
    const QString place = program + (saveAs ? QStringLiteral(" save as") : QString()) +
                          (earlier && otherMain ? QStringLiteral(" with main") : QString());
    const QString path = m_dir.filePath(place + QStringLiteral("/Novel.folia"));
    const QString shot = QString(place).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('-');
    // No save of the program's own comes between the words typed and the copy.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
    // The project as the program on screen makes it.
    if (earlier) {
        useEarlierProjects(true);
        FOLProjectFolderFormat made;
        std::unique_ptr<FOLProjectModel> project(made.openProjectFolder(path, QString(), nullptr));
        QVERIFY(project);
        QVERIFY(project->save(true));
    }
    // The other program, its project open from the start: one of the same
    // kind, or the main one.
    useEarlierProjects(earlier && !otherMain);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    const QModelIndex draft = other->draftFolderIndex();
    writeTwoScenes(other.get());
    const int crossing = other->identity(other->index(0, 0, draft));
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();
    const QString projectFile = findProjectFile(QDir(path));
    QVERIFY(fileBytes(projectFile).contains("Crossing"));

    QRect window;
    QImage shown;
    QVERIFY2(showScene(executable, path, shot, &window, &shown), qPrintable(m_program->failure()));
    if (saveAs) {
        // Words typed at the end of the scene, not saved yet.
        QVERIFY(FOLScreen::click(window.topLeft() + EditorPoint));
        QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
        QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                    QStringLiteral(" Typed here.")}));
        QVERIFY2(m_program->waitForChange(window, shown), qPrintable(m_program->failure()));
        // The other program adds a scene of its own.
        QVERIFY(other->insertRows(2, 1, draft));
        other->setTitle(other->index(2, 0, draft), QStringLiteral("Lighthouse"));
        FOLTextDocument *text = other->textDocument(other->index(2, 0, draft));
        QTextCursor(text).insertText(QStringLiteral("A light on the point."));
        other->releaseDocument(text);
        QVERIFY(other->save(true));
    }

    // The other program deletes it for good.
    QVERIFY(other->moveToTrash({other->indexForIdentity(crossing)}));
    QVERIFY(other->emptyTrash());
    format.waitForBackgroundWrites();
    QVERIFY(!fileBytes(projectFile).contains("Crossing"));
    QVERIFY(!itemFilesExist(path, crossing));

    if (saveAs) {
        saveAsAfterTyping(other.get(), path, crossing, window, shot);
        return;
    }

    // Saved here: told, and gone from the binder and the editor.
    saveThroughTheBox(window, QStringLiteral("Folianter - Novel"),
                      {QStringLiteral("documents let go %1").arg(crossing)}, shown, shot);
    if (QTest::currentTestFailed())
        return;

    // On disk as the other program left it: no scene, no file of it.
    QVERIFY(!fileBytes(projectFile).contains("Crossing"));
    QVERIFY(fileBytes(projectFile).contains("Harbour"));
    QVERIFY(!itemFilesExist(path, crossing));
}

void tst_DeletedElsewhereOnScreen::aSceneEmptiedFromTheTrashElsewhereIsShownMissing_data()
{
    anOrderAndAKeywordChangedElsewhereAreTakenHere_data();
}

// The real program shows the first scene of the Draft and has never read
// the second, which another program with the project open then moves to
// the Trash and empties from it. The writer chooses the second scene: told
// at once that another program deleted it, and the editor shows it
// read-only with that reason, never as an empty text. What the writer types
// there goes nowhere: the save that follows lets the scene go, as the other
// program did, and writes no file of it.
void tst_DeletedElsewhereOnScreen::aSceneEmptiedFromTheTrashElsewhereIsShownMissing()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    const QString path = m_dir.filePath(program + QStringLiteral("/Missing.folia"));
    const QString shot =
        QString(program).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral("-missing-");
    useEarlierProjects(program == QLatin1String("earlier build"));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    writeTwoScenes(other.get());
    const int harbour = other->identity(other->index(1, 0, other->draftFolderIndex()));
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();
    const QString projectFile = findProjectFile(QDir(path));
    const QString textFile = docsPathOf(path).filePath(documentFileName(harbour, FOLTextDocument::MainText));
    QVERIFY(QFileInfo::exists(textFile));

    QRect window;
    QImage shown;
    QVERIFY2(showScene(executable, path, shot, &window, &shown), qPrintable(m_program->failure()));

    // The other program deletes the second scene for good.
    QVERIFY(other->moveToTrash({other->indexForIdentity(harbour)}));
    QVERIFY(other->emptyTrash());
    format.waitForBackgroundWrites();
    QVERIFY(!fileBytes(projectFile).contains("Harbour"));
    QVERIFY(!itemFilesExist(path, harbour));

    // Chosen in the binder, which still has it: told at once.
    int mark = m_program->traceLines().size();
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Missing")).isEmpty());
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Could Not Be Read$")).isEmpty(),
             qPrintable(m_program->failure()));
    const QStringList told =
        m_program->traceLines().mid(mark).filter(QStringLiteral("Document Could Not Be Read"));
    QCOMPARE(told.size(), 1);
    for (const QString &sentence :
         {QStringLiteral("The text of \"Harbour\" is missing from this project."),
          QStringLiteral("Another program deleted this document and saved the project;")})
        QVERIFY2(told.first().contains(sentence), qPrintable(told.first()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("2-notice"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Could Not Be Read$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Missing")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    const QImage missing = FOLScreen::grabScreen(window);
    FOLScreen::save(missing, shot + QStringLiteral("3-shown-missing"));

    // Typed into: nothing changes on the screen, nor in the project.
    QVERIFY(FOLScreen::click(window.topLeft() + EditorPoint));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QStringLiteral("Typed here.")}));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("4-typed"));

    // Saved: the scene goes here too, and no file of it comes back.
    saveThroughTheBox(window, QStringLiteral("Folianter - Missing"),
                      {QStringLiteral("documents let go %1").arg(harbour)}, shown, shot);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!fileBytes(projectFile).contains("Harbour"));
    QVERIFY(!fileBytes(projectFile).contains("Typed here"));
    QVERIFY(!itemFilesExist(path, harbour));
}

void tst_DeletedElsewhereOnScreen::anOrderAndAKeywordChangedElsewhereAreTakenHere_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");

    QTest::addRow("main program") << "main program" << QStringLiteral(FOLIANTER_PROGRAM);
    QTest::addRow("earlier build") << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM);
}

// The real program shows the Draft's two scenes while another program with
// the project open puts the second first, renames the keyword of the other,
// and removes a label. The writer saves: the binder shows the other's order,
// the box says what was taken, the project file holds it all, and no copy
// of the other's project file is kept aside, as nothing of it was left out.
void tst_DeletedElsewhereOnScreen::anOrderAndAKeywordChangedElsewhereAreTakenHere()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    const QString path = m_dir.filePath(program + QStringLiteral("/Ordered.folia"));
    const QString shot =
        QString(program).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral("-order-");
    useEarlierProjects(program == QLatin1String("earlier build"));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    const QModelIndex draft = other->draftFolderIndex();
    QVERIFY(other->insertRows(1, 1, draft));
    other->setTitle(other->index(0, 0, draft), QStringLiteral("Crossing"));
    other->setTitle(other->index(1, 0, draft), QStringLiteral("Harbour"));
    const int harbour = other->identity(other->index(1, 0, draft));
    other->setKeywordTitles(other->index(0, 0, draft), {QStringLiteral("Dawn")});
    other->setLabels({Label(0, QStringLiteral("Stormy"), Qt::darkBlue)});
    other->setLabelID(other->index(0, 0, draft), 0);
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();
    const QString projectFile = findProjectFile(QDir(path));
    const auto crossingFirst = [&projectFile] {
        const QByteArray bytes = fileBytes(projectFile);
        return bytes.indexOf("<Title>Crossing</Title>") < bytes.indexOf("<Title>Harbour</Title>");
    };
    QVERIFY(crossingFirst());

    // The Draft opened, its first scene shown.
    QRect window;
    QImage shown;
    QVERIFY2(showScene(executable, path, shot, &window, &shown), qPrintable(m_program->failure()));

    // The other program reorders, renames and removes, and saves.
    QVERIFY(other->moveIndexes(draft, {other->indexForIdentity(harbour)}, 0));
    FOLKeywordModel *keywords = other->keywordModel();
    QVERIFY(keywords->setTitle(keywords->indexForTitle(QStringLiteral("Dawn")), QStringLiteral("Daybreak")));
    other->setLabels({});
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();
    QVERIFY(!crossingFirst());

    // Saved here: told, and the binder shows the other's order.
    saveThroughTheBox(window, QStringLiteral("Folianter - Ordered"), {}, shown, shot);
    if (QTest::currentTestFailed())
        return;

    // On disk: the other's order, keyword and labels; nothing kept aside.
    QVERIFY(!crossingFirst());
    const QByteArray bytes = fileBytes(projectFile);
    QVERIFY(bytes.contains("Daybreak"));
    QVERIFY(!bytes.contains("Dawn"));
    QVERIFY(!bytes.contains("Stormy"));
    QVERIFY2(QDir(path).entryList({QStringLiteral("*.other")}, QDir::Files | QDir::Hidden).isEmpty(),
             qPrintable(QDir(path).entryList().join(' ')));
}

// Saves with Ctrl+S in the project window titled title (the lines traced
// once the save took in the other's, before its box), takes the box and
// the window afterwards as screenshots, the window changed from shown,
// and quits.
void tst_DeletedElsewhereOnScreen::saveThroughTheBox(const QRect &window, const QString &title,
                                                     const QStringList &traced, const QImage &shown,
                                                     const QString &shot)
{
    QVERIFY(!m_program->focusWindow(QLatin1Char('^') + title).isEmpty());
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    if (!traced.isEmpty())
        QVERIFY2(m_program->waitForTrace(traced, mark), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Project Changed by Another Program$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("2-told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Project Changed by Another Program$")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    QVERIFY(!m_program->focusWindow(QLatin1Char('^') + title).isEmpty());
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    const QImage after = FOLScreen::grabScreen(window);
    QVERIFY(after != shown);
    FOLScreen::save(after, shot + QStringLiteral("3-after"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

void tst_DeletedElsewhereOnScreen::aSaveThatStopsSaysWhatItTookIn_data()
{
    anOrderAndAKeywordChangedElsewhereAreTakenHere_data();
}

// The real program shows the scene; another program with the project open
// renames it, turns off its "Included in Draft" and writes into it too. The
// writer types into the scene, and the texts' folder cannot be written: the
// autosave stops before it writes anything, as the other's version of the
// scene cannot be kept. The binder shows the other's title, and beside the
// notice of the failure a box says that this window took it, and the value.
void tst_DeletedElsewhereOnScreen::aSaveThatStopsSaysWhatItTookIn()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    const QString path = m_dir.filePath(program + QStringLiteral("/Taken.folia"));
    const QString shot =
        QString(program).replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral("-taken-");
    useEarlierProjects(program == QLatin1String("earlier build"));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    const QModelIndex scene = other->index(0, 0, other->draftFolderIndex());
    other->setTitle(scene, QStringLiteral("Crossing"));
    FOLTextDocument *text = other->textDocument(scene);
    QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn."));
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();

    QRect window;
    QVERIFY2(showScene(executable, path, shot, &window), qPrintable(m_program->failure()));

    // The other program's save, then the folder of the texts locked.
    other->setTitle(scene, QStringLiteral("The Crossing"));
    other->setIncludeInCompile(scene, false);
    QTextCursor(text).insertText(QStringLiteral("Rain. "));
    other->releaseDocument(text);
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();
    const QString docs = docsPathOf(path).path();
    QVERIFY(QFile::setPermissions(docs, QFile::ReadOwner | QFile::ExeOwner));
    const auto unlockDocs = [&docs] {
        return QFile::setPermissions(docs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    const auto unlock = qScopeGuard(unlockDocs);

    // The writer types into the scene; the autosave that follows fails.
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::click(window.topLeft() + EditorPoint));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral(" Fog.")}));
    QString told;
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     const QStringList lines = m_program->traceLines().mid(mark);
                     for (const QString &line : lines) {
                         if (line.contains(QLatin1String("Project Changed by Another Program")))
                             told = line;
                     }
                     return !told.isEmpty();
                 },
                 QStringLiteral("the box of the other program's save")),
             qPrintable(m_program->failure()));
    for (const QString &sentence :
         {QStringLiteral("Folianter could not save the project: on disk it is still as the other program "
                         "saved it."),
          QStringLiteral("It renamed \"Crossing\" to \"The Crossing\": this window took that title."),
          QStringLiteral("It gave \"The Crossing\" \"Included in Draft\" off: this window took that.")})
        QVERIFY2(told.contains(sentence), qPrintable(sentence + "\n" + told));
    // The failed autosave's own notice, raised last, says why; the box
    // beneath it what the window took.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Autosave Failed$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("2-failed"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Autosave Failed$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Project Changed by Another Program$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("3-told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Project Changed by Another Program$")),
             qPrintable(m_program->failure()));

    // The folder writable again, the program quits with a save of all.
    QVERIFY(unlockDocs());
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Taken")).isEmpty());
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("4-titled"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    const QByteArray projectFile = fileBytes(findProjectFile(QDir(path)));
    QVERIFY(projectFile.contains("The Crossing"));
    // The other's words kept beside the writer's, as the save at the end
    // met them again.
    QVERIFY(projectFile.contains("The Crossing (as another program saved it"));
}

// The writer saves the project under another name: the box says what was
// taken in, and the copy, read from disk, holds the scene with the words
// typed and the other's new scene, each with its text file.
void tst_DeletedElsewhereOnScreen::saveAsAfterTyping(FOLProjectModel *other, const QString &path,
                                                     int crossing, const QRect &window, const QString &shot)
{
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty());
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
    const QRect dialog = m_program->focusWindow(QStringLiteral("^Save As$"));
    QVERIFY2(!dialog.isEmpty(), qPrintable(m_program->failure()));
    const QString copy = QFileInfo(path).absolutePath() + QStringLiteral("/Copy.folia");
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QFileInfo(path).absolutePath() + QStringLiteral("/Copy")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Project Changed by Another Program$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("2-told"));
    const QStringList notices = m_program->traceLines().mid(mark).filter(QStringLiteral("notice "));
    QCOMPARE(notices.size(), 1);
    for (const QString &sentence :
         {QStringLiteral("It deleted \"Crossing\", which this window changed since: this window keeps it."),
          QStringLiteral("made the copy from the project as this window shows it."),
          // The window goes on in the copy: the project is the other's.
          QStringLiteral("This window now works on the copy at %1; the project at %2 is left to the other "
                         "program, and this window saves nothing more into it.")
              .arg(QDir::toNativeSeparators(copy), QDir::toNativeSeparators(path))})
        QVERIFY2(notices.first().contains(sentence), qPrintable(notices.first()));
    QVERIFY2(!notices.first().contains(QLatin1String("Close the project in the other program")),
             qPrintable(notices.first()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Project Changed by Another Program$")),
             qPrintable(m_program->failure()));
    // The window goes by the copy's name.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Copy")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("3-copy"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // The copy, read from disk: every scene it lists with its text file and
    // its words.
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(copy, QString(), nullptr));
    QVERIFY2(opened, qPrintable(format.lastError()));
    const QModelIndex draft = opened->draftFolderIndex();
    QStringList texts;
    for (int row = 0; row < opened->rowCount(draft); ++row) {
        const QModelIndex index = opened->index(row, 0, draft);
        QVERIFY2(QFileInfo(docsPathOf(copy).filePath(documentFileName(opened->identity(index), 0))).isFile(),
                 qPrintable(index.data().toString()));
        texts << index.data().toString() + QStringLiteral(": ") + opened->plainText(index);
    }
    QCOMPARE(texts, QStringList({QStringLiteral("Crossing: The ferry left at dawn. Typed here."),
                                 QStringLiteral("Harbour: Gulls over the harbour."),
                                 QStringLiteral("Lighthouse: A light on the point.")}));
    QVERIFY(opened->indexForIdentity(crossing).isValid());
    // The project itself is as the other program left it.
    QVERIFY(!other->indexForIdentity(crossing).isValid());
}

void tst_DeletedElsewhereOnScreen::compileSettingsTheOtherWroteAreTaken_data()
{
    anOrderAndAKeywordChangedElsewhereAreTakenHere_data();
}

// The real program opened Compile once; another program changes a compile
// setting of the project. Compile opened again shows it and says so, and
// closing it leaves the other's setting on disk, not the old one.
void tst_DeletedElsewhereOnScreen::compileSettingsTheOtherWroteAreTaken()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    const QString path = m_dir.filePath(program + QStringLiteral("/Stories.folia"));
    const QString shot = QStringLiteral("compile-") +
                         QString(program).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('-');
    useEarlierProjects(program == QLatin1String("earlier build"));
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> made(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(made);
        QVERIFY(made->save(true));
        format.waitForBackgroundWrites();
    }
    const QString settingsFile = FOLCompileSettings::settingsFilePath(path);
    const QString key = FOLCompileSettings(path).intKeyName(FOLSettings::FromTextToTextType);
    const auto separatorOnDisk = [&settingsFile, &key] {
        return FOLIniFormat::parse(fileBytes(settingsFile)).value(key, -1).toInt();
    };

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Stories")).isEmpty(),
             qPrintable(m_program->failure()));
    // Compile opened and closed: its settings are on disk.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));
    QVERIFY(QFile::exists(settingsFile));
    const int before = separatorOnDisk();
    QVERIFY(before != PageBreakSeparator);

    // The other program changes the separator between texts.
    {
        FOLCompileSettings theirs(path);
        theirs.setInt(FOLSettings::FromTextToTextType, PageBreakSeparator);
        QVERIFY(theirs.sync());
    }
    QCOMPARE(separatorOnDisk(), PageBreakSeparator);

    const int mark = m_program->traceLines().size();
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Stories")).isEmpty());
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    const QString told = QStringLiteral("notice aside Compile Settings Changed by Another Program: ");
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     const QStringList lines = m_program->traceLines().mid(mark);
                     return std::any_of(lines.cbegin(), lines.cend(),
                                        [&told](const QString &line) { return line.startsWith(told); });
                 },
                 QStringLiteral("the box about the compile settings")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("1-told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));
    QCOMPARE(separatorOnDisk(), PageBreakSeparator);
    // The box stays beside the project window, which takes the keys.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Stories")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QCOMPARE(separatorOnDisk(), PageBreakSeparator);
}

// The real program shows a scene with a snapshot, and its Snapshots pane;
// the writer takes another snapshot. Another program with the project open
// lists them, moves the scene to the Trash and empties the Trash, which
// deletes the scene's text and both snapshots. The writer saves: the scene
// stays, as a snapshot of it was taken here since the project was read; the
// box names both snapshots lost, and the pane lists none of them once the
// box has told.
void tst_DeletedElsewhereOnScreen::aSnapshotTakenHereKeepsTheSceneTheOtherEmptied()
{
    const QString path = m_dir.filePath(QStringLiteral("snapshots/Novel.folia"));
    const QString shot = QStringLiteral("snapshots-");
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    writeTwoScenes(other.get());
    const int crossing = other->identity(other->index(0, 0, other->draftFolderIndex()));
    const QDateTime monday(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);
    QVERIFY(other->addSnapshot(other->indexForIdentity(crossing),
                               FOLSnapshotInfo(QStringLiteral("Monday"), monday)));
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();
    const QString index = QDir(snapshotsPathOf(path, crossing)).filePath(QStringLiteral("index.xml"));

    QRect window;
    QVERIFY2(showScene(QStringLiteral(FOLIANTER_PROGRAM), path, shot, &window),
             qPrintable(m_program->failure()));
    // The date of the first row shows, or the row is empty.
    const QRect dateStrip = FirstSnapshotDate.translated(window.topLeft());
    const auto blank = [](const QImage &strip) {
        const QColor first = strip.pixelColor(0, 0);
        return FOLScreen::countNear(strip, first, 8) == strip.width() * strip.height();
    };
    QVERIFY(FOLScreen::click(window.topLeft() + SnapshotsButton));
    QVERIFY2(m_program->waitForScreen(
                 dateStrip, [&](const QImage &strip) { return !blank(strip); },
                 QStringLiteral("the snapshot listed")),
             qPrintable(m_program->failure()));
    // The writer takes a snapshot of the scene.
    QVERIFY(FOLScreen::click(window.topLeft() + EditorPoint));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+d")));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(index).count("<Snapshot>") == 2; },
                                  QStringLiteral("the snapshot taken")),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("2-taken"));

    // The other program sees both, and deletes the scene for good.
    QCOMPARE(other->snapshots(other->indexForIdentity(crossing)).size(), 2);
    QVERIFY(other->moveToTrash({other->indexForIdentity(crossing)}));
    QVERIFY(other->emptyTrash());
    format.waitForBackgroundWrites();
    QVERIFY(!itemFilesExist(path, crossing));

    // Saved here: kept, and told which snapshots went.
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty());
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Project Changed by Another Program$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("3-told"));
    const QStringList notices = m_program->traceLines().mid(mark).filter(QStringLiteral("notice "));
    QCOMPARE(notices.size(), 1);
    for (const QString &sentence :
         {QStringLiteral("It deleted \"Crossing\", which this window changed since: this window keeps it."),
          QStringLiteral("The 2 snapshots of \"Crossing\" went with the other program's deletion of it and "
                         "are lost: \"Monday\" (taken "
                         "2026-03-02 09:00:00), one without a title (taken ")})
        QVERIFY2(notices.first().contains(sentence), qPrintable(notices.first()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Project Changed by Another Program$")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    QVERIFY(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty());
    FOLScreen::parkMouse();
    QImage after;
    QVERIFY2(m_program->waitForScreen(dateStrip, blank, QStringLiteral("no snapshot listed"), &after),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("4-after"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // On disk: the scene listed, with its words, and no snapshot.
    QVERIFY(fileBytes(findProjectFile(QDir(path))).contains("Crossing"));
    QCOMPARE(fileBytes(docsPathOf(path).filePath(documentFileName(crossing, 0)))
                 .contains("The ferry left at dawn."),
             true);
    QVERIFY(!itemSnapshotsExist(path, crossing));
}

void tst_DeletedElsewhereOnScreen::aVersionKeptOfThisWindowsTextIsNamedAsTheOtherNamedIt_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("otherEarlier"); // the other program is the earlier build

    for (const bool otherEarlier : {false, true}) {
        const char *other = otherEarlier ? "the other the earlier build" : "the other the main program";
        QTest::addRow("main program, %s", other)
            << "main program" << QStringLiteral(FOLIANTER_PROGRAM) << otherEarlier;
        QTest::addRow("earlier build, %s", other)
            << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << otherEarlier;
    }
}

// The writer types into a scene and saves; the other program, which had the
// scene open as read, types into it too and saves, keeping the writer's
// version beside its own. The writer types on and saves: the box names the
// version the other kept by what it is of and by the title the other gave
// it, the one the project file holds and the one either program shows once
// the project is opened again.
void tst_DeletedElsewhereOnScreen::aVersionKeptOfThisWindowsTextIsNamedAsTheOtherNamedIt()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    QFETCH(bool, otherEarlier);
    const bool earlier = program == QLatin1String("earlier build");
    const QString place = QStringLiteral("kept %1 %2").arg(program).arg(otherEarlier ? "earlier" : "main");
    const QString path = m_dir.filePath(place + QStringLiteral("/Novel.folia"));
    const QString shot = QString(place).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('-');
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
    // Made by the earlier build where it opens it: it opens only its own.
    if (earlier || otherEarlier) {
        useEarlierProjects(true);
        FOLProjectFolderFormat made;
        std::unique_ptr<FOLProjectModel> project(made.openProjectFolder(path, QString(), nullptr));
        QVERIFY(project);
        QVERIFY(project->save(true));
    }
    useEarlierProjects(otherEarlier);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    writeTwoScenes(other.get());
    const int crossing = other->identity(other->index(0, 0, other->draftFolderIndex()));
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();
    // The other program has the scene open, as read now.
    FOLTextDocument *theirs = other->textDocument(other->indexForIdentity(crossing));
    const auto release = qScopeGuard([&] { other->releaseDocument(theirs); });

    QRect window;
    QImage shown;
    QVERIFY2(showScene(executable, path, shot, &window, &shown), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + EditorPoint));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral(" Ours.")}));
    int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));

    // The other program's words, saved there: the writer's version is kept
    // beside them, as another program's to it.
    QTextCursor cursor(theirs);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Theirs."));
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();
    QString keptTitle;
    const std::function<void(const QModelIndex &)> find = [&](const QModelIndex &parent) {
        for (int row = 0; row < other->rowCount(parent); ++row) {
            const QModelIndex index = other->index(row, 0, parent);
            if (index.data().toString().startsWith(QLatin1String("Crossing (as another program saved it, ")))
                keptTitle = index.data().toString();
            find(index);
        }
    };
    find(QModelIndex());
    QVERIFY(!keptTitle.isEmpty());

    // The writer types on and saves: told.
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral(" More.")}));
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Project Changed by Another Program$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("2-told"));
    const QStringList notices = m_program->traceLines().mid(mark).filter(QStringLiteral("notice "));
    QCOMPARE(notices.size(), 1);
    const QString named =
        QStringLiteral("The version of a text of this window's that it kept, as this window "
                       "had saved it, is in the folder \"Saved by Another Program %1\" at "
                       "the end of the Research: the text of the document \"Crossing\", "
                       "as \"%2\".")
            .arg(QDate::currentDate().toString(Qt::ISODate), keptTitle);
    QVERIFY2(notices.first().contains(named), qPrintable(named + QLatin1Char('\n') + notices.first()));
    // The box stands aside from the text: the save ends beside it.
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("3-saved"));

    // On disk the version is named as the other program named it.
    const QByteArray projectFile = fileBytes(findProjectFile(QDir(path)));
    QVERIFY(projectFile.contains(keptTitle.toUtf8()));
    QVERIFY(!projectFile.contains("(as this window saved it"));
}

void tst_DeletedElsewhereOnScreen::aVersionKeptHereIsToldOnceByItsTitle_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");

    QTest::addRow("main program") << "main program" << QStringLiteral(FOLIANTER_PROGRAM);
    QTest::addRow("earlier build") << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM);
}

// The writer types into a scene that the other program, of the same kind,
// changes and saves too. The writer saves: one box names the one document
// changed there as one, and the other's version kept here by its title. The writer types on and saves again:
// no box, as nothing new was saved there. Once the program has quit, the project file lists the version by
// that title, and the project opened again shows it so, on one item.
void tst_DeletedElsewhereOnScreen::aVersionKeptHereIsToldOnceByItsTitle()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    const bool earlier = program == QLatin1String("earlier build");
    const QString place = QStringLiteral("told once %1").arg(program);
    const QString path = m_dir.filePath(place + QStringLiteral("/Novel.folia"));
    const QString shot = QString(place).replace(QLatin1Char(' '), QLatin1Char('-')) + QLatin1Char('-');
    // No save of the program's own comes between the words typed and Ctrl+S.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
    if (earlier) {
        useEarlierProjects(true);
        FOLProjectFolderFormat made;
        std::unique_ptr<FOLProjectModel> project(made.openProjectFolder(path, QString(), nullptr));
        QVERIFY(project);
        QVERIFY(project->save(true));
    }
    useEarlierProjects(earlier);
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(other);
    writeTwoScenes(other.get());
    const int crossing = other->identity(other->index(0, 0, other->draftFolderIndex()));
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();
    FOLTextDocument *theirs = other->textDocument(other->indexForIdentity(crossing));
    const auto release = qScopeGuard([&] {
        if (other && theirs)
            other->releaseDocument(theirs);
    });

    QRect window;
    QVERIFY2(showScene(executable, path, shot, &window), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + EditorPoint));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral(" Ours.")}));
    QTextCursor cursor(theirs);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" Theirs."));
    QVERIFY(other->save(true));
    format.waitForBackgroundWrites();

    // Told in one box, by the version's title.
    int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    // The box is raised before the save ends, and stands aside: the editor
    // keeps the keys.
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("2-told"));
    QStringList notices = m_program->traceLines().mid(mark).filter(QStringLiteral("notice "));
    QCOMPARE(notices.size(), 1);
    // One document of the other's is named as one.
    QVERIFY2(notices.first().contains(
                 QLatin1String("Project Changed by Another Program: A document of the project ")),
             qPrintable(notices.first()));
    static const QRegularExpression named(
        QStringLiteral("as \"(Crossing \\(as another program saved it, [^\"]+\\))\"\\."));
    const QRegularExpressionMatch match = named.match(notices.first());
    QVERIFY2(match.hasMatch(), qPrintable(notices.first()));
    const QString title = match.captured(1);

    // Saved again: nothing more to tell.
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral(" More.")}));
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    notices = m_program->traceLines().mid(mark).filter(QStringLiteral("notice "));
    QVERIFY2(notices.isEmpty(), qPrintable(notices.join(QLatin1Char('\n'))));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    const QString projectFile = QString::fromUtf8(fileBytes(findProjectFile(QDir(path))));
    QCOMPARE(projectFile.count(QStringLiteral("<Title>%1</Title>").arg(title.toHtmlEscaped())), 1);
    other->releaseDocument(theirs);
    theirs = nullptr;
    other.reset();
    FOLProjectFolderFormat readFormat;
    std::unique_ptr<FOLProjectModel> read(readFormat.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    int holding = 0;
    const std::function<void(const QModelIndex &)> count = [&](const QModelIndex &parent) {
        for (int row = 0; row < read->rowCount(parent); ++row) {
            const QModelIndex index = read->index(row, 0, parent);
            holding += index.data().toString() == title;
            count(index);
        }
    };
    count(QModelIndex());
    QCOMPARE(holding, 1);
}

QTEST_MAIN(tst_DeletedElsewhereOnScreen)
#include "tst_deletedelsewhereonscreen.moc"
