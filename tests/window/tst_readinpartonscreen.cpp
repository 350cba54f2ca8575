#include "earlierprojects.h"
#include "foldocumentrecords.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "folsnapshotinfo.h"
#include "foltextdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPalette>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextTable>
#include <QToolTip>

#include <memory>

namespace {

// Places in the project window, from its top left corner, on the test's
// screen (a window of 1000 x 800 with its parts at their first sizes).
const QPoint DraftRow(60, 80);
// The inspector's Snapshots button, and the first row of its list.
const QPoint SnapshotsButton(837, 785);
const QPoint FirstSnapshotRow(800, 192);

const QString Opening = QStringLiteral("The ferry left at dawn.");

QByteArray fileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// The project at path with a scene whose file is cut short inside a table's
// row, as a full disk or a copy broken off leaves it: the scene's file and
// the bytes it holds. With a compile format, a whole scene stands before it,
// the project's first, which the program shows as it opens, and the project
// compiles to that format. The scene's text begins with opening.
struct CutScene
{
    QString fileName;
    QByteArray bytes;
};

CutScene makeProjectWithCutScene(const QString &path, int compileFormat = -1, bool halfItsBytes = false,
                                 const QString &opening = Opening)
{
    int scene = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        if (!model)
            return {};
        const QModelIndex draft = model->draftFolderIndex();
        if (compileFormat >= 0) {
            model->projectSettings()->setCompileFormat(compileFormat);
            // The project's first scene, which the program shows as it opens.
            if (!model->insertRows(1, 1, draft))
                return {};
            const QModelIndex whole = model->index(0, 0, draft);
            model->setTitle(whole, QStringLiteral("Landing"));
            FOLTextDocument *text = model->textDocument(whole);
            QTextCursor(text).insertText(QStringLiteral("The quay was empty."));
            model->releaseDocument(text);
        }
        const QModelIndex first = model->index(model->rowCount(draft) - 1, 0, draft);
        model->setTitle(first, QStringLiteral("Crossing"));
        scene = model->identity(first);
        FOLTextDocument *text = model->textDocument(first);
        QTextCursor cursor(text);
        cursor.insertText(opening);
        if (!halfItsBytes) {
            cursor.insertBlock();
            QTextTable *table = cursor.insertTable(2, 2);
            table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Tide"));
            table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("High"));
        } else {
            // Long enough that half the file ends inside the text.
            for (int i = 0; i < 40; ++i)
                cursor.insertText(QStringLiteral(" The gulls followed it out past the breakwater."));
        }
        model->releaseDocument(text);
        if (!model->save(true))
            return {};
    }
    // Cut inside the second row's definition: only the document's own group
    // is open at the cut.
    const QString fileName = docsPathOf(path).filePath(QString::number(scene) + QStringLiteral(".rtf"));
    const QByteArray stored = fileBytes(fileName);
    if (halfItsBytes) {
        // Broken off half way, as a copy stopped in the middle leaves it;
        // some words of the text stand before the cut.
        const QByteArray half = stored.left(stored.size() / 2);
        const int words = stored.indexOf("ferry");
        QFile file(fileName);
        if (words < 0 || words + 5 > half.size() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(half) != half.size())
            return {};
        return {fileName, half};
    }
    const int row = stored.indexOf("\\trowd", stored.indexOf("High"));
    const int cellx = stored.indexOf("\\cellx", row);
    if (row <= 0 || cellx <= row)
        return {};
    const QByteArray cut = stored.left(cellx + 4);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(cut) != cut.size())
        return {};
    return {fileName, cut};
}

// The project at path with a scene, "Crossing", and two snapshots of it:
// "Monday" and then "Tuesday", which holds the Opening as the scene does.
// The scene's identity; -1 when the project could not be made.
int makeProjectWithSnapshots(const QString &path)
{
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return -1;
    const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
    model->setTitle(first, QStringLiteral("Crossing"));
    FOLTextDocument *text = model->textDocument(first);
    text->setPlainText(QStringLiteral("The ferry left at noon."));
    const QDateTime monday(QDate(2024, 5, 6), QTime(8, 0), Qt::UTC);
    bool made = model->addSnapshot(first, FOLSnapshotInfo(QStringLiteral("Monday"), monday));
    text->setPlainText(Opening);
    made = made && model->addSnapshot(first, FOLSnapshotInfo(QStringLiteral("Tuesday"), monday.addDays(1)));
    model->releaseDocument(text);
    return made && model->save(true) ? model->identity(first) : -1;
}

// How many pixels of the area hold the background of the mark over a text
// read in part (the palette's tool tip base).
int markPixels(const QImage &image)
{
    return FOLScreen::countNear(image, QPalette().color(QPalette::ToolTipBase), 4);
}

// A row for each program: the columns "program" and "executable".
void addEachProgram()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");

    QTest::newRow("main program") << "main program" << QStringLiteral(FOLIANTER_PROGRAM);
    QTest::newRow("earlier build") << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM);
}

} // namespace

// A text whose file was cut short inside a table's row, as a full disk or a
// copy broken off leaves it, opened in the real program: as the writer
// chooses it in the binder, the program says that it was read in part and
// where the file as it was is kept, and the file is kept before the text is
// even edited. The first autosave after a typed word leaves the kept file
// as it was.
class tst_ReadInPartOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void writerIsToldAsTheTextShows();
    void snapshotListReadInPartIsToldAndKept();
    void compileAsksThenTheEditorTells_data();
    void compileAsksThenTheEditorTells();
    void printAsksBeforePrintingWhatWasRead_data();
    void printAsksBeforePrintingWhatWasRead();
    void markStaysAfterAQuitAndANewStart();
    void combinedTextCarriesTheMark_data();
    void combinedTextCarriesTheMark();
    void footerSaysTheCountIsOfWhatWasRead_data();
    void footerSaysTheCountIsOfWhatWasRead();
    void theNoticeCountsAsTheFooterDoes_data();
    void theNoticeCountsAsTheFooterDoes();
    void aTypedFragmentIsNeverKeptAsASnapshot_data();
    void aTypedFragmentIsNeverKeptAsASnapshot();
    void compileTellsOfAPlainTextScene_data();
    void compileTellsOfAPlainTextScene();
    void markComesBackWhenShownAgain_data();
    void markComesBackWhenShownAgain();
    void cutSnapshotCarriesTheMark_data();
    void cutSnapshotCarriesTheMark();
    void plainTextSceneIsMarkedUntilSaved_data();
    void plainTextSceneIsMarkedUntilSaved();
    void plainTextSceneEndsWithItsLastLine_data();
    void plainTextSceneEndsWithItsLastLine();
    void plainTextSceneCutAfterAQuitIsReadInPart_data();
    void plainTextSceneCutAfterAQuitIsReadInPart();
    void snapshotListReadInPartCarriesTheMark_data();
    void snapshotListReadInPartCarriesTheMark();
    void tipOverACutSynopsisLeavesTheRowsInView_data();
    void tipOverACutSynopsisLeavesTheRowsInView();
    void aGrowingNoticeStaysOnTheScreen_data();
    void aGrowingNoticeStaysOnTheScreen();
    void markGoesOnceTheTypedTextIsSaved_data();
    void markGoesOnceTheTypedTextIsSaved();
    void markInTheCopyOnlyWhileItHoldsTheCutFile_data();
    void markInTheCopyOnlyWhileItHoldsTheCutFile();

private:
    // Waits for the notice titled so, closes it with Return and waits for
    // the project window, titled so, to have the keys again; false, with
    // why in the program's failure, when any of them does not come.
    bool closeNotice(const QString &notice, const QString &window);

    QTemporaryDir m_dir;
    std::unique_ptr<FOLRunningProgram> m_program;
};

bool tst_ReadInPartOnScreen::closeNotice(const QString &notice, const QString &window)
{
    return !m_program->focusWindow(notice).isEmpty() && FOLScreen::key(QStringLiteral("Return")) &&
           m_program->waitForNoWindow(notice) && !m_program->focusWindow(window).isEmpty();
}

void tst_ReadInPartOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
}

void tst_ReadInPartOnScreen::cleanup()
{
    m_program.reset();
    useEarlierProjects(false);
}

