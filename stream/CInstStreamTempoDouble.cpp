/*
 * Pairs the shared double playback text with the address of the tempo value, not that of its float
 * form.
 */
#include "stream/CInstStreamTempoDouble.h"

#include "core/PlaybackInfo.h"

CInstStreamTempoDouble::CInstStreamTempoDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamPlaybackValue(typeId, synth, parent, x, y, "CInstStreamTempoDouble", kDoubleText,
                               {{"p_address", PlaybackValueAddress(kPlaybackTempo)}}) {}
