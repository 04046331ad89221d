// Hop, loop and stage blocks and the conditional expression.
#include "asm/ValueText.h"
#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspValueType.h"

namespace {

std::string_view TextOf(const char* first, const char* last) {
    return std::string_view(first, static_cast<std::size_t>(last - first));
}

}  // namespace

// The offset in the source text makes the name, so blocks opened at different places get different
// labels: "hop" at offset 120 gives hop120.
std::string CDspTranslator::SourceLabel(const char* prefix, const char* at) const {
    return prefix + std::to_string(at - m_textStart);
}

// The count less one serves as the mask, so the count has to be a power of two: 256 gives mask
// 255, and the block runs when ecx is 0, 256, 512. The push of eax comes before the jump, so both
// paths reach the label with eax still on the stack.
void CDspTranslator::BeginHop(const char* first, const char* last) {
    const std::string label = SourceLabel("hop", first);
    // The block runs where the sample counter's low bits under the mask are all zero.
    Write("\r\n// Hop {\r\npush eax;\r\nmov eax," + std::to_string(ParseValueTextInt(TextOf(first, last)) - 1) +
          ";\r\nand eax,ecx;\r\njnz " + label + ";\r\n");
    m_hopLabels.push_back(label);
}

void CDspTranslator::EndHop() {
    if (m_hopLabels.empty()) throw DspCodeError("Hop block closed without opening");
    // The label stands before the pop, so the path that skips the block restores eax too.
    Write(m_hopLabels.back() + ":\r\npop eax;\r\n// } Hop\r\n");
    m_hopLabels.pop_back();
}

void CDspTranslator::BeginLoopHeader() { m_target = LaneSelection(); }

// A literal count is kept as text and pasted into the code. BeginLoop takes an empty text to mean
// that the count is on the operand stack.
void CDspTranslator::SetLoopCount(const char* first, const char* last) { m_loopCount.assign(first, last); }

void CDspTranslator::ClearLoopCount() { m_loopCount.clear(); }

// Saves eax, loads the counter and pushes it again at the head of each pass, so the body may
// change eax as long as it leaves the machine stack balanced. EndLoop undoes both pushes.
void CDspTranslator::BeginLoop(const char* first, const char*) {
    std::string label = SourceLabel("loop", first);
    if (!m_loopCount.empty()) {
        if (ParseValueTextInt(m_loopCount) == 1) {
            // A single pass needs no loop code, yet an empty label still goes on the list so that
            // EndLoop finds its match.
            label.clear();
        } else {
            Write("\r\n// Loop (" + m_loopCount + ") {\r\npush eax;\r\nmov eax," + m_loopCount + ";\r\n" + label +
                  ":\r\npush eax;\r\n");
        }
        m_loopLabels.push_back(label);
        return;
    }
    Write("\r\n// Loop (using term) {\r\npush eax;\r\n");
    const std::string t = DeclareScratchVariable("tmp", DspFloat);
    if (GetStackItem(0).kind == SI_CONST)
        ConstantToVariable(0, DspFloat);
    else
        CastStackEntry(0, DspFloat, false);
    BringTopIntoRegister();
    const StackItem count = GetStackItem(0);
    const std::string x = GetName(count, 0);
    // Lane 0 of the count, at most 32768, rounded by the x87 unit.
    WriteInstruction("minps", x, DeclareConstant("32768", DspFloat));
    WriteInstruction("movaps", t, x);
    // fld reads from memory, hence the store above; fistp leaves an integer in the same lane,
    // ready for eax.
    Write("fld " + t + "[0]; fistp " + t + "[0];\r\nmov eax," + t + "[0];\r\n");
    PopStackItem(0);
    Write(label + ":\r\npush eax;\r\n");
    m_loopLabels.push_back(label);
}

void CDspTranslator::EndLoop() {
    if (m_loopLabels.empty()) throw DspCodeError("Loop block closed without opening");
    const std::string label = m_loopLabels.back();
    m_loopLabels.pop_back();
    if (label.empty()) return;
    // The test follows the body: a count of 0 or less runs it once.
    Write("pop eax;\r\ndec eax;\r\njg " + label + "; \r\npop eax;\r\n// } Loop\r\n");
}

void CDspTranslator::BeginStage(const char* first, const char* last) {
    Write("stage" + std::to_string(ParseValueTextInt(TextOf(first, last))) + ";\r\n");
}

void CDspTranslator::EndStage() { Write("stage2;\r\n"); }

// Condition, then-value and otherwise-value lie at 2, 1 and 0 of the operand stack and give way to
// one blended value.
void CDspTranslator::Conditional() {
    Write("\r\n// Conditional");
    if (FoldConditional()) return;
    // UnifyOperandTypes does nothing for two constants, so one of them becomes a variable first,
    // in the declared type of the target.
    if (GetStackItem(1).kind == SI_CONST && GetStackItem(0).kind == SI_CONST)
        ConstantToVariable(0, GetDeclaredType(m_target.name));
    UnifyOperandTypes(0, 1, false);
    if (GetStackItem(2).kind == SI_CONST)
        throw DspCodeError("Conditional with a constant condition and values that are not constant");
    const std::int32_t type = GetStackItem(0).type;
    // When the result is float or int, the bitwise cast keeps the bits of a bool or int mask; a
    // cast by value would turn a bool of all ones into 1 and spoil the blend.
    CastStackEntry(2, type, true);
    const bool isDouble = type == DspDouble, isFloat = type == DspFloat;
    const char* move = isDouble ? "movapd" : "movaps";
    const char* exclusive = isDouble ? "xorpd" : isFloat ? "xorps" : "pxor";
    const char* either = isDouble ? "orpd" : isFloat ? "orps" : "por";
    const char* both = isDouble ? "andpd" : isFloat ? "andps" : "pand";
    const StackItem ones =
        StackItem::Variable(DeclareConstant(isDouble ? "0xffffffffffffffff" : "0xffffffff", type), type);
    Write("\r\n");
    // (C and A) or (not C and B), bit by bit.
    const StackItem w = AllocateRegister(type);
    EmitPairInstruction(move, w, ones);
    EmitPairInstruction(exclusive, w, GetStackItem(2));
    EmitPairInstruction(both, w, GetStackItem(0));
    const StackItem condition = GetStackItem(2), then = GetStackItem(1);
    // An operand that is already in a register takes the result, and the pops then leave its slot
    // on top. With both in memory, a further register is needed.
    if (condition.kind == SI_XMM) {
        EmitPairInstruction(both, condition, then);
        EmitPairInstruction(either, condition, w);
        PopStackItem(0);
        PopStackItem(0);
    } else if (then.kind == SI_XMM) {
        EmitPairInstruction(both, then, condition);
        EmitPairInstruction(either, then, w);
        PopStackItem(0);
        PopStackItem(1);
    } else {
        const StackItem f = AllocateRegister(type);
        EmitPairInstruction(move, f, GetStackItem(2));
        EmitPairInstruction(both, f, GetStackItem(1));
        EmitPairInstruction(either, f, w);
        PopStackItem(0);
        PopStackItem(0);
        ReplaceStackItem(0, f);
    }
    // w was never put on the operand stack, so no pop frees it.
    ReleaseRegisters(w);
}
