/*
 * Passes a request for device 0 to a component if it is a CInstMidiInputSelector and ignores other
 * classes, through one shared stateless object created on first use.
 */
#include "components/midiaudio/MidiInputSelectors.h"

#include "components/midiaudio/CInstMidiInputSelector.h"
#include "core/IMidiInputSelectors.h"

namespace {

class TickListSelectors : public IMidiInputSelectors {
public:
    void TakeDevice0(CInst& selector) override {
        if (auto* tickList = dynamic_cast<CInstMidiInputSelector*>(&selector)) tickList->TakeDevice(0);
    }
};

}  // namespace

IMidiInputSelectors& TickListMidiInputSelectors() {
    static TickListSelectors selectors;
    return selectors;
}
