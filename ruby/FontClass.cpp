/*
 * Wraps GDI+ fonts for Ruby. Font.new converts script arguments and _load parses a stored text;
 * both end in NewFont, which builds the font in pixel units. Copying works differently: Ruby
 * allocates an empty object and InitializeCopy puts a clone into it, so code that reads the record
 * has to expect null.
 */
#include "ruby/FontClass.h"

#include <ruby.h>

#include <string>

#include "platform/Codepage.h"
#include "platform/StringUtils.h"
#include "platform/gdiplus/Font.h"
#include "ruby/RubyWrappedObject.h"

namespace {

const rb_data_type_t FontType = WrappedType<Gdiplus::Font>("Font");

VALUE AllocateEmpty(VALUE klass) { return WrapRecord(klass, FontType, nullptr); }

// A family that is not installed keeps the name asked for, so what is stored never depends on
// the machine's fonts.
VALUE NewFont(VALUE klass, const CString& family, double size, Gdiplus::INT style) {
    // GDI+ takes UTF-16 names, while the family arrives as Windows-1252 bytes.
    const std::u16string name = qm::Cp1252ToUtf16(std::string_view(family.GetString(), family.GetLength()));
    return WrapRecord(klass, FontType, new Gdiplus::Font(name.c_str(), float(size), style, Gdiplus::UnitPixel));
}

Gdiplus::INT StyleFromArg(VALUE value) {
    if (RB_INTEGER_TYPE_P(value)) return RubyIntegerLow32(value);
    CString text = RubyArgToText(value);
    text.MakeLower();
    // A text starting with a non-zero number is taken as the style flags: "3" is bold and italic.
    // "0" goes on to the word search, finds nothing and is regular all the same.
    if (const std::int32_t number = LeadingDecimalInteger(text.GetString())) return number;
    Gdiplus::INT style = Gdiplus::FontStyleRegular;
    // The words may stand anywhere and in any order, so "Bold Italic" and "italic,bold" both give
    // 3.
    if (text.Find("bold") >= 0) style |= Gdiplus::FontStyleBold;
    if (text.Find("italic") >= 0) style |= Gdiplus::FontStyleItalic;
    if (text.Find("underline") >= 0) style |= Gdiplus::FontStyleUnderline;
    if (text.Find("strikeout") >= 0) style |= Gdiplus::FontStyleStrikeout;
    return style;
}

VALUE New(VALUE klass, VALUE family, VALUE size, VALUE style) {
    Check_Type(family, T_STRING);
    const double emSize = StrictFloat(size);
    CString name = RubyStringBytes(family);
    // nil has already raised TypeError in Check_Type; the default is for an empty String.
    if (name.IsEmpty()) name = "Arial Black";
    return NewFont(klass, name, emSize, StyleFromArg(style));
}

VALUE InitializeCopy(VALUE self, VALUE source) {
    const Gdiplus::Font* font = WrappedRecord<Gdiplus::Font>(source, FontType);
    WrappedRecord<Gdiplus::Font>(self, FontType);
    if (self != source) ReplaceRecord<Gdiplus::Font>(self, font ? font->Clone() : nullptr);
    return self;
}

CString FamilyName(const Gdiplus::Font& font) {
    Gdiplus::FontFamily family;
    font.GetFamily(&family);
    // Zero-filled, so the name reads as empty if GetFamilyName writes nothing.
    WCHAR name[Gdiplus::LF_FACESIZE] = {};
    family.GetFamilyName(name);
    return qm::Utf16ToCp1252(std::u16string_view(name));
}

VALUE Dump(VALUE self, VALUE) {
    const Gdiplus::Font* font = WrappedRecord<Gdiplus::Font>(self, FontType);
    if (!font) return RubyStringFromText(CString());
    // A 12 pixel bold Arial gives "Arial:12.000000:1"; %f keeps six decimals of the size.
    return RubyStringFromText(FamilyName(*font) +
                              FormatString(":%f:%d", double(font->GetSize()), int(font->GetStyle())));
}

// "family:size:style"; an empty family stays empty here.
VALUE Load(VALUE klass, VALUE text) {
    Check_Type(text, T_STRING);
    const CString stored = RubyStringBytes(text);
    CString family, numbers, size, style;
    // "Arial:12.000000:1" splits into "Arial" and "12.000000:1", and the second part then into
    // size and style.
    SplitAtFirst(stored, ':', family, numbers);
    SplitAtFirst(numbers, ':', size, style);
    return NewFont(klass, family, LeadingDecimalDouble(size.GetString()), LeadingDecimalInteger(style.GetString()));
}

}  // namespace

RubyValue NewRubyFont(const Gdiplus::Font& font) {
    return WrapRecord(static_cast<VALUE>(GetRubyInterpreterHost().GetClassObjects().font), FontType, font.Clone());
}

const Gdiplus::Font* RubyFontArg(RubyValue value) {
    return WrappedArgument<Gdiplus::Font>(static_cast<VALUE>(value), FontType);
}

void DefineFontClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE fontClass = rb_define_class("Font", rb_cObject);
    // Objects come from new and _load; an allocated one (as dup makes) is empty until its copy.
    rb_define_alloc_func(fontClass, AllocateEmpty);
    // Defining new on the class replaces Ruby's own, so initialize is not called for a Font made
    // this way.
    rb_define_singleton_method(fontClass, "new", RUBY_METHOD_FUNC(New), 3);
    rb_define_method(fontClass, "initialize_copy", RUBY_METHOD_FUNC(InitializeCopy), 1);
    rb_define_method(fontClass, "_dump", RUBY_METHOD_FUNC(Dump), 1);
    rb_define_singleton_method(fontClass, "_load", RUBY_METHOD_FUNC(Load), 1);
}
