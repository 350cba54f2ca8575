/*
 * Divides the widget into equal segments, one for each action, paints them and turns mouse
 * positions into actions. Adding or removing an action reaches actionEvent, which has
 * updateMetrics work out the icon size, size hint and mask that painting and hit testing rely on.
 * A left press records the pressed action, dragging changes only the hovered one, and the release
 * triggers if the two agree.
 */
#include "foltoolbuttonbox.h"

#include <QAction>
#include <QActionEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolBar>

namespace {

// The icon's place in its segment, and what the segment adds to the icon's width.
constexpr int iconLeft = 9;
constexpr int iconTop = 3;
// With the icon starting at 9, this leaves 8 pixels to the right of the widest icon.
constexpr int segmentPadding = 17;
constexpr int heightPadding = 6;
constexpr qreal cornerRadius = 10;

} // namespace

FOLToolButtonBox::FOLToolButtonBox(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without tracking, moves arrive only while a button is down, and the tool tip would not
    // follow an idle mouse.
    setMouseTracking(true);
}

QSize FOLToolButtonBox::sizeHint() const
{
    return m_sizeHint;
}

void FOLToolButtonBox::initStyleOption(QStyleOptionToolButton *option) const
{
    if (!option)
        return;
    option->initFrom(this);
    if (const auto *toolBar = qobject_cast<const QToolBar *>(parentWidget()))
        option->iconSize = toolBar->iconSize();
    else
        option->iconSize = QSize(16, 16);
    option->state |= QStyle::State_Raised;
    option->subControls = QStyle::SC_ToolButton;
    option->activeSubControls = QStyle::SC_None;
    option->features = QStyleOptionToolButton::None;
    option->arrowType = Qt::NoArrow;
    option->text.clear();
    option->toolButtonStyle = Qt::ToolButtonIconOnly;
    option->pos = pos();
    option->font = font();
}

int FOLToolButtonBox::segmentWidth() const
{
    // Before the first measuring this is -1 + 17 = 16, and with empty icons 17, so the divisions
    // by it never meet zero.
    return m_iconWidth + segmentPadding;
}

void FOLToolButtonBox::actionEvent(QActionEvent *event)
{
    switch (event->type()) {
    case QEvent::ActionChanged:
        // Being checked or disabled needs only a repaint; the measurements are kept.
        update();
        return;
    case QEvent::ActionRemoved:
        // The action may be on its way to deletion: keep no pointer to it.
        if (event->action() == m_pressedAction)
            m_pressedAction = nullptr;
        if (event->action() == m_hoveredAction)
            m_hoveredAction = nullptr;
        break;
    default:
        break;
    }
    updateMetrics();
}

void FOLToolButtonBox::updateMetrics()
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    m_iconWidth = 0;
    m_iconHeight = 0;
    const QList<QAction *> all = actions();
    for (const QAction *action : all) {
        const QSize size = action->icon().actualSize(option.iconSize, QIcon::Normal, QIcon::Off);
        m_iconWidth = qMax(m_iconWidth, size.width());
        m_iconHeight = qMax(m_iconHeight, size.height());
    }
    // Three icons of 16 by 16 give segments of 33 and a size of 100 by 22. The extra pixel holds
    // the right edge of the outline.
    m_sizeHint = QSize(segmentWidth() * all.size() + 1, m_iconHeight + heightPadding);

    m_mask = QPixmap(m_sizeHint);
    m_mask.fill(Qt::transparent);
    QPainter painter(&m_mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(0, 0, m_sizeHint.width() - 1, m_sizeHint.height() - 1), cornerRadius,
                            cornerRadius);
    painter.end();

    // The size policy is fixed, so the layout has to be told to ask for the new size hint.
    updateGeometry();
    update();
}

