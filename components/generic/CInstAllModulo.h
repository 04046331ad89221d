#pragma once
// The remainder of input 0 divided by input 1, with the sign of input 0; 0 for a zero divisor.
#include <cmath>

#include "components/generic/CInstAllAdd.h"

class CInstAllModulo : public CInstAllMathsOf<CInstAllModulo> {
public:
    using CInstAllMathsOf::CInstAllMathsOf;

    static constexpr std::int16_t kGenericTypeId = 1170;
    static constexpr auto kSignatureRows = CInstAllAdd::kNumberRows;

    static float Floats(float a, float b, bool, bool) { return b == 0 ? 0.0f : std::fmod(a, b); }
    // Any value modulo -1 is 0; the processor's division would trap on -2^31.
    static std::int32_t Ints(std::int32_t a, std::int32_t b, bool, bool) {
        return b == 0 || b == -1 ? 0 : a % b;
    }
};
