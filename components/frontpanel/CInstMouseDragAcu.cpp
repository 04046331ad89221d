/*
 * Accumulates pointer travel into one or two bounded values. BeginDrag records a base value, scale
 * and start coordinate per axis, Step recomputes each value from them, and EndDrag announces the
 * end without moving the values. The set inputs and LoadData fill the same values, and all these
 * paths go through Store, which drops non-finite numbers. Outputs carry trigger ids and receivers
 * pull the values through the R2L getters, so the order of updates and sends decides what they
 * read.
 */
#include "components/frontpanel/CInstMouseDragAcu.h"

#include <cmath>

#include "components/generic/CInstAllMaths.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/ISchematicWindow.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"
#include "platform/mfc/CArchive.h"
#include "window/CWnd.h"

CInstMouseDragAcu::CInstMouseDragAcu(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y, Axes axes)
    : CInst(typeId, synth, parent, x, y), m_axes(axes) {
    RegisterWithModule();
}

CInstMouseDragAcu::~CInstMouseDragAcu() { UnregisterFromModule(); }

void CInstMouseDragAcu::LoadData(CArchive& ar, std::int16_t) {
    // One float for X or Y, two for XY; loading and saving must agree or whatever follows in the
    // archive shifts. A non-finite number is consumed but not stored.
    for (int a = 0; a < AxisCount(); ++a) {
        float value = 0;
        ar >> value;
        Store(m_axis[a], value);
    }
}

void CInstMouseDragAcu::SaveData(CArchive& ar) {
    for (int a = 0; a < AxisCount(); ++a) ar << m_axis[a].value;
}

float CInstMouseDragAcu::Coordinate(int axis, const MouseMessage& message) const {
    // A Y component has a single axis with index 0, yet must follow y, hence the test of m_axes as
    // well as the index.
    return m_axes == Axes::Y || axis == 1 ? message.y : message.x;
}

float CInstMouseDragAcu::PullFloat(int input, TriggerId id) {
    CConnectorIn* connector = InputAt(input);
    return connector ? connector->R2L_GetFloat(id) : 0.0f;
}

float CInstMouseDragAcu::Clamped(float value, float minimum, float maximum) {
    // The order decides crossed bounds: value 5 with minimum 8 and maximum 2 goes to 2, then to 8.
    if (value > maximum) value = maximum;
    if (value < minimum) value = minimum;
    return value;
}

void CInstMouseDragAcu::Store(Axis& axis, float value) {
    if (std::isfinite(value)) axis.value = value;
}

void CInstMouseDragAcu::Send(int output, TriggerId id) {
    if (CConnectorOut* connector = OutputAt(output)) connector->Send(id);
}

bool CInstMouseDragAcu::AtWorkAreaEdge(const POINT& cursor) const {
    // With right at 1920 the edge begins at x 1916; right and bottom themselves lie one past the
    // area's last pixel.
    const bool xEdge = cursor.x <= m_workArea.left || cursor.x > m_workArea.right - 5;
    const bool yEdge = cursor.y <= m_workArea.top || cursor.y > m_workArea.bottom - 5;
    switch (m_axes) {
    case Axes::X: return xEdge;
    case Axes::Y: return yEdge;
    default: return xEdge || yEdge;
    }
}

void CInstMouseDragAcu::Stop() {
    if (m_dragging || m_hold.Holds()) {
        // Unlike EndDrag, this sends nothing and leaves the pointer where it is.
        m_hold.GiveUp();
        m_hold.ShowHiddenCursor();
        m_dragging = false;
        m_cursorMode = 0;
    }
    CInst::Stop();
}

void CInstMouseDragAcu::BeginDrag(TriggerId id, MouseMessage& message) {
    IComponentEngine* synth = GetEngine();
    ISchematicWindow* window = synth ? synth->Window().GetSchematicWindow() : nullptr;
    m_workArea = GetMonitorWorkArea(window ? window->GetWindowHandle() : nullptr);
    m_hold.Take();
    for (int a = 0; a < AxisCount(); ++a) {
        Axis& axis = m_axis[a];
        // With the present value as base, zero travel gives that value back in Step, so the drag
        // starts without a jump.
        axis.base = axis.value;
        axis.scale = PullFloat(ScaleInput(a), id);
        axis.start = Coordinate(a, message);
    }
    message.handled = 1;
    m_dragging = true;
    Send(DraggingOutput(), id);
    GetCursorPos(&m_startCursor);
    CConnectorIn* modeInput = InputAt(CursorModeInput());
    m_cursorMode = modeInput ? modeInput->R2L_GetInt(id) : 0;
    if (m_cursorMode != 0) m_hold.HideCursor();
}

