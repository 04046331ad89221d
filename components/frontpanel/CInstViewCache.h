#pragma once
// Paints the components behind it once into a bitmap of the view area and shows that picture on
// every draw at the same step. The picture is made again at another step, after a trigger on
// input 1, when the view area changes and when anything behind asks for a redraw.
#include <memory>

#include "components/frontpanel/CInstViewBase.h"
// Complete: the inherited constructors destroy the owned bitmaps when they throw.
#include "platform/gdiplus/Bitmap.h"

class CInstViewCache final : public CInstViewBase {
public:
    using CInstViewBase::CInstViewBase;
    ~CInstViewCache() override;

    // A view area too large for a bitmap is drawn live.
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_TriggerId(TriggerId id, WORD index) override;
    void L2R_ViewAreaChanged(TriggerId id, WORD index) override;
    void R2L_Redraw(TriggerId id, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;

    const Gdiplus::Bitmap* GetCachedBitmap() const { return m_cached.get(); }

private:
    std::unique_ptr<Gdiplus::Bitmap> m_cached;
    float m_cachedStep = 0;
};
