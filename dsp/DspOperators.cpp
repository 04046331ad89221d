// The binary operators, the comparisons, the shifts and the unary operators.
#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspNumbers.h"
#include "dsp/DspValueType.h"

namespace {

// The text uses the item's name, so the item must be a variable. Lane 0 is written as [0] too,
// unlike in GetName.
std::string LaneOf(const StackItem& variable, int lane) { return variable.name + "[" + std::to_string(lane) + "]"; }

// A null result means that no packed instruction is used, which is the case for int '*' and '/';
// EmitBinaryOperator then works lane by lane. Binary '~' is exclusive or, since '^' means power.
const char* PackedMnemonic(char code, std::int32_t type) {
    struct Row {
        char code;
        const char* forFloat;
        const char* forDouble;
        const char* forInt;
    };
    static const Row rows[] = {
        {'&', "andps", "andpd", "pand"}, {'*', "mulps", "mulpd", nullptr}, {'+', "addps", "addpd", "paddd"},
        {'-', "subps", "subpd", "psubd"}, {'/', "divps", "divpd", nullptr}, {'|', "orps", "orpd", "por"},
        {'~', "xorps", "xorpd", "pxor"},
    };
    if (type != DspFloat && type != DspDouble && type != DspInt) throw DspCodeError("Unsupported Value Type");
    for (const Row& row : rows)
        if (row.code == code) return type == DspFloat ? row.forFloat : type == DspDouble ? row.forDouble : row.forInt;
    throw DspCodeError("Unsupported Simple Operation type");
}

// The code is also the predicate number that cmpps and cmppd take. The exchanged code gives the
// same test with the operands swapped: a < b is code 1, and b > a is code 6.
struct ComparisonRow {
    int code;
    const char* cmov;
    int exchanged;
};
// Null means an unlisted code. For int operands EmitComparison then throws, while its float path
// passes the code on unchanged.
const ComparisonRow* FindComparison(int code) {
    static const ComparisonRow rows[] = {
        {0, "cmove", 0}, {1, "cmovl", 6}, {2, "cmovle", 5}, {4, "cmovne", 4}, {5, "cmovge", 2}, {6, "cmovg", 1},
    };
    for (const ComparisonRow& row : rows)
        if (row.code == code) return &row;
    return nullptr;
}

}  // namespace

