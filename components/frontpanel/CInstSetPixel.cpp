/*
 * Pulls the bitmap first and asks for the coordinates and the colour only when there is one, then
 * writes straight into the bitmap object the other component lent out. A missing coordinate input
 * counts as 0; without a colour nothing is painted.
 */
#include "components/frontpanel/CInstSetPixel.h"

#include "core/CConnectorIn.h"
#include "platform/gdiplus/Gdiplus.h"

void CInstSetPixel::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 4) return;
    CConnectorIn* bitmapInput = InputAt(0);
    Gdiplus::Bitmap* bitmap = bitmapInput ? bitmapInput->R2L_GetBitmap(id) : nullptr;
    if (!bitmap) return;
    CConnectorIn* xInput = InputAt(1);
    CConnectorIn* yInput = InputAt(2);
    CConnectorIn* colourInput = InputAt(3);
    const std::int32_t x = xInput ? xInput->R2L_GetInt(id) : 0;
    const std::int32_t y = yInput ? yInput->R2L_GetInt(id) : 0;
    // Widened to 64 bits so that signed coordinates and the bitmap's sides compare by value; a
    // width of 10 admits x from 0 to 9.
    if (x < 0 || y < 0 || std::int64_t(x) >= std::int64_t(bitmap->GetWidth()) ||
        std::int64_t(y) >= std::int64_t(bitmap->GetHeight()))
        return;
    if (const Gdiplus::ARGB* colour = colourInput ? colourInput->R2L_GetColor(id) : nullptr)
        bitmap->SetPixel(x, y, Gdiplus::Color(*colour));
}
