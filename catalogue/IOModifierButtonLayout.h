#pragma once
// What the connector editor's command buttons share: where the icon goes in the button and the
// grey it is drawn in for the button's state.
#include "catalogue/CGOButton.h"

// The icon box of a command button: as wide as the button allows at the icon's width/height
// aspect, shrunk by the factor and the insets while the frame shows, centred, rounded to pixels.
Gdiplus::RectF PlaceCommandIcon(const Gdiplus::RectF& button, bool frameShown, float inset, float aspect,
                                float factor);

// Dark grey when pressed or selected, light grey otherwise; translucent when disabled.
Gdiplus::ARGB CommandIconColour(const CGOButton& button);
// The alpha of CommandIconColour on the fill grey of the move icons.
Gdiplus::ARGB CommandIconFillColour(const CGOButton& button);
