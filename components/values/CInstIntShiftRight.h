#pragma once
// a shifted right by the low five bits of n, the sign kept.
#include "components/values/CInstValueOperator.h"

class CInstIntShiftRight final : public CInstIntOperator {
public:
    using CInstIntOperator::CInstIntOperator;

private:
    std::int32_t Apply(std::int32_t a, [[maybe_unused]] std::int32_t b) const override { return a >> (b & 31); }
};
