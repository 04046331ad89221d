/*
 * Exposes GDI+ custom line caps to Ruby, one cap per object. The class's own new builds the cap
 * and wraps it at once, while an object that was merely allocated, as dup does before
 * initialize_copy, holds null. The setters therefore test for a cap first and do nothing without
 * one.
 */
#include <ruby.h>

#include "platform/gdiplus/CustomLineCap.h"
#include "ruby/BrushClasses.h"
#include "ruby/GraphicsPathClass.h"
#include "ruby/PenClass.h"

using Gdiplus::CustomLineCap;

namespace {

const rb_data_type_t CustomLineCapType = WrappedType<CustomLineCap>("CustomLineCap");

CustomLineCap* Self(VALUE self) { return WrappedRecord<CustomLineCap>(self, CustomLineCapType); }

VALUE AllocateEmpty(VALUE klass) { return WrapRecord(klass, CustomLineCapType, nullptr); }

Gdiplus::LineCap StrokeCapFromArg(VALUE value) {
    // Number and name lead to the same GDI+ value: "2" and "ROUND" both give the round cap. A word
    // not listed falls back to the flat cap.
    static const WordValue words[] = {{"1", 1}, {"SQUARE", 1}, {"2", 2}, {"ROUND", 2}, {"3", 3}, {"TRIANGLE", 3}};
    return Gdiplus::LineCap(ValueOfWord(UpperWord(value), words, Gdiplus::LineCapFlat));
}

// A fill path wins over a stroke path; with neither the cap fails and says so in its status.
VALUE New(VALUE klass, VALUE fillPath, VALUE strokePath, VALUE baseInset) {
    const Gdiplus::GraphicsPath* fill = RubyGraphicsPathArg(fillPath);
    // Looked up when there is no fill path, so at most one of the two pointers is non-null.
    const Gdiplus::GraphicsPath* stroke = fill ? nullptr : RubyGraphicsPathArg(strokePath);
    return WrapRecord(klass, CustomLineCapType,
                      new CustomLineCap(fill, stroke, Gdiplus::LineCapFlat, RubyArgToFloat(baseInset)));
}

VALUE InitializeCopy(VALUE self, VALUE source) {
    const CustomLineCap* cap = Self(source);
    Self(self);
    // An empty source makes an empty copy, and an object copied onto itself keeps its cap.
    if (self != source) ReplaceRecord<CustomLineCap>(self, cap ? cap->Clone() : nullptr);
    return self;
}

VALUE SetWidthScale(VALUE self, VALUE scale) {
    if (CustomLineCap* cap = Self(self)) cap->SetWidthScale(RubyArgToFloat(scale));
    return Qnil;
}

VALUE SetStrokeCaps(VALUE self, VALUE start, VALUE end) {
    if (CustomLineCap* cap = Self(self)) cap->SetStrokeCaps(StrokeCapFromArg(start), StrokeCapFromArg(end));
    return Qnil;
}

VALUE SetStrokeJoin(VALUE self, VALUE join) {
    // These are joins, not caps: "1" means bevel here but square in StrokeCapFromArg. Unlisted
    // words give the miter join.
    static const WordValue words[] = {{"1", 1}, {"BEVEL", 1}, {"2", 2}, {"ROUND", 2}, {"3", 3}, {"MITERCLIPPED", 3}};
    if (CustomLineCap* cap = Self(self))
        cap->SetStrokeJoin(Gdiplus::LineJoin(ValueOfWord(UpperWord(join), words, Gdiplus::LineJoinMiter)));
    return Qnil;
}

}  // namespace

const Gdiplus::CustomLineCap* RubyCustomLineCapArg(RubyValue value) {
    return WrappedArgument<CustomLineCap>(static_cast<VALUE>(value), CustomLineCapType);
}

void DefineCustomLineCapClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE capClass = rb_define_class("CustomLineCap", rb_cObject);
    rb_define_alloc_func(capClass, AllocateEmpty);
    // Ruby insists on exactly three arguments, so a script with just a stroke path still passes
    // something, such as nil, for the fill path.
    rb_define_singleton_method(capClass, "new", RUBY_METHOD_FUNC(New), 3);
    rb_define_method(capClass, "initialize_copy", RUBY_METHOD_FUNC(InitializeCopy), 1);
    rb_define_method(capClass, "setWidthScale", RUBY_METHOD_FUNC(SetWidthScale), 1);
    rb_define_method(capClass, "setStrokeCaps", RUBY_METHOD_FUNC(SetStrokeCaps), 2);
    rb_define_method(capClass, "setStrokeJoin", RUBY_METHOD_FUNC(SetStrokeJoin), 1);
}
