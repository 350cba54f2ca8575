// What the earlier build does differently, each difference beside what the
// main program does. One program, though it passes 1,000 lines: every case
// needs the earlier build's seams installed as its program installs them.
#include "../compile/compileproject.h"
#include "../views/cardviews.h"

#include "earlierbuild.h"
#include "earlierprojectfile.h"
#include "folactionsetservice.h"
#include "folapplicationoptions.h"
#include "folbinder.h"
#include "folcompiledraft.h"
#include "folcompileengine.h"
#include "folcompileoptions.h"
#include "folcompilepresets.h"
#include "folcompilesettings.h"
#include "folcorkboard.h"
#include "folcorkboardoptions.h"
#include "folcorkboardview.h"
#include "folcorkdelegate.h"
#include "folearliercompiledraft.h"
#include "folearlierpreferencesdialog.h"
#include "foleditorpane.h"
#include "folformatactions.h"
#include "folformatpreview.h"
#include "folinspectorsynopsis.h"
#include "folmainwindow.h"
#include "foloptions.h"
#include "foloutline.h"
#include "folprojectlayout.h"
#include "folprojectlock.h"
#include "folprojectproxymodel.h"
#include "folprojectsettings.h"
#include "folscriptelements.h"
#include "folsearchindex.h"
#include "folselection.h"
#include "folsnapshottable.h"
#include "folstatusbar.h"
#include "foltextedit.h"
#include "folviewprojectactions.h"
#include "folwindowactionsets.h"
#include "rtfearlierdialect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

// The differences that installEarlierBuild puts in place, each asked whether
// the earlier form is the one in force.
enum Difference {
    // A new difference needs an enumerator, a case in earlierFormInForce and a row in
    // addDifferences. Without the case the switch falls through to false, which satisfies
    // mainProgramForms and fails earlierForms.
    Rtf,
    Preferences,
    CompileDialog,
    BuiltInPreset,
    PlaceholderTags,
    CardLayout,
    TextChanges,
    ProjectFile,
    FooterToolTips,
    SearchIndexFiles,
    SynopsisFromText,
    SnapshotList,
    ImportFilter,
    WholeFontFromBoxes,
    PreviewSelection,
    WindowLayout,
    DropOnCards,
    FieldTitles,
    ProjectPaths,
    OutlinerState,
    SnapshotSound,
    StandardCollections
};

// True when the earlier form is in force. mainProgramForms asks it before installEarlierBuild has
// run and expects false for each row, earlierForms asks it afterwards and expects true. Some cases
// look at the type of the object in use, some read a static setting, and some try the behaviour on
// a small sample. Cases whose function describes the main program's way negate the answer.
bool earlierFormInForce(Difference difference)
{
    switch (difference) {
    case Rtf:
        // The cast takes the address of the dialect, so a dialect of another type gives a null
        // pointer, which returns as false. A cast to a reference would throw instead.
        return dynamic_cast<const RTFEarlierDialect *>(&RTFDialect::current());
    case Preferences: {
        // The factory decides which class is built, so the dialog has to be created to learn its
        // type. The pointer from the cast becomes a bool before the unique_ptr deletes the dialog.
        std::unique_ptr<FOLPreferencesDialog> dialog(FOLPreferencesDialog::create());
        return qobject_cast<FOLEarlierPreferencesDialog *>(dialog.get());
    }
    case CompileDialog: {
        std::unique_ptr<FOLCompileDraft> dialog(FOLCompileDraft::create());
        return qobject_cast<FOLEarlierCompileDraft *>(dialog.get());
    }
    case BuiltInPreset:
        return FOLCompilePresets::builtInFolder() == QLatin1String(":/EarlierCompileSettings");
    case PlaceholderTags:
        return !FOLCompileEngine::replacesPlaceholderTags();
    case CardLayout:
        return !FOLCorkDelegate::layoutKeptInProject();
    case TextChanges:
        return FOLProjectModel::notifiesDocumentChangesAtOnce();
    case SynopsisFromText:
        return !FOLInspectorSynopsis::usesEditorSelection();
    case WindowLayout:
        return !FOLMainWindow::keepsLayoutInProject();
    case PreviewSelection: {
        FOLFormatPreview preview;
        QTextDocument sample;
        QTextCursor(&sample).insertText(QStringLiteral("One\nTwo"));
        preview.setDocument(&sample);
        const bool selected = preview.textEdit()->textCursor().hasSelection();
        // The sample is declared after the preview and so is destroyed before it. Taking it out
        // first keeps the preview from holding a document that is gone. The selection was read
        // before this for the same reason: it belongs to the sample's cursor.
        preview.setDocument(nullptr);
        return !selected;
    }
    case WholeFontFromBoxes:
        return FOLFormatActions::fontBoxesApplyWholeFont();
    case ImportFilter:
        return !FOLSelection::importFilter(false).contains(QLatin1String("Media"));
    case SnapshotList:
        return FOLSnapshotTable::followsEveryItemChange();
    case SearchIndexFiles:
        return !FOLSearchIndex::keptInProjectFolder();
    case FooterToolTips:
        return !footerToolTipsShown();
    case FieldTitles:
        return !FOLProjectModel::titlesLabelAndStatusFields();
    case ProjectPaths:
        // A project file counts only in the folder named after it.
        return !isProjectPath(2, QDir::temp().filePath(QStringLiteral("Other/Novel.foliax")));
    case SnapshotSound:
        return !FOLSelection::playsSnapshotSound();
    case StandardCollections:
        return !FOLProjectModel::addsStandardCollections();
    case OutlinerState:
        return !FOLOutline::stateKeptInProject();
    case DropOnCards:
        return !FOLOptions::hasDropOnCardsOption();
    case ProjectFile:
        // The folder Novel.folia gives Novel.foliax by the earlier rule, while the main program
        // writes project.foliax into a folder of that name, as mainProgramNamesProjectFile shows.
        return newProjectFileName(QDir(QStringLiteral("/tmp/Novel.folia"))) == QLatin1String("Novel.foliax");
    }
    return false;
}

