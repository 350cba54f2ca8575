#include "folprojectactions.h"

#include "folicon.h"
#include "folmenutext.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "foltoggleviewaction.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

const QString toolBar = QStringLiteral("ToolBar");

struct Token
{
    const char *text;
    const char *tag;
};

// The placeholder tags in the order the Insert menu's groups draw on them.
const Token tokens[] = {
    {QT_TRANSLATE_NOOP("FOLProjectActions", "1, 2, 3, 5..."), "<$n>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "> 1, 2, 3, 5..."), "<$sn>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "i, ii, iii, iv, v..."), "<$r>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "I, II, III, IV..."), "<$R>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "One, Two, Three..."), "<$t>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "ONE, TWO, THREE..."), "<$W>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "one, two, three..."), "<$w>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "Exact"), "<$wc>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "Rounded to Nearest 50"), "<$wc50>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "Rounded to Nearest 100"), "<$wc100>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "Rounded to Nearest 500"), "<$wc500>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "Rounded to Nearest 1000"), "<$wc1000>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "Exact"), "<$cc>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "Rounded to Nearest 50"), "<$cc50>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "Rounded to Nearest 100"), "<$cc100>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "Rounded to Nearest 500"), "<$cc500>"},
    {QT_TRANSLATE_NOOP("FOLProjectActions", "Rounded to Nearest 1000"), "<$cc1000>"},
};

} // namespace

