/*
 * Makes bitmaps empty, on caller memory or from encoded bytes, copies rectangles of them, and
 * gives access to pixels singly or through a lock. Failures are recorded with SetStatus, so a
 * failed constructor or Clone still yields an object whose status has to be checked. LockBits
 * points the caller either straight at the pixels or at a buffer in the requested format, and
 * UnlockBits converts that buffer back. m_lock carries the state between the two calls and admits
 * one lock at a time.
 */
#include "platform/gdiplus/Bitmap.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/Codepage.h"
#include "platform/Paths.h"
#include "platform/gdiplus/IStream.h"
#include "platform/gdiplus/PixelFormats.h"

namespace Gdiplus {
namespace {

// Appends the whole file to out in 64 KiB pieces. Any failure to open gives FileNotFound; a read
// error gives Win32Error and leaves the bytes read so far in out. An empty file succeeds with no
// bytes.
bool ReadFileBytes(const WCHAR* filename, std::vector<BYTE>& out, Status& status) {
    std::string path = qm::ToNativePath(qm::Utf16ToCp1252(std::u16string_view(filename)));
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        status = FileNotFound;
        return false;
    }
    BYTE chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) out.insert(out.end(), chunk, chunk + n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    status = ok ? Ok : Win32Error;
    return ok;
}

}  // namespace

Bitmap::Bitmap(INT width, INT height, PixelFormat format) { Allocate(width, height, format); }

Bitmap::Bitmap(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) {
    // Null memory is no error: the bitmap allocates its own pixels and the stride argument is
    // ignored.
    if (!scan0) {
        Allocate(width, height, format);
        return;
    }
    // Caller memory may hold the grey and indexed formats too, and rows of any length that fits a
    // row of pixels (a camera's are not padded to whole words).
    if (width <= 0 || height <= 0 || !detail::IsReadableFormat(format) || stride <= 0 ||
        std::int64_t(stride) < std::int64_t(width) * detail::BytesPerPixel(format)) {
        // The row length is computed in 64 bits so that a huge width cannot wrap. Five pixels of
        // 24bppRGB, for example, need a stride of at least 15.
        SetStatus(InvalidParameter);
        return;
    }
    Attach(width, height, stride, format, scan0);
}

Bitmap::Bitmap(const WCHAR* filename, BOOL) {
    if (!filename) {
        SetStatus(InvalidParameter);
        return;
    }
    std::vector<BYTE> bytes;
    Status s;
    if (!ReadFileBytes(filename, bytes, s)) {
        SetStatus(s);
        return;
    }
    LoadEncoded(bytes.data(), bytes.size());
}

