// The component environment of the subsystems that do not exist yet: the window areas of views,
// property panels, the Ruby bridge and MIDI input selectors.
#include "core/CInst.h"
#include "core/ComponentEnvironment.h"
#include "support/StandInComponents.h"
#include "support/StandInViewWndArea.h"

CInst* WndAreaComponent(CViewWndArea& area) { return area.component; }

CInstCustom* PropertiesLinkPanelModule(CModulePropertiesLink& link) { return link.panel; }

std::vector<std::unique_ptr<CInst>>& StandInRubyCleanups() {
    static std::vector<std::unique_ptr<CInst>> cleanups;
    return cleanups;
}
void RubyEditCleanupForDelete(std::unique_ptr<CInst> component) { StandInRubyCleanups().push_back(std::move(component)); }

std::vector<CInst*>& StandInPcKeyboardSelectors() {
    static std::vector<CInst*> selectors;
    return selectors;
}
void MidiInputSelectorTakeDevice0(CInst& selector) { StandInPcKeyboardSelectors().push_back(&selector); }
