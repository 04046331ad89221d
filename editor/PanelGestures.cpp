// The editor's gestures on the front panel of a selected module in panel edit mode: resizing the
// panel's client area, switching the coordinate readout's unit and an item's edge alignment,
// resizing an item by a corner, moving the selected items and the panel's rubber band. The
// panel's items change live during a drag; the release records one action that makes the change.
#include <algorithm>
#include <cmath>

#include "core/CPreferences.h"
#include "editor/CSchematicWnd.h"
#include "editor/EditingMenus.h"
#include "editor/IGuiSelection.h"
#include "editor/gestures/BandOutline.h"
#include "modules/CInstModuleGui.h"
#include "platform/RunMode.h"
#include "platform/gdiplus/Gdiplus.h"

using Gdiplus::Graphics;
using Gdiplus::PointF;
using Gdiplus::RectF;

namespace {

RectF Normalised(const RectF& r) {
    const float x = r.Width < 0 ? r.X + r.Width : r.X;
    const float y = r.Height < 0 ? r.Y + r.Height : r.Y;
    return RectF(x, y, std::fabs(r.Width), std::fabs(r.Height));
}

bool IsEmpty(const RectF& r) { return !(r.Width > 0) || !(r.Height > 0); }

RectF UnionOf(const RectF& a, const RectF& b) {
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    const float x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    return RectF(x0, y0, std::max(a.GetRight(), b.GetRight()) - x0, std::max(a.GetBottom(), b.GetBottom()) - y0);
}

RECT RoundedRect(const RectF& r) {
    return RECT{LONG(std::lround(r.X)), LONG(std::lround(r.Y)), LONG(std::lround(r.GetRight())), LONG(std::lround(r.GetBottom()))};
}

Gdiplus::Rect CoveringRect(const RectF& r) {
    const int left = int(std::floor(r.X)), top = int(std::floor(r.Y));
    return Gdiplus::Rect(left, top, int(std::ceil(r.GetRight())) - left, int(std::ceil(r.GetBottom())) - top);
}

// A step's worth of the wanted displacement on one axis, rounded to whole steps.
float Stepped(float wanted, float step) { return step > 0 ? std::round(wanted / step) * step : 0; }

}  // namespace

void CSchematicWnd::SetGuiSelection(IGuiSelection* selection) {
    m_panelSelection = selection;
    m_modifier->SetGuiSelectionView(selection);
}

bool CSchematicWnd::IsPanelPress(const InstHandle& hit, POINT point) const {
    if (!m_panelSelection || RunMode != 0 || !hit.IsEnterableModule() || hit.IsPanelEditModeOff()) return false;
    if (!m_modifier->IsSelected(hit)) return false;
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    if (hit.HitResizeCorner(p, zoom)) return false;
    // The selection answers for the panel it was made for.
    if (m_panelSelection->GetModule() != hit.Get()) m_panelSelection->SetModule(hit.Get());
    return m_panelSelection->HitClientArea(p, zoom);
}

