/*
 * Turns encoded image data into plain pixels and back. Decoding picks a gdk-pixbuf loader by the
 * data's signature, checks BMP and icon headers against the data size, feeds the loader in pieces
 * while its signals fill a SizeCheck, and copies the result to 24 or 32 bits per pixel. Encoding
 * looks up the class id in kEncoders and writes PNG through cairo and the other formats through
 * gdk-pixbuf. The same table answers the encoder queries, so the ids listed there are the ones
 * that EncodeImage accepts.
 */
#include "platform/gdiplus/ImageCodec.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/gdiplus/CairoHelpers.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/PixelFormats.h"

namespace Gdiplus {
namespace {

// Our own class ids; callers only ever get them from GetImageEncoders.
constexpr CLSID MakeClsid(std::uint8_t last) {
    // The ids differ in the last byte alone, so each row of kEncoders needs its own value:
    // EncodeImage takes the first match.
    return CLSID{0x51a8e6c0, 0x7b3d, 0x4f1e, {0x9c, 0x2a, 0x51, 0x4d, 0x6f, 0x71, 0x6d, last}};
}

enum class Encoder { Bmp, Jpeg, Tiff, Png };

struct EncoderEntry {
    Encoder kind;
    CLSID clsid;
    const char16_t* name;
    const char16_t* description;
    const char16_t* extensions;
    const char16_t* mime;
    // The type name given to gdk-pixbuf when saving. Null for PNG, which EncodeImage sends to
    // EncodePng before this field is read.
    const char* pixbufType;
};

const EncoderEntry kEncoders[] = {
    {Encoder::Bmp, MakeClsid(1), u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp", "bmp"},
    {Encoder::Jpeg, MakeClsid(2), u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg",
     "jpeg"},
    {Encoder::Tiff, MakeClsid(4), u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF", u"image/tiff", "tiff"},
    {Encoder::Png, MakeClsid(5), u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png", nullptr},
};

std::uint16_t LittleEndian16(const BYTE* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

std::uint32_t LittleEndian32(const BYTE* p) {
    // Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would
    // not fit an int.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// Lives on DecodeImage's stack and is filled by the two signal handlers while the loader runs.
// tooBig ends the feeding loop; the counters serve LooksTruncated.
struct SizeCheck {
    bool tooBig = false;
    int updates = 0;
    int rowsDone = 0;  // rows from the top that the decoder has filled in
};

void OnAreaUpdated(GdkPixbufLoader*, gint, gint y, gint, gint height, gpointer data) {
    auto* check = static_cast<SizeCheck*>(data);
    ++check->updates;
    // The maximum keeps the lowest edge reached when areas are reported again or out of order: y
    // 10 with height 5 gives 15, and a later report for the top rows doesn't lower it.
    check->rowsDone = std::max(check->rowsDone, y + height);
}

// Some decoders hand out what they have of a cut-off file without complaint; a file that ends
// before its pixel data is complete is refused here.
bool LooksTruncated(const BYTE* data, std::size_t size, const char* format, const SizeCheck& check, int height) {
    // Without a single update rowsDone says nothing, so such an image is not judged by its rows.
    if (check.updates > 0 && check.rowsDone < height) return true;
    if (std::strcmp(format, "png") == 0) {
        // Walks the PNG chunks after the 8-byte signature: 4 bytes of length (big-endian), 4 of
        // type, the data, then a 4-byte checksum.
        std::size_t pos = 8;
        while (pos + 8 <= size) {
            std::uint32_t length = (std::uint32_t(data[pos]) << 24) | (std::uint32_t(data[pos + 1]) << 16) |
                                   (std::uint32_t(data[pos + 2]) << 8) | data[pos + 3];
            if (std::memcmp(data + pos + 4, "IEND", 4) == 0) return false;
            // The loop condition guarantees pos + 8 <= size, so these subtractions cannot wrap,
            // whereas adding a huge length to pos might. Four more bytes must remain for the
            // checksum.
            if (length > size - pos - 8 || size - pos - 8 - length < 4) return true;
            // 12 covers length, type and checksum: a first chunk of 13 data bytes at 8 puts the
            // next one at 33.
            pos += 12 + std::size_t(length);
        }
        // The data ended before an IEND chunk turned up.
        return true;
    }
    return false;
}

// Runs once the loader knows the dimensions. The limits are those of Image::Allocate, so decoded
// images obey the same bounds as newly made ones.
void OnSizePrepared(GdkPixbufLoader* loader, gint width, gint height, gpointer data) {
    auto* check = static_cast<SizeCheck*>(data);
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide ||
        std::int64_t(width) * height > kMaxImagePixels) {
        check->tooBig = true;
        // A zero size tells the loader to stop before it allocates pixels.
        gdk_pixbuf_loader_set_size(loader, 0, 0);
    }
}

cairo_status_t AppendToVector(void* closure, const unsigned char* data, unsigned int length) {
    auto* out = static_cast<std::vector<BYTE>*>(closure);
    // Cairo delivers the PNG in pieces, so each is appended; EncodeImage empties the vector
    // beforehand.
    out->insert(out->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

Status EncodePng(const Image& image, std::vector<BYTE>& out) {
    // RGB24 makes cairo write a PNG without an alpha channel. Indexed images are not counted as
    // opaque, because their palette entries can carry alpha.
    const bool opaque = image.GetPixelFormat() == PixelFormat24bppRGB || image.GetPixelFormat() == PixelFormat32bppRGB;
    const INT w = INT(image.GetWidth()), h = INT(image.GetHeight());
    cairo_surface_t* s = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return OutOfMemory;
    }
    BYTE* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // Pixels also fetches any drawing that is still only on the image's surface.
    const BYTE* src = image.Pixels();
    for (INT y = 0; y < h; ++y)
        detail::RowToPremultiplied(src + std::size_t(y) * image.Stride(), image.GetPixelFormat(),
                                   reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride), w,
                                   image.PaletteEntries());
    // The rows were written behind cairo's back, so it must be told before it reads them.
    cairo_surface_mark_dirty(s);
    cairo_status_t st = cairo_surface_write_to_png_stream(s, AppendToVector, &out);
    cairo_surface_destroy(s);
    return st == CAIRO_STATUS_SUCCESS ? Ok : GenericError;
}

Status EncodeWithPixbuf(const Image& image, const char* type, std::vector<BYTE>& out) {
    const INT w = INT(image.GetWidth()), h = INT(image.GetHeight());
    const PixelFormat f = image.GetPixelFormat();
    // JPEG and BMP carry no alpha here; TIFF keeps it.
    const bool alpha = (f == PixelFormat32bppARGB || f == PixelFormat32bppPARGB) && std::strcmp(type, "tiff") == 0;
    // Eight bits per channel, with three channels, or four when alpha is kept; the row stride is
    // gdk-pixbuf's choice and is asked for below.
    GdkPixbuf* pb = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, w, h);
    if (!pb) return OutOfMemory;
    BYTE* dst = gdk_pixbuf_get_pixels(pb);
    const int dstStride = gdk_pixbuf_get_rowstride(pb);
    const int channels = gdk_pixbuf_get_n_channels(pb);
    const BYTE* src = image.Pixels();
    for (INT y = 0; y < h; ++y)
        for (INT x = 0; x < w; ++x) {
            ARGB c = detail::ReadArgb(src + std::size_t(y) * image.Stride(), x, f, image.PaletteEntries());
            // With no alpha channel to store, the premultiplied colour is used, which is the pixel
            // laid over black: white at alpha 128 becomes grey 128. Opaque pixels keep their
            // colour.
            if (!alpha) c = detail::Premultiply(c);
            BYTE* p = dst + std::size_t(y) * dstStride + std::size_t(x) * channels;
            // gdk-pixbuf stores bytes in the order red, green, blue, alpha, while an ARGB value
            // has blue in its lowest byte.
            p[0] = BYTE(c >> 16);
            p[1] = BYTE(c >> 8);
            p[2] = BYTE(c);
            if (alpha) p[3] = BYTE(c >> 24);
        }
    gchar* buffer = nullptr;
    gsize size = 0;
    GError* error = nullptr;
    // The final null ends the list of save options; none are given, so the encoder's defaults
    // apply.
    gboolean ok = gdk_pixbuf_save_to_buffer(pb, &buffer, &size, type, &error, nullptr);
    g_object_unref(pb);
    if (!ok) {
        if (error) g_error_free(error);
        return GenericError;
    }
    // The buffer belongs to GLib, so it is copied and then released with g_free.
    out.assign(reinterpret_cast<BYTE*>(buffer), reinterpret_cast<BYTE*>(buffer) + size);
    g_free(buffer);
    return Ok;
}

}  // namespace

// Call this first: GetImageEncoders insists on exactly this count and on at least this many bytes.
Status GetImageEncodersSize(UINT* numEncoders, UINT* size) {
    if (!numEncoders || !size) return InvalidParameter;
    *numEncoders = UINT(std::size(kEncoders));
    *size = UINT(std::size(kEncoders) * sizeof(ImageCodecInfo));
    return Ok;
}

Status GetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
    if (!encoders || numEncoders != std::size(kEncoders) || size < numEncoders * sizeof(ImageCodecInfo))
        return InvalidParameter;
    for (UINT i = 0; i < numEncoders; ++i) {
        const EncoderEntry& e = kEncoders[i];
        ImageCodecInfo& info = encoders[i];
        // Fields that are not set below read as zero.
        std::memset(&info, 0, sizeof info);
        info.Clsid = e.clsid;
        info.FormatID = e.clsid;
        info.CodecName = e.name;
        info.FormatDescription = e.description;
        info.FilenameExtension = e.extensions;
        info.MimeType = e.mime;
        info.Flags = 0x00010007;  // encoder, decoder, supports bitmaps, built in
        info.Version = 1;
    }
    return Ok;
}

namespace detail {

// Naming the loader from the signature limits decoding to the formats listed here; for other data
// DecodeImage reports UnknownImageFormat.
const char* AcceptedLoaderFor(const BYTE* data, std::size_t size) {
    if (!data) return nullptr;
    auto startsWith = [&](std::string_view signature) {
        return size >= signature.size() && std::memcmp(data, signature.data(), signature.size()) == 0;
    };
    using namespace std::string_view_literals;
    if (startsWith("\x89PNG\r\n\x1a\n"sv)) return "png";
    if (startsWith("\xFF\xD8"sv)) return "jpeg";
    if (startsWith("GIF8"sv)) return "gif";
    if (startsWith("BM"sv)) return "bmp";
    // The signatures contain a zero byte, where a plain C string would end; the sv suffix keeps
    // the full length of 4. The two forms are big-endian and little-endian TIFF.
    if (startsWith("MM\0*"sv) || startsWith("II*\0"sv)) return "tiff";
    // Icons and cursors: reserved 0, type 1 or 2, then a count of 1 to 255.
    if (size >= 6 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || data[2] == 2) && data[3] == 0 && data[4] != 0 &&
        data[5] == 0)
        return "ico";
    return nullptr;
}

// Expects the loader name that AcceptedLoaderFor gave for the same data; the icon branch relies on
// the 6 bytes checked there. Loaders other than bmp and ico pass unchecked.
bool HeaderFitsData(const char* loader, const BYTE* data, std::size_t size) {
    if (std::strcmp(loader, "bmp") == 0) {
        // File header: pixel data offset at 10; the info header after it begins with its own size.
        if (size < 18) return false;
        const std::uint32_t infoSize = LittleEndian32(data + 14);
        // Summed in 64 bits, so a huge stored header size cannot wrap round to a small one.
        const std::uint64_t headerEnd = 14 + std::uint64_t(infoSize);
        const std::uint32_t pixelOffset = LittleEndian32(data + 10);
        if (headerEnd > size || pixelOffset > size) return false;
        // The core header of 12 bytes has 16-bit sizes and no compression; the info headers of 40
        // bytes and more begin alike with 32-bit ones.
        std::int64_t width = 0, height = 0;
        unsigned depth = 0;
        std::uint32_t compression = 0;
        if (infoSize == 12) {
            width = LittleEndian16(data + 18);
            height = LittleEndian16(data + 20);
            depth = LittleEndian16(data + 24);
        } else if (infoSize >= 40) {
            // The header is at least 40 bytes and ends within the data, so all fields up to offset
            // 49 can be read. The sizes are signed: a negative height means rows stored from the
            // top down.
            width = std::int32_t(LittleEndian32(data + 18));
            height = std::int32_t(LittleEndian32(data + 22));
            depth = LittleEndian16(data + 28);
            compression = LittleEndian32(data + 30);
            // Up to 8 bits per pixel a palette follows, of the stored colour count (4 bytes each)
            // when the header has one.
            const std::uint64_t colours = LittleEndian32(data + 46);
            // With a 40-byte header and 256 colours the palette ends at 54 + 1024 = 1078, and
            // shorter data is refused. A stored count of 0 adds nothing to the check.
            if (depth <= 8 && headerEnd + 4 * colours > size) return false;
        } else {
            // Other header sizes have no layout known here and are left to the decoder.
            return true;
        }
        // Uncompressed rows (BI_RGB, BI_BITFIELDS) must all be there: the decoder hands out an
        // image of the declared size whatever part of it the file holds.
        if (compression != 0 && compression != 3) return true;
        const std::uint64_t rows = std::uint64_t(height < 0 ? -height : height);
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4
        // gives 16 bytes.
        const std::uint64_t rowBytes = (std::uint64_t(width < 0 ? 0 : width) * depth + 31) / 32 * 4;
        // Both offsets were checked against size above, so this cannot go below zero.
        const std::uint64_t pixelBytes = size - std::max<std::uint64_t>(pixelOffset, headerEnd);
        // Dividing avoids a product that could overflow, and rows is tested first against division
        // by zero. Ten rows of 16 bytes need 160: with 159 the quotient is 15 and the file is
        // refused.
        return rows == 0 || rowBytes <= pixelBytes / rows;
    }
    if (std::strcmp(loader, "ico") == 0) {
        // The directory (16 bytes per image) and the image header each entry points to.
        const std::size_t count = data[4];
        if (6 + 16 * count > size) return false;
        for (std::size_t i = 0; i < count; ++i) {
            // Each 16-byte entry has its image offset at byte 12, and 40 bytes of header must
            // follow there. A single entry pointing to 22 needs at least 62 bytes of data.
            if (std::uint64_t(LittleEndian32(data + 6 + 16 * i + 12)) + 40 > size) return false;
        }
    }
    return true;
}

// Fills out only on success; every failure returns before the first field is set.
Status DecodeImage(const BYTE* data, std::size_t size, DecodedImage& out) {
    const char* loaderName = AcceptedLoaderFor(data, size);
    if (!loaderName) return UnknownImageFormat;
    // These decoders allocate what the header asks for before they find the data too short.
    if (!HeaderFitsData(loaderName, data, size)) return GenericError;
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type(loaderName, nullptr);
    if (!loader) return UnknownImageFormat;
    SizeCheck check;
    g_signal_connect(loader, "size-prepared", G_CALLBACK(OnSizePrepared), &check);
    g_signal_connect(loader, "area-updated", G_CALLBACK(OnAreaUpdated), &check);
    GError* error = nullptr;
    // Written in pieces so the size check runs on the header before the bulk of the data.
    std::size_t pos = 0;
    bool failed = false;
    while (pos < size && !failed && !check.tooBig) {
        std::size_t n = std::min<std::size_t>(size - pos, pos == 0 ? 512 : 1 << 20);
        if (!gdk_pixbuf_loader_write(loader, data + pos, n, &error)) failed = true;
        pos += n;
    }
    // The loader must be closed even after a failed write. In that case error may already be set,
    // and GLib wants an empty one, so null is passed.
    if (!gdk_pixbuf_loader_close(loader, failed ? nullptr : &error)) failed = true;
    if (error) g_error_free(error);
    // The pixbuf belongs to the loader, so the loader is not released until the pixels and the
    // orientation have been read.
    GdkPixbuf* pb = gdk_pixbuf_loader_get_pixbuf(loader);
    Status result = Ok;
    // Tested first, because stopping an oversized image can make the load fail as well, and the
    // caller should get the size as the reason. The test of pb precedes the call that reads its
    // height.
    if (check.tooBig)
        result = ValueOverflow;
    else if (failed || !pb || LooksTruncated(data, size, loaderName, check, gdk_pixbuf_get_height(pb)))
        result = GenericError;
    if (result != Ok) {
        g_object_unref(loader);
        return result;
    }
    const int w = gdk_pixbuf_get_width(pb), h = gdk_pixbuf_get_height(pb);
    const int channels = gdk_pixbuf_get_n_channels(pb);
    const bool alpha = gdk_pixbuf_get_has_alpha(pb);
    // The copy below reads one byte per channel and at least three channels.
    if (gdk_pixbuf_get_bits_per_sample(pb) != 8 || channels < 3) {
        g_object_unref(loader);
        return UnknownImageFormat;
    }
    out.width = w;
    out.height = h;
    out.format = alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    out.stride = StrideFor(w, out.format);
    out.pixels = std::make_unique<BYTE[]>(std::size_t(out.stride) * h);
    const BYTE* src = gdk_pixbuf_read_pixels(pb);
    const int srcStride = gdk_pixbuf_get_rowstride(pb);
    for (int y = 0; y < h; ++y) {
        const BYTE* row = src + std::size_t(y) * srcStride;
        BYTE* dst = out.pixels.get() + std::size_t(y) * out.stride;
        for (int x = 0; x < w; ++x) {
            const BYTE* p = row + std::size_t(x) * channels;
            // A source without alpha becomes fully opaque.
            ARGB c = (ARGB(alpha ? p[3] : 255) << 24) | (ARGB(p[0]) << 16) | (ARGB(p[1]) << 8) | p[2];
            WriteArgb(dst, x, out.format, c);
        }
    }
    if (const gchar* o = gdk_pixbuf_get_option(pb, "orientation")) {
        // The option is text. atoi gives 0 for anything that isn't a number, which the range test
        // drops, so the orientation then stays unset.
        int v = std::atoi(o);
        if (v >= 1 && v <= 8) out.orientation = std::uint16_t(v);
    }
    g_object_unref(loader);
    return Ok;
}

Status EncodeImage(const Image& image, const CLSID& encoder, std::vector<BYTE>& out) {
    out.clear();
    for (const EncoderEntry& e : kEncoders) {
        if (!(e.clsid == encoder)) continue;
        if (e.kind == Encoder::Png) return EncodePng(image, out);
        return EncodeWithPixbuf(image, e.pixbufType, out);
    }
    // No encoder has this class id.
    return FileNotFound;
}

}  // namespace detail
}  // namespace Gdiplus
