/*
 * Keeps an image in up to two forms: the pixel buffer at m_scan0, in the image's own format, and a
 * premultiplied cairo surface made on first use. m_sync records which of the two is newer, and the
 * conversion waits until the other one is asked for. Drawing goes through BeginDrawing and
 * EndDrawing; Pixels then brings the buffer up to date before saving or rotating reads it.
 * Loading, allocating and rotating replace the buffer through Attach, which drops the old surface.
 */
#include "platform/gdiplus/Image.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "platform/AtomicFileWriter.h"
#include "platform/Codepage.h"
#include "platform/Paths.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ImageCodec.h"
#include "platform/gdiplus/IStream.h"
#include "platform/gdiplus/PixelFormats.h"

namespace Gdiplus {
namespace {

// The name must be non-null and zero-terminated, because the string view measures its length; both
// Save and its callers here rely on the null check made before.
std::string NativePath(const WCHAR* filename) {
    CString system = qm::Utf16ToCp1252(std::u16string_view(filename));
    return qm::ToNativePath(system);
}

// Commit runs only after a complete Write, so a failed write is never committed.
Status WriteFileReplacing(const std::string& path, const std::vector<BYTE>& bytes) {
    qm::AtomicFileWriter writer(path);
    return writer.Write(bytes.data(), bytes.size()) && writer.Commit() ? Ok : Win32Error;
}

}  // namespace

Image::~Image() { ReleaseSurface(); }

Image* Image::FromFile(const WCHAR* filename, BOOL useIcm) { return Bitmap::FromFile(filename, useIcm); }

Image* Image::FromStream(IStream* stream, BOOL useIcm) { return Bitmap::FromStream(stream, useIcm); }

// The old image is dropped before the checks, so a refused size or format leaves an image of 0 × 0
// without pixels.
Status Image::Allocate(INT width, INT height, PixelFormat format) {
    ReleaseSurface();
    m_owned.reset();
    m_scan0 = nullptr;
    m_width = m_height = 0;
    m_format = PixelFormatUndefined;
    if (width <= 0 || height <= 0 || !detail::IsSupportedFormat(format)) return SetStatus(InvalidParameter);
    // The product is formed in 64 bits because two INT sides could overflow. With 32767 columns,
    // 2048 rows (67106816 pixels) pass and 2049 (67139583) are refused.
    if (width > kMaxImageSide || height > kMaxImageSide || std::int64_t(width) * height > kMaxImagePixels)
        return SetStatus(OutOfMemory);
    INT stride = detail::StrideFor(width, format);
    m_owned = std::make_unique<BYTE[]>(std::size_t(stride) * height);
    Attach(width, height, stride, format, m_owned.get());
    return Ok;
}

// Does not take ownership: scan0 must stay valid while the image uses it, either through m_owned
// or through whoever supplied it.
void Image::Attach(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0) {
    // Comes before the fields change, because copying a newer surface back uses the old size,
    // stride, format and buffer.
    ReleaseSurface();
    m_width = width;
    m_height = height;
    m_stride = stride;
    m_format = format;
    m_scan0 = scan0;
    m_sync = Sync::Clean;
}

void Image::TakeDecoded(Image& other) {
    ReleaseSurface();
    other.SyncBuffer();
    other.ReleaseSurface();
    // Moving the pointer leaves the pixels at the same address, so other.m_scan0 is still right to
    // pass to Attach below. Afterwards the other image is emptied, so it no longer points at
    // pixels it has given away.
    m_owned = std::move(other.m_owned);
    Attach(other.m_width, other.m_height, other.m_stride, other.m_format, other.m_scan0);
    m_orientation = other.m_orientation;
    other.m_scan0 = nullptr;
    other.m_width = other.m_height = 0;
}

Status Image::LoadEncoded(const BYTE* data, std::size_t size) {
    detail::DecodedImage decoded;
    Status s = detail::DecodeImage(data, size, decoded);
    // A failed decode returns before the current pixels, size or orientation are touched.
    if (s != Ok) return SetStatus(s);
    m_owned = std::move(decoded.pixels);
    Attach(decoded.width, decoded.height, decoded.stride, decoded.format, m_owned.get());
    // The orientation is kept beside the pixels and not applied to them, so width and height are
    // those of the stored picture.
    m_orientation = decoded.orientation;
    return Ok;
}

void Image::ReleaseSurface() const {
    if (m_surface) {
        // Drawing not yet copied back would be lost with the surface.
        if (m_sync == Sync::SurfaceNewer) SyncBuffer();
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
    }
    m_sync = Sync::Clean;
}

void Image::SyncBuffer() const {
    if (!m_surface) return;
    // Needed even when nothing is converted: a surface that wraps the buffer may have drawing
    // pending in cairo that has not reached the memory yet.
    cairo_surface_flush(m_surface);
    if (m_sync != Sync::SurfaceNewer) return;
    const BYTE* data = cairo_image_surface_get_data(m_surface);
    const int stride = cairo_image_surface_get_stride(m_surface);
    // The surface and the buffer each have their own stride, so rows are converted one by one.
    for (INT y = 0; y < m_height; ++y)
        detail::RowFromPremultiplied(reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride),
                                     m_scan0 + std::size_t(y) * m_stride, m_format, m_width);
    m_sync = Sync::Clean;
}

