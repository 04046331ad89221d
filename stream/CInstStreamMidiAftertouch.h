#pragma once
// Channel pressure on any channel as a stream: 0 to 127 become 0.0 to 1.0.
#include "stream/CInstStreamMidiValue.h"

class CInstStreamMidiAftertouch : public CInstStreamMidiValue {
public:
    static constexpr std::int16_t kTypeId = 1187;
    CInstStreamMidiAftertouch(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_Midi(TriggerId id, MidiMessage* message, WORD index) override;
};
