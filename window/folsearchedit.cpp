/*
 * Turns what is typed and what is checked in the menu into one description of a search. Edits,
 * Return and menu choices do not report at once: they restart a single-shot timer, whose timeout
 * sends buildCollection's result through collectionChanged. No copy of the search is kept;
 * buildCollection reads the line edit and the actions afresh. Choices carry enum values as
 * integers in their data, so the menu and buildCollection must agree on the enum behind each
 * group.
 */
#include "folsearchedit.h"

#include "folcollectionmetadata.h"
#include "folicon.h"
#include "folicononlybutton.h"
#include "follineedit.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>

FOLSearchEdit::FOLSearchEdit(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("searchEdit"));
    // The same walk of Tab that reaches a pane's title reaches this field:
    // it keeps the search typed last, as the title keeps its text.
    m_lineEdit = new FOLLineEdit(this);
    m_lineEdit->setFrame(false);

    m_clearButton = new FOLIconOnlyButton(this);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_clearButton->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("Close")).icon);
    connect(m_clearButton, &QAbstractButton::clicked, this, &FOLSearchEdit::clear);
    // Connected ahead of the forwarding of textChanged below. Qt calls slots in the order of
    // connection, so the clear button is already up to date when outside listeners hear of the new
    // text.
    connect(m_lineEdit, &QLineEdit::textChanged, this, &FOLSearchEdit::updateClearVisibility);

    m_searchButton = new FOLIconOnlyButton(this);
    m_searchButton->setObjectName(QStringLiteral("searchButton"));
    m_searchButton->setIconSize(QSize(24, 16));
    m_searchButton->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("Search")).icon);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_searchButton, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_clearButton, 0, Qt::AlignRight | Qt::AlignVCenter);

    connect(m_lineEdit, &QLineEdit::cursorPositionChanged, this, &FOLSearchEdit::cursorPositionChanged);
    connect(m_lineEdit, &QLineEdit::editingFinished, this, &FOLSearchEdit::editingFinished);
    connect(m_lineEdit, &QLineEdit::returnPressed, this, &FOLSearchEdit::returnPressed);
    connect(m_lineEdit, &QLineEdit::selectionChanged, this, &FOLSearchEdit::selectionChanged);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &FOLSearchEdit::textChanged);
    connect(m_lineEdit, &QLineEdit::textEdited, this, &FOLSearchEdit::textEdited);

    m_menu = new QMenu(m_searchButton);
    m_scopeGroup = new QActionGroup(this);
    // Exclusive groups keep one choice checked, which buildCollection takes as the value. The last
    // two groups are not exclusive: no document scope or both compile choices may be checked.
    m_scopeGroup->setExclusive(true);
    m_operatorGroup = new QActionGroup(this);
    m_operatorGroup->setExclusive(true);
    m_documentScopeGroup = new QActionGroup(this);
    m_documentScopeGroup->setExclusive(false);
    m_compileSettingGroup = new QActionGroup(this);
    m_compileSettingGroup->setExclusive(false);

    // The data are the values of the collection's search settings.
    addHeader(tr("Search In"));
    addChoice(m_scopeGroup, tr("All"), int(SearchType::All), true);
    addChoice(m_scopeGroup, tr("Title"), int(SearchType::Title), false);
    addChoice(m_scopeGroup, tr("Synopsis"), int(SearchType::Synopsis), false);
    addChoice(m_scopeGroup, tr("Notes"), int(SearchType::Notes), false);
    addChoice(m_scopeGroup, tr("Text"), int(SearchType::Text), false);
    m_menu->addSeparator();
    addHeader(tr("Operator"));
    addChoice(m_operatorGroup, tr("Exact Phrase"), int(SearchOperator::Exact), true);
    addChoice(m_operatorGroup, tr("All"), int(SearchOperator::All), false);
    addChoice(m_operatorGroup, tr("Any"), int(SearchOperator::Any), false);
    addChoice(m_operatorGroup, tr("Whole Words"), int(SearchOperator::WholeWord), false);
    m_menu->addSeparator();
    addHeader(tr("Options"));
    m_draftOnlyAction =
        addChoice(m_documentScopeGroup, tr("Search Draft Only"), int(SearchScope::Draft), false);
    // Kept beside the draft choice, but not offered: a search of the
    // selection is not built from this field.
    auto *selectionOnly = new QAction(tr("Search Binder Selection Only"), m_documentScopeGroup);
    selectionOnly->setCheckable(true);
    selectionOnly->setData(int(SearchScope::Selection));
    // Each carries what is left when it is cleared: without the included
    // documents only the excluded ones, and the other way round.
    addChoice(m_compileSettingGroup, tr("Search 'Included' Documents"),
              int(CollectionCompileSetting::Exclude), true);
    addChoice(m_compileSettingGroup, tr("Search 'Excluded' Documents"),
              int(CollectionCompileSetting::Include), true);
    m_caseSensitiveAction = new QAction(tr("Case Sensitive"), this);
    m_caseSensitiveAction->setCheckable(true);
    m_caseSensitiveAction->setChecked(true);
    m_menu->addAction(m_caseSensitiveAction);
    m_searchButton->setMenu(m_menu);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, &FOLSearchEdit::emitCollectionChanged);
    // Starting a running timer begins its 500 ms again: letters typed at 0, 200 and 400 ms give
    // one signal at about 900, and Return at 600 moves it to 1100.
    connect(m_menu, &QMenu::triggered, m_timer, qOverload<>(&QTimer::start));
    connect(m_lineEdit, &QLineEdit::textChanged, m_timer, qOverload<>(&QTimer::start));
    connect(m_lineEdit, &QLineEdit::returnPressed, m_timer, qOverload<>(&QTimer::start));

    updateClearVisibility();
}

