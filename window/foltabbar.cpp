/*
 * Stacks its visible tabs in rows, each drawn as a slanted shape with optional buttons at its
 * ends. The tabs live in a list, and m_current is an index into it, or -1 once no visible tab is
 * left. Painting, hit testing and button placing all rest on tabRect, which works out a tab's row
 * from visibility and the current tab. A change to either, to the buttons or to the width
 * therefore needs layoutButtons, which also measures the buttons for paintTab. Closing a tab only
 * hides it: its entry and index stay.
 */
#include "foltabbar.h"

#include "closebutton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygon>
#include <QStyle>

#include <algorithm>

namespace {
// Room between a tab's slanted sides and the bar's edges.
constexpr int sideMargin = 5;
// Room above the first row.
constexpr int topMargin = 4;
} // namespace

FOLTabBar::FOLTabBar(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // With a close indicator of 16 pixels and lines of 15, a row is 16 + 4 = 20 high and the slant
    // is 2 * 20 / 5 + 1 = 9 wide.
    m_rowHeight = std::max(style()->pixelMetric(QStyle::PM_TabCloseIndicatorHeight, nullptr, this),
                           fontMetrics().lineSpacing()) +
                  4;
    m_slant = (2 * m_rowHeight) / 5 + 1;
}

FOLTabBar::~FOLTabBar() = default;

QString FOLTabBar::tabText(int index) const
{
    return isValidIndex(index) ? m_tabs.at(index).text : QString();
}

bool FOLTabBar::isTabVisible(int index) const
{
    return isValidIndex(index) && m_tabs.at(index).visible;
}

bool FOLTabBar::isTabClosable(int index) const
{
    return isValidIndex(index) && m_tabs.at(index).closable;
}

int FOLTabBar::visibleCount() const
{
    return int(std::count_if(m_tabs.cbegin(), m_tabs.cend(), [](const Tab &tab) { return tab.visible; }));
}

// An index outside the list is clamped: -1 puts the tab first, one too large puts it last. The
// index really used is returned.
int FOLTabBar::insertTab(int index, const QString &text)
{
    index = std::clamp(index, 0, int(m_tabs.size()));
    Tab tab;
    tab.text = text;
    m_tabs.insert(index, tab);
    emit visibleCountChanged(visibleCount());
    if (m_current < 0) {
        m_current = 0;
        m_tabs[0].visible = true;
        emit currentChanged(0);
        layoutButtons();
        update();
    }
    updateGeometry();
    return index;
}

// m_current is set before setTabVisible, whose call of layoutButtons needs the new current tab to
// work out the rows. For a tab that was hidden, listeners hear visibleCountChanged before
// currentChanged.
void FOLTabBar::setCurrentIndex(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    // Through setTabVisible, so that whoever shows the bar for two tabs hears of it.
    if (isValidIndex(index) && !m_tabs.at(index).visible)
        setTabVisible(index, true);
    emit currentChanged(m_current);
    layoutButtons();
    update();
}

void FOLTabBar::setTabVisible(int index, bool visible)
{
    if (!isValidIndex(index) || m_tabs.at(index).visible == visible)
        return;
    m_tabs[index].visible = visible;
    if (!visible && index == m_current) {
        // The tab is already marked hidden, so the search from the end skips it. The visible tab
        // with the highest index takes over, not a neighbour: of tabs 0, 1 and 2, hiding current
        // tab 0 selects 2. With none left, -1 is passed on.
        int last = -1;
        for (int i = m_tabs.size() - 1; i >= 0 && last < 0; --i) {
            if (m_tabs.at(i).visible)
                last = i;
        }
        setCurrentIndex(last);
    }
    for (QWidget *button : m_tabs.at(index).buttons) {
        if (button)
            button->setVisible(visible);
    }
    // The rows of the other tabs move too.
    layoutButtons();
    updateGeometry();
    update();
    emit visibleCountChanged(visibleCount());
}

