/*
 * Passes calls through with a rotation about a pulled centre. Drawing goes on under a changed
 * graphics transform, mouse points are turned backwards into the unrotated coordinates of the
 * components behind, and redraw areas from behind are turned forwards and replaced by their
 * bounding box. Changes to the caller's graphics or message are undone once the forwarded call
 * returns.
 */
#include "components/frontpanel/CInstDrawRotate.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "components/frontpanel/ViewValues.h"
#include "core/MouseMessage.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/Matrix.h"

std::optional<CInstDrawRotate::Turn> CInstDrawRotate::PullTurn() {
    // All three inputs are pulled before any is tested, each with its own id, so a failing centre
    // does not keep the angle from being asked.
    const auto centreX = PullFloat(InputAt(1), NextTriggerId());
    const auto centreY = PullFloat(InputAt(2), NextTriggerId());
    const auto degrees = PullFloat(InputAt(3), NextTriggerId());
    if (!centreX || !centreY || !degrees) return std::nullopt;
    return Turn{*centreX, *centreY, *degrees};
}

Gdiplus::PointF CInstDrawRotate::Turn::Apply(const Gdiplus::PointF& point, double sign) const {
    // With y pointing down, 90 degrees and sign 1 take the point one unit right of the centre to
    // one unit below it, which is clockwise; sign -1 undoes that turn.
    const double radians = sign * degrees * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    const double x = point.X - centreX, y = point.Y - centreY;
    return Gdiplus::PointF(static_cast<float>(centreX + x * c - y * s), static_cast<float>(centreY + x * s + y * c));
}

void CInstDrawRotate::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD index,
                               const Gdiplus::RectF* clip) {
    const auto turn = PullTurn();
    if (!turn) return;
    const DrawCall call{id, graphics, zoom, dx, dy};
    // A call that cannot draw is still forwarded, without a transform, whereas a missing turn
    // above ends it.
    if (!call.CanDraw()) {
        CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
        return;
    }
    Gdiplus::Matrix saved;
    graphics->GetTransform(&saved);
    // Where the centre lands on the device, so that it stays there under any transform in front.
    Gdiplus::PointF pivot = call.ToPixels(turn->centreX, turn->centreY);
    saved.TransformPoints(&pivot);
    // Appended operations act after the existing transform, on device coordinates, which is why
    // the pivot was transformed first. The order matters: pivot to the origin, turn, then back.
    graphics->TranslateTransform(-pivot.X, -pivot.Y, Gdiplus::MatrixOrderAppend);
    graphics->RotateTransform(turn->degrees, Gdiplus::MatrixOrderAppend);
    graphics->TranslateTransform(pivot.X, pivot.Y, Gdiplus::MatrixOrderAppend);
    CInstViewBase::L2R_Draw(id, graphics, zoom, dx, dy, index, clip);
    // Without this, whatever is drawn later on the same graphics would be turned too.
    graphics->SetTransform(&saved);
}

void CInstDrawRotate::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) {
    if (!message) return;
    const auto turn = PullTurn();
    if (!turn) return;
    // The message belongs to the caller, so its own coordinates are kept and put back after
    // forwarding.
    const float x = message->x, y = message->y;
    const Gdiplus::PointF turned = turn->Apply(Gdiplus::PointF(x, y), -1.0);
    message->x = turned.X;
    message->y = turned.Y;
    CInstViewBase::L2R_MouseEvent(id, message, index);
    message->x = x;
    message->y = y;
}

MousePositionInfo* CInstDrawRotate::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD index) {
    if (!point) return nullptr;
    const auto turn = PullTurn();
    if (!turn) return nullptr;
    Gdiplus::PointF turned = turn->Apply(*point, -1.0);
    return CInstViewBase::L2R_GetMousePositionInfo(id, &turned, index);
}

void CInstDrawRotate::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD index) {
    // A null area is treated like a missing turn and passed on as it came.
    const auto turn = area ? PullTurn() : std::nullopt;
    if (!turn) {
        CInstViewBase::R2L_RedrawArea(id, area, index);
        return;
    }
    // All four corners are needed because any of them can become an extreme: an area 10 wide and 4
    // high turned by 90 degrees has bounds 4 wide and 10 high.
    const Gdiplus::PointF corners[] = {{area->X, area->Y},
                                       {area->X + area->Width, area->Y},
                                       {area->X, area->Y + area->Height},
                                       {area->X + area->Width, area->Y + area->Height}};
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    for (const Gdiplus::PointF& corner : corners) {
        const Gdiplus::PointF p = turn->Apply(corner, 1.0);
        left = std::min(left, p.X);
        top = std::min(top, p.Y);
        right = std::max(right, p.X);
        bottom = std::max(bottom, p.Y);
    }
    Gdiplus::RectF bounds(left, top, right - left, bottom - top);
    CInstViewBase::R2L_RedrawArea(id, &bounds, index);
}