void tst_ReadInPartOnScreen::writerIsToldAsTheTextShows()
{
    const QString path = m_dir.filePath(QStringLiteral("Novel.folia"));
    const CutScene scene = makeProjectWithCutScene(path);
    QVERIFY(!scene.fileName.isEmpty());
    const QString fileName = scene.fileName;
    const QByteArray cut = scene.bytes;
    const QString kept = fileName + QStringLiteral(".damaged");

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Novel"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();

    // The Draft, then the scene below it.
    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    const QRect notice = m_program->focusWindow(QStringLiteral("^Document Read in Part$"));
    QVERIFY2(!notice.isEmpty(), qPrintable(m_program->failure()));
    const QImage shot = FOLScreen::grabScreen(QRect());
    FOLScreen::save(shot, QStringLiteral("1-notice"));
    // Kept before the writer did anything to the text.
    QCOMPARE(fileBytes(kept), cut);

    // Closed, the text is the writer's again: one word typed, and the
    // autosave writes it.
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Read in Part$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Novel")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(at + QPoint(450, 450)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Grey ")}));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(fileName).contains("Grey"); },
                                  QStringLiteral("the typed word saved")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), QStringLiteral("2-typed"));
    QCOMPARE(fileBytes(kept), cut);
    QVERIFY(!QFileInfo::exists(fileName + QStringLiteral(".2.damaged")));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QCOMPARE(fileBytes(kept), cut);
}

// A scene's snapshot list cut short after its first snapshot, in the real
// program: choosing the scene tells that the list was read in part and where
// it is kept, and Take Snapshot then takes the snapshot (no failed save is
// reported), writing a list of every snapshot and leaving the kept one as
// it was.
void tst_ReadInPartOnScreen::snapshotListReadInPartIsToldAndKept()
{
    const QString path = m_dir.filePath(QStringLiteral("Snapshots.folia"));
    const int scene = makeProjectWithSnapshots(path);
    QVERIFY(scene >= 0);
    const QString index = QDir(snapshotsPathOf(path, scene)).filePath(QStringLiteral("index.xml"));
    const QByteArray whole = fileBytes(index);
    const QByteArray cut = whole.left(whole.indexOf("</Snapshot>") + 14);
    {
        QFile file(index);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(cut), qint64(cut.size()));
    }
    const QString kept = index + QStringLiteral(".damaged");

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Snapshots"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QPoint at = window.topLeft();

    QVERIFY(FOLScreen::click(at + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    const QRect notice = m_program->focusWindow(QStringLiteral("^Snapshot Read in Part$"));
    QVERIFY2(!notice.isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("3-snapshot-list-notice"));
    QCOMPARE(fileBytes(kept), cut);
    QCOMPARE(fileBytes(index), cut);

    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Snapshot Read in Part$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Snapshots")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(at + QPoint(450, 450)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+d")));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(index).count("<Snapshot>") == 3; },
                                  QStringLiteral("the snapshot taken")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(QRect()), QStringLiteral("4-snapshot-taken"));
    QVERIFY(fileBytes(index).contains("Monday"));
    QCOMPARE(fileBytes(kept), cut);

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QCOMPARE(fileBytes(kept), cut);
}

// The same scene compiled before it was ever shown: the box that tells of it
// as the project opens is closed first. The compile reads it without a
// notice over its file dialog, and asks before anything is written, naming
// the scene, what could be read and the copy kept; going on writes what
// could be read. Chosen afterwards in the binder, the scene shows with the
// mark over what could be read, and no box tells again what the opening box
// and the question told. The same in both programs, whose RTF readers and
// Compile dialogs differ.
void tst_ReadInPartOnScreen::compileAsksThenTheEditorTells_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("halfItsBytes"); // else cut inside a table's row

    for (const bool half : {false, true}) {
        const char *cut = half ? "cut at half its bytes" : "cut in a table";
        QTest::addRow("main program, %s", cut) << "main program" << QStringLiteral(FOLIANTER_PROGRAM) << half;
        QTest::addRow("earlier build, %s", cut)
            << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << half;
    }
}

void tst_ReadInPartOnScreen::compileAsksThenTheEditorTells()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    QFETCH(bool, halfItsBytes);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = (earlier ? QStringLiteral("earlier-") : QString()) +
                         (halfItsBytes ? QStringLiteral("half-") : QString());
    const QString folder = m_dir.filePath(QString(program).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                          (halfItsBytes ? "-half" : ""));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Compiled.folia"));
    const int richText = 2; // the Compile dialog's "Rich Text (.rtf)"
    // Written the way the program writes its projects.
    useEarlierProjects(earlier);
    const CutScene scene = makeProjectWithCutScene(path, richText, halfItsBytes);
    QVERIFY(!scene.fileName.isEmpty());
    const QString kept = scene.fileName + QStringLiteral(".damaged");
    const QString manuscript = QDir(folder).filePath(QStringLiteral("Manuscript.rtf"));

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Compiled"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    // Told once as the project opens, naming the scene's file, before any
    // compile.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Read in Part$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("3-opened"));
    QStringList opening;
    for (const QString &line : m_program->traceLines()) {
        if (line.startsWith(QStringLiteral("notice Document")))
            opening << line;
    }
    QCOMPARE(opening.size(), 1);
    QVERIFY2(opening.first().contains(QDir::toNativeSeparators(scene.fileName)), qPrintable(opening.first()));
    QVERIFY2(closeNotice(QStringLiteral("^Document Read in Part$"), QStringLiteral("^Folianter - Compiled")),
             qPrintable(m_program->failure()));
    QVERIFY(!QFileInfo::exists(manuscript));
    QCOMPARE(fileBytes(kept), scene.bytes);
    const int opened = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));

    // The file dialog has the keys: no notice came up over it.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Save As Rich Text$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::findWindow(QStringLiteral("^Document Read in Part$"), 0).isEmpty());
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), manuscript}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));

    // Asked before anything is written, of the one document.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Read in Part$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("4-compile-asks"));
    QVERIFY(!QFileInfo::exists(manuscript));
    QCOMPARE(fileBytes(kept), scene.bytes);
    // "Compile What Was Read", the button before Cancel.
    QVERIFY(FOLScreen::key(QStringLiteral("shift+Tab")));
    QVERIFY(FOLScreen::key(QStringLiteral("space")));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(manuscript).contains("ferry left at dawn"); },
                                  QStringLiteral("the compile written")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));
    if (!halfItsBytes)
        QVERIFY(fileBytes(manuscript).contains("Tide"));

    // The scene chosen: the opening box and the compile's question told of
    // it, so no box comes again; the mark over the text says what became of
    // it.
    const QRect again = m_program->focusWindow(QStringLiteral("^Folianter - Compiled"));
    QVERIFY2(!again.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(again.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    FOLScreen::parkMouse();
    QImage marked;
    QVERIFY2(m_program->waitForScreen(
                 again, [&](const QImage &image) { return markPixels(image) >= 100 * 20; },
                 QStringLiteral("the mark over the text"), &marked),
             qPrintable(m_program->failure()));
    // Whatever would be told is told once the event loop comes back, before
    // the window answers a save.
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    const QString notices = QStringLiteral("^Documents? (Read in Part|Could Not Be Read|Not Read)");
    QVERIFY(FOLScreen::findWindow(notices, 0).isEmpty());
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("5-shown-with-mark"));
    for (const QString &line : m_program->traceLines().mid(opened))
        QVERIFY2(!line.startsWith(QStringLiteral("notice Document")), qPrintable(line));

    // The window has the keys: Quit ends the program, which a box over it
    // would not let through.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    // The scene's file as it was, and the copy kept aside.
    QCOMPARE(fileBytes(kept), scene.bytes);
}

void tst_ReadInPartOnScreen::printAsksBeforePrintingWhatWasRead_data()
{
    addEachProgram();
}

