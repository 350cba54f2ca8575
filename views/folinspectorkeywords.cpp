/*
 * Runs a list of keyword titles in a loop with the project model. setIndex() and refresh() read
 * the titles through load() into m_model, and user changes come back through applyUserChanges(),
 * which writes them under the current index. Three signals lead there: the view's editFinished,
 * the model's drop signal, and dataChanged while an editor is open; deleting rows calls it
 * directly. load() fills the list by a model reset, which emits no dataChanged, so showing an item
 * does not store it again.
 */
#include "folinspectorkeywords.h"

#include "folicon.h"
#include "folinspectorkeywordslistview.h"
#include "folinspectorkeywordsmodel.h"
#include "folprojectmodel.h"
#include "folstatusbar.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

FOLInspectorKeywords::FOLInspectorKeywords(QWidget *parent)
    : FOLInspectorComponent(parent), m_model(new FOLInspectorKeywordsModel(this)),
      m_view(new FOLInspectorKeywordsListView(this)), m_addAction(new QAction(this)),
      m_gearAction(new QAction(this)), m_showPanelAction(new QAction(this)),
      m_deleteAction(new QAction(this)), m_title(new QLabel)
{
    m_addAction->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("Add")).icon);
    m_gearAction->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("Gear")).icon);
    m_deleteAction->setEnabled(false);
    connect(m_addAction, &QAction::triggered, m_view, &FOLInspectorKeywordsListView::addNewItem);
    connect(m_deleteAction, &QAction::triggered, this, &FOLInspectorKeywords::removeCurrentKeyword);

    auto *gearMenu = new QMenu(this);
    gearMenu->addAction(m_addAction);
    gearMenu->addAction(m_deleteAction);
    gearMenu->addAction(m_showPanelAction);
    m_gearAction->setMenu(gearMenu);

    auto *header = new FOLStatusBar(this);
    // Just the horizontal policy changes: the title takes the spare width and pushes the two
    // actions to the far end of the header.
    m_title->setSizePolicy(QSizePolicy::Expanding, m_title->sizePolicy().verticalPolicy());
    header->addWidget(m_title);
    header->addSeparator();
    header->addAction(m_addAction);
    header->addSeparator();
    header->addAction(m_gearAction);
    // The gear action has no handler of its own, so a plain click must open its menu. The cast
    // gives null if the header made another kind of widget, and the popup mode is then left alone.
    if (auto *gearButton = qobject_cast<QToolButton *>(header->widgetForAction(m_gearAction)))
        gearButton->setPopupMode(QToolButton::InstantPopup);

    // This has to come before the selectionModel() connection below: setModel() installs a new
    // selection model, and a connection made earlier would miss it.
    m_view->setModel(m_model);
    m_view->setAlternatingRowColors(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_view->setDragEnabled(true);
    m_view->setDropIndicatorShown(true);
    m_view->setAcceptDrops(true);
    m_view->setDragDropMode(QAbstractItemView::DragDrop);
    m_view->setFrameShape(QFrame::NoFrame);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(header);
    layout->addWidget(m_view);

    connect(m_view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &FOLInspectorKeywords::updateActions);
    connect(m_view, &FOLInspectorKeywordsListView::editFinished, this,
            &FOLInspectorKeywords::applyUserChanges);
    connect(m_model, &FOLInspectorKeywordsModel::userIntiatedDataChange, this,
            &FOLInspectorKeywords::applyUserChanges);
    // A keyword typed into a row whose editor is still open, stored before a
    // save or a new item, is the item's at once.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
        if (m_view->isEditing())
            applyUserChanges();
    });

    // The project window opens its keywords panel; a window without the slot leaves
    // the action without effect.
    QWidget *holder = window();
    // The string-based connect is checked at run time only, hence the lookup of the slot first.
    // window() is asked once, here, so the pane must already have its parent inside the window;
    // without a parent, holder is the pane itself.
    if (holder != this && holder->metaObject()->indexOfSlot("showKeywordHUD()") != -1)
        connect(m_showPanelAction, SIGNAL(triggered()), holder, SLOT(showKeywordHUD()));

    retranslate();
}

void FOLInspectorKeywords::retranslate()
{
    m_title->setText(tr("Keywords"));
    m_addAction->setText(tr("Add New Keyword"));
    m_showPanelAction->setText(tr("Show Keywords HUD"));
    m_deleteAction->setText(tr("Delete Selected Keyword(s)"));
}

void FOLInspectorKeywords::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    FOLInspectorComponent::changeEvent(event);
}

void FOLInspectorKeywords::setIndex(const QModelIndex &index)
{
    // The base class has to take the index first, because load() reads it back through index().
    FOLInspectorComponent::setIndex(index);
    load(true);
}

void FOLInspectorKeywords::refresh()
{
    load(false);
}

void FOLInspectorKeywords::load(bool evenWhileEditing)
{
    FOLProjectModel *project = model();
    if (!project)
        return;
    const QStringList titles = project->keywordTitles(index());
    if (evenWhileEditing) {
        // Another item: an editor still open belongs to the previous one and goes.
        m_model->setStringList(titles);
    } else if (!m_view->isEditing() && titles != m_model->stringList()) {
        // An unchanged list keeps the selection.
        m_model->setStringList(titles);
    }
}

void FOLInspectorKeywords::removeCurrentKeyword()
{
    QList<int> rows;
    const QModelIndexList selected = m_view->selectionModel()->selectedRows(0);
    for (const QModelIndex &index : selected)
        rows << index.row();
    // The order of selectedRows() is not defined, so the rows are sorted and then removed from the
    // bottom up. With rows 1 and 3 selected, 3 goes first and 1 keeps its number; the other way
    // round, the former row 4 would have become row 3 and been removed.
    std::sort(rows.begin(), rows.end());
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        m_model->removeRows(*row, 1);
    // Removing rows emits none of the signals tied to applyUserChanges(), so the store is asked
    // for here, once for the whole selection.
    applyUserChanges();
}

void FOLInspectorKeywords::updateActions()
{
    m_deleteAction->setEnabled(m_view->selectionModel()->hasSelection());
}

void FOLInspectorKeywords::applyUserChanges()
{
    FOLProjectModel *project = model();
    if (!project || !index().isValid())
        return;
    // A row still empty is no keyword (it goes when its editor closes).
    QStringList titles = m_model->stringList();
    // Empty titles are taken out of this copy, not out of m_model, so a row being edited stays in
    // place. A null QString compares equal to an empty one, so both kinds go.
    titles.removeAll(QString());
    project->setKeywordTitles(index(), titles);
}
