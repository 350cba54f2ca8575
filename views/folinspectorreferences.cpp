/*
 * Edits one list of references at a time, either the current item's or the project's, and writes
 * it back with a delay. A change in m_model starts m_timer, and its timeout runs updateModel(),
 * which stores the list. m_listHoldsProjectReferences records which of the two lists is loaded and
 * so where it is stored. A running timer is the sole mark of unsaved changes, so code that swaps
 * the list, the index or the project calls writePendingChanges() first. Links open through the
 * desktop or, for internal ones, through signals to the window.
 */
#include "folinspectorreferences.h"

#include "folactionmenu.h"
#include "folfiledialog.h"
#include "folicon.h"
#include "folinspectorreferencesdelegate.h"
#include "folinspectorreferenceslistview.h"
#include "folitemmenu.h"
#include "folopeneditor.h"
#include "folprojectmodel.h"
#include "folreferencemodel.h"
#include "folselector.h"
#include "folstatusbar.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

FOLInspectorReferences::FOLInspectorReferences(QWidget *parent)
    : FOLInspectorComponent(parent), m_model(new FOLReferenceModel(this)),
      m_view(new FOLInspectorReferencesListView(this)),
      m_delegate(new FOLInspectorReferencesDelegate(m_view)), m_selector(new FOLSelector),
      m_documentReferences(new QAction(this)), m_projectReferences(new QAction(this)),
      m_removeAction(new QAction(this)), m_addAction(new QAction(this)), m_addMenu(new QMenu(this)),
      m_addInternalAction(new QAction(this)), m_lookUpAction(new QAction(this)),
      m_createAction(new QAction(this)), m_contextMenu(new QMenu(this)),
      m_openInCurrentAction(new QAction(this)), m_openInAlternateAction(new QAction(this)),
      m_openFileAction(new QAction(this)), m_openLocationAction(new QAction(this)), m_timer(new QTimer(this))
{
    m_selector->addAction(m_documentReferences);
    m_selector->addAction(m_projectReferences);

    m_removeAction->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("Remove")).icon);
    m_removeAction->setEnabled(false);
    m_addAction->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("Add")).icon);
    m_addMenu->addAction(m_addInternalAction);
    m_addMenu->addAction(m_lookUpAction);
    m_addMenu->addAction(m_createAction);
    m_addAction->setMenu(m_addMenu);
    // The menu of project items is built when the add menu is about to open, not each time the
    // shown item changes.
    connect(m_addMenu, &QMenu::aboutToShow, this, &FOLInspectorReferences::buildAddExistingMenu);

    m_contextMenu->addAction(m_openInCurrentAction);
    m_contextMenu->addAction(m_openInAlternateAction);
    m_contextMenu->addAction(m_openFileAction);
    m_contextMenu->addAction(m_openLocationAction);

    // Starting a running timer restarts it, so a burst of changes leads to one store,
    // WriteBackDelay after the last of them.
    m_timer->setSingleShot(true);
    m_timer->setInterval(WriteBackDelay);

    auto *header = new FOLStatusBar(this);
    header->addWidget(m_selector);
    header->addSeparator();
    header->addAction(m_addAction);
    // The add action itself is connected to nothing; a click has to open its menu.
    if (auto *addButton = qobject_cast<QToolButton *>(header->widgetForAction(m_addAction)))
        addButton->setPopupMode(QToolButton::InstantPopup);
    header->addSeparator();
    header->addAction(m_removeAction);

    // The model is set before selectionModel() is used below, because setModel() replaces the
    // selection model.
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setDragEnabled(true);
    m_view->setDropIndicatorShown(true);
    m_view->setAcceptDrops(true);
    m_view->setDragDropMode(QAbstractItemView::DragDrop);
    // With overwriting off, a drop is inserted between rows instead of replacing the content of
    // the row under it.
    m_view->setDragDropOverwriteMode(false);
    m_view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setAlternatingRowColors(true);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_view);

    connect(m_view, &QWidget::customContextMenuRequested, this, &FOLInspectorReferences::showItemContextMenu);
    connect(m_selector, &FOLSelector::currentIndexChanged, this, &FOLInspectorReferences::setType);
    connect(m_removeAction, &QAction::triggered, this, &FOLInspectorReferences::removeCurrentReference);
    connect(m_lookUpAction, &QAction::triggered, this, &FOLInspectorReferences::addExternalReference);
    connect(m_createAction, &QAction::triggered, this, &FOLInspectorReferences::addManualReference);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FOLInspectorReferences::selectionChanged);
    connect(m_timer, &QTimer::timeout, this, &FOLInspectorReferences::updateModel);
    connect(m_model, &FOLReferenceModel::modelChanged, m_timer, QOverload<>::of(&QTimer::start));
    // The delegate passes the index that was clicked. The menu actions below use the overloads
    // without an argument, which fall back on m_contextIndex.
    connect(m_delegate, &FOLInspectorReferencesDelegate::followLink, this,
            QOverload<const QModelIndex &>::of(&FOLInspectorReferences::openLink));
    connect(m_openInCurrentAction, &QAction::triggered, this,
            QOverload<>::of(&FOLInspectorReferences::openLink));
    // Both this action and "Open in Current Editor" end in the same openLink(); the reference's
    // internal id decides there which way it opens.
    connect(m_openFileAction, &QAction::triggered, this, QOverload<>::of(&FOLInspectorReferences::openLink));
    connect(m_openInAlternateAction, &QAction::triggered, this,
            QOverload<>::of(&FOLInspectorReferences::openLinkInAlternatePane));
    connect(m_openLocationAction, &QAction::triggered, this,
            QOverload<>::of(&FOLInspectorReferences::openLinkLocation));

    // Internal links open in the project window's editors; a window without the
    // slots leaves them closed.
    QWidget *holder = window();
    // The slots are looked up by signature because the window's class is not known here. A pane
    // without a parent is its own window and connects nothing.
    const QMetaObject *meta = holder->metaObject();
    if (holder != this && meta->indexOfSlot("showInCurrent(QModelIndex)") != -1)
        connect(this, SIGNAL(openIndexInCurrent(QModelIndex)), holder, SLOT(showInCurrent(QModelIndex)));
    if (holder != this && meta->indexOfSlot("showInAlternate(QModelIndex)") != -1)
        connect(this, SIGNAL(openIndexInAlternate(QModelIndex)), holder, SLOT(showInAlternate(QModelIndex)));

    retranslate();
}

