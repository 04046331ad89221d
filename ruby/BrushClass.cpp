/*
 * Implements the Ruby class Brush on top of a GDI+ solid brush, and the lookup that turns any of
 * the five brush objects into its GDI+ brush. Allocation already makes a black brush, so
 * initialize, initialize_copy and _load only have to set its colour. Marshal goes through _dump
 * and _load, which carry the colour as text.
 */
#include "ruby/BrushClasses.h"

#include "platform/StringUtils.h"
#include "platform/gdiplus/SolidBrush.h"

using Gdiplus::SolidBrush;

const rb_data_type_t BrushDataType = WrappedType<Gdiplus::Brush>("Brush");

namespace {

VALUE AllocateBrush(VALUE klass) {
    return WrapRecord(klass, BrushDataType, new SolidBrush(Gdiplus::Color(Gdiplus::Color::Black)));
}

SolidBrush* Self(VALUE self) { return BrushRecord<SolidBrush>(self, Gdiplus::BrushTypeSolidColor); }

// A null brush gives the value of a default Color, so Dump and InitializeCopy need no check of
// their own.
Gdiplus::ARGB ColorOf(const SolidBrush* brush) {
    Gdiplus::Color color;
    if (brush) brush->GetColor(&color);
    return color.GetValue();
}

VALUE Initialize(int argc, VALUE* argv, VALUE self) {
    Gdiplus::ARGB argb = Gdiplus::Color::Black;
    if (argc > 0) RubyColorArg(argv[0], argb);
    if (SolidBrush* brush = Self(self)) brush->SetColor(Gdiplus::Color(argb));
    return self;
}

VALUE InitializeCopy(VALUE self, VALUE source) {
    WrappedRecord<Gdiplus::Brush>(source, BrushDataType);
    // Only the colour is copied; the brush made by the allocator stays in place, so the two
    // objects share nothing.
    if (SolidBrush* brush = Self(self)) brush->SetColor(Gdiplus::Color(ColorOf(Self(source))));
    return self;
}

VALUE SetColor(VALUE self, VALUE color) {
    Gdiplus::ARGB argb = 0;
    SolidBrush* brush = Self(self);
    // An argument that is no colour leaves the brush as it was.
    if (brush && RubyColorArg(color, argb)) brush->SetColor(Gdiplus::Color(argb));
    return Qnil;
}

VALUE Dump(VALUE self, VALUE) {
    const Gdiplus::Color color(ColorOf(Self(self)));
    // Alpha comes first: opaque red becomes 255:255:0:0.
    return RubyStringFromText(FormatString("%d:%d:%d:%d", color.GetA(), color.GetR(), color.GetG(), color.GetB()));
}

VALUE Load(VALUE klass, VALUE text) {
    Check_Type(text, T_STRING);
    const VALUE object = AllocateBrush(klass);
    // Self cannot be null here, because AllocateBrush has just made a solid brush.
    Self(object)->SetColor(Gdiplus::Color(ArgbFromText(RubyStringBytes(text).GetString())));
    return object;
}

}  // namespace

const Gdiplus::Brush* RubyBrushArg(RubyValue value) {
    const VALUE object = static_cast<VALUE>(value);
    if (!rb_typeddata_is_kind_of(object, &BrushDataType)) return nullptr;
    static const struct {
        const char* className;
        Gdiplus::BrushType type;
    } kinds[] = {{"Brush", Gdiplus::BrushTypeSolidColor},
                 {"HatchBrush", Gdiplus::BrushTypeHatchFill},
                 {"TextureBrush", Gdiplus::BrushTypeTextureFill},
                 {"PathGradientBrush", Gdiplus::BrushTypePathGradient},
                 {"LinearGradientBrush", Gdiplus::BrushTypeLinearGradient}};
    const auto* brush = static_cast<const Gdiplus::Brush*>(RTYPEDDATA_DATA(object));
    // The first matching class name decides. The brush must then be of the kind that belongs to
    // the class, so a HatchBrush object that holds no brush yet gives null.
    for (const auto& kind : kinds)
        if (RubyArgIsClass(value, kind.className)) return brush && brush->GetType() == kind.type ? brush : nullptr;
    return nullptr;
}

void DefineBrushClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE brushClass = rb_define_class("Brush", rb_cObject);
    rb_define_alloc_func(brushClass, AllocateBrush);
    rb_define_method(brushClass, "initialize", RUBY_METHOD_FUNC(Initialize), -1);
    rb_define_method(brushClass, "initialize_copy", RUBY_METHOD_FUNC(InitializeCopy), 1);
    rb_define_method(brushClass, "setColor", RUBY_METHOD_FUNC(SetColor), 1);
    rb_define_method(brushClass, "_dump", RUBY_METHOD_FUNC(Dump), 1);
    rb_define_singleton_method(brushClass, "_load", RUBY_METHOD_FUNC(Load), 1);
}
