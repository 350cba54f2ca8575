#include "folmainwindow.h"

#include "folbinder.h"
#include "folcopyadvice.h"
#include "foleditor.h"
#include "foleditorpane.h"
#include "folfiledialog.h"
#include "folfilenames.h"
#include "folfinddialog.h"
#include "folinspector.h"
#include "folkeywordhud.h"
#include "follabelstatusdialog.h"
#include "folmainwindowhost.h"
#include "folmessagebox.h"
#include "folopeneditor.h"
#include "folprojectactions.h"
#include "folprojectfolderformat.h"
#include "folprojectlayout.h"
#include "folprojectlock.h"
#include "folprojectmodel.h"
#include "folprojectsettings.h"
#include "folscratchpad.h"
#include "folselection.h"
#include "foltableproperties.h"
#include "foltoggleviewaction.h"
#include "foltrace.h"
#include "folwindowshortcuts.h"
#include "minisplitter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>

FOLMainWindow::FOLMainWindow(FOLProjectModel *model) : QMainWindow(nullptr), m_projectModel(model)
{
    setObjectName(QStringLiteral("FOLMainWindow"));
    if (m_projectModel)
        m_projectModel->setParent(this);
    setAttribute(Qt::WA_DeleteOnClose);
    updateTitle();

    m_binderSplitter = new MiniSplitter(this);
    m_binderSplitter->setObjectName(QStringLiteral("binderSplitter"));
    m_inspectorSplitter = new MiniSplitter(this);
    m_inspectorSplitter->setObjectName(QStringLiteral("inspectorSplitter"));
    m_binder = new FOLBinder(this);
    m_binder->setObjectName(QStringLiteral("binder"));
    m_inspector = new FOLInspector(this);
    m_splitEditor = new FOLEditor(this);
    m_formatToolBar = new QToolBar(this);
    m_formatToolBar->setObjectName(QStringLiteral("formatToolBar"));
    m_mainToolBar = new QToolBar(this);
    m_mainToolBar->setObjectName(QStringLiteral("mainToolBar"));
    m_findDialog = new FOLFindDialog(this);
    m_findDialog->setObjectName(QStringLiteral("findDialog"));
    auto *container = new QWidget(this);
    container->setObjectName(QStringLiteral("editorContainer"));

    auto *layout = new QVBoxLayout(container);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_formatToolBar);
    layout->addWidget(m_inspectorSplitter);

    m_binder->setProjectModel(m_projectModel);

    if (m_projectModel) {
        m_projectActions = m_projectModel->projectActions();
        m_menuSelection = new FOLSelection(m_projectModel);
        m_inspectorSelection = new FOLSelection(m_projectModel);
        m_menuSelection->setBinder(m_binder);
        m_menuSelection->setObjectName(QStringLiteral("menu selection"));
        m_menuSelection->setProjectActions(m_projectActions);
        if (m_projectActions)
            m_findDialog->connectActions(m_projectActions->findNextAction(),
                                         m_projectActions->findPreviousAction(),
                                         m_projectActions->replaceAction());
        // The menus act on what is selected in the binder.
        m_menuSelection->setSelectionModel(m_binder->treeView()->selectionModel());
        connect(m_menuSelection, qOverload<const QModelIndexList &>(&FOLSelection::revealInBinder), this,
                [this](const QModelIndexList &indexes) {
                    m_binder->show();
                    for (const QModelIndex &index : indexes) {
                        for (QModelIndex parent = index.parent(); parent.isValid(); parent = parent.parent())
                            m_binder->setExpanded(parent, true);
                    }
                    m_binder->selectProjectItems(indexes);
                });
        m_formatActions = m_projectModel->formatActions();
    }

    if (m_inspectorSelection)
        connect(m_inspectorSelection, &FOLSelection::projectCurrentChanged, this,
                &FOLMainWindow::setInspectorItem);
    if (m_projectModel) {
        // The mark starts as the project is: a new project is unsaved.
        setWindowModified(m_projectModel->isModified());
        connect(m_projectModel, &FOLProjectModel::modifiedChanged, this, [this](bool modified) {
            setWindowModified(modified);
            if (!modified)
                m_saveFailureTold = false;
        });
        connect(m_projectModel, &FOLProjectModel::saveFinished, this, &FOLMainWindow::projectSaveFinished);
        connect(m_projectModel, &FOLProjectModel::openEditsCommitRequested, this,
                &FOLMainWindow::commitOpenEdits);
    }
    connect(qApp, &QApplication::focusChanged, this, &FOLMainWindow::updateFormatActionsTextEdit);
    // The writer comes back to this window, perhaps from another program
    // with the project open: the texts shown here unedited are shown as it
    // saved them since.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        if (window && window == windowHandle() && m_projectModel)
            m_projectModel->showDocumentsSavedElsewhere();
    });
    connect(qApp, &QApplication::focusChanged, this, &FOLMainWindow::followOpenEdit);
    if (m_projectActions) {
        connect(m_projectActions->emptyTrashAction(), &QAction::triggered, this, &FOLMainWindow::emptyTrash);
        connect(m_projectActions->pageSetupAction(), &QAction::triggered, this, &FOLMainWindow::pageSetup);
        connect(m_projectActions->printAction(), &QAction::triggered, this,
                &FOLMainWindow::printCurrentDocument);
        connect(m_projectActions->closeProjectAction(), &QAction::triggered, this, &QWidget::close);
        connect(m_projectActions->saveAsTemplateAction(), &QAction::triggered, this,
                &FOLMainWindow::saveAsTemplate);
        connect(m_projectActions->saveAction(), &QAction::triggered, this, &FOLMainWindow::saveProject);
        connect(m_projectActions->saveAsAction(), &QAction::triggered, this, &FOLMainWindow::saveAs);
    }
    if (m_binder->selection())
        connect(m_binder->selection(), &FOLSelection::projectSelectionChanged, this,
                &FOLMainWindow::updateSelection);
    else
        connect(m_binder, &FOLBinder::projectSelectionChanged, this, &FOLMainWindow::updateSelection);
    connect(m_binder, &FOLBinder::clicked, this, &FOLMainWindow::updateSelection);
    if (m_projectModel)
        connect(m_projectModel, &FOLProjectModel::pathChanged, this, &FOLMainWindow::updateTitle);

    m_inspector->setModel(m_projectModel);
    if (FOLMainWindowHost *host = FOLMainWindowHost::instance()) {
        host->windowOpened(this);
        m_registered = true;
    }

    m_firstPane = new FOLEditorPane(true, this);
    m_secondPane = new FOLEditorPane(false, this);
    for (FOLEditorPane *pane : {m_firstPane, m_secondPane}) {
        pane->setProjectModel(m_projectModel);
        pane->setBinder(m_binder);
    }

    connect(m_firstPane, &FOLEditorPane::horizontalSplitView, this, &FOLMainWindow::showVerticalSplitView);
    connect(m_firstPane, &FOLEditorPane::verticalSplitView, this, &FOLMainWindow::showHorizontalSplitView);
    connect(m_firstPane, &FOLEditorPane::singleView, this, &FOLMainWindow::closeSecondView);
    connect(m_secondPane, &FOLEditorPane::horizontalSplitView, this, &FOLMainWindow::showVerticalSplitView);
    connect(m_secondPane, &FOLEditorPane::verticalSplitView, this, &FOLMainWindow::showHorizontalSplitView);
    connect(m_secondPane, &FOLEditorPane::singleView, this, &FOLMainWindow::closeFirstView);
    for (FOLEditorPane *pane : {m_firstPane, m_secondPane})
        connect(pane, &FOLEditorPane::activate, this, &FOLMainWindow::setActiveDocument);
    for (FOLEditorPane *pane : {m_firstPane, m_secondPane})
        connect(pane, &FOLEditorPane::showInOtherView, this, &FOLMainWindow::showInOtherView);
    // What a pane shows decides whether there is a text to print.
    for (FOLEditorPane *pane : {m_firstPane, m_secondPane}) {
        connect(pane, &FOLEditorPane::sourceChanged, this, &FOLMainWindow::updatePrintAction);
        connect(pane, &FOLEditorPane::modeChanged, this, &FOLMainWindow::updatePrintAction);
        connect(pane, &FOLEditorPane::viewChanged, this, &FOLMainWindow::updatePrintAction);
    }
    if (m_projectActions) {
        FOLToggleViewAction *ruler = m_projectActions->rulerToggleAction();
        connect(ruler, &FOLToggleViewAction::showView, this, &FOLMainWindow::showRulers);
        connect(ruler, &FOLToggleViewAction::hideView, this, &FOLMainWindow::hideRulers);
        FOLToggleViewAction *formatBar = m_projectActions->formatBarToggleAction();
        connect(formatBar, &FOLToggleViewAction::showView, m_formatToolBar, &QWidget::show);
        connect(formatBar, &FOLToggleViewAction::hideView, m_formatToolBar, &QWidget::hide);
        formatBar->setWatchedWidget(m_formatToolBar);
        ruler->setShown(true);
        FOLToggleViewAction *toolBar = m_projectActions->toolBarToggleAction();
        connect(toolBar, &FOLToggleViewAction::showView, m_mainToolBar, &QWidget::show);
        connect(toolBar, &FOLToggleViewAction::hideView, m_mainToolBar, &QWidget::hide);
        toolBar->setWatchedWidget(m_mainToolBar);
        connect(m_projectActions->findAction(), &QAction::triggered, this, &FOLMainWindow::showFindDialog);
    }

    m_splitEditor->addWidget(m_firstPane);
    m_splitEditor->addWidget(m_secondPane);
    connect(m_splitEditor, &FOLEditor::widestViewSizeChanged, m_firstPane, &FOLEditorPane::setWidestViewSize);
    connect(m_splitEditor, &FOLEditor::widestViewSizeChanged, m_secondPane,
            &FOLEditorPane::setWidestViewSize);
    m_firstPane->installEventFilter(m_splitEditor);
    m_secondPane->installEventFilter(m_splitEditor);
    m_splitEditor->setOrientation(Qt::Vertical);

    m_activePane = m_firstPane;
    connect(m_activePane, &FOLEditorPane::viewChanged, m_findDialog, &FOLFindDialog::setSearchTarget);
    m_findDialog->setSearchTarget(m_activePane->currentView());
    connect(m_activePane, &FOLEditorPane::modeChanged, this, &FOLMainWindow::updateViewActions);
    if (m_inspectorSelection)
        m_inspectorSelection->setSelectionModel(m_activePane->selectionModel(), m_activePane);
    m_activePane->setActive(true);
    m_activePane->updateHeader();
    updatePrintAction();

    m_binderSplitter->addWidget(m_binder);
    m_binderSplitter->addWidget(container);
    m_inspectorSplitter->addWidget(m_splitEditor);
    m_inspectorSplitter->addWidget(m_inspector);
    m_inspectorSplitter->setStretchFactor(0, 3);
    m_binderSplitter->setStretchFactor(1, 3);
    for (MiniSplitter *splitter : {m_binderSplitter, m_inspectorSplitter}) {
        for (int i = 0; i < splitter->count(); ++i)
            splitter->setCollapsible(i, false);
    }
    m_binderSplitter->setSizes({1, 10});
    m_inspectorSplitter->setSizes({10, 1});
    setCentralWidget(m_binderSplitter);

    createMenus();
    createToolBars();
    connectActions();
    // The keys of the menus and tool bars act on this window's work: none of
    // them reaches the keywords window, the table panel or another window
    // that floats beside it, where Delete would trash the binder's selection.
    FOLWindowShortcuts::keepToWindow(this);
    lendSaveTo(m_findDialog);
    // Find Next, Find Previous and Replace are the find window's own work:
    // their keys act there too.
    if (m_projectActions) {
        for (QAction *action : {m_projectActions->findNextAction(), m_projectActions->findPreviousAction(),
                                m_projectActions->replaceAction()})
            FOLWindowShortcuts::lendTo(action, m_findDialog);
    }
    setFocusProxy(m_binder);

    restoreState();
}