void CInstMouseDragAcu::Step(TriggerId id, MouseMessage& message) {
    float minimum[2], maximum[2];
    for (int a = 0; a < AxisCount(); ++a) {
        Axis& axis = m_axis[a];
        minimum[a] = PullFloat(MinimumInput(a), id);
        maximum[a] = PullFloat(MaximumInput(a), id);
        const float scale = PullFloat(ScaleInput(a), id);
        // Unequal also when either is NaN.
        if (scale != axis.scale) {
            axis.scale = scale;
            axis.base = axis.value;
        }
    }
    // The bounds are pulled already but the values are still the old ones, so receivers can read
    // the state before the change.
    Send(BeforeStepOutput(), NextTriggerId());
    for (int a = 0; a < AxisCount(); ++a) {
        Axis& axis = m_axis[a];
        // With start 100, scale 0.01 and base 0.2, coordinate 150 gives 50 * 0.01 + 0.2 = 0.7,
        // which is then clamped.
        Store(axis, Clamped((Coordinate(a, message) - axis.start) * axis.scale + axis.base, minimum[a], maximum[a]));
    }
    if (m_cursorMode == 1) {
        POINT cursor{};
        if (GetCursorPos(&cursor) && AtWorkAreaEdge(cursor)) {
            // The pointer returns to where axis.start was taken, so travel begins again from zero
            // and the value reached must become the base: having got to 0.7, the next move
            // continues from 0.7 instead of falling back to 0.2.
            for (int a = 0; a < AxisCount(); ++a) m_axis[a].base = m_axis[a].value;
            SetCursorPos(m_startCursor.x, m_startCursor.y);
        }
    }
    for (int a = 0; a < AxisCount(); ++a) Send(a, NextTriggerId());
    Send(AfterStepOutput(), NextTriggerId());
    message.handled = 1;
}

void CInstMouseDragAcu::EndDrag(TriggerId id, MouseMessage& message) {
    m_hold.GiveUp();
    // The same sequence as a step, with fresh ids but unchanged values; the release position is
    // not used.
    Send(BeforeStepOutput(), NextTriggerId());
    for (int a = 0; a < AxisCount(); ++a) Send(a, NextTriggerId());
    Send(AfterStepOutput(), NextTriggerId());
    // Receivers of this output still read the dragging state as true; it turns false just before
    // the dragging output fires.
    Send(ReleasedOutput(), NextTriggerId());
    message.handled = 1;
    m_dragging = false;
    Send(DraggingOutput(), id);
    if (m_hold.HidCursor()) {
        m_hold.ShowHiddenCursor();
        if (m_cursorMode == 1) SetCursorPos(m_startCursor.x, m_startCursor.y);
    }
    m_cursorMode = 0;
}

void CInstMouseDragAcu::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD) {
    if (!message) return;
    switch (message->code) {
    case MouseMessage::LeftDown:
        if (!m_dragging) BeginDrag(id, *message);
        return;
    case MouseMessage::MoveCaptured:
        if (m_dragging) Step(id, *message);
        return;
    case MouseMessage::LeftUpCaptured:
        if (m_dragging) EndDrag(id, *message);
        return;
    default: return;
    }
}

void CInstMouseDragAcu::L2R_TriggerId(TriggerId id, WORD index) {
    const auto stamp = static_cast<std::int32_t>(id);
    if (m_axes != Axes::XY) {
        if (!UpdateIfChanged(stamp, m_lastId) || index != SetInput(0)) return;
        Store(m_axis[0], Clamped(PullFloat(SetInput(0), id), PullFloat(MinimumInput(0), id), PullFloat(MaximumInput(0), id)));
        Send(0, id);
        return;
    }
    // Each axis keeps its own last id here, so one trigger that reaches both set inputs places
    // both values.
    for (int a = 0; a < 2; ++a) {
        if (index != SetInput(a)) continue;
        Axis& axis = m_axis[a];
        if (!UpdateIfChanged(stamp, axis.lastSetId)) return;
        Store(axis, Clamped(PullFloat(SetInput(a), id), PullFloat(MinimumInput(a), id), PullFloat(MaximumInput(a), id)));
        Send(a, id);
        Send(BeforeStepOutput(), id);
        return;
    }
}

float CInstMouseDragAcu::R2L_GetFloat(TriggerId, WORD index) { return index < AxisCount() ? m_axis[index].value : 0.0f; }

std::int32_t CInstMouseDragAcu::R2L_GetInt(TriggerId id, WORD index) {
    return TruncateToInt32(R2L_GetFloat(id, index));
}

bool CInstMouseDragAcu::R2L_GetBoolean(TriggerId, WORD index) { return index == DraggingOutput() && m_dragging; }
