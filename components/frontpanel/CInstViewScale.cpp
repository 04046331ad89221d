/*
 * Converts between the units of the enclosing view and those of the components behind it.
 * Coordinates going in are divided by the scale, rectangles coming back are multiplied by it, and
 * the zoom is multiplied in both directions, so with scale 2 and zoom 8 the inner drawing runs at
 * 16. The scale is pulled from input 1 for each operation and not kept.
 */
#include "components/frontpanel/CInstViewScale.h"

#include <cmath>

#include "core/CConnectorIn.h"
#include "core/ColourGeometry.h"
#include "core/MouseMessage.h"

float CInstViewScale::Scale() const {
    // A pull takes a fresh trigger id, which the component hands out; the transform itself is const.
    auto* self = const_cast<CInstViewScale*>(this);
    CConnectorIn* input = self->InputAt(1);
    const float scale = std::fabs(input ? input->R2L_GetFloat(self->NextTriggerId()) : 0.0f);
    // The other methods divide by this value, so it must not be 0.
    return scale == 0.0f ? 1.0f : scale;
}

void CInstViewScale::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                              const Gdiplus::RectF* clip) {
    CInstViewBase::L2R_Draw(id, graphics, zoom * Scale(), dx, dy, index, clip);
}

void CInstViewScale::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) {
    if (!message) return;
    const float scale = Scale();
    // The message is the caller's and is changed in place, so its coordinates are put back as
    // saved; multiplying them back could round differently.
    const float x = message->x, y = message->y;
    message->x = x / scale;
    message->y = y / scale;
    CInstViewBase::L2R_MouseEvent(id, message, index);
    message->x = x;
    message->y = y;
}

MousePositionInfo* CInstViewScale::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) {
    if (!point) return nullptr;
    Gdiplus::PointF inner = ScalePointF(*point, 1.0f / Scale());
    return CInstViewBase::L2R_GetMousePositionInfo(id, &inner, index);
}

Gdiplus::RectF* CInstViewScale::R2L_GetViewArea(TriggerId id, WORD index) {
    const Gdiplus::RectF* outer = CInstViewBase::R2L_GetViewArea(id, index);
    if (!outer) return nullptr;
    // Held in a member because the caller gets a pointer; the next call overwrites it. An outer
    // width of 40 at scale 2 is 20 inside.
    m_viewArea = ScaleRectF(*outer, 1.0f / Scale(), true);
    return &m_viewArea;
}

CSchematicControlArea* CInstViewScale::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) {
    const float scale = Scale();
    // Without an area there is only the zoom to convert.
    if (!area) return CInstViewBase::R2L_GetWndArea(id, nullptr, zoom * scale, index);
    Gdiplus::RectF outer = ScaleRectF(*area, scale, true);
    return CInstViewBase::R2L_GetWndArea(id, &outer, zoom * scale, index);
}

void CInstViewScale::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) {
    if (!area) return;
    Gdiplus::RectF outer = ScaleRectF(*area, Scale(), true);
    CInstViewBase::R2L_RedrawArea(id, &outer, index);
}

void CInstViewScale::L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) {
    std::vector<GuiViewTransformChain> behind;
    CInstViewBase::L2R_GetGuiItems(id, behind, index);
    for (GuiViewTransformChain& item : behind) {
        item.transforms.push_back(this);
        items.push_back(std::move(item));
    }
}

Gdiplus::RectF CInstViewScale::ToOuter(const Gdiplus::RectF& rect) const { return ScaleRectF(rect, Scale(), true); }

Gdiplus::RectF CInstViewScale::ToInner(const Gdiplus::RectF& rect) const {
    return ScaleRectF(rect, 1.0f / Scale(), true);
}
