/*
 * Drives the earlier build's preferences dialog through its real widgets and checks that a changed
 * control reaches the application options immediately. Qt Test runs initTestCase() once to install
 * the earlier build, then init() before each test and data row, which empties the options and
 * makes a new dialog. Tests find controls by object name, change them, and compare the result with
 * applicationOptions(), the store shared by the dialog and the tests. File dialogs and message
 * boxes are answered by functions a test installs, so nothing waits for a user. Saving, loading
 * and resetting are followed in both the store and the values shown.
 */
#include "earlierbuild.h"
#include "folapplicationoptions.h"
#include "folcolormodel.h"
#include "folearlierpreferencesdialog.h"
#include "foleditorpreferences.h"
#include "folfiledialog.h"
#include "folformatactions.h"
#include "folformatpreview.h"
#include "folmessagebox.h"
#include "foloptions.h"
#include "folpreferencepages.h"
#include "foltextdocument.h"
#include "foltextedit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

// The earlier build's preference pages store each change at once: showing
// them stores nothing, and closing the dialog has nothing left to store.
class TestEarlierPreferences : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds tests as private slots, so a new one must be declared here to run. A slot
    // ending in _data supplies the rows for the slot of the same name without that ending.
    void initTestCase();
    void init();
    void showingStoresNothing();
    void eachChangeIsStoredAtOnce();
    void cancelKeepsWhatWasStored();
    void editorPageStoresAtOnce();
    void labelIndicatorOffersNone_data();
    void labelIndicatorOffersNone();
    void aChangeStoresItsOptionAlone_data();
    void aChangeStoresItsOptionAlone();
    void useDefaultColorRemovesTheColor();
    void savedFileHoldsTheStoredPreferences();
    void loadedPreferencesReachWhatIsOpen();
    void defaultsResetThePreferences();
    void everyShownValueComesBackFromAFile();

private:
    // Every key of the application preferences with its value.
    static QSettings::SettingsMap stored();
    // Matches the action's exact text in the manage button's menu. Returns null when the button,
    // its menu or the action is missing, so a caller should verify the result before triggering
    // it.
    QAction *manageAction(const QString &text) const;

    template <typename T> T *control(const char *name) const
    {
        // QVERIFY2 contains a plain return, which does not compile in a function that returns a
        // value, so it sits in a lambda. A missing control is recorded as a failure under its
        // name, and the null pointer still goes back to the caller.
        T *found = m_dialog->findChild<T *>(QLatin1String(name));
        [&] { QVERIFY2(found, name); }();
        return found;
    }

    // Replaced by init(); the old dialog is destroyed only after its successor has been created.
    std::unique_ptr<FOLPreferencesDialog> m_dialog;
    // Serves as the current directory for the whole run, so it has to live as long as the test
    // object; its destructor removes the folder.
    QTemporaryDir m_workingFolder;
};

void TestEarlierPreferences::initTestCase()
{
    // The earlier program as it starts, its script file kept out of the way.
    QVERIFY(m_workingFolder.isValid());
    QVERIFY(QDir::setCurrent(m_workingFolder.path()));
    // Must come before the first dialog is created: init() expects FOLPreferencesDialog::create()
    // to give the earlier build's dialog.
    installEarlierBuild();
}

QSettings::SettingsMap TestEarlierPreferences::stored()
{
    // A copy taken at one moment, so two calls can be compared to see what changed between them.
    // The map is ordered by key, which makes the order of allKeys() irrelevant.
    QSettings::SettingsMap values;
    FOLOptions *options = applicationOptions();
    for (const QString &key : options->allKeys())
        values.insert(key, options->value(key));
    return values;
}

