/*
 * Holds the assembler's instruction set as a static table and serves it as a list of mnemonics,
 * each with the encodings it can take. The rows are written with a small builder whose chained
 * modifiers fill in one encoding record. On the first request the records are copied into one
 * array, and neighbouring rows with equal names text become one group. Each name in that text then
 * gets its own entry, which points at the shared group. The entries refer to the array and to the
 * table's string literals and own neither, so the array must not move once they exist.
 */
#include "asm/AsmInstructionTable.h"

#include <initializer_list>
#include <vector>

namespace {

using O = AsmOperandForm;
using M = AsmModRM;
using I = AsmImmediate;

// Row builder: opcode bytes, then what follows them; W, prefix and conditions as modifiers.
struct Form {
    // The finished record, the part of a row that is copied into the tables. The operand form says
    // what the row accepts, the other fields how it is encoded. For sub ecx, 5 the row with opcode
    // 81, extension 5 and a 32-bit immediate describes the bytes 81 E9 05 00 00 00, where E9 is
    // the ModRM byte made of mod 3, extension 5 and register 1.
    AsmInstructionForm f;

    // Starts a form that holds in both modes, with no prefix and no 64-bit flag; the modifiers
    // below change that. The number of opcode bytes is stored beside them, so {0x0F, 0xAF} is kept
    // as 0F AF 00 with size 2 and the last zero is not part of the opcode. Arguments are
    // positional: a row with an immediate has to give the extension too, as the three-operand imul
    // does with 0. The size needs its cast because a braced initialiser rejects a narrowing
    // conversion.
    constexpr Form(O operands, std::initializer_list<std::uint8_t> opcode, M modrm = M::None, std::uint8_t extension = 0,
                   I immediate = I::None)
        : f{operands, AsmFormCondition::Always, 0, false, static_cast<std::uint8_t>(opcode.size()), {0, 0, 0}, modrm,
            extension, 0, immediate, 0} {
        // An initializer_list cannot initialise an array member directly, so the bytes are copied
        // one at a time over the zeros set above. The list must not be longer than the record's
        // array; the rows here give one or two bytes.
        std::uint8_t i = 0;
        for (std::uint8_t byte : opcode) f.opcode[i++] = byte;
    }
    // Marks a 64-bit operand size, which x86-64 encodes as the W bit of a REX prefix and not in
    // the opcode. The xchg rows show it: 87 serves both widths, and in the encoding only this flag
    // separates the R64 rows from the R32 ones. Like the other modifiers it is const and returns a
    // changed copy, so it can be called on the temporary a table row is built from.
    constexpr Form W() const {
        // The copy carries whatever earlier calls in the chain have set. In .W().With64() the
        // second call adds its condition to a form that already has the flag.
        Form copy = *this;
        copy.f.rexW = true;
        return copy;
    }
    // Restricts a form to the mode that has the 64-bit forms. The cmp and mov rows use it where
    // 32-bit and 64-bit registers have separate rows, the latter with W, so the width of the
    // operands picks the encoding. The condition is a single field: a form has this one or the
    // opposite one, and if a chain named both, the later call would win.
    constexpr Form With64() const {
        Form copy = *this;
        copy.f.condition = AsmFormCondition::With64BitForms;
        return copy;
    }
    // The counterpart of With64. In cmp and mov, three rows that take a 32-bit or a 64-bit
    // register name alike, without W, stand in for the six separate ones. Without these rows cmp
    // would have no form left in this mode, and mov only its two cl rows, so a change to one set
    // has to be weighed against the other.
    constexpr Form Without64() const {
        Form copy = *this;
        copy.f.condition = AsmFormCondition::Without64BitForms;
        return copy;
    }
    // Sets the one prefix byte that tells apart SSE instructions sharing an opcode: 0F 5A is
    // cvtps2pd alone, cvtpd2ps with 66, cvtss2sd with F3 and cvtsd2ss with F2. It is kept out of
    // the opcode bytes because a REX prefix has to stand between the two, as in F2 44 0F 2A C0 for
    // cvtsi2sd xmm8, eax. A form that never calls this keeps 0, meaning no prefix.
    constexpr Form Prefix(std::uint8_t prefix) const {
        Form copy = *this;
        copy.f.prefix = prefix;
        return copy;
    }
    // Gives the form a trailing byte that comes from the mnemonic and not from the text. The
    // compares use it for their predicate: cmpltps is 0F C2 with 1 at the end, the same bytes as
    // cmpps with a written 1. Names that are aliases, such as cmpnltps and cmpgteps, share one row
    // and so one predicate, here 5.
    constexpr Form Fixed(std::uint8_t byte) const {
        Form copy = *this;
        // The kind has to be set along with the value, because 0 is a real predicate (cmpeqps) and
        // cannot also mean that no byte follows. It replaces any immediate kind passed to the
        // constructor, so a form cannot have both a fixed byte and a written immediate.
        copy.f.immediate = I::FixedByte;
        copy.f.fixedByte = byte;
        return copy;
    }
    // Adds a second encoding for the memory operand of a row whose register operand is encoded in
    // the opcode itself. For push, register 1 gives 50 + 1 = 51, while a memory operand takes FF
    // with 6 in the ModRM byte's reg field; for pop the pair is 58 plus the register, and 8F with
    // 0. One row can therefore accept either kind of operand.
    constexpr Form Memory(std::uint8_t opcode, std::uint8_t extension) const {
        Form copy = *this;
        copy.f.memoryOpcode = opcode;
        // Overwrites the constructor's extension. Nothing is lost by that, since the register
        // encoding has no ModRM byte to put one in; the value belongs to the memory encoding
        // alone.
        copy.f.extension = extension;
        return copy;
    }
};

// Consecutive rows with the same names text form one mnemonic's forms, in the order tried; the
// names text lists the mnemonic and its aliases, separated by blanks.
struct Row {
    // Rows are grouped by this whole text, so each row of a mnemonic must repeat it exactly,
    // aliases and their order included, and stand next to the others. A row placed elsewhere, or
    // one that said "sal shl" among the "shl sal" rows, would start a second group, and the same
    // name would be listed twice with some of its forms in each. Names are parted by exactly one
    // blank, as a doubled one would produce an empty mnemonic.
    const char* names;
    // Order matters where two rows accept the same operands. Two registers fit both add r32, r/m32
    // and add r/m32, r32; with the rows tried from the top, add eax, ecx meets opcode 03 first and
    // becomes 03 C1, though 01 C8 would do the same. Swapping such rows changes the bytes
    // produced, not what they do.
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

