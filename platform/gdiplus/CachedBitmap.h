#pragma once
// A copy of a bitmap ready for fast drawing at its own size: later changes to the bitmap do not
// show in it. Drawn with Graphics::DrawCachedBitmap.
#include "platform/gdiplus/StatusHolder.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Gdiplus {

class Bitmap;
class Graphics;

class CachedBitmap : public StatusHolder {
public:
    CachedBitmap(Bitmap* bitmap, Graphics* graphics);
    ~CachedBitmap();
    CachedBitmap(const CachedBitmap&) = delete;
    CachedBitmap& operator=(const CachedBitmap&) = delete;

    cairo_surface_t* Surface() const { return m_surface; }

private:
    cairo_surface_t* m_surface = nullptr;
};

}  // namespace Gdiplus
