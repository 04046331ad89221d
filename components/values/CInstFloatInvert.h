/*
 * Gives the reciprocal of the float pulled at input 0.
 */
#pragma once
// 1 / x; the reciprocal of 0 is the largest finite float.
#include <limits>

#include "components/values/CInstValueOperator.h"

class CInstFloatInvert final : public CInstFloatOperator {
public:
    CInstFloatInvert(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstFloatOperator(typeId, synth, parent, x, y, Caching::None) {}

private:
    float Compute(TriggerId id) override {
        const float x = PullFloat(0, id);
        // The test comes before the division, so zero gives a finite result; -0 also gives the
        // positive maximum, and 4 gives 0.25.
        return x == 0.0f ? std::numeric_limits<float>::max() : 1.0f / x;
    }
};
