// The editor's left-button gestures on the schematic: panning, moving the selection (and dragging
// modules onto the toolbox), the rubber band and resizing. Each that changes the schematic ends by
// recording one action.
#include <algorithm>
#include <cmath>

#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "editor/CSchematicWnd.h"
#include "editor/IToolboxModel.h"
#include "editor/SchematicWindowEngine.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/KeyState.h"
#include "window/WindowBackend.h"

using Gdiplus::Bitmap;
using Gdiplus::Graphics;
using Gdiplus::INT;
using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

namespace {

constexpr float kPanPictureZoomLimit = 4.0f;
constexpr float kRubberBandPenWidth = 1.3f;
constexpr Gdiplus::ARGB kRubberBandRightColour = 0x64000000;
constexpr Gdiplus::ARGB kRubberBandLeftColour = 0x64003200;

RectF Normalised(const RectF& r) {
    const float x = r.Width < 0 ? r.X + r.Width : r.X;
    const float y = r.Height < 0 ? r.Y + r.Height : r.Y;
    return RectF(x, y, std::fabs(r.Width), std::fabs(r.Height));
}

// The window pixels both rectangles touch, one pixel more on each side.
Rect CoveringRect(const RectF& a, const RectF& b) {
    const float x0 = std::min(a.X, b.X), y0 = std::min(a.Y, b.Y);
    const float x1 = std::max(a.GetRight(), b.GetRight()), y1 = std::max(a.GetBottom(), b.GetBottom());
    const INT left = INT(std::floor(x0)) - 1, top = INT(std::floor(y0)) - 1;
    return Rect(left, top, INT(std::ceil(x1)) + 1 - left, INT(std::ceil(y1)) + 1 - top);
}

}  // namespace

PointF CSchematicWnd::SnapToGrid(PointF windowPoint, bool snap) const {
    const float zoom = m_modifier->GetZoom();
    PointF p = m_modifier->WindowToSchematic(windowPoint);
    if (snap && zoom > 0) p = PointF(std::round(p.X / zoom) * zoom, std::round(p.Y / zoom) * zoom);
    p = m_modifier->SchematicToWindow(p);
    RECT client{};
    CWnd::GetClientRect(&client);
    const PointF far = m_modifier->SchematicToWindow(
        PointF(CSchematicModifier::kSchematicExtent * zoom, CSchematicModifier::kSchematicExtent * zoom));
    const float right = std::min(far.X, float(client.right));
    const float bottom = std::min(far.Y, float(client.bottom));
    return PointF(std::clamp(p.X, 0.0f, std::max(0.0f, right)), std::clamp(p.Y, 0.0f, std::max(0.0f, bottom)));
}

// --- Panning

void CSchematicWnd::StartPan(POINT point) {
    m_pressPoint = point;
    m_savedState = m_interactionState;
    m_interactionState = kPanning;
    const float zoom = m_modifier->GetZoom();
    if (m_panPicture || !(zoom <= kPanPictureZoomLimit) || !(zoom > 0)) return;
    const INT side = INT(std::lround((CSchematicModifier::kSchematicExtent + 2) * zoom));
    auto picture = std::make_unique<Bitmap>(side, side, Gdiplus::PixelFormat32bppPARGB);
    {
        Graphics graphics(picture.get());
        graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighSpeed);
        m_modifier->RenderWholeArea(&graphics, false);
    }
    m_panPicture = std::move(picture);
}

void CSchematicWnd::PanBy(POINT point) {
    const float zoom = m_modifier->GetZoom();
    RECT client{};
    CWnd::GetClientRect(&client);
    const float extent = CSchematicModifier::kSchematicExtent * zoom;
    PointF delta(float(m_pressPoint.x - point.x), float(m_pressPoint.y - point.y));
    if (float(client.right) > extent) delta.X = 0;
    if (float(client.bottom) > extent) delta.Y = 0;
    m_modifier->ScrollBy(delta);
    m_pressPoint = point;
    m_connectorHover = false;
    RedrawNow();
    m_modifier->RefreshNavStrip(true);
}

