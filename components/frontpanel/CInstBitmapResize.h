#pragma once
// A bitmap scaled by a factor: a trigger on input 2 draws the bitmap of input 0 into a new one of
// its size times the factor of input 1 (truncated to whole pixels) and sends outputs 0 and 1.
#include <memory>

#include "core/CInst.h"
// Complete: the inherited constructors destroy the owned bitmaps when they throw.
#include "platform/gdiplus/Bitmap.h"

class CInstBitmapResize final : public CInst {
public:
    using CInst::CInst;
    ~CInstBitmapResize() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;

private:
    std::unique_ptr<Gdiplus::Bitmap> m_result;
};
