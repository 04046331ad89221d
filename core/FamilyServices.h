#pragma once
// What the engine core calls in the component families above it: the module component, the
// front panel's properties link and the Ruby bridge. The engine's assembly installs the families'
// functions once per process, before the first engine; the functions of ComponentEnvironment.h
// that name these owners reach them here. Until then the Ruby bridge's are neutral and the
// module's refuse with a logic error, as no engine can exist without modules.
#include <cstdint>
#include <memory>

#include "platform/gdiplus/GdiplusTypes.h"

class CInst;
class CInstCustom;
class IModule;
class CModulePropertiesLink;
class CSchematicControlArea;
class CSynth;
class CTimedEventBase;

struct ModuleServices {
    // A top-level module of the engine (module type 0 at 10, 10), not in any list.
    std::unique_ptr<CInst> (*makeRoot)(CSynth& synth);
    // What core asks of a module is core/IModule.h; this is the way to it from a module pointer.
    IModule& (*asModule)(CInstCustom& module);
    CInst* (*wndAreaComponent)(CSchematicControlArea& area);
};

struct RubyBridgeServices {
    // Null without a bridge.
    std::unique_ptr<CTimedEventBase> (*makeIntegerValueEvent)(CInst& target, std::int32_t value);
    // Without a bridge the event is deleted at once.
    void (*releaseTimedEvent)(std::unique_ptr<CTimedEventBase> event, bool force);
    void (*switchOff)(CInst& component);
};

struct FamilyServices {
    ModuleServices module;
    RubyBridgeServices ruby;
    // The module a properties link holds as its panel; null when none.
    CInstCustom* (*propertiesLinkPanelModule)(CModulePropertiesLink& link);
};

void InstallFamilyServices(const FamilyServices& services);
const FamilyServices& GetFamilyServices();
