#include "folwriterinput.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <limits>
#include <utility>

namespace {

// The mark a window the writer has acted in carries.
const char ActedProperty[] = "folWriterActed";

bool &actedAnywhere()
{
    static bool acted = false;
    return acted;
}

// The passes of the event loops, counted from 1: a loop run inside the
// handling of a key or click (a menu's, a dialog's) starts passes of its
// own, and what it delivers answers that key or click no more.
quint64 &loopPass()
{
    static quint64 pass = 1;
    return pass;
}

// The pass in which the key or click being handled now was delivered; 0
// while none is.
quint64 &answeredPass()
{
    static quint64 pass = 0;
    return pass;
}

// The depth of the event loops running when the key or click being handled
// now was delivered: once a loop run inside that handling (a dialog's) has
// ended, the handling goes on at this depth again, and what it shows then
// answers the key or click still.
int &answeredLevel()
{
    static int level = 0;
    return level;
}

// The depth of the event loops running now, in the program's own thread.
int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// The input filter of the running application, once installed.
QPointer<FOLWriterInput> &installed()
{
    static QPointer<FOLWriterInput> input;
    return input;
}

// The windows of the key or click being handled now, and those whose first
// repaint after it answers it too: a view shows what the writer chose as it
// paints it (the cards of a folder chosen in the binder), once the key or
// click is handled.
QList<QPointer<QWidget>> &actWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}
QList<QPointer<QWidget>> &repaintingWindows()
{
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// The keys and clicks handled so far: the mark posted after one tells
// whether another came since.
quint64 &actsEnded()
{
    static quint64 acts = 0;
    return acts;
}

// Posted after a key or click is handled, behind every event waiting then
// (the repaints it asked for among them): those repaints are done once it
// arrives.
class RepaintsDone : public QEvent
{
public:
    explicit RepaintsDone(quint64 act) : QEvent(type()), act(act) {}
    static Type type()
    {
        static const Type registered = Type(registerEventType());
        return registered;
    }
    const quint64 act;
};

// The window the receiver of an event belongs to, and the windows it stands
// over (a menu's, a dialog's): the writer's act there is an act in those.
QList<QPointer<QWidget>> windowsOf(const QObject *receiver)
{
    QWidget *window = nullptr;
    if (receiver->isWidgetType()) {
        window = static_cast<const QWidget *>(receiver)->window();
    } else {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *each : windows) {
            if (each->windowHandle() == receiver)
                window = each;
        }
    }
    QList<QPointer<QWidget>> windows;
    for (; window; window = window->parentWidget() ? window->parentWidget()->window() : nullptr)
        windows << window;
    return windows;
}

// Whether the event is a key, click or drop the writer gave the program
// (not one the program made up itself).
bool isWritersAct(const QObject *receiver, const QEvent *event)
{
    // A key taken by a shortcut comes to its action (or to the widget it
    // belongs to) made by the program from the writer's key.
    if (receiver && event->type() == QEvent::Shortcut)
        return true;
    if (!receiver || !event->spontaneous() || !(receiver->isWidgetType() || receiver->isWindowType()))
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    // A key taken by a shortcut never arrives as a key press.
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    // A click chooses on its release as often (a menu's entry, a button).
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

FOLWriterInput::FOLWriterInput(QObject *parent) : QObject(parent) {}

void FOLWriterInput::install()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || application->findChild<FOLWriterInput *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    auto *input = new FOLWriterInput(application);
    application->installEventFilter(input);
    installed() = input;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
        const auto nextPass = [] { ++loopPass(); };
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, input, nextPass);
        connect(dispatcher, &QAbstractEventDispatcher::awake, input, nextPass);
    }
}

bool FOLWriterInput::isAnswering()
{
    if (answeredPass() == 0)
        return false;
    if (answeredPass() == loopPass())
        return true;
    // Back from a loop run inside the handling (a file dialog, a question
    // the command asked): what the command does after it answers the key or
    // click too. What that loop delivered ran deeper, and answers nothing.
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread() && loopLevel() == answeredLevel();
}

FOLWriterInput::Delivery::Delivery(const QObject *receiver, const QEvent *event)
    : m_act(isWritersAct(receiver, event)), m_outer(answeredPass()), m_outerLevel(answeredLevel())
{
    if (m_act && m_outer == 0) {
        // A shortcut's action stands in no window: the key was the active
        // window's.
        const QObject *inWindow = receiver->isWidgetType() || receiver->isWindowType()
                                      ? receiver
                                      : static_cast<const QObject *>(QApplication::activeWindow());
        actWindows() = inWindow ? windowsOf(inWindow) : QList<QPointer<QWidget>>();
    }
    // The first repaint of a window the writer acted in, after the act.
    if (!m_act && event->type() == QEvent::UpdateRequest && receiver->isWidgetType()) {
        auto *window = static_cast<QWidget *>(const_cast<QObject *>(receiver));
        if (repaintingWindows().contains(window))
            m_repaint = window;
    }
    m_counted = m_act || m_repaint;
    if (m_counted) {
        answeredPass() = loopPass();
        answeredLevel() = loopLevel();
    }
}

FOLWriterInput::Delivery::~Delivery()
{
    if (!m_counted)
        return;
    answeredPass() = m_outer;
    answeredLevel() = m_outerLevel;
    if (!m_act) {
        repaintingWindows().removeAll(m_repaint);
        repaintingWindows().removeAll(nullptr);
        return;
    }
    if (m_outer != 0)
        return;
    // Handled: the repaints it asked for answer it too, until the mark
    // posted behind them arrives.
    repaintingWindows() = std::exchange(actWindows(), {});
    if (installed())
        QCoreApplication::postEvent(installed(), new RepaintsDone(++actsEnded()),
                                    std::numeric_limits<int>::min());
    else
        repaintingWindows().clear();
}

bool FOLWriterInput::event(QEvent *event)
{
    if (event->type() != RepaintsDone::type())
        return QObject::event(event);
    if (static_cast<RepaintsDone *>(event)->act == actsEnded())
        repaintingWindows().clear();
    return true;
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
