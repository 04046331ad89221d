#pragma once
// Reads one frame per lane from one Mem of a MemArray (type 1183): input 1 picks the Mem (clamped
// to the array), input 2 the frame (clamped to that Mem). Lanes are read from 3 down to 0; a
// missing Mem stops the read, so that lane and the ones below it hold their outputs.
#include "stream/CInstStreamMemAccess.h"

class CInstStreamWaveArrayRead : public CInstStreamMemAccess {
public:
    CInstStreamWaveArrayRead(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_ReLink(TriggerId id, WORD index) override;
};