FOLMainWindow::~FOLMainWindow()
{
    // A window deleted without being closed (at program end) leaves the list too.
    if (m_registered) {
        if (FOLMainWindowHost *host = FOLMainWindowHost::instance())
            host->windowClosed(this);
    }
}

void FOLMainWindow::lendSaveTo(QWidget *floatingWindow) const
{
    if (m_projectActions)
        FOLWindowShortcuts::lendTo(m_projectActions->saveAction(), floatingWindow);
}

QString FOLMainWindow::projectPath() const
{
    return m_projectModel ? m_projectModel->path() : QString();
}

QSize FOLMainWindow::sizeHint() const
{
    return QMainWindow::sizeHint().expandedTo(QSize(1000, 800));
}

QString FOLMainWindow::windowTitleFor(const QString &projectName)
{
    return tr("Folianter - %1[*]", "[*] is saved indicator placeholder").arg(projectName);
}

void FOLMainWindow::updateTitle()
{
    setWindowTitle(windowTitleFor(m_projectModel ? m_projectModel->projectName() : QString()));
}

FOLApplicationActions *FOLMainWindow::applicationActions() const
{
    FOLMainWindowHost *host = FOLMainWindowHost::instance();
    return host ? host->applicationActions() : nullptr;
}

namespace {

bool layoutInProject = true;

} // namespace

