/*
 * Builds rounded rectangles and arrows as closed paths, draws images through a colour matrix and
 * searches the encoder list. The outline and fill functions share one path builder, so both follow
 * the same geometry and differ only in the final call and the corner flag. A null graphics or path
 * ends a call without drawing.
 */
#include "core/GdiplusHelpers.h"

#include <algorithm>
#include <string_view>
#include <vector>

using namespace Gdiplus;

namespace {

ULONG_PTR GdiplusToken = 0;

}  // namespace

Status StartGdiplus() {
    GdiplusStartupInput input;
    input.GdiplusVersion = 1;
    input.DebugEventCallback = nullptr;
    input.SuppressBackgroundThread = FALSE;
    input.SuppressExternalCodecs = FALSE;
    // The output argument may be null only because the background thread is not suppressed.
    return GdiplusStartup(&GdiplusToken, &input, nullptr);
}

// Runs clockwise from the top-left corner; each arc reaches d / 2 along its sides. With w = 100
// and d = 20 the first arc ends at x + 10, the top line runs from x + 20 to x + 80 and the next
// arc starts at x + 90; the path joins the gaps between them with straight lines by itself.
void AddRoundRectPath(GraphicsPath* path, const RectF& rect, float d, bool squareBottomLeft) {
    if (!path) return;
    const REAL x = rect.X, y = rect.Y, w = rect.Width, h = rect.Height;
    path->AddArc(x, y, d, d, 180, 90);
    // At w <= 2d this line would have no length or run backwards, so it is left out and the arcs
    // are joined directly.
    if (w - 2 * d > 0) path->AddLine(x + d, y, x + w - d, y);
    path->AddArc(x + w - d, y, d, d, 270, 90);
    if (h - 2 * d > 0) path->AddLine(x + w, y + d, x + w, y + h - d);
    path->AddArc(x + w - d, y + h - d, d, d, 0, 90);
    if (!squareBottomLeft) {
        if (w - 2 * d > 0) path->AddLine(x + w - d, y + h, x + d, y + h);
        path->AddArc(x, y + h - d, d, d, 90, 90);
        if (h - 2 * d > 0) path->AddLine(x, y + h - d, x, y + d);
    } else {
        // The square corner takes nothing from the side, so only one d is subtracted and the line
        // runs right to the corner.
        if (w - d > 0) path->AddLine(x + w - d, y + h, x, y + h);
        if (h - d > 0) path->AddLine(x, y + h, x, y + d);
    }
    path->CloseFigure();
}

namespace {

void DrawRoundRectFigure(Graphics* graphics, const Pen* pen, const RectF& rect, float d, bool squareBottomLeft) {
    if (!graphics) return;
    GraphicsPath path(FillModeAlternate);
    AddRoundRectPath(&path, rect, d, squareBottomLeft);
    graphics->DrawPath(pen, &path);
}

void FillRoundRectFigure(Graphics* graphics, const Brush* brush, const RectF& rect, float d, bool squareBottomLeft) {
    if (!graphics) return;
    GraphicsPath path(FillModeAlternate);
    AddRoundRectPath(&path, rect, d, squareBottomLeft);
    graphics->FillPath(brush, &path);
}

}  // namespace

void DrawRoundRect(Graphics* graphics, const Pen* pen, const RectF& rect, float d) {
    DrawRoundRectFigure(graphics, pen, rect, d, false);
}

void DrawRoundRectSquareBottomLeft(Graphics* graphics, const Pen* pen, const RectF& rect, float d) {
    DrawRoundRectFigure(graphics, pen, rect, d, true);
}

void FillRoundRect(Graphics* graphics, const Brush* brush, const RectF& rect, float d) {
    FillRoundRectFigure(graphics, brush, rect, d, false);
}

void FillRoundRectSquareBottomLeft(Graphics* graphics, const Brush* brush, const RectF& rect, float d) {
    FillRoundRectFigure(graphics, brush, rect, d, true);
}

