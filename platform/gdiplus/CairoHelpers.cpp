/*
 * Replays a path's point and type arrays as cairo calls, and sets brush transforms on cairo
 * patterns.
 */
#include "platform/gdiplus/CairoHelpers.h"

#include <cstddef>

#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Matrix.h"

namespace Gdiplus::detail {

void AppendPath(cairo_t* cr, const GraphicsPath& path) {
    cairo_new_path(cr);
    const auto& pts = path.Points();
    const auto& types = path.Types();
    const std::size_t n = pts.size();
    for (std::size_t i = 0; i < n; ++i) {
        BYTE kind = types[i] & PathPointTypePathTypeMask;
        if (kind == PathPointTypeStart) {
            cairo_move_to(cr, pts[i].X, pts[i].Y);
        } else if (kind == PathPointTypeBezier && i + 2 < n) {
            // A curve uses this point and the next two. Moving i to the last one makes the close
            // test below read the end point's flag. A curve cut short falls to straight lines.
            cairo_curve_to(cr, pts[i].X, pts[i].Y, pts[i + 1].X, pts[i + 1].Y, pts[i + 2].X, pts[i + 2].Y);
            i += 2;
        } else {
            cairo_line_to(cr, pts[i].X, pts[i].Y);
        }
        if (types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr);
    }
}

void SetPatternTransform(cairo_pattern_t* pattern, const Matrix& brushTransform) {
    cairo_matrix_t m = ToCairo(brushTransform.Elements());
    // Cairo wants user to pattern, hence the inverse: a brush scaled by 2 gets 0.5. A transform
    // without an inverse is replaced by identity.
    if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) cairo_matrix_init_identity(&m);
    cairo_pattern_set_matrix(pattern, &m);
}

}  // namespace Gdiplus::detail