FOLProjectActions::FOLProjectActions(FOLProjectModel *model) : QObject(model), m_model(model)
{
    // Item commands.
    m_addNewItem = makeAction("addNewItemAction", tr("Add Item"), toolBar, QStringLiteral("Add"));
    m_newText = makeAction("newTextAction", tr("New &Text"), toolBar, QStringLiteral("AddText"));
    m_newText->setShortcut(QKeySequence(tr("Ctrl+N")));
    m_newFolder = makeAction("newFolderAction", tr("New &Folder"), toolBar, QStringLiteral("AddGroup"));
    m_newFolder->setShortcut(QKeySequence(tr("Ctrl+Alt+N")));
    m_addExistingFiles = makeAction("addExistingFilesAction", tr("Existing Files..."));
    m_addWebPage = makeAction("addWebPageAction", tr("&Web Page..."), toolBar, QStringLiteral("AddWebPage"));
    m_duplicate = makeAction("duplicateAction", tr("Duplicate"));
    m_delete = makeAction("deleteAction", tr("&Delete"), toolBar, QStringLiteral("Delete"));
    // Only Delete: the X11 bindings of the standard sequence add Ctrl+D, which
    // takes a snapshot.
    m_delete->setShortcut(QKeySequence(Qt::Key_Delete));
    m_rename = makeAction("renameAction", tr("Rename"));

    // View modes.
    m_textView = makeAction("textViewAction", tr("Combined &Text"), toolBar, QStringLiteral("SingleDoc"));
    m_textView->setShortcut(QKeySequence(tr("Ctrl+1")));
    m_textView->setToolTip(tr("Show Text View"));
    m_corkboardView =
        makeAction("corkboardViewAction", tr("&Corkboard"), toolBar, QStringLiteral("Corkboard"));
    m_corkboardView->setShortcut(QKeySequence(tr("Ctrl+2")));
    m_corkboardView->setToolTip(tr("Show Corkboard View"));
    m_outlineView = makeAction("outlineViewAction", tr("&Outline"), toolBar, QStringLiteral("Outliner"));
    m_outlineView->setShortcut(QKeySequence(tr("Ctrl+3")));
    m_outlineView->setToolTip(tr("Show Outline View"));

    // Templates, opening, grouping.
    m_setTemplatesFolder = makeAction("setTemplatesFolderAction", tr("Set As Templates Folder"));
    m_clearTemplatesFolder = makeAction("clearTemplatesFolderAction", tr("Clear Templates Folder"));
    m_openInAlternateEditor = makeAction("openInAlternateEditorAction", tr("in Alternate Editor"));
    m_openOnAlternateCorkboard =
        makeAction("openOnAlternateCorkboardAction", tr("on Alternate Editor Corkboard"));
    m_openOnEditorCorkboard = makeAction("openOnEditorCorkboardAction", tr("on Editor Corkboard"));
    m_openInExternalEditor = makeAction("openInExternalEditorAction", tr("in External Editor"), toolBar,
                                        QStringLiteral("Open Externally"));
    m_openOriginalURL = makeAction("openOriginalURLAction", tr("Original URL in Browser"));
    m_group = makeAction("groupAction", tr("&Group", "Group items together"));
    m_ungroup = makeAction("ungroupAction", tr("&Ungroup", "No longer group items together"));
    m_convert = makeAction("convertAction", tr("&Convert to File"), toolBar, QStringLiteral("Convert"));

    // Binder Affects.
    m_affectsCurrentEditor =
        makeAction("affectsCurrentEditorAction", tr("Current Editor", "Open item in current editor"));
    m_affectsAlternateEditor =
        makeAction("affectsAlternateEditorAction", tr("Alternate Editor", "Open item in alternate editor"));
    m_affectsFirstEditor =
        makeAction("affectsFirstEditorAction", tr("First Editor", "Open item in first editor"));
    m_affectsSecondEditor =
        makeAction("affectsSecondEditorAction", tr("Second Editor", "Open item in second editor"));

    // Trash, bookmarks, label and status lists.
    m_emptyTrash = makeAction("emptyTrashAction", tr("Empty &Trash"));
    m_addBookmark = makeAction("addBookmarkAction", tr("Add To Bookmarks"));
    m_removeBookmark = makeAction("removeBookmarkAction", tr("Remove From Bookmarks"));
    m_editLabels = makeAction("editLabelsAction", tr("Edit..."));
    m_editStatus = makeAction("editStatusAction", tr("Edit..."));

    // Project file commands.
    m_pageSetup = makeAction("pageSetupAction", tr("Page Setup"));
    m_pageSetup->setShortcut(QKeySequence(tr("Shift+Ctrl+P")));
    m_print = makeAction("printAction", tr("&Print Current Document..."), toolBar, QStringLiteral("Print"));
    m_print->setShortcut(QKeySequence(tr("Ctrl+P")));
    m_closeProject = makeAction("closeProjectAction", tr("Close Project"));
    // Given outright: the platforms disagree on the standard Close sequence.
    m_closeProject->setShortcut(QKeySequence(tr("Ctrl+W")));
    m_save = makeAction("saveAction", tr("&Save"));
    m_save->setShortcut(QKeySequence(tr("Ctrl+S")));
    m_saveAs = makeAction("saveAsAction", tr("Save As..."));
    m_saveAs->setShortcut(QKeySequence(tr("Ctrl+Shift+S")));
    m_saveAsTemplate = makeAction("saveAsTemplateAction", tr("Save As Template..."));
    m_backup = makeAction("backupAction", tr("Backup Project To..."), toolBar, QStringLiteral("Backup"));
    m_compile = makeAction("compileAction", tr("&Compile"), toolBar, QStringLiteral("Compile"));
    m_compile->setShortcut(QKeySequence(tr("Ctrl+E")));

    // Import and export.
    m_importFiles = makeAction("importFilesAction", tr("&Files..."));
    m_importFiles->setShortcut(QKeySequence(tr("Ctrl+Alt+I")));
    m_importWebPage = makeAction("importWebPageAction", tr("&Web Page..."));
    m_importWebPage->setShortcut(QKeySequence(tr("Ctrl+Alt+W")));
    m_exportFiles = makeAction("exportFilesAction", tr("&Files..."));
    m_exportFiles->setShortcut(QKeySequence(tr("Ctrl+Alt+E")));
    m_exportAnnotations = makeAction("exportAnnotationsAction", tr("&Comments && Annotations"));

    // Editor commands.
    m_pageLayout = makeAction("pageLayoutAction", tr("Toggle Page Layout Mode"), toolBar,
                              QStringLiteral("WrapToEditor"));
    m_pageLayout->setWhatsThis(tr("Toggle page layout mode"));
    m_addComment = makeAction("addCommentAction", tr("Add Comment"), QStringLiteral("FormatBar"),
                              QStringLiteral("Comment"));
    m_addComment->setWhatsThis(tr("Add a comment to the selected text"));

    // Find.
    m_find = makeAction("findAction", tr("&Find..."));
    m_find->setShortcuts(QKeySequence::Find);
    m_find->setIcon(namedIcon(toolBar, QStringLiteral("ProjectReplace")).icon);
    m_findNext = makeAction("findNextAction", tr("Find &Next"));
    m_findNext->setShortcuts(QKeySequence::FindNext);
    m_findPrevious = makeAction("findPreviousAction", tr("Find &Previous"));
    m_findPrevious->setShortcuts(QKeySequence::FindPrevious);
    m_replace = makeAction("replaceAction", tr("&Replace"));
    // Given outright: the offscreen and X11 platforms give Replace no sequence.
    m_replace->setShortcut(QKeySequence(tr("Ctrl+H")));

    // Moving items.
    m_moveUp = makeAction("moveUpAction", tr("&Up"));
    m_moveUp->setShortcut(QKeySequence(tr("Ctrl+Up")));
    m_moveDown = makeAction("moveDownAction", tr("&Down"));
    m_moveDown->setShortcut(QKeySequence(tr("Ctrl+Down")));
    m_moveLeft = makeAction("moveLeftAction", tr("&Left"));
    m_moveLeft->setShortcut(QKeySequence(tr("Ctrl+Left")));
    m_moveRight = makeAction("moveRightAction", tr("&Right"));
    m_moveRight->setShortcut(QKeySequence(tr("Ctrl+Right")));

    // Snapshots.
    m_showSnapshots = makeAction("showSnapshotsAction", tr("Show Snapshots..."));
    m_takeSnapshot =
        makeAction("takeSnapshotAction", tr("Take &Snapshot"), toolBar, QStringLiteral("Snapshot"));
    m_takeSnapshot->setShortcut(QKeySequence(tr("Ctrl+D")));
    m_takeSnapshotWithTitle = makeAction("takeSnapshotWithTitleAction", tr("Take Snapshot With &Title"),
                                         toolBar, QStringLiteral("Snapshot with Title"));
    m_takeSnapshotWithTitle->setShortcut(QKeySequence(tr("Ctrl+Shift+D")));
    m_snapshotSelected = makeAction("snapshotSelectedAction", tr("Take Snapshot of Selected Documents"));
    m_snapshotAll = makeAction("snapshotAllAction", tr("Take Snapshot of All Text Documents"));
    m_loadPreviousSnapshot = makeAction("loadPreviousSnapshotAction", tr("Load Previous Snapshot"));
    m_loadNextSnapshot = makeAction("loadNextSnapshotAction", tr("Load Next Snapshot"));

    // Insertions.
    m_insertImage = makeAction("insertImageAction", tr("Image From File..."));
    m_insertLineBreak = makeAction("insertLineBreakAction", tr("&Line Break"));
    m_insertParagraphBreak = makeAction("insertParagraphBreakAction", tr("Paragraph Break"));
    m_insertPageBreak = makeAction("insertPageBreakAction", tr("&Page Break"));
    m_insertDateTime = makeAction("insertDateTimeAction", tr("Current &Date && Time"));

    // Placeholder tags, named after their tags ("<$wc50>" is "tokenAction_wc50").
    for (const Token &token : tokens) {
        const QString tag = QString::fromLatin1(token.tag);
        const QByteArray name = "tokenAction_" + QByteArray(token.tag).mid(2).chopped(1);
        QAction *action = makeAction(name.constData(), tr(token.text));
        action->setData(tag);
        m_tokens << action;
    }

    // Show and hide toggles.
    m_binderToggle = makeToggle("binderToggleAction", QStringLiteral("Binder"), tr("Show &Binder"),
                                tr("Hide &Binder"), tr("Binder"), tr("Shift+Ctrl+B"));
    m_inspectorToggle =
        makeToggle("inspectorToggleAction", QStringLiteral("Inspector"), tr("Show &Inspector"),
                   tr("Hide &Inspector"), tr("Inspector"), tr("Shift+Ctrl+I"));
    m_keywordsToggle =
        makeToggle("keywordsToggleAction", QStringLiteral("Keywords HUD"), tr("Show &Keywords HUD"),
                   tr("Hide &Keywords HUD"), tr("Keywords"), tr("Shift+Ctrl+K"));
    m_fullScreenToggle =
        makeToggle("fullScreenToggleAction", QStringLiteral("Full Screen"), tr("Enter &Full Screen"),
                   tr("Leave &Full Screen"), tr("Full Screen"), tr("F11"));
    m_rulerToggle = makeToggle("rulerToggleAction", QStringLiteral("ShowRuler"), tr("Show &Ruler"),
                               tr("Hide &Ruler"), tr("Rulers"), tr("Ctrl+R"));
    m_formatBarToggle =
        makeToggle("formatBarToggleAction", QStringLiteral("ShowFormatBar"), tr("Show &Format Bar"),
                   tr("Hide &Format Bar"), tr("Format Bar"), tr("Ctrl+Shift+R"));
    m_toolBarToggle = makeToggle("toolBarToggleAction", QString(), tr("Show &Toolbar"), tr("Hide &Toolbar"),
                                 QString(), QString());

    // Split views.
    m_noSplit = makeAction("noSplitAction", tr("No Split"));
    m_noSplit->setShortcut(QKeySequence(tr("Ctrl+'")));
    m_splitHorizontally = makeAction("splitHorizontallyAction", tr("Split Horizontally"));
    m_splitHorizontally->setShortcut(QKeySequence(tr("Ctrl+=")));
    m_splitVertically = makeAction("splitVerticallyAction", tr("Split Vertically"));
    m_splitVertically->setShortcut(QKeySequence(tr("Ctrl+Shift+\"")));
    m_swapEditors = makeAction("swapEditorsAction", tr("Swap Editors"));

    // Selection, statistics, index cards.
    m_revealInBinder = makeAction("revealInBinderAction", tr("Reveal in Binder"));
    m_openInOtherEditor = makeAction("openInOtherEditorAction", tr("Open In Other Editor"),
                                     QStringLiteral("Style"), QStringLiteral("ShowInOtherPane"));
    m_selectionCount = makeAction("selectionCountAction", tr("Words: %1   Chars: %2").arg(0).arg(0));
    m_projectStatistics = makeAction("projectStatisticsAction", tr("Project Statistics"));
    m_projectStatistics->setShortcut(QKeySequence(tr("Ctrl+Shift+T")));
    m_textStatistics = makeAction("textStatisticsAction", tr("Text Statistics"));
    m_textStatistics->setShortcut(QKeySequence(tr("Ctrl+Alt+T")));
    m_projectTargets = makeAction("projectTargetsAction", tr("Project Targets"));
    m_projectTargets->setShortcut(QKeySequence(tr("Ctrl+T")));
    m_showLabelIndicator = makeAction("showLabelIndicatorAction", tr("Show Label Indicator"));
    m_showStatusStamp = makeAction("showStatusStampAction", tr("Show Status Stamp"));

    m_importWebPage->setEnabled(false);
    m_selectionCount->setEnabled(false);
    // Commands nothing carries out yet are shown, but disabled: an enabled
    // entry that does nothing would let the writer believe, say, that every
    // text was snapshot.
    for (QAction *action : {m_openInAlternateEditor, m_openOnAlternateCorkboard, m_openOnEditorCorkboard,
                            m_openInExternalEditor, m_openOriginalURL, m_snapshotAll, m_loadPreviousSnapshot,
                            m_loadNextSnapshot})
        action->setEnabled(false);

    m_labelGroup = new QActionGroup(this);
    m_labelGroup->setObjectName(QStringLiteral("labelGroup"));
    m_labelGroup->setExclusive(true);
    connect(m_labelGroup, &QActionGroup::triggered, this, &FOLProjectActions::labelActionSelected);
    m_statusGroup = new QActionGroup(this);
    m_statusGroup->setObjectName(QStringLiteral("statusGroup"));
    m_statusGroup->setExclusive(true);
    connect(m_statusGroup, &QActionGroup::triggered, this, &FOLProjectActions::statusActionSelected);

    m_textView->setCheckable(true);
    m_corkboardView->setCheckable(true);
    m_outlineView->setCheckable(true);

    m_showLabelIndicator->setCheckable(true);
    m_showStatusStamp->setCheckable(true);
    if (FOLProjectSettings *settings = m_model ? m_model->projectSettings() : nullptr) {
        m_showLabelIndicator->setChecked(settings->boolValue(FOLSettings::ShowLabelMark));
        m_showStatusStamp->setChecked(settings->boolValue(FOLSettings::ShowStatusStamp));
    } else {
        m_showLabelIndicator->setChecked(true);
        m_showStatusStamp->setChecked(true);
    }
    connect(m_showLabelIndicator, &QAction::toggled, this, &FOLProjectActions::toggleIndexCardLabels);
    connect(m_showStatusStamp, &QAction::toggled, this, &FOLProjectActions::toggleIndexCardStatus);
    m_openInOtherEditor->setCheckable(true);

    m_binderAffectsGroup = new QActionGroup(this);
    m_binderAffectsGroup->setObjectName(QStringLiteral("binderAffectsGroup"));
    m_binderAffectsGroup->setExclusive(true);
    for (QAction *action :
         {m_affectsCurrentEditor, m_affectsAlternateEditor, m_affectsFirstEditor, m_affectsSecondEditor}) {
        action->setCheckable(true);
        m_binderAffectsGroup->addAction(action);
    }
    m_affectsCurrentEditor->setChecked(true);

    m_targetTypeGroup = new QActionGroup(this);
    m_targetTypeGroup->setObjectName(QStringLiteral("targetTypeGroup"));
    m_targetTypeGroup->setExclusive(true);
    QAction *words = m_targetTypeGroup->addAction(tr("Words"));
    words->setObjectName(QStringLiteral("wordsTargetTypeAction"));
    words->setData(0);
    words->setCheckable(true);
    QAction *characters = m_targetTypeGroup->addAction(tr("Characters"));
    characters->setObjectName(QStringLiteral("charactersTargetTypeAction"));
    characters->setData(1);
    characters->setCheckable(true);
    connect(m_targetTypeGroup, &QActionGroup::triggered, this, &FOLProjectActions::targetTypeActionSelected);

    if (m_model) {
        connect(m_model, &FOLProjectModel::labelsChanged, this, &FOLProjectActions::updateLabels);
        connect(m_model, &FOLProjectModel::statusItemsChanged, this, &FOLProjectActions::updateStatusItems);
        connect(m_model, &FOLProjectModel::labelTitleChanged, this,
                &FOLProjectActions::updateLabelMenuTitles);
        connect(m_model, &FOLProjectModel::statusTitleChanged, this,
                &FOLProjectActions::updateStatusMenuTitles);
        connect(m_model, &FOLProjectModel::templateFolderChanged, this, &FOLProjectActions::updateTemplates);
    }
    updateLabels();
    updateStatusItems();
    updateTemplates();

    // The set keeps the Add menu: it belongs to no widget.
    m_addNewItem->setMenu(addMenu(nullptr));
}

