#pragma once
// a AND b, bit by bit.
#include "components/values/CInstValueOperator.h"

class CInstIntAnd final : public CInstIntOperator {
public:
    using CInstIntOperator::CInstIntOperator;

private:
    std::int32_t Apply(std::int32_t a, [[maybe_unused]] std::int32_t b) const override { return a & b; }
};
