/*
 * Shows one project item or a list of them as text, corkboard or outline, and keeps a history to
 * go back and forth in. A new source is filtered, recorded and handed to the proxy, and then a
 * view mode is chosen; Back and Forward replay a recorded entry without recording it again. The
 * three views share one proxy and one selection model, so they agree on the items and on what is
 * selected. The title field renames a single shown item through the project model, whose change
 * signal refreshes the field. The project model has to be set before any source, because items of
 * another model are dropped.
 */
#include "foleditorpane.h"

#include "folbinder.h"
#include "folcorkboard.h"
#include "foldocument.h"
#include "foleditor.h"
#include "folicon.h"
#include "follineedit.h"
#include "foloutline.h"
#include "folprojectactions.h"
#include "folprojectmodel.h"
#include "folprojectproxymodel.h"
#include "folselection.h"
#include "folstatusbar.h"
#include "foltextedit.h"

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTextCharFormat>
#include <QVBoxLayout>

FOLEditorPane::FOLEditorPane(bool firstPane, QWidget *parent) : QWidget(parent), m_firstPane(firstPane)
{
    qRegisterMetaType<FOLSelectionPane::ViewMode>();
    setObjectName(firstPane ? QStringLiteral("firstPane") : QStringLiteral("secondPane"));
    m_proxy = new FOLProjectProxyModel(this);

    const auto styleIcon = [](const char *name) {
        return namedIcon(QStringLiteral("Style"), QLatin1String(name)).icon;
    };
    m_forward = new QAction(styleIcon("Forward"), tr("Forward"), this);
    m_back = new QAction(styleIcon("Back"), tr("Back"), this);
    connect(m_forward, &QAction::triggered, this, &FOLEditorPane::historyNext);
    connect(m_back, &QAction::triggered, this, &FOLEditorPane::historyPrevious);
    // Both stay disabled until updateHistoryButtons finds an entry in their direction.
    m_forward->setEnabled(false);
    m_back->setEnabled(false);

    // Reached with Tab or Backtab (past a corkboard's last card, say), the
    // field keeps its title instead of handing it to the next keystroke.
    auto *titleField = new FOLLineEdit(this);
    m_titleField = titleField;
    m_titleField->setObjectName(QStringLiteral("titleField"));
    QFont font = m_titleField->font();
    font.setWeight(QFont::Bold);
    m_titleField->setFont(font);
    m_titleField->setFrame(false);
    QPalette palette = m_titleField->palette();
    // A fully transparent base lets the header's colour show behind the title, including the tint
    // updateHeader gives the active pane.
    palette.setColor(QPalette::Base, QColor(255, 255, 255, 0));
    m_titleField->setPalette(palette);
    // Read-only until updateDocument finds exactly one item whose title can be edited.
    m_titleField->setReadOnly(true);
    connect(m_titleField, &QLineEdit::returnPressed, this, &FOLEditorPane::endEditing);
    // Return also runs endEditing, which moves the focus away and can finish the edit by itself,
    // so commitTitle may run twice for one key press. The modified flag it clears makes the second
    // run do nothing.
    connect(m_titleField, &QLineEdit::editingFinished, this, &FOLEditorPane::commitTitle);
    connect(titleField, &FOLLineEdit::escapePressed, this, &FOLEditorPane::cancelTitle);

    m_splitV = new QAction(styleIcon("SplitV"), tr("Horizontal Split"), this);
    m_splitH = new QAction(styleIcon("SplitH"), tr("Vertical Split"), this);
    m_splitNone = new QAction(styleIcon("SplitNone"), tr("No Split"), this);
    for (QAction *action : {m_splitV, m_splitH, m_splitNone})
        action->setIconVisibleInMenu(true);
    connect(m_splitV, &QAction::triggered, this, &FOLEditorPane::horizontalSplitView);
    connect(m_splitH, &QAction::triggered, this, &FOLEditorPane::verticalSplitView);
    connect(m_splitNone, &QAction::triggered, this, &FOLEditorPane::singleView);
    m_splitNone->setVisible(false);

    m_header = new FOLStatusBar(this);
    m_header->setObjectName(QStringLiteral("paneHeader"));
    m_header->setFloatable(false);
    m_header->setMovable(false);
    m_header->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_header->setAutoFillBackground(true);
    m_header->addAction(m_back);
    m_header->addSeparator();
    m_header->addAction(m_forward);
    m_header->addSeparator();
    m_header->addWidget(m_titleField);
    m_header->addAction(m_splitV);
    m_header->addAction(m_splitH);
    m_header->addAction(m_splitNone);

    m_document = new FOLDocument(this);
    m_document->setModel(m_proxy);
    m_corkboard = new FOLCorkboard(this);
    m_outline = new FOLOutline(this);
    m_corkboard->setObjectName(QStringLiteral("corkboard"));
    m_outline->setObjectName(QStringLiteral("outliner"));
    m_corkboard->setModel(m_proxy);
    m_outline->setModel(m_proxy);
    // One selection model over the shared proxy serves all three views, so what is selected in the
    // corkboard is still selected after a switch to the outline.
    m_selectionModel = new QItemSelectionModel(m_proxy, this);
    m_corkboard->setSelectionModel(m_selectionModel);
    m_outline->setSelectionModel(m_selectionModel);
    m_document->setSelectionModel(m_selectionModel);

    connect(m_corkboard, &FOLCorkboard::showInOtherView, this, &FOLEditorPane::showInOtherView);
    connect(m_outline, &FOLOutline::showInOtherView, this, &FOLEditorPane::showInOtherView);
    connect(m_corkboard, &FOLCorkboard::showInCurrentView, this,
            qOverload<const QModelIndex &>(&FOLEditorPane::setSource));

    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_document);
    m_stack->addWidget(m_corkboard);
    m_stack->addWidget(m_outline);
    m_stack->setCurrentWidget(m_document);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_header);
    layout->addWidget(m_stack, 1);

    // This signal covers the whole application, so checkIfActivated has to sort out the focus
    // changes that concern this pane.
    connect(qApp, &QApplication::focusChanged, this, &FOLEditorPane::checkIfActivated);
    connect(m_document, &FOLDocument::internalLinkClicked, this, &FOLEditorPane::showInOtherView);
    connect(m_stack, &QStackedWidget::currentChanged, this, &FOLEditorPane::updateView);
    connect(m_document, &FOLDocument::viewChanged, this, &FOLEditorPane::updateDocumentView);

    updateDocument();
    updateHeader();
}

