#include "folwindowonscreen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

QRect FOLWindowOnScreen::available(const QWidget *window)
{
    const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QScreen *screen = parent && parent->isVisible() ? parent->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

int FOLWindowOnScreen::frameHeight(const QWidget *window)
{
    return std::max(window->frameGeometry().height() - window->height(), 40);
}

namespace {

// Moves the window, which stood at before (with its frame) and takes the
// size given, as placing says and then wholly onto the screen.
void placeFrom(QWidget *window, const QRect &before, const QSize &size, FOLWindowOnScreen::Placing placing)
{
    const QRect available = FOLWindowOnScreen::available(window);
    if (available.isEmpty())
        return;
    // The size the window takes, which the window system may not have
    // applied yet, with its frame.
    QRect place = before;
    const QPoint centre = place.center();
    place.setSize(size + (window->frameGeometry().size() - window->size()));
    if (placing == FOLWindowOnScreen::AroundItsCentre) {
        place.moveCenter(centre);
    } else if (placing == FOLWindowOnScreen::OverItsParent) {
        const QWidget *parent = window->parentWidget() ? window->parentWidget()->window() : nullptr;
        place.moveCenter(parent && parent->isVisible() ? parent->frameGeometry().center()
                                                       : available.center());
    }
    // Wholly on the screen, its title bar first.
    if (place.bottom() > available.bottom())
        place.moveBottom(available.bottom());
    if (place.right() > available.right())
        place.moveRight(available.right());
    if (place.top() < available.top())
        place.moveTop(available.top());
    if (place.left() < available.left())
        place.moveLeft(available.left());
    if (place.topLeft() != window->frameGeometry().topLeft())
        window->move(place.topLeft());
}

// Carries out what the layouts between the area and its window have yet to
// do (a layout inside a tab page, say, tells the window's only later).
void settle(QWidget *window, QWidget *area)
{
    for (int round = 0; round < 3; ++round) {
        for (QWidget *widget = area->parentWidget(); widget; widget = widget->parentWidget()) {
            if (widget->layout())
                widget->layout()->activate();
            if (widget == window)
                break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    window->layout()->activate();
}

} // namespace

void FOLWindowOnScreen::place(QWidget *window, const QSize &size, Placing placing)
{
    placeFrom(window, window->frameGeometry(), size, placing);
}

QScrollArea *FOLWindowOnScreen::scrolling(QLabel *label)
{
    QWidget *parent = label->parentWidget();
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setBackgroundRole(QPalette::Window);
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(label, area);
    // Its lines from the top, however tall the area.
    label->setAlignment((label->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignTop);
    area->setWidget(label);
    label->show();
    area->hide();
    return area;
}

void FOLWindowOnScreen::fit(QWidget *window, QScrollArea *area, Placing placing)
{
    QLayout *layout = window->layout();
    const auto *label = qobject_cast<QLabel *>(area->widget());
    const QRect screen = available(window);
    if (!layout || !label || screen.isEmpty())
        return;
    const int room = screen.height() - frameHeight(window);
    // Where it stood before the layout grew it.
    const QRect before = window->frameGeometry();
    if (!area->isHidden()) {
        // The rest of the window, without the area. (No scroll bar meanwhile:
        // one shown would narrow the label and stay.)
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setFixedHeight(1);
        settle(window, area);
        const int rest = layout->totalMinimumSize().height() - 1;
        // The label as tall as its text at the width it has without a
        // scroll bar; past the room left, framed, and it scrolls.
        area->setFrameShape(QFrame::NoFrame);
        // (The area never makes it shorter than its least height.)
        const int needed =
            std::max(label->heightForWidth(std::max(area->width(), 1)), label->minimumSizeHint().height());
        const bool scrolls = needed > room - rest;
        area->setFrameShape(scrolls ? QFrame::StyledPanel : QFrame::NoFrame);
        area->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        const int least = 3 * label->fontMetrics().lineSpacing() + 2 * area->frameWidth();
        area->setFixedHeight(scrolls ? std::max(room - rest, least) : needed);
        settle(window, area);
    }
    const int wanted = layout->totalMinimumSize().height();
    const QSize size(window->width(), std::max(std::min(std::max(window->height(), wanted), room), wanted));
    placeFrom(window, before, size, placing);
    if (size != window->size())
        window->resize(size);
}