// The left operand is at index 1 and the right one at index 0, and one result takes the place of
// both. '<', '>' and '}' stand for the operators <<, >> and >>>.
void CDspTranslator::EmitBinaryOperator(char code) {
    switch (code) {
        case '<': Write("\r\n// '<<' Operator"); break;
        case '>': Write("\r\n// '>>' Operator"); break;
        case '}': Write("\r\n// '>>>' Operator"); break;
        default: Write(std::string("\r\n// '") + code + "' Operator");
    }
    if (FoldBinaryOperator(code)) return;
    Write("\r\n");
    // These operators leave before the types are unified; EmitShift, for one, casts both operands
    // to int itself.
    switch (code) {
        case '^': EmitPower(); return;
        case '%': EmitModulo(); return;
        case '<':
        case '>':
        case '}': EmitShift(code); return;
        default: break;
    }
    UnifyOperandTypes(0, 1, code == '&' || code == '|');
    // After unification the top entry's type stands for both operands.
    const std::int32_t type = GetStackItem(0).type;
    const char* mnemonic = PackedMnemonic(code, type);

    if (!mnemonic) {
        // int '*' and '/' lane by lane through the general registers, into a temporary.
        const StackItem left = GetStackItem(1), right = GetStackItem(0);
        const StackItem result = StackItem::Variable(GetTemporary(DspInt), DspInt);
        StackItem l = left, r = right;
        // Lanes of a register cannot be addressed, so the operand is copied to memory. Using the
        // result as the copy works because each lane is read before it is overwritten.
        if (left.kind == SI_XMM) {
            EmitPairInstruction("movaps", result, left);
            l = result;
        }
        if (right.kind == SI_XMM) {
            // The right operand may use the result variable only if the left one is a variable of
            // its own. Otherwise the result already holds the left operand, and a scratch variable
            // is needed.
            r = left.kind == SI_VAR ? result : StackItem::Variable(DeclareScratchVariable("tmp", DspInt), DspInt);
            EmitPairInstruction("movaps", r, right);
        }
        Write("push eax;\r\n");
        if (code == '*') {
            for (int i = 0; i < 4; ++i)
                Write("mov eax," + LaneOf(l, i) + "; imul eax," + LaneOf(r, i) + "; mov " + LaneOf(result, i) +
                      ",eax; \r\n");
        } else {
            // A zero divisor gives 0 and the most negative int divided by -1 gives itself: both
            // divisors become 1 for the idiv, which then cannot fault.
            Write("push ecx;\r\npush edx;\r\n");
            // The quotient is corrected after the real divisor is reloaded. For 7 / -1 the idiv
            // computes 7 / 1, and edx = 0 - 7 replaces the quotient with -7. For a zero divisor
            // the last cmove puts 0 into eax; the mov before the test leaves room for that 0 in
            // edx.
            for (int i = 0; i < 4; ++i)
                Write("mov eax," + LaneOf(l, i) + "; mov ecx," + LaneOf(r, i) +
                      "; mov edx,1; test ecx,ecx; cmove ecx,edx; cmp ecx,-1; cmove ecx,edx; cdq; idiv ecx; mov ecx," +
                      LaneOf(r, i) +
                      "; mov edx,0; sub edx,eax; cmp ecx,-1; cmove eax,edx; mov edx,0; test ecx,ecx; cmove eax,edx; "
                      "mov " +
                      LaneOf(result, i) + ",eax; \r\n");
            Write("pop edx;\r\npop ecx;\r\n");
        }
        Write("pop eax;\r\n");
        // Removing the left operand leaves the right one at index 0, where the result replaces it.
        // Both steps release registers the operands held.
        PopStackItem(1);
        ReplaceStackItem(0, result);
        return;
    }

    const StackItem left = GetStackItem(1), right = GetStackItem(0);
    // The left operand's register becomes the destination, so dropping the right entry leaves the
    // result on top.
    if (left.kind == SI_XMM) {
        EmitPairInstruction(mnemonic, left, right);
        PopStackItem(0);
    } else if (right.kind == SI_XMM && code != '-' && code != '/') {
        // Swapping the operands is possible only because '-' and '/' are excluded by the
        // condition; the right operand's register then receives the result.
        EmitPairInstruction(mnemonic, right, left);
        PopStackItem(1);
    } else {
        const StackItem fresh = AllocateRegister(type);
        // The operands are read from the stack again, because the allocation may have spilled one
        // of them and the copies in left and right would name a register that now belongs to
        // fresh.
        EmitPairInstruction("movaps", fresh, GetStackItem(1));
        EmitPairInstruction(mnemonic, fresh, GetStackItem(0));
        PopStackItem(1);
        ReplaceStackItem(0, fresh);
    }
}

