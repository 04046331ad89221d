#pragma once
// Reports the pointer while the left button drags from a press on the mouse area: it takes the
// mouse on the press, follows the captured moves and gives the mouse up on the release. Cursor
// mode (input 1, read at the press): 0 the cursor stays, 1 hidden and put back at the press
// position on release, anything else hidden and left where it is. Stopped or deleted while
// dragging, it gives the mouse up and shows the cursor it hid.
#include "components/frontpanel/MouseHold.h"
#include "core/CInst.h"
#include "platform/win32/WindowTypes.h"

class CInstMouseDrag final : public CInst {
public:
    CInstMouseDrag(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y);
    ~CInstMouseDrag() override;

    void Stop() override;
    void L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD index) override;
    float R2L_GetFloat(TriggerId id, WORD index) override;
    std::int32_t R2L_GetInt(TriggerId id, WORD index) override;
    bool R2L_GetBoolean(TriggerId id, WORD index) override;

private:
    void Send(int output);
    // Sends the dragging state and the change unless the drag ends because the component stops.
    void EndDrag(bool notify);

    MouseHold m_hold{*this};
    POINT m_startCursor{};
    float m_x = 0;
    float m_y = 0;
    bool m_dragging = false;
    std::int32_t m_cursorMode = 0;
};
