/*
 * Draws a filter button as either a connector type's glyph or a centred letter, chosen by its
 * role. The role and value are fixed at construction; the pane reads them back to build the filter
 * record, while the pressed state stays in the base class.
 */
#include "editor/toolbox/ToolboxFilterButton.h"

#include "catalogue/ConnectorTypes.h"
#include "core/StandardFonts.h"
#include "core/TextDrawing.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

constexpr float kSize = 20;
constexpr Gdiplus::ARGB kTextColour = 0xff404040;
constexpr int kFont = 17;
constexpr float kFontSize = 9;

}  // namespace

ToolboxFilterButton::ToolboxFilterButton(Role role, std::int32_t value, const CString& text)
    : CGOButton(Gdiplus::RectF(0, 0, kSize, kSize), true), m_role(role), m_value(value), m_text(text) {}

void ToolboxFilterButton::DrawContent(Gdiplus::Graphics* graphics, float zoom, const Gdiplus::PointF& offset) {
    if (!graphics) return;
    const Gdiplus::RectF r = GraphicsObjDeviceRect(m_rect, zoom, offset);
    if (m_role == Role::kConnectorType) {
        // The margin of 4 is taken after scaling, so it does not grow with zoom; a type without a
        // record leaves the button without a glyph.
        if (const CConnectorType* type = GetConnectorType(m_value))
            type->DrawGlyphInRect(graphics, Gdiplus::RectF(r.X + 4, r.Y + 4, r.Width - 8, r.Height - 8), false);
        return;
    }
    const std::u16string wide = qm::Cp1252ToUtf16(std::string_view(m_text.GetString(), std::size_t(m_text.GetLength())));
    const auto font = CreateStandardFont(kFont, kFontSize);
    DrawTextInRect(graphics, r, reinterpret_cast<const WCHAR*>(wide.c_str()), font.get(), kTextColour,
                   Gdiplus::StringAlignmentCenter, Gdiplus::StringAlignmentCenter, false);
}
