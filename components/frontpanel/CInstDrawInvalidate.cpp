#include "components/frontpanel/CInstDrawInvalidate.h"

#include "core/CConnectorIn.h"
#include "core/ComponentEnvironment.h"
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
    CSynth* synth = GetSynth();
    CConnectorIn* input = InputAt(0);
    if (!synth || !input) return;
    CSingleLock redraw(&SynthRedrawMutex(*synth), true);
    input->R2L_Redraw(NextTriggerId());
}
