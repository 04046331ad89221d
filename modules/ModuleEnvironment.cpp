/*
 * Bundles two stateless callbacks, one building a new CInstCustom and one passing a module on as
 * an IModule reference, plus a lookup of an area's GUI.
 */
#include "modules/ModuleEnvironment.h"

#include "core/FamilyServices.h"
#include "modules/CInstCustom.h"
#include "modules/CInstModuleGui.h"
#include "modules/CSchematicControlArea.h"

ModuleServices ModuleEnvironmentServices() {
    return {
        [](CSynth& synth) -> std::unique_ptr<CInst> { return std::make_unique<CInstCustom>(0, &synth, nullptr, 10, 10); },
        [](CInstCustom& module) -> IModule& { return module; },
    };
}

CInst* WndAreaGui(CSchematicControlArea& area) { return area.GetGui(); }
