#pragma once
// What the two MIDI tick lists (types 144 and 330) share: a multiple-selection option list of the
// engine's entries of one direction, in which a ticked option holds its entry. An option is ticked
// only when its entry can be attached; an entry held elsewhere is refused and drawn so. Stopping
// lets go of the entries and keeps the ticks, starting ticks them again where still free. The
// record is the selector's.
#include <cstdint>

#include "stream/CInstOptionSelector.h"

template <typename Entries>
class CInstMidiTickList : public CInstOptionSelector, public Entries::Listener {
public:
    CInstMidiTickList(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstMidiTickList() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;

    void SelectOption(int i, bool fromUser) override;
    void DeselectOption(int i) override;
    bool IsSelectionRefused(int i) override;
    CString GetEmptyText() override { return "<no devices>"; }

    void OnDeviceListChanged() override;
    void TakeDevice(int entry) override;
    void ReleaseDevice(int entry) override;
};