    // SSE and SSE2, xmm, xmm|m with reg = first; the double and integer twins carry 66.
    {"addps", Form(O::Xmm_XmmOrM, {0x0F, 0x58}, M::RegFirst)},
    {"addpd", Form(O::Xmm_XmmOrM, {0x0F, 0x58}, M::RegFirst).Prefix(0x66)},
    {"mulps", Form(O::Xmm_XmmOrM, {0x0F, 0x59}, M::RegFirst)},
    {"mulpd", Form(O::Xmm_XmmOrM, {0x0F, 0x59}, M::RegFirst).Prefix(0x66)},
    {"subps", Form(O::Xmm_XmmOrM, {0x0F, 0x5C}, M::RegFirst)},
    {"subpd", Form(O::Xmm_XmmOrM, {0x0F, 0x5C}, M::RegFirst).Prefix(0x66)},
    {"minps", Form(O::Xmm_XmmOrM, {0x0F, 0x5D}, M::RegFirst)},
    {"minpd", Form(O::Xmm_XmmOrM, {0x0F, 0x5D}, M::RegFirst).Prefix(0x66)},
    {"divps", Form(O::Xmm_XmmOrM, {0x0F, 0x5E}, M::RegFirst)},
    {"divpd", Form(O::Xmm_XmmOrM, {0x0F, 0x5E}, M::RegFirst).Prefix(0x66)},
    {"maxps", Form(O::Xmm_XmmOrM, {0x0F, 0x5F}, M::RegFirst)},
    {"maxpd", Form(O::Xmm_XmmOrM, {0x0F, 0x5F}, M::RegFirst).Prefix(0x66)},
    {"sqrtps", Form(O::Xmm_XmmOrM, {0x0F, 0x51}, M::RegFirst)},
    {"sqrtpd", Form(O::Xmm_XmmOrM, {0x0F, 0x51}, M::RegFirst).Prefix(0x66)},
    {"andps", Form(O::Xmm_XmmOrM, {0x0F, 0x54}, M::RegFirst)},
    {"andpd", Form(O::Xmm_XmmOrM, {0x0F, 0x54}, M::RegFirst).Prefix(0x66)},
    {"andnps", Form(O::Xmm_XmmOrM, {0x0F, 0x55}, M::RegFirst)},
    {"andnpd", Form(O::Xmm_XmmOrM, {0x0F, 0x55}, M::RegFirst).Prefix(0x66)},
    {"orps", Form(O::Xmm_XmmOrM, {0x0F, 0x56}, M::RegFirst)},
    {"orpd", Form(O::Xmm_XmmOrM, {0x0F, 0x56}, M::RegFirst).Prefix(0x66)},
    {"xorps", Form(O::Xmm_XmmOrM, {0x0F, 0x57}, M::RegFirst)},
    {"xorpd", Form(O::Xmm_XmmOrM, {0x0F, 0x57}, M::RegFirst).Prefix(0x66)},
    {"comis", Form(O::Xmm_XmmOrM, {0x0F, 0x2F}, M::RegFirst)},
    {"comid", Form(O::Xmm_XmmOrM, {0x0F, 0x2F}, M::RegFirst).Prefix(0x66)},
    {"ucomis", Form(O::Xmm_XmmOrM, {0x0F, 0x2E}, M::RegFirst)},
    {"ucomid", Form(O::Xmm_XmmOrM, {0x0F, 0x2E}, M::RegFirst).Prefix(0x66)},
    {"rcpps", Form(O::Xmm_XmmOrM, {0x0F, 0x53}, M::RegFirst)},
    {"unpcklps", Form(O::Xmm_XmmOrM, {0x0F, 0x14}, M::RegFirst)},
    {"unpckhps", Form(O::Xmm_XmmOrM, {0x0F, 0x15}, M::RegFirst)},
    {"paddd", Form(O::Xmm_XmmOrM, {0x0F, 0xFE}, M::RegFirst).Prefix(0x66)},
    {"psubd", Form(O::Xmm_XmmOrM, {0x0F, 0xFA}, M::RegFirst).Prefix(0x66)},
    {"pand", Form(O::Xmm_XmmOrM, {0x0F, 0xDB}, M::RegFirst).Prefix(0x66)},
    {"pandn", Form(O::Xmm_XmmOrM, {0x0F, 0xDF}, M::RegFirst).Prefix(0x66)},
    {"por", Form(O::Xmm_XmmOrM, {0x0F, 0xEB}, M::RegFirst).Prefix(0x66)},
    {"pxor", Form(O::Xmm_XmmOrM, {0x0F, 0xEF}, M::RegFirst).Prefix(0x66)},
    {"pcmpeqd", Form(O::Xmm_XmmOrM, {0x0F, 0x76}, M::RegFirst).Prefix(0x66)},
    {"pcmpgtd", Form(O::Xmm_XmmOrM, {0x0F, 0x66}, M::RegFirst).Prefix(0x66)},
    {"pmuludq", Form(O::Xmm_XmmOrM, {0x0F, 0xF4}, M::RegFirst).Prefix(0x66)},
    {"cvtdq2ps", Form(O::Xmm_XmmOrM, {0x0F, 0x5B}, M::RegFirst)},
    {"cvtdq2pd", Form(O::Xmm_XmmOrM, {0x0F, 0xE6}, M::RegFirst).Prefix(0xF3)},
    {"cvtps2pd", Form(O::Xmm_XmmOrM, {0x0F, 0x5A}, M::RegFirst)},
    {"cvtpd2ps", Form(O::Xmm_XmmOrM, {0x0F, 0x5A}, M::RegFirst).Prefix(0x66)},
    {"cvtps2dq", Form(O::Xmm_XmmOrM, {0x0F, 0x5B}, M::RegFirst).Prefix(0x66)},
    {"cvttps2dq", Form(O::Xmm_XmmOrM, {0x0F, 0x5B}, M::RegFirst).Prefix(0xF3)},
    {"cvtpd2dq", Form(O::Xmm_XmmOrM, {0x0F, 0xE6}, M::RegFirst).Prefix(0xF2)},
    {"cvttpd2dq", Form(O::Xmm_XmmOrM, {0x0F, 0xE6}, M::RegFirst).Prefix(0x66)},
    {"cvtss2sd", Form(O::Xmm_XmmOrM, {0x0F, 0x5A}, M::RegFirst).Prefix(0xF3)},
    {"cvtsd2ss", Form(O::Xmm_XmmOrM, {0x0F, 0x5A}, M::RegFirst).Prefix(0xF2)},

