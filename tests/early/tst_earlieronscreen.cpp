// The earlier program's own ways in real windows on an X screen, driven as a
// writer drives them: the Compile dialog's four tabs with the element grid on
// the Formatting tab, and a project window's menus without mnemonics. The
// screenshots stay in the build folder (tests/early/screenshots) for a person
// to look at.
#include "../compile/compileproject.h"

#include "earlierbuild.h"
#include "folapplicationactions.h"
#include "folapplicationoptions.h"
#include "folbinder.h"
#include "folcompiledraft.h"
#include "folcompileformatting.h"
#include "foldocument.h"
#include "foldocumentrecords.h"
#include "folearliercompiledraft.h"
#include "folearliercompileformatting.h"
#include "foleditorpane.h"
#include "folfiledialog.h"
#include "folformatcombobox.h"
#include "folmainwindow.h"
#include "folmainwindowhost.h"
#include "foloptions.h"
#include "folparagraphindents.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folrunningprogram.h"
#include "folscreen.h"
#include "folscriptmode.h"
#include "folstyle.h"
#include "foltestwindowhost.h"
#include "foltextdocument.h"
#include "foltextedit.h"
#include "folwindowactionsets.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStyleFactory>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <functional>

namespace {

// The name of a screenshot of the row under way: the prefix and the row's
// tag, its letters only.
QString shotName(const QString &prefix)
{
    return prefix + QString::fromLatin1(QTest::currentDataTag())
                        .replace(QRegularExpression(QStringLiteral("[^A-Za-z]+")), QStringLiteral("-"));
}

// A row for each program, in the column "program".
void addEachProgram()
{
    QTest::addColumn<QString>("program");
    QTest::newRow("the earlier program") << QStringLiteral(FOLIANTER_EARLY_PROGRAM);
    QTest::newRow("the main program") << QStringLiteral(FOLIANTER_PROGRAM);
}

QPoint centreOf(const QWidget *widget)
{
    return widget->mapToGlobal(widget->rect().center());
}

} // namespace

class tst_EarlierOnScreen : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void aWriterCompilesFolderTitlesChosenOnTheFormattingTab();
    void theCompileDialogFitsTheScreen_data();
    void theCompileDialogFitsTheScreen();
    void aCancelledCompileKeepsTheOthersFormat_data();
    void aCancelledCompileKeepsTheOthersFormat();
    void aWriterOpensTheMenus();
    void aWriterClicksAScriptTextInTheBinder();
    void aWriterSwitchesScriptModeOffAndOn_data();
    void aWriterSwitchesScriptModeOffAndOn();
    void aWriterSavesAsAndOpensTheCopy_data();
    void aWriterSavesAsAndOpensTheCopy();
    void aWriterSavesOverWhatAnotherProgramSaved_data();
    void aWriterSavesOverWhatAnotherProgramSaved();
    void twoProgramsSaveInTurn_data();
    void twoProgramsSaveInTurn();
    void aShownTextFollowsWhatAnotherProgramSaved_data();
    void aShownTextFollowsWhatAnotherProgramSaved();
    void aProjectNoteFollowsWhatAnotherProgramSaved_data();
    void aProjectNoteFollowsWhatAnotherProgramSaved();

private:
    QTemporaryDir m_workingFolder;
};

void tst_EarlierOnScreen::initTestCase()
{
    QString why;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("runs on an X screen only (tests/run-on-screen.sh)");
    QVERIFY2(FOLScreen::isAvailable(&why), qPrintable(why));
    QApplication::setStyle(new FOLStyle(QStyleFactory::create(QStringLiteral("Fusion"))));
    // The earlier program keeps its script elements in the working folder.
    QVERIFY(QDir::setCurrent(m_workingFolder.path()));
    installEarlierBuild();
}

void tst_EarlierOnScreen::cleanup()
{
    FOLFileDialog::setAnswer(nullptr);
}

void tst_EarlierOnScreen::aWriterCompilesFolderTitlesChosenOnTheFormattingTab()
{
    CompileProject project;
    project.add(10, 0, BinderItemType::Folder, "Part One");
    project.text(11, "Storm", "It was a dark and stormy night, <$wc> words in all.", 10);
    project.open();

    std::unique_ptr<FOLCompileDraft> made(FOLCompileDraft::create());
    auto *dialog = qobject_cast<FOLEarlierCompileDraft *>(made.get());
    QVERIFY(dialog);
    dialog->setProjectModel(project.model.get());
    QVERIFY(FOLScreen::showWindow(dialog));

    // "..." opens the four tabs.
    QVERIFY(FOLScreen::click(centreOf(dialog->findChild<QToolButton *>(QStringLiteral("detailsButton")))));
    QTabWidget *tabs = dialog->tabWidget();
    QTRY_VERIFY(tabs->isVisible());
    QVERIFY(FOLScreen::showsWindow(dialog, QStringLiteral("earlier-compile-contents")));
    QTabBar *bar = tabs->tabBar();
    QVERIFY(FOLScreen::click(bar->mapToGlobal(bar->tabRect(1).center())));
    QTRY_COMPARE(tabs->currentIndex(), 1);

    // Folders: Title.
    QCheckBox *folderTitle =
        dialog->earlierFormattingPage()->findChild<QCheckBox *>(QStringLiteral("folderTitle"));
    QTRY_VERIFY(folderTitle->isVisible());
    QVERIFY(!folderTitle->isChecked());
    QVERIFY(FOLScreen::click(centreOf(folderTitle)));
    QTRY_VERIFY(folderTitle->isChecked());
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("formatCombo"))->currentText(), QString("Custom"));
    // The format samples show under the grid.
    QVERIFY(dialog->formattingPage()->isVisible());
    QVERIFY(dialog->formattingPage()->height() > 100);
    QVERIFY(FOLScreen::showsWindow(dialog, QStringLiteral("earlier-compile-formatting")));
    // The dialog fits the screen, its buttons on it: what the tab holds
    // beyond its height scrolls.
    QPushButton *compileButton = nullptr;
    for (QAbstractButton *button :
         dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->buttons()) {
        if (button->text() == QLatin1String("Compile"))
            compileButton = qobject_cast<QPushButton *>(button);
    }
    QVERIFY(compileButton);
    const QRect screen = dialog->screen()->availableGeometry();
    QVERIFY2(screen.contains(dialog->frameGeometry()), qPrintable(QStringLiteral("%1x%2 at %3,%4")
                                                                      .arg(dialog->frameGeometry().width())
                                                                      .arg(dialog->frameGeometry().height())
                                                                      .arg(dialog->frameGeometry().x())
                                                                      .arg(dialog->frameGeometry().y())));
    QVERIFY(screen.contains(QRect(compileButton->mapToGlobal(QPoint(0, 0)), compileButton->size())));

    // Compile to plain text; the file dialog is answered in the writer's place.
    QTemporaryDir out;
    const QString path = out.filePath(QStringLiteral("Novel"));
    FOLFileDialog::setAnswer([path](const FOLFileDialog::Request &) { return QStringList{path}; });
    dialog->findChild<FOLFormatComboBox *>(QStringLiteral("compileCombo"))
        ->setCurrentIndex(FOLFormatComboBox::PlainText);
    QPushButton *compile = nullptr;
    for (QAbstractButton *button :
         dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->buttons()) {
        if (button->text() == QLatin1String("Compile"))
            compile = qobject_cast<QPushButton *>(button);
    }
    QVERIFY(compile);
    QVERIFY(FOLScreen::click(centreOf(compile)));
    QTRY_VERIFY(!dialog->isVisible());
    QFile written(path + QStringLiteral(".txt"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray text = written.readAll();
    // The folder's title, and the count tag as it was typed.
    QVERIFY2(text.startsWith("Part One"), text.constData());
    QVERIFY2(text.contains("It was a dark and stormy night, <$wc> words in all."), text.constData());
}

void tst_EarlierOnScreen::aWriterOpensTheMenus()
{
    FOLWindowActionSets actionSets;
    FOLActionSetService::install(&actionSets);
    FOLTestWindowHost host;
    FOLMainWindowHost::install(&host);
    CompileProject project;
    project.add(10, 0, BinderItemType::Folder, "Part One");
    project.text(11, "Storm", "It was a dark and stormy night.", 10);
    project.open();

    QPointer<FOLMainWindow> window = new FOLMainWindow(project.model.release());
    window->resize(900, 600);
    QVERIFY(FOLScreen::showWindow(window));
    QMenuBar *menus = window->menuBar();
    QStringList titles;
    QMenu *help = nullptr;
    for (QAction *action : menus->actions()) {
        titles << action->text();
        if (action->menu() && action->menu()->objectName() == QLatin1String("helpMenu"))
            help = action->menu();
    }
    QVERIFY(help);
    QVERIFY2(!titles.join(QString()).contains(QLatin1Char('&')), qPrintable(titles.join(QLatin1Char(' '))));

    // Alt+F opens nothing: the menus have no mnemonics.
    QVERIFY(FOLScreen::key(QStringLiteral("alt+f")));
    QVERIFY(FOLScreen::flush());
    QVERIFY(!qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));

    // The Help menu, clicked open, offers no About, problem report or video.
    QVERIFY(FOLScreen::click(menus->mapToGlobal(menus->actionGeometry(help->menuAction()).center())));
    QTRY_VERIFY(help->isVisible());
    QStringList entries;
    for (QAction *action : help->actions()) {
        if (action->isVisible() && !action->isSeparator())
            entries << action->text();
    }
    QCOMPARE(entries, QStringList({host.actions.tutorialAction()->text()}));
    QVERIFY(FOLScreen::showsWindow(help, QStringLiteral("earlier-help-menu-alone")));
    // The open menu covers the window: the screen is kept as it is.
    const QRect area = window->frameGeometry().united(help->geometry());
    QVERIFY(!FOLScreen::save(FOLScreen::grabScreen(area), QStringLiteral("earlier-help-menu")).isEmpty());
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QTRY_VERIFY(!help->isVisible());

    window->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(window->close());
    QTRY_VERIFY(!window);
    FOLMainWindowHost::install(nullptr);
    FOLActionSetService::install(nullptr);
}

