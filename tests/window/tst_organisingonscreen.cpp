#include "folapplicationoptions.h"
#include "folkeywordmodel.h"
#include "foloptions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "foltextdocument.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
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
// The binder's row below the Draft: its first scene.
const QPoint SceneRow(86, 99);
// The first pane below its header.
const QRect PaneArea(160, 130, 570, 600);
// The first row of the outliner in the first pane, on its title.
const QPoint FirstOutlineRow(260, 160);
// Its title cell.
const QPoint FirstOutlineTitle(200, 170);
// In the keywords panel, from its top left corner: the first keyword, and the
// delete button at the panel's foot (from its bottom left corner).
const QPoint FirstKeyword(40, 10);
const QPoint DeleteKeyword(70, -12);
const QPoint AddKeyword(14, -12);
// On the Draft's first card in the first pane: its title and its synopsis.
const QPoint FirstCardTitle(230, 160);
const QPoint FirstCardSynopsis(230, 200);
// The corkboard's Layout Options button at the right end of the pane's foot.
const QPoint CorkboardLayoutButton(728, 785);
// In the Project Targets window, from its top left corner: the draft target.
const QPoint DraftTargetCount(205, 118);

// Where the keyboard goes.
const QString TreeView = QStringLiteral("QTreeView");
const QString TitleEditor = QStringLiteral("QExpandingLineEdit");
const QString SynopsisEditor = QStringLiteral("QPlainTextEdit");
const QString ChoiceEditor = QStringLiteral("FOLOutlineDelegateComboBox");
const QString Corkboard = QStringLiteral("FOLCorkboardView");
const QString CardTitleEditor = QStringLiteral("QLineEdit");
const QString CardSynopsisEditor = QStringLiteral("FOLRuledPlainTextEdit");

} // namespace

// Organising a project in the real program, driven from outside with the
// mouse and the keyboard: a new outliner row filled in with Tab from cell to
// cell keeps each text in its cell; deleting a keyword whose child keyword a
// scene carries asks first, and Cancel keeps both; a draft target typed into
// Project Targets is in the project file after the next save, the window
// still open. Keys pressed in a window that floats beside the project window
// act there or nowhere, never on the scene chosen in the binder behind it,
// and Ctrl+S pressed in one that edits the project saves it. Tab and Backtab
// past the ends of the cards leave them for a field that keeps its text, and
// Escape there takes back what was typed; a new card opens its title. What the
// program saved shows it.
class tst_OrganisingOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void tabInTheOutlinerKeepsWhatWasTyped();
    void deletingAParentOfAUsedKeywordAsks();
    void targetsReachTheDiskWithTheNextSave();
    void deleteInTheKeywordsWindow_data();
    void deleteInTheKeywordsWindow();
    void keysInFloatingWindowsLeaveTheBinderAlone_data();
    void keysInFloatingWindowsLeaveTheBinderAlone();
    void ctrlSInAFloatingWindowSaves_data();
    void ctrlSInAFloatingWindowSaves();
    void walkingPastTheCardsKeepsTheTitles_data();
    void walkingPastTheCardsKeepsTheTitles();
    void aNewCardOpensItsTitle();

private:
    // A project with one scene in the Draft; its ID.
    int makeProject(const std::function<void(FOLProjectModel *, const QModelIndex &)> &prepare = {});
    // The program on the project, its window focused.
    bool launch();
    bool waitForFocus(const QString &className, int mark);
    // Waits for the keyboard to reach a one-line text field of any kind.
    bool waitForLineEdit(int mark);
    void shoot(const QRect &area, const QString &name);
    // Whether the project file or a document's file holds the text.
    bool projectHolds(const QByteArray &part) const;
    // Back in the project window, Ctrl+Q; the project as the program left it
    // (null when the program did not end).
    std::unique_ptr<FOLProjectModel> quitAndReopen();

    QTemporaryDir m_dir;
    // Reads the projects back; it outlives every model it opened.
    FOLProjectFolderFormat m_format;
    QString m_path;
    std::unique_ptr<FOLRunningProgram> m_program;
    QRect m_window;
    int m_shots = 0;
    int m_projects = 0;
};