    // Conversions between a general register and an xmm register.
    {"cvtsi2ss", Form(O::Xmm_R32OrM, {0x0F, 0x2A}, M::RegFirst).Prefix(0xF3)},
    {"cvtsi2sd", Form(O::Xmm_R32OrM, {0x0F, 0x2A}, M::RegFirst).Prefix(0xF2)},
    {"cvtss2si", Form(O::R32_XmmOrM, {0x0F, 0x2D}, M::RegFirst).Prefix(0xF3)},
    {"cvttss2si", Form(O::R32_XmmOrM, {0x0F, 0x2C}, M::RegFirst).Prefix(0xF3)},
    {"cvtsd2si", Form(O::R32_XmmOrM, {0x0F, 0x2D}, M::RegFirst).Prefix(0xF2)},
    {"cvttsd2si", Form(O::R32_XmmOrM, {0x0F, 0x2C}, M::RegFirst).Prefix(0xF2)},

    // Packed 32-bit shifts: count from an xmm register or memory, or an immediate count.
    {"pslld", Form(O::Xmm_XmmOrM, {0x0F, 0xF2}, M::RegFirst).Prefix(0x66)},
    {"pslld", Form(O::Xmm_Imm8, {0x0F, 0x72}, M::Extension, 6, I::Imm8).Prefix(0x66)},
    {"psrld", Form(O::Xmm_XmmOrM, {0x0F, 0xD2}, M::RegFirst).Prefix(0x66)},
    {"psrld", Form(O::Xmm_Imm8, {0x0F, 0x72}, M::Extension, 2, I::Imm8).Prefix(0x66)},
    {"psrad", Form(O::Xmm_XmmOrM, {0x0F, 0xE2}, M::RegFirst).Prefix(0x66)},
    {"psrad", Form(O::Xmm_Imm8, {0x0F, 0x72}, M::Extension, 4, I::Imm8).Prefix(0x66)},

