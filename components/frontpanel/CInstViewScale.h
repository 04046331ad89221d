#pragma once
// A scaled view: the components behind it draw and take the mouse at the scale of input 1 (its
// absolute value; 0 counts as 1), and every request coming back is scaled back. Front-panel
// editing maps their items' rectangles through it.
#include "components/frontpanel/CInstViewBase.h"
#include "modules/GuiViewTransformChain.h"

class CInstViewScale final : public CInstViewBase, public IGuiItemTransform {
public:
    using CInstViewBase::CInstViewBase;

    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index) override;
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;
    // The items behind it carry this component's transform after their own.
    void L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) override;

    Gdiplus::RectF ToOuter(const Gdiplus::RectF& rect) const override;
    Gdiplus::RectF ToInner(const Gdiplus::RectF& rect) const override;

private:
    // Pulled afresh for every operation.
    float Scale() const;

    Gdiplus::RectF m_viewArea;
};
