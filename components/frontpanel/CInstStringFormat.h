#pragma once
// A string format (flags, alignment, line alignment) made from three texts, or set on its
// property panel. It has none until its inputs, its panel or a record give it one.
#include <memory>

#include "components/frontpanel/CInstProperty.h"
#include "components/frontpanel/GraphicsValueDescs.h"

class CInstStringFormat : public CInstProperty {
public:
    CInstStringFormat(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStringFormat() override;

    // From version 159 the property record and the format (0, 0, 0 while there is none); older
    // records store nothing, and the format is made from the inputs once the load is done.
    void LoadData(CArchive& ar, std::int16_t version) override;
    void SaveData(CArchive& ar) override;
    void OnLoaded() override;
    void CreatePanelModule() override;
    void OnPanelChanged(TriggerId id) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Null while the component has none.
    Gdiplus::StringFormat* R2L_GetStringFormat(TriggerId id, WORD index) override;

private:
    void Recompute(TriggerId id);

    std::unique_ptr<Gdiplus::StringFormat> m_format;
    bool m_recomputeAfterLoad = false;
};