    // Comparisons to lane masks; the mnemonic fixes the predicate byte, except for cmpps/cmppd.
    {"cmpps", Form(O::Xmm_XmmOrM_Pred, {0x0F, 0xC2}, M::RegFirst, 0, I::Imm8)},
    {"cmppd", Form(O::Xmm_XmmOrM_Pred, {0x0F, 0xC2}, M::RegFirst, 0, I::Imm8).Prefix(0x66)},
    {"cmpeqps", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Fixed(0)},
    {"cmpeqpd", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Prefix(0x66).Fixed(0)},
    {"cmpltps", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Fixed(1)},
    {"cmpltpd", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Prefix(0x66).Fixed(1)},
    {"cmpleps", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Fixed(2)},
    {"cmplepd", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Prefix(0x66).Fixed(2)},
    {"cmpunordps", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Fixed(3)},
    {"cmpunordpd", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Prefix(0x66).Fixed(3)},
    {"cmpneqps", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Fixed(4)},
    {"cmpneqpd", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Prefix(0x66).Fixed(4)},
    {"cmpnltps cmpgteps", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Fixed(5)},
    {"cmpnltpd cmpgtepd", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Prefix(0x66).Fixed(5)},
    {"cmpnleps cmpgtps", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Fixed(6)},
    {"cmpnlepd cmpgtpd", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Prefix(0x66).Fixed(6)},
    {"cmpordps", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Fixed(7)},
    {"cmpordpd", Form(O::Xmm_XmmOrM, {0x0F, 0xC2}, M::RegFirst).Prefix(0x66).Fixed(7)},

    {"shufps", Form(O::Xmm_XmmOrM_Imm8, {0x0F, 0xC6}, M::RegFirst, 0, I::Imm8)},
    {"shufpd", Form(O::Xmm_XmmOrM_Imm8, {0x0F, 0xC6}, M::RegFirst, 0, I::Imm8).Prefix(0x66)},

