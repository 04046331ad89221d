/*
 * Gives callers a GDI+ style drawing interface whose work is carried out by cairo, with Pango for
 * text. Many overloads only unpack a point or rectangle, or convert whole numbers, and forward
 * inline to a REAL form, so a change to the REAL form reaches them too. Drawing depends on state
 * kept in the object: the world transform, the clip, and the smoothing, text, pixel offset and
 * interpolation modes. That state has to be set before the drawing call it should affect, and Save
 * and Restore bracket temporary changes to it.
 */
#pragma once
// A drawing surface: a bitmap, or a cairo surface that its owner keeps (the window layer's).
// Coordinates go through the world transform; the clip is kept in device space. Smoothing None
// and pixel offset None (the defaults) draw aliased shapes with pixel centres on whole
// coordinates; images always map their pixels onto whole device pixels. A failing call records
// its status (GetLastStatus) and drawing goes on.
#include <memory>
#include <vector>

#include "platform/gdiplus/GdiplusEnums.h"
#include "platform/gdiplus/GdiplusTypes.h"
#include "platform/gdiplus/Matrix.h"
#include "platform/gdiplus/Region.h"
#include "platform/gdiplus/StatusHolder.h"

// These repeat cairo's and Pango's own typedefs, so files that include this header need neither
// library's headers. C++ accepts the repetition only while both name the same struct tag.
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoContext PangoContext;

namespace Gdiplus {

// Declarations suffice for types used here only through pointers and references. Matrix and Region
// are members held by value, which is why their full headers are included above.
class Brush;
class CachedBitmap;
class Color;
class Font;
class GraphicsPath;
class Image;
class ImageAttributes;
class Pen;
class StringFormat;

class Graphics : public StatusHolder {
public:
    explicit Graphics(Image* image);
    explicit Graphics(cairo_surface_t* surface);
    // The object comes from plain new, so the caller must delete it. The pointer is never null, so
    // a null test says nothing about whether the image could be used.
    static Graphics* FromImage(Image* image) { return new Graphics(image); }
    ~Graphics();
    // The object holds raw cairo and Pango pointers. A memberwise copy would leave two objects
    // holding the same ones, so copying is ruled out.
    Graphics(const Graphics&) = delete;
    Graphics& operator=(const Graphics&) = delete;

    void Flush();
    Status Clear(const Color& color);