void tst_OrganisingOnScreen::initTestCase()
{
    QString why;
    if (!FOLScreen::isAvailable(&why))
        QSKIP(qPrintable(why));
    QVERIFY(m_dir.isValid());
    // No autosave while a test runs: what reaches the disk was saved by a key.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
}

void tst_OrganisingOnScreen::cleanup()
{
    m_program.reset();
}

int tst_OrganisingOnScreen::makeProject(
    const std::function<void(FOLProjectModel *, const QModelIndex &)> &prepare)
{
    // A project of its own for each row of a table.
    m_path =
        m_dir.filePath(QStringLiteral("%1-%2.folia").arg(QTest::currentTestFunction()).arg(++m_projects));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(m_path, QString(), nullptr));
    if (!model)
        return -1;
    const QModelIndex scene = model->index(0, 0, model->draftFolderIndex());
    model->setTitle(scene, QStringLiteral("Opening Scene"));
    FOLTextDocument *text = model->textDocument(scene);
    QTextCursor(text).insertText(QStringLiteral("It was a dark and stormy night."));
    model->releaseDocument(text);
    if (prepare)
        prepare(model.get(), scene);
    return model->save(true) ? model->identity(scene) : -1;
}

bool tst_OrganisingOnScreen::launch()
{
    m_program = std::make_unique<FOLRunningProgram>();
    if (!m_program->launch(QStringLiteral(FOLIANTER_PROGRAM), {m_path}))
        return false;
    m_window = m_program->focusWindow(QStringLiteral("^Folianter - %1").arg(QTest::currentTestFunction()));
    return m_window.size() == QSize(1000, 800);
}

bool tst_OrganisingOnScreen::waitForFocus(const QString &className, int mark)
{
    return m_program->waitForTrace({QStringLiteral("focus ") + className}, mark);
}

bool tst_OrganisingOnScreen::waitForLineEdit(int mark)
{
    return m_program->waitUntil(
        [&] {
            const QStringList lines = m_program->traceLines().mid(mark);
            return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
                return line.startsWith(QLatin1String("focus ")) && line.endsWith(QLatin1String("LineEdit"));
            });
        },
        QStringLiteral("the keyboard reached no line edit"));
}

void tst_OrganisingOnScreen::shoot(const QRect &area, const QString &name)
{
    FOLScreen::save(FOLScreen::grabScreen(area),
                    QStringLiteral("%1-%2").arg(++m_shots, 2, 10, QLatin1Char('0')).arg(name));
}

