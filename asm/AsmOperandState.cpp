/*
 * Empties all captures, so nothing from a form that failed reaches the next.
 */
#include "asm/AsmOperandState.h"

void AsmOperandState::Reset() {
    operand.Clear();
    firstRegister = AsmOperand::kNoRegister;
    secondRegister = AsmOperand::kNoRegister;
    stIndex = AsmOperand::kNoRegister;
    immediate = 0;
    immediateSymbol.clear();
    jumpLabel.clear();
}
