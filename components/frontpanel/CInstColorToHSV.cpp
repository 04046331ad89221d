/*
 * Converts the pulled colour again for each request and keeps no state, so the text and the three
 * numbers come from separate conversions. A request for an output of the other kind does not pull
 * the colour.
 */
#include "components/frontpanel/CInstColorToHSV.h"

#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorOut.h"
#include "core/ColourGeometry.h"
#include "platform/StringUtils.h"

void CInstColorToHSV::L2R_TriggerId(TriggerId id, WORD) {
    for (int i = 0; i < 4; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

CString CInstColorToHSV::R2L_GetString(TriggerId id, WORD index) {
    const auto colour = index == 0 ? PullColour(InputAt(0), id) : std::nullopt;
    if (!colour) return CString();
    std::int32_t hue, saturation, value;
    ColorToHSV(*colour, hue, saturation, value);
    return FormatString("%d,%d,%d", hue, saturation, value);
}

std::int32_t CInstColorToHSV::R2L_GetInt(TriggerId id, WORD index) {
    // The range check also guards the array access below: index 2 reads hsv[1], the saturation.
    const auto colour = index >= 1 && index <= 3 ? PullColour(InputAt(0), id) : std::nullopt;
    if (!colour) return 0;
    std::int32_t hsv[3];
    ColorToHSV(*colour, hsv[0], hsv[1], hsv[2]);
    return hsv[index - 1];
}
