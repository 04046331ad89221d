// The warning about driver libraries that an exported program needs beside it.
#include <vector>

#include "core/CModuleContents.h"
#include "core/CPreferences.h"
#include "core/CSynth.h"
#include "core/DriverDllMask.h"
#include "core/IModule.h"

namespace {

// The order here is the order in which one component's warnings appear.
constexpr DriverDllWarning kWarnings[] = {
    {kDriverDllReserved1, 7503}, {kDriverDllPhidgets, 7505}, {kDriverDllGameControllers, 7507},
    {kDriverDllReserved8, 7506}, {kDriverDllLabJack, 7501},  {kDriverDllXimea, 7508},
    {kDriverDllReserved40, 7502}, {kDriverDllOwl, 7504},     {kDriverDllFtd2xx, 7500},
};

}  // namespace

std::span<const DriverDllWarning> DriverDllWarnings() { return kWarnings; }

bool CSynth::WarnAboutDriverDlls(CInstCustom& module, const std::function<int(int templateId)>& showWarning) {
    if (!showWarning) return false;
    CPreferences& preferences = GetPreferences();
    const std::uint32_t stored = static_cast<std::uint32_t>(preferences.m_hideDllWarning);
    // Two masks grow from the stored one: handled keeps a warning from showing twice in this run,
    // while switchedOff gathers only what the user turned off and is what gets saved.
    std::uint32_t handled = stored;
    std::uint32_t switchedOff = stored;

    // Depth first in each module's list order, with a stack of our own rather than recursion.
    struct Place {
        CModuleContents* contents;
        int next;
    };
    std::vector<Place> places{{&AsModule(module).GetContents(), 0}};
    while (!places.empty()) {
        Place& place = places.back();
        if (place.next >= place.contents->GetComponentCount()) {
            places.pop_back();
            continue;
        }
        // With each known library handled, the rest of the tree can add nothing.
        if ((handled & kAllDriverDllBits) == kAllDriverDllBits) break;
        // Advanced before a push, because push_back may move the stack and leave the reference to
        // this place dangling.
        CInst* component = place.contents->GetComponent(place.next++);
        if (!component) continue;
        if (component->IsModule()) {
            if (IModule* inner = AsModule(*component)) places.push_back({&inner->GetContents(), 0});
            continue;
        }
        // A component needing two libraries, one of them already handled, brings up only the
        // other's warning.
        const std::uint32_t needed = component->DriverDllMask() & ~handled;
        if (!needed) continue;
        for (const DriverDllWarning& warning : kWarnings) {
            if (!(needed & warning.bit)) continue;
            if (showWarning(warning.templateId) > 0) switchedOff |= warning.bit;
            handled |= warning.bit;
        }
    }
    if (switchedOff != stored) {
        preferences.m_hideDllWarning = static_cast<std::int32_t>(switchedOff);
        preferences.Save();
    }
    // Bits stored by earlier runs count too, so the result can be true without a warning having
    // been shown now.
    return handled > 0;
}
