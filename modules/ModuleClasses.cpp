/*
 * Lists the component classes of this family with the function that makes each, and hands the list
 * out through ModuleClasses. Most rows use the MakeComponent template; the two port classes go
 * through small wrappers, since they have creation functions of their own. Every maker takes the
 * same arguments and gives the new component back as an owning pointer to CInst.
 */
#include "catalogue/FamilyClassTables.h"

#include "core/CInst.h"
#include "core/MakeComponent.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"
#include "modules/CInstDeprecated.h"
#include "modules/CInstExternalDll.h"
#include "modules/CInstMHelp.h"
#include "modules/CInstModuleGui.h"
#include "modules/CInstModuleGuiSupersed.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"

namespace {

// Ports register with their parent module as they are made.
std::unique_ptr<CInst> MakeModuleInputPort(int typeId, CSynth* owner, CInstCustom* parent, std::int16_t x,
                                           std::int16_t y) {
    return CreateModuleInputPort(typeId, owner, parent, x, y);
}

std::unique_ptr<CInst> MakeModuleOutputPort(int typeId, CSynth* owner, CInstCustom* parent, std::int16_t x,
                                            std::int16_t y) {
    return CreateModuleOutputPort(typeId, owner, parent, x, y);
}

// The modules, their ports, wireless links, GUIs, help and external libraries, and the modules
// that take the place of retired types.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstCustom", &MakeComponent<CInstCustom>, 21167, 21166},
    {"CInstAllIn", &MakeModuleInputPort, 20111, 20110},
    {"CInstAllOut", &MakeModuleOutputPort, 20166, 20165},
    {"CInstMHelp", &MakeComponent<CInstMHelp>, 23371, 23370},
    {"CInstWirelessOut", &MakeComponent<CInstWirelessOut>, 26228, 26226},
    {"CInstWirelessIn", &MakeComponent<CInstWirelessIn>, 26224, 26223},
    {"CInstExternalDll", &MakeComponent<CInstExternalDll>, 21661, 21660},
    {"CInstModuleGui", &MakeComponent<CInstModuleGui>, 0, 0},
    {"CInstModuleGuiSupersed", &MakeComponent<CInstModuleGuiSupersed>, 0, 0},
    {"CInstDeprecated", &MakeComponent<CInstDeprecated>, 0, 0},
};

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run. Its
// length comes from the array, so a new row needs no count changed.
std::span<const ComponentClassFactory> ModuleClasses() { return kClasses; }
