/*
 * Offers the position twice: running code copies the float at the bound address, while
 * R2L_GetFloat reads the value on request. Module registration follows the links.
 */
#include "stream/CInstStreamPPQPos.h"

#include "core/PlaybackInfo.h"

CInstStreamPPQPos::CInstStreamPPQPos(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstStreamPlaybackValue(typeId, synth, parent, x, y, "CInstStreamPPQPos", kFloatText,
                               {{"p_address", PlaybackFloatAddress(kPlaybackPpqPosition)}}) {
    CInstStreamBase::Start();
    RegisterWithModule();
}

// After DetachLinks this unregisters a second time, so UnregisterFromModule has to accept a
// repeat.
CInstStreamPPQPos::~CInstStreamPPQPos() { UnregisterFromModule(); }

void CInstStreamPPQPos::DetachLinks() {
    CInstStreamBase::DetachLinks();
    UnregisterFromModule();
}

void CInstStreamPPQPos::ReattachLinks() {
    CInstStreamBase::ReattachLinks();
    RegisterWithModule();
}

float CInstStreamPPQPos::R2L_GetFloat(TriggerId, WORD) {
    return static_cast<float>(PlaybackValue(kPlaybackPpqPosition));
}
