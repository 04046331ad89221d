/*
 * Keeps one constant table that ties the id of a host entry to its name, calling thread and lock,
 * and offers two ways to read it: the whole table as a span, or one row found by id. Dispatcher
 * opcodes and the record's direct entry points share the id column, which works because the
 * opcodes start at 0 and the entry points have negative ids. The table is a compile-time constant,
 * so readers on several threads, the audio thread included, need no lock and no set-up call before
 * a lookup.
 */
#include "platform/vst2/HostEntryRoles.h"

#include <array>

namespace {

using enum HostThreadRole;
// On the audio thread rows this does not mean that the engine stays unlocked throughout: those
// entries lock per slice themselves, so a lock held for the whole call is not wanted.
constexpr HostEntryLock kNone = HostEntryLock::None;
constexpr HostEntryLock kEngine = HostEntryLock::Engine;
// effSetChunk counts as a program change here and shares this lock with effSetProgram. The other
// locked rows use kEngine.
constexpr HostEntryLock kUpdate = HostEntryLock::EngineUpdate;

// Entries that answer from the header alone take no lock. effClose takes none: its about-to-close
// listeners may wait for threads that need the lock, and the destructor takes it itself.
// setSpeakerArrangement locks around its changes and tells the host after releasing, since a host
// may stop its audio thread before it answers ioChanged. Only the program changes take the update
// lock: hosts also set parameters from their audio thread, which must not wait for a redraw.
constexpr std::array kRoles = {
    HostEntryRole{kEntryProcessReplacing, "processReplacing", AudioThread, kNone},
    HostEntryRole{kEntryProcess, "process", AudioThread, kNone},
    HostEntryRole{effProcessEvents, "effProcessEvents", AudioThread, kNone},
    HostEntryRole{kEntrySetParameter, "setParameter", AnyThread, kEngine},
    HostEntryRole{kEntryGetParameter, "getParameter", AnyThread, kEngine},
    HostEntryRole{effOpen, "effOpen", AnyThread, kNone},
    HostEntryRole{effClose, "effClose", AnyThread, kNone},
    HostEntryRole{effSetProgram, "effSetProgram", AnyThread, kUpdate},
    HostEntryRole{effGetProgram, "effGetProgram", AnyThread, kEngine},
    HostEntryRole{effSetProgramName, "effSetProgramName", AnyThread, kEngine},
    HostEntryRole{effGetProgramName, "effGetProgramName", AnyThread, kEngine},
    HostEntryRole{effGetParamLabel, "effGetParamLabel", AnyThread, kEngine},
    HostEntryRole{effGetParamDisplay, "effGetParamDisplay", AnyThread, kEngine},
    HostEntryRole{effGetParamName, "effGetParamName", AnyThread, kEngine},
    HostEntryRole{effSetSampleRate, "effSetSampleRate", AnyThread, kEngine},
    HostEntryRole{effSetBlockSize, "effSetBlockSize", AnyThread, kEngine},
    HostEntryRole{effMainsChanged, "effMainsChanged", AnyThread, kEngine},
    HostEntryRole{effGetChunk, "effGetChunk", AnyThread, kEngine},
    HostEntryRole{effSetChunk, "effSetChunk", AnyThread, kUpdate},
    HostEntryRole{effCanBeAutomated, "effCanBeAutomated", AnyThread, kEngine},
    HostEntryRole{effString2Parameter, "effString2Parameter", AnyThread, kEngine},
    HostEntryRole{effGetProgramNameIndexed, "effGetProgramNameIndexed", AnyThread, kEngine},
    HostEntryRole{effGetInputProperties, "effGetInputProperties", AnyThread, kEngine},
    HostEntryRole{effGetOutputProperties, "effGetOutputProperties", AnyThread, kEngine},
    HostEntryRole{effGetPlugCategory, "effGetPlugCategory", AnyThread, kNone},
    HostEntryRole{effSetSpeakerArrangement, "effSetSpeakerArrangement", AnyThread, kNone},
    HostEntryRole{effGetSpeakerArrangement, "effGetSpeakerArrangement", AnyThread, kEngine},
    HostEntryRole{effSetBypass, "effSetBypass", AnyThread, kNone},
    HostEntryRole{effGetEffectName, "effGetEffectName", AnyThread, kNone},
    HostEntryRole{effGetVendorString, "effGetVendorString", AnyThread, kNone},
    HostEntryRole{effGetProductString, "effGetProductString", AnyThread, kNone},
    HostEntryRole{effGetVendorVersion, "effGetVendorVersion", AnyThread, kNone},
    HostEntryRole{effCanDo, "effCanDo", AnyThread, kEngine},
    HostEntryRole{effGetTailSize, "effGetTailSize", AnyThread, kNone},
    HostEntryRole{effGetParameterProperties, "effGetParameterProperties", AnyThread, kEngine},
    HostEntryRole{effGetVstVersion, "effGetVstVersion", AnyThread, kNone},
    HostEntryRole{effBeginSetProgram, "effBeginSetProgram", AnyThread, kNone},
    HostEntryRole{effEndSetProgram, "effEndSetProgram", AnyThread, kNone},
    HostEntryRole{effStartProcess, "effStartProcess", AnyThread, kNone},
    HostEntryRole{effStopProcess, "effStopProcess", AnyThread, kNone},
    HostEntryRole{effSetProcessPrecision, "effSetProcessPrecision", AnyThread, kNone},
    HostEntryRole{effEditGetRect, "effEditGetRect", GuiThread, kNone},
    HostEntryRole{effEditOpen, "effEditOpen", GuiThread, kNone},
    HostEntryRole{effEditClose, "effEditClose", GuiThread, kNone},
    HostEntryRole{effEditIdle, "effEditIdle", GuiThread, kNone},
    HostEntryRole{effEditKeyDown, "effEditKeyDown", GuiThread, kNone},
    HostEntryRole{effEditKeyUp, "effEditKeyUp", GuiThread, kNone},
    HostEntryRole{effSetEditKnobMode, "effSetEditKnobMode", GuiThread, kNone},
    HostEntryRole{effVendorSpecific, "effVendorSpecific", GuiThread, kNone},
};

}  // namespace

// The span points at the static table, so it stays valid as long as the program runs and nobody
// has to free it. Rows come in the order written above, which is not sorted by id, so a binary
// search over them would miss entries.
std::span<const HostEntryRole> HostEntryRoles() { return kRoles; }

// Searches from the top and stops at the first match, so an id must appear in one row only; a
// second row for it would be ignored. For 25 (effProcessEvents) it compares three rows and returns
// the third.
const HostEntryRole* FindHostEntryRole(VstInt32 entry) {
    // The loop variable has to be a reference: the address returned below must be that of the
    // table's row, not of a copy that dies with the loop.
    for (const HostEntryRole& role : kRoles)
        if (role.entry == entry) return &role;
    // An ordinary outcome, not an error: 9, for example, belongs to no row. Callers must test for
    // null before they read the role or the lock.
    return nullptr;
}
