#include "folmainwindow.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes): the
// binder's second scene, and a patch of the inspector's notes editor that
// it covers both under an item's synopsis and general properties and alone,
// for the project notes.
const QPoint SecondSceneRow(100, 119);
const QRect NotesPatch(800, 620, 170, 120);
const QPoint InTheNotes(880, 700);

// How an item's notes and the project's notes look behind their words.
const QColor DocumentNotesPaper(255, 250, 240);
const QColor ProjectNotesPaper(Qt::white);

const QString SecondSceneNote = QStringLiteral("The second chapter's note.");
const QString ProjectNote = QStringLiteral("A note on the whole novel.");
const QString Typed = QStringLiteral(" Harbour lights at dusk.");

// Whether most of the picture is the paper's colour.
bool mostlyPaper(const QImage &image, const QColor &paper)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (FOLScreen::near(image.pixelColor(x, y), paper, 2))
                ++count;
        }
    }
    return !image.isNull() && count * 10 > image.width() * image.height() * 9;
}

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A project left so that the inspector shows the project notes when it is
// opened again: the first click on a scene in the binder after the start
// shows that scene in the inspector, with its notes, and what the writer
// types there is saved with the scene, never in the project notes. However
// the window was left: with its second pane alone (the first one closed),
// on the Draft or on nothing, with its first pane alone on the Draft, or
// split with both panes on the Draft.
class tst_InspectorFollowsOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void firstClickAfterAStart_data();
    void firstClickAfterAStart();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
    int m_projects = 0;
};

void tst_InspectorFollowsOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_InspectorFollowsOnScreen::cleanup()
{
    m_program.reset();
}

void tst_InspectorFollowsOnScreen::firstClickAfterAStart_data()
{
    QTest::addColumn<int>("panes");
    QTest::addColumn<bool>("firstOnDraft");
    QTest::addColumn<bool>("secondOnDraft");

    const int first = FOLMainWindow::FirstPaneVisible;
    const int second = FOLMainWindow::SecondPaneVisible;
    QTest::newRow("second pane alone, on the Draft") << second << false << true;
    QTest::newRow("second pane alone, on nothing") << second << false << false;
    QTest::newRow("first pane alone, on the Draft") << first << true << false;
    QTest::newRow("both panes, on the Draft") << (first | second) << true << true;
}

void tst_InspectorFollowsOnScreen::firstClickAfterAStart()
{
    QFETCH(int, panes);
    QFETCH(bool, firstOnDraft);
    QFETCH(bool, secondOnDraft);

    // Draft > "Chapter 1", "Chapter 2", each with notes; the project's notes.
    const QString path = m_dir.filePath(QStringLiteral("Novel%1.folia").arg(++m_projects));
    int chapterTwo = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        QVERIFY(model->insertRows(1, 1, draft));
        const QModelIndex one = model->index(0, 0, draft);
        const QModelIndex two = model->index(1, 0, draft);
        model->setTitle(one, QStringLiteral("Chapter 1"));
        model->setTitle(two, QStringLiteral("Chapter 2"));
        chapterTwo = model->identity(two);
        for (const auto &[index, words] :
             {std::pair{one, QStringLiteral("The first chapter's note.")}, std::pair{two, SecondSceneNote}}) {
            FOLTextDocument *notes = model->notesDocument(index);
            QVERIFY(notes);
            QTextCursor(notes).insertText(words);
            model->releaseDocument(notes);
        }
        if (!model->projectNote(-1))
            model->addProjectNote(QStringLiteral("Notes"));
        QTextDocument *projectNote = model->projectNote(-1);
        QVERIFY(projectNote);
        QTextCursor(projectNote).insertText(ProjectNote);
        FOLProjectSettings *ui = model->projectSettings();
        QVERIFY(ui);
        // Everything shown but the panes, as a new window shows it.
        const int panesShown = FOLMainWindow::FirstPaneVisible | FOLMainWindow::SecondPaneVisible;
        ui->setVisibilityFlags((ui->visibilityFlags() & ~panesShown) | panes);
        const int draftID = model->identity(draft);
        ui->setIntList(FOLSettings::FirstEditorSource, firstOnDraft ? QList<int>{draftID} : QList<int>());
        ui->setIntList(FOLSettings::SecondEditorSource, secondOnDraft ? QList<int>{draftID} : QList<int>());
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - "));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();
    const QRect patch = NotesPatch.translated(at);
    const QString tag =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));

    // As it was left: the inspector shows the project notes.
    QImage shot;
    const bool projectNotes = m_program->waitForScreen(
        patch, [](const QImage &image) { return mostlyPaper(image, ProjectNotesPaper); },
        QStringLiteral("the project notes in the inspector"), &shot);
    FOLScreen::save(FOLScreen::grabScreen(window), tag + QStringLiteral("-1-started"));
    QVERIFY2(projectNotes, qPrintable(m_program->failure()));

    // The first click in the binder: the scene's own notes.
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::click(at + SecondSceneRow));
    const bool sceneNotes = m_program->waitForScreen(
        patch, [](const QImage &image) { return mostlyPaper(image, DocumentNotesPaper); },
        QStringLiteral("the scene's notes in the inspector"), &shot);
    FOLScreen::save(FOLScreen::grabScreen(window), tag + QStringLiteral("-2-scene-chosen"));
    QVERIFY2(sceneNotes, qPrintable(m_program->failure()));

    // A note typed there is the scene's: Ctrl+S writes it with the scene.
    QVERIFY(FOLScreen::click(at + InTheNotes));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLNotesEdit")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(
        FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), Typed}));
    FOLScreen::save(FOLScreen::grabScreen(window), tag + QStringLiteral("-3-typed"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    const QString notesFile = docsPathOf(path).filePath(documentFileName(chapterTwo, FOLTextDocument::Notes));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(notesFile).contains("Harbour lights at dusk."); },
                                  QStringLiteral("the typed note in the scene's notes file")),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // Read back: the scene's notes hold what was typed, the project's notes
    // are as they were.
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex two = model->indexForIdentity(chapterTwo);
    QCOMPARE(model->title(two), QStringLiteral("Chapter 2"));
    QCOMPARE(model->notesText(two), SecondSceneNote + Typed);
    QTextDocument *projectNote = model->projectNote(-1);
    QVERIFY(projectNote);
    QCOMPARE(projectNote->toPlainText(), ProjectNote);
}

QTEST_MAIN(tst_InspectorFollowsOnScreen)
#include "tst_inspectorfollowsonscreen.moc"
