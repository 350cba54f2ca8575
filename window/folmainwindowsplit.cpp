// How the project window shows items in its two editor panes: the binder's
// selection and requests of the views routed to a pane, splitting, swapping
// and activating the panes, and the view modes.

#include "folmainwindow.h"

#include "folapplicationoptions.h"
#include "folbinder.h"
#include "foleditor.h"
#include "foleditorpane.h"
#include "folfinddialog.h"
#include "folicon.h"
#include "foloptions.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folselection.h"
#include "folsettings.h"

#include <QAction>

namespace {

// Shows chosen items in one or both of two editor panes and keeps the project's view actions in
// step with the active pane. A request picks a pane, gives it its source, sets the mode and shows
// the pane; where the mode depends on the items, it is worked out from what the pane then holds.
// The requests share m_activePane and m_groupViewMode, the mode last used for a folder or several
// items. Changes made here end in updateViewActions(), which raises m_updatingViewActions so that
// ticking an action is not taken for a new request.
constexpr int DocumentMode = FOLSelectionPane::DocumentMode;
constexpr int CombinedTextMode = FOLSelectionPane::CombinedTextMode;
constexpr int CorkboardMode = FOLSelectionPane::CorkboardMode;
constexpr int OutlineMode = FOLSelectionPane::OutlineMode;

} // namespace

// Any pointer but the first pane, null included, gives the first pane.
FOLEditorPane *FOLMainWindow::otherPane(FOLEditorPane *pane) const
{
    return pane == m_firstPane ? m_secondPane : m_firstPane;
}

bool FOLMainWindow::isPaneVisible(const FOLEditorPane *pane) const
{
    // Asks whether the pane would show if this window did, so the answer holds while the window
    // itself is still hidden or minimized. Plain isVisible() would report both panes as gone then.
    return pane->isVisibleTo(this);
}

// Routing ---------------------------------------------------------------------

FOLEditorPane *FOLMainWindow::binderTargetPane() const
{
    // With only one pane open the "affects" actions play no part. With both hidden this first test
    // wins, and updateSelection() then shows the first pane.
    if (!isPaneVisible(m_secondPane))
        return m_firstPane;
    if (!isPaneVisible(m_firstPane))
        return m_secondPane;
    // Before the project actions exist, the active pane takes the selection.
    if (!m_projectActions || m_projectActions->affectsCurrentEditorAction()->isChecked())
        return m_activePane;
    if (m_projectActions->affectsAlternateEditorAction()->isChecked())
        return otherPane(m_activePane);
    if (m_projectActions->affectsFirstEditorAction()->isChecked())
        return m_firstPane;
    if (m_projectActions->affectsSecondEditorAction()->isChecked())
        return m_secondPane;
    return m_activePane;
}

bool FOLMainWindow::isGroupSelection(const QList<QPersistentModelIndex> &indexes) const
{
    // Two or more items are a group whatever they are, and none is not: sizes 0 and 3 give false
    // and true here. Only a single item needs the model.
    if (indexes.size() != 1)
        return indexes.size() > 1;
    // A folder, or with "collections as folders" any item with children.
    return m_projectModel && indexes.first().isValid() && m_projectModel->isContainer(indexes.first());
}

void FOLMainWindow::updateSelection()
{
    FOLEditorPane *pane = binderTargetPane();
    FOLSelection *selection = m_binder->selection();
    const QModelIndexList selected = selection ? selection->selectedIndexes() : QModelIndexList();
    // A click on the binder's empty space selects nothing: the panes keep
    // what they show, as a writer expects of a click beside the items.
    if (selected.isEmpty())
        return;
    // Comes before the mode is chosen, because isGroupSelection() below asks the pane what it now
    // holds.
    pane->setSource(selected);

    const FOLOptions *options = applicationOptions();
    int mode = DocumentMode;
    // While this holds, even several selected items open in document mode, and m_groupViewMode is
    // left alone for the next ordinary selection.
    const bool searchResultsInEditor = options &&
                                       options->boolValue(FOLSettings::OpenAllInEditorInSearchResults) &&
                                       m_binder->isShowingSearchResults();
    if (!searchResultsInEditor && isGroupSelection(pane->sourceIndexes()))
        mode = m_groupViewMode;
    pane->setViewMode(FOLEditorPane::ViewMode(mode));
    if (!isPaneVisible(pane))
        pane->show();
}

void FOLMainWindow::showInOtherView(const QModelIndex &index)
{
    // A sender that is not the first pane, or no sender at all, makes the first pane the target.
    FOLEditorPane *target = sender() == m_firstPane ? m_secondPane : m_firstPane;
    // The same code as split() uses: 1 for panes one above the other, 2 for side by side. The
    // orientation stays as it is; only the panes are told of it.
    const int split = m_splitEditor->orientation() == Qt::Vertical ? 1 : 2;
    m_firstPane->setSplitState(split);
    m_secondPane->setSplitState(split);
    target->setSource(index);
    target->setViewMode(
        FOLEditorPane::ViewMode(isGroupSelection(target->sourceIndexes()) ? m_groupViewMode : DocumentMode));
    target->show();
}