    // Moves: the load form has the xmm destination in reg, the store form the xmm source.
    {"movaps", Form(O::Xmm_XmmOrM, {0x0F, 0x28}, M::RegFirst)},
    {"movaps", Form(O::XmmOrM_Xmm, {0x0F, 0x29}, M::RegSecond)},
    {"movapd", Form(O::Xmm_XmmOrM, {0x0F, 0x28}, M::RegFirst).Prefix(0x66)},
    {"movapd", Form(O::XmmOrM_Xmm, {0x0F, 0x29}, M::RegSecond).Prefix(0x66)},
    {"movups", Form(O::Xmm_XmmOrM, {0x0F, 0x10}, M::RegFirst)},
    {"movups", Form(O::XmmOrM_Xmm, {0x0F, 0x11}, M::RegSecond)},
    {"movupd", Form(O::Xmm_XmmOrM, {0x0F, 0x10}, M::RegFirst).Prefix(0x66)},
    {"movupd", Form(O::XmmOrM_Xmm, {0x0F, 0x11}, M::RegSecond).Prefix(0x66)},
    {"movss", Form(O::Xmm_XmmOrM, {0x0F, 0x10}, M::RegFirst).Prefix(0xF3)},
    {"movss", Form(O::XmmOrM_Xmm, {0x0F, 0x11}, M::RegSecond).Prefix(0xF3)},
    {"movsd", Form(O::Xmm_XmmOrM, {0x0F, 0x10}, M::RegFirst).Prefix(0xF2)},
    {"movsd", Form(O::M_Xmm, {0x0F, 0x11}, M::RegSecond).Prefix(0xF2)},
    {"movd", Form(O::Xmm_R32OrM, {0x0F, 0x6E}, M::RegFirst).Prefix(0x66)},
    {"movd", Form(O::R32OrM_Xmm, {0x0F, 0x7E}, M::RegSecond).Prefix(0x66)},
    {"movlps", Form(O::Xmm_M, {0x0F, 0x12}, M::RegFirst)},
    {"movlps", Form(O::M_Xmm, {0x0F, 0x13}, M::RegSecond)},
    {"movlpd", Form(O::Xmm_M, {0x0F, 0x12}, M::RegFirst).Prefix(0x66)},
    {"movlpd", Form(O::M_Xmm, {0x0F, 0x13}, M::RegSecond).Prefix(0x66)},
    {"movhps", Form(O::Xmm_M, {0x0F, 0x16}, M::RegFirst)},
    {"movhps", Form(O::M_Xmm, {0x0F, 0x17}, M::RegSecond)},
    {"movhpd", Form(O::Xmm_M, {0x0F, 0x16}, M::RegFirst).Prefix(0x66)},
    {"movhpd", Form(O::M_Xmm, {0x0F, 0x17}, M::RegSecond).Prefix(0x66)},
    // Register-only twins of the movlps and movhps loads (mod 11 makes the difference).
    {"movhlps", Form(O::Xmm_Xmm, {0x0F, 0x12}, M::RegFirst)},
    {"movlhps", Form(O::Xmm_Xmm, {0x0F, 0x16}, M::RegFirst)},

