// Operand reads: literals, named constants and variables.
#include <numbers>

#include "asm/ValueText.h"
#include "dsp/CDspTranslator.h"
#include "dsp/DspValueType.h"

namespace {

std::string_view TextOf(const char* first, const char* last) {
    return std::string_view(first, static_cast<std::size_t>(last - first));
}

}  // namespace

void CDspTranslator::PushFloatLiteral(const char* first, const char* last) {
    // Decimal literals carry float precision.
    PushStackItem(StackItem::Constant(static_cast<double>(ParseValueTextFloat(TextOf(first, last))), DspDouble));
}

void CDspTranslator::PushDoubleLiteral(const char* first, const char* last) {
    PushStackItem(StackItem::Constant(ParseValueTextDouble(TextOf(first, last)), DspDouble));
}

void CDspTranslator::SetOperandName(const char* first, const char* last) {
    m_operand = LaneSelection();
    m_operand.name.assign(first, last);
}

void CDspTranslator::SelectOperandLane(char digit) {
    m_operand.lanes[digit - '0'] = true;
    m_operand.selective = !(m_operand.lanes[0] && m_operand.lanes[1] && m_operand.lanes[2] && m_operand.lanes[3]);
}

void CDspTranslator::SetOperandLane(char digit) { m_operand.laneIndex = digit - '0'; }

void CDspTranslator::ReadOperand() {
    const std::string& name = m_operand.name;
    // PENDING(dsp-translator): lane lists and lane indexes of operands are read as the whole value.
    if (m_compatibilityMode != Compatibility_3_0_8) {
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
    PushStackItem(StackItem::Variable(name, GetDeclaredType(name)));
}
