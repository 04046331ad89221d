/*
 * Defines the Ruby class StringFormat, whose objects each own one native Gdiplus::StringFormat.
 * Scripts create objects through new or _load, and the setters turn Integers or loosely written
 * words into native enum values and flags. dup first allocates an object with a null record, which
 * initialize_copy then fills with a clone, so methods have to cope with a null record. Native code
 * gets objects in and out through NewRubyStringFormat and RubyStringFormatArg.
 */
#include "ruby/StringFormatClass.h"

#include <ruby.h>

#include <initializer_list>

#include "platform/StringUtils.h"
#include "platform/gdiplus/StringFormat.h"
#include "ruby/RubyWrappedObject.h"

using Gdiplus::StringFormat;

namespace {

// The name here must equal the one given to rb_define_class below, because WrappedArgument
// compares it with the name of the argument's class.
const rb_data_type_t StringFormatType = WrappedType<StringFormat>("StringFormat");

VALUE AllocateEmpty(VALUE klass) { return WrapRecord(klass, StringFormatType, nullptr); }

StringFormat* Record(VALUE self) { return WrappedRecord<StringFormat>(self, StringFormatType); }

CString LowerText(VALUE value) {
    // RubyArgToText takes Strings, Symbols and other objects alike, so :Center and "CENTER" both
    // become "center".
    CString text = RubyArgToText(value);
    text.MakeLower();
    return text;
}

bool Equals(const CString& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text == word) return true;
    return false;
}

bool Contains(const CString& text, std::initializer_list<const char*> words) {
    for (const char* word : words)
        if (text.Find(word) >= 0) return true;
    return false;
}

Gdiplus::INT AlignmentFromArg(VALUE value, const char* farWord) {
    // An Integer is taken as the enum value itself. Text has to match a whole word of the lists,
    // in any letter case, and everything else, "left" or nil for example, means Near.
    if (RB_INTEGER_TYPE_P(value)) return RubyIntegerLow32(value);
    const CString text = LowerText(value);
    if (Equals(text, {"center", "centre", "middle", "1"})) return Gdiplus::StringAlignmentCenter;
    // farWord is the direction's own name for the far side: "right" for horizontal and "bottom"
    // for line alignment.
    if (Equals(text, {"far", farWord, "2"})) return Gdiplus::StringAlignmentFar;
    return Gdiplus::StringAlignmentNear;
}

// One flag and the fragments that select it; a single fragment found in the text is enough.
struct FlagWords {
    Gdiplus::INT flag;
    std::initializer_list<const char*> words;
};

Gdiplus::INT FlagsFromArg(VALUE value) {
    // An Integer is the finished bit mask, so scripts can combine flags themselves.
    if (RB_INTEGER_TYPE_P(value)) return RubyIntegerLow32(value);
    static const FlagWords table[] = {
        {Gdiplus::StringFormatFlagsDirectionRightToLeft, {"righttoleft", "right2left", "rtol", "r2l"}},
        {Gdiplus::StringFormatFlagsDirectionVertical, {"vert"}},
        {Gdiplus::StringFormatFlagsNoFitBlackBox, {"blackbox", "nofit"}},
        {Gdiplus::StringFormatFlagsDisplayFormatControl, {"control", "format", "unicode"}},
        {Gdiplus::StringFormatFlagsNoFontFallback, {"nofont", "fallback", "fontfall"}},
        {Gdiplus::StringFormatFlagsMeasureTrailingSpaces, {"meas", "trail"}},
        {Gdiplus::StringFormatFlagsNoWrap, {"wrap"}},
        {Gdiplus::StringFormatFlagsLineLimit, {"line", "lim"}},
        {Gdiplus::StringFormatFlagsNoClip, {"clip"}},
    };
    const CString text = LowerText(value);
    Gdiplus::INT flags = 0;
    // Fragments are searched anywhere in the text, so one String can set several flags: "NoWrap,
    // NoClip" contains "wrap" and "clip" and gives both. A text without a known fragment gives 0.
    for (const FlagWords& entry : table)
        if (Contains(text, entry.words)) flags |= entry.flag;
    return flags;
}

Gdiplus::INT TrimmingFromArg(VALUE value) {
    if (RB_INTEGER_TYPE_P(value)) return RubyIntegerLow32(value);
    const CString text = LowerText(value);
    // The first step finds the unit to cut at, with "char" winning over "word" when both occur.
    Gdiplus::INT trimming = Contains(text, {"char"})   ? Gdiplus::StringTrimmingCharacter
                   : Contains(text, {"word"}) ? Gdiplus::StringTrimmingWord
                                              : Gdiplus::StringTrimmingNone;
    // An ellipsis refines that unit: "EllipsisWord" goes from Word to EllipsisWord, while
    // "ellipsis" alone goes from None to EllipsisCharacter.
    if (Contains(text, {"ell", "dot"}))
        trimming = trimming == Gdiplus::StringTrimmingWord ? Gdiplus::StringTrimmingEllipsisWord
                                                           : Gdiplus::StringTrimmingEllipsisCharacter;
    // Tested last because it overrides the earlier result: "EllipsisPath" is EllipsisCharacter up
    // to this point and ends as EllipsisPath.
    if (Contains(text, {"path", "mid", "cent"})) trimming = Gdiplus::StringTrimmingEllipsisPath;
    return trimming;
}

