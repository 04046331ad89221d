#pragma once
// The larger operand; past the end of the shorter array, the other array's element.
#include "components/generic/CInstAllAdd.h"

class CInstAllMax : public CInstAllMathsOf<CInstAllMax> {
public:
    using CInstAllMathsOf::CInstAllMathsOf;

    static constexpr std::int16_t kGenericTypeId = 1046;
    static constexpr auto kSignatureRows = CInstAllAdd::kNumberRows;

    // a on equality and when either is NaN.
    static float Floats(float a, float b, bool aValid, bool bValid) {
        if (!aValid) return b;
        if (!bValid) return a;
        return b > a ? b : a;
    }
    static std::int32_t Ints(std::int32_t a, std::int32_t b, bool aValid, bool bValid) {
        if (!aValid) return b;
        if (!bValid) return a;
        return a >= b ? a : b;
    }
};
