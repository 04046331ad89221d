#pragma once
// a shifted left by the low five bits of n.
#include "components/values/CInstValueOperator.h"

class CInstIntShiftLeft final : public CInstIntOperator {
public:
    using CInstIntOperator::CInstIntOperator;

private:
    std::int32_t Apply(std::int32_t a, [[maybe_unused]] std::int32_t b) const override { return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (b & 31)); }
};
