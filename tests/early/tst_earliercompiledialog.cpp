/*
 * Runs a compile dialog through its paces in two variants that share one factory:
 * FOLCompileDraft::create() builds whichever dialog the static maker names, and the main one when
 * the maker is null. The tests build a small project, give its model to a dialog, work the widgets
 * by object name and then read back the dialog's options or the stored settings. The longest test
 * also plays a second program that rewrites a settings file while the dialog's window has the
 * project open. The maker is shared by the whole process, so it has to be set before create() and
 * cleared between tests.
 */
#include "../compile/compileproject.h"

#include "folcompileelements.h"
#include "folcompileformatting.h"
#include "folcompileseparators.h"
#include "folcompilesettings.h"
#include "folfiledialog.h"
#include "folformatcombobox.h"
#include "foliniformat.h"
#include "folmessagebox.h"
#include "folprojectsettings.h"
#include "folearliercompiledraft.h"
#include "folearliercompileformatting.h"
#include "folloadcompilesettings.h"
#include "folsavedcompilesettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

#include <memory>

// QTest's addColumn and QFETCH carry values by meta type, so the two enums have to be declared
// before they can serve as columns of theGridIsStoredAndLoaded_data().
Q_DECLARE_METATYPE(FOLCompileSettings::Content)
Q_DECLARE_METATYPE(FOLCompileSettings::ItemKind)

// The earlier build's Compile dialog: four tabs, and the grid of what each
// kind of item compiles on the Formatting tab, above the format samples.
class tst_EarlierCompileDialog : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void eachProgramMakesItsOwnDialog();
    void pagesAreTabs();
    void aNewProjectCompilesTheTextsOnly();
    // QTest pairs a slot with the slot of the same name plus "_data" and runs it once per row, so
    // the two names must change together.
    void theGridIsStoredAndLoaded_data();
    void theGridIsStoredAndLoaded();
    void theGridStaysLaidOutAfterALanguageChange();
    void eachKeepsWhatTheOtherChose_data();
    void eachKeepsWhatTheOtherChose();

private:
    static std::unique_ptr<CompileProject> makeProject();
    static std::unique_ptr<FOLEarlierCompileDraft> makeDialog(CompileProject &project);
};

void tst_EarlierCompileDialog::cleanup()
{
    // Runs after every test function and every data row, even one that failed half way. Without it
    // a maker set by one test would leak into the next, and eachProgramMakesItsOwnDialog(), which
    // expects the main dialog before it sets a maker, would depend on the order of the tests.
    FOLCompileDraft::setMaker(nullptr);
}

std::unique_ptr<CompileProject> tst_EarlierCompileDialog::makeProject()
{
    auto project = std::make_unique<CompileProject>();
    // The one text is put in before open(), and callers take the project's model after it.
    project->text(3, QStringLiteral("Chapter"), QStringLiteral("It was late."));
    project->open();
    return project;
}

// The dialog gets a bare pointer to the project's model, so the project must outlive it. Callers
// keep this by declaring the project first, as locals are destroyed in reverse order.
std::unique_ptr<FOLEarlierCompileDraft> tst_EarlierCompileDialog::makeDialog(CompileProject &project)
{
    FOLCompileDraft::setMaker(&FOLEarlierCompileDraft::make);
    // The cast gives null if the factory built some other dialog. That is why the model is set
    // under a check, and why pagesAreTabs() verifies the result before using it.
    std::unique_ptr<FOLEarlierCompileDraft> dialog(
        qobject_cast<FOLEarlierCompileDraft *>(FOLCompileDraft::create()));
    if (dialog)
        dialog->setProjectModel(project.model.get());
    return dialog;
}

void tst_EarlierCompileDialog::eachProgramMakesItsOwnDialog()
{
    // No maker is set yet, so this is the main dialog. It is told apart by its type, by having no
    // tab widget and by a category list of five entries.
    std::unique_ptr<FOLCompileDraft> main(FOLCompileDraft::create());
    QVERIFY(!qobject_cast<FOLEarlierCompileDraft *>(main.get()));
    QVERIFY(!main->findChild<QTabWidget *>(QStringLiteral("tabWidget")));
    QCOMPARE(main->findChild<QListWidget *>(QStringLiteral("categoryView"))->count(), 5);

    FOLCompileDraft::setMaker(&FOLEarlierCompileDraft::make);
    std::unique_ptr<FOLCompileDraft> earlier(FOLCompileDraft::create());
    QVERIFY(qobject_cast<FOLEarlierCompileDraft *>(earlier.get()));
}

