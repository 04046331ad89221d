/*
 * Gives Ruby a Pen class whose objects each own one GDI+ pen. The allocator already puts a working
 * pen in the object, so initialize and the setters only change it, while initialize_copy replaces
 * it and _load wraps a new one. Copying and marshalling keep colour and width alone; brush,
 * dashes, caps, joins and transform are lost. Setters that take a word match it in upper case
 * against a small table and fall back to the GDI+ default. Other C++ code borrows the pen through
 * RubyPenArg or gets a clone wrapped by NewRubyPen.
 */
#include "ruby/PenClass.h"

#include <ruby.h>

#include "platform/StringUtils.h"
#include "platform/gdiplus/CustomLineCap.h"
#include "platform/gdiplus/Pen.h"
#include "ruby/BrushClasses.h"
#include "ruby/PenOrBrushArg.h"

using Gdiplus::Pen;

namespace {

const rb_data_type_t PenType = WrappedType<Pen>("Pen");

// World units make the width follow the transform of the drawing, unlike a width fixed in pixels.
Pen* NewPen(Gdiplus::ARGB argb, float width) { return new Pen(Gdiplus::Color(argb), width, Gdiplus::UnitWorld); }

// The pen exists before initialize runs, so a subclass that never calls super still has an opaque
// black pen of width 1.
VALUE AllocatePen(VALUE klass) { return WrapRecord(klass, PenType, NewPen(Gdiplus::Color::Black, 1.0f)); }

Pen& Self(VALUE self) { return *WrappedRecord<Pen>(self, PenType); }

// Opaque black unless the pen is a solid-colour pen whose colour reads.
Gdiplus::ARGB ColorOf(const Pen& pen) {
    Gdiplus::Color color;
    if (pen.GetPenType() != Gdiplus::PenTypeSolidColor || pen.GetColor(&color) != Gdiplus::Ok)
        return Gdiplus::Color::Black;
    return color.GetValue();
}

// Sets both properties whatever was passed: calling it again with a colour alone puts the width
// back to 1.
VALUE Initialize(int argc, VALUE* argv, VALUE self) {
    Gdiplus::ARGB argb = Gdiplus::Color::Black;
    if (argc > 0) RubyColorArg(argv[0], argb);
    Pen& pen = Self(self);
    pen.SetColor(Gdiplus::Color(argb));
    pen.SetWidth(argc > 1 ? RubyArgToFloat(argv[1]) : 1.0f);
    return self;
}

// Only colour and width carry over; the copy starts from a new pen.
VALUE InitializeCopy(VALUE self, VALUE source) {
    const Pen& original = Self(source);
    // The result is not used; self goes through the same typed lookup as the source before its
    // record is replaced.
    Self(self);
    // Copying a pen onto itself must leave it alone, as the replacement would strip it down to
    // colour and width.
    if (self != source) ReplaceRecord<Pen>(self, NewPen(ColorOf(original), original.GetWidth()));
    return self;
}

// Text form for Marshal, in the order alpha, red, green, blue, width: an opaque red pen of width 2
// gives "255:255:0:0:2.000000". A pen with a gradient or texture fill is stored as opaque black,
// because ColorOf reads solid pens only.
VALUE Dump(VALUE self, VALUE) {
    const Pen& pen = Self(self);
    const Gdiplus::Color color(ColorOf(pen));
    return RubyStringFromText(FormatString("%d:%d:%d:%d:%f", color.GetA(), color.GetR(), color.GetG(), color.GetB(),
                                           double(pen.GetWidth())));
}

VALUE Load(VALUE klass, VALUE text) {
    Check_Type(text, T_STRING);
    const CString stored = RubyStringBytes(text);
    std::int32_t fields[4];
    const char* width = SplitLeadingFields(stored.GetString(), 4, fields);
    // Each field keeps its low eight bits, so 256 would become 0. The order must match Dump:
    // "255:255:0:0:2.000000" gives the colour 0xFFFF0000, and the text after the fourth field
    // gives the width.
    const Gdiplus::ARGB argb = Gdiplus::Color::MakeARGB(BYTE(fields[0]), BYTE(fields[1]), BYTE(fields[2]), BYTE(fields[3]));
    return WrapRecord(klass, PenType, NewPen(argb, LeadingDecimalFloat(width)));
}

VALUE SetWidth(VALUE self, VALUE width) {
    Self(self).SetWidth(float(StrictFloat(width)));
    return Qnil;
}

VALUE GetWidth(VALUE self) { return rb_float_new(Self(self).GetWidth()); }

VALUE SetColor(VALUE self, VALUE color) {
    Gdiplus::ARGB argb = 0;
    // A colour that does not read leaves the pen as it was.
    if (RubyColorArg(color, argb)) Self(self).SetColor(Gdiplus::Color(argb));
    return Qnil;
}

VALUE SetBrush(VALUE self, VALUE brush) {
    // Scale 1 keeps gradient brushes at their own size. The argument object may own the clone it
    // hands out, so it has to live until SetBrush has returned. A Pen argument has no brush here
    // and changes nothing.
    const PenOrBrushArg fill(brush, 1.0f);
    if (fill.Brush()) Self(self).SetBrush(fill.Brush());
    return Qnil;
}

VALUE SetDashStyle(VALUE self, VALUE style) {
    // The numbers are GDI+ DashStyle values, accepted as digits or as names; the custom style is
    // not in the table and ends up solid.
    static const WordValue words[] = {{"1", 1}, {"DASH", 1}, {"2", 2}, {"DOT", 2}, {"3", 3}, {"DASHDOT", 3},
                                      {"4", 4}, {"DASHDOTDOT", 4}};
    Self(self).SetDashStyle(Gdiplus::DashStyle(ValueOfWord(UpperWord(style), words, Gdiplus::DashStyleSolid)));
    return Qnil;
}

VALUE SetAlignment(VALUE self, VALUE alignment) {
    static const WordValue words[] = {{"1", 1}, {"INSET", 1}};
    Self(self).SetAlignment(Gdiplus::PenAlignment(ValueOfWord(UpperWord(alignment), words, Gdiplus::PenAlignmentCenter)));
    return Qnil;
}

// Shared by both ends of the line. The values are those of the GDI+ LineCap enumeration in
// decimal, the anchors starting at 16.
constexpr WordValue LineCapWords[] = {{"1", 1},   {"SQUARE", 1},        {"2", 2},   {"ROUND", 2},
                                      {"3", 3},   {"TRIANGLE", 3},      {"16", 16}, {"NOANCHOR", 16},
                                      {"17", 17}, {"SQUAREANCHOR", 17}, {"18", 18}, {"ROUNDANCHOR", 18},
                                      {"19", 19}, {"DIAMONDANCHOR", 19}, {"20", 20}, {"ARROWANCHOR", 20}};

VALUE SetStartCap(VALUE self, VALUE cap) {
    Self(self).SetStartCap(Gdiplus::LineCap(ValueOfWord(UpperWord(cap), LineCapWords, Gdiplus::LineCapFlat)));
    return Qnil;
}

// Only an end cap may be the custom one.
VALUE SetEndCap(VALUE self, VALUE cap) {
    const CString word = UpperWord(cap);
    // Custom is tested before the table because the table serves start caps too, where the word
    // must fall back to flat.
    const int value = word == "255" || word == "CUSTOM" ? Gdiplus::LineCapCustom
                                                        : ValueOfWord(word, LineCapWords, Gdiplus::LineCapFlat);
    Self(self).SetEndCap(Gdiplus::LineCap(value));
    return Qnil;
}

VALUE SetDashCap(VALUE self, VALUE cap) {
    static const WordValue words[] = {{"2", 2}, {"ROUND", 2}, {"3", 3}, {"TRIANGLE", 3}};
    Self(self).SetDashCap(Gdiplus::DashCap(ValueOfWord(UpperWord(cap), words, Gdiplus::DashCapFlat)));
    return Qnil;
}

VALUE SetLineJoin(VALUE self, VALUE join) {
    static const WordValue words[] = {{"1", 1}, {"BEVEL", 1}, {"2", 2}, {"ROUND", 2}, {"3", 3}, {"MITERCLIPPED", 3}};
    Self(self).SetLineJoin(Gdiplus::LineJoin(ValueOfWord(UpperWord(join), words, Gdiplus::LineJoinMiter)));
    return Qnil;
}

VALUE SetCustomStartCap(VALUE self, VALUE cap) {
    // A value that is not a CustomLineCap object leaves the present cap in place.
    if (const Gdiplus::CustomLineCap* lineCap = RubyCustomLineCapArg(cap)) Self(self).SetCustomStartCap(lineCap);
    return Qnil;
}

VALUE SetCustomEndCap(VALUE self, VALUE cap) {
    if (const Gdiplus::CustomLineCap* lineCap = RubyCustomLineCapArg(cap)) Self(self).SetCustomEndCap(lineCap);
    return Qnil;
}

VALUE SetMiterLimit(VALUE self, VALUE limit) {
    Self(self).SetMiterLimit(RubyArgToFloat(limit));
    return Qnil;
}

VALUE ScaleTransform(VALUE self, VALUE sx, VALUE sy) {
    // The scale multiplies what is already set: 2 followed by 3 scales by 6 until resetTransform.
    Self(self).ScaleTransform(RubyArgToFloat(sx), RubyArgToFloat(sy), Gdiplus::MatrixOrderPrepend);
    return Qnil;
}

VALUE ResetTransform(VALUE self) {
    Self(self).ResetTransform();
    return Qnil;
}

}  // namespace

