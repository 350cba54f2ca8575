/*
 * Drives the whole preferences dialog with its file, message, colour and font dialogs replaced by
 * prepared answers, so that no test waits for a person. Showing the dialog reads the application
 * options into the pages; edits stay there until Apply or OK writes them, and cancelling drops
 * them. Loading a file fills the pages only, and saving writes the pages into a file without
 * touching the options. The tests share the application options, one temporary folder and the
 * installed answers, so set up and clean up around each case have to reset them.
 */
#include "folapplicationoptions.h"
#include "folapplicationstate.h"
#include "folcolordialog.h"
#include "folfiledialog.h"
#include "folfontdialog.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folpreferencepages.h"
#include "folpreferencesdialog.h"
#include "folpreferencespane.h"
#include "foltextdocument.h"

#include <QAbstractSlider>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <memory>

// Lets the key type travel in a QVariant, which the test data columns and QFETCH need.
Q_DECLARE_METATYPE(FOLSettings::BoolKey)

namespace {

// The values are used directly as tab widget indexes, so they must follow the order of the tabs,
// which tabsAndButtons checks by title.
enum Tab { General = 0, Appearance = 1, Corkboard = 2, Navigation = 3, Editor = 4, AutoCorrection = 5 };

// Answers the file dialogs with one path (none: cancel) and counts the questions.
struct FileAnswer
{
    // Read at the moment a dialog is asked for, so a test can change it between two actions
    // without installing the answer again.
    QString path;
    QList<FOLFileDialog::Request> requests;

    void install()
    {
        // The lambda keeps the address of this object, so the object must stay in place until the
        // answer is removed.
        FOLFileDialog::setAnswer([this](const FOLFileDialog::Request &request) {
            requests << request;
            return path.isEmpty() ? QStringList() : QStringList{path};
        });
    }
};

// Answers every message box with one button and keeps what each said.
struct BoxAnswer
{
    // The answer to every question until a test sets another. A test that expects a "yes" must set
    // the button before it triggers the action, since the box is answered during the call.
    QMessageBox::StandardButton button = QMessageBox::Ok;
    QStringList texts;

    void install()
    {
        FOLMessageBox::setAnswer([this](QMessageBox *box) {
            texts << box->text();
            return button;
        });
    }
};

// The checks return from this helper only: a failure is recorded, but the calling test runs on.
// The file is flushed and closed when the local QFile goes out of scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

// The preferences dialog as a writer uses it: pages that show the stored
// preferences, Apply, OK and Cancel, defaults, and preference files; the file
// dialogs and questions are answered in the writer's place.
class tst_Preferences : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tabsAndButtons();

    void checkBoxesFollowTheirOptions_data();
    void checkBoxesFollowTheirOptions();
    void storedValuesAreShownAndWrittenBack_data();
    void storedValuesAreShownAndWrittenBack();

    void cancelDropsTheEdits();
    void applyAndOkWriteEveryPage();
    void defaultsAskFirst_data();
    void defaultsAskFirst();
    void defaultsReachWhatIsOpen();

    void loadingShowsAFileWithoutApplyingIt();
    void unreadableFilesAreRefused_data();
    void unreadableFilesAreRefused();
    void savingWritesWhatThePagesShow();
    void aFailedSaveIsReported();
    void cancelledFileDialogsDoNothing();
    void savedFilesAreListedByLoad_data();
    void savedFilesAreListedByLoad();
    void replacingAFileAsksFirst();
    void everyShownValueComesBackFromAFile();

    void colorsAreHeldUntilApplied();
    void fontsAreHeldUntilApplied();

private:
    // Looks only inside the given tab's page, and gives null when there is no tab widget or no
    // child of that name.
    QWidget *control(FOLPreferencesDialog &dialog, int tab, const QString &name);
    template <typename T> T *control(FOLPreferencesDialog &dialog, int tab, const QString &name)
    {
        // Without template arguments the call picks the plain overload above. A missing widget and
        // one of another class both give null.
        return qobject_cast<T *>(control(dialog, tab, name));
    }
    QAction *manageAction(FOLPreferencesDialog &dialog, const QString &text);
    // The keys of a preference file, read from a copy as the program would.
    std::unique_ptr<FOLOptions> readFile(const QString &path);

    // Lives as long as the test object, so files of earlier tests are still there. A test that
    // relies on a name being new needs one that no other test uses here.
    QTemporaryDir m_folder;
    FileAnswer m_files;
    BoxAnswer m_boxes;
};

void tst_Preferences::init()
{
    QVERIFY(m_folder.isValid());
    applicationOptions()->reset();
    // Assigning a fresh value clears the path and the recorded requests but keeps the member's
    // address, which is what install captures.
    m_files = FileAnswer();
    m_files.install();
    m_boxes = BoxAnswer();
    m_boxes.install();
}

void tst_Preferences::cleanup()
{
    // The colour and font answers installed by tests capture local variables by reference. They
    // have to be removed after each test, even a failed one, or a later dialog would use variables
    // that are gone.
    FOLFileDialog::setAnswer(nullptr);
    FOLMessageBox::setAnswer(nullptr);
    FOLColorDialog::setAnswer(nullptr);
    FOLFontDialog::setAnswer(nullptr);
}

QWidget *tst_Preferences::control(FOLPreferencesDialog &dialog, int tab, const QString &name)
{
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    // The tab index must be valid, because the page is used without a check. The search is
    // recursive, so controls inside group boxes are found as well.
    return tabs ? tabs->widget(tab)->findChild<QWidget *>(name) : nullptr;
}

