// What the project window does for its menus and panes: routing the binder's
// selection to the panes, splitting the editor, and the commands of the menus.

#include "folmainwindow.h"

#include "folbackupdialog.h"
#include "folbinder.h"
#include "folcollectionmetadata.h"
#include "foleditor.h"
#include "foleditorpane.h"
#include "folinspector.h"
#include "folkeywordhud.h"
#include "follabelstatusdialog.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folselection.h"
#include "foltextedit.h"
#include "foltoggleviewaction.h"

#include <QAction>
#include <QDateTime>
#include <QLocale>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QToolBar>

void FOLMainWindow::updateRecentFileMenu(const QList<QAction *> &actions)
{
    Q_UNUSED(actions)
}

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

FOLTextEdit *FOLMainWindow::activeTextEdit() const
{
    FOLTextEdit *editor = m_activePane ? m_activePane->textEdit() : nullptr;
    return editor && editor->documentIndex().isValid() ? editor : nullptr;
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

void FOLMainWindow::updateFormatActionsTextEdit(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    if (!now || now->window() != this)
        return;
    m_formatToolBar->setEnabled(qobject_cast<FOLTextEdit *>(now) != nullptr);
}

void FOLMainWindow::updateTableSettings(const QTextTable *table, int row, int column)
{
    Q_UNUSED(table)
    Q_UNUSED(row)
    Q_UNUSED(column)
}

void FOLMainWindow::setInspectorItem(const QModelIndex &index)
{
    m_inspector->setIndex(index);
}

void FOLMainWindow::emptyTrash()
{
    if (m_projectModel)
        m_projectModel->emptyTrash();
}

void FOLMainWindow::pageSetup() {}

void FOLMainWindow::printCurrentDocument() {}

void FOLMainWindow::saveAsTemplate() {}

void FOLMainWindow::showKeywordSearch(const QList<int> &keywordIDs)
{
    Q_UNUSED(keywordIDs)
}

void FOLMainWindow::showLabelDialog()
{
    if (!m_labelStatusDialog) {
        m_labelStatusDialog = new FOLLabelStatusDialog(this);
        m_labelStatusDialog->setProjectModel(m_projectModel);
    }
    m_labelStatusDialog->populate();
    m_labelStatusDialog->showLabelsTab();
    m_labelStatusDialog->show();
    m_labelStatusDialog->raise();
}

void FOLMainWindow::showStatusDialog()
{
    showLabelDialog();
    m_labelStatusDialog->showStatusTab();
}

void FOLMainWindow::showKeywordHUD()
{
    if (!m_keywordHUD) {
        m_keywordHUD = new FOLKeywordHUD(this, m_projectModel);
        if (m_projectActions) {
            FOLToggleViewAction *toggle = m_projectActions->keywordsToggleAction();
            toggle->setWatchedWidget(m_keywordHUD);
            connect(toggle, &FOLToggleViewAction::hideView, m_keywordHUD, &QWidget::hide);
        }
    }
    m_keywordHUD->show();
    m_keywordHUD->raise();
}

void FOLMainWindow::showFullScreen() {}

void FOLMainWindow::showScratchPad() {}

void FOLMainWindow::showRulers()
{
    m_firstPane->showRulers(true);
    m_secondPane->showRulers(true);
    if (m_projectActions)
        m_projectActions->rulerToggleAction()->setShown(true);
}

void FOLMainWindow::hideRulers()
{
    m_firstPane->showRulers(false);
    m_secondPane->showRulers(false);
    if (m_projectActions)
        m_projectActions->rulerToggleAction()->setShown(false);
}

void FOLMainWindow::execCompileDraft() {}

void FOLMainWindow::insertImageFromFile() {}

void FOLMainWindow::insertLineBreak()
{
    if (FOLTextEdit *editor = activeTextEdit())
        editor->textCursor().insertText(QString(QChar::LineSeparator));
}

void FOLMainWindow::insertParagraphBreak()
{
    if (FOLTextEdit *editor = activeTextEdit())
        editor->textCursor().insertBlock();
}

void FOLMainWindow::insertPageBreak()
{
    FOLTextEdit *editor = activeTextEdit();
    if (!editor)
        return;
    QTextCursor cursor = editor->textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    cursor.insertBlock(format);
}

void FOLMainWindow::insertCurrentDateTime()
{
    if (FOLTextEdit *editor = activeTextEdit())
        editor->textCursor().insertText(
            QLocale().toString(QDateTime::currentDateTime(), QLocale::LongFormat));
}

void FOLMainWindow::insertToken()
{
    const auto *action = qobject_cast<const QAction *>(sender());
    FOLTextEdit *editor = activeTextEdit();
    if (action && editor)
        editor->textCursor().insertText(action->data().toString());
}

void FOLMainWindow::showFindDialog() {}

void FOLMainWindow::backupTo()
{
    FOLBackupDialog dialog(this);
    dialog.backupProject(m_projectModel);
}

void FOLMainWindow::showProjectStatistics() {}

void FOLMainWindow::showTextStatistics() {}

void FOLMainWindow::showProjectTargets() {}

void FOLMainWindow::editToolBar() {}

void FOLMainWindow::updateSearchFromToolBar(const FOLCollectionMetaData &collection)
{
    Q_UNUSED(collection)
}
