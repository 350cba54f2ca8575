// The project window's menu bar, its two tool bars and the connections of the
// project actions to the window. Every entry is an action of the application's,
// the project's or the format action set; the window makes only the menus.

#include "folmainwindow.h"

#include "folapplicationactions.h"
#include "folbinder.h"
#include "folcollectionmetadata.h"
#include "folfocusaction.h"
#include "folformatactions.h"
#include "folinspector.h"
#include "folkeysequences.h"
#include "folprojectactions.h"
#include "folsearchedit.h"
#include "foltoggleviewaction.h"
#include "foltoolbuttonbox.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>

namespace {

// QMenu::addMenu(QMenu *) does not take ownership and returns the submenu's own menuAction(). The
// submenu's lifetime is therefore settled by the factory that makes it, which is why the callers
// below pass the menu it goes into.
QAction *addSubmenu(QMenu *menu, QMenu *submenu)
{
    return menu->addMenu(submenu);
}

} // namespace

// Builds the whole menu bar in one pass from up to three action sets, each of which may be null.
// The eight top-level menus are made in any case and only their entries depend on the sets, so a
// missing set leaves gaps but never shifts the bar. The sets are read here once: m_projectActions
// and m_formatActions must be assigned before the call, and a second call would append another
// eight menus.
void FOLMainWindow::createMenus()
{
    FOLApplicationActions *application = applicationActions();
    FOLProjectActions *project = m_projectActions;
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(tr("&File"));
    // The object name stays the same in every language while the title goes through tr(), so a
    // lookup by name or a style sheet rule does not depend on the translation. The other top-level
    // menus follow the same rule.
    file->setObjectName(QStringLiteral("fileMenu"));
    if (application) {
        file->addAction(application->newProjectAction());
        file->addAction(application->openProjectAction());
        addSubmenu(file, application->recentProjectsMenu(file));
        file->addSeparator();
    }
    // Closing one project and closing all of them stand side by side although they come from two
    // sets, so the application's entries are added in three separate blocks. Merging those blocks
    // would change the order of the menu.
    if (project)
        file->addAction(project->closeProjectAction());
    if (application)
        file->addAction(application->closeAllAction());
    if (project) {
        file->addAction(project->saveAction());
        file->addAction(project->saveAsAction());
        file->addSeparator();
        addSubmenu(file, project->importMenu(file));
        addSubmenu(file, project->exportMenu(file));
        file->addSeparator();
        file->addAction(project->backupAction());
        file->addAction(project->saveAsTemplateAction());
        file->addSeparator();
        file->addAction(project->pageSetupAction());
        file->addAction(project->printAction());
        file->addSeparator();
        file->addAction(project->compileAction());
    }
    // The separator belongs to this block and not to the end of the project's, so that without
    // application actions the menu ends at Compile and has no stray line below it.
    if (application) {
        file->addSeparator();
        file->addAction(application->quitAction());
    }

    FOLFormatActions *format = m_formatActions;
    QMenu *edit = bar->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    // These entries carry no reference to an editor. They act on whatever
    // updateFormatActionsTextEdit() last handed to the format actions, and that handler ignores
    // focus moving to the menu bar or a pop-up, so opening this menu does not change their target.
    if (format) {
        edit->addAction(format->undoAction());
        edit->addAction(format->redoAction());
        edit->addSeparator();
        edit->addAction(format->cutAction());
        edit->addAction(format->copyAction());
        edit->addAction(format->copyStyleAction());
        edit->addAction(format->copyWithoutAnnotationsAction());
        edit->addAction(format->pasteAction());
        edit->addAction(format->pasteStyleAction());
        edit->addAction(format->pasteAndMatchStyleAction());
        edit->addAction(format->selectAllAction());
        edit->addSeparator();
    }
    if (project) {
        QMenu *insert = edit->addMenu(tr("&Insert"));
        insert->addAction(project->insertImageAction());
        insert->addSeparator();
        insert->addAction(project->insertLineBreakAction());
        insert->addAction(project->insertParagraphBreakAction());
        insert->addAction(project->insertPageBreakAction());
        insert->addSeparator();
        // The tokens are picked by position, so the order of tokenActions() is part of the
        // contract: 0 to 6 are the auto numbers, 7 to 11 the word counts and 12 to 16 the
        // character counts. The list needs at least 17 entries, since QList::at() does no recovery
        // when the index is out of range. Inserting a token in the middle means adjusting all
        // three loops.
        const QList<QAction *> tokens = project->tokenActions();
        // The loop visits all seven indices from 0 to 6 but out of sequence: entry 6 comes fifth,
        // between 3 and 4. An eighth auto number would have to be added to this list by hand.
        QMenu *numbers = insert->addMenu(tr("Auto Number"));
        // The lower-case words before the capitalised ones.
        for (int i : {0, 1, 2, 3, 6, 4, 5})
            numbers->addAction(tokens.at(i));
        insert->addSeparator();
        QMenu *words = insert->addMenu(tr("Draft Word Count"));
        // Runs over 7, 8, 9, 10 and 11; the upper bound 12 is already the first character count.
        for (int i = 7; i < 12; ++i)
            words->addAction(tokens.at(i));
        QMenu *characters = insert->addMenu(tr("Draft Character Count"));
        for (int i = 12; i < 17; ++i)
            characters->addAction(tokens.at(i));
        insert->addSeparator();
        insert->addAction(project->insertDateTimeAction());
        edit->addSeparator();
        QMenu *find = edit->addMenu(tr("&Find"));
        find->addAction(project->findAction());
        find->addAction(project->findNextAction());
        find->addAction(project->findPreviousAction());
    }
    if (application) {
        // Separators may meet here. With format actions but no project, the one after Select All
        // is followed directly by this one; QMenu collapses neighbouring, leading and trailing
        // separators by default, so a single line shows.
        edit->addSeparator();
        edit->addAction(application->optionsAction());
    }

    QMenu *view = bar->addMenu(tr("&View"));
    view->setObjectName(QStringLiteral("viewMenu"));
    if (project) {
        view->addAction(project->textViewAction());
        view->addAction(project->corkboardViewAction());
        view->addAction(project->outlineViewAction());
        view->addSeparator();
        view->addAction(project->fullScreenToggleAction());
        view->addSeparator();
        QMenu *corkboard = view->addMenu(tr("Corkboard"));
        corkboard->addAction(project->showLabelIndicatorAction());
        corkboard->addAction(project->showStatusStampAction());
        view->addSeparator();
        addSubmenu(view, project->binderAffectsMenu(view));
        view->addSeparator();
        // This check lies inside the project block, so the two entries need both sets: with format
        // actions alone the View menu stays empty. The separator goes with them, which keeps
        // Layout set apart by one line either way.
        if (format) {
            view->addAction(format->invisiblesAction());
            view->addAction(format->ghostNotesAction());
            view->addSeparator();
        }
        QMenu *layout = view->addMenu(tr("&Layout"));
        layout->addAction(project->binderToggleAction());
        layout->addAction(project->inspectorToggleAction());
        layout->addSeparator();
        layout->addAction(project->noSplitAction());
        layout->addAction(project->splitHorizontallyAction());
        layout->addAction(project->splitVerticallyAction());
        layout->addAction(project->swapEditorsAction());
        layout->addSeparator();
        layout->addAction(project->toolBarToggleAction());
        layout->addAction(project->formatBarToggleAction());
        layout->addAction(project->rulerToggleAction());
    }

    QMenu *projectMenu = bar->addMenu(tr("&Project"));
    projectMenu->setObjectName(QStringLiteral("projectMenu"));
    if (project) {
        projectMenu->addAction(project->newTextAction());
        projectMenu->addAction(project->newFolderAction());
        projectMenu->addSeparator();
        projectMenu->addAction(project->projectStatisticsAction());
        projectMenu->addAction(project->textStatisticsAction());
        projectMenu->addAction(project->projectTargetsAction());
        projectMenu->addSeparator();
        projectMenu->addAction(project->emptyTrashAction());
    }

    QMenu *documents = bar->addMenu(tr("&Documents"));
    documents->setObjectName(QStringLiteral("documentsMenu"));
    if (project) {
        addSubmenu(documents, project->snapshotsMenu(documents));
        documents->addSeparator();
        documents->addAction(project->duplicateAction());
        documents->addSeparator();
        // As in the View menu, splitting needs the format actions as well as the project's,
        // because the split point comes from the editor they are bound to. The submenu is made
        // inside the check so that it is never shown empty.
        if (format) {
            QMenu *split = documents->addMenu(tr("Split"));
            split->addAction(format->splitAtSelectionAction());
            split->addAction(format->splitWithTitleAction());
            documents->addSeparator();
        }
        documents->addAction(project->groupAction());
        documents->addAction(project->ungroupAction());
        QMenu *move = documents->addMenu(tr("Move"));
        // updateFormatActionsTextEdit() enables these four when a tree view takes the focus and
        // disables them when another widget of the window does. It returns early for the menu bar
        // and for pop-ups, so walking to this submenu from the binder with the keyboard leaves
        // them enabled.
        move->addAction(project->moveLeftAction());
        move->addAction(project->moveRightAction());
        move->addAction(project->moveUpAction());
        move->addAction(project->moveDownAction());
        documents->addSeparator();
        documents->addAction(project->convertAction());
    }

    QMenu *formatMenu = bar->addMenu(tr("Fo&rmat"));
    formatMenu->setObjectName(QStringLiteral("formatMenu"));
    // Depends on the format actions alone, so unlike the editor entries in View and Documents this
    // menu is filled even when there are no project actions.
    if (format) {
        QMenu *font = formatMenu->addMenu(tr("Font"));
        font->addAction(format->boldAction());
        font->addAction(format->italicAction());
        font->addAction(format->underlineAction());
        font->addAction(format->strikeThroughAction());
        font->addSeparator();
        font->addAction(format->biggerAction());
        font->addAction(format->smallerAction());
        font->addSeparator();
        font->addAction(format->penColorAction());
        QMenu *text = formatMenu->addMenu(tr("Text"));
        text->addAction(format->alignLeftAction());
        text->addAction(format->alignCenterAction());
        text->addAction(format->justifyAction());
        text->addAction(format->alignRightAction());
        formatMenu->addSeparator();
        formatMenu->addAction(format->tableAction());
        formatMenu->addAction(format->listAction());
        formatMenu->addSeparator();
        addSubmenu(formatMenu, format->scriptwritingMenu(formatMenu));
        formatMenu->addSeparator();
        formatMenu->addAction(format->highlightAction());
        formatMenu->addAction(format->annotationAction());
        formatMenu->addAction(format->footnoteAction());
    }

    QMenu *window = bar->addMenu(tr("&Window"));
    window->setObjectName(QStringLiteral("windowMenu"));
    if (application)
        window->addAction(application->scratchPadToggleAction());
    if (project)
        window->addAction(project->keywordsToggleAction());

    QMenu *help = bar->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    if (application) {
        help->addAction(application->aboutAction());
        help->addAction(application->tutorialAction());
        help->addAction(application->videoTutorialAction());
        help->addAction(application->reportBugAction());
    }

    // Comes last because it is handed the bar itself: by now every menu has its entries. An action
    // added to the menus after this call would not have been there for it to see.
    FOLKeySequences::addTypedShortcuts(bar);
}

