/*
 * Sits between a View input and a Mouse output and tests the pointer against an area pulled from
 * input 1 at the time of the test. Messages and pointer queries go down to the output, while
 * capture requests go up input 0.
 */
#include "components/frontpanel/CInstMouseArea.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/MouseMessage.h"

void CInstMouseArea::R2L_SetMouseCapture(TriggerId id, CLink*, WORD) {
    if (CConnectorIn* input = InputAt(0)) input->R2L_SetMouseCapture(id);
}

void CInstMouseArea::R2L_ReleaseMouseCapture(TriggerId id, WORD) {
    if (CConnectorIn* input = InputAt(0)) input->R2L_ReleaseMouseCapture(id);
}

MousePositionInfo* CInstMouseArea::L2R_GetMousePositionInfo(TriggerId id, Gdiplus::PointF* point, WORD) {
    // An answer from behind wins over this area's own cursor and tooltip.
    if (CConnectorOut* output = OutputAt(0))
        if (MousePositionInfo* answer = output->L2R_GetMousePositionInfo(id, point)) return answer;
    CConnectorIn* areaInput = InputAt(1);
    const Gdiplus::RectF* area = areaInput ? areaInput->R2L_GetArea(id) : nullptr;
    if (!area || !point) return nullptr;
    const float x = point->X, y = point->Y;
    // With X 10 and Width 20, x 30 is inside here but outside for a click. Written as a negation
    // so that a NaN coordinate is rejected.
    if (!(area->X <= x && x <= area->X + area->Width && area->Y <= y && y <= area->Y + area->Height)) return nullptr;
    m_info.cursorKind = 0;
    CConnectorIn* tooltipInput = InputAt(2);
    m_info.tooltip = tooltipInput ? tooltipInput->R2L_GetString(id) : CString();
    // A backslash followed by n in the pulled text becomes a line break.
    m_info.tooltip.Replace("\\n", "\n");
    return &m_info;
}

void CInstMouseArea::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD) {
    CConnectorOut* output = OutputAt(0);
    if (!message || !output) return;
    switch (message->code) {
    case MouseMessage::LeftUpCaptured:
    case MouseMessage::Move:
    case MouseMessage::MoveCaptured: {
        // A receiver may rewrite the code.
        const bool captured = message->code == MouseMessage::MoveCaptured;
        if (message->handled) message->stop = 1;
        output->L2R_MouseEvent(id, message);
        if (captured) {
            // The copy is taken after the first pass, so it starts with the handled and stop state
            // left there, and flags set on it do not reach the caller.
            MouseMessage move = *message;
            move.code = MouseMessage::Move;
            output->L2R_MouseEvent(id, &move);
        }
        return;
    }
    default: {
        CConnectorIn* areaInput = InputAt(1);
        const Gdiplus::RectF* area = areaInput ? areaInput->R2L_GetArea(id) : nullptr;
        if (!area) return;
        const float x = message->x, y = message->y;
        if (!(area->X <= x && x < area->X + area->Width && area->Y <= y && y < area->Y + area->Height)) return;
        output->L2R_MouseEvent(id, message);
        if (message->handled) message->stop = 1;
        return;
    }
    }
}