QAction *TestEarlierPreferences::manageAction(const QString &text) const
{
    auto *manage = m_dialog->findChild<QPushButton *>(QStringLiteral("manageButton"));
    if (!manage || !manage->menu())
        return nullptr;
    for (QAction *action : manage->menu()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

void TestEarlierPreferences::init()
{
    // Answers installed by tests capture local variables by reference. Dropping them here keeps a
    // later test from calling a function whose variables are gone.
    FOLFileDialog::setAnswer(nullptr);
    FOLMessageBox::setAnswer(nullptr);
    // Emptied before the new dialog is made, so that it starts from the defaults and not from what
    // the previous test stored.
    applicationOptions()->reset();
    m_dialog.reset(FOLPreferencesDialog::create());
    // When this fails, Qt Test skips the test function, so no test runs against another kind of
    // dialog.
    QVERIFY(qobject_cast<FOLEarlierPreferencesDialog *>(m_dialog.get()));
}

void TestEarlierPreferences::showingStoresNothing()
{
    // Listens from before show(), so that a store made while the pages are being filled is counted
    // too.
    QSignalSpy changes(applicationOptions(), &FOLSettings::groupsChanged);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    auto *tabs = m_dialog->findChild<QTabWidget *>();
    // A page behind another tab gets its show event only when its tab becomes current, so each tab
    // is visited in turn.
    for (int tab = 0; tab < tabs->count(); ++tab)
        tabs->setCurrentIndex(tab);
    // Lets notifications that were queued, not sent directly, arrive before the count is taken;
    // otherwise zero could be read too early.
    QCoreApplication::processEvents();
    QCOMPARE(changes.count(), 0);
}

void TestEarlierPreferences::eachChangeIsStoredAtOnce()
{
    FOLOptions *options = applicationOptions();
    auto *shadow = control<QSlider>("shadowSlider");
    // The store is read after each of the ten steps, 10 to 19. A page that waited for the slider
    // to be released or the dialog to be closed would fail at the first step that changes the
    // value.
    for (int value = 10; value < 20; ++value) {
        shadow->setValue(value);
        QCOMPARE(options->intValue(FOLSettings::ShadowOpacity), value);
    }

    auto *check = control<QCheckBox>("checkSpelling");
    auto *correct = control<QCheckBox>("correctSpelling");
    // setChecked() emits toggled() but not clicked(), so the page has to react to the state itself
    // and not only to a mouse click.
    check->setChecked(true);
    QVERIFY(options->boolValue(FOLSettings::CheckSpellingInNewProjects));
    check->setChecked(false);
    QVERIFY(!options->boolValue(FOLSettings::CheckSpellingInNewProjects));
    // The correction box follows the checking box: it is disabled as soon as checking is turned
    // off.
    QVERIFY(!correct->isEnabled());
}

void TestEarlierPreferences::cancelKeepsWhatWasStored()
{
    m_dialog->show();
    control<QSlider>("shadowSlider")->setValue(42);
    m_dialog->reject();
    QCOMPARE(applicationOptions()->intValue(FOLSettings::ShadowOpacity), 42);
    // Shown again, the page shows what is stored.
    m_dialog->show();
    QCOMPARE(control<QSlider>("shadowSlider")->value(), 42);
}

void TestEarlierPreferences::editorPageStoresAtOnce()
{
    FOLOptions *options = applicationOptions();
    // Stored before the dialog is shown, so the page has a snap to convert: one inch is 6 picas or
    // 2.54 cm.
    options->setString(FOLSettings::RulerSnap, QStringLiteral("1in"));
    m_dialog->show();
    QCoreApplication::processEvents();
    auto *page = m_dialog->findChild<FOLEditorPreferences *>();
    QVERIFY(page);

    // Choosing the unit stores it, and only it: the snap shown in picas is
    // not written back rounded.
    auto *units = control<QComboBox>("rulerUnits");
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user.
    // The test therefore emits it by hand after each move.
    units->setCurrentIndex(FOLEditorPreferences::Picas);
    emit units->activated(FOLEditorPreferences::Picas);
    // The unit is stored as a length written in that unit, here 6 picas, which is one inch.
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), QStringLiteral("6pi"));
    QCOMPARE(options->stringValue(FOLSettings::RulerSnap), QStringLiteral("1in"));
    units->setCurrentIndex(FOLEditorPreferences::Centimeters);
    emit units->activated(FOLEditorPreferences::Centimeters);
    QCOMPARE(options->stringValue(FOLSettings::RulerSnap), QStringLiteral("1in"));
    // Back to picas, because the number typed next is read in the unit chosen here.
    units->setCurrentIndex(FOLEditorPreferences::Picas);
    emit units->activated(FOLEditorPreferences::Picas);

    // A snap of 1.5 in picas is stored with the pica suffix at once.
    control<QDoubleSpinBox>("rulerSnap")->setValue(1.5);
    // A pica is 12 points, so 1.5 picas give 18. Comparing points leaves the exact spelling of the
    // stored number open; the suffix is checked separately.
    QCOMPARE(lengthToPoints(options->stringValue(FOLSettings::RulerSnap)), 18.0);
    QVERIFY(options->stringValue(FOLSettings::RulerSnap).endsWith(QLatin1String("pi")));

    control<QSpinBox>("editorMargins")->setValue(44);
    QCOMPARE(options->realValue(FOLSettings::TextMargin), 44.0);

    // Formatting the sample stores both default formats at once.
    FOLTextEdit *sample = page->preview()->textEdit();
    // A new cursor starts at position 0, so moving to the end of the block with the anchor kept
    // selects the whole first paragraph for the format actions. The editor sees this selection
    // only once setTextCursor() hands the cursor over.
    QTextCursor cursor(sample->document());
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    sample->setTextCursor(cursor);
    page->preview()->formatActions()->italicAction()->trigger();
    page->preview()->formatActions()->alignRightAction()->trigger();
    QVERIFY(options->charFormatValue(FOLSettings::DefaultCharFormat).fontItalic());
    QCOMPARE(options->blockFormatValue(FOLSettings::DefaultBlockFormat).alignment(), Qt::AlignRight);
}

