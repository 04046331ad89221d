#pragma once
// Pitch bend on any channel as a stream: the 14-bit value n becomes n / 8192 - 1, so the centre
// is exactly 0.0 and the top 0.99987793.
#include "stream/CInstStreamMidiValue.h"

class CInstStreamMidiPitchBend : public CInstStreamMidiValue {
public:
    static constexpr std::int16_t kTypeId = 1188;
    CInstStreamMidiPitchBend(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
};
