/*
 * Turns machine code back into assembler text, one instruction per line with its bytes behind it.
 * DisassembleCode walks the block and calls DecodeInstruction, which strips a REX byte, lets the
 * prefix choose an opcode table and gets a mnemonic with an operand form. DecodeOperands then
 * consumes the ModRM byte and whatever follows it according to that form. All decoders share a
 * cursor that they advance, and a last pointer that is the final valid byte, not one past it.
 * Failure is reported through the cursor, which is moved well beyond last.
 */
#include "asm/CodeListing.h"

#include <cstdio>

#include "asm/AsmOperand.h"

namespace {

// The order is that of the 3-bit register numbers in the encoding, so rbx follows rdx.
const char* const WideNames[8] = {"rax", "rcx", "rdx", "rbx", "rsp", "rbp", "rsi", "rdi"};

std::string Name(std::uint8_t number, RegisterKind kind, bool wide) {
    // Only general registers have a wide name; xmm and st registers ignore the flag.
    if (wide && kind == RegisterKind::Gpr32) return WideNames[number & 7];
    return std::string(RegisterName(number & 7, kind).View());
}

std::string Number(long long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%lld", value);
    return text;
}

// A successful decode leaves the cursor at last + 1 at most, while a failed one leaves it at last
// + 10, so a threshold between the two separates them.
bool IsError(CodePosition position, CodePosition last) { return position >= last + 5; }

// The bytes from the instruction's first byte, five rows of up to ten; rows past the end are empty.
std::string ErrorBlock(CodePosition& position, CodePosition start, CodePosition last) {
    std::string text = "\r\n<-ERROR->\r\n";
    CodePosition p = start;
    for (int row = 0; row < 5; ++row) {
        for (int i = 0; i < 10 && p <= last; ++i, ++p) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02x ", *p);
            text += hex;
        }
        text += "\r\n";
    }
    // Once an instruction is unknown its length is unknown too, so no later boundary can be
    // trusted. Moving the cursor past the end makes DisassembleCode stop after this block.
    position = last + 10;
    return text;
}

// Indexed by the operation number, which sits in bits 3 to 5 of the opcode or in the reg field of
// the ModRM byte. A null slot makes the instruction undecodable.
const char* const ArithmeticNames[8] = {"add ", "or ", nullptr, nullptr, "and ", "sub ", "xor ", "cmp "};

// What an opcode table answers: a mnemonic with its trailing blank and the operand form to decode
// next. A null text means the opcode is not known, and the form then has no meaning.
struct Entry {
    const char* text = nullptr;
    OperandForm form = OperandForm::Imm32;
};

// The reg argument matters only for opcodes that share one byte among several operations; the
// caller passes 0 for the others.
Entry OneByte(std::uint8_t opcode, int reg) {
    using F = OperandForm;
    switch (opcode) {
    // For example 0x29 >> 3 is 5, which selects "sub ". The two rows differ in direction: here the
    // ModRM operand is the destination, in the next row the register is.
    case 0x01: case 0x09: case 0x21: case 0x29: case 0x31: case 0x39: return {ArithmeticNames[opcode >> 3], F::Rm32Reg32};
    case 0x03: case 0x0B: case 0x23: case 0x2B: case 0x33: case 0x3B: return {ArithmeticNames[opcode >> 3], F::Reg32Rm32};
    case 0x68: return {"push ", F::Imm32};
    case 0x69: return {"imul ", F::Reg32Rm32Imm32};
    case 0x81: return {ArithmeticNames[reg], F::Rm32Imm32};
    case 0x85: return {"test ", F::Rm32Reg32};
    case 0x87: return {"xchg ", F::Reg32Rm32};
    case 0x89: return {"mov ", F::Rm32Reg32};
    case 0x8B: return {"mov ", F::Reg32Rm32};
    case 0x8F: return {reg == 0 ? "pop " : nullptr, F::Rm32};
    // The reg field chooses the shift and the opcode chooses the count: 0xC1 has an immediate
    // byte, 0xD3 uses cl.
    case 0xC1: case 0xD3: {
        const char* text = reg == 4 ? "shl " : reg == 5 ? "shr " : reg == 7 ? "sar " : nullptr;
        return {text, opcode == 0xC1 ? F::Rm32Imm8 : F::Rm32Cl};
    }
    case 0xC7: return {reg == 0 ? "mov " : nullptr, F::Rm32Imm32};
    case 0xE8: return {"call ", F::Imm32};
    case 0xE9: return {"jmp ", F::Imm32};
    case 0xF7:
        // Within this group only test carries an immediate, so the form depends on reg as well.
        // Treating it like the others would leave four bytes to be decoded as the next
        // instruction.
        if (reg == 0) return {"test ", F::Rm32Imm32};
        return {reg == 4 ? "mul " : reg == 5 ? "imul " : reg == 7 ? "idiv " : nullptr, F::Rm32};
    case 0xFF: {
        static const char* const names[8] = {"inc ", "dec ", "call ", nullptr, "jmp ", nullptr, "push ", nullptr};
        return {names[reg], F::Rm32};
    }
    default: return {};
    }
}

