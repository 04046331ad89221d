#pragma once
// The shortcut key of a toolbox item's component type as a white letter on a dark, round-ended
// chip; shown only for types that have a key.
#include <memory>

#include "catalogue/CGraphicsObj.h"

namespace Gdiplus {
class Font;
}
class CGOToolboxItem;

class CGOToolboxItemShortcut : public CGraphicsObj {
public:
    explicit CGOToolboxItemShortcut(CGOToolboxItem* item);
    ~CGOToolboxItemShortcut() override;
    std::int32_t GetKind() const override { return GraphicsObjKindToolboxItemShortcut; }
    bool IsVisible() const override;
    // The chip is as high as the letter less 3 and never narrower than high; a type without a key
    // keeps the last size.
    Gdiplus::SizeF GetSize(Gdiplus::Graphics* graphics) override;
    void Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) override;

    // The key letter, 0 for none.
    char GetKey() const;
    Gdiplus::SizeF GetMeasuredSize() const { return m_measured; }

private:
    CGOToolboxItem* m_item;
    std::unique_ptr<Gdiplus::Font> m_font;
    Gdiplus::SizeF m_measured{0, 0};
};
