#include "catalogue/CInstDeprecated.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "catalogue/MakeComponent.h"
#include "catalogue/PlaceholderComponents.h"
#include "components/midiaudio/CInstMidiVstInput.h"
#include "core/CInstKeyDown.h"
#include "core/CInstKeyUp.h"
#include "modules/CInstCustom.h"

namespace {

// A class joins this list when it is written; its ids are in the id -> class list already.
constexpr ComponentClassFactory kFactories[] = {
    {"CInstCustom", &MakeComponent<CInstCustom>},
    {"CInstDeprecated", &MakeComponent<CInstDeprecated>},
    {"CInstMidiVstInput", &MakeComponent<CInstMidiVstInput>},
    {"CInstKeyDown", &MakeComponent<CInstKeyDown>},
    {"CInstKeyUp", &MakeComponent<CInstKeyUp>},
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
