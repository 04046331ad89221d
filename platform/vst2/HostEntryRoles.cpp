#include "platform/vst2/HostEntryRoles.h"

#include <array>

namespace {

using enum HostThreadRole;

// Entries that answer from the header alone take no lock. effClose takes none: its about-to-close
// listeners may wait for threads that need the lock, and the destructor takes it itself.
// setSpeakerArrangement locks around its changes and tells the host after releasing, since a host
// may stop its audio thread before it answers ioChanged.
constexpr std::array kRoles = {
    HostEntryRole{kEntryProcessReplacing, "processReplacing", AudioThread, false},
    HostEntryRole{kEntryProcess, "process", AudioThread, false},
    HostEntryRole{effProcessEvents, "effProcessEvents", AudioThread, false},
    HostEntryRole{kEntrySetParameter, "setParameter", AnyThread, true},
    HostEntryRole{kEntryGetParameter, "getParameter", AnyThread, true},
    HostEntryRole{effOpen, "effOpen", AnyThread, false},
    HostEntryRole{effClose, "effClose", AnyThread, false},
    HostEntryRole{effSetProgram, "effSetProgram", AnyThread, true},
    HostEntryRole{effGetProgram, "effGetProgram", AnyThread, true},
    HostEntryRole{effSetProgramName, "effSetProgramName", AnyThread, true},
    HostEntryRole{effGetProgramName, "effGetProgramName", AnyThread, true},
    HostEntryRole{effGetParamLabel, "effGetParamLabel", AnyThread, true},
    HostEntryRole{effGetParamDisplay, "effGetParamDisplay", AnyThread, true},
    HostEntryRole{effGetParamName, "effGetParamName", AnyThread, true},
    HostEntryRole{effSetSampleRate, "effSetSampleRate", AnyThread, true},
    HostEntryRole{effSetBlockSize, "effSetBlockSize", AnyThread, true},
    HostEntryRole{effMainsChanged, "effMainsChanged", AnyThread, true},
    HostEntryRole{effGetChunk, "effGetChunk", AnyThread, true},
    HostEntryRole{effSetChunk, "effSetChunk", AnyThread, true},
    HostEntryRole{effCanBeAutomated, "effCanBeAutomated", AnyThread, true},
    HostEntryRole{effString2Parameter, "effString2Parameter", AnyThread, true},
    HostEntryRole{effGetProgramNameIndexed, "effGetProgramNameIndexed", AnyThread, true},
    HostEntryRole{effGetInputProperties, "effGetInputProperties", AnyThread, true},
    HostEntryRole{effGetOutputProperties, "effGetOutputProperties", AnyThread, true},
    HostEntryRole{effGetPlugCategory, "effGetPlugCategory", AnyThread, false},
    HostEntryRole{effSetSpeakerArrangement, "effSetSpeakerArrangement", AnyThread, false},
    HostEntryRole{effGetSpeakerArrangement, "effGetSpeakerArrangement", AnyThread, true},
    HostEntryRole{effSetBypass, "effSetBypass", AnyThread, false},
    HostEntryRole{effGetEffectName, "effGetEffectName", AnyThread, false},
    HostEntryRole{effGetVendorString, "effGetVendorString", AnyThread, false},
    HostEntryRole{effGetProductString, "effGetProductString", AnyThread, false},
    HostEntryRole{effGetVendorVersion, "effGetVendorVersion", AnyThread, false},
    HostEntryRole{effCanDo, "effCanDo", AnyThread, true},
    HostEntryRole{effGetTailSize, "effGetTailSize", AnyThread, false},
    HostEntryRole{effGetParameterProperties, "effGetParameterProperties", AnyThread, true},
    HostEntryRole{effGetVstVersion, "effGetVstVersion", AnyThread, false},
    HostEntryRole{effBeginSetProgram, "effBeginSetProgram", AnyThread, false},
    HostEntryRole{effEndSetProgram, "effEndSetProgram", AnyThread, false},
    HostEntryRole{effStartProcess, "effStartProcess", AnyThread, false},
    HostEntryRole{effStopProcess, "effStopProcess", AnyThread, false},
    HostEntryRole{effSetProcessPrecision, "effSetProcessPrecision", AnyThread, false},
    HostEntryRole{effEditGetRect, "effEditGetRect", GuiThread, false},
    HostEntryRole{effEditOpen, "effEditOpen", GuiThread, false},
    HostEntryRole{effEditClose, "effEditClose", GuiThread, false},
    HostEntryRole{effEditIdle, "effEditIdle", GuiThread, false},
    HostEntryRole{effEditKeyDown, "effEditKeyDown", GuiThread, false},
    HostEntryRole{effEditKeyUp, "effEditKeyUp", GuiThread, false},
    HostEntryRole{effSetEditKnobMode, "effSetEditKnobMode", GuiThread, false},
    HostEntryRole{effVendorSpecific, "effVendorSpecific", GuiThread, false},
};

}  // namespace

std::span<const HostEntryRole> HostEntryRoles() { return kRoles; }

const HostEntryRole* FindHostEntryRole(VstInt32 entry) {
    for (const HostEntryRole& role : kRoles)
        if (role.entry == entry) return &role;
    return nullptr;
}
