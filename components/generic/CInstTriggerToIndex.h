#pragma once
// A growing list of trigger inputs and an Int output that gives the index of the input triggered
// last; one unlinked input always follows the last linked one.
#include <cstdint>

#include "components/base/GrowingConnectorList.h"
#include "core/CConnectorIn.h"

class CInstTriggerToIndex : public CInst {
public:
    CInstTriggerToIndex(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);

    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    Gdiplus::RectF GetBodyRect(float zoom) override;
    Gdiplus::RectF GetLabelRect(float x, float y) override;
    void OnInputLinksChanged(WORD index) override;
    CConnectorBase* GetInputForLink(std::int16_t i) override;
    void Draw(Gdiplus::Graphics* graphics, float x, float y, float zoom, const Gdiplus::RectF* clip) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;

    const GrowingConnectorList<CConnectorIn>& Inputs() const { return m_list; }

private:
    GrowingConnectorList<CConnectorIn> m_list;
    std::int32_t m_lastIndex = 0;
};
