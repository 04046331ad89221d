#pragma once
// What the embedding editor frame's strip window offers the navigator strip: its size, showing a
// finished picture at once, the pointer for hover feedback and the scroll bar's own drawing.
#include "platform/gdiplus/GdiplusTypes.h"
#include "window/WinUser.h"

namespace Gdiplus {
class Bitmap;
class Graphics;
}

// The strip's scroll bar: where it lies and its position and visible share, both 0 to 1.
struct NavStripScrollBar {
    Gdiplus::RectF rect;
    float position = 0;
    float visibleFraction = 1;
};

class INavStripWindow {
public:
    virtual ~INavStripWindow() = default;
    virtual RECT GetClientRect() const = 0;
    // Copies the strip's picture to the screen now (invalidated and updated at once).
    virtual void ShowPicture(const Gdiplus::Bitmap& picture) = 0;
    // The pointer in client coordinates; false when it is not known.
    virtual bool GetCursorInClient(POINT* point) const = 0;
    // A mouse-move message to the strip window (keys: MK_CONTROL, MK_SHIFT).
    virtual void SendMouseMove(POINT point, WPARAM keys) = 0;
    virtual void DrawScrollBar(Gdiplus::Graphics* graphics, const NavStripScrollBar& bar) = 0;
};
