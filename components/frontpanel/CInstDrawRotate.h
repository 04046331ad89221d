#pragma once
// Turns the components behind it about a centre (inputs 1 and 2, grid units) by an angle in
// degrees (input 3; positive turns clockwise on the screen): their drawing, mouse messages,
// pointer queries and the areas they ask to redraw. The inputs are pulled with fresh ids on every
// call; with a value that is not finite nothing behind is drawn or reached by the mouse.
#include <optional>

#include "components/frontpanel/CInstViewBase.h"

class CInstDrawRotate final : public CInstViewBase {
public:
    using CInstViewBase::CInstViewBase;

    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;

private:
    struct Turn {
        float centreX, centreY, degrees;
        // The point (grid units) turned about the centre by the angle times sign.
        Gdiplus::PointF Apply(const Gdiplus::PointF& point, double sign) const;
    };
    std::optional<Turn> PullTurn();
};
