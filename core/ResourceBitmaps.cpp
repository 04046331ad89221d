/*
 * Decodes bitmap resources into a process-wide cache and uses them as brush textures for rounded
 * frames. The cache owns each bitmap, so callers must not delete the pointer they get.
 */
#include "core/ResourceBitmaps.h"

#include <map>
#include <memory>

#include "core/GdiplusHelpers.h"
#include "platform/ResourceTable.h"
#include "platform/gdiplus/Gdiplus.h"

Gdiplus::Bitmap* GetResourceBitmap(UINT id) {
    static std::map<UINT, std::unique_ptr<Gdiplus::Bitmap>> decoded;
    auto found = decoded.find(id);
    if (found != decoded.end()) return found->second.get();
    std::unique_ptr<Gdiplus::Bitmap> bitmap;
    if (const auto bytes = qm::resources::FindResourceData("BITMAP", id)) {
        MemoryStream stream(bytes->data, bytes->size);
        bitmap = std::make_unique<Gdiplus::Bitmap>(&stream);
        if (bitmap->GetLastStatus() != Gdiplus::Ok || bitmap->GetWidth() == 0) bitmap.reset();
    }
    // A failed decode is stored as null too, so later calls for that id return null without trying
    // again.
    return decoded.emplace(id, std::move(bitmap)).first->second.get();
}

void DrawTexturedFrame(Gdiplus::Graphics* graphics, UINT bitmapId, const Gdiplus::RectF& rect, float zoom) {
    Gdiplus::Bitmap* texture = GetResourceBitmap(bitmapId);
    if (!graphics || !texture) return;
    Gdiplus::TextureBrush brush(texture);
    // At zoom 16 the texture is drawn at twice its size and the pen is 4 wide.
    brush.ScaleTransform(zoom / 8, zoom / 8);
    Gdiplus::Pen pen(&brush, zoom / 4);
    DrawRoundRect(graphics, &pen, rect, zoom);
}
