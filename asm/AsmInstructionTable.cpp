#include "asm/AsmInstructionTable.h"

#include <initializer_list>
#include <vector>

namespace {

using O = AsmOperandForm;
using M = AsmModRM;
using I = AsmImmediate;

// Row builder: opcode bytes, then what follows them; W, prefix and conditions as modifiers.
struct Form {
    AsmInstructionForm f;

    constexpr Form(O operands, std::initializer_list<std::uint8_t> opcode, M modrm = M::None, std::uint8_t extension = 0,
                   I immediate = I::None)
        : f{operands, AsmFormCondition::Always, 0, false, static_cast<std::uint8_t>(opcode.size()), {0, 0, 0}, modrm,
            extension, 0, immediate, 0} {
        std::uint8_t i = 0;
        for (std::uint8_t byte : opcode) f.opcode[i++] = byte;
    }
    constexpr Form W() const {
        Form copy = *this;
        copy.f.rexW = true;
        return copy;
    }
    constexpr Form With64() const {
        Form copy = *this;
        copy.f.condition = AsmFormCondition::With64BitForms;
        return copy;
    }
    constexpr Form Without64() const {
        Form copy = *this;
        copy.f.condition = AsmFormCondition::Without64BitForms;
        return copy;
    }
    constexpr Form Prefix(std::uint8_t prefix) const {
        Form copy = *this;
        copy.f.prefix = prefix;
        return copy;
    }
    constexpr Form Fixed(std::uint8_t byte) const {
        Form copy = *this;
        copy.f.immediate = I::FixedByte;
        copy.f.fixedByte = byte;
        return copy;
    }
    constexpr Form Memory(std::uint8_t opcode, std::uint8_t extension) const {
        Form copy = *this;
        copy.f.memoryOpcode = opcode;
        copy.f.extension = extension;
        return copy;
    }
};

// Consecutive rows with the same names text form one mnemonic's forms, in the order tried; the
// names text lists the mnemonic and its aliases, separated by blanks.
struct Row {
    const char* names;
    Form form;
};

// clang-format off
const Row kRows[] = {
    // Two-operand arithmetic and logic: OP r/m32, imm32; OP r32, r/m32; OP r/m32, r32.
    {"add", Form(O::R32OrM_Imm, {0x81}, M::Extension, 0, I::Imm32)},
    {"add", Form(O::R32_R32OrM, {0x03}, M::RegFirst)},
    {"add", Form(O::R32OrM_R32, {0x01}, M::RegSecond)},
    {"or",  Form(O::R32OrM_Imm, {0x81}, M::Extension, 1, I::Imm32)},
    {"or",  Form(O::R32_R32OrM, {0x0B}, M::RegFirst)},
    {"or",  Form(O::R32OrM_R32, {0x09}, M::RegSecond)},
    {"and", Form(O::R32OrM_Imm, {0x81}, M::Extension, 4, I::Imm32)},
    {"and", Form(O::R32_R32OrM, {0x23}, M::RegFirst)},
    {"and", Form(O::R32OrM_R32, {0x21}, M::RegSecond)},
    {"sub", Form(O::R32OrM_Imm, {0x81}, M::Extension, 5, I::Imm32)},
    {"sub", Form(O::R32_R32OrM, {0x2B}, M::RegFirst)},
    {"sub", Form(O::R32OrM_R32, {0x29}, M::RegSecond)},
    {"xor", Form(O::R32OrM_Imm, {0x81}, M::Extension, 6, I::Imm32)},
    {"xor", Form(O::R32_R32OrM, {0x33}, M::RegFirst)},
    {"xor", Form(O::R32OrM_R32, {0x31}, M::RegSecond)},

    {"cmp", Form(O::R32OrM_Imm, {0x81}, M::Extension, 7, I::Imm32).With64()},
    {"cmp", Form(O::R32_R32OrM, {0x3B}, M::RegFirst).With64()},
    {"cmp", Form(O::R32OrM_R32, {0x39}, M::RegSecond).With64()},
    {"cmp", Form(O::R64OrM_Imm, {0x81}, M::Extension, 7, I::Imm32).W().With64()},
    {"cmp", Form(O::R64_R64OrM, {0x3B}, M::RegFirst).W().With64()},
    {"cmp", Form(O::R64OrM_R64, {0x39}, M::RegSecond).W().With64()},
    {"cmp", Form(O::R32OrR64OrM_Imm, {0x81}, M::Extension, 7, I::Imm32).Without64()},
    {"cmp", Form(O::R32OrR64_R32OrR64OrM, {0x3B}, M::RegFirst).Without64()},
    {"cmp", Form(O::R32OrR64OrM_R32OrR64, {0x39}, M::RegSecond).Without64()},

    {"test", Form(O::R32OrM_Imm, {0xF7}, M::Extension, 0, I::Imm32)},
    {"test", Form(O::R32OrM_R32, {0x85}, M::RegSecond)},

    {"xchg", Form(O::R32_R32OrM, {0x87}, M::RegFirst)},
    {"xchg", Form(O::R32OrM_R32, {0x87}, M::RegSecond)},
    {"xchg", Form(O::R64_R64OrM, {0x87}, M::RegFirst).W()},
    {"xchg", Form(O::R64OrM_R64, {0x87}, M::RegSecond).W()},

    // "cl" is the only byte register the text can name; the other register number picks the
    // legacy byte register (no REX).
    {"mov", Form(O::Cl_R32OrM, {0x8A}, M::RegFirst)},
    {"mov", Form(O::R32OrM_Cl, {0x88}, M::RegSecond)},
    {"mov", Form(O::R32OrM_Imm, {0xC7}, M::Extension, 0, I::Imm32).With64()},
    {"mov", Form(O::R32_R32OrM, {0x8B}, M::RegFirst).With64()},
    {"mov", Form(O::R32OrM_R32, {0x89}, M::RegSecond).With64()},
    {"mov", Form(O::R64_Imm64, {0xB8}, M::AddFirstRegister, 0, I::Imm64).W().With64()},
    {"mov", Form(O::R64_R64OrM, {0x8B}, M::RegFirst).W().With64()},
    {"mov", Form(O::R64OrM_R64, {0x89}, M::RegSecond).W().With64()},
    {"mov", Form(O::R32OrR64OrM_Imm, {0xC7}, M::Extension, 0, I::Imm32).Without64()},
    {"mov", Form(O::R32OrR64_R32OrR64OrM, {0x8B}, M::RegFirst).Without64()},
    {"mov", Form(O::R32OrR64OrM_R32OrR64, {0x89}, M::RegSecond).Without64()},

    // The 64-bit move of a sign-extended 32-bit immediate, whatever the name suggests.
    {"movzx", Form(O::R64OrM_Imm, {0xC7}, M::Extension, 0, I::Imm32).W()},
    {"movsxd", Form(O::R64_R32OrM, {0x63}, M::RegFirst).W()},

    {"inc", Form(O::R32OrM, {0xFF}, M::Extension, 0)},
    {"dec", Form(O::R32OrM, {0xFF}, M::Extension, 1)},
    {"mul", Form(O::R32OrM, {0xF7}, M::Extension, 4)},
    {"idiv", Form(O::R32OrM, {0xF7}, M::Extension, 7)},
    {"imul", Form(O::R32OrM, {0xF7}, M::Extension, 5)},
    {"imul", Form(O::R32_Imm, {0x69}, M::RegFirstTwice, 0, I::Imm32)},
    {"imul", Form(O::R32_R32OrM, {0x0F, 0xAF}, M::RegFirst)},
    {"imul", Form(O::R32_R32OrM_Imm, {0x69}, M::RegFirst, 0, I::Imm32)},
    {"cdq", Form(O::None, {0x99})},

    {"shl sal", Form(O::R32OrM_Imm8, {0xC1}, M::Extension, 4, I::Imm8)},
    {"shl sal", Form(O::R32OrM_Cl, {0xD3}, M::Extension, 4)},
    {"shr", Form(O::R32OrM_Imm8, {0xC1}, M::Extension, 5, I::Imm8)},
    {"shr", Form(O::R32OrM_Cl, {0xD3}, M::Extension, 5)},
    {"sar", Form(O::R32OrM_Imm8, {0xC1}, M::Extension, 7, I::Imm8)},
    {"sar", Form(O::R32OrM_Cl, {0xD3}, M::Extension, 7)},

    {"push", Form(O::Imm, {0x68}, M::None, 0, I::Imm32)},
    {"push", Form(O::R32OrR64OrM, {0x50}, M::RegisterElseMemory).Memory(0xFF, 6)},
    {"pop", Form(O::R32OrR64OrM, {0x58}, M::RegisterElseMemory).Memory(0x8F, 0)},

    {"call", Form(O::Label, {0xE8}, M::None, 0, I::Label32)},
    {"call", Form(O::Imm, {0xE8}, M::None, 0, I::Imm32)},
    {"call", Form(O::R32OrR64OrM, {0xFF}, M::Extension, 2)},
    {"jmp", Form(O::Label, {0xE9}, M::None, 0, I::Label32)},
    {"jmp", Form(O::Imm, {0xE9}, M::None, 0, I::Imm32)},
    {"jmp", Form(O::R32OrM, {0xFF}, M::Extension, 4)},
    {"ret", Form(O::None, {0xC3})},
    {"rdtsc", Form(O::None, {0x0F, 0x31})},

    // Conditional jumps: Jcc rel32 to a label, or given as a number or symbol.
    {"jo", Form(O::Label, {0x0F, 0x80}, M::None, 0, I::Label32)},
    {"jo", Form(O::Imm, {0x0F, 0x80}, M::None, 0, I::Imm32)},
    {"jno", Form(O::Label, {0x0F, 0x81}, M::None, 0, I::Label32)},
    {"jno", Form(O::Imm, {0x0F, 0x81}, M::None, 0, I::Imm32)},
    {"jb jc jnae", Form(O::Label, {0x0F, 0x82}, M::None, 0, I::Label32)},
    {"jb jc jnae", Form(O::Imm, {0x0F, 0x82}, M::None, 0, I::Imm32)},
    {"jae jnb jnc", Form(O::Label, {0x0F, 0x83}, M::None, 0, I::Label32)},
    {"jae jnb jnc", Form(O::Imm, {0x0F, 0x83}, M::None, 0, I::Imm32)},
    {"je jz", Form(O::Label, {0x0F, 0x84}, M::None, 0, I::Label32)},
    {"je jz", Form(O::Imm, {0x0F, 0x84}, M::None, 0, I::Imm32)},
    {"jne jnz", Form(O::Label, {0x0F, 0x85}, M::None, 0, I::Label32)},
    {"jne jnz", Form(O::Imm, {0x0F, 0x85}, M::None, 0, I::Imm32)},
    {"jbe jna", Form(O::Label, {0x0F, 0x86}, M::None, 0, I::Label32)},
    {"jbe jna", Form(O::Imm, {0x0F, 0x86}, M::None, 0, I::Imm32)},
    {"ja jnbe", Form(O::Label, {0x0F, 0x87}, M::None, 0, I::Label32)},
    {"ja jnbe", Form(O::Imm, {0x0F, 0x87}, M::None, 0, I::Imm32)},
    {"js", Form(O::Label, {0x0F, 0x88}, M::None, 0, I::Label32)},
    {"js", Form(O::Imm, {0x0F, 0x88}, M::None, 0, I::Imm32)},
    {"jns", Form(O::Label, {0x0F, 0x89}, M::None, 0, I::Label32)},
    {"jns", Form(O::Imm, {0x0F, 0x89}, M::None, 0, I::Imm32)},
    {"jp", Form(O::Label, {0x0F, 0x8A}, M::None, 0, I::Label32)},
    {"jp", Form(O::Imm, {0x0F, 0x8A}, M::None, 0, I::Imm32)},
    {"jnp", Form(O::Label, {0x0F, 0x8B}, M::None, 0, I::Label32)},
    {"jnp", Form(O::Imm, {0x0F, 0x8B}, M::None, 0, I::Imm32)},
    {"jl jnge", Form(O::Label, {0x0F, 0x8C}, M::None, 0, I::Label32)},
    {"jl jnge", Form(O::Imm, {0x0F, 0x8C}, M::None, 0, I::Imm32)},
    {"jge jnl", Form(O::Label, {0x0F, 0x8D}, M::None, 0, I::Label32)},
    {"jge jnl", Form(O::Imm, {0x0F, 0x8D}, M::None, 0, I::Imm32)},
    {"jle jng", Form(O::Label, {0x0F, 0x8E}, M::None, 0, I::Label32)},
    {"jle jng", Form(O::Imm, {0x0F, 0x8E}, M::None, 0, I::Imm32)},
    {"jg jnle", Form(O::Label, {0x0F, 0x8F}, M::None, 0, I::Label32)},
    {"jg jnle", Form(O::Imm, {0x0F, 0x8F}, M::None, 0, I::Imm32)},

    // Conditional moves: CMOVcc r32, r/m32.
    {"cmovo", Form(O::R32_R32OrM, {0x0F, 0x40}, M::RegFirst)},
    {"cmovno", Form(O::R32_R32OrM, {0x0F, 0x41}, M::RegFirst)},
    {"cmovb cmovc cmovnae", Form(O::R32_R32OrM, {0x0F, 0x42}, M::RegFirst)},
    {"cmovae cmovnb cmovnc", Form(O::R32_R32OrM, {0x0F, 0x43}, M::RegFirst)},
    {"cmove cmovz", Form(O::R32_R32OrM, {0x0F, 0x44}, M::RegFirst)},
    {"cmovne cmovnz", Form(O::R32_R32OrM, {0x0F, 0x45}, M::RegFirst)},
    {"cmovbe cmovna", Form(O::R32_R32OrM, {0x0F, 0x46}, M::RegFirst)},
    {"cmova cmovnbe", Form(O::R32_R32OrM, {0x0F, 0x47}, M::RegFirst)},
    {"cmovs", Form(O::R32_R32OrM, {0x0F, 0x48}, M::RegFirst)},
    {"cmovns", Form(O::R32_R32OrM, {0x0F, 0x49}, M::RegFirst)},
    {"cmovp cmovpe", Form(O::R32_R32OrM, {0x0F, 0x4A}, M::RegFirst)},
    {"cmovnp cmovpo", Form(O::R32_R32OrM, {0x0F, 0x4B}, M::RegFirst)},
    {"cmovl cmovnge", Form(O::R32_R32OrM, {0x0F, 0x4C}, M::RegFirst)},
    {"cmovge cmovnl", Form(O::R32_R32OrM, {0x0F, 0x4D}, M::RegFirst)},
    {"cmovle cmovng", Form(O::R32_R32OrM, {0x0F, 0x4E}, M::RegFirst)},
    {"cmovg cmovnle", Form(O::R32_R32OrM, {0x0F, 0x4F}, M::RegFirst)},
};
// clang-format on

constexpr std::size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);

struct Tables {
    std::vector<AsmInstructionForm> forms;
    std::vector<AsmMnemonic> mnemonics;

    Tables() {
        forms.reserve(kRowCount);
        for (const Row& row : kRows) forms.push_back(row.form.f);
        std::size_t first = 0;
        while (first < kRowCount) {
            std::string_view names = kRows[first].names;
            std::size_t end = first + 1;
            while (end < kRowCount && names == kRows[end].names) ++end;
            std::span<const AsmInstructionForm> group(forms.data() + first, end - first);
            std::size_t start = 0;
            while (start < names.size()) {
                std::size_t blank = names.find(' ', start);
                if (blank == std::string_view::npos) blank = names.size();
                mnemonics.push_back({names.substr(start, blank - start), group});
                start = blank + 1;
            }
            first = end;
        }
    }
};

}  // namespace

std::span<const AsmMnemonic> AsmMnemonics() {
    static const Tables tables;
    return tables.mnemonics;
}
