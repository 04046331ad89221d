/*
 * Listens to two kinds and maps each to its own output, so a change of both sends two separate
 * triggers. Pulls read the process-wide values.
 */
#include "components/io/system/CInstTimeSignature.h"

#include "core/PlaybackInfo.h"

CInstTimeSignature::CInstTimeSignature(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstPlaybackInfoComponent(typeId, synth, parent, x, y,
                                 {kPlaybackTimeSigNumerator, kPlaybackTimeSigDenominator}) {}

void CInstTimeSignature::OnPlaybackInfoChanged(int kind, TriggerId id) {
    if (kind == kPlaybackTimeSigNumerator) SendOn(0, id);
    if (kind == kPlaybackTimeSigDenominator) SendOn(1, id);
}

float CInstTimeSignature::R2L_GetFloat(TriggerId, WORD index) {
    if (index == 0) return static_cast<float>(PlaybackValue(kPlaybackTimeSigNumerator));
    if (index == 1) return static_cast<float>(PlaybackValue(kPlaybackTimeSigDenominator));
    // An index without an output of its own reads as 0.
    return 0.0f;
}
