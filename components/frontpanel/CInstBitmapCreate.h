#pragma once
// A bitmap drawn by a View chain: a trigger on input 3 makes a transparent bitmap of width (input 0)
// by height (input 1) pixels and draws the chain of View output 1 into it at the scale of input 2
// (pixels per grid unit); a trigger on input 4 draws the chain again over the pixels. Both send
// outputs 0 and 2. The chain's view area is the bitmap in grid units.
#include <memory>

#include "core/CInst.h"
// Complete: the inherited constructors destroy the owned bitmaps when they throw.
#include "platform/gdiplus/Bitmap.h"

class CInstBitmapCreate final : public CInst {
public:
    using CInst::CInst;
    ~CInstBitmapCreate() override;

    void L2R_TriggerId(TriggerId id, WORD index) override;
    Gdiplus::Bitmap* R2L_GetBitmap(TriggerId id, WORD index) override;
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index) override;

private:
    float PullScale();
    void Render(float scale);

    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    Gdiplus::RectF m_viewArea;
};