// The scene cut short, chosen (the notice comes with it), then Print: the
// writer is asked first, told the scene, what was read and the copy kept;
// Cancel prints nothing and shows no print dialog. The same in both programs.
void tst_ReadInPartOnScreen::printAsksBeforePrintingWhatWasRead()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString folder = m_dir.filePath(QStringLiteral("print-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Printed.folia"));
    useEarlierProjects(earlier);
    const CutScene scene = makeProjectWithCutScene(path, 2);
    QVERIFY(!scene.fileName.isEmpty());

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Printed"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Read in Part$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Read in Part$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Printed")).isEmpty(),
             qPrintable(m_program->failure()));

    // Asked of the one document.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+p")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Read in Part$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::findWindow(QStringLiteral("^Documents Read in Part$"), 0).isEmpty());
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("9-print-asks"));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Read in Part$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Printed")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::findWindow(QStringLiteral("^Print"), 0).isEmpty());

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QCOMPARE(fileBytes(scene.fileName + QStringLiteral(".damaged")), scene.bytes);
}

// The scene cut short, shown and then left as it is: after a quit and a new
// start it still carries the mark over its text, with the notice when it is
// first shown, and the project's records of the file were never rewritten
// from the cut file.
void tst_ReadInPartOnScreen::markStaysAfterAQuitAndANewStart()
{
    const QString path = m_dir.filePath(QStringLiteral("Restarted.folia"));
    // A whole scene before it, which the program shows as it first opens.
    const CutScene scene = makeProjectWithCutScene(path, 2);
    QVERIFY(!scene.fileName.isEmpty());
    const QString name = QFileInfo(scene.fileName).fileName();
    const QString records = docsPathOf(path).filePath(QStringLiteral("docs.checksum"));
    const QString recorded = FOLDocumentRecords::readChecksumFile(records).value(name);
    QVERIFY(FOLDocumentRecords::isFileChecksum(recorded));
    QVERIFY(recorded != FOLDocumentRecords::checksumOf(scene.bytes));
    // A wide mark: nothing else in the window fills so many pixels with it.
    const int markShown = 100 * 20;

    for (int start = 1; start <= 2; ++start) {
        const QString at = QStringLiteral("start %1: ").arg(start);
        m_program = std::make_unique<FOLRunningProgram>();
        QVERIFY(m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {path}));
        if (start == 1) {
            // The whole scene first, without a mark; then the cut one.
            const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Restarted"));
            QVERIFY2(!window.isEmpty(), qPrintable(at + m_program->failure()));
            const QImage opened = FOLScreen::grabScreen(window);
            FOLScreen::save(opened, QStringLiteral("6-opened"));
            QVERIFY2(markPixels(opened) < markShown, qPrintable(at + QString::number(markPixels(opened))));
            QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
            QVERIFY(FOLScreen::key(QStringLiteral("Down")));
            QVERIFY(FOLScreen::key(QStringLiteral("Down")));
        }
        // After the new start the project opens on the scene it was
        // closed on: the notice comes with it at once.
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Read in Part$")).isEmpty(),
                 qPrintable(at + m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Read in Part$")),
                 qPrintable(at + m_program->failure()));
        const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Restarted"));
        QVERIFY2(!window.isEmpty(), qPrintable(at + m_program->failure()));
        FOLScreen::parkMouse();
        QImage shot;
        QVERIFY2(m_program->waitForScreen(
                     window, [&](const QImage &image) { return markPixels(image) >= markShown; },
                     QStringLiteral("the mark over the text"), &shot),
                 qPrintable(at + m_program->failure()));
        FOLScreen::save(shot, QStringLiteral("7-marked-after-start-%1").arg(start));

        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
        QVERIFY2(m_program->waitForEnd(), qPrintable(at + m_program->failure()));
        m_program.reset();
        // Shown, never edited: the file is as it was found, and so are the
        // records, which still tell that it held more.
        QCOMPARE(fileBytes(scene.fileName), scene.bytes);
        QCOMPARE(fileBytes(scene.fileName + QStringLiteral(".damaged")), scene.bytes);
        QCOMPARE(FOLDocumentRecords::readChecksumFile(records).value(name), recorded);
    }
}

// The Draft shown as combined text, the scene cut short among its texts:
// the notice comes as the texts are read, and the view then carries the
// mark over the texts as long as it shows them, as the scene's own view
// does. The same in both programs.
void tst_ReadInPartOnScreen::combinedTextCarriesTheMark_data()
{
    addEachProgram();
}

void tst_ReadInPartOnScreen::combinedTextCarriesTheMark()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString folder = m_dir.filePath(QStringLiteral("combined-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Combined.folia"));
    useEarlierProjects(earlier);
    // A whole scene before it, which the program shows as it opens.
    const CutScene scene = makeProjectWithCutScene(path, 2);
    QVERIFY(!scene.fileName.isEmpty());
    const int markShown = 100 * 20;

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Combined"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    const QImage opened = FOLScreen::grabScreen(window);
    QVERIFY2(markPixels(opened) < markShown, qPrintable(QString::number(markPixels(opened))));

    // The Draft, as combined text.
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+1")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Read in Part$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Read in Part$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Combined")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QImage shot;
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &image) { return markPixels(image) >= markShown; },
                 QStringLiteral("the mark over the combined texts"), &shot),
             qPrintable(m_program->failure()));
    FOLScreen::save(shot,
                    (earlier ? QStringLiteral("earlier-") : QString()) + QStringLiteral("8-combined-marked"));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    // Shown, never edited: the file as it was found, and the copy kept.
    QCOMPARE(fileBytes(scene.fileName), scene.bytes);
    QCOMPARE(fileBytes(scene.fileName + QStringLiteral(".damaged")), scene.bytes);
}

// The scene cut short, chosen in the binder: once the notice is closed, the
// footer under it counts what could be read and says that it is only what
// was read, in the scene's own view and in the Draft's combined text, where
// it is one text of two. The same in both programs.
void tst_ReadInPartOnScreen::footerSaysTheCountIsOfWhatWasRead_data()
{
    addEachProgram();
}

void tst_ReadInPartOnScreen::footerSaysTheCountIsOfWhatWasRead()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString folder = m_dir.filePath(QStringLiteral("footer-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Counted.folia"));
    useEarlierProjects(earlier);
    // A whole scene, "Landing", before it.
    const CutScene scene = makeProjectWithCutScene(path, 2);
    QVERIFY(!scene.fileName.isEmpty());

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Counted"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    // The footer's line as the program last showed it, from the mark on.
    const auto footerSince = [this](int mark) {
        const QStringList traced = m_program->traceLines();
        for (int at = traced.size() - 1; at >= mark; --at) {
            if (traced.at(at).startsWith(QLatin1String("footer ")))
                return traced.at(at).mid(7);
        }
        return QString();
    };
    const auto waitForFooter = [&](int mark, const QString &pattern) {
        const QRegularExpression expected(pattern);
        return m_program->waitUntil([&] { return expected.match(footerSince(mark)).hasMatch(); },
                                    QStringLiteral("the footer matching %1").arg(pattern));
    };

    // The scene alone, below Landing.
    int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down Down")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Read in Part$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Read in Part$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Counted")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY2(waitForFooter(mark, QStringLiteral("^Words [1-9][0-9]* Chars [1-9][0-9]* \\(read in part\\)$")),
             qPrintable(m_program->failure() + QStringLiteral(": ") + footerSince(mark)));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("footer-1-alone"));

    // The Draft as combined text: Landing, whole, and the scene.
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+1")));
    QVERIFY2(
        waitForFooter(mark, QStringLiteral("^Words [1-9][0-9]* Chars [1-9][0-9]* \\(1 read in part\\)$")),
        qPrintable(m_program->failure() + QStringLiteral(": ") + footerSince(mark)));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("footer-2-combined"));
    // Told once, when the scene was first shown.
    QVERIFY(FOLScreen::findWindow(QStringLiteral("^Document Read in Part$"), 0).isEmpty());

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QCOMPARE(fileBytes(scene.fileName), scene.bytes);
}

void tst_ReadInPartOnScreen::theNoticeCountsAsTheFooterDoes_data()
{
    addEachProgram();
}