void FOLMainWindow::setKeepsLayoutInProject(bool keeps)
{
    layoutInProject = keeps;
}

bool FOLMainWindow::keepsLayoutInProject()
{
    return layoutInProject;
}

void FOLMainWindow::restoreState()
{
    FOLProjectSettings *settings = m_projectModel ? m_projectModel->projectSettings() : nullptr;
    if (!settings)
        return;
    // A window that keeps only its place and size still shows the panes as
    // the project's settings have them: a project made by the main program
    // opens as the main program shows it, and one without them as a new one.
    const int flags = settings->visibilityFlags();
    m_binder->setVisible(flags & BinderVisible);
    m_inspector->setVisible(flags & InspectorVisible);
    m_mainToolBar->setVisible(flags & MainToolBarVisible);
    m_formatToolBar->setVisible(flags & FormatBarVisible);
    m_firstPane->setVisible(flags & FirstPaneVisible);
    m_secondPane->setVisible(flags & SecondPaneVisible);
    m_firstPane->showRulers(flags & RulersVisible);
    m_secondPane->showRulers(flags & RulersVisible);
    if (m_projectActions)
        m_projectActions->rulerToggleAction()->setShown(flags & RulersVisible);
    m_inspector->setGeneralExpanded(flags & GeneralExpanded);
    m_inspector->setSynopsisExpanded(flags & SynopsisExpanded);

    QSize size = settings->windowSize();
    const bool maximized = keepsLayoutInProject() && settings->windowMaximized();
    QPoint position = settings->windowPosition();
    const auto centred = [this](QSize *size, QPoint *position) {
        // No stored geometry (or no usable size): the hinted size, centred on the default screen.
        *size = sizeHint();
        const QRect available = QGuiApplication::primaryScreen()
                                    ? QGuiApplication::primaryScreen()->availableGeometry()
                                    : QRect(0, 0, size->width(), size->height());
        *position = QPoint(available.left() + qMax(available.width() - size->width(), 0) / 2,
                           available.top() + qMax(available.height() - size->height(), 0) / 2);
    };
    if (!keepsLayoutInProject()) {
        QSize hinted;
        QPoint middle;
        centred(&hinted, &middle);
        size = settings->value(QStringLiteral("startDialogSize")).toSize();
        if (!size.isValid() || size.isEmpty())
            size = hinted;
        position = settings->contains(QStringLiteral("startDialogPosition"))
                       ? settings->value(QStringLiteral("startDialogPosition")).toPoint()
                       : middle;
    } else if (size.isEmpty() || !settings->hasWindowPosition()) {
        centred(&size, &position);
    }
    if (maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        resize(size);
        move(position);
    }

    m_splitEditor->restoreState(settings->editorSplitterState());
    m_binderSplitter->restoreState(settings->binderSplitterState());
    m_inspectorSplitter->restoreState(settings->inspectorSplitterState());

    const bool both = !m_firstPane->isHidden() && !m_secondPane->isHidden();
    const int split = !both ? 0 : m_splitEditor->orientation() == Qt::Horizontal ? 2 : 1;
    m_firstPane->setSplitState(split);
    m_secondPane->setSplitState(split);
    // The inspector, the view commands and the find window follow the active
    // pane: a project left with its first pane closed starts with the second
    // one active, where the binder's selection goes, never a hidden one.
    if (m_firstPane->isHidden() && !m_secondPane->isHidden())
        setActiveDocument(m_secondPane);

    const auto indexes = [this, settings](FOLSettings::IntListKey key) {
        QModelIndexList list;
        for (int ID : settings->intListValue(key)) {
            const QModelIndex index = m_projectModel->indexForIdentity(ID);
            if (index.isValid())
                list << index;
        }
        return list;
    };
    const QModelIndexList expanded = indexes(FOLSettings::ExpandedBinderItems);
    const QModelIndexList first = indexes(FOLSettings::FirstEditorSource);
    const QModelIndexList second = indexes(FOLSettings::SecondEditorSource);
    m_firstPane->setSource(first);
    m_secondPane->setSource(second);
    for (const QModelIndex &index : expanded)
        m_binder->setExpanded(index, true);

    m_binder->selectProjectItems(!m_firstPane->isHidden() ? first : second);
    updateViewActions();
}

