#pragma once
// The host's tempo in beats per minute (120 until the host reports one); output 0 fires, on the
// host's audio thread, when it changes.
#include "components/io/system/CInstPlaybackInfoComponent.h"

class CInstTempo final : public CInstPlaybackInfoComponent {
public:
    CInstTempo(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnPlaybackInfoChanged(int kind, TriggerId id) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
};
