/*
 * Turns a register number and kind into its printed name, and a name back into its number by
 * looking at single characters.
 */
#include "asm/RegisterNames.h"

#include <array>

#include "platform/StringUtils.h"

CString RegisterName(std::uint8_t number, RegisterKind kind) {
    static constexpr std::array<const char*, 8> gpr32 = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
    if (number > 7) return CString();
    switch (kind) {
        case RegisterKind::Gpr32: return CString(gpr32[number]);
        case RegisterKind::RegXmm: return FormatString("xmm%d", number);
        case RegisterKind::RegSt: return FormatString("st(%d)", number);
    }
    return CString();
}

// The second letter narrows the choice and the third settles it: "esp" and "esi" share 's', and
// only 'i' gives 6, otherwise 4. For "xmm5" the character at index 3 gives 5.
std::uint8_t RegisterNumber(std::string_view name) {
    auto at = [&](std::size_t i) { return i < name.size() ? name[i] : '\0'; };
    if (at(0) == 'x') return static_cast<std::uint8_t>(at(3) - '0');
    switch (at(1)) {
        case 'b': return at(2) == 'x' ? 3 : 5;
        case 'c': return 1;
        case 'd': return at(2) == 'x' ? 2 : 7;
        case 'l': return at(0) == 'c' ? 1 : 0;
        case 's': return at(2) == 'i' ? 6 : 4;
        default: return 0;
    }
}