// A script the writer laid out, clicked in the binder and so shown in script
// mode, is left as it was: nothing to save when the window closes.
void tst_EarlierOnScreen::aWriterClicksAScriptTextInTheBinder()
{
    FOLWindowActionSets actionSets;
    FOLActionSetService::install(&actionSets);
    FOLTestWindowHost host;
    FOLMainWindowHost::install(&host);
    CompileProject project;
    project.add(10, 0, BinderItemType::Folder, "Act One");
    project.add(11, 10, BinderItemType::Text, "Scene", [](QTextDocument *document) {
        QTextCursor cursor(document);
        cursor.insertText(QStringLiteral("FADE IN:"));
        QTextBlockFormat action;
        setParagraphLeftIndent(action, 48);
        action.setTextIndent(-24);
        cursor.insertBlock(action);
        cursor.insertText(QStringLiteral("Rain falls on the kitchen window, and on the floor beneath it."));
    });
    project.open();
    project.model->setTextMode(project.at(11), QStringLiteral("Script"));
    QVERIFY(project.model->save(true));
    QFile file(QDir(project.path).filePath(QStringLiteral("Files/Docs/11.rtf")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();

    const QPersistentModelIndex item = project.at(11);
    FOLProjectModel *model = project.model.release();
    QPointer<FOLMainWindow> window = new FOLMainWindow(model);
    window->resize(900, 600);
    QVERIFY(FOLScreen::showWindow(window));
    QTreeView *tree = window->binder()->treeView();
    tree->expandAll();
    const QModelIndex scene =
        tree->model()->index(0, 0, tree->model()->index(0, 0, tree->model()->index(0, 0)));
    QCOMPARE(scene.data().toString(), QStringLiteral("Scene"));
    QVERIFY(FOLScreen::click(tree->viewport()->mapToGlobal(tree->visualRect(scene).center())));
    FOLTextEdit *editor = nullptr;
    QTRY_VERIFY((editor = window->binderTargetPane()->documentView()->textEditor()) &&
                editor->documentIndex() == item);
    QVERIFY(editor->scriptMode()->isEnabled());
    QVERIFY(FOLScreen::showsWindow(window, QStringLiteral("earlier-script-shown")));
    QVERIFY(!model->isModified());

    window->setAttribute(Qt::WA_DeleteOnClose);
    QVERIFY(window->close());
    QTRY_VERIFY(!window);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), written);
    FOLMainWindowHost::install(nullptr);
    FOLActionSetService::install(nullptr);
}

namespace {

// Every file under the folder by its path there, with its bytes.
QMap<QString, QByteArray> filesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(QDir(folder).relativeFilePath(file.fileName()), file.readAll());
    }
    return files;
}

// The creation and modification dates of the items in a project file.
QStringList datesIn(const QByteArray &projectFile)
{
    QStringList dates;
    static const QRegularExpression date(QStringLiteral("(Created|Modified)=\"[^\"]*\""));
    for (auto it = date.globalMatch(QString::fromUtf8(projectFile)); it.hasNext();)
        dates << it.next().captured(0);
    return dates;
}

} // namespace

void tst_EarlierOnScreen::aWriterSwitchesScriptModeOffAndOn_data()
{
    QTest::addColumn<QString>("program");
    // The earlier program opens with the binder expanded; in the main
    // program the writer opens the act first.
    QTest::addColumn<bool>("opensTheAct");
    // A template whose first folder holds one scene: a screenplay's scene
    // is in script mode, a novel's and a stage play's are not.
    QTest::addColumn<QString>("templateName");
    for (const char *name : {"Screenplay", "Novel (Standard Manuscript Format)", "Stageplay (UK)"}) {
        QTest::addRow("the earlier program, %s", name)
            << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << false << QString::fromLatin1(name);
        QTest::addRow("the main program, %s", name)
            << QStringLiteral(FOLIANTER_PROGRAM) << true << QString::fromLatin1(name);
    }
}

