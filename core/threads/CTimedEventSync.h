#pragma once
// A SyncEvent on its way through the engine's in-order GUI list: due at once, run in posting order
// ahead of the timed GUI events at the next GUI dispatch.
#include <memory>

#include "core/CTimedEventBase.h"
#include "core/threads/SyncEvent.h"

class CTimedEventSync : public CTimedEventBase {
public:
    explicit CTimedEventSync(std::unique_ptr<SyncEvent> event);

    CString GetKindName() override;
    // The owner's HandleSyncEvent, when the owner still exists.
    void Execute() override;

    SyncEvent* GetSyncEvent() const { return m_event.get(); }

private:
    std::unique_ptr<SyncEvent> m_event;
};
