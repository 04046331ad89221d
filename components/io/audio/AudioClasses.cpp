/*
 * Holds the table that ties the name of each audio component class to the MakeComponent
 * instantiation that builds it, along with two numbers per class. The rows are constant data, and
 * the one function below hands them out as a view without copying.
 */
#include "catalogue/FamilyClassTables.h"
#include "components/io/audio/CInstASIOPanel.h"
#include "components/io/audio/CInstAudioDevices.h"
#include "components/io/audio/CInstAudioInOuts.h"
#include "components/io/audio/CInstAudioSelect.h"
#include "components/io/audio/CInstClearAudio.h"
#include "components/io/audio/CInstDSInDevices.h"
#include "components/io/audio/CInstDSInSelect.h"
#include "components/io/audio/CInstSampleRate.h"
#include "components/io/audio/CInstSetSampleRate.h"
#include "components/io/audio/CInstXSettings.h"
#include "core/MakeComponent.h"

namespace {

// The audio devices a schematic runs on, their channels, and the sample rate.
constexpr ComponentClassFactory kClasses[] = {
    {"CInstASIOPanel", &MakeComponent<CInstASIOPanel>, 20909, 29300},
    {"CInstAudioDevices", &MakeComponent<CInstAudioDevices>, 26391, 29301},
    {"CInstAudioSelect", &MakeComponent<CInstAudioSelect>, 26394, 29302},
    {"CInstAudioInOuts", &MakeComponent<CInstAudioInOuts>, 25721, 29303},
    {"CInstDSInDevices", &MakeComponent<CInstDSInDevices>, 21524, 29304},
    {"CInstDSInSelect", &MakeComponent<CInstDSInSelect>, 21527, 29305},
    {"CInstClearAudio", &MakeComponent<CInstClearAudio>, 20823, 29306},
    {"CInstSampleRate", &MakeComponent<CInstSampleRate>, 25147, 29307},
    {"CInstSetSampleRate", &MakeComponent<CInstSetSampleRate>, 25283, 29308},
    {"CInstXSettings", &MakeComponent<CInstXSettings>, 25291, 29309},
};

}  // namespace

// The span takes its length from the array, so a row added to the table is included without a
// count to maintain. It stays valid for the life of the process because the table has static
// storage.
std::span<const ComponentClassFactory> AudioClasses() { return kClasses; }
