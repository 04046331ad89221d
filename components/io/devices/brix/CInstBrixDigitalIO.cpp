/*
 * Input triggers change one bit of a kept mask and send the whole mask, while replies update the
 * stored states and fire the outputs that changed.
 */
#include "components/io/devices/brix/CInstBrixDigitalIO.h"

#include "components/io/devices/CInstBrixel.h"
#include "components/io/devices/brix/ClawReply.h"

void CInstBrixDigitalIO::L2R_TriggerId(TriggerId id, WORD index) {
    CInstBrixBase::L2R_TriggerId(id, index);
    if (index < 1 || index > 4 || !IsBound()) return;
    const std::int32_t bit = 1 << (index - 1);
    // The other bits stay as they were: a mask of 5 becomes 7 when input 2 turns on.
    m_mask = InputBoolean(index, id) ? (m_mask | bit) : (m_mask & ~bit);
    SendCommand(CInstBrixel::ByteToHex(m_mask));
}

void CInstBrixDigitalIO::ReadClawReply(TriggerId id) {
    const CString reply = ClawReply();
    if (reply.GetLength() < 2) return;
    const std::int32_t bits = ClawReply::Field(reply, 0, 2);
    for (WORD n = 0; n < 3; ++n) {
        const bool on = (bits >> n) & 1;
        if (on == m_states[n]) continue;
        m_states[n] = on;
        Fire(static_cast<WORD>(n + 1), id);
    }
}

void CInstBrixDigitalIO::ResetState() { m_states.fill(false); }

bool CInstBrixDigitalIO::R2L_GetBoolean(TriggerId id, WORD index) {
    if (index >= 1 && index <= 3) return m_states[index - 1];
    // Output 0 is left to the base, which answers whether the module is bound.
    return CInstBrixBase::R2L_GetBoolean(id, index);
}
