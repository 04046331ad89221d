/*
 * Keeps a link alive by reference count and fills the spatial event's block.
 */
#include "core/threads/SyncEvent.h"

#include <cstring>

CSyncInstLink* CSyncInstLink::AddRef() {
    m_count.fetch_add(1, std::memory_order_relaxed);
    return this;
}

void CSyncInstLink::Release() {
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

SyncEvent::~SyncEvent() {
    if (link) link->Release();
}

SyncEventSpatial::SyncEventSpatial(const void* block, std::int32_t tag) : SyncEvent(tag) {
    std::memcpy(m_value.data(), block, kBytes);
}
