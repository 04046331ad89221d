/*
 * Passes the float address of the kPlaybackBarStart value to the playback base as p_address, shown
 * with kFloatText.
 */
#include "stream/CInstStreamBarStartPos.h"

#include "core/PlaybackInfo.h"

CInstStreamBarStartPos::CInstStreamBarStartPos(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamPlaybackValue(typeId, synth, parent, x, y, "CInstStreamBarStartPos", kFloatText,
                               {{"p_address", PlaybackFloatAddress(kPlaybackBarStart)}}) {}
