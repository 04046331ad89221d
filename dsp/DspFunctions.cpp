// The built-in functions: casts, abs, sign, sqrt, rounding, floor and ceil, max and min, the
// logarithms, the periodic functions, exp, and the modulo and power operators.
#include <cmath>

#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspNumbers.h"
#include "dsp/DspValueType.h"

namespace {

// The periodic functions take their argument in turns, not radians: 0.25 is a quarter turn, whose
// sine is 1.
constexpr double kTwoPi = 6.283185307179586;

std::string LaneOf(const std::string& name, int lane) { return name + "[" + std::to_string(lane) + "]"; }

}  // namespace

// Changes the constant in place and keeps the type of its entry. A result of false means that the
// operand is not a constant and the caller has to emit code.
bool CDspTranslator::FoldFunctionConstant(double (*fold)(double)) {
    StackItem& top = EntryAt(0);
    if (top.kind != SI_CONST) return false;
    Write(" -> optimized out");
    top.value = fold(top.value);
    return true;
}

// Makes the top entry a register that later instructions may overwrite. A variable is copied, so
// its memory keeps its value; for a double both halves are copied.
void CDspTranslator::BringTopIntoRegister() {
    const StackItem top = GetStackItem(0);
    if (top.kind == SI_XMM) return;
    const StackItem fresh = AllocateRegister(top.type);
    EmitPairInstruction("movaps", fresh, GetStackItem(0));
    ReplaceStackItem(0, fresh);
}

// The fold has to come first, since CastStackEntry leaves constants as they are. A folded constant
// gets the new value but keeps its old type.
void CDspTranslator::EmitCastFunction(const char* title, std::int32_t type, double (*fold)(double)) {
    Write(std::string("\r\n// '") + title + "' Function");
    if (FoldFunctionConstant(fold)) return;
    if (GetStackItem(0).type == type) {
        Write(" -> optimized out");
        return;
    }
    CastStackEntry(0, type, false);
}

void CDspTranslator::FuncBool() {
    EmitCastFunction("Bool", DspBool,
                     [](double v) { return v != 0.0 || std::isnan(v) ? BitsDouble(~std::uint64_t{0}) : 0.0; });
}
void CDspTranslator::FuncDouble() {
    EmitCastFunction("Double", DspDouble, [](double v) { return v; });
}
void CDspTranslator::FuncFloat() {
    EmitCastFunction("Float", DspFloat, [](double v) { return v; });
}
void CDspTranslator::FuncInt() {
    EmitCastFunction("Int", DspInt, [](double v) { return std::trunc(v); });
}
void CDspTranslator::FuncTrunc() {
    EmitCastFunction("Trunc", DspInt, [](double v) { return std::trunc(v); });
}

void CDspTranslator::FuncAbs() {
    Write("\r\n// 'Abs' Function");
    if (FoldFunction(0)) return;
    Write("\r\n");
    BringTopIntoRegister();
    const std::int32_t type = GetStackItem(0).type;
    if (type == DspInt) {
        // psrad by 32 fills each lane with its sign.
        const StackItem sign = AllocateRegister(DspInt);
        const StackItem x = GetStackItem(0);
        // With s as 0 or -1, (x xor s) - s negates just the negative lanes: -5 becomes 4 and then
        // 5. The lowest int, -2147483648, comes out unchanged.
        EmitPairInstruction("movaps", sign, x);
        Write("psrad " + GetName(sign, 0) + ",32;\r\n");
        EmitPairInstruction("pxor", x, sign);
        EmitPairInstruction("psubd", x, sign);
        ReleaseRegisters(sign);
    } else if (type == DspDouble) {
        EmitPairInstruction("andpd", GetStackItem(0),
                            StackItem::Variable(DeclareConstant("0x7fffffffffffffff", DspDouble), DspDouble));
    } else {
        EmitPairInstruction("andps", GetStackItem(0),
                            StackItem::Variable(DeclareConstant("0x7fffffff", DspFloat), DspFloat));
    }
}

