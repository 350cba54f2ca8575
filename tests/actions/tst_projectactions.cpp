/*
 * Opens projects in a temporary folder and checks the set of actions that comes with a project
 * model. One long table fixes the look and initial state of the plain actions against a shared
 * model, and a second one fixes the entries of the menus. Other tests open projects under names of
 * their own, change them, and watch how labels, statuses, settings and templates come back through
 * the actions. The window action sets have to be installed with the service before a project is
 * opened, and the shared model has to go before they are withdrawn.
 */
#include "folactionsetservice.h"
#include "folicon.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "foltoggleviewaction.h"
#include "folwindowactionsets.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The action set of one project: every action as the menus and tool bars show
// it, the menus it makes, and the label, status, target-type and template
// choices that follow the project.
class tst_ProjectActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void actions_data();
    void actions();
    void togglesShowTheirShowTextUntilWatching();
    void placeholderTagsInOrder();
    void menus_data();
    void menus();
    void choicesAreSignalledNotApplied();
    void labelAndStatusMenusFollowTheProject();
    void indexCardOptionsAreStoredWithTheProject();
    void templatesMenu();
    void menusShowTheAmpersandsOfTheirTexts();

private:
    std::unique_ptr<FOLProjectModel> open(const QString &name);
    static QStringList texts(const QMenu *menu);

    // Members are destroyed in reverse order, so a model still held would go before the action
    // sets, the format and the temporary folder it was opened with.
    QTemporaryDir m_dir;
    FOLProjectFolderFormat m_format;
    FOLWindowActionSets m_actionSets;
    std::unique_ptr<FOLProjectModel> m_model;
};

void tst_ProjectActions::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The service is given a pointer to a member, so m_actionSets has to stay alive while it is
    // installed. This comes before open(), which turns down a model without actions.
    FOLActionSetService::install(&m_actionSets);
    m_model = open(QStringLiteral("Actions.folia"));
}

void tst_ProjectActions::cleanupTestCase()
{
    // The model goes while the action sets are still installed; after that the service lets go of
    // the pointer, before this object ends.
    m_model.reset();
    FOLActionSetService::install(nullptr);
}

std::unique_ptr<FOLProjectModel> tst_ProjectActions::open(const QString &name)
{
    // The name is joined to the temporary folder, so two calls with one name reach the same
    // project. Tests that change a project use other names than Actions.folia, which keeps the
    // shared model as the table expects it.
    std::unique_ptr<FOLProjectModel> model(
        m_format.openProjectFolder(m_dir.filePath(name), QString(), nullptr));
    // Dropping the model here lets callers make do with one check: a model that is not null also
    // has a set of actions.
    if (model && !model->projectActions())
        model.reset();
    return model;
}

// Writes a menu as one string per entry: "---" for a separator, the title in square brackets for a
// submenu, otherwise the text. Mnemonic marks stay in, so "&Files..." and "Files..." would differ.
// Submenus are not entered; a test has to ask for their texts separately.
QStringList tst_ProjectActions::texts(const QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            list << QStringLiteral("---");
        else if (action->menu())
            list << QStringLiteral("[%1]").arg(action->text());
        else
            list << action->text();
    }
    return list;
}

