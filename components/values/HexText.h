#pragma once
// Numbers and bytes as hexadecimal and binary-digit text, and back. Written texts carry upper-case
// digits, two per byte, no separators; read texts take either case. Nothing depends on the locale.
#include <cstdint>
#include <string_view>

#include "platform/mfc/CString.h"

// The 32-bit pattern in upper-case digits, "0" in front when their count is odd: -1 is "FFFFFFFF".
CString IntToHexText(std::int32_t value);
// As scanf's "%X" reads: white space, a sign, "0x", then digits up to the first other character,
// kept to the low 32 bits; 0 when there are no digits.
std::int32_t HexTextToInt(std::string_view text);
// Every byte as two digits.
CString BytesToHexText(std::string_view bytes);
// Pairs of characters from the start, a last single one left out; each pair gives one byte: its
// leading hexadecimal digits, 0 when the pair does not start with one.
CString HexTextToBytes(std::string_view text);
// The same pairs, each as eight binary digits, the most significant first.
CString HexTextToBinaryDigits(std::string_view text);
// Groups of eight characters counted from the end (the first may be shorter), each written with
// "%02X" of the sum of digit x 2^k, k counting from the group's right end; a character other than
// '0' to '9' counts 0, and a digit above 1 counts its value.
CString BinaryDigitsToHexText(std::string_view text);
