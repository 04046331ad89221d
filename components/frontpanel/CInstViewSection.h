#pragma once
// A section of the view: the components behind it are moved to (x, y) (inputs 1, 2) and, where
// inputs 3 and 4 are linked, limited to that width and height; everything they ask or request is
// moved back. Front-panel editing maps their items' rectangles through it.
#include "components/frontpanel/CInstViewBase.h"
#include "modules/GuiViewTransformChain.h"

class CInstViewSection final : public CInstViewBase, public IGuiItemTransform {
public:
    using CInstViewBase::CInstViewBase;

    // Nothing is drawn, nor passed on, without a view area.
    void L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                  const Gdiplus::RectF* clip) override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    // Null for a point outside the section.
    MousePositionInfo* L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) override;
    Gdiplus::RectF* R2L_GetViewArea(TriggerId id, WORD index) override;
    CSchematicControlArea* R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) override;
    void R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) override;
    void L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) override;

    Gdiplus::RectF ToOuter(const Gdiplus::RectF& rect) const override;
    Gdiplus::RectF ToInner(const Gdiplus::RectF& rect) const override;

private:
    float Pull(int input, TriggerId id);
    float PullFresh(int input) const;
    // The area moved out by (x, y) and cut to the linked width and height.
    Gdiplus::RectF ToEnclosing(const Gdiplus::RectF& area);

    Gdiplus::RectF m_viewArea;
};
