/*
 * Reports pointer positions during a drag whose capture belongs to another component.
 * L2R_MouseEvent arms on a press, stores and sends captured moves while armed, and disarms on the
 * captured release. It does not mark the messages handled.
 */
#include "components/frontpanel/CInstMouseDragAbs.h"

#include "components/generic/CInstAllMaths.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/IComponentEngine.h"
#include "core/MouseMessage.h"
#include "core/SynthWindowLink.h"

void CInstMouseDragAbs::L2R_MouseEvent(TriggerId, MouseMessage* message, WORD) {
    if (!message) return;
    switch (message->code) {
    case MouseMessage::LeftDown: {
        IComponentEngine* synth = GetEngine();
        // The holder is tested when the press arrives here, so a component that became the holder
        // earlier during the same press leaves this one unarmed.
        if (!m_armed && !(synth && synth->Window().GetMouseCaptureHolder())) m_armed = true;
        return;
    }
    case MouseMessage::MoveCaptured:
        if (!m_armed) return;
        m_x = message->x;
        m_y = message->y;
        for (int i = 0; i < 2; ++i)
            if (CConnectorOut* output = OutputAt(i)) output->Send(NextTriggerId());
        if (CConnectorIn* input = InputAt(0)) input->R2L_Redraw(NextTriggerId());
        return;
    case MouseMessage::LeftUpCaptured: m_armed = false; return;
    default: return;
    }
}

float CInstMouseDragAbs::R2L_GetFloat(TriggerId, WORD index) {
    if (index == 0) return m_x;
    if (index == 1) return m_y;
    return 0;
}

std::int32_t CInstMouseDragAbs::R2L_GetInt(TriggerId id, WORD index) {
    return TruncateToInt32(R2L_GetFloat(id, index));
}