void FOLInspectorReferences::retranslate()
{
    m_documentReferences->setText(tr("Document References"));
    m_projectReferences->setText(tr("Project References"));
    m_removeAction->setText(tr("Remove"));
    m_addAction->setText(tr("Add"));
    m_addInternalAction->setText(tr("Add Internal Reference"));
    // The doubled ampersand shows as one; a single one would mark a keyboard shortcut.
    m_lookUpAction->setText(tr("Look Up && Add External Reference..."));
    m_createAction->setText(tr("Create External Reference"));
    m_openInCurrentAction->setText(tr("Open in Current Editor"));
    m_openInAlternateAction->setText(tr("Open in Alternate Editor"));
    m_openFileAction->setText(tr("Open File"));
    m_openLocationAction->setText(tr("Open File Location"));
}

void FOLInspectorReferences::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    FOLInspectorComponent::changeEvent(event);
}

bool FOLInspectorReferences::showsDocumentReferences() const
{
    // Position 0 is m_documentReferences, the first action the constructor adds to the selector.
    return m_selector->currentIndex() == 0;
}

void FOLInspectorReferences::setModel(FOLProjectModel *model)
{
    // Changes still waiting belong to the project they were made in.
    writePendingChanges();
    if (FOLProjectModel *old = this->model()) {
        // Once replaced, the old project must no longer make this pane commit or reload a list
        // that belongs to the new one.
        disconnect(old, &FOLProjectModel::openEditsCommitRequested, this,
                   &FOLInspectorReferences::commitOpenEdit);
        disconnect(old, &FOLProjectModel::referencesChanged, this,
                   &FOLInspectorReferences::followProjectReferences);
    }
    FOLInspectorComponent::setModel(model);
    if (model) {
        connect(model, &FOLProjectModel::openEditsCommitRequested, this,
                &FOLInspectorReferences::commitOpenEdit);
        // A save may take in the project's references another program saved.
        connect(model, &FOLProjectModel::referencesChanged, this,
                &FOLInspectorReferences::followProjectReferences);
    }
    m_model->setProjectModel(model);
    m_timer->stop();
}