// A writer opens a copy of a template, clicks its scene and into its text,
// switches script mode twice (off and on again, or on and off again) and
// quits, having typed nothing: every file of the project is as it was, byte
// for byte and with its date, and so is every date in the project file.
void tst_EarlierOnScreen::aWriterSwitchesScriptModeOffAndOn()
{
    QFETCH(QString, program);
    QFETCH(bool, opensTheAct);
    QFETCH(QString, templateName);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Film.folia"));
    {
        FOLProjectFolderFormat format;
        QVERIFY2(format.unpackTemplate(QStringLiteral(":/StandardTemplates/") + templateName, path),
                 qPrintable(format.lastError()));
    }
    const QString projectFile = QDir(path).relativeFilePath(findProjectFile(QDir(path)));
    const QMap<QString, QByteArray> before = filesUnder(path);
    QVERIFY2(before.contains(projectFile), qPrintable(projectFile));
    QVERIFY(before.keys().filter(QStringLiteral("ProjectNotes/")).size() > 1);
    // Dated a minute back, so that a file written again shows a later date.
    QMap<QString, QDateTime> written;
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QFile file(QDir(path).filePath(it.key()));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(past, QFileDevice::FileModificationTime));
        written.insert(it.key(), file.fileTime(QFileDevice::FileModificationTime));
    }

    // No autosave between the two switches, however slow the machine: the
    // save at quitting is the one that would write the mode.
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
    const QString shot = shotName(QStringLiteral("script-mode-"));
    FOLRunningProgram running;
    QVERIFY(running.launch(program, {path}));
    const QRect window = running.focusWindow(QStringLiteral("Film"));
    QVERIFY2(!window.isEmpty(), qPrintable(running.failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-opened"));

    // The binder's rows: Draft, Act One, its scene.
    if (opensTheAct) {
        const QRect binder(window.left(), window.top() + 70, 140, 200);
        const QImage closed = FOLScreen::grabScreen(binder);
        QVERIFY(FOLScreen::click(window.topLeft() + QPoint(29, 99)));
        QVERIFY2(running.waitForChange(binder, closed), qPrintable(running.failure()));
    }
    const QRect editor(window.left() + 300, window.top() + 120, 400, 250);
    QImage shown = FOLScreen::grabScreen(editor);
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(100, 119)));
    QVERIFY2(running.waitForChange(editor, shown, &shown), qPrintable(running.failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-scene"));
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(500, 200)));
    QVERIFY2(running.waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(running.failure()));
    // The footer under the text tells script mode from the other.
    const QRect footer(window.left() + 150, window.bottom() - 30, 590, 30);
    QImage screen = FOLScreen::grabScreen(footer);
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+m")));
    QVERIFY2(running.waitForChange(footer, screen, &screen), qPrintable(running.failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-switched"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+m")));
    QVERIFY2(running.waitForChange(footer, screen, &screen), qPrintable(running.failure()));
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-switched-back"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(running.waitForEnd(), qPrintable(running.failure()));

    const QMap<QString, QByteArray> after = filesUnder(path);
    QCOMPARE(datesIn(after.value(projectFile)), datesIn(before.value(projectFile)));
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
        QVERIFY2(QFileInfo(QDir(path).filePath(it.key())).lastModified() == written.value(it.key()),
                 qPrintable(it.key()));
    }
}

namespace {

// A project "Film" made from the novel template at path.
bool unpackNovel(const QString &path)
{
    FOLProjectFolderFormat format;
    const bool made =
        format.unpackTemplate(QStringLiteral(":/StandardTemplates/Novel (Standard Manuscript Format)"), path);
    if (!made)
        qWarning() << format.lastError();
    return made;
}

} // namespace

void tst_EarlierOnScreen::aWriterSavesAsAndOpensTheCopy_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("projectFile"); // the copy's, as the program reads it
    QTest::newRow("the earlier program") << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << "Copy.foliax";
    QTest::newRow("the main program") << QStringLiteral(FOLIANTER_PROGRAM) << "project.foliax";
}

// A writer saves a project under another name with Save As, typing the name
// into the file dialog, quits, and opens the copy again in the same
// program: its project file has the name that program looks for, nothing
// of the copy's making is left beside it, and it opens with its texts.
void tst_EarlierOnScreen::aWriterSavesAsAndOpensTheCopy()
{
    QFETCH(QString, program);
    QFETCH(QString, projectFile);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Film.folia"));
    QVERIFY(unpackNovel(path));
    const QMap<QString, QByteArray> original = filesUnder(path);
    const QString shot = shotName(QStringLiteral("save-as-"));
    {
        FOLRunningProgram running;
        QVERIFY(running.launch(program, {path}));
        QVERIFY2(!running.focusWindow(QStringLiteral("Film")).isEmpty(), qPrintable(running.failure()));
        FOLScreen::parkMouse();
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+shift+s")));
        const QRect dialog = running.focusWindow(QStringLiteral("^Save As$"));
        QVERIFY2(!dialog.isEmpty(), qPrintable(running.failure()));
        QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                                    folder.filePath(QStringLiteral("Copy"))}));
        FOLScreen::save(FOLScreen::grabScreen(dialog), shot + QStringLiteral("-named"));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        // Saved: the window goes by the copy's name.
        const QRect window = running.focusWindow(QStringLiteral("Copy"));
        QVERIFY2(!window.isEmpty(), qPrintable(running.failure()));
        FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-saved"));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
        QVERIFY2(running.waitForEnd(), qPrintable(running.failure()));
    }
    const QString copy = folder.filePath(QStringLiteral("Copy.folia"));
    QCOMPARE(QDir(copy).entryList({QStringLiteral("*.foliax")}, QDir::Files | QDir::Hidden),
             QStringList{projectFile});
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({QStringLiteral("Copy.folia"), QStringLiteral("Film.folia")}));
    // Every document of the project is in the copy as it was.
    const QMap<QString, QByteArray> copied = filesUnder(copy);
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        if (it.key().startsWith(QLatin1String("Files/Docs/")) && it.key().endsWith(QLatin1String(".rtf")))
            QVERIFY2(copied.value(it.key()) == it.value(), qPrintable(it.key()));
    }

    // Opened again in the program that made it.
    FOLRunningProgram again;
    QVERIFY(again.launch(program, {copy}));
    const QRect window = again.focusWindow(QStringLiteral("Copy"));
    QVERIFY2(!window.isEmpty(), qPrintable(again.failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-opened"));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(again.waitForEnd(), qPrintable(again.failure()));
}

namespace {

// Every item's text in the project on disk, as a program opening it reads
// them; with titles, as "title: text".
QStringList textsOnDisk(const QString &path, bool withTitles = false)
{
    QStringList texts;
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(path, QString(), nullptr));
    if (!opened)
        return texts;
    const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
        for (int row = 0; row < opened->rowCount(parent); ++row) {
            const QModelIndex index = opened->index(row, 0, parent);
            texts << (withTitles ? index.data().toString() + QStringLiteral(": ") : QString()) +
                         opened->plainText(index);
            walk(index);
        }
    };
    walk(QModelIndex());
    return texts;
}

// Two programs' windows may bear one title and stand in one place: the
// program's own comes to the top and takes the keyboard.
bool giveKeyboardTo(FOLRunningProgram &program, const QString &title)
{
    // Only a window of that program and of that title: xdotool otherwise
    // takes the first window that matches either.
    return FOLScreen::xdotool(
        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
         QStringLiteral("--pid"), QString::number(program.processId()), QStringLiteral("--name"), title,
         QStringLiteral("windowraise"), QStringLiteral("windowfocus"), QStringLiteral("--sync")});
}

