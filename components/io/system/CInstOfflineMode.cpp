#include "components/io/system/CInstOfflineMode.h"

#include "core/PlaybackInfo.h"

CInstOfflineMode::CInstOfflineMode(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPlaybackInfoComponent(typeId, synth, parent, x, y, {kPlaybackOffline}) {}

void CInstOfflineMode::OnPlaybackInfoChanged(int, TriggerId id) { SendOn(0, id); }

// On is stored with all bits set, which reads as a NaN: any value but 0 is on.
bool CInstOfflineMode::R2L_GetBoolean(TriggerId, WORD) { return PlaybackValue(kPlaybackOffline) != 0.0; }
