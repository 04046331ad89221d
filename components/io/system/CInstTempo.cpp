/*
 * The trigger carries no tempo; receivers pull the process-wide value, so they get the one current
 * at the time of the pull.
 */
#include "components/io/system/CInstTempo.h"

#include "core/PlaybackInfo.h"

CInstTempo::CInstTempo(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPlaybackInfoComponent(typeId, synth, parent, x, y, {kPlaybackTempo}) {}

void CInstTempo::OnPlaybackInfoChanged(int, TriggerId id) { SendOn(0, id); }

float CInstTempo::R2L_GetFloat(TriggerId, WORD) { return static_cast<float>(PlaybackValue(kPlaybackTempo)); }
