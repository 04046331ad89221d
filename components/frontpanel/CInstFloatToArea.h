#pragma once
// An area made of four numbers: inputs 0 x, 1 y, 2 width, 3 height; output 0 Area.
#include "core/CInst.h"

class CInstFloatToArea final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index) override;

private:
    Gdiplus::RectF m_area;
};
