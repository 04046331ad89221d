#pragma once
// Combines the clip of a graphics with a rectangle for a block of drawing and puts the previous
// clip back when it ends.
#include <memory>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Graphics;
class Region;
}  // namespace Gdiplus

class CClipScope {
public:
    CClipScope(Gdiplus::Graphics* graphics, const Gdiplus::RectF& rect, Gdiplus::CombineMode combineMode);
    ~CClipScope();
    CClipScope(const CClipScope&) = delete;
    CClipScope& operator=(const CClipScope&) = delete;

private:
    Gdiplus::Graphics* m_graphics;
    std::unique_ptr<Gdiplus::Region> m_savedClip;
};
