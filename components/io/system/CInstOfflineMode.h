#pragma once
// Whether the host renders offline; output 0 fires, on the host's audio thread, when that changes.
#include "components/io/system/CInstPlaybackInfoComponent.h"

class CInstOfflineMode final : public CInstPlaybackInfoComponent {
public:
    CInstOfflineMode(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void OnPlaybackInfoChanged(int kind, TriggerId id) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;
};
