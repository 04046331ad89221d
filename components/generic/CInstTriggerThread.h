#pragma once
// Re-sends each trigger, with a fresh id, from a worker thread of its own, so that everything
// behind the output runs on that thread. A worker sends holding the audio mutex, as the engine's
// other threads do. The component keeps its live workers: deleting it (also in the editor, where
// it is kept for undo) stops and joins them, and a worker stopped so sends nothing.
#include <list>
#include <mutex>
#include <thread>

#include "core/CInst.h"

class CInstTriggerThread : public CInst {
public:
    using CInst::CInst;
    ~CInstTriggerThread() override;

    void DetachLinks() override;
    // Linking the input starts no worker.
    bool TriggersOnLinkChange(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    // Workers that have not ended yet.
    std::size_t RunningWorkerCount();

private:
    struct Worker {
        std::thread thread;
        bool finished = false;
    };

    void Run(Worker& worker);
    void JoinFinishedWorkers();
    void StopWorkers();

    std::mutex m_workersMutex;  // guards the list, the flags and m_stopping; a leaf lock
    std::list<Worker> m_workers;
    bool m_stopping = false;
};