void FOLInspectorReferences::setIndex(const QModelIndex &index)
{
    // index() still names the previous item here. Written after the base class took the new index,
    // the waiting list would be stored under the wrong item.
    if (index != this->index())
        writePendingChanges();
    FOLInspectorComponent::setIndex(index);

    const QModelIndex shown = this->index();
    FOLProjectModel *project = model();
    if (!shown.isValid() || (project && project->isRootFolder(shown))) {
        // The selector, left with one choice, checks "Project References" itself.
        m_documentReferences->setVisible(false);
    } else if (!m_documentReferences->isVisible()) {
        // Checked again just when the choice comes back after being hidden. While it stays
        // visible, the user's choice holds from item to item, so someone reading the project's
        // references keeps seeing them.
        m_documentReferences->setVisible(true);
        m_documentReferences->setChecked(true);
    }

    // An index from some other model is not looked up in this project; the list then stays as it
    // is.
    if (project && (!shown.isValid() || shown.model() == project)) {
        // The flag is set together with the list it describes. If the two came apart, the next
        // store would write one list over the other.
        m_listHoldsProjectReferences = !showsDocumentReferences();
        if (m_listHoldsProjectReferences)
            m_model->setReferences(project->projectReferences());
        else
            m_model->setReferences(project->references(shown));
    }
    // Cancels a write-back that filling the list may have started; the list has just come from the
    // project.
    m_timer->stop();
}

void FOLInspectorReferences::refresh()
{
    // Loading replaces the whole list, so waiting edits go to the project first and are read back
    // from there.
    writePendingChanges();
    m_listHoldsProjectReferences = !showsDocumentReferences();
    if (m_listHoldsProjectReferences)
        m_model->loadProjectReferences();
    else
        m_model->loadReferences(index());
    updateAddExistingMenu();
    m_timer->stop();
}

void FOLInspectorReferences::followProjectReferences()
{
    // An edit of the list still waiting is the writer's, and is stored first
    // (a save asks for it before it looks at the other program's).
    if (m_listHoldsProjectReferences && !m_timer->isActive())
        m_model->loadProjectReferences();
}

void FOLInspectorReferences::aboutToClose()
{
    writePendingChanges();
}

void FOLInspectorReferences::commitOpenEdit()
{
    // A save or a new item does not wait for the timer: what the pop-up shows
    // and what the list holds are in the project before it goes on.
    FOLOpenEditor::commit(m_view);
    // This does something only while the timer runs, so the open editor is committed before it:
    // the change that makes in the list is what starts the timer.
    writePendingChanges();
}

void FOLInspectorReferences::writePendingChanges()
{
    // With no timer running nothing has changed since the last load or store, and the project is
    // not touched.
    if (m_timer->isActive())
        updateModel();
}

// Stores the list where it was loaded from. The flag is asked, not the selector, because during
// setType() the selector has already moved on. Stopping the timer first keeps an early call from
// being followed by a second store at the timeout.
void FOLInspectorReferences::updateModel()
{
    m_timer->stop();
    if (m_listHoldsProjectReferences)
        m_model->storeProjectReferences();
    else
        m_model->storeReferences(index());
}

void FOLInspectorReferences::setType(int position)
{
    FOLProjectModel *project = model();
    if (!project)
        return;
    // Must run before the flag changes. With an edit waiting on the document's list and a switch
    // to position 1, the edit is stored while the flag is still false; set first, the flag would
    // send it to the project's references.
    writePendingChanges();
    m_listHoldsProjectReferences = position != 0;
    if (m_listHoldsProjectReferences)
        m_model->setReferences(project->projectReferences());
    else
        m_model->setReferences(project->references(index()));
}

// Drops the outdated menu and just notes whether a new one is wanted, which needs a valid index.
// buildAddExistingMenu() reads that note when the add menu opens.
void FOLInspectorReferences::updateAddExistingMenu()
{
    if (QMenu *previous = m_addInternalAction->menu()) {
        m_addInternalAction->setMenu(nullptr);
        previous->deleteLater();
    }
    m_addExistingMenuWanted = index().isValid();
}

void FOLInspectorReferences::buildAddExistingMenu()
{
    // Rebuilt at each opening, so the menu shows the project's items as they are now. The old one
    // is detached first and deleted later, from the event loop, so it outlives a call that came
    // from one of its own actions.
    if (QMenu *previous = m_addInternalAction->menu()) {
        m_addInternalAction->setMenu(nullptr);
        previous->deleteLater();
    }
    FOLProjectModel *project = model();
    if (!m_addExistingMenuWanted || !project)
        return;
    m_addInternalAction->setMenu(
        itemMenu(m_addMenu, project->rootIndex(), this, SLOT(addInternalReference())));
}

