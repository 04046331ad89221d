/*
 * Pulls a latency from input 0 and, in the exported run modes, reports each triggered value
 * through the host wrapper. Once a trigger has arrived, GetDelay answers from the stored value; a
 * missing input counts as 0.
 */
#include "plugin/hostinfo/CInstVSTDelayCompensation.h"

#include "core/CConnectorIn.h"
#include "core/IComponentEngine.h"
#include "core/ProcessGlobals.h"
#include "core/SynthHostWrapper.h"

std::int32_t CInstVSTDelayCompensation::GetDelay() {
    if (m_delayReceived) return m_delay;
    CConnectorIn* input = InputAt(0);
    m_delay = input ? input->R2L_GetInt(NextTriggerId()) : 0;
    return m_delay;
}

void CInstVSTDelayCompensation::L2R_TriggerId(TriggerId id, WORD) {
    CConnectorIn* input = InputAt(0);
    m_delay = input ? input->R2L_GetInt(id) : 0;
    m_delayReceived = 1;
    // The editing environment has no host to tell.
    if (!IsExportedRunMode()) return;
    if (IComponentEngine* synth = GetEngine()) synth->HostWrapper().NotifyLatencyChanged(m_delay);
}
