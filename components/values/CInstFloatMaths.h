#pragma once
// The trigonometric and hyperbolic functions, one per type id (410 to 418). Type 39, an older id of
// the tangent, is made as 412 and saved so.
#include "components/values/CInstValueOperator.h"

class CInstFloatMaths final : public CInstFloatOperator {
public:
    CInstFloatMaths(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    struct Function {
        std::int16_t typeId;
        float (*apply)(float);
        // Inputs outside [low, high] give 0.
        float low;
        float high;
    };

private:
    float Compute(TriggerId id) override;

    const Function* m_function;
};
