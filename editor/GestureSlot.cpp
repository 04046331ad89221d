/*
 * Holds the window's one gesture and passes it the press, the release and the cancel. A gesture
 * that ends does so from inside one of its own calls, so End parks it in m_ended instead of
 * destroying it, and it is freed after that call has returned. m_shown separates a gesture that
 * merely exists from one that State reports.
 */
#include "editor/GestureSlot.h"

#include <utility>

#include "editor/CSchematicWnd.h"
#include "editor/PressRules.h"
#include "editor/gestures/SchematicGesture.h"

GestureSlot::GestureSlot(CSchematicWnd& window) : m_window(window) {}

GestureSlot::~GestureSlot() = default;

GestureSlot::InteractionState GestureSlot::State() const { return m_gesture && m_shown ? m_gesture->Kind() : kIdle; }

void GestureSlot::SetState(InteractionState state) {
    Drop();
    m_gesture = MakeGestureOfState(m_window, state);
    if (!m_gesture) return;
    m_shown = true;
    m_module = m_window.GetModifier().GetShownModule();
}

void GestureSlot::Begin(std::unique_ptr<SchematicGesture> gesture, POINT point, UINT flags) {
    Drop();
    m_ended.reset();
    m_gesture = std::move(gesture);
    m_shown = false;
    m_module = m_window.GetModifier().GetShownModule();
    m_gesture->Press(point, flags);
    // The press may have ended the gesture through End, which leaves m_gesture null; then nothing
    // is shown.
    if (m_gesture) m_shown = true;
}

void GestureSlot::ShowUnderWay() {
    if (m_gesture) m_shown = true;
}

void GestureSlot::End() { m_ended = std::move(m_gesture); }

void GestureSlot::ForgetEnded() { m_ended.reset(); }

void GestureSlot::Drop() {
    if (!m_gesture) return;
    // Moved out first, so that a call back into the slot from Cancel finds no gesture.
    const std::unique_ptr<SchematicGesture> gesture = std::move(m_gesture);
    gesture->Cancel();
}

void GestureSlot::Cancel() {
    if (!m_gesture) return;
    Drop();
    if (m_window.m_hWnd) m_window.InvalidateRect(nullptr, FALSE);
}

bool GestureSlot::Release(POINT point, UINT flags) {
    if (!m_gesture) return false;
    if (ModuleIsGone()) {
        Cancel();
    } else {
        m_gesture->Release(point, flags);
        m_ended.reset();
    }
    return true;
}

bool GestureSlot::ModuleIsGone() const { return m_gesture && m_window.GetModifier().GetShownModule() != m_module; }

void GestureSlot::SetPanPicture(std::unique_ptr<Gdiplus::Bitmap> picture) { m_panPicture = std::move(picture); }
