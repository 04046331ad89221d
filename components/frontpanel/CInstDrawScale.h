#pragma once
// Scales the drawing of the components behind it about the device origin by inputs 1 (x) and 2
// (y), pulled with fresh ids, and divides the points of mouse messages and pointer queries by
// them. Area redraws from behind end here. With a scale that is not finite nothing behind is drawn
// or reached by the mouse.
#include <optional>

#include "components/frontpanel/CInstViewBase.h"

class CInstDrawScale final : public CInstViewBase {
public:
    using CInstViewBase::CInstViewBase;

    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;

private:
    std::optional<Gdiplus::PointF> PullScale();
    // The point divided by the scale, when both scales are finite and the result is too.
    std::optional<Gdiplus::PointF> Unscaled(const Gdiplus::PointF& point);
};
