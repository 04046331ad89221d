#pragma once
// The image encoders (listed as GDI+ lists them, by MIME type) and the decoders behind
// Image::FromFile and Image::FromStream. PNG is written through cairo, the other formats through
// gdk-pixbuf; there is no GIF encoder.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {

class Image;

struct ImageCodecInfo {
    CLSID Clsid;
    GUID FormatID;
    const WCHAR* CodecName;
    const WCHAR* DllName;
    const WCHAR* FormatDescription;
    const WCHAR* FilenameExtension;
    const WCHAR* MimeType;
    DWORD Flags;
    DWORD Version;
    DWORD SigCount;
    DWORD SigSize;
    const BYTE* SigPattern;
    const BYTE* SigMask;
};

// numEncoders is the number of encoders, size the bytes GetImageEncoders needs.
Status GetImageEncodersSize(UINT* numEncoders, UINT* size);
Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders);

namespace detail {

struct DecodedImage {
    INT width = 0;
    INT height = 0;
    PixelFormat format = PixelFormatUndefined;
    INT stride = 0;
    std::unique_ptr<BYTE[]> pixels;
    std::optional<std::uint16_t> orientation;
};

// The gdk-pixbuf loader of the data's format, told by its signature: "png", "jpeg", "gif", "bmp",
// "tiff" or "ico" (cursors too); null for any other data, which no loader ever sees.
const char* AcceptedLoaderFor(const BYTE* data, std::size_t size);
// False when a size in the BMP or ICO header reaches past the data (the file is cut off or damaged),
// and when an uncompressed BMP lacks any of the rows its header declares.
bool HeaderFitsData(const char* loader, const BYTE* data, std::size_t size);

// Decodes PNG, JPEG, GIF (first frame), BMP, TIFF or ICO data. Sizes beyond the image limits are
// refused from the header, before any pixels are allocated.
Status DecodeImage(const BYTE* data, std::size_t size, DecodedImage& out);
Status EncodeImage(const Image& image, const CLSID& encoder, std::vector<BYTE>& out);

}  // namespace detail
}  // namespace Gdiplus
