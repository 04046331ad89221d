#pragma once
// An SVG document read into the shapes a panel draws: each shape a visibility flag, a fill and a
// stroke colour (or none), a stroke width and paths of cubic Béziers in image pixels (the first
// point, then three points per segment). Read: svg's size and view box, g, path (every command,
// arcs as cubics), rect, circle, ellipse, line, polyline, polygon; transform, fill, stroke,
// stroke-width, opacity, fill-opacity, stroke-opacity, display, visibility, color and the style
// attribute; named, #rgb, #rrggbb and rgb() colours. A gradient or pattern paint paints nothing.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "platform/gdiplus/GdiplusTypes.h"

struct SvgPath {
    std::vector<Gdiplus::PointF> points;
    bool closed = false;
};

struct SvgShape {
    bool visible = true;
    std::optional<Gdiplus::ARGB> fill;
    std::optional<Gdiplus::ARGB> stroke;
    float strokeWidth = 1;
    std::vector<SvgPath> paths;
};

struct SvgImage {
    float width = 0;
    float height = 0;
    std::vector<SvgShape> shapes;
};

// Null for text that is no SVG document, for a size or view box that is not positive, and for
// groups nested beyond kMaxSvgNesting. Work is bounded by the text's length.
std::unique_ptr<SvgImage> ParseSvg(const char* text, std::size_t length);

constexpr int kMaxSvgNesting = 1000;
