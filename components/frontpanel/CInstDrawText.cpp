/*
 * Pulls area and colour first and gives up without either, then gathers text, font and format and
 * draws the text in the area's pixel rectangle. Font and format are pulled with fresh ids, the
 * other inputs with the id of the draw call.
 */
#include "components/frontpanel/CInstDrawText.h"

#include <string>

#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "platform/Codepage.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/SolidBrush.h"
#include "platform/gdiplus/Font.h"

void CInstDrawText::Paint(const DrawCall& call) {
    const auto area = PullArea(InputAt(1), call.id);
    if (!area) return;
    const auto colour = PullColour(InputAt(2), call.id);
    if (!colour) return;
    CConnectorIn* textInput = InputAt(3);
    const CString text = textInput ? textInput->R2L_GetString(call.id) : CString();
    const std::unique_ptr<Gdiplus::Font> font = PullTextFont(InputAt(4), NextTriggerId(), call.step);
    CConnectorIn* formatInput = InputAt(5);
    const Gdiplus::StringFormat* format = formatInput ? formatInput->R2L_GetStringFormat(NextTriggerId()) : nullptr;
    // The text is held in code page 1252 and DrawString takes UTF-16, so the length passed is that
    // of the converted string.
    const std::u16string wide = qm::Cp1252ToUtf16(text.View());
    const Gdiplus::SolidBrush brush{Gdiplus::Color(*colour)};
    call.graphics->DrawString(wide.c_str(), static_cast<Gdiplus::INT>(wide.size()),
                              font.get(), call.ToPixels(*area), format ? format : &DefaultTextFormat(), &brush);
}
