/*
 * Gives Ruby a PathGradientBrush class whose objects each wrap one GDI+ path gradient brush. New
 * builds the brush from a path or a list of points; the setters then fetch the brush from the
 * object, convert their Ruby arguments, change it in place and return nil. A setter that finds no
 * brush in the object does nothing. The blend and transform methods come from the template shared
 * by the gradient brushes.
 */
#include "ruby/BrushClasses.h"

#include "platform/gdiplus/PathGradientBrush.h"
#include "ruby/GraphicsPathClass.h"

using Gdiplus::PathGradientBrush;

namespace {

using Methods = GradientBrushMethods<PathGradientBrush, Gdiplus::BrushTypePathGradient>;

PathGradientBrush* Self(VALUE self) { return Methods::Self(self); }

// A GraphicsPath, or an Array whose elements that read as points are the boundary.
VALUE New(VALUE klass, VALUE source) {
    // The path form is tried first; a source that is neither a path nor an Array gives nil instead
    // of an object.
    if (const Gdiplus::GraphicsPath* path = RubyGraphicsPathArg(source))
        return WrapRecord(klass, BrushDataType, new PathGradientBrush(path));
    if (!RB_TYPE_P(source, T_ARRAY)) return Qnil;
    std::vector<Gdiplus::PointF> points;
    for (long i = 0; i < RARRAY_LEN(source); ++i) {
        Gdiplus::PointF point;
        // Elements that do not read as points are left out: three elements with an unreadable
        // second one make a boundary of two points.
        if (RubyArgToPoint(rb_ary_entry(source, i), 1.0f, point.X, point.Y)) points.push_back(point);
    }
    if (points.empty()) return Qnil;
    return WrapRecord(klass, BrushDataType, new PathGradientBrush(points.data(), Gdiplus::INT(points.size()), Gdiplus::WrapModeClamp));
}

VALUE SetWrapMode(VALUE self, VALUE mode) {
    // The numbers are GDI+ WrapMode values. The empty word means clamp, while a word outside the
    // table falls back to tile.
    static const WordValue words[] = {{"flipx", 1},  {"1", 1}, {"flipy", 2},  {"2", 2}, {"flipxy", 3},
                                      {"3", 3},      {"clamp", 4}, {"4", 4}, {"notile", 4}, {"", 4}};
    if (PathGradientBrush* brush = Self(self))
        brush->SetWrapMode(Gdiplus::WrapMode(ValueOfWord(LowerWord(mode), words, Gdiplus::WrapModeTile)));
    return Qnil;
}

// More colours than boundary points change nothing; GDI+ records the refusal in the status.
VALUE SetSurroundColors(VALUE self, VALUE colors) {
    PathGradientBrush* brush = Self(self);
    if (!brush || !RB_TYPE_P(colors, T_ARRAY)) return Qnil;
    std::vector<Gdiplus::Color> surround;
    for (long i = 0; i < RARRAY_LEN(colors); ++i) {
        Gdiplus::ARGB argb = 0;
        // An unreadable colour is skipped and the later ones move up: if the second of three does
        // not read, the third goes to the second boundary point.
        if (RubyColorArg(rb_ary_entry(colors, i), argb)) surround.emplace_back(argb);
    }
    // GDI+ takes the count by address and writes to it, hence a variable of its own.
    Gdiplus::INT count = Gdiplus::INT(surround.size());
    brush->SetSurroundColors(surround.data(), &count);
    return Qnil;
}

VALUE SetCenterColor(VALUE self, VALUE color) {
    Gdiplus::ARGB argb = 0;
    PathGradientBrush* brush = Self(self);
    if (brush && RubyColorArg(color, argb)) brush->SetCenterColor(Gdiplus::Color(argb));
    return Qnil;
}

VALUE SetFocusScales(VALUE self, VALUE xScale, VALUE yScale) {
    if (PathGradientBrush* brush = Self(self)) brush->SetFocusScales(RubyArgToFloat(xScale), RubyArgToFloat(yScale));
    return Qnil;
}

VALUE SetCenterPoint(VALUE self, VALUE x, VALUE y) {
    if (PathGradientBrush* brush = Self(self))
        brush->SetCenterPoint(Gdiplus::PointF(RubyArgToFloat(x), RubyArgToFloat(y)));
    return Qnil;
}

}  // namespace

void DefinePathGradientBrushClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE brushClass = rb_define_class("PathGradientBrush", rb_cObject);
    // The singleton new below runs no initialize. The allocator serves dup and clone, which make
    // an empty object and fill it through initialize_copy.
    rb_define_alloc_func(brushClass, AllocateEmptyBrush);
    rb_define_singleton_method(brushClass, "new", RUBY_METHOD_FUNC(New), 1);
    // The inner parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    rb_define_method(brushClass, "initialize_copy",
                     RUBY_METHOD_FUNC((CopyBrush<PathGradientBrush, Gdiplus::BrushTypePathGradient>)), 1);
    rb_define_method(brushClass, "setWrapMode", RUBY_METHOD_FUNC(SetWrapMode), 1);
    rb_define_method(brushClass, "setSurroundColors", RUBY_METHOD_FUNC(SetSurroundColors), 1);
    rb_define_method(brushClass, "setCenterColor", RUBY_METHOD_FUNC(SetCenterColor), 1);
    rb_define_method(brushClass, "setFocusScales", RUBY_METHOD_FUNC(SetFocusScales), 2);
    rb_define_method(brushClass, "setCenterPoint", RUBY_METHOD_FUNC(SetCenterPoint), 2);
    Methods::DefineBlends(brushClass);
    Methods::DefineTransforms(brushClass);
}
