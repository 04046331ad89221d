/*
 * Lets Ruby scripts draw on a GDI+ graphics. A drawing method asks Drawing for the record, leaves
 * with nil when the graphics is gone or a needed argument does not convert, and scales grid units
 * to pixels by gridStep before calling GDI+. Measured sizes go the other way and are divided by
 * the step. Clip, smoothing and interpolation live in the graphics itself, so a setting made by
 * one call holds for the calls after it. The caller makes the View with NewRubyView and must call
 * EndRubyView before the graphics goes away.
 */
#include "ruby/ViewClass.h"

#include <ruby.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Codepage.h"
#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/ColorMatrix.h"
#include "platform/gdiplus/Font.h"
#include "platform/gdiplus/FontFamily.h"
#include "platform/gdiplus/Graphics.h"
#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/ImageAttributes.h"
#include "platform/gdiplus/Matrix.h"
#include "platform/gdiplus/SolidBrush.h"
#include "platform/gdiplus/StringFormat.h"
#include "ruby/BitmapClass.h"
#include "ruby/BrushClasses.h"
#include "ruby/ColorClass.h"
#include "ruby/FontClass.h"
#include "ruby/GraphicsPathClass.h"
#include "ruby/PenOrBrushArg.h"
#include "ruby/RubyWrappedObject.h"
#include "ruby/StringFormatClass.h"

