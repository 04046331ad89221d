#pragma once
// A View chain drawn over a copy of a bitmap: a trigger on any input copies the bitmap of input 0
// (32bppPARGB), draws the chain of View output 1 onto it at the scale of input 1 (8 pixels per
// grid unit while unlinked) and sends outputs 0 and 2 with the drawing's id.
#include <memory>

#include "core/CInst.h"
// Complete: the inherited constructors destroy the owned bitmaps when they throw.
#include "platform/gdiplus/Bitmap.h"

class CInstBitmapDrawToBitmap final : public CInst {
public:
    static constexpr float kDefaultScale = 8.0f;

    using CInst::CInst;
    ~CInstBitmapDrawToBitmap() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;

private:
    std::unique_ptr<Gdiplus::Bitmap> m_copy;
};