FOLProjectActions::~FOLProjectActions()
{
    delete m_addNewItem->menu();
}

QAction *FOLProjectActions::makeAction(const char *name, const QString &text, const QString &iconFolder,
                                       const QString &iconName)
{
    auto *action = iconFolder.isEmpty() ? new QAction(text, this)
                                        : new QAction(namedIcon(iconFolder, iconName).icon, text, this);
    action->setObjectName(QLatin1String(name));
    return action;
}

FOLToggleViewAction *FOLProjectActions::makeToggle(const char *name, const QString &iconName,
                                                   const QString &showText, const QString &hideText,
                                                   const QString &iconText, const QString &shortcut)
{
    auto *toggle = iconName.isEmpty() ? new FOLToggleViewAction(this)
                                      : new FOLToggleViewAction(namedIcon(toolBar, iconName).icon, this);
    toggle->setObjectName(QLatin1String(name));
    toggle->setShowHideText(showText, hideText);
    if (!iconText.isEmpty())
        toggle->setIconText(iconText);
    if (!shortcut.isEmpty())
        toggle->setShortcut(QKeySequence(shortcut));
    return toggle;
}

void FOLProjectActions::setCurrentLabel(int ID)
{
    m_currentLabel = ID;
    for (QAction *action : m_labelGroup->actions()) {
        if (action->data().toInt() == ID)
            action->setChecked(true);
    }
}