// Gives -1 or 1 and no 0: the sign of 0 is 1. For float and double the sign bit decides, so -0
// gives -1, in the fold as well as in the emitted code.
void CDspTranslator::FuncSign() {
    Write("\r\n// 'Sign' Function");
    if (FoldFunctionConstant([](double v) { return std::signbit(v) ? -1.0 : 1.0; })) return;
    Write("\r\n");
    BringTopIntoRegister();
    const StackItem x = GetStackItem(0);
    if (x.type == DspInt) {
        // The shift leaves 0 or -1 in each lane; or with 1 turns the 0 into 1 and keeps the -1.
        Write("psrad " + GetName(x, 0) + ",31;\r\n");
        EmitPairInstruction("por", x, StackItem::Variable(DeclareConstant("1", DspInt), DspInt));
    } else if (x.type == DspDouble) {
        EmitPairInstruction("andpd", x, StackItem::Variable(DeclareConstant("0x8000000000000000", DspDouble), DspDouble));
        EmitPairInstruction("orpd", x, StackItem::Variable(DeclareConstant("1", DspDouble), DspDouble));
    } else {
        // Keeps just the sign bit and joins it to the bits of 1, so -3.2 becomes -1.
        EmitPairInstruction("andps", x, StackItem::Variable(DeclareConstant("0x80000000", DspFloat), DspFloat));
        EmitPairInstruction("orps", x, StackItem::Variable(DeclareConstant("1", DspFloat), DspFloat));
    }
}

void CDspTranslator::FuncSqrt() {
    Write("\r\n// 'Sqrt' Function");
    if (FoldFunctionConstant([](double v) { return std::sqrt(v); })) return;
    if (GetStackItem(0).type == DspInt) CastStackEntry(0, DspFloat, false);
    Write("\r\n");
    const StackItem x = GetStackItem(0);
    const char* mnemonic = x.type == DspDouble ? "sqrtpd" : "sqrtps";
    if (x.kind == SI_XMM) {
        EmitPairInstruction(mnemonic, x, x);
        return;
    }
    // The square root can read its operand from memory, so a variable needs no copy into a
    // register first.
    const StackItem fresh = AllocateRegister(x.type);
    EmitPairInstruction(mnemonic, fresh, GetStackItem(0));
    ReplaceStackItem(0, fresh);
}

void CDspTranslator::FuncRound() {
    Write("\r\n// 'RndInt' Function");
    if (FoldFunctionConstant([](double v) { return std::round(v); })) return;
    const StackItem x = GetStackItem(0);
    if (x.type == DspInt) {
        Write(" -> optimized out");
        return;
    }
    if (x.type == DspBool) {
        CastStackEntry(0, DspInt, false);
        return;
    }
    Write("\r\n");
    const StackItem result = AllocateRegister(DspInt);
    if (x.type == DspDouble) {
        const StackItem high = AllocateRegister(DspInt);
        const StackItem current = GetStackItem(0);
        // cvtpd2dq rounds where cvttpd2dq would truncate, so 2.7 gives 3. Each call converts two
        // lanes, and the shuffle joins the pairs as in ConvertStackEntry.
        WriteInstruction("cvtpd2dq", GetName(result, 0), GetName(current, 0));
        WriteInstruction("cvtpd2dq", GetName(high, 0), GetName(current, 2));
        WriteInstruction("shufps", GetName(result, 0), GetName(high, 0), "68");
        ReplaceStackItem(0, result);
        ReleaseRegisters(high);
        return;
    }
    WriteInstruction("cvtps2dq", GetName(result, 0), GetName(GetStackItem(0), 0));
    ReplaceStackItem(0, result);
}

