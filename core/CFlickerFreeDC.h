#pragma once
// Double-buffered drawing onto a target graphics: drawing goes to a memory bitmap that covers
// the rectangle (in the target's coordinates, the target's transform applies), filled with the
// background colour at the start and copied onto the target in one piece at the end, so the
// target never shows a half-drawn picture. Without a rectangle the target's clip bounds are
// buffered; when there is no bounded area to buffer, drawing goes straight to the target.
#include <memory>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/win32/WindowTypes.h"

namespace Gdiplus {
class Bitmap;
class Graphics;
}  // namespace Gdiplus

class CFlickerFreeDC {
public:
    // The background is always drawn opaque, as a device context's is.
    explicit CFlickerFreeDC(Gdiplus::Graphics* target, const RECT* rect = nullptr,
                            Gdiplus::ARGB background = 0xFFFFFFFF);
    ~CFlickerFreeDC();
    CFlickerFreeDC(const CFlickerFreeDC&) = delete;
    CFlickerFreeDC& operator=(const CFlickerFreeDC&) = delete;

    // Where to draw, in the target's coordinates: the memory copy, or the target itself.
    Gdiplus::Graphics* GetGraphics() const;
    const RECT& GetRect() const { return m_rect; }
    bool UsesMemoryCopy() const { return m_useMemory; }

private:
    std::unique_ptr<Gdiplus::Bitmap> m_memoryBitmap;
    std::unique_ptr<Gdiplus::Graphics> m_memory;
    Gdiplus::Graphics* m_target;
    RECT m_rect{0, 0, 0, 0};
    bool m_useMemory = false;
    Gdiplus::Rect m_deviceRect;
};
