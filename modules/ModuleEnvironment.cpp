// The module's half of the component environment.
#include "core/ComponentEnvironment.h"
#include "core/ListenerRegistry.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CSchematicControlArea.h"

CInst& ModuleAsComponent(CInstCustom& module) { return module; }
bool ModuleContains(CInstCustom& module, const CInst& component) { return module.GetContents().Contains(&component); }
void ModuleAddStopStartChild(CInstCustom& module, CInst& component) { module.GetStartStopList().push_back(&component); }
void ModuleRemoveStopStartChild(CInstCustom& module, CInst& component) {
    RemoveFirst(module.GetStartStopList(), &component);
}
void ModuleAddLink(CInstCustom& module, CLink& link) { module.GetContents().AddLink(&link); }
void ModuleRemoveLink(CInstCustom& module, CLink& link) { module.GetContents().RemoveLink(&link); }
void ModuleMarkErrorInside(CInstCustom& module) { module.MarkErrorInside(); }
void ModuleClearErrorInside(CInstCustom& module) { module.ClearErrorInside(); }

bool IsModuleExcludedFromExport(CInst& component) {
    auto* module = dynamic_cast<CInstCustom*>(&component);
    return module && module->IsExcludedFromExport();
}

CModuleContents& ModuleContents(CInstCustom& module) { return module.GetContents(); }
CInstCustom* ComponentAsModule(CInst& component) { return dynamic_cast<CInstCustom*>(&component); }
bool ModuleIsSynced(CInstCustom& module) { return module.IsSynced(); }
bool ModulePanelHasFrame(CInstCustom& module) { return module.PanelHasFrame(); }

CInst* WndAreaComponent(CSchematicControlArea& area) { return area.GetGui(); }
