/*
 * Copies the three properties of the Mem on a trigger and then sends on the four outputs, so later
 * pulls read the stored numbers and not the Mem. Without a Mem all of them become 0.
 */
#include "components/values/CInstMemInfo.h"

#include <bit>

#include "components/values/ConnectorValues.h"

void CInstMemInfo::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 0) return;
    const MemData* mem = PullMem(InputAt(0), NextTriggerId());
    m_address = mem ? std::bit_cast<std::uintptr_t>(mem->data) : 0;
    m_byteLength = mem ? mem->byteLength : 0;
    m_channels = mem ? mem->channels : 0;
    TriggerId refreshed = id;
    RefreshTriggerId(refreshed);
    for (int output = 0; output < 4; ++output) SendOn(OutputAt(output), refreshed);
}

void CInstMemInfo::L2R_ReLink(TriggerId id, WORD index) { L2R_TriggerId(id, index); }

std::int32_t CInstMemInfo::R2L_GetInt(TriggerId, WORD index) {
    switch (index) {
        case 0:
            // For the address 0x123456789 this gives 1, and output 1 gives 0x23456789.
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_address >> 32));
        case 1:
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_address));
        case 2:
            return m_byteLength;
        case 3:
            return m_channels;
        default:
            return 0;
    }
}
