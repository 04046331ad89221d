#include "components/midiaudio/MidiInputSelectors.h"

#include <atomic>

#include "components/midiaudio/CInstMidiInputSelector.h"
#include "core/ComponentEnvironment.h"

namespace {

class TickListSelectors : public IMidiInputSelectors {
public:
    void TakeDevice0(CInst& selector) override {
        if (auto* tickList = dynamic_cast<CInstMidiInputSelector*>(&selector)) tickList->TakeDevice(0);
    }
};

TickListSelectors BuiltInSelectors;
std::atomic<IMidiInputSelectors*> InstalledSelectors{&BuiltInSelectors};

}  // namespace

void SetMidiInputSelectors(IMidiInputSelectors* selectors) { InstalledSelectors.store(selectors); }
IMidiInputSelectors* GetMidiInputSelectors() { return InstalledSelectors.load(); }

void MidiInputSelectorTakeDevice0(CInst& selector) {
    if (IMidiInputSelectors* selectors = GetMidiInputSelectors()) selectors->TakeDevice0(selector);
}