FOLEditorPane::~FOLEditorPane()
{
    // The views go before the proxy they show, and the selection, which
    // follows their selection model, with them.
    delete m_selection;
    m_document->setModel(nullptr);
}

void FOLEditorPane::setProjectModel(FOLProjectModel *model)
{
    m_projectModel = model;
    m_proxy->setSourceModel(model);
    m_document->setProjectModel(model);
    if (!model)
        return;
    m_corkboard->setProjectModel(model);
    connect(model, &QAbstractItemModel::dataChanged, this, &FOLEditorPane::updateDocument);
    // On a removal the title is refreshed first and the history checked after it. Persistent
    // indexes of removed rows are already invalid when this signal comes, which is how
    // checkHistory recognises lost items.
    connect(model, &QAbstractItemModel::rowsRemoved, this, &FOLEditorPane::updateDocument);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &FOLEditorPane::checkHistory);
    m_projectActions = model->projectActions();
    if (m_projectActions) {
        m_outline->setProjectActions(m_projectActions);
        m_corkboard->setProjectActions(m_projectActions);
    }
    m_selection = new FOLSelection(model);
    m_selection->setObjectName(QStringLiteral("editor pane selection"));
    m_selection->setSelectionModel(m_selectionModel, this);
    connect(m_selection, &FOLSelection::projectSelectionChanged, this, &FOLEditorPane::selectionChanged);
    connect(m_selection, &FOLSelection::selectProjectItems, m_outline, &FOLOutline::setSelection);
    connect(m_outline, &FOLOutline::newItemFromReturnKey, m_selection, &FOLSelection::createNewText);
    connect(m_corkboard, &FOLCorkboard::newItemFromReturnKey, m_selection, &FOLSelection::createNewText);
}

