#pragma once
// A reference to a Ruby object as the engine holds it, without the interpreter's headers. Only the
// interpreter thread hands such references to libruby; nil and small Integers are plain bit
// patterns that any thread may make and compare (checked against libruby in RubyValue.cpp).
#include <cstdint>

using RubyValue = std::uintptr_t;

inline constexpr RubyValue kRubyNil = 0x08;
inline constexpr RubyValue kRubyFalse = 0x00;
inline constexpr RubyValue kRubyTrue = 0x14;

// The Integer n, for |n| below 2^62.
constexpr RubyValue RubyFixnum(std::int64_t n) { return (static_cast<RubyValue>(n) << 1) | 1; }
// A small Integer's value; false, leaving n, for every other value (big Integers included).
constexpr bool RubyFixnumValue(RubyValue value, std::int64_t& n) {
    if ((value & 1) == 0) return false;
    n = static_cast<std::int64_t>(value) >> 1;
    return true;
}
