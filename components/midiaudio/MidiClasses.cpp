/*
 * Lists the MIDI, voice, device and audio file components in a constant table, so that code
 * elsewhere can create them without including their headers. Each row pairs a class name as text
 * with a pointer to the MakeComponent instance for that class and two numbers. The name and the
 * template argument are written separately and nothing here checks that they agree, so both must
 * be changed together. A new class needs its header included above as well as a row, since the
 * template is instantiated here.
 */
#include "catalogue/FamilyClassTables.h"

#include "components/midiaudio/CInstMidiAftertouch.h"
#include "components/midiaudio/CInstMidiBuffer.h"
#include "components/midiaudio/CInstMidiCC.h"
#include "components/midiaudio/CInstMidiChannelFilter.h"
#include "components/midiaudio/CInstMidiEvent.h"
#include "components/midiaudio/CInstMidiInDevices.h"
#include "components/midiaudio/CInstMidiInSelect.h"
#include "components/midiaudio/CInstMidiInputSelector.h"
#include "components/midiaudio/CInstMidiMono.h"
#include "components/midiaudio/CInstMidiNoteEqual.h"
#include "components/midiaudio/CInstMidiNoteEvent.h"
#include "components/midiaudio/CInstMidiOutDevices.h"
#include "components/midiaudio/CInstMidiOutSelect.h"
#include "components/midiaudio/CInstMidiOutputSelector.h"
#include "components/midiaudio/CInstMidiPitchBend.h"
#include "components/midiaudio/CInstMidiStringToSysex.h"
#include "components/midiaudio/CInstMidiSysexToString.h"
#include "components/midiaudio/CInstMidiToInt.h"
#include "components/midiaudio/CInstMidiToMultiVoice.h"
#include "components/midiaudio/CInstMidiToVoices.h"
#include "components/midiaudio/CInstMidiVstInput.h"
#include "components/midiaudio/CInstMidiVstOutput.h"
#include "components/midiaudio/CInstNoteNameToInt.h"
#include "components/midiaudio/CInstSFZ.h"
#include "components/midiaudio/CInstVoiceFilterLayer.h"
#include "components/midiaudio/CInstWaveFileArray.h"
#include "components/midiaudio/CInstWaveLoad.h"
#include "components/midiaudio/CInstWaveSave.h"
#include "core/MakeComponent.h"

namespace {

// MIDI, voices, devices and audio files.
constexpr ComponentClassFactory kClasses[] = {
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
};

}  // namespace

// Gives a view of the table, not a copy. The table has static storage, so the span stays valid for
// the whole run, and its length follows the number of rows. The two numbers of a row cannot be
// worked out from each other: they are 26071 and 26070 for CInstWaveLoad, but 25364 and 25365 for
// CInstSFZ, and 20607 and 20604 for CInstMidiBuffer. The rows are sorted neither by name nor by
// number.
std::span<const ComponentClassFactory> MidiClasses() { return kClasses; }