// A scene cut short whose text holds marks among its words ("—", "...", a
// lone "*"): the notice told as it shows counts the words read as its
// footer does, marks as none, and names the last of them.
void tst_ReadInPartOnScreen::theNoticeCountsAsTheFooterDoes()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString folder = m_dir.filePath(QStringLiteral("marks-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Marked.folia"));
    useEarlierProjects(earlier);
    // What is read: these five words and the table's first row, "Tide" and
    // "High"; seven words.
    const CutScene scene = makeProjectWithCutScene(
        path, -1, false, QStringLiteral("The ferry %1 left ... at * dawn.").arg(QChar(0x2014)));
    QVERIFY(!scene.fileName.isEmpty());

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Marked"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    // The scene is the project's only one: the window opens on it, and the
    // notice comes with it.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Read in Part$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("marks-1-notice"));
    QString told;
    for (const QString &line : m_program->traceLines()) {
        if (line.contains(QLatin1String(" Document Read in Part: ")))
            told = line;
    }
    // The last words quoted as they stand, with the marks between them.
    QVERIFY2(
        told.contains(QStringLiteral("What could be read is shown: 7 words, up to \"The ferry %1 left ... "
                                     "at * dawn. Tide High\".")
                          .arg(QChar(0x2014))),
        qPrintable(told));
    QVERIFY(closeNotice(QStringLiteral("^Document Read in Part$"), QStringLiteral("^Folianter - Marked")));

    // The footer under the scene: the same seven words.
    const QRegularExpression footer(QStringLiteral("^footer Words 7 Chars [1-9][0-9]* \\(read in part\\)$"));
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     const QStringList traced = m_program->traceLines();
                     for (int at = traced.size() - 1; at >= 0; --at) {
                         if (traced.at(at).startsWith(QLatin1String("footer ")))
                             return footer.match(traced.at(at)).hasMatch();
                     }
                     return false;
                 },
                 QStringLiteral("the footer's count of seven words")),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("marks-2-footer"));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QCOMPARE(fileBytes(scene.fileName), scene.bytes);
}

// The scene cut short, shown, and typed into: the mark stays over it, for
// what it shows is still what could be read, with a word more. Take
// Snapshot then keeps no snapshot of it, and the writer hears why; the
// typed word is still there. The same in both programs.
void tst_ReadInPartOnScreen::aTypedFragmentIsNeverKeptAsASnapshot_data()
{
    addEachProgram();
}

void tst_ReadInPartOnScreen::aTypedFragmentIsNeverKeptAsASnapshot()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString folder = m_dir.filePath(QStringLiteral("snapshot-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Typed.folia"));
    useEarlierProjects(earlier);
    const CutScene scene = makeProjectWithCutScene(path);
    QVERIFY(!scene.fileName.isEmpty());
    const int id = QFileInfo(scene.fileName).completeBaseName().toInt();
    const QDir snapshots(snapshotsPathOf(path, id));
    const int markShown = 100 * 20;

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Typed"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Read in Part$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Read in Part$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Typed")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(450, 450)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Grey ")}));
    FOLScreen::parkMouse();
    QImage typed;
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &image) { return markPixels(image) >= markShown; },
                 QStringLiteral("the mark over the typed text"), &typed),
             qPrintable(m_program->failure()));
    FOLScreen::save(typed, shot + QStringLiteral("9-typed-still-marked"));

    // Take Snapshot: refused, with why, in a box titled for what it says.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+d")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Could Not Take Snapshot$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("10-no-snapshot-of-the-fragment"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Could Not Take Snapshot$")),
             qPrintable(m_program->failure()));
    QCOMPARE(snapshots.entryList({QStringLiteral("*.rtf")}, QDir::Files), QStringList());

    // The typed word is the writer's: saved over the cut file, which is kept.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Typed")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QVERIFY(fileBytes(scene.fileName).contains("Grey"));
    QCOMPARE(fileBytes(scene.fileName + QStringLiteral(".damaged")), scene.bytes);
    QCOMPARE(snapshots.entryList({QStringLiteral("*.rtf")}, QDir::Files), QStringList());
}

// A scene whose file holds plain text where rich text was expected,
// compiled before it was ever shown: every word of it is compiled, nothing
// is asked, and once the manuscript is written the writer hears which scene
// was plain text, and its file. The same in both programs.
void tst_ReadInPartOnScreen::compileTellsOfAPlainTextScene_data()
{
    addEachProgram();
}

void tst_ReadInPartOnScreen::compileTellsOfAPlainTextScene()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString folder = m_dir.filePath(QStringLiteral("plain-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Plain.folia"));
    const int richText = 2; // the Compile dialog's "Rich Text (.rtf)"
    useEarlierProjects(earlier);
    const CutScene scene = makeProjectWithCutScene(path, richText);
    QVERIFY(!scene.fileName.isEmpty());
    const QByteArray plain("The ferry left at dawn.\nThe tide was high at noon.\n");
    {
        QFile file(scene.fileName);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(plain), qint64(plain.size()));
    }
    const QString manuscript = QDir(folder).filePath(QStringLiteral("Manuscript.rtf"));

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Plain"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Compile$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Save As Rich Text$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), manuscript}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));

    // Written whole, then told: information, nothing asked.
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Read as Plain Text$")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("11-compile-tells-plain-text"));
    QVERIFY(fileBytes(manuscript).contains("tide was high at noon"));
    QVERIFY(FOLScreen::findWindow(QStringLiteral("^Documents? Read in Part$"), 0).isEmpty());
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Read as Plain Text$")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(m_program->failure()));

    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Plain")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    // Nothing was damaged: no copy kept, the file as it was.
    QCOMPARE(fileBytes(scene.fileName), plain);
    QVERIFY(!QFileInfo::exists(scene.fileName + QStringLiteral(".damaged")));
}

// The scene cut short, shown, then left for the whole scene, where a word
// typed is saved and the program lets the cut scene's text go: chosen
// again, the text is read again and carries the mark as it did, the file
// and the copy kept are as they were, and the close leaves the project's
// record of the file as it stood. The same in both programs.
void tst_ReadInPartOnScreen::markComesBackWhenShownAgain_data()
{
    addEachProgram();
}

void tst_ReadInPartOnScreen::markComesBackWhenShownAgain()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString folder = m_dir.filePath(QStringLiteral("again-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Again.folia"));
    useEarlierProjects(earlier);
    // A whole scene before it, which the program shows as it opens.
    const CutScene scene = makeProjectWithCutScene(path, 2);
    QVERIFY(!scene.fileName.isEmpty());
    const QString name = QFileInfo(scene.fileName).fileName();
    const QString records =
        docsPathOf(path).filePath(earlier ? QStringLiteral("docs.files") : QStringLiteral("docs.checksum"));
    const QString recorded = FOLDocumentRecords::readChecksumFile(records).value(name);
    const int markShown = 100 * 20;
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const auto typedSaved = [&] {
        for (const QFileInfo &file :
             QDir(docsPathOf(path)).entryInfoList({QStringLiteral("*.rtf")}, QDir::Files)) {
            if (fileBytes(file.filePath()).contains("Grey"))
                return true;
        }
        return false;
    };

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Again"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Document Read in Part$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Document Read in Part$")),
             qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Again")).isEmpty(),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QImage image;
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &shown) { return markPixels(shown) >= markShown; },
                 QStringLiteral("the mark over the text"), &image),
             qPrintable(m_program->failure()));
    FOLScreen::save(image, shot + QStringLiteral("9-marked"));

    // The whole scene, a word typed there: its save lets the cut text go.
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(450, 450)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Grey ")}));
    QVERIFY2(m_program->waitUntil(typedSaved, QStringLiteral("the typed word saved")),
             qPrintable(m_program->failure()));
    QVERIFY2(m_program->waitForTrace(
                 {QStringLiteral("documents let go ") + QFileInfo(name).completeBaseName()}, mark),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    image = FOLScreen::grabScreen(window);
    FOLScreen::save(image, shot + QStringLiteral("10-other-scene"));
    QVERIFY2(markPixels(image) < markShown, qPrintable(QString::number(markPixels(image))));

    // Chosen again: read again, with the mark.
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    FOLScreen::parkMouse();
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &shown) { return markPixels(shown) >= markShown; },
                 QStringLiteral("the mark over the text read again"), &image),
             qPrintable(m_program->failure()));
    FOLScreen::save(image, shot + QStringLiteral("11-marked-again"));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QCOMPARE(fileBytes(scene.fileName), scene.bytes);
    QCOMPARE(fileBytes(scene.fileName + QStringLiteral(".damaged")), scene.bytes);
    QCOMPARE(FOLDocumentRecords::readChecksumFile(records).value(name), recorded);
}