void FOLProjectActions::setCurrentStatus(int ID)
{
    m_currentStatus = ID;
    for (QAction *action : m_statusGroup->actions()) {
        if (action->data().toInt() == ID)
            action->setChecked(true);
    }
}

void FOLProjectActions::setCurrentTargetType(int position)
{
    const QList<QAction *> types = m_targetTypeGroup->actions();
    if (position >= 0 && position < types.size())
        types.at(position)->setChecked(true);
}

void FOLProjectActions::updateLabels()
{
    // Replaced actions go later, so that a menu open right now keeps working.
    for (QAction *action : m_labelGroup->actions()) {
        m_labelGroup->removeAction(action);
        action->deleteLater();
    }
    const QList<Label> labels = m_model ? m_model->labels() : QList<Label>();
    for (const Label &label : labels) {
        auto *action = new QAction(menuText(label.title), m_labelGroup);
        action->setIcon(label.ID == -1 ? namedIcon(QStringLiteral("Style"), QStringLiteral("Close")).icon
                                       : colorSwatchIcon(label.color, true).icon);
        action->setIconVisibleInMenu(true);
        action->setCheckable(true);
        action->setChecked(label.ID == m_currentLabel);
        action->setData(label.ID);
    }
    for (QMenu *menu : qAsConst(m_labelMenus))
        fillLabelMenu(menu);
}

