/*
 * Gathers filled save files and commits them in parallel, once add() reaches the limit or when the
 * caller asks. Failures pile up over the rounds, so one failure in an early round makes each later
 * commit() return false.
 */
#include "folcommitbatch.h"

#include <QtGlobal>

#include <atomic>
#include <thread>

FOLCommitBatch::~FOLCommitBatch()
{
    for (Entry &entry : m_waiting)
        entry.file->cancelWriting();
}

void FOLCommitBatch::add(std::unique_ptr<FOLSaveFile> file, int tag)
{
    m_waiting.push_back({std::move(file), tag});
    if (int(m_waiting.size()) >= MaximumWaiting)
        commit();
}

bool FOLCommitBatch::commit()
{
    const int count = int(m_waiting.size());
    // Not vector<bool>, whose packed bits would make threads that write neighbouring results race.
    std::vector<char> committed(m_waiting.size(), 0);
    std::atomic<int> next{0};
    // Each file is committed by one thread, which alone touches it meanwhile.
    const auto work = [&] {
        for (int i = next++; i < count; i = next++)
            committed[i] = m_waiting[i].file->commit() ? 1 : 0;
    };
    // The calling thread is one of them: 3 files start 2 helpers, 64 start 15, and an empty batch
    // starts none.
    const int threads = qBound(1, count, 16);
    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i)
        helpers.emplace_back(work);
    work();
    for (std::thread &helper : helpers)
        helper.join();

    for (int i = 0; i < count; ++i) {
        if (!committed[i])
            m_failures.append(qMakePair(m_waiting[i].tag, m_waiting[i].file->failure()));
    }
    m_waiting.clear();
    return m_failures.isEmpty();
}