// The row name is also the object name by which actions() finds the action, so the two have to
// match. The text could not serve as the key: "Edit..." and "&Files..." both stand for two
// actions.
void tst_ProjectActions::actions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("icon");     // "Folder/Name", or empty for none
    QTest::addColumn<QString>("shortcut"); // a portable key text, or "=Name" for a standard sequence
    QTest::addColumn<QString>("toolTip");  // empty: the text without its mnemonic
    QTest::addColumn<int>("flags");        // 1 checkable, 2 checked, 4 disabled

    // The defaults describe the plain case: no icon, no shortcut, enabled and not checkable. Flags
    // come after icon and shortcut, so a row that needs flags alone has to pass empty strings for
    // these two.
    auto row = [](const char *name, const char *text, const char *icon = "", const char *shortcut = "",
                  int flags = 0, const char *toolTip = "") {
        QTest::newRow(name) << QString::fromUtf8(text) << QString::fromUtf8(icon)
                            << QString::fromUtf8(shortcut) << QString::fromUtf8(toolTip) << flags;
    };
    row("addNewItemAction", "Add Item", "ToolBar/Add");
    row("newTextAction", "New &Text", "ToolBar/AddText", "Ctrl+N");
    row("newFolderAction", "New &Folder", "ToolBar/AddGroup", "Ctrl+Alt+N");
    row("addExistingFilesAction", "Existing Files...");
    row("addWebPageAction", "&Web Page...", "ToolBar/AddWebPage");
    row("duplicateAction", "Duplicate");
    row("deleteAction", "&Delete", "ToolBar/Delete", "Del");
    row("renameAction", "Rename");
    // These three rows name a tool tip, so it is compared; a row that leaves it empty skips that
    // comparison.
    row("textViewAction", "Combined &Text", "ToolBar/SingleDoc", "Ctrl+1", 1, "Show Text View");
    row("corkboardViewAction", "&Corkboard", "ToolBar/Corkboard", "Ctrl+2", 1, "Show Corkboard View");
    row("outlineViewAction", "&Outline", "ToolBar/Outliner", "Ctrl+3", 1, "Show Outline View");
    row("setTemplatesFolderAction", "Set As Templates Folder");
    row("clearTemplatesFolderAction", "Clear Templates Folder");
    row("openInAlternateEditorAction", "in Alternate Editor", "", "", 4);
    row("openOnAlternateCorkboardAction", "on Alternate Editor Corkboard", "", "", 4);
    row("openOnEditorCorkboardAction", "on Editor Corkboard", "", "", 4);
    row("openInExternalEditorAction", "in External Editor", "ToolBar/Open Externally", "", 4);
    row("openOriginalURLAction", "Original URL in Browser", "", "", 4);
    row("groupAction", "&Group");
    row("ungroupAction", "&Ungroup");
    row("convertAction", "&Convert to File", "ToolBar/Convert");
    // Of the four Binder Affects actions, the one for the current editor starts with 3 = 1 + 2,
    // checkable and checked. The others start with 1, checkable only.
    row("affectsCurrentEditorAction", "Current Editor", "", "", 3);
    row("affectsAlternateEditorAction", "Alternate Editor", "", "", 1);
    row("affectsFirstEditorAction", "First Editor", "", "", 1);
    row("affectsSecondEditorAction", "Second Editor", "", "", 1);
    row("emptyTrashAction", "Empty &Trash");
    row("addBookmarkAction", "Add To Bookmarks");
    row("removeBookmarkAction", "Remove From Bookmarks");
    row("editLabelsAction", "Edit...");
    row("editStatusAction", "Edit...");
    row("pageSetupAction", "Page Setup", "", "Shift+Ctrl+P");
    row("printAction", "&Print Current Document...", "ToolBar/Print", "Ctrl+P");
    row("closeProjectAction", "Close Project", "", "Ctrl+W");
    row("saveAction", "&Save", "", "Ctrl+S");
    row("saveAsAction", "Save As...", "", "Ctrl+Shift+S");
    row("saveAsTemplateAction", "Save As Template...");
    row("backupAction", "Backup Project To...", "ToolBar/Backup");
    row("compileAction", "&Compile", "ToolBar/Compile", "Ctrl+E");
    row("importFilesAction", "&Files...", "", "Ctrl+Alt+I");
    row("importWebPageAction", "&Web Page...", "", "Ctrl+Alt+W", 4);
    row("exportFilesAction", "&Files...", "", "Ctrl+Alt+E");
    row("exportAnnotationsAction", "&Comments && Annotations");
    row("pageLayoutAction", "Toggle Page Layout Mode", "ToolBar/WrapToEditor");
    row("addCommentAction", "Add Comment", "FormatBar/Comment");
    // The three find actions follow the key bindings of the platform, so their rows name a
    // standard sequence. Replace is tied to Ctrl+H instead.
    row("findAction", "&Find...", "ToolBar/ProjectReplace", "=Find");
    row("findNextAction", "Find &Next", "", "=FindNext");
    row("findPreviousAction", "Find &Previous", "", "=FindPrevious");
    row("replaceAction", "&Replace", "", "Ctrl+H");
    row("moveUpAction", "&Up", "", "Ctrl+Up");
    row("moveDownAction", "&Down", "", "Ctrl+Down");
    row("moveLeftAction", "&Left", "", "Ctrl+Left");
    row("moveRightAction", "&Right", "", "Ctrl+Right");
    row("showSnapshotsAction", "Show Snapshots...");
    row("takeSnapshotAction", "Take &Snapshot", "ToolBar/Snapshot", "Ctrl+D");
    row("takeSnapshotWithTitleAction", "Take Snapshot With &Title", "ToolBar/Snapshot with Title",
        "Ctrl+Shift+D");
    row("snapshotSelectedAction", "Take Snapshot of Selected Documents");
    row("snapshotAllAction", "Take Snapshot of All Text Documents", "", "", 4);
    row("loadPreviousSnapshotAction", "Load Previous Snapshot", "", "", 4);
    row("loadNextSnapshotAction", "Load Next Snapshot", "", "", 4);
    row("insertImageAction", "Image From File...");
    row("insertLineBreakAction", "&Line Break");
    row("insertParagraphBreakAction", "Paragraph Break");
    row("insertPageBreakAction", "&Page Break");
    row("insertDateTimeAction", "Current &Date && Time");
    row("noSplitAction", "No Split", "", "Ctrl+'");
    // "Ctrl+=" does not begin with "=", so actions() reads it as a key text and not as the name of
    // a standard sequence.
    row("splitHorizontallyAction", "Split Horizontally", "", "Ctrl+=");
    row("splitVerticallyAction", "Split Vertically", "", "Ctrl+Shift+\"");
    row("swapEditorsAction", "Swap Editors");
    row("revealInBinderAction", "Reveal in Binder");
    row("openInOtherEditorAction", "Open In Other Editor", "Style/ShowInOtherPane", "", 1);
    row("selectionCountAction", "Words: 0   Chars: 0", "", "", 4);
    row("projectStatisticsAction", "Project Statistics", "", "Ctrl+Shift+T");
    row("textStatisticsAction", "Text Statistics", "", "Ctrl+Alt+T");
    row("projectTargetsAction", "Project Targets", "", "Ctrl+T");
    // Both start checked. The index card test relies on this when a single trigger turns the label
    // indicator off.
    row("showLabelIndicatorAction", "Show Label Indicator", "", "", 3);
    row("showStatusStampAction", "Show Status Stamp", "", "", 3);
}

