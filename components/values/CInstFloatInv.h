/*
 * Negates the float pulled at input 0.
 */
#pragma once
// Minus x; 0 stays +0.
#include "components/values/CInstValueOperator.h"

class CInstFloatInv final : public CInstFloatOperator {
public:
    CInstFloatInv(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstFloatOperator(typeId, synth, parent, x, y, Caching::None) {}

private:
    float Compute(TriggerId id) override {
        const float x = PullFloat(0, id);
        // Plain negation would turn +0 into -0; since -0 also equals 0, both zeros give +0.
        return x == 0.0f ? 0.0f : -x;
    }
};
