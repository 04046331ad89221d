#pragma once
// The base of the two-operand arithmetic components: inputs 0 and 1, output 0, typed by the
// member's signature table. Scalar results are one call of the member's operation per pull; array
// results are computed element by element, a scalar operand standing for every element, and kept
// per trigger id. A member supplies its table and its operations (CInstAllMathsOf).
#include <algorithm>
#include <cstdint>
#include <vector>

#include "components/generic/CInstAllBase.h"

enum class ArrayCacheKind : int { None = 0, FloatArray = 1, IntArray = 2, StringArray = 3 };

// One side of an array computation: an array (a null array counts as empty) or a scalar.
template <typename T>
struct MathsOperand {
    const T* data = nullptr;
    std::size_t size = 0;
    bool isArray = false;
    T scalar{};
};

// out[i] = op(a_i, b_i, a valid, b valid) over the longer array; past an array's end its element
// is the scalar (the neutral value) and not valid.
template <typename T, typename Op>
void CombineElements(const MathsOperand<T>& a, const MathsOperand<T>& b, std::vector<T>& out, Op op) {
    const std::size_t n = std::max(a.isArray ? a.size : 0, b.isArray ? b.size : 0);
    out.resize(n);
    // The result never overlaps an operand (an operand that is the result is copied first). The
    // loops run in blocks of a fixed count, which the compiler vectorises at -O2.
    T* __restrict result = out.data();
    const T* __restrict aData = a.data;
    const T* __restrict bData = b.data;
    constexpr std::size_t kBlock = 8;
    std::size_t i = 0;
    if (a.isArray && b.isArray) {
        const std::size_t both = std::min(a.size, b.size);
        for (; i + kBlock <= both; i += kBlock) {
#pragma GCC ivdep
            for (std::size_t k = i; k < i + kBlock; ++k) result[k] = op(aData[k], bData[k], true, true);
        }
        for (; i < both; ++i) result[i] = op(aData[i], bData[i], true, true);
    } else if (a.isArray) {
        const T bScalar = b.scalar;
        for (; i + kBlock <= n; i += kBlock) {
#pragma GCC ivdep
            for (std::size_t k = i; k < i + kBlock; ++k) result[k] = op(aData[k], bScalar, true, true);
        }
        for (; i < n; ++i) result[i] = op(aData[i], bScalar, true, true);
    } else if (b.isArray) {
        const T aScalar = a.scalar;
        for (; i + kBlock <= n; i += kBlock) {
#pragma GCC ivdep
            for (std::size_t k = i; k < i + kBlock; ++k) result[k] = op(aScalar, bData[k], true, true);
        }
        for (; i < n; ++i) result[i] = op(aScalar, bData[i], true, true);
    }
    for (; i < n; ++i) {
        const bool aValid = !a.isArray || i < a.size;
        const bool bValid = !b.isArray || i < b.size;
        result[i] = op(aValid && a.isArray ? a.data[i] : a.scalar, bValid && b.isArray ? b.data[i] : b.scalar,
                       aValid, bValid);
    }
}

// Float to int32 truncated toward zero; NaN and values out of range give -2^31, as the processor does.
std::int32_t TruncateToInt32(float value);

