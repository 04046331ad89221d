#include "catalogue/CInstDeprecated.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "catalogue/MakeComponent.h"
#include "catalogue/PlaceholderComponents.h"
#include "components/midiaudio/CInstMidiAftertouch.h"
#include "components/midiaudio/CInstMidiBuffer.h"
#include "components/midiaudio/CInstMidiCC.h"
#include "components/midiaudio/CInstMidiChannelFilter.h"
#include "components/midiaudio/CInstMidiEvent.h"
#include "components/midiaudio/CInstMidiMono.h"
#include "components/midiaudio/CInstMidiNoteEqual.h"
#include "components/midiaudio/CInstMidiNoteEvent.h"
#include "components/midiaudio/CInstMidiPitchBend.h"
#include "components/midiaudio/CInstMidiStringToSysex.h"
#include "components/midiaudio/CInstMidiSysexToString.h"
#include "components/midiaudio/CInstMidiToInt.h"
#include "components/midiaudio/CInstMidiToMultiVoice.h"
#include "components/midiaudio/CInstMidiToVoices.h"
#include "components/midiaudio/CInstMidiVstInput.h"
#include "components/midiaudio/CInstSFZ.h"
#include "components/midiaudio/CInstWaveFileArray.h"
#include "components/midiaudio/CInstWaveLoad.h"
#include "components/midiaudio/CInstWaveSave.h"
#include "components/midiaudio/CInstMidiVstOutput.h"
#include "components/midiaudio/CInstNoteNameToInt.h"
#include "components/midiaudio/CInstVoiceFilterLayer.h"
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
#include "modules/CInstMHelp.h"
#include "modules/CInstExternalDll.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "plugin/hostinfo/CInstVSTDelayCompensation.h"
#include "plugin/hostinfo/CInstVstHostInfo.h"
#include "plugin/presets/CInstPresetFloat.h"
#include "plugin/presets/CInstPresetFloatArray.h"
#include "plugin/presets/CInstPresetManager.h"
#include "plugin/presets/CInstPresetString.h"
#include "stream/CInstStreamCompare.h"
#include "stream/CInstStreamCode.h"
#include "stream/CInstStreamCompareDouble.h"
#include "stream/CInstStreamMath.h"
#include "stream/CInstStreamMathDouble.h"
#include "stream/CInstStreamVstInput.h"
#include "stream/CInstStreamVstOutput.h"
#include "stream/CInstVoicesToPoly.h"
#include "stream/CInstStreamMonoToPoly.h"
#include "stream/CInstStreamPolyToMono.h"
#include "stream/CInstStreamPolyToMonoHop.h"
#include "stream/CInstStreamPolyToMonoMax.h"
#include "stream/CInstStreamPolyToMonoMin.h"
#include "stream/CInstStreamPolyToMonoSelective.h"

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

