/*
 * Forwards drawing under a scaled graphics transform, and mouse messages and pointer queries with
 * their points divided by the same scale, so that the components behind receive unscaled
 * coordinates. The scale is pulled anew for each of these calls. The transform and the message
 * coordinates are restored afterwards.
 */
#include "components/frontpanel/CInstDrawScale.h"

#include <cmath>

#include "components/frontpanel/ViewValues.h"
#include "core/MouseMessage.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Matrix.h"

std::optional<Gdiplus::PointF> CInstDrawScale::PullScale() {
    const auto x = PullFloat(InputAt(1), NextTriggerId());
    const auto y = PullFloat(InputAt(2), NextTriggerId());
    if (!x || !y) return std::nullopt;
    return Gdiplus::PointF(*x, *y);
}

std::optional<Gdiplus::PointF> CInstDrawScale::Unscaled(const Gdiplus::PointF& point) {
    const auto scale = PullScale();
    if (!scale) return std::nullopt;
    // With scale 2 a point at 12 becomes 6. A scale of 0 gives infinity or, for a point at 0, NaN,
    // and the test below rejects both.
    const Gdiplus::PointF result(point.X / scale->X, point.Y / scale->Y);
    if (!std::isfinite(result.X) || !std::isfinite(result.Y)) return std::nullopt;
    return result;
}

void CInstDrawScale::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                              const Gdiplus::RectF* clip) {
    const auto scale = PullScale();
    if (!scale) return;
    if (!graphics) {
        CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
        return;
    }
    Gdiplus::Matrix saved;
    graphics->GetTransform(&saved);
    // Appending scales the existing offsets as well: at scale 2, what would land on device x 100
    // lands on 200.
    graphics->ScaleTransform(scale->X, scale->Y, Gdiplus::MatrixOrderAppend);
    CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
    graphics->SetTransform(&saved);
}

void CInstDrawScale::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) {
    if (!message) return;
    const auto point = Unscaled(Gdiplus::PointF(message->x, message->y));
    if (!point) return;
    const float x = message->x, y = message->y;
    // The components behind read the changed message; the caller gets its own values back below.
    message->x = point->X;
    message->y = point->Y;
    CInstViewBase::L2R_MouseEvent(id, message, index);
    message->x = x;
    message->y = y;
}

MousePositionInfo* CInstDrawScale::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) {
    if (!point) return nullptr;
    auto unscaled = Unscaled(*point);
    if (!unscaled) return nullptr;
    return CInstViewBase::L2R_GetMousePositionInfo(id, &*unscaled, index);
}

void CInstDrawScale::R2L_RedrawArea(TriggerId, Gdiplus::RectF*, WORD) {}
