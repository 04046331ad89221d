/*
 * Turns a decoded image or an image file into the pair of bitmaps a holder keeps. FromImage starts
 * from the held image and derives the stored one; FromStoredImage and LoadFromFile start from the
 * stored one and let HoldCopyOfStoredImage derive the other and the size. The two bitmaps are
 * separate objects, so each can be released on its own.
 */
#include "core/CSharedBitmap.h"

#include <vector>

#include "core/GdiplusHelpers.h"
#include "core/ImageComparison.h"
#include "platform/Codepage.h"
#include "platform/Paths.h"
#include "platform/gdiplus/Gdiplus.h"

using namespace Gdiplus;

namespace {

// GDI+'s turn for each EXIF orientation value 1 to 8.
constexpr RotateFlipType kOrientationTurns[9] = {
    RotateNoneFlipNone, RotateNoneFlipNone, RotateNoneFlipX, Rotate180FlipNone, Rotate180FlipX,
    Rotate90FlipX,      Rotate90FlipNone,   Rotate270FlipX,  Rotate270FlipNone,
};

// Null when the clone has no pixels, which callers pass on as a missing image.
std::unique_ptr<Bitmap> PargbCopy(Bitmap& image) {
    std::unique_ptr<Bitmap> copy(
        image.Clone(0, 0, INT(image.GetWidth()), INT(image.GetHeight()), PixelFormat32bppPARGB));
    if (!copy->HasPixels()) return nullptr;
    return copy;
}

void Orient(Bitmap& image) {
    const UINT size = image.GetPropertyItemSize(PropertyTagOrientation);
    if (size < sizeof(PropertyItem) + sizeof(std::uint16_t)) return;
    // The item's value follows its header in the same block, so the byte size is rounded up to
    // whole, properly aligned items: with a 24-byte header, 26 bytes need (26 + 23) / 24 = 2
    // items.
    std::vector<PropertyItem> buffer((size + sizeof(PropertyItem) - 1) / sizeof(PropertyItem));
    if (image.GetPropertyItem(PropertyTagOrientation, size, buffer.data()) != Ok) return;
    const PropertyItem& item = buffer[0];
    if (item.type != PropertyTagTypeShort || item.length < sizeof(std::uint16_t) || !item.value) return;
    const std::uint16_t orientation = *static_cast<const std::uint16_t*>(item.value);
    // 1 is already upright and values outside 1 to 8 are ignored; 6, for example, turns the image
    // by 90 degrees.
    if (orientation >= 2 && orientation <= 8) image.RotateFlip(kOrientationTurns[orientation]);
}

}  // namespace

CSharedBitmap::CSharedBitmap() = default;

CSharedBitmap::CSharedBitmap(const CString& path) : m_path(path) {}

CSharedBitmap::~CSharedBitmap() = default;

std::unique_ptr<CSharedBitmap> CSharedBitmap::FromImage(std::unique_ptr<Bitmap> image) {
    auto holder = std::make_unique<CSharedBitmap>();
    if (!image || !image->HasPixels()) return holder;
    holder->m_width = INT(image->GetWidth());
    holder->m_height = INT(image->GetHeight());
    // Copied before the move below, which leaves the parameter empty.
    holder->m_storedImage = PargbCopy(*image);
    holder->m_heldImage = std::move(image);
    return holder;
}

std::unique_ptr<CSharedBitmap> CSharedBitmap::FromStoredImage(std::unique_ptr<Bitmap> decoded) {
    auto holder = std::make_unique<CSharedBitmap>();
    if (!decoded || !decoded->HasPixels()) return holder;
    holder->m_storedImage = std::move(decoded);
    holder->HoldCopyOfStoredImage();
    return holder;
}

void CSharedBitmap::HoldCopyOfStoredImage() {
    m_heldImage = m_storedImage ? PargbCopy(*m_storedImage) : nullptr;
    m_width = m_storedImage ? INT(m_storedImage->GetWidth()) : 0;
    m_height = m_storedImage ? INT(m_storedImage->GetHeight()) : 0;
}

Status CSharedBitmap::LoadFromFile() {
    if (!qm::FileExists(m_path)) return FileNotFound;
    // From here on a failure leaves the old images gone; only the missing file above keeps them.
    m_heldImage.reset();
    m_storedImage.reset();
    m_width = m_height = 0;

    const std::u16string widePath = qm::Cp1252ToUtf16(m_path.View());
    std::unique_ptr<Bitmap> opened(Bitmap::FromFile(widePath.c_str(), TRUE));
    Status status = opened->GetLastStatus();
    if (status != Ok || !opened->HasPixels()) return status != Ok ? status : GenericError;
    Orient(*opened);

    // Kept as it reads back from PNG, which is how the pool stores it.
    CLSID png;
    if (GetEncoderClsid(u"image/png", &png) < 0) return GenericError;
    MemoryStream stream;
    status = opened->Save(&stream, &png);
    if (status != Ok) return status;
    // Saving leaves the position at the end of the data, so decoding needs the rewind.
    stream.Seek(0, STREAM_SEEK_SET);
    std::unique_ptr<Bitmap> decoded(Bitmap::FromStream(&stream));
    status = decoded->GetLastStatus();
    if (status != Ok || !decoded->HasPixels()) return status != Ok ? status : GenericError;
    m_storedImage = std::move(decoded);
    HoldCopyOfStoredImage();
    return m_heldImage ? Ok : OutOfMemory;
}

bool CSharedBitmap::IsSameImage(const CSharedBitmap& other) const {
    return m_heldImage && other.m_heldImage && AreImagesIdentical(m_heldImage.get(), other.m_heldImage.get());
}
