/*
 * Pulls two operands, combines them with the operation the derived component supplies, and answers
 * in the output's type. Scalar pulls go directly from the inputs to the operation. Array pulls
 * pass through a cache: the trigger id and the cache kind decide whether to compute, the inputs
 * become operands, and an element loop fills the vector whose address is returned. One cache kind
 * is active at a time, and the id of the last computation is shared by the three array getters.
 */
#include "components/generic/CInstAllMaths.h"

#include "components/generic/AudioLockWhenOwned.h"
#include "components/generic/RetiredTypeIds.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

std::int32_t TruncateToInt32(float value) {
    // Written as a negated range test so that NaN, which fails both comparisons, is caught too.
    // The upper bound is exclusive because 2^31 is exact as a float but does not fit an int32, and
    // casting such a value is undefined in C++. So -3.7 gives -3, and 3e9 gives -2^31.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return INT32_MIN;
    return static_cast<std::int32_t>(value);
}

CInstAllMaths::CInstAllMaths(std::int16_t genericTypeId, std::int16_t typeId, CSynth* synth, CInstCustom* parent,
                             WORD x, WORD y)
    : CInstAllBase(genericTypeId, synth, parent, x, y) {
    const RetiredTypeId* retired = typeId != genericTypeId ? FindRetiredTypeId(typeId) : nullptr;
    // Without a matching retired entry the defaults stay: unlocked inputs, and a type record that
    // is read.
    if (!retired || retired->genericTypeId != genericTypeId) return;
    // A type of 0 in the retired entry leaves that input unlocked.
    for (int i = 0; i < 2; ++i)
        if (retired->inputTypes[i] != 0) LockInputType(i, retired->inputTypes[i]);
    m_readsTypeRecord = retired->readsTypeRecord;
    m_resolvesAfterLoad = retired->resolvesAfterLoad;
}

CInstAllMaths::~CInstAllMaths() { FreeCache(); }

// --- Record and types

void CInstAllMaths::LoadData(CArchive& ar, std::int16_t version) {
    // With neither flag set the types are resolved at once. If only m_resolvesAfterLoad is set,
    // nothing happens here and OnLoaded does the work.
    if (m_readsTypeRecord)
        LoadTypes(ar, version);
    else if (!m_resolvesAfterLoad)
        ResolveTypes(false, -1);
}

void CInstAllMaths::OnLoaded() {
    if (m_resolvesAfterLoad) ResolveTypes(true, -1);
}

bool CInstAllMaths::CanSetInputType(WORD) { return true; }

ConnectorTypeId CInstAllMaths::InputType(int i) const {
    // The cast also turns a negative index into a huge one, so it yields 0 like a missing input.
    return static_cast<std::size_t>(i) < GetInputCount() ? m_inputs[i]->GetType() : 0;
}

// --- Scalar pulls: no state, no lock

float CInstAllMaths::R2L_GetFloat(TriggerId id, WORD index) {
    if (!OutputIs(index, kF) || GetInputCount() < 2) return 0;
    // Kept in a variable so that input 0 is pulled before input 1; C++ leaves the order of
    // function arguments open.
    const float a = m_inputs[0]->R2L_GetFloat(id);
    return CombineFloats(a, m_inputs[1]->R2L_GetFloat(id), true, true);
}

std::int32_t CInstAllMaths::R2L_GetInt(TriggerId id, WORD index) {
    if (!OutputIs(index, kI) || GetInputCount() < 2) return 0;
    const std::int32_t a = m_inputs[0]->R2L_GetInt(id);
    return CombineInts(a, m_inputs[1]->R2L_GetInt(id), true, true);
}

