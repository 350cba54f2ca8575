#include "folscreen.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace {

const char importProgram[] = "/usr/bin/import";
// How long a window may take to show or take the keyboard.
constexpr int windowDeadline = 60000;

bool run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000) || !process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        qWarning("%s did not finish", qPrintable(program));
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s %s failed: %s", qPrintable(program), qPrintable(arguments.join(QLatin1Char(' '))),
                 process.readAllStandardError().constData());
        return false;
    }
    return true;
}

int buttonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::MiddleButton:
        return 2;
    case Qt::RightButton:
        return 3;
    default:
        return 1;
    }
}

QStringList position(const QPoint &global)
{
    // No --sync: it waits for the pointer to move, for ever when it is already there. The
    // X server keeps the order of one client's requests anyway.
    return {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())};
}

// Where the X server holds the window of that id, and how large; false when
// it could not be asked.
bool serverGeometry(const QString &id, QRect *place)
{
    QByteArray shell;
    if (!run(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id},
             &shell))
        return false;
    QHash<QByteArray, int> values;
    for (const QByteArray &line : shell.split('\n')) {
        const int equals = line.indexOf('=');
        if (equals > 0)
            values.insert(line.left(equals), line.mid(equals + 1).toInt());
    }
    *place = QRect(values.value("X"), values.value("Y"), values.value("WIDTH"), values.value("HEIGHT"));
    return true;
}

} // namespace

namespace FOLScreen {

bool isAvailable(QString *why)
{
    QString reason;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        reason = QStringLiteral("not on an X screen (platform %1)").arg(QGuiApplication::platformName());
    else if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        reason = QStringLiteral("xdotool is missing");
    else if (!QFileInfo(QLatin1String(importProgram)).isExecutable())
        reason = QStringLiteral("ImageMagick's import is missing");
    if (why)
        *why = reason;
    return reason.isEmpty();
}

bool showWindow(QWidget *window, const QPoint &topLeft)
{
    window->move(topLeft);
    window->show();
    // As long as every other wait of a test: a busy machine may take longer
    // than QTest's five seconds to map a window or hand it the keyboard.
    if (!QTest::qWaitForWindowExposed(window, windowDeadline))
        return false;
    // There is no window manager to hand out the focus.
    if (!xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(window->winId())}))
        return false;
    return QTest::qWaitForWindowActive(window, windowDeadline);
}

QRect findWindow(const QString &titlePattern, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QByteArray ids;
        // Without a match xdotool fails: that only means "not yet".
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), titlePattern});
        if (search.waitForFinished(10000) && search.exitCode() == 0)
            ids = search.readAllStandardOutput().trimmed();
        if (!ids.isEmpty()) {
            QRect place;
            if (serverGeometry(QString::fromLatin1(ids.split('\n').first()), &place))
                return place;
        }
        QTest::qWait(50);
    } while (timer.elapsed() < timeoutMs);
    return QRect();
}

QImage grabScreen(const QRect &area)
{
    QStringList arguments{QStringLiteral("-window"), QStringLiteral("root")};
    if (area.isValid()) {
        arguments
            << QStringLiteral("-crop")
            << QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
    }
    // Uncompressed: the picture only crosses a pipe.
    arguments << QStringLiteral("ppm:-");
    QByteArray data;
    if (!run(QLatin1String(importProgram), arguments, &data))
        return QImage();
    return QImage::fromData(data, "PPM").convertToFormat(QImage::Format_RGB32);
}

