/*
 * Presents the engine's MIDI entries of one direction, chosen by the Entries parameter, as a
 * count, names and free flags. The names are copied once in the constructor, the count is asked of
 * the engine at each pull, and the flags are a cached copy that UpdateFreeFlags refreshes. The
 * component registers as a listener so that OnDeviceListChanged can refresh the flags and report a
 * change. Stop and Start end and resume that listening, also when links are detached and
 * reattached.
 */
#include "components/midiaudio/CInstMidiDeviceList.h"

#include "components/midiaudio/MidiEntryDirection.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"

namespace {

constexpr WORD kCountOutput = 0;
constexpr WORD kNamesOutput = 1;
constexpr WORD kFlagsOutput = 2;

}  // namespace

// The result of UpdateFreeFlags is not needed here, because OnLoaded fires all three outputs
// whatever changed.
template <typename Entries>
CInstMidiDeviceList<Entries>::CInstMidiDeviceList(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                  WORD y)
    : CInst(typeId, synth, parent, x, y) {
    // Copied from this component's engine, whose lists the device layer fills once per process.
    if (IComponentEngine* owner = GetEngine()) {
        Entries::Names(*owner, m_names);
        Entries::Register(*owner, this);
    }
    UpdateFreeFlags();
    RegisterWithModule();
    AddToAfterLoadList();
}

// The listener must be unregistered before the object goes, or the engine would keep a pointer to
// a destroyed component.
template <typename Entries>
CInstMidiDeviceList<Entries>::~CInstMidiDeviceList() {
    if (IComponentEngine* synth = GetEngine()) Entries::Unregister(*synth, this);
    UnregisterFromModule();
}

// The qualified call runs this class's Stop even if a derived class overrides it. ReattachLinks
// does the same with Start.
template <typename Entries>
void CInstMidiDeviceList<Entries>::DetachLinks() {
    CInst::DetachLinks();
    CInstMidiDeviceList::Stop();
    UnregisterFromModule();
}

template <typename Entries>
void CInstMidiDeviceList<Entries>::ReattachLinks() {
    CInst::ReattachLinks();
    CInstMidiDeviceList::Start();
    RegisterWithModule();
}

template <typename Entries>
void CInstMidiDeviceList<Entries>::Stop() {
    if (IComponentEngine* synth = GetEngine()) Entries::Unregister(*synth, this);
    CInst::Stop();
}

template <typename Entries>
void CInstMidiDeviceList<Entries>::Start() {
    IComponentEngine* synth = GetEngine();
    if (!synth) return;
    Entries::Register(*synth, this);
    // Entries may have been taken or freed while the component did not listen.
    OnDeviceListChanged();
}

template <typename Entries>
void CInstMidiDeviceList<Entries>::OnLoaded() {
    // One trigger id serves all three sends, so they count as one event.
    const TriggerId id = NextTriggerId();
    for (WORD output : {kCountOutput, kNamesOutput, kFlagsOutput})
        if (CConnectorOut* connector = OutputAt(output)) connector->Send(id);
}

template <typename Entries>
std::int32_t CInstMidiDeviceList<Entries>::R2L_GetInt(TriggerId id, WORD index) {
    if (index != kCountOutput) return CInst::R2L_GetInt(id, index);
    IComponentEngine* synth = GetEngine();
    return synth ? Entries::Count(*synth) : 0;
}

// The caller gets a pointer to this component's own vector, not a copy, so it must not outlive the
// component. The flags below are handed out the same way, and their contents change with the next
// update.
template <typename Entries>
std::vector<CString>* CInstMidiDeviceList<Entries>::R2L_GetStringArray(TriggerId id, WORD index) {
    return index == kNamesOutput ? &m_names : CInst::R2L_GetStringArray(id, index);
}

template <typename Entries>
std::vector<std::int32_t>* CInstMidiDeviceList<Entries>::R2L_GetIntArray(TriggerId id, WORD index) {
    return index == kFlagsOutput ? &m_freeFlags : CInst::R2L_GetIntArray(id, index);
}

// UpdateFreeFlags runs before the send, so a pull caused by output 2 reads the new flags. A notice
// that leaves every flag as it was sends nothing.
template <typename Entries>
void CInstMidiDeviceList<Entries>::OnDeviceListChanged() {
    // Components going with their engine free their entries; nothing is sent into a dying tree.
    if (IsSynthBeingDestroyed() || !UpdateFreeFlags()) return;
    if (CConnectorOut* flags = OutputAt(kFlagsOutput)) flags->Send(NextTriggerId());
}

// Compares each flag with the engine's present answer and overwrites it. With flags 1, 1 and entry
// 1 now taken, they become 1, 0 and the result is true; a second call without further change gives
// false. Without an engine the count is 0, so the list is emptied and the loop, which uses the
// engine pointer, does not run.
template <typename Entries>
bool CInstMidiDeviceList<Entries>::UpdateFreeFlags() {
    IComponentEngine* synth = GetEngine();
    const int count = synth ? Entries::Count(*synth) : 0;
    bool changed = false;
    if (static_cast<std::size_t>(count) != m_freeFlags.size()) {
        // Added entries start as 0, not free, until the loop below asks the engine about them.
        m_freeFlags.resize(static_cast<std::size_t>(count), 0);
        changed = true;
    }
    for (int entry = 0; entry < count; ++entry) {
        const std::int32_t free = Entries::IsFree(*synth, entry) ? 1 : 0;
        std::int32_t& flag = m_freeFlags[static_cast<std::size_t>(entry)];
        if (flag != free) changed = true;
        flag = free;
    }
    return changed;
}

// The member bodies are in this source file, so both directions must be instantiated here for
// other units to link against them.
template class CInstMidiDeviceList<MidiInputEntries>;
template class CInstMidiDeviceList<MidiOutputEntries>;
