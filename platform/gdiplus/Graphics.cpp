/*
 * Draws shapes, images and text onto a cairo surface through one context, with the world matrix,
 * clip and quality modes held in the Graphics object. Shapes reach StrokePath or FillGraphicsPath
 * as a GraphicsPath; these, like text and images, hand a lambda to Render, which brings the clip
 * up to date, sets up cairo state, runs the lambda and undoes the state. The clip is kept in
 * device space as a Region, and changes only mark it dirty, so cairo sees it at the next draw.
 * Clips cairo cannot intersect directly become an alpha mask.
 */
#include "platform/gdiplus/Graphics.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "platform/gdiplus/Brush.h"
#include "platform/gdiplus/CachedBitmap.h"
#include "platform/gdiplus/CairoHelpers.h"
#include "platform/gdiplus/Color.h"
#include "platform/gdiplus/ColorMatrixPass.h"
#include "platform/gdiplus/CustomLineCap.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Image.h"
#include "platform/gdiplus/ImageAttributes.h"
#include "platform/gdiplus/PathGeometry.h"
#include "platform/gdiplus/Pen.h"
#include "platform/gdiplus/PixelFormats.h"
#include "platform/gdiplus/StringFormat.h"
#include "platform/gdiplus/TextLayout.h"

namespace Gdiplus {
namespace {

using detail::DPoint;
using detail::RegionNode;

bool IsSmooth(SmoothingMode m) {
    return m == SmoothingModeHighQuality || m == SmoothingModeAntiAlias || m == SmoothingModeAntiAlias8x8;
}

// One piece of a clip that cairo can intersect directly; an inverted item keeps what lies outside.
struct ClipItem {
    // Points into the region tree without owning it, so an item must not outlive the region or
    // survive a change to it.
    const RegionNode* node;
    bool inverted;
};

// An inverted shape is subtracted by adding a huge outer rectangle to its path. A winding path
// fails this test, so excluding one sends the clip to the mask.
bool IsSimpleShape(const RegionNode& n, bool forInversion) {
    if (n.kind == RegionNode::Rectangle) return true;
    // Outside-of via the even-odd rule is exact only for alternate-filled paths.
    return n.kind == RegionNode::Path && (!forInversion || n.path->GetFillMode() == FillModeAlternate);
}

// False when the region needs a mask; `empty` is set when nothing can be drawn.
bool CollectClipItems(const RegionNode& n, std::vector<ClipItem>& items, bool& empty) {
    // The collected items are all intersected in the end, so a case may only add shapes that
    // narrow the result. An infinite region adds nothing, and a list without items means no
    // clipping.
    switch (n.kind) {
        case RegionNode::Infinite: return true;
        // Emptiness is a success: the combinations accepted below stay empty once an operand being
        // walked is empty, so one flag serves the whole tree.
        case RegionNode::Empty: empty = true; return true;
        case RegionNode::Rectangle:
        case RegionNode::Path: items.push_back({&n, false}); return true;
        case RegionNode::Combined:
            if (n.mode == CombineModeIntersect)
                return CollectClipItems(*n.left, items, empty) && CollectClipItems(*n.right, items, empty);
            // Left minus right equals left intersected with the outside of right. A large
            // rectangle with a small one excluded gives two items, the first plain and the second
            // inverted.
            if (n.mode == CombineModeExclude && IsSimpleShape(*n.right, true)) {
                if (!CollectClipItems(*n.left, items, empty)) return false;
                items.push_back({n.right.get(), true});
                return true;
            }
            // Complement is exclusion with the operands swapped: right minus left.
            if (n.mode == CombineModeComplement && IsSimpleShape(*n.left, true)) {
                if (!CollectClipItems(*n.right, items, empty)) return false;
                items.push_back({n.left.get(), true});
                return true;
            }
            // Unions, exclusive-ors and subtractions of complex shapes are not plain
            // intersections. The caller drops the items gathered so far and uses RenderRegion.
            return false;
    }
    return false;
}

// Coordinates are used as they stand, so the context needs an identity matrix when the region is
// in device space.
void AppendShape(cairo_t* cr, const RegionNode& n) {
    if (n.kind == RegionNode::Rectangle) {
        cairo_new_path(cr);
        cairo_rectangle(cr, n.rect.X, n.rect.Y, n.rect.Width, n.rect.Height);
    } else {
        detail::AppendPath(cr, *n.path);
    }
}

// Rasterises a region tree into an alpha-only surface. A new image surface starts cleared, so an
// empty region needs no work. The caller owns the result and must destroy it. A combined node
// renders both children at full size first, so memory use grows with the depth of the tree.
cairo_surface_t* RenderRegion(const RegionNode& n, int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_t* cr = cairo_create(s);
    // Hard edges keep each mask pixel fully in or out, so the operators below act as plain set
    // logic.
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    switch (n.kind) {
        case RegionNode::Empty: break;
        case RegionNode::Infinite: cairo_paint(cr); break;
        case RegionNode::Rectangle:
        case RegionNode::Path:
            AppendShape(cr, n);
            cairo_set_fill_rule(cr, n.kind == RegionNode::Path && n.path->GetFillMode() == FillModeWinding
                                        ? CAIRO_FILL_RULE_WINDING
                                        : CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill(cr);
            break;
        case RegionNode::Combined: {
            cairo_surface_t* a = RenderRegion(*n.left, w, h);
            cairo_surface_t* b = RenderRegion(*n.right, w, h);
            // Complement means right minus left, so the operands trade places and share the
            // subtracting operator with Exclude.
            cairo_surface_t* first = n.mode == CombineModeComplement ? b : a;
            cairo_surface_t* second = n.mode == CombineModeComplement ? a : b;
            cairo_set_source_surface(cr, first, 0, 0);
            cairo_paint(cr);
            cairo_operator_t op = CAIRO_OPERATOR_OVER;
            // IN keeps the second shape only where the first is, XOR keeps what lies in exactly
            // one of them, and DEST_OUT erases the second from the first. Other modes keep OVER,
            // which makes a union.
            switch (n.mode) {
                case CombineModeIntersect: op = CAIRO_OPERATOR_IN; break;
                case CombineModeXor: op = CAIRO_OPERATOR_XOR; break;
                case CombineModeExclude:
                case CombineModeComplement: op = CAIRO_OPERATOR_DEST_OUT; break;
                default: break;
            }
            cairo_set_operator(cr, op);
            cairo_set_source_surface(cr, second, 0, 0);
            cairo_paint(cr);
            cairo_surface_destroy(a);
            cairo_surface_destroy(b);
            break;
        }
    }
    cairo_destroy(cr);
    return s;
}

// The factor by which the matrix scales area, up to its sign. The translation in m[4] and m[5]
// plays no part.
double Det(const double* m) { return m[0] * m[3] - m[1] * m[2]; }

DPoint Sub(DPoint a, DPoint b) { return {a.x - b.x, a.y - b.y}; }
double Len(DPoint v) { return std::hypot(v.x, v.y); }

// Cuts `length` off one end of a polyline; false when nothing is left.
bool TrimPolyline(std::vector<DPoint>& pts, double length, bool atEnd) {
    // A zero or negative length cuts nothing but still reports whether there is a line to draw.
    if (length <= 0) return pts.size() >= 2;
    // The cutting is done at the back, where removing points is cheap, so the start is trimmed by
    // reversing the list and turning it back afterwards.
    if (!atEnd) std::reverse(pts.begin(), pts.end());
    while (pts.size() >= 2) {
        DPoint a = pts[pts.size() - 2], b = pts.back();
        double seg = Len(Sub(b, a));
        // Segments no longer than the remaining length go whole, and the next one is shortened.
        // For (0,0), (10,0), (13,0) and length 5, the last segment takes 3, 2 remain, t is 0.8 and
        // the line now ends at (8,0).
        if (seg > length) {
            double t = (seg - length) / seg;
            pts.back() = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            break;
        }
        length -= seg;
        pts.pop_back();
    }
    if (!atEnd) std::reverse(pts.begin(), pts.end());
    return pts.size() >= 2;
}

// The end point and outward direction of a polyline end.
bool EndDirection(const std::vector<DPoint>& pts, bool atEnd, DPoint& end, DPoint& dir) {
    if (pts.size() < 2) return false;
    end = atEnd ? pts.back() : pts.front();
    // Walks inward past points that coincide with the end, as a zero-length step has no direction.
    // When all points coincide the result is false and no cap is drawn.
    for (size_t k = 1; k < pts.size(); ++k) {
        DPoint other = atEnd ? pts[pts.size() - 1 - k] : pts[k];
        DPoint d = Sub(end, other);
        double l = Len(d);
        if (l > 1e-9) {
            // Scaled to unit length, which DrawCap relies on when it measures along this vector.
            dir = {d.x / l, d.y / l};
            return true;
        }
    }
    return false;
}

// These are the caps cairo can draw itself; a missing anchor counts as a flat end.
bool IsPlainCap(LineCap c) { return c == LineCapFlat || c == LineCapSquare || c == LineCapRound || c == LineCapNoAnchor; }

cairo_line_cap_t CairoCap(LineCap c) {
    return c == LineCapSquare ? CAIRO_LINE_CAP_SQUARE : c == LineCapRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT;
}

// How much a cap shortens the line, in user units for pen width w.
double CapInset(LineCap cap, const CustomLineCap* custom, double w) {
    // The arrow head in DrawCap reaches 2w back from the end, so the line stops at its base and
    // does not show beside the tip.
    if (cap == LineCapArrowAnchor) return 2 * w;
    // The inset is counted in pen widths: 0.5 at width 4 and scale 1 cuts 2 units.
    if (cap == LineCapCustom && custom) return custom->GetBaseInset() * w * custom->GetWidthScale();
    return 0;
}

// Draws a cap shape at `e` pointing along `d` with the current source.
void DrawCap(cairo_t* cr, LineCap cap, const CustomLineCap* custom, DPoint e, DPoint d, double w, double userWidth) {
    // n is d turned by a quarter. The two form the cap's own axes, with the line's end as their
    // origin.
    const DPoint n{-d.y, d.x};
    // Turns cap coordinates into user space. With the end at (10,5) and d = (1,0), at(2,1) is
    // (12,6).
    auto at = [&](double along, double across) { return DPoint{e.x + d.x * along + n.x * across, e.y + d.y * along + n.y * across}; };
    auto polygon = [&](std::initializer_list<DPoint> pts) {
        cairo_new_path(cr);
        bool first = true;
        for (const DPoint& p : pts) {
            if (first) cairo_move_to(cr, p.x, p.y);
            else cairo_line_to(cr, p.x, p.y);
            first = false;
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    };
    // Plain caps match the line's half width, while the anchors are sized from the full width and
    // so stand out beyond the line.
    const double h = w / 2;
    switch (cap) {
        case LineCapSquare: polygon({at(0, h), at(h, h), at(h, -h), at(0, -h)}); break;
        case LineCapRound:
            // A whole disc is filled; its inner half lies over the line.
            cairo_new_path(cr);
            cairo_arc(cr, e.x, e.y, h, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
            break;
        case LineCapTriangle: polygon({at(0, h), at(h, 0), at(0, -h)}); break;
        case LineCapSquareAnchor: polygon({at(-w, w), at(w, w), at(w, -w), at(-w, -w)}); break;
        case LineCapRoundAnchor:
            cairo_new_path(cr);
            cairo_arc(cr, e.x, e.y, w, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
            break;
        case LineCapDiamondAnchor: polygon({at(1.5 * w, 0), at(0, 1.5 * w), at(-1.5 * w, 0), at(0, -1.5 * w)}); break;
        case LineCapArrowAnchor: {
            // Makes the head equilateral: its height is 2w and its side 4w over the square root of
            // 3, about 2.31w.
            const double half = 2 * w / std::sqrt(3.0);
            polygon({at(0, 0), at(-2 * w, half), at(-2 * w, -half)});
            break;
        }
        case LineCapCustom: {
            if (!custom) break;
            const double s = w * custom->GetWidthScale();
            // A fill path wins over a stroke path; with neither there is nothing to draw.
            const GraphicsPath* path = custom->FillPath() ? custom->FillPath() : custom->StrokePath();
            if (!path) break;
            // Cap space: +y outward along the line, +x across it.
            const double m[6] = {-n.x * s, -n.y * s, d.x * s, d.y * s, e.x, e.y};
            // The copy is transformed instead of the cairo matrix, so the cap's own path stays as
            // it is and the stroke width below is not scaled by s. For d = (1,0) and s = 2, cap
            // point (1,3) lands at e + (6,-2).
            GraphicsPath placed(*path);
            Matrix mm;
            mm.SetElementsD(m);
            placed.Transform(&mm);
            detail::AppendPath(cr, placed);
            if (custom->FillPath()) {
                cairo_fill(cr);
            } else {
                cairo_set_line_width(cr, userWidth);
                cairo_stroke(cr);
            }
            break;
        }
        default: break;
    }
}

}  // namespace

// A null image or one without pixels leaves the object in an error state: no cairo context is
// made, and Render then refuses to draw.
Graphics::Graphics(Image* image) : m_image(image) {
    if (!image || !image->HasPixels()) {
        m_image = nullptr;
        SetStatus(InvalidParameter);
        return;
    }
    Init(image->BeginDrawing());
}

Graphics::Graphics(cairo_surface_t* surface) {
    if (!surface) {
        SetStatus(InvalidParameter);
        return;
    }
    Init(surface);
}

// cairo_create takes its own reference to the surface. Only an image surface is asked for its
// size; for other kinds ApplyClip sizes its mask from the clip's bounds.
void Graphics::Init(cairo_surface_t* surface) {
    m_cr = cairo_create(surface);
    if (cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE) {
        m_width = cairo_image_surface_get_width(surface);
        m_height = cairo_image_surface_get_height(surface);
    }
}

Graphics::~Graphics() {
    ReleaseClipMask();
    if (m_pango) g_object_unref(m_pango);
    if (m_cr) {
        // Flushing completes pending drawing before the context lets go of the surface, so code
        // that reads the pixels next sees the finished picture.
        cairo_surface_flush(cairo_get_target(m_cr));
        cairo_destroy(m_cr);
    }
}

void Graphics::Flush() {
    if (m_cr) cairo_surface_flush(cairo_get_target(m_cr));
}

bool Graphics::HalfPixelRule() const {
    // Without half-pixel offset, pixel centres sit on whole coordinates.
    return m_pixelOffset != PixelOffsetModeHalf && m_pixelOffset != PixelOffsetModeHighQuality;
}

// The matrix for shapes and text: the world matrix followed by the half-pixel shift. The shift is
// added to the translation, so it is half a device pixel at any world scale. With an identity
// world, a vertical line of width 1 at x = 10 covers 10 to 11 on the device, one whole column.
void Graphics::ShapeMatrix(double* out) const {
    const double* w = m_world.Elements();
    std::copy(w, w + 6, out);
    if (HalfPixelRule()) {
        out[4] += 0.5;
        out[5] += 0.5;
    }
}

void Graphics::ReleaseClipMask() {
    if (m_clipMask) cairo_surface_destroy(m_clipMask);
    m_clipMask = nullptr;
}

// Brings cairo's clip in line with m_clip after a change. The outcome is one of three: m_clipEmpty
// is set, cairo gets a chain of clips, or m_clipMask holds a mask for Render.
void Graphics::ApplyClip() {
    if (!m_clipDirty) return;
    m_clipDirty = false;
    ReleaseClipMask();
    // cairo_clip can only narrow, so the old clip has to go before new items are added.
    cairo_reset_clip(m_cr);
    m_clipEmpty = false;
    std::vector<ClipItem> items;
    bool empty = false;
    if (CollectClipItems(*m_clip.Root(), items, empty)) {
        if (empty) {
            // Render returns early when this is set, so cairo needs no clip of its own.
            m_clipEmpty = true;
            return;
        }
        // Set at the outer level: a save/restore around it would drop the clip again.
        cairo_identity_matrix(m_cr);
        // The region is already in device space and measuring text may have left another matrix
        // behind, hence the identity above. Render chooses the antialiasing anew for each draw, so
        // this setting does not carry over.
        cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE);
        // Each pass intersects with the clip so far, which is how a flat list can stand for the
        // tree.
        for (const ClipItem& item : items) {
            AppendShape(m_cr, *item.node);
            if (item.inverted) {
                // Larger outer rectangles overflow cairo's fixed-point clip arithmetic.
                cairo_rectangle(m_cr, -1048576.0, -1048576.0, 2097152.0, 2097152.0);
                // Under the even-odd rule, the area inside both the shape and the outer rectangle
                // is crossed twice and drops out, leaving the outside.
                cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_EVEN_ODD);
            } else {
                cairo_set_fill_rule(m_cr, item.node->kind == RegionNode::Path &&
                                                  item.node->path->GetFillMode() == FillModeWinding
                                              ? CAIRO_FILL_RULE_WINDING
                                              : CAIRO_FILL_RULE_EVEN_ODD);
            }
            cairo_clip(m_cr);
        }
        return;
    }
    int w = m_width, h = m_height;
    // Without a known surface size the clip's bounds decide. The mask starts at the origin, so the
    // right and bottom edges give its size, held between 1 and 16384 a side.
    if (w <= 0 || h <= 0) {
        RectF b = detail::RegionBounds(*m_clip.Root());
        w = std::clamp(int(std::ceil(b.GetRight())), 1, 16384);
        h = std::clamp(int(std::ceil(b.GetBottom())), 1, 16384);
    }
    m_clipMask = RenderRegion(*m_clip.Root(), w, h);
}

// Runs one drawing lambda under the current clip and smoothing. The lambda sets its own matrix,
// and what it changes in the cairo state is undone afterwards. A return inside it leaves only the
// lambda, so the restore and EndDrawing below still run. A draw that is wholly clipped away counts
// as success.
template <class F>
Status Graphics::Render(F&& draw, Paint paint) {
    if (!m_cr) return SetStatus(InvalidParameter);
    // This has to come before cairo_save, or the restore would drop the new clip while m_clipDirty
    // says it is in place.
    ApplyClip();
    if (m_clipEmpty) return Ok;
    if (m_image) m_image->BeginDrawing();
    const bool masked = m_clipMask != nullptr;
    cairo_save(m_cr);
    // With a mask, the drawing goes to a temporary group first, so that the finished result can be
    // painted through the mask in one step.
    if (masked) cairo_push_group(m_cr);
    // SOURCE replaces pixels, alpha included, instead of blending, so Clear can make them
    // transparent again.
    if (paint == Paint::Source) cairo_set_operator(m_cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_antialias(m_cr, IsSmooth(m_smoothing) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    draw();
    if (masked) {
        // Popping brings back the state from before the push, so the operator must be chosen
        // again. The mask is in device pixels, hence the identity matrix.
        cairo_pop_group_to_source(m_cr);
        cairo_identity_matrix(m_cr);
        cairo_set_operator(m_cr, paint == Paint::Source ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
        // The mask bounds SOURCE as well: where it is zero, the old pixels stay.
        cairo_mask_surface(m_cr, m_clipMask, 0, 0);
    }
    cairo_restore(m_cr);
    if (m_image) m_image->EndDrawing();
    // A cairo error sticks to the context and turns later calls into no-ops, so one check here
    // covers the steps above.
    cairo_status_t st = cairo_status(m_cr);
    return st == CAIRO_STATUS_SUCCESS ? Ok : SetStatus(st == CAIRO_STATUS_NO_MEMORY ? OutOfMemory : GenericError);
}

// Ignores the world matrix but respects the clip, so only the clipped area changes.
Status Graphics::Clear(const Color& color) {
    return Render(
        [&] {
            cairo_identity_matrix(m_cr);
            detail::SetSourceArgb(m_cr, color.GetValue());
            cairo_paint(m_cr);
        },
        Paint::Source);
}

// The matrix passed in must be the one already set on m_cr. cairo_set_source ties the pattern to
// the user space of that moment, and later matrix changes do not move it.
void Graphics::SetBrushSource(const Brush& brush, const double* userToDevice) {
    cairo_pattern_t* pattern = brush.CreatePattern(userToDevice);
    if (brush.GetType() == BrushTypeTextureFill && HalfPixelRule()) {
        // Texels land on whole pixels as image pixels do, so the half-pixel rule is undone for them.
        double m[6];
        std::copy(userToDevice, userToDevice + 6, m);
        cairo_matrix_t inv = detail::ToCairo(m);
        // The inverse turns half a device pixel into user units, and transform_distance leaves the
        // translation out. At a world scale of 2 the shift is 0.25. When there is no inverse, the
        // pattern stays as it was.
        if (cairo_matrix_invert(&inv) == CAIRO_STATUS_SUCCESS) {
            double vx = 0.5, vy = 0.5;
            cairo_matrix_transform_distance(&inv, &vx, &vy);
            cairo_matrix_t shift, pm, result;
            cairo_matrix_init_translate(&shift, vx, vy);
            cairo_pattern_get_matrix(pattern, &pm);
            // cairo applies the left matrix first, so a point is shifted and then mapped to the
            // pattern. With an identity world and pattern matrix, device centre 10.5 is user point
            // 10 and is shifted to 10.5, the centre of texel 10.
            cairo_matrix_multiply(&result, &shift, &pm);
            cairo_pattern_set_matrix(pattern, &result);
        }
    }
    cairo_set_source(m_cr, pattern);
    // The context holds its own reference, so this one can be released.
    cairo_pattern_destroy(pattern);
}

Status Graphics::FillGraphicsPath(const Brush* brush, const GraphicsPath& path) {
    if (!brush) return SetStatus(InvalidParameter);
    return Render([&] {
        double m[6];
        ShapeMatrix(m);
        cairo_matrix_t cm = detail::ToCairo(m);
        cairo_set_matrix(m_cr, &cm);
        SetBrushSource(*brush, m);
        detail::AppendPath(m_cr, path);
        cairo_set_fill_rule(m_cr, path.GetFillMode() == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(m_cr);
    });
}

// Strokes a path in one of two ways. When cairo can draw both ends itself, the path goes to it
// whole. Otherwise the figures are flattened, their open ends are trimmed and stroked flat, and
// DrawCap adds the end shapes. The width is settled first, since dashes, trimming and caps all
// depend on it.
Status Graphics::StrokePath(const Pen* pen, const GraphicsPath& path) {
    if (!pen) return SetStatus(InvalidParameter);
    return Render([&] {
        double m[6];
        ShapeMatrix(m);
        cairo_matrix_t cm = detail::ToCairo(m);
        cairo_set_matrix(m_cr, &cm);
        // The brush is set before the pen's transform is applied, so that transform shapes the nib
        // but does not move the brush.
        SetBrushSource(*pen->Fill(), m);

        double nib[6];
        Matrix::Compose(pen->Transform().Elements(), m, nib);
        // The nib's mean device scale, the square root of its area factor. A nib stretched 4 by 1
        // has determinant 4 and scale 2.
        const double scale = std::sqrt(std::abs(Det(nib)));
        // The negated test catches NaN as well as zero; either would spoil the divisions below.
        if (!(scale > 0)) return;
        // The width passes through two adjustments below. For example, 0.25 at scale 2 is half a
        // device pixel, so the minimum raises w to 0.5.
        double w = pen->GetWidth();
        // Stroking multiplies by the scale again, so a width in pixels comes out the same at any
        // zoom.
        if (pen->GetUnit() == UnitPixel) w /= scale;
        // A line is at least one device pixel wide.
        if (w * scale < 1.0) w = 1.0 / scale;

        const LineCap startCap = pen->GetStartCap(), endCap = pen->GetEndCap();
        const std::vector<REAL> dashes = pen->DashUnits();
        // cairo has one cap setting for both ends, so two different plain caps take the manual
        // way, unless the line is dashed and the dash cap decides.
        const bool plainCaps = IsPlainCap(startCap) && IsPlainCap(endCap) && (startCap == endCap || !dashes.empty());
        const bool inset = pen->GetAlignment() == PenAlignmentInset;

        // Figures whose ends need shapes of their own are flattened, trimmed and capped by hand.
        std::vector<detail::Polyline> figures;
        if (!plainCaps) figures = detail::FlattenFigures(path.Points(), path.Types(), nullptr, 0.1);
        auto buildStrokedPath = [&] {
            if (plainCaps) {
                detail::AppendPath(m_cr, path);
                return;
            }
            cairo_new_path(m_cr);
            // Each figure is taken as a copy, because trimming must not change figures: the
            // original ends place the caps later.
            for (auto f : figures) {
                if (!f.closed) {
                    // A line used up by its insets is left out of the stroke, but its caps are
                    // still drawn below.
                    if (!TrimPolyline(f.pts, CapInset(startCap, pen->CustomStartCap(), w), false)) continue;
                    if (!TrimPolyline(f.pts, CapInset(endCap, pen->CustomEndCap(), w), true)) continue;
                }
                for (size_t i = 0; i < f.pts.size(); ++i) {
                    if (i == 0) cairo_move_to(m_cr, f.pts[i].x, f.pts[i].y);
                    else cairo_line_to(m_cr, f.pts[i].x, f.pts[i].y);
                }
                if (f.closed) cairo_close_path(m_cr);
            }
        };

        cairo_save(m_cr);
        // cairo keeps path points in device space, so a path built before the pen's matrix is
        // applied stays put, and the matrix affects only the nib.
        buildStrokedPath();
        if (inset) {
            // An inset pen must stay inside the shape. The path becomes the clip and the stroke is
            // doubled, so its inner half has the full width: a pen of 4 strokes 8 and shows 4.
            cairo_clip_preserve(m_cr);
            w *= 2;
        }
        cairo_matrix_t penMatrix = detail::ToCairo(pen->Transform().Elements());
        cairo_transform(m_cr, &penMatrix);
        cairo_set_line_width(m_cr, w);
        // Indexed by the line join value, clamped to the table; the last entry draws as an
        // ordinary miter.
        static constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_BEVEL,
                                                       CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_MITER};
        cairo_set_line_join(m_cr, kJoins[std::clamp(int(pen->GetLineJoin()), 0, 3)]);
        cairo_set_miter_limit(m_cr, pen->GetMiterLimit());
        if (!dashes.empty()) {
            // Dash lengths are multiples of the pen width, so an inset pen goes back to the width
            // before doubling. At width 4, a dash of 3 is 12 units long.
            const double unit = inset ? w / 2 : w;
            std::vector<double> lengths;
            for (REAL d : dashes) lengths.push_back(d * unit);
            cairo_set_dash(m_cr, lengths.data(), int(lengths.size()), pen->GetDashOffset() * unit);
            cairo_set_line_cap(m_cr, pen->GetDashCap() == DashCapRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
        } else {
            // Caps drawn by hand need the line to stop exactly at the trimmed point, so cairo adds
            // nothing there.
            cairo_set_line_cap(m_cr, plainCaps ? CairoCap(startCap) : CAIRO_LINE_CAP_BUTT);
        }
        cairo_stroke(m_cr);
        // The pen's matrix and the inset clip are gone after this, while the brush is still the
        // source, so DrawCap works in the path's own coordinates.
        cairo_restore(m_cr);

        if (plainCaps) return;
        for (const auto& f : figures) {
            // A closed figure has no ends to cap.
            if (f.closed) continue;
            DPoint e, d;
            if (startCap != LineCapFlat && EndDirection(f.pts, false, e, d))
                DrawCap(m_cr, startCap, pen->CustomStartCap(), e, d, w, w);
            if (endCap != LineCapFlat && EndDirection(f.pts, true, e, d))
                DrawCap(m_cr, endCap, pen->CustomEndCap(), e, d, w, w);
        }
    });
}

// Like the other Draw methods below, this builds a temporary path and leaves the null check on the
// pen to StrokePath.
Status Graphics::DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    GraphicsPath p;
    p.AddLine(x1, y1, x2, y2);
    return StrokePath(pen, p);
}

Status Graphics::DrawLines(const Pen* pen, const PointF* points, INT count) {
    if (!points || count < 2) return SetStatus(InvalidParameter);
    GraphicsPath p;
    p.AddLines(points, count);
    return StrokePath(pen, p);
}

Status Graphics::DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    GraphicsPath p;
    p.AddArc(x, y, width, height, startAngle, sweepAngle);
    return StrokePath(pen, p);
}

Status Graphics::DrawBezier(const Pen* pen, const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4) {
    GraphicsPath p;
    p.AddBezier(pt1, pt2, pt3, pt4);
    return StrokePath(pen, p);
}

Status Graphics::DrawBeziers(const Pen* pen, const PointF* points, INT count) {
    GraphicsPath p;
    // The path builder judges the pointer and count, and its refusal becomes InvalidParameter
    // here, before anything is drawn.
    if (p.AddBeziers(points, count) != Ok) return SetStatus(InvalidParameter);
    return StrokePath(pen, p);
}

Status Graphics::DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
    GraphicsPath p;
    p.AddRectangle(RectF(x, y, width, height));
    return StrokePath(pen, p);
}

Status Graphics::DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height) {
    GraphicsPath p;
    p.AddEllipse(x, y, width, height);
    return StrokePath(pen, p);
}

Status Graphics::DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    GraphicsPath p;
    p.AddPie(x, y, width, height, startAngle, sweepAngle);
    return StrokePath(pen, p);
}

Status Graphics::DrawPolygon(const Pen* pen, const PointF* points, INT count) {
    GraphicsPath p;
    if (p.AddPolygon(points, count) != Ok) return SetStatus(InvalidParameter);
    return StrokePath(pen, p);
}

Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
    GraphicsPath p;
    if (p.AddCurve(points, count, tension) != Ok) return SetStatus(InvalidParameter);
    return StrokePath(pen, p);
}

Status Graphics::DrawCurve(const Pen* pen, const PointF* points, INT count, INT offset, INT segments, REAL tension) {
    GraphicsPath p;
    if (p.AddCurve(points, count, offset, segments, tension) != Ok) return SetStatus(InvalidParameter);
    return StrokePath(pen, p);
}

Status Graphics::DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension) {
    GraphicsPath p;
    if (p.AddClosedCurve(points, count, tension) != Ok) return SetStatus(InvalidParameter);
    return StrokePath(pen, p);
}

