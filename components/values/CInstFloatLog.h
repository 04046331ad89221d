#pragma once
// The base-10 logarithm of x, 0 for x <= 0. The value changes only on a trigger.
#include <cmath>

#include "components/values/CInstValueOperator.h"

class CInstFloatLog final : public CInstFloatOperator {
public:
    CInstFloatLog(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstFloatOperator(typeId, synth, parent, x, y, Caching::UntilTrigger) {}

private:
    float Compute(TriggerId id) override {
        const float x = PullFloat(0, id);
        return x > 0.0f ? std::log10(x) : 0.0f;
    }
};
