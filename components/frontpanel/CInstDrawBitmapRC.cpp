/*
 * Draws the whole bitmap through a pulled matrix, or without one when the input gives null. The
 * area decides the destination, while the source rectangle is the bitmap's full size.
 */
#include "components/frontpanel/CInstDrawBitmapRC.h"

#include <algorithm>

#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ColorMatrix.h"

void CInstDrawBitmapRC::Paint(const DrawCall& call) {
    std::optional<Gdiplus::RectF> area;
    if (!PullOptionalArea(InputAt(1), call.id, area)) return;
    CConnectorIn* bitmapInput = InputAt(2);
    Gdiplus::Bitmap* bitmap = bitmapInput ? bitmapInput->R2L_GetBitmap(NextTriggerId()) : nullptr;
    if (!bitmap) return;
    CConnectorIn* matrixInput = InputAt(3);
    const float* values = matrixInput ? matrixInput->R2L_GetColorMatrix(NextTriggerId()) : nullptr;
    Gdiplus::ColorMatrix matrix{};
    // Copies the values into a local matrix, so drawing no longer depends on the buffer the
    // upstream component handed out.
    if (values) std::copy(values, values + 25, &matrix.m[0][0]);
    const Gdiplus::RectF source(0, 0, static_cast<float>(bitmap->GetWidth()), static_cast<float>(bitmap->GetHeight()));
    DrawBitmapPart(call, *bitmap, BitmapDestination(call, area, *bitmap), source, values ? &matrix : nullptr);
}