void FOLProjectActions::updateStatusItems()
{
    for (QAction *action : m_statusGroup->actions()) {
        m_statusGroup->removeAction(action);
        action->deleteLater();
    }
    const QList<Status> statuses = m_model ? m_model->statusItems() : QList<Status>();
    for (const Status &status : statuses) {
        auto *action = new QAction(menuText(status.title), m_statusGroup);
        if (status.ID == -1) {
            action->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("Close")).icon);
            action->setIconVisibleInMenu(true);
        }
        action->setCheckable(true);
        action->setChecked(status.ID == m_currentStatus);
        action->setData(status.ID);
    }
    for (QMenu *menu : qAsConst(m_statusMenus))
        fillStatusMenu(menu);
}

void FOLProjectActions::updateTemplates()
{
    m_templateFolder =
        m_model ? QPersistentModelIndex(m_model->templateFolderIndex()) : QPersistentModelIndex();
    for (QMenu *menu : qAsConst(m_templatesMenus))
        fillTemplatesMenu(menu);
}

void FOLProjectActions::labelActionSelected(QAction *action)
{
    emit labelSelected(action->data().toInt());
}

void FOLProjectActions::statusActionSelected(QAction *action)
{
    emit statusSelected(action->data().toInt());
}

void FOLProjectActions::targetTypeActionSelected(QAction *action)
{
    emit targetTypeSelected(action->data().toInt());
}