FOLSearchEdit::~FOLSearchEdit() = default;

// A title is a disabled action, so it cannot be triggered and cannot start the timer. The menu
// creates it as its own child; setParent moves ownership to this widget while the menu still lists
// it.
QAction *FOLSearchEdit::addHeader(const QString &text)
{
    QAction *header = m_menu->addAction(text);
    header->setParent(this);
    header->setEnabled(false);
    return header;
}

// A QAction whose parent is a QActionGroup joins that group by itself, and the group owns it.
// Adding it to the menu only lists it there, in the order of the calls.
QAction *FOLSearchEdit::addChoice(QActionGroup *group, const QString &text, int data, bool checked)
{
    auto *action = new QAction(text, group);
    action->setCheckable(true);
    action->setChecked(checked);
    action->setData(data);
    m_menu->addAction(action);
    return action;
}

QString FOLSearchEdit::text() const
{
    return m_lineEdit->text();
}

FOLCollectionMetaData FOLSearchEdit::buildCollection() const
{
    FOLCollectionMetaData collection(CollectionType::RecentSearch, QString(), QColor());
    collection.searchText = m_lineEdit->text();
    if (QAction *scope = m_scopeGroup->checkedAction())
        collection.searchType = SearchType(scope->data().toInt());
    if (QAction *op = m_operatorGroup->checkedAction())
        collection.searchOperator = SearchOperator(op->data().toInt());
    collection.caseSensitive = m_caseSensitiveAction->isChecked();
    collection.searchScope = m_draftOnlyAction->isChecked() ? SearchScope::Draft : SearchScope::All;
    // Both kinds chosen: every document; one cleared: only the other kind.
    collection.compileSetting = CollectionCompileSetting::All;
    const QList<QAction *> compileChoices = m_compileSettingGroup->actions();
    // Clearing 'Included' alone stores Exclude, and clearing 'Excluded' alone stores Include. The
    // loop does not stop at the first cleared choice, so with both cleared the later one, Include,
    // stands.
    for (QAction *choice : compileChoices) {
        if (!choice->isChecked())
            collection.compileSetting = CollectionCompileSetting(choice->data().toInt());
    }
    return collection;
}

// Called directly, this reports at once but does not stop a running timer, which then reports
// again.
void FOLSearchEdit::emitCollectionChanged()
{
    emit collectionChanged(buildCollection());
}

void FOLSearchEdit::updateClearVisibility()
{
    m_clearButton->setEnabled(!m_lineEdit->text().isEmpty());
}

// The group is not exclusive, so the other choices are cleared by hand. An action that is itself
// unchecked returns early, which lets none stay checked. setChecked does not emit triggered, so
// this clearing does not restart the timer.
void FOLSearchEdit::scopeActionTriggered(QAction *action)
{
    if (!action || !action->isChecked())
        return;
    const QList<QAction *> actions = m_documentScopeGroup->actions();
    for (QAction *other : actions) {
        if (other != action)
            other->setChecked(false);
    }
}

void FOLSearchEdit::clear()
{
    m_lineEdit->clear();
}

void FOLSearchEdit::copy()
{
    m_lineEdit->copy();
}

void FOLSearchEdit::cut()
{
    m_lineEdit->cut();
}

void FOLSearchEdit::paste()
{
    m_lineEdit->paste();
}

void FOLSearchEdit::redo()
{
    m_lineEdit->redo();
}

void FOLSearchEdit::selectAll()
{
    m_lineEdit->selectAll();
}

// Text set from code emits no textEdited, but a text that differs emits textChanged, so the timer
// starts as it does for typing. QLineEdit also drops its undo history here.
void FOLSearchEdit::setText(const QString &text)
{
    m_lineEdit->setText(text);
}

void FOLSearchEdit::undo()
{
    m_lineEdit->undo();
}

// The line edit has no frame of its own, so one is drawn here round all three children, making
// them look like a single field. The background must come first, or it would cover the frame.
void FOLSearchEdit::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().brush(QPalette::Base));
    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.rect = rect();
    frame.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &frame, this);
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter, this);
}
