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
// when full screen ends, and so does the keywords window opened there.
// Ctrl+Q, the project windows' key, ends the program from none of them, the
// scratch pad included, but from full screen, the project window's own view.
// What the program saved shows it.
class tst_SideWindowsOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void ctrlDInTheFullScreenNotes();
    void windowsOpenedInFullScreenGoWithIt_data();
    void windowsOpenedInFullScreenGoWithIt();
    void ctrlQInFullScreenQuits();
    void ctrlQInTheScratchPad();

private:
    // A project with one scene in the Draft, with notes and a keyword; its ID.
    int makeProject();
    bool launch();
    // Full screen on the scene, with the keys that then open a window beside
    // it (none: empty); where that window shows (empty when it did not).
    QRect openFullScreenWith(const QString &keys);
    QRect openFullScreenInspector() { return openFullScreenWith(QStringLiteral("ctrl+shift+i")); }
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
    // A project of its own for each row too.
    QString name = QString::fromLatin1(QTest::currentTestFunction());
    if (QTest::currentDataTag())
        name += QLatin1Char('-') + QString::fromLatin1(QTest::currentDataTag()).remove(QLatin1Char(','));
    m_path = m_dir.filePath(name.replace(QLatin1Char(' '), QLatin1Char('-')) + QStringLiteral(".folia"));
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

QRect tst_SideWindowsOnScreen::openFullScreenWith(const QString &keys)
{
    // The scene in full screen, a window beside it opened with its key.
    if (!FOLScreen::click(m_window.topLeft() + SceneRow))
        return QRect();
    const int mark = m_program->traceLines().size();
    if (!FOLScreen::key(QStringLiteral("F11")) ||
        !m_program->waitForTrace({QStringLiteral("focus FOLTextEdit")}, mark))
        return QRect();
    if (keys.isEmpty())
        return QRect(QPoint(0, 0), QSize(1280, 1024));
    if (!FOLScreen::key(keys))
        return QRect();
    QRect beside;
    const auto besideShows = [&] {
        // Full screen covers the screen; the project window is 1000 x 800.
        for (const QRect &window : visibleWindows(m_program->processId())) {
            if (window.width() < 1000 && window.height() < 800)
                beside = window;
        }
        return !beside.isEmpty();
    };
    m_program->waitUntil(besideShows, QStringLiteral("no window beside full screen"));
    return beside;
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
    QVERIFY2(m_program->waitForTrace({QStringLiteral("focus FOLNotesEdit")}, mark),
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

void tst_SideWindowsOnScreen::windowsOpenedInFullScreenGoWithIt_data()
{
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("leaves");
    for (const char *leaves : {"F11", "Escape"}) {
        QTest::addRow("inspector, %s", leaves) << "ctrl+shift+i" << leaves;
        QTest::addRow("keywords, %s", leaves) << "ctrl+shift+k" << leaves;
    }
}

void tst_SideWindowsOnScreen::windowsOpenedInFullScreenGoWithIt()
{
    QFETCH(QString, opens);
    QFETCH(QString, leaves);
    QVERIFY(makeProject() >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));
    const QRect beside = openFullScreenWith(opens);
    QVERIFY2(!beside.isEmpty(), qPrintable(m_program->failure()));
    shoot(QRect(), QStringLiteral("beside-full-screen"));

    // The keyboard back on the paper, away from the window beside it: the
    // key ends full screen, and the project window is the only window left.
    const QPoint paper(640, 500);
    QVERIFY(!beside.contains(paper));
    const QStringList traced = m_program->traceLines();
    QString focus;
    for (const QString &line : traced) {
        if (line.startsWith(QLatin1String("focus ")))
            focus = line;
    }
    QVERIFY(FOLScreen::click(paper));
    // The X server hands the key over after the click; only a change of
    // window must be seen first.
    if (focus != QLatin1String("focus FOLTextEdit"))
        QVERIFY2(m_program->waitForTrace({QStringLiteral("focus FOLTextEdit")}, traced.size()),
                 qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(leaves));
    QVERIFY2(m_program->waitUntil([&] { return visibleWindows(m_program->processId()).size() == 1; },
                                  QStringLiteral("a window beside the project window after full screen")),
             qPrintable(m_program->failure()));
    shoot(QRect(), QStringLiteral("full-screen-left"));
    QVERIFY(quitAndReopen());
}

// Full screen is the project window's own view: Quit's key ends the program
// from there, and what was typed there is saved.
void tst_SideWindowsOnScreen::ctrlQInFullScreenQuits()
{
    const int scene = makeProject();
    QVERIFY(scene >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));
    QVERIFY2(!openFullScreenWith(QString()).isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", " Thunder rolled."}));
    shoot(QRect(), QStringLiteral("typed-in-full-screen"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    std::unique_ptr<FOLProjectModel> model(m_format.openProjectFolder(m_path, QString(), nullptr));
    QVERIFY(model);
    QCOMPARE(model->plainText(model->indexForIdentity(scene)),
             QStringLiteral("It was a dark and stormy night. Thunder rolled."));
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