// The writer works in a window of another program (this test's process)
// for a while, and comes back to the program's window: each unedited
// document shown there whose file the other program saved meanwhile shows
// what it saved (one, as the trace says), and the keyboard is back in the
// widget of the class focused. False, with the program's failure, when not.
bool comesBackFromElsewhere(FOLRunningProgram &program, const QRect &window, const QString &title,
                            const QString &focused)
{
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("Another Program"));
    elsewhere.setGeometry(window.left() + 200, window.bottom() - 200, 250, 150);
    elsewhere.show();
    if (!QTest::qWaitForWindowExposed(&elsewhere))
        return false;
    int mark = program.traceLines().size();
    if (!FOLScreen::xdotool({QStringLiteral("search"), QStringLiteral("--pid"),
                             QString::number(QCoreApplication::applicationPid()), QStringLiteral("--name"),
                             QStringLiteral("^Another Program$"), QStringLiteral("windowfocus"),
                             QStringLiteral("--sync")}))
        return false;
    // The program knows that its window lost the keyboard.
    if (!program.waitForTrace({QStringLiteral("focus none")}, mark))
        return false;
    mark = program.traceLines().size();
    return giveKeyboardTo(program, title) &&
           program.waitForTrace({QStringLiteral("shown as saved elsewhere 1")}, mark) &&
           program.waitForTrace({QStringLiteral("focus ") + focused}, mark);
}

} // namespace

void tst_EarlierOnScreen::aWriterSavesOverWhatAnotherProgramSaved_data()
{
    addEachProgram();
}

