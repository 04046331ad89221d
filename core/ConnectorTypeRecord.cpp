/*
 * Blends a type's colour toward white or black by the strength of the highlight.
 */
#include "core/ConnectorTypeRecord.h"

#include <algorithm>

#include "core/ColourGeometry.h"

Gdiplus::ARGB ConnectorTypeRecord::GetDrawColor(float highlight) const {
    // Written as a negation so that a NaN highlight also gives the plain colour.
    if (!(highlight > 0)) return m_colour;
    const float f = std::min(highlight, 1.0f);
    const Gdiplus::ARGB red = (m_colour >> 16) & 0xff, green = (m_colour >> 8) & 0xff, blue = m_colour & 0xff;
    // The light kinds (poly white, drawing yellow) brighten; all others darken.
    if (red == 0xff && green == 0xff && (blue == 0xff || blue == 0x80)) return InterpolateColor(m_colour, 0xffffffff, f);
    // Darkening stops at three quarters: highlight 0.5 passes 0.375, and 1 or more passes 0.75.
    return InterpolateColor(m_colour, 0xff000000, 0.75f * f);
}