void FOLInspectorReferences::addInternalReference()
{
    // Works only as a slot: sender() is the chosen menu action, whose data holds the item's
    // identity. Called directly there is no sender, and nothing is added.
    auto *action = qobject_cast<QAction *>(sender());
    FOLProjectModel *project = model();
    if (!action || !project)
        return;
    const int ID = action->data().toInt();
    FOLReference reference;
    // The reference gets the item's present title as its own text; opening the link goes by the
    // identity, not by this title.
    reference.title = project->title(project->indexForIdentity(ID));
    reference.setInternalId(ID);
    m_model->appendReference(reference);
}

void FOLInspectorReferences::addManualReference()
{
    FOLReference reference;
    reference.title = tr("New Reference");
    // The new reference starts with a title alone, without a URL or an internal id.
    m_model->appendReference(reference);
}

void FOLInspectorReferences::addExternalReference()
{
    const QStringList paths =
        FOLFileDialog::getOpenFileNames(window(), tr("Add References"), FOLFileDialog::documentsFolder());
    for (const QString &path : paths) {
        FOLReference reference;
        reference.title = QFileInfo(path).fileName();
        reference.setUrl(QUrl::fromLocalFile(path));
        m_model->appendReference(reference);
    }
}

void FOLInspectorReferences::removeCurrentReference()
{
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        m_model->removeRows(current.row(), 1);
}

void FOLInspectorReferences::selectionChanged(const QModelIndex &current)
{
    m_removeAction->setEnabled(current.isValid());
}

void FOLInspectorReferences::showItemContextMenu(const QPoint &position)
{
    // Remembered for the menu's actions, whose slots get no index. A click on empty space leaves
    // it invalid and shows no menu.
    m_contextIndex = m_view->indexAt(position);
    if (!m_contextIndex.isValid())
        return;
    // An id other than -1 means an internal link and offers the two editor actions. A file address
    // offers "Open File" and its location, and another address just "Open Link".
    const bool internal = m_model->internalId(m_contextIndex) != -1;
    const bool file = m_model->url(m_contextIndex).scheme() == QLatin1String("file");
    m_openInCurrentAction->setVisible(internal);
    m_openInAlternateAction->setVisible(internal);
    m_openFileAction->setVisible(!internal);
    // Set at each opening, since one action serves both files and other addresses.
    m_openFileAction->setText(file ? tr("Open File") : tr("Open Link"));
    m_openLocationAction->setVisible(!internal && file);
    // For a scrolling view the requested position is relative to the viewport, not to the view's
    // outer frame, so it is the viewport that maps it to the screen.
    m_contextMenu->exec(m_view->viewport()->mapToGlobal(position));
}

void FOLInspectorReferences::openLink(const QModelIndex &index)
{
    const int ID = m_model->internalId(index);
    // External references go to the desktop's handler for their address and need no project;
    // internal ones are looked up in it.
    if (ID == -1) {
        QDesktopServices::openUrl(m_model->url(index));
        return;
    }
    if (FOLProjectModel *project = model()) {
        // A link to an item that is gone opens nothing: the index is invalid.
        const QModelIndex item = project->indexForIdentity(ID);
        emit openIndexInCurrent(item.isValid() ? item : QModelIndex());
    }
}

void FOLInspectorReferences::openLinkInAlternatePane(const QModelIndex &index)
{
    const int ID = m_model->internalId(index);
    FOLProjectModel *project = model();
    // External references have no alternate pane to open in, so they are ignored here.
    if (ID == -1 || !project)
        return;
    const QModelIndex item = project->indexForIdentity(ID);
    emit openIndexInAlternate(item.isValid() ? item : QModelIndex());
}

void FOLInspectorReferences::openLinkLocation(const QModelIndex &index)
{
    const QUrl url = m_model->url(index);
    if (!url.isValid() || url.scheme() != QLatin1String("file"))
        return;
    // Opens the folder that holds the file: for /docs/plan.pdf that is /docs. Addresses that are
    // not files have been turned away above.
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absolutePath()));
}

// This and the next two serve the context menu: its actions send no index, so the row remembered
// by showItemContextMenu() is passed on.
void FOLInspectorReferences::openLink()
{
    openLink(m_contextIndex);
}

void FOLInspectorReferences::openLinkInAlternatePane()
{
    openLinkInAlternatePane(m_contextIndex);
}

void FOLInspectorReferences::openLinkLocation()
{
    openLinkLocation(m_contextIndex);
}
