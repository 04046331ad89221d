#pragma once
// The radio icon of the wireless components: two arcs and a dot, green while the component is
// connected, grey otherwise. The input draws it mirrored, on the left of its body.
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Graphics;
}

// box: the icon's rectangle in grid units from the component's position.
void DrawWirelessIcon(Gdiplus::Graphics* graphics, const Gdiplus::RectF& box, float zoom, bool mirrored, bool connected,
                      Gdiplus::ARGB unconnectedColour = 0xff8c8c8c);