// Looks the value up in a table: the phase is scaled to an index and stored, the x87 unit replaces
// each needed lane by its table entry, and the lanes are loaded back. A lane that the target does
// not need still holds its index bits afterwards and is no result.
void CDspTranslator::EmitPeriodic(bool cosine) {
    Write(cosine ? "\r\n// 'Cos' Function" : "\r\n// 'Sin' Function");
    const bool folded = cosine ? FoldFunctionConstant([](double v) { return std::cos(kTwoPi * v); })
                               : FoldFunctionConstant([](double v) { return std::sin(kTwoPi * v); });
    if (folded) return;
    CastStackEntry(0, DspFloat, false);
    Write("\r\n");
    BringTopIntoRegister();
    const StackItem x = GetStackItem(0);
    const std::string r = GetName(x, 0), t = DeclareScratchVariable("tmp", DspFloat);
    // One period is the 65536 entries of the sine table; the low 16 bits of the truncated
    // product index it.
    WriteInstruction("mulps", r, DeclareConstant("65536", DspFloat));
    // A quarter of the table turns the sine into the cosine: phase 0 reads entry 16384, the sine
    // of a quarter turn, which is 1.
    if (cosine) WriteInstruction("addps", r, DeclareConstant("16384", DspFloat));
    WriteInstruction("cvttps2dq", r, r);
    // The mask wraps the phase, negative ones too: -0.25 gives -16384, which becomes 49152, three
    // quarters of the table. From 32768 turns upwards the product no longer fits in 32 bits and
    // the index comes out as 0.
    WriteInstruction("pand", r, DeclareConstant("65535", DspInt));
    WriteInstruction("movaps", t, r);
    // The lookup is written twice. The x86_64 part holds the table address in rax, hence the push
    // of eax; the x86_32 part puts the address in the operand. ecx is saved once around both.
    Write("push ecx;\r\n\r\nx86_64;\r\n\tpush eax;\r\n");
    for (int i = 0; i < 4; ++i) {
        if (!TargetNeedsLane(i)) continue;
        if (cosine)
            Write("\tmov ecx," + LaneOf(t, i) + "; \tmov rax,sine; fld [ecx*4+rax];\tfstp " + LaneOf(t, i) + ";\r\n");
        else
            Write("\tmov ecx," + LaneOf(t, i) + "; mov rax,sine; fld [ecx*4+rax];fstp " + LaneOf(t, i) + "; \r\n");
    }
    Write("\tpop eax;\r\n\r\nx86_32;\r\n");
    for (int i = 0; i < 4; ++i) {
        if (!TargetNeedsLane(i)) continue;
        if (cosine)
            Write("\tmov ecx," + LaneOf(t, i) + "; \tfld [ecx*4+sine]; \tfstp " + LaneOf(t, i) + ";\r\n");
        else
            Write("\tmov ecx," + LaneOf(t, i) + "; fld [ecx*4+sine]; fstp " + LaneOf(t, i) + "; \r\n");
    }
    Write("\r\nx86;\r\npop ecx;\r\n");
    WriteInstruction("movaps", r, t);
}

void CDspTranslator::FuncSin1() { EmitPeriodic(false); }
void CDspTranslator::FuncCos1() { EmitPeriodic(true); }

// Works out sine over cosine: the sine stays on the operand stack as the left operand, the cosine
// is pushed above it, and the division joins them.
void CDspTranslator::FuncTan1() {
    Write("\r\n// 'Tan' Function {");
    if (FoldFunctionConstant([](double v) { return std::tan(kTwoPi * v); })) return;
    CastStackEntry(0, DspFloat, false);
    Write("\r\n");
    // The sine overwrites its operand's register, so the cosine works on a copy.
    StackItem copy = GetStackItem(0);
    if (copy.kind == SI_XMM) {
        const StackItem fresh = AllocateRegister(DspFloat);
        EmitPairInstruction("movaps", fresh, GetStackItem(0));
        copy = fresh;
    }
    // The copy is not on the operand stack while this runs. It is either a variable, or the top is
    // a float register already, and then FuncSin1 allocates no register.
    FuncSin1();
    PushStackItem(copy);
    FuncCos1();
    EmitBinaryOperator('/');
    Write("// } 'Tan' Function\r\n");
}

