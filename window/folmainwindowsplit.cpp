// How the project window shows items in its two editor panes: the binder's
// selection and requests of the views routed to a pane, splitting, swapping
// and activating the panes, and the view modes.

#include "folmainwindow.h"

#include "folbinder.h"
#include "foleditor.h"
#include "foleditorpane.h"
#include "folfinddialog.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folselection.h"

#include <QAction>

FOLEditorPane *FOLMainWindow::otherPane(FOLEditorPane *pane) const
{
    return pane == m_firstPane ? m_secondPane : m_firstPane;
}

FOLEditorPane *FOLMainWindow::binderTargetPane() const
{
    if (!m_projectActions)
        return m_activePane;
    if (m_projectActions->affectsAlternateEditorAction()->isChecked())
        return otherPane(m_activePane);
    if (m_projectActions->affectsFirstEditorAction()->isChecked())
        return m_firstPane;
    if (m_projectActions->affectsSecondEditorAction()->isChecked())
        return m_secondPane;
    return m_activePane;
}

void FOLMainWindow::showInCurrent(const QModelIndex &index)
{
    m_activePane->setSource({index});
}

void FOLMainWindow::showInAlternate(const QModelIndex &index)
{
    FOLEditorPane *pane = otherPane(m_activePane);
    if (pane->isHidden())
        showHorizontalSplitView();
    pane->setSource({index});
}

void FOLMainWindow::showInOtherView(const QModelIndex &index)
{
    auto *pane = qobject_cast<FOLEditorPane *>(sender());
    FOLEditorPane *other = otherPane(pane ? pane : m_activePane);
    if (other->isHidden())
        showHorizontalSplitView();
    other->setSource({index});
}

void FOLMainWindow::updateSelection()
{
    const QModelIndexList selected = m_binder->selectedIndexes();
    if (selected.isEmpty())
        return;
    FOLEditorPane *pane = binderTargetPane();
    if (pane->shownIndexes() != selected)
        pane->setSource(selected);
    if (pane == m_activePane)
        setInspectorItem(selected.first());
}

void FOLMainWindow::closeFirstView()
{
    m_firstPane->hide();
    m_secondPane->show();
    setActiveDocument(m_secondPane);
    m_firstPane->setSplitState(0);
    m_secondPane->setSplitState(0);
}

void FOLMainWindow::closeSecondView()
{
    m_secondPane->hide();
    m_firstPane->show();
    setActiveDocument(m_firstPane);
    m_firstPane->setSplitState(0);
    m_secondPane->setSplitState(0);
}

void FOLMainWindow::showVerticalSplitView()
{
    // Side by side.
    m_splitEditor->setOrientation(Qt::Horizontal);
    m_firstPane->show();
    m_secondPane->show();
    m_firstPane->setSplitState(2);
    m_secondPane->setSplitState(2);
}

void FOLMainWindow::showHorizontalSplitView()
{
    // One above the other.
    m_splitEditor->setOrientation(Qt::Vertical);
    m_firstPane->show();
    m_secondPane->show();
    m_firstPane->setSplitState(1);
    m_secondPane->setSplitState(1);
}

void FOLMainWindow::swapViews()
{
    const QModelIndexList first = m_firstPane->shownIndexes();
    m_firstPane->setSource(m_secondPane->shownIndexes());
    m_secondPane->setSource(first);
}

void FOLMainWindow::hideInactiveView()
{
    if (m_activePane == m_firstPane)
        closeSecondView();
    else
        closeFirstView();
}

void FOLMainWindow::setActiveDocument(FOLEditorPane *pane)
{
    if (!pane || pane == m_activePane)
        return;
    disconnect(m_activePane, &FOLEditorPane::modeChanged, this, &FOLMainWindow::updateViewActions);
    m_activePane->setActive(false);
    m_activePane = pane;
    connect(m_activePane, &FOLEditorPane::modeChanged, this, &FOLMainWindow::updateViewActions);
    m_activePane->setActive(true);
    if (m_inspectorSelection)
        m_inspectorSelection->setSelectionModel(nullptr, m_activePane);
    const QModelIndexList shown = m_activePane->shownIndexes();
    setInspectorItem(shown.isEmpty() ? QModelIndex() : shown.first());
    updateViewActions();
}

void FOLMainWindow::showCorkboard(bool on)
{
    Q_UNUSED(on)
}

void FOLMainWindow::showText(bool on)
{
    Q_UNUSED(on)
}

void FOLMainWindow::showOutliner(bool on)
{
    Q_UNUSED(on)
}

void FOLMainWindow::updateViewActions()
{
    if (!m_projectActions)
        return;
    // The panes show text only for now.
    m_updatingViewActions = true;
    m_projectActions->textViewAction()->setChecked(true);
    m_projectActions->corkboardViewAction()->setChecked(false);
    m_projectActions->outlineViewAction()->setChecked(false);
    m_updatingViewActions = false;
}

bool FOLMainWindow::isGroupSelection(const QList<QPersistentModelIndex> &indexes) const
{
    if (indexes.size() != 1)
        return indexes.size() > 1;
    const QModelIndex index = indexes.first();
    if (!m_projectModel || !index.isValid())
        return false;
    return m_projectModel->isContainer(index);
}