// Reads m_model without changing it, so the rows do not depend on each other or on their order.
void tst_ProjectActions::actions()
{
    QFETCH(QString, text);
    QFETCH(QString, icon);
    QFETCH(QString, shortcut);
    QFETCH(QString, toolTip);
    QFETCH(int, flags);

    QVERIFY(m_model);
    FOLProjectActions *set = m_model->projectActions();
    const auto *action = set->findChild<QAction *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(action);
    // findChild() searches deeper levels too; this makes sure that the action belongs directly to
    // the set.
    QCOMPARE(action->parent(), set);
    QCOMPARE(action->text(), text);
    if (icon.isEmpty()) {
        QVERIFY(action->icon().isNull());
    } else {
        // The first slash parts folder from name: "ToolBar/Open Externally" gives "ToolBar" and
        // "Open Externally".
        const QIcon expected =
            namedIcon(icon.section(QLatin1Char('/'), 0, 0), icon.section(QLatin1Char('/'), 1)).icon;
        // Null icons share one cache key, so without this check a failed lookup would match an
        // action that has no icon.
        QVERIFY2(!expected.isNull(), qPrintable(icon));
        // Copies of a QIcon keep its cache key. Equal keys show that the action and the lookup
        // share one icon; no pixels are compared.
        QCOMPARE(action->icon().cacheKey(), expected.cacheKey());
    }
    if (shortcut.startsWith(QLatin1Char('='))) {
        // A name that is not in this map would give the enum's default value, UnknownKey, which
        // has no bindings. A new "=" row therefore needs an entry here.
        const QMap<QString, QKeySequence::StandardKey> standard = {
            {QStringLiteral("=Find"), QKeySequence::Find},
            {QStringLiteral("=FindNext"), QKeySequence::FindNext},
            {QStringLiteral("=FindPrevious"), QKeySequence::FindPrevious}};
        // A platform may bind several keys to one standard sequence, so the whole list is compared
        // and not just its first key.
        QCOMPARE(action->shortcuts(), QKeySequence::keyBindings(standard.value(shortcut)));
    } else {
        // shortcut() gives only the first key. The size check also catches further ones, and makes
        // sure that an empty cell means no shortcut at all.
        QCOMPARE(action->shortcut(), QKeySequence(shortcut));
        QCOMPARE(action->shortcuts().size(), shortcut.isEmpty() ? 0 : 1);
    }
    if (!toolTip.isEmpty())
        QCOMPARE(action->toolTip(), toolTip);
    // Flags are read bit by bit: 3 means checkable, checked and enabled, while 4 means disabled,
    // not checkable and not checked.
    QCOMPARE(action->isCheckable(), bool(flags & 1));
    QCOMPARE(action->isChecked(), bool(flags & 2));
    QCOMPARE(action->isEnabled(), !(flags & 4));
}

