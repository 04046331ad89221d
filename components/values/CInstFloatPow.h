#pragma once
// The second input raised to the power of the first.
#include <cmath>

#include "components/values/CInstValueOperator.h"

class CInstFloatPow final : public CInstFloatOperator {
public:
    CInstFloatPow(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstFloatOperator(typeId, synth, parent, x, y, Caching::FanOut) {}

private:
    float Compute(TriggerId id) override {
        const float exponent = PullFloat(0, id);
        return std::pow(PullFloat(1, id), exponent);
    }
};
