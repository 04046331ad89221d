#pragma once
// A device context over a drawing-layer graphics: the graphics and the text and background colours
// selected for text drawn into it.
#include "platform/win32/ColorRef.h"
#include "platform/win32/WindowTypes.h"

namespace Gdiplus {
class Graphics;
}

class CDC {
public:
    explicit CDC(Gdiplus::Graphics& graphics) : m_graphics(graphics) {}

    Gdiplus::Graphics& GetGraphics() const { return m_graphics; }
    // Each answers the colour it replaces.
    COLORREF SetTextColor(COLORREF colour);
    COLORREF GetTextColor() const { return m_textColour; }
    COLORREF SetBkColor(COLORREF colour);
    COLORREF GetBkColor() const { return m_bkColour; }
    // Opaque, whatever the graphics' smoothing.
    void FillSolidRect(const RECT& rect, COLORREF colour);

private:
    Gdiplus::Graphics& m_graphics;
    COLORREF m_textColour = RGB(0, 0, 0);
    COLORREF m_bkColour = RGB(255, 255, 255);
};