// Ties the text to the shown state: an action offers to show its part until setShown(true), and to
// hide it from then on. The toggles are flipped here, so the test works on a project of its own
// and leaves the shared set alone.
void tst_ProjectActions::togglesShowTheirShowTextUntilWatching()
{
    std::unique_ptr<FOLProjectModel> model = open(QStringLiteral("Toggles.folia"));
    QVERIFY(model);
    FOLProjectActions *set = model->projectActions();
    struct Expected
    {
        FOLToggleViewAction *toggle;
        const char *name, *icon, *showText, *hideText, *iconText, *shortcut;
    };
    // The toggles come from their accessors and the loop compares their object names, so both ways
    // to reach a toggle are covered.
    const Expected table[] = {
        {set->binderToggleAction(), "binderToggleAction", "Binder", "Show &Binder", "Hide &Binder", "Binder",
         "Shift+Ctrl+B"},
        {set->inspectorToggleAction(), "inspectorToggleAction", "Inspector", "Show &Inspector",
         "Hide &Inspector", "Inspector", "Shift+Ctrl+I"},
        {set->keywordsToggleAction(), "keywordsToggleAction", "Keywords HUD", "Show &Keywords HUD",
         "Hide &Keywords HUD", "Keywords", "Shift+Ctrl+K"},
        {set->fullScreenToggleAction(), "fullScreenToggleAction", "Full Screen", "Enter &Full Screen",
         "Leave &Full Screen", "Full Screen", "F11"},
        {set->rulerToggleAction(), "rulerToggleAction", "ShowRuler", "Show &Ruler", "Hide &Ruler", "Rulers",
         "Ctrl+R"},
        {set->formatBarToggleAction(), "formatBarToggleAction", "ShowFormatBar", "Show &Format Bar",
         "Hide &Format Bar", "Format Bar", "Ctrl+Shift+R"},
        {set->toolBarToggleAction(), "toolBarToggleAction", "", "Show &Toolbar", "Hide &Toolbar", "", ""},
    };
    for (const Expected &e : table) {
        QVERIFY(e.toggle);
        QCOMPARE(e.toggle->objectName(), QLatin1String(e.name));
        QVERIFY(!e.toggle->isShown());
        QCOMPARE(e.toggle->text(), QLatin1String(e.showText));
        QCOMPARE(e.toggle->shortcut(), QKeySequence(QLatin1String(e.shortcut)));
        // An empty icon name, as for the toolbar, means that no icon may be set; the icon text is
        // not compared then.
        if (*e.icon) {
            QCOMPARE(e.toggle->icon().cacheKey(),
                     namedIcon(QStringLiteral("ToolBar"), QLatin1String(e.icon)).icon.cacheKey());
            QCOMPARE(e.toggle->iconText(), QLatin1String(e.iconText));
        } else {
            QVERIFY(e.toggle->icon().isNull());
        }
        // Flipped last, because the checks above describe the toggle before it is shown.
        e.toggle->setShown(true);
        QCOMPARE(e.toggle->text(), QLatin1String(e.hideText));
    }
}

// Joins the text of an action and the tag in its data with a bar, so one list checks both and
// their order. The text alone would be ambiguous: "Exact" belongs to <$wc> as well as to <$cc>.
void tst_ProjectActions::placeholderTagsInOrder()
{
    std::unique_ptr<FOLProjectModel> model = open(QStringLiteral("Tokens.folia"));
    QVERIFY(model);
    const QList<QAction *> tokens = model->projectActions()->tokenActions();
    const QStringList expected = {"1, 2, 3, 5...|<$n>",
                                  "> 1, 2, 3, 5...|<$sn>",
                                  "i, ii, iii, iv, v...|<$r>",
                                  "I, II, III, IV...|<$R>",
                                  "One, Two, Three...|<$t>",
                                  "ONE, TWO, THREE...|<$W>",
                                  "one, two, three...|<$w>",
                                  "Exact|<$wc>",
                                  "Rounded to Nearest 50|<$wc50>",
                                  "Rounded to Nearest 100|<$wc100>",
                                  "Rounded to Nearest 500|<$wc500>",
                                  "Rounded to Nearest 1000|<$wc1000>",
                                  "Exact|<$cc>",
                                  "Rounded to Nearest 50|<$cc50>",
                                  "Rounded to Nearest 100|<$cc100>",
                                  "Rounded to Nearest 500|<$cc500>",
                                  "Rounded to Nearest 1000|<$cc1000>"};
    QStringList actual;
    QSet<QString> names;
    for (const QAction *token : tokens) {
        actual << token->text() + QLatin1Char('|') + token->data().toString();
        names << token->objectName();
    }
    QCOMPARE(actual, expected);
    // The set drops duplicates, so 17 names for 17 tokens (7 from <$n> to <$w>, 5 with wc, 5 with
    // cc) show that no object name repeats, even where two tags differ only in case, such as <$r>
    // and <$R>.
    QCOMPARE(names.size(), 17);
    // last() needs a list that is not empty, which the comparison with expected has already
    // settled. The object name carries the tag without its "<$" and ">".
    QCOMPARE(tokens.last()->objectName(), QStringLiteral("tokenAction_cc1000"));
}

