#ifndef FOLMAINWINDOW_H
#define FOLMAINWINDOW_H

#include <QMainWindow>
#include <QModelIndexList>
#include <QPointer>

class FOLApplicationActions;
class FOLBinder;
class FOLCollectionMetaData;
class FOLCompileDraft;
class FOLEditor;
class FOLEditorPane;
class FOLFindDialog;
class FOLFormatActions;
class FOLFullScreen;
class FOLInspector;
class FOLKeywordHUD;
class FOLLabelStatusDialog;
class FOLProjectActions;
class FOLProjectModel;
class FOLProjectTargets;
class FOLSearchEdit;
class FOLSelection;
class FOLTableProperties;
class FOLTextEdit;
class MiniSplitter;
class QItemSelectionModel;
class QTextDocument;
class QTextTable;
class QToolBar;

// The window of one open project: the binder on the left; on the right the
// format tool bar above the split editor with its two panes and the
// inspector; the main tool bar with the search field above all, and the menu
// bar. Every menu and tool bar entry is an action of the application's, the
// project's or the format action set. The window takes the project model as
// its child, enters the application's list of open windows while it is built,
// restores its state from the project's "ui.ini" and writes it back as it
// closes, and is deleted once closed.
class FOLMainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit FOLMainWindow(FOLProjectModel *model);
    ~FOLMainWindow() override;

    // Whether the window keeps its layout in the project's settings (parts
    // shown, splitters, what each pane shows, open binder rows). A program
    // that keeps none (the earlier build) stores only the window's place and
    // size, under "startDialogPosition" and "startDialogSize". Chosen once.
    static void setKeepsLayoutInProject(bool keeps);
    static bool keepsLayoutInProject();

    FOLProjectModel *projectModel() const { return m_projectModel; }
    // The project's folder path, as the model holds it.
    QString projectPath() const;

    FOLBinder *binder() const { return m_binder; }
    FOLInspector *inspector() const { return m_inspector; }
    FOLEditor *splitEditor() const { return m_splitEditor; }
    FOLEditorPane *firstPane() const { return m_firstPane; }
    FOLEditorPane *secondPane() const { return m_secondPane; }
    FOLEditorPane *activePane() const { return m_activePane; }
    QToolBar *mainToolBar() const { return m_mainToolBar; }
    QToolBar *formatToolBar() const { return m_formatToolBar; }
    FOLSearchEdit *searchEdit() const { return m_searchEdit; }
    // The selection the menus' item commands act on, and the one that feeds the inspector.
    FOLSelection *menuSelection() const { return m_menuSelection; }
    FOLSelection *inspectorSelection() const { return m_inspectorSelection; }
    MiniSplitter *binderSplitter() const { return m_binderSplitter; }
    MiniSplitter *inspectorSplitter() const { return m_inspectorSplitter; }
    FOLFindDialog *findDialog() const { return m_findDialog; }
    // The windows made on first use; null before.
    FOLKeywordHUD *keywordHUD() const { return m_keywordHUD; }
    FOLLabelStatusDialog *labelStatusDialog() const { return m_labelStatusDialog; }
    FOLTableProperties *tableProperties() const { return m_tableProperties; }
    FOLCompileDraft *compileDraft() const { return m_compileDraft; }
    FOLProjectTargets *projectTargets() const { return m_projectTargets; }
    FOLFullScreen *fullScreenWindow() const { return m_fullScreen; }
    // The view mode a group of items opens in: it follows the writer's last
    // view choice for a pane that shows a group.
    int groupViewMode() const { return m_groupViewMode; }

    // The pane the binder's selection goes to, as "Binder Affects" and the
    // panes' visibility say.
    FOLEditorPane *binderTargetPane() const;
    // Whether a pane's items form a group: several items, a container, or
    // (with "collections as folders") an item with children.
    bool isGroupSelection(const QList<QPersistentModelIndex> &indexes) const;

    QSize sizeHint() const override;

    // Lets Save's shortcut work in a window that floats beside this one and
    // edits its project. The other keys of this window never reach such a
    // window (nor any other): they act only where the writer works in it.
    void lendSaveTo(QWidget *floatingWindow) const;

    // The IDs of the expanded binder rows under the parent and, depth first,
    // of the expanded rows beneath each of them.
    QList<int> collectExpandedIds(const QModelIndex &parent) const;

    // Asks for a new place for the project and saves it there: the "Save As"
    // dialog in the documents folder, ".folia" appended unless the name ends
    // in ".folia" or ".foliax", a place in or around an open project refused,
    // an existing one replaced only when the writer agrees. The parent, when
    // given, is retitled. False when the writer cancelled or declined, or
    // when the save failed (the writer is told, with what to do when the
    // disk is full or the place may not be written to). Nothing is saved
    // into the project's own folder meanwhile: the changes not saved yet go
    // into the copy only.
    static bool saveProjectAs(QWidget *parent, FOLProjectModel *model);

    // Bits of the stored visibility of the window's parts.
    enum VisibilityFlag {
        RulersVisible = 1,
        FormatBarVisible = 2,
        MainToolBarVisible = 4,
        BinderVisible = 8,
        InspectorVisible = 16,
        SynopsisExpanded = 32,
        GeneralExpanded = 64,
        FirstPaneVisible = 256,
        SecondPaneVisible = 512,
    };