void CSchematicWnd::EndPan() {
    m_panPicture.reset();
    if (m_interactionState != kPanning) return;
    m_interactionState = m_savedState;
    // A zero scroll rounds the offset to whole pixels.
    m_modifier->ScrollBy(PointF(0, 0));
    RedrawNow();
}

// --- Moving the selection

void CSchematicWnd::StartMove(POINT point) {
    RebuildBackBuffer();
    m_interactionState = kMovingSelection;
    m_modifier->PauseNavStrip();
    m_dragSelection = m_modifier->GetSelection();
    m_dragStartBounds = m_modifier->GetComponentsBounds(m_dragSelection, true, false, false);
    const PointF snapped = m_modifier->WindowToSchematic(SnapToGrid(PointF(float(point.x), float(point.y)), true));
    m_grabOffset = PointF(snapped.X - m_dragStartBounds.X, snapped.Y - m_dragStartBounds.Y);
    m_moveDisplacement = PointF(0, 0);
    m_movedBackOverToolbox = false;
    for (const InstHandle& component : m_dragSelection) component.SuspendSync();
}

POINT CSchematicWnd::ClampSelectionTarget(POINT point) {
    const float extent = CSchematicModifier::kSchematicExtent * m_modifier->GetZoom();
    const RectF& start = m_dragStartBounds;
    const float dx = std::clamp(float(point.x - m_pressPoint.x), -start.X, extent - start.GetRight());
    const float dy = std::clamp(float(point.y - m_pressPoint.y), -start.Y, extent - start.GetBottom());
    return POINT{m_pressPoint.x + LONG(std::lround(dx)), m_pressPoint.y + LONG(std::lround(dy))};
}

bool CSchematicWnd::IsPointerOverToolbox(POINT point) {
    if (!m_toolboxModel || !m_modifier->SelectionHasModule()) return false;
    POINT screen = point;
    if (m_hWnd) ClientToScreen(&screen);
    return m_toolboxModel->IsPointerOverToolbox(screen);
}

void CSchematicWnd::DragSelection(POINT previous, POINT point) {
    (void)previous;
    if (IsPointerOverToolbox(point)) {
        if (!m_movedBackOverToolbox) {
            m_modifier->MoveSelection(-m_moveDisplacement.X, -m_moveDisplacement.Y, false);
            m_moveDisplacement = PointF(0, 0);
            m_movedBackOverToolbox = true;
            RedrawNow();
        }
        if (!m_dragImage) BuildDragImage();
        ShowDragImageAt(point);
        return;
    }
    HideDragImage();
    const POINT target = ClampSelectionTarget(point);
    const PointF next(float(target.x - m_pressPoint.x), float(target.y - m_pressPoint.y));
    m_movedBackOverToolbox = false;
    if (next.X == m_moveDisplacement.X && next.Y == m_moveDisplacement.Y) return;
    const RectF before = GetSelectionWindowRect(true);
    // The lines follow the component; where they were is painted again without them.
    const std::vector<Rect> linesBefore = GetAutoLinkProposalAreas();
    m_modifier->MoveSelection(-m_moveDisplacement.X, -m_moveDisplacement.Y, false);
    m_modifier->MoveSelection(next.X, next.Y, false);
    m_moveDisplacement = next;
    for (const Rect& line : linesBefore) RedrawRect(line);
    RedrawAutoLinkProposals();
    if (m_dragSelection.size() == 1) StartAutoLink();
    RedrawRect(CoveringRect(before, GetSelectionWindowRect(true)));
}

