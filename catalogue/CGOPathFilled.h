#pragma once
// A filled path. Its rectangle is the path's bounds, fixed at construction.
#include <memory>

#include "catalogue/CGraphicsObj.h"

namespace Gdiplus {
class GraphicsPath;
}

class CGOPathFilled : public CGraphicsObj {
public:
    // The path is cloned; a null path draws nothing.
    CGOPathFilled(const Gdiplus::GraphicsPath* path, Gdiplus::ARGB colour);
    ~CGOPathFilled() override;
    std::int32_t GetKind() const override { return GraphicsObjKindPathFilled; }
    void SetRect(const Gdiplus::RectF&) override {}
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

private:
    std::unique_ptr<Gdiplus::GraphicsPath> m_path;
};
