#pragma once
// A colour made of four channels: inputs 0 alpha, 1 red, 2 green, 3 blue, each its low 8 bits (so
// -1 gives 255 and 256 gives 0), computed on every pull. A trigger goes on to output 0.
#include "core/CInst.h"

class CInstIntToColor final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;

private:
    Gdiplus::ARGB m_colour = 0xFF000000;
};
