#ifndef FOLTIMERSENTINEL_H
#define FOLTIMERSENTINEL_H

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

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
        bool fired = false;
        QTimer sentinel;
        sentinel.setSingleShot(true);
        sentinel.setTimerType(Qt::PreciseTimer);
        QObject::connect(&sentinel, &QTimer::timeout, [&fired] { fired = true; });
        sentinel.start(intervalMs + intervalMs / 20 + 1);
        QElapsedTimer waited;
        waited.start();
        while (!fired && waited.elapsed() < intervalMs + 60000)
            QTest::qWait(10);
        return fired;
    }
};

#endif // FOLTIMERSENTINEL_H