void CDspTranslator::FuncExp() {
    Write("\r\n// 'Exp' Function");
    if (FoldFunctionConstant([](double v) { return std::exp(v); })) return;
    CastStackEntry(0, DspFloat, false);
    Write("\r\n");
    const std::string t1 = DeclareScratchVariable("tmp", DspFloat), t2 = DeclareScratchVariable("tmp2", DspFloat),
                      t3 = DeclareScratchVariable("tmp3", DspFloat);
    const std::string e = DeclareConstant("2.71828183", DspFloat), h = DeclareConstant("0.5", DspFloat);
    StackItem x = GetStackItem(0);
    std::string r;
    if (x.kind != SI_XMM) {
        const StackItem fresh = AllocateRegister(DspFloat);
        r = GetName(fresh, 0);
        Write("movaps " + r + "," + e + ";\r\nmovaps " + t1 + "," + r + ";\r\nmovaps " + r + "," +
              GetName(GetStackItem(0), 0) + ";\r\nmovaps " + t2 + "," + r + ";\r\n\r\n");
        ReplaceStackItem(0, fresh);
    } else {
        r = GetName(x, 0);
        // The operand has to be saved to t2 before its register is used to copy e into t1.
        Write("movaps " + t2 + "," + r + ";\r\nmovaps " + r + "," + e + ";\r\nmovaps " + t1 + "," + r + ";\r\n\r\n");
    }
    // exp(x) = 2^(x log2 e): the integer part by fscale, the fraction by f2xm1.
    for (int i = 0; i < 4; ++i) {
        if (!TargetNeedsLane(i)) continue;
        Write("\t// SSE Channel " + std::to_string(i + 1) + "\r\n");
        // Taking off 0.5 before frndint makes rounding to nearest act as a floor, so the fraction
        // stays between 0 and 1, within the range of f2xm1. For x = 2 the power is 2.885; 2.385
        // rounds to 2 and leaves 0.885; 1.847 times 4 gives 7.389.
        Write("\tfld " + LaneOf(t2, i) + ";\r\n\tfld " + LaneOf(t1, i) + ";\r\n\tfyl2x;\r\n\tfld st(0);\r\n\tfld " +
              LaneOf(h, i) +
              ";\r\n\tfsub;\r\n\tfrndint;\r\n\tfxch;\r\n\tfld st(1);\r\n\tfsub;\r\n\tf2xm1;\r\n\tfld1;\r\n\tfadd;\r\n"
              "\tfxch;\r\n\tfld1;\r\n\tfscale;\r\n\tfstp st(1);\r\n\tfmul;\r\n\tfstp " +
              LaneOf(t3, i) + ";\r\n\r\n");
    }
    Write("movaps " + r + "," + t3 + ";\r\n");
}

void CDspTranslator::FuncCeil() { EmitFloorCeil(true); }
void CDspTranslator::FuncFloor() { EmitFloorCeil(false); }

