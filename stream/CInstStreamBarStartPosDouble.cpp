/*
 * Passes the PlaybackValueAddress of kPlaybackBarStart as p_address and pairs it with kDoubleText,
 * for a double stream.
 */
#include "stream/CInstStreamBarStartPosDouble.h"

#include "core/PlaybackInfo.h"

CInstStreamBarStartPosDouble::CInstStreamBarStartPosDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamPlaybackValue(typeId, synth, parent, x, y, "CInstStreamBarStartPosDouble", kDoubleText,
                               {{"p_address", PlaybackValueAddress(kPlaybackBarStart)}}) {}
