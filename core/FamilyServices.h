#pragma once
// What the engine core calls in the component families above it: the module component, the
// front panel's properties link and the Ruby bridge. The engine's assembly installs the families'
// functions once per process, before the first engine; the functions of ComponentEnvironment.h
// that name these owners reach them here. Until then the Ruby bridge's are neutral and the
// module's refuse with a logic error, as no engine can exist without modules.
#include <bitset>
#include <cstdint>
#include <memory>

#include "platform/gdiplus/GdiplusTypes.h"

class CInst;
class CInstCustom;
class CLink;
class CModuleContents;
class CModulePropertiesLink;
class CSchematicControlArea;
class CSynth;
class CTimedEventBase;

using ModuleSyncIdSet = std::bitset<0x7fff>;

struct ModuleServices {
    // A top-level module of the engine (module type 0 at 10, 10), not in any list.
    std::unique_ptr<CInst> (*makeRoot)(CSynth& synth);
    CInst& (*asComponent)(CInstCustom& module);
    // Null for every component that is not a module.
    CInstCustom* (*asModule)(CInst& component);
    CModuleContents& (*contents)(CInstCustom& module);
    bool (*contains)(CInstCustom& module, const CInst& component);
    void (*addStopStartChild)(CInstCustom& module, CInst& component);
    void (*removeStopStartChild)(CInstCustom& module, CInst& component);
    void (*addLink)(CInstCustom& module, CLink& link);
    void (*removeLink)(CInstCustom& module, CLink& link);
    void (*markErrorInside)(CInstCustom& module);
    void (*clearErrorInside)(CInstCustom& module);
    bool (*isExcludedFromExport)(CInst& component);
    bool (*isSynced)(CInstCustom& module);
    bool (*panelHasFrame)(CInstCustom& module);
    float (*zoom)(CInstCustom& module);
    Gdiplus::PointF (*viewOffset)(CInstCustom& module);
    void (*arrangeConnectors)(CInstCustom& module);
    void (*linkPins)(CInstCustom& module, CInst* source, CInst* target, int outputIndex, int inputIndex);
    void (*clearSyncIdsRecursive)(CInstCustom& module);
    void (*collectSyncIds)(CInstCustom& module, ModuleSyncIdSet& used);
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