Status Graphics::DrawPath(const Pen* pen, const GraphicsPath* path) {
    if (!path) return SetStatus(InvalidParameter);
    return StrokePath(pen, *path);
}

Status Graphics::FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    GraphicsPath p;
    p.AddRectangle(RectF(x, y, width, height));
    return FillGraphicsPath(brush, p);
}

Status Graphics::FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height) {
    GraphicsPath p;
    p.AddEllipse(x, y, width, height);
    return FillGraphicsPath(brush, p);
}

Status Graphics::FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    GraphicsPath p;
    p.AddPie(x, y, width, height, startAngle, sweepAngle);
    return FillGraphicsPath(brush, p);
}

// The fill mode travels with the path, and FillGraphicsPath turns it into cairo's fill rule. It
// matters where the outline crosses itself: alternate can leave holes that winding fills.
Status Graphics::FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode fillMode) {
    GraphicsPath p(fillMode);
    if (p.AddPolygon(points, count) != Ok) return SetStatus(InvalidParameter);
    return FillGraphicsPath(brush, p);
}

Status Graphics::FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode fillMode, REAL tension) {
    GraphicsPath p(fillMode);
    if (p.AddClosedCurve(points, count, tension) != Ok) return SetStatus(InvalidParameter);
    return FillGraphicsPath(brush, p);
}

