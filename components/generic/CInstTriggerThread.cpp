#include "components/generic/CInstTriggerThread.h"

#include <system_error>

#include "core/CConnectorOut.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

namespace {

constexpr DWORD kAudioLockPollMs = 5;

}  // namespace

CInstTriggerThread::~CInstTriggerThread() { StopWorkers(); }

void CInstTriggerThread::DetachLinks() {
    StopWorkers();
    CInst::DetachLinks();
    // Undoing the delete starts workers again.
    std::lock_guard<std::mutex> lock(m_workersMutex);
    m_stopping = false;
}

bool CInstTriggerThread::TriggersOnLinkChange(WORD) { return false; }

void CInstTriggerThread::L2R_TriggerId(TriggerId, WORD index) {
    if (index != 0) return;
    JoinFinishedWorkers();
    std::lock_guard<std::mutex> lock(m_workersMutex);
    if (m_stopping) return;
    Worker& worker = m_workers.emplace_back();
    try {
        worker.thread = std::thread([this, &worker] { Run(worker); });
    } catch (const std::system_error&) {
        // A thread that cannot start loses its trigger, silently.
        m_workers.pop_back();
    }
}

void CInstTriggerThread::Run(Worker& worker) {
    // Polled, so that a stop from a thread holding the audio mutex is seen while waiting for it.
    bool send = false;
    for (;;) {
        const bool locked = AudioMutex.Lock(kAudioLockPollMs);
        std::lock_guard<std::mutex> lock(m_workersMutex);
        if (m_stopping) {
            if (locked) AudioMutex.Unlock();
            break;
        }
        if (locked) {
            send = true;
            break;
        }
    }
    if (send) {
        if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
        AudioMutex.Unlock();
    }
    std::lock_guard<std::mutex> lock(m_workersMutex);
    worker.finished = true;
}

void CInstTriggerThread::JoinFinishedWorkers() {
    std::list<Worker> finished;
    {
        std::lock_guard<std::mutex> lock(m_workersMutex);
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            const auto next = std::next(it);
            if (it->finished) finished.splice(finished.end(), m_workers, it);
            it = next;
        }
    }
    for (Worker& worker : finished) worker.thread.join();
}

void CInstTriggerThread::StopWorkers() {
    {
        std::lock_guard<std::mutex> lock(m_workersMutex);
        m_stopping = true;
    }
    // No worker starts a send after the flag; one already sending finishes before the join returns.
    std::list<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(m_workersMutex);
        workers.splice(workers.end(), m_workers);
    }
    for (Worker& worker : workers)
        if (worker.thread.joinable()) worker.thread.join();
}

std::size_t CInstTriggerThread::RunningWorkerCount() {
    std::lock_guard<std::mutex> lock(m_workersMutex);
    std::size_t running = 0;
    for (const Worker& worker : m_workers)
        if (!worker.finished) ++running;
    return running;
}
