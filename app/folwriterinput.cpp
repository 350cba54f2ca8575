#include "folwriterinput.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace {

// The mark a window the writer has acted in carries.
const char ActedProperty[] = "folWriterActed";

bool &actedAnywhere()
{
    static bool acted = false;
    return acted;
}

} // namespace

FOLWriterInput::FOLWriterInput(QObject *parent) : QObject(parent) {}

void FOLWriterInput::install()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || application->findChild<FOLWriterInput *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    application->installEventFilter(new FOLWriterInput(application));
}

bool FOLWriterInput::hasActedIn(const QWidget *widget)
{
    if (!widget)
        return actedAnywhere();
    const QWidget *window = widget->window();
    return window && window->property(ActedProperty).toBool();
}

bool FOLWriterInput::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    // A key taken by a shortcut never arrives as a key press.
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        if (watched->isWidgetType()) {
            actedAnywhere() = true;
            // The window, and the windows it stands over: a menu's or a
            // dialog's is the writer's act in the window it belongs to.
            for (QWidget *window = static_cast<QWidget *>(watched)->window(); window;
                 window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
                if (!window->property(ActedProperty).toBool())
                    window->setProperty(ActedProperty, true);
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
