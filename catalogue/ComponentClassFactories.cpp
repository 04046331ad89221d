#include "catalogue/CInstDeprecated.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "catalogue/MakeComponent.h"
#include "catalogue/PlaceholderComponents.h"
#include "components/midiaudio/CInstMidiVstInput.h"
#include "core/CInstKeyDown.h"
#include "core/CInstKeyUp.h"
#include "core/CInstGoalProgress.h"
#include "core/CInstIsPlayingBool.h"
#include "core/CInstTicker10.h"
#include "core/CInstTicker25.h"
#include "core/CInstTicker40.h"
#include "core/CInstVSTEditorOpen.h"
#include "modules/CInstAllIn.h"
#include "modules/CInstAllOut.h"
#include "modules/CInstCustom.h"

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

// A class joins this list when it is written; its ids are in the id -> class list already.
constexpr ComponentClassFactory kFactories[] = {
    {"CInstCustom", &MakeComponent<CInstCustom>},
    {"CInstAllIn", &MakeModuleInputPort},
    {"CInstAllOut", &MakeModuleOutputPort},
    {"CInstDeprecated", &MakeComponent<CInstDeprecated>},
    {"CInstMidiVstInput", &MakeComponent<CInstMidiVstInput>},
    {"CInstKeyDown", &MakeComponent<CInstKeyDown>},
    {"CInstKeyUp", &MakeComponent<CInstKeyUp>},
    {"CInstTicker10", &MakeComponent<CInstTicker10>},
    {"CInstTicker25", &MakeComponent<CInstTicker25>},
    {"CInstTicker40", &MakeComponent<CInstTicker40>},
    {"CInstVSTEditorOpen", &MakeComponent<CInstVSTEditorOpen>},
    {"CInstIsPlayingBool", &MakeComponent<CInstIsPlayingBool>},
    {"CInstGoalProgress", &MakeComponent<CInstGoalProgress>},
    {"CInstGaussianBlur", &MakeComponent<CInstGaussianBlur>},
    {"CInstHaarFace", &MakeComponent<CInstHaarFace>},
    {"CInstCamShift", &MakeComponent<CInstCamShift>},
    {"CInstColorDetect", &MakeComponent<CInstColorDetect>},
    {"CInstMotionDetect", &MakeComponent<CInstMotionDetect>},
    {"CInstVideoSave", &MakeComponent<CInstVideoSave>},
    {"CInstVideoDelay", &MakeComponent<CInstVideoDelay>},
    {"CInstVlcAudioStreamIn", &MakeComponent<CInstVlcAudioStreamIn>},
    {"CInstWebCam", &MakeComponent<CInstWebCam>},
    {"CInstImShow", &MakeComponent<CInstImShow>},
    {"CInstCannyEdge", &MakeComponent<CInstCannyEdge>},
    {"CInstVlcVideoStreamIn", &MakeComponent<CInstVlcVideoStreamIn>},
};

}  // namespace

std::span<const ComponentClassFactory> ComponentClassFactories() { return kFactories; }
