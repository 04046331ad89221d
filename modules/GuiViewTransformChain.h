#pragma once
// One GUI item of a panel as the front-panel editing sees it: a module GUI and the transforms of
// the nested panels between it and the panel being edited, from the item outwards. Nested module
// panels count as one item each and carry no transforms of their own.
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

class CInstModuleGui;

// Maps a rectangle between a nested view and the view that encloses it.
class IGuiItemTransform {
public:
    virtual ~IGuiItemTransform() = default;
    virtual Gdiplus::RectF ToOuter(const Gdiplus::RectF& rect) const = 0;
    virtual Gdiplus::RectF ToInner(const Gdiplus::RectF& rect) const = 0;
};

struct GuiViewTransformChain {
    explicit GuiViewTransformChain(CInstModuleGui* gui) : gui(gui) {}

    // The item's view rectangle in the outermost space.
    Gdiplus::RectF GetRect() const;
    // Passes the rectangle inwards through the transforms and sets it as a user change.
    void SetRect(const Gdiplus::RectF& rect);

    CInstModuleGui* gui;
    std::vector<const IGuiItemTransform*> transforms;
};
