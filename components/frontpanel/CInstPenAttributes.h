#pragma once
// A pen (input 0) taken apart: output 0 its colour (black unless the pen is a solid colour),
// 1 its width in grid units, 2 its dash style as a word. The pen is read on the first pull and
// then only when a trigger arrives, which goes on to all three outputs; between triggers the
// outputs keep the last read.
#include "core/GraphicsValueDescs.h"
#include "core/CInst.h"

class CInstPenAttributes final : public CInst {
public:
    using CInst::CInst;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    const Gdiplus::ARGB* R2L_GetColor(TriggerId id, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    CString R2L_GetString(TriggerId id, WORD index) override;

private:
    void Read(TriggerId id);
    void ReadOnce(TriggerId id);

    PenDesc m_pen{-1.0f};  // a width below 0: not read yet
};
