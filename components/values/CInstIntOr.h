#pragma once
// a OR b, bit by bit.
#include "components/values/CInstValueOperator.h"

class CInstIntOr final : public CInstIntOperator {
public:
    using CInstIntOperator::CInstIntOperator;

private:
    std::int32_t Apply(std::int32_t a, [[maybe_unused]] std::int32_t b) const override { return a | b; }
};
