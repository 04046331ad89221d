#pragma once
// a differs from b; both are pulled, b first.
#include "components/logic/CInstBooleanOperator.h"

class CInstBooleanXOr final : public CInstBooleanOperator {
public:
    using CInstBooleanOperator::CInstBooleanOperator;

private:
    bool Evaluate(TriggerId id) override {
        const bool b = PullBoolean(1, id);
        return PullBoolean(0, id) != b;
    }
};