// Fills the two tool bars, which must already exist, and creates the search field. Widgets and
// actions appear in the order they are added, so the sequence of calls is the layout. Call it
// once: a second run would add everything again and replace m_searchEdit while the first field
// stays on the bar.
void FOLMainWindow::createToolBars()
{
    FOLProjectActions *project = m_projectActions;

    m_mainToolBar->setWindowTitle(tr("Main Tool Bar"));
    m_mainToolBar->setFloatable(false);
    m_mainToolBar->setMovable(false);
    m_mainToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, m_mainToolBar);
    if (project) {
        // The menus, this bar and connectActions() all ask the same getter for the action. They
        // rely on getting one shared object, so that the checked and enabled states agree
        // everywhere and a single connection serves both the menu entry and the button.
        m_mainToolBar->addAction(project->binderToggleAction());
        m_mainToolBar->addSeparator();
        m_mainToolBar->addAction(project->addNewItemAction());
        m_mainToolBar->addAction(project->deleteAction());
        m_mainToolBar->addSeparator();
        m_mainToolBar->addAction(project->keywordsToggleAction());
        m_mainToolBar->addAction(project->fullScreenToggleAction());
        m_mainToolBar->addSeparator();
        m_mainToolBar->addAction(project->compileAction());
    }
    // Makes a new widget on each call, since one widget cannot stand in two places on a bar. The
    // two spacers have the same expanding policy and no size hint of their own, so they take equal
    // shares of the spare width and hold the view mode box between the buttons on the left and the
    // search field.
    const auto spacer = [this] {
        auto *widget = new QWidget(m_mainToolBar);
        widget->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
        return widget;
    };
    m_mainToolBar->addWidget(spacer());
    // The box is made even without project actions and then stays empty, so the two spacers and
    // the search field keep their places.
    auto *viewModes = new FOLToolButtonBox(m_mainToolBar);
    viewModes->setObjectName(QStringLiteral("viewModeBox"));
    if (project) {
        viewModes->addAction(project->textViewAction());
        viewModes->addAction(project->corkboardViewAction());
        viewModes->addAction(project->outlineViewAction());
    }
    // addWidget() returns the action that stands for the widget on the bar. Such an action has no
    // text of its own, so it is given one here.
    m_mainToolBar->addWidget(viewModes)->setText(tr("View Mode"));
    m_mainToolBar->addWidget(spacer());
    m_searchEdit = new FOLSearchEdit(m_mainToolBar);
    connect(m_searchEdit, &FOLSearchEdit::collectionChanged, this, &FOLMainWindow::updateSearchFromToolBar);
    m_mainToolBar->addWidget(m_searchEdit);
    // Added after the search field so that it ends up at the far right, opposite the binder's
    // button at the far left.
    if (project)
        m_mainToolBar->addAction(project->inspectorToggleAction());
    // Ends the row, so that a tool bar added to the top area later starts below the main one
    // instead of beside it.
    addToolBarBreak(Qt::TopToolBarArea);

    m_formatToolBar->setWindowTitle(tr("Format Tool Bar"));
    m_formatToolBar->setFloatable(false);
    m_formatToolBar->setMovable(false);
    m_formatToolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The size is asked from the style rather than fixed, so it follows the platform: if the style
    // reports 16, the icons are 16 by 16.
    const int small = style()->pixelMetric(QStyle::PM_SmallIconSize);
    m_formatToolBar->setIconSize(QSize(small, small));
    if (FOLFormatActions *format = m_formatActions) {
        m_formatToolBar->addWidget(format->fontFamilyCombo(m_formatToolBar));
        m_formatToolBar->addWidget(format->fontStyleCombo(m_formatToolBar));
        m_formatToolBar->addWidget(format->fontSizeCombo(m_formatToolBar));
        m_formatToolBar->addSeparator();
        m_formatToolBar->addAction(format->boldAction());
        m_formatToolBar->addAction(format->italicAction());
        m_formatToolBar->addAction(format->underlineAction());
        m_formatToolBar->addSeparator();
        m_formatToolBar->addAction(format->alignLeftAction());
        m_formatToolBar->addAction(format->alignCenterAction());
        m_formatToolBar->addAction(format->justifyAction());
        m_formatToolBar->addAction(format->alignRightAction());
        m_formatToolBar->addSeparator();
        m_formatToolBar->addAction(format->penColorAction());
        m_formatToolBar->addAction(format->highlightAction());
        m_formatToolBar->addSeparator();
        m_formatToolBar->addAction(format->tableAction());
    }
    // Enabled only while the format actions are bound to an editor.
    m_formatToolBar->setEnabled(false);
}