bool tst_OrganisingOnScreen::projectHolds(const QByteArray &part) const
{
    QDirIterator files(m_path, {QStringLiteral("*.foliax"), QStringLiteral("*.rtf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(part))
            return true;
    }
    return false;
}

std::unique_ptr<FOLProjectModel> tst_OrganisingOnScreen::quitAndReopen()
{
    if (m_program->focusWindow(QStringLiteral("^Folianter - ")).isEmpty() ||
        !FOLScreen::key(QStringLiteral("ctrl+q")) || !m_program->waitForEnd())
        return nullptr;
    return std::unique_ptr<FOLProjectModel>(m_format.openProjectFolder(m_path, QString(), nullptr));
}

void tst_OrganisingOnScreen::tabInTheOutlinerKeepsWhatWasTyped()
{
    QVERIFY(makeProject() >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));
    const QPoint at = m_window.topLeft();

    // The Draft in the outliner; Return on its scene adds a text below it,
    // the last row, its title open for typing.
    // The binder has the keyboard from the start, the Draft chosen: the
    // click leaves them so and waits for nothing.
    QVERIFY(FOLScreen::click(at + DraftRow));
    const QRect pane = PaneArea.translated(at);
    const QImage corkboard = FOLScreen::grabScreen(pane);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+3")));
    QVERIFY2(m_program->waitForChange(pane, corkboard), qPrintable(m_program->failure()));
    int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::click(at + FirstOutlineRow));
    QVERIFY2(waitForFocus(TreeView, mark), qPrintable(m_program->failure()));
    shoot(m_window, QStringLiteral("outliner"));
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(waitForFocus(TitleEditor, mark), qPrintable(m_program->failure()));

    // Title, Tab, synopsis, Tab: each editor opens on the next cell.
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "Harbour at dawn"}));
    QVERIFY(FOLScreen::key(QStringLiteral("Tab")));
    QVERIFY2(waitForFocus(SynopsisEditor, mark), qPrintable(m_program->failure()));
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "The boats come in."}));
    QVERIFY(FOLScreen::key(QStringLiteral("Tab")));
    QVERIFY2(waitForFocus(ChoiceEditor, mark), qPrintable(m_program->failure()));
    shoot(m_window, QStringLiteral("row-typed"));
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(waitForFocus(TreeView, mark), qPrintable(m_program->failure()));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(m_path, QString(), nullptr));
    QVERIFY(model);
    const QModelIndex draft = model->draftFolderIndex();
    QCOMPARE(model->rowCount(draft), 2);
    const QModelIndex added = model->index(1, 0, draft);
    QCOMPARE(model->title(added), QStringLiteral("Harbour at dawn"));
    QCOMPARE(model->synopsisText(added), QStringLiteral("The boats come in."));
}

void tst_OrganisingOnScreen::deletingAParentOfAUsedKeywordAsks()
{
    const int scene = makeProject([](FOLProjectModel *model, const QModelIndex &scene) {
        FOLKeywordModel *keywords = model->keywordModel();
        keywords->insertKeyword(0, QModelIndex(), QStringLiteral("Weather"));
        keywords->insertKeyword(0, keywords->indexForTitle(QStringLiteral("Weather")),
                                QStringLiteral("Storm"));
        model->setKeywordTitles(scene, {QStringLiteral("Storm")});
    });
    QVERIFY(scene >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));

    QVERIFY(FOLScreen::key(QStringLiteral("shift+ctrl+k")));
    const QRect panel = m_program->focusWindow(QStringLiteral("^Keywords$"));
    QVERIFY2(!panel.isEmpty(), qPrintable(m_program->failure()));
    // The panel's tree has the keyboard as the panel opens: the click on the
    // keyword chooses it, and the delete button's click comes after it.
    QVERIFY(FOLScreen::click(panel.topLeft() + FirstKeyword));
    shoot(panel, QStringLiteral("panel"));

    // "Weather" goes with "Storm", which the scene carries: the program asks.
    QVERIFY(FOLScreen::click(QPoint(panel.left(), panel.bottom()) + DeleteKeyword));
    const QRect box = m_program->focusWindow(QStringLiteral("^Keyword in Use$"));
    QVERIFY2(!box.isEmpty(), qPrintable(m_program->failure()));
    shoot(box, QStringLiteral("asked"));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Keyword in Use$")),
             qPrintable(m_program->failure()));
    shoot(panel, QStringLiteral("kept"));

    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - ")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(m_path, QString(), nullptr));
    QVERIFY(model);
    QVERIFY(model->keywordModel()->indexForTitle(QStringLiteral("Weather")).isValid());
    QCOMPARE(model->keywordTitles(model->indexForIdentity(scene)), QStringList{QStringLiteral("Storm")});
}

