#pragma once
// Bitmaps compiled in under resources/BITMAP, decoded once on first use and kept for the process.
#include "platform/win32/Types.h"

namespace Gdiplus {
class Bitmap;
}

// Null when the resource is missing or does not decode. Drawing code calls it on the GUI thread.
Gdiplus::Bitmap* GetResourceBitmap(UINT id);
