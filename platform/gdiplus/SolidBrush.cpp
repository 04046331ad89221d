/*
 * Stores one ARGB colour and turns it into a cairo pattern on request.
 */
#include "platform/gdiplus/SolidBrush.h"

#include <cairo.h>

namespace Gdiplus {

Status SolidBrush::GetColor(Color* color) const {
    if (!color) return SetStatus(InvalidParameter);
    *color = m_color;
    return Ok;
}

Status SolidBrush::SetColor(const Color& color) {
    m_color = color;
    return Ok;
}

// Cairo takes channels from 0 to 1: 0x80FF0000 gives red 1 and alpha 128/255. The caller destroys
// the pattern.
cairo_pattern_t* SolidBrush::CreatePattern(const double*) const {
    ARGB c = m_color.GetValue();
    return cairo_pattern_create_rgba(((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0,
                                     (c >> 24) / 255.0);
}

}  // namespace Gdiplus
