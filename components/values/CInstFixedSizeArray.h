#pragma once
// An array of a set size made on a trigger: the source's first elements, the rest the fill value.
#include "components/values/CInstArrayOf.h"

template <typename Element>
class CInstFixedSizeArray : public CInstArrayOf<Element> {
public:
    enum Input { kSource, kSize, kFill, kMake };

    using CInstArrayOf<Element>::CInstArrayOf;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

protected:
    std::vector<Element>* OutputArray(TriggerId id, WORD index) override;
};

using CInstFloatArrayFixedSize = CInstFixedSizeArray<float>;
using CInstIntArrayFixedSize = CInstFixedSizeArray<std::int32_t>;
using CInstStringArrayFixedSize = CInstFixedSizeArray<CString>;