void tst_OrganisingOnScreen::targetsReachTheDiskWithTheNextSave()
{
    QVERIFY(makeProject() >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));
    const QString projectFile =
        m_path + QLatin1Char('/') + QDir(m_path).entryList({QStringLiteral("*.foliax")}).value(0);
    const auto saved = [&projectFile](const QByteArray &part) {
        QFile file(projectFile);
        return file.open(QIODevice::ReadOnly) && file.readAll().contains(part);
    };
    QVERIFY(saved("<Title>Opening Scene</Title>"));

    // A draft target typed into Project Targets, which stays open; the
    // project saved from its window.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+t")));
    const QRect targets = m_program->focusWindow(QStringLiteral("^Project Targets$"));
    QVERIFY2(!targets.isEmpty(), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::click(targets.topLeft() + DraftTargetCount));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "80000"}));
    shoot(targets, QStringLiteral("target-typed"));
    QVERIFY2(!m_program->focusWindow(QStringLiteral("^Folianter - ")).isEmpty(),
             qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitUntil([&] { return saved(">80000</DraftTarget>"); },
                                  QStringLiteral("no draft target in the project file")),
             qPrintable(m_program->failure()));

    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(m_program->waitForEnd(), qPrintable(m_program->failure()));
}

void tst_OrganisingOnScreen::deleteInTheKeywordsWindow_data()
{
    QTest::addColumn<bool>("used");
    QTest::newRow("a keyword no document carries") << false;
    QTest::newRow("a keyword the scene carries") << true;
}

void tst_OrganisingOnScreen::deleteInTheKeywordsWindow()
{
    QFETCH(bool, used);
    const int scene = makeProject([used](FOLProjectModel *model, const QModelIndex &scene) {
        model->keywordModel()->insertKeyword(0, QModelIndex(), QStringLiteral("Storm"));
        if (used)
            model->setKeywordTitles(scene, {QStringLiteral("Storm")});
    });
    QVERIFY(scene >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));

    // The scene chosen in the binder, then the keyword in the keywords window.
    QVERIFY(FOLScreen::click(m_window.topLeft() + SceneRow));
    QVERIFY(FOLScreen::key(QStringLiteral("shift+ctrl+k")));
    const QRect panel = m_program->focusWindow(QStringLiteral("^Keywords$"));
    QVERIFY2(!panel.isEmpty(), qPrintable(m_program->failure()));
    const QImage unchosen = FOLScreen::grabScreen(panel);
    QVERIFY(FOLScreen::click(panel.topLeft() + FirstKeyword));
    QImage chosen;
    QVERIFY2(m_program->waitForChange(panel, unchosen, &chosen), qPrintable(m_program->failure()));
    shoot(panel, QStringLiteral("keyword-chosen"));

    // Delete there is for the keyword: the program asks first when the
    // scene carries it, and OK deletes it; otherwise it goes at once.
    QVERIFY(FOLScreen::key(QStringLiteral("Delete")));
    if (used) {
        const QRect box = m_program->focusWindow(QStringLiteral("^Keyword in Use$"));
        QVERIFY2(!box.isEmpty(), qPrintable(m_program->failure()));
        shoot(box, QStringLiteral("keyword-in-use"));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY2(m_program->waitForNoWindow(QStringLiteral("^Keyword in Use$")),
                 qPrintable(m_program->failure()));
    }
    QVERIFY2(m_program->waitForChange(panel, chosen), qPrintable(m_program->failure()));
    shoot(panel, QStringLiteral("keyword-deleted"));
    shoot(m_window, QStringLiteral("window-behind"));

    std::unique_ptr<FOLProjectModel> model = quitAndReopen();
    QVERIFY2(model, qPrintable(m_program->failure()));
    QVERIFY(!model->keywordModel()->indexForTitle(QStringLiteral("Storm")).isValid());
    const QModelIndex draft = model->draftFolderIndex();
    QCOMPARE(model->rowCount(draft), 1);
    QCOMPARE(model->identity(model->index(0, 0, draft)), scene);
    QCOMPARE(model->rowCount(model->trashFolderIndex()), 0);
    QCOMPARE(model->keywordTitles(model->indexForIdentity(scene)), QStringList());
}