void FOLToolButtonBox::paintEvent(QPaintEvent *)
{
    const QList<QAction *> all = actions();
    const int segment = segmentWidth();

    // The cut below works on the alpha of what has been painted, so the segments first go onto a
    // transparent pixmap of their own.
    QPixmap buffer(size());
    buffer.fill(Qt::transparent);
    QPainter painter(&buffer);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < all.size(); ++i) {
        QAction *action = all.at(i);
        const int x = i * segment;
        QPalette::ColorRole ground = QPalette::Button;
        // Both must match: dragging off the pressed segment takes its light ground away, and
        // coming back restores it. The test comes before the checked one, so a checked action
        // lightens too while pressed.
        if (action == m_hoveredAction && action == m_pressedAction)
            ground = QPalette::Light;
        else if (action->isChecked())
            ground = QPalette::Dark;
        painter.fillRect(QRect(x, 0, segment, height()), palette().brush(ground));

        QIcon::Mode mode = QIcon::Normal;
        if (!action->isEnabled())
            mode = QIcon::Disabled;
        else if (action == m_pressedAction)
            mode = QIcon::Active;
        const QIcon::State state = action->isChecked() ? QIcon::On : QIcon::Off;
        painter.drawPixmap(x + iconLeft, iconTop,
                           action->icon().pixmap(QSize(m_iconWidth, m_iconHeight), mode, state));
    }

    // Cut the segments to the rounded box.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationAtop);
    // This mode keeps the segments in proportion to the mask's alpha. The mask's white would show
    // only where no segment had been painted.
    painter.drawPixmap(0, 0, m_mask);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    painter.setBrush(Qt::NoBrush);
    painter.setPen(palette().color(QPalette::Dark));
    for (int i = 1; i < all.size(); ++i)
        painter.drawLine(i * segment, 0, i * segment, height());
    painter.setRenderHint(QPainter::Antialiasing);
    // The half pixel offset centres the one pixel pen on whole pixels, which keeps the straight
    // edges sharp under antialiasing.
    painter.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), cornerRadius, cornerRadius);
    painter.end();

    QPainter(this).drawPixmap(0, 0, buffer);
}

void FOLToolButtonBox::hitTest(const QPoint &point)
{
    const QList<QAction *> all = actions();
    QAction *hovered = nullptr;
    if (!all.isEmpty()) {
        // With three segments of 33, x = 120 gives 3 and is held to 2, and x = -40 gives -1 and is
        // held to 0. The y coordinate plays no part, so a release above or below the box still
        // counts.
        const int index = qBound(0, point.x() / segmentWidth(), all.size() - 1);
        hovered = all.at(index);
    }
    if (hovered != m_hoveredAction) {
        m_hoveredAction = hovered;
        update();
    }
}

void FOLToolButtonBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Moves without the left button leave the hovered action alone, so it has to be found here
    // before it is taken as the pressed one.
    hitTest(event->pos());
    m_pressedAction = m_hoveredAction;
    update();
}

void FOLToolButtonBox::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton) {
        hitTest(event->pos());
        return;
    }
    const QList<QAction *> all = actions();
    // Division rounds towards zero, so without this check x = -5 would count as the first segment.
    if (all.isEmpty() || event->pos().x() < 0)
        return;
    const int index = event->pos().x() / segmentWidth();
    // The extra pixel at the right end lies past the last segment: with three of 33, x = 99 gives
    // 3, and the tool tip stays as it was.
    if (index < all.size())
        setToolTip(all.at(index)->toolTip());
}

void FOLToolButtonBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    hitTest(event->pos());
    // QAction::trigger does not look at whether the action is enabled; a greyed-out
    // button must not act.
    QAction *trigger = m_pressedAction && m_pressedAction == m_hoveredAction && m_pressedAction->isEnabled()
                           ? m_pressedAction
                           : nullptr;
    // The choice is held in a local by now, so the box is at rest before the action runs and no
    // member is touched afterwards.
    m_pressedAction = nullptr;
    m_hoveredAction = nullptr;
    update();
    // Last: the action may close the window that holds the box.
    if (trigger)
        trigger->trigger();
}
