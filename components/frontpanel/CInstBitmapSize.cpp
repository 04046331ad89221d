/*
 * Holds no state: a read of either output pulls the bitmap again and measures it then. The
 * trigger's id goes on unchanged, and the input index is not looked at.
 */
#include "components/frontpanel/CInstBitmapSize.h"

#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/gdiplus/Gdiplus.h"

void CInstBitmapSize::L2R_TriggerId(TriggerId id, WORD) {
    for (int i = 0; i < 2; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(id);
}

std::int32_t CInstBitmapSize::R2L_GetInt(TriggerId, WORD index) {
    CConnectorIn* input = InputAt(0);
    const Gdiplus::Bitmap* bitmap = input ? input->R2L_GetBitmap(NextTriggerId()) : nullptr;
    if (!bitmap) return 0;
    if (index == 0) return Gdiplus::INT(bitmap->GetWidth());
    if (index == 1) return Gdiplus::INT(bitmap->GetHeight());
    return 0;
}
