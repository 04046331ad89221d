#pragma once
// The value inputs of the front-panel components, pulled through an input connector (null for a
// missing one). Areas and floats that are not finite count as missing, so that nothing built from
// them reaches the drawing layer. Pens and fonts are copied as soon as they are pulled: a later
// pull of the same source may replace the one it answered.
#include <memory>
#include <optional>

#include "core/CInst.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class Font;
class Pen;
class StringFormat;
}  // namespace Gdiplus

std::optional<Gdiplus::RectF> PullArea(CConnectorIn* input, TriggerId id);
// For an input that may give no area: false for an area that is not finite, else true with the
// area, if any, in area.
bool PullOptionalArea(CConnectorIn* input, TriggerId id, std::optional<Gdiplus::RectF>& area);
std::optional<Gdiplus::ARGB> PullColour(CConnectorIn* input, TriggerId id);
std::optional<float> PullFloat(CConnectorIn* input, TriggerId id);
// Pulled at scale 1; the copy's width is the pulled width times widthScale.
std::unique_ptr<Gdiplus::Pen> PullPen(CConnectorIn* input, TriggerId id, float widthScale);
// Pulled at scale 1; the copy has the family, style and unit, its size times sizeScale.
std::unique_ptr<Gdiplus::Font> PullFont(CConnectorIn* input, TriggerId id, float sizeScale);

// The text defaults of the text components: without a font "Arial Black", regular, em size scale
// pixels; without a string format no flags, centred both ways.
std::unique_ptr<Gdiplus::Font> PullTextFont(CConnectorIn* input, TriggerId id, float scale);
const Gdiplus::StringFormat& DefaultTextFormat();
