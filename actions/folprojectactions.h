#ifndef FOLPROJECTACTIONS_H
#define FOLPROJECTACTIONS_H

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QPersistentModelIndex>

class FOLProjectModel;
class FOLToggleViewAction;
class QAction;
class QActionGroup;
class QMenu;
class QWidget;

// The action set of one project: item commands, view modes and split views,
// file commands, import and export, find, moving items, snapshots, insertions
// and placeholder tags, the show and hide toggles of the window's parts,
// statistics, and the label, status and target-type choices. Made by the
// project model at its set-up, as the model's child.
//
// The set builds the actions and the menus that show them but connects only
// its own groups and the model's change signals: the parts that carry a
// command out connect its action. The selection controller enables, retitles
// and carries out the item commands; the choices of a label, a status, a
// target type or a template document come back as the signals below. Every
// action carries its member name as object name ("newTextAction").
class FOLProjectActions : public QObject
{
    Q_OBJECT
public:
    explicit FOLProjectActions(FOLProjectModel *model);
    ~FOLProjectActions() override;

    FOLProjectModel *projectModel() const { return m_model; }

    // Item commands.
    QAction *addNewItemAction() const { return m_addNewItem; }
    QAction *newTextAction() const { return m_newText; }
    QAction *newFolderAction() const { return m_newFolder; }
    QAction *addExistingFilesAction() const { return m_addExistingFiles; }
    QAction *addWebPageAction() const { return m_addWebPage; }
    QAction *duplicateAction() const { return m_duplicate; }
    QAction *deleteAction() const { return m_delete; }
    QAction *renameAction() const { return m_rename; }

    // View modes: checkable; the window checks the one its active pane shows.
    QAction *textViewAction() const { return m_textView; }
    QAction *corkboardViewAction() const { return m_corkboardView; }
    QAction *outlineViewAction() const { return m_outlineView; }

    // Templates, opening, grouping.
    QAction *setTemplatesFolderAction() const { return m_setTemplatesFolder; }
    QAction *clearTemplatesFolderAction() const { return m_clearTemplatesFolder; }
    QAction *openInAlternateEditorAction() const { return m_openInAlternateEditor; }
    QAction *openOnAlternateCorkboardAction() const { return m_openOnAlternateCorkboard; }
    QAction *openOnEditorCorkboardAction() const { return m_openOnEditorCorkboard; }
    QAction *openInExternalEditorAction() const { return m_openInExternalEditor; }
    QAction *openOriginalURLAction() const { return m_openOriginalURL; }
    QAction *groupAction() const { return m_group; }
    QAction *ungroupAction() const { return m_ungroup; }
    QAction *convertAction() const { return m_convert; }

    // Which editor pane the binder's selection goes to: one of four, checked
    // in an exclusive group ("Current Editor" at first).
    QAction *affectsCurrentEditorAction() const { return m_affectsCurrentEditor; }
    QAction *affectsAlternateEditorAction() const { return m_affectsAlternateEditor; }
    QAction *affectsFirstEditorAction() const { return m_affectsFirstEditor; }
    QAction *affectsSecondEditorAction() const { return m_affectsSecondEditor; }
    QActionGroup *binderAffectsGroup() const { return m_binderAffectsGroup; }

    // Trash, bookmarks, editing the label and status lists.
    QAction *emptyTrashAction() const { return m_emptyTrash; }
    QAction *addBookmarkAction() const { return m_addBookmark; }
    QAction *removeBookmarkAction() const { return m_removeBookmark; }
    QAction *editLabelsAction() const { return m_editLabels; }
    QAction *editStatusAction() const { return m_editStatus; }

    // Project file commands.
    QAction *pageSetupAction() const { return m_pageSetup; }
    QAction *printAction() const { return m_print; }
    QAction *closeProjectAction() const { return m_closeProject; }
    QAction *saveAction() const { return m_save; }
    QAction *saveAsAction() const { return m_saveAs; }
    QAction *saveAsTemplateAction() const { return m_saveAsTemplate; }
    QAction *backupAction() const { return m_backup; }
    QAction *compileAction() const { return m_compile; }

