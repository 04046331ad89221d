#pragma once
// The length of the vector (input 0, input 1), without overflow on the way.
#include <cmath>

#include "components/generic/CInstAllAdd.h"

class CInstAllHypot : public CInstAllMathsOf<CInstAllHypot> {
public:
    using CInstAllMathsOf::CInstAllMathsOf;

    static constexpr std::int16_t kGenericTypeId = 1199;
    static constexpr auto kSignatureRows = CInstAllAdd::kFloatRows;

    static float Floats(float a, float b, bool, bool) { return std::hypot(a, b); }
};