// Both data functions call this, so one list of rows is run once before the installation and once
// after it. The row's text is what Qt Test prints when a difference fails.
void addDifferences()
{
    QTest::addColumn<Difference>("difference");
    QTest::newRow("RTF reader and writer") << Rtf;
    QTest::newRow("preferences stored at once") << Preferences;
    QTest::newRow("compile dialog with tabs") << CompileDialog;
    QTest::newRow("built-in preset in Courier") << BuiltInPreset;
    QTest::newRow("placeholder tags kept") << PlaceholderTags;
    QTest::newRow("no card layout in the project") << CardLayout;
    QTest::newRow("text changes reach views at once") << TextChanges;
    QTest::newRow("project file named after its folder") << ProjectFile;
    QTest::newRow("footer buttons without tool tips") << FooterToolTips;
    QTest::newRow("search index only while open") << SearchIndexFiles;
    QTest::newRow("synopsis from the text, not the selection") << SynopsisFromText;
    QTest::newRow("snapshot list read at every text change") << SnapshotList;
    QTest::newRow("import filters without media") << ImportFilter;
    QTest::newRow("font boxes apply the whole font") << WholeFontFromBoxes;
    QTest::newRow("format samples open without a selection") << PreviewSelection;
    QTest::newRow("window keeps only its place and size") << WindowLayout;
    QTest::newRow("no option for drops onto cards") << DropOnCards;
    QTest::newRow("label and status fields without titles") << FieldTitles;
    QTest::newRow("project paths by the folder's name") << ProjectPaths;
    QTest::newRow("outliner state kept only while it lives") << OutlinerState;
    QTest::newRow("snapshots without a sound") << SnapshotSound;
    QTest::newRow("no collections added to a project") << StandardCollections;
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a template of Qt at global
// scope. It registers the enum with Qt's meta-type system, through which test data columns carry
// their values.
Q_DECLARE_METATYPE(Difference)

// What the earlier program puts in place at start-up, and how each difference
// shows: the main program's form first, then the earlier one.
class TestEarlierBuild : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order they are declared, and the cases rely on it. Those
    // named mainProgram... must stay above installsItsOwnWays, because the installation is not
    // undone afterwards; one moved below it would meet the earlier forms and fail.
    void mainProgramForms_data() { addDifferences(); }
    void mainProgramForms();
    void mainProgramReplacesTags();
    void mainProgramKeepsCardLayout();
    void mainProgramGathersTextChanges();
    void mainProgramNamesProjectFile();
    void mainProgramFooterToolTips();
    void mainProgramKeepsTheSearchIndex();
    void mainProgramSnapshotListIgnoresTextChanges();
    void mainProgramSizeBoxSetsTheSizeAlone();
    void mainProgramWindowKeepsItsLayout();
    void mainProgramDropsOntoCardsFollowTheOption();
    void mainProgramTitlesLabelAndStatusFields();
    void mainProgramAddsTheStandardCollections();
    void mainProgramOutlinerKeepsItsStateInTheProject();
    void mainProgramSnapshotsClick();
    // The turning point of the program: the cases below depend on what it installs. To run one of
    // them alone from the command line, name this slot before it.
    void installsItsOwnWays();
    void earlierForms_data() { addDifferences(); }
    void earlierForms();

    void compiledTagsStayAsTyped();
    void cardLayoutStartsAgainInEachCorkboard();
    void builtInPresetIsCourierThroughout();
    void textChangesReachViewsAtOnce();
    void projectFileIsNamedAfterItsFolder_data();
    void projectFileIsNamedAfterItsFolder();
    void savedProjectOpensInBothPrograms();
    void footerButtonsHaveNoToolTips();
    void searchIndexLivesWhileTheProjectIsOpen();
    void synopsisTakesTheTextsFirstWords();
    void snapshotListFollowsTextChanges();
    void importFiltersOfferPlainTextAndNoMedia();
    void sizeBoxAppliesTheWholeFont();
    void windowKeepsOnlyItsPlaceAndSize();
    void cardsNeverTakeDrops();
    void labelAndStatusFieldsHaveNoTitles();
    void aProjectKeepsTheCollectionsItHas();
    void projectPathRules_data();
    void projectPathRules();
    void outlinerKeepsItsStateOnlyWhileItLives();
    void snapshotsAreTakenWithoutASound();
    void tutorialBesideTheProgramOpens();
    void projectOfTheMainProgramShowsItsPanes();

private:
    static QTextDocument *compileTags(CompileProject &project);
    // Types one character into the text of item 3; the views' notifications so far.
    static int typeOneCharacter(CompileProject &project, QSignalSpy **spy);
};

void TestEarlierBuild::mainProgramForms()
{
    QFETCH(Difference, difference);
    QVERIFY(!earlierFormInForce(difference));
}

// Compiles one text that holds two placeholder tags, with the same options before and after the
// installation, so the two callers differ only in what the engine does with the tags. The project
// comes from the caller because it has to outlive the compile; the returned document belongs to
// the caller, who puts it into a unique_ptr.
QTextDocument *TestEarlierBuild::compileTags(CompileProject &project)
{
    project.text(3, QStringLiteral("Scene"), QStringLiteral("Chapter <$n>: one two three, <$wc> words."));
    project.open();
    FOLCompileOptions options;
    // Only the text of items of the File kind is switched on here, so the callers can look for the
    // sentence itself in the result.
    options.included[FOLCompileSettings::Text][FOLCompileSettings::File] = true;
    FOLCompileEngine engine(project.model.get(), options);
    return engine.compile(nullptr, project.draftItems(), 0);
}

void TestEarlierBuild::mainProgramReplacesTags()
{
    CompileProject project;
    std::unique_ptr<QTextDocument> compiled(compileTags(project));
    // The scene is the first one numbered, so "Chapter <$n>:" becomes "Chapter 1:". The check
    // stops at the comma and leaves the value of the word count open; the next check only asks
    // that no tag is left.
    QVERIFY2(compiled->toPlainText().contains(QLatin1String("Chapter 1: one two three,")),
             qPrintable(compiled->toPlainText()));
    QVERIFY(!compiled->toPlainText().contains(QLatin1String("<$")));
}

void TestEarlierBuild::mainProgramKeepsCardLayout()
{
    CompileProject project;
    project.open();
    FOLCorkboard corkboard;
    corkboard.setProjectModel(project.model.get());
    // The slots are called by name, so the compiler does not check them. invokeMethod returns
    // false when no slot of that name takes an int, and QVERIFY turns that into a failure instead
    // of a setting silently left alone.
    QVERIFY(QMetaObject::invokeMethod(&corkboard, "setRatio", Q_ARG(int, 7)));
    QVERIFY(QMetaObject::invokeMethod(&corkboard, "setSpacing", Q_ARG(int, 12)));
    corkboard.delegate()->setCardWidth(300);
    FOLProjectSettings *settings = project.model->projectSettings();
    QVERIFY(settings);
    QCOMPARE(settings->intValue(FOLSettings::CardRatio), 7);
    QCOMPARE(settings->intValue(FOLSettings::CardSpacing), 12);
    QCOMPARE(settings->intValue(FOLSettings::CardSize), 300);

    // A later corkboard of the project starts with them.
    FOLCorkboard again;
    again.setProjectModel(project.model.get());
    // The values 7 and 300 can only come from the project's settings, since this corkboard was
    // given nothing but the model. cardLayoutStartsAgainInEachCorkboard makes the same visit and
    // finds the built-in values.
    QCOMPARE(again.delegate()->ratio(), 7);
    QCOMPARE(again.delegate()->cardWidth(), 300);
}

// Returns how many dataChanged signals came during the insertion itself, before any event loop
// could run: 0 when changes are gathered, 1 when they are passed on at once. Returns -1 if the
// model gives no document. The spy stays connected and is handed to the caller, who deletes it and
// can wait for signals that come later.
int TestEarlierBuild::typeOneCharacter(CompileProject &project, QSignalSpy **spy)
{
    project.text(3, QStringLiteral("Scene"), QStringLiteral("It was late."));
    project.open();
    FOLProjectModel *model = project.model.get();
    *spy = new QSignalSpy(model, &QAbstractItemModel::dataChanged);
    FOLTextDocument *text = model->textDocument(project.at(3));
    if (!text)
        return -1;
    // A new cursor stands at the start of the document, so the text becomes "xIt was late." The
    // temporary cursor is enough, as the insertion happens within this statement.
    QTextCursor(text).insertText(QStringLiteral("x"));
    const int count = (*spy)->count();
    // Gives back the document taken with textDocument. The count was read before, so a signal
    // caused by the release would not be part of it.
    model->releaseDocument(text);
    return count;
}

void TestEarlierBuild::mainProgramGathersTextChanges()
{
    CompileProject project;
    QSignalSpy *spy = nullptr;
    // Nothing has arrived yet, because control has not returned to the event loop since the
    // character was typed. QTRY_COMPARE below runs the loop until the one gathered signal is
    // there, or fails after its time-out.
    QCOMPARE(typeOneCharacter(project, &spy), 0);
    std::unique_ptr<QSignalSpy> owned(spy);
    // The gathered change arrives with the next notification.
    QTRY_COMPARE(spy->count(), 1);
    QCOMPARE(spy->first().first().toModelIndex(), project.at(3));
}

