#include "asm/AsmOperandState.h"

AsmOperandState OperandState;

void AsmOperandState::Reset() {
    operand.Clear();
    firstRegister = AsmOperand::kNoRegister;
    secondRegister = AsmOperand::kNoRegister;
    stIndex = AsmOperand::kNoRegister;
    immediate = 0;
    immediateSymbol.clear();
    jumpLabel.clear();
}
