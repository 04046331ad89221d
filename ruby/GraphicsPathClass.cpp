/*
 * Lets Ruby scripts build, change and test GDI+ paths kept in grid units. The adding methods take
 * coordinates unscaled and quietly do nothing when the object has no path or an argument gives no
 * usable geometry. The hit tests scale a clone to pixels and leave the script's path alone,
 * whereas widen and flatten change it in place. Other C++ code gets at a path through
 * RubyGraphicsPathArg and at an enlarged copy through ScaledPathCopy.
 */
#include "ruby/GraphicsPathClass.h"

#include <ruby.h>

#include <memory>
#include <vector>

#include "platform/gdiplus/GraphicsPath.h"
#include "platform/gdiplus/Matrix.h"
#include "platform/gdiplus/Pen.h"
#include "ruby/PenOrBrushArg.h"
#include "ruby/RubyWrappedObject.h"
#include "ruby/ViewClass.h"

using Gdiplus::GraphicsPath;

namespace {

// The pixel tests and widening work at this many pixels per grid unit.
constexpr float kPixelsPerUnit = 8.0f;

const rb_data_type_t GraphicsPathType = WrappedType<GraphicsPath>("GraphicsPath");

VALUE AllocateEmpty(VALUE klass) { return WrapRecord(klass, GraphicsPathType, nullptr); }

GraphicsPath* Self(VALUE self) { return WrappedRecord<GraphicsPath>(self, GraphicsPathType); }

// With winding fill, overlapping figures drawn in the same direction fill throughout; the GDI+
// default, alternate, would leave holes.
VALUE New(VALUE klass) { return WrapRecord(klass, GraphicsPathType, new GraphicsPath(Gdiplus::FillModeWinding)); }

VALUE InitializeCopy(VALUE self, VALUE source) {
    const GraphicsPath* path = Self(source);
    Self(self);
    if (self != source) ReplaceRecord<GraphicsPath>(self, path ? path->Clone() : nullptr);
    return self;
}

// Scales about the origin: with 8, the point (1.5, 2) goes to (12, 16). The path itself changes,
// so a caller that must keep it clones first.
void ScalePath(GraphicsPath& path, float scale) {
    const Gdiplus::Matrix scaling(scale, 0, 0, scale, 0, 0);
    path.Transform(&scaling);
}

std::vector<Gdiplus::PointF> PointsOf(VALUE value) {
    std::vector<Gdiplus::PointF> points;
    // The factor 1 keeps the points in grid units. Callers treat an empty list as nothing to add.
    RubyArgToPointList(value, 1.0f, points);
    return points;
}

// Shared by the adders that take a rectangle. The callable runs before this returns, so it may
// capture by reference, and it runs only with a path and a readable rectangle; otherwise the
// angles of an arc or pie are not even converted.
template <typename Shape>
VALUE AddInRect(VALUE self, VALUE rect, Shape add) {
    Gdiplus::RectF area;
    GraphicsPath* path = Self(self);
    if (path && RubyArgToRect(rect, 1.0f, area)) add(*path, area);
    return Qnil;
}

VALUE AddRectangle(VALUE self, VALUE rect) {
    return AddInRect(self, rect, [](GraphicsPath& path, const Gdiplus::RectF& area) { path.AddRectangle(area); });
}

VALUE AddEllipse(VALUE self, VALUE rect) {
    return AddInRect(self, rect, [](GraphicsPath& path, const Gdiplus::RectF& area) { path.AddEllipse(area); });
}

VALUE AddArc(VALUE self, VALUE rect, VALUE start, VALUE sweep) {
    return AddInRect(self, rect, [&](GraphicsPath& path, const Gdiplus::RectF& area) {
        path.AddArc(area, RubyArgToFloat(start), RubyArgToFloat(sweep));
    });
}

VALUE AddPie(VALUE self, VALUE rect, VALUE start, VALUE sweep) {
    return AddInRect(self, rect, [&](GraphicsPath& path, const Gdiplus::RectF& area) {
        path.AddPie(area, RubyArgToFloat(start), RubyArgToFloat(sweep));
    });
}

VALUE AddLine(VALUE self, VALUE from, VALUE to) {
    Gdiplus::PointF a, b;
    GraphicsPath* path = Self(self);
    // Both points must be readable, or no line is added.
    if (path && RubyArgToPoint(from, 1.0f, a.X, a.Y) && RubyArgToPoint(to, 1.0f, b.X, b.Y)) path->AddLine(a, b);
    return Qnil;
}

// (points), (points, tension) or (points, offset, segments, tension); three arguments add nothing.
VALUE AddCurve(int argc, VALUE* argv, VALUE self) {
    GraphicsPath* path = Self(self);
    if (!path || argc < 1 || argc == 3) return Qnil;
    const std::vector<Gdiplus::PointF> points = PointsOf(argv[0]);
    if (points.empty()) return Qnil;
    const Gdiplus::INT count = Gdiplus::INT(points.size());
    if (argc == 1) {
        path->AddCurve(points.data(), count);
    } else if (argc == 2) {
        path->AddCurve(points.data(), count, RubyArgToFloat(argv[1]));
    } else {
        // Of five points, offset 1 and two segments draw from the second point to the fourth, with
        // the outer ones still shaping the bend. Arguments after the fourth are ignored.
        path->AddCurve(points.data(), count, RubyArgToInt(argv[1]), RubyArgToInt(argv[2]), RubyArgToFloat(argv[3]));
    }
    return Qnil;
}

VALUE AddClosedCurve(int argc, VALUE* argv, VALUE self) {
    GraphicsPath* path = Self(self);
    if (!path || argc < 1) return Qnil;
    const std::vector<Gdiplus::PointF> points = PointsOf(argv[0]);
    if (points.empty()) return Qnil;
    // Without a tension GDI+ uses its default of 0.5.
    if (argc == 1) {
        path->AddClosedCurve(points.data(), Gdiplus::INT(points.size()));
    } else {
        path->AddClosedCurve(points.data(), Gdiplus::INT(points.size()), RubyArgToFloat(argv[1]));
    }
    return Qnil;
}

// The GDI+ method is a template argument because a Ruby callback is a plain function pointer and
// can carry no state. The status is dropped: five points for addBeziers, which needs 4, 7, 10 and
// so on, raise nothing in Ruby.
template <Gdiplus::Status (GraphicsPath::*Add)(const Gdiplus::PointF*, Gdiplus::INT)>
VALUE AddPoints(int argc, VALUE* argv, VALUE self) {
    GraphicsPath* path = Self(self);
    if (!path || argc < 1) return Qnil;
    const std::vector<Gdiplus::PointF> points = PointsOf(argv[0]);
    if (!points.empty()) (path->*Add)(points.data(), Gdiplus::INT(points.size()));
    return Qnil;
}

VALUE AddPath(VALUE self, VALUE other, VALUE connect) {
    GraphicsPath* path = Self(self);
    const GraphicsPath* adding = RubyGraphicsPathArg(other);
    // Only Ruby's true connects the figures; other truthy values, such as 1, count as false.
    if (path && adding) path->AddPath(adding, connect == Qtrue ? TRUE : FALSE);
    return Qnil;
}

VALUE CloseFigure(VALUE self) {
    if (GraphicsPath* path = Self(self)) path->CloseFigure();
    return Qnil;
}

VALUE Flatten(VALUE self, VALUE flatness) {
    // The path is not scaled here, so the flatness is in grid units.
    if (GraphicsPath* path = Self(self)) path->Flatten(nullptr, RubyArgToFloat(flatness));
    return Qnil;
}

VALUE GetPathData(VALUE self) {
    const VALUE points = rb_ary_new();
    const GraphicsPath* path = Self(self);
    if (!path) return points;
    std::vector<Gdiplus::PointF> data(std::size_t(path->GetPointCount()));
    if (!data.empty()) path->GetPathPoints(data.data(), Gdiplus::INT(data.size()));
    // Just the coordinates are returned, not the point types, so the control points of a curve
    // look like any others.
    for (const Gdiplus::PointF& point : data)
        rb_ary_push(points, rb_ary_new_from_args(2, rb_float_new(point.X), rb_float_new(point.Y)));
    return points;
}

// A View argument: any other wrapped object passes the type check but gives no graphics or step.
const RubyViewRecord* ViewArgument(VALUE view) {
    CheckWrappedObject(view);
    return RubyViewArg(view);
}

VALUE Widen(int argc, VALUE* argv, VALUE self) {
    GraphicsPath* path = Self(self);
    if (argc < 1 || !path) return Qnil;
    // Called for its type check alone; a view has no influence on the widening.
    if (argc > 1) ViewArgument(argv[1]);
    // Built before the path is scaled, so an exception raised by the argument would leave the path
    // in grid units.
    const PenOrBrushArg pen(argv[0], kPixelsPerUnit);
    ScalePath(*path, kPixelsPerUnit);
    // The flatness of 0.25 pixels is 0.03125 grid units at this scale. Without a pen the path is
    // just scaled up and back, and 1/8 is exact in binary, so the two steps cancel out.
    if (pen.Pen()) path->Widen(pen.Pen(), nullptr, 0.25f);
    ScalePath(*path, 1.0f / kPixelsPerUnit);
    return Qnil;
}

VALUE IsVisible(int argc, VALUE* argv, VALUE self) {
    const GraphicsPath* path = Self(self);
    if (argc < 1 || !path) return Qfalse;
    const RubyViewRecord* view = argc > 1 ? ViewArgument(argv[1]) : nullptr;
    Gdiplus::PointF point;
    // The point needs the same factor as the path below. It stays at 8 even with a view, which
    // supplies just the graphics.
    if (!RubyArgToPoint(argv[0], kPixelsPerUnit, point.X, point.Y)) return Qfalse;
    std::unique_ptr<GraphicsPath> scaled(path->Clone());
    ScalePath(*scaled, kPixelsPerUnit);
    return scaled->IsVisible(point, view ? view->graphics : nullptr) ? Qtrue : Qfalse;
}

VALUE IsOutlineVisible(int argc, VALUE* argv, VALUE self) {
    const GraphicsPath* path = Self(self);
    if (argc < 2 || !path) return Qfalse;
    const RubyViewRecord* view = argc > 2 ? ViewArgument(argv[2]) : nullptr;
    // Here a view does set the scale, so point, pen and path must all use this one value for the
    // pen's width to fit the outline.
    const float scale = view ? view->gridStep : kPixelsPerUnit;
    Gdiplus::PointF point;
    if (!RubyArgToPoint(argv[0], scale, point.X, point.Y)) return Qfalse;
    const PenOrBrushArg pen(argv[1], scale);
    // An argument that yields no pen has no outline to hit.
    if (!pen.Pen()) return Qfalse;
    std::unique_ptr<GraphicsPath> scaled(path->Clone());
    ScalePath(*scaled, scale);
    return scaled->IsOutlineVisible(point, pen.Pen(), view ? view->graphics : nullptr) ? Qtrue : Qfalse;
}

VALUE GetBounds(VALUE self) {
    // Starts as all zeros, which is the answer for an object without a path. No pen is passed, so
    // line width does not count.
    Gdiplus::RectF bounds;
    if (const GraphicsPath* path = Self(self)) path->GetBounds(&bounds);
    return rb_ary_new_from_args(4, rb_float_new(bounds.X), rb_float_new(bounds.Y), rb_float_new(bounds.Width),
                                rb_float_new(bounds.Height));
}

}  // namespace

