#pragma once
// a AND b; b is not pulled when a is false.
#include "components/logic/CInstBooleanOperator.h"

class CInstBooleanAnd final : public CInstBooleanOperator {
public:
    using CInstBooleanOperator::CInstBooleanOperator;

private:
    bool Evaluate(TriggerId id) override { return PullBoolean(0, id) && PullBoolean(1, id); }
};
