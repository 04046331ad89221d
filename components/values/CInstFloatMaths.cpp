/*
 * Serves nine trigonometric and hyperbolic functions with one class. The constructor finds the
 * table entry for the type id once and keeps a pointer to it, and Compute applies that entry to
 * the pulled value. Angles are in radians.
 */
#include "components/values/CInstFloatMaths.h"

#include <cmath>
#include <limits>

namespace {

constexpr std::int16_t kOlderTangentId = 39;
constexpr std::int16_t kTangentId = 412;
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each entry holds a type id, the function and the lowest and highest argument it accepts. The
// table has static lifetime, so the pointers kept to its entries stay valid.
constexpr CInstFloatMaths::Function kFunctions[] = {
    {410, [](float x) { return std::sin(x); }, -kInf, kInf},
    {411, [](float x) { return std::cos(x); }, -kInf, kInf},
    {412, [](float x) { return std::tan(x); }, -kInf, kInf},
    {413, [](float x) { return std::asin(x); }, -1.0f, 1.0f},
    {414, [](float x) { return std::acos(x); }, -1.0f, 1.0f},
    {415, [](float x) { return std::atan(x); }, -kInf, kInf},
    {416, [](float x) { return std::sinh(x); }, -kInf, kInf},
    {417, [](float x) { return std::cosh(x); }, -kInf, kInf},
    {418, [](float x) { return std::tanh(x); }, -kInf, kInf},
};

const CInstFloatMaths::Function* FindFunction(std::int16_t typeId) {
    for (const auto& function : kFunctions)
        if (function.typeId == typeId) return &function;
    return nullptr;
}

}  // namespace

// The older tangent id is replaced before the base class gets it, and the lookup then uses the id
// the base reports.
CInstFloatMaths::CInstFloatMaths(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInstFloatOperator(typeId == kOlderTangentId ? kTangentId : typeId, synth, parent, x, y, Caching::PerPullId),
      m_function(FindFunction(GetTypeId())) {}

float CInstFloatMaths::Compute(TriggerId id) {
    const float x = PullFloat(0, id);
    // An id without an entry gives 0, and so does an argument out of range: the arcsine of 1.5 is
    // 0 here and not NaN.
    if (!m_function || x < m_function->low || x > m_function->high) return 0.0f;
    return m_function->apply(x);
}
