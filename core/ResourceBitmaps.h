#pragma once
// Bitmaps compiled in under resources/BITMAP, decoded once on first use and kept for the process.
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/win32/Types.h"

namespace Gdiplus {
class Bitmap;
class Graphics;
}  // namespace Gdiplus

// Null when the resource is missing or does not decode. Drawing code calls it on the GUI thread.
Gdiplus::Bitmap* GetResourceBitmap(UINT id);

// The textured frame of framed, excluded and faulty bodies: a rounded outline (corner size zoom)
// drawn with a pen zoom / 4 wide filled with the bitmap, tiled at zoom / 8. Without the bitmap
// nothing is drawn.
void DrawTexturedFrame(Gdiplus::Graphics* graphics, UINT bitmapId, const Gdiplus::RectF& rect, float zoom);
