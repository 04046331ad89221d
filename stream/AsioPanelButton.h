#pragma once
// The control-panel button of the ASIO components: a 1.6-unit circle in the bottom corner of the
// body, on the rows' side (component-local grid units).
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Graphics;
}

bool IsInAsioPanelButton(float x, float y, float width, float height, bool rowsOnLeft);
void DrawAsioPanelButton(Gdiplus::Graphics* graphics, float x, float y, float zoom, float width, float height,
                         bool rowsOnLeft, bool selected);