// The row names are the tags by which menus() picks the method to call. A new row needs a branch
// there, or it is given the corkboard's menu. The entries use the notation of texts().
void tst_ProjectActions::menus_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");

    // The default titles of the two fields, in the brackets of a submenu. A project that names its
    // fields otherwise would show those names instead.
    const QString labels = QStringLiteral("[Label]");
    const QString statuses = QStringLiteral("[Status]");
    QTest::newRow("import") << "&Import..." << QStringList{"&Files...", "&Web Page..."};
    QTest::newRow("export") << "&Export..." << QStringList{"&Files...", "&Comments && Annotations"};
    QTest::newRow("add") << "Add" << QStringList{"New &Text", "New &Folder", "---", "Existing Files..."};
    QTest::newRow("binderAffects") << "Binder Affects"
                                   << QStringList{"Current Editor", "Alternate Editor", "First Editor",
                                                  "Second Editor"};
    // The bracketed entry hides two more, which menus() checks by themselves.
    QTest::newRow("open") << "Open" << QStringList{"in Alternate Editor",     "---",
                                                   "[With All Subdocuments]", "---",
                                                   "in External Editor",      "Original URL in Browser"};
    QTest::newRow("snapshots") << "S&napshots"
                               << QStringList{"Take &Snapshot",
                                              "Take Snapshot With &Title",
                                              "Take Snapshot of Selected Documents",
                                              "Take Snapshot of All Text Documents",
                                              "---",
                                              "Show Snapshots...",
                                              "---",
                                              "Load Previous Snapshot",
                                              "Load Next Snapshot"};
    QTest::newRow("binderContext") << "Binder"
                                   << QStringList{"[Add]",
                                                  "Duplicate",
                                                  "Rename",
                                                  "&Delete",
                                                  "---",
                                                  "[Open]",
                                                  "---",
                                                  labels,
                                                  statuses,
                                                  "---",
                                                  "&Group",
                                                  "&Ungroup",
                                                  "&Convert to File",
                                                  "---",
                                                  "[Binder Affects]",
                                                  "---",
                                                  "Empty &Trash"};
    // Has the entries of the binder's menu up to the one for converting, but without Open. It ends
    // with the selection count where the binder has Binder Affects and Empty Trash.
    QTest::newRow("outlineContext") << "Outline"
                                    << QStringList{"[Add]",
                                                   "Duplicate",
                                                   "Rename",
                                                   "&Delete",
                                                   "---",
                                                   labels,
                                                   statuses,
                                                   "---",
                                                   "&Group",
                                                   "&Ungroup",
                                                   "&Convert to File",
                                                   "---",
                                                   "Words: 0   Chars: 0"};
    // The corkboard's menu has no Rename.
    QTest::newRow("corkboardContext")
        << "Corkboard" << QStringList{"[Add]",    "Duplicate",        "&Delete", "---",
                                      labels,     statuses,           "---",     "&Group",
                                      "&Ungroup", "&Convert to File", "---",     "Words: 0   Chars: 0"};
}

// Builds the menu named by the row's tag and checks its title, entries and ownership. Model and
// owner are made anew for each row, so no menu of an earlier row is still attached to the set.
void tst_ProjectActions::menus()
{
    QFETCH(QString, title);
    QFETCH(QStringList, entries);

    std::unique_ptr<FOLProjectModel> model = open(QStringLiteral("Menus.folia"));
    QVERIFY(model);
    FOLProjectActions *set = model->projectActions();
    // Declared after the model, the owner is destroyed first and takes the menu along while the
    // set of actions still exists.
    QWidget owner;
    const QByteArray tag = QTest::currentDataTag();
    // The tag was put into a QByteArray, so these comparisons look at characters and not at
    // pointers. The last branch is left for corkboardContext.
    QMenu *menu = tag == "import"           ? set->importMenu(&owner)
                  : tag == "export"         ? set->exportMenu(&owner)
                  : tag == "add"            ? set->addMenu(&owner)
                  : tag == "binderAffects"  ? set->binderAffectsMenu(&owner)
                  : tag == "open"           ? set->openMenu(&owner)
                  : tag == "snapshots"      ? set->snapshotsMenu(&owner)
                  : tag == "binderContext"  ? set->binderContextMenu(&owner)
                  : tag == "outlineContext" ? set->outlineContextMenu(&owner)
                                            : set->corkboardContextMenu(&owner);
    QCOMPARE(menu->parent(), &owner);
    QCOMPARE(menu->title(), title);
    QCOMPARE(texts(menu), entries);
    // Submenus belong to the menu that shows them, and the shared actions stand in it.
    for (QAction *entry : menu->actions()) {
        // The action of a submenu belongs to that submenu, so the submenu's own parent is compared
        // instead. Plain entries are children of the set: they have to outlive a menu, because
        // other menus show the same actions.
        if (entry->menu())
            QCOMPARE(entry->menu()->parent(), menu);
        else if (!entry->isSeparator())
            QCOMPARE(entry->parent(), set);
    }
    if (tag == "open") {
        // Position 2 comes after "in Alternate Editor" at 0 and the separator at 1.
        const QMenu *subdocuments = menu->actions().at(2)->menu();
        QCOMPARE(texts(subdocuments), QStringList({"on Editor Corkboard", "on Alternate Editor Corkboard"}));
    }
    // The Add button of the tool bar drops down the same entries.
    if (tag == "add")
        QCOMPARE(texts(set->addNewItemAction()->menu()), entries);
}