namespace {

using Gdiplus::Graphics;
using Gdiplus::PointF;
using Gdiplus::RectF;

const rb_data_type_t ViewType = WrappedType<RubyViewRecord>("View");

RubyViewRecord& Self(VALUE self) { return *WrappedRecord<RubyViewRecord>(self, ViewType); }

// The record while its draw call runs; null once the graphics is cut off.
RubyViewRecord* Drawing(VALUE self) {
    RubyViewRecord& view = Self(self);
    return view.graphics ? &view : nullptr;
}

VALUE GridStep(VALUE self) { return rb_float_new(Self(self).gridStep); }
VALUE DefaultGridStep(VALUE self) {
    Self(self);
    return rb_float_new(8.0);
}
VALUE Width(VALUE self) { return rb_float_new(Self(self).width); }
VALUE Height(VALUE self) { return rb_float_new(Self(self).height); }

// --- Shapes

// A shape in a rect: filled with a brush, else outlined with a pen (when outline is given).
template <typename Fill, typename Outline>
VALUE RectShape(VALUE self, VALUE tool, VALUE rectArg, Fill fill, Outline outline) {
    RubyViewRecord* view = Drawing(self);
    if (!view) return Qnil;
    RectF rect;
    if (!RubyArgToRect(rectArg, view->gridStep, rect)) return Qnil;
    const PenOrBrushArg drawWith(tool, view->gridStep);
    // The brush is tested first, so a tool that yields one never reaches the outline, and a tool
    // that yields neither draws nothing.
    if (drawWith.Brush()) {
        fill(*view->graphics, drawWith.Brush(), rect);
    } else if (drawWith.Pen()) {
        outline(*view->graphics, drawWith.Pen(), rect);
    }
    return Qnil;
}

// An arc has no area, so DrawArc hands this to RectShape as the fill, and a brush as its tool
// draws nothing.
constexpr auto kNoFill = [](Graphics&, const Gdiplus::Brush*, const RectF&) {};

VALUE DrawRectangle(VALUE self, VALUE tool, VALUE rect) {
    return RectShape(
        self, tool, rect, [](Graphics& g, const Gdiplus::Brush* b, const RectF& r) { g.FillRectangle(b, r); },
        [](Graphics& g, const Gdiplus::Pen* p, const RectF& r) { g.DrawRectangle(p, r); });
}

VALUE DrawEllipse(VALUE self, VALUE tool, VALUE rect) {
    return RectShape(
        self, tool, rect, [](Graphics& g, const Gdiplus::Brush* b, const RectF& r) { g.FillEllipse(b, r); },
        [](Graphics& g, const Gdiplus::Pen* p, const RectF& r) { g.DrawEllipse(p, r); });
}

VALUE DrawArc(VALUE self, VALUE tool, VALUE rect, VALUE start, VALUE sweep) {
    // Angles are GDI+ degrees, clockwise from the x axis, and are read without the grid step
    // because they are not lengths.
    const float from = RubyArgToFloat(start);
    const float angle = RubyArgToFloat(sweep);
    return RectShape(self, tool, rect, kNoFill,
                     [&](Graphics& g, const Gdiplus::Pen* p, const RectF& r) { g.DrawArc(p, r, from, angle); });
}

VALUE DrawPie(VALUE self, VALUE tool, VALUE rect, VALUE start, VALUE sweep) {
    const float from = RubyArgToFloat(start);
    const float angle = RubyArgToFloat(sweep);
    return RectShape(
        self, tool, rect, [&](Graphics& g, const Gdiplus::Brush* b, const RectF& r) { g.FillPie(b, r, from, angle); },
        [&](Graphics& g, const Gdiplus::Pen* p, const RectF& r) { g.DrawPie(p, r, from, angle); });
}

VALUE DrawLine(VALUE self, VALUE tool, VALUE from, VALUE to) {
    RubyViewRecord* view = Drawing(self);
    if (!view) return Qnil;
    PointF a, b;
    if (!RubyArgToPoint(from, view->gridStep, a.X, a.Y) || !RubyArgToPoint(to, view->gridStep, b.X, b.Y)) return Qnil;
    const PenOrBrushArg drawWith(tool, view->gridStep);
    // A line can only be stroked, so a tool that gives no pen leaves the view unchanged.
    if (drawWith.Pen()) view->graphics->DrawLine(drawWith.Pen(), a, b);
    return Qnil;
}

void FillOrDrawPath(Graphics& graphics, const PenOrBrushArg& drawWith, const Gdiplus::GraphicsPath& path) {
    if (drawWith.Brush()) {
        graphics.FillPath(drawWith.Brush(), &path);
    } else if (drawWith.Pen()) {
        graphics.DrawPath(drawWith.Pen(), &path);
    }
}

// The arc size follows the diameter limited to the width, the straight edges the diameter asked for.
VALUE DrawRoundRect(VALUE self, VALUE tool, VALUE rectArg, VALUE diameter) {
    RubyViewRecord* view = Drawing(self);
    if (!view) return Qnil;
    RectF r;
    if (!RubyArgToRect(rectArg, view->gridStep, r)) return Qnil;
    float d = RubyArgToFloat(diameter, view->gridStep);
    // Half the diameter is taken before the limit below can change d. With a width of 80 pixels
    // and a diameter of 16, h is 8 and the top edge runs from x + 8 to x + 72.
    const float h = d / 2;
    if (d > r.Width) d = r.Width;
    const float x = r.X, y = r.Y, w = r.Width, ht = r.Height;
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    // The outline goes clockwise from the top left corner. GDI+ joins each added piece to the one
    // before, so the arcs and lines must stay in this order.
    path.AddArc(x, y, d, d, 180, 90);
    path.AddLine(x + h, y, x + w - h, y);
    path.AddArc(x + w - d, y, d, d, 270, 90);
    path.AddLine(x + w, y + h, x + w, y + ht - h);
    path.AddArc(x + w - d, y + ht - d, d, d, 0, 90);
    path.AddLine(x + w - h, y + ht, x + h, y + ht);
    path.AddArc(x, y + ht - d, d, d, 90, 90);
    path.AddLine(x, y + ht - h, x, y + h);
    path.CloseFigure();
    FillOrDrawPath(*view->graphics, PenOrBrushArg(tool, view->gridStep), path);
    return Qnil;
}

VALUE DrawPath(VALUE self, VALUE first, VALUE second) {
    RubyViewRecord* view = Drawing(self);
    if (!view) return Qnil;
    const Gdiplus::GraphicsPath* path = RubyGraphicsPathArg(first);
    VALUE tool = second;
    // The path may stand first or second, and the other argument is the tool. When both are paths
    // the first one wins and the second is tried as the tool.
    if (!path) {
        path = RubyGraphicsPathArg(second);
        tool = first;
    }
    if (!path) return Qnil;
    // The script's path stays in grid units; only a scaled copy is drawn, and that temporary lives
    // until FillOrDrawPath has returned.
    FillOrDrawPath(*view->graphics, PenOrBrushArg(tool, view->gridStep), *ScaledPathCopy(*path, view->gridStep));
    return Qnil;
}

// --- Point lists

enum class PointShape { Curve, ClosedCurve, Beziers, Polygon, Lines };

Gdiplus::FillMode FillModeWord(VALUE word) {
    const CString text = UpperWord(word);
    return text == "1" || text == "WINDING" ? Gdiplus::FillModeWinding : Gdiplus::FillModeAlternate;
}

// One function is made per shape, so each Ruby name gets a plain function while the checks stay in
// one place. argv holds the tool, the point array and then values that depend on the shape.
template <PointShape Shape>
VALUE DrawPoints(int argc, VALUE* argv, VALUE self) {
    RubyViewRecord* view = Drawing(self);
    if (!view || argc < 2) return Qnil;
    if (!RB_TYPE_P(argv[1], T_ARRAY) || RARRAY_LEN(argv[1]) == 0) return Qnil;
    std::vector<PointF> points;
    if (RubyArgToPointList(argv[1], view->gridStep, points) == 0) return Qnil;
    const PointF* p = points.data();
    const auto count = Gdiplus::INT(points.size());
    Graphics& g = *view->graphics;
    const PenOrBrushArg drawWith(argv[0], view->gridStep);
    if (const Gdiplus::Pen* pen = drawWith.Brush() ? nullptr : drawWith.Pen()) {
        switch (Shape) {
        case PointShape::Curve:
            // The argument count picks the GDI+ overload: default tension, a given tension, or
            // offset, number of segments and tension. The values 1, 2, 0.5 after the points draw
            // two segments starting at the second point.
            if (argc == 2) g.DrawCurve(pen, p, count);
            else if (argc == 3) g.DrawCurve(pen, p, count, RubyArgToFloat(argv[2]));
            else if (argc >= 5)
                g.DrawCurve(pen, p, count, RubyArgToInt(argv[2]), RubyArgToInt(argv[3]), RubyArgToFloat(argv[4]));
            break;
        case PointShape::ClosedCurve:
            if (argc == 2) g.DrawClosedCurve(pen, p, count);
            else g.DrawClosedCurve(pen, p, count, RubyArgToFloat(argv[2]));
            break;
        case PointShape::Beziers: g.DrawBeziers(pen, p, count); break;
        case PointShape::Polygon: g.DrawPolygon(pen, p, count); break;
        case PointShape::Lines: g.DrawLines(pen, p, count); break;
        }
        return Qnil;
    }
    const Gdiplus::Brush* brush = drawWith.Brush();
    if (!brush) return Qnil;
    switch (Shape) {
    // GDI+ has no fill for an open curve, so both curve shapes are filled as a closed one, with
    // the last point joined to the first.
    case PointShape::Curve:
    case PointShape::ClosedCurve:
        if (argc == 2) {
            g.FillClosedCurve(brush, p, count);
        } else {
            const Gdiplus::FillMode mode = argc >= 4 ? FillModeWord(argv[3]) : Gdiplus::FillModeAlternate;
            g.FillClosedCurve(brush, p, count, mode, RubyArgToFloat(argv[2]));
        }
        break;
    case PointShape::Polygon: g.FillPolygon(brush, p, count, Gdiplus::FillModeAlternate); break;
    case PointShape::Beziers:
    case PointShape::Lines: break;
    }
    return Qnil;
}

// --- Bitmaps

VALUE OptionalArg(int argc, VALUE* argv, int k) { return k < argc ? argv[k] : Qnil; }

// argv[first] is the destination; alpha, angle and centre follow it.
VALUE DrawImage(int argc, VALUE* argv, VALUE self, bool section) {
    RubyViewRecord* view = Drawing(self);
    // drawBitmapSection has the source rect at argv[1], which moves the destination and what
    // follows by one: alpha is argv[2] for drawBitmap and argv[3] for drawBitmapSection.
    const int first = section ? 2 : 1;
    if (!view || argc < first + 1) return Qnil;
    Gdiplus::Bitmap* image = RubyBitmapArg(argv[0]);
    if (!image) return Qnil;
    const float step = view->gridStep;
    const VALUE alphaArg = OptionalArg(argc, argv, first + 1);
    const VALUE angleArg = OptionalArg(argc, argv, first + 2);
    const VALUE centreArg = OptionalArg(argc, argv, first + 3);
    // A nil counts as left out, so a script can pass nil for alpha and still give an angle. Alpha
    // runs from 0 to 255, the angle is in degrees.
    const float alpha = NIL_P(alphaArg) ? 255.0f : RubyArgToFloat(alphaArg);
    const float angle = NIL_P(angleArg) ? 0.0f : RubyArgToFloat(angleArg);
    const auto pixelWidth = float(image->GetWidth());
    const auto pixelHeight = float(image->GetHeight());
    RectF destination;
    if (!RubyArgToRect(argv[first], step, destination)) {
        // A point gives only the top left corner, and the size comes from the bitmap. A width of
        // 100 pixels covers 100 pixels of the view at step 8 (100 * 0.125 * 8) and 200 at step 16.
        PointF at;
        if (!RubyArgToPoint(argv[first], step, at.X, at.Y)) return Qnil;
        // One bitmap pixel per screen pixel at the default grid step.
        destination = RectF(at.X, at.Y, pixelWidth * 0.125f * step, pixelHeight * 0.125f * step);
    }
    RectF source(0, 0, pixelWidth, pixelHeight);
    // The section is given in bitmap pixels, hence the step of 1.0. If it does not convert, the
    // whole bitmap is used and the destination keeps its size.
    if (section && !RubyArgToRect(argv[1], 1.0f, source)) source = RectF(0, 0, pixelWidth, pixelHeight);

    Graphics& g = *view->graphics;
    Gdiplus::Matrix saved;
    const bool rotated = angle != 0.0f;
    if (rotated) {
        PointF centre(destination.X + destination.Width / 2, destination.Y + destination.Height / 2);
        if (!NIL_P(centreArg)) RubyArgToPoint(centreArg, step, centre.X, centre.Y);
        // The transform in force is saved for two uses: it carries the centre to device
        // coordinates, and it is put back after drawing.
        g.GetTransform(&saved);
        saved.TransformPoints(&centre);
        // Appended steps act after the existing transform, which is why the centre had to be in
        // device coordinates. With a centre of (100, 50) and an angle of 90, the point (110, 50)
        // goes to (10, 0), then (0, 10), then (100, 60).
        g.TranslateTransform(-centre.X, -centre.Y, Gdiplus::MatrixOrderAppend);
        g.RotateTransform(angle, Gdiplus::MatrixOrderAppend);
        g.TranslateTransform(centre.X, centre.Y, Gdiplus::MatrixOrderAppend);
    }
    if (alpha > 254.5f) {
        if (section) {
            g.DrawImage(image, destination, source.X, source.Y, source.Width, source.Height, Gdiplus::UnitPixel);
        } else {
            g.DrawImage(image, destination);
        }
    } else {
        // An identity matrix with only the alpha factor changed leaves the colours alone. An alpha
        // of 128 gives 128 / 255, about 0.5, which multiplies the alpha each pixel already has, so
        // transparent parts stay transparent.
        Gdiplus::ColorMatrix matrix{};
        for (int k = 0; k < 5; ++k) matrix.m[k][k] = 1.0f;
        matrix.m[3][3] = alpha / 255.0f;
        Gdiplus::ImageAttributes attributes;
        attributes.SetColorMatrix(&matrix);
        g.DrawImage(image, destination, source.X, source.Y, source.Width, source.Height, Gdiplus::UnitPixel, &attributes);
    }
    // Later drawing in the same call shares this graphics. A return added between the rotation and
    // this line would leave everything after it turned.
    if (rotated) g.SetTransform(&saved);
    return Qnil;
}

VALUE DrawBitmap(int argc, VALUE* argv, VALUE self) { return DrawImage(argc, argv, self, false); }
VALUE DrawBitmapSection(int argc, VALUE* argv, VALUE self) { return DrawImage(argc, argv, self, true); }

// --- Text

// The font at its size in pixels of this view.
std::unique_ptr<Gdiplus::Font> ViewFont(const Gdiplus::Font& font, float step) {
    Gdiplus::FontFamily family;
    font.GetFamily(&family);
    // The font size counts in grid units: size 2 at step 8 becomes 16. The script's own font stays
    // as it is.
    return std::make_unique<Gdiplus::Font>(&family, font.GetSize() * step, font.GetStyle(), font.GetUnit());
}

std::u16string WideText(const CString& text) {
    // The bytes are read as Windows code page 1252, so an accented letter stored as two UTF-8
    // bytes comes out as two characters.
    return qm::Cp1252ToUtf16(std::string_view(text.GetString(), std::size_t(text.GetLength())));
}

VALUE DrawString(VALUE self, VALUE textArg, VALUE fontArg, VALUE formatArg, VALUE where, VALUE brushArg) {
    Self(self);
    // StringValue raises a TypeError for an argument that cannot become a string, and it may run a
    // script's to_str. Both happen before the graphics pointer is looked at.
    const CString text = RubyStringBytes(StringValue(textArg));
    RubyViewRecord* view = Drawing(self);
    const Gdiplus::Font* font = RubyFontArg(fontArg);
    if (!view || !font) return Qnil;
    const Gdiplus::StringFormat* format = RubyStringFormatArg(formatArg);
    const std::unique_ptr<Gdiplus::Font> sized = ViewFont(*font, view->gridStep);
    // Owns the brush made from a colour until the text is drawn; a brush object from the script is
    // only borrowed.
    std::unique_ptr<Gdiplus::Brush> ownBrush;
    const Gdiplus::Brush* brush = RubyBrushArg(brushArg);
    if (!brush) {
        Gdiplus::ARGB argb = 0xFF000000;
        RubyColorArg(brushArg, argb);
        ownBrush = std::make_unique<Gdiplus::SolidBrush>(Gdiplus::Color(argb));
        brush = ownBrush.get();
    }
    const std::u16string wide = WideText(text);
    const auto* chars = reinterpret_cast<const WCHAR*>(wide.c_str());
    const auto length = Gdiplus::INT(wide.size());
    RectF rect;
    PointF origin;
    if (RubyArgToRect(where, view->gridStep, rect)) {
        view->graphics->DrawString(chars, length, sized.get(), rect, format, brush);
    } else if (RubyArgToPoint(where, view->gridStep, origin.X, origin.Y)) {
        const Gdiplus::StringFormat defaultFormat;
        view->graphics->DrawString(chars, length, sized.get(), origin, format ? format : &defaultFormat, brush);
    }
    return Qnil;
}

// The inverse of the scaling on the way in: 80 pixels at step 8 read 10 grid units.
VALUE RubyFloatRect(const RectF& r, float step) {
    return rb_ary_new_from_args(4, rb_float_new(r.X / step), rb_float_new(r.Y / step), rb_float_new(r.Width / step),
                                rb_float_new(r.Height / step));
}

VALUE MeasureString(VALUE self, VALUE textArg, VALUE fontArg, VALUE formatArg, VALUE where) {
    RubyViewRecord* view = Drawing(self);
    const Gdiplus::Font* font = RubyFontArg(fontArg);
    const Gdiplus::StringFormat* format = RubyStringFormatArg(formatArg);
    // Unlike DrawString, measuring insists on a format object and answers nil without one.
    if (!view || !font || !format) return Qnil;
    const float step = view->gridStep;
    RectF layout;
    const bool inRect = RubyArgToRect(where, step, layout);
    if (!inRect) {
        PointF origin;
        if (!RubyArgToPoint(where, step, origin.X, origin.Y)) return Qnil;
        // A point leaves the text without bounds: GDI+ takes a layout size of zero as no limit.
        layout = RectF(origin.X, origin.Y, 0, 0);
    }
    const std::u16string wide = WideText(RubyArgToText(textArg));
    const std::unique_ptr<Gdiplus::Font> sized = ViewFont(*font, step);
    RectF bounds;
    // These are filled only for a rect, where text can be cut off. With a point GDI+ gets null for
    // both, and the hash reports 0 characters and 0 lines.
    Gdiplus::INT fitted = 0, lines = 0;
    view->graphics->MeasureString(reinterpret_cast<const WCHAR*>(wide.c_str()), Gdiplus::INT(wide.size()),
                                  sized.get(), layout, format, &bounds, inRect ? &fitted : nullptr,
                                  inRect ? &lines : nullptr);
    const VALUE result = rb_hash_new();
    rb_hash_aset(result, RubyStringFromText(CString("width")), rb_float_new(bounds.Width / step));
    rb_hash_aset(result, RubyStringFromText(CString("height")), rb_float_new(bounds.Height / step));
    rb_hash_aset(result, RubyStringFromText(CString("bounds")), RubyFloatRect(bounds, step));
    rb_hash_aset(result, RubyStringFromText(CString("chars")), INT2NUM(fitted));
    rb_hash_aset(result, RubyStringFromText(CString("lines")), INT2NUM(lines));
    return result;
}

// --- Clipping

VALUE CombineClip(VALUE self, VALUE region, VALUE modeArg) {
    RubyViewRecord* view = Drawing(self);
    if (!view) return Qnil;
    static const WordValue modes[] = {{"1", 1}, {"INTERSECT", 1}, {"2", 2}, {"UNION", 2},     {"3", 3},
                                      {"XOR", 3}, {"4", 4},      {"EXCLUDE", 4}, {"5", 5}, {"COMPLEMENT", 5}};
    // A word outside the table means replace, which SetClip relies on when it passes nil as the
    // mode.
    const auto mode = Gdiplus::CombineMode(ValueOfWord(UpperWord(modeArg), modes, Gdiplus::CombineModeReplace));
    Graphics& g = *view->graphics;
    const float step = view->gridStep;
    std::vector<PointF> points;
    RectF rect;
    // The order of these tests decides what an array means: a rect is tried only once
    // RubyArgToPointList has found no points in it. An argument that fits no branch leaves the
    // clip as it was.
    if (mode == Gdiplus::CombineModeReplace && NIL_P(region)) {
        g.ResetClip();
    } else if (const Gdiplus::GraphicsPath* path = RubyGraphicsPathArg(region)) {
        g.SetClip(ScaledPathCopy(*path, step).get(), mode);
    } else if (RubyArgToPointList(region, step, points) > 0) {
        Gdiplus::GraphicsPath polygon(Gdiplus::FillModeAlternate);
        // The lines need no closing segment, because GDI+ treats an open figure as closed when it
        // turns a path into a region.
        polygon.AddLines(points.data(), Gdiplus::INT(points.size()));
        g.SetClip(&polygon, mode);
    } else if (RubyArgToRect(region, step, rect)) {
        g.SetClip(rect, mode);
    }
    return Qnil;
}

VALUE SetClip(VALUE self, VALUE region) { return CombineClip(self, region, Qnil); }

VALUE ResetClip(VALUE self) {
    if (RubyViewRecord* view = Drawing(self)) view->graphics->ResetClip();
    return Qnil;
}

VALUE GetClip(VALUE self) {
    RubyViewRecord* view = Drawing(self);
    if (!view) return Qnil;
    RectF bounds;
    if (!view->graphics->IsClipEmpty() && view->graphics->GetClipBounds(&bounds) == Gdiplus::Ok)
        return RubyFloatRect(bounds, view->gridStep);
    return rb_ary_new_from_args(4, rb_float_new(view->offsetX), rb_float_new(view->offsetY), rb_float_new(view->width),
                                rb_float_new(view->height));
}

// --- Rendering settings

VALUE SetSmoothingMode(VALUE self, VALUE word) {
    RubyViewRecord* view = Drawing(self);
    if (!view) return Qnil;
    const CString text = UpperWord(word);
    const bool off = text == "0" || text == "NONE" || text == "OFF";
    // Read before the change so that the result, 1 or 0, can be passed back to restore the earlier
    // state.
    const bool wasOn = view->graphics->GetSmoothingMode() == Gdiplus::SmoothingModeAntiAlias;
    view->graphics->SetSmoothingMode(off ? Gdiplus::SmoothingModeNone : Gdiplus::SmoothingModeAntiAlias);
    // The text hint is switched along with the shapes, so a hint chosen through
    // SetTextRenderingHint is lost and has to be set again after this call.
    view->graphics->SetTextRenderingHint(off ? Gdiplus::TextRenderingHintSystemDefault : Gdiplus::TextRenderingHintAntiAlias);
    return INT2FIX(wasOn ? 1 : 0);
}

VALUE SetTextRenderingHint(VALUE self, VALUE word) {
    RubyViewRecord* view = Drawing(self);
    if (!view) return Qnil;
    static const WordValue hints[] = {
        {"", 4},      {"0", 0},  {"NONE", 0}, {"OFF", 0},  {"DEFAULT", 0}, {"1", 1}, {"SINGLEBITPERPIXELGRIDFIT", 1},
        {"SBPPGRIDFIT", 1}, {"2", 2}, {"SINGLEBITPERPIXEL", 2}, {"SBPP", 2}, {"3", 3}, {"ANTIALIASGRIDFIT", 3},
        {"AAGRIDFIT", 3}, {"4", 4}, {"ANTIALIAS", 4}, {"AA", 4}, {"5", 5}, {"CLEARTYPEGRIDFIT", 5}, {"CLEARTYPE", 5}};
    // The old hint goes back as its number, and the table takes the numbers 0 to 5, so a script
    // can restore it.
    const int before = view->graphics->GetTextRenderingHint();
    view->graphics->SetTextRenderingHint(Gdiplus::TextRenderingHint(ValueOfWord(UpperWord(word), hints, 4)));
    return INT2FIX(before);
}

// Indexed by the GDI+ mode number, so the order has to match the numbers in SetInterpolationMode:
// nearest is 5 in both.
constexpr const char* kInterpolationWords[] = {"default", "low", "high", "bilinear", "bicubic", "nearest", "hqbilinear",
                                               "hqbicubic"};

VALUE SetInterpolationMode(VALUE self, VALUE word) {
    RubyViewRecord* view = Drawing(self);
    if (!view) return Qnil;
    static const WordValue modes[] = {{"low", 1},     {"1", 1}, {"high", 2},    {"2", 2},       {"bilinear", 3},
                                      {"3", 3},       {"bicubic", 4}, {"4", 4}, {"nearest", 5}, {"5", 5},
                                      {"hqbilinear", 6}, {"6", 6}, {"hqbicubic", 7}, {"7", 7}};
    // The word default has no entry in the table and gets its 0 from the fallback, as an unknown
    // word does.
    view->graphics->SetInterpolationMode(Gdiplus::InterpolationMode(ValueOfWord(LowerWord(word), modes, 0)));
    return Qnil;
}

VALUE GetInterpolationMode(VALUE self) {
    RubyViewRecord* view = Drawing(self);
    if (!view) return Qnil;
    const int mode = view->graphics->GetInterpolationMode();
    // GDI+ reports an invalid mode as -1, which must not be used as an index.
    if (mode < 0 || mode >= int(std::size(kInterpolationWords))) return Qnil;
    return RubyStringFromText(CString(kInterpolationWords[mode]));
}

}  // namespace

