/*
 * Runs queued writes on a single thread. schedule fills the queue and wakes run, which takes jobs
 * from the front; waitForAll sleeps until the queue is empty and no job runs. One mutex guards the
 * queue and both flags.
 */
#include "folbackgroundwriter.h"

#include <algorithm>

FOLBackgroundWriter::~FOLBackgroundWriter()
{
    waitForAll();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void FOLBackgroundWriter::schedule(const QString &name, std::function<void()> write)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A job that run has already taken is no longer found here, so its name is queued again; a
        // replaced job keeps its place.
        const auto same = std::find_if(m_queue.begin(), m_queue.end(),
                                       [&name](const Job &job) { return job.name == name; });
        if (same != m_queue.end())
            same->write = std::move(write);
        else
            m_queue.push_back({name, std::move(write)});
        // Started with the first write: most runs of the program never save.
        if (!m_thread.joinable())
            m_thread = std::thread([this] { run(); });
    }
    m_wake.notify_one();
}

void FOLBackgroundWriter::waitForAll()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_queue.empty() && !m_running; });
}

bool FOLBackgroundWriter::isIdle() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.empty() && !m_running;
}

void FOLBackgroundWriter::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        // Stopping ends the loop only with an empty queue, so remaining jobs still run.
        if (m_queue.empty())
            return;
        Job job = std::move(m_queue.front());
        m_queue.erase(m_queue.begin());
        // Set before unlocking, or waitForAll could take the emptied queue for finished work.
        m_running = true;
        lock.unlock();
        job.write();
        lock.lock();
        m_running = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}
