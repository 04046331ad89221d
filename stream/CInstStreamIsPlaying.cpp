/*
 * Supplies only a key, the float copy text and the address of the playing slot to its base class.
 */
#include "stream/CInstStreamIsPlaying.h"

#include "core/PlaybackInfo.h"

CInstStreamIsPlaying::CInstStreamIsPlaying(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamPlaybackValue(typeId, synth, parent, x, y, "CInstStreamIsPlaying", kFloatText,
                               {{"p_address", PlaybackFloatAddress(kPlaybackPlaying)}}) {}