void FOLMainWindow::showInCurrent(const QModelIndex &index)
{
    m_activePane->setSource(index);
    // Document mode even for a folder, unlike showInOtherView(). The remembered group mode is
    // neither used nor changed.
    m_activePane->setViewMode(FOLEditorPane::ViewMode(DocumentMode));
    m_activePane->show();
}

void FOLMainWindow::showInAlternate(const QModelIndex &index)
{
    FOLEditorPane *pane = otherPane(m_activePane);
    pane->setSource(index);
    pane->setViewMode(FOLEditorPane::ViewMode(DocumentMode));
    pane->show();
}

// Splitting --------------------------------------------------------------------

void FOLMainWindow::split(int state)
{
    // Split Vertically and Split Horizontally copy the active pane; a pane's
    // own split button copies that pane.
    FOLEditorPane *source = qobject_cast<FOLEditorPane *>(sender());
    // The cast gives null when an action or nothing sent the call, and null matches neither pane,
    // so the active one is copied.
    if (source != m_firstPane && source != m_secondPane)
        source = m_activePane;
    FOLEditorPane *target = otherPane(source);

    m_firstPane->setSplitState(state);
    m_secondPane->setSplitState(state);
    // Qt's orientation is the direction in which the panes are laid out, so 2 puts them side by
    // side and any other state stacks them.
    m_splitEditor->setOrientation(state == 2 ? Qt::Horizontal : Qt::Vertical);
    // A pane that is already open keeps its own items; splitting again then only turns the
    // splitter.
    if (!isPaneVisible(target)) {
        target->setSource(source->sourceIndexes());
        target->show();
    }
    m_splitEditor->updateWidestViewSize();
    updateViewActions();
}

void FOLMainWindow::showVerticalSplitView()
{
    // A vertical dividing line stands between panes laid out side by side, hence state 2.
    split(2);
}

void FOLMainWindow::showHorizontalSplitView()
{
    split(1);
}

void FOLMainWindow::closeView(FOLEditorPane *closed)
{
    // State 0 means not split. Both panes are told, since the one that stays must show it too.
    m_firstPane->setSplitState(0);
    m_secondPane->setSplitState(0);
    // An invalid index empties the pane, so a hidden pane does not hold on to items.
    closed->setSource(QPersistentModelIndex());
    closed->hide();
    // Moves activity off the closed pane. If the other one was active already, this only refreshes
    // the actions.
    setActiveDocument(otherPane(closed));
    m_splitEditor->updateWidestViewSize();
    updateViewActions();
}

void FOLMainWindow::closeFirstView()
{
    closeView(m_firstPane);
}

void FOLMainWindow::closeSecondView()
{
    closeView(m_secondPane);
}

void FOLMainWindow::hideInactiveView()
{
    if (!isPaneVisible(m_firstPane) && !isPaneVisible(m_secondPane))
        return;
    if (m_activePane == m_firstPane)
        closeSecondView();
    else
        closeFirstView();
}

void FOLMainWindow::swapViews()
{
    if (!isPaneVisible(m_firstPane) && !isPaneVisible(m_secondPane))
        return;
    // The first pane's items and mode are saved before they are overwritten. Only contents change
    // places: m_activePane stays the same pane and now shows something else, so the actions are
    // refreshed at the end.
    const QList<QPersistentModelIndex> items = m_firstPane->sourceIndexes();
    const int mode = m_firstPane->viewMode();
    m_firstPane->setSource(m_secondPane->sourceIndexes());
    m_firstPane->setViewMode(FOLEditorPane::ViewMode(m_secondPane->viewMode()));
    m_secondPane->setSource(items);
    m_secondPane->setViewMode(FOLEditorPane::ViewMode(mode));
    updateViewActions();
}

void FOLMainWindow::setActiveDocument(FOLEditorPane *pane)
{
    // Null or the pane that is already active skips the switch and falls through to the refresh
    // below.
    if (pane && pane != m_activePane) {
        // The old pane is disconnected while m_activePane still points to it. Otherwise its later
        // view changes would pull the find dialog back to an inactive pane.
        disconnect(m_activePane, &FOLEditorPane::modeChanged, this, &FOLMainWindow::updateViewActions);
        disconnect(m_activePane, &FOLEditorPane::viewChanged, m_findDialog, &FOLFindDialog::setSearchTarget);
        m_activePane->setActive(false);
        m_activePane->updateHeader();
        m_activePane = pane;
        m_activePane->setActive(true);
        m_activePane->updateHeader();
        updateViewActions();
        // viewChanged reports only later changes, so the dialog is given the present view by hand.
        m_findDialog->setSearchTarget(m_activePane->currentView());
        connect(m_activePane, &FOLEditorPane::modeChanged, this, &FOLMainWindow::updateViewActions);
        connect(m_activePane, &FOLEditorPane::viewChanged, m_findDialog, &FOLFindDialog::setSearchTarget);
        if (m_inspectorSelection)
            m_inspectorSelection->setSelectionModel(m_activePane->selectionModel(), m_activePane);
    }
    updateViewActions();
    updatePrintAction();
}

