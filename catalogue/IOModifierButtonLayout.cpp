/*
 * Works out where a command button's icon goes and which greys it takes. The placement is plain
 * arithmetic on the rectangle and numbers passed in, while both colour functions read the button's
 * state and take their alpha from one helper, so outline and fill fade together when the button is
 * disabled. Nothing is stored between calls.
 */
#include "catalogue/IOModifierButtonLayout.h"

#include <algorithm>
#include <cmath>

namespace {

// The cast to the unsigned ARGB comes before the shift, since 255 << 24 does not fit a signed int.
// The low 24 bits stay zero so that callers can OR in a grey: disabled gives 0x96000000, enabled
// 0xff000000.
Gdiplus::ARGB CommandIconAlpha(const CGOButton& button) { return Gdiplus::ARGB(button.IsDisabled() ? 150 : 255) << 24; }

}  // namespace

// The aspect divides the width to get the height, so it must not be zero. A 40 x 20 button at the
// origin with aspect 1 gives s = 20; with the frame shown, factor 0.8 and inset 2, s becomes 20 *
// 0.8 - 4 = 12, and the icon is 12 x 12 at (14, 4).
Gdiplus::RectF PlaceCommandIcon(const Gdiplus::RectF& button, bool frameShown, float inset, float aspect,
                                float factor) {
    // s is the icon's width. Limiting it to height times aspect keeps the derived height s /
    // aspect within the button.
    float s = std::min(button.Width, button.Height * aspect);
    if (frameShown) s = s * factor - 2 * inset;
    // Position and size are rounded separately, so the icon can sit up to half a pixel off the
    // exact centre.
    return Gdiplus::RectF(std::round((button.Width - s) * 0.5f + button.X),
                          std::round((button.Height - s / aspect) * 0.5f + button.Y), std::round(s),
                          std::round(s / aspect));
}

// An enabled pressed button gives 0xff6e6e6e; a disabled one that is neither pressed nor selected
// gives 0x96969696.
Gdiplus::ARGB CommandIconColour(const CGOButton& button) {
    const bool dark = button.IsPressed() || button.IsSelected();
    return CommandIconAlpha(button) | (dark ? 0x6e6e6e : 0x969696);
}

// The fill grey does not change with pressed or selected; the alpha alone follows the button.
Gdiplus::ARGB CommandIconFillColour(const CGOButton& button) { return CommandIconAlpha(button) | 0xe1e1e1; }
