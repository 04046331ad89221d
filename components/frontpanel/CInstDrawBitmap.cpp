/*
 * Draws the whole bitmap, with a colour matrix only when its alpha has to change. Area and bitmap
 * are settled first, and a failure of either ends the call before the alpha is pulled.
 */
#include "components/frontpanel/CInstDrawBitmap.h"

#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ColorMatrix.h"

void CInstDrawBitmap::Paint(const DrawCall& call) {
    std::optional<Gdiplus::RectF> area;
    if (!PullOptionalArea(InputAt(1), call.id, area)) return;
    CConnectorIn* bitmapInput = InputAt(2);
    Gdiplus::Bitmap* bitmap = bitmapInput ? bitmapInput->R2L_GetBitmap(NextTriggerId()) : nullptr;
    if (!bitmap) return;
    const Gdiplus::RectF destination = BitmapDestination(call, area, *bitmap);
    const Gdiplus::RectF source(0, 0, static_cast<float>(bitmap->GetWidth()), static_cast<float>(bitmap->GetHeight()));
    const std::int32_t alpha = IsInputLinked(3) ? InputAt(3)->R2L_GetInt(NextTriggerId()) : 255;
    // Full alpha needs no matrix, so the bitmap is drawn directly.
    if (alpha == 255) {
        DrawBitmapPart(call, *bitmap, destination, source, nullptr);
        return;
    }
    // Not clamped: 0 hides the bitmap, more than 255 raises its alpha.
    Gdiplus::ColorMatrix matrix{};
    // Ones on the diagonal keep the colours; only the alpha factor is then replaced, for example
    // 128 / 255, about 0.5.
    for (int i = 0; i < 5; ++i) matrix.m[i][i] = 1.0f;
    matrix.m[3][3] = static_cast<float>(alpha) / 255.0f;
    DrawBitmapPart(call, *bitmap, destination, source, &matrix);
}
