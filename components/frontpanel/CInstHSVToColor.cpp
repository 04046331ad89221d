/*
 * Turns hue, saturation and value into an opaque colour. A trigger is only passed on; the colour
 * is worked out when it is pulled, from the text input or else from the three number inputs. The
 * returned pointer refers to a member, so the next pull overwrites what it points to.
 */
#include "components/frontpanel/CInstHSVToColor.h"

#include <algorithm>
#include <vector>

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/StringUtils.h"

namespace {

// Into 0 to 360 as adding 360 while below 0 and taking 360 away while above 360 would bring it.
std::int32_t HueInRange(std::int32_t hue) {
    // The remainder keeps the sign of the hue: -30 stays -30 and becomes 330, while -360 gives 0.
    if (hue < 0) {
        const std::int32_t rest = hue % 360;
        return rest < 0 ? rest + 360 : rest;
    }
    if (hue > 360) {
        const std::int32_t rest = hue % 360;
        // 720 ends at 360, not 0; both give the same red.
        return rest == 0 ? 360 : rest;
    }
    return hue;
}

Gdiplus::ARGB HsvToArgb(std::int32_t h, std::int32_t saturation, std::int32_t value) {
    const float s = static_cast<float>(saturation) / 255.0f, v = static_cast<float>(value) / 255.0f;
    const float hue = static_cast<float>(HueInRange(h));
    float weights[3];
    if (hue < 120) {
        weights[0] = (120 - hue) / 60, weights[1] = hue / 60, weights[2] = 0;
    } else if (hue < 240) {
        weights[0] = 0, weights[1] = (240 - hue) / 60, weights[2] = (hue - 120) / 60;
    } else {
        weights[0] = (hue - 240) / 60, weights[1] = 0, weights[2] = (360 - hue) / 60;
    }
    Gdiplus::ARGB colour = 0xFF000000;
    for (int i = 0; i < 3; ++i) {
        // The ramps reach 2, and the cap makes the plateaus. Hue 90 has weights 0.5, 1.5 and 0, so
        // at full saturation and value the channels are 127, 255 and 0.
        const float weight = std::min(weights[i], 1.0f);
        // Saturation and value are 32-bit numbers over 255, so the product stays far inside 64 bits.
        const auto channel = static_cast<std::int64_t>((weight * s + 1 - s) * v * 255);
        // The mask keeps a channel from spilling into its neighbours.
        colour |= (static_cast<Gdiplus::ARGB>(channel) & 0xFF) << (16 - 8 * i);
    }
    return colour;
}

}  // namespace

void CInstHSVToColor::L2R_TriggerId(TriggerId id, WORD) {
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

const Gdiplus::ARGB* CInstHSVToColor::R2L_GetColor(TriggerId id, WORD) {
    std::int32_t hsv[3] = {};
    CConnectorIn* textInput = InputAt(0);
    const CString text = textInput ? textInput->R2L_GetString(id) : CString();
    std::vector<CString> parts;
    if (!text.IsEmpty()) SplitString(text, parts, ",", true, true);
    if (parts.size() == 3) {
        for (int i = 0; i < 3; ++i) hsv[i] = LeadingDecimalInteger(parts[i].GetString());
    } else {
        for (int i = 0; i < 3; ++i)
            if (CConnectorIn* input = InputAt(i + 1)) hsv[i] = input->R2L_GetInt(id);
    }
    m_colour = HsvToArgb(hsv[0], hsv[1], hsv[2]);
    return &m_colour;
}
