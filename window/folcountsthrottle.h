#ifndef FOLCOUNTSTHROTTLE_H
#define FOLCOUNTSTHROTTLE_H

#include <QObject>

class QTimer;

// Passes word and character counts on as they come, but while the writer
// types on at most once in a quarter second: showing them lays out the
// window again, which costs more than the keystroke. The last counts are
// shown once the typing pauses.
class FOLCountsThrottle : public QObject
{
    Q_OBJECT

public:
    explicit FOLCountsThrottle(QObject *parent = nullptr);

    // New counts: shown at once after a quiet moment, else when it comes.
    void countsChanged(int words, int characters);
    // Counts that wait are older than what is shown now: they are dropped.
    void dropPending();
    // The next counts are shown at once.
    void stop();

signals:
    void show(int words, int characters);

private:
    QTimer *m_timer = nullptr;
    bool m_pending = false;
    int m_words = 0;
    int m_characters = 0;
};

#endif // FOLCOUNTSTHROTTLE_H
