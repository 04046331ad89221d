// The schematic's own gestures (editor/gestures/) through the gesture slot: panning, moving the
// selection, the rubber band and resizing; the window's presses that run the left press rules.
#include <algorithm>
#include <cmath>

#include "core/IComponentEngine.h"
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

// Keeps one gesture at a time in a slot. A Start method builds the gesture and hands it to Begin;
// the move and end methods pass points on to it while State() names their own kind, so a late or
// mismatched call does not disturb another gesture. The getters answer null, false or an empty
// rectangle when their gesture is not the one running. Presses are packed into a Press and go to
// RunPressRules instead. SnapToGrid rounds a window point to the grid and keeps it inside the
// visible schematic.
PointF CSchematicWnd::SnapToGrid(PointF windowPoint, bool snap) const {
    const float zoom = m_modifier->GetZoom();
    PointF p = m_modifier->WindowToSchematic(windowPoint);
    // One grid unit is zoom pixels wide: at zoom 10 an X of 47 becomes round(4.7) * 10 = 50. The
    // zoom test keeps the division from running on zero.
    if (snap && zoom > 0) p = PointF(std::round(p.X / zoom) * zoom, std::round(p.Y / zoom) * zoom);
    p = m_modifier->SchematicToWindow(p);
    RECT client{};
    CWnd::GetClientRect(&client);
    // The far corner of the schematic in window coordinates. If it lies at 500 in a client 800
    // wide, points stop at 500, not at the window's edge.
    const PointF far = m_modifier->SchematicToWindow(
        PointF(CSchematicModifier::kSchematicExtent * zoom, CSchematicModifier::kSchematicExtent * zoom));
    const float right = std::min(far.X, float(client.right));
    const float bottom = std::min(far.Y, float(client.bottom));
    // std::clamp needs its upper bound to be no lower than its lower one, so a far corner scrolled
    // to a negative position counts as 0.
    return PointF(std::clamp(p.X, 0.0f, std::max(0.0f, right)), std::clamp(p.Y, 0.0f, std::max(0.0f, bottom)));
}

// --- Panning (editor/gestures/PanGesture.cpp)

void GestureSlot::StartPan(POINT point) { Begin(std::make_unique<PanGesture>(m_window), point, 0); }

// The start of the step comes from the window's pointer state, so previousPoint must still hold
// the last position when this is called.
void GestureSlot::PanBy(POINT point) {
    if (State() == kPanning) m_gesture->Move(m_window.GetPointer().previousPoint, point, 0);
}

void GestureSlot::EndPan() {
    if (State() == kPanning) {
        Release(m_window.GetPointer().currentPoint, 0);
    } else {
        // OnKillFocus calls this without asking whether a pan is running, so the picture is
        // dropped here even when there is no gesture to release.
        m_panPicture.reset();
    }
}

// --- Moving the selection (editor/gestures/SelectionMoveGesture.cpp)

void GestureSlot::StartMove(POINT point) { Begin(std::make_unique<SelectionMoveGesture>(m_window), point, 0); }

void GestureSlot::DragSelection(POINT previous, POINT point) {
    if (State() == kMovingSelection) m_gesture->Move(previous, point, 0);
}

void GestureSlot::EndMove(POINT point) {
    if (State() == kMovingSelection) Release(point, 0);
}

const SelectionMoveGesture* GestureSlot::GetSelectionMove() const { return As<const SelectionMoveGesture>(kMovingSelection); }

// False has two meanings: no selection move is running, or the move has come back over the
// toolbox.
bool GestureSlot::MovingSelectionOffToolbox() const {
    const SelectionMoveGesture* move = GetSelectionMove();
    return move && !move->IsMovedBackOverToolbox();
}

void GestureSlot::SetMovedBackOverToolbox(bool on) {
    if (SelectionMoveGesture* move = As<SelectionMoveGesture>(kMovingSelection)) move->SetMovedBackOverToolbox(on);
}

const Bitmap* GestureSlot::GetDragImage() const {
    const SelectionMoveGesture* move = GetSelectionMove();
    return move ? move->GetDragImage() : nullptr;
}

// --- Rubber band (editor/gestures/RubberBandGesture.cpp)

void GestureSlot::StartRubberBand(POINT point, bool shift) {
    Begin(std::make_unique<RubberBandGesture>(m_window), point, shift ? MK_SHIFT : 0);
}

void GestureSlot::DragRubberBand(POINT point, bool shift) {
    if (State() == kRubberBand) m_gesture->Move(m_window.GetPointer().previousPoint, point, shift ? MK_SHIFT : 0);
}

void GestureSlot::EndRubberBand(POINT point, bool shift) {
    if (State() == kRubberBand) Release(point, shift ? MK_SHIFT : 0);
}

RectF GestureSlot::GetRubberBand() const {
    const RubberBandGesture* band = As<const RubberBandGesture>(kRubberBand);
    return band ? band->GetBand() : RectF();
}

void GestureSlot::DrawRubberBandOverlay(Graphics* graphics) {
    if (State() == kRubberBand) m_gesture->PaintOverlay(graphics, SchematicGesture::Layer::kOverSelection);
}

// --- Resizing (editor/gestures/ResizeGesture.cpp)

void GestureSlot::StartResize() { Begin(std::make_unique<ResizeGesture>(m_window), m_window.GetPointer().currentPoint, 0); }

void GestureSlot::DragResize(POINT previous, POINT point) {
    if (State() == kResizingSelection) m_gesture->Move(previous, point, 0);
}

void GestureSlot::EndResize() {
    if (State() == kResizingSelection) Release(m_window.GetPointer().currentPoint, 0);
}

// --- The presses that run the left press rules

void PressOnComponent(CSchematicWnd& window, POINT point, UINT flags, const InstHandle& hit) {
    const PointF p = window.SchematicPointOf(point);
    // The hit tests for the name and the resize corner work on the schematic point, while the
    // press itself keeps the window point. Control is passed on to the name test as a flag.
    Press press{point, flags, hit, window.GetRenaming().NameAt(hit, p, (flags & MK_CONTROL) != 0),
                hit.HitResizeCorner(p, window.GetModifier().GetZoom())};
    RunPressRules(window, PressPlace::kComponent, press);
}

void PressOnEmptySpace(CSchematicWnd& window, POINT point, UINT flags) {
    // The fields after flags keep their defaults, as no component was hit.
    Press press{point, flags};
    RunPressRules(window, PressPlace::kEmptySpace, press);
}
