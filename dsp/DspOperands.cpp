// Operand reads: literals, named constants and variables.
#include <numbers>

#include "asm/ValueText.h"
#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspNumbers.h"
#include "dsp/DspValueType.h"

namespace {

// The view does not copy, so the source text must outlive it.
std::string_view TextOf(const char* first, const char* last) {
    return std::string_view(first, static_cast<std::size_t>(last - first));
}

}  // namespace

// The float is widened and kept as a DspDouble constant, so 0.1 enters constant folding as about
// 0.10000000149.
void CDspTranslator::PushFloatLiteral(const char* first, const char* last) {
    // Decimal literals carry float precision.
    PushStackItem(StackItem::Constant(static_cast<double>(ParseValueTextFloat(TextOf(first, last))), DspDouble));
}

void CDspTranslator::PushDoubleLiteral(const char* first, const char* last) {
    PushStackItem(StackItem::Constant(ParseValueTextDouble(TextOf(first, last)), DspDouble));
}

// Starting from a fresh LaneSelection keeps the lanes of the previous operand out of this one. It
// has to run before SelectOperandLane and SetOperandLane, whose settings it would erase.
void CDspTranslator::SetOperandName(const char* first, const char* last) {
    m_operand = LaneSelection();
    m_operand.name.assign(first, last);
}

// Each call adds one lane. The character is used as an index without a check, so it must be a
// digit from 0 to 3. Naming all four lanes equals reading the whole operand, so selective drops
// back to false.
void CDspTranslator::SelectOperandLane(const char* first, const char*) {
    m_operand.lanes[*first - '0'] = true;
    m_operand.selective = !(m_operand.lanes[0] && m_operand.lanes[1] && m_operand.lanes[2] && m_operand.lanes[3]);
}

// An index of 0 or more makes the readers copy that one source lane into the lanes they load.
void CDspTranslator::SetOperandLane(const char* first, const char*) { m_operand.laneIndex = *first - '0'; }

// firstScalar is the position of the value's lane 0: 0 for a plain variable and four times the
// element number for an array. The result is pushed in a newly allocated register.
void CDspTranslator::ReadSelectedLanes(const std::string& name, std::int32_t type, int firstScalar) {
    const LaneSelection& sel = m_operand;
    // A broadcast replaces only the source lane, while the selection still goes by the destination
    // lane. With firstScalar 8 and laneIndex 1, each lane loads from name[9].
    auto source = [&](int lane) {
        const int k = sel.laneIndex >= 0 ? sel.laneIndex : lane;
        return name + "[" + std::to_string(firstScalar + k) + "]";
    };
    const StackItem item = AllocateRegister(type);
    if (type == DspDouble) {
        // Each half is loaded 64 bits at a time; a lane left out reads as zero.
        const std::string halves[2] = {GetName(item, 0), GetName(item, 2)};
        for (int half = 0; half < 2; ++half) {
            const int low = 2 * half, high = low + 1;
            const std::string& r = halves[half];
            // movlpd and movhpd each leave the other half of the register unchanged, so it is
            // cleared first if either half will not be loaded. With lanes 0 and 3 selected, both
            // registers are cleared and get one load each.
            if (sel.selective && (!sel.lanes[low] || !sel.lanes[high])) WriteInstruction("xorps", r, r);
            if (!(sel.selective && !sel.lanes[low])) WriteInstruction("movlpd", r, source(low));
            if (!sel.selective || sel.lanes[high]) WriteInstruction("movhpd", r, source(high));
        }
    } else {
        const std::string r = GetName(item, 0);
        WriteInstruction("movaps", r, GetName(StackItem::Variable(name, type), firstScalar));
        // 85 is binary 01010101, so the product repeats the two-bit lane number four times: lane 2
        // gives 170, binary 10101010. The mask has to follow the shuffle, because it applies to
        // destination lanes.
        if (sel.laneIndex >= 0) Write("shufps " + r + "," + r + "," + std::to_string(sel.laneIndex * 85) + "; \r\n");
        if (sel.selective)
            Write("andps " + r + "," + DeclareMask(sel.lanes[0], sel.lanes[1], sel.lanes[2], sel.lanes[3]) + "; \r\n");
    }
    PushStackItem(item);
}

void CDspTranslator::ReadOperand() {
    const std::string& name = m_operand.name;
    // The predefined double constants are doubles in the data area, though nothing declares them.
    const bool predefinedDouble = name == "_DPI" || name == "_DE" || name == "_DSQRT2";
    // A declaration with one of these names takes precedence over the predefined type.
    const std::int32_t type = predefinedDouble && !FindDeclaration(name) ? DspDouble : GetDeclaredType(name);
    // Lane selection works on data in memory, so it comes before folding, and a named constant
    // with a selection is read as a variable.
    if (m_operand.selective || m_operand.laneIndex >= 0) {
        Write(std::string("\r\n// Deal with channel selection/broadcast of ") +
              (type == DspDouble ? "double" : "float/int") + " operand '" + name + "'\r\n");
        ReadSelectedLanes(name, type, 0);
        return;
    }
    // Named constants fold, except for texts written before they existed.
    if (m_compatibilityMode != Compatibility_3_0_8) {
        // Zero stands for "no match", which works because none of the named constants is zero.
        double constant = 0.0;
        if (name == "PI" || name == "DPI")
            constant = std::numbers::pi;
        else if (name == "E" || name == "DE")
            constant = std::numbers::e;
        else if (name == "SQRT2" || name == "DSQRT2")
            constant = std::numbers::sqrt2;
        if (constant != 0.0) {
            PushStackItem(StackItem::Constant(constant, DspDouble));
            return;
        }
    }
    // No load is emitted here; the operator that consumes the entry reads the variable in place.
    PushStackItem(StackItem::Variable(name, type));
}

