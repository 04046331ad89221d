#pragma once
// The angle in radians, -pi to pi, of the point x = input 0, y = input 1.
#include <cmath>

#include "components/generic/CInstAllAdd.h"

class CInstAllAtan2 : public CInstAllMathsOf<CInstAllAtan2> {
public:
    using CInstAllMathsOf::CInstAllMathsOf;

    static constexpr std::int16_t kGenericTypeId = 1194;
    static constexpr auto kSignatureRows = CInstAllAdd::kFloatRows;

    static float Floats(float a, float b, bool, bool) { return std::atan2(b, a); }
};
