#include "components/generic/CInstTriggerThread.h"

#include "core/CConnectorOut.h"
#include "core/ProcessGlobals.h"
#include "platform/win32/Sync.h"

CInstTriggerThread::~CInstTriggerThread() { m_workers.StopAll(); }

void CInstTriggerThread::DetachLinks() {
    m_workers.StopAll();
    CInst::DetachLinks();
    // Undoing the delete starts workers again.
    m_workers.Reopen();
}

bool CInstTriggerThread::TriggersOnLinkChange(WORD) { return false; }

void CInstTriggerThread::L2R_TriggerId(TriggerId, WORD index) {
    if (index != 0) return;
    // A thread that cannot start loses its trigger, silently.
    m_workers.Start([this](std::stop_token stop) { Run(stop); });
}

void CInstTriggerThread::Run(const std::stop_token& stop) {
    if (!CWorkerThread::LockOrGiveUp(AudioMutex, [&] { return stop.stop_requested(); })) return;
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
    // The send may have deleted this component: nothing of it is touched after.
    AudioMutex.Unlock();
}
