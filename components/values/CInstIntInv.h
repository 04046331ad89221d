/*
 * Negates a in unsigned arithmetic, where wrapping is defined, so -2^31 comes back as itself; b
 * plays no part.
 */
#pragma once
// Minus x, wrapping at -2^31.
#include "components/values/CInstValueOperator.h"

class CInstIntInv final : public CInstIntOperator {
public:
    using CInstIntOperator::CInstIntOperator;

private:
    std::int32_t Apply(std::int32_t a, [[maybe_unused]] std::int32_t b) const override { return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a)); }
};
