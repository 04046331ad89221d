/*
 * Builds the outline of a label as a closed path and fills it in one colour. Both shapes take
 * their round end from arcs in a square box whose side is the rectangle's height, and the path
 * joins the end of one segment to the start of the next, so the order of the calls decides the
 * outline. A null graphics draws nothing.
 */
#include "catalogue/StdPrimitiveLabelShapes.h"

#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::GraphicsPath;
using Gdiplus::RectF;

namespace {

// The brush lives just for this call; the path stays the caller's and is not changed.
void FillPath(Gdiplus::Graphics* graphics, const GraphicsPath& path, Gdiplus::ARGB colour) {
    Gdiplus::SolidBrush brush{Gdiplus::Color(colour)};
    graphics->FillPath(&brush, &path);
}

}  // namespace

// The outline runs clockwise from the top edge. For a rectangle (0, 0, 10, 2) the arc box is (8,
// 0, 2, 2), so the round end is centred on (9, 1) and touches x = 10.
void FillInputLabelShape(Gdiplus::Graphics* graphics, const RectF& r, Gdiplus::ARGB colour) {
    if (!graphics) return;
    const float X = r.X, Y = r.Y, W = r.Width, H = r.Height;
    GraphicsPath path;
    path.AddLine(X + H, Y, X + W - H, Y);
    // GDI+ measures angles clockwise from the x axis: 270 to 360 goes from the top to the
    // rightmost point, and the next arc goes on from there to the bottom.
    path.AddArc(X + W - H, Y, H, H, 270, 90);
    path.AddArc(X + W - H, Y, H, H, 0, 90);
    path.AddLine(X + W - H, Y + H, X, Y + H);
    path.AddLine(X, Y + H, X, Y);
    // Closing adds the piece of the top edge from the left corner to X + H, where the first line
    // began.
    path.CloseFigure();
    FillPath(graphics, path, colour);
}

// The outline starts on the top edge, goes round the square right end and returns along the
// bottom, so the left arc must come last to be entered from below.
void FillOutputLabelShape(Gdiplus::Graphics* graphics, const RectF& r, Gdiplus::ARGB colour) {
    if (!graphics) return;
    const float X = r.X, Y = r.Y, W = r.Width, H = r.Height;
    GraphicsPath path;
    path.AddLine(X + H, Y, X + W, Y);
    path.AddLine(X + W, Y, X + W, Y + H);
    path.AddLine(X + W, Y + H, X + H, Y + H);
    // Starts at the bottom of the box and sweeps 180 degrees clockwise through the leftmost point
    // to the top; closing the figure then joins it to X + H.
    path.AddArc(X, Y, H, H, 90, 180);
    path.CloseFigure();
    FillPath(graphics, path, colour);
}