    // x87 arithmetic: OPP st(1), st(0); OP st(0), st(i) (two spellings); OP st(i), st(0); OP memory.
    // The twin with the leading d differs only in its memory operand (m64fp).
    {"fadd", Form(O::None, {0xDE, 0xC1})},
    {"fadd", Form(O::StI, {0xD8, 0xC0}, M::AddStIndex)},
    {"fadd", Form(O::St0_StI, {0xD8, 0xC0}, M::AddStIndex)},
    {"fadd", Form(O::StI_St0, {0xDC, 0xC0}, M::AddStIndex)},
    {"fadd", Form(O::M, {0xD8}, M::Extension, 0)},
    {"dfadd", Form(O::None, {0xDE, 0xC1})},
    {"dfadd", Form(O::StI, {0xD8, 0xC0}, M::AddStIndex)},
    {"dfadd", Form(O::St0_StI, {0xD8, 0xC0}, M::AddStIndex)},
    {"dfadd", Form(O::StI_St0, {0xDC, 0xC0}, M::AddStIndex)},
    {"dfadd", Form(O::M, {0xDC}, M::Extension, 0)},
    {"fmul", Form(O::None, {0xDE, 0xC9})},
    {"fmul", Form(O::StI, {0xD8, 0xC8}, M::AddStIndex)},
    {"fmul", Form(O::St0_StI, {0xD8, 0xC8}, M::AddStIndex)},
    {"fmul", Form(O::StI_St0, {0xDC, 0xC8}, M::AddStIndex)},
    {"fmul", Form(O::M, {0xD8}, M::Extension, 1)},
    {"dfmul", Form(O::None, {0xDE, 0xC9})},
    {"dfmul", Form(O::StI, {0xD8, 0xC8}, M::AddStIndex)},
    {"dfmul", Form(O::St0_StI, {0xD8, 0xC8}, M::AddStIndex)},
    {"dfmul", Form(O::StI_St0, {0xDC, 0xC8}, M::AddStIndex)},
    {"dfmul", Form(O::M, {0xDC}, M::Extension, 1)},
    {"fsub", Form(O::None, {0xDE, 0xE9})},
    {"fsub", Form(O::StI, {0xD8, 0xE0}, M::AddStIndex)},
    {"fsub", Form(O::St0_StI, {0xD8, 0xE0}, M::AddStIndex)},
    {"fsub", Form(O::StI_St0, {0xDC, 0xE8}, M::AddStIndex)},
    {"fsub", Form(O::M, {0xD8}, M::Extension, 4)},
    {"dfsub", Form(O::None, {0xDE, 0xE9})},
    {"dfsub", Form(O::StI, {0xD8, 0xE0}, M::AddStIndex)},
    {"dfsub", Form(O::St0_StI, {0xD8, 0xE0}, M::AddStIndex)},
    {"dfsub", Form(O::StI_St0, {0xDC, 0xE8}, M::AddStIndex)},
    {"dfsub", Form(O::M, {0xDC}, M::Extension, 4)},
    {"fsubr", Form(O::None, {0xDE, 0xE1})},
    {"fsubr", Form(O::StI, {0xD8, 0xE8}, M::AddStIndex)},
    {"fsubr", Form(O::St0_StI, {0xD8, 0xE8}, M::AddStIndex)},
    {"fsubr", Form(O::StI_St0, {0xDC, 0xE0}, M::AddStIndex)},
    {"fsubr", Form(O::M, {0xD8}, M::Extension, 5)},
    {"dfsubr", Form(O::None, {0xDE, 0xE1})},
    {"dfsubr", Form(O::StI, {0xD8, 0xE8}, M::AddStIndex)},
    {"dfsubr", Form(O::St0_StI, {0xD8, 0xE8}, M::AddStIndex)},
    {"dfsubr", Form(O::StI_St0, {0xDC, 0xE0}, M::AddStIndex)},
    {"dfsubr", Form(O::M, {0xDC}, M::Extension, 5)},
    {"fdiv", Form(O::None, {0xDE, 0xF9})},
    {"fdiv", Form(O::StI, {0xD8, 0xF0}, M::AddStIndex)},
    {"fdiv", Form(O::St0_StI, {0xD8, 0xF0}, M::AddStIndex)},
    {"fdiv", Form(O::StI_St0, {0xDC, 0xF8}, M::AddStIndex)},
    {"fdiv", Form(O::M, {0xD8}, M::Extension, 6)},
    {"dfdiv", Form(O::None, {0xDE, 0xF9})},
    {"dfdiv", Form(O::StI, {0xD8, 0xF0}, M::AddStIndex)},
    {"dfdiv", Form(O::St0_StI, {0xD8, 0xF0}, M::AddStIndex)},
    {"dfdiv", Form(O::StI_St0, {0xDC, 0xF8}, M::AddStIndex)},
    {"dfdiv", Form(O::M, {0xDC}, M::Extension, 6)},
    {"fdivr", Form(O::None, {0xDE, 0xF1})},
    {"fdivr", Form(O::StI, {0xD8, 0xF8}, M::AddStIndex)},
    {"fdivr", Form(O::St0_StI, {0xD8, 0xF8}, M::AddStIndex)},
    {"fdivr", Form(O::StI_St0, {0xDC, 0xF0}, M::AddStIndex)},
    {"fdivr", Form(O::M, {0xD8}, M::Extension, 7)},
    {"dfdivr", Form(O::None, {0xDE, 0xF1})},
    {"dfdivr", Form(O::StI, {0xD8, 0xF8}, M::AddStIndex)},
    {"dfdivr", Form(O::St0_StI, {0xD8, 0xF8}, M::AddStIndex)},
    {"dfdivr", Form(O::StI_St0, {0xDC, 0xF0}, M::AddStIndex)},
    {"dfdivr", Form(O::M, {0xDC}, M::Extension, 7)},

