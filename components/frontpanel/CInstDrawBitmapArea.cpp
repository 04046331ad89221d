/*
 * Gathers a bitmap, two areas and an optional matrix, then draws once. Bitmap and both areas are
 * required; only the destination is converted to view pixels.
 */
#include "components/frontpanel/CInstDrawBitmapArea.h"

#include <algorithm>

#include "components/frontpanel/ViewValues.h"
#include "core/CConnectorIn.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ColorMatrix.h"

void CInstDrawBitmapArea::Paint(const DrawCall& call) {
    CConnectorIn* bitmapInput = InputAt(1);
    Gdiplus::Bitmap* bitmap = bitmapInput ? bitmapInput->R2L_GetBitmap(NextTriggerId()) : nullptr;
    const auto source = PullArea(InputAt(2), call.id);
    const auto destination = PullArea(InputAt(3), call.id);
    if (!bitmap || !source || !destination) return;
    CConnectorIn* matrixInput = InputAt(4);
    const float* values = matrixInput ? matrixInput->R2L_GetColorMatrix(NextTriggerId()) : nullptr;
    Gdiplus::ColorMatrix matrix{};
    // The 25 values are in the row order of m. Without values the zeroed matrix is not used: a
    // null pointer is passed instead.
    if (values) std::copy(values, values + 25, &matrix.m[0][0]);
    // The source is in the bitmap's own pixels, unscaled.
    DrawBitmapPart(call, *bitmap, call.ToPixels(*destination), *source, values ? &matrix : nullptr);
}
