/*
 * Supplies the subtraction of one operand pair, as float and as int, to CInstAllMathsOf; the
 * validity flags are ignored.
 */
#pragma once
// Input 0 minus input 1, element by element for arrays.
#include "components/generic/CInstAllAdd.h"

class CInstAllSubtract : public CInstAllMathsOf<CInstAllSubtract> {
public:
    using CInstAllMathsOf::CInstAllMathsOf;

    static constexpr std::int16_t kGenericTypeId = 1043;
    static constexpr auto kSignatureRows = CInstAllAdd::kNumberRows;

    static float Floats(float a, float b, bool, bool) { return a - b; }
    static std::int32_t Ints(std::int32_t a, std::int32_t b, bool, bool) {
        // Unsigned arithmetic wraps where signed overflow would be undefined: -2147483648 minus 1
        // gives 2147483647.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
    }
};
