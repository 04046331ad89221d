/*
 * Turns a cursor id into its hotspot and its pixels. One range check guards both lookups: the
 * hotspot comes from a table, the picture from a resource that is decoded, wrapped in a bitmap and
 * read back through the bitmap's cairo surface. The output is written only after the last failure
 * check has passed.
 */
#include "window/ProgramCursors.h"

#include <cairo.h>

#include <cstring>

#include "platform/ResourceTable.h"
#include "platform/gdiplus/Gdiplus.h"
#include "platform/gdiplus/ImageCodec.h"
#include "window/CWnd.h"

namespace {

// Indexed by the id less kFirstProgramCursor: index 5, the sixth id, gives (16, 16).
constexpr POINT kHotSpots[] = {
    {3, 7},   {15, 14}, {15, 14}, {15, 14}, {8, 8}, {16, 16}, {16, 16}, {10, 4}, {1, 1},   {1, 1},   {1, 1},   {7, 7},  {8, 8},
    {15, 14}, {8, 8},   {8, 1},   {8, 2},   {1, 1}, {0, 0},   {0, 0},   {0, 0}, {0, 0},   {15, 15}, {16, 15}, {6, 0}, {1, 1},
};
static_assert(sizeof(kHotSpots) / sizeof(kHotSpots[0]) == kLastProgramCursor - kFirstProgramCursor + 1);

bool IsProgramCursor(std::uintptr_t id) { return id >= kFirstProgramCursor && id <= kLastProgramCursor; }

}  // namespace

POINT ProgramCursorHotSpot(std::uintptr_t id) { return IsProgramCursor(id) ? kHotSpots[id - kFirstProgramCursor] : POINT{}; }

bool LoadProgramCursorPicture(std::uintptr_t id, ProgramCursorPicture& out) {
    if (!IsProgramCursor(id)) return false;
    const auto bytes = qm::resources::FindResourceData("CURSOR", UINT(id));
    if (!bytes) return false;
    Gdiplus::detail::DecodedImage decoded;
    if (Gdiplus::detail::DecodeImage(bytes->data, bytes->size, decoded) != Gdiplus::Ok) return false;
    // GDI+ leaves a buffer passed this way with the caller, so decoded has to outlive picture.
    Gdiplus::Bitmap picture(decoded.width, decoded.height, decoded.stride, decoded.format, decoded.pixels.get());
    cairo_surface_t* surface = picture.SourceSurface();
    if (!surface || decoded.width <= 0 || decoded.height <= 0) return false;
    // Cairo requires a flush before the image memory is read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    out.width = decoded.width;
    out.height = decoded.height;
    out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    // Row by row, because cairo may pad its rows: the source advances by stride bytes, the packed
    // output by width pixels.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.pixels.data() + std::size_t(y) * std::size_t(out.width), data + std::size_t(y) * std::size_t(stride),
                    std::size_t(out.width) * 4);
    return true;
}
