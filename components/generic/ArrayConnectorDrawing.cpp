/*
 * Draws a component whose height follows its longer connector list, in layers from back to front:
 * shadows, background, title, one numbered tag per element, connectors and label. Positions are
 * computed in grid units and multiplied by zoom only when a tag's rectangle is built; the text
 * rectangle is then derived from that pixel rectangle.
 */
#include "components/generic/ArrayConnectorDrawing.h"

#include <algorithm>
#include <cmath>

#include "catalogue/CGOStdPrimitiveBackground.h"
#include "catalogue/CGOStdPrimitiveTitle.h"
#include "core/CInst.h"
#include "core/PrimitiveSymbolData.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr float kBodyWidth = 6;
constexpr float kTagHeight = 1.6f;
constexpr Gdiplus::ARGB kTagColour = 0xff808080;
constexpr Gdiplus::ARGB kIndexColour = 0xffffffff;

// A tag of the rectangle (pixels) with one flat end and one half-round end.
void FillTag(Gdiplus::Graphics* graphics, const Gdiplus::RectF& tag, bool roundRight) {
    // The radius is half the height, so the arc's box is a square and the end a true half circle.
    // The tag must be at least as wide as it is high; the narrowest here is 3 by 1.6.
    const float r = tag.Height / 2;
    Gdiplus::GraphicsPath path;
    if (roundRight) {
        path.AddLine(tag.X, tag.Y + tag.Height, tag.X, tag.Y);
        // The arc starts at the top (270 degrees) and sweeps clockwise to the bottom. GDI+ joins
        // it to the flat end with the top edge, and CloseFigure adds the bottom one.
        path.AddArc(tag.X + tag.Width - 2 * r, tag.Y, 2 * r, tag.Height, 270, 180);
    } else {
        path.AddLine(tag.X + tag.Width, tag.Y, tag.X + tag.Width, tag.Y + tag.Height);
        path.AddArc(tag.X, tag.Y, 2 * r, tag.Height, 90, 180);
    }
    path.CloseFigure();
    Gdiplus::SolidBrush brush{Gdiplus::Color(kTagColour)};
    graphics->FillPath(&brush, &path);
}

}  // namespace

float GrowingBodyHeight(const CInst& component) {
    // Four inputs and one output give 2 * 4 + 3 = 11.
    return 2.0f * static_cast<float>(std::max(component.GetInputCount(), component.GetOutputCount())) + 3;
}

float IndexTagWidth(std::size_t index) {
    // Index 0 is handled apart because log10(0) is minus infinity. Each further digit adds 0.4:
    // index 9 gives 3, index 10 gives 3.4.
    return index == 0 ? 3.0f : 3.0f + 0.4f * std::floor(std::log10(static_cast<float>(index)));
}

void DrawGrowingArrayBody(CInst& component, Gdiplus::Graphics* graphics, float x, float y, float zoom,
                          IndexTagSide side, std::size_t elements) {
    if (!graphics || !std::isfinite(zoom) || !(zoom > 0)) return;
    const PrimitiveSymbolData* symbol = component.GetSymbol();
    const Gdiplus::PointF at(x, y);
    CGOStdPrimitiveBackground background(Gdiplus::RectF(0, 0, kBodyWidth, GrowingBodyHeight(component)));
    CGOStdPrimitiveTitle title(Gdiplus::RectF(0, 0, kBodyWidth, 0), symbol ? symbol->GetCaption() : CString(), true);
    if (ComponentShadowFlag) {
        background.DrawShadow(graphics, zoom, at);
        component.DrawConnectors(graphics, x, y, zoom, true);
    }
    background.Draw(graphics, zoom, at);
    title.Draw(graphics, zoom, at);

    const bool inputs = side == IndexTagSide::Inputs;
    const float bodyWidth = symbol ? symbol->m_bodyRect.Width : 8.0f;
    for (std::size_t i = 0; i < elements; ++i) {
        const float width = IndexTagWidth(i);
        // Output tags are aligned on their right edge: with a body width of 8, tag 0 runs from x +
        // 3 to x + 6, where the 6 wide background ends.
        const float left = inputs ? x : x + bodyWidth - width - 2;
        // Tags repeat every 2 units, the step by which GrowingBodyHeight grows per connector, and
        // are 1.6 high, which leaves a gap of 0.4.
        const Gdiplus::RectF tag(left * zoom, (y + 2.2f + 2.0f * static_cast<float>(i)) * zoom, width * zoom,
                                 kTagHeight * zoom);
        FillTag(graphics, tag, inputs);
        // The text is 1.5 narrower than the tag and sits towards the round end, leaving 1.3 free
        // at the flat end on either side.
        const Gdiplus::RectF text(tag.X + (inputs ? 1.3f : 0.2f) * zoom, tag.Y + 0.1f * zoom, tag.Width - 1.5f * zoom,
                                  tag.Height);
        const std::u16string index = qm::Cp1252ToUtf16(FormatString("%d", static_cast<int>(i)).GetString());
        DrawTextInRectByFont(graphics, text, index.c_str(), u"Arial", 1.1f * zoom,
                             Gdiplus::FontStyleRegular, kIndexColour, Gdiplus::StringAlignmentCenter,
                             Gdiplus::StringAlignmentCenter, false);
    }
    component.DrawConnectors(graphics, x, y, zoom, false);
    component.DrawLabel(graphics, x, y, zoom);
}