void TestEarlierPreferences::labelIndicatorOffersNone_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value");
    // The index is the entry's place in the combo box, the value the text stored for it. The order
    // must match the list of values in the test below.
    QTest::newRow("none") << 0 << "NoIndicator";
    QTest::newRow("corner mark") << 1 << "CornerGradient";
    QTest::newRow("pin") << 2 << "Pin";
}

// "None", "Corner Mark" and "Pin": each stored as chosen and shown again as stored.
void TestEarlierPreferences::labelIndicatorOffersNone()
{
    QFETCH(int, index);
    QFETCH(QString, value);
    const QString key = QStringLiteral("IndexCard/labelIndicator");
    auto *indicator = control<QComboBox>("labelIndicatorCombo");
    QCOMPARE(indicator->count(), 3);
    QCOMPARE(indicator->itemText(0), QStringLiteral("None"));
    QCOMPARE(indicator->itemText(1), QStringLiteral("Corner Mark"));
    QCOMPARE(indicator->itemText(2), QStringLiteral("Pin"));
    // Nothing stored shows the corner mark.
    m_dialog->show();
    QCOMPARE(indicator->currentIndex(), 1);
    // Another choice stored, to choose from.
    const QStringList values{"NoIndicator", "CornerGradient", "Pin"};
    // The next entry, wrapping round: for index 2 this is (2 + 1) % 3 = 0, "NoIndicator". It
    // always differs from the row's own value, so the later check cannot pass on something already
    // stored.
    applicationOptions()->setValueAndNotify(key, values.at((index + 1) % 3));
    // Calling show() on a visible dialog does nothing, so it is hidden first to make the page read
    // the store again.
    m_dialog->hide();
    m_dialog->show();
    QCOMPARE(indicator->currentIndex(), (index + 1) % 3);

    indicator->setCurrentIndex(index);
    emit indicator->activated(index);
    QCOMPARE(applicationOptions()->value(key).toString(), value);
    // Moves the box without activated(), so the store must keep the row's value. Index 0 moves to
    // 2, the others to 0; showing the dialog again has to bring the stored choice back.
    indicator->setCurrentIndex(index == 0 ? 2 : 0);
    m_dialog->hide();
    m_dialog->show();
    QCOMPARE(indicator->currentIndex(), index);
}

void TestEarlierPreferences::aChangeStoresItsOptionAlone_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QStringList>("changed");
    // Each row names a control and the complete list of keys its change may touch.
    QTest::newRow("editor margin") << "editorMargins" << QStringList{"TextEditing/margin"};
    QTest::newRow("shadow") << "shadowSlider" << QStringList{"IndexCard/shadowOpacity"};
    QTest::newRow("save interval") << "saveAfterNSeconds" << QStringList{"General/saveInterval"};
    QTest::newRow("a check box") << "smartQuotes" << QStringList{"AutoCorrection/smartQuotes"};
}

