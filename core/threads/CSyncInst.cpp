/*
 * Ties a component to its queued events through a shared link, so that no event needs a pointer to
 * the component itself.
 */
#include "core/threads/CSyncInst.h"

#include "core/CSynth.h"
#include "core/CTimedEventQueue.h"
#include "core/threads/CTimedEventSync.h"

CSyncInst::CSyncInst(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y), m_synth(synth), m_link(new CSyncInstLink(this)) {}

CSyncInst::~CSyncInst() {
    m_link->ClearOwner();
    m_link->Release();
}

void CSyncInst::PostSyncEvent(std::unique_ptr<SyncEvent> event) {
    if (!event || !m_synth) return;
    // Set before posting, since the GUI thread may run the event immediately afterwards.
    event->link = m_link->AddRef();
    m_synth->GetTimedEventQueue().PostGuiInOrder(std::make_unique<CTimedEventSync>(std::move(event)));
}

void CSyncInst::HandleSyncEvent(SyncEvent*) {}
