/*
 * Builds the inspector's panes, footer buttons and stacks, and keeps them in step with one item of
 * the project model. An index given to setIndex is mapped to the project model, open edits are
 * committed, the panes receive it, and updateComponents then adjusts what is visible and refreshes
 * them. The model's change, removal and reset signals lead to the same refresh, the last two after
 * dropping the index. Which view shows is held by the exclusive action group, and two tables
 * translate a view number into a page of either stack. setModel clears the shown item, so setIndex
 * has to follow it.
 */
#include "folinspector.h"

#include "folicon.h"
#include "folinspectorgeneral.h"
#include "folinspectorkeywords.h"
#include "folinspectornotes.h"
#include "folinspectorreferences.h"
#include "folinspectorsnapshots.h"
#include "folinspectorsynopsis.h"
#include "folprojectmodel.h"
#include "folstatusbar.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

FOLInspector::FOLInspector(QWidget *parent) : QFrame(parent), m_viewGroup(new QActionGroup(this))
{
    setObjectName(QStringLiteral("inspector"));
    setFrameShape(QFrame::NoFrame);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);

    const struct
    {
        const char *icon;
        bool checked;
        bool visible;
    } views[] = {{"Notes", true, true},
                 {"References", false, true},
                 {"Keywords", false, true},
                 {"Snapshot", false, true},
                 // Footnotes and comments have no view of their own yet: the action
                 // exists, but nothing shows it.
                 {"FootnoteComment", false, false}};
    // The loop number serves as the action's data and as its place in m_viewActions, so the rows
    // of this table must stand in the order of the View enum.
    for (int n = 0; n < 5; ++n) {
        auto *action = new QAction(this);
        action->setIcon(namedIcon(QStringLiteral("Inspector"), QLatin1String(views[n].icon)).icon);
        action->setData(n);
        action->setCheckable(true);
        action->setChecked(views[n].checked);
        action->setVisible(views[n].visible);
        m_viewGroup->addAction(action);
        m_viewActions << action;
    }
    // The group emits triggered when a button is used, not when setChecked is called from code;
    // updateComponents therefore has to call displayViewForAction itself.
    m_viewGroup->setExclusive(true);
    connect(m_viewGroup, &QActionGroup::triggered, this, &FOLInspector::displayViewForAction);

    m_topStack = new QStackedWidget(this);
    m_lowerStack = new QStackedWidget(this);

    m_synopsis = new FOLInspectorSynopsis(this);
    m_general = new FOLInspectorGeneral(this);
    m_notes = new FOLInspectorNotes(this);
    m_references = new FOLInspectorReferences(this);
    m_keywords = new FOLInspectorKeywords(this);
    m_snapshots = new FOLInspectorSnapshots(this);
    m_commentsLabel = new QLabel(this);

    int width = 0;
    for (QWidget *widget : std::initializer_list<QWidget *>{m_synopsis, m_general, m_notes, m_references,
                                                            m_snapshots, m_commentsLabel})
        width = qMax(width, widget->sizeHint().width());
    m_topStack->setMinimumWidth(width);

    m_components = {m_synopsis, m_general, m_notes, m_references, m_keywords, m_snapshots};

    // Button and separator go in alternately, and m_rootHidden collects a button together with the
    // separator after it, so no stray separators remain when they are hidden. The CommentsView
    // action is left out of that list on purpose of its state: updateComponents makes the listed
    // entries visible for an ordinary item, which would reveal this hidden button.
    m_footer = new FOLStatusBar(this);
    m_footer->addAction(m_viewActions.at(NotesView));
    m_footer->addSeparator();
    m_footer->addAction(m_viewActions.at(ReferencesView));
    m_footer->addSeparator();
    m_footer->addAction(m_viewActions.at(KeywordsView));
    m_rootHidden << m_viewActions.at(KeywordsView) << m_footer->addSeparator();
    m_footer->addAction(m_viewActions.at(SnapshotsView));
    m_rootHidden << m_viewActions.at(SnapshotsView) << m_footer->addSeparator();
    m_footer->addAction(m_viewActions.at(CommentsView));
    m_rootHidden << m_footer->addSeparator();

    // The order of these pages, and of those added to m_topStack below, is what the numbers in
    // m_topPages and m_lowerPages refer to; change them together.
    m_lowerStack->addWidget(m_notes);
    m_lowerStack->addWidget(m_references);
    m_lowerStack->addWidget(m_keywords);

    // Created without a parent, since the stack takes ownership when the page is added.
    auto *mainPage = new QWidget;
    auto *mainLayout = new QVBoxLayout(mainPage);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    mainLayout->addWidget(m_synopsis);
    mainLayout->addWidget(m_general);
    mainLayout->addWidget(m_lowerStack, 1);

    m_topStack->addWidget(mainPage);
    m_topStack->addWidget(m_snapshots);
    m_topStack->addWidget(m_commentsLabel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_topStack);
    layout->addWidget(m_footer);

    // KeywordsView, for example, gives top page 0 and lower page 2: the main page with the
    // keywords under the synopsis. SnapshotsView gives top page 1, which covers the main page, so
    // its lower page 0 is not seen.
    m_topPages = {
        {NotesView, 0}, {ReferencesView, 0}, {KeywordsView, 0}, {SnapshotsView, 1}, {CommentsView, 2}};
    m_lowerPages = {
        {NotesView, 0}, {ReferencesView, 1}, {KeywordsView, 2}, {SnapshotsView, 0}, {CommentsView, 0}};

    // The order matters: the label needs its text before the size is measured, and the measuring
    // must precede updateComponents, which hides the synopsis and general panes while there is no
    // item and would take their height out of the hint.
    retranslate();
    m_sizeHint = QFrame::sizeHint();
    updateComponents();
}

