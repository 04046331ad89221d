/*
 * Puts copies of pulled bitmaps into the list. The index comes first, and the bitmap is asked for
 * only when PullIndex accepts it; input 4 empties the list and sends nothing.
 */
#include "components/frontpanel/CInstBitmapArray2.h"

#include "components/frontpanel/BitmapValues.h"
#include "core/CConnectorIn.h"
#include "platform/gdiplus/Gdiplus.h"

void CInstBitmapArray2::L2R_TriggerId(TriggerId, WORD index) {
    if (index == 4) {
        Clear();
        return;
    }
    if (index != 2) return;
    std::int32_t at = 0;
    if (PullIndex("CInstBitmapArray2", at)) {
        CConnectorIn* bitmapInput = InputAt(0);
        const Gdiplus::Bitmap* bitmap = bitmapInput ? bitmapInput->R2L_GetBitmap(NextTriggerId()) : nullptr;
        SetAt(at, bitmap ? PargbCopy(*bitmap) : nullptr);
    }
    SendOutputs();
}