// The project is open in the program on screen and in another one (this
// test's process), which adds a text from the binder, leaves the first
// text out of the draft, and saves. The writer
// then saves in the window: the box says that another program changed the
// project, and the other's text is still in the project afterwards, and
// the first text stays out of the draft, where the other put it.
void tst_EarlierOnScreen::aWriterSavesOverWhatAnotherProgramSaved()
{
    QFETCH(QString, program);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Film.folia"));
    QVERIFY(unpackNovel(path));
    const QString shot = shotName(QStringLiteral("saved-elsewhere-"));
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
    FOLRunningProgram running;
    QVERIFY(running.launch(program, {path}));
    const QRect window = running.focusWindow(QStringLiteral("Film"));
    QVERIFY2(!window.isEmpty(), qPrintable(running.failure()));
    FOLScreen::parkMouse();
    int firstText = -1;
    {
        // The other program adds a text and saves.
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(other);
        const QModelIndex draft = other->draftFolderIndex();
        QVERIFY(other->insertRows(other->rowCount(draft), 1, draft));
        const QModelIndex added = other->index(other->rowCount(draft) - 1, 0, draft);
        other->setTitle(added, QStringLiteral("From the other program"));
        FOLTextDocument *text = other->textDocument(added);
        QTextCursor(text).insertText(QStringLiteral("Their words."));
        other->releaseDocument(text);
        // And leaves the first text out of the draft.
        firstText = other->identity(other->index(0, 0, draft));
        other->setIncludeInCompile(other->indexForIdentity(firstText), false);
        QVERIFY(other->save(true));
    }
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    const QRect box = running.focusWindow(QStringLiteral("Project Changed by Another Program"));
    QVERIFY2(!box.isEmpty(), qPrintable(running.failure()));
    FOLScreen::save(FOLScreen::grabScreen(window.united(box)), shot + QStringLiteral("told"));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(running.waitForNoWindow(QStringLiteral("Project Changed by Another Program")),
             qPrintable(running.failure()));
    // Without a window manager, the window takes the keyboard back by hand.
    QVERIFY2(!running.focusWindow(QStringLiteral("Film")).isEmpty(), qPrintable(running.failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(running.waitForEnd(), qPrintable(running.failure()));

    // Both programs' work is in the project; the save holds all the
    // other's project file held, which is kept nowhere aside.
    const QString projectFile = findProjectFile(QDir(path));
    QVERIFY(!QFile::exists(projectFile + QStringLiteral(".other")));
    const QStringList texts = textsOnDisk(path);
    QVERIFY2(texts.contains(QStringLiteral("Their words.")), qPrintable(texts.join('|')));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> read(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(read);
    QVERIFY(!read->includeInCompile(read->indexForIdentity(firstText)));
}

void tst_EarlierOnScreen::twoProgramsSaveInTurn_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("work"); // what the writer does in each program
    for (const char *work :
         {"a new text at each turn", "both add a text before either saves", "both edit the project notes",
          "the first renames its text after the other saved", "both rename the first's text"}) {
        const QString how = work == QLatin1String("a new text at each turn")
                                ? QString()
                                : QStringLiteral(", ") + QLatin1String(work);
        QTest::addRow("the main program, then the earlier one%s", qPrintable(how))
            << QStringLiteral(FOLIANTER_PROGRAM) << QStringLiteral(FOLIANTER_EARLY_PROGRAM)
            << QString::fromLatin1(work);
        QTest::addRow("the earlier program, then the main one%s", qPrintable(how))
            << QStringLiteral(FOLIANTER_EARLY_PROGRAM) << QStringLiteral(FOLIANTER_PROGRAM)
            << QString::fromLatin1(work);
    }
}

// Both programs have the project open (the second was told that it is open
// elsewhere, and opened it all the same). The writer works in each in turn,
// A, B, A, B: a new text with words of its own, saved; or, with both texts
// added before either program saves (both get the same free number), more
// words in each program's own text; or A's text added empty, taken in by B
// as B saves, then written and renamed in A, and B's own written again:
// the title A gave it makes no other text of it; or words added to the
// project notes in both before either saves, and then more in each in turn:
// B's first save keeps A's version of the notes beside its own, and from
// then on each window, as it comes back, shows the notes as the other saved
// them, and adds to them. After each save the project on disk
// holds every text that either program saved, each under its own title, and
// the box of each save after the first says what was kept, where, and that
// this window's version was saved; the other's project file is never kept
// aside, as each save takes in all it holds.
void tst_EarlierOnScreen::twoProgramsSaveInTurn()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, work);
    const bool bothAddFirst = work == QLatin1String("both add a text before either saves");
    const bool notes = work == QLatin1String("both edit the project notes");
    // A's text is added empty, taken in by B, and then written and renamed
    // in A; B's own took a number of its own as B saved it.
    // Or, the same, and B renames it too before it takes A's title: B's
    // title stands, and A's project file is kept aside, named in the box.
    const bool bothRename = work == QLatin1String("both rename the first's text");
    const bool renames =
        bothRename || work == QLatin1String("the first renames its text after the other saved");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Film.folia"));
    QVERIFY(unpackNovel(path));
    // The project's first note as the project on disk holds it.
    const auto noteOnDisk = [&path] {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(path, QString(), nullptr));
        const QTextDocument *note = opened ? opened->projectNote(-1) : nullptr;
        return note ? note->toPlainText() : QString();
    };
    // The note as each program shows it, and as each saved it last.
    QString noteShown[2] = {noteOnDisk(), noteOnDisk()};
    QString noteSaved[2];
    QVERIFY(!noteShown[0].isEmpty());
    const QString shot = shotName(QStringLiteral("in-turn-"));
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
    const QString title = QStringLiteral("^Folianter - Film");
    const QString told = QStringLiteral("^Project Changed by Another Program$");

    FOLRunningProgram a;
    QVERIFY(a.launch(first, {path}));
    QVERIFY2(!a.focusWindow(title).isEmpty(), qPrintable(a.failure()));
    FOLRunningProgram b;
    QVERIFY(b.launch(second, {path}));
    // Asked before its window shows: the box takes the keyboard by hand,
    // and Open is its default button.
    QVERIFY(!FOLScreen::findWindow(QStringLiteral("^Project Already Open$")).isEmpty());
    QVERIFY(FOLScreen::xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                                QStringLiteral("^Project Already Open$"), QStringLiteral("windowfocus"),
                                QStringLiteral("--sync")}));
    QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    QVERIFY2(b.waitUntil([&] { return b.traceLines().join('\n').contains(QLatin1String("painted ")); },
                         QStringLiteral("the second window painted")),
             qPrintable(b.failure()));
    FOLScreen::parkMouse();

    // A new text in the draft, named, and words typed into it.
    const auto addText = [&](FOLRunningProgram &program, const QString &name, bool words) {
        QVERIFY(giveKeyboardTo(program, title));
        const QRect window = FOLScreen::findWindow(title);
        QVERIFY(!window.isEmpty());
        QVERIFY(FOLScreen::click(window.topLeft() + QPoint(60, 80)));
        QVERIFY2(program.waitForFocus(QStringLiteral("QTreeView")), qPrintable(program.failure()));
        const int made = program.traceLines().size();
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+n")));
        QVERIFY2(program.waitUntil(
                     [&] {
                         const QStringList lines = program.traceLines().mid(made);
                         return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
                             return line.startsWith(QLatin1String("focus ")) &&
                                    line.endsWith(QLatin1String("LineEdit"));
                         });
                     },
                     QStringLiteral("the new text's title open")),
                 qPrintable(program.failure()));
        QVERIFY(FOLScreen::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), name}));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY(FOLScreen::click(window.topLeft() + QPoint(450, 450)));
        QVERIFY2(program.waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(program.failure()));
        if (words)
            QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                                        QStringLiteral("20"), QStringLiteral("Words of %1.").arg(name)}));
    };
    // The Draft chosen in the binder, its inspector shows the project notes:
    // words at their end.
    const auto addToNotes = [&](FOLRunningProgram &program, const QString &words) {
        const QRect window = FOLScreen::findWindow(title);
        QVERIFY(FOLScreen::click(window.topLeft() + QPoint(60, 80)));
        QVERIFY2(program.waitForFocus(QStringLiteral("QTreeView")), qPrintable(program.failure()));
        QVERIFY(FOLScreen::click(window.topLeft() + QPoint(870, 400)));
        QVERIFY2(program.waitForFocus(QStringLiteral("FOLNotesEdit")), qPrintable(program.failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
        QVERIFY(FOLScreen::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), words}));
    };
    // A's text renamed in a program's binder, where it is the row below
    // Chapter 1 (the earlier build opens with every folder of the binder
    // open: Chapter 1's scene stands between).
    const auto renameA1 = [](FOLRunningProgram &program, const QRect &window, const QString &which,
                             const QString &newTitle) {
        const int row = which == QLatin1String(FOLIANTER_EARLY_PROGRAM) ? 3 : 2;
        QVERIFY(FOLScreen::click(window.topLeft() + QPoint(75, 80 + 20 * row)));
        QVERIFY2(program.waitForFocus(QStringLiteral("QTreeView")), qPrintable(program.failure()));
        const int editing = program.traceLines().size();
        QVERIFY(FOLScreen::key(QStringLiteral("F2")));
        QVERIFY2(program.waitUntil(
                     [&] {
                         const QStringList lines = program.traceLines().mid(editing);
                         return std::any_of(lines.cbegin(), lines.cend(), [](const QString &line) {
                             return line.startsWith(QLatin1String("focus ")) &&
                                    line.endsWith(QLatin1String("LineEdit"));
                         });
                     },
                     QStringLiteral("the text's title open")),
                 qPrintable(program.failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+a")));
        QVERIFY(FOLScreen::xdotool(
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), newTitle}));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
    };
    // The project file as each program read or wrote it last.
    const QString projectFile = findProjectFile(QDir(path));
    const auto projectFileBytes = [&projectFile] {
        QFile file(projectFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QByteArray seen[2] = {projectFileBytes(), projectFileBytes()};
    // What each saved text should hold, by title.
    QMap<QString, QString> shownIn[2];
    QMap<QString, QString> saved;
    if (notes) {
        for (int p = 0; p < 2; ++p) {
            const QString words = QStringLiteral(" First note of %1.").arg(p == 0 ? 'A' : 'B');
            QVERIFY(giveKeyboardTo(p == 0 ? a : b, title));
            addToNotes(p == 0 ? a : b, words);
            if (QTest::currentTestFailed())
                return;
            noteShown[p] += words;
        }
    }
    if (bothAddFirst) {
        for (int p = 0; p < 2; ++p) {
            const QString name = p == 0 ? QStringLiteral("A1") : QStringLiteral("B1");
            addText(p == 0 ? a : b, name, true);
            if (QTest::currentTestFailed())
                return;
            shownIn[p].insert(name, QStringLiteral("Words of %1.").arg(name));
        }
    }

    for (int turn = 0; turn < 4; ++turn) {
        const int p = turn % 2;
        FOLRunningProgram &program = p == 0 ? a : b;
        const QString name = QStringLiteral("%1%2").arg(p == 0 ? 'A' : 'B').arg(turn / 2 + 1);
        if (notes) {
            // From the third turn on, the notes this window saved last, and
            // the other saved since, show what the other saved as the
            // window comes back.
            const int back = program.traceLines().size();
            QVERIFY(giveKeyboardTo(program, title));
            if (turn >= 2) {
                QVERIFY2(program.waitForTrace({QStringLiteral("shown as saved elsewhere 1")}, back),
                         qPrintable(program.failure()));
                noteShown[p] = noteOnDisk();
                QCOMPARE(noteShown[p], noteSaved[1 - p]);
            }
            addToNotes(program, QStringLiteral(" Note of %1.").arg(name));
            if (QTest::currentTestFailed())
                return;
            noteShown[p] += QStringLiteral(" Note of %1.").arg(name);
        } else if (renames && turn == 2) {
            // Words in A's text, still shown, and then its new title, given
            // in the binder, where it is the row below Chapter 1 and what it
            // holds.
            QVERIFY(giveKeyboardTo(program, title));
            const QRect window = FOLScreen::findWindow(title);
            QVERIFY(FOLScreen::click(window.topLeft() + QPoint(450, 450)));
            QVERIFY2(program.waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(program.failure()));
            QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                                        QStringLiteral("20"), QStringLiteral("Words of A1.")}));
            renameA1(program, window, first, QStringLiteral("Ay item"));
            if (QTest::currentTestFailed())
                return;
            shownIn[p].remove(QStringLiteral("A1"));
            saved.remove(QStringLiteral("A1"));
            shownIn[p].insert(QStringLiteral("Ay item"), QStringLiteral("Words of A1."));
        } else if (renames && turn == 3) {
            QVERIFY(giveKeyboardTo(program, title));
            const QRect window = FOLScreen::findWindow(title);
            QVERIFY(FOLScreen::click(window.topLeft() + QPoint(450, 450)));
            QVERIFY2(program.waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(program.failure()));
            QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
            QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                                        QStringLiteral("20"), QStringLiteral(" More of B1.")}));
            shownIn[p][QStringLiteral("B1")] += QStringLiteral(" More of B1.");
            if (bothRename) {
                renameA1(program, window, second, QStringLiteral("Bee item"));
                if (QTest::currentTestFailed())
                    return;
                saved.remove(QStringLiteral("Ay item"));
                shownIn[p].insert(QStringLiteral("Bee item"), QStringLiteral("Words of A1."));
            }
        } else if (!bothAddFirst) {
            // The first text of the renaming row is added empty.
            const bool words = !(renames && turn == 0);
            addText(program, name, words);
            if (QTest::currentTestFailed())
                return;
            shownIn[p].insert(name, words ? QStringLiteral("Words of %1.").arg(name) : QString());
        } else if (turn >= 2) {
            // More words at the end of this program's own text, still shown.
            const QString own = QStringLiteral("%1%2").arg(p == 0 ? 'A' : 'B').arg(1);
            QVERIFY(giveKeyboardTo(program, title));
            const QRect window = FOLScreen::findWindow(title);
            QVERIFY(FOLScreen::click(window.topLeft() + QPoint(450, 450)));
            QVERIFY2(program.waitForFocus(QStringLiteral("FOLTextEdit")), qPrintable(program.failure()));
            QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
            QVERIFY(FOLScreen::xdotool({QStringLiteral("type"), QStringLiteral("--delay"),
                                        QStringLiteral("20"), QStringLiteral(" More of %1.").arg(own)}));
            shownIn[p][own] += QStringLiteral(" More of %1.").arg(own);
        } else {
            QVERIFY(giveKeyboardTo(program, title));
        }
        const QRect window = FOLScreen::findWindow(title);
        const int mark = program.traceLines().size();
        // Whether the other wrote the project file since this one read or
        // wrote it (a save of words alone may leave it as it was).
        const bool changedElsewhere = projectFileBytes() != seen[p];
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
        QVERIFY2(program.waitForTrace({QStringLiteral("save finished")}, mark),
                 qPrintable(program.failure()));
        seen[p] = projectFileBytes();
        for (auto it = shownIn[p].cbegin(); it != shownIn[p].cend(); ++it)
            saved.insert(it.key(), it.value());
        noteSaved[p] = noteShown[p];
        const QStringList notices = program.traceLines().mid(mark).filter(QStringLiteral("notice "));
        // Notes both typed into are told at the first save after; from then
        // on each window comes back showing the other's notes, and only a
        // project file the other changed is told.
        if (turn == 0 || !(changedElsewhere || (notes && turn == 1))) {
            QVERIFY2(notices.isEmpty(), qPrintable(notices.join('\n')));
        } else {
            // What was kept, where, and that this window's version is on
            // disk. The other's project file holds nothing this save lacks:
            // it is kept nowhere aside.
            // Only where both renamed A's text does B's save keep it aside.
            const bool keptAside = bothRename && turn == 3;
            QCOMPARE(notices.size(), 1);
            QVERIFY2(notices.first().contains(
                         keptAside ? QStringLiteral("the other program's version was kept as %1.other, and "
                                                    "Folianter saved the project as this window shows it.")
                                         .arg(projectFile)
                         // A version of the notes is kept only at the first save after
                         // both typed into them; from then on each window came back
                         // showing the other's notes, and added to them.
                         : notes && turn == 1
                             ? QStringLiteral("Folianter kept the other program's versions and saved the "
                                              "project as this window shows it.")
                             : QStringLiteral("Folianter took in what it saved, and saved the project as "
                                              "this window shows it.")),
                     qPrintable(notices.first()));
            QVERIFY2(notices.first().contains(QStringLiteral(".other")) == keptAside,
                     qPrintable(notices.first()));
            QVERIFY2(notices.first().contains(QStringLiteral(
                         "It renamed a document that this window renamed too: this window's "
                         "title \"Bee item\" stands; it had named it \"Ay item\".")) == keptAside,
                     qPrintable(notices.first()));
            // The first save to find the other's text that took the same
            // number says that this window's has a number of its own now.
            QVERIFY2(
                notices.first().contains(QStringLiteral("this window's \"%1\" now has a number of its own.")
                                             .arg(name.left(1) + QStringLiteral("1"))) ==
                    ((bothAddFirst || renames) && turn == 1),
                qPrintable(notices.first()));
            QVERIFY2(notices.first().contains(QStringLiteral("Its version of a project note that this window "
                                                             "changed too is in the folder")) ==
                         (notes && turn == 1),
                     qPrintable(notices.first()));
            // The other's new text is where the other put it, and the box
            // says so; a title the other gave a text is taken, and said.
            // (The other's text of the turn before; with both texts added
            // first, each program's first save after the other's.)
            QString added;
            if (bothAddFirst || renames)
                added = turn == 1 ? QStringLiteral("A1") : turn == 2 ? QStringLiteral("B1") : QString();
            else if (!notes)
                added = QStringLiteral("%1%2").arg(p == 0 ? 'B' : 'A').arg((turn - 1) / 2 + 1);
            QVERIFY2(notices.first().contains(QStringLiteral("It added \"%1\" to \"").arg(added)) ==
                         !added.isEmpty(),
                     qPrintable(notices.first()));
            QVERIFY2(!notices.first().contains(QStringLiteral("The document it added is in the folder")),
                     qPrintable(notices.first()));
            QVERIFY2(notices.first().contains(QStringLiteral("It renamed \"A1\" to \"Ay item\": this window "
                                                             "took that title.")) ==
                         (renames && !bothRename && turn == 3),
                     qPrintable(notices.first()));
            const QStringList kept =
                QDir(path).entryList({QStringLiteral("*.other")}, QDir::Files | QDir::Hidden);
            QVERIFY2(kept.size() == (keptAside ? 1 : 0), qPrintable(kept.join(' ')));
            const QRect box = program.focusWindow(told);
            QVERIFY2(!box.isEmpty(), qPrintable(program.failure()));
            FOLScreen::save(FOLScreen::grabScreen(window.united(box)),
                            shot + QStringLiteral("-told-") + name);
            QVERIFY(FOLScreen::key(QStringLiteral("Return")));
            QVERIFY2(program.waitForNoWindow(told), qPrintable(program.failure()));
        }
        // On disk: every text either program saved so far, once, under the
        // title last given to it, whichever program saved last, and no file
        // the project lists is missing.
        const QStringList texts = textsOnDisk(path, true);
        for (auto it = saved.cbegin(); it != saved.cend(); ++it) {
            if (it.value().isEmpty())
                continue;
            QVERIFY2(texts.count(it.key() + QStringLiteral(": ") + it.value()) == 1,
                     qPrintable(name + QStringLiteral(": ") + it.key() + QStringLiteral(": ") + it.value() +
                                QStringLiteral(" not in ") + texts.join('|')));
        }
        QVERIFY2(FOLDocumentRecords::goneFiles(path).isEmpty(),
                 qPrintable(name + QStringLiteral(": ") + FOLDocumentRecords::goneFiles(path).join('\n')));
        // The texts both programs added stand together where they were
        // added; only the versions of the note either kept are in one folder
        // of the day at the top of the Research, however many saves kept some.
        {
            FOLProjectFolderFormat format;
            std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(path, QString(), nullptr));
            QVERIFY(opened);
            const QModelIndex research = opened->researchFolderIndex();
            QStringList gathering;
            for (int row = 0; row < opened->rowCount(research); ++row) {
                const QString folderTitle = opened->index(row, 0, research).data().toString();
                if (folderTitle.startsWith(QLatin1String("Saved by Another Program")))
                    gathering << folderTitle;
            }
            QVERIFY2(gathering.size() == (notes && turn > 0 ? 1 : 0),
                     qPrintable(name + ": " + gathering.join('|')));
            QSet<QString> parents;
            const std::function<void(const QModelIndex &)> walk = [&](const QModelIndex &parent) {
                for (int row = 0; row < opened->rowCount(parent); ++row) {
                    const QModelIndex index = opened->index(row, 0, parent);
                    if (saved.contains(index.data().toString()))
                        parents << parent.data().toString();
                    walk(index);
                }
            };
            walk(QModelIndex());
            QVERIFY2(parents.size() == (saved.isEmpty() ? 0 : 1),
                     qPrintable(name + ": " + QStringList(parents.values()).join('|')));
        }
        // The note as this window shows it, and the other's last version
        // of it: as the text of an item where both changed it, at the start
        // of this window's where this one showed it.
        if (notes) {
            QCOMPARE(noteOnDisk(), noteShown[p]);
            if (turn == 1)
                QVERIFY2(textsOnDisk(path).contains(noteSaved[1 - p]),
                         qPrintable(name + ": " + noteSaved[1 - p]));
            else if (turn >= 2)
                QVERIFY2(noteShown[p].startsWith(noteSaved[1 - p]), qPrintable(name + ": " + noteShown[p]));
        }
    }
    // The binder of the window that saved last: the other's texts under
    // their own titles beside its own; with the notes, the folder of the
    // note's versions kept opened.
    QVERIFY(giveKeyboardTo(b, title));
    const QRect window = FOLScreen::findWindow(title);
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(60, 80)));
    QVERIFY2(b.waitForFocus(QStringLiteral("QTreeView")), qPrintable(b.failure()));
    if (notes) {
        // The last row is the Trash; the folder stands above it.
        QVERIFY(FOLScreen::key(QStringLiteral("End")));
        QVERIFY(FOLScreen::key(QStringLiteral("Up")));
        const QImage closed = FOLScreen::grabScreen(window);
        QVERIFY(FOLScreen::key(QStringLiteral("Right")));
        QVERIFY(QTest::qWaitFor([&] { return FOLScreen::grabScreen(window) != closed; }, 60000));
    }
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-binder"));
    // The window on top quits first; the other then has the screen to itself.
    for (FOLRunningProgram *program : {&b, &a}) {
        QVERIFY(giveKeyboardTo(*program, title));
        QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
        QVERIFY2(program->waitForEnd(), qPrintable(program->failure()));
    }
}

