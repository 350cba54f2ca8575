#ifndef FOLBACKGROUNDWRITER_H
#define FOLBACKGROUNDWRITER_H

#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Writes files that the writer need not wait for (the zipped copy of the
// project file) in a thread of its own, one after another in the order they
// were asked for. A write asked for again under the same name before it was
// begun is done once, the last way asked: it reads its source only when it
// runs, so it still writes the newest state.
//
// Whoever is about to read, copy or remove what these writes touch, or to
// end the program, waits for them first (waitForAll); the destructor waits too.
// A write must not touch the GUI or any object the GUI thread uses.
class FOLBackgroundWriter
{
public:
    FOLBackgroundWriter() = default;
    ~FOLBackgroundWriter();
    FOLBackgroundWriter(const FOLBackgroundWriter &) = delete;
    FOLBackgroundWriter &operator=(const FOLBackgroundWriter &) = delete;

    void schedule(const QString &name, std::function<void()> write);
    // Returns once every write asked for so far has ended.
    void waitForAll();
    bool isIdle() const;

private:
    void run();

    struct Job
    {
        QString name;
        std::function<void()> write;
    };
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::vector<Job> m_queue;
    bool m_running = false; // a write is under way
    bool m_stopping = false;
    std::thread m_thread;
};

#endif // FOLBACKGROUNDWRITER_H
