#pragma once
// Input 0 divided by input 1. A zero divisor never fails: +infinity for floats, 0 for ints.
#include <cmath>
#include <limits>

#include "components/generic/CInstAllAdd.h"

class CInstAllDivide : public CInstAllMathsOf<CInstAllDivide> {
public:
    using CInstAllMathsOf::CInstAllMathsOf;

    static constexpr std::int16_t kGenericTypeId = 1045;
    static constexpr auto kSignatureRows = CInstAllAdd::kNumberRows;

    // Either sign of zero gives +infinity; a NaN divisor is not zero.
    static float Floats(float a, float b, bool, bool) {
        return b == 0 ? std::numeric_limits<float>::infinity() : a / b;
    }
    // -2^31 / -1 wraps to -2^31, as Add and Multiply wrap; the processor's division would trap.
    static std::int32_t Ints(std::int32_t a, std::int32_t b, bool, bool) {
        if (b == 0) return 0;
        if (b == -1) return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
        return a / b;
    }
};