Entry TwoByte(std::uint8_t opcode, CodePosition modrm, CodePosition last) {
    using F = OperandForm;
    static const char* const cmov[16] = {"cmovo ", "cmovno ", "cmovb ", "cmovae ", "cmove ", "cmovne ", "cmovna ", "cmova ",
                                         "cmovs ", "cmovns ", "cmovp ", "cmovpo ", "cmovl ", "cmovnl ", "cmovle ", "cmovg "};
    static const char* const jcc[16] = {"jo ", "jno ", "jc ", "jae ", "je ", "jne ", "jbe ", "ja ",
                                        "js ", "jns ", "jp ", "jnp ", "jl ", "jge ", "jle ", "jg "};
    static const char* const arith[8] = {"addps ", "mulps ", "cvtps2pd ", "cvtdq2ps ", "subps ", "minps ", "divps ", "maxps "};
    // ModRM values from 0xC0 up name a register instead of memory. The bounds test comes first so
    // that a ModRM byte beyond the end is not read; DecodeOperands reports that case later.
    bool registerForm = modrm > last || *modrm >= 0xC0;
    if (opcode >= 0x40 && opcode <= 0x4F) return {cmov[opcode - 0x40], F::Reg32Rm32};
    if (opcode >= 0x80 && opcode <= 0x8F) return {jcc[opcode - 0x80], F::Imm32};
    if (opcode >= 0x58 && opcode <= 0x5F) return {arith[opcode - 0x58], F::XmmRmXmm};
    switch (opcode) {
    case 0x10: return {"movups ", F::XmmRmXmm};
    case 0x11: return {"movups ", F::RmXmmXmm};
    // One opcode has two names: with a register source it moves the high half to the low half,
    // with a memory source it loads the low half.
    case 0x12: return {registerForm ? "movhlps " : "movlps ", F::XmmRmXmm};
    case 0x13: return {"movlps ", F::RmXmmXmm};
    case 0x14: return {"unpcklps ", F::XmmRmXmm};
    case 0x15: return {"unpckhps ", F::XmmRmXmm};
    case 0x16: return {registerForm ? "movlhps " : "movhps ", F::XmmRmXmm};
    case 0x17: return {"movhps ", F::RmXmmXmm};
    case 0x28: return {"movaps ", F::XmmRmXmm};
    case 0x29: return {"movaps ", F::RmXmmXmm};
    case 0x2E: return {"ucomiss ", F::XmmRmXmm};
    case 0x2F: return {"comiss ", F::XmmRmXmm};
    case 0x51: return {"sqrtps ", F::XmmRmXmm};
    case 0x53: return {"rcpps ", F::XmmRmXmm};
    case 0x54: return {"andps ", F::XmmRmXmm};
    case 0x55: return {"andnps ", F::XmmRmXmm};
    case 0x56: return {"orps ", F::XmmRmXmm};
    case 0x57: return {"xorps ", F::XmmRmXmm};
    case 0xAF: return {"imul ", F::Reg32Rm32};
    case 0xC2: return {"cmpps ", F::XmmRmXmmImm8};
    case 0xC6: return {"shufps ", F::XmmRmXmmImm8};
    default: return {};
    }
}

