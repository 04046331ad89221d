/*
 * Samples the bitmap only on a trigger and keeps the colour, so pulls between triggers are
 * answered without touching the bitmap. Without a bitmap the old colour stays and nothing is sent.
 */
#include "components/frontpanel/CInstGetPixel.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/gdiplus/Gdiplus.h"

void CInstGetPixel::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 3) return;
    CConnectorIn* bitmapInput = InputAt(0);
    const Gdiplus::Bitmap* bitmap = bitmapInput ? bitmapInput->R2L_GetBitmap(id) : nullptr;
    if (!bitmap) return;
    CConnectorIn* xInput = InputAt(1);
    CConnectorIn* yInput = InputAt(2);
    const std::int32_t x = xInput ? xInput->R2L_GetInt(id) : 0;
    const std::int32_t y = yInput ? yInput->R2L_GetInt(id) : 0;
    // The bitmap's sizes are unsigned; in 64 bits they compare with x and y without a sign change.
    // At width 10, x = 9 is inside and x = 10 gives black.
    if (x >= 0 && y >= 0 && std::int64_t(x) < std::int64_t(bitmap->GetWidth()) &&
        std::int64_t(y) < std::int64_t(bitmap->GetHeight())) {
        Gdiplus::Color pixel;
        // A failed read keeps the previous colour, yet the output is still sent.
        if (bitmap->GetPixel(x, y, &pixel) == Gdiplus::Ok) m_colour = pixel.GetValue();
    } else {
        m_colour = 0xFF000000;
    }
    RefreshTriggerId(id);
    if (CConnectorOut* output = OutputAt(0)) output->Send(id);
}

const Gdiplus::ARGB* CInstGetPixel::R2L_GetColor(TriggerId, WORD index) { return index == 0 ? &m_colour : nullptr; }