void tst_EarlierCompileDialog::pagesAreTabs()
{
    auto project = makeProject();
    auto dialog = makeDialog(*project);
    QVERIFY(dialog);
    // Needed for the checks further down: isVisible() is false for a child as long as its window
    // has not been shown.
    dialog->show();
    QTabWidget *tabs = dialog->findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    QStringList titles;
    for (int tab = 0; tab < tabs->count(); ++tab)
        titles << tabs->tabText(tab);
    QCOMPARE(titles, QStringList({"Content", "Formatting", "Separators", "Text Options"}));
    // Index 1 is "Formatting" in the titles just compared, so this ties the page to its tab and
    // not merely to the dialog.
    QVERIFY(tabs->widget(1)->isAncestorOf(dialog->earlierFormattingPage()));
    // The format samples sit under the grid on the same tab.
    QVERIFY(dialog->earlierFormattingPage()->isAncestorOf(dialog->formattingPage()));
    auto *grid = dialog->earlierFormattingPage()->findChild<QGroupBox *>(QStringLiteral("elementsGroup"));
    QVERIFY(grid);
    QCOMPARE(grid->title(), QStringLiteral("Document Elements"));
    QCOMPARE(
        dialog->earlierFormattingPage()->findChild<QGroupBox *>(QStringLiteral("formattingGroup"))->title(),
        QStringLiteral("Document Element Formats"));

    // "..." opens the details without the category list, and closes them again.
    auto *categories = dialog->findChild<QListWidget *>(QStringLiteral("categoryView"));
    auto *details = dialog->findChild<QStackedWidget *>(QStringLiteral("detailsView"));
    dialog->toggleDetails();
    QVERIFY(details->isVisible());
    QVERIFY(tabs->isVisible());
    QVERIFY(!categories->isVisible());
    QVERIFY(!dialog->elementsPage()->isVisible());
    // A tab widget shows one page at a time, so the samples can be visible only once their tab is
    // current. Being visible here also shows that the page is back in its tab while the details
    // are open.
    tabs->setCurrentIndex(1);
    QVERIFY(dialog->formattingPage()->isVisible());
    dialog->toggleDetails();
    QVERIFY(!details->isVisible());
}

void tst_EarlierCompileDialog::aNewProjectCompilesTheTextsOnly()
{
    auto project = makeProject();
    auto dialog = makeDialog(*project);
    FOLEarlierCompileFormatting *page = dialog->earlierFormattingPage();
    // Both loops count through enum values, from Title to Text and from File to Folder, so they
    // rely on the order of those enums. The expected state depends on the element alone: Title
    // with File must be unchecked, Text with Folder checked.
    for (int element = FOLCompileSettings::Title; element <= FOLCompileSettings::Text; ++element) {
        for (int kind = FOLCompileSettings::File; kind <= FOLCompileSettings::Folder; ++kind)
            QCOMPARE(page->checkBox(element, kind)->isChecked(), element == FOLCompileSettings::Text);
    }
    // The options are checked as well as the boxes, since a box could look right while the compile
    // is given something else. The element is the first index and the kind the second.
    QVERIFY(dialog->options().included[FOLCompileSettings::Text][FOLCompileSettings::Folder]);
    QVERIFY(!dialog->options().included[FOLCompileSettings::Title][FOLCompileSettings::Folder]);
}

void tst_EarlierCompileDialog::theGridIsStoredAndLoaded_data()
{
    // The object name of the box and its element and kind are given separately, so that the test
    // can prove that both ways lead to the same check box.
    QTest::addColumn<QString>("box");
    QTest::addColumn<FOLCompileSettings::Content>("element");
    QTest::addColumn<FOLCompileSettings::ItemKind>("kind");

    QTest::newRow("notes of file groups")
        << "groupNotes" << FOLCompileSettings::Notes << FOLCompileSettings::Group;
    QTest::newRow("titles of files") << "fileTitle" << FOLCompileSettings::Title << FOLCompileSettings::File;
    QTest::newRow("meta-data of folders")
        << "folderMeta" << FOLCompileSettings::MetaData << FOLCompileSettings::Folder;
    QTest::newRow("synopses of files")
        << "fileSynopsis" << FOLCompileSettings::Synopsis << FOLCompileSettings::File;
    // In a new project this box starts checked and those of the other rows start unchecked, so the
    // rows cover switching off as well as switching on.
    QTest::newRow("texts of folders")
        << "folderText" << FOLCompileSettings::Text << FOLCompileSettings::Folder;
}

