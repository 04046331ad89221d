#pragma once
// The colours the toolbox's star and add-tag buttons give their icons: yellow when selected, grey
// otherwise, the outline more opaque while hovered and pressed.
#include "catalogue/CGOButton.h"

struct ToolboxButtonColours {
    Gdiplus::ARGB fill;
    Gdiplus::ARGB outline;
};

ToolboxButtonColours ToolboxButtonIconColours(const CGOButton& button);
