#pragma once
// What the selection overlay asks of the window's front-panel item selection: the items of a
// module's panel in panel edit mode, shown with their handles.
#include <vector>

#include "modules/GuiViewTransformChain.h"
#include "platform/gdiplus/GdiplusTypes.h"

class CInst;
namespace Gdiplus {
class Graphics;
}

class IGuiSelectionView {
public:
    virtual ~IGuiSelectionView() = default;
    // The module whose panel items are selected; null for none.
    virtual CInst* GetModule() const = 0;
    // The module whose panel is edited: GetModule's, or a module entered inside its panel. Panel
    // item edits reach synchronised copies from here.
    virtual CInst* GetEditedModule() const { return GetModule(); }
    // Collects the items of that module's panel; null empties the selection.
    virtual void SetModule(CInst* module) = 0;
    // Collects the panel's items again from the module the selection was made for.
    virtual void Rebuild() = 0;
    // The selection at the zoom and the shown module's scroll offset.
    virtual void Draw(Gdiplus::Graphics* graphics, float zoom, Gdiplus::PointF scrollOffset) = 0;
    // The selected items; none by default.
    virtual std::vector<GuiViewTransformChain> GetSelectedItems() const { return {}; }
    // The selected items' bounds in schematic pixels at the zoom.
    virtual Gdiplus::RectF GetWindowBounds(float zoom) const { (void)zoom; return {}; }
    // The window's X key hides the overlay; a new module or a press that picks an item shows it.
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }
    // Those bounds clipped by their panels, in window pixels.
    virtual Gdiplus::RectF GetClippedBounds(Gdiplus::PointF scrollOffset, float zoom) const {
        (void)scrollOffset, (void)zoom;
        return {};
    }

protected:
    bool m_hidden = false;
};