void FOLMainWindow::commitOpenEdits()
{
    // Every item view of the window and of the windows beside it that it
    // owns (the binder, the panes' corkboards and outliners, the inspector's
    // card, keywords and snapshots, the keywords panel), then the panes'
    // title fields.
    FOLOpenEditor::commitAll(this);
    for (FOLEditorPane *pane : {m_firstPane, m_secondPane}) {
        if (pane)
            pane->commitTitle();
    }
    // The scratch pad beside the windows writes what it shows as well, when
    // that changed since it last wrote: a save is never told done while the
    // pad's last words wait for its own pause.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *pad = qobject_cast<FOLScratchPad *>(window))
            pad->saveOrTell();
    }
}

void FOLMainWindow::closeEvent(QCloseEvent *event)
{
    // The inspector's edits go into the project before it is saved; the panes
    // let go of their items only once it was, so that a refused close leaves
    // the window as it was.
    if (m_projectModel)
        m_projectModel->commitOpenEdits();
    closeProjectTargets();
    m_inspector->aboutToClose();
    if (m_projectModel && !m_projectModel->save(false) && !closeWithoutSaving()) {
        // Notes typed now must reach the item again, not a page that belongs to none.
        m_inspector->closeRefused();
        event->ignore();
        return;
    }
    folTraceQuit(QStringLiteral("project-saved"));
    m_firstPane->prepareToClose();
    m_secondPane->prepareToClose();

    closeFullScreen();
    if (m_keywordHUD)
        m_keywordHUD->close();
    if (m_labelStatusDialog)
        m_labelStatusDialog->close();
    if (m_tableProperties)
        m_tableProperties->close();
    m_findDialog->close();

    if (m_registered) {
        m_registered = false;
        if (FOLMainWindowHost *host = FOLMainWindowHost::instance())
            host->windowClosed(this);
    }
    writeState();
    QMainWindow::closeEvent(event);
}