    // Import and export.
    QAction *importFilesAction() const { return m_importFiles; }
    QAction *importWebPageAction() const { return m_importWebPage; }
    QAction *exportFilesAction() const { return m_exportFiles; }
    QAction *exportAnnotationsAction() const { return m_exportAnnotations; }

    // Editor commands.
    QAction *pageLayoutAction() const { return m_pageLayout; }
    QAction *addCommentAction() const { return m_addComment; }

    // Find.
    QAction *findAction() const { return m_find; }
    QAction *findNextAction() const { return m_findNext; }
    QAction *findPreviousAction() const { return m_findPrevious; }
    QAction *replaceAction() const { return m_replace; }

    // Moving items in a tree.
    QAction *moveUpAction() const { return m_moveUp; }
    QAction *moveDownAction() const { return m_moveDown; }
    QAction *moveLeftAction() const { return m_moveLeft; }
    QAction *moveRightAction() const { return m_moveRight; }

    // Snapshots.
    QAction *showSnapshotsAction() const { return m_showSnapshots; }
    QAction *takeSnapshotAction() const { return m_takeSnapshot; }
    QAction *takeSnapshotWithTitleAction() const { return m_takeSnapshotWithTitle; }
    QAction *snapshotSelectedAction() const { return m_snapshotSelected; }
    QAction *snapshotAllAction() const { return m_snapshotAll; }
    QAction *loadPreviousSnapshotAction() const { return m_loadPreviousSnapshot; }
    QAction *loadNextSnapshotAction() const { return m_loadNextSnapshot; }

    // Insertions.
    QAction *insertImageAction() const { return m_insertImage; }
    QAction *insertLineBreakAction() const { return m_insertLineBreak; }
    QAction *insertParagraphBreakAction() const { return m_insertParagraphBreak; }
    QAction *insertPageBreakAction() const { return m_insertPageBreak; }
    QAction *insertDateTimeAction() const { return m_insertDateTime; }

    // The seventeen placeholder tags, each carrying its tag ("<$n>") as data:
    // seven auto-numbers, then the Draft's word count exact and rounded to the
    // nearest 50, 100, 500 and 1000, then its character count likewise.
    QList<QAction *> tokenActions() const { return m_tokens; }

    // Show and hide toggles of the window's parts.
    FOLToggleViewAction *binderToggleAction() const { return m_binderToggle; }
    FOLToggleViewAction *inspectorToggleAction() const { return m_inspectorToggle; }
    FOLToggleViewAction *keywordsToggleAction() const { return m_keywordsToggle; }
    FOLToggleViewAction *fullScreenToggleAction() const { return m_fullScreenToggle; }
    FOLToggleViewAction *rulerToggleAction() const { return m_rulerToggle; }
    FOLToggleViewAction *formatBarToggleAction() const { return m_formatBarToggle; }
    FOLToggleViewAction *toolBarToggleAction() const { return m_toolBarToggle; }

    // Split views.
    QAction *noSplitAction() const { return m_noSplit; }
    QAction *splitHorizontallyAction() const { return m_splitHorizontally; }
    QAction *splitVerticallyAction() const { return m_splitVertically; }
    QAction *swapEditorsAction() const { return m_swapEditors; }

    // Selection, statistics, index cards.
    QAction *revealInBinderAction() const { return m_revealInBinder; }
    QAction *openInOtherEditorAction() const { return m_openInOtherEditor; }
    // Disabled; shows the selection's counts ("Words: %1   Chars: %2"), with
    // the editor line's note of texts not read whole ("(read in part)").
    QAction *selectionCountAction() const { return m_selectionCount; }
    QAction *projectStatisticsAction() const { return m_projectStatistics; }
    QAction *textStatisticsAction() const { return m_textStatistics; }
    QAction *projectTargetsAction() const { return m_projectTargets; }
    // Checkable, checked from and stored to the project's index-card settings.
    QAction *showLabelIndicatorAction() const { return m_showLabelIndicator; }
    QAction *showStatusStampAction() const { return m_showStatusStamp; }

