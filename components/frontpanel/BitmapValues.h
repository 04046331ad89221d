#pragma once
// What the bitmap components share: the pool a component's images go to, copies and new bitmaps
// within the drawing layer's limits, the save formats, and the image record that stores one
// bitmap inline (present byte; when not 0, int32 length and the bytes of an encoded image file).
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/mfc/CString.h"

class CArchive;
class CBitmapPool;
class CInst;
class IComponentEngine;

namespace Gdiplus {
class Bitmap;
}

// The engine's pool, or the one pool of the process for a component without an engine.
CBitmapPool& BitmapPoolOf(IComponentEngine* synth);

// A size the drawing layer can make: finite, at least one pixel and at most its limits a side
// and in all.
bool IsMakeableBitmapSize(double width, double height);
// A transparent 32bppARGB bitmap; null for a size that cannot be made.
std::unique_ptr<Gdiplus::Bitmap> MakeBitmap(double width, double height);
// The whole bitmap in 32bppPARGB; null when it has no pixels.
std::unique_ptr<Gdiplus::Bitmap> PargbCopy(const Gdiplus::Bitmap& bitmap);

// The encoder of a save format: "bmp", "jpeg", "tiff" and "png" name theirs; every other text,
// "gif" included (no encoder is built for it), gives PNG; "none" gives nothing, meaning "do not
// store". The text is compared as it is, so "PNG" is just another text.
std::optional<CLSID> EncoderForSaveFormat(const CString& format);

// The bitmap as an image file; false (and nothing) when it cannot be encoded or would not fit an
// int32 length.
bool EncodeBitmap(const Gdiplus::Bitmap& bitmap, const CLSID& encoder, std::vector<BYTE>& bytes);
// Flag 0 without a bitmap or encoder; otherwise flag 1, the length and the encoded bytes. A bitmap
// that cannot be encoded is written as flag 0.
void WriteImageRecord(CArchive& ar, const Gdiplus::Bitmap* bitmap, const std::optional<CLSID>& encoder);
// Null for flag 0, length 0 or bytes that do not decode (the record is still read whole). A
// length beyond the data left raises the archive's end-of-file error before anything is allocated.
std::unique_ptr<Gdiplus::Bitmap> ReadImageRecord(CArchive& ar);
// The image bytes alone, as the records that carry a length of their own hold them.
std::unique_ptr<Gdiplus::Bitmap> ReadImageBytes(CArchive& ar, std::uint32_t length);