void FOLMainWindow::writeState()
{
    FOLProjectSettings *settings = m_projectModel ? m_projectModel->projectSettings() : nullptr;
    if (!settings)
        return;
    if (!keepsLayoutInProject()) {
        settings->setValueAndNotify(QStringLiteral("startDialogPosition"), pos());
        settings->setValueAndNotify(QStringLiteral("startDialogSize"),
                                    QSize(geometry().width(), geometry().height()));
        if (!settings->sync())
            qWarning("The window's layout was not saved: %s", qPrintable(settings->lastError()));
        return;
    }
    settings->setWindowPosition(pos());
    settings->setWindowSize(size(), isMaximized());

    int flags = 0;
    if (m_projectActions && m_projectActions->rulerToggleAction()->isShown())
        flags |= RulersVisible;
    const auto visible = [this](const QWidget *widget) { return widget->isVisibleTo(this); };
    if (visible(m_formatToolBar))
        flags |= FormatBarVisible;
    if (visible(m_mainToolBar))
        flags |= MainToolBarVisible;
    if (visible(m_binder))
        flags |= BinderVisible;
    if (visible(m_inspector))
        flags |= InspectorVisible;
    if (m_inspector->isSynopsisExpanded())
        flags |= SynopsisExpanded;
    if (m_inspector->isGeneralExpanded())
        flags |= GeneralExpanded;
    if (visible(m_firstPane))
        flags |= FirstPaneVisible;
    if (visible(m_secondPane))
        flags |= SecondPaneVisible;
    settings->setVisibilityFlags(flags);

    settings->setEditorSplitterState(m_splitEditor->saveState());
    settings->setBinderSplitterState(m_binderSplitter->saveState());
    settings->setInspectorSplitterState(m_inspectorSplitter->saveState());

    const auto ids = [this](const QModelIndexList &indexes) {
        QList<int> list;
        for (const QModelIndex &index : indexes)
            list << m_projectModel->identity(index);
        return list;
    };
    settings->setIntList(FOLSettings::FirstEditorSource, ids(m_firstPane->shownIndexes()));
    settings->setIntList(FOLSettings::SecondEditorSource, ids(m_secondPane->shownIndexes()));
    settings->setIntList(FOLSettings::ExpandedBinderItems, collectExpandedIds(QModelIndex()));
    if (!settings->sync())
        qWarning("The window's layout was not saved: %s", qPrintable(settings->lastError()));
}