    // Popping arithmetic; the d twins emit the same bytes.
    {"faddp dfaddp", Form(O::None, {0xDE, 0xC1})},
    {"faddp dfaddp", Form(O::StI_St0, {0xDE, 0xC0}, M::AddStIndex)},
    {"fmulp dfmulp", Form(O::None, {0xDE, 0xC9})},
    {"fmulp dfmulp", Form(O::StI_St0, {0xDE, 0xC8}, M::AddStIndex)},
    {"fsubp dfsubp", Form(O::None, {0xDE, 0xE9})},
    {"fsubp dfsubp", Form(O::StI_St0, {0xDE, 0xE8}, M::AddStIndex)},
    {"fsubrp dfsubrp", Form(O::None, {0xDE, 0xE1})},
    {"fsubrp dfsubrp", Form(O::StI_St0, {0xDE, 0xE0}, M::AddStIndex)},
    {"fdivp dfdivp", Form(O::None, {0xDE, 0xF9})},
    {"fdivp dfdivp", Form(O::StI_St0, {0xDE, 0xF8}, M::AddStIndex)},
    {"fdivrp dfdivrp", Form(O::None, {0xDE, 0xF1})},
    {"fdivrp dfdivrp", Form(O::StI_St0, {0xDE, 0xF0}, M::AddStIndex)},

    // 32-bit integer memory operands.
    {"fiadd", Form(O::M, {0xDA}, M::Extension, 0)},
    {"fimul", Form(O::M, {0xDA}, M::Extension, 1)},
    {"fisub", Form(O::M, {0xDA}, M::Extension, 4)},
    {"fisubr", Form(O::M, {0xDA}, M::Extension, 5)},
    {"fidiv", Form(O::M, {0xDA}, M::Extension, 6)},
    {"fidivr", Form(O::M, {0xDA}, M::Extension, 7)},
    {"fild", Form(O::M, {0xDB}, M::Extension, 0)},
    {"fisttp", Form(O::M, {0xDB}, M::Extension, 1)},
    {"fist", Form(O::M, {0xDB}, M::Extension, 2)},
    {"fistp", Form(O::M, {0xDB}, M::Extension, 3)},

    // Loads and stores: st(i), or memory (m32fp, m64fp for the d twins).
    {"fld", Form(O::StI, {0xD9, 0xC0}, M::AddStIndex)},
    {"fld", Form(O::M, {0xD9}, M::Extension, 0)},
    {"dfld", Form(O::StI, {0xD9, 0xC0}, M::AddStIndex)},
    {"dfld", Form(O::M, {0xDD}, M::Extension, 0)},
    {"fst", Form(O::StI, {0xDD, 0xD0}, M::AddStIndex)},
    {"fst", Form(O::M, {0xD9}, M::Extension, 2)},
    {"dfst", Form(O::StI, {0xDD, 0xD0}, M::AddStIndex)},
    {"dfst", Form(O::M, {0xDD}, M::Extension, 2)},
    {"fstp", Form(O::StI, {0xDD, 0xD8}, M::AddStIndex)},
    {"fstp", Form(O::M, {0xD9}, M::Extension, 3)},
    {"dfstp", Form(O::StI, {0xDD, 0xD8}, M::AddStIndex)},
    {"dfstp", Form(O::M, {0xDD}, M::Extension, 3)},
    {"fxch", Form(O::None, {0xD9, 0xC9})},
    {"fxch", Form(O::StI, {0xD9, 0xC8}, M::AddStIndex)},

    // Comparisons that set the flags: st(i) and st(0), st(i) are the same instruction.
    {"fcomi", Form(O::StI, {0xDB, 0xF0}, M::AddStIndex)},
    {"fcomi", Form(O::St0_StI, {0xDB, 0xF0}, M::AddStIndex)},
    {"fcomip", Form(O::StI, {0xDF, 0xF0}, M::AddStIndex)},
    {"fcomip", Form(O::St0_StI, {0xDF, 0xF0}, M::AddStIndex)},
    {"fucomi", Form(O::StI, {0xDB, 0xE8}, M::AddStIndex)},
    {"fucomi", Form(O::St0_StI, {0xDB, 0xE8}, M::AddStIndex)},
    {"fucomip", Form(O::StI, {0xDF, 0xE8}, M::AddStIndex)},
    {"fucomip", Form(O::St0_StI, {0xDF, 0xE8}, M::AddStIndex)},

