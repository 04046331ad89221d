/*
 * Runs the whole burst inside one trigger call; m_index is set before output 0 sends, so a
 * receiver that pulls in answer gets that turn's index.
 */
#include "components/logic/CInstIntLoop.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/ScopeGuards.h"

std::int32_t CInstIntLoop::R2L_GetInt(TriggerId, WORD) { return m_index; }

void CInstIntLoop::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 2 || m_running) return;
    FlagScope running(&m_running, true);
    CConnectorIn* noLimit = InputAt(3);
    CConnectorIn* count = InputAt(0);
    CConnectorIn* start = InputAt(1);
    m_noLimit = noLimit && noLimit->R2L_GetBoolean(id);
    const std::int32_t iterations = count ? count->R2L_GetInt(NextTriggerId()) : 0;
    const std::int32_t first = start ? start->R2L_GetInt(NextTriggerId()) : 0;
    for (std::int32_t i = 0; i < iterations; ++i) {
        // Added as unsigned, so a start near 2147483647 wraps round instead of overflowing.
        m_index = static_cast<std::int32_t>(static_cast<std::uint32_t>(first) + static_cast<std::uint32_t>(i));
        SendFresh(0);
        SendFresh(1);
        // Tested after the sends, so the turns i = 0 to 999 all go out.
        if (i == kIterationCap - 1 && !m_noLimit) break;
    }
    SendFresh(2);
}

void CInstIntLoop::SendFresh(int output) {
    if (CConnectorOut* connector = OutputAt(output)) connector->Send(NextTriggerId());
}
