/*
 * Samples a bitmap on a trigger and holds the copy until the next one, through saving and loading
 * too. Reads of output 0 hand out the held copy without pulling the input.
 */
#include "components/frontpanel/CInstBitmapSH.h"

#include "components/frontpanel/BitmapValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/gdiplus/Gdiplus.h"

CInstBitmapSH::~CInstBitmapSH() = default;

void CInstBitmapSH::LoadData(CArchive& ar, std::int16_t) { m_copy = ReadImageRecord(ar); }

void CInstBitmapSH::SaveData(CArchive& ar) {
    CConnectorIn* formatInput = InputAt(2);
    const CString format = formatInput ? formatInput->R2L_GetString(NextTriggerId()) : CString();
    WriteImageRecord(ar, m_copy.get(), EncoderForSaveFormat(format));
}

void CInstBitmapSH::L2R_TriggerId(TriggerId, WORD index) {
    if (index != 1) return;
    // Dropped before the pull, so a trigger with no bitmap at the input empties the copy; the
    // outputs are sent either way.
    m_copy.reset();
    CConnectorIn* bitmapInput = InputAt(0);
    if (const Gdiplus::Bitmap* bitmap = bitmapInput ? bitmapInput->R2L_GetBitmap(NextTriggerId()) : nullptr)
        m_copy = PargbCopy(*bitmap);
    for (int i = 0; i < 2; ++i)
        if (CConnectorOut* output = OutputAt(i)) output->Send(NextTriggerId());
}

Gdiplus::Bitmap* CInstBitmapSH::R2L_GetBitmap(TriggerId, WORD index) { return index == 0 ? m_copy.get() : nullptr; }