    {"fld1", Form(O::None, {0xD9, 0xE8})},
    {"fldl2t", Form(O::None, {0xD9, 0xE9})},
    {"fldl2e", Form(O::None, {0xD9, 0xEA})},
    {"fldpi", Form(O::None, {0xD9, 0xEB})},
    {"fldlg2", Form(O::None, {0xD9, 0xEC})},
    {"fldln2", Form(O::None, {0xD9, 0xED})},
    {"fldz", Form(O::None, {0xD9, 0xEE})},
    {"f2xm1", Form(O::None, {0xD9, 0xF0})},
    {"fyl2x", Form(O::None, {0xD9, 0xF1})},
    {"fptan", Form(O::None, {0xD9, 0xF2})},
    {"fxtract", Form(O::None, {0xD9, 0xF4})},
    {"fprem1", Form(O::None, {0xD9, 0xF5})},
    {"fprem", Form(O::None, {0xD9, 0xF8})},
    {"fyl2xp1", Form(O::None, {0xD9, 0xF9})},
    {"fsqrt", Form(O::None, {0xD9, 0xFA})},
    {"fsincos", Form(O::None, {0xD9, 0xFB})},
    {"frndint", Form(O::None, {0xD9, 0xFC})},
    {"fscale", Form(O::None, {0xD9, 0xFD})},
    {"fsin", Form(O::None, {0xD9, 0xFE})},
    {"fcos", Form(O::None, {0xD9, 0xFF})},
};
// clang-format on

constexpr std::size_t kRowCount = sizeof(kRows) / sizeof(kRows[0]);

// The lookup form of the rows, built once by the constructor and not changed afterwards. One
// vector points into the other, so a copied object would have mnemonics that still refer to the
// forms of its source; the single static instance below is never copied.
struct Tables {
    // One record per row at the row's own index, which lets the grouping below use the same
    // numbers for kRows and for this vector.
    std::vector<AsmInstructionForm> forms;
    // One entry per name, so a row group with three names adds three entries. Each has a view of
    // its name inside the row's literal and a span over its group in forms.
    std::vector<AsmMnemonic> mnemonics;

    Tables() {
        // The final size is known, so the vector is allocated once. What keeps the spans valid is
        // that every form is added before the first span is taken: a later push_back could move
        // the storage and leave them dangling.
        forms.reserve(kRowCount);
        for (const Row& row : kRows) forms.push_back(row.form.f);
        std::size_t first = 0;
        // Each pass handles one group. All rows before first are already listed, and since end
        // starts one past first, a pass consumes at least one row and the loop must end.
        while (first < kRowCount) {
            std::string_view names = kRows[first].names;
            // Moves to the first row with a different names text. The "add" rows are 0 to 2, so
            // end goes from 1 to 3, where "or" stops it. The comparison is by characters, not by
            // address, so it does not depend on equal literals being merged, and the bound is
            // tested first because the last group has no row after it.
            std::size_t end = first + 1;
            while (end < kRowCount && names == kRows[end].names) ++end;
            // Covers rows first up to but not including end: for "add" that is three forms from
            // index 0, for "or" three from index 3.
            std::span<const AsmInstructionForm> group(forms.data() + first, end - first);
            std::size_t start = 0;
            // Splits the names at the blanks. "jb jc jnae" has 10 characters: start 0 finds the
            // blank at 2 and gives "jb", start 3 finds the one at 5 and gives "jc", and start 6
            // finds none and gives "jnae".
            while (start < names.size()) {
                std::size_t blank = names.find(' ', start);
                // The last name runs to the end of the text. Leaving npos in place would still cut
                // the name correctly, but adding 1 to it below wraps to 0, and the split would
                // start over without end.
                if (blank == std::string_view::npos) blank = names.size();
                // Aliases get the same span, not copies: "jb", "jc" and "jnae" all refer to the
                // two 0F 82 forms, one for a label and one for a number. The name is not
                // zero-terminated, since for all but the last alias a blank follows it in the
                // literal.
                mnemonics.push_back({names.substr(start, blank - start), group});
                // Steps over the blank. After the last name this is one past the size, 11 in the
                // example above, which ends the loop.
                start = blank + 1;
            }
            first = end;
        }
    }
};

}  // namespace

// Builds the tables on the first call and returns a view of the same ones from then on. A
// function-local static is initialised once even if several threads arrive together. Entries come
// in table order (add, or, and), not alphabetically, so a binary search by name would not work on
// them. The forms of both modes are listed, so a reader has to check each form's condition as well
// as its operands.
std::span<const AsmMnemonic> AsmMnemonics() {
    static const Tables tables;
    // The vector converts to a span without copying. The caller owns nothing and may keep the
    // view, since the tables stay until the static objects are destroyed at exit.
    return tables.mnemonics;
}