QList<int> FOLMainWindow::collectExpandedIds(const QModelIndex &parent) const
{
    QList<int> ids;
    if (!m_projectModel)
        return ids;
    for (int row = 0; row < m_projectModel->rowCount(parent); ++row) {
        const QModelIndex index = m_projectModel->index(row, 0, parent);
        if (index.isValid() && m_binder->isExpanded(index)) {
            ids << m_projectModel->identity(index);
            ids << collectExpandedIds(index);
        }
    }
    return ids;
}

void FOLMainWindow::saveProject()
{
    if (!m_projectModel)
        return;
    // A save still under way (an autosave) ends first, with its own outcome:
    // the report asked for here is this save's.
    m_projectModel->finishBackgroundSave();
    // The project file reaches the disk in the background; the writer goes on meanwhile.
    m_reportSave = true;
    m_projectModel->saveInBackground(true);
}

void FOLMainWindow::projectSaveFinished(bool ok)
{
    // A save the writer asked for says when it failed; the title's mark alone
    // is easily missed. The first autosave that fails says so too, once:
    // the writer goes on typing into a project that is not being saved.
    const bool asked = std::exchange(m_reportSave, false);
    // The tests that drive the program from outside wait for the outcome,
    // traced once the writer has been told.
    const auto traced =
        qScopeGuard([ok] { folTrace(ok ? QStringLiteral("save finished") : QStringLiteral("save failed")); });
    if (ok) {
        m_saveFailureTold = false;
        // What the notice says holds no more: the changes are on disk.
        if (m_saveFailureNotice)
            m_saveFailureNotice->close();
        return;
    }
    if (!m_projectModel)
        return;
    const bool told = std::exchange(m_saveFailureTold, true);
    if (asked) {
        FOLMessageBox::couldNotSave(this, FOLMessageBox::Project, m_projectModel->path(),
                                    m_projectModel->saveErrors(), QMessageBox::Ok);
    } else if (!told) {
        const QStringList reasons = m_projectModel->saveErrors();
        QString text = tr("The project %1 could not be saved automatically.")
                           .arg(QDir::toNativeSeparators(m_projectModel->path()));
        if (!reasons.isEmpty())
            text += QLatin1String("\n\n") + reasons.mid(0, 8).join(QLatin1Char('\n'));
        text +=
            QLatin1String("\n\n") +
            tr("Your changes since the last save are kept in this window only. Free space on the disk, or "
               "make the project's folder writable, then save with Save (Ctrl+S); or save the project "
               "elsewhere with Save As. Later automatic saves that fail are not announced again until a "
               "save succeeds: the \"*\" in the title shows that changes are not saved.");
        // Raised while the writer types: it takes none of the keys meant for the text.
        m_saveFailureNotice =
            FOLMessageBox::notifyAside(QMessageBox::Warning, this, tr("Autosave Failed"), text);
    }
}

