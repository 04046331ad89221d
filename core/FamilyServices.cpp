#include "core/FamilyServices.h"

#include <stdexcept>

#include "core/CTimedEventBase.h"
#include "core/ComponentEnvironment.h"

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
    module.asComponent = Refuse(module.asComponent);
    module.asModule = Refuse(module.asModule);
    module.contents = Refuse(module.contents);
    module.contains = Refuse(module.contains);
    module.addStopStartChild = Refuse(module.addStopStartChild);
    module.removeStopStartChild = Refuse(module.removeStopStartChild);
    module.addLink = Refuse(module.addLink);
    module.removeLink = Refuse(module.removeLink);
    module.markErrorInside = Refuse(module.markErrorInside);
    module.clearErrorInside = Refuse(module.clearErrorInside);
    module.isExcludedFromExport = Refuse(module.isExcludedFromExport);
    module.isSynced = Refuse(module.isSynced);
    module.panelHasFrame = Refuse(module.panelHasFrame);
    module.zoom = Refuse(module.zoom);
    module.viewOffset = Refuse(module.viewOffset);
    module.arrangeConnectors = Refuse(module.arrangeConnectors);
    module.linkPins = Refuse(module.linkPins);
    module.clearSyncIdsRecursive = Refuse(module.clearSyncIdsRecursive);
    module.collectSyncIds = Refuse(module.collectSyncIds);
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

CInst& ModuleAsComponent(CInstCustom& module) { return Module().asComponent(module); }
bool ModuleContains(CInstCustom& module, const CInst& component) { return Module().contains(module, component); }
void ModuleAddStopStartChild(CInstCustom& module, CInst& component) { Module().addStopStartChild(module, component); }
void ModuleRemoveStopStartChild(CInstCustom& module, CInst& component) {
    Module().removeStopStartChild(module, component);
}
void ModuleAddLink(CInstCustom& module, CLink& link) { Module().addLink(module, link); }
void ModuleRemoveLink(CInstCustom& module, CLink& link) { Module().removeLink(module, link); }
void ModuleMarkErrorInside(CInstCustom& module) { Module().markErrorInside(module); }
void ModuleClearErrorInside(CInstCustom& module) { Module().clearErrorInside(module); }
bool IsModuleExcludedFromExport(CInst& component) { return Module().isExcludedFromExport(component); }
CModuleContents& ModuleContents(CInstCustom& module) { return Module().contents(module); }
CInstCustom* ComponentAsModule(CInst& component) { return Module().asModule(component); }
bool ModuleIsSynced(CInstCustom& module) { return Module().isSynced(module); }
bool ModulePanelHasFrame(CInstCustom& module) { return Module().panelHasFrame(module); }
float ModuleZoom(CInstCustom& module) { return Module().zoom(module); }
Gdiplus::PointF ModuleViewOffset(CInstCustom& module) { return Module().viewOffset(module); }
void ModuleArrangeConnectors(CInstCustom& module) { Module().arrangeConnectors(module); }
void ModuleLinkPins(CInstCustom& module, CInst* source, CInst* target, int outputIndex, int inputIndex) {
    Module().linkPins(module, source, target, outputIndex, inputIndex);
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