    // Outlines.
    Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
    Status DrawLine(const Pen* pen, const PointF& pt1, const PointF& pt2) { return DrawLine(pen, pt1.X, pt1.Y, pt2.X, pt2.Y); }
    // The casts matter: passing the INTs on unchanged would choose this same overload and recurse
    // without end. Calls that mix INT and REAL coordinates are ambiguous between the two forms and
    // do not compile.
    Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2) { return DrawLine(pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2)); }
    Status DrawLines(const Pen* pen, const PointF* points, INT count);
    Status DrawArc(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status DrawArc(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle) {
        return DrawArc(pen, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
    }
    Status DrawBezier(const Pen* pen, const PointF& pt1, const PointF& pt2, const PointF& pt3, const PointF& pt4);
    Status DrawBeziers(const Pen* pen, const PointF* points, INT count);
    Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawRectangle(const Pen* pen, const RectF& rect) { return DrawRectangle(pen, rect.X, rect.Y, rect.Width, rect.Height); }
    Status DrawRectangle(const Pen* pen, const Rect& rect) {
        return DrawRectangle(pen, REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height));
    }
    Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
    Status DrawEllipse(const Pen* pen, const RectF& rect) { return DrawEllipse(pen, rect.X, rect.Y, rect.Width, rect.Height); }
    Status DrawPie(const Pen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status DrawPie(const Pen* pen, const RectF& rect, REAL startAngle, REAL sweepAngle) {
        return DrawPie(pen, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
    }
    Status DrawPolygon(const Pen* pen, const PointF* points, INT count);
    // With four arguments the last is always the tension. DrawCurve(pen, points, 5, 1) therefore
    // draws with tension 1 and does not start at point 1; an offset needs the six-argument form.
    Status DrawCurve(const Pen* pen, const PointF* points, INT count) { return DrawCurve(pen, points, count, 0.5f); }
    Status DrawCurve(const Pen* pen, const PointF* points, INT count, REAL tension);
    Status DrawCurve(const Pen* pen, const PointF* points, INT count, INT offset, INT numberOfSegments, REAL tension);
    Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count) { return DrawClosedCurve(pen, points, count, 0.5f); }
    Status DrawClosedCurve(const Pen* pen, const PointF* points, INT count, REAL tension);
    Status DrawPath(const Pen* pen, const GraphicsPath* path);

    // Fills.
    Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillRectangle(const Brush* brush, const RectF& rect) { return FillRectangle(brush, rect.X, rect.Y, rect.Width, rect.Height); }
    Status FillRectangle(const Brush* brush, const Rect& rect) {
        return FillRectangle(brush, REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height));
    }
    // As with DrawLine, the casts lead to the REAL form instead of back into this one. Outline
    // rectangles have no such INT form, so four integers given to DrawRectangle convert to REAL
    // implicitly.
    Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height) {
        return FillRectangle(brush, REAL(x), REAL(y), REAL(width), REAL(height));
    }
    Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
    Status FillEllipse(const Brush* brush, const RectF& rect) { return FillEllipse(brush, rect.X, rect.Y, rect.Width, rect.Height); }
    Status FillPie(const Brush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    Status FillPie(const Brush* brush, const RectF& rect, REAL startAngle, REAL sweepAngle) {
        return FillPie(brush, rect.X, rect.Y, rect.Width, rect.Height, startAngle, sweepAngle);
    }
    // The alternate mode fills only areas enclosed an odd number of times. The centre of a
    // five-pointed star drawn in one stroke is enclosed twice, so it stays open unless the caller
    // passes the winding mode.
    Status FillPolygon(const Brush* brush, const PointF* points, INT count, FillMode fillMode = FillModeAlternate);
    // The tension follows the fill mode, so setting it means naming the fill mode too; a number in
    // fourth place does not convert to the enum and is rejected by the compiler.
    Status FillClosedCurve(const Brush* brush, const PointF* points, INT count, FillMode fillMode = FillModeAlternate,
                           REAL tension = 0.5f);
    Status FillPath(const Brush* brush, const GraphicsPath* path);
    Status FillRegion(const Brush* brush, const Region* region);

    // Text. A zero width or height of the layout rectangle leaves that direction unbounded, and
    // the alignments then place the text relative to the rectangle's origin.
    Status DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                      const StringFormat* stringFormat, const Brush* brush);
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                      const StringFormat* stringFormat, const Brush* brush);
    Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin, const Brush* brush);
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                         const StringFormat* stringFormat, RectF* boundingBox, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                         RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         const StringFormat* stringFormat, RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                         RectF* boundingBox) const;
    Status MeasureString(const WCHAR* string, INT length, const Font* font, const SizeF& layoutRectSize,
                         const StringFormat* stringFormat, SizeF* size, INT* codepointsFitted = nullptr,
                         INT* linesFilled = nullptr) const;

    // Each character at its own baseline origin (the first only, with realized advances), as a
    // character grid needs; characters are looked up in the font's map (CmapLookup must be set).
    Status DrawDriverString(const WCHAR* text, INT length, const Font* font, const Brush* brush,
                            const PointF* positions, INT flags, const Matrix* matrix);

    // Images. Source rectangles are in image pixels (srcUnit UnitPixel).
    Status DrawImage(Image* image, REAL x, REAL y);
    Status DrawImage(Image* image, const PointF& point) { return DrawImage(image, point.X, point.Y); }
    Status DrawImage(Image* image, INT x, INT y) { return DrawImage(image, REAL(x), REAL(y)); }
    // Whole-number sizes land here as well through implicit conversion, since only the form
    // without a size has an INT version.
    Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
    Status DrawImage(Image* image, const RectF& rect) { return DrawImage(image, rect.X, rect.Y, rect.Width, rect.Height); }
    Status DrawImage(Image* image, const Rect& rect) {
        return DrawImage(image, REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height));
    }
    Status DrawImage(Image* image, REAL x, REAL y, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, Unit srcUnit);
    // The callback is a void pointer, and a function pointer does not convert to that implicitly,
    // so callers normally leave it null.
    Status DrawImage(Image* image, const RectF& destRect, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                     Unit srcUnit, const ImageAttributes* imageAttributes = nullptr, void* callback = nullptr,
                     void* callbackData = nullptr);
    Status DrawImage(Image* image, const Rect& destRect, INT srcx, INT srcy, INT srcwidth, INT srcheight, Unit srcUnit,
                     const ImageAttributes* imageAttributes = nullptr, void* callback = nullptr,
                     void* callbackData = nullptr);
    // At (x, y) moved by the world transform's translation only, at the bitmap's own size.
    Status DrawCachedBitmap(CachedBitmap* cachedBitmap, INT x, INT y);

    // World transform.
    Status SetTransform(const Matrix* matrix);
    Status GetTransform(Matrix* matrix) const;
    Status ResetTransform();
    // Prepend makes the new step act on points before the existing transform. After a translation
    // by (10, 0), a prepended scale by 2 takes (5, 0) to (10, 0) and then to (20, 0); appended, it
    // would give (15, 0) and then (30, 0).
    Status MultiplyTransform(const Matrix* matrix, MatrixOrder order = MatrixOrderPrepend);
    Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
    Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
    Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);

    // Clip, given in world coordinates.
    Status SetClip(const Graphics* g, CombineMode combineMode = CombineModeReplace);
    // The rectangle is placed by the world transform in force at the call, and later transform
    // changes do not move it. After a translation by (10, 0), a clip of x 0 to 20 covers device x
    // 10 to 30, and still does after ResetTransform.
    Status SetClip(const RectF& rect, CombineMode combineMode = CombineModeReplace);
    Status SetClip(const Rect& rect, CombineMode combineMode = CombineModeReplace);
    Status SetClip(const GraphicsPath* path, CombineMode combineMode = CombineModeReplace);
    Status SetClip(const Region* region, CombineMode combineMode = CombineModeReplace);
    // The mode must be passed explicitly here, because SetClip defaults to replacing and would
    // drop the earlier clip. Intersecting can only shrink it.
    Status IntersectClip(const RectF& rect) { return SetClip(rect, CombineModeIntersect); }
    Status IntersectClip(const Rect& rect) { return SetClip(rect, CombineModeIntersect); }
    Status IntersectClip(const Region* region) { return SetClip(region, CombineModeIntersect); }
    // Takes the shape out of the current clip, which may leave separate pieces: x 0 to 100 without
    // 40 to 60 leaves 0 to 40 and 60 to 100.
    Status ExcludeClip(const RectF& rect) { return SetClip(rect, CombineModeExclude); }
    Status ExcludeClip(const Rect& rect) { return SetClip(rect, CombineModeExclude); }
    Status ExcludeClip(const Region* region) { return SetClip(region, CombineModeExclude); }
    Status ResetClip();
    Status TranslateClip(REAL dx, REAL dy);
    Status GetClip(Region* region) const;
    Status GetClipBounds(RectF* rect) const;
    BOOL IsClipEmpty() const;

    // Rendering settings.
    Status SetSmoothingMode(SmoothingMode smoothingMode);
    SmoothingMode GetSmoothingMode() const { return m_smoothing; }
    Status SetTextRenderingHint(TextRenderingHint newMode);
    TextRenderingHint GetTextRenderingHint() const { return m_textHint; }
    Status SetPixelOffsetMode(PixelOffsetMode pixelOffsetMode);
    PixelOffsetMode GetPixelOffsetMode() const { return m_pixelOffset; }
    Status SetInterpolationMode(InterpolationMode interpolationMode);
    InterpolationMode GetInterpolationMode() const { return m_interpolation; }
    // The resolution is fixed whatever the surface, so a point is always 96/72 of a pixel and a 12
    // point size comes to 16 pixels.
    REAL GetDpiX() const { return 96.0f; }
    REAL GetDpiY() const { return 96.0f; }

    // Keep the returned value, as Restore needs it to tell which saved state is meant when saves
    // are nested.
    GraphicsState Save();
    Status Restore(GraphicsState state);