    // The label and status choices, rebuilt whenever the project's lists
    // change, and the two target types ("Words" 0, "Characters" 1).
    QActionGroup *labelGroup() const { return m_labelGroup; }
    QActionGroup *statusGroup() const { return m_statusGroup; }
    QActionGroup *targetTypeGroup() const { return m_targetTypeGroup; }

    int currentLabel() const { return m_currentLabel; }
    int currentStatus() const { return m_currentStatus; }

    // Fixed menus of the shared actions, each new and owned by the parent
    // widget (or by the caller when none is given).
    QMenu *importMenu(QWidget *parent) const;
    QMenu *exportMenu(QWidget *parent) const;
    QMenu *addMenu(QWidget *parent) const;
    QMenu *binderAffectsMenu(QWidget *parent) const;
    QMenu *openMenu(QWidget *parent) const;
    QMenu *snapshotsMenu(QWidget *parent) const;
    // The context menus of the binder, the outliner and the corkboard.
    QMenu *binderContextMenu(QWidget *parent);
    QMenu *outlineContextMenu(QWidget *parent);
    QMenu *corkboardContextMenu(QWidget *parent);
    // A label (status) menu: the project's labels (statuses), then "Edit...",
    // titled with the project's field title; refilled whenever the list or the
    // title changes, for as long as the menu exists.
    QMenu *labelMenu(QWidget *parent);
    QMenu *statusMenu(QWidget *parent);
    // Fills a menu with the children of the project's templates folder (each
    // choosing that document as a template), then the two templates folder
    // commands.
    void fillTemplatesMenu(QMenu *menu);

public slots:
    // The label (status) ID the label (status) menus show as chosen; -1 is
    // "No Label" ("No Status"). An ID of no action leaves the check as it was.
    void setCurrentLabel(int ID);
    void setCurrentStatus(int ID);
    // 0 words, 1 characters.
    void setCurrentTargetType(int position);

signals:
    void templateDocumentSelected(const QModelIndex &index);
    void labelSelected(int ID);
    void statusSelected(int ID);
    void targetTypeSelected(int type);

private slots:
    void releaseObject(QObject *object);
    void updateLabels();
    void updateStatusItems();
    void updateTemplates();
    void labelActionSelected(QAction *action);
    void statusActionSelected(QAction *action);
    void templateActionSelected();
    void targetTypeActionSelected(QAction *action);
    void updateLabelMenuTitles();
    void updateStatusMenuTitles();
    void toggleIndexCardLabels(bool on);
    void toggleIndexCardStatus(bool on);

private:
    QAction *makeAction(const char *name, const QString &text, const QString &iconFolder = QString(),
                        const QString &iconName = QString());
    FOLToggleViewAction *makeToggle(const char *name, const QString &iconName, const QString &showText,
                                    const QString &hideText, const QString &iconText,
                                    const QString &shortcut);
    void fillLabelMenu(QMenu *menu);
    void fillStatusMenu(QMenu *menu);

    QAction *m_addNewItem = nullptr;
    QAction *m_newText = nullptr;
    QAction *m_newFolder = nullptr;
    QAction *m_addExistingFiles = nullptr;
    QAction *m_addWebPage = nullptr;
    QAction *m_duplicate = nullptr;
    QAction *m_delete = nullptr;
    QAction *m_rename = nullptr;

    QAction *m_textView = nullptr;
    QAction *m_corkboardView = nullptr;
    QAction *m_outlineView = nullptr;

    QAction *m_setTemplatesFolder = nullptr;
    QAction *m_clearTemplatesFolder = nullptr;
    QAction *m_openInAlternateEditor = nullptr;
    QAction *m_openOnAlternateCorkboard = nullptr;
    QAction *m_openOnEditorCorkboard = nullptr;
    QAction *m_openInExternalEditor = nullptr;
    QAction *m_openOriginalURL = nullptr;
    QAction *m_group = nullptr;
    QAction *m_ungroup = nullptr;
    QAction *m_convert = nullptr;

