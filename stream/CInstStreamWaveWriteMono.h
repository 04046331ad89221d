#pragma once
// Writes the value of input 2 into a Mem at the sample index of input 1 (type 355) and passes the
// value through on output 0. An index above the last sample writes nothing; a mono section writes
// lane 0 once, a poly section every active voice's lane, lane 0 first, so of voices writing one
// index the highest lane's value stays. Without a Mem nothing is written.
#include "stream/CInstStreamMemAccess.h"

class CInstStreamWaveWriteMono : public CInstStreamMemAccess {
public:
    CInstStreamWaveWriteMono(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_ReLink(TriggerId id, WORD index) override;
};
