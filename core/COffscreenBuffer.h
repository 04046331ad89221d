#pragma once
// A window's picture kept in a 32-bit premultiplied bitmap, with a graphics to paint it and a
// cached copy for fast blitting. The draw calls report false when there was no bitmap: they have
// just made one at the stored size, and the caller paints it before drawing again.
#include <cstdint>
#include <memory>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/win32/WindowTypes.h"

namespace Gdiplus {
class Bitmap;
class CachedBitmap;
class Graphics;
}  // namespace Gdiplus

class COffscreenBuffer {
public:
    COffscreenBuffer();
    ~COffscreenBuffer();
    COffscreenBuffer(const COffscreenBuffer&) = delete;
    COffscreenBuffer& operator=(const COffscreenBuffer&) = delete;

    // Deletes the graphics, the bitmap and the cached copy; the stored size stays.
    void Release();
    // A new size releases everything; the same size changes nothing.
    void SetSize(std::int32_t width, std::int32_t height);
    // Makes the bitmap and its graphics; keeps the stored size and is meant for a released buffer.
    void Create(std::int32_t width, std::int32_t height);
    // Create at the stored size, when neither side is 0.
    void Recreate();
    Gdiplus::Status CreateCachedBitmap(Gdiplus::Graphics* target);

    // The whole bitmap at (0, 0), or the part given by its corners.
    bool Draw(Gdiplus::Graphics* target, const RECT* rect = nullptr);
    // The whole bitmap at (0, 0), or the part in rect (x, y, width, height) at its own place.
    bool DrawRect(Gdiplus::Graphics* target, const Gdiplus::Rect* rect = nullptr);
    // The cached copy at (0, 0): what the bitmap showed when the copy was made.
    bool DrawCached(Gdiplus::Graphics* target);

    Gdiplus::Bitmap* GetBitmap() const { return m_bitmap.get(); }
    Gdiplus::Graphics* GetGraphics() const { return m_graphics.get(); }
    Gdiplus::CachedBitmap* GetCachedBitmap() const { return m_cachedBitmap.get(); }
    std::int32_t GetWidth() const { return m_width; }
    std::int32_t GetHeight() const { return m_height; }

private:
    std::unique_ptr<Gdiplus::Bitmap> m_bitmap;
    std::unique_ptr<Gdiplus::CachedBitmap> m_cachedBitmap;
    std::unique_ptr<Gdiplus::Graphics> m_graphics;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
};