// The result is an int, except for a folded constant, which keeps its type. Truncation goes
// towards zero and is corrected by one where needed. Floor of -1.5 truncates to -1; as -1 is above
// -1.5 the mask is set, and adding -1 gives -2. Ceil of 1.2 truncates to 1 and is raised to 2.
void CDspTranslator::EmitFloorCeil(bool ceil) {
    Write(ceil ? "\r\n// 'Ceil' Function" : "\r\n// 'Floor' Function");
    if (FoldFunction(ceil ? 8 : 7)) return;
    const std::int32_t type = GetStackItem(0).type;
    if (type == DspInt) {
        Write(" -> optimized out");
        return;
    }
    if (type == DspBool) {
        CastStackEntry(0, DspInt, false);
        return;
    }
    if (type != DspFloat && type != DspDouble) throw DspCodeError("Unsupported Value Type");
    Write("\r\n");
    const bool isDouble = type == DspDouble;
    const std::string compare = std::string(ceil ? "cmplt" : "cmpgt") + (isDouble ? "pd" : "ps");
    // Where truncation went the wrong way for floor (up) or ceil (down), add the mask of -1 or 1.
    const std::string k = DeclareConstant(ceil ? "1" : "-1", DspInt);
    if (!isDouble) {
        const StackItem e = AllocateRegister(DspInt), p = AllocateRegister(DspFloat);
        const std::string x = GetName(GetStackItem(0), 0), en = GetName(e, 0), pn = GetName(p, 0);
        WriteInstruction("cvttps2dq", en, x);
        WriteInstruction("cvtdq2ps", pn, en);
        WriteInstruction(compare, pn, x);
        WriteInstruction("pand", pn, k);
        WriteInstruction("paddd", en, pn);
        ReplaceStackItem(0, e);
        ReleaseRegisters(p);
        return;
    }
    const StackItem a = AllocateRegister(DspInt), b = AllocateRegister(DspInt);
    StackItem x = GetStackItem(0);
    const std::string an = GetName(a, 0);
    WriteInstruction("cvttpd2dq", an, GetName(x, 0));
    WriteInstruction("cvttpd2dq", GetName(b, 0), GetName(x, 2));
    WriteInstruction("shufps", an, GetName(b, 0), "68");
    ReleaseRegisters(b);
    const StackItem d = AllocateRegister(DspDouble);
    // Allocating d may have moved the operand to a temporary, so it is read again.
    x = GetStackItem(0);
    const std::string lo = GetName(d, 0), hi = GetName(d, 2);
    WriteInstruction("cvtdq2pd", lo, an);
    WriteInstruction("movhlps", hi, an);
    WriteInstruction("cvtdq2pd", hi, hi);
    WriteInstruction(compare, lo, GetName(x, 0));
    WriteInstruction(compare, hi, GetName(x, 2));
    // 136 is binary 10 00 10 00: lanes 0 and 2 of each half, one 32-bit piece of each 64-bit mask,
    // so that the four masks line up with the four ints.
    WriteInstruction("shufps", lo, hi, "136");
    WriteInstruction("pand", lo, k);
    WriteInstruction("paddd", an, lo);
    ReplaceStackItem(0, a);
    ReleaseRegisters(d);
}

void CDspTranslator::FuncMax() { EmitMaxMin(18); }
void CDspTranslator::FuncMin() { EmitMaxMin(19); }

void CDspTranslator::EmitMaxMin(int code) {
    const bool max = code == 18;
    Write(max ? "\r\n// 'Max' Function" : "\r\n// 'Min' Function");
    if (FoldMaxMin(code)) return;
    UnifyOperandTypes(0, 1, false);
    Write("\r\n");
    const std::int32_t type = GetStackItem(0).type;
    if (type == DspInt) {
        // M holds all ones where A - B is negative; the blend takes B there for max.
        const StackItem m = AllocateRegister(DspInt), c = AllocateRegister(DspInt);
        const StackItem a = GetStackItem(1), b = GetStackItem(0);
        const std::string mn = GetName(m, 0), cn = GetName(c, 0);
        EmitPairInstruction("movaps", m, a);
        // The sign of A - B decides, which holds as long as the difference fits in 32 bits. For A
        // = 3 and B = 7 it is -4, so M is all ones: max takes 7 from B and min takes 3 from A.
        EmitPairInstruction("psubd", m, b);
        Write("psrad " + mn + ",32;\r\n");
        WriteInstruction("movaps", cn, DeclareConstant("-1", DspInt));
        // The inverse has to be taken here, before the next step overwrites M with the masked
        // operand.
        WriteInstruction("pxor", cn, mn);
        EmitPairInstruction("pand", m, max ? b : a);
        EmitPairInstruction("pand", c, max ? a : b);
        WriteInstruction("por", mn, cn);
        PopStackItem(1);
        ReplaceStackItem(0, m);
        ReleaseRegisters(c);
        return;
    }
    const std::string mnemonic = std::string(max ? "max" : "min") + (type == DspDouble ? "pd" : "ps");
    const StackItem a = GetStackItem(1), b = GetStackItem(0);
    // Whichever operand is in a register takes the result and keeps its slot. With both in memory,
    // the right one is loaded into a fresh register.
    if (a.kind == SI_XMM) {
        EmitPairInstruction(mnemonic, a, b);
        PopStackItem(0);
    } else if (b.kind == SI_XMM) {
        EmitPairInstruction(mnemonic, b, a);
        PopStackItem(1);
    } else {
        const StackItem fresh = AllocateRegister(type);
        EmitPairInstruction("movaps", fresh, GetStackItem(0));
        EmitPairInstruction(mnemonic, fresh, GetStackItem(1));
        PopStackItem(1);
        ReplaceStackItem(0, fresh);
    }
}