QAction *tst_Preferences::manageAction(FOLPreferencesDialog &dialog, const QString &text)
{
    auto *manage = dialog.findChild<QPushButton *>(QStringLiteral("manageButton"));
    // The menu belongs to the button, so without either there is nothing to search and the caller
    // gets null.
    if (!manage || !manage->menu())
        return nullptr;
    const QList<QAction *> actions = manage->menu()->actions();
    for (QAction *action : actions) {
        // The whole text must match, including the three dots.
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

std::unique_ptr<FOLOptions> tst_Preferences::readFile(const QString &path)
{
    // QFile::copy does not overwrite, so each call needs a new name; the counter runs on across
    // all tests because the folder is shared.
    static int copies = 0;
    const QString copy = m_folder.filePath(QStringLiteral("copy%1.prefs").arg(++copies));
    QFile::copy(path, copy);
    return std::make_unique<FOLOptions>(copy);
}

void tst_Preferences::tabsAndButtons()
{
    FOLPreferencesDialog dialog;
    auto *tabs = dialog.findChild<QTabWidget *>(QStringLiteral("tabWidget"));
    QVERIFY(tabs);
    const QStringList titles = {"General",    "Appearance", "Corkboard",
                                "Navigation", "Editor",     "Auto-Correction"};
    QCOMPARE(tabs->count(), titles.size());
    for (int tab = 0; tab < tabs->count(); ++tab) {
        QCOMPARE(tabs->tabText(tab), titles.at(tab));
        QVERIFY2(!tabs->tabIcon(tab).isNull(), qPrintable(titles.at(tab)));
        // Each page must be a preferences pane, the common type through which a dialog can treat
        // its pages alike.
        QVERIFY(qobject_cast<FOLPreferencesPane *>(tabs->widget(tab)));
        QVERIFY(tabs->isTabEnabled(tab));
    }
    QCOMPARE(dialog.layout()->sizeConstraint(), QLayout::SetFixedSize);

    auto *box = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QStringList buttons;
    // The ampersand marks the keyboard shortcut and is not part of the visible text, and a style
    // may add it by itself.
    for (QAbstractButton *button : box->buttons())
        buttons << button->text().remove('&');
    // The order in a button box depends on the platform, so the names are compared sorted.
    buttons.sort();
    QCOMPARE(buttons, QStringList({"Apply", "Cancel", "Defaults", "Manage...", "OK"}));
    QVERIFY(manageAction(dialog, QStringLiteral("Load Preferences...")));
    QVERIFY(manageAction(dialog, QStringLiteral("Save Preferences...")));
}

void tst_Preferences::checkBoxesFollowTheirOptions_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");
    QTest::addColumn<FOLSettings::BoolKey>("id");
    QTest::addColumn<bool>("byDefault");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");

    // Most boxes are visible and enabled, so only the exceptions spell out the last two arguments.
    // A disabled box has to pass true for shown first.
    const auto row = [](const char *name, int tab, const char *box, FOLSettings::BoolKey id, bool byDefault,
                        bool shown = true, bool enabled = true) {
        QTest::newRow(name) << tab << QString::fromLatin1(box) << id << byDefault << shown << enabled;
    };
    row("open recent projects", General, "openRecentOnLaunch", FOLSettings::OpenRecentProjects, true);
    row("start panel", General, "showStartPanel", FOLSettings::ShowStartPanel, false);
    row("updates (hidden)", General, "checkForUpdates", FOLSettings::CheckForUpdates, true, false);
    row("name untitled documents", General, "nameUntitledDocumentsOnSave", FOLSettings::RenameUntitledOnSave,
        true);
    row("convert HTML", General, "convertHtml", FOLSettings::ConvertHTMLToText, false);
    row("import warning", General, "showImportWarning", FOLSettings::ShowImportWarning, true);
    row("document counts (hidden)", Appearance, "showSubdocumentCounts", FOLSettings::ShowDocumentCounts,
        false, false);
    row("drops onto cards", Corkboard, "allowDropOns", FOLSettings::AllowDropOn, false);
    row("collections as folders", Navigation, "collectionAsFolders", FOLSettings::CollectionsAsFolders,
        false);
    row("enclosing group", Navigation, "enclosingInFoliations", FOLSettings::IncludeEnclosingGroup, true);
    row("all in search results", Navigation, "allInSearchResults",
        FOLSettings::OpenAllInEditorInSearchResults, true);
    row("collapse outline items (hidden)", Navigation, "collapseOutlineItems",
        FOLSettings::CollapseAutoExpandedOutlineItems, false, false);
    row("return ends editing", Navigation, "returnEndsEdit", FOLSettings::ReturnEndsEditingSynopsis, true);
    row("return creates items", Navigation, "returnCreatesItem", FOLSettings::ReturnCreatesNewItem, true);
    row("clicked links (disabled)", Navigation, "clickedInAlternate", FOLSettings::OpenLinksInAlternate,
        false, true, false);
    row("new links (disabled)", Navigation, "newInAlternate", FOLSettings::OpenNewLinksInAlternateEditor,
        true, true, false);
    row("check spelling", AutoCorrection, "checkSpelling", FOLSettings::CheckSpellingInNewProjects, true);
    row("correct spelling", AutoCorrection, "correctSpelling", FOLSettings::CorrectSpelling, false);
    row("capitalize i", AutoCorrection, "capitalizeI", FOLSettings::CapitalizeI, true);
    row("capitalize sentences", AutoCorrection, "capitalizeSentences", FOLSettings::CapitalizeSentences,
        true);
    row("smart quotes", AutoCorrection, "smartQuotes", FOLSettings::SmartQuotes, true);
    row("em dashes", AutoCorrection, "emDash", FOLSettings::EmDash, true);
    row("ellipses", AutoCorrection, "ellipses", FOLSettings::Ellipses, true);
    row("not in script mode", AutoCorrection, "disableInScriptMode", FOLSettings::DisableInScriptMode, true);
    row("superscript ordinals (hidden)", AutoCorrection, "superscriptOrdinals",
        FOLSettings::SuperscriptOrdinals, true, false);
    row("web addresses (hidden)", AutoCorrection, "detectWebAddresses", FOLSettings::WebAddress, true, false);
    row("links (hidden)", AutoCorrection, "detectFolianterLinks", FOLSettings::FolianterLinks, false, false);
}

void tst_Preferences::checkBoxesFollowTheirOptions()
{
    QFETCH(int, tab);
    QFETCH(QString, box);
    QFETCH(FOLSettings::BoolKey, id);
    QFETCH(bool, byDefault);
    QFETCH(bool, shown);
    QFETCH(bool, enabled);

    FOLOptions *options = applicationOptions();
    FOLPreferencesDialog dialog;
    auto *check = control<QCheckBox>(dialog, tab, box);
    QVERIFY(check);
    // Visibility is asked relative to the box's own page. Relative to the dialog, everything on a
    // tab that isn't current would count as hidden.
    QCOMPARE(check->isVisibleTo(dialog.findChild<QTabWidget *>()->widget(tab)), shown);
    QCOMPARE(check->isEnabled(), enabled);

    // Nothing stored: the default shows.
    dialog.readPanes(options);
    QCOMPARE(check->isChecked(), byDefault);

    // Whatever is stored shows, and a hidden or disabled box writes back what it read.
    options->setBool(id, !byDefault);
    // The opposite of the default is stored, so a box that ignored the options and kept its
    // default would be caught.
    dialog.readPanes(options);
    QCOMPARE(check->isChecked(), !byDefault);
    // Emptied between reading and writing, so the key found next can only come from the box's own
    // state.
    options->reset();
    dialog.writePanes(options);
    QVERIFY(options->contains(options->boolKeyName(id)));
    QCOMPARE(options->boolValue(id), !byDefault);

    // Setting the state in code also works for hidden and disabled boxes, so every row can test
    // both directions.
    check->setChecked(byDefault);
    dialog.writePanes(options);
    QCOMPARE(options->boolValue(id), byDefault);
}

void tst_Preferences::storedValuesAreShownAndWrittenBack_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    // Holds the current index for a combo box, and the value for a slider or spin box.
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("written");

    // The lower limit is 1, so a stored 0 shows as 1, and 1 is what gets written back.
    QTest::newRow("autosave interval below one second") << int(General) << "saveAfterNSeconds"
                                                        << "General/saveInterval" << QVariant(0) << 1 << "1";
    QTest::newRow("autosave interval over five minutes")
        << int(General) << "saveAfterNSeconds"
        << "General/saveInterval" << QVariant(301) << 300 << "300";
    QTest::newRow("autosave interval") << int(General) << "saveAfterNSeconds"
                                       << "General/saveInterval" << QVariant(45) << 45 << "45";
    QTest::newRow("shadow opacity below the range") << int(Corkboard) << "shadowSlider"
                                                    << "IndexCard/shadowOpacity" << QVariant(5) << 10 << "10";
    // Opacity ends at 255, so 999 is cut to 255; the row above does the same at the lower end,
    // from 5 to 10.
    QTest::newRow("stamp opacity above the range")
        << int(Corkboard) << "statusSlider"
        << "IndexCard/statusOpacity" << QVariant(999) << 255 << "255";
    QTest::newRow("hidden label tint") << int(Appearance) << "labelTintOpacitySlider"
                                       << "Appearance/labelTintOpacity" << QVariant(40) << 40 << "40";
    // The combo box has no entry for this word and falls back to index 0. Writing then stores that
    // entry's own word, so the stored value changes without any edit by the user.
    QTest::newRow("no indicator shows the corner mark")
        << int(Corkboard) << "labelIndicatorCombo"
        << "IndexCard/labelIndicator" << QVariant("NoIndicator") << 0 << "CornerGradient";
    QTest::newRow("pin") << int(Corkboard) << "labelIndicatorCombo"
                         << "IndexCard/labelIndicator" << QVariant("Pin") << 1 << "Pin";
    // The word is compared with its case: "rounded" is not "Rounded" and so counts as square.
    QTest::newRow("any corner but rounded is square")
        << int(Corkboard) << "cornerCombo"
        << "IndexCard/indexCardCornerStyle" << QVariant("rounded") << 0 << "Square";
    QTest::newRow("rounded corners") << int(Corkboard) << "cornerCombo"
                                     << "IndexCard/indexCardCornerStyle" << QVariant("Rounded") << 1
                                     << "Rounded";
}

