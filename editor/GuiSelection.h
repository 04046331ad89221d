#pragma once
// The front-panel item selection of a schematic window: the items of the panel being edited (the
// top module's, or a module's entered inside it), which of them are selected, the views through
// which several are shown and the path of entered panels. It answers the panel's hit tests,
// changes the selection on clicks and bands and draws the editing overlay. Points are schematic
// pixels at the zoom (made relative to GetPanelOrigin, then divided by the zoom); item
// rectangles are grid units of the panel being edited. GUI thread.
#include <utility>
#include <vector>

#include "editor/IGuiSelection.h"
#include "editor/InstHandle.h"
#include "editor/PanelViewSource.h"
#include "modules/GuiViewTransformChain.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class GuiSelection : public IGuiSelection {
public:
    GuiSelection() = default;
    explicit GuiSelection(const InstHandle& module);

    // --- Module changes
    // A module other than the top one (or any while none is edited) becomes the top module,
    // rebuilt and shown; null empties the items.
    void SetModule(const InstHandle& module);
    void Rebuild(const InstHandle& module);
    const InstHandle& GetTopModule() const { return m_topModule; }
    const InstHandle& GetCurrentModule() const { return m_currentModule; }
    const std::vector<InstHandle>& GetPath() const { return m_path; }

    // --- Geometry
    Gdiplus::PointF GetPanelOrigin(float zoom) const;
    // Grid units: the view origins of the panels of the entered modules.
    Gdiplus::PointF GetNestedOffset() const;
    // Pixels relative to the panel origin; zero without a selection.
    Gdiplus::RectF GetSelectionBounds(float zoom) const;
    Gdiplus::RectF GetInfoLabelRect(float zoom) const;
    // The only selected item's panel when its owners lead up to the root module; null otherwise.
    InstHandle GetSingleSelectedGui() const;
    CString GetInfoText(float zoom) const;
    bool HitInfoLabel(Gdiplus::PointF point, float zoom) const;

    // --- Selection changes
    bool SelectAt(Gdiplus::PointF point, float zoom);
    bool SelectForDrag(Gdiplus::PointF point, float zoom);
    bool SelectByView(Gdiplus::PointF point, float zoom);
    // The next item under the point below the given one, wrapping to the top; null gui for none.
    GuiViewTransformChain FindNextItemUnder(Gdiplus::PointF point, float zoom, const CInstModuleGui* below) const;
    void ToggleItem(const GuiViewTransformChain& item);
    const std::vector<GuiViewTransformChain>& GetItems() const { return m_items; }
    const std::vector<GuiViewTransformChain>& GetSelected() const { return m_selected; }
    const std::vector<PanelViewSource>& GetViews() const { return m_views; }
    const PanelViewSource* GetChosenView() const { return m_chosenView < 0 ? nullptr : &m_views[std::size_t(m_chosenView)]; }

    // --- IGuiSelectionView
    // The top module while a panel is edited: the one the schematic shows and selects.
    CInst* GetModule() const override { return m_currentModule.IsEmpty() ? nullptr : m_topModule.Get(); }
    CInst* GetEditedModule() const override { return m_currentModule.Get(); }
    void SetModule(CInst* module) override { SetModule(InstHandle(module)); }
    void Rebuild() override { Rebuild(m_currentModule); }
    void Draw(Gdiplus::Graphics* graphics, float zoom, Gdiplus::PointF scrollOffset) override;
    std::vector<GuiViewTransformChain> GetSelectedItems() const override { return m_selected; }
    Gdiplus::RectF GetWindowBounds(float zoom) const override;
    Gdiplus::RectF GetClippedBounds(Gdiplus::PointF scrollOffset, float zoom) const override;

    // --- IGuiSelection
    bool HitClientArea(Gdiplus::PointF point, float zoom) const override;
    int HitClientEdge(Gdiplus::PointF point, float zoom) const override;
    int HitItemHandle(Gdiplus::PointF point, float zoom) const override;
    int HitCornerHandle(Gdiplus::PointF point, float zoom) const override;
    bool HitItem(Gdiplus::PointF point, float zoom) const override;
    bool HitCoordinateReadout(Gdiplus::PointF point, float zoom, Gdiplus::Graphics*) const override {
        return HitInfoLabel(point, zoom);
    }
    // toggle: Shift held; Alt held cycles through a stack of selected items.
    bool SelectAt(Gdiplus::PointF point, float zoom, bool toggle) override;
    bool SelectForDoubleClick(Gdiplus::PointF point, float zoom) override { return SelectForDrag(point, zoom); }
    bool SelectForContextMenu(Gdiplus::PointF point, float zoom) override { return SelectForDrag(point, zoom); }
    void SetSelectedItems(std::vector<GuiViewTransformChain> items) override { m_selected = std::move(items); }
    void SelectInsideRect(const Gdiplus::RectF& rect, float zoom, bool add) override;
    void SelectTouchingRect(const Gdiplus::RectF& rect, float zoom, bool add) override;
    InstHandle GetNestedModule() const override;
    void EnterNestedPanel(const InstHandle& module) override { Rebuild(module); }
    void LeaveNestedPanel() override;
    void OffsetSelection(Gdiplus::PointF delta, float zoom) override;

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
};