// The points are first laid out in a rectangle at the origin and moved into place at the end. For
// a right arrow with w = 100, h = 40, p = 0.3 and q = 0.5, the shaft lies between y = 10 and y =
// 30 and ends at x = 70, and the tip is at (100, 20).
void AddArrowPath(GraphicsPath* path, const RectF& rect, int direction, float p, float q) {
    if (!path) return;
    const REAL x = rect.X, y = rect.Y, w = rect.Width, h = rect.Height;
    PointF points[7];
    if (direction == 1 || direction == 4) {
        // Pointing right; direction 1 is turned round below.
        points[0] = PointF(0, (1 - q) * h / 2);
        points[1] = PointF((1 - p) * w, (1 - q) * h / 2);
        points[2] = PointF((1 - p) * w, 0);
        points[3] = PointF(w, h / 2);
        points[4] = PointF((1 - p) * w, h);
        points[5] = PointF((1 - p) * w, (1 + q) * h / 2);
        points[6] = PointF(0, (1 + q) * h / 2);
    } else {
        // Pointing down; direction 2 is turned round below.
        points[0] = PointF((1 - q) * w / 2, 0);
        points[1] = PointF((1 - q) * w / 2, (1 - p) * h);
        points[2] = PointF(0, (1 - p) * h);
        points[3] = PointF(w / 2, h);
        points[4] = PointF(w, (1 - p) * h);
        points[5] = PointF((1 + q) * w / 2, (1 - p) * h);
        points[6] = PointF((1 + q) * w / 2, 0);
    }
    // The arrow is symmetrical about its axis, so a half turn is enough to reverse it: the tip at
    // (100, 20) goes to (0, 20) and points left.
    const bool halfTurn = direction == 1 || direction == 2;
    for (PointF& pt : points)
        pt = halfTurn ? PointF(x + w - pt.X, y + h - pt.Y) : PointF(x + pt.X, y + pt.Y);
    path->StartFigure();
    path->AddLines(points, 7);
    path->CloseFigure();
}

void FillArrow(Graphics* graphics, const Brush* brush, const RectF& rect, int direction, float p, float q) {
    if (!graphics) return;
    GraphicsPath path(FillModeAlternate);
    AddArrowPath(&path, rect, direction, p, q);
    graphics->FillPath(brush, &path);
}

void DrawImageWithOpacity(Graphics* graphics, Image* image, float x, float y, float opacity, float greyAmount) {
    // Written as a negation so that a NaN opacity also draws nothing.
    if (!graphics || !image || !(opacity > 0)) return;
    if (opacity >= 1 && greyAmount <= 0) {
        graphics->DrawImage(image, x, y);
        return;
    }
    opacity = std::min(opacity, 1.0f);
    const float f = std::clamp(greyAmount, 0.0f, 1.0f);
    // Scaled so that each row sums to g + 2m = 1 and white and greys keep their brightness. An f
    // of 0.5 gives g = 0.5 and m = 0.25; an f of 1 makes all nine factors 1/3, so the three
    // channels come out equal.
    const float g = 1.0f / (1.0f + 2.0f * f);
    const float m = g * f;
    const ColorMatrix matrix = {{
        {g, m, m, 0, 0},
        {m, g, m, 0, 0},
        {m, m, g, 0, 0},
        {0, 0, 0, opacity, 0},
        {0, 0, 0, 0, 1},
    }};
    ImageAttributes attributes;
    attributes.SetColorMatrix(&matrix, ColorMatrixFlagsDefault, ColorAdjustTypeBitmap);
    const REAL w = REAL(image->GetWidth()), h = REAL(image->GetHeight());
    // Source and destination have the same size; this longer overload is used because it accepts
    // the attributes.
    graphics->DrawImage(image, RectF(x, y, w, h), 0, 0, w, h, UnitPixel, &attributes);
}

int GetEncoderClsid(const WCHAR* mimeType, CLSID* clsid) {
    if (!mimeType || !clsid) return -1;
    UINT count = 0, size = 0;
    if (GetImageEncodersSize(&count, &size) != Ok || count == 0 || size == 0) return -1;
    // The list may carry its texts behind the records, so the buffer is sized in bytes.
    const std::size_t records = (std::size_t(size) + sizeof(ImageCodecInfo) - 1) / sizeof(ImageCodecInfo);
    // The MIME type pointers may lead into this buffer, so it has to live until the search ends;
    // the class id is copied out by value.
    std::vector<ImageCodecInfo> codecs(records);
    if (GetImageEncoders(count, size, codecs.data()) != Ok) return -1;
    const std::u16string_view wanted(mimeType);
    for (UINT i = 0; i < count; ++i) {
        if (codecs[i].MimeType && wanted == codecs[i].MimeType) {
            *clsid = codecs[i].Clsid;
            return int(i);
        }
    }
    return -1;
}
