/*
 * Holds one process-wide selectors pointer in an atomic; forwarding loads it once, so the null
 * test and the call see the same object.
 */
#include "core/IMidiInputSelectors.h"

#include <atomic>


namespace {

std::atomic<IMidiInputSelectors*> InstalledSelectors{nullptr};

}  // namespace

void SetMidiInputSelectors(IMidiInputSelectors* selectors) { InstalledSelectors.store(selectors); }
IMidiInputSelectors* GetMidiInputSelectors() { return InstalledSelectors.load(); }

void MidiInputSelectorTakeDevice0(CInst& selector) {
    if (IMidiInputSelectors* selectors = GetMidiInputSelectors()) selectors->TakeDevice0(selector);
}
