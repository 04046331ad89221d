#pragma once
// Re-sends each trigger, with a fresh id, from a worker thread of its own, so that everything
// behind the output runs on that thread. A worker sends holding the audio mutex, as the engine's
// other threads do. Deleting the component (also in the editor, where it is kept for undo) stops
// its workers, and a worker stopped so sends nothing; a worker whose own send deletes the
// component is joined by another thread.
#include <cstddef>
#include <stop_token>

#include "core/CInst.h"
#include "core/threads/CWorkerSet.h"

class CInstTriggerThread : public CInst {
public:
    using CInst::CInst;
    ~CInstTriggerThread() override;

    void DetachLinks() override;
    // Linking the input starts no worker.
    bool TriggersOnLinkChange(WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    // Workers that have not ended yet.
    std::size_t RunningWorkerCount() { return m_workers.RunningCount(); }
    // Workers that did not stop in time when the component was deleted or stopped.
    std::size_t AbandonedWorkerCount() { return m_workers.AbandonedCount(); }

private:
    void Run(const std::stop_token& stop);

    CWorkerSet m_workers{"CInstTriggerThread"};
};
