#pragma once
// The host's PPQ position as a double stream, advanced per sample while the transport plays.
// Its one output also answers the position as a value.
#include "stream/CInstStreamPlaybackValue.h"

class CInstStreamPPQPosDouble : public CInstStreamPlaybackValue {
public:
    static constexpr std::int16_t kTypeId = 1153;
    CInstStreamPPQPosDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStreamPPQPosDouble() override;

    void DetachLinks() override;
    void ReattachLinks() override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
};