Bitmap::Bitmap(IStream* stream, BOOL) {
    if (!stream) {
        SetStatus(InvalidParameter);
        return;
    }
    std::vector<BYTE> bytes;
    BYTE chunk[65536];
    ULONG n;
    while ((n = stream->Read(chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    LoadEncoded(bytes.data(), bytes.size());
}

Bitmap* Bitmap::FromFile(const WCHAR* filename, BOOL useIcm) { return new Bitmap(filename, useIcm); }

Bitmap* Bitmap::FromStream(IStream* stream, BOOL useIcm) { return new Bitmap(stream, useIcm); }

Image* Bitmap::Clone() const {
    // The result is never null: without pixels it is an empty bitmap with InvalidParameter set.
    if (!HasPixels()) {
        auto* empty = new Bitmap();
        empty->SetStatus(InvalidParameter);
        return empty;
    }
    Bitmap* copy = Clone(0, 0, m_width, m_height, m_format);
    // The rectangle overload copies pixels only, so the orientation is carried over here.
    copy->m_orientation = m_orientation;
    return copy;
}

Bitmap* Bitmap::Clone(const Rect& r, PixelFormat format) const { return Clone(r.X, r.Y, r.Width, r.Height, format); }

Bitmap* Bitmap::Clone(const RectF& r, PixelFormat format) const { return Clone(r.X, r.Y, r.Width, r.Height, format); }

Bitmap* Bitmap::Clone(REAL x, REAL y, REAL width, REAL height, PixelFormat format) const {
    // The casts cut towards zero: x 1.9 with width 2.9 copies 2 columns from column 1, and x -0.5
    // becomes 0 and passes the range check.
    return Clone(INT(x), INT(y), INT(width), INT(height), format);
}

Bitmap* Bitmap::Clone(INT x, INT y, INT width, INT height, PixelFormat format) const {
    auto* copy = new Bitmap();
    // The final format must be settled before Allocate. An indexed source with PixelFormatDontCare
    // first takes its own format, then falls to 32bppARGB by the next test.
    if (format == PixelFormatDontCare) format = m_format;
    // A copy of a grey or indexed frame is made in ARGB, the formats a bitmap can be made in.
    if (!detail::IsSupportedFormat(format) && !detail::IsSupportedFormat(m_format)) format = PixelFormat32bppARGB;
    if (!HasPixels() || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_width ||
        y + height > m_height) {
        copy->SetStatus(InvalidParameter);
        return copy;
    }
    if (copy->Allocate(width, height, format) != Ok) return copy;
    const BYTE* src = Pixels();
    const INT bpp = detail::BytesPerPixel(m_format);
    // Source and copy step by their own strides, since a part of the bitmap or another format has
    // a different row length.
    for (INT row = 0; row < height; ++row)
        detail::ConvertRow(src + std::size_t(y + row) * m_stride + std::size_t(x) * bpp, m_format,
                           copy->m_scan0 + std::size_t(row) * copy->m_stride, format, width, PaletteEntries());
    return copy;
}

Status Bitmap::GetPixel(INT x, INT y, Color* color) const {
    // On failure color is left untouched. Unlike SetPixel, reading is allowed while a lock is
    // held.
    if (!color || !HasPixels() || x < 0 || y < 0 || x >= m_width || y >= m_height) return SetStatus(InvalidParameter);
    color->SetValue(detail::ReadArgb(Pixels() + std::size_t(y) * m_stride, x, m_format, PaletteEntries()));
    return Ok;
}

Status Bitmap::SetPixel(INT x, INT y, const Color& color) {
    if (!HasPixels() || x < 0 || y < 0 || x >= m_width || y >= m_height) return SetStatus(InvalidParameter);
    // Refused during a lock, because UnlockBits may write a whole converted rectangle back over
    // the change.
    if (m_lock) return SetStatus(WrongState);
    detail::WriteArgb(MutablePixels() + std::size_t(y) * m_stride, x, m_format, color.GetValue());
    return Ok;
}

Status Bitmap::SetResolution(REAL xdpi, REAL ydpi) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(xdpi > 0) || !(ydpi > 0)) return SetStatus(InvalidParameter);
    return Ok;
}

Status Bitmap::LockBits(const Rect* rect, UINT flags, PixelFormat format, BitmapData* data) {
    if (!data || !HasPixels()) return SetStatus(InvalidParameter);
    if (m_lock) return SetStatus(WrongState);
    Rect r = rect ? *rect : Rect(0, 0, m_width, m_height);
    if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X + r.Width > m_width || r.Y + r.Height > m_height)
        return SetStatus(InvalidParameter);
    if (format == PixelFormatDontCare) format = m_format;
    // At least one of read and write must be asked for; the user buffer flag alone is refused.
    if (!detail::IsSupportedFormat(format) || (flags & (ImageLockModeRead | ImageLockModeWrite)) == 0)
        return SetStatus(InvalidParameter);
    const bool userBuffer = (flags & ImageLockModeUserInputBuf) != 0;
    // The caller's buffer must come with Scan0 and Stride already filled in. A negative stride
    // fails here too, being less than any row length.
    if (userBuffer && (!data->Scan0 || data->Stride < r.Width * detail::BytesPerPixel(format)))
        return SetStatus(InvalidParameter);

    auto lock = std::make_unique<Lock>();
    lock->rect = r;
    lock->flags = flags;
    lock->format = format;
    const BYTE* src = Pixels();
    const INT srcBpp = detail::BytesPerPixel(m_format);
    // Same format and no user buffer: the caller gets the bitmap's own memory, so writes take
    // effect at once. Stride stays that of the full bitmap, so a narrower rectangle's rows do not
    // lie end to end. With a 400-byte stride and 4-byte pixels, a rectangle at (10, 2) starts at
    // byte 2 * 400 + 10 * 4 = 840.
    if (format == m_format && !userBuffer) {
        lock->direct = true;
        data->Scan0 = m_scan0 + std::size_t(r.Y) * m_stride + std::size_t(r.X) * srcBpp;
        data->Stride = m_stride;
    } else {
        BYTE* dst;
        INT dstStride;
        if (userBuffer) {
            dst = static_cast<BYTE*>(data->Scan0);
            dstStride = data->Stride;
        } else {
            dstStride = detail::StrideFor(r.Width, format);
            // This buffer belongs to the lock, so data->Scan0 is valid only until UnlockBits.
            lock->buffer.assign(std::size_t(dstStride) * r.Height, 0);
            dst = lock->buffer.data();
            data->Scan0 = dst;
            data->Stride = dstStride;
        }
        // Without the read flag nothing is copied in. Since UnlockBits writes back the full
        // rectangle, a write-only caller has to fill every pixel; those left alone in the layer's
        // buffer come back as zeros.
        if (flags & ImageLockModeRead)
            for (INT row = 0; row < r.Height; ++row)
                detail::ConvertRow(src + std::size_t(r.Y + row) * m_stride + std::size_t(r.X) * srcBpp, m_format,
                                   dst + std::size_t(row) * dstStride, format, r.Width, PaletteEntries());
    }
    data->Width = UINT(r.Width);
    data->Height = UINT(r.Height);
    data->PixelFormat = format;
    data->Reserved = 0;
    m_lock = std::move(lock);
    return Ok;
}

Status Bitmap::UnlockBits(BitmapData* data) {
    if (!data || !m_lock) return SetStatus(WrongState);
    // Taking the lock out of m_lock frees the bitmap for another lock on every return below, while
    // the local keeps the buffer alive until the rows are converted.
    std::unique_ptr<Lock> lock = std::move(m_lock);
    if (!(lock->flags & ImageLockModeWrite)) return Ok;
    BYTE* pixels = MutablePixels();
    if (lock->direct) return Ok;
    const Rect& r = lock->rect;
    const INT dstBpp = detail::BytesPerPixel(m_format);
    // The address and stride are read from the caller's BitmapData, not from the lock, so it must
    // still hold what LockBits left there.
    const BYTE* src = static_cast<const BYTE*>(data->Scan0);
    const INT srcStride = data->Stride;
    // No palette is needed on the way back, as LockBits admits only formats that pass
    // IsSupportedFormat.
    for (INT row = 0; row < r.Height; ++row)
        detail::ConvertRow(src + std::size_t(row) * srcStride, lock->format,
                           pixels + std::size_t(r.Y + row) * m_stride + std::size_t(r.X) * dstBpp, m_format, r.Width);
    return Ok;
}

}  // namespace Gdiplus