CString CInstAllMaths::R2L_GetString(TriggerId id, WORD index) {
    if (!OutputIs(index, kS) || GetInputCount() < 2) return CString();
    // The number goes first whichever side it comes from: 3 with "ab" and "ab" with 3 both end as
    // CombineStringInt(3, "ab"). Unlike the numeric pulls, all three branches pull input 1 first.
    if (InputType(0) == kI) {
        const CString text = m_inputs[1]->R2L_GetString(id);
        return CombineStringInt(m_inputs[0]->R2L_GetInt(id), text, true, true);
    }
    if (InputType(1) == kI) {
        const std::int32_t value = m_inputs[1]->R2L_GetInt(id);
        return CombineStringInt(value, m_inputs[0]->R2L_GetString(id), true, true);
    }
    const CString b = m_inputs[1]->R2L_GetString(id);
    return CombineStrings(m_inputs[0]->R2L_GetString(id), b, true, true);
}

// --- Array pulls: computed once per trigger id

std::vector<float>* CInstAllMaths::R2L_GetFloatArray(TriggerId id, WORD index) {
    if (!OutputIs(index, kFA) || GetInputCount() < 2) return nullptr;
    // The id test comes first so that the id is recorded even when the kind alone would force a
    // computation. Recording it before computing also lets a pull with the same id that loops back
    // return the cache instead of recursing. The returned vector stays owned by this component and
    // is overwritten by a later computation.
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_computedTriggerId) || m_cacheKind != ArrayCacheKind::FloatArray)
        ComputeFloatArray(id);
    return &m_floatCache;
}

std::vector<std::int32_t>* CInstAllMaths::R2L_GetIntArray(TriggerId id, WORD index) {
    if (!OutputIs(index, kIA) || GetInputCount() < 2) return nullptr;
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_computedTriggerId) || m_cacheKind != ArrayCacheKind::IntArray)
        ComputeIntArray(id);
    return &m_intCache;
}

std::vector<CString>* CInstAllMaths::R2L_GetStringArray(TriggerId id, WORD index) {
    if (!OutputIs(index, kSA) || GetInputCount() < 2) return nullptr;
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_computedTriggerId) ||
        m_cacheKind != ArrayCacheKind::StringArray) {
        // One number input is enough to choose the mixed computation; otherwise both sides are
        // treated as text.
        const ConnectorTypeId a = InputType(0), b = InputType(1);
        if (a == kI || a == kIA || b == kI || b == kIA)
            ComputeStringIntArray(id);
        else
            ComputeStringArray(id);
    }
    return &m_stringCache;
}

void CInstAllMaths::L2R_TriggerId(TriggerId id, WORD) {
    // Uses its own id, apart from m_computedTriggerId, so that an array pull with id 7 does not
    // keep the trigger with id 7 from being sent on.
    if (UpdateIfChanged(static_cast<std::int32_t>(id), m_forwardedTriggerId) && !m_outputs.empty())
        m_outputs[0]->Send(id);
}

// --- Array computation

// Switched before the inputs are pulled, so that a pull coming back through a link from the output
// finds this kind and answers the previous result instead of computing again.
void CInstAllMaths::UseCache(ArrayCacheKind kind) {
    // A cache of the same kind is kept, which preserves the previous result for a pull that loops
    // back.
    if (m_cacheKind != kind) FreeCache();
    m_cacheKind = kind;
}

void CInstAllMaths::FreeCache() {
    // Swapping with a temporary releases the memory, which clear() would not have to do. Freeing
    // just the current kind is enough because UseCache frees the old one before switching.
    switch (m_cacheKind) {
        case ArrayCacheKind::FloatArray: std::vector<float>().swap(m_floatCache); break;
        case ArrayCacheKind::IntArray: std::vector<std::int32_t>().swap(m_intCache); break;
        case ArrayCacheKind::StringArray: std::vector<CString>().swap(m_stringCache); break;
        case ArrayCacheKind::None: break;
    }
    m_cacheKind = ArrayCacheKind::None;
}