    QAction *m_affectsCurrentEditor = nullptr;
    QAction *m_affectsAlternateEditor = nullptr;
    QAction *m_affectsFirstEditor = nullptr;
    QAction *m_affectsSecondEditor = nullptr;

    QAction *m_emptyTrash = nullptr;
    QAction *m_addBookmark = nullptr;
    QAction *m_removeBookmark = nullptr;
    QAction *m_editLabels = nullptr;
    QAction *m_editStatus = nullptr;

    QAction *m_pageSetup = nullptr;
    QAction *m_print = nullptr;
    QAction *m_closeProject = nullptr;
    QAction *m_save = nullptr;
    QAction *m_saveAs = nullptr;
    QAction *m_saveAsTemplate = nullptr;
    QAction *m_backup = nullptr;
    QAction *m_compile = nullptr;

    QAction *m_importFiles = nullptr;
    QAction *m_importWebPage = nullptr;
    QAction *m_exportFiles = nullptr;
    QAction *m_exportAnnotations = nullptr;

    QAction *m_pageLayout = nullptr;
    QAction *m_addComment = nullptr;

    QAction *m_find = nullptr;
    QAction *m_findNext = nullptr;
    QAction *m_findPrevious = nullptr;
    QAction *m_replace = nullptr;

    QAction *m_moveUp = nullptr;
    QAction *m_moveDown = nullptr;
    QAction *m_moveLeft = nullptr;
    QAction *m_moveRight = nullptr;

    QAction *m_showSnapshots = nullptr;
    QAction *m_takeSnapshot = nullptr;
    QAction *m_takeSnapshotWithTitle = nullptr;
    QAction *m_snapshotSelected = nullptr;
    QAction *m_snapshotAll = nullptr;
    QAction *m_loadPreviousSnapshot = nullptr;
    QAction *m_loadNextSnapshot = nullptr;

    QAction *m_insertImage = nullptr;
    QAction *m_insertLineBreak = nullptr;
    QAction *m_insertParagraphBreak = nullptr;
    QAction *m_insertPageBreak = nullptr;
    QAction *m_insertDateTime = nullptr;

    QList<QAction *> m_tokens;

    FOLToggleViewAction *m_binderToggle = nullptr;
    FOLToggleViewAction *m_inspectorToggle = nullptr;
    FOLToggleViewAction *m_keywordsToggle = nullptr;
    FOLToggleViewAction *m_fullScreenToggle = nullptr;
    FOLToggleViewAction *m_rulerToggle = nullptr;
    FOLToggleViewAction *m_formatBarToggle = nullptr;
    FOLToggleViewAction *m_toolBarToggle = nullptr;

    QAction *m_noSplit = nullptr;
    QAction *m_splitHorizontally = nullptr;
    QAction *m_splitVertically = nullptr;
    QAction *m_swapEditors = nullptr;

    QAction *m_revealInBinder = nullptr;
    QAction *m_openInOtherEditor = nullptr;
    QAction *m_selectionCount = nullptr;
    QAction *m_projectStatistics = nullptr;
    QAction *m_textStatistics = nullptr;
    QAction *m_projectTargets = nullptr;
    QAction *m_showLabelIndicator = nullptr;
    QAction *m_showStatusStamp = nullptr;

    QList<QMenu *> m_templatesMenus;
    QList<QMenu *> m_statusMenus;
    QList<QMenu *> m_labelMenus;
    QActionGroup *m_labelGroup = nullptr;
    QActionGroup *m_statusGroup = nullptr;
    QActionGroup *m_targetTypeGroup = nullptr;
    QActionGroup *m_binderAffectsGroup = nullptr;
    QPersistentModelIndex m_templateFolder;
    int m_currentLabel = -1;
    int m_currentStatus = -1;
    FOLProjectModel *m_model = nullptr;
};

#endif // FOLPROJECTACTIONS_H