const BYTE* Image::Pixels() const {
    SyncBuffer();
    return m_scan0;
}

// The change is recorded before the caller writes. Finish writing before SourceSurface runs again:
// it converts the buffer and marks it clean, so later writes through the same pointer would not
// show.
BYTE* Image::MutablePixels() {
    SyncBuffer();
    BufferChanged();
    return m_scan0;
}

void Image::BufferChanged() {
    if (!m_surface) return;
    if (m_format == PixelFormat32bppPARGB)
        cairo_surface_mark_dirty(m_surface);
    else
        m_sync = Sync::BufferNewer;
}

cairo_surface_t* Image::SourceSurface() const {
    if (!m_scan0) return nullptr;
    if (!m_surface) {
        // This format has cairo's ARGB32 layout, and cairo wants strides that are multiples of 4.
        // The surface then wraps the buffer itself, needs no conversion, and must be destroyed
        // before the buffer is freed.
        if (m_format == PixelFormat32bppPARGB && m_stride % 4 == 0) {
            m_surface = cairo_image_surface_create_for_data(m_scan0, CAIRO_FORMAT_ARGB32, m_width, m_height, m_stride);
            m_sync = Sync::Clean;
            return m_surface;
        }
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_width, m_height);
        // A new separate surface is empty; this makes the block below fill it from the buffer.
        m_sync = Sync::BufferNewer;
    }
    if (m_sync == Sync::BufferNewer) {
        // Cairo asks for a flush before its memory is written directly and for mark_dirty
        // afterwards.
        cairo_surface_flush(m_surface);
        BYTE* data = cairo_image_surface_get_data(m_surface);
        const int stride = cairo_image_surface_get_stride(m_surface);
        for (INT y = 0; y < m_height; ++y)
            detail::RowToPremultiplied(m_scan0 + std::size_t(y) * m_stride, m_format,
                                       reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride), m_width,
                                       PaletteEntries());
        cairo_surface_mark_dirty(m_surface);
        m_sync = Sync::Clean;
    }
    return m_surface;
}

// Pair it with EndDrawing: without that call a separate surface is not marked as newer, and the
// drawing is not copied back to the buffer.
cairo_surface_t* Image::BeginDrawing() { return SourceSurface(); }

void Image::EndDrawing() {
    if (!m_surface) return;
    // A surface that wraps the buffer has drawn into it already, so flushing is enough. A separate
    // one is converted back later, when the buffer is next needed.
    if (m_format == PixelFormat32bppPARGB && cairo_image_surface_get_data(m_surface) == m_scan0)
        cairo_surface_flush(m_surface);
    else
        m_sync = Sync::SurfaceNewer;
}

INT Image::GetPaletteSize() const {
    // ColorPalette already contains one entry, hence the subtraction: 256 entries take 255 ARGB
    // values beyond sizeof(ColorPalette).
    return INT(sizeof(ColorPalette) - sizeof(ARGB) + m_palette.size() * sizeof(ARGB));
}

Status Image::GetPalette(ColorPalette* palette, INT size) const {
    if (!palette || size < GetPaletteSize()) return SetStatus(InvalidParameter);
    palette->Flags = m_paletteFlags;
    palette->Count = UINT(m_palette.size());
    for (std::size_t i = 0; i < m_palette.size(); ++i) palette->Entries[i] = m_palette[i];
    return Ok;
}

