#include "earlierprojects.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include <memory>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
const QPoint LandingRow(60, 99);
// The title of the File menu in the menu bar.
const QPoint FileMenu(15, 10);
// Print Current Document in the open File menu, with its keys.
const QRect PrintEntry(30, 332, 350, 20);
// The title of the Documents menu in the menu bar.
const QPoint DocumentsMenu(227, 10);
// Below the text of the scene shown.
const QPoint BelowTheText(450, 300);
// The Documents menu's Split submenu, as it opens beside the menu.
const QRect SplitMenu(410, 80, 220, 42);

const QString Plain = QStringLiteral("The ferry left at dawn.\nThe tide was high at noon.\n");

// The project at path: a Draft of two scenes, "Landing", which the program
// shows as it opens, and "Crossing", whose file holds plain text where rich
// text is expected. Compiled to the format given. The plain file's path; empty
// when the project could not be made.
QString makeProject(const QString &path, int compileFormat)
{
    int crossing = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        if (!model)
            return {};
        const QModelIndex draft = model->draftFolderIndex();
        model->projectSettings()->setCompileFormat(compileFormat);
        if (!model->insertRows(1, 1, draft))
            return {};
        const QStringList titles{QStringLiteral("Landing"), QStringLiteral("Crossing")};
        for (int row = 0; row < 2; ++row) {
            const QModelIndex scene = model->index(row, 0, draft);
            model->setTitle(scene, titles.at(row));
            FOLTextDocument *text = model->textDocument(scene);
            QTextCursor(text).insertText(row == 0 ? QStringLiteral("The quay was empty.")
                                                  : QStringLiteral("The ferry left at dawn."));
            model->releaseDocument(text);
        }
        crossing = model->identity(model->index(1, 0, draft));
        if (!model->save(true))
            return {};
    }
    const QString fileName = docsPathOf(path).filePath(QString::number(crossing) + QStringLiteral(".rtf"));
    QFile file(fileName);
    const QByteArray bytes = Plain.toUtf8();
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return {};
    return fileName;
}

// The titles of the Draft's scenes in the project as saved.
QStringList draftTitles(const QString &path)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QStringList titles;
    if (!model)
        return {QStringLiteral("<no project>")};
    const QModelIndex draft = model->draftFolderIndex();
    for (int row = 0; row < model->rowCount(draft); ++row)
        titles << model->title(model->index(row, 0, draft));
    return titles;
}

// How many pixels of the picture hold text drawn as it is for an entry that
// can be chosen (dark), rather than greyed out.
int liveTextPixels(const QImage &image)
{
    int live = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor colour(image.pixel(x, y));
            if (colour.lightness() < 80)
                ++live;
        }
    }
    return live;
}

// A row for each program: the columns "earlier" and "executable".
void addProgramColumns()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<QString>("executable");
}

QString programName(bool earlier)
{
    return earlier ? QStringLiteral("earlier build") : QStringLiteral("main program");
}

QString executableOf(bool earlier)
{
    return earlier ? QStringLiteral(FOLIANTER_EARLY_PROGRAM) : QStringLiteral(FOLIANTER_PROGRAM);
}

} // namespace

// A command chosen in the real program either does what it says, or it
// cannot be chosen: Export Files wants items to export, Split wants the text
// being written, Print a text shown. And a notice of what a command read
// comes with that command, never over whatever the writer does next. The same
// in both programs.
class tst_SilentCommandsOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void exportFilesWantsASelection_data();
    void exportFilesWantsASelection();
    void splitWantsTheText_data();
    void splitWantsTheText();
    void printWantsAText_data();
    void printWantsAText();
    void aNoticeStaysWithItsCommand_data();
    void aNoticeStaysWithItsCommand();

private:
    // Starts the program on the project; the window, empty when it did not show.
    QRect start(bool earlier, const QString &path);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

void tst_SilentCommandsOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_SilentCommandsOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
}

QRect tst_SilentCommandsOnScreen::start(bool earlier, const QString &path)
{
    m_program = std::make_unique<FOLRunningProgram>();
    if (!m_program->launch(executableOf(earlier), {path}))
        return {};
    return m_program->focusWindow(QStringLiteral("^Folianter - "));
}

void tst_SilentCommandsOnScreen::exportFilesWantsASelection_data()
{
    addProgramColumns();
    QTest::addColumn<bool>("selected");
    for (const bool earlier : {false, true}) {
        QTest::addRow("%s, nothing selected", qPrintable(programName(earlier)))
            << earlier << executableOf(earlier) << false;
        QTest::addRow("%s, the Draft selected", qPrintable(programName(earlier)))
            << earlier << executableOf(earlier) << true;
    }
}

