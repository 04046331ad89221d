#pragma once
// a OR b; b is not pulled when a is true.
#include "components/logic/CInstBooleanOperator.h"

class CInstBooleanOr final : public CInstBooleanOperator {
public:
    using CInstBooleanOperator::CInstBooleanOperator;

private:
    bool Evaluate(TriggerId id) override { return PullBoolean(0, id) || PullBoolean(1, id); }
};
