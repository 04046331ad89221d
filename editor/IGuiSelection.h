#pragma once
// The window's front-panel item selection as the panel layout gestures use it: the hit tests on
// the panel being edited, the selection changes of clicks and bands, the entered nested panels
// and the live moves. Points and rectangles are schematic pixels at the zoom; bounds as the
// drawing side of the selection gives them.
#include <vector>

#include "modules/GuiViewTransformChain.h"
#include "editor/IGuiSelectionView.h"
#include "editor/InstHandle.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Graphics;
}

class IGuiSelection : public IGuiSelectionView {
public:
    // --- Hit tests
    // Inside the panel's client area grown by 3 pixels.
    virtual bool HitClientArea(Gdiplus::PointF point, float zoom) const = 0;
    // Within 3 pixels of an edge of the client area: 0 left, 1 top, 2 right, 3 bottom; else -1.
    virtual int HitClientEdge(Gdiplus::PointF point, float zoom) const = 0;
    // The single selected item's edge-alignment markers: 1 left, 2 top, 4 right, 8 bottom; else 0.
    virtual int HitItemHandle(Gdiplus::PointF point, float zoom) const = 0;
    // The single selected item's corners: 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right.
    virtual int HitCornerHandle(Gdiplus::PointF point, float zoom) const = 0;
    virtual bool HitItem(Gdiplus::PointF point, float zoom) const = 0;
    // The readout of the selection's coordinates, as measured on the graphics.
    virtual bool HitCoordinateReadout(Gdiplus::PointF point, float zoom, Gdiplus::Graphics* graphics) const = 0;

    // --- Selection changes
    // The topmost item at the point selected (toggle flips it; one already selected keeps the
    // selection); false, changing nothing, when no item lies there.
    virtual bool SelectAt(Gdiplus::PointF point, float zoom, bool toggle) = 0;
    // The item at the point for a double click or a right press; false when none lies there.
    virtual bool SelectForDoubleClick(Gdiplus::PointF point, float zoom) = 0;
    virtual bool SelectForContextMenu(Gdiplus::PointF point, float zoom) = 0;
    virtual void SetSelectedItems(std::vector<GuiViewTransformChain> items) = 0;
    // Without add the selection becomes the items found, else each found item flips.
    virtual void SelectInsideRect(const Gdiplus::RectF& rect, float zoom, bool add) = 0;
    virtual void SelectTouchingRect(const Gdiplus::RectF& rect, float zoom, bool add) = 0;

    // --- Nested panels
    // The module whose front panel is the single selected item, when it lies inside this panel;
    // null otherwise.
    virtual InstHandle GetNestedModule() const = 0;
    // Its items become the ones edited here.
    virtual void EnterNestedPanel(const InstHandle& module) = 0;
    // Back to the panel entered before (the outermost one when none was).
    virtual void LeaveNestedPanel() = 0;

    // The selected items moved live by the delta (pixels), recording nothing.
    virtual void OffsetSelection(Gdiplus::PointF delta, float zoom) = 0;
};
