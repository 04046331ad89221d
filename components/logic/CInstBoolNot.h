/*
 * Answers each pull with the inverse of input 0, pulled with the same id.
 */
#pragma once
// NOT a.
#include "components/logic/CInstBooleanOperator.h"

class CInstBoolNot final : public CInstBooleanOperator {
public:
    using CInstBooleanOperator::CInstBooleanOperator;

private:
    bool Evaluate(TriggerId id) override { return !PullBoolean(0, id); }
};
