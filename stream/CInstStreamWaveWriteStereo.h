#pragma once
// Writes inputs 2 (left) and 3 (right) as one frame of interleaved pairs into a Mem at the frame
// index of input 1 (type 345), whatever the Mem's channel count, and passes both through. Lanes
// are written as by the mono write.
#include "stream/CInstStreamMemAccess.h"

class CInstStreamWaveWriteStereo : public CInstStreamMemAccess {
public:
    CInstStreamWaveWriteStereo(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_ReLink(TriggerId id, WORD index) override;
};