// Plays the user with trigger() and listens with signal spies. A chosen label or status goes out
// as a signal while currentLabel() and currentStatus() stay at -1, so applying the choice is left
// to the receiver of the signal.
void tst_ProjectActions::choicesAreSignalledNotApplied()
{
    std::unique_ptr<FOLProjectModel> model = open(QStringLiteral("Choices.folia"));
    QVERIFY(model);
    FOLProjectActions *set = model->projectActions();

    // Target types: nothing checked at first; a choice is passed on as 0 or 1.
    const QList<QAction *> types = set->targetTypeGroup()->actions();
    QCOMPARE(types.size(), 2);
    QCOMPARE(types.at(0)->text(), QStringLiteral("Words"));
    QCOMPARE(types.at(1)->text(), QStringLiteral("Characters"));
    QVERIFY(!types.at(0)->isChecked() && !types.at(1)->isChecked());
    // The spy has to exist before the trigger, as it records only later signals. It is a list of
    // argument lists: at(0).at(0) is the first argument of the first signal.
    QSignalSpy typeSpy(set, &FOLProjectActions::targetTypeSelected);
    types.at(1)->trigger();
    QCOMPARE(typeSpy.count(), 1);
    QCOMPARE(typeSpy.at(0).at(0).toInt(), 1);
    // Type 0 is Words, so the check has to stand there, whatever the trigger before did to
    // Characters.
    set->setCurrentTargetType(0);
    QVERIFY(types.at(0)->isChecked() && !types.at(1)->isChecked());

    // Binder Affects is exclusive.
    set->affectsSecondEditorAction()->trigger();
    QVERIFY(set->affectsSecondEditorAction()->isChecked());
    // This one starts checked, so finding it unchecked shows that the group took the check away.
    QVERIFY(!set->affectsCurrentEditorAction()->isChecked());

    // A label chosen is signalled; the current ID moves only when told.
    QSignalSpy labelSpy(set, &FOLProjectActions::labelSelected);
    QSignalSpy statusSpy(set, &FOLProjectActions::statusSelected);
    const QList<QAction *> labels = set->labelGroup()->actions();
    const QList<QAction *> statuses = set->statusGroup()->actions();
    // Makes sure that last() has something to return and that it is another entry than the first.
    QVERIFY(labels.size() > 1 && statuses.size() > 1);
    labels.last()->trigger();
    statuses.last()->trigger();
    QCOMPARE(labelSpy.count(), 1);
    QCOMPARE(labelSpy.at(0).at(0).toInt(), labels.last()->data().toInt());
    QCOMPARE(statusSpy.at(0).at(0).toInt(), statuses.last()->data().toInt());
    QCOMPARE(set->currentLabel(), -1);
    QCOMPARE(set->currentStatus(), -1);
}

