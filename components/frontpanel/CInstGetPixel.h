#pragma once
// The colour of one pixel: a trigger on input 3 reads the pixel at x (input 1), y (input 2) of the
// bitmap of input 0, opaque black outside it, and sends output 0.
#include "core/CInst.h"

class CInstGetPixel final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;

private:
    Gdiplus::ARGB m_colour = 0xFF000000;
};
