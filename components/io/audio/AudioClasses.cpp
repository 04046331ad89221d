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
    {"CInstASIOPanel", &MakeComponent<CInstASIOPanel>, 0, 0},
    {"CInstAudioDevices", &MakeComponent<CInstAudioDevices>, 0, 0},
    {"CInstAudioSelect", &MakeComponent<CInstAudioSelect>, 0, 0},
    {"CInstAudioInOuts", &MakeComponent<CInstAudioInOuts>, 0, 0},
    {"CInstDSInDevices", &MakeComponent<CInstDSInDevices>, 0, 0},
    {"CInstDSInSelect", &MakeComponent<CInstDSInSelect>, 0, 0},
    {"CInstClearAudio", &MakeComponent<CInstClearAudio>, 0, 0},
    {"CInstSampleRate", &MakeComponent<CInstSampleRate>, 0, 0},
    {"CInstSetSampleRate", &MakeComponent<CInstSetSampleRate>, 0, 0},
    {"CInstXSettings", &MakeComponent<CInstXSettings>, 0, 0},
};

}  // namespace

std::span<const ComponentClassFactory> AudioClasses() { return kClasses; }