bool FOLMainWindow::closeWithoutSaving()
{
    const QFileInfo project(projectPath());
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(tr("Could Not Save Project"));
    box.setText(tr("Could Not Save Project %1.").arg(m_projectModel->projectName()));
    QString informative = tr("The project at %1 could not be saved. If you close it now, the changes "
                             "made since it was last saved are lost.")
                              .arg(project.absoluteFilePath());
    const QStringList reasons = m_projectModel->saveErrors();
    if (!reasons.isEmpty())
        informative += QLatin1String("\n\n") + reasons.mid(0, 8).join(QLatin1Char('\n'));
    if (reasons.size() > 8)
        box.setDetailedText(reasons.join(QLatin1Char('\n')));
    box.setInformativeText(informative);
    QPushButton *close = box.addButton(tr("Close Without Saving"), QMessageBox::DestructiveRole);
    box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    FOLMessageBox::run(&box);
    return box.clickedButton() == close;
}

bool FOLMainWindow::saveAs()
{
    return saveProjectAs(this, m_projectModel);
}

bool FOLMainWindow::saveProjectAs(QWidget *parent, FOLProjectModel *model)
{
    // Until the copy is made or given up, the project's own folder stays as
    // it was: the changes not saved yet go into the copy only.
    const QPointer<FOLProjectModel> held(model);
    if (held)
        held->holdAutosave();
    const auto release = qScopeGuard([held] {
        if (held)
            held->releaseAutosave();
    });
    // The project's own name, in a folder that exists.
    const QString folder = FOLFileDialog::documentsFolder();
    QString name = FOLFileDialog::getSaveFileName(
        parent, tr("Save As"), model ? QDir(folder).filePath(safeFileName(model->projectName())) : folder);
    if (name.isEmpty() || !model)
        return false;
    if (!name.endsWith(QStringLiteral(".folia")) && !name.endsWith(QStringLiteral(".foliax")))
        name += QStringLiteral(".folia");

    // No project is saved under no name: ".folia" alone is a hidden folder.
    const QString target = FOLProjectModel::projectFolderForNewPath(name);
    if (isNamelessProjectPath(target)) {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(tr("Project Not Saved There"));
        box.setStandardButtons(QMessageBox::Ok);
        box.setText(tr("A project needs a name"));
        box.setInformativeText(
            tr("%1 gives the project no name of its own. Type a name before the ending .folia.")
                .arg(QDir::toNativeSeparators(target)));
        FOLMessageBox::run(&box);
        return false;
    }
    // No open project may be saved over, nor anything in or around its folder.
    FOLMainWindowHost *host = FOLMainWindowHost::instance();
    QStringList openPaths{model->path()};
    if (host) {
        for (FOLMainWindow *window : host->mainWindows())
            openPaths << window->projectPath();
        for (QString folder = target; !folder.isEmpty() && folder != QFileInfo(folder).path();
             folder = QFileInfo(folder).path()) {
            if (FOLMainWindow *window = host->mainWindowForProject(folder))
                openPaths << window->projectPath();
        }
    }
    for (const QString &open : qAsConst(openPaths)) {
        const bool same = isSameOrInside(target, open) && isSameOrInside(open, target);
        if (!same && !isSameOrInside(target, open) && !isSameOrInside(open, target))
            continue;
        const QString shownTarget = QDir::toNativeSeparators(target);
        const QString shownOpen = QDir::toNativeSeparators(QFileInfo(open).absoluteFilePath());
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(tr("Project Not Saved There"));
        box.setStandardButtons(QMessageBox::Ok);
        if (same) {
            box.setText(
                tr("\"%1\" is already open and cannot be overwritten").arg(QFileInfo(name).baseName()));
            box.setInformativeText(
                tr("A project with the same path is already open. It must be closed before "
                   "any other project can be saved over it."));
        } else if (isSameOrInside(target, open)) {
            box.setText(tr("\"%1\" cannot be saved inside an open project").arg(QFileInfo(name).baseName()));
            box.setInformativeText(
                tr("%1 lies inside the folder of the open project %2, and a project saved there would become "
                   "part of it. Choose a place outside %2.")
                    .arg(shownTarget, shownOpen));
        } else {
            box.setText(tr("\"%1\" would replace an open project").arg(QFileInfo(name).baseName()));
            box.setInformativeText(tr("The open project %1 lies inside %2, which saving there would replace. "
                                      "Choose another name or place, or close that project first.")
                                       .arg(shownOpen, shownTarget));
        }
        FOLMessageBox::run(&box);
        return false;
    }
    // Only a project is replaced, and only when the writer agrees; a folder
    // of other files (or a file) there stays as it is.
    switch (FOLProjectFolderFormat::placeTaken(target)) {
    case FOLProjectFolderFormat::PlaceTaken::Free:
        break;
    case FOLProjectFolderFormat::PlaceTaken::ByProject: {
        // A project that another program has open is never replaced: what
        // that program saved, and will save, would be lost. Looked at again
        // once the writer agreed, as the other program may have opened it
        // meanwhile. A lock left by a program that ended is no obstacle.
        const auto openElsewhere = [&] {
            if (!userLockHeldElsewhere(target))
                return false;
            FOLMessageBox::refuse(parent, tr("Project Not Saved There"),
                                  tr("\"%1\" is open in another program and cannot be overwritten")
                                      .arg(QFileInfo(target).completeBaseName()),
                                  tr("The project at %1 is open in another program. Close it there first: "
                                     "only then can another project be saved over it.")
                                      .arg(QDir::toNativeSeparators(target)));
            return true;
        };
        if (openElsewhere() ||
            FOLMessageBox::alreadyExists(parent, FOLMessageBox::Project, QFileInfo(target).absoluteFilePath(),
                                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes ||
            openElsewhere())
            return false;
        break;
    }
    case FOLProjectFolderFormat::PlaceTaken::ByOther:
    case FOLProjectFolderFormat::PlaceTaken::ByProjectWithOthers: {
        QMessageBox box(parent);
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(tr("Project Not Saved There"));
        box.setStandardButtons(QMessageBox::Ok);
        if (FOLProjectFolderFormat::placeTaken(target) == FOLProjectFolderFormat::PlaceTaken::ByOther)
            box.setText(
                tr("\"%1\" is not a project and cannot be replaced").arg(QFileInfo(target).fileName()));
        else
            box.setText(
                tr("\"%1\" holds files of yours and cannot be replaced").arg(QFileInfo(target).fileName()));
        box.setInformativeText(FOLProjectFolderFormat::placeTakenReason(target));
        FOLMessageBox::run(&box);
        return false;
    }
    }
    if (!model->saveAs(name)) {
        // The project keeps its old path: the box names the one that failed,
        // and what to do when its disk is full or may not be written to.
        QStringList reasons = model->saveErrors();
        FOLCopyAdvice::advise(FOLCopyAdvice::Copy::SaveAs, QFileInfo(target).absolutePath(), model->path(),
                              &reasons);
        FOLMessageBox::couldNotSave(parent, FOLMessageBox::Project, target, reasons, QMessageBox::Ok);
        return false;
    }
    if (host)
        host->addRecentProject(model->path());
    if (parent)
        parent->setWindowTitle(windowTitleFor(model->projectName()));
    return true;
}
