#pragma once
// The phase of a biquad over a run of frequencies, in radians, as atan2(Re H, -Im H): the real part
// comes first. Takes no lock.
#include "components/values/CInstBiquadResponse.h"

class CInstBiquadPhase : public CInstBiquadResponse {
public:
    enum Input { kLogarithmic = kSampleRate + 1 };

    CInstBiquadPhase(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstBiquadResponse(typeId, synth, parent, x, y, kLogarithmic, -1, false) {}

protected:
    double ValueAt(const Coefficients& k, const Point& p, bool decibels) const override;
};