QImage grabWidget(const QWidget *widget)
{
    QCoreApplication::processEvents();
    const QRect area(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    const QImage image = grabScreen(area);
    // A widget partly off the screen comes back cut: report it as a failed grab.
    if (image.size() != area.size())
        return QImage();
    return image;
}

QImage grabWidgetWhen(const QWidget *widget, const std::function<bool(const QImage &)> &check, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QImage image;
    do {
        QTest::qWait(30);
        image = grabWidget(widget);
        if (!image.isNull() && check(image))
            break;
    } while (timer.elapsed() < timeoutMs);
    return image;
}

QString save(const QImage &image, const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    const QString path =
        QStringLiteral("%1/%2-%3.png").arg(folder, QCoreApplication::applicationName(), name);
    if (!image.save(path, "PNG"))
        qWarning("could not save %s", qPrintable(path));
    return path;
}

Difference compare(const QImage &actual, const QImage &expected, int tolerance)
{
    Difference result;
    if (actual.size() != expected.size() || actual.isNull()) {
        result.sizesDiffer = true;
        result.share = 1.0;
        return result;
    }
    const QImage a = actual.convertToFormat(QImage::Format_RGB32);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int delta =
                qMax(qMax(qAbs(qRed(lineA[x]) - qRed(lineB[x])), qAbs(qGreen(lineA[x]) - qGreen(lineB[x]))),
                     qAbs(qBlue(lineA[x]) - qBlue(lineB[x])));
            result.largest = qMax(result.largest, delta);
            if (delta > tolerance)
                ++result.differing;
        }
    }
    result.share = double(result.differing) / (a.width() * a.height());
    return result;
}

bool matches(const QImage &actual, const QImage &expected, int tolerance, double maxShare,
             const QString &name, QString *report)
{
    const Difference difference = compare(actual, expected, tolerance);
    if (!difference.sizesDiffer && difference.share <= maxShare)
        return true;

    save(actual, name + QStringLiteral("-actual"));
    save(expected, name + QStringLiteral("-expected"));
    QString text;
    if (difference.sizesDiffer) {
        text = QStringLiteral("%1: sizes differ, %2x%3 against %4x%5")
                   .arg(name)
                   .arg(actual.width())
                   .arg(actual.height())
                   .arg(expected.width())
                   .arg(expected.height());
    } else {
        // Red where the pictures differ, over a pale copy of the expected one.
        QImage map = expected.convertToFormat(QImage::Format_RGB32);
        QRect bounds;
        {
            QPainter painter(&map);
            painter.fillRect(map.rect(), QColor(255, 255, 255, 180));
        }
        const QImage a = actual.convertToFormat(QImage::Format_RGB32);
        const QImage b = expected.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                if (qAbs(qRed(p) - qRed(q)) > tolerance || qAbs(qGreen(p) - qGreen(q)) > tolerance ||
                    qAbs(qBlue(p) - qBlue(q)) > tolerance) {
                    map.setPixel(x, y, qRgb(255, 0, 0));
                    bounds |= QRect(x, y, 1, 1);
                }
            }
        }
        const QString path = save(map, name + QStringLiteral("-differences"));
        text = QStringLiteral(
                   "%1: %2 pixels (%3%) differ by more than %4, up to %5, within (%6,%7 %8x%9); see %10")
                   .arg(name)
                   .arg(difference.differing)
                   .arg(difference.share * 100, 0, 'f', 2)
                   .arg(tolerance)
                   .arg(difference.largest)
                   .arg(bounds.x())
                   .arg(bounds.y())
                   .arg(bounds.width())
                   .arg(bounds.height())
                   .arg(path);
    }
    if (report)
        *report = text;
    else
        qWarning("%s", qPrintable(text));
    return false;
}

bool near(const QColor &actual, const QColor &expected, int tolerance)
{
    return qAbs(actual.red() - expected.red()) <= tolerance &&
           qAbs(actual.green() - expected.green()) <= tolerance &&
           qAbs(actual.blue() - expected.blue()) <= tolerance;
}

int countNear(const QImage &image, const QColor &expected, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixelColor(x, y), expected, tolerance) ? 1 : 0;
    }
    return count;
}

bool xdotool(const QStringList &arguments)
{
    return run(QStringLiteral("xdotool"), arguments);
}

bool click(const QPoint &global, Qt::MouseButton button, int repeat)
{
    return xdotool(position(global) + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"),
                                                  QString::number(repeat), QStringLiteral("--delay"),
                                                  QStringLiteral("60"),
                                                  QString::number(buttonNumber(button))});
}

