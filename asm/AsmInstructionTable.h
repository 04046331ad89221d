#pragma once
// The instruction-form table of the assembler text: for every mnemonic its operand forms in the
// order the parser tries them, each with the bytes it assembles to. The grammar reads the operand
// form and condition of a row, the encoder reads the rest; nothing else knows an instruction.
#include <cstdint>
#include <span>
#include <string_view>

// Operand forms, named after their operands: R32 r32, R64 r64, M a memory operand, Imm imm,
// Imm64 imm64, Imm8 imm8, Pred a comparison predicate, Xmm, StI st(i), St0 st(0); "Or" joins the
// alternatives of one operand position, "_" separates positions.
enum class AsmOperandForm : std::uint8_t {
    None,
    R32_R32OrM,
    R32OrM_R32,
    R32OrM_Cl,
    Cl_R32OrM,
    R32_Imm,
    R32OrM_Imm8,
    R32OrM_Imm,
    R32_R32OrM_Imm,
    Xmm_Xmm,
    Xmm_M,
    Xmm_XmmOrM,
    M_Xmm,
    R32OrM_Xmm,
    Xmm_R32OrM,
    XmmOrM_Xmm,
    R32_XmmOrM,
    Xmm_Imm8,
    Xmm_XmmOrM_Pred,
    Xmm_XmmOrM_Imm8,
    St0_StI,
    StI_St0,
    StI,
    M,
    R32OrM,
    Imm,
    Label,
    R32OrR64OrM,
    R64_R64OrM,
    R64OrM_R64,
    R64_Imm64,
    R64OrM_Imm,
    R64_R32OrM,
    R32OrR64OrM_Imm,
    R32OrR64_R32OrR64OrM,
    R32OrR64OrM_R32OrR64,
    Count
};

// Rows that exist only on one side of the 64-bit-forms predicate.
enum class AsmFormCondition : std::uint8_t { Always, With64BitForms, Without64BitForms };

// What follows the opcode bytes, and which operand slots go into ModRM.
enum class AsmModRM : std::uint8_t {
    None,
    RegFirst,             // /r: reg = first operand, r/m = second
    RegSecond,            // /r: reg = second operand, r/m = first
    Extension,            // /n: reg = n, r/m = first operand
    RegFirstTwice,        // /r with the first register in reg and r/m
    AddFirstRegister,     // +r: last opcode byte + (first register AND 7)
    AddStIndex,           // last opcode byte + i of st(i)
    RegisterElseMemory,   // register: last opcode byte + register; memory: memoryOpcode /n
};

enum class AsmImmediate : std::uint8_t {
    None,
    Imm32,      // id, or a symbol's 32-bit field
    Imm8,       // ib, low byte of the immediate
    Imm64,      // iq, or a symbol's 64-bit field
    Label32,    // cd: placeholder patched to the label's rel32
    FixedByte,  // the row's fixedByte (predicates fixed by the mnemonic)
};

struct AsmInstructionForm {
    AsmOperandForm operands;
    AsmFormCondition condition;
    std::uint8_t prefix;  // mandatory prefix 66, F2 or F3; 0 none
    bool rexW;            // 48 after the prefix
    std::uint8_t opcodeLength;
    std::uint8_t opcode[3];
    AsmModRM modrm;
    std::uint8_t extension;     // n of /n
    std::uint8_t memoryOpcode;  // RegisterElseMemory only
    AsmImmediate immediate;
    std::uint8_t fixedByte;
};

struct AsmMnemonic {
    std::string_view name;
    std::span<const AsmInstructionForm> forms;
};

// Every mnemonic, aliases included (an alias shares its rows), in table order.
std::span<const AsmMnemonic> AsmMnemonics();