// A scene's second snapshot cut short inside its text, chosen in the
// Snapshots window of the real program: the notice comes once, and the
// preview then carries the mark over what could be read for as long as
// that snapshot is chosen; the first, whole snapshot has none. Again after
// a quit and a new start, in both programs.
void tst_ReadInPartOnScreen::cutSnapshotCarriesTheMark_data()
{
    addEachProgram();
}

void tst_ReadInPartOnScreen::cutSnapshotCarriesTheMark()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString folder = m_dir.filePath(QStringLiteral("snapshot-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Tides.folia"));
    useEarlierProjects(earlier);
    const int scene = makeProjectWithSnapshots(path);
    QVERIFY(scene >= 0);
    const QString file =
        QDir(snapshotsPathOf(path, scene)).filePath(QStringLiteral("2024-05-07-08-00-00+0000.rtf"));
    const QByteArray whole = fileBytes(file);
    QVERIFY(whole.contains("left at dawn."));
    const QByteArray cut = whole.left(whole.indexOf("at dawn."));
    {
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(written.write(cut), qint64(cut.size()));
    }
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const int markShown = 100 * 20;

    for (int start = 1; start <= 2; ++start) {
        const QString at = QStringLiteral("start %1: ").arg(start);
        m_program = std::make_unique<FOLRunningProgram>();
        QVERIFY(m_program->launch(executable, {path}));
        const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Tides"));
        QVERIFY2(!window.isEmpty(), qPrintable(at + m_program->failure()));
        // The Draft, then the scene below it; the inspector's Snapshots pane.
        QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
        QVERIFY(FOLScreen::key(QStringLiteral("Down")));
        FOLScreen::parkMouse();
        const QImage synopsis = FOLScreen::grabScreen(window);
        // Monday, whole, shows no mark.
        QVERIFY(FOLScreen::click(window.topLeft() + SnapshotsButton));
        QVERIFY(FOLScreen::click(window.topLeft() + FirstSnapshotRow));
        FOLScreen::parkMouse();
        const QRect snapshots = window;
        QImage monday;
        QVERIFY2(m_program->waitForChange(snapshots, synopsis, &monday),
                 qPrintable(at + m_program->failure()));
        FOLScreen::save(monday, shot + QStringLiteral("9-whole-snapshot-%1").arg(start));
        QVERIFY2(markPixels(monday) < markShown, qPrintable(at + QString::number(markPixels(monday))));

        // Tuesday, cut short: the notice once, then the mark stays.
        QVERIFY(FOLScreen::key(QStringLiteral("Down")));
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Snapshot Read in Part$")).isEmpty(),
                 qPrintable(at + m_program->failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Snapshot Read in Part$")),
                 qPrintable(at + m_program->failure()));
        QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Tides")).isEmpty(),
                 qPrintable(at + m_program->failure()));
        FOLScreen::parkMouse();
        QImage marked;
        QVERIFY2(m_program->waitForScreen(
                     snapshots, [&](const QImage &image) { return markPixels(image) >= markShown; },
                     QStringLiteral("the mark over the cut snapshot"), &marked),
                 qPrintable(at + m_program->failure()));
        FOLScreen::save(marked, shot + QStringLiteral("10-cut-snapshot-marked-%1").arg(start));

        // Back to Monday: the mark goes.
        QVERIFY(FOLScreen::key(QStringLiteral("Up")));
        QVERIFY2(m_program->waitForScreen(
                     snapshots, [&](const QImage &image) { return markPixels(image) < markShown; },
                     QStringLiteral("no mark over the whole snapshot")),
                 qPrintable(at + m_program->failure()));

        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
        QVERIFY2(m_program->waitForEnd(), qPrintable(at + m_program->failure()));
        m_program.reset();
        // Shown, never replaced.
        QCOMPARE(fileBytes(file), cut);
    }
}

// A scene whose file holds plain text where rich text was expected, chosen
// in the real program: the notice says so once, and once it is closed the
// mark over the text says it in the same words for as long as the text is
// shown as it was read. A word typed is saved with the text, as rich text,
// and the mark goes. The same in both programs.
void tst_ReadInPartOnScreen::plainTextSceneIsMarkedUntilSaved_data()
{
    addEachProgram();
}

void tst_ReadInPartOnScreen::plainTextSceneIsMarkedUntilSaved()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString folder = m_dir.filePath(QStringLiteral("plain-marked-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Marked.folia"));
    useEarlierProjects(earlier);
    // A whole scene before it, which the program shows as it opens.
    const CutScene scene = makeProjectWithCutScene(path, 2);
    QVERIFY(!scene.fileName.isEmpty());
    const QByteArray plain("The ferry left at dawn.\nThe tide was high at noon.\n");
    {
        QFile file(scene.fileName);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(plain), qint64(plain.size()));
    }
    const int markShown = 100 * 20;

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Marked"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    const QImage opened = FOLScreen::grabScreen(window);
    QVERIFY2(markPixels(opened) < markShown, qPrintable(QString::number(markPixels(opened))));
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(
        closeNotice(QStringLiteral("^Document Read as Plain Text$"), QStringLiteral("^Folianter - Marked")),
        qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QImage image;
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &shown) { return markPixels(shown) >= markShown; },
                 QStringLiteral("the mark over the plain text"), &image),
             qPrintable(m_program->failure()));
    FOLScreen::save(image, shot + QStringLiteral("12-plain-text-marked"));
    QCOMPARE(fileBytes(scene.fileName), plain);

    // A word typed: saved as rich text, and the mark goes.
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(450, 450)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Grey ")}));
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     const QByteArray bytes = fileBytes(scene.fileName);
                     return bytes.startsWith("{\\rtf") && bytes.contains("Grey");
                 },
                 QStringLiteral("the text saved as rich text")),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &shown) { return markPixels(shown) < markShown; },
                 QStringLiteral("no mark over the text saved"), &image),
             qPrintable(m_program->failure()));
    FOLScreen::save(image, shot + QStringLiteral("13-plain-text-saved"));
    QVERIFY(fileBytes(scene.fileName).contains("tide was high at noon"));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QVERIFY(!QFileInfo::exists(scene.fileName + QStringLiteral(".damaged")));
}

// A scene whose file holds plain text that ends, as a text editor writes
// it, with a line end after its last line: the last line is the text's
// last paragraph, and a word typed at the end of the text goes on it, not
// on an empty line below. The same in both programs.
void tst_ReadInPartOnScreen::plainTextSceneEndsWithItsLastLine_data()
{
    addEachProgram();
}