void tst_Preferences::storedValuesAreShownAndWrittenBack()
{
    QFETCH(int, tab);
    QFETCH(QString, control);
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(int, shown);
    QFETCH(QString, written);

    FOLOptions *options = applicationOptions();
    options->setValueAndNotify(key, stored);
    FOLPreferencesDialog dialog;
    dialog.readPanes(options);
    // The fetched string named control hides the member function, so the call has to go through
    // this.
    QWidget *widget = this->control(dialog, tab, control);
    QVERIFY(widget);
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        QCOMPARE(combo->currentIndex(), shown);
    else if (auto *slider = qobject_cast<QAbstractSlider *>(widget))
        QCOMPARE(slider->value(), shown);
    else
        QCOMPARE(qobject_cast<QSpinBox *>(widget)->value(), shown);
    // Nothing is edited in between; the written value is purely what the control made of the
    // stored one.
    dialog.writePanes(options);
    QCOMPARE(options->value(key).toString(), written);
}

void tst_Preferences::cancelDropsTheEdits()
{
    FOLOptions *options = applicationOptions();
    options->setBool(FOLSettings::ShowStartPanel, true);
    FOLPreferencesDialog dialog;
    // Showing is enough to fill the pages: no test that shows the dialog calls readPanes itself.
    dialog.show();
    auto *startPanel = control<QCheckBox>(dialog, General, QStringLiteral("showStartPanel"));
    QVERIFY(startPanel->isChecked());
    startPanel->setChecked(false);
    control<QSpinBox>(dialog, General, QStringLiteral("saveAfterNSeconds"))->setValue(99);

    // Escape goes through the dialog's normal rejection, the same way as Cancel.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QVERIFY(options->boolValue(FOLSettings::ShowStartPanel));
    // Nothing was ever stored for the interval, so 2 is its default and the 99 has left no trace.
    QCOMPARE(options->intValue(FOLSettings::SaveInterval), 2);

    // The same dialog object is shown again. Its widgets still exist with the dropped edits, so
    // each showing has to read the options anew.
    dialog.show();
    QVERIFY(startPanel->isChecked());
    QCOMPARE(control<QSpinBox>(dialog, General, QStringLiteral("saveAfterNSeconds"))->value(), 2);
}