RubyValue NewRubyPen(const Gdiplus::Pen& pen) {
    // The class comes from the host's class objects. DefinePenClass does not enter it there, so
    // that entry has to be filled before the first call.
    return WrapRecord(static_cast<VALUE>(GetRubyInterpreterHost().GetClassObjects().pen), PenType, pen.Clone());
}

// The pointer is borrowed from the Ruby object and is good only while that object lives and its
// pen is not replaced.
const Gdiplus::Pen* RubyPenArg(RubyValue value) { return WrappedArgument<Pen>(static_cast<VALUE>(value), PenType); }

void DefinePenClass(RubyInterpreterHost&) {
    AssertOnRubyThread();
    const VALUE penClass = rb_define_class("Pen", rb_cObject);
    // There is no singleton new here: Ruby's own new calls the allocator and then initialize.
    rb_define_alloc_func(penClass, AllocatePen);
    rb_define_method(penClass, "initialize", RUBY_METHOD_FUNC(Initialize), -1);
    rb_define_method(penClass, "initialize_copy", RUBY_METHOD_FUNC(InitializeCopy), 1);
    rb_define_method(penClass, "_dump", RUBY_METHOD_FUNC(Dump), 1);
    rb_define_singleton_method(penClass, "_load", RUBY_METHOD_FUNC(Load), 1);
    rb_define_method(penClass, "setWidth", RUBY_METHOD_FUNC(SetWidth), 1);
    rb_define_method(penClass, "getWidth", RUBY_METHOD_FUNC(GetWidth), 0);
    rb_define_method(penClass, "setColor", RUBY_METHOD_FUNC(SetColor), 1);
    rb_define_method(penClass, "setBrush", RUBY_METHOD_FUNC(SetBrush), 1);
    rb_define_method(penClass, "setDashStyle", RUBY_METHOD_FUNC(SetDashStyle), 1);
    rb_define_method(penClass, "setAlignment", RUBY_METHOD_FUNC(SetAlignment), 1);
    rb_define_method(penClass, "setStartCap", RUBY_METHOD_FUNC(SetStartCap), 1);
    rb_define_method(penClass, "setEndCap", RUBY_METHOD_FUNC(SetEndCap), 1);
    rb_define_method(penClass, "setDashCap", RUBY_METHOD_FUNC(SetDashCap), 1);
    rb_define_method(penClass, "setLineJoin", RUBY_METHOD_FUNC(SetLineJoin), 1);
    rb_define_method(penClass, "setCustomStartCap", RUBY_METHOD_FUNC(SetCustomStartCap), 1);
    rb_define_method(penClass, "setCustomEndCap", RUBY_METHOD_FUNC(SetCustomEndCap), 1);
    rb_define_method(penClass, "setMiterLimit", RUBY_METHOD_FUNC(SetMiterLimit), 1);
    rb_define_method(penClass, "scaleTransform", RUBY_METHOD_FUNC(ScaleTransform), 2);
    rb_define_method(penClass, "resetTransform", RUBY_METHOD_FUNC(ResetTransform), 0);
}