void tst_EarlierCompileDialog::theGridIsStoredAndLoaded()
{
    QFETCH(QString, box);
    QFETCH(FOLCompileSettings::Content, element);
    QFETCH(FOLCompileSettings::ItemKind, kind);

    auto project = makeProject();
    auto dialog = makeDialog(*project);
    QCheckBox *check = dialog->earlierFormattingPage()->findChild<QCheckBox *>(box);
    QVERIFY(check);
    QCOMPARE(check, dialog->earlierFormattingPage()->checkBox(element, kind));
    // Taken before the preset row is set, so the checks against !was also need that setting the
    // row leaves this box alone. For "notes of file groups" the values run false, true after the
    // click, true in the store, then false again once loaded.
    const bool was = check->isChecked();

    // A click marks the settings as changed: the preset shows "Custom".
    auto *presets = dialog->findChild<QComboBox *>(QStringLiteral("formatCombo"));
    presets->setCurrentIndex(1);
    check->click();
    QCOMPARE(presets->currentIndex(), dialog->loadDialog()->model()->customRow());
    QCOMPARE(dialog->options().included[element][kind], !was);

    dialog->saveSettings();
    // A separate settings object on the same project path, so the value comes from what
    // saveSettings() stored and not from the dialog's own state.
    FOLCompileSettings stored(project->path);
    QCOMPARE(stored.isIncluded(element, kind), !was);

    // Settings loaded from the store show in the grid.
    stored.setIncluded(element, kind, was);
    // Must come before loadSettings(): the value was set on this separate object and has to reach
    // the store before the dialog can load it.
    stored.sync();
    dialog->loadSettings();
    QCOMPARE(check->isChecked(), was);
    QCOMPARE(dialog->options().included[element][kind], was);
}

void tst_EarlierCompileDialog::theGridStaysLaidOutAfterALanguageChange()
{
    auto project = makeProject();
    auto dialog = makeDialog(*project);
    FOLEarlierCompileFormatting *page = dialog->earlierFormattingPage();
    auto *grid = page->findChild<QGridLayout *>(QStringLiteral("gridLayout"));
    QVERIFY(grid);

    // A QCOMPARE that fails in here returns from the lambda and not from the test. The failure is
    // still recorded, and the test goes on to the language change and the second check.
    const auto check = [&] {
        // The five element columns share the width of the widest heading: with hints of 40, 65,
        // 58, 50 and 35 each would need a minimum of 65. Column 0 is left out of the comparison.
        int widest = 0;
        for (const char *name : {"titleLabel", "metaLabel", "synopsisLabel", "notesLabel", "textLabel"})
            widest = qMax(widest, page->findChild<QLabel *>(QLatin1String(name))->sizeHint().width());
        for (int column = 1; column <= 5; ++column)
            QCOMPARE(grid->columnMinimumWidth(column), widest);
        for (int element = FOLCompileSettings::Title; element <= FOLCompileSettings::Text; ++element) {
            for (int kind = FOLCompileSettings::File; kind <= FOLCompileSettings::Folder; ++kind) {
                // Looks up the layout item by the box itself, so each box has to sit directly in
                // this grid and not in a nested layout.
                QLayoutItem *item = grid->itemAt(grid->indexOf(page->checkBox(element, kind)));
                QCOMPARE(item->alignment(), Qt::AlignCenter);
            }
        }
    };
    check();
    // Sent straight to the page, which handles it before sendEvent() returns. No translator is
    // installed here, so the texts must come out in English again, while widths and alignment have
    // to survive the texts being set anew.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(page, &change);
    check();
    QCOMPARE(page->findChild<QLabel *>(QStringLiteral("label_8"))->text(), QStringLiteral("File Groups:"));
}