namespace {

// The pulled array as an operand; this component's own cache (a link back from its output) is
// copied first, since the computation rewrites it.
template <typename T>
MathsOperand<T> ArrayOperand(const std::vector<T>* pulled, const std::vector<T>& cache, std::vector<T>& copy) {
    // The copy is needed because the element loop resizes the output before it reads the operands,
    // which could move or cut the data being read. The operand only points at the data, so the
    // copy has to live in a member vector that outlasts the loop.
    if (pulled == &cache) {
        copy = cache;
        pulled = &copy;
    }
    MathsOperand<T> operand;
    // Set for a null array too; otherwise it would pass for a scalar valid at all positions.
    operand.isArray = true;
    if (pulled) {
        operand.data = pulled->data();
        operand.size = pulled->size();
    }
    return operand;
}

template <typename To, typename From>
MathsOperand<To> ConvertedOperand(const std::vector<From>* pulled, std::vector<To>& converted) {
    // No test for the component's own cache is needed, since the elements are always copied into a
    // separate vector.
    converted.clear();
    if (pulled) converted.assign(pulled->begin(), pulled->end());
    MathsOperand<To> operand;
    operand.isArray = true;
    operand.data = converted.data();
    operand.size = converted.size();
    return operand;
}

template <typename T>
MathsOperand<T> ScalarOperand(T value) {
    // isArray stays false, which makes the value stand for all positions of the other operand.
    MathsOperand<T> operand;
    operand.scalar = value;
    return operand;
}

}  // namespace

void CInstAllMaths::ComputeFloatArray(TriggerId id) {
    // Held until the function returns, so it spans the cache switch, the pulls and the rewriting
    // of the result.
    AudioLockWhenOwned lock(*this);
    UseCache(ArrayCacheKind::FloatArray);
    MathsOperand<float> operands[2];
    for (int i = 0; i < 2; ++i) {
        CConnectorIn& input = *m_inputs[i];
        switch (InputType(i)) {
            // Each input has its own copy buffer, so both can be linked back to this output
            // without overwriting one another.
            case kFA: operands[i] = ArrayOperand(input.R2L_GetFloatArray(id), m_floatCache, m_floatOperands[i]); break;
            case kIA: operands[i] = ConvertedOperand(input.R2L_GetIntArray(id), m_floatOperands[i]); break;
            case kF: operands[i] = ScalarOperand(input.R2L_GetFloat(id)); break;
            case kI: operands[i] = ScalarOperand(static_cast<float>(input.R2L_GetInt(id))); break;
            // Other types leave the default operand, a scalar 0. Two scalar operands have no
            // length and give an empty array.
            default: break;
        }
    }
    CombineFloatArrays(operands[0], operands[1], m_floatCache);
}

void CInstAllMaths::ComputeIntArray(TriggerId id) {
    AudioLockWhenOwned lock(*this);
    UseCache(ArrayCacheKind::IntArray);
    MathsOperand<std::int32_t> operands[2];
    for (int i = 0; i < 2; ++i) {
        CConnectorIn& input = *m_inputs[i];
        switch (InputType(i)) {
            case kIA: operands[i] = ArrayOperand(input.R2L_GetIntArray(id), m_intCache, m_intOperands[i]); break;
            case kI: operands[i] = ScalarOperand(input.R2L_GetInt(id)); break;
            default: break;
        }
    }
    CombineIntArrays(operands[0], operands[1], m_intCache);
}

void CInstAllMaths::ComputeStringArray(TriggerId id) {
    AudioLockWhenOwned lock(*this);
    UseCache(ArrayCacheKind::StringArray);
    MathsOperand<CString> operands[2];
    for (int i = 0; i < 2; ++i) {
        CConnectorIn& input = *m_inputs[i];
        switch (InputType(i)) {
            case kSA:
                operands[i] = ArrayOperand(input.R2L_GetStringArray(id), m_stringCache, m_stringOperands[i]);
                break;
            case kS: operands[i] = ScalarOperand(input.R2L_GetString(id)); break;
            default: break;
        }
    }
    CombineStringArrays(operands[0], operands[1], m_stringCache);
}

