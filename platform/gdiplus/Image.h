#pragma once
// An image held in memory: the base of Bitmap. Images are decoded from PNG, JPEG, GIF, BMP, TIFF
// and ICO data (other pixel formats become 24bppRGB or 32bppARGB) and saved through the encoders
// that GetImageEncoders lists. The resolution is always 96 dots per inch, so an image draws at
// its pixel size.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/StatusHolder.h"

class IStream;
typedef struct _cairo_surface cairo_surface_t;

namespace Gdiplus {

struct EncoderParameters;

struct PropertyItem {
    PROPID id;
    ULONG length;
    WORD type;
    void* value;
};

class Image : public StatusHolder {
public:
    virtual ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // The decoded file or stream; the result's GetLastStatus tells whether decoding worked.
    static Image* FromFile(const WCHAR* filename, BOOL useEmbeddedColorManagement = FALSE);
    static Image* FromStream(IStream* stream, BOOL useEmbeddedColorManagement = FALSE);

    virtual Image* Clone() const = 0;

    UINT GetWidth() const { return UINT(m_width); }
    UINT GetHeight() const { return UINT(m_height); }
    PixelFormat GetPixelFormat() const { return m_format; }
    ImageType GetType() const { return m_format ? ImageTypeBitmap : ImageTypeUnknown; }
    REAL GetHorizontalResolution() const { return 96.0f; }
    REAL GetVerticalResolution() const { return 96.0f; }

    Status Save(const WCHAR* filename, const CLSID* clsidEncoder, const EncoderParameters* params = nullptr);
    Status Save(IStream* stream, const CLSID* clsidEncoder, const EncoderParameters* params = nullptr);
    Status RotateFlip(RotateFlipType rotateFlipType);

    // The palette of an indexed image: 256 entries and its flags once SetPalette gave one (fewer
    // given entries are followed by opaque black); an indexed image without one reads its index
    // as grey. Other images keep no palette: GetPalette gives a count of 0.
    INT GetPaletteSize() const;
    Status GetPalette(ColorPalette* palette, INT size) const;
    Status SetPalette(const ColorPalette* palette);

    UINT GetPropertyItemSize(PROPID propId) const;
    Status GetPropertyItem(PROPID propId, UINT propSize, PropertyItem* buffer) const;

    // For the layer's own use.
    bool HasPixels() const { return m_scan0 != nullptr; }
    INT Stride() const { return m_stride; }
    // The 256 palette entries of an indexed image, null without.
    const ARGB* PaletteEntries() const { return m_palette.empty() ? nullptr : m_palette.data(); }
    // The pixel buffer, up to date with any drawing done through a graphics.
    const BYTE* Pixels() const;
    // A premultiplied surface with the image's current pixels (owned by the image).
    cairo_surface_t* SourceSurface() const;
    // The surface a graphics draws on; EndDrawing tells the image that it changed.
    cairo_surface_t* BeginDrawing();
    void EndDrawing();

protected:
    Image() = default;
    // Allocates zeroed pixels; refuses sizes beyond the layer's limit.
    Status Allocate(INT width, INT height, PixelFormat format);
    void Attach(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0);
    void TakeDecoded(Image& other);
    BYTE* MutablePixels();  // syncs, and marks the buffer as changed
    void BufferChanged();
    Status LoadEncoded(const BYTE* data, std::size_t size);

    INT m_width = 0;
    INT m_height = 0;
    PixelFormat m_format = PixelFormatUndefined;
    INT m_stride = 0;
    std::unique_ptr<BYTE[]> m_owned;
    BYTE* m_scan0 = nullptr;
    std::optional<std::uint16_t> m_orientation;
    std::vector<ARGB> m_palette;
    UINT m_paletteFlags = 0;

private:
    enum class Sync { Clean, BufferNewer, SurfaceNewer };
    void ReleaseSurface() const;
    void SyncBuffer() const;

    mutable cairo_surface_t* m_surface = nullptr;
    mutable Sync m_sync = Sync::Clean;
};

// Images wider or higher than this, or with more pixels than the second limit, are refused: the
// side is the largest that cairo draws and writes as PNG, so every image that exists can be saved.
constexpr INT kMaxImageSide = 32767;
constexpr std::int64_t kMaxImagePixels = std::int64_t(1) << 26;

}  // namespace Gdiplus
