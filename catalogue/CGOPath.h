#pragma once
// The outline of a path. Its rectangle is the path's bounds, fixed at construction.
#include <memory>

#include "catalogue/CGraphicsObj.h"

namespace Gdiplus {
class GraphicsPath;
}

class CGOPath : public CGraphicsObj {
public:
    // The path is cloned; a null path draws nothing.
    CGOPath(const Gdiplus::GraphicsPath* path, Gdiplus::ARGB colour, float penWidth, int dashStyle);
    ~CGOPath() override;
    std::int32_t GetKind() const override { return GraphicsObjKindPath; }
    void SetRect(const Gdiplus::RectF&) override {}
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    float m_penWidth;
    int m_dashStyle;

private:
    std::unique_ptr<Gdiplus::GraphicsPath> m_path;
};

// The path placed for drawing: mapped from its bounds onto the rectangle, moved by the offset and
// multiplied by the zoom. A zero extent of the bounds keeps the path's own scale in that direction.
std::unique_ptr<Gdiplus::GraphicsPath> PlacePathForDrawing(const Gdiplus::GraphicsPath& path,
                                                          const Gdiplus::RectF& rect, float zoom,
                                                          const Gdiplus::PointF& offset);
// The world bounds of the path without a pen; empty for null.
Gdiplus::RectF PathBounds(const Gdiplus::GraphicsPath* path);
