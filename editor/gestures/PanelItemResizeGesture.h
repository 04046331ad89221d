#pragma once
// A left drag on a corner handle of the one selected panel item resizes it in whole grid units,
// each dragged side kept a unit from the opposite one; the item changes live and the release
// records the new area.
#include "modules/GuiViewTransformChain.h"
#include "editor/InstHandle.h"
#include "editor/gestures/SchematicGesture.h"
#include "platform/gdiplus/GdiplusTypes.h"

class PanelItemResizeGesture : public SchematicGesture {
public:
    // corner: 1 top left, 2 top right, 4 bottom left, 8 bottom right.
    PanelItemResizeGesture(CSchematicWnd& window, const GuiViewTransformChain& item, int corner)
        : SchematicGesture(window), m_item(item), m_corner(corner) {}
    explicit PanelItemResizeGesture(CSchematicWnd& window) : SchematicGesture(window) {}

    CSchematicWnd::InteractionState Kind() const override { return CSchematicWnd::kPanelItemResize; }
    void Press(POINT point, UINT flags) override;
    void Move(POINT previous, POINT point, UINT flags) override;
    void Release(POINT point, UINT flags) override;
    LPCSTR Cursor(POINT point, CString& helpBody) const override;
    // The item goes back to its area at the press.
    void Cancel() override;

    // Grid units, for the pointer.
    Gdiplus::RectF ItemRectFor(POINT point) const;

private:
    GuiViewTransformChain m_item{nullptr};
    int m_corner = 0;
    InstHandle m_module{nullptr};
    Gdiplus::RectF m_itemRectAtPress{};
    Gdiplus::RectF m_boundsAtPress{};
};
