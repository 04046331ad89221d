/*
 * Keeps at most one MIDI entry attached to the component and reports which one. The number comes
 * from the index input, after loading and on each trigger, and passes through TakeFromInput to
 * TakeDevice, which lets go of the old entry before trying the new one. m_heldEntry is the result,
 * -1 for none, and SendHeld announces it. Stop detaches from the engine but leaves m_heldEntry
 * alone, so that Start can take the same entry again.
 */
#include "components/midiaudio/CInstMidiEntrySelect.h"

#include "components/midiaudio/MidiEntryDirection.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "platform/mfc/CArchive.h"

namespace {

constexpr std::int16_t kFirstVersionWithOldFields = 13;
constexpr std::int16_t kLastVersionWithOldFields = 146;

}  // namespace

template <typename Entries>
CInstMidiEntrySelect<Entries>::CInstMidiEntrySelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x,
                                                    WORD y, Pins pins)
    : CInst(typeId, synth, parent, x, y), m_pins(pins) {
    if (IComponentEngine* owner = GetEngine()) Entries::Register(*owner, this);
    RegisterWithModule();
    AddToAfterLoadList();
}

// Both the listener registration and the attached entry refer to this object, so both are given up
// before it is destroyed.
template <typename Entries>
CInstMidiEntrySelect<Entries>::~CInstMidiEntrySelect() {
    if (IComponentEngine* synth = GetEngine()) {
        Entries::Unregister(*synth, this);
        Entries::DetachAll(*synth, this);
    }
    UnregisterFromModule();
}

// The three values are read only to move the archive past them; otherwise whatever is read next
// would start 12 bytes too early. Versions 12 and 147 lie just outside the range and read nothing.
template <typename Entries>
void CInstMidiEntrySelect<Entries>::LoadData(CArchive& ar, std::int16_t version) {
    if (version < kFirstVersionWithOldFields || version > kLastVersionWithOldFields) return;
    std::int32_t unused = 0;
    for (int k = 0; k < 3; ++k) ar >> unused;
}

template <typename Entries>
void CInstMidiEntrySelect<Entries>::DetachLinks() {
    CInst::DetachLinks();
    CInstMidiEntrySelect::Stop();
    UnregisterFromModule();
}

template <typename Entries>
void CInstMidiEntrySelect<Entries>::ReattachLinks() {
    CInst::ReattachLinks();
    CInstMidiEntrySelect::Start();
    RegisterWithModule();
}

template <typename Entries>
void CInstMidiEntrySelect<Entries>::Stop() {
    if (IComponentEngine* synth = GetEngine()) {
        Entries::Unregister(*synth, this);
        // The held entry stays this component's choice for the next start.
        Entries::DetachAll(*synth, this);
    }
    CInst::Stop();
}

// If another holder took the entry in the meantime, attaching fails, m_heldEntry becomes -1 and
// the failed output fires. With -1 stored, only the held output fires.
template <typename Entries>
void CInstMidiEntrySelect<Entries>::Start() {
    TakeDevice(m_heldEntry);
    if (IComponentEngine* synth = GetEngine()) Entries::Register(*synth, this);
}

template <typename Entries>
void CInstMidiEntrySelect<Entries>::OnLoaded() {
    if (GetSynth()) TakeFromInput(NextTriggerId());
}

template <typename Entries>
std::int32_t CInstMidiEntrySelect<Entries>::R2L_GetInt(TriggerId id, WORD index) {
    return index == m_pins.heldOutput ? m_heldEntry : CInst::R2L_GetInt(id, index);
}

// The index is not looked at: a trigger on any input reads the index input again.
template <typename Entries>
void CInstMidiEntrySelect<Entries>::L2R_TriggerId(TriggerId id, WORD) {
    TakeFromInput(id);
}

// An input without a link counts as -1, which releases the held entry.
template <typename Entries>
void CInstMidiEntrySelect<Entries>::TakeFromInput(TriggerId id) {
    CConnectorIn* input = InputAt(m_pins.indexInput);
    TakeDevice(input && !input->GetLinks().empty() ? input->R2L_GetInt(id) : -1);
}

// Detaching comes first even when the same entry is asked for again, so that entry is released and
// reattached. With 4 entries, a request for 4 or -1 is out of range: it stores -1 and fires the
// held output alone. A request for 2 that the engine refuses also stores -1 but fires the failed
// output too.
template <typename Entries>
void CInstMidiEntrySelect<Entries>::TakeDevice(int entry) {
    IComponentEngine* synth = GetEngine();
    if (!synth) return;
    Entries::DetachAll(*synth, this);
    if (entry < 0 || entry >= Entries::Count(*synth)) {
        m_heldEntry = -1;
        SendHeld(false);
        return;
    }
    const bool held = Entries::Attach(*synth, entry, this);
    // Set before SendHeld, so that a pull during the send reads the new state.
    m_heldEntry = held ? entry : -1;
    SendHeld(!held);
}

// Acts only if Detach reports success; a notice for an entry not held here changes nothing. Losing
// the entry this way counts as a failure, so both outputs fire.
template <typename Entries>
void CInstMidiEntrySelect<Entries>::ReleaseDevice(int entry) {
    IComponentEngine* synth = GetEngine();
    if (!synth || !Entries::Detach(*synth, entry, this)) return;
    m_heldEntry = -1;
    SendHeld(true);
}

// The held output fires before the failed one, under the same trigger id, so whoever reacts to the
// failure has already been told of the -1.
template <typename Entries>
void CInstMidiEntrySelect<Entries>::SendHeld(bool failed) {
    const TriggerId id = NextTriggerId();
    if (CConnectorOut* held = OutputAt(m_pins.heldOutput)) held->Send(id);
    if (!failed) return;
    if (CConnectorOut* failure = OutputAt(m_pins.failedOutput)) failure->Send(id);
}

template class CInstMidiEntrySelect<MidiInputEntries>;
template class CInstMidiEntrySelect<MidiOutputEntries>;