// Opcodes behind the 0x66 prefix: packed doubles and the integer operations on xmm registers. The
// ModRM byte is needed just for the immediate shifts, where it is part of the opcode.
Entry ThreeByte66(std::uint8_t opcode, CodePosition modrm, CodePosition last) {
    using F = OperandForm;
    static const char* const arith[8] = {"addpd ", "mulpd ", "cvtpd2ps ", "cvtps2dq ", "subpd ", "minpd ", "divpd ", "maxpd "};
    if (opcode >= 0x58 && opcode <= 0x5F) return {arith[opcode - 0x58], F::XmmRmXmm};
    switch (opcode) {
    case 0x10: return {"movupd ", F::XmmRmXmm};
    case 0x11: return {"movupd ", F::RmXmmXmm};
    case 0x12: return {"movlpd ", F::XmmRmXmm};
    case 0x13: return {"movlpd ", F::RmXmmXmm};
    case 0x16: return {"movhpd ", F::XmmRmXmm};
    case 0x17: return {"movhpd ", F::RmXmmXmm};
    case 0x28: return {"movapd ", F::XmmRmXmm};
    case 0x29: return {"movapd ", F::RmXmmXmm};
    case 0x2E: return {"ucomisd ", F::XmmRmXmm};
    case 0x2F: return {"comisd ", F::XmmRmXmm};
    case 0x51: return {"sqrtpd ", F::XmmRmXmm};
    case 0x54: return {"andpd ", F::XmmRmXmm};
    case 0x55: return {"andnpd ", F::XmmRmXmm};
    case 0x56: return {"orpd ", F::XmmRmXmm};
    case 0x57: return {"xorpd ", F::XmmRmXmm};
    case 0x66: return {"pcmpgtd ", F::XmmRmXmm};
    case 0x76: return {"pcmpeqd ", F::XmmRmXmm};
    case 0x6E: return {"movd ", F::XmmRm32};
    case 0x72: {
        // The reg field selects the shift here, so a missing ModRM byte has to be caught before
        // the read rather than in DecodeOperands.
        if (modrm > last) return {};
        int reg = (*modrm >> 3) & 7;
        return {reg == 2 ? "psrld " : reg == 4 ? "psrad " : reg == 6 ? "pslld " : nullptr, F::RmXmmImm8};
    }
    case 0x7E: return {"movd ", F::Rm32Xmm};
    case 0xC2: return {"cmppd ", F::XmmRmXmmImm8};
    case 0xC6: return {"shufpd ", F::XmmRmXmmImm8};
    case 0xD2: return {"psrld ", F::XmmRmXmm};
    case 0xE2: return {"psrad ", F::XmmRmXmm};
    case 0xF2: return {"pslld ", F::XmmRmXmm};
    case 0xDB: return {"pand ", F::XmmRmXmm};
    case 0xDF: return {"pandn ", F::XmmRmXmm};
    case 0xEB: return {"por ", F::XmmRmXmm};
    case 0xEF: return {"pxor ", F::XmmRmXmm};
    case 0xE6: return {"cvttpd2dq ", F::XmmRmXmm};
    case 0xF4: return {"pmuludq ", F::XmmRmXmm};
    case 0xFA: return {"psubd ", F::XmmRmXmm};
    case 0xFE: return {"paddd ", F::XmmRmXmm};
    default: return {};
    }
}

// The prefix decides between the two names of an opcode: 0xF2 gives the first of each pair, 0xF3
// the second.
Entry ThreeByteScalar(bool isF2, std::uint8_t opcode) {
    using F = OperandForm;
    switch (opcode) {
    case 0x10: return {isF2 ? "movsd " : "movss ", F::XmmRmXmm};
    case 0x11: return {isF2 ? "movsd " : "movss ", F::RmXmmXmm};
    case 0x2A: return {isF2 ? "cvtsi2sd " : "cvtsi2ss ", F::XmmRm32};
    case 0x2C: return {isF2 ? "cvttsd2si " : "cvttss2si ", F::Reg32RmXmm};
    case 0x2D: return {isF2 ? "cvtsd2si " : "cvtss2si ", F::Reg32RmXmm};
    case 0x5A: return {isF2 ? "cvtsd2ss " : "cvtss2sd ", F::XmmRmXmm};
    case 0x5B: return {isF2 ? nullptr : "cvttps2dq ", F::XmmRmXmm};
    case 0xE6: return {isF2 ? "cvtpd2dq " : "cvtdq2pd ", F::XmmRmXmm};
    default: return {};
    }
}

