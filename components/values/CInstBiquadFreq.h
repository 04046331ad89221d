#pragma once
// The squared magnitude |H|^2 of a biquad over a run of frequencies, or 10 log10 of it in decibels.
// The curve is put in place under the audio mutex.
#include "components/values/CInstBiquadResponse.h"

class CInstBiquadFreq : public CInstBiquadResponse {
public:
    enum Input { kDecibels = kSampleRate + 1, kLogarithmic };

    CInstBiquadFreq(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstBiquadResponse(typeId, synth, parent, x, y, kLogarithmic, kDecibels, true) {}

protected:
    double ValueAt(const Coefficients& k, const Point& p, bool decibels) const override;
};
