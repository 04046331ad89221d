/*
 * Computes the scaled bitmap when triggered and stores it, so reads of output 0 only hand out the
 * last result. The bitmap and the factor are pulled with the trigger's id; the two outputs then
 * share one new id.
 */
#include "components/frontpanel/CInstBitmapResize.h"

#include <cmath>

#include "components/frontpanel/BitmapValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/gdiplus/Gdiplus.h"

CInstBitmapResize::~CInstBitmapResize() = default;

void CInstBitmapResize::L2R_TriggerId(TriggerId id, WORD index) {
    if (index != 2) return;
    CConnectorIn* bitmapInput = InputAt(0);
    Gdiplus::Bitmap* bitmap = bitmapInput ? bitmapInput->R2L_GetBitmap(id) : nullptr;
    if (!bitmap) return;
    CConnectorIn* factorInput = InputAt(1);
    const double factor = factorInput ? factorInput->R2L_GetFloat(id) : 0.0;
    // A bitmap of 101 by 51 pixels at factor 0.5 gives 50 by 25.
    const double width = std::trunc(double(bitmap->GetWidth()) * factor);
    const double height = std::trunc(double(bitmap->GetHeight()) * factor);
    // When no bitmap can be made the previous result is dropped all the same, and the outputs are
    // still sent.
    m_result = MakeBitmap(width, height);
    if (m_result) {
        Gdiplus::Graphics graphics(m_result.get());
        graphics.DrawImage(bitmap, Gdiplus::RectF(0, 0, float(width), float(height)));
    }
    const TriggerId sendId = NextTriggerId();
    for (int i = 0; i < 2; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(sendId);
}

Gdiplus::Bitmap* CInstBitmapResize::R2L_GetBitmap(TriggerId, WORD index) {
    return index == 0 ? m_result.get() : nullptr;
}
