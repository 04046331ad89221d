/*
 * Keeps one process-wide bridge pointer, atomic so that threads can set and read it without a
 * lock.
 */
#include "core/FrameValueBridge.h"

#include <atomic>

namespace {

std::atomic<IFrameValueBridge*> s_bridge{nullptr};

}  // namespace

void SetFrameValueBridge(IFrameValueBridge* bridge) { s_bridge.store(bridge); }
IFrameValueBridge* GetFrameValueBridge() { return s_bridge.load(); }
