// Assignment statements: the target, its lane selection and operator, and the store.
#include <algorithm>

#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspNumbers.h"
#include "dsp/DspValueType.h"

// Replacing the whole selection clears the lanes and broadcast index of the previous statement, so
// this step must come before the lane steps.
void CDspTranslator::SetTargetName(const char* first, const char* last) {
    m_target = LaneSelection();
    m_target.name.assign(first, last);
}

// The digit indexes lanes directly and must be 0 to 3. Lanes 0, 1 and 3 make the target selective;
// adding lane 2 completes the set, and the store is a full one again.
void CDspTranslator::SelectTargetLane(const char* first, const char*) {
    m_target.lanes[*first - '0'] = true;
    m_target.selective = !(m_target.lanes[0] && m_target.lanes[1] && m_target.lanes[2] && m_target.lanes[3]);
}

void CDspTranslator::SetTargetLane(const char* first, const char*) { m_target.laneIndex = *first - '0'; }

void CDspTranslator::SetAssignOperator(const char* first, const char* last) { m_assignOperator.assign(first, last); }

// A broadcast reads a single lane of the value, so with laneIndex 2 only lane 2 has to be
// computed, whichever lanes are written.
bool CDspTranslator::TargetNeedsLane(int lane) const {
    if (m_target.laneIndex >= 0) return m_target.laneIndex == lane;
    return !m_target.selective || m_target.lanes[lane];
}

void CDspTranslator::AssignVariable() {
    EmitAssignment(0);
    ResetOperandStack();
}

// Stores the top stack entry into the target and leaves the stack to the caller, who resets it.
// Lanes are counted through the whole array, four to an element, so element 3 starts at lane 12.
void CDspTranslator::EmitAssignment(int element) {
    const std::string& target = m_target.name;
    const std::int32_t type = GetDeclaredType(target);
    const StackItem targetItem = StackItem::Variable(target, type);
    const int offset = 4 * element;
    if (!m_assignOperator.empty() && m_assignOperator[0] != '=') {
        // The variable item is built from a name and a type without an element, so an element past
        // 0 is loaded into a register through the lane offset. Either way the old value goes in at
        // index 1, below the new one, which makes it the left operand: "a -= b" computes a - b.
        if (element != 0) {
            const StackItem current = AllocateRegister(type);
            EmitPairInstruction("movaps", current, targetItem, {}, 0, offset);
            InsertStackItem(1, current);
        } else {
            InsertStackItem(1, targetItem);
        }
        EmitBinaryOperator(m_assignOperator[0]);
    }
    // The store code below tells register entries from variables and has no case for a constant,
    // so a constant is converted first.
    ConstantToVariable(0, type);
    CastStackEntry(0, type, false);
    const std::string suffix = element != 0 ? "[" + std::to_string(element) + "]" : "";
    const bool laneIndex = m_target.laneIndex >= 0 && m_target.laneIndex <= 3;
    // Under a broadcast every written lane reads the same source lane; otherwise lane i reads lane
    // i.
    auto sourceLane = [&](int lane) { return laneIndex ? m_target.laneIndex : lane; };
    auto laneText = [](const std::string& name, int lane) { return name + "[" + std::to_string(lane) + "]"; };
    StackItem value = GetStackItem(0);

    if (type == DspDouble && (m_target.selective || laneIndex)) {
        Write("\r\n// Broadcast/Selective assignment to double '" + target + suffix + "'\r\n");
        // The lane-by-lane copy addresses its source by name and lane in memory, so a register
        // value is stored to a scratch variable first.
        if (value.kind == SI_XMM) {
            const StackItem scratch = StackItem::Variable(DeclareScratchVariable("tmp", DspDouble), DspDouble);
            EmitPairInstruction("movaps", scratch, value);
            value = scratch;
        }
        for (int i = 0; i < 4; ++i) {
            if (m_target.selective && !m_target.lanes[i]) continue;
            Write("dfld " + laneText(value.name, sourceLane(i)) + "; dfstp " + laneText(target, offset + i) + ";\r\n");
        }
        return;
    }
    if (m_target.selective) {
        Write("\r\n// Broadcast/Selective assignment to float/int '" + target + suffix + "'\r\n");
        if (value.kind == SI_XMM) {
            const StackItem scratch = StackItem::Variable(DeclareScratchVariable("tmp", type), type);
            EmitPairInstruction("movaps", scratch, value);
            value = scratch;
        }
        // eax carries each lane from memory to memory, and its old content is restored after the
        // loop. A plain mov copies the 32 bits unchanged, so float and int share this path. With
        // lanes 1 and 3 of element 2 selected, lanes 9 and 11 of the array are written.
        Write("push eax;\r\n");
        for (int i = 0; i < 4; ++i) {
            if (!m_target.lanes[i]) continue;
            Write("mov eax," + laneText(value.name, sourceLane(i)) + "; mov " + laneText(target, offset + i) +
                  ",eax;\r\n");
        }
        Write("pop eax;\r\n");
        return;
    }
    if (laneIndex)
        Write("\r\n// Broadcast assignment to float/int '" + target + suffix + "'\r\n");
    else
        Write("\r\n// Assignment to '" + target + suffix + "'\r\n");
    // movaps cannot copy from memory to memory, so a variable passes through a register.
    if (value.kind == SI_VAR) {
        const StackItem loaded = AllocateRegister(type);
        EmitPairInstruction("movaps", loaded, GetStackItem(0));
        value = loaded;
    }
    if (laneIndex) {
        const std::string r = GetName(value, 0);
        // Multiplying by 85, binary 01010101, repeats the two-bit lane number in all four fields
        // of the shuffle mask: lane 2 gives 170, binary 10101010, and every lane receives lane 2.
        Write("shufps " + r + "," + r + "," + std::to_string(m_target.laneIndex * 85) + "; \r\n");
        Write("movaps " + GetName(targetItem, offset) + "," + r + ";\r\n");
        return;
    }
    EmitPairInstruction("movaps", targetItem, value, {}, offset, 0);
}