void tst_ReadInPartOnScreen::plainTextSceneEndsWithItsLastLine()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString folder = m_dir.filePath(QStringLiteral("plain-end-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Ended.folia"));
    useEarlierProjects(earlier);
    const CutScene scene = makeProjectWithCutScene(path, 2);
    QVERIFY(!scene.fileName.isEmpty());
    const QByteArray plain("The ferry left at dawn.\r\nThe tide was high at noon.\r\n");
    {
        QFile file(scene.fileName);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(plain), qint64(plain.size()));
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Ended"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(
        closeNotice(QStringLiteral("^Document Read as Plain Text$"), QStringLiteral("^Folianter - Ended")),
        qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(450, 450)));
    QVERIFY2(m_program->waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    const QImage before = FOLScreen::grabScreen(window);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Calm")}));
    QImage typed;
    QVERIFY2(m_program->waitForChange(window, before, &typed), qPrintable(m_program->failure()));
    FOLScreen::save(typed, shot + QStringLiteral("14-plain-text-typed-at-its-end"));
    QVERIFY2(m_program->waitUntil(
                 [&] {
                     const QByteArray bytes = fileBytes(scene.fileName);
                     return bytes.startsWith("{\\rtf") && bytes.contains("Calm");
                 },
                 QStringLiteral("the text saved as rich text")),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // The text as saved: the word at the end of the last line.
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(model);
    FOLTextDocument *text =
        model->textDocument(model->indexForIdentity(QFileInfo(scene.fileName).baseName().toInt()));
    QVERIFY(text);
    QStringList paragraphs;
    for (QTextBlock block = text->begin(); block.isValid(); block = block.next())
        paragraphs << block.text();
    model->releaseDocument(text);
    QCOMPARE(paragraphs, (QStringList{"The ferry left at dawn.", "The tide was high at noon.Calm"}));
}

// A scene whose file holds plain text another program saved, shown in the
// real program and quit without an edit, and then cut between two letters:
// what is left still reads as plain text, and the next start tells it read
// in part, never as plain text, and keeps the file as it found it. The
// same in both programs.
void tst_ReadInPartOnScreen::plainTextSceneCutAfterAQuitIsReadInPart_data()
{
    addEachProgram();
}

void tst_ReadInPartOnScreen::plainTextSceneCutAfterAQuitIsReadInPart()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString folder = m_dir.filePath(QStringLiteral("plain-cut-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Trimmed.folia"));
    useEarlierProjects(earlier);
    const CutScene scene = makeProjectWithCutScene(path, 2);
    QVERIFY(!scene.fileName.isEmpty());
    const QByteArray plain("The ferry left at dawn.\nThe tide was high at noon.\n");
    {
        QFile file(scene.fileName);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(plain), qint64(plain.size()));
    }

    // Shown as the plain text it is, then quit.
    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Trimmed"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(
        closeNotice(QStringLiteral("^Document Read as Plain Text$"), QStringLiteral("^Folianter - Trimmed")),
        qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    m_program.reset();
    QCOMPARE(fileBytes(scene.fileName), plain);

    // Cut between two letters: every byte left is plain text.
    const QByteArray cut = plain.left(plain.indexOf("high") + 2);
    {
        QFile file(scene.fileName);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(cut), qint64(cut.size()));
    }
    // The main program opens the project on the scene it was closed on,
    // and the notice comes with it at once; in the earlier build the
    // writer chooses the scene again.
    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    if (earlier) {
        window = m_program->focusWindow(QStringLiteral("^Folianter - Trimmed"));
        QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
        QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
        QVERIFY(FOLScreen::key(QStringLiteral("Down")));
        QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    }
    QVERIFY2(closeNotice(QStringLiteral("^Document Read in Part$"), QStringLiteral("^Folianter - Trimmed")),
             qPrintable(m_program->failure()));
    window = m_program->focusWindow(QStringLiteral("^Folianter - Trimmed"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QImage image;
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &shown) { return markPixels(shown) >= 100 * 20; },
                 QStringLiteral("the mark over the text read in part"), &image),
             qPrintable(m_program->failure()));
    FOLScreen::save(image, shot + QStringLiteral("14-plain-text-cut-read-in-part"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    m_program.reset();
    // Kept as it was found, and left so.
    QCOMPARE(fileBytes(scene.fileName + QStringLiteral(".damaged")), cut);
    QCOMPARE(fileBytes(scene.fileName), cut);
}

// A scene's snapshot list cut short after its first snapshot, one that
// cannot be opened, or one that is gone beside its snapshots, in the real
// program: after the notice, the inspector's Snapshots pane carries a line
// over the list for as long as the scene is chosen; the Draft has none, and
// the scene chosen again has it back. The list stays as the damage left it.
// The same in both programs.
void tst_ReadInPartOnScreen::snapshotListReadInPartCarriesTheMark_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("notice");

    const QList<QPair<QString, QString>> damages{{"cut short", "^Snapshot Read in Part$"},
                                                 {"unreadable", "^Snapshot Could Not Be Read$"},
                                                 {"gone", "^Snapshot Missing$"}};
    for (const auto &[damage, notice] : damages) {
        QTest::addRow("main program, %s", qPrintable(damage))
            << "main program" << QStringLiteral(FOLIANTER_PROGRAM) << damage << notice;
        QTest::addRow("earlier build, %s", qPrintable(damage))
            << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << damage << notice;
    }
}

void tst_ReadInPartOnScreen::snapshotListReadInPartCarriesTheMark()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    QFETCH(QString, damage);
    QFETCH(QString, notice);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot =
        (earlier ? QStringLiteral("earlier-") : QString()) +
        (damage == QLatin1String("cut short") ? QString() : QString(damage) + QLatin1Char('-'));
    const QString folder = m_dir.filePath(
        QStringLiteral("list-") + QString(program).replace(QLatin1Char(' '), QLatin1Char('-')) +
        QLatin1Char('-') + QString(damage).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Listed.folia"));
    useEarlierProjects(earlier);
    const int scene = makeProjectWithSnapshots(path);
    QVERIFY(scene >= 0);
    const QString index = QDir(snapshotsPathOf(path, scene)).filePath(QStringLiteral("index.xml"));
    const QByteArray whole = fileBytes(index);
    const QByteArray cut = whole.left(whole.indexOf("</Snapshot>") + 14);
    if (damage == QLatin1String("gone")) {
        QVERIFY(QFile::remove(index));
    } else if (damage == QLatin1String("unreadable")) {
        QVERIFY(QFile::setPermissions(index, QFileDevice::Permissions()));
    } else {
        QFile file(index);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(cut), qint64(cut.size()));
    }
    const int markShown = 100 * 20;

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Listed"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    // The Draft, then the scene below it; the inspector's Snapshots pane.
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(closeNotice(notice, QStringLiteral("^Folianter - Listed")), qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QImage image;
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &shown) { return markPixels(shown) < markShown; },
                 QStringLiteral("the synopsis without a mark"), &image),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + SnapshotsButton));
    FOLScreen::parkMouse();
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &shown) { return markPixels(shown) >= markShown; },
                 QStringLiteral("the line over the snapshot list"), &image),
             qPrintable(m_program->failure()));
    FOLScreen::save(image, shot + QStringLiteral("14-snapshot-list-marked"));

    // The Draft has no line; the scene chosen again has it, without a notice.
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    FOLScreen::parkMouse();
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &shown) { return markPixels(shown) < markShown; },
                 QStringLiteral("no line over the Draft's list"), &image),
             qPrintable(m_program->failure()));
    FOLScreen::save(image, shot + QStringLiteral("15-draft-unmarked"));
    // The scene again, its Snapshots pane again.
    const QImage draft = image;
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(m_program->waitForChange(window, draft, &image), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + SnapshotsButton));
    FOLScreen::parkMouse();
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &shown) { return markPixels(shown) >= markShown; },
                 QStringLiteral("the line over the list again"), &image),
             qPrintable(m_program->failure()));
    FOLScreen::save(image, shot + QStringLiteral("16-snapshot-list-marked-again"));
    QVERIFY(FOLScreen::findWindow(notice, 0).isEmpty());

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    if (damage == QLatin1String("gone")) {
        QVERIFY(!QFileInfo::exists(index));
    } else if (damage == QLatin1String("unreadable")) {
        QCOMPARE(QFileInfo(index).permissions(), QFileDevice::Permissions());
        QVERIFY(QFile::setPermissions(index, QFile::ReadOwner | QFile::WriteOwner));
        QCOMPARE(fileBytes(index), whole);
    } else {
        QCOMPARE(fileBytes(index + QStringLiteral(".damaged")), cut);
    }
}

// A scene whose synopsis file was cut short, its synopsis long, hovered in
// the binder of the real program: the tip that comes is a few short lines,
// why and the copy kept, then how the synopsis starts, over a row or two
// below it, not a page of text over the window. The same in both programs.
void tst_ReadInPartOnScreen::tipOverACutSynopsisLeavesTheRowsInView_data()
{
    addEachProgram();
}

