#include "core/threads/CWorkerSet.h"

#include <algorithm>
#include <chrono>

bool CWorkerSet::Start(CWorkerThread::Body body) {
    std::list<std::unique_ptr<CWorkerThread>> ended;
    bool started = false;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            const auto next = std::next(it);
            if ((*it)->HasEnded()) ended.splice(ended.end(), m_workers, it);
            it = next;
        }
        if (!m_closed) {
            auto worker = std::make_unique<CWorkerThread>(m_owner);
            if (worker->Start(std::move(body))) {
                m_workers.push_back(std::move(worker));
                started = true;
            }
        }
    }
    for (auto& worker : ended) worker->Stop();
    return started;
}

void CWorkerSet::StopAll() {
    std::list<std::unique_ptr<CWorkerThread>> workers;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        // The worker calling (its send stopped the set) stays, asked to stop: it is still running
        // the component's code, and the next StopAll from another thread (the destructor's) joins
        // it. Only when it destroys the set itself is it handed to the reaper.
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            const auto next = std::next(it);
            if ((*it)->IsOnWorkerThread() && !m_destroying) {
                (*it)->RequestStop();
            } else {
                workers.splice(workers.end(), m_workers, it);
            }
            it = next;
        }
    }
    // Every stop is asked for first, so the bounded waits do not add up.
    for (auto& worker : workers) worker->RequestStop();
    // One limit for the set, not one a worker.
    const auto deadline = std::chrono::steady_clock::now() + CWorkerThread::kJoinLimit;
    std::size_t abandoned = 0;
    for (auto& worker : workers) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (worker->Stop(std::max(left, std::chrono::milliseconds(0))) == CWorkerThread::StopResult::Abandoned)
            ++abandoned;
    }
    if (abandoned) {
        std::lock_guard lock(m_mutex);
        m_abandoned += abandoned;
    }
}

void CWorkerSet::Reopen() {
    std::lock_guard lock(m_mutex);
    m_closed = false;
}

std::size_t CWorkerSet::RunningCount() {
    std::lock_guard lock(m_mutex);
    std::size_t running = 0;
    for (const auto& worker : m_workers)
        if (!worker->HasEnded()) ++running;
    return running;
}

std::size_t CWorkerSet::AbandonedCount() {
    std::lock_guard lock(m_mutex);
    return m_abandoned;
}