void tst_Preferences::applyAndOkWriteEveryPage()
{
    FOLOptions *options = applicationOptions();
    FOLPreferencesDialog dialog;
    dialog.show();
    QSignalSpy groups(options, &FOLSettings::groupsChanged);
    control<QCheckBox>(dialog, General, QStringLiteral("showStartPanel"))->setChecked(true);
    // Ticking a box stores nothing; the options stay empty until a button applies the pages.
    QVERIFY(options->allKeys().isEmpty());

    auto *box = dialog.findChild<QDialogButtonBox *>();
    box->button(QDialogButtonBox::Apply)->click();
    QVERIFY(dialog.isVisible());
    QVERIFY(options->boolValue(FOLSettings::ShowStartPanel));
    // Every option the pages show is written, changed or not, and listeners
    // hear of it once.
    for (const char *key :
         {"General/saveInterval", "General/Separator/Clippings/custom", "IndexCard/titleFont",
          "Appearance/Colors/FifthRevision", "Navigation/openLinksInAlternate",
          "AutoCorrection/folianterLinks", "Corkboard/allowDropOn"})
        QVERIFY2(options->contains(QLatin1String(key)), key);
    // The ruler measure is the exception: as long as its units were not changed, applying does not
    // write it.
    QVERIFY(!options->contains(QStringLiteral("Ruler/measure")));
    // The notice arrives through the event loop after the click has returned, so the test must
    // wait for it. Counting straight after the click would find nothing.
    QVERIFY(groups.wait());
    QCOMPARE(groups.count(), 1);
    // The signal's one argument is the list of changed groups, gathered over everything that was
    // written; nested groups appear by their full path.
    const QStringList written = groups.first().first().toStringList();
    for (const char *group : {"General", "Import", "Appearance", "IndexCard", "Corkboard", "Navigation",
                              "AutoCorrection", "General/Separator/Foliations"})
        QVERIFY2(written.contains(QLatin1String(group)), group);

    // A second edit on another page, so that OK has something of its own to write before it closes
    // the dialog.
    control<QCheckBox>(dialog, AutoCorrection, QStringLiteral("smartQuotes"))->setChecked(false);
    box->button(QDialogButtonBox::Ok)->click();
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!options->boolValue(FOLSettings::SmartQuotes));
}

void tst_Preferences::defaultsAskFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("reset");

    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
    // Cancel stands for closing the box without choosing; only an explicit yes may reset.
    QTest::newRow("closed") << int(QMessageBox::Cancel) << false;
}

void tst_Preferences::defaultsAskFirst()
{
    QFETCH(int, answer);
    QFETCH(bool, reset);

    FOLOptions *options = applicationOptions();
    options->setBool(FOLSettings::ShowStartPanel, true);
    options->setInt(FOLSettings::SaveInterval, 30);
    FOLApplicationState state;
    state.setRecentProjects({QStringLiteral("/books/Novel.folia")});
    // Written out at once, because a second state object reads the list again at the end.
    state.sync();

    FOLPreferencesDialog dialog;
    dialog.show();
    auto *interval = control<QSpinBox>(dialog, General, QStringLiteral("saveAfterNSeconds"));
    interval->setValue(77); // not applied
    QSignalSpy resets(options, &FOLSettings::settingsReset);
    // Has to be set before the click, since the question is asked and answered while the click is
    // being handled.
    m_boxes.button = QMessageBox::StandardButton(answer);
    dialog.findChild<QPushButton *>(QStringLiteral("defaultsButton"))->click();

    QCOMPARE(m_boxes.texts, QStringList{"Reset Application Settings to Defaults?"});
    QCOMPARE(resets.count(), reset ? 1 : 0);
    QCOMPARE(options->allKeys().isEmpty(), reset);
    // After a reset the page shows the default 2. After a refusal it shows the pending 77, not the
    // stored 30: declining must not reread the pages.
    QCOMPARE(interval->value(), reset ? 2 : 77);
    QCOMPARE(control<QCheckBox>(dialog, General, QStringLiteral("showStartPanel"))->isChecked(), !reset);
    // The application state lives outside the preferences and survives.
    FOLApplicationState again;
    QCOMPARE(again.recentProjects(), QStringList{"/books/Novel.folia"});
}

void tst_Preferences::defaultsReachWhatIsOpen()
{
    // What the open windows show follows the defaults at once, as it
    // follows an applied change: the text's margin, the ruler, spelling.
    FOLOptions *options = applicationOptions();
    FOLTextDocument text(nullptr);
    options->setReal(FOLSettings::TextMargin, 30);
    options->setString(FOLSettings::RulerMeasure, QStringLiteral("2cm"));
    options->setBool(FOLSettings::CheckSpellingInNewProjects, false);
    // The document follows the options with a delay, so the comparison is repeated while events
    // are processed.
    QTRY_COMPARE(text.documentMargin(), 30.0);

    FOLPreferencesDialog dialog;
    dialog.show();
    // Set up after the first margin has arrived, so that it watches from just before the reset.
    QSignalSpy changes(options, &FOLSettings::groupsChanged);
    m_boxes.button = QMessageBox::Yes;
    dialog.findChild<QPushButton *>(QStringLiteral("defaultsButton"))->click();
    // The reset itself is immediate; only the notice to listeners comes later.
    QVERIFY(options->allKeys().isEmpty());

    // 20 is the default margin, reached without any Apply: Defaults acts on the options at once.
    QTRY_COMPARE(text.documentMargin(), 20.0);
    QStringList groups;
    // The groups may come in one signal or in several, so the lists are joined before the search.
    for (const QList<QVariant> &change : qAsConst(changes))
        groups << change.first().toStringList();
    for (const QString &group :
         {QStringLiteral("TextEditing"), QStringLiteral("Ruler"), QStringLiteral("AutoCorrection")})
        QVERIFY2(groups.contains(group), qPrintable(groups.join(' ')));
}