// Ties the project actions to the window's slots and panels. It needs m_binder and m_inspector to
// exist, as they are receivers here. Call it once only: the connections are not unique, so a
// second call would run each slot twice per click and, for example, insert a token twice. Without
// project actions it returns at once, which also skips the format actions' connection.
void FOLMainWindow::connectActions()
{
    FOLProjectActions *project = m_projectActions;
    if (!project)
        return;
    // Replace stands in no menu; its shortcut works through the window.
    addAction(project->replaceAction());
    // The focus handler calls followEditorTakesChanges() itself after binding another editor; this
    // connection covers a change that comes while the same editor stays bound.
    if (m_formatActions)
        connect(m_formatActions, &FOLFormatActions::editorTakesChangesChanged, this,
                &FOLMainWindow::followEditorTakesChanges);
    // The signals go straight to the panel's own show() and hide(), so no slot of the window runs
    // when the binder is toggled. Because the panel is the receiver, the connections end with it.
    // The inspector below is wired the same way.
    FOLToggleViewAction *binderToggle = project->binderToggleAction();
    binderToggle->setWatchedWidget(m_binder);
    connect(binderToggle, &FOLToggleViewAction::showView, m_binder, &QWidget::show);
    connect(binderToggle, &FOLToggleViewAction::hideView, m_binder, &QWidget::hide);
    FOLToggleViewAction *inspectorToggle = project->inspectorToggleAction();
    inspectorToggle->setWatchedWidget(m_inspector);
    connect(inspectorToggle, &FOLToggleViewAction::showView, m_inspector, &QWidget::show);
    connect(inspectorToggle, &FOLToggleViewAction::hideView, m_inspector, &QWidget::hide);
    // These three use toggled rather than triggered, so the slots also run when code changes the
    // checked state, and they receive false when a mode is switched off. qOverload<bool> selects
    // the version of the slot that takes that state.
    connect(project->corkboardViewAction(), &QAction::toggled, this,
            qOverload<bool>(&FOLMainWindow::showCorkboard));
    connect(project->outlineViewAction(), &QAction::toggled, this,
            qOverload<bool>(&FOLMainWindow::showOutliner));
    connect(project->textViewAction(), &QAction::toggled, this, qOverload<bool>(&FOLMainWindow::showText));
    // Unlike the two panels, the keywords and full-screen actions get no watched widget and no
    // hideView connection here; just the request to show goes to a slot of the window.
    connect(project->keywordsToggleAction(), &FOLToggleViewAction::showView, this,
            &FOLMainWindow::showKeywordHUD);
    connect(project->fullScreenToggleAction(), &FOLToggleViewAction::showView, this,
            &FOLMainWindow::showFullScreen);
    connect(project->editLabelsAction(), &QAction::triggered, this, &FOLMainWindow::showLabelDialog);
    connect(project->editStatusAction(), &QAction::triggered, this, &FOLMainWindow::showStatusDialog);
    connect(project->insertImageAction(), &QAction::triggered, this, &FOLMainWindow::insertImageFromFile);
    connect(project->insertLineBreakAction(), &QAction::triggered, this, &FOLMainWindow::insertLineBreak);
    connect(project->insertParagraphBreakAction(), &QAction::triggered, this,
            &FOLMainWindow::insertParagraphBreak);
    connect(project->insertPageBreakAction(), &QAction::triggered, this, &FOLMainWindow::insertPageBreak);
    connect(project->insertDateTimeAction(), &QAction::triggered, this,
            &FOLMainWindow::insertCurrentDateTime);
    // All tokens share one slot, and triggered carries nothing but the checked state, so the slot
    // can learn which token was chosen only through sender(). The loop takes the whole list, so a
    // new token is connected without a change here, though it still needs a place in
    // createMenus().
    for (QAction *token : project->tokenActions())
        connect(token, &QAction::triggered, this, &FOLMainWindow::insertToken);
    connect(project->compileAction(), &QAction::triggered, this, &FOLMainWindow::execCompileDraft);
    connect(project->projectStatisticsAction(), &QAction::triggered, this,
            &FOLMainWindow::showProjectStatistics);
    connect(project->textStatisticsAction(), &QAction::triggered, this, &FOLMainWindow::showTextStatistics);
    connect(project->projectTargetsAction(), &QAction::triggered, this, &FOLMainWindow::showProjectTargets);
    // The split actions use triggered, which fires on a click, a shortcut or trigger() but not on
    // setChecked(). Code can therefore update their check marks to match the layout without
    // starting another layout change.
    connect(project->noSplitAction(), &QAction::triggered, this, &FOLMainWindow::hideInactiveView);
    connect(project->splitHorizontallyAction(), &QAction::triggered, this,
            &FOLMainWindow::showHorizontalSplitView);
    connect(project->splitVerticallyAction(), &QAction::triggered, this,
            &FOLMainWindow::showVerticalSplitView);
    connect(project->swapEditorsAction(), &QAction::triggered, this, &FOLMainWindow::swapViews);
    connect(project->backupAction(), &QAction::triggered, this, &FOLMainWindow::backupTo);
}
