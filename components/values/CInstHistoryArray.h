#pragma once
// A shift register of the last values pushed, newest at index 0; read oldest first on request.
#include "components/values/CInstArrayOf.h"

template <typename Element>
class CInstHistoryArray : public CInstArrayOf<Element> {
public:
    enum Input { kSize, kValue, kPush, kOldestFirst };

    using CInstArrayOf<Element>::CInstArrayOf;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Stored newest first.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

protected:
    std::vector<Element>* OutputArray(TriggerId id, WORD index) override;

private:
    void RebuildOldestFirst();

    std::vector<Element> m_oldestFirst;
};

using CInstFloatArrayHistory = CInstHistoryArray<float>;
using CInstIntArrayHistory = CInstHistoryArray<std::int32_t>;
using CInstStringArrayHistory = CInstHistoryArray<CString>;
