/*
 * Ends a mouse chain at one button code and announces the message's position, which receivers pull
 * back through R2L_GetFloat.
 */
#include "components/frontpanel/CInstMouseButton.h"

#include "core/CConnectorOut.h"
#include "core/MouseMessage.h"

void CInstMouseButton::L2R_MouseEvent(TriggerId, MouseMessage* message, WORD) {
    if (!message || message->code != m_code) return;
    // Stored before sending, because receivers may pull the position during Send.
    m_x = message->x;
    m_y = message->y;
    for (int i = 0; i < 3; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(NextTriggerId());
    message->handled = 1;
}

float CInstMouseButton::R2L_GetFloat(TriggerId, WORD index) {
    if (index == 0) return m_x;
    if (index == 1) return m_y;
    return 0;
}
