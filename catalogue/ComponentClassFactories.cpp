#include "catalogue/CInstDeprecated.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "catalogue/MakeComponent.h"
#include "catalogue/PlaceholderComponents.h"
#include "components/frontpanel/CInstAllEdit.h"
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
#include "components/midiaudio/CInstMidiInDevices.h"
#include "components/midiaudio/CInstMidiOutDevices.h"
#include "components/midiaudio/CInstMidiInputSelector.h"
#include "components/midiaudio/CInstMidiOutputSelector.h"
#include "components/midiaudio/CInstMidiInSelect.h"
#include "components/midiaudio/CInstMidiOutSelect.h"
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
#include "modules/CInstModuleGui.h"
#include "modules/CInstModuleGuiSupersed.h"
#include "modules/CInstExternalDll.h"
#include "modules/CInstWirelessIn.h"
#include "modules/CInstWirelessOut.h"
#include "plugin/hostinfo/CInstVSTDelayCompensation.h"
#include "plugin/hostinfo/CInstVstHostInfo.h"
#include "plugin/presets/CInstPresetFloat.h"
#include "plugin/presets/CInstPresetFloatArray.h"
#include "plugin/presets/CInstPresetManager.h"
#include "plugin/presets/CInstPresetFromPlainText.h"
#include "plugin/presets/CInstPresetLoad.h"
#include "plugin/presets/CInstPresetSave.h"
#include "plugin/presets/CInstPresetShowOrder.h"
#include "plugin/presets/CInstPresetToPlainText.h"
#include "plugin/presets/CInstPresetString.h"
#include "stream/CInstStreamCompare.h"
#include "stream/CInstStreamAsioIn.h"
#include "stream/CInstStreamAsioOut.h"
#include "stream/CInstStreamCode.h"
#include "stream/CInstStreamDirectSoundIn.h"
#include "stream/CInstStreamDirectSoundOut.h"
#include "stream/CInstStreamCompareDouble.h"
#include "stream/CInstStreamMath.h"
#include "stream/CInstStreamMathDouble.h"
#include "stream/CInstStreamOscSaw.h"
#include "stream/CInstStreamOscSawDouble.h"
#include "stream/CInstStreamOscTriangle.h"
#include "stream/CInstStreamOscTriangleDouble.h"
#include "stream/CInstStreamOscSine.h"
#include "stream/CInstStreamOscSineDouble.h"
#include "stream/CInstStreamBiquad.h"
#include "stream/CInstStreamBiquadDouble.h"
#include "stream/CInstStreamBiquadCoefs.h"
#include "stream/CInstStreamBiquadCoefsDouble.h"
#include "stream/CInstStreamDelaySample.h"
#include "stream/CInstStreamDelaySampleDouble.h"
#include "stream/CInstStreamDelay.h"
#include "stream/CInstStreamDelayDouble.h"
#include "stream/CInstStreamCounter.h"
#include "stream/CInstStreamCounterDouble.h"
#include "stream/CInstStreamRamp.h"
#include "stream/CInstStreamImpulse.h"
#include "stream/CInstStreamEnvelope.h"
#include "stream/CInstStreamDezip.h"
#include "stream/CInstStreamGlide.h"
#include "stream/CInstStreamRound.h"
#include "stream/CInstStreamRoundDouble.h"
#include "stream/CInstStreamSelect.h"
#include "stream/CInstStreamSelectDouble.h"
#include "stream/CInstStreamPack.h"
#include "stream/CInstStreamPackDouble.h"
#include "stream/CInstStreamUnpack.h"
#include "stream/CInstStreamUnpackDouble.h"
#include "stream/CInstStreamToDouble.h"
#include "stream/CInstStreamDoubleToStream.h"
#include "stream/CInstStreamSin1.h"
#include "stream/CInstStreamCos1.h"
#include "stream/CInstStreamTan1.h"
#include "stream/CInstStreamSin1Double.h"
#include "stream/CInstStreamCos1Double.h"
#include "stream/CInstStreamTan1Double.h"
#include "stream/CInstStreamPitchToFreq.h"
#include "stream/CInstStreamPitchToFreqDouble.h"
#include "stream/CInstSignalAnalyser.h"
#include "stream/CInstStreamTableRead.h"
#include "stream/CInstStreamWaveArrayRead.h"
#include "stream/CInstStreamWaveRead.h"
#include "stream/CInstStreamWaveReadHop.h"
#include "stream/CInstStreamWaveWriteMono.h"
#include "stream/CInstStreamWaveWriteStereo.h"
#include "stream/CInstStreamVstInput.h"
#include "stream/CInstStreamVstOutput.h"
#include "stream/CInstVoicesToPoly.h"
#include "stream/CInstStreamMonoToPoly.h"
#include "stream/CInstStreamPolyToMono.h"
#include "stream/CInstStreamPolyToMonoHop.h"
#include "stream/CInstStreamPolyToMonoMax.h"
#include "stream/CInstStreamPolyToMonoMin.h"
#include "stream/CInstStreamPolyToMonoSelective.h"
#include "stream/CInstStreamTempo.h"
#include "stream/CInstStreamTempoDouble.h"
#include "stream/CInstStreamPPQPos.h"
#include "stream/CInstStreamPPQPosDouble.h"
#include "stream/CInstStreamBarStartPos.h"
#include "stream/CInstStreamBarStartPosDouble.h"
#include "stream/CInstStreamTimeSignature.h"
#include "stream/CInstStreamTimeSignatureDouble.h"
#include "stream/CInstStreamIsPlaying.h"
#include "stream/CInstStreamSamplePos.h"
#include "stream/CInstStreamSamplePosDouble.h"
#include "stream/CInstStreamMidiAftertouch.h"
#include "stream/CInstStreamMidiCC.h"
#include "stream/CInstStreamMidiPitchBend.h"
#include "stream/CInstStreamToFloat.h"
#include "stream/CInstStreamToFloatArray.h"
#include "stream/CInstStreamFloatArrayRead.h"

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
    {"CInstMidiInDevices", &MakeComponent<CInstMidiInDevices>, 22540, 22539},
    {"CInstMidiOutDevices", &MakeComponent<CInstMidiOutDevices>, 23350, 23349},
    {"CInstMidiInputSelector", &MakeComponent<CInstMidiInputSelector>, 26356, 26355},
    {"CInstMidiOutputSelector", &MakeComponent<CInstMidiOutputSelector>, 26360, 26359},
    {"CInstMidiInSelect", &MakeComponent<CInstMidiInSelect>, 23611, 23609},
    {"CInstMidiOutSelect", &MakeComponent<CInstMidiOutSelect>, 23450, 23448},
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
    {"CInstPresetFromPlainText", &MakeComponent<CInstPresetFromPlainText>, 23857, 23858},
    {"CInstPresetToPlainText", &MakeComponent<CInstPresetToPlainText>, 23872, 23873},
    {"CInstPresetShowOrder", &MakeComponent<CInstPresetShowOrder>, 25710, 25711},
    {"CInstPresetLoad", &MakeComponent<CInstPresetLoad>, 20366, 20367},
    {"CInstPresetSave", &MakeComponent<CInstPresetSave>, 20388, 20389},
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
    // Oscillators, filters, delays, counters, ramps and impulses.
    {"CInstStreamOscSaw", &MakeComponent<CInstStreamOscSaw>, 25178, 25177},
    {"CInstStreamOscSawDouble", &MakeComponent<CInstStreamOscSawDouble>, 25188, 25187},
    {"CInstStreamOscTriangle", &MakeComponent<CInstStreamOscTriangle>, 24710, 24709},
    {"CInstStreamOscTriangleDouble", &MakeComponent<CInstStreamOscTriangleDouble>, 24720, 24719},
    {"CInstStreamOscSine", &MakeComponent<CInstStreamOscSine>, 25320, 25319},
    {"CInstStreamOscSineDouble", &MakeComponent<CInstStreamOscSineDouble>, 25330, 25329},
    {"CInstStreamBiquad", &MakeComponent<CInstStreamBiquad>, 20001, 20000},
    {"CInstStreamBiquadDouble", &MakeComponent<CInstStreamBiquadDouble>, 20010, 20009},
    {"CInstStreamBiquadCoefs", &MakeComponent<CInstStreamBiquadCoefs>, 20886, 20885},
    {"CInstStreamBiquadCoefsDouble", &MakeComponent<CInstStreamBiquadCoefsDouble>, 20898, 20897},
    {"CInstStreamDelaySample", &MakeComponent<CInstStreamDelaySample>, 21242, 21241},
    {"CInstStreamDelaySampleDouble", &MakeComponent<CInstStreamDelaySampleDouble>, 21246, 21245},
    {"CInstStreamDelay", &MakeComponent<CInstStreamDelay>, 21229, 21228},
    {"CInstStreamDelayDouble", &MakeComponent<CInstStreamDelayDouble>, 21235, 21234},
    {"CInstStreamCounter", &MakeComponent<CInstStreamCounter>, 24667, 24666},
    {"CInstStreamCounterDouble", &MakeComponent<CInstStreamCounterDouble>, 24671, 24670},
    {"CInstStreamRamp", &MakeComponent<CInstStreamRamp>, 21582, 21581},
    {"CInstStreamImpulse", &MakeComponent<CInstStreamImpulse>, 21555, 21556},
    // Envelope stage, glide, rounding, selection, packing, conversion, table trigonometry, pitch.
    // Round and RoundDouble answer their captions by type id.
    {"CInstStreamEnvelope", &MakeComponent<CInstStreamEnvelope>, 24687, 24686},
    {"CInstStreamGlide", &MakeComponent<CInstStreamGlide>, 22245, 22246},
    {"CInstStreamDezip", &MakeComponent<CInstStreamDezip>, 21209, 21208},
    {"CInstStreamRound", &MakeComponent<CInstStreamRound>, 0, 0},
    {"CInstStreamRoundDouble", &MakeComponent<CInstStreamRoundDouble>, 0, 0},
    {"CInstStreamSelect", &MakeComponent<CInstStreamSelect>, 21196, 21197},
    {"CInstStreamSelectDouble", &MakeComponent<CInstStreamSelectDouble>, 21201, 21202},
    {"CInstStreamPack", &MakeComponent<CInstStreamPack>, 25821, 25820},
    {"CInstStreamPackDouble", &MakeComponent<CInstStreamPackDouble>, 25829, 25828},
    {"CInstStreamUnpack", &MakeComponent<CInstStreamUnpack>, 25837, 25836},
    {"CInstStreamUnpackDouble", &MakeComponent<CInstStreamUnpackDouble>, 25845, 25844},
    {"CInstStreamToDouble", &MakeComponent<CInstStreamToDouble>, 25131, 25130},
    {"CInstStreamDoubleToStream", &MakeComponent<CInstStreamDoubleToStream>, 21207, 21206},
    {"CInstStreamSin1", &MakeComponent<CInstStreamSin1>, 21538, 21537},
    {"CInstStreamCos1", &MakeComponent<CInstStreamCos1>, 21542, 21541},
    {"CInstStreamTan1", &MakeComponent<CInstStreamTan1>, 21546, 21545},
    {"CInstStreamSin1Double", &MakeComponent<CInstStreamSin1Double>, 21540, 21539},
    {"CInstStreamCos1Double", &MakeComponent<CInstStreamCos1Double>, 21544, 21543},
    {"CInstStreamTan1Double", &MakeComponent<CInstStreamTan1Double>, 21548, 21547},
    {"CInstStreamPitchToFreq", &MakeComponent<CInstStreamPitchToFreq>, 24691, 24690},
    {"CInstStreamPitchToFreqDouble", &MakeComponent<CInstStreamPitchToFreqDouble>, 24693, 24692},
    // Wave tables and wave memory, and the signal analyser.
    {"CInstStreamTableRead", &MakeComponent<CInstStreamTableRead>, 24962, 24963},
    {"CInstStreamWaveRead", &MakeComponent<CInstStreamWaveRead>, 24938, 24939},
    {"CInstStreamWaveReadHop", &MakeComponent<CInstStreamWaveReadHop>, 24990, 24991},
    {"CInstStreamWaveArrayRead", &MakeComponent<CInstStreamWaveArrayRead>, 24928, 24929},
    {"CInstStreamWaveWriteMono", &MakeComponent<CInstStreamWaveWriteMono>, 24946, 24947},
    {"CInstStreamWaveWriteStereo", &MakeComponent<CInstStreamWaveWriteStereo>, 24953, 24954},
    {"CInstSignalAnalyser", &MakeComponent<CInstSignalAnalyser>, 25123, 25122},
    {"CInstStreamCode", &MakeComponent<CInstStreamCode>, 0, 0},
    // The edit box answers its texts by its value type.
    {"CInstAllEdit", &MakeComponent<CInstAllEdit>, 0, 0},
    // Transport, MIDI streams, stream-to-value end points and the float array read; the float
    // array recorder answers its texts itself (its description names its channel count).
    {"CInstStreamTempo", &MakeComponent<CInstStreamTempo>, 25660, 25661},
    {"CInstStreamTempoDouble", &MakeComponent<CInstStreamTempoDouble>, 25665, 25666},
    {"CInstStreamPPQPos", &MakeComponent<CInstStreamPPQPos>, 24732, 24730},
    {"CInstStreamPPQPosDouble", &MakeComponent<CInstStreamPPQPosDouble>, 24739, 24737},
    {"CInstStreamBarStartPos", &MakeComponent<CInstStreamBarStartPos>, 20865, 20866},
    {"CInstStreamBarStartPosDouble", &MakeComponent<CInstStreamBarStartPosDouble>, 20869, 20870},
    {"CInstStreamTimeSignature", &MakeComponent<CInstStreamTimeSignature>, 25642, 25641},
    {"CInstStreamTimeSignatureDouble", &MakeComponent<CInstStreamTimeSignatureDouble>, 25652, 25651},
    {"CInstStreamIsPlaying", &MakeComponent<CInstStreamIsPlaying>, 22619, 22620},
    {"CInstStreamSamplePos", &MakeComponent<CInstStreamSamplePos>, 25135, 25134},
    {"CInstStreamSamplePosDouble", &MakeComponent<CInstStreamSamplePosDouble>, 25140, 25139},
    {"CInstStreamMidiAftertouch", &MakeComponent<CInstStreamMidiAftertouch>, 23401, 23402},
    {"CInstStreamMidiCC", &MakeComponent<CInstStreamMidiCC>, 23380, 23381},
    {"CInstStreamMidiPitchBend", &MakeComponent<CInstStreamMidiPitchBend>, 23411, 23412},
    {"CInstStreamToFloat", &MakeComponent<CInstStreamToFloat>, 23503, 23502},
    {"CInstStreamToFloatArray", &MakeComponent<CInstStreamToFloatArray>, 0, 0},
    {"CInstStreamFloatArrayRead", &MakeComponent<CInstStreamFloatArrayRead>, 22371, 22370},
    // ASIO and DirectSound devices.
    {"CInstStreamAsioIn", &MakeComponent<CInstStreamAsioIn>, 21248, 21249},
    {"CInstStreamAsioOut", &MakeComponent<CInstStreamAsioOut>, 21251, 21252},
    {"CInstStreamDirectSoundIn", &MakeComponent<CInstStreamDirectSoundIn>, 21255, 21256},
    {"CInstStreamDirectSoundOut", &MakeComponent<CInstStreamDirectSoundOut>, 21258, 21259},
    // Module GUIs answer their texts by kind.
    {"CInstModuleGui", &MakeComponent<CInstModuleGui>, 0, 0},
    {"CInstModuleGuiSupersed", &MakeComponent<CInstModuleGuiSupersed>, 0, 0},
};

}  // namespace

std::span<const ComponentClassFactory> ComponentClassFactories() { return kFactories; }
