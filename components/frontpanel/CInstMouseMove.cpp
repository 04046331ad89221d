/*
 * Keeps the position of the last plain or captured move, triggers both outputs, and answers pulls
 * with x on output 0 and y on output 1.
 */
#include "components/frontpanel/CInstMouseMove.h"

#include "components/generic/CInstAllMaths.h"
#include "core/CConnectorOut.h"
#include "core/MouseMessage.h"

void CInstMouseMove::L2R_MouseEvent(TriggerId, MouseMessage* message, WORD) {
    if (!message || (message->code != MouseMessage::Move && message->code != MouseMessage::MoveCaptured)) return;
    // Both coordinates are stored before the first send, so a pull made during it already sees the
    // new pair.
    m_x = message->x;
    m_y = message->y;
    for (int i = 0; i < 2; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(NextTriggerId());
}

float CInstMouseMove::R2L_GetFloat(TriggerId, WORD index) {
    if (index == 0) return m_x;
    if (index == 1) return m_y;
    return 0;
}

std::int32_t CInstMouseMove::R2L_GetInt(TriggerId id, WORD index) { return TruncateToInt32(R2L_GetFloat(id, index)); }
