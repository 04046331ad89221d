#pragma once
// The element of an array at an index, taken on a trigger; 0 or the empty string outside the array.
#include <cstdint>

#include "core/CInst.h"

template <typename Element>
class CInstGetAt : public CInst {
public:
    CInstGetAt(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void L2R_TriggerId(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;
    void OnLoaded() override;
    // The value is stored from version 94; older records take it from the inputs after the load.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;

private:
    void Take();

    Element m_value{};
    bool m_takeAfterLoad = false;
};

using CInstFloatGetAt = CInstGetAt<float>;
using CInstIntGetAt = CInstGetAt<std::int32_t>;
using CInstStringGetAt = CInstGetAt<CString>;