void CDspTranslator::AddArrayIndexLimiting(int position, const std::string& arrayName) {
    // A size of 0 cannot come from a declaration; element 0 is then the only index used.
    const int last = std::max(GetArraySize(arrayName) - 1, 0);
    Write("\r\n// Array index range check");
    StackItem& index = EntryAt(position);
    if (index.kind == SI_CONST) {
        Write("->optimized out\r\n");
        double value = index.value;
        // The negated test also catches NaN, which becomes 0. For ten elements, -1 becomes 0 and
        // 12 becomes 9. A fraction such as 2.7 stays in the value, and AssignArrayElement
        // truncates it.
        if (!(value >= 0)) value = 0;
        if (value > last) value = last;
        index.value = value;
        index.type = DspInt;
        return;
    }
    Write("\r\n");
    // The lanes are compared as floats, so an index of another type is converted first.
    CastStackEntry(position, DspFloat, false);
    if (GetStackItem(position).kind == SI_VAR) {
        const StackItem loaded = AllocateRegister(DspFloat);
        Write("movaps " + GetName(loaded, 0) + "," + GetName(GetStackItem(position), 0) + ";\r\n");
        ReplaceStackItem(position, loaded);
    }
    StackItem& clamped = EntryAt(position);
    const std::string x = GetName(clamped, 0);
    // Clamping precedes the conversion, so a huge index cannot overflow it. maxps returns its
    // second operand when a lane is NaN, which turns such a lane into 0, as in the constant case.
    // With ten elements, 9.6 is limited to 9 and 3.9 truncates to 3.
    Write("maxps " + x + "," + DeclareConstant("0", DspFloat) + ";\r\n");
    Write("minps " + x + "," + DeclareConstant(std::to_string(last), DspFloat) + ";\r\n");
    Write("cvttps2dq " + x + "," + x + ";\r\n");
    // The conversion was written as plain text, so the stack entry has to be told its new type
    // through the reference.
    clamped.type = DspInt;
}

