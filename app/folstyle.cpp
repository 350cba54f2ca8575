/*
 * Changes how chosen widgets are drawn and measured, and passes the rest to the base style. Each
 * override first tests element and widget, handles its special case and returns; otherwise it
 * falls through to QProxyStyle. The helpers at the top decide which widgets are special, and
 * drawing and metrics rely on the same tests, so a bar's look and its sizes change together. The
 * drop indicator of wrapping lists is the one element here that uses drawShadow.
 */
#include "folstyle.h"

#include "folstyleoptionshadow.h"

#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QRadialGradient>
#include <QStyleOption>
#include <QWidget>

namespace {

bool isStatusBar(const QWidget *widget)
{
    // Tests the class name through the meta-object, so subclasses match too. A null widget, which
    // style calls may pass, gives false.
    return widget && widget->inherits("FOLStatusBar");
}

bool isMiniSplitter(const QWidget *widget)
{
    // A widget without the property yields an invalid variant, which reads as false.
    return widget && widget->property("minisplitter").toBool();
}

bool isInFullScreenWindow(const QWidget *widget)
{
    // window() climbs to the top-level widget, so buttons match at any nesting depth.
    return widget && widget->window() && widget->window()->inherits("FOLFullScreen");
}

} // namespace

FOLStyle::FOLStyle(QStyle *baseStyle) : QProxyStyle(baseStyle) {}

void FOLStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                             const QWidget *widget) const
{
    switch (element) {
    case PE_IndicatorCheckBox:
        // The check box itself is the widget here, so it is its direct parent that must be the
        // status bar.
        if (widget &&
            (isStatusBar(widget->parentWidget()) || widget->property("visibilityToggle").toBool())) {
            // The arrow points down only for a checked box; an unchecked or partly checked one
            // points right.
            const PrimitiveElement arrow =
                (option->state & State_On) ? PE_IndicatorArrowDown : PE_IndicatorArrowRight;
            baseStyle()->drawPrimitive(arrow, option, painter, widget);
            return;
        }
        break;
    case PE_IndicatorToolBarSeparator:
        if (isStatusBar(widget)) {
            const QRect &r = option->rect;
            // pixelMetric makes the separator one pixel wide, so left and right are normally the
            // same column; the middle keeps the line centred if the rectangle is wider.
            const int x = (r.left() + r.right()) / 2;
            painter->save();
            painter->setPen(option->palette.color(QPalette::Dark));
            painter->drawLine(x, r.top(), x, r.bottom());
            painter->restore();
            return;
        }
        break;
    case PE_IndicatorItemViewItemDrop:
        if (const QListView *view = qobject_cast<const QListView *>(widget)) {
            // Lists that do not wrap, use icon mode or have no spacing keep the platform's
            // indicator.
            if (view->isWrapping() && view->viewMode() == QListView::ListMode && view->spacing() != 0) {
                painter->save();
                painter->setRenderHint(QPainter::Antialiasing);
                FOLStyleOptionShadow shadow(*option);
                shadow.shadowWidth = 4;
                // With radius 0 the fade starts right at the rectangle's edge. The shadow is
                // painted first so that the outline lies on top of it.
                shadow.cornerRadius = 0;
                drawShadow(painter, shadow);

                QPen pen(option->palette.color(QPalette::Highlight), 3);
                pen.setCapStyle(Qt::RoundCap);
                pen.setJoinStyle(Qt::RoundJoin);
                painter->setPen(pen);
                painter->setBrush(Qt::NoBrush);
                const QRect &r = option->rect;
                // A rectangle without area has no outline to draw, so a line along its right edge
                // stands in. QRect counts right as left + width - 1: at x 50 with width 0, the
                // line runs at x 49.
                if (r.width() > 0 && r.height() > 0)
                    painter->drawRect(r);
                else
                    painter->drawLine(r.topRight(), r.bottomRight());
                painter->restore();
                return;
            }
        }
        break;
    default:
        break;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FOLStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                           const QWidget *widget) const
{
    if (element == CE_ToolBar && isStatusBar(widget)) {
        const QRect &r = option->rect;
        const QColor window = option->palette.color(QPalette::Window);
        QLinearGradient gradient(r.topLeft(), r.bottomLeft());
        // Runs from a shade 20 percent brighter at the top down to the window colour at the
        // bottom.
        gradient.setColorAt(0, window.lighter(120));
        gradient.setColorAt(1, window);
        painter->save();
        painter->setPen(Qt::NoPen);
        painter->fillRect(r, gradient);
        painter->restore();
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

QRect FOLStyle::subElementRect(SubElement element, const QStyleOption *option, const QWidget *widget) const
{
    // In a status bar the whole box and its label take the click.
    if (element == SE_CheckBoxClickRect && option && widget && isStatusBar(widget->parentWidget()))
        return option->rect;
    return QProxyStyle::subElementRect(element, option, widget);
}

void FOLStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                  QPainter *painter, const QWidget *widget) const
{
    if (control == CC_ToolButton && isInFullScreenWindow(widget)) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionToolButton *>(option)) {
            // Only the label: the full-screen bar shows its buttons without bevels, and a
            // pressed button looks checked instead of sunken.
            const QRect area = proxy()->subControlRect(CC_ToolButton, button, SC_ToolButton, widget);
            // Works on a copy, because the option belongs to the caller and is const.
            QStyleOptionToolButton label = *button;
            if (label.state & State_Sunken) {
                label.state &= ~State_Sunken;
                label.state |= State_On;
            }
            // The bevel is not drawn but its room is kept: a frame of 2 leaves 20 by 20 of a 24 by
            // 24 button.
            const int frame = proxy()->pixelMetric(PM_DefaultFrameWidth, button, widget);
            label.rect = area.adjusted(frame, frame, -frame, -frame);
            // Goes through proxy() so that a style wrapped around this one still has its say.
            proxy()->drawControl(CE_ToolButtonLabel, &label, painter, widget);
            return;
        }
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

// Splitter and spacing metrics change for marked widgets only and otherwise come from the base
// style. The icon sizes are fixed for the whole application, so the base style is not asked for
// them.
int FOLStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    switch (metric) {
    case PM_SplitterWidth:
        if (isMiniSplitter(widget))
            return 1;
        break;
    case PM_ToolBarItemSpacing:
    case PM_ToolBarItemMargin:
        if (isStatusBar(widget))
            return 0;
        break;
    case PM_ToolBarSeparatorExtent:
        if (isStatusBar(widget))
            return 1;
        break;
    case PM_ToolBarIconSize:
        return isStatusBar(widget) ? 18 : 32;
    case PM_SmallIconSize:
        return 18;
    case PM_LargeIconSize:
        return 32;
    default:
        break;
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize FOLStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                 const QWidget *widget) const
{
    // Must agree with the one-pixel width that pixelMetric reports for the same splitters.
    if (type == CT_Splitter && isMiniSplitter(widget))
        return QSize(1, 1);
    QSize contents = QProxyStyle::sizeFromContents(type, option, size, widget);
    // The toolkit draws a menu text that shows an ampersand ("&&") beside a
    // mnemonic with its middle elided ("Comments …notations") in a menu just
    // as wide as it: each shown ampersand gets an ampersand's room more.
    if (type == CT_MenuItem) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
            // The part after the tab is the shortcut text and is left out. Without a tab indexOf
            // gives -1, for which left() returns the whole text. "Save && Close" with a shortcut
            // counts one ampersand and gets one ampersand's width more.
            const QString text = item->text.left(item->text.indexOf(QLatin1Char('\t')));
            const int shown = text.count(QLatin1String("&&"));
            if (shown > 0)
                contents.rwidth() += shown * item->fontMetrics.horizontalAdvance(QLatin1Char('&'));
        }
    }
    return contents;
}

