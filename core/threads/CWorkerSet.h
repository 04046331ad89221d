#pragma once
// The workers a component starts, one per job: started while the set is open, the ended ones
// joined as new ones start, all stopped (each within the bounded join) when the component is
// deleted or stopped. Any thread may call; a worker of the set may stop the set it belongs to.
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

#include "core/threads/CWorkerThread.h"

class CWorkerSet {
public:
    explicit CWorkerSet(const char* owner) : m_owner(owner) {}
    // Stops every worker.
    ~CWorkerSet() {
        m_destroying = true;
        StopAll();
    }
    CWorkerSet(const CWorkerSet&) = delete;
    CWorkerSet& operator=(const CWorkerSet&) = delete;

    // Joins the workers that ended, then starts one, unless the set is closed; false when none
    // started.
    bool Start(CWorkerThread::Body body);
    // Closes the set and stops every worker; nothing starts until Reopen. Called on a worker of the
    // set, that worker is asked to stop and joined by a later StopAll or the destructor.
    void StopAll();
    void Reopen();
    // Workers whose body has not returned.
    std::size_t RunningCount();
    // Workers StopAll gave up on so far: the component's mark.
    std::size_t AbandonedCount();

private:
    const char* m_owner;
    std::mutex m_mutex;  // guards the list and the flags; a leaf lock
    std::list<std::unique_ptr<CWorkerThread>> m_workers;
    bool m_closed = false;
    bool m_destroying = false;
    std::size_t m_abandoned = 0;
};
