#pragma once
// The experimental marker at the left edge of a toolbox item: its rectangle filled with a tiled
// texture from a bitmap resource (6001 for kind 0, 6004 for any other). Without the bitmap it
// draws nothing.
#include <memory>

#include "catalogue/CGraphicsObj.h"

namespace Gdiplus {
class Bitmap;
class TextureBrush;
}

class CGOToolboxItemFlag : public CGraphicsObj {
public:
    explicit CGOToolboxItemFlag(std::int32_t kind);
    ~CGOToolboxItemFlag() override;
    std::int32_t GetKind() const override { return GraphicsObjKindToolboxItemFlag; }
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    std::int32_t GetFlagKind() const { return m_kind; }

protected:
    // The texture's bitmap; null when the resource is missing.
    virtual Gdiplus::Bitmap* LoadTexture() const;

private:
    std::int32_t m_kind;
    std::unique_ptr<Gdiplus::TextureBrush> m_brush;
};
