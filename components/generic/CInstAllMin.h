#pragma once
// The smaller operand; past the end of the shorter array, the other array's element.
#include <cmath>

#include "components/generic/CInstAllAdd.h"

class CInstAllMin : public CInstAllMathsOf<CInstAllMin> {
public:
    using CInstAllMathsOf::CInstAllMathsOf;

    static constexpr std::int16_t kGenericTypeId = 1047;
    static constexpr auto kSignatureRows = CInstAllAdd::kNumberRows;

    // a on equality and when either is NaN.
    static float Floats(float a, float b, bool aValid, bool bValid) {
        if (!aValid) return b;
        if (!bValid) return a;
        return a <= b || std::isnan(a) || std::isnan(b) ? a : b;
    }
    static std::int32_t Ints(std::int32_t a, std::int32_t b, bool aValid, bool bValid) {
        if (!aValid) return b;
        if (!bValid) return a;
        return a <= b ? a : b;
    }
};
