/*
 * Pairs the shared float playback text with an address for the tempo, rather than with its value.
 */
#include "stream/CInstStreamTempo.h"

#include "core/PlaybackInfo.h"

CInstStreamTempo::CInstStreamTempo(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamPlaybackValue(typeId, synth, parent, x, y, "CInstStreamTempo", kFloatText,
                               {{"p_address", PlaybackFloatAddress(kPlaybackTempo)}}) {}
