#include "folapplicationoptions.h"
#include "folkeywordmodel.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

// The binder's first scene, from the project window's top left corner (a
// window of 1000 x 800 with its parts at their first sizes).
const QPoint SceneRow(86, 99);

const QString ProjectWindow = QStringLiteral("^Folianter - ");
const QString NotesText = QStringLiteral("Notes on the storm.");

// The windows of a process that show, as the X server places them.
QList<QRect> visibleWindows(qint64 pid)
{
    QList<QRect> found;
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(pid)});
    if (!search.waitForFinished(30000))
        return found;
    for (const QByteArray &id : search.readAllStandardOutput().split('\n')) {
        if (id.trimmed().isEmpty())
            continue;
        QProcess geometry;
        geometry.start(QStringLiteral("xdotool"),
                       {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"),
                        QString::fromLatin1(id.trimmed())});
        if (!geometry.waitForFinished(30000))
            continue;
        QHash<QByteArray, int> values;
        for (const QByteArray &line : geometry.readAllStandardOutput().split('\n')) {
            const int equals = line.indexOf('=');
            if (equals > 0)
                values.insert(line.left(equals), line.mid(equals + 1).toInt());
        }
        const QRect rect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
        // Qt keeps a few windows of 1 x 1 pixel of its own.
        if (rect.width() > 1 && rect.height() > 1)
            found << rect;
    }
    return found;
}

} // namespace

// The windows that float beside a project window, driven in the real program
// with the keyboard as a writer meets them. Ctrl+D, Take Snapshot's key,
// never deletes there: not the next letter of the notes in the full-screen
// inspector, where Delete still deletes it (nor the keyword chosen in the
// keywords window: tst_OrganisingOnScreen). The full-screen inspector goes
// when full screen ends. Ctrl+Q, the project windows' key, ends the program
// from none of them, the scratch pad included. What the program saved shows
// it.
class tst_SideWindowsOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void ctrlDInTheFullScreenNotes();
    void inspectorGoesWithFullScreen();
    void ctrlQInTheScratchPad();

private:
    // A project with one scene in the Draft, with notes and a keyword; its ID.
    int makeProject();
    bool launch();
    // Full screen on the scene, its inspector beside it; where the
    // inspector shows (empty when it did not).
    QRect openFullScreenInspector();
    void shoot(const QRect &area, const QString &name);
    std::unique_ptr<FOLProjectModel> quitAndReopen();

    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    QString m_path;
    std::unique_ptr<FOLRunningProgram> m_program;
    QRect m_window;
    int m_shots = 0;
};

void tst_SideWindowsOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    // No autosave while a test runs: what reaches the disk was saved by a key.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
}

void tst_SideWindowsOnScreen::cleanup()
{
    m_program.reset();
}

int tst_SideWindowsOnScreen::makeProject()
{
    m_path = m_dir.filePath(QStringLiteral("%1.folia").arg(QTest::currentTestFunction()));
    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(m_path, QString(), nullptr));
    if (!model)
        return -1;
    const QModelIndex scene = model->index(0, 0, model->draftFolderIndex());
    model->setTitle(scene, QStringLiteral("Opening Scene"));
    FOLTextDocument *text = model->textDocument(scene);
    QTextCursor(text).insertText(QStringLiteral("It was a dark and stormy night."));
    model->releaseDocument(text);
    FOLTextDocument *notes = model->notesDocument(scene);
    QTextCursor(notes).insertText(NotesText);
    model->releaseDocument(notes);
    model->keywordModel()->insertKeyword(0, QModelIndex(), QStringLiteral("Storm"));
    return model->save(true) ? model->identity(scene) : -1;
}

bool tst_SideWindowsOnScreen::launch()
{
    m_program = std::make_unique<FOLRunningProgram>();
    if (!m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {m_path}))
        return false;
    m_window = m_program->focusWindow(ProjectWindow + QTest::currentTestFunction());
    return m_window.size() == QSize(1000, 800);
}

void tst_SideWindowsOnScreen::shoot(const QRect &area, const QString &name)
{
    FOLScreen::save(FOLScreen::grabScreen(area),
                    QStringLiteral("%1-%2").arg(++m_shots, 2, 10, QLatin1Char('0')).arg(name));
}