void FOLProjectActions::templateActionSelected()
{
    const auto *action = qobject_cast<const QAction *>(sender());
    if (!action || !m_model)
        return;
    emit templateDocumentSelected(m_model->indexForIdentity(action->data().toInt()));
}

void FOLProjectActions::updateLabelMenuTitles()
{
    for (QMenu *menu : qAsConst(m_labelMenus))
        fillLabelMenu(menu);
}

void FOLProjectActions::updateStatusMenuTitles()
{
    for (QMenu *menu : qAsConst(m_statusMenus))
        fillStatusMenu(menu);
}

void FOLProjectActions::toggleIndexCardLabels(bool on)
{
    if (FOLProjectSettings *settings = m_model ? m_model->projectSettings() : nullptr)
        settings->setBool(FOLSettings::ShowLabelMark, on);
}

void FOLProjectActions::toggleIndexCardStatus(bool on)
{
    if (FOLProjectSettings *settings = m_model ? m_model->projectSettings() : nullptr)
        settings->setBool(FOLSettings::ShowStatusStamp, on);
}

void FOLProjectActions::releaseObject(QObject *object)
{
    m_labelMenus.removeAll(static_cast<QMenu *>(object));
    m_statusMenus.removeAll(static_cast<QMenu *>(object));
    m_templatesMenus.removeAll(static_cast<QMenu *>(object));
}