bool drag(const QPoint &from, const QPoint &to, Qt::MouseButton button)
{
    const QString number = QString::number(buttonNumber(button));
    const QPoint middle = (from + to) / 2;
    return xdotool(position(from) + QStringList{QStringLiteral("mousedown"), number} + position(middle) +
                   position(to) + QStringList{QStringLiteral("mouseup"), number});
}

bool moveMouse(const QPoint &global)
{
    return xdotool(position(global));
}

bool showsWindow(QWidget *window, const QString &name, QImage *screen)
{
    if (!parkMouse())
        return false;
    QCoreApplication::processEvents();
    // The window is drawn afresh for each look: a state that changes while
    // the screen catches up (the active window, a focus frame) changes both.
    QImage expected;
    const QImage shot = grabWidgetWhen(window, [&expected, window](const QImage &image) {
        expected = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const Difference difference = compare(image, expected, windowTolerance);
        return !difference.sizesDiffer && difference.share <= windowMaxShare;
    });
    save(shot, name);
    if (screen)
        *screen = shot;
    return matches(shot, expected, windowTolerance, windowMaxShare, name);
}

bool parkMouse()
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    return moveMouse(QPoint(screen.width() - 1, screen.height() - 1));
}

namespace {

class Sentinel : public QWidget
{
public:
    Sentinel()
        : QWidget(nullptr,
                  Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
    int entered = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Enter)
            ++entered;
        return QWidget::event(event);
    }
};

} // namespace

bool flush(int timeoutMs)
{
    static Sentinel *sentinel = nullptr;
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QRect place(screen.width() - 8, screen.height() - 8, 8, 8);
    if (!sentinel) {
        sentinel = new Sentinel;
        sentinel->setGeometry(place);
        sentinel->show();
        if (!QTest::qWaitForWindowExposed(sentinel, timeoutMs))
            return false;
    }
    sentinel->raise();
    const int before = sentinel->entered;
    // Off it, then onto it: an Enter even when the pointer was parked there.
    if (!moveMouse(place.topLeft() - QPoint(4, 4)) || !moveMouse(place.center()))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (sentinel->entered == before) {
        if (timer.elapsed() > timeoutMs) {
            qWarning("the pointer's move onto the corner window did not come back within %d s",
                     timeoutMs / 1000);
            return false;
        }
        QTest::qWait(10);
    }
    return true;
}

namespace {

// Watches for the release of a click at a place of the screen: how many came,
// and whether the first widget to take one (the one under the pointer; a
// widget that ignores it hands it on to those around it) was the one meant.
class ReleaseCounter : public QObject
{
public:
    ReleaseCounter(const QPoint &global, QWidget *meant = nullptr) : m_global(global), m_meant(meant) {}

    int released = 0;
    bool reachedMeant = false;
    QString reached;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonRelease || !event->spontaneous() ||
            static_cast<QMouseEvent *>(event)->globalPos() != m_global)
            return false;
        // The window first, then the widget under the pointer, in the same
        // dispatch.
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && reached.isEmpty()) {
            reachedMeant = m_meant && (widget == m_meant || m_meant->isAncestorOf(widget));
            reached = QStringLiteral("%1 \"%2\" in the window \"%3\"")
                          .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                               widget->window()->windowTitle());
        }
        ++released;
        return false;
    }

private:
    QPoint m_global;
    QPointer<QWidget> m_meant;
};