// Takes one project through changes of labels, statuses and titles, with two label menus to show
// that both follow. The menus share the actions of the groups. A new list replaces those actions,
// so a pointer such as idea is of use only until the next setLabels().
void tst_ProjectActions::labelAndStatusMenusFollowTheProject()
{
    std::unique_ptr<FOLProjectModel> model = open(QStringLiteral("Labels.folia"));
    QVERIFY(model);
    FOLProjectActions *set = model->projectActions();
    QWidget owner;
    QMenu *first = set->labelMenu(&owner);
    QMenu *second = set->labelMenu(&owner);
    QMenu *status = set->statusMenu(&owner);

    // Only the "No" entries: one action each, with the close icon, checked while current.
    model->setLabels({Label(-1, QStringLiteral("No Label"), QColor())});
    // The entry with ID -1 comes out checked below because -1 is also the current ID of a newly
    // opened project.
    model->setStatusItems({Status(-1, QStringLiteral("No Status"))});
    QCOMPARE(texts(first), QStringList({"No Label", "---", "Edit..."}));
    QCOMPARE(texts(status), QStringList({"No Status", "---", "Edit..."}));
    QCOMPARE(first->title(), QStringLiteral("Label"));
    QCOMPARE(status->title(), QStringLiteral("Status"));
    const QIcon close = namedIcon(QStringLiteral("Style"), QStringLiteral("Close")).icon;
    for (QActionGroup *group : {set->labelGroup(), set->statusGroup()}) {
        // No events have run since the lists were set, so replaced actions must leave the group at
        // once, even if they are deleted later.
        QCOMPARE(group->actions().size(), 1);
        QAction *none = group->actions().first();
        QCOMPARE(none->icon().cacheKey(), close.cacheKey());
        QVERIFY(none->isChecked());
        QVERIFY(none->isIconVisibleInMenu());
        QCOMPARE(none->data().toInt(), -1);
    }
    QVERIFY(set->statusGroup()->actions().first()->isIconVisibleInMenu());

    // A label added shows in every label menu with a swatch of its colour, before "Edit...".
    model->setLabels({Label(-1, QStringLiteral("No Label"), QColor()),
                      Label(4, QStringLiteral("Idea"), Qt::red),
                      Label(7, QStringLiteral("Scene"), Qt::blue)});
    QCOMPARE(texts(first), QStringList({"No Label", "Idea", "Scene", "---", "Edit..."}));
    QCOMPARE(texts(second), texts(first));
    // Positions follow the list passed in: 0 is No Label, 1 is Idea (ID 4) and 2 is Scene (ID 7).
    QAction *idea = set->labelGroup()->actions().at(1);
    // The keys can agree only if colorSwatchIcon() hands out the same icon again for the same
    // arguments, instead of drawing a new one at each call.
    QCOMPARE(idea->icon().cacheKey(), colorSwatchIcon(Qt::red, true).icon.cacheKey());
    QVERIFY(idea->isCheckable());
    // Compared by pointer, since the edit entry of the status menu has the same text.
    QVERIFY(first->actions().last() == set->editLabelsAction());

    // The current label is checked in every menu; an unknown ID leaves the check.
    set->setCurrentLabel(7);
    QVERIFY(set->labelGroup()->actions().at(2)->isChecked());
    // The labels come before the separator, so a position in the group is also the position in a
    // menu. Here both lead to the very same action.
    QCOMPARE(set->labelGroup()->checkedAction(), second->actions().at(2));
    set->setCurrentLabel(99);
    QVERIFY(set->labelGroup()->actions().at(2)->isChecked());
    // Rebuilt actions keep the check of the current ID.
    set->setCurrentLabel(4);
    model->setLabels(model->labels());
    QCOMPARE(set->labelGroup()->checkedAction()->data().toInt(), 4);

    // The field's title names every menu; cleared, they read "Label" again.
    model->setLabelTitle(QStringLiteral("POV"));
    QCOMPARE(first->title(), QStringLiteral("POV"));
    QCOMPARE(second->title(), QStringLiteral("POV"));
    model->setStatusTitle(QStringLiteral("Draft stage"));
    QCOMPARE(status->title(), QStringLiteral("Draft stage"));
    model->setLabelTitle(QString());
    QCOMPARE(first->title(), QStringLiteral("Label"));

    // A menu that is gone is forgotten: changing the labels leaves it alone.
    QPointer<QMenu> context = set->corkboardContextMenu(&owner);
    // The context menu has label and status submenus as its children. Deleting it therefore also
    // covers menus that stand deeper than the one deleted directly.
    delete second;
    delete context;
    model->setLabels({Label(-1, QStringLiteral("No Label"), QColor())});
    QCOMPARE(texts(first), QStringList({"No Label", "---", "Edit..."}));
    // The replaced actions go once the event loop runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The deletions were delivered by hand above, as no event loop runs here. The one current
    // action has to survive them.
    QCOMPARE(set->labelGroup()->actions().size(), 1);
}

void tst_ProjectActions::indexCardOptionsAreStoredWithTheProject()
{
    {
        // This block ends the first model before the project is opened again, so the values
        // checked afterwards come from the stored project and not from a model in memory.
        std::unique_ptr<FOLProjectModel> model = open(QStringLiteral("Cards.folia"));
        QVERIFY(model);
        FOLProjectActions *set = model->projectActions();
        set->showLabelIndicatorAction()->trigger();
        QVERIFY(!set->showLabelIndicatorAction()->isChecked());
        QCOMPARE(model->projectSettings()->boolValue(FOLSettings::ShowLabelMark), false);
        QCOMPARE(model->projectSettings()->boolValue(FOLSettings::ShowStatusStamp), true);
        QVERIFY(model->save(true));
    }
    std::unique_ptr<FOLProjectModel> reopened = open(QStringLiteral("Cards.folia"));
    QVERIFY(reopened);
    QVERIFY(!reopened->projectActions()->showLabelIndicatorAction()->isChecked());
    // The stamp was not touched and has to keep its initial state; a mix-up of the two settings
    // would show here.
    QVERIFY(reopened->projectActions()->showStatusStampAction()->isChecked());
}

