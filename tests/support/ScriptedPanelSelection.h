/*
 * Answers hit tests, selection changes and moves on a front panel from plain public fields that a
 * test fills in, with no window or drawing. An item's position comes from its view rectangle:
 * ItemRect scales it by the zoom, the pixels per grid unit, and adds the client's origin, and the
 * item hit tests and the selection bounds build on that result. The selection methods change one
 * shared list of selected items, which the bounds, handle and move methods then read. Rebuilds and
 * nested panel calls are only recorded.
 */
#pragma once
// A scripted front-panel selection (IGuiSelection) over a client rectangle in schematic pixels,
// whose items are the panels of sub-modules laid out in grid units from the client's origin.
#include <algorithm>
#include <cmath>
#include <vector>

#include "editor/IGuiSelection.h"
#include "modules/CInstModuleGui.h"
#include "platform/gdiplus/Gdiplus.h"

namespace qm::test {

using Gdiplus::PointF;
using Gdiplus::RectF;

// Shared borders count as inside, so a rectangle contains itself.
inline bool Inside(const RectF& outer, const RectF& r) {
    return r.X >= outer.X && r.Y >= outer.Y && r.GetRight() <= outer.GetRight() && r.GetBottom() <= outer.GetBottom();
}
// The comparisons are strict: rectangles that only share an edge, such as one ending at x = 10 and
// one starting there, do not overlap.
inline bool Overlap(const RectF& a, const RectF& b) {
    return a.X < b.GetRight() && b.X < a.GetRight() && a.Y < b.GetBottom() && b.Y < a.GetBottom();
}

// A panel selection over a client rectangle (schematic pixels) whose items are the panels of
// sub-modules, laid out in grid units from the client's origin.
class ScriptedPanelSelection : public IGuiSelection {
public:
    CInst* GetModule() const override { return module; }
    void SetModule(CInst* m) override { module = m; }
    void Rebuild() override { ++rebuilds; }
    void Draw(Gdiplus::Graphics*, float, PointF) override {}
    std::vector<GuiViewTransformChain> GetSelectedItems() const override {
        std::vector<GuiViewTransformChain> chains;
        for (CInstModuleGui* gui : selected) chains.emplace_back(gui);
        return chains;
    }
    RectF GetWindowBounds(float zoom) const override {
        RectF bounds;
        for (CInstModuleGui* gui : selected) {
            const RectF r = ItemRect(gui, zoom);
            // A width of zero marks that nothing has been gathered yet, so the first item replaces
            // the default rectangle instead of stretching the union to the origin.
            if (bounds.Width <= 0) {
                bounds = r;
                continue;
            }
            const float x0 = std::min(bounds.X, r.X), y0 = std::min(bounds.Y, r.Y);
            bounds = RectF(x0, y0, std::max(bounds.GetRight(), r.GetRight()) - x0, std::max(bounds.GetBottom(), r.GetBottom()) - y0);
        }
        return bounds;
    }
    // Moves the bounds from schematic to scrolled coordinates and then adds one grid unit on every
    // side. Nothing is cut off at the client's border.
    RectF GetClippedBounds(PointF scroll, float zoom) const override {
        RectF r = GetWindowBounds(zoom);
        r.Offset(-scroll.X, -scroll.Y);
        r.Inflate(zoom, zoom);
        return r;
    }
    bool HitClientArea(PointF p, float) const override {
        RectF grown = client;
        grown.Inflate(3, 3);
        return grown.Contains(p);
    }
    int HitClientEdge(PointF p, float zoom) const override {
        if (!HitClientArea(p, zoom)) return -1;
        // Distances to the left, top, right and bottom edges, so the index doubles as the edge
        // code 0 to 3. With a client from 0,0 to 100,80, the point 101,40 gives 101, 40, 1, 40 and
        // answers 2. At a tie the lower index wins.
        const float d[] = {std::fabs(p.X - client.X), std::fabs(p.Y - client.Y), std::fabs(p.X - client.GetRight()),
                           std::fabs(p.Y - client.GetBottom())};
        const int nearest = int(std::min_element(d, d + 4) - d);
        return d[nearest] < 3 ? nearest : -1;
    }
    int HitItemHandle(PointF p, float zoom) const override {
        if (selected.size() != 1) return 0;
        const RectF b = GetWindowBounds(zoom);
        const float h = zoom / 2;
        // One-grid-unit squares centred on the edge midpoints, with codes 1 left, 2 top, 4 right
        // and 8 bottom. A handle is offered only if its edge is longer than two grid units: at
        // zoom 10 an item 40 wide and 15 high has just the top and bottom ones.
        const struct {
            int code;
            bool offered;
            PointF centre;
        } markers[] = {{1, b.Height > 2 * zoom, {b.X, b.Y + b.Height / 2}},
                       {2, b.Width > 2 * zoom, {b.X + b.Width / 2, b.Y}},
                       {4, b.Height > 2 * zoom, {b.GetRight(), b.Y + b.Height / 2}},
                       {8, b.Width > 2 * zoom, {b.X + b.Width / 2, b.GetBottom()}}};
        for (const auto& m : markers)
            if (m.offered && RectF(m.centre.X - h, m.centre.Y - h, zoom, zoom).Contains(p)) return m.code;
        return 0;
    }
    int HitCornerHandle(PointF p, float zoom) const override {
        if (selected.size() != 1) return 0;
        const RectF b = GetWindowBounds(zoom);
        const float t = zoom / 4;
        const bool left = std::fabs(p.X - b.X) <= t, right = std::fabs(p.X - b.GetRight()) <= t;
        const bool top = std::fabs(p.Y - b.Y) <= t, bottom = std::fabs(p.Y - b.GetBottom()) <= t;
        // Codes are 1 top left, 2 top right, 4 bottom left and 8 bottom right. Right and bottom
        // are tested first, so they win on an item so small that its corners coincide.
        if (right) return bottom ? 8 : top ? 2 : 0;
        if (left) return bottom ? 4 : top ? 1 : 0;
        return 0;
    }
    bool HitItem(PointF p, float zoom) const override { return ItemAt(p, zoom) != nullptr; }
    bool HitCoordinateReadout(PointF p, float, Gdiplus::Graphics* graphics) const override {
        return graphics && readout.Contains(p);
    }
    // Answers whether an item was hit, even if toggling has just deselected it. A plain click on
    // an already selected item keeps the whole selection, and a miss leaves it unchanged.
    bool SelectAt(PointF p, float zoom, bool toggle) override {
        CInstModuleGui* hit = ItemAt(p, zoom);
        if (!hit) return false;
        const auto it = std::find(selected.begin(), selected.end(), hit);
        if (toggle) {
            if (it == selected.end()) {
                selected.push_back(hit);
            } else {
                selected.erase(it);
            }
        } else if (it == selected.end()) {
            selected = {hit};
        }
        return true;
    }
    bool SelectForDoubleClick(PointF p, float zoom) override { return SelectAt(p, zoom, false); }
    bool SelectForContextMenu(PointF p, float zoom) override { return SelectAt(p, zoom, false); }
    void SetSelectedItems(std::vector<GuiViewTransformChain> items) override {
        selected.clear();
        for (const GuiViewTransformChain& item : items) selected.push_back(item.gui);
    }
    void SelectInsideRect(const RectF& r, float zoom, bool add) override { SelectInRect(r, zoom, add, true); }
    void SelectTouchingRect(const RectF& r, float zoom, bool add) override { SelectInRect(r, zoom, add, false); }
    InstHandle GetNestedModule() const override {
        return InstHandle(selected.size() == 1 && selected.front() == nestedGui ? nested : nullptr);
    }
    void EnterNestedPanel(const InstHandle& m) override { entered.push_back(m.Get()); }
    void LeaveNestedPanel() override { ++left; }
    void OffsetSelection(PointF delta, float zoom) override {
        for (CInstModuleGui* gui : selected) {
            RectF r = gui->GetViewRect();
            // The delta is in pixels while view rectangles are in grid units, hence the division;
            // zoom must not be zero.
            r.Offset(delta.X / zoom, delta.Y / zoom);
            gui->SetViewRect(true, r);
        }
    }