void tst_OrganisingOnScreen::keysInFloatingWindowsLeaveTheBinderAlone_data()
{
    // The binder row chosen first; the keys that open the window, or where
    // a click in the project window opens it.
    QTest::addColumn<QPoint>("chosen");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QPoint>("opener");
    QTest::addColumn<QString>("title");
    // Where a click gives a widget of the window the keyboard (from its top
    // left corner); none where the window opens with one.
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("keys");

    const QString keywords = QStringLiteral("^Keywords$");
    const QString targets = QStringLiteral("^Project Targets$");
    const QString find = QStringLiteral("^Find$");
    const QPoint none;
    // The keywords window and the corkboard's layout tools are tool windows:
    // the project window's keys reached into them.
    QTest::newRow("Keywords, Ctrl+D")
        << SceneRow << "shift+ctrl+k" << none << keywords << FirstKeyword << "ctrl+d";
    QTest::newRow("Keywords, Ctrl+N")
        << SceneRow << "shift+ctrl+k" << none << keywords << FirstKeyword << "ctrl+n";
    QTest::newRow("Keywords, Ctrl+Alt+N")
        << SceneRow << "shift+ctrl+k" << none << keywords << FirstKeyword << "ctrl+alt+n";
    QTest::newRow("Keywords, Ctrl+Left")
        << SceneRow << "shift+ctrl+k" << none << keywords << FirstKeyword << "ctrl+Left";
    QTest::newRow("Corkboard Tools, Ctrl+N")
        << DraftRow << "" << CorkboardLayoutButton << "^Corkboard Tools$" << none << "ctrl+n";
    QTest::newRow("Project Targets, Delete")
        << SceneRow << "ctrl+t" << none << targets << DraftTargetCount << "Delete";
    QTest::newRow("Project Targets, Ctrl+D")
        << SceneRow << "ctrl+t" << none << targets << DraftTargetCount << "ctrl+d";
    QTest::newRow("Find, Delete") << SceneRow << "ctrl+f" << none << find << none << "Delete";
    QTest::newRow("Find, Ctrl+N") << SceneRow << "ctrl+f" << none << find << none << "ctrl+n";
}

void tst_OrganisingOnScreen::keysInFloatingWindowsLeaveTheBinderAlone()
{
    QFETCH(QPoint, chosen);
    QFETCH(QString, open);
    QFETCH(QPoint, opener);
    QFETCH(QString, title);
    QFETCH(QPoint, at);
    QFETCH(QString, keys);
    const int scene = makeProject([](FOLProjectModel *model, const QModelIndex &) {
        model->keywordModel()->insertKeyword(0, QModelIndex(), QStringLiteral("Storm"));
    });
    QVERIFY(scene >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));

    // The scene (or the Draft) chosen in the binder; the window floats
    // beside it, the keyboard in it.
    QVERIFY(FOLScreen::click(m_window.topLeft() + chosen));
    if (opener.isNull()) {
        QVERIFY(FOLScreen::key(open));
    } else {
        // The Draft's cards show in the pane from the start; its foot holds
        // the button.
        QVERIFY(FOLScreen::click(m_window.topLeft() + opener));
    }
    const QRect floating = m_program->focusWindow(title);
    QVERIFY2(!floating.isEmpty(), qPrintable(m_program->failure()));
    if (!at.isNull())
        QVERIFY(FOLScreen::click(floating.topLeft() + at));
    QVERIFY(FOLScreen::key(keys));
    shoot(floating, QStringLiteral("floating"));
    shoot(m_window, QStringLiteral("behind"));

    // The scene is as it was: not in the Trash, no new item beside it, no
    // snapshot of it.
    std::unique_ptr<FOLProjectModel> model = quitAndReopen();
    QVERIFY2(model, qPrintable(m_program->failure()));
    const QModelIndex draft = model->draftFolderIndex();
    QCOMPARE(model->rowCount(draft), 1);
    const QModelIndex kept = model->index(0, 0, draft);
    QCOMPARE(model->identity(kept), scene);
    QCOMPARE(model->title(kept), QStringLiteral("Opening Scene"));
    QCOMPARE(model->rowCount(kept), 0);
    QCOMPARE(model->rowCount(model->trashFolderIndex()), 0);
    QCOMPARE(model->snapshots(kept).size(), 0);
    // Nor did a key delete the keyword in the keywords window.
    QVERIFY(model->keywordModel()->indexForTitle(QStringLiteral("Storm")).isValid());
}

