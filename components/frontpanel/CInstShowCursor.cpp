/*
 * Turns the boolean on input 0 into ShowCursor calls. Windows counts those calls instead of
 * storing a state, so the shared flag lets one through only when the state changes.
 */
#include "components/frontpanel/CInstShowCursor.h"

#include "core/CConnectorIn.h"
#include "window/CWnd.h"

namespace {

bool g_cursorShown = true;

}  // namespace

CInstShowCursor::CInstShowCursor(std::int16_t typeId, CSynth* synth, CInstCustom* parent, WORD x, WORD y)
    : CInst(typeId, synth, parent, x, y) {
    g_cursorShown = true;
}

void CInstShowCursor::L2R_TriggerId(TriggerId, WORD index) {
    if (index != 0) return;
    CConnectorIn* showInput = InputAt(0);
    if (!showInput) return;
    if (showInput->GetLinks().empty() && !g_cursorShown) {
        ShowCursor(TRUE);
        g_cursorShown = true;
        return;
    }
    if (showInput->R2L_GetBoolean(NextTriggerId())) {
        if (g_cursorShown) return;
        // Moved before the cursor is shown, so that it does not appear elsewhere first.
        if (m_restore) SetCursorPos(m_hiddenAt.x, m_hiddenAt.y);
        ShowCursor(TRUE);
        g_cursorShown = true;
        m_restore = false;
        return;
    }
    if (!g_cursorShown) return;
    CConnectorIn* restoreInput = InputAt(1);
    // Input 1 is read at the hide, together with the position; a later change to it does not
    // affect the show.
    m_restore = restoreInput && restoreInput->R2L_GetBoolean(NextTriggerId());
    if (m_restore) GetCursorPos(&m_hiddenAt);
    ShowCursor(FALSE);
    g_cursorShown = false;
}