FOLInspector::~FOLInspector() = default;

void FOLInspector::retranslate()
{
    m_viewActions.at(NotesView)->setToolTip(tr("Notes"));
    m_viewActions.at(ReferencesView)->setToolTip(tr("References"));
    m_viewActions.at(KeywordsView)->setToolTip(tr("Keywords"));
    m_viewActions.at(SnapshotsView)->setToolTip(tr("Snapshots"));
    m_viewActions.at(CommentsView)->setToolTip(tr("Footnotes & Comments"));
    m_commentsLabel->setText(tr("comments & footnotes"));
}

void FOLInspector::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

FOLProjectModel *FOLInspector::model() const
{
    return m_model;
}

QSize FOLInspector::sizeHint() const
{
    return m_sizeHint;
}

// A number outside the list yields a null pointer, as QList::value returns a default.
QAction *FOLInspector::viewAction(View view) const
{
    return m_viewActions.value(view);
}

FOLInspector::View FOLInspector::currentView() const
{
    QAction *checked = m_viewGroup->checkedAction();
    return checked ? View(checked->data().toInt()) : NotesView;
}

// Old connections are cut first, so giving the same model again doubles no signal. The panes get
// the model before the empty index, and a null model just leaves them without an item.
void FOLInspector::setModel(FOLProjectModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_index = QPersistentModelIndex();
    for (FOLInspectorComponent *component : qAsConst(m_components)) {
        component->setModel(model);
        component->setIndex(QModelIndex());
    }
    if (model) {
        connect(model, &QAbstractItemModel::dataChanged, this, &FOLInspector::reflectDataChanged);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                &FOLInspector::reflectRowsAboutToBeRemoved);
        connect(model, &QAbstractItemModel::modelReset, this, &FOLInspector::reflectReset);
    }
    updateComponents();
}

void FOLInspector::setIndex(const QModelIndex &index)
{
    // The views hand out indexes of their proxy models; the inspector follows the
    // project model's own items, whose changes the model reports.
    QModelIndex source = FOLInspectorComponent::projectIndex(index);
    // An index that ends in some other model counts as no item, which keeps foreign indexes out of
    // the panes.
    if (source.isValid() && source.model() != m_model)
        source = QModelIndex();
    if (source == m_index)
        return;
    // What is typed into the panes belongs to the item they showed.
    if (m_model)
        m_model->commitOpenEdits();
    m_index = source;
    for (FOLInspectorComponent *component : qAsConst(m_components))
        component->setIndex(source);
    updateComponents();
}

void FOLInspector::aboutToClose()
{
    for (FOLInspectorComponent *component : qAsConst(m_components))
        component->aboutToClose();
}

// The index has not changed, so setIndex would return early; a refresh is what makes the panes
// load their item again.
void FOLInspector::closeRefused()
{
    updateComponents();
}

void FOLInspector::setSynopsisExpanded(bool expanded)
{
    m_synopsis->setExpanded(expanded);
}

bool FOLInspector::isSynopsisExpanded() const
{
    return m_synopsis->isExpanded();
}

void FOLInspector::setGeneralExpanded(bool expanded)
{
    m_general->setExpanded(expanded);
}

bool FOLInspector::isGeneralExpanded() const
{
    return m_general->isExpanded();
}

void FOLInspector::updateComponents()
{
    // No index, no model and a root folder are treated alike here, though for a root folder the
    // panes keep the index and still refresh with it.
    const bool hasItem = m_index.isValid() && m_model && !m_model->isRootFolder(m_index);
    for (QAction *entry : qAsConst(m_rootHidden))
        entry->setVisible(hasItem);
    m_synopsis->setVisible(hasItem);
    m_general->setVisible(hasItem);
    // The buttons of the other views have just been hidden, so staying on one would leave the user
    // in a view without its button. Notes and References remain available and are kept.
    if (!hasItem && !m_viewActions.at(NotesView)->isChecked() &&
        !m_viewActions.at(ReferencesView)->isChecked()) {
        m_viewActions.at(NotesView)->setChecked(true);
        displayViewForAction(m_viewActions.at(NotesView));
    }
    for (FOLInspectorComponent *component : qAsConst(m_components))
        component->refresh();
}

void FOLInspector::displayViewForAction(QAction *action)
{
    const int n = action->data().toInt();
    m_topStack->setCurrentIndex(m_topPages.value(n, 0));
    m_lowerStack->setCurrentIndex(m_lowerPages.value(n, 0));
}

void FOLInspector::reflectDataChanged(const QModelIndex &topLeft, const QModelIndex &)
{
    if (m_index.isValid() && m_index == topLeft)
        updateComponents();
}

void FOLInspector::reflectRowsAboutToBeRemoved(const QModelIndex &parent, int first, int last)
{
    if (!m_index.isValid())
        return;
    // Climbs from the shown item to the top level, because removing an ancestor takes the item
    // along. If the item lies in a folder at top-level row 4 and top-level rows 3 to 5 go, the
    // first step finds another parent and the second matches the folder. This works because the
    // signal arrives while the rows still exist.
    for (QModelIndex at = m_index; at.isValid(); at = at.parent()) {
        if (at.parent() == parent && at.row() >= first && at.row() <= last) {
            forgetIndex();
            return;
        }
    }
}

void FOLInspector::reflectReset()
{
    forgetIndex();
}

// Unlike setIndex, this asks the model for no commit of open edits, as the item is going or
// already gone.
void FOLInspector::forgetIndex()
{
    m_index = QPersistentModelIndex();
    for (FOLInspectorComponent *component : qAsConst(m_components))
        component->setIndex(QModelIndex());
    updateComponents();
}