// An x87 entry: a fixed text (form unused) or a mnemonic with its form.
struct X87Entry {
    const char* text = nullptr;
    // A fixed text already ends in its semicolon and uses up the second byte, so no operand is
    // decoded after it.
    bool fixed = false;
    OperandForm form = OperandForm::RmSt;
};

// The byte after the escape has two readings. Below 0xC0 it is a ModRM byte with a memory operand;
// from 0xC0 up it names a stack register or a complete instruction. Complete instructions are
// matched before the reg field is used, because that field alone cannot tell them apart.
X87Entry X87(std::uint8_t escape, std::uint8_t m) {
    using F = OperandForm;
    int reg = (m >> 3) & 7;
    bool memory = m < 0xC0;
    switch (escape) {
    case 0xD8: {
        static const char* const n[8] = {"fadd ", "fmul ", nullptr, nullptr, "fsub ", "fsubr ", "fdiv ", "fdivr "};
        return {n[reg]};
    }
    case 0xD9: {
        // An exchange with st(1) is written without an operand; the other register numbers are
        // handled further down and print theirs.
        if (m == 0xC9) return {"fxch;", true};
        static const char* const constants[7] = {"fld1;", "fldl2t;", "fldl2e;", "fldpi;", "fldlg2;", "fldln2;", "fldz;"};
        if (m >= 0xE8 && m <= 0xEE) return {constants[m - 0xE8], true};
        switch (m) {
        case 0xF0: return {"f2xm1;", true};
        case 0xF1: return {"fyl2x;", true};
        case 0xF2: return {"fptan;", true};
        case 0xF4: return {"fxtract;", true};
        case 0xF5: return {"fprem1;", true};
        case 0xF8: return {"fprem;", true};
        case 0xF9: return {"fyl2xp1;", true};
        case 0xFA: return {"fsqrt;", true};
        case 0xFB: return {"fsincos;", true};
        case 0xFC: return {"frndint;", true};
        case 0xFD: return {"fscale;", true};
        case 0xFE: return {"fsin;", true};
        case 0xFF: return {"fcos;", true};
        default: break;
        }
        if (m == 0xC8 || (m >= 0xCA && m <= 0xCF)) return {"fxch "};
        return {reg == 0 ? "fld " : reg == 2 ? "fst " : reg == 3 ? "fstp " : nullptr};
    }
    case 0xDA: {
        static const char* const n[8] = {"fiadd ", "fimul ", nullptr, nullptr, "fisub ", "fisubr ", "fidiv ", "fidivr "};
        return {n[reg]};
    }
    case 0xDB: {
        if (m >= 0xF0 && m <= 0xF7) return {"fcomi "};
        if (m >= 0xE8 && m <= 0xEF) return {"fucomi "};
        static const char* const n[8] = {"fild ", "fisttp ", "fist ", "fistp ", nullptr, nullptr, nullptr, nullptr};
        return {n[reg]};
    }
    case 0xDC: {
        // The leading d marks a 64-bit memory operand, as opposed to the 32-bit one of 0xD8. The
        // register table has the plain and reversed names swapped for subtraction and division:
        // reg 4 is "dfsub " with memory but "fsubr " with a register. There st(0) is the source
        // and st(i) the destination.
        if (memory) {
            static const char* const n[8] = {"dfadd ", "dfmul ", nullptr, nullptr, "dfsub ", "dfsubr ", "dfdiv ", "dfdivr "};
            return {n[reg]};
        }
        static const char* const n[8] = {"fadd ", "fmul ", nullptr, nullptr, "fsubr ", "fsub ", "fdivr ", "fdiv "};
        return {n[reg], false, F::RmStSt0};
    }
    case 0xDD:
        if (m >= 0xD0 && m <= 0xD7) return {"fst "};
        if (m >= 0xD8 && m <= 0xDF) return {"fstp "};
        return {reg == 0 ? "dfld " : reg == 2 ? "dfst " : reg == 3 ? "dfstp " : nullptr};
    case 0xDE: {
        switch (m) {
        // The pop forms on st(1) are listed without operands, so 0xC1 gives "faddp;" while 0xC2
        // falls through to the table and prints its register.
        case 0xC1: return {"faddp;", true};
        case 0xC9: return {"fmulp;", true};
        case 0xE1: return {"fsubrp;", true};
        case 0xE9: return {"fsubp;", true};
        case 0xF1: return {"fdivrp;", true};
        case 0xF9: return {"fdivp;", true};
        default: break;
        }
        if (memory) return {};
        static const char* const n[8] = {"faddp ", "fmulp ", nullptr, nullptr, "fsubrp ", "fsubp ", "fdivrp ", "fdivp "};
        return {n[reg], false, F::RmStSt0};
    }
    case 0xDF:
        if (m >= 0xF0 && m <= 0xF7) return {"fcomip "};
        if (m >= 0xE8 && m <= 0xEF) return {"fucomip "};
        return {};
    default: return {};
    }
}

}  // namespace

