/*
 * Lists the preset components for the catalogue, each row pairing a class name with the
 * MakeComponent instance that creates it and two numbers. A new component needs its header and a
 * row here.
 */
#include "catalogue/FamilyClassTables.h"

#include "core/MakeComponent.h"
#include "plugin/presets/CInstPresetFloat.h"
#include "plugin/presets/CInstPresetFloatArray.h"
#include "plugin/presets/CInstPresetFromPlainText.h"
#include "plugin/presets/CInstPresetLoad.h"
#include "plugin/presets/CInstPresetManager.h"
#include "plugin/presets/CInstPresetSave.h"
#include "plugin/presets/CInstPresetShowOrder.h"
#include "plugin/presets/CInstPresetString.h"
#include "plugin/presets/CInstPresetToPlainText.h"

namespace {

// Presets and the preset manager.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstPresetFloat", &MakeComponent<CInstPresetFloat>, 20307, 20306},
    {"CInstPresetFloatArray", &MakeComponent<CInstPresetFloatArray>, 20332, 20331},
    {"CInstPresetString", &MakeComponent<CInstPresetString>, 24766, 24765},
    {"CInstPresetManager", &MakeComponent<CInstPresetManager>, 22960, 22961},
    {"CInstPresetFromPlainText", &MakeComponent<CInstPresetFromPlainText>, 23857, 23858},
    {"CInstPresetToPlainText", &MakeComponent<CInstPresetToPlainText>, 23872, 23873},
    {"CInstPresetShowOrder", &MakeComponent<CInstPresetShowOrder>, 25710, 25711},
    {"CInstPresetLoad", &MakeComponent<CInstPresetLoad>, 20366, 20367},
    {"CInstPresetSave", &MakeComponent<CInstPresetSave>, 20388, 20389},
};

}  // namespace

// The span takes its length from the array and stays valid because the table has static storage.
// In the first three rows the larger number comes first, in the others second, so neither follows
// from the other by one fixed offset.
std::span<const ComponentClassFactory> PresetClasses() { return kClasses; }