void FOLEditorPane::setBinder(FOLBinder *binder)
{
    m_binder = binder;
}

// The proxy's root item counts before its list, so a single shown item comes back as a list of
// one. The result may hold indexes that have become invalid; shownIndexes leaves those out.
QList<QPersistentModelIndex> FOLEditorPane::sourceIndexes() const
{
    if (m_proxy->sourceRoot().isValid())
        return {m_proxy->sourceRoot()};
    return m_proxy->sourceIndexes();
}

QModelIndexList FOLEditorPane::shownIndexes() const
{
    QModelIndexList indexes;
    for (const QPersistentModelIndex &index : sourceIndexes()) {
        if (index.isValid())
            indexes << index;
    }
    return indexes;
}

QModelIndexList FOLEditorPane::selectedIndexes() const
{
    return m_selection ? m_selection->selectedIndexes() : QModelIndexList();
}

// An invalid index stands for no items and empties the pane.
void FOLEditorPane::setSource(const QPersistentModelIndex &index)
{
    setSource(index.isValid() ? QList<QPersistentModelIndex>{index} : QList<QPersistentModelIndex>());
}

void FOLEditorPane::setSource(const QModelIndex &index)
{
    setSource(QList<QPersistentModelIndex>{QPersistentModelIndex(index)});
}

void FOLEditorPane::setSource(const QModelIndexList &indexes)
{
    QList<QPersistentModelIndex> list;
    list.reserve(indexes.size());
    for (const QModelIndex &index : indexes)
        list << QPersistentModelIndex(index);
    setSource(list);
}

void FOLEditorPane::setSource(const QList<QPersistentModelIndex> &given)
{
    // Items that are gone, or of another model, are no place to go back to.
    QList<QPersistentModelIndex> indexes;
    for (const QPersistentModelIndex &index : given) {
        // Without a project model no valid index passes this test, and the pane is emptied.
        if (index.isValid() && index.model() == m_projectModel)
            indexes << index;
    }
    // The same items in the same order change nothing: no second history entry, and a folder open
    // in the outline is not thrown back to the corkboard.
    if (indexes == sourceIndexes())
        return;
    // What is typed into the pane's fields belongs to the items it showed.
    if (m_projectModel)
        m_projectModel->commitOpenEdits();

    // Held apart from the proxy so that checkHistory can tell a pane whose items were removed from
    // one that was emptied on purpose.
    m_shown = indexes;
    if (indexes.isEmpty()) {
        // This has to come before the proxy is emptied, because setViewMode refuses DocumentMode
        // without a valid root.
        if (m_proxy->sourceRoot().isValid())
            setViewMode(DocumentMode);
        m_proxy->setSourceIndexes({});
        updateDocument();
        emit sourceChanged();
        return;
    }

    // Recorded with the old mode and before setViewMode, which writes the new mode into the
    // current entry. Going from a text to a folder, the folder's entry starts as DocumentMode and
    // becomes CorkboardMode, while the text's entry keeps DocumentMode. Recorded later, the text's
    // entry would take the folder's mode.
    m_history.record({indexes, m_viewMode});
    if (indexes.size() == 1) {
        const QPersistentModelIndex &item = indexes.first();
        // The root is set first because setViewMode reads it to decide whether the mode is
        // possible.
        m_proxy->setSourceRoot(item);
        if (m_projectModel && m_projectModel->isContainer(item))
            setViewMode(CorkboardMode);
        else
            setViewMode(DocumentMode);
    } else {
        m_proxy->setSourceIndexes(indexes);
        setViewMode(CorkboardMode);
    }
    updateHistoryButtons();
    emit sourceChanged();
}

