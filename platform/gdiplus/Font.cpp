/*
 * Turns a family, em size, unit and style into a pango font description, which GetHeight measures
 * with. Both building constructors go through Init, which checks the arguments and only then
 * creates the description and sets m_valid; a refused font keeps a null description. Each Font
 * owns its description, so copying duplicates it and the destructor frees it.
 */
#include "platform/gdiplus/Font.h"

#include <pango/pangocairo.h>

namespace Gdiplus {

// A null family becomes a default FontFamily with no resolved name, so Init reports
// FontFamilyNotFound.
Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit)
    : m_family(family ? *family : FontFamily()), m_emSize(emSize), m_style(style), m_unit(unit) {
    Init();
}

Font::Font(const WCHAR* familyName, REAL emSize, INT style, Unit unit, const FontCollection* collection)
    : m_family(familyName, collection), m_emSize(emSize), m_style(style), m_unit(unit) {
    Init();
}

Font::Font(const Font& other)
    : StatusHolder(other), m_family(other.m_family), m_emSize(other.m_emSize), m_style(other.m_style),
      m_unit(other.m_unit), m_valid(other.m_valid) {
    if (other.m_description) m_description = pango_font_description_copy(other.m_description);
}

Font::~Font() {
    if (m_description) pango_font_description_free(m_description);
}

void Font::Init() {
    if (!m_family.IsAvailable()) {
        SetStatus(FontFamilyNotFound);
        return;
    }
    // The form !(m_emSize > 0) also refuses a size that is not a number. UnitDisplay lies inside
    // the range and has to be excluded by name.
    if (!(m_emSize > 0) || m_unit == UnitDisplay || m_unit < UnitWorld || m_unit > UnitMillimeter) {
        SetStatus(InvalidParameter);
        return;
    }
    m_description = pango_font_description_new();
    pango_font_description_set_family(m_description, m_family.ResolvedFamily().c_str());
    pango_font_description_set_absolute_size(m_description, EmWorldSize() * PANGO_SCALE);
    pango_font_description_set_weight(m_description, (m_style & FontStyleBold) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(m_description, (m_style & FontStyleItalic) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    m_valid = true;
}

// World units are 1/96 inch here: 12 points give 12 * 96 / 72 = 16.
double Font::EmWorldSize() const {
    switch (m_unit) {
        case UnitPoint: return m_emSize * 96.0 / 72.0;
        case UnitInch: return m_emSize * 96.0;
        case UnitDocument: return m_emSize * 96.0 / 300.0;
        case UnitMillimeter: return m_emSize * 96.0 / 25.4;
        default: return m_emSize;
    }
}

Status Font::GetFamily(FontFamily* family) const {
    if (!family) return SetStatus(InvalidParameter);
    *family = m_family;
    return m_valid ? Ok : SetStatus(FontFamilyNotFound);
}

REAL Font::GetHeight(const Graphics*) const { return GetHeight(96.0f); }

REAL Font::GetHeight(REAL dpi) const {
    if (!m_valid) {
        SetStatus(InvalidParameter);
        return 0;
    }
    // The default font map belongs to pango and is not released; the context and metrics below
    // are.
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* context = pango_font_map_create_context(map);
    PangoFontMetrics* metrics = pango_context_get_metrics(context, m_description, nullptr);
    int height = pango_font_metrics_get_height(metrics);
    // Some fonts report no line height; ascent plus descent then stands in for it.
    if (height <= 0) height = pango_font_metrics_get_ascent(metrics) + pango_font_metrics_get_descent(metrics);
    pango_font_metrics_unref(metrics);
    g_object_unref(context);
    return REAL(height / double(PANGO_SCALE) * dpi / 96.0);
}

}  // namespace Gdiplus