Status Image::SetPalette(const ColorPalette* palette) {
    if (!palette || palette->Count > 256 || m_format != PixelFormat8bppIndexed) return SetStatus(InvalidParameter);
    // Filling all 256 entries keeps every 8-bit pixel index in range, however few colours are
    // given.
    m_palette.assign(256, 0xFF000000u);
    for (UINT i = 0; i < palette->Count; ++i) m_palette[i] = palette->Entries[i];
    m_paletteFlags = palette->Flags;
    // A surface made earlier was converted with the old palette and has to be made again.
    BufferChanged();
    return Ok;
}

Status Image::Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters*) {
    if (!filename || !clsidEncoder) return SetStatus(InvalidParameter);
    if (!HasPixels()) return SetStatus(InvalidParameter);
    std::vector<BYTE> bytes;
    // Encoding to memory first means a failed encode leaves the target file alone.
    Status s = detail::EncodeImage(*this, *clsidEncoder, bytes);
    if (s != Ok) return SetStatus(s);
    return SetStatus(WriteFileReplacing(NativePath(filename), bytes));
}

Status Image::Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters*) {
    if (!stream || !clsidEncoder) return SetStatus(InvalidParameter);
    if (!HasPixels()) return SetStatus(InvalidParameter);
    std::vector<BYTE> bytes;
    Status s = detail::EncodeImage(*this, *clsidEncoder, bytes);
    if (s != Ok) return SetStatus(s);
    if (!bytes.empty() && !stream->Write(bytes.data(), ULONG(bytes.size()))) return SetStatus(Win32Error);
    return Ok;
}

Status Image::RotateFlip(RotateFlipType type) {
    if (!HasPixels()) return SetStatus(InvalidParameter);
    if (type < RotateNoneFlipNone || type > Rotate270FlipX) return SetStatus(InvalidParameter);
    // The low two bits give the turns and the upper half of the range adds the flip, so type 5 is
    // one quarter turn and then a horizontal flip.
    const int turns = type & 3;  // quarter turns clockwise
    const bool flipX = type >= RotateNoneFlipX;
    const BYTE* src = Pixels();
    const INT w = m_width, h = m_height;
    const INT nw = (turns & 1) ? h : w, nh = (turns & 1) ? w : h;
    const INT bpp = detail::BytesPerPixel(m_format);
    const INT nstride = detail::StrideFor(nw, m_format);
    auto out = std::make_unique<BYTE[]>(std::size_t(nstride) * nh);
    for (INT y = 0; y < h; ++y)
        for (INT x = 0; x < w; ++x) {
            // Maps each source pixel to its target. In a 3 × 2 image turned once, pixel (0, 0)
            // goes to (1, 0), the top right of the 2 × 3 result; with the flip, nx becomes 2 - 1 -
            // 1 = 0.
            INT nx, ny;
            switch (turns) {
                case 1: nx = h - 1 - y; ny = x; break;
                case 2: nx = w - 1 - x; ny = h - 1 - y; break;
                case 3: nx = y; ny = w - 1 - x; break;
                default: nx = x; ny = y; break;
            }
            if (flipX) nx = nw - 1 - nx;
            std::memcpy(out.get() + std::size_t(ny) * nstride + std::size_t(nx) * bpp,
                        src + std::size_t(y) * m_stride + std::size_t(x) * bpp, bpp);
        }
    // The surface may wrap the old buffer, so it goes before the move below frees that memory.
    ReleaseSurface();
    m_owned = std::move(out);
    Attach(nw, nh, nstride, m_format, m_owned.get());
    return Ok;
}

UINT Image::GetPropertyItemSize(PROPID propId) const {
    if (propId != PropertyTagOrientation || !m_orientation) {
        SetStatus(PropertyNotFound);
        return 0;
    }
    return UINT(sizeof(PropertyItem) + sizeof(std::uint16_t));
}

Status Image::GetPropertyItem(PROPID propId, UINT propSize, PropertyItem* buffer) const {
    if (propId != PropertyTagOrientation || !m_orientation) return SetStatus(PropertyNotFound);
    if (!buffer || propSize < sizeof(PropertyItem) + sizeof(std::uint16_t)) return SetStatus(InvalidParameter);
    // The value is stored right behind the struct in the caller's buffer, which is why the
    // required size includes two more bytes. The item's value pointer is good as long as that
    // buffer.
    auto* value = reinterpret_cast<std::uint16_t*>(buffer + 1);
    *value = *m_orientation;
    buffer->id = propId;
    buffer->length = sizeof(std::uint16_t);
    buffer->type = PropertyTagTypeShort;
    buffer->value = value;
    return Ok;
}

}  // namespace Gdiplus