// Switches the stack to the view for the mode and returns false, with the current mode unchanged,
// when the items do not allow it. DocumentMode needs a single root item; CombinedTextMode takes a
// list of items, or a root that has children.
bool FOLEditorPane::setViewMode(ViewMode mode)
{
    // An editor open in the view that goes is stored before it is hidden.
    if (m_projectModel && mode != m_viewMode)
        m_projectModel->commitOpenEdits();
    const QPersistentModelIndex root = m_proxy->sourceRoot();
    switch (mode) {
    case DocumentMode:
        if (!root.isValid())
            return false;
        m_stack->setCurrentWidget(m_document);
        m_document->setComposite(false);
        break;
    case CombinedTextMode:
        if (root.isValid() && !(m_projectModel && m_projectModel->hasChildren(root)))
            return false;
        m_stack->setCurrentWidget(m_document);
        m_document->setComposite(true);
        break;
    case CorkboardMode:
        // The proxy is shared and keeps this setting, so the corkboard and the outline each set
        // their own value on every entry.
        m_proxy->setItemDropsFollowOption(true);
        m_stack->setCurrentWidget(m_corkboard);
        break;
    case OutlineMode:
        m_proxy->setItemDropsFollowOption(false);
        m_stack->setCurrentWidget(m_outline);
        break;
    default:
        return false;
    }

    const ViewMode previous = m_viewMode;
    m_viewMode = mode;
    // The history entry follows the mode, so coming back to these items later also brings back the
    // view they were last shown in.
    m_history.setCurrentMode(mode);
    updateDocument();
    if (mode != previous) {
        // The outline's state is saved on leaving it and restored on entering it, with m_firstPane
        // telling the two panes apart. A call that keeps the mode does neither.
        if (previous == OutlineMode)
            m_outline->saveState(m_firstPane);
        else if (mode == OutlineMode)
            m_outline->restoreState(m_firstPane);
        emit modeChanged(mode);
    }
    // Sent even when the mode stays the same, because setSource and showCurrentEntry come through
    // here after they have changed the items.
    emit selectionChanged(selectedIndexes());
    return true;
}

void FOLEditorPane::updateHistoryButtons()
{
    m_forward->setEnabled(m_history.canGoForward());
    m_back->setEnabled(m_history.canGoBack());
}

// Puts the history's current entry on show. It goes to the proxy directly and not through
// setSource, which would record the entry as a new one.
void FOLEditorPane::showCurrentEntry()
{
    const HistoryEntry *entry = m_history.current();
    if (!entry)
        return;
    // A copy, because setViewMode writes into the history's current entry while these values are
    // still in use.
    const HistoryEntry shown = *entry;
    m_shown = shown.items;
    if (shown.items.size() == 1)
        m_proxy->setSourceRoot(shown.items.first());
    else
        m_proxy->setSourceIndexes(shown.items);
    setViewMode(ViewMode(shown.viewMode));
    updateHistoryButtons();
    emit sourceChanged();
}

void FOLEditorPane::historyNext()
{
    if (m_history.next())
        showCurrentEntry();
}

void FOLEditorPane::historyPrevious()
{
    if (m_history.previous())
        showCurrentEntry();
}

// Runs after rows were removed. Dead entries leave the history, and if the pane itself lost an
// item it turns to the entry that is current now, or becomes empty when no entry is left.
void FOLEditorPane::checkHistory()
{
    m_history.clean();
    const bool lostItems = std::any_of(m_shown.cbegin(), m_shown.cend(),
                                       [](const QPersistentModelIndex &index) { return !index.isValid(); });
    // A pane that shows nothing (a closed view) stays empty, and one whose
    // items are all still there keeps its view as it is.
    if (m_shown.isEmpty() || !lostItems) {
        updateHistoryButtons();
        return;
    }
    if (m_history.isEmpty()) {
        m_shown.clear();
        m_proxy->setSourceIndexes({});
        updateDocument();
        updateHistoryButtons();
        emit sourceChanged();
        return;
    }
    showCurrentEntry();
}

