#ifndef FOLPOSTEDEVENTS_H
#define FOLPOSTEDEVENTS_H

#include <QCoreApplication>

// What the program left for the event loop, for tests that look at what it
// does once the loop comes back to it.
class FOLPostedEvents
{
public:
    // Handles the events posted and pending, and those that they post in
    // turn, three rounds deep: whatever is to be told is told by then.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }
};

#endif // FOLPOSTEDEVENTS_H