// Expects the value on top of the stack and the index below it. A constant index names one element
// for all lanes and ends in EmitAssignment; otherwise each lane may address a different element
// and is stored separately.
void CDspTranslator::AssignArrayElement() {
    const std::string& target = m_target.name;
    const std::int32_t type = GetDeclaredType(target);
    AddArrayIndexLimiting(1, target);
    const StackItem index = GetStackItem(1);
    if (index.kind == SI_CONST) {
        PopStackItem(1);
        EmitAssignment(TruncateToInt32(index.value));
        ResetOperandStack();
        return;
    }
    if (index.kind != SI_XMM) throw DspCodeError("AddArrayIndexLimiting pushed wrong type to stack");

    Write("\r\n// Move array index to var\r\n");
    const std::string j = DeclareScratchVariable("idx", DspInt), x = GetName(index, 0);
    // Turns each lane's index into a byte offset: an element is 16 bytes for four 32-bit lanes and
    // 32 bytes for four doubles, so index 3 becomes 48 or 96.
    Write("pslld " + x + (type == DspDouble ? ",5;\r\n" : ",4;\r\n"));
    WriteInstruction("movaps", j, x);
    Write("push eax;\r\n");
    auto element = [&](int lane) { return target + (lane == 0 ? "[eax]" : "[eax+" + std::to_string(lane) + "]"); };
    auto laneText = [](const std::string& name, int lane) { return name + "[" + std::to_string(lane) + "]"; };

    if (!m_assignOperator.empty() && m_assignOperator[0] != '=') {
        // The addressed elements' lanes, read into a scratch copy, are the left operand.
        const std::string copy = DeclareScratchVariable(target, type);
        // eax is reloaded for every lane because the offsets differ and, outside the double case,
        // the element's value has just overwritten it.
        for (int i = 0; i < 4; ++i) {
            Write("mov eax," + laneText(j, i) + "; ");
            if (type == DspDouble)
                Write("dfld " + element(i) + "; dfstp " + laneText(copy, i) + ";\r\n");
            else
                Write("mov eax," + element(i) + "; mov " + laneText(copy, i) + ",eax;\r\n");
        }
        // The copy goes between the value and the index, so the operator consumes the upper two
        // entries and the index stays below its result.
        InsertStackItem(1, StackItem::Variable(copy, type));
        EmitBinaryOperator(m_assignOperator[0]);
    }
    ConstantToVariable(0, type);
    CastStackEntry(0, type, false);
    Write("\r\n// Assign to Array '" + target + "'\r\n");
    StackItem value = GetStackItem(0);
    if (value.kind == SI_XMM) {
        const StackItem scratch = StackItem::Variable(DeclareScratchVariable("tmp", type), type);
        EmitPairInstruction("movaps", scratch, value);
        value = scratch;
    }
    // eax must hold the offset until the store, so float and int values travel through ecx.
    // Doubles go through dfld and dfstp and need no second register.
    if (type != DspDouble) Write("push ecx;\r\n");
    for (int i = 0; i < 4; ++i) {
        if (m_target.selective && !m_target.lanes[i]) continue;
        // With laneIndex 2, value lane 2 goes to every selected lane, each still at the element
        // its own index addresses.
        const int k = m_target.laneIndex >= 0 ? m_target.laneIndex : i;
        Write("mov eax," + laneText(j, i) + "; ");
        if (type == DspDouble)
            Write("dfld " + laneText(value.name, k) + "; dfstp " + element(i) + ";\r\n");
        else
            Write("mov ecx," + laneText(value.name, k) + "; mov " + element(i) + ",ecx;\r\n");
    }
    if (type != DspDouble) Write("pop ecx;\r\n");
    Write("pop eax;\r\n");
    // Also releases the index entry, which this path leaves on the stack.
    ResetOperandStack();
}