// Refreshes the title field only; the views follow the proxy by themselves. One item gives its
// editable title, several a fixed read-only text, none an empty read-only field.
void FOLEditorPane::updateDocument()
{
    const QList<QPersistentModelIndex> shown = sourceIndexes();
    if (shown.size() == 1 && shown.first().isValid()) {
        // Every change of the item is announced here, a text edit a moment
        // after the typing: a title the writer is typing for this very item
        // stays as typed until it is committed.
        const bool typing = shown.first() == m_titleItem && m_titleField->hasFocus() &&
                            m_titleField->isModified() && !m_titleField->isReadOnly();
        // Set only after the comparison above, which needs the item the field belonged to until
        // now. When the pane has moved to another item, the two differ and the typed text is
        // replaced.
        m_titleItem = shown.first();
        if (typing)
            return;
        const QString title = shown.first().data(Qt::DisplayRole).toString();
        // Setting the text moves the cursor to the end and drops the selection, so an unchanged
        // title is left alone.
        if (m_titleField->text() != title)
            m_titleField->setText(title);
        m_titleField->setReadOnly(false);
    } else if (shown.size() > 1) {
        m_titleItem = QPersistentModelIndex();
        m_titleField->setText(tr("Multiple Selection"));
        m_titleField->setReadOnly(true);
    } else {
        m_titleItem = QPersistentModelIndex();
        m_titleField->clear();
        m_titleField->setReadOnly(true);
    }
}

// Stores the typed title in the project model. It does nothing unless exactly one valid item is
// shown, the field was filled for that item, and the writer has changed the text.
void FOLEditorPane::commitTitle()
{
    const QList<QPersistentModelIndex> shown = sourceIndexes();
    if (shown.size() != 1 || !shown.first().isValid() || !m_projectModel)
        return;
    const QPersistentModelIndex &item = shown.first();
    // Only a title typed for the item shown now is its title.
    if (item != m_titleItem || !m_titleField->isModified())
        return;
    // Cleared before setData, because the model's change signal leads to updateDocument, which
    // leaves a field alone while it is focused and modified. With the flag down, the field takes
    // the title the model now reports.
    m_titleField->setModified(false);
    if (m_titleField->text() != item.data(Qt::DisplayRole).toString())
        m_projectModel->setData(item, m_titleField->text(), Qt::DisplayRole);
    else
        updateDocument();
}

void FOLEditorPane::cancelTitle()
{
    // What was typed goes, the item keeps its title, and the keys go back to
    // what the pane shows.
    const QList<QPersistentModelIndex> shown = sourceIndexes();
    if (shown.size() == 1 && shown.first().isValid() && shown.first() == m_titleItem)
        m_titleField->setText(shown.first().data(Qt::DisplayRole).toString());
    // Giving up the focus finishes the edit and can call commitTitle. The flag has to be down by
    // then, also where the text was not put back, or the cancelled title could be stored.
    m_titleField->setModified(false);
    endEditing();
}

void FOLEditorPane::endEditing()
{
    // The stack takes no keys itself: what it shows does, so that the words
    // typed after Return in the title go into the text.
    QWidget *shown = m_stack->currentWidget();
    // The document view holds several editors and viewers, so the focus goes to the one it is
    // showing.
    if (shown == m_document && m_document->currentEditor())
        shown = m_document->currentEditor();
    (shown ? shown : m_stack)->setFocus(Qt::OtherFocusReason);
}

// Makes the pane active when the focus enters it, and signals that only on the change from
// inactive. Focus that goes elsewhere, or to no widget at all, leaves the pane active until
// setActive(false). The header is redrawn on each move inside the pane, since the title's
// underline depends on whether the field has the focus.
void FOLEditorPane::checkIfActivated(QWidget *old, QWidget *now)
{
    Q_UNUSED(old)
    if (!now || !isAncestorOf(now))
        return;
    if (!m_active) {
        m_active = true;
        emit activate(this);
    }
    updateHeader();
}

