/*
 * Describes plain data that host and plug-in pass to each other by pointer, so field order, widths
 * and padding are the contract and may not be rearranged. A host reaches the plug-in through the
 * function pointers in AEffect, with host-to-plug-in opcodes for its dispatcher; the plug-in calls
 * back through audioMasterCallback with a numbering of its own. The other records travel behind
 * the untyped ptr or value argument of such calls, and the opcode alone tells which type is meant.
 */
#pragma once
// The binary interface between a VST 2 host and a plug-in, as the 64-bit hosts lay it out: the
// effect record, the event blocks, the time info and the property records, and the opcode numbers
// of both directions. Layouts are checked by static_asserts below and, in the tests, against a
// plug-in built by someone else.
#include <cstddef>
#include <cstdint>
#include <new>

// Declared ahead because the function types below take an AEffect pointer, while AEffect itself
// holds pointers of those types.
struct AEffect;

using VstInt32 = std::int32_t;
using VstIntPtr = std::intptr_t;

using audioMasterCallback = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                          void* ptr, float opt);
using AEffectDispatcherProc = VstIntPtr (*)(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
using AEffectProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, VstInt32 sampleFrames);
using AEffectProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                          VstInt32 sampleFrames);
using AEffectSetParameterProc = void (*)(AEffect* effect, VstInt32 index, float parameter);
using AEffectGetParameterProc = float (*)(AEffect* effect, VstInt32 index);

// "VstP", read as a big-endian four-character code.
constexpr VstInt32 kEffectMagic = ('V' << 24) | ('s' << 16) | ('t' << 8) | 'P';

// The compiler pads magic to 8 bytes, so the four function pointers fill offsets 8 to 39 and
// numPrograms lands on 40. A second gap of 4 bytes follows flags, which puts resvd1 on 64.
// Inserting or resizing a field moves everything after it, and the host would then read the wrong
// members.
struct AEffect {
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;  // the accumulating form
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    // A combination of VstAEffectFlags bits.
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;  // the plug-in's own object
    void* user;    // the host's
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    // Fills the record from offset 136 up to its full 192 bytes.
    char future[56];
};

// Single bits to be joined with or: an instrument with an editor and replacing output has 1 + 16 +
// 256 = 273. Set or clear one bit at a time so that the others survive.
enum VstAEffectFlags : VstInt32 {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Host to plug-in.
enum AEffectOpcodes : VstInt32 {
    // The numbers are what crosses the interface, so they stay fixed, gaps included; new entries
    // take their own published number rather than the next free one.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetSpeakerArrangement = 69,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
};

// Plug-in to host.
enum AudioMasterOpcodes : VstInt32 {
    // These numbers overlap with the host-to-plug-in ones: 1 is audioMasterVersion here but
    // effClose in the other direction. A value means something only together with the side it is
    // sent to.
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetAutomationState = 24,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

// Buffer sizes the interface gives each text, terminating zero excluded.
constexpr int kVstMaxProgNameLen = 24;
constexpr int kVstMaxParamStrLen = 8;
constexpr int kVstMaxVendorStrLen = 64;
constexpr int kVstMaxProductStrLen = 64;
constexpr int kVstMaxEffectNameLen = 32;
// This and kVstMaxShortLabelLen size whole arrays in the property records below, so a
// zero-terminated text there has room for 63 and 7 characters.
constexpr int kVstMaxLabelLen = 64;
constexpr int kVstMaxShortLabelLen = 8;

enum VstProcessLevels : VstInt32 {
    // Also the value CallHost gives without a host, so "no answer" and "unknown" read alike.
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser = 1,
    kVstProcessLevelRealtime = 2,
    kVstProcessLevelPrefetch = 3,
    kVstProcessLevelOffline = 4,
};

enum VstPlugCategory : VstInt32 {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
};

// Eight doubles and six 32-bit integers, 64 + 24 = 88 bytes with no padding. Several fields hold
// meaning only when their bit in flags is set, so test the bit before using, say, tempo.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

enum VstTimeInfoFlags : VstInt32 {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    // From here on the bits tell which fields are filled in, while the lower ones describe the
    // transport. Flags of 1538 (1024 + 512 + 2) mean playing, with tempo and ppqPos usable.
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
};

enum VstEventTypes : VstInt32 {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// The common shape of an event. Read type first; it decides which record the pointer really leads
// to.
struct VstEvent {
    VstInt32 type;
    VstInt32 byteSize;  // of the event after these two fields
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

// The first four fields match VstEvent, and the rest takes the place of its 16 data bytes, so an
// event of type kVstMidiType can be read through this record. Its byteSize by the rule above is 32
// - 8 = 24.
struct VstMidiEvent {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    // Where char is signed, a status byte such as 0x90 reads as -112, so convert to unsigned char
    // before comparing or shifting.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

// A block of numEvents event pointers. The pointers follow the two fields (from offset 16), as
// many as there are; the SDK's declaration shows them as an array of two, which only sizes the
// smallest block. They are reached through Events(), which indexes the block's own array of
// pointers, so a list of any length stays within what it points into.
struct VstEvents {
    VstInt32 numEvents;
    VstIntPtr reserved;

