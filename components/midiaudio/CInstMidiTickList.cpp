/*
 * Couples the ticks of an option list to the engine's entries: ticking attaches an entry, clearing
 * the tick detaches it. Start works through the remembered ticks and then registers the list as a
 * listener; Stop unregisters it and frees the entries. Construction and reattaching links lead to
 * Start, detaching links leads to Stop. The engine may be null, in which case nothing is attached.
 */
#include "components/midiaudio/CInstMidiTickList.h"

#include "components/midiaudio/MidiEntryDirection.h"
#include "core/IComponentEngine.h"

template <typename Entries>
CInstMidiTickList<Entries>::CInstMidiTickList(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstOptionSelector(typeId, synth, parent, x, y) {
    m_singleSelection = 0;
    m_options.clear();
    if (IComponentEngine* owner = GetEngine()) Entries::Names(*owner, m_options);
    // The option names must be filled in by now, since Start works on the rows. The qualified call
    // names the version that construction would reach in any case.
    CInstMidiTickList::Start();
    RegisterWithModule();
}

template <typename Entries>
CInstMidiTickList<Entries>::~CInstMidiTickList() {
    if (IComponentEngine* synth = GetEngine()) {
        // Unregistered before the entries are freed, so the list is no longer a listener when
        // DetachAll runs.
        Entries::Unregister(*synth, this);
        Entries::DetachAll(*synth, this);
    }
    UnregisterFromModule();
}

template <typename Entries>
void CInstMidiTickList<Entries>::DetachLinks() {
    CInstOptionSelector::DetachLinks();
    CInstMidiTickList::Stop();
    UnregisterFromModule();
}

template <typename Entries>
void CInstMidiTickList<Entries>::ReattachLinks() {
    CInstOptionSelector::ReattachLinks();
    CInstMidiTickList::Start();
    RegisterWithModule();
}

template <typename Entries>
void CInstMidiTickList<Entries>::Stop() {
    if (IComponentEngine* synth = GetEngine()) {
        Entries::Unregister(*synth, this);
        // The ticks stay: they are this component's choice for the next start.
        Entries::DetachAll(*synth, this);
    }
    CInstOptionSelector::Stop();
}

template <typename Entries>
void CInstMidiTickList<Entries>::Start() {
    // Each tick is taken back and toggled again: an entry this component still holds (ticked while
    // loading) is freed first, so that it is not refused as held.
    for (std::size_t i = 0; i < m_flags.size(); ++i) {
        if (m_flags[i] != 1) continue;
        DeselectOption(static_cast<int>(i));
        ToggleOption(static_cast<int>(i));
    }
    if (IComponentEngine* synth = GetEngine()) Entries::Register(*synth, this);
}

template <typename Entries>
void CInstMidiTickList<Entries>::SelectOption(int i, bool) {
    IComponentEngine* synth = GetEngine();
    // The tick comes after the attach: if Attach returns false, the row is left unticked.
    if (synth && Entries::Attach(*synth, i, this)) SetSelectedIndex(i);
}

template <typename Entries>
void CInstMidiTickList<Entries>::DeselectOption(int i) {
    CInstOptionSelector::DeselectOption(i);
    // The port stays open; only the entry is freed.
    if (IComponentEngine* synth = GetEngine()) Entries::Detach(*synth, i, this);
}

template <typename Entries>
bool CInstMidiTickList<Entries>::IsSelectionRefused(int i) {
    IComponentEngine* synth = GetEngine();
    // Without an engine each entry counts as refused, so no row looks available.
    return !synth || !Entries::IsFree(*synth, i);
}

template <typename Entries>
void CInstMidiTickList<Entries>::OnDeviceListChanged() {
    if (!IsSynthBeingDestroyed()) InvalidateOptions();
}

template <typename Entries>
void CInstMidiTickList<Entries>::TakeDevice(int entry) {
    // The refusal test is made here because SelectOption does not make it. A row already ticked is
    // left alone, as its entry is held by this list.
    if (!IsOptionSelected(entry) && !IsSelectionRefused(entry)) SelectOption(entry, false);
}

template <typename Entries>
void CInstMidiTickList<Entries>::ReleaseDevice(int entry) {
    if (IsOptionSelected(entry)) DeselectOption(entry);
}

// The member definitions are in this source file, so both directions are instantiated here;
// another Entries type needs its own line or it will not link.
template class CInstMidiTickList<MidiInputEntries>;
template class CInstMidiTickList<MidiOutputEntries>;