void tst_Preferences::loadingShowsAFileWithoutApplyingIt()
{
    const QString path = m_folder.filePath(QStringLiteral("mine.prefs"));
    // In an INI file a backslash separates the groups inside a key, so this is
    // General/showStartPanel in the section Options. The save interval is left out on purpose, to
    // see what the page shows for a missing key.
    writeFile(path, "[Options]\nGeneral\\showStartPanel=true\nAutoCorrection\\SuperscriptOrdinals=false\n"
                    "IndexCard\\labelIndicator=Pin\nRuler\\measure=2cm\n");
    FOLOptions *options = applicationOptions();
    // 30 differs from the default 2, so the page's value tells whether a missing key falls back to
    // the default or to the current options.
    options->setInt(FOLSettings::SaveInterval, 30);
    options->setString(FOLSettings::RulerMeasure, QStringLiteral("6pi"));

    FOLPreferencesDialog dialog;
    dialog.show();
    m_files.path = path;
    manageAction(dialog, QStringLiteral("Load Preferences..."))->trigger();
    QCOMPARE(m_files.requests.size(), 1);
    QCOMPARE(m_files.requests.first().kind, FOLFileDialog::OpenFile);
    QCOMPARE(m_files.requests.first().filter, QStringLiteral("Settings (*.prefs)"));
    QCOMPARE(m_files.requests.first().caption, QStringLiteral("load"));
    QVERIFY(m_boxes.texts.isEmpty());

    // The file shows, and what it lacks shows its default.
    QVERIFY(control<QCheckBox>(dialog, General, QStringLiteral("showStartPanel"))->isChecked());
    QVERIFY(!control<QCheckBox>(dialog, AutoCorrection, QStringLiteral("superscriptOrdinals"))->isChecked());
    QCOMPARE(control<QComboBox>(dialog, Corkboard, QStringLiteral("labelIndicatorCombo"))->currentIndex(), 1);
    // The stored 30 must not show through: a loaded file is shown on its own, not merged with the
    // current preferences.
    QCOMPARE(control<QSpinBox>(dialog, General, QStringLiteral("saveAfterNSeconds"))->value(), 2);
    QCOMPARE(control<QComboBox>(dialog, Editor, QStringLiteral("rulerUnits"))->currentText(),
             QStringLiteral("Centimeters"));
    // Nothing is applied yet.
    QVERIFY(!options->boolValue(FOLSettings::ShowStartPanel));
    QCOMPARE(options->intValue(FOLSettings::SaveInterval), 30);
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), QStringLiteral("6pi"));

    // Rejecting drops the loaded values like any other edit, and the next showing reads the
    // options again.
    dialog.reject();
    dialog.show();
    QCOMPARE(control<QSpinBox>(dialog, General, QStringLiteral("saveAfterNSeconds"))->value(), 30);
    QVERIFY(!control<QCheckBox>(dialog, General, QStringLiteral("showStartPanel"))->isChecked());

    // The prepared path is still set, so this loads the same file a second time, now to be
    // applied.
    manageAction(dialog, QStringLiteral("Load Preferences..."))->trigger();
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply)->click();
    QVERIFY(options->boolValue(FOLSettings::ShowStartPanel));
    QVERIFY(!options->boolValue(FOLSettings::SuperscriptOrdinals));
    QCOMPARE(options->labelIndicator(), FOLOptions::Pin);
    // Applying writes the default shown for the missing key over the stored 30, so a loaded file
    // replaces the preferences of the pages completely.
    QCOMPARE(options->intValue(FOLSettings::SaveInterval), 2);
    // The ruler units shown are applied with the rest.
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), QStringLiteral("2cm"));
}

void tst_Preferences::unreadableFilesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("missing") << "gone.prefs" << QByteArray();
    // Its bytes are as empty as those of the missing file; only the name decides whether a file is
    // created at all.
    QTest::newRow("empty") << "empty.prefs" << QByteArray("");
    // Readable as settings, but without the section Options, so reading must look for more than
    // valid syntax.
    QTest::newRow("another program's settings") << "other.prefs" << QByteArray("[Window]\nwidth=3\n");
    // The length is given because the data holds zero bytes; without it, the array would end at
    // the first one.
    QTest::newRow("not text") << "binary.prefs" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
}

void tst_Preferences::unreadableFilesAreRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);

    const QString path = m_folder.filePath(name);
    if (name != QLatin1String("gone.prefs"))
        writeFile(path, bytes);
    FOLPreferencesDialog dialog;
    dialog.show();
    auto *startPanel = control<QCheckBox>(dialog, General, QStringLiteral("showStartPanel"));
    // An unsaved edit serves as the marker: the box is off by default, so it stays on only if the
    // refused load left the pages alone.
    startPanel->setChecked(true);
    m_files.path = path;
    manageAction(dialog, QStringLiteral("Load Preferences..."))->trigger();

    // The writer hears of it, and the pages keep what they showed: defaults in
    // their place would reset the preferences at the next Apply.
    QCOMPARE(m_boxes.texts,
             QStringList{"Could Not Read Application Settings " + QFileInfo(name).baseName() + "?"});
    QVERIFY(startPanel->isChecked());
}

