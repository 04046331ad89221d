#pragma once
// The host's time signature: output 0 the numerator, output 1 the denominator (4/4 until the host
// reports one). A change of the numerator fires output 0, of the denominator output 1.
#include "components/io/system/CInstPlaybackInfoComponent.h"

class CInstTimeSignature final : public CInstPlaybackInfoComponent {
public:
    CInstTimeSignature(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnPlaybackInfoChanged(int kind, TriggerId id) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
};
