/*
 * Paints with a repeated piece of an image. Init copies the chosen part into m_source, and
 * BuildTile derives m_tile from it according to the wrap mode. CreatePattern then wraps the tile
 * in a cairo pattern with the brush transform. A brush whose Init failed has neither surface and
 * paints transparent.
 */
#include "platform/gdiplus/TextureBrush.h"

#include <cairo.h>

#include <cmath>

#include "platform/gdiplus/CairoHelpers.h"
#include "platform/gdiplus/Image.h"

namespace Gdiplus {

TextureBrush::TextureBrush(Image* image, WrapMode wrapMode) : Brush(BrushTypeTextureFill), m_wrapMode(wrapMode) {
    Init(image, nullptr);
}

TextureBrush::TextureBrush(Image* image, WrapMode wrapMode, const RectF& dstRect)
    : Brush(BrushTypeTextureFill), m_wrapMode(wrapMode) {
    Init(image, &dstRect);
}

TextureBrush::TextureBrush(Image* image, WrapMode wrapMode, REAL x, REAL y, REAL w, REAL h)
    : Brush(BrushTypeTextureFill), m_wrapMode(wrapMode) {
    RectF r(x, y, w, h);
    Init(image, &r);
}

// The wrap mode stays at its default, tile, and the image attributes are ignored.
TextureBrush::TextureBrush(Image* image, const RectF& dstRect, const ImageAttributes*) : Brush(BrushTypeTextureFill) {
    Init(image, &dstRect);
}

// Both surfaces are shared by taking a cairo reference, which the destructor of each copy gives
// back.
TextureBrush::TextureBrush(const TextureBrush& other)
    : Brush(other), m_source(other.m_source ? cairo_surface_reference(other.m_source) : nullptr),
      m_tile(other.m_tile ? cairo_surface_reference(other.m_tile) : nullptr), m_wrapMode(other.m_wrapMode) {
    m_transform.SetElementsD(other.m_transform.Elements());
}

TextureBrush::~TextureBrush() {
    if (m_tile) cairo_surface_destroy(m_tile);
    if (m_source) cairo_surface_destroy(m_source);
}

void TextureBrush::Init(Image* image, const RectF* srcRect) {
    if (!image || !image->HasPixels() || m_wrapMode < WrapModeTile || m_wrapMode > WrapModeClamp) {
        SetStatus(InvalidParameter);
        return;
    }
    int sx = 0, sy = 0, sw = int(image->GetWidth()), sh = int(image->GetHeight());
    if (srcRect) {
        // The position is rounded down and the size to nearest: X 1.7 and width 2.5 become 1 and
        // 3. The part must lie wholly inside the image, so in one 10 pixels wide a start of 8 with
        // width 3 is refused.
        sx = int(std::floor(srcRect->X));
        sy = int(std::floor(srcRect->Y));
        sw = int(std::lround(srcRect->Width));
        sh = int(std::lround(srcRect->Height));
        if (sx < 0 || sy < 0 || sw <= 0 || sh <= 0 || sx + sw > int(image->GetWidth()) ||
            sy + sh > int(image->GetHeight())) {
            SetStatus(OutOfMemory);
            return;
        }
    }
    m_source = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw, sh);
    cairo_t* cr = cairo_create(m_source);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // The negative offset puts image pixel (sx, sy) at the corner of the copy.
    cairo_set_source_surface(cr, image->SourceSurface(), -sx, -sy);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(m_source);
    BuildTile();
}

void TextureBrush::BuildTile() {
    // Gives up only this brush's reference, so clones made earlier keep the old tile.
    if (m_tile) cairo_surface_destroy(m_tile);
    const int sw = cairo_image_surface_get_width(m_source), sh = cairo_image_surface_get_height(m_source);
    // Flipped tiling is plain repetition of a tile that holds the mirrored copies.
    const int fx = (m_wrapMode == WrapModeTileFlipX || m_wrapMode == WrapModeTileFlipXY) ? 2 : 1;
    const int fy = (m_wrapMode == WrapModeTileFlipY || m_wrapMode == WrapModeTileFlipXY) ? 2 : 1;
    m_tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sw * fx, sh * fy);
    cairo_t* cr = cairo_create(m_tile);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (int iy = 0; iy < fy; ++iy)
        for (int ix = 0; ix < fx; ++ix) {
            cairo_save(cr);
            // The clip is needed because painting with the SOURCE operator also clears everything
            // outside the source image, which would erase the copies drawn before.
            cairo_rectangle(cr, ix * sw, iy * sh, sw, sh);
            cairo_clip(cr);
            // A mirrored copy maps x to 2 * sw - x. With sw 10, source 0 lands at 20 and source 10
            // at 10, so the copy fills 10 to 20 reversed.
            cairo_translate(cr, ix ? 2.0 * sw : 0, iy ? 2.0 * sh : 0);
            cairo_scale(cr, ix ? -1 : 1, iy ? -1 : 1);
            cairo_set_source_surface(cr, m_source, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
    cairo_destroy(cr);
    cairo_surface_flush(m_tile);
}

Status TextureBrush::SetWrapMode(WrapMode wrapMode) {
    // A brush without a source is refused as well, since BuildTile reads its size.
    if (wrapMode < WrapModeTile || wrapMode > WrapModeClamp || !m_source) return SetStatus(InvalidParameter);
    // Must be set first, because BuildTile picks the flips from it.
    m_wrapMode = wrapMode;
    BuildTile();
    return Ok;
}

Status TextureBrush::SetTransform(const Matrix* matrix) {
    if (!matrix) return SetStatus(InvalidParameter);
    m_transform.SetElementsD(matrix->Elements());
    return Ok;
}
Status TextureBrush::GetTransform(Matrix* matrix) const {
    if (!matrix) return SetStatus(InvalidParameter);
    matrix->SetElementsD(m_transform.Elements());
    return Ok;
}
Status TextureBrush::ResetTransform() { return m_transform.Reset(); }
// Passes the result of the multiplication through SetStatus, so a failure is also recorded on the
// brush.
Status TextureBrush::MultiplyTransform(const Matrix* matrix, MatrixOrder order) {
    return SetStatus(m_transform.Multiply(matrix, order));
}
Status TextureBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
    return m_transform.Translate(dx, dy, order);
}
Status TextureBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) { return m_transform.Scale(sx, sy, order); }
Status TextureBrush::RotateTransform(REAL angle, MatrixOrder order) { return m_transform.Rotate(angle, order); }

cairo_pattern_t* TextureBrush::CreatePattern(const double*) const {
    if (!m_tile) return cairo_pattern_create_rgba(0, 0, 0, 0);
    // The pattern holds its own reference to the tile and outlives a later rebuild. The caller
    // destroys it.
    cairo_pattern_t* p = cairo_pattern_create_for_surface(m_tile);
    // Clamp shows the image once, with transparency around it.
    cairo_pattern_set_extend(p, m_wrapMode == WrapModeClamp ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_REPEAT);
    const double* m = m_transform.Elements();
    // True for plain or mirrored axes at scale 1, whatever the translation. Nearest sampling then
    // keeps pixels sharp, while other transforms are smoothed.
    const bool unscaled = std::abs(m[0]) == 1 && m[1] == 0 && m[2] == 0 && std::abs(m[3]) == 1;
    cairo_pattern_set_filter(p, unscaled ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
    detail::SetPatternTransform(p, m_transform);
    return p;
}

}  // namespace Gdiplus
