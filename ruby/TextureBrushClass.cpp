/*
 * Defines the Ruby class TextureBrush, which fills with the image of a bitmap, by adding its own
 * construction and wrap modes to the copy and transform support shared by the brush classes.
 */
#include "ruby/BrushClasses.h"

#include "platform/gdiplus/Bitmap.h"
#include "platform/gdiplus/TextureBrush.h"
#include "ruby/BitmapClass.h"

using Gdiplus::TextureBrush;

namespace {

using Methods = GradientBrushMethods<TextureBrush, Gdiplus::BrushTypeTextureFill>;

VALUE New(VALUE klass, VALUE bitmap) {
    Gdiplus::Bitmap* image = RubyBitmapArg(bitmap);
    // TextureBrush.new answers nil rather than an object when the argument holds no bitmap.
    if (!image) return Qnil;
    return WrapRecord(klass, BrushDataType, new TextureBrush(image, Gdiplus::WrapModeTile));
}

VALUE SetWrapMode(VALUE self, VALUE mode) {
    // Tile has no word in this table: it is the value ValueOfWord is given to fall back on, so an
    // unlisted mode returns to tiling.
    static const WordValue words[] = {{"flipx", 1}, {"1", 1}, {"flipy", 2},  {"2", 2},
                                      {"flipxy", 3}, {"3", 3}, {"clamp", 4}, {"4", 4}};
    if (TextureBrush* brush = Methods::Self(self))
        brush->SetWrapMode(Gdiplus::WrapMode(ValueOfWord(LowerWord(mode), words, Gdiplus::WrapModeTile)));
    return Qnil;
}

}  // namespace

void DefineTextureBrushClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE brushClass = rb_define_class("TextureBrush", rb_cObject);
    rb_define_alloc_func(brushClass, AllocateEmptyBrush);
    rb_define_singleton_method(brushClass, "new", RUBY_METHOD_FUNC(New), 1);
    rb_define_method(brushClass, "initialize_copy",
                     RUBY_METHOD_FUNC((CopyBrush<TextureBrush, Gdiplus::BrushTypeTextureFill>)), 1);
    rb_define_method(brushClass, "setWrapMode", RUBY_METHOD_FUNC(SetWrapMode), 1);
    Methods::DefineTransforms(brushClass);
}