// Used when the mnemonic is already known but its operands run past the end. The caller joins the
// pieces, so a lone 0x8B is listed as "mov <-ERROR->".
std::string DecodeError(CodePosition& position, CodePosition last) {
    position = last + 10;
    return "<-ERROR->";
}

// Reads a little-endian immediate at the cursor. A width of 32 gives a signed number, so four 0xFF
// bytes print -1; any other width reads one unsigned byte, so 0xFF prints 255.
std::string DecodeImmediate(CodePosition& position, CodePosition last, int width) {
    if (width == 32) {
        if (position + 3 > last) return DecodeError(position, last);
        // The top byte is widened to unsigned before the shift, since shifting a value of 0x80 or
        // more by 24 would not fit an int.
        std::uint32_t value = position[0] | position[1] << 8 | position[2] << 16 | static_cast<std::uint32_t>(position[3]) << 24;
        position += 4;
        return Number(static_cast<std::int32_t>(value));
    }
    if (position > last) return DecodeError(position, last);
    return Number(*position++);
}

// Decodes the ModRM operand with its SIB byte and displacement, which must be consumed in that
// order. The caller guarantees that the ModRM byte itself exists. Take 84 8B 10 00 00 00: 0x84 has
// mod 2 and rm 4, so a SIB byte follows; 0x8B holds scale bits 2, index 1 and base 3; the
// displacement is 16. The operand is therefore register 3 plus register 1 times 4 plus 16.
std::string DecodeModRmOperand(CodePosition& position, CodePosition last, RegisterKind kind, bool wide) {
    std::uint8_t m = *position++;
    int mod = m >> 6, rm = m & 7;
    bool hasSib = mod != 3 && rm == 4;
    std::uint8_t sib = 0;
    if (hasSib) {
        if (position > last) return DecodeError(position, last);
        sib = *position++;
    }
    std::int32_t displacement = 0;
    // Four displacement bytes follow for mod 2, and also for mod 0 when the base number is 5,
    // whether that number stands in rm or in the SIB byte. Missing one of these cases would shift
    // every later instruction.
    if (mod == 2 || (mod == 0 && rm == 5) || (mod == 0 && hasSib && (sib & 7) == 5)) {
        if (position + 3 > last) return DecodeError(position, last);
        std::uint32_t value = position[0] | position[1] << 8 | position[2] << 16 | static_cast<std::uint32_t>(position[3]) << 24;
        displacement = static_cast<std::int32_t>(value);
        position += 4;
    } else if (mod == 1) {
        // The assembler writes no 8-bit displacements; other code may.
        if (position > last) return DecodeError(position, last);
        displacement = static_cast<std::int8_t>(*position++);
    }
    if (mod == 3) return Name(static_cast<std::uint8_t>(rm), kind, wide);
    AsmOperand operand;
    if (hasSib) {
        // With mod 0, base 5 stands for no base at all, only the displacement.
        if (!(mod == 0 && (sib & 7) == 5)) operand.base = sib & 7;
        // Index 4 means no index, so the scale bits are ignored along with it.
        if (((sib >> 3) & 7) != 4) {
            operand.index = (sib >> 3) & 7;
            operand.SetScaleFromSib(sib >> 6);
        }
    } else if (!(mod == 0 && rm == 5)) {
        operand.base = static_cast<std::uint8_t>(rm);
    }
    operand.displacement = displacement;
    return std::string(operand.ToText().View());
}