void TestEarlierBuild::textChangesReachViewsAtOnce()
{
    CompileProject project;
    QSignalSpy *spy = nullptr;
    // The same helper gives 1 here without any waiting: the signal is emitted inside insertText.
    // The index it names is the item whose text was typed into.
    QCOMPARE(typeOneCharacter(project, &spy), 1);
    std::unique_ptr<QSignalSpy> owned(spy);
    QCOMPARE(spy->first().first().toModelIndex(), project.at(3));
    QVERIFY(project.model->isModified());
}

void TestEarlierBuild::mainProgramNamesProjectFile()
{
    CompileProject project;
    project.open();
    QVERIFY(project.model->save(true));
    QVERIFY(QFile::exists(project.path + QStringLiteral("/project.foliax")));
    QCOMPARE(findProjectFile(QDir(project.path)), project.path + QStringLiteral("/project.foliax"));
}

// The tool tips of the footers' buttons with icons: the binder's gear, the
// outliner's and the corkboard's, and the corkboard's layout button.
static QStringList footerToolTips()
{
    // The tips come in a fixed order, which both callers compare: the binder's options, the
    // outliner's options, then the corkboard's options and layout buttons. The length counts too,
    // so four empty strings mean that the buttons are there and have no tips, not that they are
    // missing.
    CompileProject project;
    project.open();
    FOLBinder binder;
    binder.setProjectModel(project.model.get());
    QStringList tips = {binder.optionsAction()->toolTip()};
    FOLOutline outline;
    outline.setProjectActions(nullptr);
    FOLCorkboard corkboard;
    corkboard.setProjectActions(nullptr);
    for (FOLStatusBar *footer : {outline.footer(), corkboard.footer()}) {
        for (QAction *action : footer->actions()) {
            // Separators and actions without an icon are passed over, so a footer entry that shows
            // only text does not lengthen the list.
            if (!action->isSeparator() && !action->icon().isNull())
                tips << action->toolTip();
        }
    }
    return tips;
}

void TestEarlierBuild::mainProgramFooterToolTips()
{
    QCOMPARE(footerToolTips(), QStringList({"Options", "Options", "Options", "Layout Options"}));
}

// Saves and closes a project with one text, opens it again and searches it for
// a word of that text; whether the index files were in the project folder.
static bool saveOpenAndSearch(bool *found)
{
    // When saving fails this returns false and leaves found as it was. The earlier case expects
    // false as well, so both callers start found at false and check it too; otherwise a failed
    // save would look like an index that was not kept.
    CompileProject project;
    project.text(3, QStringLiteral("Scene"), QStringLiteral("The lighthouse keeper slept."));
    project.open();
    if (!project.model->save(true))
        return false;
    // Closed: the main program keeps the index in the project folder.
    project.model.reset();
    // Looked for only after the model is gone, so that files written on closing count. One of the
    // two files is enough for true, which means that the earlier build must leave neither.
    const bool files = QFile::exists(project.path + QStringLiteral("/Files/search.indexes")) ||
                       QFile::exists(project.path + QStringLiteral("/Files/Docs/docs.checksum"));
    FOLProjectFolderFormat format;
    // Declared after the project, so it is closed before the project is destroyed. The search
    // below must give exactly item 3; a model that did not open or has no index gives false rather
    // than a crash.
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(project.path, QString(), nullptr));
    FOLCollectionMetaData settings(CollectionType::RecentSearch);
    settings.searchText = QStringLiteral("lighthouse");
    *found = model && model->searchIndex() && model->searchIndex()->search(settings) == QList<int>{3};
    return files;
}

void TestEarlierBuild::mainProgramKeepsTheSearchIndex()
{
    bool found = false;
    QVERIFY(saveOpenAndSearch(&found));
    QVERIFY(found);
}

// A snapshot table on item 3 while one character is typed into its text; how
// often the table read its list again (after the model told its views).
static int snapshotListReadsWhileTyping()
{
    // The result is 0 when the table ignores text changes and 1 when it follows them. If the model
    // tells its views nothing within a minute the result is -1, which neither caller accepts.
    CompileProject project;
    project.text(3, QStringLiteral("Scene"), QStringLiteral("It was late."));
    project.open();
    FOLProjectModel *model = project.model.get();
    FOLSnapshotTable table;
    table.setIndex(project.at(3));
    // Made after setIndex, so that the table's first read of its list is not counted as a response
    // to the typing.
    QSignalSpy reads(table.model(), &QAbstractItemModel::modelReset);
    QSignalSpy told(model, &QAbstractItemModel::dataChanged);
    FOLTextDocument *text = model->textDocument(project.at(3));
    QTextCursor(text).insertText(QStringLiteral("x"));
    // The earlier build has already sent the signal during insertText, and wait() would then stand
    // for a second one that does not come. So the spy is asked first whether it holds a signal,
    // and only the gathered change of the main program is waited for.
    if (told.isEmpty() && !told.wait(60000))
        return -1;
    model->releaseDocument(text);
    return reads.count();
}

void TestEarlierBuild::mainProgramSnapshotListIgnoresTextChanges()
{
    QCOMPARE(snapshotListReadsWhileTyping(), 0);
}

