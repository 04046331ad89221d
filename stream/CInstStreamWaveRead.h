#pragma once
// Reads one frame per lane of a Mem (type 451): input 1 is the frame index, clamped to the Mem's
// frames (NaN reads frame 0); a mono Mem gives its sample on both outputs, a stereo one left on
// output 0 and right on output 1. Without a Mem the outputs hold. A new Mem reaches the code on
// the trigger or relink of input 0, or with a rebuild.
#include <string>

#include "stream/CInstStreamMemAccess.h"

class CInstStreamWaveRead : public CInstStreamMemAccess {
public:
    CInstStreamWaveRead(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_ReLink(TriggerId id, WORD index) override;

    // The body both reads share: the frame of in1 into out0 and out1.
    static std::string ReadBody();
};