void CSchematicWnd::PanelPress(POINT point, UINT flags, const InstHandle& module) {
    IGuiSelection* panel = m_panelSelection;
    if (!panel) return;
    if (panel->GetModule() != module.Get()) panel->SetModule(module.Get());
    panel->Rebuild();
    RebuildBackBuffer();
    m_panelModule = module;
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    const bool shift = (flags & MK_SHIFT) != 0, ctrl = (flags & MK_CONTROL) != 0;
    const std::vector<GuiViewTransformChain> selected = panel->GetSelectedItems();

    const int edge = panel->HitClientEdge(p, zoom);
    if (edge >= 0) {
        m_interactionState = kPanelClientResize;
        m_edgePressPoint = PointF(float(point.x), float(point.y));
        m_panelEdge = edge;
        m_panelRectAtPress = module.GetPanelRectScaled(zoom);
        return;
    }
    if (ctrl) {
        Gdiplus::Bitmap measuring(1, 1, Gdiplus::PixelFormat32bppPARGB);
        Graphics graphics(&measuring);
        if (panel->HitCoordinateReadout(p, zoom, &graphics)) {
            m_interactionState = kReadoutUnitToggle;
            GetPreferences().m_showMeasurementsInPixels = !GetPreferences().m_showMeasurementsInPixels;
            RedrawSelection();
            return;
        }
    }
    if (selected.size() == 1) {
        if (const int marker = panel->HitItemHandle(p, zoom)) {
            m_interactionState = kPanelEdgeToggle;
            const GuiViewTransformChain& item = selected.front();
            const bool aligned = item.gui && item.gui->TestEdgeFlags(std::uint8_t(marker));
            PerformAction(m_actionFactory->ToggleGuiItemEdgeAlignement(m_modifier.get(), item, marker, !aligned));
            RedrawSelection();
            return;
        }
        if (const int corner = panel->HitCornerHandle(p, zoom)) {
            m_interactionState = kPanelItemResize;
            m_panelCorner = corner;
            m_resizedItem = selected.front();
            m_itemRectAtPress = m_resizedItem.GetRect();
            m_boundsAtPress = panel->GetWindowBounds(zoom);
            return;
        }
    }
    if (panel->SelectAt(p, zoom, shift)) {
        m_interactionState = kPanelSelectionMove;
        m_panelStartBounds = panel->GetWindowBounds(zoom);
        m_panelPosition = PointF(m_panelStartBounds.X, m_panelStartBounds.Y);
        m_panelGrabOffset = PointF(p.X - m_panelStartBounds.X, p.Y - m_panelStartBounds.Y);
        RedrawSelection();
        return;
    }
    if (!shift) panel->SetSelectedItems({});
    m_interactionState = kPanelRubberBand;
    m_bandPressPoint = PointF(float(point.x), float(point.y));
    m_panelBand = RectF(p.X, p.Y, 0, 0);
    m_initialItems = panel->GetSelectedItems();
    RedrawSelection();
}

RectF CSchematicWnd::ComputeClientAreaRect(POINT point) const {
    const PointF from = SnapToGrid(m_edgePressPoint, true);
    const PointF to = SnapToGrid(PointF(float(point.x), float(point.y)), true);
    const float dx = to.X - from.X, dy = to.Y - from.Y;
    RectF r = m_panelRectAtPress;
    switch (m_panelEdge) {
        case 0: r.X += dx, r.Width -= dx; break;
        case 1: r.Y += dy, r.Height -= dy; break;
        case 2: r.Width += dx; break;
        case 3: r.Height += dy; break;
        default: break;
    }
    return r;
}

RectF CSchematicWnd::ComputeItemRect(POINT point) const {
    const float zoom = m_modifier->GetZoom();
    const PointF s = m_modifier->WindowToSchematic(SnapToGrid(PointF(float(point.x), float(point.y)), true));
    const RectF& b = m_boundsAtPress;
    const RectF& r = m_itemRectAtPress;
    float left = r.X, top = r.Y, right = r.GetRight(), bottom = r.GetBottom();
    const bool leftSide = (m_panelCorner & (1 | 4)) != 0, topSide = (m_panelCorner & (1 | 2)) != 0;
    // A dragged side stays at least one grid unit from the opposite one.
    if (leftSide) {
        left = std::min(left + (s.X - b.X) / zoom, right - 1);
    } else {
        right = std::max(right + (s.X - b.GetRight()) / zoom, left + 1);
    }
    if (topSide) {
        top = std::min(top + (s.Y - b.Y) / zoom, bottom - 1);
    } else {
        bottom = std::max(bottom + (s.Y - b.GetBottom()) / zoom, top + 1);
    }
    return RectF(left, top, right - left, bottom - top);
}

