/*
 * Streams the position from the double value's own address, so the code sees full precision.
 * Module registration follows the links: dropped on detach, renewed on reattach.
 */
#include "stream/CInstStreamPPQPosDouble.h"

#include "core/PlaybackInfo.h"

CInstStreamPPQPosDouble::CInstStreamPPQPosDouble(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamPlaybackValue(typeId, synth, parent, x, y, "CInstStreamPPQPosDouble", kDoubleText,
                               {{"p_address", PlaybackValueAddress(kPlaybackPpqPosition)}}) {
    CInstStreamBase::Start();
    RegisterWithModule();
}

CInstStreamPPQPosDouble::~CInstStreamPPQPosDouble() { UnregisterFromModule(); }

void CInstStreamPPQPosDouble::DetachLinks() {
    CInstStreamBase::DetachLinks();
    UnregisterFromModule();
}

void CInstStreamPPQPosDouble::ReattachLinks() {
    CInstStreamBase::ReattachLinks();
    RegisterWithModule();
}

float CInstStreamPPQPosDouble::R2L_GetFloat(TriggerId, WORD) {
    // The value answer is narrowed to float, so far into a song it is coarser than the stream.
    return static_cast<float>(PlaybackValue(kPlaybackPpqPosition));
}
