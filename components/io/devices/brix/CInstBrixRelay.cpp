/*
 * Holds both relay states in one mask and sends the whole mask each time, so switching one relay
 * preserves the other.
 */
#include "components/io/devices/brix/CInstBrixRelay.h"

#include "components/io/devices/CInstBrixel.h"

void CInstBrixRelay::L2R_TriggerId(TriggerId id, WORD index) {
    CInstBrixBase::L2R_TriggerId(id, index);
    if (index < 1 || index > 2 || !IsBound()) return;
    // Input 2 gives bit value 2: with the mask at 1, a true input 2 makes it 3.
    const std::int32_t bit = 1 << (index - 1);
    m_mask = InputBoolean(index, id) ? (m_mask | bit) : (m_mask & ~bit);
    SendCommand(CInstBrixel::ByteToHex(m_mask));
}