std::unique_ptr<FOLProjectModel> tst_SideWindowsOnScreen::quitAndReopen()
{
    if (m_program->focusWindow(ProjectWindow).isEmpty() || !FOLScreen::key(QStringLiteral("ctrl+q")) ||
        !m_program->waitForEnd())
        return nullptr;
    return std::unique_ptr<FOLProjectModel>(m_format.openProjectFolder(m_path, QString(), nullptr));
}

QRect tst_SideWindowsOnScreen::openFullScreenInspector()
{
    // The scene in full screen, its inspector opened with its key.
    if (!FOLScreen::click(m_window.topLeft() + SceneRow))
        return QRect();
    const int mark = m_program->traceLines().size();
    if (!FOLScreen::key(QStringLiteral("F11")) ||
        !m_program->waitForTrace({QStringLiteral("focus FOLTextEdit")}, mark) ||
        !FOLScreen::key(QStringLiteral("ctrl+shift+i")))
        return QRect();
    QRect inspector;
    const auto inspectorShows = [&] {
        // Full screen covers the screen; the project window is 1000 x 800.
        for (const QRect &window : visibleWindows(m_program->processId())) {
            if (window.width() < 1000 && window.height() < 800)
                inspector = window;
        }
        return !inspector.isEmpty();
    };
    m_program->waitUntil(inspectorShows, QStringLiteral("no inspector window"));
    return inspector;
}

void tst_SideWindowsOnScreen::ctrlDInTheFullScreenNotes()
{
    const int scene = makeProject();
    QVERIFY(scene >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));
    const QRect inspector = openFullScreenInspector();
    QVERIFY2(!inspector.isEmpty(), qPrintable(m_program->failure()));

    // In the notes, below the synopsis card, at the start of their text:
    // Ctrl+D deletes nothing, Delete deletes the first letter.
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::click(QPoint(inspector.center().x(), inspector.bottom() - 60)));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("focus QTextEdit")}, mark),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home")));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+d")));
    QVERIFY(FOLScreen::key(QStringLiteral("Delete")));
    shoot(inspector, QStringLiteral("notes-after-ctrl-d-and-delete"));

    std::unique_ptr<FOLProjectModel> model = quitAndReopen();
    QVERIFY2(model, qPrintable(m_program->failure()));
    const QModelIndex kept = model->indexForIdentity(scene);
    QCOMPARE(model->notesText(kept), NotesText.mid(1));
    QCOMPARE(model->snapshots(kept).size(), 0);
}

void tst_SideWindowsOnScreen::inspectorGoesWithFullScreen()
{
    QVERIFY(makeProject() >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));
    const QRect inspector = openFullScreenInspector();
    QVERIFY2(!inspector.isEmpty(), qPrintable(m_program->failure()));

    // The paper keeps the keyboard: F11 ends full screen, and the project
    // window is the only window left.
    QVERIFY(FOLScreen::key(QStringLiteral("F11")));
    QVERIFY2(m_program->waitUntil([&] { return visibleWindows(m_program->processId()).size() == 1; },
                                  QStringLiteral("a window beside the project window after full screen")),
             qPrintable(m_program->failure()));
    shoot(QRect(), QStringLiteral("full-screen-left"));
    QVERIFY(quitAndReopen());
}

void tst_SideWindowsOnScreen::ctrlQInTheScratchPad()
{
    QVERIFY(makeProject() >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));
    const QString padFile = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            QStringLiteral("/Folianter/ScratchPad.rtf");
    QFile::remove(padFile);

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+slash")));
    const QRect pad = m_program->focusWindow(QStringLiteral("^Scratch Pad$"));
    QVERIFY2(!pad.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "Gulls over the harbour"}));

    // Ctrl+Q there, then the pad's own key, which hides it: the program is
    // still there to answer it.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    shoot(pad, QStringLiteral("pad-after-ctrl-q"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+slash")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Scratch Pad$")), qPrintable(m_program->failure()));
    QCOMPARE(m_program->state(), QProcess::Running);

    // Quit from the project window ends it, the pad's text kept.
    QVERIFY2(quitAndReopen(), qPrintable(m_program->failure()));
    QFile file(padFile);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(padFile));
    QVERIFY(file.readAll().contains("Gulls over the harbour"));
}

QTEST_MAIN(tst_SideWindowsOnScreen)
#include "tst_sidewindowsonscreen.moc"
