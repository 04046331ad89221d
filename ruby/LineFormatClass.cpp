/*
 * Lets a Ruby parse method write coloured lines straight into a list owned by C++. NewLineFormat
 * wraps the bare pointer, the Ruby methods forward to the list, and ReleaseLineFormat clears the
 * pointer at the end. Ruby code may keep the object longer than the list lives, so each method
 * looks for a null pointer before it touches the list.
 */
#include "ruby/LineFormatClass.h"

#include <ruby.h>

#include "ruby/RubyColouredLines.h"
#include "ruby/RubyValueConversion.h"

namespace {

// Not owned: the colouring call that made the object owns the lines.
const rb_data_type_t LineFormatType = {
    "LineFormat",
    {nullptr, nullptr, nullptr, nullptr, {nullptr}},
    nullptr,
    nullptr,
    RUBY_TYPED_FREE_IMMEDIATELY,
};

// Raises a TypeError for an object of another type; null means the object was released.
RubyColouredLines* Lines(VALUE self) { return static_cast<RubyColouredLines*>(rb_check_typeddata(self, &LineFormatType)); }

VALUE NewLine(VALUE self) {
    if (RubyColouredLines* lines = Lines(self)) lines->NewLine();
    return Qnil;
}

VALUE AddSection(VALUE self, VALUE start, VALUE end, VALUE colour) {
    RubyColouredLines* lines = Lines(self);
    // A section belongs to a line, so newLine has to come first.
    if (!lines || lines->lines.empty()) return Qnil;
    const std::int32_t first = RubyArgToInt(start);
    const std::int32_t last = RubyArgToInt(end);
    if (last < first || !RB_TYPE_P(colour, T_ARRAY) || RARRAY_LEN(colour) < 3) return Qnil;
    std::uint32_t packed = 0;
    // The first element lands in the lowest byte: [255, 128, 0] packs to 0x0080FF. Each element
    // keeps its low 8 bits, so 256 counts as 0.
    for (long k = 0; k < 3; ++k)
        packed |= (static_cast<std::uint32_t>(RubyArgToInt(rb_ary_entry(colour, k))) & 0xFF) << (8 * k);
    lines->AddSpan({first, last, packed});
    return Qnil;
}

VALUE EndLine(VALUE self, VALUE length) {
    if (RubyColouredLines* lines = Lines(self)) lines->EndLine(RubyArgToInt(length));
    return Qnil;
}

VALUE Clear(VALUE self) {
    if (RubyColouredLines* lines = Lines(self)) lines->Clear();
    return Qnil;
}

}  // namespace

void DefineLineFormatClass(RubyInterpreterHost&) {
    const VALUE klass = rb_define_class("LineFormat", rb_cObject);
    // Made by the colouring call alone.
    rb_undef_alloc_func(klass);
    rb_define_method(klass, "newLine", RUBY_METHOD_FUNC(NewLine), 0);
    rb_define_method(klass, "addSection", RUBY_METHOD_FUNC(AddSection), 3);
    rb_define_method(klass, "endLine", RUBY_METHOD_FUNC(EndLine), 1);
    rb_define_method(klass, "clear", RUBY_METHOD_FUNC(Clear), 0);
}

RubyValue NewLineFormat(RubyColouredLines* lines) {
    AssertOnRubyThread();
    const VALUE klass = static_cast<VALUE>(GetRubyInterpreterHost().GetClassObjects().lineFormat);
    if (NIL_P(klass)) return kRubyNil;
    return TypedData_Wrap_Struct(klass, &LineFormatType, lines);
}

void ReleaseLineFormat(RubyValue lineFormat) {
    AssertOnRubyThread();
    const VALUE object = static_cast<VALUE>(lineFormat);
    // The type check lets the nil that NewLineFormat may have returned pass through here without
    // effect.
    if (rb_typeddata_is_kind_of(object, &LineFormatType)) RTYPEDDATA_DATA(object) = nullptr;
}
