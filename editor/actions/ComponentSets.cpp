/*
 * Supports actions on whole sets of components: a set maps into a copy completely or not at all, a
 * missing view raises an exception, and a handle that resolves to nothing is passed over.
 */
#include "editor/actions/ComponentSets.h"

#include <stdexcept>

#include "core/ScopeGuards.h"
#include "editor/CSchematicModifier.h"
#include "modules/CInstCustom.h"

namespace actions {

std::vector<InstHandle> MapAll(const std::vector<InstHandle>& components, const InstHandle& source, const InstHandle& copy) {
    std::vector<InstHandle> mapped;
    for (const InstHandle& component : components) {
        const InstHandle counterpart = component.MapToCopy(source, copy);
        // One miss drops the whole set: with three components and no counterpart for the second,
        // the result is empty, not one long.
        if (counterpart.IsEmpty()) return {};
        mapped.push_back(counterpart);
    }
    return mapped;
}

CSchematicModifier& RequireContext(CSchematicModifier* context) {
    if (!context) throw std::logic_error("an action on components needs the window's view");
    return *context;
}

void RefreshConnectorsOf(const InstHandle& component) {
    CInst* inst = component.Get();
    if (!inst) return;
    const UpdateDepthScope busy(inst->GetSynth());
    inst->RefreshConnectors();
}

void WakeServedInputs(const InstHandle& shown, const std::vector<InstHandle>& set) {
    CInst* module = shown.Get();
    if (!module || !shown.IsEnterableModule()) return;
    std::vector<InstHandle> served;
    CollectServedWirelessInputs(shown, set, served);
    // The list is complete before the first send, so whatever a send triggers cannot change the
    // list being walked.
    for (const InstHandle& input : served) input.SendFirstOutput(module->NextTriggerId());
}

}  // namespace actions