// File > Export > Files (Ctrl+Alt+E) with nothing selected in the binder
// would ask for a place and a name, and then write nothing: it is disabled,
// and its keys bring no dialog. With an item selected they do.
void tst_SilentCommandsOnScreen::exportFilesWantsASelection()
{
    QFETCH(bool, earlier);
    QFETCH(bool, selected);

    const QString folder = m_dir.filePath(QStringLiteral("export-%1-%2").arg(earlier).arg(selected));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Export.folia"));
    useEarlierProjects(earlier);
    QVERIFY(!makeProject(path, 2).isEmpty());
    const QRect window = start(earlier, path);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));

    if (selected) {
        QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    } else {
        // The scene shown is selected as the project opens: a Ctrl+click
        // takes it out of the selection.
        QVERIFY(FOLScreen::xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl")}));
        QVERIFY(FOLScreen::click(window.topLeft() + LandingRow));
        QVERIFY(FOLScreen::xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl")}));
    }
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+alt+e")));
    if (selected) {
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Export Files$")).isEmpty(),
                 qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
        QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Export Files$")),
                 qPrintable(m_program->failure()));
    } else {
        QVERIFY(FOLScreen::flush());
        FOLScreen::save(FOLScreen::grabScreen(window),
                        QStringLiteral("export-%1-nothing-selected").arg(earlier));
        QVERIFY(FOLScreen::findWindow(QStringLiteral("^Export Files$"), 0).isEmpty());
    }
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Export")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

void tst_SilentCommandsOnScreen::splitWantsTheText_data()
{
    addProgramColumns();
    QTest::addColumn<bool>("withTitle");
    QTest::addColumn<bool>("inEditor");
    for (const bool earlier : {false, true}) {
        for (const bool withTitle : {false, true}) {
            for (const bool inEditor : {false, true})
                QTest::addRow("%s, %s, %s", qPrintable(programName(earlier)),
                              withTitle ? "with selection as title" : "at selection",
                              inEditor ? "the text has the keys" : "the binder has the keys")
                    << earlier << executableOf(earlier) << withTitle << inEditor;
        }
    }
}

// Documents > Split: while the binder has the keys there is no text to split
// at, and both entries are shown disabled; nothing is split when chosen. With
// the keys in the text they can be chosen, and the scene is split.
void tst_SilentCommandsOnScreen::splitWantsTheText()
{
    QFETCH(bool, earlier);
    QFETCH(bool, withTitle);
    QFETCH(bool, inEditor);

    const QString name = QStringLiteral("split-%1-%2-%3").arg(earlier).arg(withTitle).arg(inEditor);
    const QString folder = m_dir.filePath(name);
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Split.folia"));
    useEarlierProjects(earlier);
    QVERIFY(!makeProject(path, 2).isEmpty());
    const QRect window = start(earlier, path);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));

    QVERIFY(FOLScreen::click(window.topLeft() + (inEditor ? BelowTheText : LandingRow)));
    QVERIFY2(m_program->waitForFocus(inEditor ? QStringLiteral("FOLTextEdit") : QStringLiteral("QTreeView")),
             qPrintable(m_program->failure()));
    // Documents (the earlier build's menus have no mnemonics), then its
    // Split submenu, below Snapshots and Duplicate. The pointer stays on the
    // menu's title: moved while a menu is open, it would close the submenu.
    QVERIFY(FOLScreen::click(window.topLeft() + DocumentsMenu));
    QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Down Down Down Right")));
    QVERIFY2(m_program->waitForPopups(2), qPrintable(m_program->failure()));
    const QImage menu =
        FOLScreen::grabScreen(QRect(window.topLeft() + SplitMenu.topLeft(), SplitMenu.size()));
    FOLScreen::save(FOLScreen::grabScreen(window), name);
    if (inEditor)
        QVERIFY2(liveTextPixels(menu) > 50, qPrintable(QString::number(liveTextPixels(menu))));
    else
        QCOMPARE(liveTextPixels(menu), 0);

    QVERIFY(FOLScreen::key(withTitle ? QStringLiteral("Down Return") : QStringLiteral("Return")));
    // A disabled entry leaves the menus open: closed by hand.
    if (!inEditor)
        QVERIFY(FOLScreen::key(QStringLiteral("Escape Escape")));
    QVERIFY2(m_program->waitForPopups(0), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QCOMPARE(draftTitles(path), inEditor ? (QStringList{"Landing", "Landing-1", "Crossing"})
                                         : (QStringList{"Landing", "Crossing"}));
}

void tst_SilentCommandsOnScreen::printWantsAText_data()
{
    addProgramColumns();
    QTest::addColumn<bool>("text");
    for (const bool earlier : {false, true}) {
        QTest::addRow("%s, the Draft's cards", qPrintable(programName(earlier)))
            << earlier << executableOf(earlier) << false;
        QTest::addRow("%s, a scene", qPrintable(programName(earlier)))
            << earlier << executableOf(earlier) << true;
    }
}

