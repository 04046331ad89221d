#pragma once
// The host's PPQ position (quarter notes since the song start), advanced per sample while the transport plays.
// Its one output also answers the position as a value.
#include "stream/CInstStreamPlaybackValue.h"

class CInstStreamPPQPos : public CInstStreamPlaybackValue {
public:
    static constexpr std::int16_t kTypeId = 467;
    CInstStreamPPQPos(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamPPQPos() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
};
