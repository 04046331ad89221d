/*
 * Makes, copies, encodes and decodes the bitmaps that components hold. An image record is written
 * by encoding into memory first and then storing flag, length and bytes; reading checks the length
 * against the archive and decodes from memory. Drawing and coding failures come back as null,
 * false or flag 0, while an impossible record length raises an archive exception.
 */
#include "components/frontpanel/BitmapValues.h"

#include <cmath>
#include <vector>

#include "core/CBitmapPool.h"
#include "core/GdiplusHelpers.h"
#include "core/IComponentEngine.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/mfc/CArchive.h"

using Gdiplus::Bitmap;

CBitmapPool& BitmapPoolOf(IComponentEngine* synth) {
    static CBitmapPool* processPool = new CBitmapPool;  // never destroyed: holders may outlive exit handlers
    return synth ? synth->GetBitmapPool() : *processPool;
}

bool IsMakeableBitmapSize(double width, double height) {
    // NaN makes the range comparisons below false, so without this test it would pass them and
    // reach the integer casts.
    if (!std::isfinite(width) || !std::isfinite(height)) return false;
    if (width < 1 || height < 1 || width > Gdiplus::kMaxImageSide || height > Gdiplus::kMaxImageSide) return false;
    // The sides are widened to 64 bits so that their product cannot overflow. Fractions are cut
    // first, as MakeBitmap cuts them: 2.9 by 3.9 counts as 2 * 3 = 6 pixels.
    return std::int64_t(width) * std::int64_t(height) <= Gdiplus::kMaxImagePixels;
}

std::unique_ptr<Bitmap> MakeBitmap(double width, double height) {
    if (!IsMakeableBitmapSize(width, height)) return nullptr;
    auto bitmap = std::make_unique<Bitmap>(Gdiplus::INT(width), Gdiplus::INT(height), Gdiplus::PixelFormat32bppARGB);
    // A constructor returns no status, so a bitmap that could not be made is recognised by its
    // missing pixels.
    if (!bitmap->HasPixels()) return nullptr;
    return bitmap;
}

std::unique_ptr<Bitmap> PargbCopy(const Bitmap& bitmap) {
    if (!bitmap.HasPixels()) return nullptr;
    std::unique_ptr<Bitmap> copy(
        bitmap.Clone(0, 0, Gdiplus::INT(bitmap.GetWidth()), Gdiplus::INT(bitmap.GetHeight()), Gdiplus::PixelFormat32bppPARGB));
    if (!copy || !copy->HasPixels()) return nullptr;
    return copy;
}

std::optional<CLSID> EncoderForSaveFormat(const CString& format) {
    struct Known {
        const char* format;
        const WCHAR* mimeType;
    };
    static constexpr Known kKnown[] = {
        {"bmp", u"image/bmp"}, {"jpeg", u"image/jpeg"}, {"tiff", u"image/tiff"}, {"png", u"image/png"}};
    if (format == "none") return std::nullopt;
    CLSID clsid{};
    for (const Known& known : kKnown)
        if (format == known.format && GetEncoderClsid(known.mimeType, &clsid) >= 0) return clsid;
    // Reached by an unknown name, but also by a known one whose encoder is not found, so "jpeg"
    // can still end up as PNG.
    if (GetEncoderClsid(u"image/png", &clsid) >= 0) return clsid;
    return std::nullopt;
}

bool EncodeBitmap(const Bitmap& bitmap, const CLSID& encoder, std::vector<BYTE>& bytes) {
    MemoryStream stream;
    // Save does not change the image; the layer's signature is not const.
    if (const_cast<Bitmap&>(bitmap).Save(&stream, &encoder) != Gdiplus::Ok || stream.Data().empty() ||
        stream.Data().size() > std::size_t(INT32_MAX)) {
        bytes.clear();
        return false;
    }
    bytes = stream.Data();
    return true;
}

void WriteImageRecord(CArchive& ar, const Bitmap* bitmap, const std::optional<CLSID>& encoder) {
    std::vector<BYTE> bytes;
    // The encoding runs before anything is written, because the flag comes first in the record and
    // must already tell whether bytes follow.
    if (!bitmap || !encoder || !EncodeBitmap(*bitmap, *encoder, bytes)) {
        ar << BYTE(0);
        return;
    }
    ar << BYTE(1) << std::int32_t(bytes.size());
    ar.Write(bytes.data(), UINT(bytes.size()));
}

std::unique_ptr<Bitmap> ReadImageBytes(CArchive& ar, std::uint32_t length) {
    if (length == 0) return nullptr;
    if (ULONGLONG(length) > ar.GetRemaining()) throw CArchiveException(CArchiveException::endOfFile);
    std::vector<BYTE> bytes(length);
    ar.ReadExact(bytes.data(), bytes.size());
    MemoryStream stream(bytes.data(), bytes.size());
    std::unique_ptr<Bitmap> image(Bitmap::FromStream(&stream));
    if (!image || image->GetLastStatus() != Gdiplus::Ok || !image->HasPixels()) return nullptr;
    return image;
}

std::unique_ptr<Bitmap> ReadImageRecord(CArchive& ar) {
    BYTE present = 0;
    ar >> present;
    if (!present) return nullptr;
    std::int32_t length = 0;
    ar >> length;
    // Tested before the cast, which would turn -1 into a length of 4294967295.
    if (length < 0) throw CArchiveException(CArchiveException::badIndex);
    return ReadImageBytes(ar, std::uint32_t(length));
}
