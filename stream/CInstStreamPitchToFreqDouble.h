#pragma once
// The note-number-to-frequency series of CInstStreamPitchToFreq on double streams, with a buffer of
// its own (two doubles of 440 / rate).
#include "stream/CInstStreamPitchToFreq.h"

class CInstStreamPitchToFreqDouble : public CInstStreamPitchToFreq {
public:
    CInstStreamPitchToFreqDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
};