    // The object must sit at the start of a block large enough for its pointers (see
    // VstEventsBlockSize); a lone VstEvents has none behind it. Valid indexes run from 0 to
    // numEvents - 1, and the third pointer lies at offset 16 + 2 * 8 = 32.
    VstEvent** Events() {
        return std::launder(reinterpret_cast<VstEvent**>(reinterpret_cast<unsigned char*>(this) + sizeof(VstEvents)));
    }
    // Protects the pointers in the list, not the events they lead to.
    VstEvent* const* Events() const {
        return std::launder(
            reinterpret_cast<VstEvent* const*>(reinterpret_cast<const unsigned char*>(this) + sizeof(VstEvents)));
    }
};

// The bytes of a block of count events, never fewer than the SDK's declaration holds.
constexpr std::size_t VstEventsBlockSize(std::size_t count) {
    // Counts 0, 1 and 2 all give 16 + 2 * 8 = 32 bytes, and 3 gives 40. Check a signed count
    // before passing it, since a negative one converts to a huge size.
    return sizeof(VstEvents) + (count < 2 ? 2 : count) * sizeof(VstEvent*);
}

struct VstKeyCode {
    VstInt32 character;
    unsigned char virt;
    unsigned char modifier;
};

// The edges are 16 bits wide and stand in the order top, left, bottom, right; the width is right -
// left. The editor hands out a pointer to it, so the rectangle must outlive the getRect call.
struct ERect {
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

enum VstPinPropertiesFlags : VstInt32 {
    kVstPinIsActive = 1,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2,
};

struct VstPinProperties {
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 arrangementType;
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

// Apart from the switch bit, these say which group of number fields in VstParameterProperties is
// filled in: integer range, float steps or integer steps.
enum VstParameterFlags : VstInt32 {
    kVstParameterIsSwitch = 1,
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
};

struct VstParameterProperties {
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[kVstMaxLabelLen];
    VstInt32 flags;
    VstInt32 minInteger;
    VstInt32 maxInteger;
    VstInt32 stepInteger;
    VstInt32 largeStepInteger;
    char shortLabel[kVstMaxShortLabelLen];
    std::int16_t displayIndex;
    std::int16_t category;
    std::int16_t numParametersInCategory;
    std::int16_t reserved;
    char categoryLabel[24];
    char future[16];
};

struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[64];
    VstInt32 type;
    char future[28];
};

// Room for eight speakers, 8 + 8 * 112 = 904 bytes; numChannels says how many count, so keep loops
// within both limits.
struct VstSpeakerArrangement {
    VstInt32 type;
    VstInt32 numChannels;
    VstSpeakerProperties speakers[8];
};

static_assert(sizeof(void*) == 8, "the layouts below are those of 64-bit hosts");
// 40 is the padded magic plus four 8-byte pointers, and four 32-bit counts later flags sits at 56.
// These checks turn a shifted field into a build error.
static_assert(offsetof(AEffect, numPrograms) == 40 && offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, initialDelay) == 80 && offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, uniqueID) == 112 && offsetof(AEffect, processReplacing) == 120);
static_assert(sizeof(AEffect) == 192);
static_assert(sizeof(VstTimeInfo) == 88 && offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(VstMidiEvent) == 32 && sizeof(VstEvent) == 32);
// Events() relies on the 16, because it finds the pointers by stepping over the size of the
// struct.
static_assert(sizeof(VstEvents) == 16 && VstEventsBlockSize(0) == 32);
static_assert(sizeof(VstPinProperties) == 128);
static_assert(sizeof(VstParameterProperties) == 152 && offsetof(VstParameterProperties, shortLabel) == 96);
static_assert(sizeof(VstSpeakerProperties) == 112 && sizeof(VstSpeakerArrangement) == 904);
