#pragma once
// The first largest (CInstFloatArrayMax) or smallest (CInstFloatArrayMin) element of an array: its
// index and its value, both 0 for an empty array.
#include "core/CInst.h"

template <bool kLargest>
class CInstFloatArrayExtreme : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Output 0 the index, output 1 the value truncated toward zero.
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    // Output 0 the index, output 1 the value.
    float R2L_GetFloat(TriggerId id, WORD index) override;

private:
    std::int32_t m_index = 0;
    float m_value = 0;
};

using CInstFloatArrayMax = CInstFloatArrayExtreme<true>;
using CInstFloatArrayMin = CInstFloatArrayExtreme<false>;
