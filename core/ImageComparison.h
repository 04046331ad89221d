#pragma once
// Whether two bitmaps show the same picture: same size, and the same colours once both are
// blended over opaque white, so pixels that are fully transparent match whatever their colour.
namespace Gdiplus {
class Bitmap;
}

// False for a null bitmap or one without pixels.
bool AreImagesIdentical(Gdiplus::Bitmap* a, Gdiplus::Bitmap* b);
