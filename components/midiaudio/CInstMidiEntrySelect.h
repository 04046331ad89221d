#pragma once
// What the two single-entry MIDI components (types 512 and 513) share: they hold the one entry of
// one direction whose number their Int input gives, while their module runs, and show it on their
// held-entry output (-1 none). An entry that cannot be held (taken, without port, not opening)
// gives -1 and fires the failed output. Records of file versions 13 to 146 carry three int32 after
// the common record, which are skipped; nothing is written.
#include <cstdint>

#include "core/CInst.h"

template <typename Entries>
class CInstMidiEntrySelect : public CInst, public Entries::Listener {
public:
    ~CInstMidiEntrySelect() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void DetachLinks() override;
    void ReattachLinks() override;
    void Stop() override;
    void Start() override;
    void OnLoaded() override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    void TakeDevice(int entry) override;
    void ReleaseDevice(int entry) override;

    int GetHeldEntry() const { return m_heldEntry; }

protected:
    struct Pins {
        WORD indexInput;
        WORD heldOutput;
        WORD failedOutput;
    };
    CInstMidiEntrySelect(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, Pins pins);

private:
    void TakeFromInput(TriggerId id);
    void SendHeld(bool failed);

    Pins m_pins;
    int m_heldEntry = -1;
};
