/*
 * Draws a View chain onto a fresh copy of the incoming bitmap at each trigger, so the source stays
 * untouched and drawings don't pile up. The copy is kept for pulls on output 0 until the next one
 * replaces it.
 */
#include "components/frontpanel/CInstBitmapDrawToBitmap.h"

#include "components/frontpanel/BitmapValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "core/CRenderQualityScope.h"
#include "platform/gdiplus/Gdiplus.h"

CInstBitmapDrawToBitmap::~CInstBitmapDrawToBitmap() = default;

void CInstBitmapDrawToBitmap::L2R_TriggerId(TriggerId id, WORD) {
    CConnectorIn* bitmapInput = InputAt(0);
    const Gdiplus::Bitmap* bitmap = bitmapInput ? bitmapInput->R2L_GetBitmap(id) : nullptr;
    // Without a bitmap the former copy stays and nothing is sent.
    if (!bitmap) return;
    CConnectorIn* scaleInput = InputAt(1);
    // The links are asked, not the value, so a linked scale of 0 is used as 0 and not replaced by
    // the default.
    const bool scaleLinked = scaleInput && !scaleInput->GetLinks().empty();
    const float scale = scaleLinked ? scaleInput->R2L_GetFloat(id) : kDefaultScale;
    m_copy = PargbCopy(*bitmap);
    const TriggerId drawId = NextTriggerId();
    if (m_copy)
        if (CConnectorOut* view = OutputAt(1)) {
            Gdiplus::Graphics graphics(m_copy.get());
            auto smooth = CRenderQualityScope::BeginSmooth(&graphics, false);
            view->L2R_Draw(drawId, &graphics, scale, 0.0f, 0.0f, nullptr);
        }
    for (int i : {0, 2})
        if (CConnectorOut* output = OutputAt(i)) output->Send(drawId);
}

Gdiplus::Bitmap* CInstBitmapDrawToBitmap::R2L_GetBitmap(TriggerId, WORD index) {
    return index == 0 ? m_copy.get() : nullptr;
}
