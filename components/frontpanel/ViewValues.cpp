/*
 * Copies what an input connector answers into values the caller owns, so nothing returned here
 * points back into the source. Sizes and coordinates are tested before any pen or font is made
 * from them. PullTextFont builds on PullFont, and together with DefaultTextFormat it supplies the
 * fallbacks for drawing text.
 */
#include "components/frontpanel/ViewValues.h"

#include <cmath>

#include "core/CConnectorIn.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/StringFormat.h"

namespace {

bool IsFinite(const Gdiplus::RectF& area) {
    return std::isfinite(area.X) && std::isfinite(area.Y) && std::isfinite(area.Width) && std::isfinite(area.Height);
}

}  // namespace

std::optional<Gdiplus::RectF> PullArea(CConnectorIn* input, TriggerId id) {
    const Gdiplus::RectF* area = input ? input->R2L_GetArea(id) : nullptr;
    if (!area || !IsFinite(*area)) return std::nullopt;
    return *area;
}

// The area is cleared before the pull, so after a false return it is empty and holds nothing from
// an earlier call.
bool PullOptionalArea(CConnectorIn* input, TriggerId id, std::optional<Gdiplus::RectF>& area) {
    area.reset();
    const Gdiplus::RectF* pulled = input ? input->R2L_GetArea(id) : nullptr;
    if (!pulled) return true;
    if (!IsFinite(*pulled)) return false;
    area = *pulled;
    return true;
}

std::optional<Gdiplus::ARGB> PullColour(CConnectorIn* input, TriggerId id) {
    const Gdiplus::ARGB* colour = input ? input->R2L_GetColor(id) : nullptr;
    if (!colour) return std::nullopt;
    return *colour;
}

// A null connector counts as 0, which passes the test; only NaN or an infinity gives nullopt.
std::optional<float> PullFloat(CConnectorIn* input, TriggerId id) {
    const float value = input ? input->R2L_GetFloat(id) : 0.0f;
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::unique_ptr<Gdiplus::Pen> PullPen(CConnectorIn* input, TriggerId id, float widthScale) {
    const Gdiplus::Pen* pulled = input ? input->R2L_GetPen(id, 1.0f) : nullptr;
    if (!pulled) return nullptr;
    // Two finite factors can still overflow to infinity, so the product is what gets tested,
    // before the clone is made.
    const float width = pulled->GetWidth() * widthScale;
    if (!std::isfinite(width)) return nullptr;
    std::unique_ptr<Gdiplus::Pen> pen(pulled->Clone());
    pen->SetWidth(width);
    return pen;
}

std::unique_ptr<Gdiplus::Font> PullFont(CConnectorIn* input, TriggerId id, float sizeScale) {
    const Gdiplus::Font* pulled = input ? input->R2L_GetFont(id, 1.0f) : nullptr;
    if (!pulled) return nullptr;
    const float size = pulled->GetSize() * sizeScale;
    if (!std::isfinite(size)) return nullptr;
    Gdiplus::FontFamily family;
    pulled->GetFamily(&family);
    return std::make_unique<Gdiplus::Font>(&family, size, pulled->GetStyle(), pulled->GetUnit());
}

const Gdiplus::StringFormat& DefaultTextFormat() {
    struct Centred : Gdiplus::StringFormat {
        // The setters run in a constructor because the shared instance is const; as a local static
        // it is built once, at the first call.
        Centred() : StringFormat(0) {
            SetAlignment(Gdiplus::StringAlignmentCenter);
            SetLineAlignment(Gdiplus::StringAlignmentCenter);
        }
    };
    static const Centred format;
    return format;
}

std::unique_ptr<Gdiplus::Font> PullTextFont(CConnectorIn* input, TriggerId id, float scale) {
    if (std::unique_ptr<Gdiplus::Font> font = PullFont(input, id, scale)) return font;
    // Scale itself is the em size: 12 gives 12 pixel text. This is also reached when the pulled
    // font's scaled size is not finite.
    return std::make_unique<Gdiplus::Font>(u"Arial Black", scale, Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
}