void CSchematicWnd::BuildDragImage() {
    const float zoom = m_modifier->GetZoom();
    const RectF bounds = m_modifier->GetComponentsBounds(m_dragSelection, false, true, false);
    m_dragImageHotSpot = PointF(m_dragStartBounds.X + m_grabOffset.X - bounds.X, m_dragStartBounds.Y + m_grabOffset.Y - bounds.Y);
    const INT width = INT(std::ceil(bounds.Width + zoom)), height = INT(std::ceil(bounds.Height + zoom));
    if (width <= 0 || height <= 0) return;
    auto image = std::make_unique<Bitmap>(width, height, Gdiplus::PixelFormat32bppARGB);
    {
        Graphics graphics(image.get());
        for (const InstHandle& component : m_dragSelection) {
            if (!component.IsEnterableModule()) continue;
            RectF body = component.GetBodyRectScaled(zoom);
            body.X -= bounds.X, body.Y -= bounds.Y;
            component.Get()->DrawFitted(&graphics, body);
        }
    }
    m_dragImage = std::move(image);
}

void CSchematicWnd::ShowDragImageAt(POINT point) {
    if (!m_dragImage) return;
    POINT screen = point;
    if (m_hWnd) ClientToScreen(&screen);
    const POINT topLeft{screen.x - LONG(std::lround(m_dragImageHotSpot.X)), screen.y - LONG(std::lround(m_dragImageHotSpot.Y))};
    WindowBackend& backend = GetWindowBackend();
    if (m_dragImageShown) {
        backend.MoveDragImage(topLeft);
    } else {
        backend.ShowDragImage(m_dragImage->SourceSurface(), topLeft);
        m_dragImageShown = true;
    }
}

void CSchematicWnd::HideDragImage() {
    if (!m_dragImageShown) return;
    GetWindowBackend().HideDragImage();
    m_dragImageShown = false;
}

void CSchematicWnd::EndMove(POINT point) {
    if (IsPointerOverToolbox(point)) {
        std::vector<CInst*> modules;
        for (const InstHandle& component : m_dragSelection)
            if (component.IsEnterableModule()) modules.push_back(component.Get());
        m_toolboxModel->AddModules(modules);
    } else {
        const PointF moved(std::round(m_moveDisplacement.X), std::round(m_moveDisplacement.Y));
        m_modifier->MoveSelection(-m_moveDisplacement.X, -m_moveDisplacement.Y, false);
        if (moved.X != 0 || moved.Y != 0) PerformAction(m_actionFactory->OffsetSelected(m_modifier.get(), moved.X, moved.Y));
    }
    RecordPendingLinks();
    HideDragImage();
    m_dragImage.reset();
    for (const InstHandle& component : m_dragSelection) component.ResumeSync();
    m_dragSelection.clear();
    m_moveDisplacement = PointF(0, 0);
    m_movedBackOverToolbox = false;
    m_interactionState = kIdle;
    m_modifier->ResumeNavStrip();
}

// --- Rubber band

void CSchematicWnd::StartRubberBand(POINT point, bool shift) {
    if (!shift && !m_modifier->GetSelection().empty()) {
        m_modifier->ClearSelection(true);
        RedrawNow();
    }
    RebuildBackBuffer();
    m_interactionState = kRubberBand;
    m_initialSelection = m_modifier->GetSelection();
    m_capturedComponent = nullptr;
    const PointF p = m_modifier->WindowToSchematic(PointF(float(point.x), float(point.y)));
    m_rubberBand = RectF(p.X, p.Y, 0, 0);
}

void CSchematicWnd::DragRubberBand(POINT point, bool shift) {
    const auto lock = schematic_engine::LockRedraw(m_modifier->GetSynth());
    const PointF p = m_modifier->WindowToSchematic(PointF(float(point.x), float(point.y)));
    m_rubberBand.Width = p.X - m_rubberBand.X;
    m_rubberBand.Height = p.Y - m_rubberBand.Y;
    for (const InstHandle& component : m_modifier->GetSelection()) component.ResumeSync();
    m_modifier->SetSelection(m_initialSelection);
    const RectF area = Normalised(m_rubberBand);
    if (m_rubberBand.Width >= 0) {
        m_modifier->SelectEnclosed(area, shift);
    } else {
        m_modifier->SelectTouched(area, shift);
    }
    for (const InstHandle& component : m_modifier->GetSelection()) component.SuspendSync();
    RedrawNow();
}

