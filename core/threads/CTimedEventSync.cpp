/*
 * Carries a posted SyncEvent to its component, which is looked up through the link only at
 * execution.
 */
#include "core/threads/CTimedEventSync.h"

#include <limits>

#include "core/threads/CSyncInst.h"
#include "platform/win32/ThreadRoles.h"

// The lowest double as time makes it due whatever the clock says.
CTimedEventSync::CTimedEventSync(std::unique_ptr<SyncEvent> event)
    : CTimedEventBase(nullptr, std::numeric_limits<double>::lowest()), m_event(std::move(event)) {}

CString CTimedEventSync::GetKindName() { return CString("Sync"); }

void CTimedEventSync::Execute() {
    AssertOnGuiThread();
    if (!m_event || !m_event->link) return;
    if (CSyncInst* owner = m_event->link->GetOwner()) owner->HandleSyncEvent(m_event.get());
}