void CSchematicWnd::RedrawPanelArea(const RectF& before, const RectF& after) {
    const RectF area = UnionOf(before, after);
    if (IsEmpty(area) || m_panelModule.IsEmpty()) return;
    RedrawComponentRect(m_panelModule.Get(), RoundedRect(area));
}

void CSchematicWnd::DragPanelClientArea(POINT point) {
    m_panelModule.SetPanelRectScaled(ComputeClientAreaRect(point), m_modifier->GetZoom());
    RedrawSelection();
}

void CSchematicWnd::DragPanelItem(POINT point) {
    if (!m_panelSelection) return;
    const float zoom = m_modifier->GetZoom();
    const PointF scroll = m_modifier->GetScrollOffset();
    const RectF before = m_panelSelection->GetClippedBounds(scroll, zoom);
    m_resizedItem.SetRect(ComputeItemRect(point));
    RedrawPanelArea(before, m_panelSelection->GetClippedBounds(scroll, zoom));
}

void CSchematicWnd::DragPanelSelection(POINT point, UINT flags) {
    if (!m_panelSelection) return;
    const float zoom = m_modifier->GetZoom();
    const bool ctrl = (flags & MK_CONTROL) != 0;
    const bool snap = (flags & MK_SHIFT) != 0 && !ctrl;
    const float step = ctrl ? zoom / 8 : zoom;
    const PointF p = SchematicPointOf(point);
    PointF d(Stepped(p.X - (m_panelPosition.X + m_panelGrabOffset.X), step),
             Stepped(p.Y - (m_panelPosition.Y + m_panelGrabOffset.Y), step));
    if (snap) {
        d.X = std::round((m_panelPosition.X + d.X) / zoom) * zoom - m_panelPosition.X;
        d.Y = std::round((m_panelPosition.Y + d.Y) / zoom) * zoom - m_panelPosition.Y;
    }
    if (d.X == 0 && d.Y == 0) return;
    const PointF scroll = m_modifier->GetScrollOffset();
    const RectF before = m_panelSelection->GetClippedBounds(scroll, zoom);
    m_panelPosition = PointF(m_panelPosition.X + d.X, m_panelPosition.Y + d.Y);
    m_panelSelection->OffsetSelection(d, zoom);
    RedrawPanelArea(before, m_panelSelection->GetClippedBounds(scroll, zoom));
}

void CSchematicWnd::DragPanelRubberBand(POINT point, bool shift) {
    if (!m_panelSelection) return;
    const float zoom = m_modifier->GetZoom();
    const PointF scroll = m_modifier->GetScrollOffset();
    const RectF before = m_panelSelection->GetClippedBounds(scroll, zoom);
    const RectF oldBand = m_modifier->SchematicToWindow(Normalised(m_panelBand));
    const PointF from = m_modifier->WindowToSchematic(m_bandPressPoint);
    const PointF to = SchematicPointOf(point);
    m_panelBand = RectF(from.X, from.Y, to.X - from.X, to.Y - from.Y);
    m_panelSelection->SetSelectedItems(m_initialItems);
    if (m_panelBand.Width >= 0) {
        m_panelSelection->SelectInsideRect(Normalised(m_panelBand), zoom, shift);
    } else {
        m_panelSelection->SelectTouchingRect(Normalised(m_panelBand), zoom, shift);
    }
    RectF band = UnionOf(oldBand, m_modifier->SchematicToWindow(Normalised(m_panelBand)));
    band = RectF(band.X - 2, band.Y - 2, band.Width + 4, band.Height + 4);
    RedrawRect(CoveringRect(UnionOf(band, UnionOf(before, m_panelSelection->GetClippedBounds(scroll, zoom)))));
}