void tst_OrganisingOnScreen::ctrlSInAFloatingWindowSaves_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("Project Targets") << "ctrl+t"
                                     << "^Project Targets$" << DraftTargetCount << "80000"
                                     << QByteArray(">80000</DraftTarget>");
    // Add Sibling at the foot of the keywords window opens the new
    // keyword's name for typing.
    QTest::newRow("Keywords") << "shift+ctrl+k"
                              << "^Keywords$" << AddKeyword << "Lighthouse"
                              << QByteArray("<Title>Lighthouse</Title>");
}

void tst_OrganisingOnScreen::ctrlSInAFloatingWindowSaves()
{
    QFETCH(QString, open);
    QFETCH(QString, title);
    QFETCH(QPoint, at);
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    QVERIFY(makeProject() >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));
    QVERIFY(projectHolds("<Title>Opening Scene</Title>"));
    QVERIFY(!projectHolds(saved));

    // Typed into the window, and saved from it with Ctrl+S: the project's
    // files hold it, the window still open and the keyboard still in it.
    QVERIFY(FOLScreen::click(m_window.topLeft() + SceneRow));
    QVERIFY(FOLScreen::key(open));
    const QRect floating = m_program->focusWindow(title);
    QVERIFY2(!floating.isEmpty(), qPrintable(m_program->failure()));
    if (!at.isNull()) {
        const QPoint click =
            at.y() < 0 ? QPoint(floating.left(), floating.bottom()) + at : floating.topLeft() + at;
        QVERIFY(FOLScreen::click(click));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
    }
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", typed}));
    if (open == QLatin1String("shift+ctrl+k"))
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(m_program->waitUntil([&] { return projectHolds(saved); },
                                  QStringLiteral("what was typed is not in the project file")),
             qPrintable(m_program->failure()));
    shoot(floating, QStringLiteral("saved-from-floating"));

    QVERIFY(quitAndReopen());
}

void tst_OrganisingOnScreen::walkingPastTheCardsKeepsTheTitles_data()
{
    // The view the Draft shows in; the key of the walk; how the walk starts:
    // on the first card's title, on its synopsis (the last editor of the
    // only card), or on the outliner's first row's title.
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("key");
    QTest::newRow("corkboard, Shift+Tab from the first card's title") << "corkboard"
                                                                      << "shift+Tab";
    QTest::newRow("corkboard, Tab from the last card's synopsis") << "corkboard"
                                                                  << "Tab";
    QTest::newRow("outliner, Shift+Tab from the first row's title") << "outliner"
                                                                    << "shift+Tab";
}