    RectF ItemRect(CInstModuleGui* gui, float zoom) const {
        const RectF r = gui->GetViewRect();
        return RectF(client.X + r.X * zoom, client.Y + r.Y * zoom, r.Width * zoom, r.Height * zoom);
    }
    CInstModuleGui* ItemAt(PointF p, float zoom) const {
        // Searched from the back, so where items overlap the one later in the list is hit.
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            if (ItemRect(*it, zoom).Contains(p)) return *it;
        return nullptr;
    }
    void SelectInRect(const RectF& r, float zoom, bool add, bool inside) {
        std::vector<CInstModuleGui*> found;
        for (CInstModuleGui* gui : items)
            if (inside ? Inside(r, ItemRect(gui, zoom)) : Overlap(r, ItemRect(gui, zoom))) found.push_back(gui);
        if (!add) {
            selected = found;
            return;
        }
        // Adding flips each item found: with A and B selected, a rectangle over B and C leaves A
        // and C.
        for (CInstModuleGui* gui : found) {
            const auto it = std::find(selected.begin(), selected.end(), gui);
            if (it == selected.end()) {
                selected.push_back(gui);
            } else {
                selected.erase(it);
            }
        }
    }

    CInst* module = nullptr;
    RectF client, readout;
    // Neither list owns its panels, so they must outlive their use here.
    std::vector<CInstModuleGui*> items, selected;
    CInstModuleGui* nestedGui = nullptr;
    CInst* nested = nullptr;
    std::vector<CInst*> entered;
    int rebuilds = 0, left = 0;
};

}  // namespace qm::test
