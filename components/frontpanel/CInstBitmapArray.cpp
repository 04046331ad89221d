/*
 * Fills list entries from image files. The trigger on input 2 pulls the path, then the index, and
 * stores what ReadDetached makes of the file; input 4 empties the list and sends nothing.
 */
#include "components/frontpanel/CInstBitmapArray.h"

#include <vector>

#include "components/frontpanel/BitmapValues.h"
#include "core/CConnectorIn.h"
#include "core/GdiplusHelpers.h"
#include "platform/Codepage.h"
#include "platform/Paths.h"
#include "platform/gdiplus/Gdiplus.h"

namespace {

// The file's image, by way of PNG in memory, so that the entry holds nothing of the file.
std::unique_ptr<Gdiplus::Bitmap> ReadDetached(const CString& path) {
    const std::u16string widePath = qm::Cp1252ToUtf16(path.View());
    std::unique_ptr<Gdiplus::Bitmap> opened(Gdiplus::Bitmap::FromFile(widePath.c_str()));
    CLSID png{};
    std::vector<BYTE> bytes;
    if (!opened || !opened->HasPixels() || GetEncoderClsid(u"image/png", &png) < 0 || !EncodeBitmap(*opened, png, bytes))
        return nullptr;
    // The opened image goes before the decoding, which needs only the encoded bytes in memory.
    opened.reset();
    MemoryStream stream(bytes.data(), bytes.size());
    std::unique_ptr<Gdiplus::Bitmap> decoded(Gdiplus::Bitmap::FromStream(&stream));
    if (!decoded || !decoded->HasPixels()) return nullptr;
    return decoded;
}

}  // namespace

void CInstBitmapArray::L2R_TriggerId(TriggerId, WORD index) {
    if (index == 4) {
        Clear();
        return;
    }
    if (index != 2) return;
    CConnectorIn* pathInput = InputAt(0);
    const CString path = pathInput ? pathInput->R2L_GetString(NextTriggerId()) : CString();
    std::int32_t at = 0;
    // A refused index or a missing file leaves the list as it was, while a file that exists but
    // can't be decoded hands SetAt a null.
    if (PullIndex("CInstBitmapArray", at) && qm::FileExists(path)) SetAt(at, ReadDetached(path));
    SendOutputs();
}
