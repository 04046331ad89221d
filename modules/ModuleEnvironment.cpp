// The module's half of the component environment.
#include "modules/ModuleEnvironment.h"

#include "core/FamilyServices.h"
#include "core/ListenerRegistry.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CSchematicControlArea.h"

ModuleServices ModuleEnvironmentServices() {
    return {
        [](CSynth& synth) -> std::unique_ptr<CInst> { return std::make_unique<CInstCustom>(0, &synth, nullptr, 10, 10); },
        [](CInstCustom& module) -> CInst& { return module; },
        [](CInst& component) { return dynamic_cast<CInstCustom*>(&component); },
        [](CInstCustom& module) -> CModuleContents& { return module.GetContents(); },
        [](CInstCustom& module, const CInst& component) { return module.GetContents().Contains(&component); },
        [](CInstCustom& module, CInst& component) { module.GetStartStopList().push_back(&component); },
        [](CInstCustom& module, CInst& component) { RemoveFirst(module.GetStartStopList(), &component); },
        [](CInstCustom& module, CLink& link) { module.GetContents().AddLink(&link); },
        [](CInstCustom& module, CLink& link) { module.GetContents().RemoveLink(&link); },
        [](CInstCustom& module) { module.MarkErrorInside(); },
        [](CInstCustom& module) { module.ClearErrorInside(); },
        [](CInst& component) {
            auto* module = dynamic_cast<CInstCustom*>(&component);
            return module && module->IsExcludedFromExport();
        },
        [](CInstCustom& module) { return module.IsSynced(); },
        [](CInstCustom& module) { return module.PanelHasFrame(); },
        [](CInstCustom& module) { return module.GetZoom(); },
        [](CInstCustom& module) { return module.GetViewOffset(); },
        [](CInstCustom& module) { module.ArrangeConnectors(); },
        [](CInstCustom& module, CInst* source, CInst* target, int outputIndex, int inputIndex) {
            module.LinkPins(source, target, outputIndex, inputIndex);
        },
        [](CInstCustom& module) { module.ClearSyncIdsRecursive(); },
        [](CInstCustom& module, ModuleSyncIdSet& used) { module.CollectSyncIds(used); },
        [](CSchematicControlArea& area) -> CInst* { return area.GetGui(); },
    };
}