// View modes -------------------------------------------------------------------

void FOLMainWindow::rememberGroupViewMode(FOLEditorPane *pane)
{
    // The mode of a lone document is not remembered, so it does not change how the next folder
    // opens.
    if (isGroupSelection(pane->sourceIndexes()))
        m_groupViewMode = pane->viewMode();
}

void FOLMainWindow::showCorkboard(FOLEditorPane *pane, bool on)
{
    showGroupView(pane, on, CorkboardMode);
}

void FOLMainWindow::showOutliner(FOLEditorPane *pane, bool on)
{
    showGroupView(pane, on, OutlineMode);
}

void FOLMainWindow::showGroupView(FOLEditorPane *pane, bool on, int mode)
{
    if (on) {
        pane->setViewMode(FOLEditorPane::ViewMode(mode));
        if (!isPaneVisible(pane))
            pane->show();
    } else if (pane->viewMode() == mode) {
        // Switching off the shown mode goes back to text: combined if the pane accepts it, else
        // the single document. Switching off a mode that is not shown, such as the corkboard while
        // the outline is up, changes nothing.
        if (!pane->setViewMode(FOLEditorPane::ViewMode(CombinedTextMode)))
            pane->setViewMode(FOLEditorPane::ViewMode(DocumentMode));
    }
    rememberGroupViewMode(pane);
    updateViewActions();
}

void FOLMainWindow::showText(FOLEditorPane *pane, bool on)
{
    if (on) {
        if (!pane->setViewMode(FOLEditorPane::ViewMode(CombinedTextMode)))
            pane->setViewMode(FOLEditorPane::ViewMode(DocumentMode));
        if (!isPaneVisible(pane))
            pane->show();
    } else if (pane->viewMode() == DocumentMode) {
        // Switching text off while text is shown flips between its two forms, so using the ticked
        // action again turns a single document into combined text and the next time back.
        pane->setViewMode(FOLEditorPane::ViewMode(CombinedTextMode));
    } else if (pane->viewMode() == CombinedTextMode) {
        pane->setViewMode(FOLEditorPane::ViewMode(DocumentMode));
    }
    rememberGroupViewMode(pane);
    updateViewActions();
}

void FOLMainWindow::showCorkboard(bool on)
{
    // A call that arrives while updateViewActions() is ticking the actions is dropped; otherwise
    // matching the actions to the pane would change the pane's mode.
    if (!m_updatingViewActions)
        showCorkboard(m_activePane, on);
}

void FOLMainWindow::showText(bool on)
{
    if (!m_updatingViewActions)
        showText(m_activePane, on);
}

void FOLMainWindow::showOutliner(bool on)
{
    if (!m_updatingViewActions)
        showOutliner(m_activePane, on);
}

void FOLMainWindow::updateViewActions()
{
    if (!m_projectActions)
        return;
    // Must be lowered again at the end, so nothing between may return early: the view slots would
    // stay deaf.
    m_updatingViewActions = true;
    m_projectActions->swapEditorsAction()->setEnabled(isPaneVisible(m_firstPane) &&
                                                      isPaneVisible(m_secondPane));
    const QList<QPersistentModelIndex> items = m_activePane->sourceIndexes();
    // Counts a single item with children as several, whether or not isGroupSelection() would call
    // it a group.
    const bool several = items.size() > 1 ||
                         (items.size() == 1 && m_projectModel && m_projectModel->hasChildren(items.first()));
    QAction *text = m_projectActions->textViewAction();
    QAction *corkboard = m_projectActions->corkboardViewAction();
    QAction *outline = m_projectActions->outlineViewAction();
    const auto icon = [](bool multi) {
        return namedIcon(QStringLiteral("ToolBar"),
                         multi ? QStringLiteral("MultiDoc") : QStringLiteral("SingleDoc"))
            .icon;
    };
    switch (m_activePane->viewMode()) {
    case DocumentMode:
    case CombinedTextMode:
        // In a text mode the icon tells the mode in use; in the other two modes it tells whether
        // the pane's items are several.
        text->setIcon(icon(m_activePane->viewMode() == CombinedTextMode));
        text->setChecked(true);
        outline->setChecked(false);
        corkboard->setChecked(false);
        break;
    case CorkboardMode:
        text->setIcon(icon(several));
        corkboard->setChecked(true);
        outline->setChecked(false);
        text->setChecked(false);
        break;
    case OutlineMode:
        text->setIcon(icon(several));
        outline->setChecked(true);
        text->setChecked(false);
        corkboard->setChecked(false);
        break;
    default:
        break;
    }
    m_updatingViewActions = false;
}
