// The left press rules on the schematic, which start its gestures (editor/gestures/): panning,
// moving the selection, the rubber band and resizing; the window's operations of those gestures
// as forwards; the release that ends the running one; and the connector hover.
#include <algorithm>
#include <cmath>

#include "core/CSynth.h"
#include "core/ProcessGlobals.h"
#include "editor/CSchematicWnd.h"
#include "editor/IToolboxModel.h"
#include "editor/PressRules.h"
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
    Press press{point, flags, hit, m_renaming.NameAt(hit, p, (flags & MK_CONTROL) != 0), hit.HitResizeCorner(p, m_modifier->GetZoom())};
    RunPressRules(*this, PressPlace::kComponent, press);
}

void CSchematicWnd::PressOnEmptySpace(POINT point, UINT flags) {
    Press press{point, flags};
    RunPressRules(*this, PressPlace::kEmptySpace, press);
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
