// Instruction pairs, the unification of two operands' types and the casts between value types.
#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspValueType.h"

namespace {

// Promotion order for mixed operands: the lower rank is cast to the higher, so an int beside a
// double becomes a double.
int Rank(std::int32_t type) {
    switch (type) {
        case DspDouble: return 3;
        case DspFloat: return 2;
        case DspInt: return 1;
        default: return 0;
    }
}

// A range test, which works only while the values of DspBool and DspDouble lie between those of
// DspFloat and DspInt.
bool IsValueType(std::int32_t type) { return type >= DspFloat && type <= DspInt; }

}  // namespace

void CDspTranslator::WriteInstruction(std::string_view mnemonic, std::string_view destination,
                                      std::string_view source, std::string_view extra) {
    Write(mnemonic);
    Write(" ");
    Write(destination);
    Write(",");
    Write(source);
    if (!extra.empty()) {
        Write(",");
        Write(extra);
    }
    Write(";\r\n");
}

// A double value has two halves, lanes 0 and 1 and lanes 2 and 3, so the instruction is written
// again two lanes further on. The repeat needs both operands to be double; a conversion between
// types has to write its second half itself.
void CDspTranslator::EmitPairInstruction(std::string_view mnemonic, const StackItem& destination,
                                         const StackItem& source, std::string_view extra, int destinationLane,
                                         int sourceLane) {
    WriteInstruction(mnemonic, GetName(destination, destinationLane), GetName(source, sourceLane), extra);
    if (destination.type == DspDouble && source.type == DspDouble)
        WriteInstruction(mnemonic, GetName(destination, destinationLane + 2), GetName(source, sourceLane + 2), extra);
}

void CDspTranslator::UnifyOperandTypes(int right, int left, bool bitwise) {
    const StackItem a = GetStackItem(right), b = GetStackItem(left);
    const bool aConstant = a.kind == SI_CONST, bConstant = b.kind == SI_CONST;
    if (aConstant && bConstant) return;
    if (aConstant || bConstant) {
        const int variable = aConstant ? left : right;
        const int constant = aConstant ? right : left;
        // Keeps the constant from being made a bool: 2.5 beside a bool becomes a float beside a
        // float.
        if (GetStackItem(variable).type == DspBool) CastStackEntry(variable, DspFloat, bitwise);
        ConstantToVariable(constant, GetStackItem(variable).type);
        return;
    }
    if (a.type == b.type) {
        // Two bools meet as floats. With bitwise set, the cast merely changes the type on the
        // entry and leaves the bits alone.
        if (a.type == DspBool) {
            CastStackEntry(right, DspFloat, bitwise);
            CastStackEntry(left, DspFloat, bitwise);
        }
        return;
    }
    if (Rank(a.type) < Rank(b.type))
        CastStackEntry(right, b.type, bitwise);
    else
        CastStackEntry(left, a.type, bitwise);
}

void CDspTranslator::CastStackEntry(int index, std::int32_t type, bool bitwise) {
    StackItem& entry = EntryAt(index);
    // Constants pass through unchanged; ConstantToVariable is given the wanted type when one is
    // needed in memory.
    if (entry.kind == SI_CONST) return;
    if (!IsValueType(entry.type) || !IsValueType(type)) throw DspCodeError("Unsupported Value Type");
    std::int32_t from = entry.type, to = type;
    // For bit operations int and bool count as float, so going from one of them to float or int is
    // a mere change of label below, and mask bits survive.
    if (bitwise) {
        if (from == DspInt || from == DspBool) from = DspFloat;
        if (to == DspInt) to = DspFloat;
    }
    if (from == to) {
        entry.type = type;
        return;
    }
    Write("\r\n// -> Cast operand to ");
    Write(TypeName(type));
    Write(" \r\n");
    // The entry's real type is passed, not the mapped one: an int going to double is converted by
    // value even with bitwise set.
    ConvertStackEntry(index, entry.type, type);
}

void CDspTranslator::ConvertStackEntry(int index, std::int32_t from, std::int32_t to) {
    if (from == to) return;
    // Bool and double are joined by way of float, in both directions. A bool of all ones first
    // becomes 1 as a float and is then widened.
    if (from == DspBool && to == DspDouble) {
        ConvertStackEntry(index, DspBool, DspFloat);
        ConvertStackEntry(index, DspFloat, DspDouble);
        return;
    }
    if (from == DspDouble && to == DspBool) {
        ConvertStackEntry(index, DspDouble, DspFloat);
        ConvertStackEntry(index, DspFloat, DspBool);
        return;
    }
    StackItem result = AllocateRegister(to);
    // A spill while allocating may have moved the source to a temporary.
    const StackItem source = GetStackItem(index);
    const std::string r = GetName(result, 0);
    if (from == DspDouble) {
        // Both halves convert to the low lanes of two registers, joined by the shuffle.
        const StackItem high = AllocateRegister(to);
        const StackItem current = GetStackItem(index);
        const std::string h = GetName(high, 0);
        const char* mnemonic = to == DspFloat ? "cvtpd2ps" : "cvttpd2dq";
        WriteInstruction(mnemonic, r, GetName(current, 0));
        WriteInstruction(mnemonic, h, GetName(current, 2));
        // 68 is binary 01 00 01 00: lanes 0 and 1 of r, followed by lanes 0 and 1 of h.
        WriteInstruction("shufps", r, h, "68");
        ReplaceStackItem(index, result);
        ReleaseRegisters(high);
        return;
    }
    if (to == DspDouble) {
        const char* mnemonic = from == DspInt ? "cvtdq2pd" : "cvtps2pd";
        const std::string hi = GetName(result, 2);
        WriteInstruction(mnemonic, r, GetName(source, 0));
        // The widening instruction reads two lanes. A variable can be read from lane 2 onwards,
        // while a register first has its upper half moved down.
        if (source.kind == SI_VAR) {
            WriteInstruction(mnemonic, hi, source.name + "[2]");
        } else {
            WriteInstruction("movhlps", hi, GetName(source, 0));
            WriteInstruction(mnemonic, hi, hi);
        }
        ReplaceStackItem(index, result);
        return;
    }
    const std::string s = GetName(source, 0);
    if (from == DspBool) {
        // All ones read as a float is a NaN, and predicate 4, not equal, holds for a NaN against
        // 0, so the mask survives the compare. The bits of 1 then cut it down to 1 in the target
        // type.
        WriteInstruction("xorps", r, r);
        WriteInstruction("cmpps", r, s, "4");
        if (to == DspFloat)
            WriteInstruction("andps", r, DeclareConstant("1", DspFloat));
        else
            WriteInstruction("pand", r, DeclareConstant("1", DspInt));
    } else if (to == DspBool) {
        // A float of 0.5 gives all ones, while 0 and -0 both give zero bits.
        WriteInstruction("xorps", r, r);
        WriteInstruction("cmpps", r, s, "4");
    } else if (from == DspInt && to == DspFloat) {
        WriteInstruction("cvtdq2ps", r, s);
    } else if (from == DspFloat && to == DspInt) {
        WriteInstruction("cvttps2dq", r, s);
    } else {
        ReleaseRegisters(result);
        throw DspCodeError("Unsupported Value Type");
    }
    ReplaceStackItem(index, result);
}
