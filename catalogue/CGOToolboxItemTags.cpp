/*
 * Lays out a row of tag chips from right to left while drawing, and owns the button at the row's
 * end. SetRect places the button and Draw takes the button's left edge as the limit for the chips,
 * so the rectangle has to be set first. Tags are fetched and measured on each draw and no chip
 * positions are kept, so a hit test can tell only the button from the row.
 */
#include "catalogue/CGOToolboxItemTags.h"

#include <cmath>

#include "catalogue/CGOSingleLineText.h"
#include "catalogue/CGOToolboxItem.h"
#include "core/GdiplusHelpers.h"
#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"

namespace {

constexpr int kTagFontIndex = 11;
constexpr float kTagFontSize = 9;

}  // namespace

CGOToolboxItemTags::CGOToolboxItemTags(CGOToolboxItem* item) : m_item(item), m_addTag(Gdiplus::RectF(), true) {}

void CGOToolboxItemTags::SetRect(const Gdiplus::RectF& rect) {
    CGraphicsObj::SetRect(rect);
    // A row at X 20, Y 0 of 100 x 16 puts the button at 110, 3.
    m_addTag.SetRect(Gdiplus::RectF(rect.X + rect.Width - 10, rect.Y + (rect.Height - 10) * 0.5f, 10, 10));
}

CGraphicsObj* CGOToolboxItemTags::HitTest(const Gdiplus::PointF& point) {
    // The button lies at the end of this row's rectangle, so it has to be asked first or the row
    // would answer for it.
    if (CGraphicsObj* hit = m_addTag.HitTest(point)) return hit;
    return CGraphicsObj::HitTest(point);
}

void CGOToolboxItemTags::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    const Gdiplus::PointF p(m_rect.X + offset.X, m_rect.Y + offset.Y);
    // Where the next chip's right edge goes, counted from the row's left edge: a row 100 wide
    // starts with 90 - 3 = 87.
    float available = m_addTag.GetRect().X - m_rect.X - 3;
    const std::vector<CString> tags = m_item->GetTags();
    if (!tags.empty()) {
        const auto font = CreateStandardFont(kTagFontIndex, kTagFontSize);
        Gdiplus::SolidBrush fill{Gdiplus::Color(0x64ffffff)};
        Gdiplus::Pen outline(Gdiplus::Color(0xc8dcdcdc), zoom);
        for (const CString& tag : tags) {
            const Gdiplus::SizeF text = MeasureTextInPixels(graphics, tag, kTagFontIndex, kTagFontSize);
            const float chipWidth = text.Width + 2, chipHeight = text.Height - 2;
            // Tags are never shortened: the first that does not fit ends the row.
            if (!(available >= chipWidth)) break;
            // The first tag stands nearest the button. With 87 available, a chip 30 wide starts at
            // 57 and leaves 55 for the next, a gap of 2 included.
            const Gdiplus::RectF chip(p.X + available - chipWidth,
                                      std::round((m_rect.Height - chipHeight) * 0.5f + p.Y), chipWidth, chipHeight);
            if (chipWidth > 0 && chipHeight > 0) {
                FillRoundRect(graphics, &fill, chip, 5);
                DrawRoundRect(graphics, &outline, chip, 5);
                const std::u16string wide = qm::Cp1252ToUtf16(std::string_view(tag.GetString(), std::size_t(tag.GetLength())));
                DrawTextInRect(graphics, chip, wide.c_str(), font.get(), 0xffa0a0a0, Gdiplus::StringAlignmentCenter,
                               Gdiplus::StringAlignmentCenter, false);
            }
            available -= chipWidth + 2;
        }
    }
    m_addTag.DrawIfVisible(graphics, zoom, offset);
}
