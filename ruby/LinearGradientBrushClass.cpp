/*
 * Gives Ruby code a LinearGradientBrush class over the GDI+ brush. The singleton new checks its
 * arguments and wraps a native brush, while the shared GradientBrushMethods template adds the
 * blend and transform methods and finds the brush behind an object. Copies start from the empty
 * allocator and are filled by initialize_copy.
 */
#include "ruby/BrushClasses.h"

#include "platform/gdiplus/LinearGradientBrush.h"

using Gdiplus::LinearGradientBrush;

namespace {

using Methods = GradientBrushMethods<LinearGradientBrush, Gdiplus::BrushTypeLinearGradient>;

// (rect, color1, color2, angle, isAngleScalable); nil unless the rect reads and both are colours.
VALUE New(VALUE klass, VALUE rect, VALUE color1, VALUE color2, VALUE angle, VALUE scalable) {
    Gdiplus::RectF area;
    Gdiplus::ARGB first = 0, second = 0;
    // All checks come before the allocation, so a nil answer leaves no brush behind.
    if (!RubyColorArg(color1, first) || !RubyColorArg(color2, second) || !RubyArgToRect(rect, 1.0f, area)) return Qnil;
    // The angle counts as scalable for true itself alone; other truthy values such as 1 give
    // FALSE.
    return WrapRecord(klass, BrushDataType,
                      new LinearGradientBrush(area, Gdiplus::Color(first), Gdiplus::Color(second),
                                              RubyArgToFloat(angle), scalable == Qtrue ? TRUE : FALSE));
}

VALUE SetWrapMode(VALUE self, VALUE mode) {
    static const WordValue words[] = {{"flipx", 1}, {"1", 1}, {"flip", 1}, {"flipxy", 1}};
    // Without a brush behind the object the call changes nothing.
    if (LinearGradientBrush* brush = Methods::Self(self))
        brush->SetWrapMode(Gdiplus::WrapMode(ValueOfWord(LowerWord(mode), words, Gdiplus::WrapModeTile)));
    return Qnil;
}

}  // namespace

void DefineLinearGradientBrushClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE brushClass = rb_define_class("LinearGradientBrush", rb_cObject);
    rb_define_alloc_func(brushClass, AllocateEmptyBrush);
    rb_define_singleton_method(brushClass, "new", RUBY_METHOD_FUNC(New), 5);
    rb_define_method(brushClass, "initialize_copy",
                     RUBY_METHOD_FUNC((CopyBrush<LinearGradientBrush, Gdiplus::BrushTypeLinearGradient>)), 1);
    rb_define_method(brushClass, "setWrapMode", RUBY_METHOD_FUNC(SetWrapMode), 1);
    Methods::DefineBlends(brushClass);
    Methods::DefineTransforms(brushClass);
}
