#pragma once
// The bounding box of a text laid out in an area, in grid units: inputs 0 text, 1 layout area,
// 2 font, 3 string format (the text defaults of CInstDrawText without them); output 0 the box.
// One measurement per trigger id; while the engine has no schematic window the last box stays.
#include "core/CInst.h"

class CInstMeasureText final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index) override;

private:
    void Measure(TriggerId id);

    TriggerId m_sentId = 0xFFFFFFFF;
    TriggerId m_measuredId = 0xFFFFFFFF;
    Gdiplus::RectF m_box;
};