public slots:
    // The File menu's recent projects follow the application actions; this does nothing.
    void updateRecentFileMenu(const QList<QAction *> &actions);
    bool saveAs();
    // Saves the project now, saying so when it could not.
    void saveProject();

    // Routing the binder's selection and items to the panes.
    void showInCurrent(const QModelIndex &index);
    void showInAlternate(const QModelIndex &index);
    void showInOtherView(const QModelIndex &index);
    void updateSelection();

    // The split editor.
    void closeFirstView();
    void closeSecondView();
    void showVerticalSplitView();
    void showHorizontalSplitView();
    void swapViews();
    void hideInactiveView();
    void setActiveDocument(FOLEditorPane *pane);
    void showCorkboard(bool on);
    void showText(bool on);
    void showOutliner(bool on);
    void showCorkboard(FOLEditorPane *pane, bool on);
    void showText(FOLEditorPane *pane, bool on);
    void showOutliner(FOLEditorPane *pane, bool on);
    void updateViewActions();

    void updateFormatActionsTextEdit(QWidget *old, QWidget *now);
    void updateTableSettings(const QTextTable *table, int row, int column);

    // Commands of the menus.
    void setInspectorItem(const QModelIndex &index);
    void emptyTrash();
    void pageSetup();
    void printCurrentDocument();
    void saveAsTemplate();
    void showKeywordSearch(const QList<int> &keywordIDs);
    void showLabelDialog();
    void showStatusDialog();
    void showKeywordHUD();
    void showTableProperties();
    void showFullScreen();
    void showScratchPad();
    void showRulers();
    void hideRulers();
    void execCompileDraft();
    void insertImageFromFile();
    void insertLineBreak();
    void insertParagraphBreak();
    void insertPageBreak();
    void insertCurrentDateTime();
    void insertToken();
    void showFindDialog();
    void backupTo();
    void showProjectStatistics();
    void showTextStatistics();
    void showProjectTargets();
    void editToolBar();
    void updateSearchFromToolBar(const FOLCollectionMetaData &collection);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Whether the active pane shows a text that Print can put on paper: a
    // document, or the combined view of texts. Not a corkboard, an outline,
    // a viewer of other files or nothing at all.
    bool canPrintCurrentDocument() const;
    // Print Current Document is offered only while there is one.
    void updatePrintAction();
    // Stores what the window's open field editors show (the project asks
    // before every save and new item).
    void commitOpenEdits();
    // What is typed into a field that opens an editor of its own (a title or
    // a synopsis in a view, a pane's title) starts the autosave as typing in
    // a text does: the editor that takes the keyboard is followed.
    void followOpenEdit(QWidget *old, QWidget *now);
    void openEditChanged();
    void createMenus();
    void createToolBars();
    void connectActions();
    void restoreState();
    void writeState();
    // Asked after a failed save: whether to close all the same.
    bool closeWithoutSaving();
    void projectSaveFinished(bool ok);
    void updateTitle();
    static QString windowTitleFor(const QString &projectName);
    FOLApplicationActions *applicationActions() const;
    FOLEditorPane *otherPane(FOLEditorPane *pane) const;
    // Visible relative to the window, so that it holds before the window shows.
    bool isPaneVisible(const FOLEditorPane *pane) const;
    // Splits the editor area (1 one above the other, 2 side by side).
    void split(int state);
    // Closes the pane; the other one becomes the active pane.
    void closeView(FOLEditorPane *pane);
    // The corkboard or outline view of the pane switched on or off.
    void showGroupView(FOLEditorPane *pane, bool on, int mode);
    // After the writer chose a view for a pane that shows a group, groups open in it.
    void rememberGroupViewMode(FOLEditorPane *pane);
    // The editor the format actions are bound to: the one the commands that
    // insert text act on. Null when none is bound.
    FOLTextEdit *boundTextEdit() const;
    // The bound editor while its text takes changes; null while it is
    // read-only (its file could not be read), or none is bound.
    FOLTextEdit *changeableTextEdit() const;
    // The commands that insert into the bound editor's text, and the
    // annotation and footnote toggles, are disabled while it takes no changes.
    void followEditorTakesChanges();
    // Gives the table panel the table under the editor's cursor (no table
    // without an editor); an editor outside every table leaves it as it is.
    void showTableOf(FOLTextEdit *editor);
    // Close the windows of other libraries where they exist.
    void closeProjectTargets();
    void closeFullScreen();
    void runLabelStatusDialog(bool labels);
    // The selection model of the binder's tree or search results.
    QItemSelectionModel *binderSelectionModel() const;
    // Makes the compile dialog on first use.
    FOLCompileDraft *ensureCompileDraft();

    FOLProjectModel *m_projectModel = nullptr;
    FOLBinder *m_binder = nullptr;
    FOLInspector *m_inspector = nullptr;
    FOLEditor *m_splitEditor = nullptr;
    FOLEditorPane *m_firstPane = nullptr;
    FOLEditorPane *m_secondPane = nullptr;
    FOLEditorPane *m_activePane = nullptr;
    FOLProjectActions *m_projectActions = nullptr;
    FOLFormatActions *m_formatActions = nullptr;
    FOLSelection *m_menuSelection = nullptr;
    FOLSelection *m_inspectorSelection = nullptr;
    FOLKeywordHUD *m_keywordHUD = nullptr;
    FOLLabelStatusDialog *m_labelStatusDialog = nullptr;
    FOLFindDialog *m_findDialog = nullptr;
    FOLTableProperties *m_tableProperties = nullptr;
    FOLCompileDraft *m_compileDraft = nullptr;
    FOLProjectTargets *m_projectTargets = nullptr;
    FOLFullScreen *m_fullScreen = nullptr;
    FOLSearchEdit *m_searchEdit = nullptr;
    QToolBar *m_mainToolBar = nullptr;
    QToolBar *m_formatToolBar = nullptr;
    MiniSplitter *m_binderSplitter = nullptr;
    MiniSplitter *m_inspectorSplitter = nullptr;
    int m_groupViewMode = 2;
    bool m_updatingViewActions = false;
    // Ctrl+S's save is under way in the background: its failure is shown.
    bool m_reportSave = false;
    // The writer knows saving fails: a failed autosave is told once, not
    // again until a save succeeds.
    bool m_saveFailureTold = false;
    // That notice while it is on screen: a save that succeeds takes it away.
    QPointer<QWidget> m_saveFailureNotice;
    bool m_registered = false;
};

#endif // FOLMAINWINDOW_H
