#pragma once
// The literal form of int, float and double values in assembler text. Values the decimal form
// cannot carry (negative zero, infinities, NaNs) are written as their bit pattern in hex, and any
// text of three or more characters whose second character is 'x' reads as such a pattern. "true"
// is the all-ones lane mask, "false" zero. Nothing here depends on the locale; no text is an
// error: what is no number reads as 0.
#include <cstdint>
#include <string>
#include <string_view>

std::string FormatValueTextInt(std::int32_t value);
std::string FormatValueTextFloat(float value);
std::string FormatValueTextDouble(double value);

std::int32_t ParseValueTextInt(std::string_view text);
float ParseValueTextFloat(std::string_view text);
double ParseValueTextDouble(std::string_view text);