Status Graphics::FillPath(const Brush* brush, const GraphicsPath* path) {
    if (!path) return SetStatus(InvalidParameter);
    return FillGraphicsPath(brush, *path);
}

Status Graphics::FillRegion(const Brush* brush, const Region* region) {
    if (!brush || !region) return SetStatus(InvalidParameter);
    // Filling a region is painting its bounds with the region as an extra clip.
    Region device(*region);
    device.Transform(&m_world);
    RectF b;
    device.GetBounds(&b);
    // SetClip maps the region through the world matrix, so the matrix may be reset only after it.
    // With an identity world, the device-space bounds can then be used as they are.
    GraphicsState s = Save();
    SetClip(region, CombineModeIntersect);
    m_world.Reset();
    // The margin of one unit absorbs the half-pixel shift and soft edges, so the clip alone
    // decides the outline.
    Status st = FillRectangle(brush, b.X - 1, b.Y - 1, b.Width + 2, b.Height + 2);
    Restore(s);
    return st;
}

// Returns the one Pango context, made on first use, after matching it to the current hint and
// matrix. Drawing and measuring both come here, so they lay text out under the same settings.
// Though const, it replaces the matrix on m_cr.
PangoContext* Graphics::TextContext() const {
    if (!m_pango) m_pango = pango_cairo_create_context(m_cr);
    const bool aliased = m_textHint == TextRenderingHintSingleBitPerPixel ||
                         m_textHint == TextRenderingHintSingleBitPerPixelGridFit;
    // Options are rebuilt only when the hint moves between aliased and smooth; m_pangoHint
    // remembers the last choice.
    if (m_pangoHint != int(aliased)) {
        cairo_font_options_t* options = cairo_font_options_create();
        // Metrics must not depend on the target, so measuring is the same on every surface.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_antialias(options, aliased ? CAIRO_ANTIALIAS_NONE : CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(m_pango, options);
        cairo_font_options_destroy(options);
        m_pangoHint = int(aliased);
    }
    double m[6];
    ShapeMatrix(m);
    cairo_matrix_t cm = detail::ToCairo(m);
    cairo_set_matrix(m_cr, &cm);
    // Pango reads the matrix from the cairo context, so it has to be set before this call, and
    // again whenever the world may have changed.
    pango_cairo_update_context(m_cr, m_pango);
    return m_pango;
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                            const StringFormat* format, const Brush* brush) {
    if (!string || !font || !brush || !m_cr) return SetStatus(InvalidParameter);
    if (!font->IsAvailable()) return SetStatus(InvalidParameter);
    return Render([&] {
        detail::TextLayout text(TextContext(), string, length, *font, layoutRect, format);
        if (text.Empty()) return;
        double m[6];
        ShapeMatrix(m);
        cairo_matrix_t cm = detail::ToCairo(m);
        cairo_set_matrix(m_cr, &cm);
        SetBrushSource(*brush, m);
        RectF clip = text.Clip();
        // A clip without width means no clipping. The clip lies inside Render's save, so it ends
        // with this string.
        if (clip.Width > 0) {
            cairo_rectangle(m_cr, clip.X, clip.Y, clip.Width, clip.Height);
            cairo_clip(m_cr);
        }
        // cairo_clip clears the current point, so the move has to follow it.
        cairo_move_to(m_cr, text.Origin().X, text.Origin().Y);
        pango_cairo_show_layout(m_cr, text.Layout());
    });
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
    return DrawString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin, const Brush* brush) {
    return DrawString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

// Places characters directly, without TextLayout. By default positions must hold an entry for each
// character drawn; with realized advances only the first is read, and the glyph widths place the
// rest.
Status Graphics::DrawDriverString(const WCHAR* text, INT length, const Font* font, const Brush* brush,
                                  const PointF* positions, INT flags, const Matrix* matrix) {
    if (!text || length < 0 || !font || !brush || !positions || !m_cr) return SetStatus(InvalidParameter);
    if (!font->IsAvailable()) return SetStatus(InvalidParameter);
    // Only character codes are accepted, not glyph indices, and neither vertical text nor an extra
    // matrix.
    if (!(flags & DriverStringOptionsCmapLookup) || (flags & DriverStringOptionsVertical) || matrix)
        return SetStatus(NotImplemented);
    if (length == 0) return Ok;
    const bool realized = (flags & DriverStringOptionsRealizedAdvance) != 0;
    return Render([&] {
        PangoContext* context = TextContext();
        // Leads from byte offsets in the UTF-8 text back to the caller's characters. Pango counts
        // bytes, so the two counts drift apart after a character that takes more than one.
        std::basic_string<INT> index;
        const std::string utf8 = detail::Utf16ToUtf8(text, length, &index);
        double m[6];
        ShapeMatrix(m);
        cairo_matrix_t cm = detail::ToCairo(m);
        cairo_set_matrix(m_cr, &cm);
        SetBrushSource(*brush, m);
        PangoAttrList* attrs = pango_attr_list_new();
        pango_attr_list_insert(attrs, pango_attr_font_desc_new(font->Description()));
        // Splits the text into runs that pango_shape can handle, each with a single font. The list
        // and its items belong to this method.
        GList* items = pango_itemize(context, utf8.data(), 0, int(utf8.size()), attrs, nullptr);
        PangoGlyphString* glyphs = pango_glyph_string_new();
        const PointF start = positions[0];
        double advance = 0;  // with realized advances: the pen position past the glyphs drawn
        for (GList* l = items; l; l = l->next) {
            auto* item = static_cast<PangoItem*>(l->data);
            pango_shape(utf8.data() + item->offset, item->length, &item->analysis, glyphs);
            if (!realized) {
                // Every glyph goes to its character's position; glyphs of one cluster keep their
                // places relative to its first.
                int cluster = -1, within = 0;
                for (int g = 0; g < glyphs->num_glyphs; ++g) {
                    PangoGlyphGeometry& geometry = glyphs->glyphs[g].geometry;
                    // log_clusters holds byte offsets from the start of the run, so item->offset
                    // is added before the lookup below. A changed value starts a new cluster.
                    if (glyphs->log_clusters[g] != cluster) {
                        cluster = glyphs->log_clusters[g];
                        within = 0;
                    }
                    const PointF& p = positions[index[std::size_t(item->offset + cluster)]];
                    // Offsets are in Pango units and count from the first position, where the run
                    // is drawn. With positions at x = 100 and 112, the second glyph gets 12 times
                    // PANGO_SCALE plus its own offset.
                    geometry.x_offset = int(std::lround((p.X - start.X) * PANGO_SCALE)) + within + geometry.x_offset;
                    geometry.y_offset = int(std::lround((p.Y - start.Y) * PANGO_SCALE)) + geometry.y_offset;
                    // The width is added before it is cleared. With zero widths the pen stays at
                    // the start, and the offsets alone place the glyphs.
                    within += geometry.width;
                    geometry.width = 0;
                }
            }
            // With realized advances each run starts where the one before ended; otherwise advance
            // stays zero.
            cairo_move_to(m_cr, start.X + advance, start.Y);
            pango_cairo_show_glyph_string(m_cr, item->analysis.font, glyphs);
            if (realized) advance += pango_glyph_string_get_width(glyphs) / double(PANGO_SCALE);
        }
        pango_glyph_string_free(glyphs);
        g_list_free_full(items, [](gpointer item) { pango_item_free(static_cast<PangoItem*>(item)); });
        pango_attr_list_unref(attrs);
    });
}

// Lays the text out as DrawString does but only reads the result, so the clip and the image are
// not involved. Empty text gives a zero rectangle, and the two counts are optional.
Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                               const StringFormat* format, RectF* boundingBox, INT* codepointsFitted,
                               INT* linesFilled) const {
    if (!string || !font || !boundingBox || !m_cr) return SetStatus(InvalidParameter);
    if (!font->IsAvailable()) return SetStatus(InvalidParameter);
    detail::TextLayout text(TextContext(), string, length, *font, layoutRect, format);
    *boundingBox = text.Empty() ? RectF() : text.Bounds();
    if (codepointsFitted) *codepointsFitted = text.CharactersFitted();
    if (linesFilled) *linesFilled = text.LinesFilled();
    return Ok;
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                               RectF* boundingBox) const {
    return MeasureString(string, length, font, layoutRect, nullptr, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* boundingBox) const {
    return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                               RectF* boundingBox) const {
    return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const SizeF& layoutSize,
                               const StringFormat* format, SizeF* size, INT* codepointsFitted, INT* linesFilled) const {
    if (!size) return SetStatus(InvalidParameter);
    // The box starts at zero, so a failed measurement also yields a zero size.
    RectF box;
    Status s = MeasureString(string, length, font, RectF(0, 0, layoutSize.Width, layoutSize.Height), format, &box,
                             codepointsFitted, linesFilled);
    *size = SizeF(box.Width, box.Height);
    return s;
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
    // The image's size is read here, so null must be caught before the main overload can do it.
    if (!image) return SetStatus(InvalidParameter);
    return DrawImage(image, RectF(x, y, REAL(image->GetWidth()), REAL(image->GetHeight())), 0, 0,
                     REAL(image->GetWidth()), REAL(image->GetHeight()), UnitPixel);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height) {
    if (!image) return SetStatus(InvalidParameter);
    return DrawImage(image, RectF(x, y, width, height), 0, 0, REAL(image->GetWidth()), REAL(image->GetHeight()),
                     UnitPixel);
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                           Unit srcUnit) {
    // The destination takes the source's size, so the part is drawn at one user unit per pixel.
    return DrawImage(image, RectF(x, y, srcwidth, srcheight), srcx, srcy, srcwidth, srcheight, srcUnit);
}

Status Graphics::DrawImage(Image* image, const Rect& d, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit,
                           const ImageAttributes* attributes, void* callback, void* callbackData) {
    return DrawImage(image, RectF(REAL(d.X), REAL(d.Y), REAL(d.Width), REAL(d.Height)), REAL(srcx), REAL(srcy),
                     REAL(srcwidth), REAL(srcheight), srcUnit, attributes, callback, callbackData);
}

// Maps a source rectangle in image pixels onto dest; the other DrawImage overloads end here. It
// finds the pixel block, settles the colour matrix and paints the block as a pattern. A negative
// width or height mirrors the picture. The two callback arguments are ignored.
Status Graphics::DrawImage(Image* image, const RectF& dest, REAL srcx, REAL srcy, REAL srcw, REAL srch, Unit srcUnit,
                           const ImageAttributes* attributes, void*, void*) {
    if (!image || !image->HasPixels() || srcUnit != UnitPixel) return SetStatus(InvalidParameter);
    // There is nothing to draw, and the scale below would divide by zero.
    if (srcw == 0 || srch == 0 || dest.Width == 0 || dest.Height == 0) return Ok;
    // The integer pixel block that holds the source rectangle; sampling stays inside it.
    const int iw = int(image->GetWidth()), ih = int(image->GetHeight());
    // Rounds outwards so that partly covered pixels count: srcx 2.5 and width 3 give pixels 2 up
    // to 6, the end excluded. min and max put a negative width in order.
    int bx0 = std::clamp(int(std::floor(std::min(srcx, srcx + srcw))), 0, iw);
    int by0 = std::clamp(int(std::floor(std::min(srcy, srcy + srch))), 0, ih);
    int bx1 = std::clamp(int(std::ceil(std::max(srcx, srcx + srcw))), 0, iw);
    int by1 = std::clamp(int(std::ceil(std::max(srcy, srcy + srch))), 0, ih);
    // A source rectangle wholly outside the image draws nothing and counts as success.
    if (bx1 <= bx0 || by1 <= by0) return Ok;

    const ColorMatrix* cm = attributes ? attributes->BitmapMatrix() : nullptr;
    double opacity = 1.0;
    if (cm) {
        // A matrix that only scales alpha needs no pixel pass, since cairo can apply it as
        // opacity. Another entry off the identity, or an alpha factor outside 0 to 1, keeps the
        // full pass.
        bool alphaOnly = true;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 5; ++j) {
                if (i == 3 && j == 3) continue;
                const REAL expected = (i == j) ? 1.0f : 0.0f;
                if (cm->m[i][j] != expected) alphaOnly = false;
            }
        if (alphaOnly && cm->m[3][3] >= 0 && cm->m[3][3] <= 1) {
            opacity = cm->m[3][3];
            cm = nullptr;
        }
    }

    cairo_surface_t* block;
    if (cm) {
        // Our own pass over the straight colours, as the matrix is defined on them. It writes every
        // pixel of the block, so the block's memory is not cleared first; the surface frees it.
        const int blockStride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, bx1 - bx0);
        // The stride is negative when cairo rejects the width, so it is tested before the size is
        // worked out.
        BYTE* pixels = blockStride > 0 ? static_cast<BYTE*>(std::malloc(std::size_t(blockStride) * std::size_t(by1 - by0)))
                                       : nullptr;
        if (!pixels) return SetStatus(OutOfMemory);
        block = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, bx1 - bx0, by1 - by0, blockStride);
        static cairo_user_data_key_t pixelsKey;
        // Once the user data is attached, the surface owns the pixels. On failure it does not, so
        // the surface is destroyed first and the memory then freed by hand.
        if (cairo_surface_status(block) != CAIRO_STATUS_SUCCESS ||
            cairo_surface_set_user_data(block, &pixelsKey, pixels, std::free) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(block);
            std::free(pixels);
            return SetStatus(OutOfMemory);
        }
        detail::ApplyColorMatrix(image->Pixels(), image->Stride(), image->GetPixelFormat(), bx0, bx1, by0, by1, *cm,
                                 pixels, blockStride);
        // The pixels were written without cairo's knowledge, so it must be told before it reads
        // them.
        cairo_surface_mark_dirty(block);
    } else {
        block = cairo_surface_create_for_rectangle(image->SourceSurface(), bx0, by0, bx1 - bx0, by1 - by0);
    }

    Status st = Render([&] {
        // The world matrix is used without the half-pixel shift, so image pixels can line up with
        // whole device pixels.
        const double* w = m_world.Elements();
        cairo_matrix_t world = detail::ToCairo(w);
        cairo_set_matrix(m_cr, &world);
        cairo_pattern_t* p = cairo_pattern_create_for_surface(block);
        // user (dest) → block pixels
        cairo_matrix_t pm;
        const double sx = srcw / dest.Width, sy = srch / dest.Height;
        // Sends dest.X to srcx within the block. With srcx 8, srcw 16, dest.X 100 and width 32, sx
        // is 0.5 and the offset -50, so x = 100 maps to 0 and x = 132 to 16.
        cairo_matrix_init(&pm, sx, 0, 0, sy, srcx - bx0 - dest.X * sx, srcy - by0 - dest.Y * sy);
        cairo_pattern_set_matrix(p, &pm);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
        // True when each device pixel meets one source pixel: unit scale or a mirror, no rotation
        // or shear, whole offsets. Nearest sampling then copies pixels without blur.
        const bool exact = std::abs(sx) == 1 && std::abs(sy) == 1 && w[1] == 0 && w[2] == 0 &&
                           std::abs(w[0]) == 1 && std::abs(w[3]) == 1 &&
                           std::floor(pm.x0) == pm.x0 && std::floor(pm.y0) == pm.y0 &&
                           std::floor(w[4]) == w[4] && std::floor(w[5]) == w[5];
        cairo_filter_t filter = CAIRO_FILTER_BILINEAR;
        if (exact || m_interpolation == InterpolationModeNearestNeighbor) filter = CAIRO_FILTER_NEAREST;
        else if (m_interpolation == InterpolationModeHighQuality || m_interpolation == InterpolationModeBicubic ||
                 m_interpolation == InterpolationModeHighQualityBicubic ||
                 m_interpolation == InterpolationModeHighQualityBilinear)
            filter = CAIRO_FILTER_GOOD;
        cairo_pattern_set_filter(p, filter);
        cairo_set_source(m_cr, p);
        cairo_pattern_destroy(p);
        cairo_rectangle(m_cr, dest.X, dest.Y, dest.Width, dest.Height);
        if (opacity >= 1.0) {
            cairo_fill(m_cr);
        } else {
            // cairo_fill takes no opacity, so the rectangle becomes a clip and the paint carries
            // the alpha. Render's restore removes the clip.
            cairo_clip(m_cr);
            cairo_paint_with_alpha(m_cr, opacity);
        }
    });
    cairo_surface_destroy(block);
    return st;
}