VALUE NewFormat(VALUE klass, Gdiplus::INT flags, Gdiplus::INT alignment, Gdiplus::INT lineAlignment) {
    auto* format = new StringFormat(0, Gdiplus::LANG_NEUTRAL);
    // From here on the Ruby object owns the format, and the raw pointer is used only to set it up.
    const VALUE object = WrapRecord(klass, StringFormatType, format);
    format->SetFormatFlags(flags);
    format->SetAlignment(Gdiplus::StringAlignment(alignment));
    format->SetLineAlignment(Gdiplus::StringAlignment(lineAlignment));
    return object;
}

VALUE New(VALUE klass) {
    // Wraps with the receiver's class, so a call on a subclass gives an object of that subclass.
    return WrapRecord(klass, StringFormatType, new StringFormat(0, Gdiplus::LANG_NEUTRAL));
}

VALUE InitializeCopy(VALUE self, VALUE source) {
    // Raises a TypeError for a source of another type before self is changed.
    const StringFormat* format = Record(source);
    // Called only for its type check, because ReplaceRecord reads the record of self without one.
    Record(self);
    // The clone gives each object a format of its own to free. A source without a record leaves
    // the copy without one too.
    if (self != source) ReplaceRecord<StringFormat>(self, format ? format->Clone() : nullptr);
    return self;
}

// The unnamed second parameter is the depth limit that Marshal passes to _dump; a flat text has no
// use for it.
VALUE Dump(VALUE self, VALUE) {
    const StringFormat* format = Record(self);
    if (!format) return RubyStringFromText(CString());
    // The order is flags, alignment, line alignment, and Load depends on it. Flags 4096 with
    // alignment 1 and line alignment 2 give "4096:1:2".
    return RubyStringFromText(FormatString("%d:%d:%d", int(format->GetFormatFlags()), int(format->GetAlignment()),
                                           int(format->GetLineAlignment())));
}

VALUE Load(VALUE klass, VALUE text) {
    // Raises a TypeError for anything but a String, before any native object is made.
    Check_Type(text, T_STRING);
    const CString stored = RubyStringBytes(text);
    CString flags, rest, alignment, lineAlignment;
    SplitAtFirst(stored, ':', flags, rest);
    // The second split works on what the first one left over: "4096:1:2" gives "4096" and "1:2",
    // then "1" and "2".
    SplitAtFirst(rest, ':', alignment, lineAlignment);
    return NewFormat(klass, LeadingDecimalInteger(flags.GetString()), LeadingDecimalInteger(alignment.GetString()),
                     LeadingDecimalInteger(lineAlignment.GetString()));
}

VALUE SetAlignment(VALUE self, VALUE alignment) {
    // On an object without a record the setters do nothing, and the argument is not converted
    // either.
    if (StringFormat* format = Record(self)) format->SetAlignment(Gdiplus::StringAlignment(AlignmentFromArg(alignment, "right")));
    return Qnil;
}

VALUE SetLineAlignment(VALUE self, VALUE alignment) {
    if (StringFormat* format = Record(self))
        format->SetLineAlignment(Gdiplus::StringAlignment(AlignmentFromArg(alignment, "bottom")));
    return Qnil;
}

VALUE SetFlags(VALUE self, VALUE flags) {
    // Replaces the whole set of flags and does not add to it, so a script must name all the flags
    // it wants in one call.
    if (StringFormat* format = Record(self)) format->SetFormatFlags(FlagsFromArg(flags));
    return Qnil;
}

VALUE SetTrimming(VALUE self, VALUE trimming) {
    if (StringFormat* format = Record(self)) format->SetTrimming(Gdiplus::StringTrimming(TrimmingFromArg(trimming)));
    return Qnil;
}

}  // namespace

RubyValue NewRubyStringFormat(const Gdiplus::StringFormat& format) {
    // Wraps a clone, so the caller keeps its own format and the script can change the new object
    // freely.
    return WrapRecord(static_cast<VALUE>(GetRubyInterpreterHost().GetClassObjects().stringFormat), StringFormatType,
                      format.Clone());
}

const Gdiplus::StringFormat* RubyStringFormatArg(RubyValue value) {
    // The pointer still belongs to the Ruby object: use it only while that object is alive, and
    // clone it to keep it, as PublishDrawingValue does.
    return WrappedArgument<StringFormat>(static_cast<VALUE>(value), StringFormatType);
}

void DefineStringFormatClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE formatClass = rb_define_class("StringFormat", rb_cObject);
    // Objects come from new and _load; an allocated one (as dup makes) is empty until its copy.
    rb_define_alloc_func(formatClass, AllocateEmpty);
    // Defined on the class itself, this takes the place of the usual new, so neither the allocator
    // nor initialize runs. The 0 makes Ruby refuse arguments.
    rb_define_singleton_method(formatClass, "new", RUBY_METHOD_FUNC(New), 0);
    rb_define_method(formatClass, "initialize_copy", RUBY_METHOD_FUNC(InitializeCopy), 1);
    // _dump and _load are the pair Marshal looks for, which lets these objects be saved and
    // restored as part of a script's data.
    rb_define_method(formatClass, "_dump", RUBY_METHOD_FUNC(Dump), 1);
    rb_define_singleton_method(formatClass, "_load", RUBY_METHOD_FUNC(Load), 1);
    rb_define_method(formatClass, "setAlignment", RUBY_METHOD_FUNC(SetAlignment), 1);
    rb_define_method(formatClass, "setLineAlignment", RUBY_METHOD_FUNC(SetLineAlignment), 1);
    rb_define_method(formatClass, "setFlags", RUBY_METHOD_FUNC(SetFlags), 1);
    rb_define_method(formatClass, "setTrimming", RUBY_METHOD_FUNC(SetTrimming), 1);
}
