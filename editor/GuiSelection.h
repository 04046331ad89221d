#pragma once
// The front-panel item selection of a schematic window: the items of the panel being edited (the
// top module's, or a module's entered inside it), which of them are selected, the views through
// which several are shown and the path of entered panels. It answers the panel's hit tests,
// changes the selection on clicks and bands and draws the editing overlay. Points are schematic
// pixels at the zoom (made relative to GetPanelOrigin, then divided by the zoom); item
// rectangles are grid units of the panel being edited. GUI thread.
#include <utility>
#include <vector>

#include "editor/InstHandle.h"
#include "editor/PanelViewSource.h"
#include "modules/GuiViewTransformChain.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class CInst;
class CInstModuleGui;
namespace Gdiplus {
class Graphics;
}

class GuiSelection {
public:
    GuiSelection() = default;
    explicit GuiSelection(const InstHandle& module);

    // --- Module changes
    // A module other than the top one (or any while none is edited) becomes the top module,
    // rebuilt and shown; null empties the items.
    void SetModule(const InstHandle& module);
    // The items of the module's panel collected again; a module other than the current one is
    // entered (its panel inside the current one's), null empties the items.
    void Rebuild(const InstHandle& module);
    // The current module's items again.
    void Rebuild() { Rebuild(m_currentModule); }
    // Back to the panel entered before (the top one when none was).
    void LeaveNestedPanel();
    const InstHandle& GetTopModule() const { return m_topModule; }
    const InstHandle& GetCurrentModule() const { return m_currentModule; }
    // The top module while a panel is edited: the one the schematic shows, selects and redraws.
    CInst* GetModule() const { return m_currentModule.IsEmpty() ? nullptr : m_topModule.Get(); }
    // The module whose panel is edited; panel item edits reach synchronised copies from here.
    CInst* GetEditedModule() const { return m_currentModule.Get(); }
    const std::vector<InstHandle>& GetPath() const { return m_path; }
    // The enterable module whose panel is the only selected item; null otherwise.
    InstHandle GetNestedModule() const;
    // The window's X key hides the overlay; a new module or a press that picks an item shows it.
    bool IsHidden() const { return m_hidden; }
    void SetHidden(bool hidden) { m_hidden = hidden; }

    // --- Geometry
    Gdiplus::PointF GetPanelOrigin(float zoom) const;
    // Grid units: the view origins of the panels of the entered modules.
    Gdiplus::PointF GetNestedOffset() const;
    // Pixels relative to the panel origin; zero without a selection.
    Gdiplus::RectF GetSelectionBounds(float zoom) const;
    // The selection bounds in schematic pixels.
    Gdiplus::RectF GetWindowBounds(float zoom) const;
    // Window pixels to repaint for the selection, clipped by its panel.
    Gdiplus::RectF GetClippedBounds(Gdiplus::PointF scrollOffset, float zoom) const;
    Gdiplus::RectF GetInfoLabelRect(float zoom) const;
    // The only selected item's panel when its owners lead up to the root module; null otherwise.
    InstHandle GetSingleSelectedGui() const;
    CString GetInfoText(float zoom) const;

    // --- Hit tests (schematic pixels)
    // Inside the panel's client area grown by 3 pixels.
    bool HitClientArea(Gdiplus::PointF point, float zoom) const;
    // Within 3 pixels of an edge of the client area: 0 left, 1 top, 2 right, 3 bottom; else -1.
    int HitClientEdge(Gdiplus::PointF point, float zoom) const;
    // The single selected item's edge-alignment handles: 1 left, 2 top, 4 right, 8 bottom; else 0.
    int HitItemHandle(Gdiplus::PointF point, float zoom) const;
    // The single selected item's corners: 1 top-left, 2 top-right, 4 bottom-left, 8 bottom-right.
    int HitCornerHandle(Gdiplus::PointF point, float zoom) const;
    // The label with the selection's position, as wide as its text.
    bool HitInfoLabel(Gdiplus::PointF point, float zoom) const;
    bool HitItem(Gdiplus::PointF point, float zoom) const;

