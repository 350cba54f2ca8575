/*
 * A single-shot timer starts with each show; counts arriving while it runs overwrite one held
 * pair, which the timeout emits.
 */
#include "folcountsthrottle.h"

#include <QTimer>

FOLCountsThrottle::FOLCountsThrottle(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setObjectName(QStringLiteral("statisticsTimer"));
    m_timer->setSingleShot(true);
    m_timer->setInterval(250);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (!m_pending)
            return;
        m_pending = false;
        // The quiet moment starts again: more keys may come.
        m_timer->start();
        emit show(m_words, m_characters);
    });
}

void FOLCountsThrottle::countsChanged(int words, int characters)
{
    if (!m_timer->isActive()) {
        m_pending = false;
        m_timer->start();
        emit show(words, characters);
        return;
    }
    // Counts at 0, 100 and 200 ms show the first at once and the third at about 250.
    m_words = words;
    m_characters = characters;
    m_pending = true;
}

void FOLCountsThrottle::dropPending()
{
    m_pending = false;
}

void FOLCountsThrottle::stop()
{
    // A held pair stays flagged, but the next countsChanged clears the flag before it restarts the
    // timer.
    m_timer->stop();
}