// Fills one menu twice, first without a templates folder and then with one. The second list has
// the two fixed entries just once, so filling must clear what the menu held before.
void tst_ProjectActions::templatesMenu()
{
    std::unique_ptr<FOLProjectModel> model = open(QStringLiteral("Templates.folia"));
    QVERIFY(model);
    FOLProjectActions *set = model->projectActions();
    QMenu menu;
    set->fillTemplatesMenu(&menu);
    QCOMPARE(texts(&menu), QStringList({"---", "Set As Templates Folder", "Clear Templates Folder"}));

    // A folder in the Research with a document and a folder holding another.
    const QModelIndex research = model->index(1, 0, QModelIndex());
    QVERIFY(model->insertRows(0, 1, research));
    const QModelIndex folder = model->index(0, 0, research);
    model->setTitle(folder, QStringLiteral("Sheets"));
    QVERIFY(model->insertRows(0, 2, folder));
    model->setTitle(model->index(0, 0, folder), QStringLiteral("Character"));
    const QModelIndex places = model->index(1, 0, folder);
    model->setTitle(places, QStringLiteral("Places"));
    // The child turns Places into a submenu, while Character, without children, stays a plain
    // entry.
    QVERIFY(model->insertRows(0, 1, places));
    model->setTitle(model->index(0, 0, places), QStringLiteral("Town"));
    model->setTemplateFolder(folder);
    set->fillTemplatesMenu(&menu);
    QCOMPARE(texts(&menu), QStringList({"Character", "[Places]", "---", "Set As Templates Folder",
                                        "Clear Templates Folder"}));
    QAction *placesEntry = menu.actions().at(1);
    QCOMPARE(placesEntry->text(), QStringLiteral("Places"));

    QSignalSpy chosen(set, &FOLProjectActions::templateDocumentSelected);
    // Town is chosen from the submenu first, then Places by its own entry. An item with children
    // can thus be a template itself, and two signals are expected.
    placesEntry->menu()->actions().first()->trigger();
    placesEntry->trigger();
    QCOMPARE(chosen.count(), 2);
    QCOMPARE(model->title(chosen.at(0).at(0).toModelIndex()), QStringLiteral("Town"));
    QCOMPARE(chosen.at(1).at(0).toModelIndex(), QModelIndex(places));
    // A document that is gone gives an invalid index.
    QAction *character = menu.actions().first();
    // The menu is not filled again, so the entry for Character outlives its document. Moving to
    // the trash alone would still leave the document in the project.
    QVERIFY(model->moveToTrash({model->index(0, 0, folder)}));
    model->emptyTrash();
    character->trigger();
    QVERIFY(!chosen.last().at(0).toModelIndex().isValid());
}

// A menu takes "&" for the mark of a mnemonic. The program's own "Date &
// Time" and the writer's labels, statuses and template names show theirs as
// written (QAction::iconText strips mnemonics as a menu draws them).
void tst_ProjectActions::menusShowTheAmpersandsOfTheirTexts()
{
    std::unique_ptr<FOLProjectModel> model = open(QStringLiteral("Ampersands.folia"));
    QVERIFY(model);
    FOLProjectActions *set = model->projectActions();
    // The text is "Current &Date && Time": stripping drops the single mark and turns the pair into
    // one "&".
    QCOMPARE(set->insertDateTimeAction()->iconText(), QStringLiteral("Current Date & Time"));

    model->setLabels(
        {Label(-1, QStringLiteral("No Label"), QColor()), Label(4, QStringLiteral("R&D"), Qt::red)});
    model->setStatusItems(
        {Status(-1, QStringLiteral("No Status")), Status(5, QStringLiteral("Cut & Paste"))});
    model->setLabelTitle(QStringLiteral("Plot & Theme"));
    QWidget owner;
    QMenu *labels = set->labelMenu(&owner);
    // menuAction() carries the title of the menu, so this reads the title as a parent menu would
    // draw it.
    QCOMPARE(labels->menuAction()->iconText(), QStringLiteral("Plot & Theme"));
    // Passed on unchanged, "R&D" would be stripped to "RD". The action's text has to be "R&&D" for
    // the ampersand to show.
    QCOMPARE(labels->actions().at(1)->iconText(), QStringLiteral("R&D"));
    QCOMPARE(set->statusMenu(&owner)->actions().at(1)->iconText(), QStringLiteral("Cut & Paste"));

    const QModelIndex research = model->index(1, 0, QModelIndex());
    QVERIFY(model->insertRows(0, 1, research));
    const QModelIndex folder = model->index(0, 0, research);
    QVERIFY(model->insertRows(0, 1, folder));
    // The title enters the model with a single ampersand; the doubling has to happen when the menu
    // is filled.
    model->setTitle(model->index(0, 0, folder), QStringLiteral("Q & A"));
    model->setTemplateFolder(folder);
    QMenu menu;
    set->fillTemplatesMenu(&menu);
    QCOMPARE(menu.actions().first()->iconText(), QStringLiteral("Q & A"));
}

// QTEST_MAIN supplies the application object that widgets and menus need. The moc file comes in
// below because a class with Q_OBJECT is defined in this source file itself.
QTEST_MAIN(tst_ProjectActions)
#include "tst_projectactions.moc"
