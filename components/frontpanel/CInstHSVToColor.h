#pragma once
// An opaque colour from hue, saturation and value: the text of input 0 when it holds exactly three
// comma-separated parts (each read as its leading integer, 0 when it has none), otherwise the
// numbers of inputs 1, 2 and 3. Hue is taken round into 0 to 360, saturation and value run 0 to
// 255. Computed on every pull; a trigger goes on to output 0.
#include "core/CInst.h"

class CInstHSVToColor final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;

private:
    Gdiplus::ARGB m_colour = 0xFF000000;
};
