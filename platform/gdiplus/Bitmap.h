#pragma once
// A bitmap in 24bppRGB, 32bppRGB, 32bppARGB or 32bppPARGB: made empty (transparent), on the
// caller's memory, or decoded from a file or stream. On the caller's memory it may also be
// 8bppIndexed (with a palette; without one an index reads as its grey) or 16-bit grey, with rows
// of any length that holds them (no copy); those are read, locked and drawn as ARGB, and a copy
// of one is made in 32bppARGB. Pixels are read and written with
// GetPixel/SetPixel or LockBits/UnlockBits, in the bitmap's own format or converted.
#include <vector>

#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/Image.h"

namespace Gdiplus {

struct BitmapData {
    UINT Width;
    UINT Height;
    INT Stride;
    ::Gdiplus::PixelFormat PixelFormat;
    void* Scan0;
    UINT_PTR Reserved;
};

class Bitmap : public Image {
public:
    Bitmap(INT width, INT height, PixelFormat format = PixelFormat32bppARGB);
    // Works on the caller's pixels, which must outlive the bitmap.
    Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
    explicit Bitmap(const WCHAR* filename, BOOL useIcm = FALSE);
    explicit Bitmap(IStream* stream, BOOL useIcm = FALSE);

    static Bitmap* FromFile(const WCHAR* filename, BOOL useIcm = FALSE);
    static Bitmap* FromStream(IStream* stream, BOOL useIcm = FALSE);

    Image* Clone() const override;
    Bitmap* Clone(const Rect& rect, PixelFormat format) const;
    Bitmap* Clone(INT x, INT y, INT width, INT height, PixelFormat format) const;
    Bitmap* Clone(const RectF& rect, PixelFormat format) const;
    Bitmap* Clone(REAL x, REAL y, REAL width, REAL height, PixelFormat format) const;

    Status GetPixel(INT x, INT y, Color* color) const;
    Status SetPixel(INT x, INT y, const Color& color);
    Status SetResolution(REAL xdpi, REAL ydpi);

    Status LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData);
    Status UnlockBits(BitmapData* lockedBitmapData);

private:
    Bitmap() = default;
    struct Lock {
        Rect rect;
        UINT flags = 0;
        PixelFormat format = 0;
        bool direct = false;
        std::vector<BYTE> buffer;
    };
    std::unique_ptr<Lock> m_lock;
};

}  // namespace Gdiplus