void CDspTranslator::FuncLn() {
    Write("\r\n// 'Ln' Function");
    EmitLogarithm("fldln2");
}
void CDspTranslator::FuncLog2() {
    Write("\r\n// 'Log2' Function");
    EmitLogarithm("fld1");
}
void CDspTranslator::FuncLog10() {
    Write("\r\n// 'Log10' Function");
    EmitLogarithm("fldlg2");
}

// fyl2x gives the loaded constant times log2 of the operand: for 8, fld1 gives 3 and fldlg2 gives
// 0.301 * 3 = 0.903. The mnemonic also picks the fold; a text other than the two tested below
// folds as the natural logarithm, so a new one needs its own branch.
void CDspTranslator::EmitLogarithm(std::string_view constantLoad) {
    const std::string scratch = DeclareScratchVariable("tmp", DspFloat);
    if (constantLoad == "fldlg2") {
        if (FoldFunctionConstant([](double v) { return std::log10(v); })) return;
    } else if (constantLoad == "fld1") {
        if (FoldFunctionConstant([](double v) { return std::log2(v); })) return;
    } else if (FoldFunctionConstant([](double v) { return std::log(v); })) {
        return;
    }
    CastStackEntry(0, DspFloat, false);
    Write("\r\n");
    const StackItem x = GetStackItem(0);
    std::string source, result;
    // fld can read the lanes of a variable directly. The name is kept because the entry is
    // replaced before the lanes are computed.
    if (x.kind == SI_VAR) {
        source = x.name;
        const StackItem fresh = AllocateRegister(DspFloat);
        ReplaceStackItem(0, fresh);
        result = GetName(fresh, 0);
    } else {
        result = GetName(x, 0);
        Write("movaps " + scratch + "," + result + ";\r\n");
        // Scratch can be both source and result, since each lane is read before it is overwritten.
        source = scratch;
    }
    for (int i = 0; i < 4; ++i) {
        if (!TargetNeedsLane(i)) continue;
        Write(std::string(constantLoad) + "; fld " + LaneOf(source, i) + "; fyl2x; fstp " + LaneOf(scratch, i) +
              ";\r\n");
    }
    Write("movaps " + result + "," + scratch + ";\r\n");
}

