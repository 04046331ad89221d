/*
 * Hit-tests and paints one round button. Both functions take the left edge from ButtonLeft and a
 * top two units above the body's end, so the clickable area stays under the painted circle.
 */
#include "stream/AsioPanelButton.h"

#include "platform/gdiplus/Gdiplus.h"

namespace {
constexpr float kSize = 1.6f;
// Leaves half a unit beside the circle on either side: at width 14 it spans 11.9 to 13.5.
float ButtonLeft(float width, bool rowsOnLeft) { return rowsOnLeft ? 0.5f : width - 2.1f; }
}  // namespace

// Tests the circle's bounding square, corners included, in unscaled component-local units.
bool IsInAsioPanelButton(float x, float y, float width, float height, bool rowsOnLeft) {
    const float left = ButtonLeft(width, rowsOnLeft);
    const float top = height - 2;
    return x >= left && x < left + kSize && y >= top && y < top + kSize;
}

void DrawAsioPanelButton(Gdiplus::Graphics* graphics, float x, float y, float zoom, float width, float height,
                         bool rowsOnLeft, bool selected) {
    if (!graphics) return;
    const float left = (ButtonLeft(width, rowsOnLeft) + x) * zoom;
    const float top = (height + y - 2) * zoom;
    const float w = kSize * zoom;
    Gdiplus::SolidBrush fill(selected ? 0xff808080 : 0xff737373);
    graphics->FillEllipse(&fill, left, top, w, w);
    Gdiplus::Pen pen(selected ? 0xffffffff : 0xffc0c0c0, 0.1f * zoom);
    // The symbol is laid out in eighths of the diameter, so it scales with the circle.
    const float u = w / 8;
    graphics->DrawArc(&pen, left + 1.4f * u, top + 4.6f * u, 2 * u, 2 * u, 185, 240);
    graphics->DrawArc(&pen, left + 4.6f * u, top + 1.4f * u, 2 * u, 2 * u, 15, 240);
    graphics->DrawLine(&pen, left + 3 * u, top + 5 * u, left + 5 * u, top + 3 * u);
}
