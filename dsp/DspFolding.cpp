// Folding of operators and functions whose operands are all constants at translation time. The
// folded result replaces the operands; the comment of the construct says " -> optimized out".
#include <cmath>

#include "dsp/CDspTranslator.h"
#include "dsp/DspCodeError.h"
#include "dsp/DspNumbers.h"

namespace {

constexpr std::uint64_t kSignBit = 0x8000000000000000u;
// The folded form of true: every bit set. Read as a number it is a NaN, so it is meant for bit
// operations and as a condition.
const double kAllBits = BitsDouble(~std::uint64_t{0});

// Works on 32-bit integers, with the count cut to its low five bits, so 33 shifts by 1. For -8
// shifted by 1, '>' fills with zeros and gives 2147483644, while '}' keeps the sign and gives -4.
double Shift(char code, double value, double count) {
    const std::uint32_t bits = static_cast<std::uint32_t>(TruncateToInt32(value));
    const int n = TruncateToInt32(count) & 31;
    switch (code) {
        case '<': return static_cast<std::int32_t>(bits << n);
        case '>': return static_cast<std::int32_t>(bits >> n);
        default: return static_cast<std::int32_t>(bits) >> n;
    }
}

}  // namespace

// Returns false, with nothing written or changed, unless both operands are constants; the caller
// then has to emit code. On success one constant with the left operand's type replaces the two.
// The other folds follow the same pattern.
bool CDspTranslator::FoldBinaryOperator(char code) {
    const StackItem left = GetStackItem(1), right = GetStackItem(0);
    if (left.kind != SI_CONST || right.kind != SI_CONST) return false;
    Write(" -> optimized out");
    const double l = left.value, r = right.value;
    double result;
    switch (code) {
        case '+': result = l + r; break;
        case '-': result = l - r; break;
        case '*': result = l * r; break;
        case '/': result = l / r; break;
        // fmod keeps the sign of the dividend, as the code from EmitModulo does: -7 % 3 gives -1.
        case '%': result = std::fmod(l, r); break;
        case '^': result = std::pow(l, r); break;
        // The bits of the doubles are combined, not integer values, so a folded comparison works
        // as a mask: true & 2.5 gives 2.5 and false & 2.5 gives 0.
        case '&': result = BitsDouble(DoubleBits(l) & DoubleBits(r)); break;
        case '|': result = BitsDouble(DoubleBits(l) | DoubleBits(r)); break;
        case '~': result = BitsDouble(DoubleBits(l) ^ DoubleBits(r)); break;
        case '<':
        case '>':
        case '}': result = Shift(code, l, r); break;
        default: throw DspCodeError("Unsupported Simple Operation type");
    }
    PopStackItem(0);
    ReplaceStackItem(0, StackItem::Constant(result, left.type));
    return true;
}

bool CDspTranslator::FoldComparison(int code) {
    const StackItem left = GetStackItem(1), right = GetStackItem(0);
    if (left.kind != SI_CONST || right.kind != SI_CONST) return false;
    Write(" -> optimized out");
    const double l = left.value, r = right.value;
    bool holds;
    // With a NaN on either side, != holds and the other comparisons fail.
    switch (code) {
        case 0: holds = l == r; break;
        case 1: holds = l < r; break;
        case 2: holds = l <= r; break;
        case 4: holds = l != r; break;
        case 5: holds = l >= r; break;
        case 6: holds = l > r; break;
        default: throw DspCodeError("Unsupported Comparison Type");
    }
    PopStackItem(0);
    ReplaceStackItem(0, StackItem::Constant(holds ? kAllBits : 0.0, left.type));
    return true;
}

bool CDspTranslator::FoldUnaryOperator(char code) {
    const StackItem x = GetStackItem(0);
    if (x.kind != SI_CONST) return false;
    Write(" -> optimized out");
    double result;
    switch (code) {
        // Flipping all 64 bits turns a folded true into 0 and 0 into true.
        case '~': result = BitsDouble(~DoubleBits(x.value)); break;
        // Flipping the sign bit turns 0 into -0, for which the sign function then folds to -1.
        case '-': result = BitsDouble(DoubleBits(x.value) ^ kSignBit); break;
        default: throw DspCodeError("Unsupported Unary Operation type");
    }
    ReplaceStackItem(0, StackItem::Constant(result, x.type));
    return true;
}

// The codes 0, 7 and 8 come from FuncAbs and EmitFloorCeil. Another code throws with the operand
// still in place.
bool CDspTranslator::FoldFunction(int code) {
    const StackItem x = GetStackItem(0);
    if (x.kind != SI_CONST) return false;
    Write(" -> optimized out");
    double result;
    switch (code) {
        case 0: result = BitsDouble(DoubleBits(x.value) & ~kSignBit); break;
        case 7: result = std::floor(x.value); break;
        case 8: result = std::ceil(x.value); break;
        default: throw DspCodeError("Unsupported Single Operand function type");
    }
    ReplaceStackItem(0, StackItem::Constant(result, x.type));
    return true;
}

bool CDspTranslator::FoldMaxMin(int code) {
    const StackItem left = GetStackItem(1), right = GetStackItem(0);
    if (left.kind != SI_CONST || right.kind != SI_CONST) return false;
    Write(" -> optimized out");
    const double l = left.value, r = right.value;
    const bool unordered = std::isnan(l) || std::isnan(r);
    double result;
    switch (code) {
        // With a NaN on either side the left operand wins: the max of 3 and NaN is 3, the max of
        // NaN and 3 is NaN.
        case 18: result = r <= l || unordered ? l : r; break;
        case 19: result = l <= r || unordered ? l : r; break;
        default: throw DspCodeError("Unsupported Two Operand function type");
    }
    PopStackItem(0);
    ReplaceStackItem(0, StackItem::Constant(result, left.type));
    return true;
}

bool CDspTranslator::FoldConditional() {
    const StackItem condition = GetStackItem(2), then = GetStackItem(1), otherwise = GetStackItem(0);
    if (condition.kind != SI_CONST || then.kind != SI_CONST || otherwise.kind != SI_CONST) return false;
    Write(" -> optimized out");
    const std::uint64_t c = DoubleBits(condition.value);
    // The same blend as the code written by Conditional. A condition of all ones gives the
    // then-value and 0 gives the other; a different condition, 1.0 included, mixes bits of both.
    const double result = BitsDouble((DoubleBits(otherwise.value) & ~c) | (c & DoubleBits(then.value)));
    PopStackItem(0);
    PopStackItem(0);
    ReplaceStackItem(0, StackItem::Constant(result, condition.type));
    return true;
}
