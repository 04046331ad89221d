/*
 * Keeps one process-wide cleanup pointer and passes ownership of a leaving component to it, or
 * destroys the component on the spot.
 */
#include "core/RubyEditCleanup.h"

#include <atomic>

#include "core/CInst.h"

namespace {

std::atomic<IRubyEditCleanup*> InstalledCleanup{nullptr};

}  // namespace

void SetRubyEditCleanup(IRubyEditCleanup* cleanup) { InstalledCleanup.store(cleanup); }
IRubyEditCleanup* GetRubyEditCleanup() { return InstalledCleanup.load(); }

void RubyEditCleanupForDelete(std::unique_ptr<CInst> component) {
    // The pointer is loaded once, so the test and the call use the same cleanup.
    if (IRubyEditCleanup* cleanup = GetRubyEditCleanup()) {
        cleanup->TakeForDelete(std::move(component));
    } else {
        component.reset();
    }
}
