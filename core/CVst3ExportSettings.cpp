/*
 * Serves the VST 3 export with the text of a stored category number and the path of the target
 * file. Both read only settings and a constant table, and change nothing.
 */
#include "core/CVst3ExportSettings.h"

#include <iterator>

#include "platform/FileUtils.h"

namespace {

// An entry's position is its category number, so moving one changes what existing numbers mean: 20
// gives "Instrument|Drum".
constexpr const char* kSubCategoryNames[] = {
    "Fx",           "Fx|Analyzer",   "Fx|Delay",     "Fx|Distortion",          "Fx|Dynamics",
    "Fx|EQ",        "Fx|Filter",     "Fx|Generator", "Fx|Instrument",          "Fx|Instrument|External",
    "Fx|Mastering", "Fx|Modulation", "Fx|Network",   "Fx|Pitch Shift",         "Fx|Restoration",
    "Fx|Reverb",    "Fx|Spatial",    "Fx|Surround",  "Fx|Tools",               "Instrument",
    "Instrument|Drum", "Instrument|External", "Instrument|Piano", "Instrument|Sampler", "Instrument|Synth",
    "Instrument|Synth|Sampler",
};
// Stops the build when the table and the count in the header drift apart.
static_assert(std::size(kSubCategoryNames) == kVst3SubCategoryCount);

}  // namespace

const char* Vst3SubCategoryName(int index) {
    return index >= 0 && index < static_cast<int>(std::size(kSubCategoryNames)) ? kSubCategoryNames[index] : "Fx";
}

CString CVst3ExportSettings::GetTargetPath(const CString& suffix) const {
    return MakeExportTargetPath(m_folder, m_name, suffix, ".vst3");
}
