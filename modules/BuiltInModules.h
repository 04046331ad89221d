#pragma once
// The built-in modules: what each id holds and who loads it. A module is authored by its builder,
// which fills a fresh module with the engine's own components; ids whose components do not exist
// yet have no builder, and the reason says what they wait for.
#include <span>

#include "platform/win32/Types.h"

class CInstCustom;

struct BuiltInModule {
    UINT id;
    const char* label;
    // Null until the module's components exist; the reason is then empty.
    void (*build)(CInstCustom& module);
    const char* missingReason;
};

// Ids 4000 to 4009, then 4500 to 4582, in order.
std::span<const BuiltInModule> BuiltInModules();

// What a module uses as a stand-in for a control that does not exist yet, or null.
const char* BuiltInModuleStandIn(UINT id);
