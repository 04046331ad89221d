#pragma once
// One GUI item of a panel as the front-panel editing sees it: a module GUI and the transforms of
// the nested panels between it and the panel being edited, from the item outwards. Nested module
// panels count as one item each and carry no transforms of their own.
#include <cstdint>
#include <vector>

#include "platform/mfc/CString.h"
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
    // Passes the rectangle inwards through the transforms and sets it as a user change. A
    // rectangle that maps to no finite one (a view of zero or NaN scale) leaves the item alone.
    void SetRect(const Gdiplus::RectF& rect);
    // The item's edge-alignment flags: 1 left, 2 top, 4 right, 8 bottom.
    bool TestEdge(std::uint8_t bits) const;
    void SetEdge(std::uint8_t bits, bool on);
    // The label of the module that owns the item; empty without one.
    CString GetModuleLabel() const;

    CInstModuleGui* gui;
    std::vector<const IGuiItemTransform*> transforms;
};

// Every item with a gui moved by the delta (grid units of the outermost space), size kept.
void OffsetGuiItems(std::vector<GuiViewTransformChain>& chains, Gdiplus::PointF delta);