Status Graphics::DrawCachedBitmap(CachedBitmap* cached, INT x, INT y) {
    if (!cached || !cached->Surface()) return SetStatus(InvalidParameter);
    return Render([&] {
        double dx, dy;
        // Only the position goes through the world matrix; the bitmap is neither scaled nor
        // turned. It is then rounded to whole pixels, so 10.4 becomes 10 and the copy stays sharp.
        m_world.Apply(x, y, dx, dy);
        cairo_identity_matrix(m_cr);
        cairo_set_source_surface(m_cr, cached->Surface(), std::round(dx), std::round(dy));
        cairo_pattern_set_filter(cairo_get_source(m_cr), CAIRO_FILTER_NEAREST);
        cairo_paint(m_cr);
    });
}

// The elements are copied, so the caller's matrix may change afterwards. A clip set earlier does
// not move with the new matrix.
Status Graphics::SetTransform(const Matrix* matrix) {
    if (!matrix) return SetStatus(InvalidParameter);
    m_world.SetElementsD(matrix->Elements());
    return Ok;
}

Status Graphics::GetTransform(Matrix* matrix) const {
    if (!matrix) return SetStatus(InvalidParameter);
    matrix->SetElementsD(m_world.Elements());
    return Ok;
}

Status Graphics::ResetTransform() { return m_world.Reset(); }

