/*
 * Moves the origin for the components behind it by inputs 1 and 2. Drawing is shifted through the
 * Graphics transform, mouse positions have the offset subtracted on the way in, and areas asked
 * for or redrawn have it added on the way out. Inputs 3 and 4 take part only when linked. Drawing
 * pulls its values with the caller's trigger id, while the mouse, area and transform methods pull
 * theirs with a new id each time.
 */
#include "components/frontpanel/CInstViewSection.h"

#include <algorithm>

#include "core/CConnectorIn.h"
#include "core/MouseMessage.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

// Empty (at the first one's corner) when they do not meet.
Gdiplus::RectF Intersection(const Gdiplus::RectF& a, const Gdiplus::RectF& b) {
    const float left = std::max(a.X, b.X), top = std::max(a.Y, b.Y);
    const float right = std::min(a.GetRight(), b.GetRight()), bottom = std::min(a.GetBottom(), b.GetBottom());
    // Touching edges count as not meeting: spans 0 to 10 and 10 to 20 give left 10 and right 10,
    // so the result is empty.
    if (right <= left || bottom <= top) return Gdiplus::RectF(left, top, 0, 0);
    return Gdiplus::RectF(left, top, right - left, bottom - top);
}

}  // namespace

float CInstViewSection::Pull(int input, TriggerId id) {
    CConnectorIn* connector = InputAt(input);
    return connector ? connector->R2L_GetFloat(id) : 0.0f;
}

float CInstViewSection::PullFresh(int input) const {
    // A pull takes a fresh trigger id, which the component hands out; the transform itself is const.
    auto* self = const_cast<CInstViewSection*>(this);
    return self->Pull(input, self->NextTriggerId());
}

void CInstViewSection::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy,
                                WORD index, const Gdiplus::RectF* clip) {
    // The base method is called so that the area is the enclosing view's, before this class's own
    // override caps it.
    const Gdiplus::RectF* area = CInstViewBase::R2L_GetViewArea(id, 0);
    if (!area || !graphics) return;
    const float x = Pull(1, id), y = Pull(2, id);
    const Gdiplus::PointF p(x * zoom, y * zoom);
    const float width = IsInputLinked(3) ? Pull(3, id) : area->Width;
    const float height = IsInputLinked(4) ? Pull(4, id) : area->Height;
    Gdiplus::RectF inner(-p.X, -p.Y, width * zoom, height * zoom);
    if (clip) {
        Gdiplus::RectF moved = *clip;
        // The clip arrives in the enclosing view's pixels, so it moves against the shift: with x 2
        // at zoom 8, a left edge of 20 becomes 4.
        moved.Offset(-p.X, -p.Y);
        inner = Intersection(moved, inner);
    }
    Gdiplus::Matrix saved;
    graphics->GetTransform(&saved);
    // The shift is taken through the scale and rotation already in place, then added in device space.
    Gdiplus::PointF shift = p;
    // TransformVectors leaves out the translation, so only scale and rotation act: under a
    // transform that doubles, (16, 8) becomes (32, 16).
    saved.TransformVectors(&shift);
    graphics->TranslateTransform(shift.X, shift.Y, Gdiplus::MatrixOrderAppend);
    CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, &inner);
    graphics->SetTransform(&saved);
}

void CInstViewSection::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) {
    if (!message) return;
    const float x = message->x, y = message->y;
    message->x = x - PullFresh(1);
    message->y = y - PullFresh(2);
    CInstViewBase::L2R_MouseEvent(id, message, index);
    message->x = x;
    message->y = y;
}

MousePositionInfo* CInstViewSection::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) {
    if (!point) return nullptr;
    Gdiplus::PointF inner(point->X - PullFresh(1), point->Y - PullFresh(2));
    // The near edges and, where linked, the far edges count as inside: at width 10 an inner x of
    // 10 passes and 10.5 does not.
    if (inner.X < 0 || inner.Y < 0) return nullptr;
    if (IsInputLinked(3) && inner.X > PullFresh(3)) return nullptr;
    if (IsInputLinked(4) && inner.Y > PullFresh(4)) return nullptr;
    return CInstViewBase::L2R_GetMousePositionInfo(id, &inner, index);
}

Gdiplus::RectF* CInstViewSection::R2L_GetViewArea(TriggerId id, WORD index) {
    const Gdiplus::RectF* outer = CInstViewBase::R2L_GetViewArea(id, index);
    if (!outer) return nullptr;
    m_viewArea = *outer;
    // The linked size can only shrink the area: 40 wide with input 3 at 25 gives 25, and at 60 it
    // stays 40.
    if (IsInputLinked(3)) m_viewArea.Width = std::min(m_viewArea.Width, PullFresh(3));
    if (IsInputLinked(4)) m_viewArea.Height = std::min(m_viewArea.Height, PullFresh(4));
    return &m_viewArea;
}

Gdiplus::RectF CInstViewSection::ToEnclosing(const Gdiplus::RectF& area) {
    // With x 2 and a linked width of 10, an area at 4 that is 30 wide goes out at 6 and 10 wide.
    Gdiplus::RectF outer(area.X + PullFresh(1), area.Y + PullFresh(2), area.Width, area.Height);
    if (IsInputLinked(3)) outer.Width = std::min(outer.Width, PullFresh(3));
    if (IsInputLinked(4)) outer.Height = std::min(outer.Height, PullFresh(4));
    return outer;
}

CSchematicControlArea* CInstViewSection::R2L_GetWndArea(TriggerId id, Gdiplus::RectF* area, float zoom, WORD index) {
    if (!area) return CInstViewBase::R2L_GetWndArea(id, nullptr, zoom, index);
    Gdiplus::RectF outer = ToEnclosing(*area);
    return CInstViewBase::R2L_GetWndArea(id, &outer, zoom, index);
}

void CInstViewSection::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) {
    if (!area) return;
    Gdiplus::RectF outer = ToEnclosing(*area);
    CInstViewBase::R2L_RedrawArea(id, &outer, index);
}

void CInstViewSection::L2R_GetGuiItems(TriggerId id, std::vector<GuiViewTransformChain>& items, WORD index) {
    std::vector<GuiViewTransformChain> behind;
    CInstViewBase::L2R_GetGuiItems(id, behind, index);
    for (GuiViewTransformChain& item : behind) {
        item.transforms.push_back(this);
        items.push_back(std::move(item));
    }
}

// Unlike ToEnclosing this leaves the size uncut, so ToInner undoes it, apart from rounding, while
// inputs 1 and 2 keep their values.
Gdiplus::RectF CInstViewSection::ToOuter(const Gdiplus::RectF& rect) const {
    return Gdiplus::RectF(rect.X + PullFresh(1), rect.Y + PullFresh(2), rect.Width, rect.Height);
}

Gdiplus::RectF CInstViewSection::ToInner(const Gdiplus::RectF& rect) const {
    return Gdiplus::RectF(rect.X - PullFresh(1), rect.Y - PullFresh(2), rect.Width, rect.Height);
}