// Whatever the pages show in a form of their own (a snap in the ruler's unit,
// a colour, a font) stays as it was stored when another option changes.
void TestEarlierPreferences::aChangeStoresItsOptionAlone()
{
    // This local string hides the control() helper inside the function, so the widget is looked up
    // with findChild() directly.
    QFETCH(QString, control);
    QFETCH(QStringList, changed);
    FOLOptions *options = applicationOptions();
    // Chosen to be awkward to show: 0.3 cm is about 0.118 inches, so writing back a rounded
    // display value would change the stored text.
    options->setString(FOLSettings::RulerSnap, QStringLiteral("0.3cm"));
    options->setString(FOLSettings::RulerMeasure, QStringLiteral("1in"));
    options->setString(FOLSettings::DefaultTemplatePath,
                       QStringLiteral("/books/Templates/Mine.foliatemplate"));
    options->setColor(FOLSettings::CorkboardBackgroundColor, QColor(12, 34, 56));
    options->setInt(FOLSettings::SaveInterval, 30);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    // Taken after the dialog is on screen, so the comparison covers the change of the control and
    // nothing that showing it might do.
    const QSettings::SettingsMap before = stored();

    QWidget *widget = m_dialog->findChild<QWidget *>(control);
    QVERIFY(widget);
    // Stepping by 3 from the current value makes a real change, where a fixed number might equal
    // the current one and emit nothing. A row naming another kind of widget needs its own branch
    // here, or nothing is changed and the row fails.
    if (auto *spin = qobject_cast<QSpinBox *>(widget))
        spin->setValue(spin->value() + 3);
    else if (auto *slider = qobject_cast<QSlider *>(widget))
        slider->setValue(slider->value() + 3);
    else if (auto *check = qobject_cast<QCheckBox *>(widget))
        check->toggle();

    const QSettings::SettingsMap after = stored();
    QStringList differing;
    // Both key lists are needed to catch removed as well as added keys: a missing key reads as an
    // invalid value and so differs from a stored one. Keys in both lists come up twice, hence the
    // check for duplicates.
    for (const QString &key : before.keys() + after.keys()) {
        if (before.value(key) != after.value(key) && !differing.contains(key))
            differing << key;
    }
    // Order counts in this comparison. Differing keys present before come first, in sorted order,
    // followed by newly added ones.
    QCOMPARE(differing, changed);
    QCOMPARE(options->stringValue(FOLSettings::RulerSnap), QStringLiteral("0.3cm"));
}

void TestEarlierPreferences::useDefaultColorRemovesTheColor()
{
    FOLOptions *options = applicationOptions();
    const FOLSettings::ColorKey id = FOLSettings::CorkboardBackgroundColor;
    const QString key = options->colorKeyName(id);
    options->setColor(id, QColor(12, 34, 56));
    m_dialog->show();
    auto *tree = control<QTreeView>("colorTreeView");
    auto *colors = qobject_cast<FOLColorModel *>(tree->model());
    QVERIFY(colors);
    // The reset button works on the colour that is current in the tree, so it has to be selected
    // before the click.
    tree->setCurrentIndex(colors->indexForColor(id));
    QSignalSpy changes(options, &FOLSettings::groupsChanged);
    control<QPushButton>("resetButton")->click();
    // Checks that the entry is gone. The colour value alone could not tell this from the default
    // colour having been stored.
    QVERIFY(!options->contains(key));
    QCOMPARE(options->colorValue(id), options->defaultColor(id));
    QCOMPARE(colors->color(id), options->defaultColor(id));
    // Listeners hear of it.
    QTRY_COMPARE(changes.count(), 1);

    // Another change leaves the colour to its default.
    control<QSlider>("shadowSlider")->setValue(33);
    QVERIFY(!options->contains(key));
}

