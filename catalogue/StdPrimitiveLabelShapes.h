#pragma once
// The two shapes of row and group labels, filled in the colour: the input shape is square at the
// left with a half circle at the right, the output shape mirrors it. The rectangle's height is
// the diameter of the round end.
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Graphics;
}

void FillInputLabelShape(Gdiplus::Graphics* graphics, const Gdiplus::RectF& deviceRect, Gdiplus::ARGB colour);
void FillOutputLabelShape(Gdiplus::Graphics* graphics, const Gdiplus::RectF& deviceRect, Gdiplus::ARGB colour);