// A text whose first word alone is bold, all of it selected, while the style
// box of the format bar shows Bold; the writer then picks 18 points in the size
// box. The formats of the first and the last word afterwards.
static QPair<QTextCharFormat, QTextCharFormat> pickSizeWhileStyleShowsBold()
{
    // Sets up a state in which the style box and the text disagree, which is the only way to tell
    // the two programs apart: a size pick that changes the size alone leaves the last words plain,
    // one that applies the whole font makes them bold.
    QObject owner;
    QWidget bar;
    FOLFormatActions actions(&owner);
    FOLTextEdit editor;
    editor.setPlainText(QStringLiteral("Bold plain words"));
    QTextCursor cursor(editor.document());
    // From position 0 to the end of the word selects the four letters of "Bold", so the merge
    // below leaves "plain words" without the weight.
    cursor.movePosition(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.mergeCharFormat(bold);
    actions.setTextEdit(&editor);
    QComboBox *style = actions.fontStyleCombo(&bar);
    QComboBox *size = actions.fontSizeCombo(&bar);
    actions.fontFamilyCombo(&bar);
    cursor.select(QTextCursor::Document);
    editor.setTextCursor(cursor);

    // setCurrentIndex does not emit activated, so the box shows Bold without the choice being made
    // as a writer would make it. It follows setTextCursor so that the box is set last, whatever
    // the new selection makes it show.
    style->setCurrentIndex(style->findData(2));
    const int eighteen = size->findData(18);
    size->setCurrentIndex(eighteen);
    // activated is the signal for a pick by the user, and setting the index from code does not
    // send it. Sending it by hand stands for the writer's choice of 18 points.
    emit size->activated(eighteen);

    QTextCursor first(editor.document());
    // charFormat gives the format of the character before the cursor, so position 1 reads the "B"
    // of the first word and the end of the document reads the last "s" of "words".
    first.setPosition(1);
    QTextCursor last(editor.document());
    last.movePosition(QTextCursor::End);
    const auto result = qMakePair(first.charFormat(), last.charFormat());
    // The editor is declared after the actions and so is destroyed before them. Detaching it here
    // keeps the actions from pointing to an editor that is gone.
    actions.setTextEdit(nullptr);
    return result;
}

void TestEarlierBuild::mainProgramSizeBoxSetsTheSizeAlone()
{
    const auto formats = pickSizeWhileStyleShowsBold();
    QCOMPARE(formats.first.fontPointSize(), 18.0);
    QCOMPARE(formats.second.fontPointSize(), 18.0);
    // The first word was bold before and keeps its weight; the last word gets 18 points and
    // nothing of the style box. sizeBoxAppliesTheWholeFont expects Bold for both.
    QCOMPARE(formats.first.fontWeight(), int(QFont::Bold));
    QVERIFY(formats.second.fontWeight() != QFont::Bold);
}

// Opens a project window, sizes it, hides the binder, shows an outline in
// both panes and closes it; then the
// keys of the project's settings (the window's and its outliners'), and
// whether the window opened next has that size and shows its binder.
static QStringList closeAndReopenWindow(bool *sameSize, bool *binderShown)
{
    // The path, the settings file and the parent folder are read before release() below, after
    // which the project no longer has a model to ask. The project object itself stays until the
    // end, because its folder is opened a second time.
    CompileProject project;
    project.text(3, QStringLiteral("Scene"), QStringLiteral("It was late."));
    project.open();
    const QString path = project.path;
    const QString settingsFile = project.model->projectSettings()->fileName();
    const QPersistentModelIndex folder = project.at(3).parent();
    QPointer<FOLMainWindow> window = new FOLMainWindow(project.model.release());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->resize(640, 480);
    window->move(30, 40);
    // Read back rather than assumed to be 640 by 480, since a minimum size or the window system
    // may have changed what was asked for.
    const QSize chosen = window->size();
    window->findChild<FOLBinder *>()->hide();
    // Both panes' outliners live in this session.
    for (FOLEditorPane *pane : {window->firstPane(), window->secondPane()}) {
        pane->setSource(folder);
        pane->setViewMode(FOLSelectionPane::OutlineMode);
    }
    window->close();
    // With WA_DeleteOnClose, close() only posts the deletion. No event loop runs here, so it has
    // to be delivered by hand; otherwise the first window and what it holds would still be alive
    // when the settings are read and the project is opened again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QSettings stored(settingsFile, QSettings::IniFormat);
    QStringList keys = stored.allKeys();
    // Sorted so that the callers can compare whole lists. The keys are taken before the second
    // window exists, so they show only what the first one stored.
    keys.sort();

    FOLProjectFolderFormat format;
    QPointer<FOLMainWindow> again = new FOLMainWindow(format.openProjectFolder(path, QString(), nullptr));
    again->setAttribute(Qt::WA_DeleteOnClose);
    // The window has to be shown before the binder is asked, because isVisible is false for any
    // child of a window that is not shown.
    again->show();
    *sameSize = again->size() == chosen;
    *binderShown = again->findChild<FOLBinder *>()->isVisible();
    again->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return keys;
}

void TestEarlierBuild::mainProgramWindowKeepsItsLayout()
{
    // Both flags start opposite to what is expected, so a value that was not set cannot pass.
    bool sameSize = false;
    bool binder = true;
    const QStringList keys = closeAndReopenWindow(&sameSize, &binder);
    // More than three keys tells this apart from the earlier build, which stores two:
    // startDialogPosition and startDialogSize. The second of these must be absent here.
    QVERIFY2(keys.size() > 3, qPrintable(keys.join(QLatin1Char(' '))));
    QVERIFY(!keys.contains(QStringLiteral("startDialogSize")));
    // The editor panes' outliners keep theirs as the window closes.
    QVERIFY(keys.contains(QStringLiteral("Outliner/First/VisibleColumns")));
    QVERIFY(keys.contains(QStringLiteral("Outliner/Second/VisibleColumns")));
    QVERIFY(sameSize);
    QVERIFY(!binder);
}

namespace {

// The writer switches drops onto cards on in the Corkboard page and stores
// it: what the program then makes of it.
struct DropsOntoCards
{
    bool checkBoxShown = false;
    bool stored = false;
    // Read from the flags of the first card, that is a drop onto a card. The next field is read
    // from the flags of the invalid index, which stands for the space around the cards. Keeping
    // them apart shows that switching off the one leaves the other as it was.
    bool cardsTakeDrops = false;
    bool areaTakesDrops = false;
};

// Follows the option from the page to the stored value and on to the proxy that acts on it. Before
// the installation all four results are true; afterwards only areaTakesDrops is.
DropsOntoCards switchOnDropsOntoCards()
{
    DropsOntoCards result;
    FOLOptions *options = applicationOptions();
    FOLCorkboardOptions page;
    page.readSettings(options);
    auto *box = page.findChild<QCheckBox *>(QStringLiteral("allowDropOns"));
    // isVisibleTo asks whether the box would show if the page did. The page is not shown here, so
    // isVisible would be false in both programs.
    result.checkBoxShown = box && box->isVisibleTo(&page);
    // A hidden box is ticked too. If stored is false afterwards, it is because writeSettings left
    // the option out, not because the box was never checked.
    if (box)
        box->setChecked(true);
    page.writeSettings(options);
    result.stored = options->contains(QStringLiteral("Corkboard/allowDropOn"));

    // A corkboard's proxy, which lets cards take drops as the option says.
    CompileProject project;
    project.text(3, QStringLiteral("Scene"), QStringLiteral("It was late."));
    project.open();
    FOLProjectProxyModel proxy;
    proxy.setSourceModel(project.model.get());
    // With the Draft as the root, row 0 of the proxy is the Scene added above, so index(0, 0) is a
    // card.
    proxy.setSourceRoot(project.model->draftFolderIndex());
    proxy.setItemDropsFollowOption(true);
    result.cardsTakeDrops = proxy.flags(proxy.index(0, 0)) & Qt::ItemIsDropEnabled;
    result.areaTakesDrops = proxy.flags(QModelIndex()) & Qt::ItemIsDropEnabled;
    // The options are shared by the whole test program, so the key is removed before later cases
    // can meet it.
    options->remove(QStringLiteral("Corkboard/allowDropOn"));
    return result;
}

} // namespace

void TestEarlierBuild::mainProgramDropsOntoCardsFollowTheOption()
{
    const DropsOntoCards drops = switchOnDropsOntoCards();
    QVERIFY(drops.checkBoxShown);
    QVERIFY(drops.stored);
    QVERIFY(drops.cardsTakeDrops);
    QVERIFY(drops.areaTakesDrops);
}

// A new project, saved and opened again: the titles of its label and status
// fields, then the outliner's headings of those columns.
static QStringList newProjectFieldTitles()
{
    // The folder does not exist yet, so the first opening makes a new project; it is saved and
    // opened again so that the titles are those read from the file. A failure gives a list with
    // one message, which differs from the four titles expected and shows in the report.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model || !model->save(true))
        return {QStringLiteral("not saved")};
    model.reset(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return {QStringLiteral("not opened")};
    FOLProjectProxyModel proxy;
    proxy.setSourceModel(model.get());
    return {model->labelTitle(), model->statusTitle(),
            proxy.headerData(FOLProjectProxyModel::LabelColumn, Qt::Horizontal).toString(),
            proxy.headerData(FOLProjectProxyModel::StatusColumn, Qt::Horizontal).toString()};
}

void TestEarlierBuild::mainProgramTitlesLabelAndStatusFields()
{
    QCOMPARE(newProjectFieldTitles(), QStringList({"Label", "Status", "Label", "Status"}));
}

// The collections of a project, new and then saved and opened again, and of a
// project whose file was written without any.
static QList<QList<int>> projectCollections()
{
    // Gives two lists: the collections of a new project, and those of the same project after it
    // was saved with none and opened again. Every failure gives an outer list with nothing in it,
    // which cannot be taken for the earlier build's answer of two empty lists.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Novel.folia"));
    FOLProjectFolderFormat format;
    const auto types = [](const FOLProjectModel *model) {
        QList<int> list;
        for (const FOLCollectionMetaData &collection : model->collections())
            list << int(collection.type);
        return list;
    };
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return {};
    QList<QList<int>> result{types(model.get())};
    // Clears whatever the new project came with, so that anything in the second list was added on
    // opening and not read from the file.
    model->setCollections({});
    if (!model->save(true))
        return {};
    model.reset(format.openProjectFolder(path, QString(), nullptr));
    if (!model)
        return {};
    result << types(model.get());
    return result;
}

void TestEarlierBuild::mainProgramAddsTheStandardCollections()
{
    const QList<int> standard{int(CollectionType::Binder), int(CollectionType::RecentSearch)};
    QCOMPARE(projectCollections(), QList<QList<int>>({standard, standard}));
}

namespace {

// The writer expands Chapter in the first pane's outliner, hides its Label
// column, widens the titles and leaves for the corkboard; then comes back,
// and later a new outliner (the project opened again) shows the group.
struct OutlinerVisits
{
    // Only the keys below "Outliner/" are kept, sorted, so the other settings of the project do
    // not matter. The return fields describe the same outliner restored, the later fields a second
    // outliner on the same model.
    QStringList storedKeys;
    QList<int> returnColumns;
    bool returnExpanded = false;
    int returnTitleWidth = 0;
    QList<int> laterColumns;
    bool laterExpanded = false;
};

// Columns are numbered as in the model and not by their place on the screen, so moving a column
// would not change the list. The loop also covers the columns that are hidden from the start.
QList<int> shownColumns(const QTreeView *tree)
{
    QList<int> columns;
    for (int column = 0; column < FOLProjectProxyModel::ColumnCount; ++column) {
        if (!tree->isColumnHidden(column))
            columns << column;
    }
    return columns;
}

// Both programs must bring the state back to the same outliner; they differ in whether a second
// one finds it. With column 3 hidden the five first columns become 0, 1, 2 and 4. The argument
// true goes with the first pane, as the stored keys "Outliner/First/..." show.
OutlinerVisits visitOutlinerTwice()
{
    OutlinerVisits result;
    Outline o;
    o.outline.restoreState(true);
    o.tree()->expand(o.project.row(10));
    o.header()->setColumnHidden(3, true);
    o.tree()->setColumnWidth(0, 180);
    o.outline.saveState(true);
    for (const QString &key : o.settings()->allKeys()) {
        if (key.startsWith(QLatin1String("Outliner/")))
            result.storedKeys << key;
    }
    result.storedKeys.sort();

    // Undoes each of the three choices after saving. Without this the checks would pass even if
    // restoreState did nothing: the width of 180 has to replace 90, column 3 has to be hidden
    // again and the group expanded again.
    o.tree()->collapseAll();
    o.header()->setColumnHidden(3, false);
    o.tree()->setColumnWidth(0, 90);
    o.outline.restoreState(true);
    result.returnColumns = shownColumns(o.tree());
    result.returnExpanded = o.tree()->isExpanded(o.project.row(10));
    result.returnTitleWidth = o.tree()->columnWidth(0);

    // A new outliner on the same proxy, with no saveState of its own. What it shows can only come
    // from the project's settings, so the main program repeats the columns 0, 1, 2 and 4 and the
    // earlier build does not.
    FOLOutline later;
    later.setModel(o.project.proxy());
    later.restoreState(true);
    result.laterColumns = shownColumns(later.treeView());
    result.laterExpanded = later.treeView()->isExpanded(o.project.row(10));
    return result;
}

} // namespace

void TestEarlierBuild::mainProgramOutlinerKeepsItsStateInTheProject()
{
    const OutlinerVisits visits = visitOutlinerTwice();
    QCOMPARE(visits.storedKeys, QStringList({"Outliner/First/ColumnWidths", "Outliner/First/ExpandedItems",
                                             "Outliner/First/VisibleColumns"}));
    QCOMPARE(visits.returnColumns, (QList<int>{0, 1, 2, 4}));
    QVERIFY(visits.returnExpanded);
    QCOMPARE(visits.returnTitleWidth, 180);
    QCOMPARE(visits.laterColumns, (QList<int>{0, 1, 2, 4}));
    QVERIFY(visits.laterExpanded);
}

// The writer takes a snapshot of item 3, current in the binder: whether the
// selection controller had a sound to play, and the snapshots item 3 then has.
static int takeSnapshot(bool *withSound)
{
    // The sound is looked at before the snapshot is taken, and the number of snapshots is returned
    // as well, so both callers can check that the snapshot is made with or without a sound.
    CompileProject project;
    project.text(3, QStringLiteral("Scene"), QStringLiteral("It was late."));
    project.open();
    QItemSelectionModel binder(project.model.get());
    FOLSelection selection(project.model.get());
    selection.setSelectionModel(&binder);
    *withSound = selection.snapshotSound();
    binder.select(project.at(3), QItemSelectionModel::Select);
    // The item was selected in the line before; NoUpdate makes it the current one too without
    // touching that selection. A selection alone does not set the current index.
    binder.setCurrentIndex(project.at(3), QItemSelectionModel::NoUpdate);
    selection.takeSnapshot();
    return project.model->snapshots(project.at(3)).size();
}

void TestEarlierBuild::mainProgramSnapshotsClick()
{
    bool withSound = false;
    QCOMPARE(takeSnapshot(&withSound), 1);
    QVERIFY(withSound);
}

void TestEarlierBuild::installsItsOwnWays()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Has to come before the installation: the script elements are expected in script.ini in the
    // current folder. The new temporary folder also ensures that no such file is there beforehand,
    // so the count of seven is what the earlier build starts with.
    QVERIFY(QDir::setCurrent(dir.path()));

    installEarlierBuild();
    QCOMPARE(FOLScriptElements::instance()->store()->location(),
             QDir(dir.path()).absoluteFilePath(QStringLiteral("script.ini")));
    QCOMPARE(FOLScriptElements::instance()->count(), 7);
}

void TestEarlierBuild::earlierForms()
{
    QFETCH(Difference, difference);
    QVERIFY(earlierFormInForce(difference));
}

void TestEarlierBuild::compiledTagsStayAsTyped()
{
    CompileProject project;
    std::unique_ptr<QTextDocument> compiled(compileTags(project));
    // The whole sentence is compared here, so a single tag replaced, or one dropped, fails the
    // case.
    QVERIFY2(compiled->toPlainText().contains(QLatin1String("Chapter <$n>: one two three, <$wc> words.")),
             qPrintable(compiled->toPlainText()));
}

void TestEarlierBuild::cardLayoutStartsAgainInEachCorkboard()
{
    CompileProject project;
    project.open();
    FOLCorkboard corkboard;
    corkboard.setProjectModel(project.model.get());
    // The built-in width is read and not written as a number, so the case still holds if that
    // default changes. It is also what the next corkboard must return to.
    const int builtInWidth = corkboard.delegate()->cardWidth();
    QCOMPARE(corkboard.delegate()->ratio(), 3);

    QVERIFY(QMetaObject::invokeMethod(&corkboard, "setRatio", Q_ARG(int, 7)));
    QVERIFY(QMetaObject::invokeMethod(&corkboard, "setSpacing", Q_ARG(int, 12)));
    QVERIFY(QMetaObject::invokeMethod(&corkboard, "setSmallFonts", Q_ARG(bool, true)));
    corkboard.delegate()->setCardWidth(builtInWidth + 100);
    // The corkboard follows the choices while it lives...
    QCOMPARE(corkboard.delegate()->ratio(), 7);
    QCOMPARE(corkboard.view()->spacing(), 12);
    // 20 is taken off the width, the rest is scaled by the ratio over 5, and 20 is added again.
    // With a built-in width of 200 that is 280 * 7 / 5 + 20 = 412. The multiplication comes first,
    // so the integer division rounds only once.
    QCOMPARE(corkboard.delegate()->cardHeight(), (builtInWidth + 100 - 20) * 7 / 5 + 20);
    // ...but nothing reaches the project's settings.
    corkboard.delegate()->setCardWidth(builtInWidth + 100);
    // Written out first, because the check below reads the file through a QSettings of its own.
    // Card settings still waiting in memory could otherwise be missed and the case would pass
    // wrongly.
    project.model->projectSettings()->sync();
    QSettings stored(project.model->projectSettings()->fileName(), QSettings::IniFormat);
    stored.beginGroup(QStringLiteral("IndexCard"));
    QVERIFY2(stored.childKeys().isEmpty(), qPrintable(stored.childKeys().join(QLatin1Char(' '))));

    // The next corkboard (a project opened again) starts with the built-in layout.
    FOLCorkboard again;
    again.setProjectModel(project.model.get());
    QCOMPARE(again.delegate()->ratio(), 3);
    QCOMPARE(again.delegate()->cardWidth(), builtInWidth);
    QCOMPARE(again.view()->spacing(), 5);
    QVERIFY(!again.delegate()->smallFonts());
}

void TestEarlierBuild::builtInPresetIsCourierThroughout()
{
    // After the installation builtInFolder names the earlier presets, so the main program's path
    // below has to be written out. Both are resources of this one program and can be compared
    // directly.
    const QString earlierPath =
        FOLCompilePresets::builtInFolder() + QStringLiteral("/Novel Standard Manuscript Format");
    const QString mainPath = QStringLiteral(":/CompileSettings/Novel Standard Manuscript Format");
    QVERIFY(QFile::exists(earlierPath));
    QVERIFY(QFile::exists(mainPath));

    // Two folders, so that each preset is applied to settings of its own and the second does not
    // overwrite the first.
    QTemporaryDir earlierProject, mainProject;
    FOLCompileSettings earlier(earlierProject.path());
    FOLCompileSettings main(mainProject.path());
    QVERIFY(FOLCompilePresets::apply(&earlier, earlierPath, nullptr));
    QVERIFY(FOLCompilePresets::apply(&main, mainPath, nullptr));

    using S = FOLCompileSettings;
    // A failing QCOMPARE in a lambda returns from the lambda alone. The failure is still recorded,
    // but the loop goes on and may report further formats after it.
    const auto checkCourier = [](const QTextCharFormat &format) {
        QCOMPARE(format.fontFamily(), QStringLiteral("Courier"));
        QCOMPARE(format.fontPointSize(), 12.0);
        QCOMPARE(format.fontWeight(), int(QFont::Normal));
        QVERIFY(!format.fontUnderline());
    };
    for (const S::Content content : {S::Title, S::MetaData, S::Synopsis, S::Notes, S::Text}) {
        checkCourier(earlier.charFormat(content, false));
        // Compares enumerators by their order, so the second format is checked only for contents
        // from Synopsis on. Reordering the Content enumeration would change what is checked here.
        if (content >= S::Synopsis)
            checkCourier(earlier.charFormat(content, true));
        // Everything else is the main program's.
        QCOMPARE(earlier.blockFormat(content, false), main.blockFormat(content, false));
        QCOMPARE(earlier.blockFormat(content, true), main.blockFormat(content, true));
        for (const S::ItemKind kind : {S::File, S::Group, S::Folder})
            QCOMPARE(earlier.isIncluded(content, kind), main.isIncluded(content, kind));
    }
    for (const S::IntKey id :
         {S::FromTextToTextType, S::FromTextToFolderType, S::FromFolderToFolderType, S::FromFolderToTextType})
        QCOMPARE(earlier.intValue(id), main.intValue(id));
    for (const S::BoolKey id : {S::StraightenQuotes, S::ConvertEmDashes, S::MarkEnd, S::IncludeAnnotations})
        QCOMPARE(earlier.boolValue(id), main.boolValue(id));
    QCOMPARE(earlier.stringValue(S::MarkEndText), main.stringValue(S::MarkEndText));
}

void TestEarlierBuild::projectFileIsNamedAfterItsFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");

    QTest::newRow("project folder") << "Novel.folia"
                                    << "Novel.foliax";
    QTest::newRow("folder without the suffix") << "Novel"
                                               << "Novel.foliax";
    // The name ends at the first ".folia" and not at the last: "A.folia.old.folia" gives "A",
    // where cutting off only the end would give "A.folia.old.foliax".
    QTest::newRow("up to the first suffix") << "A.folia.old.folia"
                                            << "A.foliax";
    QTest::newRow("dots belong to the name") << "Mr. Smith.folia"
                                             << "Mr. Smith.foliax";
    // The suffix in capitals does not match, so nothing is cut off and ".foliax" is added to the
    // full name. The last row is the opposite: all of ".folia" is cut off, no name is left, and
    // the result is empty.
    QTest::newRow("the suffix is case-sensitive") << "Novel.FOLIA"
                                                  << "Novel.FOLIA.foliax";
    QTest::newRow("no name before the suffix") << ".folia"
                                               << "";
}