Status Graphics::MultiplyTransform(const Matrix* matrix, MatrixOrder order) {
    return SetStatus(m_world.Multiply(matrix, order));
}

Status Graphics::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) { return m_world.Translate(dx, dy, order); }
Status Graphics::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) { return m_world.Scale(sx, sy, order); }
Status Graphics::RotateTransform(REAL angle, MatrixOrder order) { return m_world.Rotate(angle, order); }

// The region arrives as a copy and is moved to device space with the matrix of this moment. At a
// world scale of 2, a clip from 0 to 10 becomes 0 to 20 and stays so when the matrix changes
// later.
Status Graphics::CombineClip(Region region, CombineMode mode) {
    if (mode < CombineModeReplace || mode > CombineModeComplement) return SetStatus(InvalidParameter);
    region.Transform(&m_world);
    m_clip.Combine(region, mode);
    // Several clip changes in a row cost one rebuild, at the next draw.
    m_clipDirty = true;
    return Ok;
}

Status Graphics::SetClip(const Graphics* g, CombineMode mode) {
    if (!g) return SetStatus(InvalidParameter);
    if (mode < CombineModeReplace || mode > CombineModeComplement) return SetStatus(InvalidParameter);
    // The other object's clip is already in device space, so it is combined without a transform.
    m_clip.Combine(g->m_clip, mode);
    m_clipDirty = true;
    return Ok;
}