void tst_ReadInPartOnScreen::tipOverACutSynopsisLeavesTheRowsInView()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString folder =
        m_dir.filePath(QStringLiteral("tip-") + QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Tipped.folia"));
    useEarlierProjects(earlier);
    QString synopsis;
    for (int i = 1; i <= 60; ++i)
        synopsis += QStringLiteral("The ferry left at dawn, and the gulls followed it out to sea. ");
    int scene = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
        model->setTitle(first, QStringLiteral("Crossing"));
        model->setSynopsis(first, synopsis.trimmed());
        scene = model->identity(first);
        QVERIFY(model->save(true));
    }
    const QString file = docsPathOf(path).filePath(QString::number(scene) + QStringLiteral("_synopsis.txt"));
    const QByteArray whole = fileBytes(file);
    QVERIFY(whole.size() > 1000);
    const QByteArray cut = whole.left(whole.size() / 2);
    {
        QFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(written.write(cut), qint64(cut.size()));
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Tipped"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    // The project opens on the scene, whose synopsis the inspector shows:
    // the notice comes first.
    QVERIFY2(closeNotice(QStringLiteral("^Document Read in Part$"), QStringLiteral("^Folianter - Tipped")),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    const QImage before = FOLScreen::grabScreen(QRect());
    const QColor tipColour = QPalette().color(QPalette::ToolTipBase);
    // Where the tip is: the pixels of its colour that were not before.
    const auto tipArea = [&](const QImage &now) {
        QRect area;
        for (int y = 0; y < now.height(); y += 2) {
            for (int x = 0; x < now.width(); x += 2) {
                const QColor was = before.pixelColor(x, y);
                const QColor is = now.pixelColor(x, y);
                const auto near = [&tipColour](const QColor &colour) {
                    return qAbs(colour.red() - tipColour.red()) <= 4 &&
                           qAbs(colour.green() - tipColour.green()) <= 4 &&
                           qAbs(colour.blue() - tipColour.blue()) <= 4;
                };
                if (near(is) && !near(was))
                    area |= QRect(x, y, 2, 2);
            }
        }
        return area;
    };
    // The scene's row, below the Draft's.
    QVERIFY(FOLScreen::moveMouse(window.topLeft() + DraftRow + QPoint(40, 20)));
    QImage image;
    QVERIFY2(m_program->waitForScreen(
                 QRect(), [&](const QImage &shown) { return tipArea(shown).height() > 20; },
                 QStringLiteral("the tip over the scene"), &image),
             qPrintable(m_program->failure()));
    FOLScreen::save(image, shot + QStringLiteral("17-cut-synopsis-tip"));
    const QRect tip = tipArea(image);
    const int line = QFontMetrics(QToolTip::font()).lineSpacing();
    // Eight lines at the most, each of a few words.
    QVERIFY2(tip.height() <= 8 * line + 24,
             qPrintable(QStringLiteral("%1 x %2").arg(tip.width()).arg(tip.height())));
    QVERIFY2(tip.width() <= 64 * QFontMetrics(QToolTip::font()).averageCharWidth() * 3 / 2 + 24,
             qPrintable(QStringLiteral("%1 x %2").arg(tip.width()).arg(tip.height())));

    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    // Hovered, never saved over: the file as it was, kept beside it too.
    QCOMPARE(fileBytes(file), cut);
}

void tst_ReadInPartOnScreen::aGrowingNoticeStaysOnTheScreen_data()
{
    addEachProgram();
}

// Twelve files gone: the synopsis of "Pier" and the texts of the eleven
// scenes of "Part One", all read as the project opens. The one notice that
// tells of them, grown, stays wholly on the screen: its list scrolls rather
// than running off the bottom, its title counts what it names, and its OK
// button closes it with a click. Part One shown afterwards as combined text
// brings no box again.
void tst_ReadInPartOnScreen::aGrowingNoticeStaysOnTheScreen()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = earlier ? QStringLiteral("earlier-") : QString();
    const QString folder = m_dir.filePath(QStringLiteral("many-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Many.folia"));
    useEarlierProjects(earlier);
    QList<int> scenes;
    {
        // Draft > "Part One" (eleven scenes), "Pier"; each scene with its
        // text and synopsis.
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex draft = model->draftFolderIndex();
        const QModelIndex part = model->index(0, 0, draft);
        model->setType(part, BinderItemType::Folder);
        model->setTitle(part, QStringLiteral("Part One"));
        QVERIFY(model->insertRows(0, 11, part));
        QVERIFY(model->insertRows(1, 1, draft));
        QModelIndexList items;
        for (int row = 0; row < 11; ++row)
            items << model->index(row, 0, part);
        items << model->index(1, 0, draft);
        for (int i = 0; i < items.size(); ++i) {
            const QString title = i == 11 ? QStringLiteral("Pier") : QStringLiteral("Scene %1").arg(i + 1);
            model->setTitle(items.at(i), title);
            model->setSynopsis(items.at(i), QStringLiteral("What happens in %1.").arg(title));
            FOLTextDocument *text = model->textDocument(items.at(i));
            QTextCursor(text).insertText(Opening);
            model->releaseDocument(text);
            scenes << model->identity(items.at(i));
        }
        QVERIFY(model->save(true));
    }
    for (const int scene : scenes) {
        const QString gone = docsPathOf(path).filePath(documentFileName(
            scene, scene == scenes.last() ? FOLTextDocument::Synopsis : FOLTextDocument::MainText));
        QVERIFY2(QFile::remove(gone), qPrintable(gone));
    }

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    const QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Many"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QRect screen(0, 0, 1280, 1024);

    // As the project opens: one notice, grown to the twelve, and wholly on
    // the screen.
    const QString one = QStringLiteral("^Document Could Not Be Read$");
    const QString many = QStringLiteral("^Documents Could Not Be Read$");
    QRect grown;
    const bool onScreen = m_program->waitUntil(
        [&] {
            grown = FOLScreen::findWindow(many, 0);
            return !grown.isEmpty() && screen.contains(grown);
        },
        QStringLiteral("the grown notice wholly on the screen"));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot + QStringLiteral("13-twelve-gone"));
    const QString where =
        QStringLiteral("%1,%2 %3x%4").arg(grown.x()).arg(grown.y()).arg(grown.width()).arg(grown.height());
    QVERIFY2(onScreen, qPrintable(where + QLatin1Char(' ') + m_program->failure()));
    QVERIFY(FOLScreen::findWindow(one, 0).isEmpty());

    // OK, in the box's bottom right corner, closes it with a click.
    QVERIFY(FOLScreen::click(grown.bottomRight() - QPoint(50, 22)));
    QVERIFY2(m_program->waitForNoWindow(many), qPrintable(m_program->failure()));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - Many")).isEmpty(),
             qPrintable(m_program->failure()));

    // Part One as combined text: told already, so no box comes again
    // before the window answers a save.
    const int opened = m_program->traceLines().size();
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+1")));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, opened),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::findWindow(QStringLiteral("^Documents? Could Not Be Read$"), 0).isEmpty());
    for (const QString &line : m_program->traceLines().mid(opened))
        QVERIFY2(!line.startsWith(QStringLiteral("notice Document")), qPrintable(line));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

void tst_ReadInPartOnScreen::markGoesOnceTheTypedTextIsSaved_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("autosave"); // else saved with Ctrl+S

    for (const bool autosave : {false, true}) {
        const char *how = autosave ? "autosave" : "ctrl+s";
        QTest::addRow("main program, %s", how)
            << "main program" << QStringLiteral(FOLIANTER_PROGRAM) << autosave;
        QTest::addRow("earlier build, %s", how)
            << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << autosave;
    }
}

