#pragma once
// The base of the boolean operators: each trigger id passes on once and a pull evaluates the inputs
// with the pull's id. A subclass writes only its operation.
#include "components/values/CInstValueOperator.h"

class CInstBooleanOperator : public CInstValueOperator {
public:
    CInstBooleanOperator(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstValueOperator(typeId, synth, parent, x, y, Caching::None) {}

    bool R2L_GetBoolean(TriggerId id, WORD index) override;

protected:
    virtual bool Evaluate(TriggerId id) = 0;
};
