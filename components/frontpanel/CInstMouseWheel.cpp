/*
 * Keeps the last wheel movement, marks the message handled and triggers output 0, whose pulls read
 * the value.
 */
#include "components/frontpanel/CInstMouseWheel.h"

#include "components/generic/CInstAllMaths.h"
#include "core/CConnectorOut.h"
#include "core/MouseMessage.h"

void CInstMouseWheel::L2R_MouseEvent(TriggerId, MouseMessage* message, WORD) {
    if (!message || (message->code != MouseMessage::Wheel && message->code != MouseMessage::WheelCaptured)) return;
    m_delta = message->wheel;
    // Set before the output is looked up, so the turn counts as handled even without one.
    message->handled = 1;
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}

float CInstMouseWheel::R2L_GetFloat(TriggerId, WORD index) { return index == 0 ? m_delta : 0.0f; }

std::int32_t CInstMouseWheel::R2L_GetInt(TriggerId id, WORD index) { return TruncateToInt32(R2L_GetFloat(id, index)); }
