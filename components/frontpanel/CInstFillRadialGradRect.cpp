/*
 * Builds a path around the area, makes a gradient brush from it and fills the area with that
 * brush. Inputs are pulled on each paint, and one missing area, colour or number ends the paint
 * before any drawing. Path and fill must have the same shape, so one flag decides both.
 */
#include "components/frontpanel/CInstFillRadialGradRect.h"

#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/PathGradientBrush.h"

void CInstFillRadialGradRect::Paint(const DrawCall& call) {
    const auto area = PullArea(InputAt(1), call.id);
    if (!area) return;
    CConnectorIn* shapeInput = InputAt(2);
    CString shape = shapeInput ? shapeInput->R2L_GetString(call.id) : CString();
    const auto centre = PullColour(InputAt(3), call.id);
    const auto surround = PullColour(InputAt(4), call.id);
    if (!centre || !surround) return;
    const auto centreX = PullFloat(InputAt(5), call.id);
    const auto centreY = PullFloat(InputAt(6), call.id);
    const auto focusX = PullFloat(InputAt(7), call.id);
    const auto focusY = PullFloat(InputAt(8), call.id);
    if (!centreX || !centreY || !focusX || !focusY) return;
    const bool rectangle = shape.MakeLower().Find("rect") >= 0;
    const Gdiplus::RectF pixels = call.ToPixels(*area);
    // The path is one pixel larger on each side than the fill: an area of 20 by 20 pixels at 10,
    // 10 gets a path of 22 by 22 at 9, 9.
    const Gdiplus::RectF grown(pixels.X - 1, pixels.Y - 1, pixels.Width + 2, pixels.Height + 2);
    Gdiplus::GraphicsPath path;
    if (rectangle) {
        path.AddRectangle(grown);
    } else {
        path.AddEllipse(grown);
    }
    path.CloseFigure();
    Gdiplus::PathGradientBrush brush(&path);
    const Gdiplus::Color surroundColour(*surround);
    Gdiplus::INT count = 1;
    // The count goes in by pointer because the call writes back how many colours it used; one
    // colour serves the whole outline.
    brush.SetSurroundColors(&surroundColour, &count);
    brush.SetCenterColor(Gdiplus::Color(*centre));
    brush.SetFocusScales(*focusX, *focusY);
    // Otherwise the brush keeps the centre of its path.
    if (IsInputLinked(5) || IsInputLinked(6)) brush.SetCenterPoint(call.ToPixels(*centreX, *centreY));
    if (rectangle) {
        call.graphics->FillRectangle(&brush, pixels);
    } else {
        call.graphics->FillEllipse(&brush, pixels);
    }
}
