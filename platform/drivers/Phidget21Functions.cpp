#include "platform/drivers/Phidget21Functions.h"

#include <atomic>

namespace {

Phidget21Functions g_functions;
void* g_library = nullptr;
std::atomic<bool> g_resolved{false};

}  // namespace

bool ResolvePhidget21Functions(void* library) {
    // Every component asks the loader before each call; the same library keeps the table as it is.
    if (library && library == g_library && g_resolved.load(std::memory_order_acquire)) return true;
    g_resolved.store(false, std::memory_order_release);
    g_library = library;
    const bool all = g_functions.Resolve(library);
    g_resolved.store(all, std::memory_order_release);
    return all;
}

const Phidget21Functions* GetPhidget21Functions() {
    return g_resolved.load(std::memory_order_acquire) ? &g_functions : nullptr;
}
