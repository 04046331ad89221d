/*
 * Clears an operand, turns SIB scale bits into a digit and prints the address; kNoRegister, not
 * zero, marks an absent base or index.
 */
#include "asm/AsmOperand.h"

#include "asm/RegisterNames.h"

void AsmOperand::Clear() {
    name.clear();
    ResetAddress();
}

void AsmOperand::ResetAddress() {
    base = kNoRegister;
    index = kNoRegister;
    scale = '1';
    displacement = 0;
    label.clear();
}

// Scale is not consulted, and a displacement of zero counts as none.
bool AsmOperand::HasAddress() const {
    return base != kNoRegister || index != kNoRegister || displacement != 0 || !label.empty();
}

void AsmOperand::SetScaleFromSib(int bits) {
    // The factor is two to the power of bits, so 2 gives '4'.
    switch (bits) {
        case 1: scale = '2'; break;
        case 2: scale = '4'; break;
        case 3: scale = '8'; break;
        default: scale = '1'; break;
    }
}

CString AsmOperand::ToText() const {
    if (base == kNoRegister && index == kNoRegister && displacement == 0) return CString();
    CString text("[");
    bool first = true;
    // Puts '+' before each part but the first: displacement 16 alone prints as [16].
    auto join = [&] {
        if (!first) text += '+';
        first = false;
    };
    if (base != kNoRegister) {
        join();
        text += RegisterName(base, RegisterKind::Gpr32);
    }
    if (index != kNoRegister) {
        join();
        text += RegisterName(index, RegisterKind::Gpr32);
        if (scale != '1') text.AppendFormat("*%c", scale);
    }
    if (displacement != 0) {
        join();
        text.AppendFormat("%d", displacement);
    }
    text += ']';
    return text;
}