void CInstAllMaths::ComputeStringIntArray(TriggerId id) {
    AudioLockWhenOwned lock(*this);
    UseCache(ArrayCacheKind::StringArray);
    // Input 0 wins when both sides are numbers; the text operand then stays an empty scalar. If
    // input 0 is no number, input 1 must be, as R2L_GetStringArray checks before calling.
    const int numberSide = InputType(0) == kI || InputType(0) == kIA ? 0 : 1;
    MathsOperand<std::int32_t> numbers;
    MathsOperand<CString> texts;
    CConnectorIn& numberInput = *m_inputs[numberSide];
    CConnectorIn& textInput = *m_inputs[1 - numberSide];
    if (InputType(numberSide) == kIA)
        numbers = ArrayOperand(numberInput.R2L_GetIntArray(id), m_intCache, m_intOperands[0]);
    else
        numbers = ScalarOperand(numberInput.R2L_GetInt(id));
    const ConnectorTypeId textType = InputType(1 - numberSide);
    if (textType == kSA)
        texts = ArrayOperand(textInput.R2L_GetStringArray(id), m_stringCache, m_stringOperands[0]);
    else if (textType == kS)
        texts = ScalarOperand(textInput.R2L_GetString(id));
    std::vector<CString> result;
    // Scalars add no length, so the longer array alone sets the size of the result.
    const std::size_t n = std::max(numbers.isArray ? numbers.size : 0, texts.isArray ? texts.size : 0);
    result.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // A scalar is valid at all positions, an array only up to its end. With numbers {1, 2} and
        // texts {"a", "b", "c"}, position 2 calls CombineStringInt(0, "c", false, true).
        const bool numberValid = !numbers.isArray || i < numbers.size;
        const bool textValid = !texts.isArray || i < texts.size;
        result.push_back(CombineStringInt(numberValid && numbers.isArray ? numbers.data[i] : numbers.scalar,
                                          textValid && texts.isArray ? texts.data[i] : texts.scalar, numberValid,
                                          textValid));
    }
    // Replaces the contents but not the vector object, so a pointer handed out earlier still
    // refers to the cache.
    m_stringCache = std::move(result);
}

// --- Default operations and element loops

CString CInstAllMaths::CombineStringInt(std::int32_t, const CString&, bool, bool) { return CString(); }

// The text operations default to an empty string, so a derived class without its own yields empty
// results and not an error.
CString CInstAllMaths::CombineStrings(const CString&, const CString&, bool, bool) { return CString(); }

std::int32_t CInstAllMaths::CombineInts(std::int32_t a, std::int32_t b, bool aValid, bool bValid) {
    // Going through float costs precision above 2^24: 16777217 becomes 16777216 before the
    // operation sees it. With a hypotenuse as the operation, 1 and 1 give 1.414 and so 1. A
    // derived class that needs exact integers supplies its own version.
    return TruncateToInt32(CombineFloats(static_cast<float>(a), static_cast<float>(b), aValid, bValid));
}

void CInstAllMaths::CombineFloatArrays(const MathsOperand<float>& a, const MathsOperand<float>& b,
                                       std::vector<float>& out) {
    // Makes a virtual call per element. For {1, 2, 3} and {10, 20} the last call is
    // CombineFloats(3, 0, true, false), so the operation itself decides what a missing partner
    // means.
    CombineElements(a, b, out, [this](float x, float y, bool xv, bool yv) { return CombineFloats(x, y, xv, yv); });
}

void CInstAllMaths::CombineIntArrays(const MathsOperand<std::int32_t>& a, const MathsOperand<std::int32_t>& b,
                                     std::vector<std::int32_t>& out) {
    CombineElements(a, b, out,
                    [this](std::int32_t x, std::int32_t y, bool xv, bool yv) { return CombineInts(x, y, xv, yv); });
}

void CInstAllMaths::CombineStringArrays(const MathsOperand<CString>& a, const MathsOperand<CString>& b,
                                        std::vector<CString>& out) {
    // CInstAllMathsOf does not override this loop, so its string operation is reached through the
    // virtual CombineStrings.
    CombineElements(a, b, out, [this](const CString& x, const CString& y, bool xv, bool yv) {
        return CombineStrings(x, y, xv, yv);
    });
}