// File > Print Current Document (Ctrl+P) over the Draft's corkboard has no
// text to print: the entry is shown disabled, and its keys bring no dialog.
// Over a scene it can be chosen, and the keys bring the print dialog.
void tst_SilentCommandsOnScreen::printWantsAText()
{
    QFETCH(bool, earlier);
    QFETCH(bool, text);

    const QString name = QStringLiteral("print-%1-%2").arg(earlier).arg(text);
    const QString folder = m_dir.filePath(name);
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Print.folia"));
    useEarlierProjects(earlier);
    QVERIFY(!makeProject(path, 2).isEmpty());
    const QRect window = start(earlier, path);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));

    QVERIFY(FOLScreen::click(window.topLeft() + (text ? LandingRow : DraftRow)));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("QTreeView")), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+p")));
    if (text) {
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Print")).isEmpty(),
                 qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
        QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Print")), qPrintable(m_program->failure()));
    } else {
        QVERIFY(FOLScreen::flush());
        FOLScreen::save(FOLScreen::grabScreen(window), name);
        QVERIFY(FOLScreen::findWindow(QStringLiteral("^Print"), 0).isEmpty());
    }
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Print")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + FileMenu));
    QVERIFY2(m_program->waitForPopups(1), qPrintable(m_program->failure()));
    const QImage entry =
        FOLScreen::grabScreen(QRect(window.topLeft() + PrintEntry.topLeft(), PrintEntry.size()));
    FOLScreen::save(FOLScreen::grabScreen(window), name + QStringLiteral("-menu"));
    if (text)
        QVERIFY2(liveTextPixels(entry) > 50, qPrintable(QString::number(liveTextPixels(entry))));
    else
        QCOMPARE(liveTextPixels(entry), 0);
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForPopups(0), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

void tst_SilentCommandsOnScreen::aNoticeStaysWithItsCommand_data()
{
    addProgramColumns();
    QTest::addColumn<int>("compileFormat");
    for (const bool earlier : {false, true}) {
        QTest::addRow("%s, print dialog cancelled", qPrintable(programName(earlier)))
            << earlier << executableOf(earlier) << 0;
        QTest::addRow("%s, save dialog cancelled", qPrintable(programName(earlier)))
            << earlier << executableOf(earlier) << 2;
    }
}

// A compile that takes a scene whose file holds plain text, left before
// anything was printed or written: to print, the writer hears of the plain
// text before the print dialog, as the compile read it; cancelled, nothing
// of it is left to come up later, over the Draft's corkboard or the Export
// Files dialog the writer turns to next.
void tst_SilentCommandsOnScreen::aNoticeStaysWithItsCommand()
{
    QFETCH(bool, earlier);
    QFETCH(int, compileFormat);

    const bool print = compileFormat == 0;
    const QString name = QStringLiteral("notice-%1-%2").arg(earlier).arg(compileFormat);
    const QString folder = m_dir.filePath(name);
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Plain.folia"));
    useEarlierProjects(earlier);
    const QString plainFile = makeProject(path, compileFormat);
    QVERIFY(!plainFile.isEmpty());
    const QRect window = start(earlier, path);
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QString notice = QStringLiteral("^Document Read as Plain Text$");

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    if (print) {
        QVERIFY2(!m_program->focusWindow(notice).isEmpty(), qPrintable(m_program->failure()));
        FOLScreen::parkMouse();
        FOLScreen::save(FOLScreen::grabScreen(QRect()), name + QStringLiteral("-told"));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY2(m_program->waitForNoWindow(notice), qPrintable(m_program->failure()));
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Print")).isEmpty(),
                 qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
        QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Print")), qPrintable(m_program->failure()));
    } else {
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Save As Rich Text$")).isEmpty(),
                 qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
        QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Save As Rich Text$")),
                 qPrintable(m_program->failure()));
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
                 qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    }
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Plain")).isEmpty(),
             qPrintable(m_program->failure()));

    // The Draft on the corkboard, its cards read; then Export Files.
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+alt+e")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Export Files$")).isEmpty(),
             qPrintable(m_program->failure()));
    // A notice of the cards' reading would have come up by the time the
    // dialog shows and has the keys (it waits only for the event loop).
    FOLScreen::save(FOLScreen::grabScreen(QRect()), name + QStringLiteral("-next-dialog"));
    QVERIFY(FOLScreen::findWindow(QStringLiteral("Plain Text"), 0).isEmpty());
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Export Files$")), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Plain")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    // Never edited: the file is as it was.
    QFile file(plainFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), Plain.toUtf8());
}

QTEST_MAIN(tst_SilentCommandsOnScreen)
#include "tst_silentcommandsonscreen.moc"
