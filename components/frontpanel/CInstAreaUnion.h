#pragma once
// The smallest area holding the areas of inputs 0 and 1. With one of them missing the other is
// answered as it came, the same object; a trigger reaching both inputs is passed on once.
#include "core/CInst.h"

class CInstAreaUnion final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    const Gdiplus::RectF* R2L_GetArea(TriggerId id, WORD index) override;

private:
    Gdiplus::RectF m_area;
    TriggerId m_sentId = 0xFFFFFFFF;
};
