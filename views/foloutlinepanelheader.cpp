/*
 * Ties the gear menu's check marks to which sections are hidden. setModel rebuilds the entries,
 * each carrying its column number as data. A click reaches toggleSection through the action group,
 * while setColumnHidden changes entry and section together from code. Until a model is set,
 * columnAction finds no entry and returns null.
 */
#include "foloutlinepanelheader.h"

#include "folicon.h"
#include "folmenutext.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>

FOLOutlinePanelHeader::FOLOutlinePanelHeader(Qt::Orientation orientation, QWidget *parent)
    : QHeaderView(orientation, parent)
{
    m_button = new QToolButton(this);
    m_button->setIcon(namedIcon(QStringLiteral("Style"), QStringLiteral("Gear")).icon);
    m_button->setFixedHeight(15);
    m_button->setPopupMode(QToolButton::InstantPopup);
    m_menu = new QMenu(m_button);
    m_button->setMenu(m_menu);
    m_columns = new QActionGroup(this);
    m_columns->setExclusive(false);
    connect(m_columns, &QActionGroup::triggered, this, &FOLOutlinePanelHeader::toggleSection);

    setStretchLastSection(true);
    setSectionsMovable(true);
}

void FOLOutlinePanelHeader::setModel(QAbstractItemModel *model)
{
    QHeaderView::setModel(model);
    const QList<QAction *> old = m_columns->actions();
    // Deleting an action also takes it out of the group and the menu, so a second model leaves no
    // stale entries.
    for (QAction *action : old)
        delete action;
    if (!model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        auto *action = new QAction(
            menuText(model->headerData(column, orientation(), Qt::DisplayRole).toString()), m_columns);
        action->setCheckable(true);
        action->setChecked(!isSectionHidden(column));
        action->setData(column);
        m_menu->addAction(action);
    }
}

QAction *FOLOutlinePanelHeader::columnAction(int column) const
{
    const QList<QAction *> actions = m_columns->actions();
    for (QAction *action : actions) {
        if (action->data().toInt() == column)
            return action;
    }
    return nullptr;
}

void FOLOutlinePanelHeader::setColumnHidden(int column, bool hidden)
{
    // setChecked does not emit the group's triggered signal, so toggleSection does not run and the
    // section changes just once, below.
    if (QAction *action = columnAction(column))
        action->setChecked(!hidden);
    setSectionHidden(column, hidden);
}

void FOLOutlinePanelHeader::toggleSection(QAction *action)
{
    const int column = action->data().toInt();
    // The click has already flipped the check mark, so this is the wanted state.
    if (action->isChecked()) {
        // A column comes back at least as wide as a new one, even after it
        // was hidden with no width kept.
        resizeSection(column, qMax(sectionSize(column), defaultSectionSize()));
        // With a default of 100, the hidden section measures 0 and is given 100, which showSection
        // then brings back.
        showSection(column);
    } else {
        hideSection(column);
    }
}

void FOLOutlinePanelHeader::resizeEvent(QResizeEvent *event)
{
    QHeaderView::resizeEvent(event);
    m_button->setFixedHeight(height());
}
