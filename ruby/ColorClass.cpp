/*
 * Gives Ruby a Color object that wraps one heap-allocated ARGB value. Allocation already stores
 * opaque black, so the methods find a value even when initialize never ran, as under _load;
 * setting, copying and loading then overwrite that value in place. C++ code reads a colour through
 * RubyColorArg and makes one through NewRubyColor, which takes the class from the interpreter
 * host's class objects.
 */
#include "ruby/ColorClass.h"

#include <ruby.h>

#include "platform/StringUtils.h"
#include "platform/gdiplus/Color.h"
#include "ruby/RubyWrappedObject.h"

using Gdiplus::ARGB;

namespace {

const rb_data_type_t ColorType = WrappedType<ARGB>("Color");

VALUE AllocateColor(VALUE klass) { return WrapRecord(klass, ColorType, new ARGB(Gdiplus::Color::Black)); }

ARGB& Record(VALUE self) { return *WrappedRecord<ARGB>(self, ColorType); }

// Only the low 8 bits count; a Float is truncated, what is no number raises TypeError.
BYTE Component(VALUE value) {
    const VALUE integer = RB_INTEGER_TYPE_P(value) ? value : rb_to_int(value);
    // Wraps round instead of clamping: 256 gives 0, 300 gives 44 and -1 gives 255.
    return static_cast<BYTE>(RubyIntegerLow32(integer) & 0xFF);
}

// (), (grey), (alpha, grey), (red, green, blue), (alpha, red, green, blue, ...).
VALUE SetArgb(int argc, VALUE* argv, VALUE self) {
    // In each case below, all components are converted before argb is written, so a TypeError
    // leaves the old colour whole.
    ARGB& argb = Record(self);
    switch (argc) {
    case 0:
        argb = Gdiplus::Color::Black;
        break;
    case 1: {
        const BYTE grey = Component(argv[0]);
        argb = Gdiplus::Color::MakeARGB(255, grey, grey, grey);
        break;
    }
    case 2: {
        const BYTE alpha = Component(argv[0]);
        const BYTE grey = Component(argv[1]);
        argb = Gdiplus::Color::MakeARGB(alpha, grey, grey, grey);
        break;
    }
    case 3: {
        const BYTE r = Component(argv[0]), g = Component(argv[1]), b = Component(argv[2]);
        argb = Gdiplus::Color::MakeARGB(255, r, g, b);
        break;
    }
    // Four or more arguments come here; those after the fourth are ignored without being
    // converted.
    default: {
        const BYTE a = Component(argv[0]), r = Component(argv[1]), g = Component(argv[2]), b = Component(argv[3]);
        argb = Gdiplus::Color::MakeARGB(a, r, g, b);
        break;
    }
    }
    return self;
}

VALUE GetArgb(VALUE self) {
    const Gdiplus::Color color(Record(self));
    return rb_ary_new_from_args(4, INT2FIX(color.GetA()), INT2FIX(color.GetR()), INT2FIX(color.GetG()),
                                INT2FIX(color.GetB()));
}

VALUE InitializeCopy(VALUE self, VALUE source) {
    Record(self) = Record(source);
    return self;
}

VALUE Dump(VALUE self, VALUE) {
    const Gdiplus::Color color(Record(self));
    // Opaque black becomes "255:0:0:0". The field order must stay the one ArgbFromText reads.
    return RubyStringFromText(FormatString("%d:%d:%d:%d", color.GetA(), color.GetR(), color.GetG(), color.GetB()));
}

VALUE Load(VALUE klass, VALUE text) {
    Check_Type(text, T_STRING);
    const VALUE object = AllocateColor(klass);
    Record(object) = ArgbFromText(RubyStringBytes(text).GetString());
    return object;
}

}  // namespace

ARGB ArgbFromText(const char* text) {
    // Alpha, red and green come from the three leading fields, blue from the rest. The casts keep
    // the low 8 bits, so "256:1:2:3" gives alpha 0.
    std::int32_t fields[3];
    const char* rest = SplitLeadingFields(text, 3, fields);
    return Gdiplus::Color::MakeARGB(BYTE(fields[0]), BYTE(fields[1]), BYTE(fields[2]), BYTE(LeadingDecimalInteger(rest)));
}

bool RubyColorArg(RubyValue value, ARGB& argb) {
    const ARGB* record = WrappedArgument<ARGB>(static_cast<VALUE>(value), ColorType);
    if (!record) return false;
    argb = *record;
    return true;
}

RubyValue NewRubyColor(ARGB argb) {
    return WrapRecord(static_cast<VALUE>(GetRubyInterpreterHost().GetClassObjects().color), ColorType, new ARGB(argb));
}

void DefineColorClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE colorClass = rb_define_class("Color", rb_cObject);
    rb_define_alloc_func(colorClass, AllocateColor);
    // Both names run SetArgb, and -1 lets Ruby pass any number of arguments, so Color.new without
    // arguments is black.
    rb_define_method(colorClass, "initialize", RUBY_METHOD_FUNC(SetArgb), -1);
    rb_define_method(colorClass, "setARGB", RUBY_METHOD_FUNC(SetArgb), -1);
    rb_define_method(colorClass, "getARGB", RUBY_METHOD_FUNC(GetArgb), 0);
    rb_define_method(colorClass, "initialize_copy", RUBY_METHOD_FUNC(InitializeCopy), 1);
    rb_define_method(colorClass, "_dump", RUBY_METHOD_FUNC(Dump), 1);
    rb_define_singleton_method(colorClass, "_load", RUBY_METHOD_FUNC(Load), 1);
}