std::unique_ptr<Gdiplus::GraphicsPath> ScaledPathCopy(const Gdiplus::GraphicsPath& path, float scale) {
    // The clone belongs to the caller, and the path passed in stays in its own units.
    std::unique_ptr<GraphicsPath> scaled(path.Clone());
    ScalePath(*scaled, scale);
    return scaled;
}

const Gdiplus::GraphicsPath* RubyGraphicsPathArg(RubyValue value) {
    return WrappedArgument<GraphicsPath>(static_cast<VALUE>(value), GraphicsPathType);
}

void DefineGraphicsPathClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE pathClass = rb_define_class("GraphicsPath", rb_cObject);
    rb_define_alloc_func(pathClass, AllocateEmpty);
    rb_define_singleton_method(pathClass, "new", RUBY_METHOD_FUNC(New), 0);
    rb_define_method(pathClass, "initialize_copy", RUBY_METHOD_FUNC(InitializeCopy), 1);
    rb_define_method(pathClass, "addRectangle", RUBY_METHOD_FUNC(AddRectangle), 1);
    rb_define_method(pathClass, "addLine", RUBY_METHOD_FUNC(AddLine), 2);
    rb_define_method(pathClass, "addEllipse", RUBY_METHOD_FUNC(AddEllipse), 1);
    rb_define_method(pathClass, "addArc", RUBY_METHOD_FUNC(AddArc), 3);
    rb_define_method(pathClass, "addPie", RUBY_METHOD_FUNC(AddPie), 3);
    // With -1 Ruby checks no argument count, so the functions do: too few arguments give nil, or
    // false from the hit tests, instead of an ArgumentError.
    rb_define_method(pathClass, "addCurve", RUBY_METHOD_FUNC(AddCurve), -1);
    rb_define_method(pathClass, "addClosedCurve", RUBY_METHOD_FUNC(AddClosedCurve), -1);
    rb_define_method(pathClass, "addBeziers", RUBY_METHOD_FUNC(AddPoints<&GraphicsPath::AddBeziers>), -1);
    rb_define_method(pathClass, "addPolygon", RUBY_METHOD_FUNC(AddPoints<&GraphicsPath::AddPolygon>), -1);
    rb_define_method(pathClass, "addLines", RUBY_METHOD_FUNC(AddPoints<&GraphicsPath::AddLines>), -1);
    rb_define_method(pathClass, "addPath", RUBY_METHOD_FUNC(AddPath), 2);
    rb_define_method(pathClass, "closeFigure", RUBY_METHOD_FUNC(CloseFigure), 0);
    rb_define_method(pathClass, "flatten", RUBY_METHOD_FUNC(Flatten), 1);
    rb_define_method(pathClass, "getPathData", RUBY_METHOD_FUNC(GetPathData), 0);
    rb_define_method(pathClass, "widen", RUBY_METHOD_FUNC(Widen), -1);
    rb_define_method(pathClass, "isVisible", RUBY_METHOD_FUNC(IsVisible), -1);
    rb_define_method(pathClass, "isOutlineVisible", RUBY_METHOD_FUNC(IsOutlineVisible), -1);
    rb_define_method(pathClass, "getBounds", RUBY_METHOD_FUNC(GetBounds), 0);
}
