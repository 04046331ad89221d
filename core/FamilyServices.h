#pragma once
// What the engine core calls in the component families above it: the module component (its maker
// and the way to its interface), the front panel's properties link, a module GUI's window area and
// the Ruby bridge. The engine's assembly installs the families' functions once per process, before
// the first engine; the free functions at the end call them. Until then the Ruby bridge's and the
// properties link's are neutral and the module's and the window area's refuse with a logic error,
// as no engine can exist without modules.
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
};

struct RubyBridgeServices {
    // Null without a bridge.
    std::unique_ptr<CTimedEventBase> (*makeIntegerValueEvent)(CInst& target, std::int32_t value);
    // Without a bridge the event is deleted at once.
    void (*releaseTimedEvent)(std::unique_ptr<CTimedEventBase> event, bool force);
    void (*switchOff)(CInst& component);
};

struct PropertiesLinkServices {
    // The module a properties link holds as its panel; null when none.
    CInstCustom* (*panelModule)(CModulePropertiesLink& link);
    // The component whose panel it is.
    CInst* (*owner)(CModulePropertiesLink& link);
    // The panel module stays loaded when its component lets the panel go, so that a path or an
    // edit pointing into it stays valid.
    void (*keepPanel)(CModulePropertiesLink& link);
};

struct FamilyServices {
    ModuleServices module;
    RubyBridgeServices ruby;
    PropertiesLinkServices propertiesLink;
    // The component (a module GUI) whose window area this is.
    CInst* (*wndAreaComponent)(CSchematicControlArea& area);
};

void InstallFamilyServices(const FamilyServices& services);
const FamilyServices& GetFamilyServices();

// The installed functions, as core and the families call them.
// The component whose window area this is.
CInst* WndAreaComponent(CSchematicControlArea& area);
// The module a properties link holds as its panel; null when none.
CInstCustom* PropertiesLinkPanelModule(CModulePropertiesLink& link);
// The component whose panel it is; null before the front panel family is installed.
CInst* PropertiesLinkOwner(CModulePropertiesLink& link);
void KeepPropertiesLinkPanel(CModulePropertiesLink& link);
// The Ruby bridge's value event for the component, carrying the Integer value and not flagged for
// the interpreter thread; the caller sets its time and connector.
std::unique_ptr<CTimedEventBase> MakeIntegerValueEvent(CInst& target, std::int32_t value);
// The end of a delivered or cancelled event: deleted at once, or, when only the Ruby interpreter
// thread may delete it and force is false, handed to that thread.
void ReleaseTimedEventToRuby(std::unique_ptr<CTimedEventBase> event, bool force);
// A Ruby code component's interpreter is switched off with its error shown; others are left alone.
void SwitchOffRubyEdit(CInst& component);