void tst_Preferences::savingWritesWhatThePagesShow()
{
    const QString path = m_folder.filePath(QStringLiteral("saved.prefs"));
    // Besides two options that the pages know, the file holds an unknown option and a foreign
    // section. Saving over it has to merge and not start from an empty file.
    writeFile(path, "[Options]\nRuler\\measure=2cm\nGeneral\\showStartPanel=false\nLater\\option=kept\n"
                    "[Elsewhere]\nkey=also kept\n");
    FOLOptions *options = applicationOptions();
    FOLPreferencesDialog dialog;
    dialog.show();
    control<QCheckBox>(dialog, General, QStringLiteral("showStartPanel"))->setChecked(true);
    control<QComboBox>(dialog, Corkboard, QStringLiteral("cornerCombo"))->setCurrentIndex(0);

    m_files.path = path;
    // Answers the question about the existing file; any other answer would leave the file as it
    // was.
    m_boxes.button = QMessageBox::Yes;
    manageAction(dialog, QStringLiteral("Save Preferences..."))->trigger();
    QCOMPARE(m_files.requests.size(), 1);
    QCOMPARE(m_files.requests.first().kind, FOLFileDialog::SaveFile);
    QCOMPARE(m_files.requests.first().caption, QStringLiteral("Save"));
    QCOMPARE(m_boxes.texts, QStringList{"Application Settings saved Already Exists. Continue?"});

    const std::unique_ptr<FOLOptions> saved = readFile(path);
    QVERIFY(saved->boolValue(FOLSettings::ShowStartPanel));
    QCOMPARE(saved->cornerStyle(), FOLOptions::Square);
    // This option was never edited, yet it is in the file: saving writes all that the pages show,
    // not just the differences.
    QVERIFY(saved->contains(QStringLiteral("AutoCorrection/capitalizeI")));
    // The units the page shows replace the file's, as its other values do.
    QCOMPARE(saved->value(QStringLiteral("Ruler/measure")).toString(), QStringLiteral("1in"));
    QCOMPARE(saved->value(QStringLiteral("Later/option")).toString(), QStringLiteral("kept"));
    // Read as plain text, because this check is about a section outside the options.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("[Elsewhere]\nkey=also kept"));
    // The preferences themselves are untouched.
    QVERIFY(options->allKeys().isEmpty());

    // A new file holds exactly what the pages write.
    const QString fresh = m_folder.filePath(QStringLiteral("fresh.prefs"));
    m_files.path = fresh;
    manageAction(dialog, QStringLiteral("Save Preferences..."))->trigger();
    const std::unique_ptr<FOLOptions> written = readFile(fresh);
    // Here no measure had to be replaced, so the unchanged units are left out. In the first file
    // the old 2cm would have contradicted the page, so 1in was written.
    QVERIFY(!written->contains(QStringLiteral("Ruler/measure")));
    // The options were empty up to here, so after this call their keys are exactly what the pages
    // write, which gives the list to compare the file with.
    dialog.writePanes(options);
    QStringList expected = options->allKeys();
    QStringList keys = written->allKeys();
    expected.sort();
    keys.sort();
    QCOMPARE(keys, expected);
}

void tst_Preferences::aFailedSaveIsReported()
{
    // A path below a plain file can't be created on any platform or with any rights, which makes
    // the failure dependable.
    const QString blocker = m_folder.filePath(QStringLiteral("a file"));
    writeFile(blocker, "not a folder");
    FOLPreferencesDialog dialog;
    dialog.show();
    m_files.path = blocker + QStringLiteral("/mine.prefs");
    manageAction(dialog, QStringLiteral("Save Preferences..."))->trigger();
    // A single message: no question about an existing file comes first, and the name is shown
    // without folder or ending.
    QCOMPARE(m_boxes.texts, QStringList{"Could Not Save Application Settings mine?"});
    QVERIFY(!QFileInfo::exists(m_files.path));
}

void tst_Preferences::cancelledFileDialogsDoNothing()
{
    FOLPreferencesDialog dialog;
    dialog.show();
    auto *startPanel = control<QCheckBox>(dialog, General, QStringLiteral("showStartPanel"));
    startPanel->setChecked(true);
    // An empty path makes the prepared answer an empty list, which stands for a cancelled dialog.
    m_files.path.clear();
    manageAction(dialog, QStringLiteral("Load Preferences..."))->trigger();
    manageAction(dialog, QStringLiteral("Save Preferences..."))->trigger();
    // Proves that both dialogs were really asked for; otherwise the checks below would also pass
    // if the actions did nothing.
    QCOMPARE(m_files.requests.size(), 2);
    QVERIFY(m_boxes.texts.isEmpty());
    QVERIFY(startPanel->isChecked());
    QVERIFY(applicationOptions()->allKeys().isEmpty());
}

void tst_Preferences::savedFilesAreListedByLoad_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    QTest::newRow("no ending") << "mine"
                               << "mine.prefs";
    QTest::newRow("the ending") << "mine.prefs"
                                << "mine.prefs";
    // The ending is recognised whatever its case, so no second one is added and the typed spelling
    // is kept.
    QTest::newRow("the ending in capitals") << "MINE.PREFS"
                                            << "MINE.PREFS";
    // Any other ending counts as part of the name, so ".prefs" is added after it and "txt" is not
    // replaced.
    QTest::newRow("another ending") << "mine.txt"
                                    << "mine.txt.prefs";
    QTest::newRow("a dot in the name") << "Vol.2"
                                       << "Vol.2.prefs";
}