// The selection is cleared so that lanes chosen earlier do not apply to the element. The name is
// saved first because the assignment would wipe it.
void CDspTranslator::PushArrayVariable(const char* first, const char* last) {
    const std::string name(first, last);
    PushStackItem(StackItem::Variable(name, GetDeclaredType(name)));
    const std::string operandName = m_operand.name;
    m_operand = LaneSelection();
    m_operand.name = operandName;
}

// Expects the index on top and the array below it, and leaves the element in their place. Lanes
// may hold different indices, so a computed index is read lane by lane through eax.
void CDspTranslator::ReadArrayElement() {
    const std::string array = GetStackItem(1).name;
    const std::int32_t type = GetDeclaredType(array);
    AddArrayIndexLimiting(0, array);
    if (ReadArrayElementAt()) return;
    const StackItem index = GetStackItem(0);
    if (index.kind != SI_XMM) throw DspCodeError("AddArrayIndexLimiting pushed wrong type to stack");

    Write("\r\n// Move array index to var\r\n");
    const std::string j = DeclareScratchVariable("tmp", DspInt), x = GetName(index, 0);
    // Element index to byte offset: 16 bytes per element, 32 for doubles.
    Write("pslld " + x + (type == DspDouble ? ",5;\r\n" : ",4;\r\n"));
    // An xmm register cannot address memory, so the offsets go through a variable from which eax
    // can load one lane at a time.
    WriteInstruction("movaps", j, x);
    Write("\r\n// Read from Array '" + array + "'\r\n");
    Write("push eax;\r\n");
    const std::string v = GetTemporary(type);
    for (int i = 0; i < 4; ++i) {
        // A lane the target does not need is skipped, which leaves that lane of the temporary
        // unwritten.
        if (!TargetNeedsLane(i)) continue;
        const int k = m_operand.laneIndex >= 0 ? m_operand.laneIndex : i;
        const std::string g = k == 0 ? "[eax]" : "[eax+" + std::to_string(k) + "]";
        const bool wanted = !m_operand.selective || m_operand.lanes[i];
        const std::string lane = "[" + std::to_string(i) + "]";
        // A double does not fit into eax, so it is copied through the floating-point stack. Float
        // and int are moved as 32 raw bits, with eax holding first the offset and then the value.
        if (type == DspDouble) {
            if (wanted)
                Write("mov eax," + j + lane + "; dfld " + array + g + "; dfstp " + v + lane + ";\r\n");
            else
                Write("fldz; dfstp " + v + lane + ";\r\n");
        } else {
            if (wanted)
                Write("mov eax," + j + lane + "; mov eax," + array + g + "; mov " + v + lane + ",eax;\r\n");
            else
                Write("mov " + v + lane + ",0;\r\n");
        }
    }
    Write("pop eax;\r\n");
    // Popping the index frees its register and brings the array entry to index 0, where the result
    // replaces it.
    PopStackItem(0);
    ReplaceStackItem(0, StackItem::Variable(v, type));
}

// Returns false with the stack untouched if the index is not a constant, so that ReadArrayElement
// can go on with both entries.
bool CDspTranslator::ReadArrayElementAt() {
    const StackItem index = GetStackItem(0);
    if (index.kind != SI_CONST) return false;
    const std::string array = GetStackItem(1).name;
    const std::int32_t type = GetDeclaredType(array);
    const int element = TruncateToInt32(index.value);
    // An element has four scalars, so element 3 covers array[12] to array[15]. For a double the
    // second register starts two scalars further on.
    const int first = 4 * element;
    const std::string shown = "[" + std::to_string(element) + "]";
    PopStackItem(0);
    PopStackItem(0);
    if (m_operand.selective || m_operand.laneIndex >= 0) {
        if (type == DspDouble)
            Write("\r\n// Read from '" + array + shown + "' and deal with channel selection/broadcast of double \r\n");
        else
            Write("\r\n// Read from '" + array + shown + "' and deal with channel selection/broadcast of float/int\r\n");
        ReadSelectedLanes(array, type, first);
        return true;
    }
    Write("\r\n// Read from '" + array + shown + "'\r\n");
    const StackItem item = AllocateRegister(type);
    const StackItem variable = StackItem::Variable(array, type);
    WriteInstruction("movaps", GetName(item, 0), GetName(variable, first));
    if (type == DspDouble) WriteInstruction("movaps", GetName(item, 2), GetName(variable, first + 2));
    PushStackItem(item);
    return true;
}