void tst_OrganisingOnScreen::walkingPastTheCardsKeepsTheTitles()
{
    QFETCH(QString, view);
    QFETCH(QString, key);
    const int scene = makeProject([](FOLProjectModel *model, const QModelIndex &scene) {
        model->setSynopsis(scene, QStringLiteral("Boats at anchor."));
    });
    QVERIFY(scene >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));
    const QPoint at = m_window.topLeft();
    const bool backward = key.startsWith(QLatin1String("shift"));

    // The Draft chosen in the binder: its cards show, its title heads the
    // pane.
    QVERIFY(FOLScreen::click(at + DraftRow));
    int mark = m_program->traceLines().size();
    if (view == QLatin1String("corkboard")) {
        QVERIFY(FOLScreen::click(at + (backward ? FirstCardTitle : FirstCardSynopsis), Qt::LeftButton, 2));
        QVERIFY2(waitForFocus(backward ? CardTitleEditor : CardSynopsisEditor, mark),
                 qPrintable(m_program->failure()));
    } else {
        const QRect pane = PaneArea.translated(at);
        const QImage corkboard = FOLScreen::grabScreen(pane);
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+3")));
        QVERIFY2(m_program->waitForChange(pane, corkboard), qPrintable(m_program->failure()));
        mark = m_program->traceLines().size();
        QVERIFY(FOLScreen::click(at + FirstOutlineTitle));
        QVERIFY2(waitForFocus(TreeView, mark), qPrintable(m_program->failure()));
        mark = m_program->traceLines().size();
        QVERIFY(FOLScreen::key(QStringLiteral("F2")));
        QVERIFY2(waitForFocus(TitleEditor, mark), qPrintable(m_program->failure()));
    }
    shoot(m_window, QStringLiteral("editing"));

    // The first key ends the edit at the end of the cards, the second leaves
    // them for the field beside them, which keeps its text: what is typed
    // there adds to it, and Escape takes it back.
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(key));
    QVERIFY2(waitForFocus(view == QLatin1String("corkboard") ? Corkboard : TreeView, mark),
             qPrintable(m_program->failure()));
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(key));
    QVERIFY2(waitForLineEdit(mark), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "Zq"}));
    shoot(m_window, QStringLiteral("typed-past-the-cards"));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    shoot(m_window, QStringLiteral("after-escape"));

    std::unique_ptr<FOLProjectModel> model = quitAndReopen();
    QVERIFY2(model, qPrintable(m_program->failure()));
    const QModelIndex draft = model->draftFolderIndex();
    QCOMPARE(model->title(draft), QStringLiteral("Draft"));
    QCOMPARE(model->rowCount(draft), 1);
    const QModelIndex kept = model->indexForIdentity(scene);
    QCOMPARE(model->title(kept), QStringLiteral("Opening Scene"));
    QCOMPARE(model->synopsisText(kept), QStringLiteral("Boats at anchor."));
}

void tst_OrganisingOnScreen::aNewCardOpensItsTitle()
{
    const int scene = makeProject([](FOLProjectModel *model, const QModelIndex &scene) {
        model->setSynopsis(scene, QStringLiteral("Boats at anchor."));
    });
    QVERIFY(scene >= 0);
    QVERIFY2(launch(), qPrintable(m_program->failure()));

    // A click in the Draft's card's synopsis chooses the card and opens
    // nothing: the words typed next go to no synopsis (the board looks for a
    // card by them). Then Ctrl+N: the new card's title opens for the words
    // typed after it, whatever those keys asked of the board before.
    QVERIFY(FOLScreen::click(m_window.topLeft() + DraftRow));
    int mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::click(m_window.topLeft() + FirstCardSynopsis));
    QVERIFY2(waitForFocus(Corkboard, mark), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "Calm"}));
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+n")));
    QVERIFY2(waitForFocus(CardTitleEditor, mark), qPrintable(m_program->failure()));
    QVERIFY(FOLScreen::xdotool({"type", "--delay", "20", "Harbour at dawn"}));
    shoot(m_window, QStringLiteral("new-card-typed"));
    mark = m_program->traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(waitForFocus(Corkboard, mark), qPrintable(m_program->failure()));

    std::unique_ptr<FOLProjectModel> model = quitAndReopen();
    QVERIFY2(model, qPrintable(m_program->failure()));
    const QModelIndex draft = model->draftFolderIndex();
    QCOMPARE(model->rowCount(draft), 2);
    const QModelIndex added = model->index(1, 0, draft);
    QCOMPARE(model->title(added), QStringLiteral("Harbour at dawn"));
    QCOMPARE(model->synopsisText(added), QString());
    QCOMPARE(model->synopsisText(model->indexForIdentity(scene)), QStringLiteral("Boats at anchor."));
}

QTEST_MAIN(tst_OrganisingOnScreen)
#include "tst_organisingonscreen.moc"