// One project open in both programs: what the other program chose stays
// chosen in this one's Compile dialog, shown where this dialog offers it and
// kept on disk as it stands where not, whether the dialog is cancelled or
// compiles, unless the writer changes it here; a box tells what was taken,
// by name.
void tst_EarlierCompileDialog::eachKeepsWhatTheOtherChose_data()
{
    QTest::addColumn<bool>("earlier");  // this dialog's program
    QTest::addColumn<QString>("setting");
    QTest::addColumn<bool>("madeAfter"); // the dialog is made after the other wrote, else before
    QTest::addColumn<bool>("synced");   // the window's settings read the other's file since
    QTest::addColumn<bool>("here");     // the writer changes it here
    QTest::addColumn<bool>("compiles"); // else cancelled
    QTest::addColumn<QString>("told");

    const QString took = QStringLiteral("Another program changed the compile settings of this project since "
                                        "this window read them: this window took its change to \"%1\".");
    // The first name labels the row and picks the values in the test; the second is what the
    // message box calls the setting. The flag says which store holds it: the project's settings or
    // the compile settings.
    const struct
    {
        const char *setting;
        const char *name;
        bool inProjectSettings;
    } settings[] = {
        {"format", "Compile For", true},
        {"preset it lacks", "Format As", true},
        {"text separator", "Text Separator", false},
        {"key it does not know", "Later: option of the other", false},
    };
    // Two programs, four settings and four yes-or-no choices give 2 x 4 x 16 = 128 rows.
    for (const bool earlier : {false, true}) {
        for (const auto &setting : settings) {
            for (const bool madeAfter : {false, true}) {
                for (const bool synced : {false, true}) {
                    for (const bool here : {false, true}) {
                        for (const bool compiles : {false, true}) {
                            // The window's own settings already hold the other's
                            // choice: nothing is new to tell.
                            // A dialog made after reads the compile settings
                            // as the other left them.
                            // The window's settings that read the other's file
                            // since have nothing new to tell.
                            const bool readAlready = setting.inProjectSettings ? synced : madeAfter;
                            // For "format", made before and synced, the window has read the change
                            // and no box is due. For "text separator" in the same case a box is
                            // due, because the sync reads the project's settings and not the
                            // compile settings.
                            const QString told =
                                readAlready ? QString() : took.arg(QLatin1String(setting.name));
                            QTest::addRow("%s, %s, %s%s%s, %s", earlier ? "earlier" : "main", setting.setting,
                                          madeAfter ? "made after" : "made before", synced ? ", synced" : "",
                                          here ? ", changed here" : "", compiles ? "compiled" : "cancelled")
                                << earlier << QString::fromLatin1(setting.setting) << madeAfter << synced
                                << here << compiles << told;
                        }
                    }
                }
            }
        }
    }
}