// Why the widget cannot take a click yet, or nothing when it can.
QString notReadyForClick(QWidget *widget)
{
    if (!widget->isVisible())
        return QStringLiteral("it is hidden");
    if (!widget->isEnabled())
        return QStringLiteral("it is disabled");
    QWidget *window = widget->window();
    if (!window->windowHandle() || !window->windowHandle()->isExposed())
        return QStringLiteral("its window is not exposed");
    // An open popup takes every click, and closes at one outside it.
    if (QWidget *popup = QApplication::activePopupWidget()) {
        if (popup != window)
            return QStringLiteral("a popup is open over it");
    } else if (QWidget *modal = QApplication::activeModalWidget()) {
        // Only the modal window and the windows it holds take clicks; one
        // modal to its window shuts out only the windows that hold it.
        QWidget *holder = window;
        while (holder && holder != modal)
            holder = holder->parentWidget();
        bool shutOut = !holder;
        if (shutOut && modal->windowModality() == Qt::WindowModal) {
            shutOut = false;
            for (QWidget *above = modal->parentWidget(); above; above = above->parentWidget())
                shutOut = shutOut || above->window() == window;
        }
        if (shutOut)
            return QStringLiteral("the modal window \"%1\" shuts it out").arg(modal->windowTitle());
    }
    // The program moves and sizes its window at once, the X server a moment
    // later; a notice of an earlier size or place from the server may also
    // still be on its way, and lay the window out at that size meanwhile.
    QRect onServer;
    if (!serverGeometry(QString::number(window->winId()), &onServer))
        return QStringLiteral("the X server does not tell where its window stands");
    if (onServer != window->geometry())
        return QStringLiteral("its window stands at %1,%2 %3x%4 on the X server, at %5,%6 %7x%8 here")
            .arg(onServer.x())
            .arg(onServer.y())
            .arg(onServer.width())
            .arg(onServer.height())
            .arg(window->geometry().x())
            .arg(window->geometry().y())
            .arg(window->geometry().width())
            .arg(window->geometry().height());
    return QString();
}

} // namespace

namespace {

// Sends the steps of a drag one by one, each once the one before arrived: it
// watches every event of the program, also those inside the drag's own loop.
class DragDriver : public QObject
{
public:
    DragDriver(const QPoint &from, const QList<QPoint> &path) : m_from(from), m_path(path)
    {
        const QPoint way = path.isEmpty() ? QPoint(1, 0) : path.first() - from;
        const double length = qMax(1.0, std::hypot(way.x(), way.y()));
        // Steps long enough for any widget to start a drag; some take a move
        // or two before they do.
        const int reach = 2 * QApplication::startDragDistance();
        m_step = QPointF(way) * (reach / length);
    }

    enum Stage { Pressing, Starting, Moving, Releasing, Failed };
    Stage stage = Pressing;
    int moved = 0;

    void begin(const QPoint &from)
    {
        if (!moveMouse(from) || !xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}))
            stage = Failed;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (stage) {
        case Pressing:
            if (event->type() == QEvent::MouseButtonPress && event->spontaneous()) {
                stage = Starting;
                startMove();
            }
            break;
        case Starting:
        case Moving: {
            if (stage == Starting && event->type() == QEvent::MouseMove && event->spontaneous() &&
                static_cast<QMouseEvent *>(event)->globalPos() == m_at) {
                // Once the widget has had the move: another, unless it started the drag.
                QTimer::singleShot(0, this, [this] {
                    if (stage == Starting)
                        startMove();
                });
                break;
            }
            if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove)
                break;
            QPoint at = m_at;
            if (stage == Moving) {
                auto *widget = qobject_cast<QWidget *>(watched);
                if (!widget ||
                    widget->mapToGlobal(static_cast<QDropEvent *>(event)->pos()) != m_path.at(moved))
                    break;
                at = m_path.at(moved++);
            }
            stage = Moving;
            // A move to where the pointer is already makes no event.
            while (moved < m_path.size() && m_path.at(moved) == at)
                ++moved;
            if (moved < m_path.size()) {
                send(position(m_path.at(moved)));
            } else {
                stage = Releasing;
                send({QStringLiteral("mouseup"), QStringLiteral("1")});
            }
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    void startMove()
    {
        if (++m_starts > 6) {
            stage = Failed;
            return;
        }
        m_at = m_from + (m_step * m_starts).toPoint();
        send(position(m_at));
    }

    void send(const QStringList &arguments)
    {
        // After the event at hand is handled, from whichever loop runs then.
        QTimer::singleShot(0, this, [this, arguments] {
            if (!xdotool(arguments))
                stage = Failed;
        });
    }

    QPoint m_from;
    QList<QPoint> m_path;
    QPointF m_step;
    QPoint m_at;
    int m_starts = 0;
};

} // namespace