// A lane becomes all ones where the comparison holds and all zeros where it does not. Float and
// double use packed compares, int uses cmp and cmov for each lane.
void CDspTranslator::EmitComparison(int code) {
    Write("\r\n// Comparison");
    if (FoldComparison(code)) return;
    UnifyOperandTypes(0, 1, false);
    Write("\r\n");
    const std::int32_t type = GetStackItem(0).type;
    if (type == DspFloat || type == DspDouble) {
        const std::string suffix = type == DspFloat ? "ps" : "pd";
        const std::string compare = "cmp" + suffix;
        const StackItem left = GetStackItem(1), right = GetStackItem(0);
        if (left.kind == SI_XMM) {
            EmitPairInstruction(compare, left, right, std::to_string(code));
            PopStackItem(0);
        } else if (right.kind == SI_XMM) {
            const ComparisonRow* row = FindComparison(code);
            // The right operand is the destination here, so the comparison has to be mirrored:
            // left < right is emitted as right > left.
            EmitPairInstruction(compare, right, left, std::to_string(row ? row->exchanged : code));
            PopStackItem(1);
        } else {
            const StackItem fresh = AllocateRegister(type);
            EmitPairInstruction("mova" + suffix, fresh, GetStackItem(1));
            EmitPairInstruction(compare, fresh, GetStackItem(0), std::to_string(code));
            PopStackItem(1);
            ReplaceStackItem(0, fresh);
        }
        return;
    }
    if (type != DspInt) throw DspCodeError("Unsupported Value Type");

    const StackItem left = GetStackItem(1), right = GetStackItem(0);
    const StackItem result = StackItem::Variable(GetTemporary(DspInt), DspInt);
    StackItem l = left, r = right;
    if (left.kind == SI_XMM) {
        EmitPairInstruction("movaps", result, left);
        l = result;
    }
    if (right.kind == SI_XMM) {
        // As in the int multiplication, the result variable can take the right operand only while
        // it does not hold the left one.
        r = left.kind == SI_VAR ? result : StackItem::Variable(DeclareScratchVariable("tmp", DspInt), DspInt);
        EmitPairInstruction("movaps", r, right);
    }
    // cmov accepts no immediate operand, so the all-ones value waits in edx for the whole loop.
    Write("\r\npush eax;\r\npush ecx;\r\npush edx;\r\nmov edx,0xffffffff;\r\n");
    const ComparisonRow* row = FindComparison(code);
    if (!row) throw DspCodeError("Unsupported Comparison type");
    for (int i = 0; i < 4; ++i) {
        if (!TargetNeedsLane(i)) continue;
        Write("\r\n\t// SSE Channel " + std::to_string(i + 1) + "\r\n");
        Write("\tmov eax," + LaneOf(l, i) + ";\r\n");
        // Zero is the answer unless the cmov replaces it. The cmov conditions are signed, so -1 <
        // 1 gives 0xffffffff.
        Write("\tmov ecx,0;\r\n");
        Write("\tcmp eax," + LaneOf(r, i) + ";\r\n");
        Write(std::string("\t") + row->cmov + " ecx,edx; \r\n");
        Write("\tmov " + LaneOf(result, i) + ",ecx;\r\n");
    }
    Write("\r\npop edx;\r\npop ecx;\r\npop eax;\r\n");
    PopStackItem(1);
    ReplaceStackItem(0, result);
}

// The count is on top and the value below it. A constant count shifts the lanes together with one
// packed instruction; otherwise each lane is shifted by its own count.
void CDspTranslator::EmitShift(char code) {
    CastStackEntry(0, DspInt, false);
    CastStackEntry(1, DspInt, false);
    Write("\r\n");
    const StackItem count = GetStackItem(0);
    if (count.kind == SI_CONST) {
        // '>' fills with zeros and '}' with copies of the sign bit, here and in the scalar
        // mnemonics further down.
        const char* mnemonic = code == '<' ? "pslld" : code == '>' ? "psrld" : code == '}' ? "psrad" : nullptr;
        if (!mnemonic) throw DspCodeError("Unsupported shift operation");
        // The immediate is one byte, so 257 becomes 1 and -1 becomes 255. With a count above 31,
        // pslld and psrld give 0 and psrad leaves only sign bits, whereas shl, shr and sar use the
        // low five bits of cl.
        const std::string k = std::to_string(TruncateToInt32(count.value) & 255);
        const StackItem value = GetStackItem(1);
        if (value.kind == SI_XMM) {
            Write(std::string(mnemonic) + " " + GetName(value, 0) + "," + k + ";\r\n");
            PopStackItem(0);
        } else {
            const StackItem fresh = AllocateRegister(DspInt);
            Write("movaps " + GetName(fresh, 0) + "," + GetName(GetStackItem(1), 0) + ";\r\n");
            Write(std::string(mnemonic) + " " + GetName(fresh, 0) + "," + k + ";\r\n");
            PopStackItem(1);
            ReplaceStackItem(0, fresh);
        }
        return;
    }
    const char* mnemonic = code == '<' ? "shl" : code == '>' ? "shr" : code == '}' ? "sar" : nullptr;
    if (!mnemonic) throw DspCodeError("Unsupported shift operation");
    // The lanes are shifted in memory, so a constant value needs a variable to be copied from.
    ConstantToVariable(1, DspInt);
    const StackItem result = StackItem::Variable(GetTemporary(DspInt), DspInt);
    const StackItem value = GetStackItem(1);
    // movaps cannot copy from memory to memory, so a variable passes through a register. That
    // register never becomes a stack entry and has to be released by hand.
    if (value.kind == SI_VAR) {
        const StackItem fresh = AllocateRegister(DspInt);
        EmitPairInstruction("movaps", fresh, GetStackItem(1));
        EmitPairInstruction("movaps", result, fresh);
        ReleaseRegisters(fresh);
    } else {
        EmitPairInstruction("movaps", result, value);
    }
    // The count is read only now, because the allocation above may have moved it from a register
    // to a temporary.
    StackItem shiftCount = GetStackItem(0);
    if (shiftCount.kind == SI_XMM) {
        const StackItem scratch = StackItem::Variable(DeclareScratchVariable("tmp", DspInt), DspInt);
        EmitPairInstruction("movaps", scratch, shiftCount);
        shiftCount = scratch;
    }
    Write("push ecx;\r\n");
    // Shifts by a variable count take it from cl, which is why ecx is saved around the loop.
    for (int i = 0; i < 4; ++i)
        Write("mov cl," + LaneOf(shiftCount, i) + "; " + mnemonic + " " + LaneOf(result, i) + ",cl;\r\n");
    Write("pop ecx;\r\n");
    PopStackItem(1);
    ReplaceStackItem(0, result);
}