void CSchematicWnd::EndRubberBand(POINT point, bool shift) {
    DragRubberBand(point, shift);
    for (const InstHandle& component : m_modifier->GetSelection()) component.ResumeSync();
    m_initialSelection.clear();
    m_rubberBand = RectF();
    m_interactionState = kIdle;
    RedrawNow();
}

void CSchematicWnd::DrawRubberBandOverlay(Graphics* graphics) {
    if (graphics && m_interactionState == kRubberBand) DrawBand(graphics, m_rubberBand);
}

void CSchematicWnd::DrawBand(Graphics* graphics, const RectF& schematicBand) {
    const float zoom = m_modifier->GetZoom();
    const RectF band = m_modifier->SchematicToWindow(Normalised(schematicBand));
    const bool right = schematicBand.Width >= 0;
    Gdiplus::Pen pen(Gdiplus::Color(right ? kRubberBandRightColour : kRubberBandLeftColour), kRubberBandPenWidth);
    const Gdiplus::REAL rightDash[] = {zoom * 0.5f, zoom * 0.25f};
    const Gdiplus::REAL leftDash[] = {zoom / 3, zoom / 6, zoom / 3, zoom * 0.5f};
    if (right) {
        pen.SetDashPattern(rightDash, 2);
    } else {
        pen.SetDashPattern(leftDash, 4);
    }
    const Gdiplus::SmoothingMode mode = graphics->GetSmoothingMode();
    graphics->SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics->DrawRectangle(&pen, band);
    graphics->SetSmoothingMode(mode);
}

// --- Resizing

void CSchematicWnd::StartResize() {
    RedrawNow();
    m_interactionState = kResizingSelection;
    const std::vector<InstHandle>& selection = m_modifier->GetSelection();
    m_resizeStart = selection.empty() ? Rect() : selection.front().GetBodyRect();
}

void CSchematicWnd::DragResize(POINT previous, POINT point) {
    const std::vector<InstHandle>& selection = m_modifier->GetSelection();
    if (selection.empty()) return;
    const RectF body = m_modifier->SchematicToWindow(selection.front().GetBodyRectScaled(m_modifier->GetZoom()));
    // Growing counts only once the pointer is past the body's far edge.
    if (point.x > previous.x && float(point.x) < body.GetRight()) point.x = previous.x;
    if (point.y > previous.y && float(point.y) < body.GetBottom()) point.y = previous.y;
    const PointF from = SnapToGrid(PointF(float(previous.x), float(previous.y)), true);
    const PointF to = SnapToGrid(PointF(float(point.x), float(point.y)), true);
    if (from.X == to.X && from.Y == to.Y) return;
    const RectF before = GetSelectionWindowRect(true);
    m_modifier->ResizeSelection(to.X - from.X, to.Y - from.Y);
    RedrawRect(CoveringRect(before, GetSelectionWindowRect(true)));
}

void CSchematicWnd::EndResize() {
    m_interactionState = kIdle;
    const std::vector<InstHandle>& selection = m_modifier->GetSelection();
    if (selection.empty()) return;
    PerformAction(m_actionFactory->ResizeSelected(m_modifier.get(), m_resizeStart, selection.front().GetBodyRect()));
    m_modifier->RefreshNavStrip(false);
}

// --- Connector hover