// A writer who types a name without ".prefs" finds the file again in the
// Load dialog, which lists "*.prefs" only.
void tst_Preferences::savedFilesAreListedByLoad()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);

    // A folder of its own for each row, because the listing below must contain the one saved file
    // and nothing else.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    FOLPreferencesDialog dialog;
    dialog.show();
    auto *startPanel = control<QCheckBox>(dialog, General, QStringLiteral("showStartPanel"));
    startPanel->setChecked(true);
    m_files.path = folder.filePath(typed);
    manageAction(dialog, QStringLiteral("Save Preferences..."))->trigger();
    QVERIFY(m_boxes.texts.isEmpty());
    // The one question about replacing a file is the program's own, about the
    // name it writes.
    QVERIFY(m_files.requests.first().options & QFileDialog::DontConfirmOverwrite);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{written});

    // Switched off again, so that the loaded file has to switch it back on.
    startPanel->setChecked(false);
    // This load is cancelled; it is made only to record the filter that the dialog offers.
    m_files.path.clear();
    manageAction(dialog, QStringLiteral("Load Preferences..."))->trigger();
    const QString filter = m_files.requests.last().filter;
    QCOMPARE(filter, QStringLiteral("Settings (*.prefs)"));
    // Takes the part between the brackets, here "*.prefs". Several patterns would be separated by
    // spaces, hence the split in the next step.
    const QString patterns = QRegularExpression(QStringLiteral("\\((.*)\\)")).match(filter).captured(1);
    // QDir matches name filters without regard to case unless told otherwise, so "MINE.PREFS" is
    // listed too.
    const QStringList listed = QDir(folder.path()).entryList(patterns.split(QLatin1Char(' ')), QDir::Files);
    QCOMPARE(listed, QStringList{written});
    m_files.path = folder.filePath(written);
    manageAction(dialog, QStringLiteral("Load Preferences..."))->trigger();
    QVERIFY(m_boxes.texts.isEmpty());
    QVERIFY(startPanel->isChecked());
}

void tst_Preferences::replacingAFileAsksFirst()
{
    const QString path = m_folder.filePath(QStringLiteral("kept.prefs"));
    writeFile(path, "[Options]\nGeneral\\saveInterval=7\n");
    FOLPreferencesDialog dialog;
    dialog.show();
    // Typed without the ending. No file of this exact name exists, so a question can come only if
    // the check is made on the completed name.
    m_files.path = m_folder.filePath(QStringLiteral("kept"));
    m_boxes.button = QMessageBox::No;
    manageAction(dialog, QStringLiteral("Save Preferences..."))->trigger();
    QCOMPARE(m_boxes.texts, QStringList{"Application Settings kept Already Exists. Continue?"});
    // The old 7 is still there, so a "no" stops the save before anything is written.
    QCOMPARE(readFile(path)->intValue(FOLSettings::SaveInterval), 7);
    // The save must not fall back to the bare name either.
    QVERIFY(!QFileInfo::exists(m_files.path));

    m_boxes.button = QMessageBox::Yes;
    manageAction(dialog, QStringLiteral("Save Preferences..."))->trigger();
    QCOMPARE(m_boxes.texts.size(), 2);
    // The pages never loaded the file, so they show the default 2, and that replaces the 7.
    QCOMPARE(readFile(path)->intValue(FOLSettings::SaveInterval), 2);
}

// Everything a writer can set in the pages, saved into a file, then the
// defaults, then the file loaded and applied: every page shows what it
// showed before, the ruler units included.
void tst_Preferences::everyShownValueComesBackFromAFile()
{
    using namespace FOLPreferencePages;
    FOLPreferencesDialog dialog;
    dialog.show();
    // A snapshot of the controls, with keys made of page and control name; each later comparison
    // is between two such maps.
    const QMap<QString, QString> defaults = shownValues(&dialog);
    changeEverything(&dialog);
    const QMap<QString, QString> changed = shownValues(&dialog);
    // Guards the round trip: had nothing changed, it would pass without proving anything. A
    // misspelt name fails as well, because it is missing from both maps and the two empty values
    // are equal.
    for (const char *name :
         {"FOLEditorPreferences/rulerUnits", "FOLEditorPreferences/rulerSnap",
          "FOLEditorPreferences/sample paragraph 0 characters", "FOLEditorPreferences/blockInsertionPoint",
          "FOLCorkboardOptions/titleFontDisplay", "FOLCorkboardOptions/cornerCombo",
          "FOLAppearenceSettings/colorTreeView/0/2,0 edit", "FOLGeneralSettings/saveAfterNSeconds",
          "FOLAutoCorrectionSettings/smartQuotes"})
        QVERIFY2(changed.value(QLatin1String(name)) != defaults.value(QLatin1String(name)), name);

    m_files.path = m_folder.filePath(QStringLiteral("everything"));
    manageAction(dialog, QStringLiteral("Save Preferences..."))->trigger();
    QVERIFY(m_boxes.texts.isEmpty());
    // Set only after the save, which asked nothing because the file is new; the next question is
    // the one about the defaults.
    m_boxes.button = QMessageBox::Yes;
    dialog.findChild<QPushButton *>(QStringLiteral("defaultsButton"))->click();
    QVERIFY2(shownValues(&dialog) == defaults, qPrintable(differences(defaults, shownValues(&dialog))));

    // The ending was added on saving. The prepared answer names the file directly, so it needs the
    // full name.
    m_files.path = m_folder.filePath(QStringLiteral("everything.prefs"));
    manageAction(dialog, QStringLiteral("Load Preferences..."))->trigger();
    // Still just the question about the defaults: loading succeeded without a message.
    QCOMPARE(m_boxes.texts.size(), 1);
    QVERIFY2(shownValues(&dialog) == changed, qPrintable(differences(changed, shownValues(&dialog))));

    // Applied, they are the preferences: the dialog shows them again.
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply)->click();
    // Hiding and showing makes the dialog read the options, so the last comparison tests what was
    // stored and not what the widgets happened to hold.
    dialog.reject();
    dialog.show();
    QVERIFY2(shownValues(&dialog) == changed, qPrintable(differences(changed, shownValues(&dialog))));
}

