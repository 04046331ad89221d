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
#include "editor/gestures/PanGesture.h"
#include "editor/gestures/RubberBandGesture.h"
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

// --- Panning (editor/gestures/PanGesture.cpp)

void CSchematicWnd::StartPan(POINT point) { BeginGesture(std::make_unique<PanGesture>(*this), point, 0); }

void CSchematicWnd::PanBy(POINT point) {
    if (GetInteractionState() == kPanning) m_gesture->Move(m_previousPoint, point, 0);
}

void CSchematicWnd::EndPan() {
    if (GetInteractionState() == kPanning) {
        ReleaseGesture(m_currentPoint, 0);
    } else {
        m_panPicture.reset();
    }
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

// --- Rubber band (editor/gestures/RubberBandGesture.cpp)

void CSchematicWnd::StartRubberBand(POINT point, bool shift) {
    BeginGesture(std::make_unique<RubberBandGesture>(*this), point, shift ? MK_SHIFT : 0);
}

void CSchematicWnd::DragRubberBand(POINT point, bool shift) {
    if (GetInteractionState() == kRubberBand) m_gesture->Move(m_previousPoint, point, shift ? MK_SHIFT : 0);
}

void CSchematicWnd::EndRubberBand(POINT point, bool shift) {
    if (GetInteractionState() == kRubberBand) ReleaseGesture(point, shift ? MK_SHIFT : 0);
}

RectF CSchematicWnd::GetRubberBand() const {
    return GetInteractionState() == kRubberBand ? static_cast<const RubberBandGesture&>(*m_gesture).GetBand() : RectF();
}

void CSchematicWnd::DrawRubberBandOverlay(Graphics* graphics) {
    if (GetInteractionState() == kRubberBand) m_gesture->PaintOverlay(graphics, SchematicGesture::Layer::kOverSelection);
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
        m_hoveredConnectorUsable = GetInteractionState() == kIdle
                                       ? hit.IsOutputNumber(number) || hit.ConnectorHasLinks(number)
                                       : GetInteractionState() == kLinkDrag && hit.IsInputNumber(number);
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

bool CSchematicWnd::ReleaseGesture(POINT point, UINT flags) {
    if (m_gesture) {
        if (GestureModuleIsGone()) {
            CancelGesture();
        } else {
            m_gesture->Release(point, flags);
            m_endedGesture.reset();
        }
        return true;
    }
    switch (m_interactionState) {
        case kMovingSelection:
            EndMove(point);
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
