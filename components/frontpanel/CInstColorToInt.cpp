/*
 * Shifts the wanted byte of the pulled colour down to the lowest eight bits, keeping no state
 * between pulls.
 */
#include "components/frontpanel/CInstColorToInt.h"

#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorOut.h"

void CInstColorToInt::L2R_TriggerId(TriggerId id, WORD) {
    for (int i = 0; i < 4; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

std::int32_t CInstColorToInt::R2L_GetInt(TriggerId id, WORD index) {
    // Index 4 would make the shift below negative.
    if (index > 3) return 0;
    const Gdiplus::ARGB colour = PullColour(InputAt(0), id).value_or(0);
    return static_cast<std::int32_t>((colour >> (24 - 8 * index)) & 0xFF);
}
