#pragma once
// Everything an instruction form captures while it is parsed: the memory operand, the register of
// each operand position, the x87 index, the immediate and the names standing for it or a jump
// target. The assembler holds one per assembly; each form the parser tries starts by resetting it.
#include <cstdint>
#include <string>

#include "asm/AsmOperand.h"

struct AsmOperandState {
    AsmOperandState() { Reset(); }
    void Reset();

    AsmOperand operand;
    std::uint8_t firstRegister;   // 255: the first operand is the memory operand
    std::uint8_t secondRegister;  // 255: the second operand is the memory operand
    std::uint8_t stIndex;         // i of st(i); 255 none
    std::int64_t immediate;
    std::string immediateSymbol;
    std::string jumpLabel;
};
