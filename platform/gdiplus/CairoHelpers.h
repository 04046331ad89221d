#pragma once
// Conversions between the layer's types and cairo's, shared by the drawing classes. Internal.
#include <cairo.h>

#include "platform/gdiplus/GdiplusTypes.h"

namespace Gdiplus {
class GraphicsPath;
class Matrix;
}  // namespace Gdiplus

namespace Gdiplus::detail {

inline cairo_matrix_t ToCairo(const double* m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m[0], m[1], m[2], m[3], m[4], m[5]);
    return c;
}

inline void SetSourceArgb(cairo_t* cr, ARGB c) {
    cairo_set_source_rgba(cr, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0, (c & 0xff) / 255.0,
                          (c >> 24) / 255.0);
}

inline void AddStopArgb(cairo_pattern_t* p, double offset, ARGB c) {
    cairo_pattern_add_color_stop_rgba(p, offset, ((c >> 16) & 0xff) / 255.0, ((c >> 8) & 0xff) / 255.0,
                                      (c & 0xff) / 255.0, (c >> 24) / 255.0);
}

// Straight ARGB ↔ cairo's premultiplied ARGB32 word.
inline std::uint32_t Premultiply(ARGB c) {
    std::uint32_t a = c >> 24;
    if (a == 255) return c;
    if (a == 0) return 0;
    auto mul = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    return (a << 24) | (mul((c >> 16) & 0xff) << 16) | (mul((c >> 8) & 0xff) << 8) | mul(c & 0xff);
}

inline ARGB Unpremultiply(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto div = [a](std::uint32_t v) {
        std::uint32_t r = (v * 255 + a / 2) / a;
        return r > 255 ? 255u : r;
    };
    return (a << 24) | (div((p >> 16) & 0xff) << 16) | (div((p >> 8) & 0xff) << 8) | div(p & 0xff);
}

// Replaces cairo's current path by the path's figures.
void AppendPath(cairo_t* cr, const GraphicsPath& path);

// The brush-space → user-space transform as a cairo pattern matrix (user → pattern).
void SetPatternTransform(cairo_pattern_t* pattern, const Matrix& brushTransform);

}  // namespace Gdiplus::detail
