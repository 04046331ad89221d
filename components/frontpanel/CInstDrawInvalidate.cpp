#include "components/frontpanel/CInstDrawInvalidate.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ComponentEnvironment.h"
#include "platform/win32/Sync.h"

void CInstDrawInvalidate::ReadImmediate() {
    CConnectorIn* input = InputAt(2);
    m_immediate = input && input->R2L_GetBoolean(NextTriggerId());
}

void CInstDrawInvalidate::OnLoaded() {
    CInstDrawRedraw::OnLoaded();
    ReadImmediate();
}

void CInstDrawInvalidate::OnInputLinksChanged(WORD index) {
    if (index == 2) ReadImmediate();
}

void CInstDrawInvalidate::L2R_TriggerId(TriggerId, WORD index) {
    if (index == 2) {
        ReadImmediate();
        return;
    }
    if (index != 1) return;
    if (m_immediate) {
        Redraw();
    } else {
        RequestRedraw();
    }
}

void CInstDrawInvalidate::Redraw() {
    CSynth* synth = GetSynth();
    CConnectorIn* input = InputAt(0);
    if (!synth || !input) return;
    CSingleLock redraw(&SynthRedrawMutex(*synth), true);
    input->R2L_Redraw(NextTriggerId());
}

void CInstDrawInvalidate::L2R_Draw(TriggerId id, Gdiplus::Graphics* graphics, float zoom, float dx, float dy, WORD,
                                   const Gdiplus::RectF* clip) {
    if (CConnectorOut* output = OutputAt(0)) output->L2R_Draw(id, graphics, zoom, dx, dy, clip);
}

void CInstDrawInvalidate::L2R_MouseEvent(TriggerId id, MouseMessage* message, WORD) {
    if (CConnectorOut* output = OutputAt(0)) output->L2R_MouseEvent(id, message);
}

void CInstDrawInvalidate::R2L_SetMouseCapture(TriggerId id, CLink*, WORD) {
    if (CConnectorIn* input = InputAt(0)) input->R2L_SetMouseCapture(id);
}

void CInstDrawInvalidate::R2L_ReleaseMouseCapture(TriggerId id, WORD) {
    if (CConnectorIn* input = InputAt(0)) input->R2L_ReleaseMouseCapture(id);
}

void CInstDrawInvalidate::R2L_Redraw(TriggerId id, WORD) {
    if (CConnectorIn* input = InputAt(0)) input->R2L_Redraw(id);
}

void CInstDrawInvalidate::R2L_RedrawArea(TriggerId id, Gdiplus::RectF* area, WORD) {
    if (CConnectorIn* input = InputAt(0)) input->R2L_RedrawArea(id, area);
}

Gdiplus::RectF* CInstDrawInvalidate::R2L_GetViewArea(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    return input ? input->R2L_GetViewArea(id) : nullptr;
}
