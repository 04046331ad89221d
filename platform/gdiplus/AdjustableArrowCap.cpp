/*
 * Builds an arrow head as a path with its tip at the origin and its base at y = -height. The
 * constructor and each setter store their value and then run Rebuild, so the path always matches
 * the fields.
 */
#include "platform/gdiplus/AdjustableArrowCap.h"

namespace Gdiplus {
AdjustableArrowCap::AdjustableArrowCap(REAL height, REAL width, BOOL isFilled)
    : m_height(height), m_width(width), m_filled(isFilled != FALSE) {
    Rebuild();
}

// With height 4, width 6 and inset 1, the filled shape is (0,0), (3,-4), (0,-3), (-3,-4) and the
// base inset is 4 - 1 = 3.
void AdjustableArrowCap::Rebuild() {
    GraphicsPath path;
    const PointF tip(0, 0), left(-m_width / 2, -m_height), right(m_width / 2, -m_height),
        middle(0, -m_height + m_middleInset);
    if (m_filled) {
        const PointF pts[] = {tip, right, middle, left};
        path.AddPolygon(pts, 4);
        SetPaths(&path, nullptr);
        SetBaseInset(m_height - m_middleInset);
    } else {
        // The open outline skips the middle point, so the middle inset has no effect here.
        const PointF pts[] = {left, tip, right};
        path.AddLines(pts, 3);
        SetPaths(nullptr, &path);
        SetBaseInset(0);
    }
}

Status AdjustableArrowCap::SetHeight(REAL height) {
    m_height = height;
    Rebuild();
    return Ok;
}

Status AdjustableArrowCap::SetWidth(REAL width) {
    m_width = width;
    Rebuild();
    return Ok;
}

Status AdjustableArrowCap::SetMiddleInset(REAL middleInset) {
    m_middleInset = middleInset;
    Rebuild();
    return Ok;
}

Status AdjustableArrowCap::SetFillState(BOOL isFilled) {
    m_filled = isFilled != FALSE;
    Rebuild();
    return Ok;
}

}  // namespace Gdiplus
