/*
 * Pulls bitmap, path and format in turn on a trigger and writes the file with the encoder the
 * format selects. Without a bitmap it stops before touching the disk and sends nothing.
 */
#include "components/frontpanel/CInstBitmapSave.h"

#include "components/frontpanel/BitmapValues.h"
#include "core/CConnectorIn.h"
#include "core/CConnectorOut.h"
#include "platform/Codepage.h"
#include "platform/FileUtils.h"
#include "platform/gdiplus/Gdiplus.h"

void CInstBitmapSave::L2R_TriggerId(TriggerId, WORD index) {
    if (index != 2) return;
    CConnectorIn* bitmapInput = InputAt(0);
    Gdiplus::Bitmap* bitmap = bitmapInput ? bitmapInput->R2L_GetBitmap(NextTriggerId()) : nullptr;
    if (!bitmap) return;
    CConnectorIn* pathInput = InputAt(1);
    const CString path = pathInput ? pathInput->R2L_GetString(NextTriggerId()) : CString();
    const CString folder = GetFolderPart(path);
    if (!folder.IsEmpty()) CreateFolderPath(folder);
    CConnectorIn* formatInput = InputAt(3);
    const CString format = formatInput ? formatInput->R2L_GetString(NextTriggerId()) : CString();
    if (const std::optional<CLSID> encoder = EncoderForSaveFormat(format); encoder && !path.IsEmpty()) {
        // GDI+ takes file names as UTF-16, while the path arrives in code page 1252.
        const std::u16string widePath = qm::Cp1252ToUtf16(path.View());
        bitmap->Save(widePath.c_str(), &*encoder);
    }
    // Sent even when no file was written, so it marks the end of the attempt, not a success.
    if (CConnectorOut* output = OutputAt(0)) output->Send(NextTriggerId());
}