void tst_Preferences::colorsAreHeldUntilApplied()
{
    FOLOptions *options = applicationOptions();
    options->setColor(FOLSettings::StatusColor, QColor(10, 20, 30));
    FOLPreferencesDialog dialog;
    dialog.show();
    auto *tree = control<QTreeView>(dialog, Appearance, QStringLiteral("colorTreeView"));
    auto *button = control<QToolButton>(dialog, Appearance, QStringLiteral("colorButton"));
    auto *reset = control<QPushButton>(dialog, Appearance, QStringLiteral("resetButton"));
    auto *label = control<QLabel>(dialog, Appearance, QStringLiteral("colorLabel"));
    // Checked once here, since all four are used below without further tests.
    QVERIFY(tree && button && reset && label);

    // A group row: nothing to edit.
    const QModelIndex cards = tree->model()->index(0, 0);
    QCOMPARE(cards.data().toString(), QStringLiteral("Index Cards"));
    // Making a row current is what updates the buttons and the label; no click is needed.
    tree->setCurrentIndex(cards);
    QVERIFY(!button->isEnabled());
    QVERIFY(!reset->isEnabled());
    QVERIFY(label->text().isEmpty());

    const QModelIndex stamp = tree->model()->index(2, 0, cards);
    tree->setCurrentIndex(stamp);
    QCOMPARE(label->text(), QStringLiteral("Index Card Status Stamp"));
    QVERIFY(button->isEnabled());

    QList<QColor> offered;
    // Starts out invalid, which is how Qt's colour dialog reports a cancelled choice.
    QColor answer;
    // Captures by reference, so changing the answer later takes effect without installing it
    // again.
    FOLColorDialog::setAnswer([&](const QColor &initial, QWidget *, const QString &title,
                                  QColorDialog::ColorDialogOptions dialogOptions) {
        offered << initial;
        // A wrong title or a missing alpha option is answered like a cancellation, so the check
        // after the second click would fail.
        if (title != QLatin1String("Colors") || !(dialogOptions & QColorDialog::ShowAlphaChannel))
            return QColor();
        return answer;
    });
    // Cancelled: the colour stays.
    button->click();
    // The dialog opens on the current colour, not on white or the default.
    QCOMPARE(offered, QList<QColor>{QColor(10, 20, 30)});
    QCOMPARE(stamp.data(Qt::EditRole).value<QColor>(), QColor(10, 20, 30));

    // Half transparent, so the comparison also shows that the alpha value survives.
    answer = QColor(200, 100, 50, 128);
    button->click();
    QCOMPARE(stamp.data(Qt::EditRole).value<QColor>(), answer);
    QCOMPARE(options->colorValue(FOLSettings::StatusColor), QColor(10, 20, 30));

    // Cancel drops it; the next showing shows the stored colour again.
    dialog.reject();
    dialog.show();
    // The selection outlives the rereading of the colours, so the writer returns to the same row.
    QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("Index Card Status Stamp"));
    QCOMPARE(tree->currentIndex().data(Qt::EditRole).value<QColor>(), QColor(10, 20, 30));

    // The default is held like any choice and written as a value.
    reset->click();
    QCOMPARE(options->colorValue(FOLSettings::StatusColor), QColor(10, 20, 30));
    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply)->click();
    QVERIFY(options->contains(QStringLiteral("IndexCard/Colors/Status")));
    // Red is the default for this colour. It equals what a missing key would give, which is why
    // the key's presence is checked first.
    QCOMPARE(options->colorValue(FOLSettings::StatusColor), QColor(Qt::red));
    // Walks the colour keys as consecutive numbers, from the first to the last; a new key has to
    // lie between these two to be covered.
    for (int id = FOLSettings::DividerColor; id <= FOLSettings::FifthRevisionColor; ++id)
        QVERIFY(options->contains(options->colorKeyName(FOLSettings::ColorKey(id))));
}

void tst_Preferences::fontsAreHeldUntilApplied()
{
    FOLOptions *options = applicationOptions();
    FOLPreferencesDialog dialog;
    dialog.show();
    auto *title = control<QLineEdit>(dialog, Corkboard, QStringLiteral("titleFontDisplay"));
    auto *synopsis = control<QLineEdit>(dialog, Corkboard, QStringLiteral("synopsisFontDisplay"));
    // The line shows the family and, in brackets, the point size.
    QCOMPARE(title->text(), QStringLiteral("Courier [12]"));
    QCOMPARE(synopsis->text(), QStringLiteral("Courier [10]"));

    bool choose = false;
    QFont chosen(QStringLiteral("DejaVu Serif"), 18);
    // The font is returned even when the choice is cancelled, so the page has to go by the flag
    // and not by the returned font.
    FOLFontDialog::setAnswer([&](bool *ok, const QFont &, QWidget *) {
        *ok = choose;
        return chosen;
    });
    control<QPushButton>(dialog, Corkboard, QStringLiteral("selectTitleFontButton"))->click();
    QCOMPARE(title->text(), QStringLiteral("Courier [12]"));

    choose = true;
    control<QPushButton>(dialog, Corkboard, QStringLiteral("selectTitleFontButton"))->click();
    QCOMPARE(title->text(), QStringLiteral("DejaVu Serif [18]"));
    // The line shows the family at the page's own size; the other lines stay.
    QCOMPARE(title->font().family(), QStringLiteral("DejaVu Serif"));
    // The chosen 18 points appear in the text only; drawing the line at that size would change the
    // layout of the page.
    QCOMPARE(title->font().pointSizeF(), title->parentWidget()->font().pointSizeF());
    QCOMPARE(synopsis->text(), QStringLiteral("Courier [10]"));
    // Until Apply the stored title font keeps its 12 points, although the page already shows 18.
    QCOMPARE(options->fontValue(FOLSettings::TitleFont).pointSize(), 12);

    dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Apply)->click();
    QCOMPARE(options->fontValue(FOLSettings::TitleFont).family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(options->fontValue(FOLSettings::TitleFont).pointSize(), 18);
}

QTEST_MAIN(tst_Preferences)
#include "tst_preferences.moc"