RubyValue NewRubyView(const RubyViewRecord& context) {
    AssertOnRubyThread();
    const RubyValue klass = GetRubyInterpreterHost().GetClassObjects().view;
    if (klass == kRubyNil) return kRubyNil;
    return WrapRecord(static_cast<VALUE>(klass), ViewType, new RubyViewRecord(context));
}

void EndRubyView(RubyValue view) {
    if (RubyViewRecord* record = const_cast<RubyViewRecord*>(RubyViewArg(view))) record->graphics = nullptr;
}

const RubyViewRecord* RubyViewArg(RubyValue value) {
    const VALUE v = static_cast<VALUE>(value);
    // This test answers null for a foreign value instead of raising a Ruby exception, so callers
    // can use it to probe an argument.
    if (RB_SPECIAL_CONST_P(v) || !rb_typeddata_is_kind_of(v, &ViewType)) return nullptr;
    return static_cast<const RubyViewRecord*>(RTYPEDDATA_DATA(v));
}

void DefineViewClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE viewClass = rb_define_class("View", rb_cObject);
    // Views come only as the argument of draw.
    rb_undef_alloc_func(viewClass);
    // With no allocator, dup and clone raise as well, so no second object can keep a graphics
    // pointer that EndRubyView does not reach.
    rb_undef_method(rb_singleton_class(viewClass), "new");
    rb_define_method(viewClass, "gridStep", RUBY_METHOD_FUNC(GridStep), 0);
    rb_define_method(viewClass, "defaultGridStep", RUBY_METHOD_FUNC(DefaultGridStep), 0);
    rb_define_method(viewClass, "width", RUBY_METHOD_FUNC(Width), 0);
    rb_define_method(viewClass, "height", RUBY_METHOD_FUNC(Height), 0);
    rb_define_method(viewClass, "drawRectangle", RUBY_METHOD_FUNC(DrawRectangle), 2);
    rb_define_method(viewClass, "drawLine", RUBY_METHOD_FUNC(DrawLine), 3);
    rb_define_method(viewClass, "drawEllipse", RUBY_METHOD_FUNC(DrawEllipse), 2);
    rb_define_method(viewClass, "drawArc", RUBY_METHOD_FUNC(DrawArc), 4);
    rb_define_method(viewClass, "drawPie", RUBY_METHOD_FUNC(DrawPie), 4);
    // A count of -1 makes Ruby pass argc and argv without checking the number of arguments, so too
    // few end in nil from the function and not in an ArgumentError.
    rb_define_method(viewClass, "drawCurve", RUBY_METHOD_FUNC(DrawPoints<PointShape::Curve>), -1);
    rb_define_method(viewClass, "drawClosedCurve", RUBY_METHOD_FUNC(DrawPoints<PointShape::ClosedCurve>), -1);
    rb_define_method(viewClass, "drawBeziers", RUBY_METHOD_FUNC(DrawPoints<PointShape::Beziers>), -1);
    rb_define_method(viewClass, "drawPolygon", RUBY_METHOD_FUNC(DrawPoints<PointShape::Polygon>), -1);
    rb_define_method(viewClass, "drawLines", RUBY_METHOD_FUNC(DrawPoints<PointShape::Lines>), -1);
    rb_define_method(viewClass, "drawBitmap", RUBY_METHOD_FUNC(DrawBitmap), -1);
    rb_define_method(viewClass, "drawBitmapSection", RUBY_METHOD_FUNC(DrawBitmapSection), -1);
    rb_define_method(viewClass, "drawString", RUBY_METHOD_FUNC(DrawString), 5);
    rb_define_method(viewClass, "drawPath", RUBY_METHOD_FUNC(DrawPath), 2);
    rb_define_method(viewClass, "drawRoundRect", RUBY_METHOD_FUNC(DrawRoundRect), 3);
    rb_define_method(viewClass, "measureString", RUBY_METHOD_FUNC(MeasureString), 4);
    rb_define_method(viewClass, "setClip", RUBY_METHOD_FUNC(SetClip), 1);
    rb_define_method(viewClass, "combineClip", RUBY_METHOD_FUNC(CombineClip), 2);
    rb_define_method(viewClass, "resetClip", RUBY_METHOD_FUNC(ResetClip), 0);
    rb_define_method(viewClass, "getClip", RUBY_METHOD_FUNC(GetClip), 0);
    rb_define_method(viewClass, "setSmoothingMode", RUBY_METHOD_FUNC(SetSmoothingMode), 1);
    rb_define_method(viewClass, "setTextRenderingHint", RUBY_METHOD_FUNC(SetTextRenderingHint), 1);
    rb_define_method(viewClass, "setInterpolationMode", RUBY_METHOD_FUNC(SetInterpolationMode), 1);
    rb_define_method(viewClass, "getInterpolationMode", RUBY_METHOD_FUNC(GetInterpolationMode), 0);
}