void TestEarlierBuild::projectFileIsNamedAfterItsFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, file);

    const QDir dir(QDir::temp().filePath(folder));
    QCOMPARE(newProjectFileName(dir), file);
    // None of these folders is made here, so findProjectFile answers with the path the file would
    // have. An empty name must give an empty path, not the path of the folder.
    QCOMPARE(findProjectFile(dir), file.isEmpty() ? QString() : dir.absoluteFilePath(file));
}

void TestEarlierBuild::savedProjectOpensInBothPrograms()
{
    CompileProject project;
    project.text(3, QStringLiteral("Scene"), QStringLiteral("It was late."));
    project.open();
    QVERIFY(project.model->save(true));
    QVERIFY(QFile::exists(project.path + QStringLiteral("/Novel.foliax")));
    QVERIFY(!QFile::exists(project.path + QStringLiteral("/project.foliax")));
    project.model.reset();

    // Opened again, by the earlier build and then by the main program, which
    // takes the folder's one project file whatever its name.
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> earlier(format.openProjectFolder(project.path, QString(), nullptr));
    QVERIFY2(earlier, qPrintable(format.lastError()));
    QCOMPARE(earlier->indexForIdentity(3).data().toString(), QStringLiteral("Scene"));
    // Closed before the main program's opening, so that the two do not hold the same project
    // folder together.
    earlier.reset();
    setProjectFileNaming(nullptr);
    std::unique_ptr<FOLProjectModel> main(format.openProjectFolder(project.path, QString(), nullptr));
    // Put back before the result is checked. A failing QVERIFY2 leaves the function at once, and
    // the cases after it would then run with the main program's naming.
    setProjectFileNaming(&earlierProjectFile);
    QVERIFY2(main, qPrintable(format.lastError()));
    QCOMPARE(main->rowCount(main->draftFolderIndex()), 1);
}

