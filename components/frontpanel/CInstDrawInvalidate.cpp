/*
 * Turns a trigger into a redraw request sent upstream through input 0, either directly or by way
 * of RequestRedraw.
 */
#include "components/frontpanel/CInstDrawInvalidate.h"

#include "core/CConnectorIn.h"
#include "core/CSynthRuntime.h"
#include "core/IComponentEngine.h"
#include "platform/win32/Sync.h"

void CInstDrawInvalidate::L2R_TriggerId(TriggerId, WORD index) {
    if (TookImmediateValue(index) || index != 1) return;
    if (IsImmediate()) {
        Redraw();
    } else {
        RequestRedraw();
    }
}

void CInstDrawInvalidate::Redraw() {
    IComponentEngine* synth = GetEngine();
    CConnectorIn* input = InputAt(0);
    if (!synth || !input) return;
    // The runtime's redraw mutex stays locked until the upstream call has returned.
    CSingleLock redraw(&synth->GetRuntime().m_redrawMutex, true);
    input->R2L_Redraw(NextTriggerId());
}
