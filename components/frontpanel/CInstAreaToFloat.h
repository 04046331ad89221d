#pragma once
// An area taken apart: input 0 Area; outputs 0 x, 1 y, 2 width, 3 height. The last area it saw
// stays while the input yields none.
#include "core/CInst.h"

class CInstAreaToFloat final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;

private:
    void TakeArea(TriggerId id);

    Gdiplus::RectF m_area;
};
