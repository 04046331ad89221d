#pragma once
// The view area as an area value at origin (0, 0); a trigger on its output when the area changes.
#include "core/CInst.h"

class CInstViewArea final : public CInst {
public:
    using CInst::CInst;

    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index) override;
    void L2R_ViewAreaChanged(TriggerId id, WORD index) override;

private:
    Gdiplus::RectF m_area;
};
