/*
 * Turns a run of connector rows into one vertical span and draws the group label over it: the
 * derived class's shape first, then the text, which would otherwise be covered.
 */
#include "catalogue/CGOStdPrimitiveGroupLabel.h"

namespace {

constexpr int kGroupLabelFont = 9;
constexpr float kGroupLabelFontSize = 1.1f;
constexpr float kGroupLabelPadding = 1.5f;

}  // namespace

// First row 1 with three rows gives y = 4.2 and height 5.6, ending at 9.8 like the label of row 3;
// the width stays 0 until SetRect.
CGOStdPrimitiveGroupLabel::CGOStdPrimitiveGroupLabel(int firstRow, int rowCount, const CString& label)
    : CGraphicsObj(Gdiplus::RectF(0, 2.0f * static_cast<float>(firstRow) + 2.2f, 0,
                                  2.0f * static_cast<float>(rowCount) - 0.4f)),
      m_text(Gdiplus::RectF(), label, kGroupLabelFont, kGroupLabelFontSize, 0xff000000),
      m_firstRow(firstRow),
      m_rowCount(rowCount) {}

Gdiplus::SizeF CGOStdPrimitiveGroupLabel::GetSize(Gdiplus::Graphics* graphics) {
    Gdiplus::SizeF size = m_text.GetSize(graphics);
    size.Width += kGroupLabelPadding;
    return size;
}

void CGOStdPrimitiveGroupLabel::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    DrawShape(graphics, zoom, offset);
    m_text.DrawIfVisible(graphics, zoom, offset);
}
