/*
 * Turns the actions added to the widget into a drawn choice field with a popup menu. actionEvent
 * enters each new action in both the menu and the exclusive group, and the group holds the choice:
 * the getters and paintEvent read it from there. A pick in the menu comes back through the group's
 * triggered signal to setCurrentAction, which emits the two change signals. m_currentAction
 * remembers the announced choice, so that a repeat stays silent.
 */
#include "folselector.h"

#include "folicon.h"
#include "folmenutext.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QMenu>
#include <QPainter>
#include <QStyle>

FOLSelector::FOLSelector(QWidget *parent)
    : QWidget(parent), m_group(new QActionGroup(this)), m_menu(new QMenu(this))
{
    m_group->setExclusive(true);
    connect(m_group, &QActionGroup::triggered, this, &FOLSelector::setCurrentAction);
    connect(m_group, &QActionGroup::triggered, m_menu, &QMenu::close);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QAction *FOLSelector::currentAction() const
{
    return m_group->checkedAction();
}

int FOLSelector::currentIndex() const
{
    QAction *checked = m_group->checkedAction();
    return checked ? m_group->actions().indexOf(checked) : -1;
}

int FOLSelector::count() const
{
    return m_group->actions().size();
}

QAction *FOLSelector::actionAt(int index) const
{
    return m_group->actions().value(index);
}

void FOLSelector::setCurrentAction(QAction *action)
{
    if (action == m_currentAction || !action || !m_group->actions().contains(action))
        return;
    // Set before the check moves: unchecking the old action runs its toggled handler, which must
    // no longer take that action for the announced one.
    m_currentAction = action;
    action->setChecked(true);
    update();
    emit currentActionChanged(m_group->checkedAction());
    // The index is read anew, so it reflects a listener of the first signal that moved the choice.
    emit currentIndexChanged(currentIndex());
}

void FOLSelector::setCurrentIndex(int index)
{
    if (QAction *action = actionAt(index))
        setCurrentAction(action);
}

void FOLSelector::showPopup()
{
    if (m_visibleCount < 2)
        return;
    m_menu->setMinimumWidth(width());
    m_menu->setFocus();
    QAction *checked = m_group->checkedAction();
    m_menu->popup(mapToGlobal(QPoint(0, 0)), checked);
    m_menu->setActiveAction(checked);
}

QSize FOLSelector::sizeHint() const
{
    return fontMetrics().boundingRect(QStringLiteral("Sample Text Selection")).size();
}

void FOLSelector::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QPixmap arrow = namedIcon(QStringLiteral("Style"), QStringLiteral("Selector"))
                              .icon.pixmap(extent, QIcon::Normal, QIcon::Off);
    const int arrowWidth = arrow.width();
    const bool showArrow = m_visibleCount > 1;
    const QAction *checked = m_group->checkedAction();
    const QString text = checked ? shownMenuText(checked->text()) : QString();

    QRect textRect;
    Qt::TextElideMode elide;
    if (layoutDirection() == Qt::LeftToRight) {
        if (showArrow)
            painter.drawPixmap(width() - arrowWidth, (height() - arrow.height()) / 2, arrow);
        // The arrow's room stays reserved when no arrow is drawn. With a width of 100 and an arrow
        // of 16, the text runs from 2 to 83 and the arrow starts at 84.
        textRect = QRect(QPoint(2, 0), QPoint(width() - arrowWidth - 1, height() - 1));
        elide = Qt::ElideRight;
    } else {
        if (showArrow)
            painter.drawPixmap(0, (height() - arrow.height()) / 2, arrow);
        textRect = QRect(QPoint(arrowWidth + 2, 0), QPoint(width() - 1, height() - 1));
        elide = Qt::ElideLeft;
    }
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text, elide, textRect.width()));
}

void FOLSelector::mousePressEvent(QMouseEvent *)
{
    showPopup();
}

void FOLSelector::actionEvent(QActionEvent *event)
{
    QAction *action = event->action();
    if (event->type() == QEvent::ActionAdded) {
        action->setCheckable(true);
        m_menu->insertAction(event->before(), action);
        m_group->addAction(action);
        // Once the check moves away from the announced choice (from code, without
        // an announcement), picking that choice again is a change to announce.
        connect(action, &QAction::toggled, this, [this, action](bool checked) {
            if (!checked && action == m_currentAction)
                m_currentAction = nullptr;
        });
    } else if (event->type() == QEvent::ActionRemoved) {
        // The widget does not own its actions, and one can live on after its removal; its later
        // toggles must not reach this selector.
        disconnect(action, &QAction::toggled, this, nullptr);
        m_menu->removeAction(action);
        m_group->removeAction(action);
        if (action == m_currentAction)
            m_currentAction = nullptr;
    }

    // Counted afresh on each action event, since hiding or showing an action arrives as a change,
    // not as an addition or removal.
    m_visibleCount = 0;
    const QList<QAction *> all = m_group->actions();
    for (const QAction *choice : all) {
        if (choice->isVisible())
            ++m_visibleCount;
    }
    // toggle() sends another action event, which finds the choice checked already and stops there.
    // The selector's own signals are not emitted for this.
    if (m_visibleCount == 1) {
        for (QAction *choice : all) {
            if (choice->isVisible() && !choice->isChecked())
                choice->toggle();
        }
    }
    update();
}

void FOLSelector::changeEvent(QEvent *event)
{
    // The size hint is measured in the current font, so the layout has to ask again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
