/*
 * Supplies the type table and the element operations of addition as static members, with the class
 * passed to CInstAllMathsOf as its own template argument. The operations see single values only.
 */
#pragma once
// Adds numbers and arrays element by element and joins texts.
#include "components/generic/CInstAllMaths.h"

class CInstAllAdd : public CInstAllMathsOf<CInstAllAdd> {
public:
    using CInstAllMathsOf::CInstAllMathsOf;

    static constexpr std::int16_t kGenericTypeId = 1042;
    // The last column is the result: kF with kIA gives kFA, so mixing in a float makes the array
    // float. The picks below go by position, so inserting or moving a row shifts them; counted
    // from 1, kNumberRows leaves out rows 8, 9, 18 and 19, the four with texts.
    static constexpr SignatureRows<19, 3> kSignatureRows = {{
        {kT, kT, kT},
        {kF, kF, kF},
        {kF, kFA, kFA},
        {kF, kIA, kFA},
        {kI, kI, kI},
        {kI, kIA, kIA},
        {kI, kFA, kFA},
        {kS, kS, kS},
        {kS, kSA, kSA},
        {kFA, kFA, kFA},
        {kFA, kF, kFA},
        {kFA, kIA, kFA},
        {kFA, kI, kFA},
        {kIA, kIA, kIA},
        {kIA, kI, kIA},
        {kIA, kF, kFA},
        {kIA, kFA, kFA},
        {kSA, kSA, kSA},
        {kSA, kS, kSA},
    }};
    // The rows without texts, which the other number operations share.
    static constexpr auto kNumberRows = PickRows(kSignatureRows, {1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14, 15, 16, 17});
    // The rows of the float-only operations.
    static constexpr auto kFloatRows = PickRows(kSignatureRows, {1, 2, 3, 10, 11});

    static float Floats(float a, float b, bool, bool) { return a + b; }
    static std::int32_t Ints(std::int32_t a, std::int32_t b, bool, bool) {
        // Unsigned addition makes overflow wrap instead of being undefined: 2147483647 + 1 gives
        // -2147483648.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
    }
    static CString Strings(const CString& a, const CString& b, bool, bool) { return a + b; }
};
