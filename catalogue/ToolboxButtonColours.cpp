/*
 * Picks an icon's fill and outline from the button's state, the outline alpha ranging from 155 to
 * 255.
 */
#include "catalogue/ToolboxButtonColours.h"

ToolboxButtonColours ToolboxButtonIconColours(const CGOButton& button) {
    Gdiplus::ARGB alpha = button.IsHover() ? 0xff : 0xcd;
    // Hover alone and press alone both end at 205; neither gives 205 - 50 = 155.
    if (!button.IsPressed()) alpha -= 50;
    if (button.IsSelected()) return {0xfffaf500, (alpha << 24) | 0xb4a000};
    return {0xffffffff, (alpha << 24) | 0xa0a0a0};
}