void FOLStyle::drawShadow(QPainter *painter, const FOLStyleOptionShadow &option)
{
    const QRect &r = option.rect;
    const int a = option.shadowWidth;
    // A radius beyond half the shape would turn the inner rectangle inside out.
    const int b = qBound(0, option.cornerRadius, qMax(0, qMin(r.width(), r.height()) / 2));
    // Beyond this point a is positive, so the division by a + b below is defined.
    if (a <= 0 || !painter)
        return;

    const QColor solid = option.palette.color(QPalette::Base);
    // The end colour is the same colour with alpha 0, so only the opacity fades and the tint does
    // not drift.
    QColor clear = solid;
    clear.setAlpha(0);
    QGradientStops stops;
    // The share b / (a + b) of the way stays solid: half of it for a = 4 and b = 4, none for b =
    // 0.
    stops << QGradientStop(0, solid) << QGradientStop(qreal(b) / (a + b), solid) << QGradientStop(1, clear);

    // For a rectangle from 10 to 29 with b = 3 and a = 4, the inner one runs from 13 to 26 and the
    // outer one from 6 to 33, which leaves a band of 7 pixels on each side. At the largest radius,
    // 10, the inner one is empty and the corners meet.
    const QRect in(QPoint(r.left() + b, r.top() + b), QPoint(r.right() - b, r.bottom() - b));
    const QRect out(QPoint(r.left() - a, r.top() - a), QPoint(r.right() + a, r.bottom() + a));

    // Integer points lie on pixel corners: each gradient starts at the centre of the
    // band's first pixel and ends on the outer edge of its last one, so that all four
    // sides shade alike and the outermost pixels still show a trace.
    const qreal radius = a + b - 0.5;
    auto linear = [&stops](qreal x1, qreal y1, qreal x2, qreal y2) {
        QLinearGradient gradient(x1, y1, x2, y2);
        gradient.setStops(stops);
        return QBrush(gradient);
    };
    auto radial = [&stops, radius](qreal x, qreal y) {
        QRadialGradient gradient(QPointF(x, y), radius, QPointF(x, y));
        gradient.setStops(stops);
        return QBrush(gradient);
    };
    // Continuing that example, left is 12.5, the centre of pixel 12, and the fade ends at 6, a
    // distance of 6.5 that equals the radius of the corners.
    const qreal left = in.left() - 0.5;
    const qreal top = in.top() - 0.5;
    const qreal right = in.right() + 1.5;
    const qreal bottom = in.bottom() + 1.5;

    painter->save();
    // drawPrimitive calls with antialiasing on. The rectangles lie on whole pixels and must join
    // without soft seams, so it is off until restore() brings the caller's setting back.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(Qt::NoPen);

    // Edges, then corners; each rectangle includes both of its corner points.
    painter->fillRect(QRect(QPoint(in.left(), out.top()), QPoint(in.right(), in.top() - 1)),
                      linear(left, top, left, out.top()));
    // The eight rectangles touch but never overlap: the colours are partly transparent, and a
    // pixel painted twice would show as a darker or denser seam.
    painter->fillRect(QRect(QPoint(in.right() + 1, in.top()), QPoint(out.right(), in.bottom())),
                      linear(right, top, out.right() + 1, top));
    painter->fillRect(QRect(QPoint(in.left(), in.bottom() + 1), QPoint(in.right(), out.bottom())),
                      linear(left, bottom, left, out.bottom() + 1));
    painter->fillRect(QRect(QPoint(out.left(), in.top()), QPoint(in.left() - 1, in.bottom())),
                      linear(left, top, out.left(), top));

    // Each corner is a square filled from its inner corner point. Pixels farther away than the
    // radius get the clear last stop, which makes the corner look round.
    painter->fillRect(QRect(QPoint(in.right() + 1, out.top()), QPoint(out.right(), in.top() - 1)),
                      radial(right, top));
    painter->fillRect(QRect(QPoint(in.right() + 1, in.bottom() + 1), QPoint(out.right(), out.bottom())),
                      radial(right, bottom));
    painter->fillRect(QRect(QPoint(out.left(), in.bottom() + 1), QPoint(in.left() - 1, out.bottom())),
                      radial(left, bottom));
    painter->fillRect(QRect(QPoint(out.left(), out.top()), QPoint(in.left() - 1, in.top() - 1)),
                      radial(left, top));

    painter->restore();
}
