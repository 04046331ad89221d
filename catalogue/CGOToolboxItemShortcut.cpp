/*
 * Sizes and draws a chip around the key registered for the item's type. The key is looked up on
 * each call and not stored, so visibility, size and drawing follow the item's type. GetSize only
 * reports and remembers a size; the rectangle that Draw fills has to be set separately.
 */
#include "catalogue/CGOToolboxItemShortcut.h"

#include <algorithm>

#include "catalogue/CGOSingleLineText.h"
#include "catalogue/CGOToolboxItem.h"
#include "catalogue/ComponentTypeRegistry.h"
#include "core/GdiplusHelpers.h"
#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"

namespace {

constexpr int kShortcutFontIndex = 14;
constexpr float kShortcutFontSize = 9;

}  // namespace

CGOToolboxItemShortcut::CGOToolboxItemShortcut(CGOToolboxItem* item) : m_item(item) {}

CGOToolboxItemShortcut::~CGOToolboxItemShortcut() = default;

char CGOToolboxItemShortcut::GetKey() const { return GetShortcutKeyForTypeId(m_item->GetTypeId()); }

// The base class asks this before drawing through DrawIfVisible and before a hit test, so an item
// without a key has no chip to draw or to hit.
bool CGOToolboxItemShortcut::IsVisible() const { return m_visible && GetKey() != 0; }

Gdiplus::SizeF CGOToolboxItemShortcut::GetSize(Gdiplus::Graphics* graphics) {
    const char key = GetKey();
    if (key == 0) return m_measured;
    const Gdiplus::SizeF letter = MeasureTextInPixels(graphics, CString(key), kShortcutFontIndex, kShortcutFontSize);
    // A letter of 6 x 15 gives a chip of 12 x 12, widened from 10 to its height; one of 10 x 15
    // gives 14 x 12.
    m_measured = Gdiplus::SizeF(std::max(letter.Width + 4, letter.Height - 3), letter.Height - 3);
    return m_measured;
}

void CGOToolboxItemShortcut::Draw(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    const Gdiplus::RectF r(m_rect.X + offset.X, m_rect.Y + offset.Y, m_rect.Width, m_rect.Height);
    const char key = GetKey();
    if (!graphics || key == 0 || !(r.Width > 0 && r.Height > 0)) return;
    // The rectangle's own height as corner size makes the chip's ends round.
    Gdiplus::SolidBrush fill{Gdiplus::Color(0x28000000)};
    FillRoundRect(graphics, &fill, r, r.Height);
    // The zoom sets only the outline's thickness; the rectangle is not scaled by it.
    Gdiplus::Pen outline(Gdiplus::Color(0x1e000000), zoom);
    DrawRoundRect(graphics, &outline, r, r.Height);
    if (!m_font) m_font = CreateStandardFont(kShortcutFontIndex, kShortcutFontSize);
    // The key is a single character with no terminator after it, so the view needs the explicit
    // length of 1.
    const std::u16string letter = qm::Cp1252ToUtf16(std::string_view(&key, 1));
    DrawTextInRect(graphics, r, letter.c_str(), m_font.get(), 0xffffffff, Gdiplus::StringAlignmentCenter,
                   Gdiplus::StringAlignmentCenter, false);
}
