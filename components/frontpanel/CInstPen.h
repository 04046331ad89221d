#pragma once
// A pen made from a colour, a width and a dash style, or set on its property panel. Every pull
// gets a new pen made from the stored value, scaled as the puller asks.
#include <memory>

#include "components/frontpanel/CInstGraphicsValueProperty.h"
#include "core/GraphicsValueDescs.h"

class CInstPen : public CInstGraphicsValueProperty {
public:
    CInstPen(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstPen() override;

    void OnPanelChanged(TriggerId id) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    // The previous pen is deleted.
    Gdiplus::Pen* R2L_GetPen(TriggerId id, float zoom, WORD index) override;

    const PenDesc& GetPenDesc() const { return m_desc; }

private:
    void LoadValue(CArchive& ar) override;
    void SaveValue(CArchive& ar) override;
    // Colour of input 0 (opaque black without one), width of input 1 when above 0 (else 0.2),
    // dash style of the text of input 2.
    void Recompute(TriggerId id) override;

    std::unique_ptr<Gdiplus::Pen> m_pen;
    PenDesc m_desc;
};
