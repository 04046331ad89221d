#pragma once
// Register names of the assembler text and of the code listing, by register kind, and the mapping
// from a name back to its 3-bit register number. Only the numbers 0 to 7 exist in this language.
#include <cstdint>
#include <string_view>

#include "platform/mfc/CString.h"

enum class RegisterKind { Gpr32, RegXmm, RegSt };

// "eax" .. "edi", "xmm0" .. "xmm7" or "st(0)" .. "st(7)"; empty above 7.
CString RegisterName(std::uint8_t number, RegisterKind kind);

// The number of a register name of the assembler language (32- and 64-bit names, "cl", "xmmN").
// Decides on two or three characters only, so it expects a name the grammar has already matched.
std::uint8_t RegisterNumber(std::string_view name);
