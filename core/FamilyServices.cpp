#include "core/FamilyServices.h"

#include <memory>
#include <stdexcept>
#include <utility>

#include "core/CTimedEventBase.h"
#include "core/CInst.h"
#include "core/IModule.h"

namespace {

// Takes a function pointer type apart, so that Call has exactly the signature of the slot it
// fills. Throwing instead of returning also suits a slot that returns a reference, such as
// asModule.
template <typename Function>
struct Refused;
template <typename Result, typename... Arguments>
struct Refused<Result (*)(Arguments...)> {
    static Result Call(Arguments...) { throw std::logic_error("The engine was not assembled: no module family installed"); }
};
// The argument only supplies the type; the null pointer passed in is not read.
template <typename Function>
constexpr Function Refuse(Function) {
    return &Refused<Function>::Call;
}

// The initialisers follow the field order of FamilyServices. The empty release function still
// deletes its event, because it owns the parameter.
constexpr FamilyServices Unassembled() {
    ModuleServices module{};
    module.makeRoot = Refuse(module.makeRoot);
    module.asModule = Refuse(module.asModule);
    return {
        module,
        {
            [](CInst&, std::int32_t) -> std::unique_ptr<CTimedEventBase> { return nullptr; },
            [](std::unique_ptr<CTimedEventBase>, bool) {},
            [](CInst&) {},
        },
        {
            [](CModulePropertiesLink&) -> CInstCustom* { return nullptr; },
            [](CModulePropertiesLink&) -> CInst* { return nullptr; },
            [](CModulePropertiesLink&) {},
        },
        Refuse(decltype(FamilyServices::wndAreaComponent){}),
    };
}

// Constant-initialised, so that an installation made while other files are initialised stays.
constinit FamilyServices g_services = Unassembled();

const ModuleServices& Module() { return g_services.module; }

}  // namespace

void InstallFamilyServices(const FamilyServices& services) { g_services = services; }
const FamilyServices& GetFamilyServices() { return g_services; }

IModule& AsModule(CInstCustom& module) { return Module().asModule(module); }
// Asks the object itself rather than the table, so it works before installation; null when the
// component is no module.
IModule* AsModule(CInst& component) { return dynamic_cast<IModule*>(&component); }

CInst* WndAreaComponent(CSchematicControlArea& area) { return g_services.wndAreaComponent(area); }
CInstCustom* PropertiesLinkPanelModule(CModulePropertiesLink& link) { return g_services.propertiesLink.panelModule(link); }
CInst* PropertiesLinkOwner(CModulePropertiesLink& link) { return g_services.propertiesLink.owner(link); }
void KeepPropertiesLinkPanel(CModulePropertiesLink& link) { g_services.propertiesLink.keepPanel(link); }

std::unique_ptr<CTimedEventBase> MakeIntegerValueEvent(CInst& target, std::int32_t value) {
    return g_services.ruby.makeIntegerValueEvent(target, value);
}
void ReleaseTimedEventToRuby(std::unique_ptr<CTimedEventBase> event, bool force) {
    g_services.ruby.releaseTimedEvent(std::move(event), force);
}
void SwitchOffRubyEdit(CInst& component) { g_services.ruby.switchOff(component); }