// Ints go lane by lane through idiv, float and double through a truncated quotient. Both give the
// remainder the sign of the dividend: -7 % 3 is -1.
void CDspTranslator::EmitModulo() {
    UnifyOperandTypes(0, 1, false);
    const std::int32_t type = GetStackItem(0).type;
    if (type == DspInt) {
        const StackItem left = GetStackItem(1), right = GetStackItem(0);
        const StackItem result = StackItem::Variable(GetTemporary(DspInt), DspInt);
        StackItem a = left, b = right;
        // The scalar code needs its operands in memory, and the result temporary doubles as the
        // copy of a register operand. That works because a lane's operands are read before its
        // remainder is written. Two register operands need a second place, the scratch variable.
        if (left.kind == SI_XMM) {
            EmitPairInstruction("movaps", result, left);
            a = result;
        }
        if (right.kind == SI_XMM) {
            b = left.kind == SI_VAR ? result : StackItem::Variable(DeclareScratchVariable("tmp", DspInt), DspInt);
            EmitPairInstruction("movaps", b, right);
        }
        // A divisor of 0 or -1 becomes 1: the remainder is then 0 and the idiv cannot fault.
        Write("push eax;\r\npush ecx;\r\npush edx;\r\n");
        // The order is fixed: edx holds 1 for both cmove steps, and then cdq overwrites it with
        // the sign of eax for the idiv. All four lanes are computed here, whatever the target
        // needs.
        for (int i = 0; i < 4; ++i)
            Write("mov eax," + LaneOf(a.name, i) + "; mov ecx," + LaneOf(b.name, i) +
                  "; mov edx,1; test ecx,ecx; cmove ecx,edx; cmp ecx,-1; cmove ecx,edx; cdq; idiv ecx; mov " +
                  LaneOf(result.name, i) + ",edx; \r\n");
        Write("pop edx;\r\npop ecx;\r\npop eax;\r\n");
        PopStackItem(1);
        ReplaceStackItem(0, result);
        return;
    }
    if (type != DspFloat && type != DspDouble) throw DspCodeError("Unsupported Value Type");
    const std::string s = type == DspDouble ? "pd" : "ps";
    const std::string move = "mova" + s, divide = "div" + s, truncate = "cvtt" + s + "2dq", back = "cvtdq2" + s,
                      multiply = "mul" + s, subtract = "sub" + s;
    // A - trunc(A / B) * B, the quotient truncated through 32-bit integers.
    if (GetStackItem(1).kind == SI_VAR) {
        // The left variable must keep its value, so w takes a copy for the result while v works
        // out the quotient. For -7.5 % 2 the quotient -3.75 becomes -3, and -7.5 + 6 gives -1.5.
        const StackItem w = AllocateRegister(type), v = AllocateRegister(type);
        EmitPairInstruction(move, v, GetStackItem(1));
        EmitPairInstruction(move, w, v);
        EmitPairInstruction(divide, v, GetStackItem(0));
        // Each half is truncated and converted back within its own register, so the double case
        // needs no shuffle. The quotient has to fit in a 32-bit int.
        EmitPairInstruction(truncate, v, v);
        EmitPairInstruction(back, v, v);
        EmitPairInstruction(multiply, v, GetStackItem(0));
        EmitPairInstruction(subtract, w, v);
        ReleaseRegisters(v);
        PopStackItem(1);
        ReplaceStackItem(0, w);
        return;
    }
    // The left operand's register takes the result itself, so just the quotient needs a register.
    const StackItem e = AllocateRegister(type);
    EmitPairInstruction(move, e, GetStackItem(1));
    EmitPairInstruction(divide, e, GetStackItem(0));
    EmitPairInstruction(truncate, e, e);
    EmitPairInstruction(back, e, e);
    EmitPairInstruction(multiply, e, GetStackItem(0));
    EmitPairInstruction(subtract, GetStackItem(1), e);
    ReleaseRegisters(e);
    PopStackItem(0);
}