class CInstAllMaths : public CInstAllBase {
public:
    // The component is written back under the generic id; a retired type id fixes and locks the
    // input types it stood for.
    CInstAllMaths(std::int16_t genericTypeId, std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstAllMaths() override;

    void LoadData(CArchive& ar, std::int16_t version) override;
    void OnLoaded() override;
    bool CanSetInputType(WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    std::vector<std::int32_t>* R2L_GetIntArray(TriggerId id, WORD index) override;
    std::vector<float>* R2L_GetFloatArray(TriggerId id, WORD index) override;
    std::vector<CString>* R2L_GetStringArray(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    // The member's operations; the validity flags are false only past the end of the shorter array.
    virtual CString CombineStringInt(std::int32_t value, const CString& text, bool valueValid, bool textValid);
    virtual CString CombineStrings(const CString& a, const CString& b, bool aValid, bool bValid);
    // By default the float operation, truncated toward zero.
    virtual std::int32_t CombineInts(std::int32_t a, std::int32_t b, bool aValid, bool bValid);
    virtual float CombineFloats(float a, float b, bool aValid, bool bValid) = 0;

    ArrayCacheKind GetCacheKind() const { return m_cacheKind; }
    bool ReadsTypeRecord() const { return m_readsTypeRecord; }

protected:
    // The element loops, one per kind; CInstAllMathsOf runs them with the member's operation inline.
    virtual void CombineFloatArrays(const MathsOperand<float>& a, const MathsOperand<float>& b, std::vector<float>& out);
    virtual void CombineIntArrays(const MathsOperand<std::int32_t>& a, const MathsOperand<std::int32_t>& b,
                                  std::vector<std::int32_t>& out);
    virtual void CombineStringArrays(const MathsOperand<CString>& a, const MathsOperand<CString>& b,
                                     std::vector<CString>& out);

    static constexpr ConnectorTypeId kT = connector_types::kTemplate;
    static constexpr ConnectorTypeId kF = connector_types::kFloat;
    static constexpr ConnectorTypeId kI = connector_types::kInt;
    static constexpr ConnectorTypeId kS = connector_types::kString;
    static constexpr ConnectorTypeId kFA = connector_types::kFloatArray;
    static constexpr ConnectorTypeId kIA = connector_types::kIntArray;
    static constexpr ConnectorTypeId kSA = connector_types::kStringArray;

private:
    ConnectorTypeId InputType(int i) const;
    void UseCache(ArrayCacheKind kind);
    void FreeCache();
    void ComputeFloatArray(TriggerId id);
    void ComputeIntArray(TriggerId id);
    void ComputeStringArray(TriggerId id);
    void ComputeStringIntArray(TriggerId id);

    std::vector<float> m_floatCache;
    std::vector<std::int32_t> m_intCache;
    std::vector<CString> m_stringCache;
    ArrayCacheKind m_cacheKind = ArrayCacheKind::None;
    // Operands converted to the computation's element type, or copied when they are this
    // component's own cache (an output linked back to an input).
    std::vector<float> m_floatOperands[2];
    std::vector<std::int32_t> m_intOperands[2];
    std::vector<CString> m_stringOperands[2];
    std::int32_t m_computedTriggerId = -1;
    std::int32_t m_forwardedTriggerId = -1;
    // False for retired ids whose records hold no type record.
    bool m_readsTypeRecord = true;
    // Retired id 174: its types come from its links once the schematic has loaded.
    bool m_resolvesAfterLoad = false;
};

template <typename Member>
constexpr bool kHasInts = requires { Member::Ints(0, 0, true, true); };
template <typename Member>
constexpr bool kHasStrings = requires { Member::Strings(CString(), CString(), true, true); };

// The member's operations as static functions: Floats always; Ints and Strings where the member
// has its own. The element loops call them inline.
template <typename Member>
class CInstAllMathsOf : public CInstAllMaths {
public:
    CInstAllMathsOf(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
        : CInstAllMaths(Member::kGenericTypeId, typeId, synth, parent, x, y) {}

    const TypeSignatureTable& GetTypeSignatures() override {
        static constexpr TypeSignatureTable table(Member::kSignatureRows);
        return table;
    }
    float CombineFloats(float a, float b, bool aValid, bool bValid) override {
        return Member::Floats(a, b, aValid, bValid);
    }
    std::int32_t CombineInts(std::int32_t a, std::int32_t b, bool aValid, bool bValid) override {
        if constexpr (kHasInts<Member>)
            return Member::Ints(a, b, aValid, bValid);
        else
            return CInstAllMaths::CombineInts(a, b, aValid, bValid);
    }
    CString CombineStrings(const CString& a, const CString& b, bool aValid, bool bValid) override {
        if constexpr (kHasStrings<Member>)
            return Member::Strings(a, b, aValid, bValid);
        else
            return CInstAllMaths::CombineStrings(a, b, aValid, bValid);
    }

protected:
    void CombineFloatArrays(const MathsOperand<float>& a, const MathsOperand<float>& b,
                            std::vector<float>& out) override {
        CombineElements(a, b, out, [](float x, float y, bool xValid, bool yValid) {
            return Member::Floats(x, y, xValid, yValid);
        });
    }
    void CombineIntArrays(const MathsOperand<std::int32_t>& a, const MathsOperand<std::int32_t>& b,
                          std::vector<std::int32_t>& out) override {
        if constexpr (kHasInts<Member>)
            CombineElements(a, b, out, [](std::int32_t x, std::int32_t y, bool xValid, bool yValid) {
                return Member::Ints(x, y, xValid, yValid);
            });
        else
            CInstAllMaths::CombineIntArrays(a, b, out);
    }
};