private:
    // A snapshot of the settings a caller can change. A new setting added to Graphics belongs here
    // too, or changes to it would outlive a Restore. The clip mask and clip flags are left out
    // because they derive from the clip and must be brought back in step once it is restored.
    struct SavedState {
        GraphicsState id;
        Matrix world;
        Region clip;
        SmoothingMode smoothing;
        TextRenderingHint textHint;
        PixelOffsetMode pixelOffset;
        InterpolationMode interpolation;
    };
    // Over blends with the pixels already there, while Source replaces them, alpha included.
    // Half-transparent black on white gives grey with Over but leaves a half-transparent pixel
    // with Source.
    enum class Paint { Over, Source };

    void Init(cairo_surface_t* surface);
    // The transform user → device for shapes and text (with the half-pixel rule) and for images.
    void ShapeMatrix(double* out) const;
    // In cairo pixel 3 spans 3 to 4 and its centre is 3.5. Where whole coordinates must mean pixel
    // centres, shapes need a shift of half a device pixel, so that x = 3 under an identity
    // transform lands on 3.5.
    bool HalfPixelRule() const;
    void ApplyClip();
    void ReleaseClipMask();
    // Being a template, its definition must be visible in each source file that calls it with a
    // new kind of callable.
    template <class F> Status Render(F&& draw, Paint paint = Paint::Over);
    // The path is a reference, so a null path from a caller has to be caught before this point,
    // while the pen is still a pointer that may be null.
    Status StrokePath(const Pen* pen, const GraphicsPath& path);
    void SetBrushSource(const Brush& brush, const double* userToDevice);
    Status FillGraphicsPath(const Brush* brush, const GraphicsPath& path);
    // The region is taken by value, so it can be altered on the way into the clip without touching
    // the caller's object.
    Status CombineClip(Region region, CombineMode mode);
    PangoContext* TextContext() const;

    cairo_t* m_cr = nullptr;
    Image* m_image = nullptr;
    int m_width = 0, m_height = 0;
    Matrix m_world;
    Region m_clip;  // device space
    // Starts true so that the first drawing does not rely on a clip cairo was never given. Code
    // that changes m_clip must set it again, or drawing would go on with the old clip.
    bool m_clipDirty = true;
    bool m_clipEmpty = false;
    // A raw pointer does not manage cairo's reference count, so the old mask must be released
    // before this is overwritten or it leaks.
    cairo_surface_t* m_clipMask = nullptr;
    SmoothingMode m_smoothing = SmoothingModeDefault;
    TextRenderingHint m_textHint = TextRenderingHintSystemDefault;
    PixelOffsetMode m_pixelOffset = PixelOffsetModeDefault;
    InterpolationMode m_interpolation = InterpolationModeDefault;
    std::vector<SavedState> m_saved;
    // Numbering starts at 1, so a zero-initialised GraphicsState does not match the first save.
    GraphicsState m_nextState = 1;
    // Mutable because the const MeasureString methods need a text context, and the const
    // TextContext can then create or update it.
    mutable PangoContext* m_pango = nullptr;
    // An int instead of the enum so that -1, which is no valid hint, can mark that none has been
    // applied yet; comparing it with m_textHint then always shows a difference the first time.
    mutable int m_pangoHint = -1;
};

}  // namespace Gdiplus