Status Graphics::SetClip(const RectF& rect, CombineMode mode) { return CombineClip(Region(rect), mode); }
Status Graphics::SetClip(const Rect& rect, CombineMode mode) { return CombineClip(Region(rect), mode); }

Status Graphics::SetClip(const GraphicsPath* path, CombineMode mode) {
    if (!path) return SetStatus(InvalidParameter);
    return CombineClip(Region(path), mode);
}

Status Graphics::SetClip(const Region* region, CombineMode mode) {
    if (!region) return SetStatus(InvalidParameter);
    return CombineClip(*region, mode);
}

Status Graphics::ResetClip() {
    m_clip.MakeInfinite();
    m_clipDirty = true;
    return Ok;
}

Status Graphics::TranslateClip(REAL dx, REAL dy) {
    PointF v(dx, dy);
    // A vector ignores the matrix's translation. At a world scale of 2, a move by 5 shifts the
    // clip by 10 device pixels.
    m_world.TransformVectors(&v);
    m_clip.Translate(v.X, v.Y);
    m_clipDirty = true;
    return Ok;
}

Status Graphics::GetClip(Region* region) const {
    if (!region) return SetStatus(InvalidParameter);
    *region = m_clip;
    // An infinite region is the same in any space, so it returns before a matrix without an
    // inverse could make the call fail.
    if (m_clip.IsInfinite()) return Ok;
    Matrix inverse;
    inverse.SetElementsD(m_world.Elements());
    if (inverse.Invert() != Ok) return SetStatus(InvalidParameter);
    // Undoes the mapping of CombineClip with the current matrix, which need not be the one the
    // clip was set under.
    region->Transform(&inverse);
    return Ok;
}

