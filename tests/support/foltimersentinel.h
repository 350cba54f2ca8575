#ifndef FOLTIMERSENTINEL_H
#define FOLTIMERSENTINEL_H

#include <QTest>
#include <QTimer>

#include <functional>

// For a test that checks that something a timer would do did not happen (a
// second save, a search after the last one): a timer of the test's own,
// started after the program's and coming due after it, however long a busy
// machine holds the event loop up, since Qt fires due timers in the order
// they come due.
class FOLTimerSentinel
{
public:
    // Handles events until every timer of this thread started before, with
    // an interval of up to intervalMs, has fired (a coarse timer may fire 5%
    // late); false if that took more than a minute past the interval.
    static bool waitPast(int intervalMs)
    {
        return runAfter(intervalMs + intervalMs / 20 + 1, [] {});
    }

    // Runs the step from a timer due ms from now, so that it comes before
    // every timer of this thread due later (a change that restarts the
    // program's timer in time, a check before it fires), and handles events
    // until it ran; false if that took more than a minute past the time.
    static bool runAfter(int ms, const std::function<void()> &step)
    {
        bool done = false;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            step();
            done = true;
        });
        timer.start(ms);
        return QTest::qWaitFor([&] { return done; }, ms + 60000);
    }
};

#endif // FOLTIMERSENTINEL_H