void CDspTranslator::EmitUnaryOperator(char code) {
    Write(std::string("\r\n// '") + code + "' Unary Operator");
    if (FoldUnaryOperator(code)) return;
    Write("\r\n");
    const StackItem x = GetStackItem(0);
    const std::int32_t type = x.type;
    // A bool is inverted whatever the operator code is. Comparing with zero turns a zero lane into
    // all ones; a lane of 0xffffffff is a NaN as a float, is not equal to zero, and becomes 0.
    if (type == DspBool) {
        const StackItem fresh = AllocateRegister(DspBool);
        const std::string n = GetName(fresh, 0);
        Write("xorps " + n + "," + n + ";\r\n");
        Write("cmpps " + n + "," + GetName(GetStackItem(0), 0) + ",0;\r\n");
        ReplaceStackItem(0, fresh);
        return;
    }
    if (type != DspFloat && type != DspDouble && type != DspInt) throw DspCodeError("Unsupported Value type");
    // Exclusive or with all ones flips each bit, for float and double too, where it acts on the
    // bit pattern and not on the number.
    if (code == '~') {
        const char* xorMnemonic = type == DspFloat ? "xorps" : type == DspDouble ? "xorpd" : "pxor";
        const StackItem ones = StackItem::Variable(
            DeclareConstant(type == DspDouble ? "0xffffffffffffffff" : "0xffffffff", type), type);
        if (x.kind == SI_XMM) {
            EmitPairInstruction(xorMnemonic, x, ones);
        } else {
            const StackItem fresh = AllocateRegister(type);
            // The ones are loaded and the operand is applied to them, which gives the same bits as
            // the other order and leaves the variable unchanged.
            EmitPairInstruction(type == DspDouble ? "movapd" : "movaps", fresh, ones);
            EmitPairInstruction(xorMnemonic, fresh, GetStackItem(0));
            ReplaceStackItem(0, fresh);
        }
        return;
    }
    // Other codes emit nothing more and leave the entry as it is.
    if (code != '-') return;
    // Computed as 0 - x, which wraps, so the most negative int stays itself. ReplaceStackItem
    // frees the operand's old register.
    if (type == DspInt) {
        const StackItem fresh = AllocateRegister(DspInt);
        EmitPairInstruction("pxor", fresh, fresh);
        EmitPairInstruction("psubd", fresh, GetStackItem(0));
        ReplaceStackItem(0, fresh);
        return;
    }
    const bool isDouble = type == DspDouble;
    if (x.kind == SI_XMM) {
        // In a register the sign bit flips, so 0.0 becomes -0.0.
        const StackItem sign =
            StackItem::Variable(DeclareConstant(isDouble ? "0x8000000000000000" : "0x80000000", type), type);
        EmitPairInstruction(isDouble ? "xorpd" : "xorps", x, sign);
    } else {
        // A variable must not be changed in place, so it is subtracted from a zeroed register;
        // here 0.0 gives 0.0 under the default rounding.
        const StackItem fresh = AllocateRegister(type);
        EmitPairInstruction(isDouble ? "xorpd" : "xorps", fresh, fresh);
        EmitPairInstruction(isDouble ? "subpd" : "subps", fresh, GetStackItem(0));
        ReplaceStackItem(0, fresh);
    }
}