bool CSchematicWnd::EndPanelGesture(POINT point, UINT flags) {
    const float zoom = m_modifier->GetZoom();
    CSchematicModifier* context = m_modifier.get();
    switch (GetInteractionState()) {
        case kPanelRubberBand:
            DragPanelRubberBand(point, (flags & MK_SHIFT) != 0);
            m_initialItems.clear();
            m_panelBand = RectF();
            break;
        case kPanelClientResize:
            PerformAction(m_actionFactory->ResizeGuiClientArea(context, m_panelModule, m_panelRectAtPress,
                                                               ComputeClientAreaRect(point)));
            break;
        case kReadoutUnitToggle:
        case kPanelEdgeToggle:
            break;
        case kPanelItemResize: {
            const RectF area = ComputeItemRect(point);
            const PointF scroll = m_modifier->GetScrollOffset();
            const RectF before = m_panelSelection ? m_panelSelection->GetClippedBounds(scroll, zoom) : RectF();
            // The action makes the change the drag showed.
            m_resizedItem.SetRect(m_itemRectAtPress);
            PerformAction(m_actionFactory->ChangeGuiItemArea(context, m_resizedItem, area));
            RedrawPanelArea(before, m_panelSelection ? m_panelSelection->GetClippedBounds(scroll, zoom) : RectF());
            break;
        }
        case kPanelSelectionMove: {
            const PointF moved(m_panelPosition.X - m_panelStartBounds.X, m_panelPosition.Y - m_panelStartBounds.Y);
            if ((moved.X != 0 || moved.Y != 0) && m_panelSelection) {
                m_panelSelection->OffsetSelection(PointF(-moved.X, -moved.Y), zoom);
                PerformAction(m_actionFactory->OffsetGuiSelection(context, m_panelSelection->GetSelectedItems(), moved));
            }
            break;
        }
        default:
            return false;
    }
    m_interactionState = kIdle;
    m_resizedItem = GuiViewTransformChain(nullptr);
    return true;
}

bool CSchematicWnd::PanelDoubleClick(POINT point, UINT flags, const InstHandle& module) {
    IGuiSelection* panel = m_panelSelection;
    if (!panel || RunMode != 0 || !module.IsEnterableModule() || module.IsPanelEditModeOff() || !m_modifier->IsSelected(module))
        return false;
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    CInst* component = module.Get();
    if (module.HitResizeCorner(p, zoom) ||
        !component->HitFrontPanel(p.X / zoom - float(component->GetX()), p.Y / zoom - float(component->GetY())))
        return false;
    if (panel->GetModule() != component) panel->SetModule(component);
    panel->Rebuild();
    m_panelModule = module;
    Gdiplus::Bitmap measuring(1, 1, Gdiplus::PixelFormat32bppPARGB);
    Graphics graphics(&measuring);
    if (panel->HitCoordinateReadout(p, zoom, &graphics) || panel->HitItemHandle(p, zoom) != 0) {
        PanelPress(point, flags, module);
        return true;
    }
    if (panel->SelectForDoubleClick(p, zoom)) {
        const InstHandle nested = panel->GetNestedModule();
        if (!nested.IsEmpty() && (flags & MK_SHIFT)) {
            m_modifier->ShowModule(nested.GetParent());
            m_modifier->SetSelection({nested});
            RedrawNow();
            return true;
        }
        if (!nested.IsEmpty()) panel->EnterNestedPanel(nested);
    } else {
        panel->LeaveNestedPanel();
    }
    RedrawSelection();
    return true;
}

bool CSchematicWnd::PanelContextMenu(POINT point, const InstHandle& module) {
    IGuiSelection* panel = m_panelSelection;
    if (!IsPanelPress(module, point)) return false;
    panel->Rebuild();
    if (panel->SelectForContextMenu(SchematicPointOf(point), m_modifier->GetZoom())) RedrawSelection();
    TrackMenuResource(editing_menus::kPanelMenu, point, m_mainWindow ? m_mainWindow : this, nullptr);
    return true;
}

void CSchematicWnd::DrawPanelRubberBandOverlay(Graphics* graphics) {
    if (graphics && GetInteractionState() == kPanelRubberBand) DrawBandOutline(graphics, *m_modifier, m_panelBand);
}
