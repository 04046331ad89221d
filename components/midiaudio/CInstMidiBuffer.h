#pragma once
// Keeps the short-message fields of every message until input 1 sends them (oldest first) or
// input 2 clears them. SysEx bytes are not kept.
#include <array>
#include <vector>

#include "core/CInst.h"

class CInstMidiBuffer : public CInst {
public:
    using CInst::CInst;

    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

private:
    using Entry = std::array<std::int32_t, 4>;  // status, channel, data1, data2
    std::vector<Entry> m_entries;
};