void TestEarlierPreferences::savedFileHoldsTheStoredPreferences()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("mine.prefs"));
    FOLOptions *options = applicationOptions();
    options->setString(FOLSettings::DefaultTemplatePath,
                       QStringLiteral("/books/Templates/Mine.foliatemplate"));
    options->setString(FOLSettings::RulerMeasure, QStringLiteral("2cm"));
    options->setString(FOLSettings::RulerSnap, QStringLiteral("0.3cm"));
    options->setInt(FOLSettings::ShadowOpacity, 61);
    m_dialog->show();

    FOLFileDialog::Request asked;
    // One answer serves both saving and loading, so the load reads the file just saved. It also
    // records the request, letting the test check the kind, caption and filter asked for.
    FOLFileDialog::setAnswer([&](const FOLFileDialog::Request &request) {
        asked = request;
        return QStringList{path};
    });
    QAction *save = manageAction(QStringLiteral("Save Preferences..."));
    QVERIFY(save);
    save->trigger();
    QCOMPARE(asked.kind, FOLFileDialog::SaveFile);
    QCOMPARE(asked.caption, QStringLiteral("Save"));
    QCOMPARE(asked.filter, QStringLiteral("Settings (*.prefs)"));

    // The file holds every stored preference, the ones no page shows as well.
    FOLOptions file(path);
    QCOMPARE(file.stringValue(FOLSettings::DefaultTemplatePath),
             QStringLiteral("/books/Templates/Mine.foliatemplate"));
    QCOMPARE(file.stringValue(FOLSettings::RulerMeasure), QStringLiteral("2cm"));
    QCOMPARE(file.stringValue(FOLSettings::RulerSnap), QStringLiteral("0.3cm"));
    QCOMPARE(file.intValue(FOLSettings::ShadowOpacity), 61);

    // Loaded again after other changes, it brings every one of them back at once.
    options->reset();
    // A value other than the saved 61, so the slider has to be moved by the load. The dialog stays
    // open meanwhile, which shows that loading refreshes visible pages.
    control<QSlider>("shadowSlider")->setValue(5);
    QAction *load = manageAction(QStringLiteral("Load Preferences..."));
    QVERIFY(load);
    load->trigger();
    QCOMPARE(asked.kind, FOLFileDialog::OpenFile);
    QCOMPARE(asked.caption, QStringLiteral("load"));
    QCOMPARE(options->stringValue(FOLSettings::DefaultTemplatePath),
             QStringLiteral("/books/Templates/Mine.foliatemplate"));
    QCOMPARE(options->stringValue(FOLSettings::RulerMeasure), QStringLiteral("2cm"));
    QCOMPARE(options->stringValue(FOLSettings::RulerSnap), QStringLiteral("0.3cm"));
    QCOMPARE(options->intValue(FOLSettings::ShadowOpacity), 61);
    QCOMPARE(control<QSlider>("shadowSlider")->value(), 61);

    // A file that cannot be written is reported, never taken for saved.
    QStringList texts;
    FOLMessageBox::setAnswer([&texts](QMessageBox *box) {
        texts << box->text();
        return QMessageBox::Ok;
    });
    // An ordinary file now stands where the path below needs a folder, so "a file/mine.prefs"
    // cannot be created. Unlike a read-only folder, this holds whatever rights the user has.
    QFile blocker(folder.filePath(QStringLiteral("a file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FOLFileDialog::setAnswer([&](const FOLFileDialog::Request &) {
        return QStringList{folder.filePath(QStringLiteral("a file/mine.prefs"))};
    });
    save->trigger();
    QCOMPARE(texts.size(), 1);
}

void TestEarlierPreferences::loadedPreferencesReachWhatIsOpen()
{
    // A file that sets no margin takes the text's margin back to the
    // default; the open texts follow at once, as they follow the file's own
    // preferences.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("mine.prefs"));
    {
        // The inner scope closes the file, which writes its contents to disk before the dialog
        // loads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // In the INI format a backslash separates nested groups; the doubled one is C++ escaping.
        // The entry is read back below as "IndexCard/shadowOpacity", without the "Options"
        // section.
        file.write("[Options]\nIndexCard\\shadowOpacity=61\n");
    }
    FOLOptions *options = applicationOptions();
    FOLTextDocument text(nullptr);
    options->setReal(FOLSettings::TextMargin, 30);
    // Proves first that the open text follows the options at all. The macro runs the event loop
    // until the values match or time runs out, as the change may arrive later.
    QTRY_COMPARE(text.documentMargin(), 30.0);

    m_dialog->show();
    FOLFileDialog::setAnswer([&](const FOLFileDialog::Request &) { return QStringList{path}; });
    QAction *load = manageAction(QStringLiteral("Load Preferences..."));
    QVERIFY(load);
    load->trigger();
    // Loading replaces the stored preferences and does not merge with them: the margin of 30 set
    // above is gone, and the text returns to 20.
    QCOMPARE(options->allKeys(), QStringList{"IndexCard/shadowOpacity"});
    QTRY_COMPARE(text.documentMargin(), 20.0);
}

