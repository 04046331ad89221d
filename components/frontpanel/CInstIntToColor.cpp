/*
 * Packs four channel numbers into one ARGB value at each pull and passes triggers straight on.
 */
#include "components/frontpanel/CInstIntToColor.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"

void CInstIntToColor::L2R_TriggerId(TriggerId id, WORD) {
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

const Gdiplus::ARGB* CInstIntToColor::R2L_GetColor(TriggerId id, WORD) {
    Gdiplus::ARGB colour = 0;
    for (int i = 0; i < 4; ++i) {
        CConnectorIn* input = InputAt(i);
        // A missing input counts as 0, so without an alpha input the colour is fully transparent.
        const auto channel = static_cast<std::uint32_t>(input ? input->R2L_GetInt(id) : 0) & 0xFF;
        colour |= channel << (24 - 8 * i);
    }
    m_colour = colour;
    return &m_colour;
}