Status Graphics::GetClipBounds(RectF* rect) const {
    if (!rect) return SetStatus(InvalidParameter);
    Region r;
    GetClip(&r);
    return r.GetBounds(rect);
}

// Asks the region itself, because m_clipEmpty is brought up to date only by ApplyClip.
BOOL Graphics::IsClipEmpty() const { return m_clip.IsEmpty(); }

// A value out of range is refused and the old mode stays. Render reads the mode at each draw, so a
// change affects later drawing only.
Status Graphics::SetSmoothingMode(SmoothingMode mode) {
    if (mode < SmoothingModeDefault || mode > SmoothingModeAntiAlias8x8) return SetStatus(InvalidParameter);
    m_smoothing = mode;
    return Ok;
}

// Pango is not told here; TextContext notices the change when text is next drawn or measured.
Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
    if (hint < TextRenderingHintSystemDefault || hint > TextRenderingHintClearTypeGridFit) return SetStatus(InvalidParameter);
    m_textHint = hint;
    return Ok;
}

// Takes effect through HalfPixelRule on shapes, text and texture brushes, but not on images or the
// clip.
Status Graphics::SetPixelOffsetMode(PixelOffsetMode mode) {
    if (mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf) return SetStatus(InvalidParameter);
    m_pixelOffset = mode;
    return Ok;
}

