#pragma once
// Number helpers of the translator, with the processor's behaviour written out.
#include <bit>
#include <cmath>
#include <cstdint>

// Truncation toward zero as cvttsd2si does it: a NaN or a value outside the int32 range gives
// the integer-indefinite value 0x80000000.
inline std::int32_t TruncateToInt32(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

inline std::uint64_t DoubleBits(double value) { return std::bit_cast<std::uint64_t>(value); }
inline double BitsDouble(std::uint64_t bits) { return std::bit_cast<double>(bits); }

inline bool IsDspWhiteSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}
