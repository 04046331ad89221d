// The left press rules on the schematic, which start its gestures (editor/gestures/): panning,
// moving the selection, the rubber band and resizing; the window's operations of those gestures
// as forwards; the release that ends the running one; and the connector hover.
#include <algorithm>
#include <cmath>

#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "editor/CSchematicWnd.h"
#include "editor/IToolboxModel.h"
#include "editor/SchematicWindowEngine.h"
#include "editor/gestures/PanGesture.h"
#include "editor/gestures/ResizeGesture.h"
#include "editor/gestures/RubberBandGesture.h"
#include "editor/gestures/SelectionMoveGesture.h"
#include "platform/gdiplus/Gdiplus.h"
#include "window/WindowBackend.h"

using Gdiplus::Bitmap;
using Gdiplus::Graphics;
using Gdiplus::INT;
using Gdiplus::PointF;
using Gdiplus::Rect;
using Gdiplus::RectF;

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
    if (GetInteractionState() == kPanning) m_gesture->Move(m_pointer.previousPoint, point, 0);
}

void CSchematicWnd::EndPan() {
    if (GetInteractionState() == kPanning) {
        ReleaseGesture(m_pointer.currentPoint, 0);
    } else {
        m_panPicture.reset();
    }
}

// --- Moving the selection (editor/gestures/SelectionMoveGesture.cpp)

void CSchematicWnd::StartMove(POINT point) { BeginGesture(std::make_unique<SelectionMoveGesture>(*this), point, 0); }

void CSchematicWnd::DragSelection(POINT previous, POINT point) {
    if (GetInteractionState() == kMovingSelection) m_gesture->Move(previous, point, 0);
}

void CSchematicWnd::EndMove(POINT point) {
    if (GetInteractionState() == kMovingSelection) ReleaseGesture(point, 0);
}

const SelectionMoveGesture* CSchematicWnd::GetSelectionMove() const {
    return GetInteractionState() == kMovingSelection ? static_cast<const SelectionMoveGesture*>(m_gesture.get()) : nullptr;
}

bool CSchematicWnd::MovingSelectionOffToolbox() const {
    const SelectionMoveGesture* move = GetSelectionMove();
    return move && !move->IsMovedBackOverToolbox();
}

void CSchematicWnd::SetMovedBackOverToolbox(bool on) {
    if (GetInteractionState() == kMovingSelection) static_cast<SelectionMoveGesture&>(*m_gesture).SetMovedBackOverToolbox(on);
}

const Bitmap* CSchematicWnd::GetDragImage() const {
    const SelectionMoveGesture* move = GetSelectionMove();
    return move ? move->GetDragImage() : nullptr;
}

// --- Rubber band (editor/gestures/RubberBandGesture.cpp)

void CSchematicWnd::StartRubberBand(POINT point, bool shift) {
    BeginGesture(std::make_unique<RubberBandGesture>(*this), point, shift ? MK_SHIFT : 0);
}

void CSchematicWnd::DragRubberBand(POINT point, bool shift) {
    if (GetInteractionState() == kRubberBand) m_gesture->Move(m_pointer.previousPoint, point, shift ? MK_SHIFT : 0);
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

// --- Resizing (editor/gestures/ResizeGesture.cpp)

void CSchematicWnd::StartResize() { BeginGesture(std::make_unique<ResizeGesture>(*this), m_pointer.currentPoint, 0); }

void CSchematicWnd::DragResize(POINT previous, POINT point) {
    if (GetInteractionState() == kResizingSelection) m_gesture->Move(previous, point, 0);
}

void CSchematicWnd::EndResize() {
    if (GetInteractionState() == kResizingSelection) ReleaseGesture(m_pointer.currentPoint, 0);
}

// --- Presses and the release

void CSchematicWnd::PressOnComponent(POINT point, UINT flags, const InstHandle& hit) {
    const PointF p = SchematicPointOf(point);
    const float zoom = m_modifier->GetZoom();
    const int name = m_renaming.NameAt(hit, p, (flags & MK_CONTROL) != 0);
    const bool onName = name != NameRenaming::kNoName;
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
    return false;
}
