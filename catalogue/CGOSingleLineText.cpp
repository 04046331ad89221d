/*
 * Measures and draws single lines of text in a standard font. GetSize and MeasureTextInPixels go
 * through the replaceable function in g_measure, while a direct call of MeasureSingleLineText
 * bypasses it. The replacement and its generation counter are shared by all text objects. Drawing
 * does not measure: it makes the font for the current zoom and aligns the text in the rectangle.
 */
#include "catalogue/CGOSingleLineText.h"

#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

// Texts are measured at 8 pixels per grid unit.
constexpr float kMeasureZoom = 8.0f;

// Null stands for MeasureSingleLineText.
TextMeasureFunction g_measure = nullptr;
unsigned g_measureGeneration = 0;

std::u16string WideText(const CString& text) {
    return qm::Cp1252ToUtf16(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())));
}

}  // namespace

Gdiplus::SizeF MeasureSingleLineText(Gdiplus::Graphics* graphics, const CString& text, int fontIndex,
                                     float fontSize) {
    // An empty text has no height either.
    if (text.IsEmpty()) return Gdiplus::SizeF(0, 0);
    // The font is made 8 times larger and the box divided back: size 1.5 is measured at 12, and a
    // box 40 wide gives 5.
    const auto font = CreateStandardFont(fontIndex, fontSize * kMeasureZoom);
    const std::u16string wide = WideText(text);
    const Gdiplus::RectF box = MeasureText(graphics, wide.c_str(), font.get(), 1000);
    return Gdiplus::SizeF(box.Width / kMeasureZoom, box.Height / kMeasureZoom);
}

Gdiplus::SizeF MeasureTextInPixels(Gdiplus::Graphics* graphics, const CString& text, int fontIndex, float pixelSize) {
    // A pixel size of 16 goes in as 2 grid units, and a width of 3 comes back as 24 pixels.
    const Gdiplus::SizeF grid =
        (g_measure ? g_measure : MeasureSingleLineText)(graphics, text, fontIndex, pixelSize / kMeasureZoom);
    return Gdiplus::SizeF(grid.Width * kMeasureZoom, grid.Height * kMeasureZoom);
}

unsigned CGOSingleLineText::GetMeasureGeneration() { return g_measureGeneration; }

TextMeasureFunction CGOSingleLineText::SetMeasureFunction(TextMeasureFunction measure) {
    const TextMeasureFunction previous = g_measure;
    g_measure = measure;
    // Counts up even when the same function is set again.
    ++g_measureGeneration;
    return previous;
}

CGOSingleLineText::CGOSingleLineText(const Gdiplus::RectF& rect, const CString& text, int fontIndex, float fontSize,
                                     Gdiplus::ARGB colour)
    : CGraphicsObj(rect), m_text(text), m_fontIndex(fontIndex), m_fontSize(fontSize) {
    m_colour = colour;
}

Gdiplus::SizeF CGOSingleLineText::GetSize(Gdiplus::Graphics* graphics) {
    return (g_measure ? g_measure : MeasureSingleLineText)(graphics, m_text, m_fontIndex, m_fontSize);
}

void CGOSingleLineText::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    const auto font = CreateStandardFont(m_fontIndex, m_fontSize * zoom);
    const std::u16string wide = WideText(m_text);
    DrawTextInRect(graphics, GraphicsObjDeviceRect(m_rect, zoom, offset), wide.c_str(), font.get(), m_colour,
                   static_cast<Gdiplus::StringAlignment>(m_horizontalAlignment),
                   static_cast<Gdiplus::StringAlignment>(m_verticalAlignment), false);
}