void tst_EarlierOnScreen::aShownTextFollowsWhatAnotherProgramSaved_data()
{
    addEachProgram();
}

// The scene is shown in the program on screen, unedited, while another
// program with the project open (this test's process) adds words to it and
// saves. The writer works in a window of the other program for a while and
// comes back: the scene shows the other's words. Typed at its end and saved,
// the writer's words follow the other's, and no version of the scene is kept
// beside it: nothing is told, nothing is doubled.
void tst_EarlierOnScreen::aShownTextFollowsWhatAnotherProgramSaved()
{
    QFETCH(QString, program);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Novel.folia"));
    const QString shot = shotName(QStringLiteral("shown-as-saved-elsewhere-"));
    int scene = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        const QModelIndex first = model->index(0, 0, model->draftFolderIndex());
        QVERIFY(first.isValid());
        scene = model->identity(first);
        FOLTextDocument *text = model->textDocument(first);
        QTextCursor(text).insertText(QStringLiteral("The ferry left at dawn."));
        model->releaseDocument(text);
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
    const QString title = QStringLiteral("^Folianter - Novel");
    FOLRunningProgram running;
    QVERIFY(running.launch(program, {path}));
    const QRect window = running.focusWindow(title);
    QVERIFY2(!window.isEmpty(), qPrintable(running.failure()));
    // The Draft, the scene below it, and the keyboard in its text.
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(60, 80)));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    int mark = running.traceLines().size();
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(600, 300)));
    QVERIFY2(running.waitForTrace({QStringLiteral("focus FOLTextEdit")}, mark),
             qPrintable(running.failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-1-read"));

    // The other program adds its words to the scene and saves; its window
    // has the keyboard meanwhile.
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(other);
        FOLTextDocument *text = other->textDocument(other->indexForIdentity(scene));
        QTextCursor cursor(text);
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral(" Their words."));
        other->releaseDocument(text);
        QVERIFY(other->save(true));
        format.waitForBackgroundWrites();
    }
    QVERIFY2(comesBackFromElsewhere(running, window, title, QStringLiteral("FOLTextEdit")),
             qPrintable(running.failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-2-came-back"));

    // The writer's words at its end, saved.
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+End")));
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral(" Ours.")}));
    mark = running.traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(running.waitForTrace({QStringLiteral("save finished")}, mark), qPrintable(running.failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-3-saved"));
    // Nothing to tell: no box came up as it saved.
    QVERIFY2(running.waitForNoWindow(QStringLiteral("^Project Changed by Another Program$"), 0),
             qPrintable(running.failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(running.waitForEnd(), qPrintable(running.failure()));

    const QStringList texts = textsOnDisk(path, true);
    QVERIFY2(texts.filter(QStringLiteral("The ferry left at dawn. Their words. Ours.")).size() == 1,
             qPrintable(texts.join('|')));
    QVERIFY2(texts.filter(QStringLiteral("(as another program saved it)")).isEmpty(),
             qPrintable(texts.join('|')));
}

void tst_EarlierOnScreen::aProjectNoteFollowsWhatAnotherProgramSaved_data()
{
    addEachProgram();
}

// The project notes are shown in the inspector of the program on screen,
// unedited, the cursor after the first word of their second line, while
// another program with the project open (this test's process) adds a line
// to them and saves. The writer comes back from a window of the other
// program: the notes show the other's line, and what the writer types then
// goes where the cursor was; saved, the notes hold both, and no version of
// them is kept beside: nothing is told.
void tst_EarlierOnScreen::aProjectNoteFollowsWhatAnotherProgramSaved()
{
    QFETCH(QString, program);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Novel.folia"));
    const QString shot = shotName(QStringLiteral("note-as-saved-elsewhere-"));
    int note = -1;
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(model);
        note = model->projectNoteIDs().isEmpty() ? model->addProjectNote(QStringLiteral("Ideas"))
                                                 : model->projectNoteIDs().first();
        QTextCursor(model->projectNote(note))
            .insertText(QStringLiteral("The ferry left at dawn.\nThe harbour was empty."));
        QVERIFY(model->save(true));
        format.waitForBackgroundWrites();
    }
    applicationOptions()->setInt(FOLSettings::SaveInterval, 3600);
    applicationOptions()->sync();
    const QString title = QStringLiteral("^Folianter - Novel");
    FOLRunningProgram running;
    QVERIFY(running.launch(program, {path}));
    const QRect window = running.focusWindow(title);
    QVERIFY2(!window.isEmpty(), qPrintable(running.failure()));
    // The Draft chosen in the binder: its inspector shows the project notes.
    // The cursor there after "The " of their second line.
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(60, 80)));
    QVERIFY2(running.waitForFocus(QStringLiteral("QTreeView")), qPrintable(running.failure()));
    QVERIFY(FOLScreen::click(window.topLeft() + QPoint(870, 400)));
    QVERIFY2(running.waitForFocus(QStringLiteral("FOLNotesEdit")), qPrintable(running.failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+Home")));
    QVERIFY(FOLScreen::key(QStringLiteral("Down")));
    for (int n = 0; n < 4; ++n)
        QVERIFY(FOLScreen::key(QStringLiteral("Right")));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-1-read"));

    // The other program adds a line to the notes and saves; its window has
    // the keyboard meanwhile.
    {
        FOLProjectFolderFormat format;
        std::unique_ptr<FOLProjectModel> other(format.openProjectFolder(path, QString(), nullptr));
        QVERIFY(other);
        QTextCursor cursor(other->projectNote(note));
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\nThey sailed north at noon."));
        QVERIFY(other->save(true));
        format.waitForBackgroundWrites();
    }
    QVERIFY2(comesBackFromElsewhere(running, window, title, QStringLiteral("FOLNotesEdit")),
             qPrintable(running.failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-2-came-back"));

    // The writer's word goes where the cursor was; saved.
    QVERIFY(FOLScreen::xdotool(
        {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("old ")}));
    const int mark = running.traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+s")));
    QVERIFY2(running.waitForTrace({QStringLiteral("save finished")}, mark), qPrintable(running.failure()));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(window), shot + QStringLiteral("-3-saved"));
    // Nothing to tell: no box came up as it saved.
    QVERIFY2(running.waitForNoWindow(QStringLiteral("^Project Changed by Another Program$"), 0),
             qPrintable(running.failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(running.waitForEnd(), qPrintable(running.failure()));

    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> opened(format.openProjectFolder(path, QString(), nullptr));
    QVERIFY(opened);
    QCOMPARE(
        opened->projectNote(note)->toPlainText(),
        QStringLiteral("The ferry left at dawn.\nThe old harbour was empty.\nThey sailed north at noon."));
    const QStringList texts = textsOnDisk(path, true);
    QVERIFY2(texts.filter(QStringLiteral("(as another program saved it")).isEmpty(),
             qPrintable(texts.join('|')));
}

void tst_EarlierOnScreen::theCompileDialogFitsTheScreen_data()
{
    addEachProgram();
}

// In the real program on a screen of 1280 x 1024: the Compile dialog with
// its details open fits the screen, its buttons on it, whatever its tabs or
// pages hold (they scroll what does not fit).
void tst_EarlierOnScreen::theCompileDialogFitsTheScreen()
{
    QFETCH(QString, program);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Film.folia"));
    QVERIFY(unpackNovel(path));
    const QString shot = shotName(QStringLiteral("compile-fits-"));

    FOLRunningProgram running;
    QVERIFY(running.launch(program, {path}));
    QVERIFY2(!running.focusWindow(QStringLiteral("Film")).isEmpty(), qPrintable(running.failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    const QRect folded = running.focusWindow(QStringLiteral("^Compile$"));
    QVERIFY2(!folded.isEmpty(), qPrintable(running.failure()));
    // "...", at the right end of the row of the format.
    QVERIFY(FOLScreen::click(folded.topLeft() + QPoint(folded.width() - 26, 92)));
    // Opened, it stands wholly on the screen, its buttons with it.
    const QRect screen(0, 0, 1280, 1024);
    QRect open;
    const bool fits = running.waitUntil(
        [&] {
            open = FOLScreen::findWindow(QStringLiteral("^Compile$"), 0);
            return open.height() > folded.height() + 100 && screen.contains(open);
        },
        QStringLiteral("the details open on the screen"));
    FOLScreen::parkMouse();
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot);
    QVERIFY2(fits, qPrintable(running.failure() + QStringLiteral(": %1x%2 at %3,%4")
                                                      .arg(open.width())
                                                      .arg(open.height())
                                                      .arg(open.x())
                                                      .arg(open.y())));
    // Its buttons work: Cancel (Escape) closes it.
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(running.waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(running.failure()));
    QVERIFY2(!running.focusWindow(QStringLiteral("Film")).isEmpty(), qPrintable(running.failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(running.waitForEnd(), qPrintable(running.failure()));
}

void tst_EarlierOnScreen::aCancelledCompileKeepsTheOthersFormat_data()
{
    addEachProgram();
}

// One project open in both programs: the other chooses plain text to compile
// for; this one's Compile dialog, opened after, shows it, and cancelled
// leaves that choice stored.
void tst_EarlierOnScreen::aCancelledCompileKeepsTheOthersFormat()
{
    QFETCH(QString, program);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Film.folia"));
    QVERIFY(unpackNovel(path));
    const QString shot = shotName(QStringLiteral("compile-keeps-others-format-"));
    const QString settingsFile = FOLProjectSettings::settingsFilePath(path);

    FOLRunningProgram running;
    QVERIFY(running.launch(program, {path}));
    QVERIFY2(!running.focusWindow(QStringLiteral("Film")).isEmpty(), qPrintable(running.failure()));

    // The other program compiles for plain text.
    {
        FOLProjectSettings other(settingsFile);
        other.setCompileFormat(FOLFormatComboBox::PlainText);
        QVERIFY(other.sync());
    }
    QVERIFY2(!running.focusWindow(QStringLiteral("Film")).isEmpty(), qPrintable(running.failure()));
    const int mark = running.traceLines().size();
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+e")));
    QVERIFY2(!running.focusWindow(QStringLiteral("^Compile$")).isEmpty(), qPrintable(running.failure()));
    // Told before the dialog shows, when the window had not read the
    // other's file yet: the box is closed to see the dialog.
    const QString told = QStringLiteral("Compile Settings Changed by Another Program");
    if (!running.traceLines().mid(mark).filter(told).isEmpty()) {
        QVERIFY2(!running.focusWindow(QLatin1Char('^') + told + QLatin1Char('$')).isEmpty(),
                 qPrintable(running.failure()));
        QVERIFY(FOLScreen::key(QStringLiteral("Return")));
        QVERIFY2(running.waitForNoWindow(QLatin1Char('^') + told + QLatin1Char('$')),
                 qPrintable(running.failure()));
        QVERIFY2(!running.focusWindow(QStringLiteral("^Compile$")).isEmpty(), qPrintable(running.failure()));
    }
    // "Compile For:" shows plain text.
    FOLScreen::parkMouse();
    QVERIFY(FOLScreen::flush());
    FOLScreen::save(FOLScreen::grabScreen(QRect()), shot);
    QVERIFY(FOLScreen::key(QStringLiteral("Escape")));
    QVERIFY2(running.waitForNoWindow(QStringLiteral("^Compile$")), qPrintable(running.failure()));
    QVERIFY2(!running.focusWindow(QStringLiteral("Film")).isEmpty(), qPrintable(running.failure()));
    QVERIFY(FOLScreen::key(QStringLiteral("ctrl+q")));
    QVERIFY2(running.waitForEnd(), qPrintable(running.failure()));

    FOLProjectSettings stored(settingsFile);
    QCOMPARE(stored.compileFormat(), int(FOLFormatComboBox::PlainText));
}

QTEST_MAIN(tst_EarlierOnScreen)
#include "tst_earlieronscreen.moc"