std::string DecodeOperands(CodePosition& position, CodePosition last, OperandForm form, bool wide) {
    if (position > last) return DecodeError(position, last);
    // The register number is taken before anything moves the cursor, because decoding the ModRM
    // operand consumes the byte it comes from.
    std::uint8_t reg = (*position >> 3) & 7;
    using F = OperandForm;
    auto gpr = [&] { return Name(reg, RegisterKind::Gpr32, wide); };
    auto xmm = [&] { return Name(reg, RegisterKind::RegXmm, false); };
    auto rm = [&](RegisterKind kind) { return DecodeModRmOperand(position, last, kind, wide); };
    auto imm = [&](int width) { return DecodeImmediate(position, last, width); };
    switch (form) {
    // For calls and jumps this prints the stored distance, not the address it leads to.
    case F::Imm32: return imm(32) + ";";
    case F::Rm32: return rm(RegisterKind::Gpr32) + ";";
    case F::Reg32Rm32: return gpr() + "," + rm(RegisterKind::Gpr32) + ";";
    case F::Rm32Reg32: { std::string a = rm(RegisterKind::Gpr32); return a + "," + gpr() + ";"; }
    case F::Rm32Cl: return rm(RegisterKind::Gpr32) + ",cl;";
    // The ModRM operand is decoded into a local first because the immediate lies behind it. In a
    // single expression C++ would not fix which of the two calls moves the cursor first.
    case F::Rm32Imm8: { std::string a = rm(RegisterKind::Gpr32); return a + "," + imm(8) + ";"; }
    case F::Rm32Imm32: { std::string a = rm(RegisterKind::Gpr32); return a + "," + imm(32) + ";"; }
    // The register is printed first although the ModRM operand is decoded first; text order and
    // byte order differ here.
    case F::Reg32Rm32Imm32: { std::string a = rm(RegisterKind::Gpr32); return gpr() + "," + a + "," + imm(32) + ";"; }
    case F::Reg32RmXmm: return gpr() + "," + rm(RegisterKind::RegXmm) + ";";
    case F::XmmRmXmm: return xmm() + "," + rm(RegisterKind::RegXmm) + ";";
    case F::RmXmmXmm: { std::string a = rm(RegisterKind::RegXmm); return a + "," + xmm() + ";"; }
    case F::XmmRmXmmImm8: { std::string a = rm(RegisterKind::RegXmm); return xmm() + "," + a + "," + imm(8) + ";"; }
    case F::RmXmmImm8: { std::string a = rm(RegisterKind::RegXmm); return a + "," + imm(8) + ";"; }
    case F::XmmRm32: return xmm() + "," + rm(RegisterKind::Gpr32) + ";";
    case F::Rm32Xmm: { std::string a = rm(RegisterKind::Gpr32); return a + "," + xmm() + ";"; }
    case F::RmSt: return rm(RegisterKind::RegSt) + ";";
    case F::RmStSt0: return rm(RegisterKind::RegSt) + ",st(0);";
    }
    return DecodeError(position, last);
}