bool dragHandled(const QPoint &from, const QList<QPoint> &path, int timeoutMs)
{
    DragDriver driver(from, path);
    QCoreApplication::instance()->installEventFilter(&driver);
    driver.begin(from);
    // The state is looked at again only once the drag's own loop has ended,
    // which the release ends.
    const bool ended = QTest::qWaitFor(
        [&] { return driver.stage == DragDriver::Releasing || driver.stage == DragDriver::Failed; },
        timeoutMs);
    QCoreApplication::instance()->removeEventFilter(&driver);
    if (ended && driver.stage == DragDriver::Releasing)
        return true;
    static const char *const stages[] = {"the press", "the start of the drag", "a move of the drag", "",
                                         "xdotool"};
    qWarning("the drag from %d,%d stopped at %s, after %d of %d moves", from.x(), from.y(),
             stages[driver.stage], driver.moved, int(path.size()));
    // Let go of the button whatever happened.
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    return false;
}

bool clickHandled(const QPoint &global, Qt::MouseButton button, int timeoutMs)
{
    // The filter sees the release just before a widget takes it, in the same
    // dispatch: once the count is looked at again, the widget has handled it.
    ReleaseCounter counter(global);
    QCoreApplication::instance()->installEventFilter(&counter);
    bool handled = click(global, button);
    if (handled && !QTest::qWaitFor([&] { return counter.released != 0; }, timeoutMs)) {
        qWarning("the click at %d,%d did not come back within %d s", global.x(), global.y(),
                 timeoutMs / 1000);
        handled = false;
    }
    QCoreApplication::instance()->removeEventFilter(&counter);
    return handled;
}

bool clickHandled(QWidget *widget, Qt::MouseButton button, int timeoutMs)
{
    return widget && clickHandled(widget, widget->rect().center(), button, timeoutMs);
}

bool clickHandled(QWidget *widget, const QPoint &local, Qt::MouseButton button, int timeoutMs)
{
    const QPointer<QWidget> meant = widget;
    if (!widget) {
        qWarning("no click on a widget that is gone");
        return false;
    }
    const QString name = QStringLiteral("%1 \"%2\" in the window \"%3\"")
                             .arg(QString::fromLatin1(widget->metaObject()->className()),
                                  widget->objectName(), widget->window()->windowTitle());
    QElapsedTimer timer;
    timer.start();
    const auto left = [&] { return qMax(0, int(timeoutMs - timer.elapsed())); };
    QString missed;
    for (;;) {
        QString why = QStringLiteral("the time is up");
        const bool ready = QTest::qWaitFor(
            [&] {
                why = meant ? notReadyForClick(meant) : QStringLiteral("it is gone");
                return why.isEmpty();
            },
            left());
        if (ready && left() == 0)
            why = QStringLiteral("the time is up");
        if (!ready || left() == 0) {
            qWarning("no click on the %s: %s%s", qPrintable(name), qPrintable(why), qPrintable(missed));
            return false;
        }
        const QPoint global = meant->mapToGlobal(local);
        ReleaseCounter counter(global, meant);
        QCoreApplication::instance()->installEventFilter(&counter);
        const bool sent = click(global, button);
        const bool back = sent && QTest::qWaitFor([&] { return counter.released != 0; }, left());
        QCoreApplication::instance()->removeEventFilter(&counter);
        if (!back) {
            if (sent)
                qWarning("the click on the %s at %d,%d did not come back within %d s%s", qPrintable(name),
                         global.x(), global.y(), timeoutMs / 1000, qPrintable(missed));
            return false;
        }
        if (counter.reachedMeant)
            return true;
        // Sent before the widget stood where the screen shows it: again,
        // where it stands now.
        missed = QStringLiteral("; a click at %1,%2 reached the %3 instead")
                     .arg(global.x())
                     .arg(global.y())
                     .arg(counter.reached.isEmpty() ? QStringLiteral("window alone") : counter.reached);
    }
}

bool key(const QString &keys)
{
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} +
                   keys.split(QLatin1Char(' '), Qt::SkipEmptyParts));
}

} // namespace FOLScreen
