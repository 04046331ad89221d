#pragma once
// The base of components whose worker threads and device callbacks hand values to the main
// thread. Other threads never touch the component's connectors or state: they wrap a result in a
// SyncEvent and post it; the engine's timed-event queue delivers it on the GUI thread, at its next
// GUI dispatch (every 10 ms, the schematic window's timer), to HandleSyncEvent, where the
// component updates itself and pushes its outputs as on a trigger.
//
// Events are delivered in posting order across all components of an engine, every one (no
// coalescing); one posted by a handler arrives in the same run. A component deleted while events
// for it are queued is never called for them: they find its link without owner and are dropped.
// Components of this kind are created and destroyed on the GUI thread and stop their workers and
// unregister their descriptors before they go.
#include <memory>

#include "core/CInst.h"
#include "core/threads/SyncEvent.h"

class CSyncInst : public CInst {
public:
    CSyncInst(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CSyncInst() override;

    // Any thread. The event belongs to the hand-over from then on; without an engine it is
    // dropped.
    void PostSyncEvent(std::unique_ptr<SyncEvent> event);
    // GUI thread, once for every event posted while the component exists; the event is valid for
    // the call only.
    virtual void HandleSyncEvent(SyncEvent* event);

    CSyncInstLink* GetSyncLink() const { return m_link; }

private:
    CSynth* m_synth;
    CSyncInstLink* m_link;
};