// A class joins this list when it is written; its ids are in the id -> class list already. The
// numbers are the string resources of its caption and description.
constexpr ComponentClassFactory kFactories[] = {
    {"CInstCustom", &MakeComponent<CInstCustom>, 21167, 21166},
    {"CInstAllIn", &MakeModuleInputPort, 20111, 20110},
    {"CInstAllOut", &MakeModuleOutputPort, 20166, 20165},
    {"CInstMHelp", &MakeComponent<CInstMHelp>, 23371, 23370},
    {"CInstWirelessOut", &MakeComponent<CInstWirelessOut>, 26228, 26226},
    {"CInstWirelessIn", &MakeComponent<CInstWirelessIn>, 26224, 26223},
    {"CInstDeprecated", &MakeComponent<CInstDeprecated>, 0, 0},
    {"CInstMidiVstInput", &MakeComponent<CInstMidiVstInput>, 23434, 23433},
    {"CInstWaveLoad", &MakeComponent<CInstWaveLoad>, 26071, 26070},
    {"CInstWaveFileArray", &MakeComponent<CInstWaveFileArray>, 26047, 26046},
    {"CInstWaveSave", &MakeComponent<CInstWaveSave>, 26086, 26085},
    {"CInstSFZ", &MakeComponent<CInstSFZ>, 25364, 25365},
    {"CInstMidiAftertouch", &MakeComponent<CInstMidiAftertouch>, 23398, 23397},
    {"CInstMidiBuffer", &MakeComponent<CInstMidiBuffer>, 20607, 20604},
    {"CInstMidiCC", &MakeComponent<CInstMidiCC>, 23374, 23373},
    {"CInstMidiChannelFilter", &MakeComponent<CInstMidiChannelFilter>, 21739, 21738},
    {"CInstMidiEvent", &MakeComponent<CInstMidiEvent>, 23420, 23419},
    {"CInstMidiMono", &MakeComponent<CInstMidiMono>, 23485, 23449},
    {"CInstMidiNoteEqual", &MakeComponent<CInstMidiNoteEqual>, 23672, 23668},
    {"CInstMidiNoteEvent", &MakeComponent<CInstMidiNoteEvent>, 23792, 23791},
    {"CInstMidiPitchBend", &MakeComponent<CInstMidiPitchBend>, 23408, 23407},
    {"CInstMidiStringToSysex", &MakeComponent<CInstMidiStringToSysex>, 25583, 25582},
    {"CInstMidiSysexToString", &MakeComponent<CInstMidiSysexToString>, 25618, 25617},
    {"CInstMidiToInt", &MakeComponent<CInstMidiToInt>, 25409, 25408},
    {"CInstMidiVstOutput", &MakeComponent<CInstMidiVstOutput>, 26324, 26325},
    {"CInstNoteNameToInt", &MakeComponent<CInstNoteNameToInt>, 23669, 23667},
    {"CInstMidiToVoices", &MakeComponent<CInstMidiToVoices>, 23032, 23031},
    {"CInstMidiToMultiVoice", &MakeComponent<CInstMidiToMultiVoice>, 23617, 23610},
    {"CInstVoiceFilterLayer", &MakeComponent<CInstVoiceFilterLayer>, 22855, 22880},
    {"CInstKeyDown", &MakeComponent<CInstKeyDown>, 22633, 22632},
    {"CInstKeyUp", &MakeComponent<CInstKeyUp>, 22640, 22639},
    {"CInstTicker10", &MakeComponent<CInstTicker10>, 25732, 25731},
    {"CInstTicker25", &MakeComponent<CInstTicker25>, 25736, 25737},
    {"CInstTicker40", &MakeComponent<CInstTicker40>, 25741, 25742},
    {"CInstVSTEditorOpen", &MakeComponent<CInstVSTEditorOpen>, 26003, 26001},
    {"CInstIsPlayingBool", &MakeComponent<CInstIsPlayingBool>, 22630, 22629},
    {"CInstGoalProgress", &MakeComponent<CInstGoalProgress>, 22234, 22233},
    {"CInstExternalDll", &MakeComponent<CInstExternalDll>, 21661, 21660},
    {"CInstGaussianBlur", &MakeComponent<CInstGaussianBlur>, 22169, 22168},
    {"CInstHaarFace", &MakeComponent<CInstHaarFace>, 22403, 22402},
    {"CInstCamShift", &MakeComponent<CInstCamShift>, 20630, 20629},
    {"CInstColorDetect", &MakeComponent<CInstColorDetect>, 20925, 20924},
    {"CInstMotionDetect", &MakeComponent<CInstMotionDetect>, 23523, 23522},
    {"CInstVideoSave", &MakeComponent<CInstVideoSave>, 25884, 25883},
    {"CInstVideoDelay", &MakeComponent<CInstVideoDelay>, 25874, 25873},
    {"CInstVlcAudioStreamIn", &MakeComponent<CInstVlcAudioStreamIn>, 26400, 26401},
    {"CInstWebCam", &MakeComponent<CInstWebCam>, 20652, 20651},
    {"CInstImShow", &MakeComponent<CInstImShow>, 22580, 22579},
    {"CInstCannyEdge", &MakeComponent<CInstCannyEdge>, 20440, 20439},
    {"CInstVlcVideoStreamIn", &MakeComponent<CInstVlcVideoStreamIn>, 25901, 25900},
    {"CInstPresetFloat", &MakeComponent<CInstPresetFloat>, 20307, 20306},
    {"CInstPresetFloatArray", &MakeComponent<CInstPresetFloatArray>, 20332, 20331},
    {"CInstPresetString", &MakeComponent<CInstPresetString>, 24766, 24765},
    {"CInstPresetManager", &MakeComponent<CInstPresetManager>, 22960, 22961},
    {"CInstVSTDelayCompensation", &MakeComponent<CInstVSTDelayCompensation>, 25999, 25998},
    {"CInstVstHostInfo", &MakeComponent<CInstVstHostInfo>, 26373, 26374},
    {"CInstStreamVstInput", &MakeComponent<CInstStreamVstInput>, 26004, 26005},
    {"CInstStreamVstOutput", &MakeComponent<CInstStreamVstOutput>, 26229, 26230},
    {"CInstVoicesToPoly", &MakeComponent<CInstVoicesToPoly>, 25996, 25995},
    {"CInstStreamMonoToPoly", &MakeComponent<CInstStreamMonoToPoly>, 25000, 25001},
    {"CInstStreamPolyToMono", &MakeComponent<CInstStreamPolyToMono>, 26364, 26363},
    {"CInstStreamPolyToMonoHop", &MakeComponent<CInstStreamPolyToMonoHop>, 26370, 26369},
    {"CInstStreamPolyToMonoMax", &MakeComponent<CInstStreamPolyToMonoMax>, 26368, 26367},
    {"CInstStreamPolyToMonoMin", &MakeComponent<CInstStreamPolyToMonoMin>, 26366, 26365},
    {"CInstStreamPolyToMonoSelective", &MakeComponent<CInstStreamPolyToMonoSelective>, 26372, 26371},
    // Their texts differ by type id: the classes answer them.
    {"CInstStreamMath", &MakeComponent<CInstStreamMath>, 0, 0},
    {"CInstStreamMathDouble", &MakeComponent<CInstStreamMathDouble>, 0, 0},
    {"CInstStreamCompare", &MakeComponent<CInstStreamCompare>, 0, 0},
    {"CInstStreamCompareDouble", &MakeComponent<CInstStreamCompareDouble>, 0, 0},
    {"CInstStreamCode", &MakeComponent<CInstStreamCode>, 0, 0},
};

}  // namespace

std::span<const ComponentClassFactory> ComponentClassFactories() { return kFactories; }
