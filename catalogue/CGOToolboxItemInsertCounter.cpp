/*
 * Draws the count badge by clipping a large oval to the object's rectangle. The text is taken from
 * the item on each draw, so a changed count needs no update here.
 */
#include "catalogue/CGOToolboxItemInsertCounter.h"

#include "catalogue/CGOToolboxItem.h"
#include "core/CClipScope.h"
#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"

CString CGOToolboxItemInsertCounter::GetText() const {
    const int count = m_item->GetInsertCount();
    CString text;
    if (count > 1) text.Format("+%d", count);
    return text;
}

void CGOToolboxItemInsertCounter::Draw(Gdiplus::Graphics* graphics, float, const Gdiplus::PointF& offset) {
    const Gdiplus::PointF p(m_rect.X + offset.X, m_rect.Y + offset.Y);
    if (!graphics || !(m_rect.Width > 0 && m_rect.Height > 1)) return;
    // Replace ignores a clip already set on the graphics instead of intersecting with it. The
    // height test above asks for more than 1 so that this clip, one lower, is not empty.
    CClipScope clip(graphics, Gdiplus::RectF(p.X, p.Y, m_rect.Width, m_rect.Height - 1), Gdiplus::CombineModeReplace);
    Gdiplus::SolidBrush shadow{Gdiplus::Color(0x32000000)};
    graphics->FillEllipse(&shadow, p.X - 24, p.Y - 16, 50, 36);
    Gdiplus::SolidBrush oval{Gdiplus::Color(0xffffffff)};
    // The oval is centred on the rectangle's top left corner, from -25 to 25 across and -18 to 18
    // down, so the clip leaves its lower right quarter. The shadow lies 1 further right and 2
    // further down and shows along the edge.
    graphics->FillEllipse(&oval, p.X - 25, p.Y - 18, 50, 36);
    const CString text = GetText();
    const auto font = CreateStandardFont(15, 10);
    const std::u16string wide = qm::Cp1252ToUtf16(std::string_view(text.GetString(), std::size_t(text.GetLength())));
    DrawTextAt(graphics, Gdiplus::PointF(p.X + 2, p.Y), wide.c_str(), font.get(), 0xff787878,
               Gdiplus::StringAlignmentNear, Gdiplus::StringAlignmentNear);
}