// Lanes are computed one at a time, so the result goes to a temporary in memory. As in EmitModulo,
// it may first hold the copy of a register operand, whose lanes are read before they are
// overwritten.
void CDspTranslator::EmitPower() {
    UnifyOperandTypes(0, 1, false);
    const std::int32_t type = GetStackItem(0).type;
    const StackItem left = GetStackItem(1), right = GetStackItem(0);
    const StackItem result = StackItem::Variable(GetTemporary(type), type);
    StackItem a = left, b = right;
    if (left.kind == SI_XMM) {
        EmitPairInstruction("movaps", result, left);
        a = result;
    }
    if (right.kind == SI_XMM) {
        b = left.kind == SI_VAR ? result : StackItem::Variable(DeclareScratchVariable("tmp", type), type);
        EmitPairInstruction("movaps", b, right);
    }
    Write("\r\n");
    if (type == DspInt) {
        Write("push eax;\r\npush ebx;\r\npush ecx;\r\npush edx;\r\n\r\n");
        for (int i = 0; i < 4; ++i) {
            if (!TargetNeedsLane(i)) continue;
            // Up to four lanes share one source position, so the label takes its number from the
            // length of the code, which has to grow from lane to lane.
            const std::string l = "_pow" + std::to_string(m_code.size());
            Write("\t// SSE Channel " + std::to_string(i + 1) + "\r\n");
            Write("\tmov eax,1;\r\n\tmov edx," + LaneOf(a.name, i) + ";\r\n\tmov ecx," + LaneOf(b.name, i) + ";\r\n");
            // A negative exponent: 1 and -1 keep their powers, every other base gives 0.
            Write("\ttest ecx,ecx;\r\n\tjnl " + l + "_begin;\r\n\tmov eax,0;\r\n\tcmp edx,1;\r\n\tcmove eax,edx;\r\n"
                  "\tcmp edx,-1;\r\n\tjnz " + l + "_end;\r\n\tmov eax,1;\r\n\ttest ecx,1;\r\n\tcmovne eax,edx;\r\n"
                  "\tjmp " + l + "_end;\r\n");
            // Squares the base and halves the exponent, multiplying where the low bit is set. For
            // 3 to the 5th, eax goes 1, 3, 3, 243 while edx goes 3, 9, 81. An exponent of 0 leaves
            // 1, and products wrap at 32 bits.
            Write("\t" + l + "_begin:\r\n\ttest ecx,ecx;\r\n\tje " + l + "_end;\r\n\tmov ebx,eax;\r\n\timul ebx,edx;\r\n"
                  "\ttest ecx,1;\r\n\tcmovne eax,ebx;\r\n\tsar ecx,1;\r\n\timul edx,edx;\r\n\tjmp " + l +
                  "_begin;\r\n\t" + l + "_end:\r\n\tmov " + LaneOf(result.name, i) + ",eax;\r\n\r\n");
        }
        Write("pop edx;\r\npop ecx;\r\npop ebx;\r\npop eax;\r\n");
    } else {
        const std::string p = type == DspDouble ? "d" : "";
        const std::string h = DeclareConstant("0.5", type);
        for (int i = 0; i < 4; ++i) {
            if (!TargetNeedsLane(i)) continue;
            Write("\t// SSE Channel " + std::to_string(i + 1) + "\r\n");
            // The exponent is loaded below the base, so fyl2x gives exponent times log2 of the
            // base, which calls for a positive base. The rest runs as in FuncExp: 9 to the 0.5
            // gives 1.585, split into 1 and 0.585, and 2 * 1.5 = 3.
            Write("\t" + p + "fld " + LaneOf(b.name, i) + ";\r\n\t" + p + "fld " + LaneOf(a.name, i) +
                  "; \r\n\tfyl2x;\r\n\tfld st(0);\r\n\t" + p + "fld " + LaneOf(h, i) +
                  ";\r\n\tfsub;\r\n\tfrndint;\r\n\tfxch;\r\n\tfld st(1);\r\n\tfsub;\r\n\tf2xm1;\r\n\tfld1;\r\n"
                  "\tfadd;\r\n\tfxch;\r\n\tfld1;\r\n\tfscale;\r\n\tfstp st(1);\r\n\tfmul;\r\n\t" + p + "fstp " +
                  LaneOf(result.name, i) + ";\r\n\r\n");
        }
    }
    PopStackItem(1);
    ReplaceStackItem(0, result);
}
