#pragma once
// A component's label drawn as text on a small rounded, lightly shaded badge.
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

namespace Gdiplus {
class Graphics;
}

// position and width in grid units; a text wider than the width is centred over it.
void DrawLabelBadge(Gdiplus::Graphics* graphics, const CString& text, const Gdiplus::PointF& position, float width,
                    float zoom);
