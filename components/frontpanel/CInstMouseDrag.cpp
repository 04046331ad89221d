/*
 * Follows one left-button drag and publishes its position and dragging state. Sends carry just a
 * trigger id and receivers pull the values back, so the fields are set before the outputs fire. A
 * press takes the hold, captured moves update the position, and both the release and Stop leave
 * through EndDrag, which undoes the hold and the hidden cursor.
 */
#include "components/frontpanel/CInstMouseDrag.h"

#include "components/generic/CInstAllMaths.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/MouseMessage.h"
#include "window/CWnd.h"

CInstMouseDrag::CInstMouseDrag(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    RegisterWithModule();
}

CInstMouseDrag::~CInstMouseDrag() { UnregisterFromModule(); }

void CInstMouseDrag::Send(int output) {
    if (CConnectorOut* connector = OutputAt(output)) connector->Send(NextTriggerId());
}

void CInstMouseDrag::Stop() {
    if (m_dragging || m_hold.Holds()) EndDrag(false);
    CInst::Stop();
}

void CInstMouseDrag::EndDrag(bool notify) {
    m_hold.GiveUp();
    // Cleared before output 2 fires so that a receiver pulling the state reads false.
    m_dragging = false;
    if (notify) {
        Send(2);
        Send(3);
    }
    if (m_hold.HidCursor()) {
        m_hold.ShowHiddenCursor();
        // Needs the mode read at the press, so m_cursorMode is reset after this block.
        if (m_cursorMode == 1) SetCursorPos(m_startCursor.x, m_startCursor.y);
    }
    m_cursorMode = 0;
}

void CInstMouseDrag::L2R_MouseEvent(TriggerId, MouseMessage* message, WORD) {
    if (!message) return;
    switch (message->code) {
    case MouseMessage::LeftDown: {
        if (m_dragging) return;
        m_x = message->x;
        m_y = message->y;
        message->handled = 1;
        m_hold.Take();
        m_dragging = true;
        for (int i = 0; i < 4; ++i) Send(i);
        // Kept apart from the message position, since SetCursorPos takes screen coordinates.
        GetCursorPos(&m_startCursor);
        CConnectorIn* modeInput = InputAt(1);
        m_cursorMode = modeInput ? modeInput->R2L_GetInt(NextTriggerId()) : 0;
        if (m_cursorMode != 0) m_hold.HideCursor();
        return;
    }
    case MouseMessage::MoveCaptured:
        if (!m_dragging) return;
        m_x = message->x;
        m_y = message->y;
        message->handled = 1;
        // Output 2 is left out because the dragging state does not change during a move.
        Send(0);
        Send(1);
        Send(3);
        return;
    case MouseMessage::LeftUpCaptured: EndDrag(true); return;
    default: return;
    }
}

float CInstMouseDrag::R2L_GetFloat(TriggerId, WORD index) {
    if (index == 0) return m_x;
    if (index == 1) return m_y;
    return 0;
}

std::int32_t CInstMouseDrag::R2L_GetInt(TriggerId id, WORD index) { return TruncateToInt32(R2L_GetFloat(id, index)); }

bool CInstMouseDrag::R2L_GetBoolean(TriggerId, WORD index) { return index == 2 && m_dragging; }