void CSchematicWnd::UpdateConnectorHover(POINT point) {
    if (GetKeyState(VK_LMENU) < 0 || m_hoveredActionPosition >= 0) return;
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    InstHandle hit(nullptr);
    int number = -1;
    // A selected panel in panel edit mode takes the pointer for its items.
    if (m_modifier->HitTestComponent(p, hit) && !hit.HitResizeCorner(p, zoom) &&
        !(m_modifier->IsSelected(hit) && !hit.IsPanelEditModeOff()))
        number = hit.HitTestConnector(p, zoom);
    const CConnectorBase* connector = number >= 0 ? hit.ConnectorAt(number) : nullptr;
    if (connector == GetHoveredConnector()) return;
    const Rect old = m_connectorMark;
    m_hoveredConnector = connector;
    m_hoveredConnectorOwner = connector ? hit.Get() : nullptr;
    m_connectorHover = connector != nullptr;
    m_connectorHoverPhase = 0;
    m_hoveredConnectorUsable = false;
    m_connectorMark = Rect();
    if (connector) {
        m_hoveredConnectorUsable = m_interactionState == kIdle
                                       ? hit.IsOutputNumber(number) || hit.ConnectorHasLinks(number)
                                       : m_interactionState == kLinkDrag && hit.IsInputNumber(number);
        RectF mark = m_modifier->SchematicToWindow(hit.GetConnectorRect(number, zoom));
        mark.Inflate(zoom, zoom);
        // The value readout beside it is repainted with the mark.
        const Rect readout = GetConnectorReadoutRepaintRect();
        const RectF readoutArea(float(readout.X), float(readout.Y), float(readout.Width), float(readout.Height));
        m_connectorMark = CoveringRect(mark, readout.Width > 0 && readout.Height > 0 ? readoutArea : mark);
    }
    if (old.Width > 0 && m_connectorMark.Width > 0) {
        const INT x0 = std::min(old.X, m_connectorMark.X), y0 = std::min(old.Y, m_connectorMark.Y);
        RedrawRect(Rect(x0, y0, std::max(old.GetRight(), m_connectorMark.GetRight()) - x0,
                        std::max(old.GetBottom(), m_connectorMark.GetBottom()) - y0));
    } else {
        RedrawRect(old.Width > 0 ? old : m_connectorMark);
    }
}

// --- Presses and the release

void CSchematicWnd::PressOnComponent(POINT point, UINT flags, const InstHandle& hit) {
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    const int name = NameAt(hit, p, (flags & MK_CONTROL) != 0);
    const bool onName = name != kNoName;
    const bool onCorner = hit.HitResizeCorner(p, zoom);
    if (!onCorner && StartLinkDrag(point)) return;
    if (!onCorner && !m_modifier->IsSelected(hit) && PressOnLink(point, flags)) return;
    if (!onName) {
        if (flags & MK_SHIFT) {
            m_modifier->SelectAt(int(p.X), int(p.Y), true);
            RedrawNow();
        } else if (!m_modifier->IsSelected(hit)) {
            m_modifier->SelectAt(int(p.X), int(p.Y), false);
            RedrawNow();
        }
    }
    if (hit.HitResizeCorner(p, zoom) && m_modifier->GetSelection().size() == 1) {
        StartResize();
    } else if (onName) {
        SetRenameTarget(hit, name);
        StartRename();
    } else if (hit.HitPropertiesButton(p, zoom)) {
        RebuildBackBuffer();
        if (!(flags & MK_CONTROL)) {
            m_modifier->ToggleSelectedProperties();
        } else if (hit.IsShowingProperties()) {
            m_modifier->SetSelectedPropertiesPinned(!hit.ArePropertiesPinned());
        } else {
            m_modifier->ToggleSelectedProperties();
            m_modifier->SetSelectedPropertiesPinned(true);
        }
        RedrawNow();
    } else {
        StartMove(point);
        if (m_modifier->GetSelection().size() == 1) StartAutoLink();
    }
}

void CSchematicWnd::PressOnEmptySpace(POINT point, UINT flags) {
    if (PressOnLink(point, flags)) return;
    StartRubberBand(point, (flags & MK_SHIFT) != 0);
}

bool CSchematicWnd::EndGesture(POINT point, UINT flags) {
    switch (m_interactionState) {
        case kPanning:
            EndPan();
            return true;
        case kMovingSelection:
            EndMove(point);
            return true;
        case kRubberBand:
            EndRubberBand(point, (flags & MK_SHIFT) != 0);
            return true;
        case kResizingSelection:
            EndResize();
            return true;
        case kLinkDrag:
            EndLinkDrag(point, flags);
            return true;
        case kBendDrag:
            EndBendLink();
            return true;
        default:
            return false;
    }
}
