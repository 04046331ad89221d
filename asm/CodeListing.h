#pragma once
// The listing of generated machine code: one instruction a line in the assembler's own text form,
// its bytes as a comment. The decoder knows the instructions the assembler emits, with the REX
// prefixes 40 and 48 (64-bit operand size); registers beyond the eighth do not exist in the
// assembler's language and, like every other unknown byte sequence, end the listing with an error
// block. A position at last + 5 or beyond marks an error; the block is only read.
#include <cstdint>
#include <string>

#include "asm/RegisterNames.h"
#include "platform/mfc/CString.h"

enum class OperandForm {
    Imm32,
    Rm32,
    Reg32Rm32,
    Rm32Reg32,
    Rm32Cl,
    Rm32Imm8,
    Rm32Imm32,
    Reg32Rm32Imm32,
    Reg32RmXmm,
    XmmRmXmm,
    RmXmmXmm,
    XmmRmXmmImm8,
    RmXmmImm8,
    XmmRm32,
    Rm32Xmm,
    RmSt,
    RmStSt0,
};

using CodePosition = const std::uint8_t*;

// Lines from startOffset on, at most lineCount, then a count of the bytes not listed.
CString DisassembleCode(const std::uint8_t* code, std::int32_t length, std::int32_t startOffset,
                        std::int32_t lineCount);

std::string DecodeInstruction(CodePosition& position, CodePosition last);
// wide: a REX.W prefix stood in front, so general registers are named with their 64-bit names.
std::string DecodeOperands(CodePosition& position, CodePosition last, OperandForm form, bool wide = false);
std::string DecodeModRmOperand(CodePosition& position, CodePosition last, RegisterKind kind, bool wide = false);
std::string DecodeImmediate(CodePosition& position, CodePosition last, int width);
std::string DecodeError(CodePosition& position, CodePosition last);
