// Assignment statements: the target, its lane selection and operator, and the store.
#include "dsp/CDspTranslator.h"
#include "dsp/DspValueType.h"

void CDspTranslator::SetTargetName(const char* first, const char* last) {
    m_target = LaneSelection();
    m_target.name.assign(first, last);
}

void CDspTranslator::SelectTargetLane(char digit) {
    m_target.lanes[digit - '0'] = true;
    m_target.selective = !(m_target.lanes[0] && m_target.lanes[1] && m_target.lanes[2] && m_target.lanes[3]);
}

void CDspTranslator::SetTargetLane(char digit) { m_target.laneIndex = digit - '0'; }

void CDspTranslator::SetAssignOperator(const char* first, const char* last) { m_assignOperator.assign(first, last); }

bool CDspTranslator::TargetNeedsLane(int lane) const {
    if (m_target.laneIndex >= 0) return m_target.laneIndex == lane;
    return !m_target.selective || m_target.lanes[lane];
}

void CDspTranslator::AssignVariable() {
    EmitAssignment(0);
    ResetOperandStack();
}

void CDspTranslator::EmitAssignment(int element) {
    const std::string& target = m_target.name;
    const std::int32_t type = GetDeclaredType(target);
    const StackItem targetItem = StackItem::Variable(target, type);
    const int offset = 4 * element;
    if (!m_assignOperator.empty() && m_assignOperator[0] != '=') {
        if (element != 0) {
            const StackItem current = AllocateRegister(type);
            EmitPairInstruction("movaps", current, targetItem, {}, 0, offset);
            InsertStackItem(1, current);
        } else {
            InsertStackItem(1, targetItem);
        }
        EmitBinaryOperator(m_assignOperator[0]);
    }
    ConstantToVariable(0, type);
    CastStackEntry(0, type, false);
    const std::string suffix = element != 0 ? "[" + std::to_string(element) + "]" : "";

    // PENDING(dsp-translator): the selective, broadcast and double forms.
    Write("\r\n// Assignment to '" + target + suffix + "'\r\n");
    StackItem value = GetStackItem(0);
    if (value.kind == SI_VAR) {
        const StackItem loaded = AllocateRegister(type);
        EmitPairInstruction("movaps", loaded, GetStackItem(0));
        value = loaded;
    }
    EmitPairInstruction("movaps", targetItem, value, {}, offset, 0);
}
