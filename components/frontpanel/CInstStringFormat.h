#pragma once
// A string format (flags, alignment, line alignment) made from three texts, or set on its
// property panel. It has none until its inputs, its panel or a record give it one.
#include <memory>

#include "components/frontpanel/CInstGraphicsValueProperty.h"
#include "core/GraphicsValueDescs.h"

class CInstStringFormat : public CInstGraphicsValueProperty {
public:
    CInstStringFormat(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstStringFormat() override;

    void OnPanelChanged(TriggerId id) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    // Null while the component has none.
    Gdiplus::StringFormat* R2L_GetStringFormat(TriggerId id, WORD index) override;

private:
    void LoadValue(CArchive& ar) override;
    // 0, 0, 0 while there is none.
    void SaveValue(CArchive& ar) override;
    void Recompute(TriggerId id) override;

    std::unique_ptr<Gdiplus::StringFormat> m_format;
};