Status Graphics::SetInterpolationMode(InterpolationMode mode) {
    if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic) return SetStatus(InvalidParameter);
    m_interpolation = mode;
    return Ok;
}

// Stores the matrix, clip and modes under a new number, which the caller passes to Restore.
GraphicsState Graphics::Save() {
    SavedState s{m_nextState++, Matrix(), m_clip, m_smoothing, m_textHint, m_pixelOffset, m_interpolation};
    s.world.SetElementsD(m_world.Elements());
    m_saved.push_back(std::move(s));
    return m_saved.back().id;
}

Status Graphics::Restore(GraphicsState state) {
    auto it = std::find_if(m_saved.begin(), m_saved.end(), [state](const SavedState& s) { return s.id == state; });
    // An unknown or already restored state changes nothing and still returns Ok.
    if (it == m_saved.end()) return Ok;
    m_world.SetElementsD(it->world.Elements());
    m_clip = it->clip;
    m_clipDirty = true;
    m_smoothing = it->smoothing;
    m_textHint = it->textHint;
    m_pixelOffset = it->pixelOffset;
    m_interpolation = it->interpolation;
    // Drops this state and those saved after it: with 1, 2 and 3 saved, restoring 2 leaves only 1.
    // It comes last because it invalidates the iterator read above.
    m_saved.erase(it, m_saved.end());
    return Ok;
}

}  // namespace Gdiplus