void TestEarlierPreferences::defaultsResetThePreferences()
{
    FOLOptions *options = applicationOptions();
    options->setInt(FOLSettings::ShadowOpacity, 61);
    options->setString(FOLSettings::RulerSnap, QStringLiteral("0.3cm"));
    m_dialog->show();
    QStringList texts;
    // Captured by reference, so changing this variable changes the reply to the next question
    // without installing another function.
    QMessageBox::StandardButton answer = QMessageBox::No;
    FOLMessageBox::setAnswer([&](QMessageBox *box) {
        texts << box->text();
        return answer;
    });
    auto *defaults = control<QPushButton>("defaultsButton");
    defaults->click();
    QCOMPARE(texts, QStringList{"Reset Application Settings to Defaults?"});
    // Answering No leaves the store as it was; the same click is repeated below with Yes.
    QCOMPARE(options->intValue(FOLSettings::ShadowOpacity), 61);

    answer = QMessageBox::Yes;
    defaults->click();
    QVERIFY(options->allKeys().isEmpty());
    QCOMPARE(control<QSlider>("shadowSlider")->value(), options->defaultInt(FOLSettings::ShadowOpacity));
    // The pages show the defaults without storing them, and a change after
    // the reset stores that change alone.
    control<QSpinBox>("editorMargins")->setValue(control<QSpinBox>("editorMargins")->value() + 2);
    QCOMPARE(options->allKeys(), QStringList{"TextEditing/margin"});
}

// Everything a writer can set in the pages is stored as it is set: saved
// into a file (named without its ending), taken back to the defaults, and
// loaded again, every page shows what it showed before.
void TestEarlierPreferences::everyShownValueComesBackFromAFile()
{
    using namespace FOLPreferencePages;
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QString answer;
    // Reads the variable at the time of the call, so each save or load below sets its path first.
    FOLFileDialog::setAnswer([&answer](const FOLFileDialog::Request &) { return QStringList{answer}; });
    QStringList texts;
    FOLMessageBox::setAnswer([&texts](QMessageBox *box) {
        texts << box->text();
        // Confirms the question asked by the defaults button. Texts are collected as well, so an
        // unexpected message is noticed.
        return QMessageBox::Yes;
    });
    m_dialog->show();
    const QMap<QString, QString> defaults = shownValues(m_dialog.get());
    changeEverything(m_dialog.get());
    const QMap<QString, QString> changed = shownValues(m_dialog.get());
    // Without a real difference, the comparisons after the reset and the load would prove nothing.
    QVERIFY(changed != defaults);
    // The raw store is kept beside the shown values, so that a stored difference no page displays
    // is found as well.
    const QSettings::SettingsMap preferences = stored();
    // What is shown is what is stored: the dialog, shown anew, reads it back.
    m_dialog->hide();
    m_dialog->show();
    QVERIFY2(shownValues(m_dialog.get()) == changed,
             qPrintable(differences(changed, shownValues(m_dialog.get()))));

    answer = folder.filePath(QStringLiteral("everything"));
    manageAction(QStringLiteral("Save Preferences..."))->trigger();
    QVERIFY(texts.isEmpty());
    // The path was given as "everything"; saving has to add the ending and leave just this one
    // preferences file.
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("*.prefs")}, QDir::Files),
             QStringList{"everything.prefs"});
    control<QPushButton>("defaultsButton")->click();
    QVERIFY(applicationOptions()->allKeys().isEmpty());
    QVERIFY2(shownValues(m_dialog.get()) == defaults,
             qPrintable(differences(defaults, shownValues(m_dialog.get()))));

    // Loading needs the full name, as the file on disk carries the ending.
    answer = folder.filePath(QStringLiteral("everything.prefs"));
    manageAction(QStringLiteral("Load Preferences..."))->trigger();
    // The one text is the question about the defaults, so neither saving nor loading reported a
    // problem.
    QCOMPARE(texts.size(), 1);
    QCOMPARE(stored(), preferences);
    QVERIFY2(shownValues(m_dialog.get()) == changed,
             qPrintable(differences(changed, shownValues(m_dialog.get()))));
}

// Supplies main(), which creates the application object and runs the private slots. The .moc file
// is included because a class with Q_OBJECT defined in a source file needs its generated code in
// the same file.
QTEST_MAIN(TestEarlierPreferences)
#include "tst_earlierpreferences.moc"