void TestEarlierBuild::footerButtonsHaveNoToolTips()
{
    QCOMPARE(footerToolTips(), QStringList({"", "", "", ""}));
}

void TestEarlierBuild::searchIndexLivesWhileTheProjectIsOpen()
{
    bool found = false;
    QVERIFY(!saveOpenAndSearch(&found));
    // Built again from the documents when the project opens.
    QVERIFY(found);
}

void TestEarlierBuild::synopsisTakesTheTextsFirstWords()
{
    // Installed before the project opens, so that the model has format actions; the check on
    // formatActions() below depends on it.
    FOLWindowActionSets actionSets;
    FOLActionSetService::install(&actionSets);
    QStringList words;
    for (int n = 1; n <= 25; ++n)
        words << QStringLiteral("w%1").arg(n);
    CompileProject project;
    // The text starts with an empty paragraph and one that holds only a space, so the words are in
    // the third. They are joined by two spaces, while the synopsis is expected with one, which
    // shows that it is put together from words and not copied.
    project.text(3, QStringLiteral("Scene"), QStringLiteral("\n \n") + words.join(QStringLiteral("  ")));
    project.text(4, QStringLiteral("Empty"), QStringLiteral("\n\t\n"));
    project.open();
    FOLProjectModel *model = project.model.get();
    model->setSynopsis(project.at(4), QStringLiteral("Kept."));

    // The writer has words of the text selected in its editor: the earlier
    // build takes the first paragraph with words all the same.
    FOLTextDocument *text = model->textDocument(project.at(3));
    FOLTextEdit editor;
    editor.setTextDocument(text);
    QTextCursor cursor(text);
    // Counted from the start of "w1  w2  w3  w4", positions 4 to 12 cover "w2" and "w3" with the
    // spaces after them. A synopsis taken from the selection would start with w2, so a result that
    // starts with w1 shows that the selection was ignored.
    cursor.setPosition(text->lastBlock().position() + 4);
    cursor.setPosition(text->lastBlock().position() + 12, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    QVERIFY(model->formatActions());
    model->formatActions()->setTextEdit(&editor);

    FOLInspectorSynopsis pane;
    pane.setModel(model);
    pane.setIndex(project.at(3));
    pane.autoPopulateAction()->trigger();
    // 20 of the 25 words are taken: w1 to w20, with w21 to w25 left out.
    QCOMPARE(model->synopsisText(project.at(3)), QStringList(words.mid(0, 20)).join(QLatin1Char(' ')));

    // A text without words leaves the synopsis as it was.
    pane.setIndex(project.at(4));
    pane.autoPopulateAction()->trigger();
    QCOMPARE(model->synopsisText(project.at(4)), QStringLiteral("Kept."));

    // Undone from the inside outwards: the actions let go of the editor, the editor of the
    // document, and only then is the document given back and the model closed. The service is
    // cleared last, because actionSets is a local object and must not stay installed once the
    // function ends.
    model->formatActions()->setTextEdit(nullptr);
    editor.setTextDocument(nullptr);
    model->releaseDocument(text);
    project.model.reset();
    FOLActionSetService::install(nullptr);
}

void TestEarlierBuild::snapshotListFollowsTextChanges()
{
    QCOMPARE(snapshotListReadsWhileTyping(), 1);
}

void TestEarlierBuild::importFiltersOfferPlainTextAndNoMedia()
{
    const QStringList filters = FOLSelection::importFilter(false).split(QStringLiteral(";;"));
    QVERIFY2(filters.size() >= 4, qPrintable(filters.join(QLatin1Char('|'))));
    QCOMPARE(filters.mid(0, 4),
             QStringList({"Any (*)", "Text (*.txt)", "Web archive (*.webarchive)", "PDF (*.pdf)"}));
    // The images the toolkit reads, as in the main program; no media.
    QCOMPARE(filters.mid(4), FOLSelection::defaultImportFilter(false).split(QStringLiteral(";;")).mid(4, 1));
    QVERIFY(FOLSelection::defaultImportFilter(false).contains(QLatin1String("Media")));
    // Into the Draft, plain text alone, where the main program also takes RTF.
    QCOMPARE(FOLSelection::importFilter(true), QStringLiteral("Text (*.txt)"));
    QVERIFY(FOLSelection::defaultImportFilter(true).contains(QLatin1String("*.rtf")));
}

void TestEarlierBuild::sizeBoxAppliesTheWholeFont()
{
    const auto formats = pickSizeWhileStyleShowsBold();
    for (const QTextCharFormat &format : {formats.first, formats.second}) {
        QCOMPARE(format.fontPointSize(), 18.0);
        // The last word was plain before the pick. It becomes bold because the whole font is
        // applied, with the style box still showing Bold.
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        QVERIFY(!format.fontItalic());
    }
}

void TestEarlierBuild::windowKeepsOnlyItsPlaceAndSize()
{
    bool sameSize = false;
    bool binder = false;
    const QStringList keys = closeAndReopenWindow(&sameSize, &binder);
    // The full list is compared, so any further key fails the case, those of the two outliners
    // shown in the panes included. The order is that of the sorted keys.
    QVERIFY2(keys == QStringList({"startDialogPosition", "startDialogSize"}),
             qPrintable(keys.join(QLatin1Char(' '))));
    QVERIFY(sameSize);
    // Nothing else of the layout comes back.
    QVERIFY(binder);
}

void TestEarlierBuild::cardsNeverTakeDrops()
{
    const DropsOntoCards drops = switchOnDropsOntoCards();
    QVERIFY(!drops.checkBoxShown);
    QVERIFY(!drops.stored);
    QVERIFY(!drops.cardsTakeDrops);
    // Drops between cards are taken as in the main program.
    QVERIFY(drops.areaTakesDrops);

    // Nor does a preference file of the main program with the option on switch them on.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("drops.prefs"));
    // With the option missing, the earlier build does not store the setting. It is switched on
    // just long enough to write a file such as the main program would leave, and off again before
    // the import.
    FOLOptions::setHasDropOnCardsOption(true);
    {
        // The inner block ends the life of this object before the file is imported, so the import
        // reads a finished file.
        FOLOptions file(path);
        file.setBool(FOLSettings::AllowDropOn, true);
        file.sync();
    }
    FOLOptions::setHasDropOnCardsOption(false);
    // The import as a whole has to succeed, so the false value checked next comes from the setting
    // being ignored and not from a file that could not be read.
    QVERIFY(applicationOptions()->importFromFile(path));
    QVERIFY(!applicationOptions()->boolValue(FOLSettings::AllowDropOn));
}

void TestEarlierBuild::labelAndStatusFieldsHaveNoTitles()
{
    // The views show the same words in their place.
    QCOMPARE(newProjectFieldTitles(), QStringList({"", "", "Label", "Status"}));
}

void TestEarlierBuild::aProjectKeepsTheCollectionsItHas()
{
    QCOMPARE(projectCollections(), QList<QList<int>>({{}, {}}));
}

void TestEarlierBuild::projectPathRules_data()
{
    QTest::addColumn<QString>("path");
    // The rows of Old show the difference between the modes: for a project file, mode 1 also wants
    // the current format version, while mode 2 is content with the names. A folder that does not
    // exist yet passes in mode 2 and fails in mode 1, since it has no version to look at.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("project");

    QTest::newRow("empty path") << "" << 2 << false;
    QTest::newRow("project file in its folder") << "Novel.folia/Novel.foliax" << 2 << true;
    QTest::newRow("project file of this version") << "Novel.folia/Novel.foliax" << 1 << true;
    QTest::newRow("project file of another version") << "Old.folia/Old.foliax" << 1 << false;
    QTest::newRow("project file of another version, by name") << "Old.folia/Old.foliax" << 2 << true;
    QTest::newRow("project file in another folder") << "Other/Novel.foliax" << 2 << false;
    QTest::newRow("project file still to be written") << "New.folia/New.foliax" << 2 << true;
    QTest::newRow("project file that is a folder") << "Dir.folia/Dir.foliax" << 2 << false;
    QTest::newRow("project file suffix is case-sensitive") << "Novel.folia/Novel.FOLIAX" << 2 << false;
    QTest::newRow("project folder") << "Novel.folia" << 1 << true;
    // An existing folder counts by its project file alone.
    QTest::newRow("folder of another version") << "Old.folia" << 1 << true;
    QTest::newRow("folder without its project file") << "Empty.folia" << 2 << false;
    QTest::newRow("folder holding another project file") << "Dir.folia" << 2 << false;
    // A single project file under another name is accepted, as the main program writes
    // project.foliax. Two.folia below holds two files, neither named after the folder, so there is
    // no telling which one is meant.
    QTest::newRow("folder holding the main program's project file") << "Main.folia" << 1 << true;
    QTest::newRow("folder holding two project files of other names") << "Two.folia" << 2 << false;
    QTest::newRow("dots belong to the name") << "Mr. Smith.folia" << 1 << true;
    QTest::newRow("folder still to be made") << "New.folia" << 2 << true;
    QTest::newRow("folder still to be made, version asked") << "New.folia" << 1 << false;
    QTest::newRow("plain file named like a folder") << "Plain.folia" << 2 << false;
    QTest::newRow("folder suffix is case-sensitive") << "Novel.FOLIA" << 2 << false;
    QTest::newRow("any other name") << "Other" << 2 << false;
}

void TestEarlierBuild::projectPathRules()
{
    QFETCH(QString, path);
    QFETCH(int, mode);
    QFETCH(bool, project);

    QTemporaryDir dir;
    QDir root(dir.path());
    // Makes the parent folders first, since opening a file for writing does not create them. A
    // failing QVERIFY leaves only the lambda; the case is still counted as failed, though the
    // lines after the call run.
    const auto make = [&root](const QString &file, const QByteArray &content = QByteArray()) {
        QVERIFY(root.mkpath(QFileInfo(file).path()));
        QFile out(root.filePath(file));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
    };
    make(QStringLiteral("Novel.folia/Novel.foliax"));
    make(QStringLiteral("Novel.folia/Files/version.txt"), QByteArray::number(ProjectFormatVersion));
    make(QStringLiteral("Old.folia/Old.foliax"));
    // Another version than ProjectFormatVersion, which Novel and Main get. Old is what separates
    // the two modes.
    make(QStringLiteral("Old.folia/Files/version.txt"), "12");
    make(QStringLiteral("Other/Novel.foliax"));
    make(QStringLiteral("Mr. Smith.folia/Mr. Smith.foliax"));
    make(QStringLiteral("Plain.folia"));
    make(QStringLiteral("Main.folia/project.foliax"));
    make(QStringLiteral("Main.folia/Files/version.txt"), QByteArray::number(ProjectFormatVersion));
    make(QStringLiteral("Two.folia/project.foliax"));
    make(QStringLiteral("Two.folia/Old.foliax"));
    QVERIFY(root.mkpath(QStringLiteral("Empty.folia")));
    QVERIFY(root.mkpath(QStringLiteral("Dir.folia/Dir.foliax")));

    // The empty path is passed on as it is. Joined to the root it would name the temporary folder
    // itself, and the row would test something else.
    QCOMPARE(isProjectPath(mode, path.isEmpty() ? path : root.filePath(path)), project);
}

void TestEarlierBuild::outlinerKeepsItsStateOnlyWhileItLives()
{
    const OutlinerVisits visits = visitOutlinerTwice();
    QVERIFY2(visits.storedKeys.isEmpty(), qPrintable(visits.storedKeys.join(QLatin1Char(' '))));
    // Back from the corkboard, the outliner is as the writer left it...
    QCOMPARE(visits.returnColumns, (QList<int>{0, 1, 2, 4}));
    QVERIFY(visits.returnExpanded);
    QCOMPARE(visits.returnTitleWidth, 180);
    // ...but a new one starts with the five first columns and nothing expanded.
    QCOMPARE(visits.laterColumns, (QList<int>{0, 1, 2, 3, 4}));
    QVERIFY(!visits.laterExpanded);
}

void TestEarlierBuild::snapshotsAreTakenWithoutASound()
{
    bool withSound = true;
    QCOMPARE(takeSnapshot(&withSound), 1);
    QVERIFY(!withSound);
}

// Help > Open Tutorial takes "Tutorial.folia" beside the program only when it
// is a project by the earlier rules.
void TestEarlierBuild::tutorialBesideTheProgramOpens()
{
    // The macro has to expand to a string literal, because QStringLiteral accepts nothing else.
    const QString tutorial = QStringLiteral(FOLIANTER_EARLY_TUTORIAL);
    QVERIFY(isProjectPath(1, tutorial));
    FOLProjectFolderFormat format;
    std::unique_ptr<FOLProjectModel> model(format.openProjectFolder(tutorial, QString(), nullptr));
    QVERIFY2(model, qPrintable(format.lastError()));
    const QModelIndex draft = model->draftFolderIndex();
    QVERIFY(model->rowCount(draft) > 1);
    QCOMPARE(model->title(model->index(0, 0, draft)), QStringLiteral("Welcome"));
}

// What the main program stored of its panes is shown, though nothing of it is
// stored again.
void TestEarlierBuild::projectOfTheMainProgramShowsItsPanes()
{
    CompileProject project;
    project.text(3, QStringLiteral("Scene"), QStringLiteral("It was late."));
    project.text(4, QStringLiteral("Next"), QStringLiteral("It was later."));
    project.open();
    FOLProjectSettings *settings = project.model->projectSettings();
    // Written straight into the project's settings, in place of a main program window that stored
    // them on closing. Item 3 goes to the first pane and item 4 to the second, so panes that were
    // exchanged would be noticed by their titles.
    settings->setIntList(FOLSettings::FirstEditorSource, {3});
    settings->setIntList(FOLSettings::SecondEditorSource, {4});
    // The two pane flags are added to those already set, so the rest of the window keeps its
    // visibility.
    const int bothPanes =
        settings->visibilityFlags() | FOLMainWindow::FirstPaneVisible | FOLMainWindow::SecondPaneVisible;
    settings->setVisibilityFlags(bothPanes);
    settings->sync();

    QPointer<FOLMainWindow> window = new FOLMainWindow(project.model.release());
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // The size is checked before first() is called, which must not be used on an empty list.
    QCOMPARE(window->firstPane()->sourceIndexes().size(), 1);
    QCOMPARE(window->firstPane()->sourceIndexes().first().data().toString(), QStringLiteral("Scene"));
    QVERIFY(window->secondPane()->isVisible());
    QCOMPARE(window->secondPane()->sourceIndexes().first().data().toString(), QStringLiteral("Next"));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The cases make widgets, which need a QApplication; the macro creates one before running the
// slots. The moc file is included below because the class with Q_OBJECT is declared in this source
// file and not in a header.
QTEST_MAIN(TestEarlierBuild)
#include "tst_earlierbuild.moc"