void tst_EarlierCompileDialog::eachKeepsWhatTheOtherChose()
{
    QFETCH(bool, earlier);
    QFETCH(QString, setting);
    QFETCH(bool, madeAfter);
    QFETCH(bool, synced);
    QFETCH(bool, here);
    QFETCH(bool, compiles);
    QFETCH(QString, told);

    QStringList boxes;
    // Stands in for the user: it keeps the text of every box for the comparison at the end and
    // answers No.
    FOLMessageBox::setAnswer([&boxes](QMessageBox *box) {
        boxes << box->text();
        return QMessageBox::No;
    });
    // The file dialog of a compile is cancelled: the dialog has stored its settings.
    FOLFileDialog::setAnswer([](const FOLFileDialog::Request &) { return QStringList(); });
    auto project = makeProject();
    FOLCompileDraft::setMaker(earlier ? &FOLEarlierCompileDraft::make : nullptr);
    // The window's settings, read as the project opened, with PDF chosen
    // and the compile settings stored by a dialog of either program.
    FOLProjectSettings *projectSettings = project->model->projectSettings();
    QVERIFY(projectSettings);
    {
        // This dialog lives in its own block, so it is gone before the one under test is made. PDF
        // is neither the other program's format nor the one chosen here later, so a leftover
        // starting value cannot pass for either.
        std::unique_ptr<FOLCompileDraft> first(FOLCompileDraft::create());
        first->setProjectModel(project->model.get());
        auto *formats = first->findChild<FOLFormatComboBox *>(QStringLiteral("compileCombo"));
        QVERIFY(formats);
        formats->setCurrentIndex(formats->findData(int(FOLFormatComboBox::PDF)));
        first->reject();
        QVERIFY(projectSettings->sync());
    }
    std::unique_ptr<FOLCompileDraft> dialog;
    // Called at one of two points, before or after the other program writes, as madeAfter says.
    const auto make = [&]() {
        dialog.reset(FOLCompileDraft::create());
        dialog->setProjectModel(project->model.get());
    };
    if (!madeAfter)
        make();

    const QString compileFile = FOLCompileSettings::settingsFilePath(project->path);
    const QString projectFile = projectSettings->fileName();
    FOLCompileSettings names(project->path);
    // The key is asked of the settings class, so the test writes the very key the dialog uses for
    // this separator.
    const QString textKey = names.intKeyName(FOLSettings::FromTextToTextType);
    const QString theirPreset = QStringLiteral("/elsewhere/CompileSettings/Their Preset.ini");
    // Each setting: its file, key, the other's value and this window's.
    const QHash<QString, std::tuple<QString, QString, QVariant, QVariant>> values{
        {"format",
         {projectFile, "compileFormat", int(FOLFormatComboBox::PlainText), int(FOLFormatComboBox::WebPage)}},
        // Changed here by changing a page: no preset is applied then.
        {"preset it lacks", {projectFile, "compilePreset", theirPreset, QString()}},
        {"text separator",
         {compileFile, textKey, int(FOLCompileSeparators::PageBreak), int(FOLCompileSeparators::Custom)}},
        {"key it does not know", {compileFile, "Later/optionOfTheOther", "theirs", QVariant()}},
    };
    QVERIFY(values.contains(setting));
    const QString file = std::get<0>(values.value(setting));
    const QString key = std::get<1>(values.value(setting));
    const QVariant theirs = std::get<2>(values.value(setting));
    const QVariant ours = std::get<3>(values.value(setting));

    // The other program writes its file, its time a second on.
    {
        QFile read(file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        // The whole file is read, one key replaced and everything written back, so the other keys
        // keep their values and one setting alone differs.
        QSettings::SettingsMap onDisk = FOLIniFormat::parse(read.readAll());
        read.close();
        onDisk.insert(key, theirs);
        const QDateTime before = QFileInfo(file).lastModified();
        QSaveFile written(file);
        QVERIFY(written.open(QIODevice::WriteOnly));
        written.write(FOLIniFormat::compose(onDisk));
        QVERIFY(written.commit());
        // Opened again after the commit because the saved file has replaced the old one, and a
        // file time can be set only on an open file. ReadWrite does not truncate it.
        QFile touched(file);
        QVERIFY(touched.open(QIODevice::ReadWrite));
        // Later than both the clock and the old file time, so the change shows even when both
        // writes fall within one tick: a file last written at 10:00:05, with the clock at
        // 10:00:05, gets 10:00:06.
        QVERIFY(touched.setFileTime(std::max(QDateTime::currentDateTime(), before).addSecs(1),
                                    QFileDevice::FileModificationTime));
    }
    // As the window stores its own state in between.
    if (synced)
        QVERIFY(projectSettings->sync());

    // Opened: it shows the other's choice where it offers it.
    if (madeAfter)
        make();
    dialog->loadSettings();
    auto *formats = dialog->findChild<FOLFormatComboBox *>(QStringLiteral("compileCombo"));
    QVERIFY(formats);
    // The preset and the unknown key have no such check, as this dialog has nothing to show them
    // with.
    if (setting == QLatin1String("format"))
        QCOMPARE(formats->currentFormat(), theirs.toInt());
    if (setting == QLatin1String("text separator"))
        QCOMPARE(dialog->separatorsPage()->separatorType(false, false), theirs.toInt());
    if (here && setting == QLatin1String("format")) {
        formats->setCurrentIndex(formats->findData(ours.toInt()));
    } else if (here) {
        // Serves the three settings other than the format. For the preset and the unknown key it
        // is simply a change to some page, made to see what that does to the key under test.
        QComboBox *combo = dialog->separatorsPage()->combo(false, false);
        combo->setCurrentIndex(FOLCompileSeparators::Custom);
        // Qt emits activated() when a user picks an entry and not for setCurrentIndex(), so the
        // signal is sent by hand to make this count as the writer's choice.
        emit combo->activated(FOLCompileSeparators::Custom);
    }
    if (compiles)
        dialog->accept();
    else
        dialog->reject();

    // Read from disk again, not from the settings objects, which might still hold values they have
    // not written.
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    const QSettings::SettingsMap onDisk = FOLIniFormat::parse(read.readAll());
    // For "format" this is WebPage when changed here and PlainText when not, whether the dialog
    // compiled or was cancelled.
    const QVariant expected = here && ours.isValid() ? ours : theirs;
    // Compared as text, so a number matches even if the file gives it back as a string.
    QCOMPARE(onDisk.value(key).toString(), expected.toString());
    // The whole list is compared, so a second box, or one where none is due, fails as well.
    QCOMPARE(boxes, told.isEmpty() ? QStringList() : QStringList{told});
    FOLMessageBox::setAnswer(nullptr);
    FOLFileDialog::setAnswer(nullptr);
}

// Supplies a main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(tst_EarlierCompileDialog)
#include "tst_earliercompiledialog.moc"