void FOLTabBar::setTabClosable(int index, bool closable)
{
    if (!isValidIndex(index) || m_tabs.at(index).closable == closable)
        return;
    m_tabs[index].closable = closable;
    const int side = style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, this) == RightSide
                         ? RightSide
                         : LeftSide;
    if (closable) {
        auto *button = new CloseButton(this);
        connect(button, &QAbstractButton::clicked, this, &FOLTabBar::closeTab);
        setTabButton(index, side, button);
    } else {
        setTabButton(index, side, nullptr);
    }
}

// The bar takes over the widget it is given and disposes of the one it replaces; nullptr just
// empties the place.
void FOLTabBar::setTabButton(int index, int side, QWidget *widget)
{
    if (!isValidIndex(index) || (side != LeftSide && side != RightSide))
        return;
    QWidget *&slot = m_tabs[index].buttons[side];
    if (slot == widget)
        return;
    if (slot) {
        slot->hide();
        // Deletion is deferred because this button may be the one whose clicked signal is still
        // being delivered.
        slot->deleteLater();
    }
    slot = widget;
    if (widget) {
        if (widget->parentWidget() != this)
            widget->setParent(this);
        widget->setVisible(m_tabs.at(index).visible);
    }
    layoutButtons();
    update(tabRect(index));
}

QWidget *FOLTabBar::tabButton(int index, int side) const
{
    if (!isValidIndex(index) || (side != LeftSide && side != RightSide))
        return nullptr;
    return m_tabs.at(index).buttons[side];
}

// The current tab takes the bottom row and the other visible ones keep their order above it. With
// four visible tabs and tab 1 current, tabs 0 to 3 get rows 0, 3, 1 and 2. At a row height of 20
// and a slant of 9, a bar 200 wide puts tab 1 at left 14, top 4 + 3 * 20 = 64, and makes it 172
// wide. A hidden tab gets an empty rectangle, which tabAt can never hit.
QRect FOLTabBar::tabRect(int index) const
{
    if (!isValidIndex(index) || !m_tabs.at(index).visible)
        return QRect();
    int row = 0;
    if (index == m_current) {
        row = visibleCount() - 1;
    } else {
        for (int i = 0; i < index; ++i) {
            if (i != m_current && m_tabs.at(i).visible)
                ++row;
        }
    }
    const int left = m_slant + sideMargin;
    const int right = width() - 1 - (m_slant + sideMargin);
    return QRect(left, topMargin + row * m_rowHeight, right - left + 1, m_rowHeight);
}

int FOLTabBar::tabAt(const QPoint &point) const
{
    for (int i = m_tabs.size() - 1; i >= 0; --i) {
        if (tabRect(i).contains(point))
            return i;
    }
    return -1;
}

// The height follows the number of visible tabs: three rows of 20 need 64. The vertical size
// policy is fixed, so layouts hold the bar to this height and must be told through updateGeometry
// when the count changes.
QSize FOLTabBar::minimumSizeHint() const
{
    const int width = 2 * (5 * fontMetrics().averageCharWidth() + m_slant) + 14;
    return QSize(width, visibleCount() * m_rowHeight + topMargin);
}

QSize FOLTabBar::sizeHint() const
{
    return minimumSizeHint();
}

// The widest buttons are measured from zero each time, so that one removed or hidden since no
// longer holds room in the texts' column.
void FOLTabBar::layoutButtons()
{
    m_widestLeftButton = 0;
    m_widestRightButton = 0;
    for (int i = 0; i < m_tabs.size(); ++i) {
        const Tab &tab = m_tabs.at(i);
        if (!tab.visible)
            continue;
        const QRect rect = tabRect(i);
        if (QWidget *left = tab.buttons[LeftSide]) {
            left->move(rect.left(), rect.top() + (rect.height() - left->height()) / 2);
            m_widestLeftButton = std::max(m_widestLeftButton, left->width());
        }
        if (QWidget *right = tab.buttons[RightSide]) {
            right->move(rect.right() - right->width(), rect.top() + (rect.height() - right->height()) / 2);
            m_widestRightButton = std::max(m_widestRightButton, right->width());
        }
    }
}

void FOLTabBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The current tab last, so that it lies on top.
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (i != m_current && m_tabs.at(i).visible)
            paintTab(painter, i);
    }
    if (isTabVisible(m_current))
        paintTab(painter, m_current);
}

void FOLTabBar::paintTab(QPainter &painter, int index) const
{
    const Tab &tab = m_tabs.at(index);
    const QRect rect = tabRect(index);
    const int x1 = rect.left();
    const int y1 = rect.top();
    const int x2 = rect.right();
    const int y2 = rect.bottom();
    const int w = width();
    const int h = m_rowHeight;
    const int s = m_slant;

    const QColor fill = palette().color(QPalette::Base);
    const QColor accent = fill.lightnessF() > 0.5 ? fill.darker(120) : fill.lighter(150);
    const QColor text = palette().color(QPalette::Text);

    // The outline: base line, left slant, top, right slant, base line again.
    const QPolygon outline({QPoint(0, y2), QPoint(x1 - s, y2), QPoint(x1, y1), QPoint(x2, y1),
                            QPoint(x2 + s, y2), QPoint(w, y2)});
    // The body reaches a row below the tab: a tab painted later covers it.
    QPolygon body = outline;
    body << QPoint(w, y2 + h) << QPoint(0, y2 + h);

    painter.setBrush(Qt::NoBrush);
    // Two translucent strokes over each other give a soft shadow, darker near the line. The body
    // painted next covers its inner side.
    for (int penWidth : {5, 3}) {
        painter.setPen(QPen(QColor(0, 0, 0, 64), penWidth));
        painter.drawPolyline(outline);
    }

    const bool held = index != m_current && index == m_pressed && index == m_hover;
    painter.setPen(Qt::NoPen);
    painter.setBrush(held ? accent : fill);
    painter.drawPolygon(body, Qt::OddEvenFill);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(text);
    painter.drawPolyline(outline);

    int leftReserve = tab.buttons[LeftSide] ? tab.buttons[LeftSide]->width() : 0;
    int rightReserve = tab.buttons[RightSide] ? tab.buttons[RightSide]->width() : 0;
    // In left-to-right layouts the texts start in one column, even in tabs without a button: with
    // a widest left button of 16, each starts 18 pixels from its tab's left edge. Right-to-left
    // layouts reserve the right side in the same way.
    if (layoutDirection() == Qt::LeftToRight)
        leftReserve = std::max(leftReserve, m_widestLeftButton);
    else
        rightReserve = std::max(rightReserve, m_widestRightButton);
    const QRect textRect(QPoint(x1 + leftReserve + 2, y1 + 2), QPoint(x2 - 2 - rightReserve, y2 - 2));
    const QString elided = fontMetrics().elidedText(tab.text, Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, elided);
}

void FOLTabBar::mousePressEvent(QMouseEvent *event)
{
    m_pressed = tabAt(event->pos());
    m_hover = m_pressed;
    if (m_pressed >= 0)
        update();
}

void FOLTabBar::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() == Qt::NoButton)
        return;
    const int hover = tabAt(event->pos());
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void FOLTabBar::mouseReleaseEvent(QMouseEvent *event)
{
    // Where the button comes up chooses, wherever it went down.
    const int tab = tabAt(event->pos());
    m_pressed = -1;
    m_hover = -1;
    if (tab >= 0)
        setCurrentIndex(tab);
    update();
}

void FOLTabBar::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        layoutButtons();
    }
}

void FOLTabBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateGeometry();
    layoutButtons();
    update();
}

// The tab is looked up when its button is clicked, not fixed when the button is made, because
// insertTab can shift the indexes in between.
void FOLTabBar::closeTab()
{
    QObject *button = sender();
    for (int i = 0; i < m_tabs.size(); ++i) {
        // Without the test for null, a call that no signal made would match the first tab with an
        // empty button place and hide it.
        if (button &&
            (m_tabs.at(i).buttons[LeftSide] == button || m_tabs.at(i).buttons[RightSide] == button)) {
            setTabVisible(i, false);
            return;
        }
    }
}
