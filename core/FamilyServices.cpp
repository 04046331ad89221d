#include "core/FamilyServices.h"

#include <stdexcept>

#include "core/CTimedEventBase.h"
#include "core/CInst.h"
#include "core/ComponentEnvironment.h"
#include "core/IModule.h"

namespace {

template <typename Function>
struct Refused;
template <typename Result, typename... Arguments>
struct Refused<Result (*)(Arguments...)> {
    static Result Call(Arguments...) { throw std::logic_error("The engine was not assembled: no module family installed"); }
};
template <typename Function>
constexpr Function Refuse(Function) {
    return &Refused<Function>::Call;
}

constexpr FamilyServices Unassembled() {
    ModuleServices module{};
    module.makeRoot = Refuse(module.makeRoot);
    module.asModule = Refuse(module.asModule);
    module.wndAreaComponent = Refuse(module.wndAreaComponent);
    return {
        module,
        {
            [](CInst&, std::int32_t) -> std::unique_ptr<CTimedEventBase> { return nullptr; },
            [](std::unique_ptr<CTimedEventBase>, bool) {},
            [](CInst&) {},
        },
        [](CModulePropertiesLink&) -> CInstCustom* { return nullptr; },
    };
}

// Constant-initialised, so that an installation made while other files are initialised stays.
constinit FamilyServices g_services = Unassembled();

const ModuleServices& Module() { return g_services.module; }

}  // namespace

void InstallFamilyServices(const FamilyServices& services) { g_services = services; }
const FamilyServices& GetFamilyServices() { return g_services; }

IModule& AsModule(CInstCustom& module) { return Module().asModule(module); }
IModule* AsModule(CInst& component) { return dynamic_cast<IModule*>(&component); }

CInst& ModuleAsComponent(CInstCustom& module) { return AsModule(module).AsComponent(); }
bool ModuleContains(CInstCustom& module, const CInst& component) { return AsModule(module).Contains(component); }
void ModuleAddStopStartChild(CInstCustom& module, CInst& component) { AsModule(module).AddStopStartChild(component); }
void ModuleRemoveStopStartChild(CInstCustom& module, CInst& component) {
    AsModule(module).RemoveStopStartChild(component);
}
void ModuleAddLink(CInstCustom& module, CLink& link) { AsModule(module).AddToLinkList(link); }
void ModuleRemoveLink(CInstCustom& module, CLink& link) { AsModule(module).RemoveFromLinkList(link); }
void ModuleMarkErrorInside(CInstCustom& module) { AsModule(module).MarkErrorInside(); }
void ModuleClearErrorInside(CInstCustom& module) { AsModule(module).ClearErrorInside(); }
bool IsModuleExcludedFromExport(CInst& component) {
    IModule* module = AsModule(component);
    return module && module->IsExcludedFromExport();
}
CModuleContents& ModuleContents(CInstCustom& module) { return AsModule(module).GetContents(); }
CInstCustom* ComponentAsModule(CInst& component) {
    IModule* module = AsModule(component);
    return module ? &module->AsCustom() : nullptr;
}
bool ModuleIsSynced(CInstCustom& module) { return AsModule(module).IsSynced(); }
bool ModulePanelHasFrame(CInstCustom& module) { return AsModule(module).PanelHasFrame(); }
float ModuleZoom(CInstCustom& module) { return AsModule(module).GetZoom(); }
Gdiplus::PointF ModuleViewOffset(CInstCustom& module) { return AsModule(module).GetViewOffset(); }
void ModuleArrangeConnectors(CInstCustom& module) { AsModule(module).ArrangeConnectors(); }
void ModuleLinkPins(CInstCustom& module, CInst* source, CInst* target, int outputIndex, int inputIndex) {
    AsModule(module).LinkPins(source, target, outputIndex, inputIndex);
}
CInst* WndAreaComponent(CSchematicControlArea& area) { return Module().wndAreaComponent(area); }
CInstCustom* PropertiesLinkPanelModule(CModulePropertiesLink& link) { return g_services.propertiesLinkPanelModule(link); }

std::unique_ptr<CTimedEventBase> MakeIntegerValueEvent(CInst& target, std::int32_t value) {
    return g_services.ruby.makeIntegerValueEvent(target, value);
}
void ReleaseTimedEventToRuby(std::unique_ptr<CTimedEventBase> event, bool force) {
    g_services.ruby.releaseTimedEvent(std::move(event), force);
}
void SwitchOffRubyEdit(CInst& component) { g_services.ruby.switchOff(component); }
