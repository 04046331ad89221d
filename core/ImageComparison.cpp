/*
 * Compares two bitmaps by what they show on white paper. Null, empty or differently sized bitmaps
 * fail before any pixel is read; then both are locked for reading and compared row by row,
 * stopping at the first visible difference. A failed lock also counts as different.
 */
#include "core/ImageComparison.h"

#include <cstdint>

#include "platform/gdiplus/Bitmap.h"

using namespace Gdiplus;

namespace {

// One straight ARGB pixel blended over white, as 0x00RRGGBB.
std::uint32_t OverWhite(std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    if (alpha == 255) return argb & 0x00FFFFFFu;
    if (alpha == 0) return 0x00FFFFFFu;
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const std::uint32_t c = (argb >> shift) & 0xFF;
        // Adding 127 rounds to nearest instead of down. Black at alpha 128 gives (0 + 255 * 127 +
        // 127) / 255 = 127 in each channel.
        out |= ((c * alpha + 255 * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

class ReadLock {
public:
    explicit ReadLock(Bitmap* bitmap) : m_bitmap(bitmap) {
        const Rect all(0, 0, INT(bitmap->GetWidth()), INT(bitmap->GetHeight()));
        m_locked = bitmap->LockBits(&all, ImageLockModeRead, PixelFormat32bppARGB, &m_data) == Ok;
    }
    ~ReadLock() {
        if (m_locked) m_bitmap->UnlockBits(&m_data);
    }
    ReadLock(const ReadLock&) = delete;
    ReadLock& operator=(const ReadLock&) = delete;

    bool Locked() const { return m_locked; }
    const std::uint32_t* Row(UINT y) const {
        // Stride is in bytes and may be negative for bottom-up bitmaps, hence the byte pointer and
        // the signed offset.
        return reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(m_data.Scan0) + std::ptrdiff_t(y) * m_data.Stride);
    }

private:
    Bitmap* m_bitmap;
    BitmapData m_data{};
    bool m_locked = false;
};

}  // namespace

bool AreImagesIdentical(Bitmap* a, Bitmap* b) {
    if (!a || !b || !a->HasPixels() || !b->HasPixels()) return false;
    const UINT width = a->GetWidth(), height = a->GetHeight();
    if (width != b->GetWidth() || height != b->GetHeight()) return false;
    // Must come before the locks: GDI+ refuses to lock a bitmap that is already locked.
    if (a == b) return true;
    ReadLock lockA(a);
    if (!lockA.Locked()) return false;
    ReadLock lockB(b);
    if (!lockB.Locked()) return false;
    for (UINT y = 0; y < height; ++y) {
        const std::uint32_t* rowA = lockA.Row(y);
        const std::uint32_t* rowB = lockB.Row(y);
        for (UINT x = 0; x < width; ++x)
            if (rowA[x] != rowB[x] && OverWhite(rowA[x]) != OverWhite(rowB[x])) return false;
    }
    return true;
}