    // --- Selection changes (schematic pixels)
    // The topmost item at the point: toggled, or made the only selected one unless it is
    // selected already; with Alt held a selected stack is cycled through. False, changing
    // nothing, when no item lies there.
    bool SelectAt(Gdiplus::PointF point, float zoom, bool toggle);
    // For a double click or a right press: the item at the point, kept when selected; none there
    // clears the selection (false).
    bool SelectForDrag(Gdiplus::PointF point, float zoom);
    bool SelectByView(Gdiplus::PointF point, float zoom);
    // The next item under the point below the given one, wrapping to the top; null gui for none.
    GuiViewTransformChain FindNextItemUnder(Gdiplus::PointF point, float zoom, const CInstModuleGui* below) const;
    void ToggleItem(const GuiViewTransformChain& item);
    void SetSelectedItems(std::vector<GuiViewTransformChain> items) { m_selected = std::move(items); }
    // Without add the selection becomes the items found, else each found item flips.
    void SelectInsideRect(const Gdiplus::RectF& rect, float zoom, bool add);
    void SelectTouchingRect(const Gdiplus::RectF& rect, float zoom, bool add);
    // The selected items moved live by the delta (pixels), recording nothing.
    void OffsetSelection(Gdiplus::PointF delta, float zoom);
    const std::vector<GuiViewTransformChain>& GetItems() const { return m_items; }
    const std::vector<GuiViewTransformChain>& GetSelected() const { return m_selected; }
    const std::vector<PanelViewSource>& GetViews() const { return m_views; }
    const PanelViewSource* GetChosenView() const { return m_chosenView < 0 ? nullptr : &m_views[std::size_t(m_chosenView)]; }

    // The editing overlay at the zoom and the shown module's scroll offset.
    void Draw(Gdiplus::Graphics* graphics, float zoom, Gdiplus::PointF scrollOffset) const;

private:
    // The panel (front or properties) a module on the path shows inside its parent.
    bool ShowsProperties() const;
    // Panel pixels: the current module's client area with its origin at (0, 0).
    Gdiplus::RectF ClientRect(float zoom) const;
    // The point relative to the panel origin, in grid units; false when nothing can be edited.
    bool ToGrid(Gdiplus::PointF point, float zoom, Gdiplus::PointF& grid) const;
    // Topmost first; null gui for none.
    GuiViewTransformChain ItemAt(Gdiplus::PointF grid) const;
    bool IsSelected(const CInstModuleGui* gui) const;
    void SelectInRect(const Gdiplus::RectF& rect, float zoom, bool add, bool inside);
    void ApplyRectSelection(const std::vector<GuiViewTransformChain>& listed, bool add);
    void DrawItems(Gdiplus::Graphics* graphics, float zoom) const;
    void DrawHandles(Gdiplus::Graphics* graphics, const GuiViewTransformChain& item, const Gdiplus::RectF& rect,
                     float zoom) const;
    void DrawGroupBounds(Gdiplus::Graphics* graphics, float zoom) const;
    void DrawInfoLabel(Gdiplus::Graphics* graphics, float zoom) const;
    void DrawClientFrame(Gdiplus::Graphics* graphics, float zoom) const;
    void DrawOffPanelMarks(Gdiplus::Graphics* graphics, float zoom) const;
    void DrawEdgeGrips(Gdiplus::Graphics* graphics, float zoom) const;

    InstHandle m_topModule{nullptr};
    InstHandle m_currentModule{nullptr};
    std::vector<InstHandle> m_path;
    std::vector<GuiViewTransformChain> m_items;
    std::vector<GuiViewTransformChain> m_selected;
    std::vector<PanelViewSource> m_views;
    int m_chosenView = -1;
    bool m_hidden = false;
};
