/*
 * Places a row label vertically by its row number, measures it, and draws the derived class's
 * shape before the text so that the text stays on top.
 */
#include "catalogue/CGOStdPrimitiveLabel.h"

namespace {

constexpr int kLabelFont = 8;
constexpr float kLabelFontSize = 1.1f;
// Matches the 1.75 an input label takes off its width, so a label as wide as GetSize asks leaves
// the text its measured width.
constexpr float kLabelPadding = 1.75f;

}  // namespace

float StdPrimitiveTextInset(const CGOSingleLineText& text) { return text.m_fontSize / 10; }

CGOStdPrimitiveLabel::CGOStdPrimitiveLabel(int row, const CString& label, float gap)
    : CGraphicsObj(Gdiplus::RectF(0, 2.0f * static_cast<float>(row) + 2.2f, 0, 1.6f)),
      m_text(Gdiplus::RectF(), label, kLabelFont, kLabelFontSize, 0xff000000),
      m_row(row),
      m_gap(gap) {}

Gdiplus::SizeF CGOStdPrimitiveLabel::GetSize(Gdiplus::Graphics* graphics) {
    Gdiplus::SizeF size = m_text.GetSize(graphics);
    size.Width += kLabelPadding;
    return size;
}

void CGOStdPrimitiveLabel::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    DrawShape(graphics, zoom, offset);
    m_text.DrawIfVisible(graphics, zoom, offset);
}
