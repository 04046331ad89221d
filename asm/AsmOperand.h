#pragma once
// One operand of an assembler instruction: a variable name and/or an address of base, scaled index,
// displacement and symbol. The assembler fills one while it parses; the code listing builds one per
// decoded memory operand and prints it with ToText.
#include <cstdint>
#include <string>

#include "platform/mfc/CString.h"

class AsmOperand {
public:
    static constexpr std::uint8_t kNoRegister = 255;

    AsmOperand() { Clear(); }

    void Clear();
    // Everything but the name, for the bracketed part that follows a variable name.
    void ResetAddress();
    bool HasAddress() const;
    // The two scale bits of a SIB byte.
    void SetScaleFromSib(int bits);
    // "[base+index*scale+displacement]" with 32-bit register names; empty without base, index and
    // displacement. Meant for operands without name and label (those the decoder builds).
    CString ToText() const;

    // Texts are std::string so that clearing keeps their capacity: the assembler clears the
    // operand at every form it tries.
    std::string name;
    std::uint8_t base;
    std::uint8_t index;
    char scale;
    std::int32_t displacement;
    std::string label;
};