// Sends no activate signal, so a receiver of that signal can call this on the panes without
// starting another round.
void FOLEditorPane::setActive(bool active)
{
    m_active = active;
    updateHeader();
}

void FOLEditorPane::setSplitState(int state)
{
    if (state == m_splitState)
        return;
    m_splitState = state;
    // State 0 is no split and 2 is panes side by side. The button for the state in effect is
    // hidden: in state 2 m_splitV goes, while m_splitH and m_splitNone stay.
    m_splitNone->setVisible(state != 0);
    m_splitV->setVisible(state != 2);
    m_splitH->setVisible(state != 1);
    updateHeader();
    // Until a width has been given there is nothing to wrap to.
    if (m_widestViewSize >= 0)
        applyWrapWidth();
}

void FOLEditorPane::updateHeader()
{
    QFont font = m_titleField->font();
    // The underline marks the active pane, and is left out while the title itself is being edited.
    font.setUnderline(m_active && !m_titleField->hasFocus());
    m_titleField->setFont(font);

    QPalette palette = m_header->palette();
    // Taken from the pane's palette and not from the header's, which may already be tinted;
    // otherwise each call would mix in more of the highlight.
    QColor window = this->palette().color(QPalette::Window);
    if (m_active && m_splitState != 0) {
        const QColor highlight = this->palette().color(QPalette::Highlight);
        // The highlight's hue with saturation and lightness halfway between the two colours:
        // lightness 0.5 and 0.9 give 0.7. A grey highlight has no hue and reports -1, which is
        // raised to 0 to stay in the valid range.
        window = QColor::fromHslF(qMax(highlight.hslHueF(), 0.0),
                                  (highlight.hslSaturationF() + window.hslSaturationF()) / 2,
                                  (highlight.lightnessF() + window.lightnessF()) / 2, 1.0);
    }
    palette.setColor(QPalette::Window, window);
    m_header->setPalette(palette);
}

bool FOLEditorPane::rulersShown() const
{
    return m_document->rulersShown();
}

void FOLEditorPane::showRulers(bool shown)
{
    m_document->showRulers(shown);
}

// The width is kept as well as applied, because later splits and resizes work the wrap width out
// again from it.
void FOLEditorPane::setWidestViewSize(int width)
{
    m_widestViewSize = width;
    applyWrapWidth();
}

// The other panes of the same editor area.
QList<FOLEditorPane *> FOLEditorPane::panesBeside() const
{
    QList<FOLEditorPane *> panes;
    if (parentWidget()) {
        panes = parentWidget()->findChildren<FOLEditorPane *>(QString(), Qt::FindDirectChildrenOnly);
        panes.removeAll(const_cast<FOLEditorPane *>(this));
    }
    return panes;
}

// Works out the line width for the document view. Side by side with 700 given, this pane 400 wide
// and a visible neighbour of 300 showing the same text, the width goes from 700 to 400 to 300, and
// the text margin of 30 leaves 270.
void FOLEditorPane::applyWrapWidth()
{
    int width = m_widestViewSize;
    // Side by side, the text wraps inside its own pane: at the wider pane's
    // width the narrow one would show half of each line. Not while full
    // screen shows: the paper shows the text, and its layout is the pane's.
    const auto *editor = qobject_cast<const FOLEditor *>(parentWidget());
    if (m_splitState == 2 && !(editor && editor->followsFullScreen())) {
        width = qMin(width, this->width());
        // A text shown in both panes has one layout, so it fits the narrower.
        FOLTextDocument *shown = currentTextDocument();
        for (const FOLEditorPane *other : panesBeside()) {
            if (shown && other->isVisible() && other->currentTextDocument() == shown)
                width = qMin(width, other->width());
        }
    }
    m_document->setWrapWidth(width - FOLEditor::TextMargin);
}