// The scene cut short, shown (the notice comes with it), then typed into
// and saved: the text in its file is the writer's now, so the mark over it
// goes as the save ends, as it is gone after a new start, where no notice
// comes either; the copy kept of the cut file stays as it was. The same in
// both programs.
void tst_ReadInPartOnScreen::markGoesOnceTheTypedTextIsSaved()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    QFETCH(bool, autosave);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = (earlier ? QStringLiteral("earlier-") : QString()) +
                         (autosave ? QStringLiteral("autosave-") : QStringLiteral("ctrl-s-"));
    const QString folder = m_dir.filePath(QStringLiteral("typed-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                          (autosave ? "-autosave" : "-ctrl-s"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Typed.folia"));
    useEarlierProjects(earlier);
    const CutScene scene = makeProjectWithCutScene(path);
    QVERIFY(!scene.fileName.isEmpty());
    const QString kept = scene.fileName + QStringLiteral(".damaged");
    const int markShown = 100 * 20;
    const QString notices = QStringLiteral("^Documents? (Read in Part|Could Not Be Read|Not Read)");

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Typed"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(closeNotice(QStringLiteral("^Document Read in Part$"), QStringLiteral("^Folianter - Typed")),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &image) { return markPixels(image) >= markShown; },
                 QStringLiteral("the mark over the text")),
             qPrintable(m_program->failure()));

    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(450, 450)));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home")));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Grey ")}));
    if (!autosave)
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitUntil([&] { return fileBytes(scene.fileName).contains("Grey"); },
                                  QStringLiteral("the typed word saved")),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &image) { return markPixels(image) < markShown; },
                 QStringLiteral("the mark gone")),
             qPrintable(m_program->failure()));
    // The footer's counts no longer say they are of a text read in part.
    const auto lastFooter = [&] {
        const QStringList traced = m_program->traceLines();
        for (auto line = traced.crbegin(); line != traced.crend(); ++line) {
            if (line->startsWith(QStringLiteral("footer ")))
                return *line;
        }
        return QString();
    };
    QVERIFY2(m_program->waitUntil([&] { return !lastFooter().contains(QStringLiteral("read in part")); },
                                  QStringLiteral("the footer without \"read in part\"")),
             qPrintable(m_program->failure() + QStringLiteral(": ") + lastFooter()));
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("10-typed-and-saved"));
    QCOMPARE(fileBytes(kept), scene.bytes);

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));

    // A new start opens on the scene: the writer's text, without a mark or
    // a notice, as before the quit.
    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    window = m_program->focusWindow(QStringLiteral("^Folianter - Typed"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    // Whatever would be told is told once the event loop comes back,
    // before the window answers a save.
    const int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitForTrace({QStringLiteral("save finished")}, mark),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::findWindow(notices, 0).isEmpty());
    FOLScreen::parkMouse();
    const QImage restarted = FOLScreen::grabScreen(window);
    FOLScreen::save(restarted, shot + QStringLiteral("11-after-a-new-start"));
    QVERIFY2(markPixels(restarted) < markShown, qPrintable(QString::number(markPixels(restarted))));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    QCOMPARE(fileBytes(kept), scene.bytes);
}

void tst_ReadInPartOnScreen::markInTheCopyOnlyWhileItHoldsTheCutFile_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("executable");
    QTest::addColumn<bool>("typed"); // a word typed before Save As

    for (const bool typed : {false, true}) {
        const char *how = typed ? "typed into" : "unchanged";
        QTest::addRow("main program, %s", how)
            << "main program" << QStringLiteral(FOLIANTER_PROGRAM) << typed;
        QTest::addRow("earlier build, %s", how)
            << "earlier build" << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << typed;
    }
}

// The scene cut short, shown (the notice comes with it), then saved as a
// copy with Save As. Typed into first, the copy holds the writer's text as
// it stands, whole: the mark goes, in the window that now shows the copy
// and after a new start of the copy. Unchanged, the copy holds the cut
// file as it was: the text is marked there still, as it is in the project,
// whose file is cut as before. The same in both programs.
void tst_ReadInPartOnScreen::markInTheCopyOnlyWhileItHoldsTheCutFile()
{
    QFETCH(QString, program);
    QFETCH(QString, executable);
    QFETCH(bool, typed);

    const bool earlier = program == QLatin1String("earlier build");
    const QString shot = QStringLiteral("save-as-") + (earlier ? QStringLiteral("earlier-") : QString()) +
                         (typed ? QStringLiteral("typed-") : QStringLiteral("unchanged-"));
    const QString folder = m_dir.filePath(QStringLiteral("copied-") +
                                          QString(program).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                          (typed ? "-typed" : "-unchanged"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Typed.folia"));
    const QString copy = QDir(folder).filePath(QStringLiteral("Copy.folia"));
    useEarlierProjects(earlier);
    const CutScene scene = makeProjectWithCutScene(path);
    QVERIFY(!scene.fileName.isEmpty());
    const QString copyFile = copy + scene.fileName.mid(path.size());
    const int markShown = 100 * 20;
    const auto lastFooter = [&] {
        const QStringList traced = m_program->traceLines();
        for (auto line = traced.crbegin(); line != traced.crend(); ++line) {
            if (line->startsWith(QStringLiteral("footer ")))
                return *line;
        }
        return QString();
    };

    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {path}));
    QRect window = m_program->focusWindow(QStringLiteral("^Folianter - Typed"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + DraftRow));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    QVERIFY2(closeNotice(QStringLiteral("^Document Read in Part$"), QStringLiteral("^Folianter - Typed")),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &image) { return markPixels(image) >= markShown; },
                 QStringLiteral("the mark over the text")),
             qPrintable(m_program->failure()));
    if (typed) {
        QVERIFY(FOLScreen::click(window.topLeft() + QPoint(450, 450)));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home")));
        QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("Grey ")}));
    }

    const int traced = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Save As$")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                QDir(folder).filePath(QStringLiteral("Copy"))}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    // The cut file the copy holds as it stands is named by the copy's box.
    if (!typed)
        QVERIFY2(closeNotice(QStringLiteral("^File Read in Part$"), QStringLiteral("^Folianter - Copy")),
                 qPrintable(m_program->failure()));
    window = m_program->focusWindow(QStringLiteral("^Folianter - Copy"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    const QString told = m_program->traceLines().mid(traced).filter(QStringLiteral("notice ")).join('\n');
    QVERIFY2(told.contains(QStringLiteral("could be read only in part, and is in the copy as it stands")) !=
                 typed,
             qPrintable(told));
    QVERIFY2(m_program->waitUntil([&] { return QFileInfo(copyFile).isFile(); }, QStringLiteral("the copy")),
             qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    if (typed) {
        QVERIFY2(fileBytes(copyFile).contains("Grey"), fileBytes(copyFile).constData());
        QVERIFY2(m_program->waitForScreen(
                     window, [&](const QImage &image) { return markPixels(image) < markShown; },
                     QStringLiteral("the mark gone")),
                 qPrintable(m_program->failure()));
    } else {
        QCOMPARE(fileBytes(copyFile), scene.bytes);
    }
    // The footer's counts say they are of a text read in part for exactly
    // as long.
    QVERIFY2(
        m_program->waitUntil([&] { return lastFooter().contains(QStringLiteral("read in part")) != typed; },
                             QStringLiteral("the footer")),
        qPrintable(m_program->failure() + QStringLiteral(": ") + lastFooter()));
    const QImage copied = FOLScreen::grabScreen(window);
    FOLScreen::save(copied, shot + QStringLiteral("1-saved-as-a-copy"));
    QVERIFY2((markPixels(copied) >= markShown) != typed, qPrintable(QString::number(markPixels(copied))));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    // The project's own file is cut as it was found, whatever the copy got.
    QCOMPARE(fileBytes(scene.fileName), scene.bytes);
    QCOMPARE(fileBytes(scene.fileName + QStringLiteral(".damaged")), scene.bytes);

    // A new start of the copy says the same.
    m_program = std::make_unique<FOLRunningProgram>();
    QVERIFY(m_program->launch(executable, {copy}));
    window = m_program->focusWindow(QStringLiteral("^Folianter - Copy"));
    QVERIFY2(!window.isEmpty(), qPrintable(m_program->failure()));
    if (!typed)
        QVERIFY2(closeNotice(QStringLiteral("^Document Read in Part$"), QStringLiteral("^Folianter - Copy")),
                 qPrintable(m_program->failure()));
    FOLScreen::parkMouse();
    QVERIFY2(m_program->waitForScreen(
                 window, [&](const QImage &image) { return (markPixels(image) >= markShown) != typed; },
                 typed ? QStringLiteral("no mark") : QStringLiteral("the mark over the text")),
             qPrintable(m_program->failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("2-the-copy-started-anew"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

QTEST_MAIN(tst_ReadInPartOnScreen)
#include "tst_readinpartonscreen.moc"