// Decodes one instruction and leaves the cursor behind it. At least one byte must be available at
// the cursor. The start is kept separately from p so that an error block also shows a REX byte
// already skipped.
std::string DecodeInstruction(CodePosition& position, CodePosition last) {
    CodePosition start = position;
    CodePosition p = position;
    bool wide = false;
    // REX: only the operand-size bit; the language has no registers that need the others.
    if (*p >= 0x40 && *p <= 0x4F) {
        // The low three bits would extend register numbers to 8 and above. For example 48 8B C1
        // passes with wide set and gives "mov rax,rcx;", while 0x41 is rejected.
        if ((*p & 7) != 0 || p + 1 > last) return ErrorBlock(position, start, last);
        wide = (*p & 8) != 0;
        ++p;
    }
    std::uint8_t opcode = *p;
    // The register number is part of the opcode, so there is no ModRM byte: 0x53 pushes register
    // 3.
    if (opcode >= 0x50 && opcode <= 0x5F) {
        position = p + 1;
        return std::string(opcode < 0x58 ? "push " : "pop ") + Name(opcode & 7, RegisterKind::Gpr32, wide) + ";";
    }
    if (opcode == 0x99) { position = p + 1; return "cdq;"; }
    if (opcode == 0xC3) { position = p + 1; return "ret;"; }
    if (opcode == 0x0F) {
        if (p + 1 > last) return ErrorBlock(position, start, last);
        if (p[1] == 0x31) { position = p + 2; return "rdtsc;"; }
        Entry entry = TwoByte(p[1], p + 2, last);
        if (!entry.text) return ErrorBlock(position, start, last);
        position = p + 2;
        return entry.text + DecodeOperands(position, last, entry.form, wide);
    }
    if (opcode == 0x66 || opcode == 0xF2 || opcode == 0xF3) {
        // Prefix, 0x0F and opcode must all be present before p[2] is read.
        if (p + 2 > last || p[1] != 0x0F) return ErrorBlock(position, start, last);
        Entry entry = opcode == 0x66 ? ThreeByte66(p[2], p + 3, last) : ThreeByteScalar(opcode == 0xF2, p[2]);
        if (!entry.text) return ErrorBlock(position, start, last);
        position = p + 3;
        return entry.text + DecodeOperands(position, last, entry.form, wide);
    }
    if (opcode >= 0xD8 && opcode <= 0xDF) {
        if (p + 1 > last) return ErrorBlock(position, start, last);
        X87Entry entry = X87(opcode, p[1]);
        if (!entry.text) return ErrorBlock(position, start, last);
        if (entry.fixed) { position = p + 2; return entry.text; }
        // The cursor goes back to the byte X87 has just examined, since DecodeOperands reads it
        // again as the ModRM byte.
        position = p + 1;
        return entry.text + DecodeOperands(position, last, entry.form);
    }
    // These opcodes keep part of their operation in the reg field, so the ModRM byte must exist
    // before the table is asked.
    bool group = opcode == 0x81 || opcode == 0x8F || opcode == 0xC1 || opcode == 0xC7 || opcode == 0xD3 ||
                 opcode == 0xF7 || opcode == 0xFF;
    if (group && p + 1 > last) return ErrorBlock(position, start, last);
    Entry entry = OneByte(opcode, group ? (p[1] >> 3) & 7 : 0);
    if (!entry.text) return ErrorBlock(position, start, last);
    position = p + 1;
    return entry.text + DecodeOperands(position, last, entry.form, wide);
}

CString DisassembleCode(const std::uint8_t* code, std::int32_t length, std::int32_t startOffset,
                        std::int32_t lineCount) {
    std::string result;
    // This also protects last, which would lie before the code for an empty block.
    if (length <= 0) return CString();
    // Decoding starts at the first byte even when the listing starts later, because instruction
    // boundaries can only be found by walking from the beginning.
    CodePosition p = code, last = code + length - 1, s = code + startOffset;
    for (std::int32_t i = 0; i < lineCount; ++i) {
        if (p > last) return CString(result.c_str());
        CodePosition next = p;
        std::string text = DecodeInstruction(next, last);
        // Instructions that begin before the offset are decoded but not listed, and each adds one
        // to lineCount so that it does not use up a line. With lengths 1, 3 and 2, an offset of 2
        // and one line, the instructions at 0 and 1 are skipped and the one at 4 is listed. An
        // error before the offset is still shown.
        if (p < s && !IsError(next, last)) {
            ++lineCount;
        } else if (!IsError(next, last)) {
            char field[64];
            std::snprintf(field, sizeof field, "%-30s\t//", text.c_str());
            // Short text is padded so that the byte columns line up. Text of 30 characters or more
            // is joined as a string instead, because the fixed field could cut it off.
            result += text.size() >= 30 ? text + "\t//" : std::string(field);
            for (CodePosition b = p; b < next; ++b) {
                char hex[4];
                std::snprintf(hex, sizeof hex, " %02x", *b);
                result += hex;
            }
            result += "\r\n";
        } else {
            result += text + "\r\n";
        }
        p = next;
    }
    // Reached with bytes left only when the requested lines are used up. After an error the cursor
    // is already past last, so no count is added.
    if (p <= last) {
        char line[64];
        std::snprintf(line, sizeof line, "// there are %d more machine codes\r\n", static_cast<int>(last - p + 1));
        result += line;
    }
    return CString(result.c_str());
}