void FOLEditorPane::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only side by side does the wrap width depend on the pane's own width; otherwise
    // setWidestViewSize brings each change.
    if (m_splitState != 2 || m_widestViewSize < 0)
        return;
    applyWrapWidth();
    // A neighbour showing the same text may have to wrap to this pane's new width, so its width is
    // worked out again too.
    for (FOLEditorPane *other : panesBeside())
        other->applyWrapWidth();
}

QSize FOLEditorPane::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    // A preferred width of at least 600; as a hint it does not stop the pane from being made
    // narrower.
    size.setWidth(qMax(size.width(), 600));
    return size;
}

// For the document page this is the editor or viewer inside it, so receivers of viewChanged get
// the widget that shows the items and not its container.
QWidget *FOLEditorPane::currentView() const
{
    if (m_stack->currentWidget() == m_document)
        return m_document->currentEditor();
    return m_stack->currentWidget();
}

// Asks the document view even while the corkboard or the outline is in front of it.
FOLTextDocument *FOLEditorPane::currentTextDocument() const
{
    return m_document->currentTextDocument();
}

int FOLEditorPane::cursorPosition() const
{
    return m_document->cursorPosition();
}

void FOLEditorPane::ensureCursorVisible()
{
    m_document->ensureCursorVisible();
}

QTextCharFormat FOLEditorPane::typingFormat() const
{
    return m_document->typingFormat();
}

// The editor for a single text, whichever page or view is showing; currentView tells what is in
// front.
FOLTextEdit *FOLEditorPane::textEdit() const
{
    return m_document->textEditor();
}

void FOLEditorPane::prepareToClose()
{
    // The outline's state is kept whenever the pane leaves it; a pane that
    // does not show it now would write the columns of an outline never set
    // up in this session over the ones kept.
    if (m_projectModel && m_viewMode == OutlineMode)
        m_outline->saveState(m_firstPane);
    m_document->setModel(nullptr);
}

void FOLEditorPane::updateView(int index)
{
    Q_UNUSED(index)
    emit viewChanged(currentView());
}

void FOLEditorPane::updateDocumentView(QWidget *view)
{
    // A change inside the document view while another view is in front is not announced.
    // updateView reports the editor current by then once the stack returns to the document.
    if (m_stack->currentWidget() == m_document)
        emit viewChanged(view);
}

// The view in front is asked first, and the binder takes over when that view reports failure or
// shows text. Without a binder the request then ends without effect. The three methods below work
// the same way.
void FOLEditorPane::renameProjectItem(const QModelIndex &index)
{
    bool handled = false;
    if (m_viewMode == CorkboardMode)
        handled = m_corkboard->rename(index);
    else if (m_viewMode == OutlineMode)
        handled = m_outline->rename(index);
    if (!handled && m_binder)
        m_binder->renameProjectItem(index);
}

void FOLEditorPane::expandProjectItem(const QModelIndex &index)
{
    // Only the outline is asked to expand an item here; in the other modes the request goes
    // straight to the binder.
    const bool handled = m_viewMode == OutlineMode && m_outline->expand(index);
    if (!handled && m_binder)
        m_binder->expandProjectItem(index);
}

void FOLEditorPane::selectProjectItem(const QModelIndex &index)
{
    bool handled = false;
    if (m_viewMode == CorkboardMode)
        handled = m_corkboard->setCurrent(index);
    else if (m_viewMode == OutlineMode)
        handled = m_outline->setCurrent(index);
    if (!handled && m_binder)
        m_binder->selectProjectItem(index);
}

void FOLEditorPane::selectProjectItems(const QModelIndexList &indexes)
{
    // The list is passed on as a whole: either the view reports it handled, or the binder gets all
    // of it.
    bool handled = false;
    if (m_viewMode == CorkboardMode)
        handled = m_corkboard->setSelection(indexes);
    else if (m_viewMode == OutlineMode)
        handled = m_outline->setSelection(indexes);
    if (!handled && m_binder)
        m_binder->selectProjectItems(indexes);
}
